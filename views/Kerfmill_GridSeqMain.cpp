#include "views/Kerfmill_GridSeqMain.h"

namespace
{
    // Layout, as fractions of the panel's size. Products are taken in single precision and
    // truncated, as the rows do, so that the LED columns line up with the rows' cells.
    constexpr int columnMargin = 2;
    constexpr float labelStripOfWidth = 0.02f;
    constexpr float columnOfWidth = 0.061f;
    constexpr int columnGap = 2;
    constexpr int totalGaps = (Kerfmill_GridSeqMain::numSteps - 1) * columnGap;
    constexpr float stripOfHeight = 0.09f;
    constexpr float columnOfStrip = 0.99f;
    constexpr float rowsOfHeight = 0.91f;
    constexpr float stripGapOfHeight = 0.008f;
    constexpr float sliceRowOfRows = 0.29f;
    constexpr float toggleRowOfSliceRow = 0.59f;
    constexpr float barRowOfSliceRow = 1.1f;

    const juce::Colour frameColour { 0xfffd4d47 };
}

Kerfmill_GridSeqMain::Kerfmill_GridSeqMain (juce::Value stepPosition) : stepLed (stepPosition)
{
    for (auto* child : std::initializer_list<juce::Component*> { &stepLed, &sliceRow, &divRow, &onOffRow, &revRow,
                                                                &shapeRow, &pitchRow, &lockRow, &probRow, &atkRow,
                                                                &gateRow, &levRow })
        addAndMakeVisible (child);

    stepPos.referTo (stepPosition);
    stepPos.addListener (this);

    addAndMakeVisible (stepHighlight);
    stepHighlight.setLookAndFeel (&ledLaf);
    stepHighlight.setColour (juce::Label::backgroundColourId, frameColour);

    setOpaque (true);
}

Kerfmill_GridSeqMain::~Kerfmill_GridSeqMain()
{
    stepPos.removeListener (this);
}

std::array<ZvGridCompBase*, 11> Kerfmill_GridSeqMain::getRows() noexcept
{
    return { &sliceRow, &divRow, &shapeRow, &onOffRow, &revRow, &pitchRow, &lockRow, &probRow, &atkRow, &gateRow, &levRow };
}

void Kerfmill_GridSeqMain::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::light]);
}

void Kerfmill_GridSeqMain::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    // Step columns of the LED strip: sixteen cells with 2-pixel gaps, centred right of a label
    // strip, as in the rows.
    const auto a = juce::jmax (0, w - 2 * columnMargin);
    const auto labelWidth = juce::jmin (a, (int) ((float) a * labelStripOfWidth));
    const auto columnWidth = juce::jmax (0, (int) ((float) (a - labelWidth) * columnOfWidth));
    const auto offset = (int) ((float) (a - labelWidth - numSteps * columnWidth - totalGaps) * 0.5f);
    const auto stripHeight = juce::jmax (0, (int) ((float) h * stripOfHeight));
    const auto columnHeight = juce::jmax (0, (int) ((float) stripHeight * columnOfStrip));

    columnBounds.clear();
    for (int step = 0; step < numSteps; ++step)
        columnBounds.addWithoutMerging ({ columnMargin + labelWidth + offset + step * (columnWidth + columnGap),
                                          columnMargin, columnWidth, columnHeight });

    const auto firstColumn = columnBounds.isEmpty() ? juce::Rectangle<int>() : columnBounds.getRectangle (0);
    ledStripBounds = { 0, firstColumn.getY(), w, firstColumn.getHeight() };

    // Rows below the strip.
    const auto rowsHeight = (int) ((float) h * rowsOfHeight);
    const auto top = juce::jmin (stripHeight + juce::jmax (1, (int) ((float) h * stripGapOfHeight)) + 2, rowsHeight);
    const auto rest = rowsHeight - top;
    const auto sliceHeight = juce::jmin (rest, (int) ((float) rest * sliceRowOfRows));
    const auto toggleHeight = juce::jmax (0, (int) ((float) sliceHeight * toggleRowOfSliceRow));
    const auto barHeight = juce::jmax (0, (int) ((float) sliceHeight * barRowOfSliceRow));

    sliceRowBounds = { 0, top, w, sliceHeight };
    onOffRowBounds = { 0, top + sliceHeight, w, toggleHeight };
    revRowBounds = { 0, top + sliceHeight + toggleHeight, w, toggleHeight };
    levRowBounds = { 0, top + sliceHeight + 2 * toggleHeight, w, barHeight };
    lockRowBounds = { 0, top + sliceHeight + 2 * toggleHeight + barHeight, w, toggleHeight };

    // The lock row is clipped at the bottom edge when the panel is too short for it.
    if (lockRowBounds.getBottom() > h)
    {
        const auto lockTop = juce::jmin (lockRowBounds.getY(), h);
        lockRowBounds = { 0, lockTop, w, h - lockTop };
    }
}

void Kerfmill_GridSeqMain::resized()
{
    resize_guiBounds();

    sliceRow.setBounds (sliceRowBounds);
    onOffRow.setBounds (onOffRowBounds);
    revRow.setBounds (revRowBounds);
    lockRow.setBounds (lockRowBounds);
    levRow.setBounds (levRowBounds);
    // Last: the strip copies the columns just computed.
    stepLed.setBounds (ledStripBounds);
}

void Kerfmill_GridSeqMain::valueChanged (juce::Value&)
{
    // The LED strip follows the step itself; the panel has nothing to move.
    if (isEnabled())
        cancelPendingUpdate();
}
