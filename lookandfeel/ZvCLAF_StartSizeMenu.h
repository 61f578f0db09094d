#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the start, size and speed boxes of the sequencer strip and the chainer's increment,
    start and size boxes: the box's background with a rounded outline, a "v" arrow near the right
    edge (faint while disabled) and the chosen item left-aligned in the bold face. One process-wide
    instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_StartSizeMenu : public ZvCLAF_Base
{
public:
    static constexpr float textPointPerHeight = 0.49f;
    static constexpr float cornerSize = 3.0f;
    static constexpr juce::uint8 enabledArrowAlpha = 0xe6;
    static constexpr juce::uint8 disabledArrowAlpha = 0x33;

    ZvCLAF_StartSizeMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StartSizeMenu)
};
