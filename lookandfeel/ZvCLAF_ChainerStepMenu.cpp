/*
 * Draws the step box through ZvButtonFaces and keeps the label's font and placement in step with
 * the box's height.
 */
#include "lookandfeel/ZvCLAF_ChainerStepMenu.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    constexpr float minimumHorizontalScale = 0.1f;
}

void ZvCLAF_ChainerStepMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                           juce::ComboBox& box)
{
    ZvButtonFaces::drawFramedBox (g, box, width, height, cornerSize);
}

juce::Font ZvCLAF_ChainerStepMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Rounds to whole points: a 30-pixel box gives 0.49 × 30 = 14.7, so 15.
    return getFontWithPointHeight (boldFace, (float) juce::roundToInt (textPointPerHeight * (float) box.getHeight()));
}

void ZvCLAF_ChainerStepMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 1, box.getHeight() - 1);
    // The font is set on the label here as well, so the label shows the same font that
    // getComboBoxFont reports.
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (minimumHorizontalScale);
}
