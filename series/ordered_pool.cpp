/*
 * Runs row tasks on worker threads and hands their deliveries on in submission order on the
 * submitting thread. Each task gets a Slot owned by in_order and queued by pointer in waiting. A
 * worker takes the oldest waiting slot, runs it unlocked and marks it done. Submit and Finish
 * deliver from the front of in_order, so a row that finishes early waits for the rows before it.
 */
#include "ordered_pool.h"

#include <algorithm>

namespace series {

// The window is never smaller than the thread count: Ordered_pool(8, 2) keeps up to 8 rows in
// flight.
Ordered_pool::Ordered_pool(int threads, std::size_t window_size)
    : window(std::max<std::size_t>(window_size, static_cast<std::size_t>(std::max(threads, 1))))
{
    if (threads <= 1) return;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
}

Ordered_pool::~Ordered_pool()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // Cleared so no worker starts another task; slots in in_order are freed with the members
        // after the join, so a running task's slot outlives it.
        waiting.clear();
    }
    task_ready.notify_all();
    for (auto& worker : workers) worker.join();
}

int Ordered_pool::Machine_threads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int Ordered_pool::Threads_used(std::uint64_t requested)
{
    return static_cast<int>(std::clamp<std::uint64_t>(requested, 1, static_cast<std::uint64_t>(Machine_threads())));
}

void Ordered_pool::Work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        task_ready.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) return;
        Slot* slot = waiting.front();
        waiting.pop_front();
        lock.unlock();
        Delivery delivery;
        std::exception_ptr error;
        try {
            delivery = slot->task();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        slot->delivery = std::move(delivery);
        slot->error = error;
        // The task is dropped at once, so its captures are released as soon as it has run.
        slot->task = nullptr;
        slot->done = true;
        slot_done.notify_all();
    }
}

bool Ordered_pool::Deliver_first(std::unique_lock<std::mutex>& lock, bool wait)
{
    Slot& first = *in_order.front();
    if (wait) slot_done.wait(lock, [&] { return first.done; });
    if (!first.done) return false;
    std::unique_ptr<Slot> slot = std::move(in_order.front());
    in_order.pop_front();
    lock.unlock();
    // The lock is released while the row is handed on: the workers go on
    // with the rows behind it. Relocked on the way out, also by an exception.
    struct Relock {
        std::unique_lock<std::mutex>& lock;
        ~Relock() { lock.lock(); }
    } relock{lock};
    if (slot->error) std::rethrow_exception(slot->error);
    if (slot->delivery) slot->delivery();
    return true;
}

void Ordered_pool::Submit(Task task)
{
    if (workers.empty()) {
        if (Delivery delivery = task()) delivery();
        return;
    }
    std::unique_lock lock(mutex);
    // Finished rows at the front are delivered without waiting; only a full window waits for the
    // first.
    while (!in_order.empty() && Deliver_first(lock, in_order.size() >= window)) {
    }
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    waiting.push_back(slot.get());
    in_order.push_back(std::move(slot));
    lock.unlock();
    task_ready.notify_one();
}

void Ordered_pool::Finish()
{
    if (workers.empty()) return;
    std::unique_lock lock(mutex);
    while (!in_order.empty()) Deliver_first(lock, true);
}

} // namespace series
