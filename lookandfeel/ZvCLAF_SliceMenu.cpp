/*
 * Supplies the font and placement for the slice box's own text label. The face and arrows come
 * from the base ZvCLAF_StepComboFace, whose drawFaceContent this class leaves empty.
 */
#include "lookandfeel/ZvCLAF_SliceMenu.h"

namespace
{
    constexpr float textOfHeight = 0.5f;
    constexpr float textLeftOfWidth = 0.04f;
    constexpr float arrowsOfWidth = 0.25f;
    constexpr float heightReduction = 0.03f;
    constexpr float minimumTextScale = 0.1f;
}

juce::Font ZvCLAF_SliceMenu::getComboBoxFont (juce::ComboBox& box)
{
    // The point height is rounded to a whole number: a 30-pixel box gives 15 points.
    const auto height = (float) juce::roundToInt (textOfHeight * (float) box.getHeight());
    return getFontWithPointHeight (boldFace, height);
}

void ZvCLAF_SliceMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    const auto labelHeight = h - juce::roundToInt (heightReduction * (float) h);
    // The label is centred vertically and is 3% shorter than the box. It starts at 4% of the width
    // and is a quarter narrower than the box. Example: a 100 × 30 box gives bounds (4, 1, 75, 29).
    label.setBounds ((int) (textLeftOfWidth * (float) w), h / 2 - labelHeight / 2,
                     w - juce::roundToInt (arrowsOfWidth * (float) w), labelHeight);
    label.setJustificationType (juce::Justification::left);
    label.setFont (getComboBoxFont (box));
    label.setMinimumHorizontalScale (minimumTextScale);
}
