#pragma once

#include <juce_core/juce_core.h>
#include <cmath>
#include <limits>

/** Truncation toward zero that saturates at the int range instead of overflowing, and gives 0
    for a value that is not finite: values from loaded state or a host may be anything. */
inline int truncateToInt (double v) noexcept
{
    if (! std::isfinite (v))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}
