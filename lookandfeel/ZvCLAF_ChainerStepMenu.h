#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the chainer's step boxes: the box's background with a rounded outline in its outline
    colour, no arrow, and the chosen snapshot number centred in the bold face. One process-wide
    instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_ChainerStepMenu : public ZvCLAF_Base
{
public:
    static constexpr float textPointPerHeight = 0.49f;
    static constexpr float cornerSize = 3.0f;

    ZvCLAF_ChainerStepMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ChainerStepMenu)
};
