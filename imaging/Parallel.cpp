/*
 * Holds a process-wide imaging thread count, where 0 means automatic and ImagingThreads turns that
 * into the hardware count clamped to 1 or 2.
 */
#include "imaging/Parallel.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> g_threads{0};
}

int ImagingThreads() {
    const int n = g_threads.load(std::memory_order_relaxed);
    // hardware_concurrency may report 0 when unknown, so the count is first raised to at least 1.
    return n > 0 ? n : int(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
}

void SetImagingThreads(int n) {
    g_threads.store(std::max(0, n), std::memory_order_relaxed);
}
