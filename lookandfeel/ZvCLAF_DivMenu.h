#pragma once

#include "lookandfeel/ZvCLAF_StepComboFace.h"
#include "views/ZvStepDivData.h"

/** Draws the division boxes of the step grid: the common face with the selected division
    pattern's icon stretched into it as an outline (a hit a hollow frame, a rest a bar), and no
    text. A box without a selection shows no pattern. Message thread. */
class ZvCLAF_DivMenu : public ZvCLAF_StepComboFace
{
public:
    ZvCLAF_DivMenu() = default;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    ZvStepDivData divData;

protected:
    void drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float> face) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_DivMenu)
};
