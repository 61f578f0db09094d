#pragma once

#include "lookandfeel/ZvCLAF_Base.h"
#include <array>

/** Draws a step's pitch knob as a flat box: a bar grows from the middle to the left (lower
    half) for a lower pitch and to the right (upper half) for a higher one, with the semitone
    text ("+12st", "0st", "-5st"). The value is a pitch index: floor(value) - 48 semitones, 0 to
    96 covering -48 to +48. Colours from the slider: Slider::backgroundColourId (box),
    Slider::trackColourId (bar, hover frame), Slider::textBoxTextColourId (text). Message
    thread. */
class ZvCLAF_StepPitchKnob : public ZvCLAF_Base
{
public:
    static constexpr int unchangedPitchIndex = 48;
    static constexpr int numPitchPositions = 99;

    ZvCLAF_StepPitchKnob();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The box is recomputed only when a paint's size differs from the last one.
    int lastWidth = 0, lastHeight = 0;
    juce::Rectangle<int> knobArea;
    /** x of pitch index k as a fraction of the box width (about k / 96). */
    std::array<double, numPitchPositions> pitchPosTable {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepPitchKnob)
};
