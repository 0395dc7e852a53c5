#pragma once
// Rows computed on several threads and handed on in the order they came in:
// a case series reads row after row, the pool computes a bounded window of
// them at once, and the table, the reports and the progress see each row in
// file order on the reading thread, exactly as with one thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace series {

class Ordered_pool {
public:
    // The in-order step of a row: run on the thread that submits, in the
    // order of submission.
    using Delivery = std::function<void()>;
    // The work of a row: runs on a worker thread, concurrently with other
    // rows' work, and gives its in-order step.
    using Task = std::function<Delivery()>;

    // threads: worker threads; 1 runs every task at once on the caller's
    // thread, with no thread started. window: at most this many rows
    // submitted but not yet delivered (at least threads).
    Ordered_pool(int threads, std::size_t window);
    // Stops the workers; rows not yet delivered are dropped.
    ~Ordered_pool();
    Ordered_pool(const Ordered_pool&) = delete;
    Ordered_pool& operator=(const Ordered_pool&) = delete;

    // Queues one row. Delivers finished rows in order first, waiting while
    // the window is full. A task's exception is rethrown here or in Finish
    // when its turn comes, after every earlier row has been delivered, as
    // a serial loop would throw it.
    void Submit(Task task);
    // Delivers every row left, in order.
    void Finish();

    // The machine's cores, at least 1.
    static int Machine_threads();
    // The threads a run uses when asked for requested: at most the
    // machine's cores, since more only cost memory and switching.
    static int Threads_used(std::uint64_t requested);

private:
    struct Slot {
        Task task;
        Delivery delivery;
        std::exception_ptr error;
        bool done = false;
    };

    void Work();
    // Delivers the first row if it is done (or waits for it when wait is
    // set); false when it was not done.
    bool Deliver_first(std::unique_lock<std::mutex>& lock, bool wait);

    std::size_t window;
    std::mutex mutex;
    std::condition_variable task_ready, slot_done;
    std::deque<std::unique_ptr<Slot>> in_order; // submitted, not yet delivered
    std::deque<Slot*> waiting;                  // submitted, not yet started
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace series
