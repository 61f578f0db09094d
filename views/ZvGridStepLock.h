#pragma once

#include "lookandfeel/ZvCLAF_StepLockButton.h"
#include "views/ZvGridCompBase.h"

/** The lock row: sixteen lock toggles bound to grid_lockstep1..16. They take their own clicks,
    so a dimmed (disabled) step does not respond. A locked step is left alone by randomise, set
    all and duplicate. Message thread. */
class ZvGridStepLock : public ZvGridCompBase
{
public:
    static constexpr const char* paramPrefix = "grid_lockstep";

    ZvGridStepLock();
    ~ZvGridStepLock() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    juce::Component* getStepControl (int step) override;

    juce::SharedResourcePointer<ZvCLAF_StepLockButton> stepLaf;
    std::array<juce::TextButton, numSteps> steps;
    StepAttachments<WindowButtonAttachment> attachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepLock)
};
