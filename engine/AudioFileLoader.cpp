#include "engine/AudioFileLoader.h"
#include "platform/BoundedFileReader.h"
#include "engine/FiniteSamples.h"
#include "platform/ThreadStop.h"
#include "platform/WorkerThreadHook.h"
#include <limits>

namespace
{
    constexpr int idleWaitMs = 50;
    // On the loader thread a file is read in pieces of this many frames (2 MiB of floats at 8
    // channels), so that a stop waits for one piece, never for a whole file.
    constexpr int framesPerPiece = 1 << 16;
}

AudioFileLoader::AudioFileLoader (juce::AudioFormatManager& formats, const juce::String& nameOfThread,
                                  DecodeRules rules, Finisher finisherToUse, Reporter reporterToUse)
    : juce::Thread (nameOfThread), formatManager (formats), decodeRules (rules), finisher (std::move (finisherToUse)),
      reporter (std::move (reporterToUse))
{
    startThread (juce::Thread::Priority::low);
}

AudioFileLoader::~AudioFileLoader()
{
    stop();
}

void AudioFileLoader::stop()
{
    ThreadStop::untilEnded (*this);
    freeRetired();
    waitingRetired.reset();
    delete ready.exchange (nullptr, std::memory_order_acq_rel);
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decodeAndFinish (const juce::File& file, double targetSampleRate) const
{
    return decodeAndFinishOn (nullptr, file, targetSampleRate);
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decodeAndFinishOn (const juce::Thread* loaderThread, const juce::File& file,
                                                                  double targetSampleRate) const
{
    auto result = decodeOn (loaderThread, formatManager, file, targetSampleRate, decodeRules);
    if (! result->ok || ! finisher)
        return result;

    try
    {
        finisher (*result);
    }
    catch (...)
    {
        // Building what plays the sample failed (out of memory): report the file as refused.
        result->attachment.reset();
        result->buffer = {};
        result->ok = false;
    }

    return result;
}

namespace
{
    /** True when `frames` frames of `numChannels` channels at `rate` last less than
        maxFileSeconds and fit maxDecodedSamples. In double, so that no claim can overflow on
        the way; NaN fails every comparison. */
    bool fitsDecodeLimits (double frames, int numChannels, double rate) noexcept
    {
        return frames >= 0.0 && numChannels > 0 && rate > 0.0
            && frames / rate < AudioFileLoader::maxFileSeconds
            && frames * (double) numChannels <= (double) AudioFileLoader::maxDecodedSamples;
    }
}

std::optional<AudioFileLoader::DecodePlan> AudioFileLoader::planDecode (const juce::AudioFormatReader& reader,
                                                                         double targetSampleRate, DecodeRules rules) noexcept
{
    // Every size here comes from the file's header, which may claim far more audio than the
    // file holds (or a rate of one frame a second): both buffers are judged against the limits
    // before anything is allocated, in double precision, so no claim can overflow a size or ask
    // for gigabytes.
    const auto targetRate = juce::jmax (targetSampleRate, rules.minimumRate);
    const auto fileRate = reader.sampleRate;
    const auto frames = (double) reader.lengthInSamples;
    const auto numChannels = (int) juce::jmin (reader.numChannels, (unsigned int) std::numeric_limits<int>::max());
    if (! (targetRate > 0.0) || ! (fileRate > 0.0) || ! (frames > 0.0) || numChannels <= 0)
        return std::nullopt;

    // The length at the file's own rate counts rates below the minimum as the minimum; the
    // decoded length is what resampling to the target rate makes of it.
    const auto ratio = fileRate / targetRate;
    const auto outFrames = ratio == 1.0 ? frames : std::floor (frames / ratio);
    if (! fitsDecodeLimits (frames, numChannels, juce::jmax (fileRate, rules.minimumRate))
        || ! fitsDecodeLimits (outFrames, numChannels, targetRate))
        return std::nullopt;

    // A file far faster than the target rate (a header may claim up to 2^31 - 1 frames a
    // second) can come to less than one frame there: nothing would play, so it is refused like
    // an empty file and what plays now goes on.
    if (outFrames < 1.0)
        return std::nullopt;

    // Both are below maxDecodedSamples now, so they fit an int.
    return DecodePlan { numChannels, (int) frames, (int) outFrames, ratio };
}

std::unique_ptr<juce::AudioFormatReader> AudioFileLoader::openReader (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! BoundedFileReader::isRegularFile (file))
        return {};

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

bool AudioFileLoader::canDecode (juce::AudioFormatManager& formats, const juce::File& file, double targetSampleRate,
                                 DecodeRules rules)
{
    try
    {
        const auto reader = openReader (formats, file);
        return reader != nullptr && planDecode (*reader, targetSampleRate, rules).has_value();
    }
    catch (...)
    {
        // A codec that fails on the header (out of memory) refuses the file, as decode() would.
        return false;
    }
}

bool AudioFileLoader::canDecode (const juce::File& file, double targetSampleRate) const
{
    return canDecode (formatManager, file, targetSampleRate, decodeRules);
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decode (juce::AudioFormatManager& formats, const juce::File& file,
                                                       double targetSampleRate, DecodeRules rules)
{
    return decodeOn (nullptr, formats, file, targetSampleRate, rules);
}

std::unique_ptr<DecodedAudio> AudioFileLoader::decodeOn (const juce::Thread* loaderThread, juce::AudioFormatManager& formats,
                                                         const juce::File& file, double targetSampleRate, DecodeRules rules)
{
    auto result = std::make_unique<DecodedAudio>();
    result->file = file;
    result->targetSampleRate = targetSampleRate;

    try
    {
        decodeInto (*result, formats, rules, loaderThread);
    }
    catch (...)
    {
        // A codec or an allocation failed: the file is refused like an unreadable one.
        result->buffer = {};
        result->ok = false;
    }

    return result;
}

void AudioFileLoader::decodeInto (DecodedAudio& result, juce::AudioFormatManager& formats, DecodeRules rules,
                                  const juce::Thread* loaderThread)
{
    const auto reader = openReader (formats, result.file);
    if (reader == nullptr)
        return;

    result.sourceSampleRate = reader->sampleRate;
    result.sourceLengthInSamples = reader->lengthInSamples;

    const auto plan = planDecode (*reader, result.targetSampleRate, rules);
    if (! plan.has_value())
        return;

    const auto numChannels = plan->numChannels;
    const auto sourceFrames = plan->sourceFrames;
    const auto outFrames = plan->outFrames;
    const auto ratio = plan->ratio;

    // Before each piece of work on the loader thread: true once that thread is asked to stop.
    const auto givesUp = [loaderThread]
    {
        if (loaderThread == nullptr)
            return false;

        WorkerThreadHook::reached (WorkerThreadHook::Point::slice);
        return loaderThread->threadShouldExit();
    };

    // Reads the file's first `frames` frames into `destination`; false when it gave up.
    const auto readFrames = [&] (juce::AudioBuffer<float>& destination, int frames)
    {
        const auto piece = loaderThread != nullptr ? framesPerPiece : frames;

        for (int start = 0; start < frames; start += piece)
        {
            if (givesUp())
                return false;

            reader->read (&destination, start, juce::jmin (piece, frames - start), start, true, true);
        }

        return true;
    };

    // A float file may hold NaN, infinities or absurd values, and a damaged compressed file may
    // decode far beyond full scale: such samples become silence before anything plays them.
    if (ratio == 1.0)
    {
        result.buffer.setSize (numChannels, sourceFrames);
        if (! readFrames (result.buffer, sourceFrames))
        {
            result.buffer = {};
            return;
        }

        FiniteSamples::zeroDamage (result.buffer);
    }
    else
    {
        juce::AudioBuffer<float> source (numChannels, sourceFrames);
        if (! readFrames (source, sourceFrames))
            return;

        FiniteSamples::zeroDamage (source);

        result.buffer.setSize (numChannels, outFrames);
        result.buffer.clear();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (givesUp())
            {
                result.buffer = {};
                return;
            }

            juce::LagrangeInterpolator interpolator; // a fresh one per channel
            interpolator.process (ratio, source.getReadPointer (ch), result.buffer.getWritePointer (ch),
                                  outFrames, sourceFrames, 0);
        }

        // Interpolation overshoots between loud samples: what it carries past the bound goes as
        // well, so every decoded buffer holds only samples within it.
        FiniteSamples::zeroDamage (result.buffer);
    }

    result.ok = true;
}

void AudioFileLoader::request (const juce::File& file, double targetSampleRate, int tag)
{
    {
        const juce::ScopedLock sl (requestLock);
        requestedFile = file;
        requestedRate = targetSampleRate;
        requestedTag = tag;
        // Counted before the loader thread can see the request, so the count never reaches 0
        // while a request waits (a job made stale by this one ends meanwhile).
        jobsInFlight.fetch_add (1, std::memory_order_acq_rel);
        ++requestGeneration;
    }

    notify();
}

bool AudioFileLoader::waitUntilDecoded (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // The event keeps a signal given while nobody waits, so a job that ends between the check
    // and the wait is not missed; a stale signal only makes the loop check again. The loader
    // lowers the count after it has published the result, so once isDecoding() reads false
    // (acquire), takeResult() finds the latest result.
    while (isDecoding())
    {
        const auto remainingMs = deadline - juce::Time::getMillisecondCounterHiRes();
        if (remainingMs <= 0.0)
            return false;

        jobFinished.wait ((int) std::ceil (remainingMs));
    }

    return true;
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
    WorkerThreadHook::reached (WorkerThreadHook::Point::started);
    runJobs();
    WorkerThreadHook::reached (WorkerThreadHook::Point::ending);
}

void AudioFileLoader::runJobs()
{
    while (! threadShouldExit())
    {
        freeRetired();

        // Made before a job is taken, so a job that fails even to allocate its result can
        // still report back.
        if (failureReport == nullptr)
        {
            try
            {
                failureReport = std::make_unique<DecodedAudio>();
            }
            catch (...)
            {
                wait (idleWaitMs);
                continue;
            }
        }

        juce::File file;
        double rate = 0.0;
        int tag = 0;
        int generation = 0;
        int jobsServed = 0;
        {
            const juce::ScopedLock sl (requestLock);
            if (requestGeneration != servedGeneration)
            {
                file = requestedFile;
                rate = requestedRate;
                tag = requestedTag;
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

        // decode() and decodeAndFinish() turn every failure into a refused result; this catch
        // covers the one allocation left (the result object itself), so the thread lives on
        // and the audio thread still hears back, which clears its load flag.
        std::unique_ptr<DecodedAudio> result;
        try
        {
            result = decodeAndFinishOn (this, file, rate);
        }
        catch (...)
        {
            result = std::move (failureReport);
            result->file = file;
            result->targetSampleRate = rate;
        }

        // Asked to stop meanwhile: the decode may have given up, and nobody waits for its result.
        if (threadShouldExit())
        {
            jobsInFlight.fetch_sub (jobsServed, std::memory_order_acq_rel);
            jobFinished.signal();
            break;
        }

        result->tag = tag;

        bool superseded = false;
        {
            const juce::ScopedLock sl (requestLock);
            superseded = requestGeneration != generation;
        }

        // A newer request makes this result stale; only the latest one reaches the audio thread.
        // The report follows the hand-over: whoever hears it knows that an older result still
        // waiting has been dropped, or taken by the audio thread first.
        if (! superseded)
        {
            const auto ok = result->ok;
            delete ready.exchange (result.release(), std::memory_order_acq_rel);

            if (reporter)
                reporter (tag, ok);
        }

        jobsInFlight.fetch_sub (jobsServed, std::memory_order_acq_rel);
        jobFinished.signal();
    }
}
