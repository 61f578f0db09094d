/*
 * Builds the set-all tool: a row-target list, a value box over 0 to 1 and a "Set" button. Set
 * reads the chosen row index and the value at the moment of the click and hands both to
 * StepToolActions::setAll through runToolAction. Changing the target renames the value box, whose
 * look-and-feel formats by that name. resize_guiBounds stacks caption, list, caption, box and
 * button in one column, with every size taken from the column's height.
 */
#include "editor/Kerfmill_SetallPanel.h"
#include "core/StepToolActions.h"

namespace
{
    constexpr juce::uint32 valueOutline = 0xffcccccc;

    // Shared with the duplicate panel's column.
    constexpr float labelPerColumn = 0.1f;
    constexpr float labelGapPerLabel = 0.38f;
    constexpr float controlPerColumn = 0.16f;
    constexpr float controlGapPerControl = 0.5f;
    constexpr float buttonGapPerControl = 0.7f;
    constexpr float buttonPerColumn = 0.17f;
}

Kerfmill_SetallPanel::Kerfmill_SetallPanel()
{
    setUpList (targetCombo);
    const auto& labels = getRowLabels();
    for (int row = 0; row < numRows; ++row)
        targetCombo.addItem (labels[row], row + 1);
    targetCombo.setTooltip ("Set All Target  :  sets the target parameter of set all action");

    // The value box reads in the chosen lane's terms: its look-and-feel formats by its name.
    targetCombo.onChange = [this]
    {
        // With nothing chosen the id is 0 and the name is cleared.
        valueKnob.setName (targetCombo.getSelectedId() > 0 ? targetCombo.getText() : juce::String());
        valueKnob.repaint();
    };

    setUpKnob (valueKnob, *knobLookAndFeel);
    // An interval of 0 leaves the value continuous.
    valueKnob.setRange (0.0, 1.0, 0.0);
    valueKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (valueOutline));
    valueKnob.setTooltip ("this value will be applied to target prameter values");

    setUpToolButton (setButton, "Set", getThemeColour (Kerfmill_Theme::setAllTool), *buttonLookAndFeel);
    setButton.setTooltip ("Set  :  triggers set all action");
    setButton.onClick = [this]
    {
        // The item index is the id minus 1, or -1 when no target is chosen.
        const auto target = targetCombo.getSelectedItemIndex();
        const auto value = (float) valueKnob.getValue();
        runToolAction ([target, value] (StepToolActions& tools) { tools.setAll (target, value); });
    };
}

Kerfmill_SetallPanel::~Kerfmill_SetallPanel()
{
    valueKnob.setLookAndFeel (nullptr);
    setButton.setLookAndFeel (nullptr);
}

void Kerfmill_SetallPanel::paint (juce::Graphics& g)
{
    auto colour = getThemeColour (Kerfmill_Theme::setAllTool);
    auto text = getThemeColour (Kerfmill_Theme::light);
    drawPanelFrame (g, frameBounds, titleBounds, "SET ALL", colour, text);
    drawCaption (g, "Target", targetLabelArea);
    drawCaption (g, "Value", valueLabelArea);
}

void Kerfmill_SetallPanel::resized()
{
    resize_guiBounds();

    targetCombo.setBounds (targetListArea);
    valueKnob.setBounds (valueKnobArea);
    setButton.setBounds (setButtonArea);
}

void Kerfmill_SetallPanel::resize_guiBounds()
{
    if (! layOutFrame())
        return;

    const auto column = computeColumn();
    const auto x0 = column.x0, cw = column.width, y0 = column.top, A = column.height;
    // For a column height A of 500: L = 50, G = 19 and R = 80. The value caption starts 189 below
    // the top (50 + 19 + 80 + 40), the value box 69 below that, and the 85-high button 394 below
    // the top, so the stack ends at 479.
    const auto L = (int) (labelPerColumn * (float) A);
    // jmax keeps every gap at least 1 pixel in a very short column.
    const auto G = juce::jmax (1, (int) (labelGapPerLabel * (float) L));
    const auto R = (int) (controlPerColumn * (float) A);

    targetLabelArea = { x0, y0, cw, L };
    targetListArea = { x0, y0 + L + G, cw, R };
    const auto y1 = y0 + L + G + R + juce::jmax (1, (int) (controlGapPerControl * (float) R));
    valueLabelArea = { x0, y1, cw, L };
    valueKnobArea = { x0, y1 + L + G, cw, R };
    setButtonArea = { x0, y1 + L + G + R + juce::jmax (1, (int) (buttonGapPerControl * (float) R)), cw,
                      (int) (buttonPerColumn * (float) A) };
}
