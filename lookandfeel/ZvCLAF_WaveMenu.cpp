#include "lookandfeel/ZvCLAF_WaveMenu.h"

juce::Font ZvCLAF_WaveMenu::getComboBoxFont (juce::ComboBox&)
{
    return getIconFaceFont();
}

void ZvCLAF_WaveMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionIconFaceLabel (box, label);
}

void ZvCLAF_WaveMenu::drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float>) {}
