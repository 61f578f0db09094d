#pragma once

#include "lookandfeel/ZvCLAF_StepPitchKnob.h"
#include "views/ZvGridCompBase.h"

/** The pitch row: a knob per step holding a pitch index 0..96 (48 = unchanged). This edition
    has no host parameter for it and the grid shows no pitch row. The knobs take their own
    mouse input. Message thread. */
class ZvGridStepPitch : public ZvGridCompBase
{
public:
    ZvGridStepPitch();
    ~ZvGridStepPitch() override;

    juce::Component* getStepControl (int step) override;

    juce::SharedResourcePointer<ZvCLAF_StepPitchKnob> stepLaf;
    std::array<juce::Slider, numSteps> steps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepPitch)
};
