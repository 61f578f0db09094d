/*
 * Builds the DUPLICATE tool panel: a length list, and a Trig button that hands the list's
 * selection to StepToolActions::duplicate through runToolAction and then clears the list. Layout
 * runs in two steps: resize_guiBounds computes the caption, list and button rectangles from the
 * column that computeColumn gives, and resized places the controls on them.
 */
#include "editor/Kerfmill_DupPanel.h"
#include "core/StepToolActions.h"

namespace
{
    constexpr float columnTopPerHeight = 0.29f;
    constexpr float labelPerColumn = 0.13f;
    constexpr float labelGapPerLabel = 0.38f;
    constexpr float listPerColumn = 0.15f;
    constexpr float buttonGapPerList = 0.7f;
    constexpr float buttonPerColumn = 0.19f;
}

Kerfmill_DupPanel::Kerfmill_DupPanel()
{
    setUpList (lengthCombo);
    // Item ids start at 1 because id 0 means no selection, so length 2 gets id 1 and length 8 gets
    // id 7.
    for (int length = minLength; length <= maxLength; ++length)
        lengthCombo.addItem (juce::String (length), length - minLength + 1);
    lengthCombo.setTooltip ("Set All Target  :  sets the target parameter of set all action");

    setUpToolButton (trigButton, "Trig", getThemeColour (Kerfmill_Theme::duplicateTool), *buttonLookAndFeel);
    trigButton.setTooltip ("Set  :  triggers set all action");
    trigButton.onClick = [this]
    {
        // The index is read before the list is cleared below; it counts from 0 for length 2 and is
        // -1 when nothing is selected.
        const auto choice = lengthCombo.getSelectedItemIndex();
        runToolAction ([choice] (StepToolActions& tools) { tools.duplicate (choice); });
        lengthCombo.setSelectedId (0, juce::sendNotificationAsync);
    };
}

Kerfmill_DupPanel::~Kerfmill_DupPanel()
{
    trigButton.setLookAndFeel (nullptr);
}

void Kerfmill_DupPanel::paint (juce::Graphics& g)
{
    auto colour = getThemeColour (Kerfmill_Theme::duplicateTool);
    auto text = getThemeColour (Kerfmill_Theme::light);
    drawPanelFrame (g, frameBounds, titleBounds, "DUPLICATE", colour, text);
    drawCaption (g, "Size", sizeLabelArea);
}

void Kerfmill_DupPanel::resized()
{
    resize_guiBounds();

    lengthCombo.setBounds (lengthListArea);
    trigButton.setBounds (trigButtonArea);
}

void Kerfmill_DupPanel::resize_guiBounds()
{
    if (! layOutFrame())
        return;

    // Example with A = 210: the caption is 27 high, the gap 10 and the list 31, so the list starts
    // 37 below top; the button then follows a gap of 21, starting at top + 89 and 39 high.
    const auto column = computeColumn();
    const auto x0 = column.x0, cw = column.width, A = column.height;
    const auto top = (int) (columnTopPerHeight * (float) getHeight());
    const auto L = (int) (labelPerColumn * (float) A);
    const auto G = juce::jmax (1, (int) (labelGapPerLabel * (float) L));
    const auto R = (int) (listPerColumn * (float) A);

    sizeLabelArea = { x0, top, cw, L };
    lengthListArea = { x0, top + L + G, cw, R };
    trigButtonArea = { x0, top + L + G + R + juce::jmax (1, (int) (buttonGapPerList * (float) R)), cw,
                       (int) (buttonPerColumn * (float) A) };
}
