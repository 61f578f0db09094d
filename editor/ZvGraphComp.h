#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component fed with samples by the audio thread and reduced on a time-slice thread.

    Threads: the audio thread calls copySamples, which copies under `lock` only when the lock is
    free (a busy lock skips that block rather than waiting). The time-slice thread calls
    useTimeSlice, which takes a copy of the buffer under the same lock and processes the copy.
    The message thread runs the timer and paints. */
class ZvGraphComp : public juce::Component,
                    public juce::TimeSliceClient,
                    public juce::Timer
{
public:
    static constexpr int defaultCapacity = 512;
    static constexpr int timeSliceIntervalMs = 5;
    static constexpr int timerIntervalMs = 30;

    ZvGraphComp();
    ~ZvGraphComp() override;

    /** Recomputes the display from `processBuffer`, which holds `processCount` samples.
        Time-slice thread. */
    virtual void process() = 0;

    /** Audio thread: copies up to the capacity of samples (longer blocks keep their start). */
    virtual void copySamples (const float* samples, int count);
    /** Fills the current sample count with one value. */
    virtual void copyPeakValue (float value);
    /** Merges channels by largest magnitude. Grows the buffer, so not for the audio thread. */
    virtual void copySamples (float** channels, int count, int numChannels);

    int useTimeSlice() override;
    void timerCallback() override {}

protected:
    /** Starts the display timer; the most derived class calls it at the end of its constructor,
        so the timer never calls into an object still being built. */
    void startDisplayTimer() { startTimer (timerIntervalMs); }

    juce::CriticalSection lock;
    bool paused = false;
    bool newData = true;
    int timeSliceInterval = timeSliceIntervalMs;
    int capacity = defaultCapacity;
    int sampleCount = defaultCapacity;
    juce::AudioBuffer<float> buffer { 1, defaultCapacity };

    // Owned by the time-slice thread: the copy that process() reads.
    juce::AudioBuffer<float> processBuffer { 1, defaultCapacity };
    int processCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGraphComp)
};
