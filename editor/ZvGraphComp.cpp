/*
 * Hands sample blocks to the time-slice thread. copySamples and copyPeakValue write into buffer
 * under lock and raise newData. While not paused, useTimeSlice copies the latest block into
 * processBuffer under the same lock. It then calls process outside the lock, so the reduction
 * never holds it.
 */
#include "editor/ZvGraphComp.h"
#include "platform/WorkerThreadHook.h"

ZvGraphComp::ZvGraphComp()
{
    buffer.clear();
    processBuffer.clear();
}

ZvGraphComp::~ZvGraphComp()
{
    stopTimer();
}

void ZvGraphComp::copySamples (const float* samples, int count)
{
    // A try-lock: if the time-slice thread holds the lock, this block is dropped rather than
    // waited for.
    const juce::ScopedTryLock sl (lock);
    if (! sl.isLocked() || samples == nullptr)
        return;

    // Counts outside 0 to capacity are clamped, so 600 samples with a capacity of 512 keep the
    // first 512.
    count = juce::jlimit (0, capacity, count);
    buffer.copyFrom (0, 0, samples, count);
    sampleCount = count;
    newData = true;
}

void ZvGraphComp::copyPeakValue (float value)
{
    const juce::ScopedLock sl (lock);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), value, sampleCount);
    newData = true;
}

void ZvGraphComp::copySamples (float** channels, int count, int numChannels)
{
    const juce::ScopedLock sl (lock);

    if (count > capacity)
    {
        capacity = count;
        buffer.setSize (1, capacity, true, true);
    }

    auto* dest = buffer.getWritePointer (0);

    if (numChannels == 1)
    {
        juce::FloatVectorOperations::copy (dest, channels[0], count);
    }
    else if (numChannels == 2)
    {
        for (int i = 0; i < count; ++i)
            dest[i] = std::abs (channels[0][i]) > std::abs (channels[1][i]) ? channels[0][i] : channels[1][i];
    }
    else
    {
        buffer.clear();
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < count; ++i)
                if (dest[i] < std::abs (channels[ch][i]))
                    dest[i] = channels[ch][i];
    }

    newData = true;
}

int ZvGraphComp::useTimeSlice()
{
    WorkerThreadHook::reached (WorkerThreadHook::Point::slice);

    bool hasNewData = false;
    {
        const juce::ScopedLock sl (lock);
        if (! paused && newData)
        {
            if (processBuffer.getNumSamples() < capacity)
                processBuffer.setSize (1, capacity, false, false, true);

            processCount = juce::jmin (sampleCount, buffer.getNumSamples());
            processBuffer.copyFrom (0, 0, buffer, 0, 0, processCount);
            newData = false;
            hasNewData = true;
        }
    }

    if (hasNewData)
        process();

    return timeSliceInterval;
}
