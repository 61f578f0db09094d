/*
 * Moves a marker label over one of 16 cells to show the chain position when it lies in this row's
 * section, and fades the marker out otherwise. The position arrives through a juce::Value
 * listener. The listener only queues an async update, and handleAsyncUpdate reads the value later
 * on the message thread and drives the label with the ComponentAnimator. resize_guiBounds builds
 * the cells, each cellWidthPerWidth of the width and the full height.
 */
#include "editor/PatternChainerStepLed.h"

namespace
{
    const juce::Colour markerColour { 0xffff8000 };
}

PatternChainerStepLed::PatternChainerStepLed (const juce::Value& chainPosition)
{
    addAndMakeVisible (ledLabel);
    ledLabel.setLookAndFeel (ledLookAndFeel);
    ledLabel.setColour (juce::Label::backgroundColourId, markerColour);
    // The marker lets clicks pass through to what lies beneath it.
    ledLabel.setInterceptsMouseClicks (false, false);

    // referTo shares the source's underlying value, so changes made through chainPosition reach
    // valueChanged.
    chainValue.referTo (chainPosition);
    chainValue.addListener (this);
    setOpaque (true);
}

PatternChainerStepLed::~PatternChainerStepLed()
{
    chainValue.removeListener (this);
    ledAnimator.cancelAllAnimations (false);
    ledLabel.setLookAndFeel (nullptr);
}

void PatternChainerStepLed::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void PatternChainerStepLed::resized()
{
    resize_guiBounds();
}

void PatternChainerStepLed::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsFloat = guiBounds.toFloat();

    ledCells.clear();
    const auto w = juce::jmax (0, (int) ((float) getWidth() * cellWidthPerWidth));
    for (int i = 0; i < numCells; ++i)
        ledCells.addWithoutMerging ({ i * w, 0, w, getHeight() });
}

juce::Rectangle<int> PatternChainerStepLed::getCell (int index) const
{
    return juce::isPositiveAndBelow (index, ledCells.getNumRectangles()) ? ledCells.getRectangle (index)
                                                                         : juce::Rectangle<int>();
}

void PatternChainerStepLed::valueChanged (juce::Value&)
{
    // While disabled, no update is queued; the marker keeps its last state until a change arrives
    // while enabled.
    if (! isEnabled())
        return;

    // This leaves exactly one pending update, which reads the latest value when it runs.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void PatternChainerStepLed::leaveFadingCopy()
{
    // With a proxy, an image of the label fades to alpha 0 over fadeCopyMs while the real label is
    // free to move.
    if (ledLabel.isShowing())
        ledAnimator.animateComponent (&ledLabel, ledLabel.getBounds(), 0.0f, fadeCopyMs, true, 1.0, 1.0);
}

void PatternChainerStepLed::handleAsyncUpdate()
{
    // A value that is no number reads as 0.
    const auto position = chainValue.toString().getIntValue();
    // The section is clamped to 0..3; for example, ledSection 2 covers slots 32 to 47.
    const auto [first, end] = sectionRanges[(size_t) juce::jlimit (0, numSections - 1, ledSection)];

    if (first <= position && position < end)
    {
        if (position == ledPosition)
            return;

        ledPosition = position;
        ledAnimator.cancelAllAnimations (false);
        leaveFadingCopy();
        ledLabel.setVisible (false);
        // The slot modulo 16 picks the cell: slot 37 in section 2 goes to cell 5. It gets alpha 1
        // and no duration, so it appears at once.
        ledAnimator.animateComponent (&ledLabel, getCell (ledPosition % numCells), 1.0f, 0, false, 0.0, 0.0);
        return;
    }

    // -1 makes a later return to the same slot move the marker again instead of returning early.
    ledPosition = -1;
    ledAnimator.cancelAllAnimations (false);
    leaveFadingCopy();
    ledLabel.setVisible (false);
    // The marker fades out over hideMs toward cell 0.
    ledAnimator.animateComponent (&ledLabel, getCell (0), 0.0f, hideMs, false, 0.0, 0.0);
}
