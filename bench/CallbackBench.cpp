#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "support/TestHelpers.h"
#include <ctime>
#include <set>

namespace
{
    constexpr int numChannels = 2;

    /** What the callback plays while it is timed. */
    struct Scene
    {
        double hostRate;
        double fileRate;       // the sample file's own rate; the engine resamples it on load
        int numSlices;         // cut evenly; 1 is one long slice from the start to the middle
        bool randomSlices;     // every step a random slice, else every step slice 1
        int division;          // the division pattern of every step (0: one hit per step)
    };

    // A fast transport and one long slice on every step: a note starts every 3000 samples and
    // lasts two seconds, so with mono mode off far more notes overlap than there are voices.
    constexpr Scene busyScene { 48000.0, 48000.0, 1, false, 0 };

    // The heaviest the sequencer can make it: every step a random slice of half a second and
    // three hits per step (the densest division pattern, "xxx"), a 44.1 kHz sample at a host rate
    // of 96 kHz; far more notes overlap than there are voices, and they start twice as often.
    constexpr int threeHitsPerStep = 3;
    constexpr Scene worstCaseScene { 96000.0, 44100.0, 8, true, threeHitsPerStep };

    constexpr double fastTempo = 240.0;
    constexpr double sampleSeconds = 4.0;
    constexpr double longSliceEnd = 0.5;
    constexpr float outputGainDecibels = 6.0f;    // drives the limiter into action
    constexpr int medianRepetitions = 5;          // figures are the medians of these runs
    constexpr double warmUpSeconds = 2.0;
    // A note that runs to its note-off frees its voice until the next step's note, so "all
    // voices busy" is checked as a moment reached and as a mean over this long.
    constexpr double busyCheckSeconds = 2.0;
    // One full turn of the step notes' numbering (16 steps × 8 note numbers at 240 bpm).
    constexpr double recordSeconds = 8.0;

    // The bare synthesiser's sound answers every note; notes are moved next to its root key (see
    // replayableMidi) so each plays at close to the original pitch, as the slicer's voices do.
    constexpr int bareRootNote = 60;
    constexpr int bareLowestNote = 56;
    constexpr double bareAttackSeconds = 0.0035;
    constexpr double bareReleaseSeconds = 0.005;
    constexpr double bareMaxSampleSeconds = 10.0;

    constexpr double nanosecondsPerSecond = 1.0e9;
    constexpr int loadTimeoutMs = 10000;

    /** CPU time of the calling thread, which is what the benchmark's own CPU column measures. */
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec / nanosecondsPerSecond;
    }

    /** A stereo WAV at `fileRate` of a tone with some noise, written once per run and rate. */
    juce::File busyToneWav (double fileRate)
    {
        constexpr double toneHz = 220.0;
        constexpr float toneLevel = 0.4f, noiseLevel = 0.1f;

        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("kerfmill-bench-tone-" + juce::String ((int) fileRate) + ".wav");
        static std::set<juce::String> written;

        if (written.insert (file.getFullPathName()).second)
        {
            juce::Random random (2);
            kerfmill::test::writeWav (file, fileRate, numChannels, (int) (fileRate * sampleSeconds),
                                      [&] (int, int i)
                                      {
                                          return toneLevel * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / fileRate)
                                                 + noiseLevel * (random.nextFloat() * 2.0f - 1.0f);
                                      });
        }

        return file;
    }

    /** A play head that always plays at the fast tempo and moves on with each block. */
    class RunningPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit RunningPlayHead (double rate) : hostRate (rate) {}

        const double hostRate;
        double ppq = 0.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (fastTempo);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            info.setTimeSignature (TimeSignature {});
            return info;
        }

        void advance (int numSamples) { ppq += (double) numSamples / hostRate * fastTempo / 60.0; }
    };

    /** The processor with the scene's sample loaded and its steps set, mono mode off, the
        limiter on, and the transport running long enough for every voice to be busy. */
    class BusyProcessor
    {
    public:
        BusyProcessor (const Scene& sceneToPlay, int blockSize)
            : scene (sceneToPlay), hostRate (scene.hostRate), playHead (hostRate), buffer (numChannels, blockSize)
        {
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (scene.hostRate, blockSize);

            auto& points = processor.sliceData.slicePoints;
            if (scene.numSlices == 1)
            {
                points.setProperty (SliceData::sliceId (1), 0.0, nullptr);
                points.setProperty (SliceData::sliceId (2), longSliceEnd, nullptr);
            }
            else
            {
                for (int n = 1; n <= scene.numSlices; ++n)
                    points.setProperty (SliceData::sliceId (n), (double) (n - 1) / scene.numSlices, nullptr);
            }
            points.setProperty (SliceData::sliceEndId, 1.0, nullptr);

            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                processor.setValueToValueTree (ParamIndex::sliceStep + step, scene.randomSlices ? (float) SliceValue::random : 0.0f);
                processor.setValueToValueTree (ParamIndex::onOffStep + step, 1.0f);
                // The division lane has no host parameter; saved state carries it to the sequencer.
                processor.engine->parameterChanged ("grid_sdivstep" + juce::String (step + 1), (float) scene.division);
            }

            processor.engine->getSequencer().isMonoMode = false;
            processor.parameterState->state.getChildWithName (ZvParamBase::uiStateType).setProperty (ZvParamBase::monoModeId, 0.0, nullptr);
            processor.setValueToValueTree (ParamIndex::outLimit, 1.0f);
            processor.setValueToValueTree (ParamIndex::outGain, outputGainDecibels);

            processor.loadingNewSample (busyToneWav (scene.fileRate));
            kerfmill::test::pumpUntil ([this] { return ! processor.engine->isDecoding(); }, loadTimeoutMs);
            processBlock(); // installs the sample

            for (int i = 0; i < blocksFor (warmUpSeconds); ++i)
                processBlock();
        }

        void processBlock()
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            playHead.advance (buffer.getNumSamples());
        }

        int blocksFor (double seconds) const { return (int) std::ceil (seconds * hostRate / buffer.getNumSamples()); }

        int countActiveVoices() const { return kerfmill::test::countActiveVoices (processor.engine->getSynth()); }

        /** The note events the sequencer writes over the next `seconds`, block by block. */
        std::vector<juce::MidiBuffer> recordMidi (double seconds)
        {
            std::vector<juce::MidiBuffer> blocks;
            for (int i = 0; i < blocksFor (seconds); ++i)
            {
                processBlock();
                blocks.push_back (processor.engine->getLastBlockMidi());
            }
            return blocks;
        }

        const Scene scene;
        const double hostRate;
        KerfmillAudioProcessor processor;
        RunningPlayHead playHead;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    /** The same notes for the bare synthesiser: note numbers 16k + step become step's own MIDI
        channel and a key near the root, so note-ons and note-offs still pair up one to one. */
    std::vector<juce::MidiBuffer> replayableMidi (const std::vector<juce::MidiBuffer>& recorded)
    {
        constexpr int stepsPerTurn = 16;
        std::vector<juce::MidiBuffer> blocks;
        for (const auto& block : recorded)
        {
            juce::MidiBuffer mapped;
            for (const auto metadata : block)
            {
                auto message = metadata.getMessage();
                const auto note = message.getNoteNumber();
                message.setChannel (1 + note % stepsPerTurn);
                message.setNoteNumber (bareLowestNote + note / stepsPerTurn);
                mapped.addEvent (message, metadata.samplePosition);
            }
            blocks.push_back (std::move (mapped));
        }
        return blocks;
    }

    /** A plain juce::Synthesiser with 8 SamplerVoices over the same sample file (read at its own
        rate, so the voices resample as they play), replaying the notes a BusyProcessor recorded,
        one recorded block per block, round and round. */
    class BareSynth
    {
    public:
        BareSynth (const Scene& sceneToPlay, int blockSize)
            : hostRate (sceneToPlay.hostRate), buffer (numChannels, blockSize)
        {
            {
                BusyProcessor recorder (sceneToPlay, blockSize);
                blocks = replayableMidi (recorder.recordMidi (recordSeconds));
            }

            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (busyToneWav (sceneToPlay.fileRate)));
            juce::BigInteger allNotes;
            allNotes.setRange (0, midiNoteCount, true);
            synth.addSound (new juce::SamplerSound ("tone", *reader, allNotes, bareRootNote,
                                                    bareAttackSeconds, bareReleaseSeconds, bareMaxSampleSeconds));
            for (int i = 0; i < Kerfmill_MainEngine::numVoices; ++i)
                synth.addVoice (new juce::SamplerVoice());
            synth.setCurrentPlaybackSampleRate (hostRate);

            for (int i = 0; i < blocksFor (warmUpSeconds); ++i)
                processBlock();
        }

        void processBlock()
        {
            buffer.clear();
            synth.renderNextBlock (buffer, blocks[next], 0, buffer.getNumSamples());
            next = (next + 1) % blocks.size();
        }

        int blocksFor (double seconds) const { return (int) std::ceil (seconds * hostRate / buffer.getNumSamples()); }

        int countActiveVoices() const { return kerfmill::test::countActiveVoices (synth); }

        const double hostRate;
        juce::AudioBuffer<float> buffer;

    private:
        static constexpr int midiNoteCount = 128;

        juce::Synthesiser synth;
        std::vector<juce::MidiBuffer> blocks;
        size_t next = 0;
    };

    /** Goes on playing until all voices sound at once (bounded); true once they do. */
    template <typename Rig>
    bool runUntilEveryVoiceIsBusy (Rig& rig)
    {
        for (int i = 0; i < rig.blocksFor (busyCheckSeconds); ++i)
        {
            if (rig.countActiveVoices() == Kerfmill_MainEngine::numVoices)
                return true;
            rig.processBlock();
        }
        return false;
    }

    /** Voices sounding, averaged over the blocks of the next busyCheckSeconds. */
    template <typename Rig>
    double meanActiveVoices (Rig& rig)
    {
        const auto numBlocks = rig.blocksFor (busyCheckSeconds);
        int total = 0;
        for (int i = 0; i < numBlocks; ++i)
        {
            rig.processBlock();
            total += rig.countActiveVoices();
        }
        return (double) total / numBlocks;
    }

    /** Checks that every voice is busy and reports the mean; false (with the benchmark marked as
        failed) when they are not. */
    template <typename Rig>
    bool checkEveryVoiceBusy (benchmark::State& state, Rig& rig, const char* counterName)
    {
        if (! runUntilEveryVoiceIsBusy (rig))
        {
            state.SkipWithError ("not every voice is busy after the warm-up");
            return false;
        }

        state.counters[counterName] = meanActiveVoices (rig);
        return true;
    }

    void setTimingCounters (benchmark::State& state, double hostRate, double cpuSeconds, juce::int64 samples)
    {
        state.counters["ns_per_sample"] = cpuSeconds * nanosecondsPerSecond / (double) samples;
        state.counters["realtime_factor"] = (double) samples / hostRate / cpuSeconds;
    }

    /** Times blocks of one rig alone: CPU time per sample and the real-time factor. */
    template <typename Rig>
    void timeBlocks (benchmark::State& state, Rig& rig)
    {
        const auto blockSize = rig.buffer.getNumSamples();
        juce::int64 samples = 0;
        const auto start = threadCpuSeconds();
        for (auto _ : state)
        {
            rig.processBlock();
            benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
            samples += blockSize;
        }
        setTimingCounters (state, rig.hostRate, threadCpuSeconds() - start, samples);
    }
}

/** The whole audio callback: sequencer, 8 busy voices, output stage with the limiter on. */
static void AudioCallback (benchmark::State& state, const Scene& scene)
{
    BusyProcessor rig (scene, (int) state.range (0));
    if (checkEveryVoiceBusy (state, rig, "mean_active_voices"))
        timeBlocks (state, rig);
}
BENCHMARK_CAPTURE (AudioCallback, busy_48k, busyScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);
BENCHMARK_CAPTURE (AudioCallback, worst_case_96k, worstCaseScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);

/** The same notes through a bare juce::Synthesiser with 8 SamplerVoices. */
static void BareSynthesiserSameNotes (benchmark::State& state, const Scene& scene)
{
    BareSynth rig (scene, (int) state.range (0));
    if (checkEveryVoiceBusy (state, rig, "mean_active_voices"))
        timeBlocks (state, rig);
}
BENCHMARK_CAPTURE (BareSynthesiserSameNotes, busy_48k, busyScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);
BENCHMARK_CAPTURE (BareSynthesiserSameNotes, worst_case_96k, worstCaseScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);

/** The callback against the bare synthesiser, measured in alternating batches of blocks so that
    both see the same machine load: the ratio of their CPU time per sample. */
static void CallbackToBareSynthesiser (benchmark::State& state, const Scene& scene)
{
    constexpr int blocksPerBatch = 16;
    const auto blockSize = (int) state.range (0);
    BusyProcessor callback (scene, blockSize);
    BareSynth bare (scene, blockSize);

    if (! checkEveryVoiceBusy (state, callback, "callback_mean_active_voices")
        || ! checkEveryVoiceBusy (state, bare, "bare_mean_active_voices"))
        return;

    double callbackSeconds = 0.0, bareSeconds = 0.0;
    juce::int64 samples = 0;
    for (auto _ : state)
    {
        auto start = threadCpuSeconds();
        for (int i = 0; i < blocksPerBatch; ++i)
            callback.processBlock();
        benchmark::DoNotOptimize (callback.buffer.getReadPointer (0));

        const auto middle = threadCpuSeconds();
        for (int i = 0; i < blocksPerBatch; ++i)
            bare.processBlock();
        benchmark::DoNotOptimize (bare.buffer.getReadPointer (0));

        callbackSeconds += middle - start;
        bareSeconds += threadCpuSeconds() - middle;
        samples += (juce::int64) blocksPerBatch * blockSize;
    }

    state.counters["callback_ns_per_sample"] = callbackSeconds * nanosecondsPerSecond / (double) samples;
    state.counters["bare_ns_per_sample"] = bareSeconds * nanosecondsPerSecond / (double) samples;
    state.counters["callback_to_bare_ratio"] = callbackSeconds / bareSeconds;
}
BENCHMARK_CAPTURE (CallbackToBareSynthesiser, busy_48k, busyScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);
BENCHMARK_CAPTURE (CallbackToBareSynthesiser, worst_case_96k, worstCaseScene)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)
    ->Repetitions (medianRepetitions)->ReportAggregatesOnly (true);
