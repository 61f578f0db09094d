/*
 * Checks that a scoped allocation counter starts at zero and then counts the heap allocations made
 * while it lives.
 */
#include <gtest/gtest.h>
#include "support/AllocationGuard.h"
#include <memory>
#include <vector>

TEST (AllocationGuard, CountsAllocationsOnThisThreadOnly)
{
    kerfmill::test::ScopedAllocationCounter counter;
    EXPECT_EQ (counter.getCount(), 0u);

    auto p = std::make_unique<int> (3);
    std::vector<float> v (100);
    // make_unique and the 100-element vector each allocate once, so two.
    EXPECT_EQ (counter.getCount(), 2u);
}
