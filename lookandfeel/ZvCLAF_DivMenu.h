#pragma once

#include "lookandfeel/ZvCLAF_StepComboFace.h"

/** Draws the division boxes of the step grid: the common face with the selected division
    pattern's icon stretched into it as an outline, and no text. Message thread. */
class ZvCLAF_DivMenu : public ZvCLAF_StepComboFace
{
public:
    ZvCLAF_DivMenu() = default;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

protected:
    void drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float> face) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_DivMenu)
};
