/*
 * Gives every editor panel a size check that caches the last laid-out bounds, teardown of its
 * timer and async updater, and a common rotary knob set-up.
 */
#include "editor/Kerfmill_GuiBase.h"

namespace
{
    constexpr float knobArcStart = 1.2f * juce::MathConstants<float>::pi;
    constexpr float knobArcEnd = 2.8f * juce::MathConstants<float>::pi;
    constexpr int knobTextBoxSize = 20;
    const juce::Colour knobOutline { 0xff000000 };
    const juce::Colour knobText { 0xffcccccc };
}

Kerfmill_GuiBase::Kerfmill_GuiBase() = default;

Kerfmill_GuiBase::~Kerfmill_GuiBase()
{
    // Stopping both here keeps a timer tick or a pending async callback from reaching the panel
    // after its derived parts are gone.
    stopTimer();
    cancelPendingUpdate();
}

bool Kerfmill_GuiBase::updateGuiBoundsIfChanged()
{
    // The rectangle is anchored at the origin, so moving the panel without resizing it reports no
    // change.
    const juce::Rectangle<int> current (0, 0, getWidth(), getHeight());
    if (current == guiBounds)
        return false;

    guiBounds = current;
    guiBoundsFloat = current.toFloat();
    return true;
}

void Kerfmill_GuiBase::makePanelKnob (juce::Slider& slider, juce::LookAndFeel_V4& knobLookAndFeel, juce::String name,
                                      juce::String tooltip, bool, juce::Component*)
{
    addAndMakeVisible (slider);
    slider.setName (name);
    slider.setTooltip (tooltip);
    slider.setLookAndFeel (&knobLookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, knobTextBoxSize, knobTextBoxSize);
    // The knob's arc runs from 1.2π to 2.8π, a sweep of 1.6π, and stops at both ends.
    slider.setRotaryParameters (knobArcStart, knobArcEnd, true);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, knobOutline);
    slider.setColour (juce::Slider::textBoxTextColourId, knobText);
}
