#pragma once

#include "views/ZvStepPickerPanel.h"

/** The slice picker's grid: 36 buttons in 4 columns and 9 rows, "Slice 1" to "Slice 32",
    "Random" and three "--------" (no slice), for the slice box's items 0 to 35. Message
    thread. */
class StepSlicePanel : public ZvStepPickerPanel
{
public:
    static constexpr int numButtons = 36;

    explicit StepSlicePanel (juce::ComboBox& box);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSlicePanel)
};
