#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "views/ZoomOverlay.h"
#include <juce_audio_utils/juce_audio_utils.h>

/** The waveform of the loaded sample, drawn over the whole file from the framework's thumbnail
    (one point per 512 source samples), one band per channel, or "No File Loaded". The thumbnail
    reads files on its cache's own thread and announces new data with change messages, which
    arrive here on the message thread.

    Painting only reads the thumbnail's reduced data. The framework's thumbnail would go back to
    the file itself (on the message thread, under a lock its reading thread also takes) whenever a
    pixel spans fewer source samples than one thumbnail point; so where the view is wider than
    the thumbnail has points, it draws one column per point and stretches them across. Message
    thread. */
class AudioThumbnailComponent : public Kerfmill_GuiBase,
                                public juce::ChangeListener
{
public:
    static constexpr int sourceSamplesPerThumbnailSample = 512;

    AudioThumbnailComponent (juce::AudioFormatManager& formatManager, juce::AudioThumbnailCache& cache);
    ~AudioThumbnailComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Shows a file: the thumbnail clears itself, then fills from its cache or by reading the
        file on the cache's thread. `sampleRate` is the file's own rate. */
    void setSource (const juce::File& file, double sampleRate);

    juce::AudioThumbnail& getThumbnail() noexcept { return thumbnail; }

    /** A range recorded by the zoom overlay; the drawing always spans the whole file. */
    void setVisibleRange (juce::Range<double> range) noexcept { visibleRange = range; }
    juce::Range<double> getVisibleRange() const noexcept { return visibleRange; }

private:
    juce::AudioThumbnail thumbnail;
    double sourceSampleRate = 0.0;
    juce::Range<double> visibleRange { 0.0, 1.0 };
    juce::Rectangle<int> drawingArea;
    ZoomOverlay zoomOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioThumbnailComponent)
};
