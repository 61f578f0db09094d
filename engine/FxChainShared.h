#pragma once

#include <juce_dsp/juce_dsp.h>

/** Process-wide sine and cosine tables over [0, 1] for the effect units, held through
    juce::SharedResourcePointer (created under the framework's shared-resource lock) and
    read-only afterwards, so any thread may read them. */
class FxChainShared
{
public:
    static constexpr size_t numPoints = 64;

    FxChainShared();

    juce::dsp::LookupTableTransform<float> sinTable;
    juce::dsp::LookupTableTransform<float> cosTable;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxChainShared)
};
