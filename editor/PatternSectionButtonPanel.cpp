#include "editor/PatternSectionButtonPanel.h"
#include "editor/Kerfmill_Footer_PatternPanel.h"

namespace
{
    constexpr int hiddenTextBoxSize = 20;
    constexpr float onBrighten = 0.1f;
    constexpr float textOffDarken = 0.35f;
    const juce::String tooltipText = "Chainer Step Section  :  changes step sections of pattern chainer";
    const juce::StringArray sectionTexts { "1 - 16", "17 - 32", "33 - 48", "49 - 64" };
}

PatternSectionButtonPanel::PatternSectionButtonPanel()
{
    using B = juce::Button;
    const auto& colours = theme->colours;
    const int connectedEdges[numSections] { B::ConnectedOnBottom, B::ConnectedOnTop | B::ConnectedOnBottom,
                                            B::ConnectedOnTop | B::ConnectedOnBottom, B::ConnectedOnTop };

    for (int k = 0; k < numSections; ++k)
    {
        auto& button = sectionButtons[(size_t) k];
        addAndMakeVisible (button);
        button.setRadioGroupId (radioGroup);
        // The look draws buttons of this name with larger text.
        button.setName ("section");
        button.setButtonText (sectionTexts[k]);
        button.setLookAndFeel (patternButtonLookAndFeel);
        button.setClickingTogglesState (true);
        button.setTooltip (tooltipText);
        button.setColour (juce::TextButton::buttonOnColourId, colours[0].brighter (onBrighten));
        button.setColour (juce::TextButton::buttonColourId, colours[13]);
        button.setColour (juce::TextButton::textColourOffId, colours[0].darker (textOffDarken));
        button.setColour (juce::TextButton::textColourOnId, colours[13]);
        button.onClick = [this, k] { selectSection (k); };
        button.setConnectedEdges (connectedEdges[k]);
    }

    snapSlider.setName ("Snap Button");
    snapSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    snapSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, hiddenTextBoxSize, hiddenTextBoxSize);
    snapSlider.onValueChange = [this]
    {
        if (juce::jlimit (0, numSections - 1, (int) snapSlider.getValue()) != currentSection)
            applySliderSection();
    };
}

PatternSectionButtonPanel::~PatternSectionButtonPanel()
{
    for (auto& button : sectionButtons)
        button.setLookAndFeel (nullptr);
}

void PatternSectionButtonPanel::applySliderSection()
{
    currentSection = juce::jlimit (0, numSections - 1, (int) snapSlider.getValue());
    sectionButtons[(size_t) currentSection].setToggleState (true, juce::dontSendNotification);
}

void PatternSectionButtonPanel::selectSection (int section)
{
    currentSection = section;
    snapSlider.setValue (section, juce::sendNotificationSync);

    if (auto* panel = findParentComponentOfClass<Kerfmill_Footer_PatternPanel>())
        panel->showChainSection (currentSection);
}

void PatternSectionButtonPanel::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto innerWidth = juce::jmax (0, getWidth() - 2);
    const auto innerHeight = juce::jmax (0, getHeight() - 2);

    juce::Rectangle<int> cell (1, 1, innerWidth, (int) ((float) innerHeight * cellHeightPerHeight));
    cell.setY (cell.getY() + (int) ((float) (innerHeight - numSections * cell.getHeight()) * 0.5f));

    sectionCells.clear();
    for (int i = 0; i < numSections; ++i)
        sectionCells.addWithoutMerging (cell.translated (0, i * cell.getHeight()));
}

void PatternSectionButtonPanel::resized()
{
    resize_guiBounds();

    for (int i = 0; i < sectionCells.getNumRectangles() && i < numSections; ++i)
        sectionButtons[(size_t) i].setBounds (sectionCells.getRectangle (i));
}
