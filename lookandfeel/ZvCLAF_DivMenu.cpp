#include "lookandfeel/ZvCLAF_DivMenu.h"

juce::Font ZvCLAF_DivMenu::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font ("Bold", 0.0f, juce::Font::bold).withPointHeight (0.0f);
}

void ZvCLAF_DivMenu::positionComboBoxText (juce::ComboBox&, juce::Label&) {}

void ZvCLAF_DivMenu::drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float>) {}
