#pragma once

#include <cstddef>

namespace kerfmill::test
{
    /** Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock) taken on the current
        thread while it lives. The test executable puts its own versions of those two functions
        in front of the system's (which they call, and so reach a sanitizer's as well), so every
        lock of a juce::CriticalSection or a std::mutex is seen, the framework's included. */
    class ScopedLockCounter
    {
    public:
        ScopedLockCounter();
        ~ScopedLockCounter();

        std::size_t getCount() const noexcept;

        ScopedLockCounter (const ScopedLockCounter&) = delete;
        ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
