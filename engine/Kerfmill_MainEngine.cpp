#include "engine/Kerfmill_MainEngine.h"

namespace
{
    constexpr double defaultHostTempo = 120.0;

    /** The host position, with the defaults assumed when the host leaves a field out. */
    struct HostPosition
    {
        double bpm = defaultHostTempo;
        double ppq = 0.0;
        bool isPlaying = false;
        bool isLooping = false;
        double loopStart = 0.0;
        double loopEnd = 0.0;
    };

    bool queryPlayHead (juce::AudioPlayHead* playHead, HostPosition& out)
    {
        if (playHead == nullptr)
            return false;

        const auto position = playHead->getPosition();
        if (! position.hasValue())
            return false;

        out = {};
        out.bpm = position->getBpm().orFallback (defaultHostTempo);
        out.ppq = position->getPpqPosition().orFallback (0.0);
        out.isPlaying = position->getIsPlaying();
        out.isLooping = position->getIsLooping();
        if (const auto loop = position->getLoopPoints())
        {
            out.loopStart = loop->ppqStart;
            out.loopEnd = loop->ppqEnd;
        }
        return true;
    }
}

Kerfmill_MainEngine::Kerfmill_MainEngine (juce::AudioFormatManager& formats, SliceData& sliceData,
                                          juce::Value& chainPosition, juce::Value& currentSnapshot)
    : sequencer (sliceData, chainPosition, currentSnapshot, stepData, shapeTable1, shapeTable2),
      sampleLoader (formats, "Sample loader", DecodeRules { minimumLoadRate },
                    [this] (DecodedAudio& decoded) { buildInstrument (decoded); },
                    [this] (int ticket, bool ok) { publishVerdict (ticket, ok); })
{
    for (auto& position : voicePlayPositions)
        position.store (noPosition, std::memory_order_relaxed);
}

Kerfmill_MainEngine::~Kerfmill_MainEngine()
{
    // The loader thread builds instruments on the pattern store and the shape tables and reports
    // to this object: it ends before anything here goes (the processor has usually stopped it).
    stopLoading();

    // Voices and sounds refer to the sample buffer and the pattern store: they go first.
    synth.clearVoices();
    synth.clearSounds();
}

//==============================================================================
void Kerfmill_MainEngine::buildInstrument (DecodedAudio& decoded)
{
    // Loader thread: the instrument's rate is the decode's, and `spec` itself is left to prepare().
    auto attachment = std::make_unique<InstrumentAttachment>();
    const juce::dsp::ProcessSpec instrumentSpec { decoded.targetSampleRate,
                                                  instrumentBlockSize.load (std::memory_order_relaxed),
                                                  instrumentChannels.load (std::memory_order_relaxed) };
    attachment->instrument = Slicer::createInstrument (decoded.buffer, decoded.targetSampleRate, instrumentSpec,
                                                       stepData, shapeTable1, shapeTable2);
    decoded.attachment = std::move (attachment);
}

void Kerfmill_MainEngine::install (std::unique_ptr<DecodedAudio>& next, std::unique_ptr<DecodedAudio>& previous) noexcept
{
    auto* attachment = dynamic_cast<InstrumentAttachment*> (next->attachment.get());
    if (attachment == nullptr)
    {
        previous = std::move (next);
        return;
    }

    // After the swap, `next`'s attachment holds the voices that played the current sample; move
    // them over to it, so each sample is freed together with the voices that read it.
    synth.swapInstrument (attachment->instrument);
    if (currentSample != nullptr)
        std::swap (currentSample->attachment, next->attachment);

    previous = std::move (currentSample);
    currentSample = std::move (next);
    sampleLength.store ((double) currentSample->buffer.getNumSamples(), std::memory_order_relaxed);
    installedTicket.store (currentSample->tag, std::memory_order_relaxed);
}

bool Kerfmill_MainEngine::installFinishedSample()
{
    installing.store (true, std::memory_order_relaxed); // ordered before the take by its release
    auto finished = sampleLoader.takeResult();
    if (finished == nullptr)
    {
        installing.store (false, std::memory_order_release);
        return false;
    }

    // A result decoded for another rate (prepare changed it meanwhile) is refused like a failure.
    std::unique_ptr<DecodedAudio> previous;
    if (finished->ok && finished->targetSampleRate == spec.sampleRate)
        install (finished, previous);
    else
        previous = std::move (finished);

    installing.store (false, std::memory_order_release);

    // The replaced sample with its voices, or the refused result, is freed off this thread.
    sampleLoader.retire (std::move (previous));
    // Cleared whatever happened, unless a newer request is still on its way.
    sampleLoadPending.store (sampleLoader.isBusy(), std::memory_order_release);
    return true;
}

void Kerfmill_MainEngine::waitForPendingSample()
{
    if (! sampleLoadPending.load (std::memory_order_acquire))
        return;

    // A request raises the flag after its ticket, so this is the pending request's ticket or a
    // newer one's.
    const auto ticket = sampleTicket.load (std::memory_order_acquire);
    if (ticket == abandonedWaitTicket)
        return;

    if (! sampleLoader.waitUntilDecoded (offlineLoadWaitMs))
        abandonedWaitTicket = ticket;
}

int Kerfmill_MainEngine::loadingNewSample (const juce::File& file)
{
    const juce::ScopedLock sl (sampleRequestLock);
    newSampleFile = file;
    const auto ticket = sampleTicket.load (std::memory_order_relaxed) + 1;
    requestLog.add (ticket, file, installedTicket.load (std::memory_order_acquire));
    sampleTicket.store (ticket, std::memory_order_release);
    sampleLoadPending.store (true, std::memory_order_release);
    sampleLoader.request (file, spec.sampleRate, ticket);
    return ticket;
}

double Kerfmill_MainEngine::getSampleRequestRate() const
{
    // prepare() writes the rate under this lock on the host's thread.
    const juce::ScopedLock sl (sampleRequestLock);
    return spec.sampleRate;
}

bool Kerfmill_MainEngine::canLoadSample (const juce::File& file) const
{
    return sampleLoader.canDecode (file, getSampleRequestRate());
}

void Kerfmill_MainEngine::loadNewSample()
{
    juce::File file;
    int ticket = 0;
    {
        const juce::ScopedLock sl (sampleRequestLock);
        file = newSampleFile;
        ticket = sampleTicket.load (std::memory_order_acquire);
    }

    publishVerdict (ticket, loadNow (file, ticket));
}

bool Kerfmill_MainEngine::loadNow (const juce::File& file, int ticket)
{
    auto decoded = sampleLoader.decodeAndFinish (file, spec.sampleRate);
    decoded->tag = ticket;
    const auto ok = decoded->ok;

    std::unique_ptr<DecodedAudio> previous;
    if (ok)
    {
        installing.store (true, std::memory_order_relaxed);
        install (decoded, previous);
        installing.store (false, std::memory_order_release);
    }

    sampleLoadPending.store (sampleLoader.isBusy(), std::memory_order_release);
    return ok;
}

std::optional<juce::File> Kerfmill_MainEngine::findPlayingSampleFile() const
{
    if (installing.load (std::memory_order_acquire))
        return std::nullopt;

    const auto ticket = installedTicket.load (std::memory_order_relaxed);
    const juce::ScopedLock sl (sampleRequestLock);
    return ticket > 0 ? requestLog.find (ticket) : juce::File();
}

void Kerfmill_MainEngine::publishVerdict (int ticket, bool loaded) noexcept
{
    const auto packed = ((juce::int64) ticket << verdictBits) | (loaded ? loadedOutcome : refusedOutcome);
    auto current = sampleVerdict.load (std::memory_order_relaxed);

    // The loader and prepare may report at once; an older ticket never overwrites a newer one.
    while ((current >> verdictBits) <= ticket
           && ! sampleVerdict.compare_exchange_weak (current, packed, std::memory_order_release,
                                                     std::memory_order_relaxed))
    {
    }
}

Kerfmill_MainEngine::SampleVerdict Kerfmill_MainEngine::getSampleVerdict (int ticket) const noexcept
{
    if (sampleTicket.load (std::memory_order_acquire) != ticket)
        return SampleVerdict::superseded;

    const auto verdict = sampleVerdict.load (std::memory_order_acquire);
    if ((verdict >> verdictBits) != ticket)
        return SampleVerdict::pending;

    return (verdict & refusedOutcome) != 0 ? SampleVerdict::refused : SampleVerdict::loaded;
}

std::vector<float> Kerfmill_MainEngine::getPlayPositions() const
{
    std::vector<float> positions;
    positions.reserve ((size_t) numVoices);
    for (const auto& p : voicePlayPositions)
        positions.push_back (p.load (std::memory_order_relaxed));
    return positions;
}

//==============================================================================
void Kerfmill_MainEngine::prepare (juce::dsp::ProcessSpec& newSpec)
{
    spec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, newSpec.maximumBlockSize);
    spec.numChannels = newSpec.numChannels;
    instrumentBlockSize.store (spec.maximumBlockSize, std::memory_order_relaxed);
    instrumentChannels.store (spec.numChannels, std::memory_order_relaxed);

    const auto oldRate = preparedOnce ? spec.sampleRate : 0.0;
    {
        // A request reads the rate to decode for.
        const juce::ScopedLock sl (sampleRequestLock);
        spec.sampleRate = newSpec.sampleRate;
    }

    samplePeriod = 1.0 / juce::jmax (spec.sampleRate, minimumSamplePeriodRate);
    beatRate = beatRateFactor * tempo;
    beatCycleIncrement = tempo / (120.0 * spec.sampleRate);

    synth.setCurrentPlaybackSampleRate (spec.sampleRate);

    auto sequencerSpec = spec;
    sequencer.prepare (sequencerSpec);
    midiBuffer.ensureSize (Kerfmill_TrigSeq::requiredMidiBufferBytes);

    if (spec.sampleRate != oldRate)
    {
        // Anything decoded for the old rate is of no use now; processing is stopped here, so it
        // can be freed on this thread.
        sampleLoader.takeResult().reset();

        // After a refused request the sample that plays is another file than the one asked
        // for: that one is read again, and the refusal stands. A request made meanwhile on
        // another thread is newer than this one and decodes for the new rate already.
        juce::File requested;
        int ticket = 0;
        bool decoding = false;
        {
            const juce::ScopedLock sl (sampleRequestLock);
            requested = newSampleFile;
            ticket = sampleTicket.load (std::memory_order_acquire);
            decoding = sampleLoader.isDecoding();
            if (decoding)
                sampleLoader.request (requested, spec.sampleRate, ticket);
        }

        if (! decoding)
        {
            if (getSampleVerdict (ticket) == SampleVerdict::refused && currentSample != nullptr)
                loadNow (juce::File (currentSample->file), currentSample->tag);
            else if (requested != juce::File())
                publishVerdict (ticket, loadNow (requested, ticket));
        }
    }

    preparedOnce = true;
    releaseSamples.store ((int) (releaseTime * spec.sampleRate), std::memory_order_relaxed);
}

void Kerfmill_MainEngine::setTempo (double newTempo) noexcept
{
    tempo = newTempo;
    sequencer.setBpm ((float) newTempo);
    beatRate = beatRateFactor * tempo;
    beatCycleIncrement = tempo / (120.0 * spec.sampleRate);
}

void Kerfmill_MainEngine::parameterChanged (const juce::String& id, float value)
{
    if (paramMaps->contains (id))
        sequencer.parameterChanged (id, value);
}

//==============================================================================
void Kerfmill_MainEngine::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&,
                                        std::queue<int>& queue, bool& startedFlag)
{
    // 1. A finished load is installed at the start of a block. In real time nothing waits for
    //    the loader, and the block that installs stays silent. Offline, the block waits for a
    //    pending load and plays with it, so a render does not depend on the loader's speed.
    const auto offline = isNonRealtime();
    if (offline)
        waitForPendingSample();

    if (installFinishedSample() && ! offline)
    {
        buffer.clear();
        return;
    }

    const auto n = buffer.getNumSamples();

    // 2.-4. Position from the host.
    HostPosition info;
    bool playing = false;
    int restart = -1;
    bool hasPosition = queryPlayHead (getPlayHead(), info) && info.isPlaying;

    if (hasPosition && info.bpm > 0.0 && info.bpm != tempo)
        setTempo (info.bpm);

    if (hasPosition)
        hasPosition = queryPlayHead (getPlayHead(), info) && info.isPlaying;

    if (! hasPosition)
    {
        resyncPending = true;
        transportStarted = true;
        chainResyncPending = true;
    }
    else if (info.ppq >= 0.0)
    {
        // 5. Alignment.
        bool synced = false;
        const auto ppq = info.ppq;

        const auto rederiveChainer = [&]
        {
            if (chainResyncPending)
            {
                chainResyncPending = false;
                sequencer.alignChainerToHost (ppq);
            }
        };

        if (! hostSpecificAlignment.load (std::memory_order_relaxed) || ! resyncPending)
        {
            sequencer.syncToHost (ppq);
            synced = true;
            rederiveChainer();
        }
        else
        {
            sequencer.syncToHost (ppq);
            auto f = std::fmod (ppq, 1.0);
            for (int i = 0; i < n; ++i)
            {
                f = std::fmod (f + beatCycleIncrement, 1.0);
                if (f > alignWindowLow && f < alignWindowHigh)
                {
                    resyncPending = false;
                    sequencer.syncToHost (ppq);
                    synced = true;
                    rederiveChainer();
                }
            }
        }

        // 6. Loop wrap and start.
        if (info.isLooping && synced)
        {
            const auto d = info.loopEnd - ((double) n * beatRate * samplePeriod + ppq);

            if (d < loopEndMargin && ! loopGuard)
            {
                loopGuard = true;
                restart = -1;
            }
            else if (loopGuard)
            {
                restart = ppq < (double) lastPosition ? 0 : -1;
                if (ppq - info.loopStart < loopRestartWindow)
                    loopGuard = false;
            }
            else
            {
                restart = -1;
            }

            lastPosition = (float) ppq;
        }

        playing = synced;
        if (playing && transportStarted)
        {
            sequencer.reset();
            startedFlag = true;
            transportStarted = false;
        }
    }

    // 7. The sequencer writes this block's notes.
    midiBuffer.clear();
    sequencer.processBlock (midiBuffer, queue, playing, sampleLength.load (std::memory_order_relaxed),
                            releaseSamples.load (std::memory_order_relaxed), restart, loopGuard, n);

    // 8. Render (the synthesiser takes its own lock).
    if (synth.getNumVoices() == 0)
        return;

    synth.renderNextBlock (buffer, midiBuffer, 0, n);

    // 9. Voice positions for the editor.
    storeVoicePositions (playing);
}

void Kerfmill_MainEngine::storeVoicePositions (bool playing) noexcept
{
    if (! playing)
    {
        for (auto& position : voicePlayPositions)
            position.store (noPosition, std::memory_order_relaxed);
        return;
    }

    const auto length = sampleLength.load (std::memory_order_relaxed);

    // An idle voice reports no position: 0 would be a place in the sample, and draw a line there.
    synth.visitSlicerVoices ([&] (int i, const SlicerVoice* voice)
    {
        const auto sounding = voice != nullptr && voice->isVoiceActive() && length > 0.0
                              && (voice->isKeyDown() || voice->getEnvelopeLevel() > 0.0f);
        const auto value = sounding ? (float) (voice->getLastRenderedPosition() / length) : noPosition;
        voicePlayPositions[(size_t) i].store (value, std::memory_order_relaxed);
    });
}
