/*
 * Builds the randomise tool panel. It has one switch per tool row, each tied to that row's
 * random-target id. An amount knob stores every value change in the step controls under the range
 * id. The Rnd and Reset buttons both run StepToolActions::randomise, with Reset passing true.
 * resize_guiBounds lays out the frame, the switch grid, the knob and the button pair, and resized
 * applies the stored areas.
 */
#include "editor/Kerfmill_RndPanel.h"
#include "core/StepToolActions.h"

namespace
{
    constexpr double amountInterval = 0.01;
    constexpr juce::uint32 amountOutline = 0xff505050;

    constexpr float knobInsetPerGridWidth = 0.07f;
    constexpr float knobGapPerGridHeight = 0.08f;
    constexpr float knobPerHeight = 0.1f;
    constexpr ZvRndSetallRotDup_Base::ButtonPairFractions buttonPair { 0.09f, 0.94f, 0.05f, 0.45f };
    constexpr int lastRowOfFirstColumn = 4;

    // The constructor indexes targetIds by button row, so the button count must equal the number
    // of tool rows given to targetIds.
    static_assert (Kerfmill_RndPanel::numRows == ZvParamBase::numToolRows);
}

Kerfmill_RndPanel::Kerfmill_RndPanel()
    : targetLabels (getRowLabels()),
      targetIds (ZvParamBase::rndTargetIds, ZvParamBase::numToolRows),
      amountId (ZvParamBase::rndRangeId)
{
    for (int row = 0; row < numRows; ++row)
        setUpSwitch (targetButtons[(size_t) row], targetLabels[row], targetIds[row], *switchLookAndFeel);

    setUpKnob (amountKnob, *knobLookAndFeel);
    // Steps of 0.01 give 101 values from 0 to 1.
    amountKnob.setRange (0.0, 1.0, amountInterval);
    amountKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (amountOutline));
    amountKnob.setName ("RndRange");
    // Every value change is stored, including each step of a drag, not only its end.
    amountKnob.onValueChange = [this] { storeStepCtrl (amountId, (float) amountKnob.getValue()); };

    const auto colour = getThemeColour (Kerfmill_Theme::randomiseTool);
    setUpToolButton (rndButton, "Rnd", colour, *buttonLookAndFeel);
    rndButton.setName ("Rnd");
    setUpToolButton (resetButton, "Reset", colour, *buttonLookAndFeel);
    resetButton.setName ("Reset");

    // Both buttons go through runToolAction; the only difference is the flag passed to randomise.
    rndButton.onClick = [this] { runToolAction ([] (StepToolActions& tools) { tools.randomise (false); }); };
    resetButton.onClick = [this] { runToolAction ([] (StepToolActions& tools) { tools.randomise (true); }); };
}

Kerfmill_RndPanel::~Kerfmill_RndPanel()
{
    for (auto& button : targetButtons)
        button.setLookAndFeel (nullptr);
    amountKnob.setLookAndFeel (nullptr);
    rndButton.setLookAndFeel (nullptr);
    resetButton.setLookAndFeel (nullptr);
}

void Kerfmill_RndPanel::paint (juce::Graphics& g)
{
    auto colour = getThemeColour (Kerfmill_Theme::randomiseTool);
    auto text = getThemeColour (Kerfmill_Theme::light);
    drawPanelFrame (g, frameBounds, titleBounds, "RANDOMIZE", colour, text);
}

void Kerfmill_RndPanel::resized()
{
    resize_guiBounds();

    for (int row = 0; row < numRows; ++row)
        targetButtons[(size_t) row].setBounds (switchAreas[(size_t) row]);

    amountKnob.setBounds (amountArea);
    rndButton.setBounds (buttonAreas[0]);
    resetButton.setBounds (buttonAreas[1]);
}

void Kerfmill_RndPanel::resize_guiBounds()
{
    if (! layOutFrame())
        return;

    const auto grid = computeSwitchGrid();
    switchAreas = grid.rows;

    // The knob goes below row 4, the last row of the first column, and spans the grid width less
    // an inset on each side.
    const auto& lastRow = grid.rows[lastRowOfFirstColumn];
    const auto e1 = (int) (knobInsetPerGridWidth * (float) grid.width);
    const auto knobY = lastRow.getBottom() + juce::jmax (1, (int) (knobGapPerGridHeight * (float) grid.height));
    // Example with a 200 x 300 grid in a panel 400 high: inset 14 and a gap of 24 below row 4 give
    // a knob area 172 wide and 40 high.
    amountArea = { grid.x0 + e1, knobY, juce::jmax (grid.width - 2 * e1, 0), (int) (knobPerHeight * (float) getHeight()) };

    // The Rnd and Reset areas start from the knob area's bottom edge.
    buttonAreas = layOutButtonPair (amountArea.getBottom(), grid, buttonPair);
}
