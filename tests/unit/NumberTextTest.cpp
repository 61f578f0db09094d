#include <gtest/gtest.h>
#include "core/NumberText.h"
#include <cmath>

TEST (NumberText, ReadsAsTheFrameworkDoesAndSaturatesExponentsTooLongForIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        { "2.5e3", 2500.0 },
        { " -0.125", -0.125 },
        { "1e0000000000000003", 1000.0 },       // leading zeros are not significant
        { "7 apples", 7.0 },
        { "nonsense", 0.0 },
        { "1e9999999999", inf },                // the framework's int exponent would overflow here
        { "-1E+99999999999999", -inf },
        { "1e-9999999999", 0.0 },
        { "4e999999999", inf },                 // nine digits: passed on as they are
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::toDouble (c.text), c.expected) << c.text;
}
