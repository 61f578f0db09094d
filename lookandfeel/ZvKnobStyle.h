#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The rotary knob every panel of the window uses (the sequencer strip's and the step tools'
    knobs, the step pitch knobs): dragged up and down, no text box, and an arc from 1.3 pi to
    2.7 pi that stops at its ends. The knob's look-and-feel draws along that arc. */
void applyRotaryKnobStyle (juce::Slider& knob);
