#include "engine/AudioFileLoader.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{
    constexpr int idleWaitMs = 50;
    constexpr int stopTimeoutMs = 4000;
}

AudioFileLoader::AudioFileLoader (juce::AudioFormatManager& formats, const juce::String& threadName,
                                  DecodeRules rules, Finisher finisherToUse)
    : juce::Thread (threadName), formatManager (formats), decodeRules (rules), finisher (std::move (finisherToUse))
{
    startThread (juce::Thread::Priority::low);
}

AudioFileLoader::~AudioFileLoader()
{
    stop();
}

void AudioFileLoader::stop()
{
    stopThread (stopTimeoutMs);
    freeRetired();
    waitingRetired.reset();
    delete ready.exchange (nullptr, std::memory_order_acq_rel);
}

bool AudioFileLoader::isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    struct stat info {};
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG (info.st_mode);
   #else
    return file.existsAsFile();
   #endif
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decodeAndFinish (const juce::File& file, double targetSampleRate) const
{
    auto result = decode (formatManager, file, targetSampleRate, decodeRules);
    if (result->ok && finisher)
        finisher (*result);
    return result;
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decode (juce::AudioFormatManager& formats, const juce::File& file,
                                                       double targetSampleRate, DecodeRules rules)
{
    auto result = std::make_unique<DecodedAudio>();
    result->file = file;
    result->targetSampleRate = targetSampleRate;

    if (! isRegularFile (file) || juce::jmax (targetSampleRate, rules.minimumRate) <= 0.0)
        return result;

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0)
        return result;

    const auto ratio = reader->sampleRate / juce::jmax (targetSampleRate, rules.minimumRate);
    const auto duration = (double) reader->lengthInSamples / juce::jmax (reader->sampleRate, rules.minimumRate);
    if (! (ratio > 0.0) || ! (duration < maxFileSeconds))
        return result;

    const auto numChannels = (int) reader->numChannels;
    const auto length = (int) reader->lengthInSamples;
    result->sourceSampleRate = reader->sampleRate;
    result->sourceLengthInSamples = reader->lengthInSamples;

    if (numChannels <= 0)
        return result;

    if (ratio == 1.0)
    {
        result->buffer.setSize (numChannels, length);
        reader->read (&result->buffer, 0, length, 0, true, true);
    }
    else
    {
        juce::AudioBuffer<float> source (numChannels, length);
        reader->read (&source, 0, length, 0, true, true);

        const auto outLength = (int) ((double) length / ratio);
        result->buffer.setSize (numChannels, outLength);
        result->buffer.clear();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            juce::LagrangeInterpolator interpolator; // a fresh one per channel
            interpolator.process (ratio, source.getReadPointer (ch), result->buffer.getWritePointer (ch),
                                  outLength, length, 0);
        }
    }

    result->ok = true;
    return result;
}

void AudioFileLoader::request (const juce::File& file, double targetSampleRate)
{
    {
        const juce::ScopedLock sl (requestLock);
        requestedFile = file;
        requestedRate = targetSampleRate;
        ++requestGeneration;
    }

    jobsInFlight.fetch_add (1, std::memory_order_acq_rel);
    notify();
}

std::unique_ptr<DecodedAudio> AudioFileLoader::takeResult() noexcept
{
    if (! flushWaitingRetired())
        return {};

    return std::unique_ptr<DecodedAudio> (ready.exchange (nullptr, std::memory_order_acq_rel));
}

void AudioFileLoader::retire (std::unique_ptr<DecodedAudio> object) noexcept
{
    if (object == nullptr || (flushWaitingRetired() && pushRetired (object)))
        return;

    // takeResult() gives nothing out while an object waits, so the slot is free here.
    jassert (waitingRetired == nullptr);
    if (waitingRetired == nullptr)
        waitingRetired = std::move (object);
    else
        object.release(); // unreachable by contract; never free on the audio thread
}

bool AudioFileLoader::flushWaitingRetired() noexcept
{
    return waitingRetired == nullptr || pushRetired (waitingRetired);
}

bool AudioFileLoader::pushRetired (std::unique_ptr<DecodedAudio>& object) noexcept
{
    const auto scope = retireFifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;

    retireSlots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = object.release();
    notify();
    return true;
}

bool AudioFileLoader::isBusy() const noexcept
{
    return jobsInFlight.load (std::memory_order_acquire) > 0 || ready.load (std::memory_order_acquire) != nullptr;
}

void AudioFileLoader::freeRetired()
{
    const auto scope = retireFifo.read (retireFifo.getNumReady());
    scope.forEach ([this] (int index)
    {
        delete retireSlots[(size_t) index];
        retireSlots[(size_t) index] = nullptr;
    });
}

void AudioFileLoader::run()
{
    while (! threadShouldExit())
    {
        freeRetired();

        juce::File file;
        double rate = 0.0;
        int generation = 0;
        int jobsServed = 0;
        {
            const juce::ScopedLock sl (requestLock);
            if (requestGeneration != servedGeneration)
            {
                file = requestedFile;
                rate = requestedRate;
                generation = requestGeneration;
                jobsServed = requestGeneration - servedGeneration;
                servedGeneration = requestGeneration;
            }
        }

        if (jobsServed == 0)
        {
            wait (idleWaitMs);
            continue;
        }

        auto result = decodeAndFinish (file, rate);

        bool superseded = false;
        {
            const juce::ScopedLock sl (requestLock);
            superseded = requestGeneration != generation;
        }

        // A newer request makes this result stale; only the latest one reaches the audio thread.
        if (! superseded)
            delete ready.exchange (result.release(), std::memory_order_acq_rel);

        jobsInFlight.fetch_sub (jobsServed, std::memory_order_acq_rel);
    }
}
