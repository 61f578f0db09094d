#include "lookandfeel/ZvCLAF_DivMenu.h"

juce::Font ZvCLAF_DivMenu::getComboBoxFont (juce::ComboBox&)
{
    return getIconFaceFont();
}

void ZvCLAF_DivMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionIconFaceLabel (box, label);
}

void ZvCLAF_DivMenu::drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float>) {}
