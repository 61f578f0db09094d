#include "lookandfeel/ZvCLAF_ChainerStepMenu.h"

namespace
{
    constexpr float outlineThickness = 1.0f;
    constexpr float minimumHorizontalScale = 0.1f;
}

void ZvCLAF_ChainerStepMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                           juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            cornerSize, outlineThickness);
}

juce::Font ZvCLAF_ChainerStepMenu::getComboBoxFont (juce::ComboBox& box)
{
    return getFontWithPointHeight (boldFace, (float) juce::roundToInt (textPointPerHeight * (float) box.getHeight()));
}

void ZvCLAF_ChainerStepMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 1, box.getHeight() - 1);
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (minimumHorizontalScale);
}
