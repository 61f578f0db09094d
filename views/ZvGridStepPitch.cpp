/*
 * Builds sixteen rotary pitch knobs that keep their own mouse handling, each holding whole indices
 * 0 to 96 and starting at the look and feel's unchanged index. No parameters are bound, and
 * getStepControl returns null for a step outside 0..numSteps-1.
 */
#include "views/ZvGridStepPitch.h"
#include "lookandfeel/ZvKnobStyle.h"

namespace
{
    // The knob draws the index against a table of 97 positions: keep its values inside it.
    constexpr double maxPitchIndex = 96.0;
    const juce::Colour textBoxOutline { 0xffaaaaaa };
    constexpr float textBrightening = 0.1f;
}

ZvGridStepPitch::ZvGridStepPitch()
{
    for (auto& knob : steps)
    {
        addAndMakeVisible (knob);
        knob.setLookAndFeel (&stepLaf.get());
        applyRotaryKnobStyle (knob);
        knob.setRange (0.0, maxPitchIndex, 1.0);
        // The starting value is set without notification, so no listener hears it; a double click
        // goes back to this same unchanged index.
        knob.setValue ((double) ZvCLAF_StepPitchKnob::unchangedPitchIndex, juce::dontSendNotification);
        knob.setDoubleClickReturnValue (true, (double) ZvCLAF_StepPitchKnob::unchangedPitchIndex);
        knob.setColour (juce::Slider::backgroundColourId, getThemeColour (Kerfmill_Theme::dark));
        knob.setColour (juce::Slider::textBoxOutlineColourId, textBoxOutline);
        knob.setColour (juce::Slider::textBoxTextColourId, getThemeColour (Kerfmill_Theme::light).brighter (textBrightening));
        knob.setColour (juce::Slider::trackColourId, getThemeColour (Kerfmill_Theme::orange));
        knob.setTooltip ("Step Pitch  :  sets the pitch(playback speed) of this step");
    }

    setUpRowLabel ("pitch", {});
}

ZvGridStepPitch::~ZvGridStepPitch() = default;

juce::Component* ZvGridStepPitch::getStepControl (int step)
{
    return juce::isPositiveAndBelow (step, numSteps) ? &steps[(size_t) step] : nullptr;
}
