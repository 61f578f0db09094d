/*
 * Lays out the four section buttons in one column and keeps the chosen section in currentSection
 * and a hidden slider. A click goes through selectSection. It stores the section and sets the
 * slider, whose onValueChange then finds nothing to do. It then asks the enclosing footer pattern
 * panel to show that section. A value put into the slider elsewhere (getSnapSlider) reaches
 * applySliderSection, which lights the matching button without notification.
 */
#include "editor/PatternSectionButtonPanel.h"
#include "editor/Kerfmill_Footer_PatternPanel.h"
#include "editor/PatternButtonPanel.h"

namespace
{
    const juce::String tooltipText = "Chainer Step Section  :  changes step sections of pattern chainer";
    const juce::StringArray sectionTexts { "1 - 16", "17 - 32", "33 - 48", "49 - 64" };
}

PatternSectionButtonPanel::PatternSectionButtonPanel()
{
    using B = juce::Button;
    // In the vertical stack, the first button joins the one below, the last joins the one above,
    // and the middle two join both.
    const int connectedEdges[numSections] { B::ConnectedOnBottom, B::ConnectedOnTop | B::ConnectedOnBottom,
                                            B::ConnectedOnTop | B::ConnectedOnBottom, B::ConnectedOnTop };

    for (int k = 0; k < numSections; ++k)
    {
        auto& button = sectionButtons[(size_t) k];
        addAndMakeVisible (button);
        PatternButtonPanel::setUpRadioButton (button, *patternButtonLookAndFeel, *theme, tooltipText);
        // The look draws buttons of this name with larger text.
        button.setName ("section");
        button.setButtonText (sectionTexts[k]);
        button.onClick = [this, k] { selectSection (k); };
        button.setConnectedEdges (connectedEdges[k]);
    }

    PatternButtonPanel::setUpSelectionSlider (snapSlider);
    snapSlider.onValueChange = [this]
    {
        // This comparison stops a second pass when selectSection has just set the slider itself.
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
    // This is stored before the slider moves, so the slider's onValueChange finds the section
    // matching and does nothing.
    currentSection = section;
    snapSlider.setValue (section, juce::sendNotificationSync);

    // With no enclosing pattern panel, only the selection changes.
    if (auto* panel = findParentComponentOfClass<Kerfmill_Footer_PatternPanel>())
        panel->showChainSection (currentSection);
}

void PatternSectionButtonPanel::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto innerWidth = juce::jmax (0, getWidth() - 2);
    const auto innerHeight = juce::jmax (0, getHeight() - 2);

    // For example, an inner height of 100 gives cells 24 high; four cells take 96, so the column
    // moves down by 2 to y = 3.
    juce::Rectangle<int> cell (1, 1, innerWidth, (int) ((float) innerHeight * cellHeightPerHeight));
    cell.setY (cell.getY() + (int) ((float) (innerHeight - numSections * cell.getHeight()) * 0.5f));

    sectionCells.clear();
    for (int i = 0; i < numSections; ++i)
        sectionCells.addWithoutMerging (cell.translated (0, i * cell.getHeight()));
}

void PatternSectionButtonPanel::resized()
{
    resize_guiBounds();

    // When no cells were stored, the buttons keep their bounds.
    for (int i = 0; i < sectionCells.getNumRectangles() && i < numSections; ++i)
        sectionButtons[(size_t) i].setBounds (sectionCells.getRectangle (i));
}
