#include "views/AudioThumbnailComponent.h"
#include "lookandfeel/ZvCLAF_Base.h"

namespace
{
    constexpr float backgroundDarkness = 0.1f;     // each channel divided by 1.1
    constexpr float waveformBrightness = 0.6f;     // 255 - (255 - c) * 0.625
    constexpr float messageBrightness = 1.2f;      // 255 - (255 - c) / 2.2
    constexpr float messagePerHeight = 0.27f;
    constexpr float minimumHorizontalScale = 0.3f;
    constexpr float verticalZoom = 1.0f;
    // Source samples per drawn column: more than a thumbnail point, so the framework's thumbnail
    // always draws from its points and never reads the file (it does at 512 or fewer).
    constexpr double minSamplesPerColumn = AudioThumbnailComponent::sourceSamplesPerThumbnailSample + 1;
    // Width of the bands the waveform is drawn in (see paint).
    constexpr int bandWidth = 32;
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
    const auto colour = theme->colours[Kerfmill_Theme::teal];
    const auto background = colour.darker (backgroundDarkness);
    g.fillAll (background);
    g.setColour (background);
    g.fillRect (drawingArea);

    const auto numChannels = thumbnail.getNumChannels();
    const auto w = drawingArea.getWidth();
    const auto h = drawingArea.getHeight();

    if (numChannels > 0)
    {
        const auto length = thumbnail.getTotalLength();
        const auto totalSamples = length * sourceSampleRate;
        if (w <= 0 || h <= 0 || ! (totalSamples > 0.0))
            return; // nothing to draw, and no length to divide by

        // One column per thumbnail point at most; a file shorter than one point gets one column,
        // drawn over a time range long enough to hold a whole point (the file's only one).
        const auto columns = (int) juce::jlimit (1.0, (double) w, std::floor (totalSamples / minSamplesPerColumn));
        const auto endTime = length * juce::jmax (1.0, minSamplesPerColumn * columns / totalSamples);
        const auto channelHeight = h / numChannels;

        // The play lines ask for thin columns far apart; the thumbnail builds every column within
        // the bounds of what is to be painted, which then span the whole view. Drawn band by band,
        // only the bands those columns touch are built.
        const auto clip = g.getClipBounds().getIntersection (drawingArea);
        const auto firstBand = (clip.getX() - drawingArea.getX()) / bandWidth * bandWidth;
        const auto endBands = clip.getRight() - drawingArea.getX();

        for (int bandX = firstBand; bandX < endBands; bandX += bandWidth)
        {
            const juce::Rectangle<int> band (drawingArea.getX() + bandX, drawingArea.getY(), juce::jmin (bandWidth, w - bandX), h);
            if (! g.clipRegionIntersects (band))
                continue;

            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (band);
            if (columns < w)
                g.addTransform (juce::AffineTransform::scale ((float) w / (float) columns, 1.0f));

            g.setColour (colour.brighter (waveformBrightness));
            for (int channel = 0, y = 0, remaining = h; channel < numChannels; ++channel, y += channelHeight, remaining -= channelHeight)
                thumbnail.drawChannel (g, { 0, y, columns, juce::jmin (remaining, channelHeight) }, 0.0, endTime, channel, verticalZoom);
        }
        return;
    }

    g.setColour (colour.brighter (messageBrightness));
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, messagePerHeight * (float) getHeight()));
    g.drawFittedText ("No File Loaded", drawingArea, juce::Justification::centred, 1, minimumHorizontalScale);
}

void AudioThumbnailComponent::setSource (const juce::File& file, double sampleRate)
{
    sourceSampleRate = sampleRate;
    thumbnail.setSource (new juce::FileInputSource (file));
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
