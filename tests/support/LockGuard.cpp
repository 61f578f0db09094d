#include "support/LockGuard.h"
#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
    thread_local bool countingOnThisThread = false;
    thread_local std::size_t locksOnThisThread = 0;

    using LockFunction = int (*) (pthread_mutex_t*);

    /** The definition the executable's own one stands in front of: the system's, or a
        sanitizer's, which calls the system's. Looked up on first use (a lock may be taken before
        any static object of the executable is built). */
    LockFunction nextDefinition (std::atomic<LockFunction>& cache, const char* name) noexcept
    {
        auto function = cache.load (std::memory_order_acquire);
        if (function == nullptr)
        {
            function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
            cache.store (function, std::memory_order_release);
        }

        return function;
    }

    std::atomic<LockFunction> nextLock { nullptr }, nextTryLock { nullptr };

    void count() noexcept
    {
        if (countingOnThisThread)
            ++locksOnThisThread;
    }
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    count();
    return nextDefinition (nextLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    count();
    return nextDefinition (nextTryLock, "pthread_mutex_trylock") (mutex);
}

namespace kerfmill::test
{
    ScopedLockCounter::ScopedLockCounter()
        : startCount (locksOnThisThread), wasCounting (countingOnThisThread)
    {
        countingOnThisThread = true;
    }

    ScopedLockCounter::~ScopedLockCounter()
    {
        countingOnThisThread = wasCounting;
    }

    std::size_t ScopedLockCounter::getCount() const noexcept
    {
        return locksOnThisThread - startCount;
    }
}
