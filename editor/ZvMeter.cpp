/*
 * Turns sample blocks into a segmented peak display. process, on the time-slice thread, can raise
 * the atomic peak only once every publishInterval samples. The message-thread timer turns that
 * peak into a count of lit segments and decays it. paint draws a prebuilt lit image and lays the
 * unlit image over its top part. ZvLevelMeterUnit places two meters side by side and runs them on
 * its own time-slice thread.
 */
#include "editor/ZvMeter.h"

namespace
{
    constexpr float lineThickness = 2.0f;
    constexpr float lowDarken = 0.55f;
    constexpr float middleBrighten = 0.1f;
    constexpr float topBrighten = 0.99f;
    constexpr float leftMeterShare = 0.53f;
}

ZvMeter::ZvMeter()
{
    setOpaque (true);

    // Last: the timer calls this class's timerCallback, which must not run while the object is
    // still being built (a host may build the processor, which owns two meters, on a thread of
    // its own while the message thread runs timers).
    startDisplayTimer();
}

void ZvMeter::setSegmentColours (juce::Colour low, juce::Colour middle, juce::Colour top)
{
    lowColour = low;
    middleColour = middle;
    topColour = top;

    // Rebuilds the cached images at once only when the meter has a size; otherwise resized builds
    // them.
    if (getWidth() > 0 && getHeight() > 0)
        rebuildImages();
}

void ZvMeter::process()
{
    // Magnitudes, so that a negative excursion lights the meter like a positive one.
    float m = 0.0f;
    if (processCount > 0)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (processBuffer.getReadPointer (0), processCount);
        m = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    }

    m = juce::jmax (runningMax, m);
    runningMax = m;

    for (int i = 0; i < processCount; ++i)
    {
        // Every publishInterval samples, the running maximum is offered to peak, which it can only
        // raise; then the running maximum restarts at zero.
        if (++sampleCounter >= publishInterval)
        {
            const auto current = peak.load (std::memory_order_relaxed);
            if (m > current)
            {
                previousPeak.store (current, std::memory_order_relaxed);
                peak.store (m, std::memory_order_relaxed);
            }

            runningMax = 0.0f;
            sampleCounter = 0;
            m = 0.0f;
        }
    }
}

void ZvMeter::timerCallback()
{
    const auto current = peak.load (std::memory_order_relaxed);
    // Example: a peak of 0.5 is about -6 dB; silence, or anything below -100 dB, gives -100 dB.
    const auto dB = current > 0.0f ? juce::jmax (floorDecibels, 20.0f * std::log10 (current)) : floorDecibels;

    previousLitSegments = litSegments;
    // 0 dB lights 16 − 2 = 14 segments, and each 3 dB lower lights one fewer, so -6 dB gives 12;
    // negative counts clamp to 0.
    litSegments = juce::jmax (0, juce::roundToInt ((float) (totalSegments - topSegments) + dB / decibelsPerSegment));

    previousPeak.store (current, std::memory_order_relaxed);
    // Each tick multiplies the peak by 0.93, so the display falls unless process raises it again.
    peak.store (juce::jmax (0.0f, current * decayPerTick), std::memory_order_relaxed);

    // Repaints only when the segment count changes or after a resize or move.
    if (litSegments != previousLitSegments || repaintNeeded)
        repaint();
}

void ZvMeter::rebuildImages()
{
    imageWidth = getWidth();
    imageHeight = getHeight();

    if (imageWidth <= 0 || imageHeight <= 0)
    {
        litImage = {};
        unlitImage = {};
        return;
    }

    litImage = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    unlitImage = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);

    juce::Graphics lit (litImage);
    juce::Graphics unlit (unlitImage);

    const auto h = (float) imageHeight - 1.0f;
    // The images are cut into 16 equal bands from the bottom up, and band i is coloured by whether
    // it is among the low 10, the next 4 or the top 2.
    const auto step = h / (float) totalSegments;
    const auto w = (float) imageWidth;

    for (int i = 1; i <= totalSegments; ++i)
    {
        const auto y = h - (float) i * step;
        const juce::Rectangle<float> segment (1.0f, y, w - 2.0f, step);

        lit.setColour (i <= lowSegments ? lowColour : (i <= lowSegments + middleSegments ? middleColour : topColour));
        lit.fillRect (segment);
        unlit.setColour (unlitColour);
        unlit.fillRect (segment);

        for (auto* g : { &lit, &unlit })
        {
            g->setColour (juce::Colours::black);
            g->drawLine (1.0f, y, w - 1.0f, y, lineThickness);
        }
    }

    for (auto* g : { &lit, &unlit })
    {
        g->setColour (juce::Colours::black);
        g->drawRect (0, 0, imageWidth, imageHeight, 1);
    }
}

void ZvMeter::resized()
{
    rebuildImages();
    repaintNeeded = true;
}

void ZvMeter::moved()
{
    repaintNeeded = true;
}

void ZvMeter::paint (juce::Graphics& g)
{
    g.fillAll (unlitColour);

    if (litImage.isValid() && unlitImage.isValid())
    {
        g.drawImageAt (litImage, 0, 0);
        // y is the height of the unlit part: with a 160-pixel meter and 12 lit segments,
        // roundToInt (160 × 12 / 16) = 120, so the top 40 pixels take the unlit image.
        const auto y = juce::jmax (0, getHeight() - juce::roundToInt ((float) imageHeight * (float) litSegments / (float) totalSegments));
        g.drawImage (unlitImage, 0, 0, imageWidth, y, 0, 0, imageWidth, y);
    }

    repaintNeeded = false;
}

//==============================================================================
ZvLevelMeterUnit::ZvLevelMeterUnit (ZvMeter& left, ZvMeter& right)
    : meterLeft (&left), meterRight (&right)
{
    meterThread = std::make_unique<ZvTimeSliceThread> ("Meter Thread");

    for (auto* meter : { meterLeft, meterRight })
    {
        addAndMakeVisible (meter);
        meter->setInterceptsMouseClicks (false, false);
        meterThread->addTimeSliceClient (meter);
    }

    meterThread->startThread (juce::Thread::Priority::highest);

    const auto base = theme->colours[Kerfmill_Theme::light];
    for (auto* meter : { meterLeft, meterRight })
        meter->setSegmentColours (base.darker (lowDarken), base.brighter (middleBrighten), base.brighter (topBrighten));

    setOpaque (true);
}

ZvLevelMeterUnit::~ZvLevelMeterUnit()
{
    // Waits for the tick in progress (short), however late the thread runs; only then do the
    // meters leave it.
    meterThread->stop();
    for (auto* meter : { meterLeft, meterRight })
        meterThread->removeTimeSliceClient (meter);
    meterThread.reset();
}

void ZvLevelMeterUnit::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void ZvLevelMeterUnit::resized()
{
    const int d = juce::jmax (0, getWidth() - 2);
    const int g = juce::jmax (0, getHeight() - 2);
    // The split falls at 53% of the inner width: with d = 100, e is 53 and each meter is 47 wide,
    // the left at x 1 and the right at x 54.
    const int e = (int) (leftMeterShare * (float) d);

    meterLeft->setBounds (1, 1, juce::jmax (0, d - e), g);
    meterRight->setBounds (e + 1, 1, juce::jmax (0, d - e), g);
}
