#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

// Runs work(from, to) over the items [0, length) in `workers` parts of whole units (a unit
// being a page's worth of items, so that no page is first written by two threads), each part
// after the first on a thread of its own. Where the system gives no more threads, the rest of
// the parts run here; all have ended when it returns.
template <typename Work>
void RunInPageParts(uint64_t length, uint64_t unit, unsigned workers, const Work& work)
{
    workers = std::max(1u, workers);
    const uint64_t share = ((length + workers - 1) / workers + unit - 1) / unit * unit;
    auto part = [&work, length, share](unsigned i) {
        const uint64_t from = std::min(length, share * i);
        const uint64_t to = std::min(length, share * (i + 1));
        if (from < to)
            work(from, to);
    };
    std::vector<std::thread> threads;
    unsigned next = 1;
    try {
        for (; next < workers; ++next)
            threads.emplace_back(part, next);
    } catch (...) {
        for (; next < workers; ++next)
            part(next);
    }
    part(0);
    for (std::thread& t : threads)
        t.join();
}
