#include "lookandfeel/ZvKnobStyle.h"

namespace
{
    // The text box is never shown; the framework still wants a size for it.
    constexpr int hiddenTextBoxSize = 20;
    constexpr float arcStart = 1.3f * juce::MathConstants<float>::pi;
    constexpr float arcEnd = 2.7f * juce::MathConstants<float>::pi;
}

void applyRotaryKnobStyle (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, hiddenTextBoxSize, hiddenTextBoxSize);
    knob.setRotaryParameters (arcStart, arcEnd, true);
    knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}
