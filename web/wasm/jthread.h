#pragma once
// std::jthread, which the C++ library of the WebAssembly toolchain lacks: a
// thread joined when it is destroyed (without the stop token, which the
// core does not use). The page's module runs on one thread, so the page asks
// for one; a second thread would fail to start with std::system_error.
// Force-included into the page's build only.

#include <thread>
#include <utility>

namespace std {

class jthread {
public:
    template <class Function, class... Arguments>
    explicit jthread(Function&& function, Arguments&&... arguments)
        : thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...)
    {
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept
    {
        if (thread.joinable()) thread.join();
        thread = std::move(other.thread);
        return *this;
    }
    ~jthread()
    {
        if (thread.joinable()) thread.join();
    }
    bool joinable() const noexcept { return thread.joinable(); }
    void join() { thread.join(); }

private:
    std::thread thread;
};

} // namespace std
