#pragma once
// Caches keyed by the exact bits of their inputs, bounded in size, for the
// figures a case series asks for again and again: the same control sample
// with patient after patient, the same score in many rows. A hit gives the
// very value the computation would give, since the computation is a
// function of those bits alone.
//   - Figure_table: a plain table of small results, at most a fixed number
//     of entries; not shared between threads (callers keep one per thread).
//   - Shared_cache: a few large objects (posterior samples) shared by every
//     thread behind a mutex, built once by the first thread that asks.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "extended.h"

namespace analysis {

using distrib::Extended;

template <std::size_t Words>
struct Exact_key {
    std::array<std::uint64_t, Words> words{};
    bool operator==(const Exact_key&) const = default;
};

inline std::uint64_t Key_word(double value) { return std::bit_cast<std::uint64_t>(value); }
inline std::uint64_t Key_word(std::uint64_t value) { return value; }
inline std::uint64_t Key_word(int value) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(value)); }
// The value's bytes that hold it: of the x87 80-bit format the 64-bit
// significand and the sign and exponent (the rest is padding with stray
// bits); of a 128-bit format (WebAssembly's) all sixteen, since its sign,
// exponent and leading significand bits lie in the last six.
inline std::array<std::uint64_t, 2> Key_words(Extended value)
{
    static_assert(sizeof(Extended) <= 16);
    constexpr std::size_t bytes = std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof(Extended);
    std::array<std::uint64_t, 2> words{};
    std::memcpy(words.data(), &value, bytes);
    return words;
}

// The splitmix finaliser over the words: neighbouring doubles land in
// unrelated buckets.
struct Exact_key_hash {
    template <std::size_t Words>
    std::size_t operator()(const Exact_key<Words>& key) const
    {
        std::uint64_t h = 0;
        for (std::uint64_t word : key.words) {
            h += word + 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
            h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
            h ^= h >> 31;
        }
        return static_cast<std::size_t>(h);
    }
};

template <class Key, class Value>
class Figure_table {
public:
    explicit Figure_table(std::size_t capacity) : capacity(capacity) {}

    // The value for key, computed by compute() when absent. A full table
    // starts afresh: a million distinct inputs cost a million computations,
    // never unbounded memory. An exception from compute leaves no entry.
    template <class Compute>
    Value Get(const Key& key, Compute compute)
    {
        if (auto found = table.find(key); found != table.end()) return found->second;
        Value value = compute();
        if (table.size() >= capacity) table.clear();
        table.emplace(key, value);
        return value;
    }

private:
    std::size_t capacity;
    std::unordered_map<Key, Value, Exact_key_hash> table;
};

// Value has Bytes(), its size in memory.
template <class Key, class Value>
class Shared_cache {
public:
    // At most entries objects, and beyond the newest one no more than
    // byte_budget bytes in all: with millions of draws only the object in
    // use stays.
    Shared_cache(std::size_t entries, std::size_t byte_budget) : entries(entries), byte_budget(byte_budget) {}

    // The object for key, made by make() under the lock when absent, so
    // that threads asking at once wait for one build instead of each
    // making their own. The most recently used entries are kept.
    template <class Make>
    std::shared_ptr<const Value> Get(const Key& key, Make make)
    {
        std::lock_guard lock(mutex);
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (it->first == key) {
                recent.splice(recent.begin(), recent, it);
                return it->second;
            }
        }
        auto value = std::make_shared<const Value>(make());
        recent.emplace_front(key, value);
        std::size_t bytes = 0;
        auto kept = recent.begin();
        for (++kept; kept != recent.end(); ++kept) {
            bytes += kept->second->Bytes();
            if (bytes + value->Bytes() > byte_budget) break;
        }
        recent.erase(kept, recent.end());
        while (recent.size() > entries) recent.pop_back();
        return value;
    }

private:
    std::size_t entries, byte_budget;
    std::mutex mutex;
    std::list<std::pair<Key, std::shared_ptr<const Value>>> recent;
};

} // namespace analysis
