#pragma once

#include "lookandfeel/ZvCLAF_RangeSlider.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** A two-value range slider over the waveform view that records a visible range on the view.
    The view's drawing does not use that range, and the slice editor never gives this overlay
    bounds, so it changes nothing the user sees. Message thread. */
class ZoomOverlay : public juce::Component,
                    public juce::AsyncUpdater
{
public:
    ZoomOverlay();
    ~ZoomOverlay() override;

    void resized() override;
    void handleAsyncUpdate() override {}

    juce::Slider& getRangeSlider() noexcept { return rangeSlider; }

private:
    void rangeChanged();

    ZvCLAF_RangeSlider rangeSliderLookAndFeel;
    juce::Slider rangeSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomOverlay)
};
