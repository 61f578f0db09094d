#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a step's vertical bar: a gradient bar in Slider::thumbColourId (grey when disabled) on
    Slider::backgroundColourId, the value in percent and the slider's name. A slider named "LEV"
    is drawn around unity: above 1 the bar grows up from the middle, below 1 down from it, at 1
    it is a line. Message thread. */
class ZvCLAF_GridSlider : public ZvCLAF_Base
{
public:
    ZvCLAF_GridSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_GridSlider)
};
