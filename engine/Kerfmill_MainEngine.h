#pragma once

#include "core/SliceData.h"
#include "engine/AudioFileLoader.h"
#include "engine/Kerfmill_ParamMaps.h"
#include "engine/Kerfmill_TrigSeq.h"
#include "engine/ProbTable.h"
#include "engine/SampleRequestLog.h"
#include "engine/Slicer.h"
#include "engine/SnapshotParams.h"
#include "engine/StepData.h"
#include "engine/WaveTables.h"
#include "engine/ZvAudioProcBase.h"
#include <array>
#include <optional>

/** The sound engine: keeps the step sequencer in time with the host, lets it write note events
    and renders the slice synthesiser; loads the chosen sample and publishes voice positions.

    Sample loading: loadingNewSample() (the message thread, or a host's thread loading a state)
    stores the file, raises
    sampleLoadPending and asks the background loader to decode, resample and build the sound and
    voices. The audio thread installs the finished instrument at the start of its next block,
    which stays silent, and hands the previous sample back to the loader thread to be freed.
    prepare() reloads synchronously when the rate changes (processing is stopped there).
    In non-real-time processing (isNonRealtime(): an export, a bounce) a block that starts while a
    load is pending first waits for the loader, at most offlineLoadWaitMs per request, and plays
    with the new sample at once, so an offline render sounds from its first block and comes out
    the same every time. In real time the audio thread never waits. */
class Kerfmill_MainEngine : public ZvAudioProcBase
{
public:
    static constexpr double attackTime = 0.0035;
    static constexpr double releaseTime = 0.005;
    static constexpr double minimumLoadRate = 8000.0;
    static constexpr double loopEndMargin = 0.05;
    static constexpr double loopRestartWindow = 0.5;
    static constexpr double beatRateFactor = 1.01 / 960.0;
    static constexpr double minimumSamplePeriodRate = 1000.0;
    static constexpr double alignWindowLow = 0.017;
    static constexpr double alignWindowHigh = 0.1;
    static constexpr float noPosition = -1.0f;
    static constexpr int numVoices = Slicer::numVoices;
    /** How long a non-real-time block waits for a pending sample load, once per request. */
    static constexpr int offlineLoadWaitMs = 10000;

    Kerfmill_MainEngine (juce::AudioFormatManager& formats, SliceData& sliceData,
                         juce::Value& chainPosition, juce::Value& currentSnapshot);
    ~Kerfmill_MainEngine() override;

    void prepare (juce::dsp::ProcessSpec& spec) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& hostMidi,
                       std::queue<int>& queue, bool& startedFlag) override;
    using ZvAudioProcBase::processBlock;
    void parameterChanged (const juce::String& id, float value) override;

    /** Any thread but the audio thread (the message thread, a host's thread loading a state):
        the file is stored before the flag is raised; the loader decodes it. Returns the
        request's ticket, which getSampleVerdict answers for. */
    int loadingNewSample (const juce::File& file);

    /** Reads the latest request's file at the current rate and installs it at once. Only where
        the audio thread is not running (prepare). */
    void loadNewSample();

    /** Any thread but the audio thread: the rate a sample asked for now is decoded for (the
        rate last prepared, or the engine's starting rate before the first prepare). */
    double getSampleRequestRate() const;

    /** Any thread but the audio thread: true when the loader would take `file` if it were asked
        for now, as far as its header tells (AudioFileLoader::planDecode at the request rate, with
        the loader's rules). A file this refuses would be passed over by the loader. */
    bool canLoadSample (const juce::File& file) const;

    /** What became of the sample asked for by loadingNewSample with `ticket`. */
    enum class SampleVerdict
    {
        pending,    // still decoding (or not yet asked for at the current rate)
        loaded,     // decoded: it plays from the next block the audio thread runs
        refused,    // not loadable: the sample that played before plays on
        superseded  // a newer request took its place
    };

    /** Any thread. Decided on the loader thread (or by prepare's synchronous reload), so the
        answer does not wait for the audio thread to install the sample. */
    SampleVerdict getSampleVerdict (int ticket) const noexcept;

    /** Message thread: the file of the sample installed now (an empty File when none is), or
        nothing while the audio thread is installing one; once a request is refused, the answer
        stays until the next request. */
    std::optional<juce::File> findPlayingSampleFile() const;

    /** Stops the background loader, which reads through the processor's format manager: the
        processor calls it before its own members go. */
    void stopLoading() { sampleLoader.stop(); }

    /** True while a load is queued, decoding, or waiting to be installed. */
    bool isSampleLoadPending() const noexcept { return sampleLoadPending.load (std::memory_order_acquire); }

    /** True while the loader is still decoding. */
    bool isDecoding() const noexcept { return sampleLoader.isDecoding(); }

    /** Samples of the loaded sample at the engine's rate; 0 before any load. Any thread. */
    double getSampleLength() const noexcept { return sampleLength.load (std::memory_order_relaxed); }

    /** Voice positions as fractions of the sample: -1 (noPosition) for a voice that is idle,
        and for every voice while the transport is stopped. Any thread. */
    std::vector<float> getPlayPositions() const;

    /** The note events the sequencer wrote for the last block. Audio thread (or tests). */
    const juce::MidiBuffer& getLastBlockMidi() const noexcept { return midiBuffer; }

    StepData& getPatternStore() noexcept { return stepData; }
    Kerfmill_TrigSeq& getSequencer() noexcept { return sequencer; }
    Slicer& getSynth() noexcept { return synth; }
    int getReleaseSamples() const noexcept { return releaseSamples.load (std::memory_order_relaxed); }

    std::atomic<bool> sampleLoadPending { false };

    /** Written by the audio thread after each rendered block, read by the window's timer; each
        entry stands alone, so relaxed loads and stores suffice. */
    std::array<std::atomic<float>, numVoices> voicePlayPositions;

private:
    struct InstrumentAttachment : public DecodedAudio::Attachment
    {
        Slicer::Instrument instrument;
    };

    void buildInstrument (DecodedAudio& decoded);
    /** Audio thread: takes a finished load, if any. Returns true when it installed or refused one
        (in real time that block stays silent). */
    bool installFinishedSample();
    /** Audio thread, non-real-time processing only: waits for a pending load to be decoded, at
        most offlineLoadWaitMs per request. */
    void waitForPendingSample();
    /** Swaps in `next` and leaves the previous sample (with the voices that played it) in
        `previous`. Allocates and frees nothing. */
    void install (std::unique_ptr<DecodedAudio>& next, std::unique_ptr<DecodedAudio>& previous) noexcept;
    void storeVoicePositions (bool playing) noexcept;
    void setTempo (double newTempo) noexcept;
    /** Decodes `file` at the current rate and installs it at once as request `ticket`'s
        sample (processing stopped); false when it was refused. */
    bool loadNow (const juce::File& file, int ticket);
    /** Records the outcome of request `ticket` unless a newer request's is already there. */
    void publishVerdict (int ticket, bool loaded) noexcept;

    std::atomic<double> sampleLength { 0.0 };
    std::atomic<int> releaseSamples { 0 };
    // The block size and channel count of `spec` for the loader thread's instruments: prepare()
    // writes `spec` on the host's thread while a decode may be under way. Independent values.
    std::atomic<juce::uint32> instrumentBlockSize { spec.maximumBlockSize }, instrumentChannels { spec.numChannels };

    // Sample requests and their outcome, between the message thread, the loader thread, the
    // audio thread and prepare:
    // - sampleTicket: the latest request's ticket (from 1), raised by loadingNewSample on the
    //   message thread before the request goes to the loader.
    // - sampleVerdict: (ticket << verdictBits) | outcome, stored with release order by the
    //   loader thread after it handed the result over (or by prepare's synchronous load); it
    //   only ever moves on to the same or a newer ticket.
    // - installedTicket: the ticket of the installed sample, stored by whoever installs.
    // - installing: raised by the audio thread before it takes a result and lowered, with release
    //   order, once anything it took is installed. The verdict of a refused request is stored
    //   after its result replaced any older one, so a reader that acquires the verdict and then
    //   finds `installing` low reads the final installedTicket.
    static constexpr int verdictBits = 2;
    static constexpr juce::int64 loadedOutcome = 1, refusedOutcome = 2;
    std::atomic<int> sampleTicket { 0 };
    std::atomic<juce::int64> sampleVerdict { 0 };
    std::atomic<int> installedTicket { 0 };
    std::atomic<bool> installing { false };
    // Sample requests come from the message thread and from a host's thread loading a state, and
    // prepare() reads them on the host's thread: this lock orders them. It guards newSampleFile,
    // the request side of sampleTicket, requestLog and the rate a request decodes for (the
    // rate's writer, prepare, holds it), and is held only while those are read or written (and
    // a request is handed to the loader), never while a file is decoded. The audio thread never
    // takes it.
    mutable juce::CriticalSection sampleRequestLock;
    juce::File newSampleFile;    // the latest request's file
    SampleRequestLog requestLog;

    juce::SharedResourcePointer<Kerfmill_ParamMaps> paramMaps;
    juce::SharedResourcePointer<WaveTables> waveTables;
    juce::SharedResourcePointer<SnapshotParams> snapshotParams;
    StepData stepData;
    ProbTable shapeTable1, shapeTable2;
    Slicer synth;
    Kerfmill_TrigSeq sequencer;
    juce::MidiBuffer midiBuffer;

    double beatRate = 0.0;
    double samplePeriod = 1.0 / minimumSamplePeriodRate;
    bool loopGuard = false;
    float lastPosition = -1.0f;
    bool chainResyncPending = true;
    bool preparedOnce = false;
    // Audio thread only: the ticket of a request whose decoding outlasted the offline wait; later
    // blocks go on without waiting for it again.
    int abandonedWaitTicket = 0;

    // The installed sample, owned by the audio thread (or by prepare while processing stops).
    std::unique_ptr<DecodedAudio> currentSample;
    AudioFileLoader sampleLoader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_MainEngine)
};
