#include "views/AudioThumbnailComponent.h"

namespace
{
    constexpr int waveformColourIndex = 8;
    constexpr float backgroundDarkness = 0.1f;     // each channel divided by 1.1
    constexpr float waveformBrightness = 0.6f;     // 255 - (255 - c) * 0.625
    constexpr float messageBrightness = 1.2f;      // 255 - (255 - c) / 2.2
    constexpr float messagePerHeight = 0.27f;
    constexpr float minimumHorizontalScale = 0.3f;
    constexpr float verticalZoom = 1.0f;
}

AudioThumbnailComponent::AudioThumbnailComponent (juce::AudioFormatManager& formatManager, juce::AudioThumbnailCache& cache)
    : thumbnail (sourceSamplesPerThumbnailSample, formatManager, cache)
{
    setOpaque (true);
    thumbnail.addChangeListener (this);
    addAndMakeVisible (zoomOverlay);
}

AudioThumbnailComponent::~AudioThumbnailComponent()
{
    thumbnail.removeChangeListener (this);
}

void AudioThumbnailComponent::paint (juce::Graphics& g)
{
    const auto colour = theme->colours[waveformColourIndex];
    const auto background = colour.darker (backgroundDarkness);
    g.fillAll (background);
    g.setColour (background);
    g.fillRect (drawingArea);

    const auto numChannels = thumbnail.getNumChannels();
    const auto w = drawingArea.getWidth();
    const auto h = drawingArea.getHeight();

    if (numChannels > 0)
    {
        const auto band = h / numChannels;
        const auto length = thumbnail.getTotalLength();
        g.setColour (colour.brighter (waveformBrightness));

        for (int channel = 0, y = 0, remaining = h; channel < numChannels; ++channel, y += band, remaining -= band)
            thumbnail.drawChannel (g, { 0, y, w, juce::jmin (remaining, band) }, 0.0, length, channel, verticalZoom);
        return;
    }

    g.setColour (colour.brighter (messageBrightness));
    g.setFont (juce::Font ("Bold", 10.0f, juce::Font::bold).withPointHeight (messagePerHeight * (float) getHeight()));
    g.drawFittedText ("No File Loaded", drawingArea, juce::Justification::centred, 1, minimumHorizontalScale);
}

void AudioThumbnailComponent::resized()
{
    drawingArea = getLocalBounds();
}

void AudioThumbnailComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &thumbnail)
        repaint();
}
