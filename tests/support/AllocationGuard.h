#pragma once

#include <cstddef>

namespace kerfmill::test
{
    /** Counts heap allocations made on the current thread while it lives. The test executable
        replaces the global allocation functions to feed it, so every allocation by the product's
        code, JUCE included, is seen. */
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter();
        ~ScopedAllocationCounter();

        std::size_t getCount() const noexcept;

        ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
        ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
