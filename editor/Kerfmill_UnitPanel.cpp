/*
 * Lays out the slicer page: the slice editor across the top, the step grid below it with side
 * margins, and the sequencer strip along the bottom, with a line along the strip's top edge.
 * resize_guiBounds derives every area from the page's height, resized places the children in them,
 * and paint fills the page and the editor's ground and strokes the line. attachToParameters binds
 * only the grid rows that have host parameters, plus the strip; setStepWindow passes the window to
 * every grid row.
 */
#include "editor/Kerfmill_UnitPanel.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/ZvSliceEditor.h"

namespace
{
    constexpr float editorBackgroundDarkening = 0.1f;
    constexpr float separatorThickness = 1.5f;

    // Layout, as fractions of the page's height H (single precision, truncated).
    constexpr float editorTopPerHeight = 0.012f;
    constexpr float editorBottomPerHeight = 0.433f;
    constexpr float sideMarginPerHeight = 0.018f;
    constexpr float gapPerHeight = 0.006f;
    constexpr int minimumGap = 2;
    constexpr float lowerEndPerHeight = 0.989f;
    constexpr float stripPerLowerBlock = 0.15f;
    constexpr int gridBottomTrim = 2;
    constexpr float editorSideMarginPerWidth = 0.007f;
}

Kerfmill_UnitPanel::Kerfmill_UnitPanel (juce::Value stepPosition, juce::Value samplePath, SliceData& sliceData,
                                        PlayPositions playPositions, juce::AudioProcessorValueTreeState* state)
    : valueTreeState (state)
{
    sliceEditor = std::make_unique<ZvSliceEditor> (sliceEditorIndex, sliceData, samplePath, std::move (playPositions));
    addAndMakeVisible (*sliceEditor);

    gridPanel = std::make_unique<Kerfmill_GridSeqMain> (stepPosition);
    addAndMakeVisible (*gridPanel);

    addAndMakeVisible (seqCtrlPanel);

    // paint fills guiBounds with solid colour, so nothing behind the page needs painting there.
    setOpaque (true);
    setPaintingIsUnclipped (true);
}

Kerfmill_UnitPanel::~Kerfmill_UnitPanel() = default;

void Kerfmill_UnitPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // The division, shape and pitch rows have no host parameters in this edition.
    if (gridPanel != nullptr)
    {
        auto& grid = *gridPanel;
        for (auto* row : std::initializer_list<ZvGridCompBase*> { &grid.sliceRow, &grid.onOffRow, &grid.revRow, &grid.probRow,
                                                                  &grid.atkRow, &grid.gateRow, &grid.levRow, &grid.lockRow })
            row->setAttachments (state);
    }

    // The strip is bound even without a grid.
    seqCtrlPanel.attachToParameters (state);
}

void Kerfmill_UnitPanel::setStepWindow (int startIndex, int sizeIndex)
{
    if (gridPanel == nullptr)
        return;

    auto& grid = *gridPanel;
    for (auto* row : std::initializer_list<ZvGridCompBase*> { &grid.sliceRow, &grid.onOffRow, &grid.divRow, &grid.shapeRow,
                                                              &grid.revRow, &grid.pitchRow, &grid.probRow, &grid.atkRow,
                                                              &grid.gateRow, &grid.levRow, &grid.lockRow })
        row->setStepStrtSize (startIndex, sizeIndex);
}

//==============================================================================
void Kerfmill_UnitPanel::paint (juce::Graphics& g)
{
    const auto& colours = theme->colours;
    g.setColour (colours[Kerfmill_Theme::light]);
    g.fillRect (guiBounds);
    g.setColour (colours[Kerfmill_Theme::sliceEditorGround].darker (editorBackgroundDarkening));
    g.fillRect (editorArea);
    // No colour is set between the fill and the stroke, so the separator takes the darkened
    // slice-editor colour.
    g.strokePath (separatorPath, juce::PathStrokeType (separatorThickness, juce::PathStrokeType::mitered,
                                                       juce::PathStrokeType::butt));
}

void Kerfmill_UnitPanel::resized()
{
    resize_guiBounds();

    if (sliceEditor != nullptr)
    {
        // An editor area 1000 wide gives m = 7: the slice editor starts 7 in and is 986 wide.
        const auto m = (int) ((float) editorArea.getWidth() * editorSideMarginPerWidth);
        sliceEditor->setBounds (editorArea.getX() + m, editorArea.getY(), juce::jmax (0, editorArea.getWidth() - 2 * m),
                                editorArea.getHeight());
    }

    if (gridPanel != nullptr)
        gridPanel->setBounds (gridArea);

    seqCtrlPanel.setBounds (stripArea);
}

void Kerfmill_UnitPanel::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto W = getWidth();
    const auto H = getHeight();
    const auto h = (float) H;

    // For H = 1000: editorTop = 12 and editorBottom = 433, so the editor is 421 high and ends at
    // 433.
    const auto editorTop = (int) (h * editorTopPerHeight);
    const auto editorBottom = (int) (h * editorBottomPerHeight);
    editorArea = { 0, juce::jmin (editorTop, editorBottom), W, juce::jmax (0, editorBottom - editorTop) };

    const auto side = (int) (h * sideMarginPerHeight);
    const auto lowerEnd = (int) (h * lowerEndPerHeight);
    // At least minimumGap below the editor, but never below lowerEnd, so lowerHeight is never
    // negative. For H = 1000: the gap is 6, lowerTop = 439, lowerEnd = 989, and lowerHeight = 550.
    const auto lowerTop = juce::jmin (lowerEnd, editorArea.getBottom() + juce::jmax (minimumGap, (int) (h * gapPerHeight)));
    const auto lowerHeight = lowerEnd - lowerTop;
    // The bottom 15% of the lower block goes to the strip. For H = 1000: cut = 82, so the grid is
    // {18, 439, 964, 468} and ends at 907.
    const auto cut = juce::jmin (lowerHeight, (int) ((float) lowerHeight * stripPerLowerBlock));
    gridArea = { side, lowerTop, juce::jmax (0, W - 2 * side), lowerHeight - cut };

    // For H = 1000 the strip is {0, 907, 1000, 93}, and the separator runs along y = 907.
    const auto stripTop = juce::jmin (H, gridArea.getBottom());
    stripArea = { 0, stripTop, W, H - stripTop };

    separatorPath.clear();
    separatorPath.startNewSubPath (stripArea.getTopLeft().toFloat());
    separatorPath.lineTo (stripArea.getTopRight().toFloat());

    // The separator is already set on the strip's first row; giving that row up keeps the strip's
    // controls off the line. This is done only when the strip has a row to give, which in the H =
    // 1000 example leaves 92.
    if (stripArea.getHeight() > 0)
        stripArea.removeFromTop (1);

    // The grid loses 2 pixels at the bottom, never going below 0, so in the H = 1000 example it is
    // 466 high.
    gridArea.setHeight (juce::jmax (0, gridArea.getHeight() - gridBottomTrim));
}
