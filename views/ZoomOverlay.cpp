/*
 * Builds a two-value horizontal slider that fills the overlay, spans 0 to 1 in steps of 0.001, and
 * uses its own look-and-feel and colours. Whenever either value moves, the range goes to the
 * nearest enclosing AudioThumbnailComponent, which is then repainted; without such a parent,
 * nothing happens.
 */
#include "views/ZoomOverlay.h"
#include "views/AudioThumbnailComponent.h"

namespace
{
    constexpr double rangeInterval = 0.001;
    const juce::Colour sliderBackground { 0xff2f2f2f };
    const juce::Colour baseColour { 0xffa3d6cc };
    constexpr float baseBrightness = 0.2f;
    constexpr juce::uint8 trackAlpha = 0x59;
    constexpr juce::uint8 thumbAlpha = 0xf2;
}

ZoomOverlay::ZoomOverlay()
{
    // The slider points at a member look-and-feel, and the destructor detaches it before the
    // members go.
    rangeSlider.setLookAndFeel (&rangeSliderLookAndFeel);
    rangeSlider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    rangeSlider.setRange (0.0, 1.0, rangeInterval);
    // Sends no notification, so construction does not run rangeChanged.
    rangeSlider.setMinAndMaxValues (0.0, 1.0, juce::dontSendNotification);
    rangeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    rangeSlider.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    rangeSlider.setColour (juce::Slider::backgroundColourId, sliderBackground);
    rangeSlider.setColour (juce::Slider::trackColourId, baseColour.brighter (baseBrightness).withAlpha (trackAlpha));
    rangeSlider.setColour (juce::Slider::thumbColourId, baseColour.withAlpha (thumbAlpha));
    rangeSlider.onValueChange = [this] { rangeChanged(); };
    addAndMakeVisible (rangeSlider);
}

ZoomOverlay::~ZoomOverlay()
{
    rangeSlider.setLookAndFeel (nullptr);
}

void ZoomOverlay::resized()
{
    rangeSlider.setBounds (getLocalBounds());
}

void ZoomOverlay::rangeChanged()
{
    if (auto* view = findParentComponentOfClass<AudioThumbnailComponent>())
    {
        const auto start = rangeSlider.getMinValue();
        // jmax keeps the end from falling before the start. For example, min 0.3 and max 0.3 give
        // the empty range 0.3 to 0.3.
        view->setVisibleRange ({ start, juce::jmax (start, rangeSlider.getMaxValue()) });
        view->repaint();
    }
}
