// The ordered pool: rows delivered in the order submitted whatever the
// threads and however long each row's work takes, never more rows in flight
// than the window, and a failing row's exception raised in its turn, after
// the rows before it, as a serial loop would raise it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ordered_pool.h"

namespace {

using series::Ordered_pool;

// Uneven work: later rows often finish before earlier ones.
void Work_for(int row) { std::this_thread::sleep_for(std::chrono::microseconds((row * 7919) % 13 * 50)); }

struct Pool_case {
    const char* name;
    int threads;
    std::size_t window;
};

class OrderedPool : public testing::TestWithParam<Pool_case> {};

TEST_P(OrderedPool, DeliversInOrderWithinTheWindow)
{
    const auto& c = GetParam();
    constexpr int Rows = 500;
    std::vector<int> delivered;
    std::atomic<int> in_flight = 0, most_in_flight = 0;
    {
        Ordered_pool pool(c.threads, c.window);
        for (int row = 0; row < Rows; ++row) {
            const int now = ++in_flight;
            most_in_flight = std::max(most_in_flight.load(), now);
            pool.Submit([&, row] {
                Work_for(row);
                const int square = row * row;
                return [&, row, square] {
                    --in_flight;
                    EXPECT_EQ(square, row * row);
                    delivered.push_back(row);
                };
            });
        }
        pool.Finish();
    }
    ASSERT_EQ(delivered.size(), static_cast<size_t>(Rows));
    for (int row = 0; row < Rows; ++row) ASSERT_EQ(delivered[row], row);
    // One more than the window: the row being submitted is counted before
    // the pool makes room for it.
    EXPECT_LE(most_in_flight.load(), static_cast<int>(std::max<std::size_t>(c.window, c.threads)) + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderedPool,
                         testing::Values(Pool_case{"one_thread", 1, 8}, Pool_case{"two_threads", 2, 8},
                                         Pool_case{"four_threads_narrow_window", 4, 2},
                                         Pool_case{"eight_threads_wide_window", 8, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrderedPool, AFailingRowRaisesInItsTurn)
{
    for (int threads : {1, 3}) {
        std::vector<int> delivered;
        auto run = [&] {
            Ordered_pool pool(threads, 4);
            for (int row = 0; row < 50; ++row) {
                pool.Submit([&delivered, row]() -> Ordered_pool::Delivery {
                    Work_for(row);
                    if (row == 20) throw std::runtime_error("row 20");
                    return [&delivered, row] { delivered.push_back(row); };
                });
            }
            pool.Finish();
        };
        EXPECT_THROW(run(), std::runtime_error) << threads << " threads";
        ASSERT_EQ(delivered.size(), 20u) << threads << " threads";
        for (int row = 0; row < 20; ++row) EXPECT_EQ(delivered[row], row);
    }
}

// A delivery that throws (a full disk while writing the table) ends the run;
// the pool still stops its workers.
TEST(OrderedPool, AFailingDeliveryEndsTheRun)
{
    auto run = [] {
        Ordered_pool pool(2, 4);
        for (int row = 0; row < 100; ++row) {
            pool.Submit([row]() -> Ordered_pool::Delivery {
                return [row] {
                    if (row == 5) throw std::runtime_error("disk full");
                };
            });
        }
        pool.Finish();
    };
    EXPECT_THROW(run(), std::runtime_error);
}

} // namespace
