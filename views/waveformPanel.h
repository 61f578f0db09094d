#pragma once

#include "views/ZvStepPickerPanel.h"

/** The shape picker's grid: 52 buttons "1" to "52" in 4 columns and 13 rows, drawn as shape
    icons ("50" to "52" as "Random", "Table1", "Table2"). Twice as tall as the call-out; it
    scrolls inside WavePanelViewPort. Message thread. */
class waveformPanel : public ZvStepPickerPanel
{
public:
    static constexpr int numButtons = 52;

    explicit waveformPanel (juce::ComboBox& box);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (waveformPanel)
};
