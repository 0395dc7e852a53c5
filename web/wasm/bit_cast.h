#pragma once
// std::bit_cast, which the C++ library of the WebAssembly toolchain lacks
// (its compiler has the built-in the real one rests on). Force-included into
// the page's build only.

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

} // namespace std
#endif
