/*
 * Builds both tables once, each approximating its function over [0, 1] with 64 points.
 */
#include "engine/FxChainShared.h"
#include <cmath>

FxChainShared::FxChainShared()
    : sinTable ([] (float x) { return std::sin (x); }, 0.0f, 1.0f, numPoints),
      cosTable ([] (float x) { return std::cos (x); }, 0.0f, 1.0f, numPoints)
{
}
