#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "editor/ZvGraphComp.h"
#include "platform/ZvTimeSliceThread.h"
#include <atomic>

/** A segmented peak meter: 16 segments of 3 dB, 0 dBFS lighting 14 of them. */
class ZvMeter : public ZvGraphComp
{
public:
    static constexpr int lowSegments = 10;
    static constexpr int middleSegments = 4;
    static constexpr int topSegments = 2;
    static constexpr int totalSegments = lowSegments + middleSegments + topSegments;
    static constexpr float decibelsPerSegment = 3.0f;
    static constexpr int publishInterval = 128;
    static constexpr float decayPerTick = 0.93f;
    static constexpr float floorDecibels = -100.0f;

    ZvMeter();

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void process() override;
    void timerCallback() override;

    void setSegmentColours (juce::Colour low, juce::Colour middle, juce::Colour top);

    int getLitSegments() const noexcept { return litSegments; }
    float getPeak() const noexcept { return peak.load (std::memory_order_relaxed); }

private:
    void rebuildImages();

    int litSegments = 0;
    int previousLitSegments = 0;
    // Time-slice thread only.
    int sampleCounter = 0;
    float runningMax = 0.0f;
    // Raised by the time-slice thread, decayed by the message-thread timer; a lost update
    // between the two only delays a peak by one tick.
    std::atomic<float> peak { 0.0f };
    // Written by both threads and read by neither: relaxed stores keep the two from racing.
    std::atomic<float> previousPeak { 0.0f };
    bool repaintNeeded = true;
    juce::Image litImage, unlitImage;
    juce::Colour unlitColour { 0xff423f3f }, lowColour { 0xff1c746f }, middleColour { 0xff3fbab4 },
        topColour { 0xff94d9d5 };
    int imageWidth = 0, imageHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvMeter)
};

//==============================================================================
/** The panel holding the two output meters side by side; owns the "Meter Thread", which runs
    the meters' ticks while the panel exists. The meters belong to the processor and outlive it. */
class ZvLevelMeterUnit : public Kerfmill_GuiBase
{
public:
    static constexpr int meterThreadPriority = 10;

    ZvLevelMeterUnit (ZvMeter& left, ZvMeter& right);
    ~ZvLevelMeterUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateCompColor() override {}

private:
    ZvMeter* meterLeft;
    ZvMeter* meterRight;
    std::unique_ptr<ZvTimeSliceThread> meterThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvLevelMeterUnit)
};
