#pragma once

#include "lookandfeel/ZvCLAF_SliceMenu.h"
#include "views/ZvCustomComboBox_Slice.h"
#include "views/ZvGridCompBase.h"

/** The slice row: one slice box per step ("1" to "32", "Random", and "------" for no slice),
    bound to grid_slicestep1..16; parameter value k selects item index k. The boxes ignore the
    mouse; the row forwards a click to the box under it, which opens its call-out picker.
    Message thread. */
class ZvGridSliceSelect : public ZvGridCompBase
{
public:
    static constexpr const char* paramPrefix = "grid_slicestep";

    ZvGridSliceSelect();
    ~ZvGridSliceSelect() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    juce::Component* getStepControl (int step) override { return steps[step]; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::SharedResourcePointer<ZvCLAF_SliceMenu> stepLaf;
    juce::OwnedArray<ZvCustomComboBox_Slice> steps;
    StepAttachments<WindowComboBoxAttachment> attachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridSliceSelect)
};
