#pragma once

#include "views/ZvStepPickerPanel.h"

/** The division picker's grid: 8 buttons "1" to "8" in 4 columns and 2 rows, drawn as the
    division patterns "x", "xx", "_x", "xxx", "xx_", "x_x", "_xx" and "__x" (x a hit, _ a rest).
    Message thread. */
class StepDivPanel : public ZvStepPickerPanel
{
public:
    static constexpr int numButtons = 8;

    explicit StepDivPanel (juce::ComboBox& box);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepDivPanel)
};
