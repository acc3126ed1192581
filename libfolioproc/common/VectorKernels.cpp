/*
 * Joins a processor check, made once, with a switch that can change at run time.
 */
#include "VectorKernels.h"

#include <atomic>

namespace {

std::atomic<bool> g_avx2Allowed{true};

} // namespace

bool VectorKernels::avx2()
{
#if defined(__x86_64__)
    static const bool have = __builtin_cpu_supports("avx2");
    // Relaxed order suffices: the flag publishes no other data.
    return have && g_avx2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void VectorKernels::allowAvx2(bool allowed)
{
    g_avx2Allowed.store(allowed, std::memory_order_relaxed);
}
