#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the output panel's horizontal sliders, told apart by component name ("width", "gain",
    "level"): a rounded track, a tab-shaped thumb hanging from the top edge with its point on the
    track, the range's end labels along the bottom, a centre mark for "width" and a frame while
    the mouse is over the slider. A disabled slider shows no thumb.

    One process-wide instance serves all three sliders; the members carry one paint's geometry
    from step to step and mean nothing between paints. Message thread. */
class ZvCLAF_OutKnob : public ZvCLAF_Base
{
public:
    static constexpr float labelTopPerHeight = 0.7f;
    static constexpr float labelPointPerHeight = 0.8f;
    static constexpr float thumbHalfWidthPerRadius = 0.65f;
    static constexpr float thumbShoulderPerHeight = 0.25f;
    static constexpr float thumbTipPerTrackY = 0.9f;

    ZvCLAF_OutKnob() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** The end labels a slider of this name shows, left then right; empty for other names. */
    static std::pair<juce::String, juce::String> getEndLabels (const juce::String& sliderName);

private:
    float thumbHalfWidth = 0.0f;
    juce::Rectangle<int> bounds, labelArea;
    juce::Rectangle<float> centreMarkArea;
    juce::Line<float> trackLine;
    juce::Path trackPath, thumbPath;
    juce::ColourGradient thumbGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_OutKnob)
};
