#pragma once

#include "lookandfeel/ZvCLAF_StepComboFace.h"

/** Draws the slice boxes of the step grid: the common face and arrows; the box's own text
    label shows the item ("12", "Random", "------") left-justified at half the box height.
    Message thread. */
class ZvCLAF_SliceMenu : public ZvCLAF_StepComboFace
{
public:
    ZvCLAF_SliceMenu() = default;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

protected:
    void drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float>) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SliceMenu)
};
