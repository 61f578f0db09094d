#include "platform/WorkerThreadHook.h"
#include <atomic>

namespace
{
    // Relaxed: the function is a plain code address and carries no data for the threads to see.
    std::atomic<WorkerThreadHook::Function> installedFunction { nullptr };
}

void WorkerThreadHook::install (Function function) noexcept
{
    installedFunction.store (function, std::memory_order_relaxed);
}

void WorkerThreadHook::reached (Point point) noexcept
{
    if (const auto function = installedFunction.load (std::memory_order_relaxed))
        function (point);
}
