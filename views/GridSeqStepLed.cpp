/*
 * Makes the sixteen step labels and the highlight label, and moves the highlight as the shared
 * step-position value changes. valueChanged only schedules an asynchronous update, so several
 * changes before the message loop runs end in one handleAsyncUpdate. That call reads the value and
 * either moves the highlight straight to the step's column or glides it to column 0 while it fades
 * out. Layout copies the column rectangles of the enclosing Kerfmill_GridSeqMain, which works them
 * out before it sets this strip's bounds.
 */
#include "views/GridSeqStepLed.h"
#include "views/Kerfmill_GridSeqMain.h"

namespace
{
    constexpr int stepsPerBeat = 4;   // steps 1, 5, 9 and 13 are drawn dark
    const juce::Colour highlightColour { 0xfff97d75 };
}

GridSeqStepLed::GridSeqStepLed (const juce::Value& stepPosition)
{
    for (int step = 0; step < numSteps; ++step)
    {
        auto& label = stepLabels[(size_t) step];
        addAndMakeVisible (label);
        label.setText (juce::String (step + 1), juce::dontSendNotification);
        label.setLookAndFeel (&posLabelLaf);

        // Steps 0, 4, 8 and 12 (labelled 1, 5, 9, 13) get dark backgrounds with light text; every
        // other step gets the reverse.
        const auto isBeat = step % stepsPerBeat == 0;
        label.setColour (juce::Label::textColourId, theme->colours[isBeat ? Kerfmill_Theme::light : Kerfmill_Theme::dark]);
        label.setColour (juce::Label::backgroundColourId, theme->colours[isBeat ? Kerfmill_Theme::dark : Kerfmill_Theme::light]);
        label.setEditable (false, false, false);
    }

    addAndMakeVisible (stepHighlight);
    stepHighlight.setLookAndFeel (&highlightLaf.get());
    stepHighlight.setColour (juce::Label::backgroundColourId, highlightColour);
    stepHighlight.setEditable (false, false, false);

    stepPos.referTo (stepPosition);
    stepPos.addListener (this);
    setOpaque (true);
}

GridSeqStepLed::~GridSeqStepLed()
{
    stepPos.removeListener (this);
    // A queued update is dropped, and the animations stop where they are rather than jumping to
    // their end, before the labels they move are destroyed.
    cancelPendingUpdate();
    highlightAnimator.cancelAllAnimations (false);
}

void GridSeqStepLed::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::light]);
}

void GridSeqStepLed::resize_guiBounds()
{
    updateGuiBoundsIfChanged();
    columnBounds.clear();

    if (auto* grid = findParentComponentOfClass<Kerfmill_GridSeqMain>())
        columnBounds = grid->getColumnBounds();
}

void GridSeqStepLed::resized()
{
    resize_guiBounds();

    // Outside a grid panel the list of columns is empty and no label is placed.
    for (int step = 0; step < juce::jmin (numSteps, columnBounds.getNumRectangles()); ++step)
        stepLabels[(size_t) step].setBounds (columnBounds.getRectangle (step));

    // A new size keeps the highlight on its step.
    if (lastStep >= 0 && ! highlightAnimator.isAnimating())
        stepHighlight.setBounds (getColumn (lastStep % numSteps));
}

juce::Rectangle<int> GridSeqStepLed::getColumn (int index) const
{
    // Before the first layout every index gives an empty rectangle, so the highlight has no size
    // there.
    return index < columnBounds.getNumRectangles() ? columnBounds.getRectangle (index) : juce::Rectangle<int>();
}

void GridSeqStepLed::valueChanged (juce::Value&)
{
    // A disabled strip schedules nothing, so its highlight stays where it was.
    if (isEnabled())
    {
        cancelPendingUpdate();
        triggerAsyncUpdate();
    }
}

void GridSeqStepLed::handleAsyncUpdate()
{
    // Text that is no number reads as 0.
    const auto position = stepPos.toString().getIntValue();
    // sectionIndex stays 0 here, so the range is 0..15 with its end excluded: -1 and 16 both fall
    // outside it.
    const auto section = sections[(size_t) sectionIndex];

    if (section.contains (position))
    {
        // A value set again to the same step changes nothing and does not cut into an animation.
        if (position == lastStep)
            return;

        lastStep = position;

        // Straight onto the new column: the label's move repaints the column it leaves and the
        // one it enters, nothing else.
        highlightAnimator.cancelAllAnimations (false);
        stepHighlight.setAlpha (1.0f);
        stepHighlight.setBounds (getColumn (juce::jmax (0, position % numSteps)));
        stepHighlight.setVisible (true);
        return;
    }

    // Stopped, or a step the strip does not show: glide to the first column, fading out.
    lastStep = -1;
    highlightAnimator.cancelAllAnimations (false);
    // The fade runs 100 ms with no easing speed at either end, and moves the label itself rather
    // than a proxy; because lastStep is now -1, resized leaves it alone.
    highlightAnimator.animateComponent (&stepHighlight, getColumn (0), 0.0f, fadeOutMs, false, 0.0, 0.0);
}
