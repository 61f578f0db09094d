/*
 * Fills the background with the theme colour and places the waveform view and the play-position
 * overlay below a marker strip whose height is a fixed fraction of the container's height. The
 * slice-points overlay covers the whole area, strip included.
 */
#include "views/ZoomContainer.h"

namespace
{
    constexpr float markerStripPerHeight = 0.165f;
}

ZoomContainer::ZoomContainer (juce::AudioFormatManager& formatManager, juce::AudioThumbnailCache& cache,
                              SliceData& sliceData, PlaybackPosOverlay::PlayPositions playPositions)
    : waveformView (formatManager, cache),
      playbackPosOverlay (std::move (playPositions)),
      slicePointsOverlay (sliceData)
{
    setOpaque (true);
    slicePointsOverlay.initialize();

    addAndMakeVisible (waveformView);
    addAndMakeVisible (playbackPosOverlay);
    // Added last, so it is in front of the other two.
    addAndMakeVisible (slicePointsOverlay);
}

ZoomContainer::~ZoomContainer() = default;

void ZoomContainer::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::sliceEditorGround]);
}

void ZoomContainer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // For example, with h = 200 the strip is (int) (0.165 × 200) = 33, and the waveform starts at
    // y = 33 and is 167 high.
    const auto strip = (int) (markerStripPerHeight * (float) h);
    const juce::Rectangle<int> waveformArea (0, strip, w, juce::jmax (0, h - strip));

    waveformView.setBounds (waveformArea);
    playbackPosOverlay.setBounds (waveformArea);
    slicePointsOverlay.setBounds (getLocalBounds());
}
