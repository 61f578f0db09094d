#pragma once

#include "editor/Kerfmill_Theme.h"
#include "views/AudioThumbnailComponent.h"
#include "views/PlaybackPosOverlay.h"
#include "views/SlicePointsOverlay.h"

/** What the slice editor's viewport shows: the waveform view, the play lines over it and the
    marker overlay on top (which takes every mouse click), as wide as the zoom makes it. A strip
    above the waveform holds the marker heads. Message thread. */
class ZoomContainer : public juce::Component
{
public:
    ZoomContainer (juce::AudioFormatManager& formatManager, juce::AudioThumbnailCache& cache, SliceData& sliceData,
                   PlaybackPosOverlay::PlayPositions playPositions);
    ~ZoomContainer() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    AudioThumbnailComponent& getWaveformView() noexcept { return waveformView; }
    PlaybackPosOverlay& getPlaybackPosOverlay() noexcept { return playbackPosOverlay; }
    SlicePointsOverlay& getSlicePointsOverlay() noexcept { return slicePointsOverlay; }

private:
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    AudioThumbnailComponent waveformView;
    PlaybackPosOverlay playbackPosOverlay;
    SlicePointsOverlay slicePointsOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomContainer)
};
