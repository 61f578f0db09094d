#pragma once

#include "lookandfeel/ZvCLAF_StepComboFace.h"
#include "views/ZvStepWaveData.h"

/** Draws the shape boxes of the step grid: the common face with the selected shape's icon
    (items "1" to "49") or the word "Random", "Table1" or "Table2" (items "50" to "52"), and no
    text label. A box without a selection shows no shape. Message thread. */
class ZvCLAF_WaveMenu : public ZvCLAF_StepComboFace
{
public:
    ZvCLAF_WaveMenu() = default;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    ZvStepWaveData waveData;

protected:
    void drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float> face) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_WaveMenu)
};
