#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a two-value slider whose values are fractions 0..1 of its width: a translucent band
    between the two values and a handle line at each. Message thread. */
class ZvCLAF_RangeSlider : public ZvCLAF_Base
{
public:
    ZvCLAF_RangeSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_RangeSlider)
};
