#include "lookandfeel/ZvCLAF_WaveMenu.h"

juce::Font ZvCLAF_WaveMenu::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font ("Bold", 0.0f, juce::Font::bold).withPointHeight (0.0f);
}

void ZvCLAF_WaveMenu::positionComboBoxText (juce::ComboBox&, juce::Label&) {}

void ZvCLAF_WaveMenu::drawFaceContent (juce::Graphics&, juce::ComboBox&, juce::Rectangle<float>) {}
