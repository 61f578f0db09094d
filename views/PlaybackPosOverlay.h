#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** A transparent layer over the waveform with one white line per sounding voice at the voice's
    play position. Every 16 ms it reads the positions through the play-positions function (which
    loads the engine's atomics without a lock, so the message thread never waits for the audio
    thread) and repaints only the pixel columns of lines that appeared, moved or went away.
    Message thread. */
class PlaybackPosOverlay : public juce::Component,
                           private juce::Timer
{
public:
    /** Play positions as fractions 0..1 of the sample, one per voice, -1 for an idle voice. */
    using PlayPositions = std::function<std::vector<float>()>;

    static constexpr int tickIntervalMs = 16;

    explicit PlaybackPosOverlay (PlayPositions playPositions);
    ~PlaybackPosOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick: reads the positions and invalidates the columns whose lines changed. */
    void timerCallback() override;

    /** The x of each line drawn now, in this overlay's pixels, in voice order. */
    const std::vector<int>& getLineXs() const noexcept { return lineXs; }

    /** What the last tick invalidated (empty when no line moved). */
    const juce::RectangleList<int>& getLastRepaintedArea() const noexcept { return lastRepaintedArea; }

private:
    void readLineXs (std::vector<int>& xs) const;

    PlayPositions playPositions;
    const double visibleStart = 0.0, visibleEnd = 1.0;
    juce::Rectangle<float> boundsFloat;
    std::vector<int> lineXs, nextLineXs;
    juce::RectangleList<int> lastRepaintedArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackPosOverlay)
};
