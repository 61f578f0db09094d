/*
 * Builds the rotate tool: one switch per row tied to its `stepctrl` id, and "<" and ">" buttons
 * that each run a one-step rotation through runToolAction. Layout follows the base's frame and
 * switch grid, with the button pair directly below the grid.
 */
#include "editor/Kerfmill_RotPanel.h"
#include "core/StepToolActions.h"

namespace
{
    constexpr ZvRndSetallRotDup_Base::ButtonPairFractions buttonPair { 0.13f, 0.91f, 0.1f, 0.45f };

    // targetIds is built from numToolRows names, so this check keeps targetIds[row] in range for
    // every switch row.
    static_assert (Kerfmill_RotPanel::numRows == ZvParamBase::numToolRows);
}

Kerfmill_RotPanel::Kerfmill_RotPanel()
    : targetLabels (getRowLabels()),
      targetIds (ZvParamBase::rotTargetIds, ZvParamBase::numToolRows)
{
    for (int row = 0; row < numRows; ++row)
        setUpSwitch (targetButtons[(size_t) row], targetLabels[row], targetIds[row], *switchLookAndFeel);

    const auto colour = getThemeColour (Kerfmill_Theme::rotateTool);
    setUpToolButton (leftButton, "<", colour, *buttonLookAndFeel);
    leftButton.setName ("<");
    setUpToolButton (rightButton, ">", colour, *buttonLookAndFeel);
    rightButton.setName (">");

    using Direction = StepToolActions::Direction;
    // Each click runs a capture-free action on the StepToolActions that runToolAction supplies.
    leftButton.onClick = [this] { runToolAction ([] (StepToolActions& tools) { tools.rotate (Direction::left); }); };
    rightButton.onClick = [this] { runToolAction ([] (StepToolActions& tools) { tools.rotate (Direction::right); }); };
}

Kerfmill_RotPanel::~Kerfmill_RotPanel()
{
    // Detaches the shared look-and-feels so that no button still points at one after this panel
    // goes.
    for (auto& button : targetButtons)
        button.setLookAndFeel (nullptr);
    leftButton.setLookAndFeel (nullptr);
    rightButton.setLookAndFeel (nullptr);
}

void Kerfmill_RotPanel::paint (juce::Graphics& g)
{
    auto colour = getThemeColour (Kerfmill_Theme::rotateTool);
    auto text = getThemeColour (Kerfmill_Theme::light);
    drawPanelFrame (g, frameBounds, titleBounds, "ROTATE", colour, text);
}

void Kerfmill_RotPanel::resized()
{
    resize_guiBounds();

    for (int row = 0; row < numRows; ++row)
        targetButtons[(size_t) row].setBounds (switchAreas[(size_t) row]);

    leftButton.setBounds (buttonAreas[0]);
    rightButton.setBounds (buttonAreas[1]);
}

void Kerfmill_RotPanel::resize_guiBounds()
{
    // When layOutFrame returns false, the switch and button areas keep their last values.
    if (! layOutFrame())
        return;

    const auto grid = computeSwitchGrid();
    switchAreas = grid.rows;

    // The buttons start at the grid's bottom edge (top plus height).
    buttonAreas = layOutButtonPair (grid.top + grid.height, grid, buttonPair);
}
