/*
 * Shares the indices out through one atomic counter: the caller and its helper threads run the
 * same loop, each taking the next free index until none is left or a step has failed.
 */
#include "platform/core/AtOnce.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void ForEachAtOnce(int count, unsigned threads, const std::function<bool(int)>& step)
{
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || stop.load())
                return;
            if (!step(i))
                stop.store(true);
        }
    };
    // A negative count becomes 0 first, so the unsigned cast cannot wrap.
    threads = std::min(threads, unsigned(std::max(count, 0)));
    if (threads <= 1) {
        work();
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}
