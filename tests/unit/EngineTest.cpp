/*
 * Exercises the sample engine and its file loader without the plugin processor around them. The
 * EngineTest fixture builds a Kerfmill_MainEngine from its own format manager, slice data, values
 * and scripted play head. A typical test prepares a rate and block size, requests a load, pumps
 * until decoding ends and renders one more block, because that block is where the decoded sample
 * is installed. The checks on sample length, voice count and the pending flag show that refused
 * files leave the playing sample in place. Other tests call AudioFileLoader::decode directly, or
 * cover host alignment, voice positions, unknown ids, host loops and teardown during a decode.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "core/PluginProcessor.h"
#include "engine/FiniteSamples.h"
#include "engine/Kerfmill_MainEngine.h"
#include "support/BufferChecks.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

namespace
{
    // A ramp that rises from 0 towards 0.5 and restarts every 1000 samples, the same on every
    // channel; for example, sample 1500 gives 0.5 * 500 / 1000 = 0.25.
    float rampSample (int, int i) { return 0.5f * (float) (i % 1000) / 1000.0f; }

    /** The engine on its own, with the members the processor would give it. */
    class EngineTest : public ::testing::Test
    {
    protected:
        // Registers the basic formats so the wav and flac files the tests write have readers, and
        // hands the engine the fixture's own slice data and values in place of the processor's.
        EngineTest()
        {
            formats.registerBasicFormats();
            engine = std::make_unique<Kerfmill_MainEngine> (formats, sliceData, chainPosition, currentSnapshot);
            engine->setPlayHead (&playHead);
            folder = makeTempFolder ("engine");
        }

        // Sets the play head's rate along with the engine's so scripted positions and rendered
        // samples agree; preparing again at a new rate makes the engine read its file again, as
        // NewRateReloadsTheFileAndTheSameRateDoesNot checks.
        void prepare (double rate, int blockSize)
        {
            juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
            playHead.sampleRate = rate;
            engine->prepare (spec);
        }

        /** Requests a load, waits for the decode and runs the block that installs it. */
        juce::AudioBuffer<float> load (const juce::File& file, int blockSize = 512)
        {
            // The closing render matters: the decoded sample only replaces the old one inside a
            // processBlock, so without it getSampleLength would still report the previous sample.
            engine->loadingNewSample (file);
            EXPECT_TRUE (pumpUntil ([&] { return ! engine->isDecoding(); }));
            return render (blockSize);
        }

        // Each call renders a fresh silent stereo buffer, then moves the play head on by the
        // rendered length so the next block starts where this one ended.
        juce::AudioBuffer<float> render (int numSamples)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);
            buffer.clear();
            juce::MidiBuffer midi;
            engine->processBlock (buffer, midi, queue, startedFlag);
            playHead.advance (numSamples);
            return buffer;
        }

        juce::AudioFormatManager formats;
        SliceData sliceData;
        juce::Value chainPosition, currentSnapshot;
        ScriptedPlayHead playHead;
        // The queue and startedFlag outlive single blocks and are passed to every processBlock, so
        // tests can read startedFlag after a render.
        std::queue<int> queue;
        bool startedFlag = false;
        std::unique_ptr<Kerfmill_MainEngine> engine;
        juce::File folder;
    };
}

TEST_F (EngineTest, LoadingBlockIsSilentEvenWhilePlaying)
{
    prepare (48000.0, 512);
    // One second of constant 0.5 at the engine rate, so it loads without resampling.
    const auto first = writeWav (folder.getChildFile ("a.wav"), 48000.0, 1, 48000, [] (int, int) { return 0.5f; });
    load (first);

    // Steps on slice 0 play while the transport runs...
    sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
    // Every step points at slice 0, which starts at 0.0, so whichever step the transport reaches
    // sounds.
    for (int s = 0; s < 16; ++s)
        engine->parameterChanged ("grid_slicestep" + juce::String (s + 1), 0.0f);
    playHead.playing = true;
    float heard = 0.0f;
    for (int b = 0; b < 10; ++b)
        heard = juce::jmax (heard, render (512).getMagnitude (0, 512));
    ASSERT_GT (heard, 0.1f);

    // ...and the block that installs a new sample stays silent.
    const auto second = writeWav (folder.getChildFile ("b.wav"), 48000.0, 1, 24000, [] (int, int) { return 0.25f; });
    engine->loadingNewSample (second);
    ASSERT_TRUE (pumpUntil ([&] { return ! engine->isDecoding(); }));
    const auto installBlock = render (512);
    EXPECT_FLOAT_EQ (installBlock.getMagnitude (0, 512), 0.0f);
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 24000.0);
    EXPECT_FALSE (engine->isSampleLoadPending());
}

TEST_F (EngineTest, FilesOfThirtySecondsAreRefusedAndShorterOnesLoad)
{
    prepare (48000.0, 512);
    // Engine length is file frames divided by file rate over engine rate; 29.9 s at 8000 Hz is
    // 239200 frames, and 239200 / (8000 / 48000) gives 1435200. The 30 s file is refused before
    // anything has loaded, so the length stays 0.
    constexpr double rate = 8000.0;

    load (writeWav (folder.getChildFile ("30s.wav"), rate, 1, (int) (rate * 30.0), rampSample));
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 0.0);
    EXPECT_FALSE (engine->isSampleLoadPending());

    load (writeWav (folder.getChildFile ("29_9s.wav"), rate, 1, (int) (rate * 29.9), rampSample));
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), (double) (int) ((rate * 29.9) / (rate / 48000.0)));
}

TEST_F (EngineTest, OtherRatesAreResampledToTheEngineRate)
{
    prepare (48000.0, 512);
    const int length = 44100;
    load (writeWav (folder.getChildFile ("441.wav"), 44100.0, 2, length, rampSample));
    // 0.91875 is 44100 / 48000, so 44100 frames come out as 48000 engine samples.
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), (double) (int) (length / 0.91875));
}

TEST_F (EngineTest, NewRateReloadsTheFileAndTheSameRateDoesNot)
{
    prepare (48000.0, 512);
    auto file = folder.getChildFile ("rate.wav");
    load (writeWav (file, 48000.0, 1, 4800, rampSample));
    ASSERT_DOUBLE_EQ (engine->getSampleLength(), 4800.0);

    // The file changes on disk: a prepare at the same rate keeps what is loaded...
    writeWav (file, 48000.0, 1, 9600, rampSample);
    // Only the block size changes, so the engine keeps its 4800 samples although the file on disk
    // now holds 9600 frames.
    prepare (48000.0, 1024);
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 4800.0);

    // ...and a new rate reads it again, at that rate.
    prepare (96000.0, 1024);
    // The rewritten 9600 frames at 48 kHz become 19200 samples at 96 kHz.
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 19200.0);
}

TEST_F (EngineTest, FailedLoadKeepsThePreviousSample)
{
    prepare (48000.0, 512);
    load (writeWav (folder.getChildFile ("good.wav"), 48000.0, 1, 4800, rampSample));
    ASSERT_EQ (engine->getSynth().getNumVoices(), Kerfmill_MainEngine::numVoices);

    auto text = folder.getChildFile ("bad.wav");
    text.replaceWithText ("not audio");
    auto directory = folder.getChildFile ("folder.wav");
    directory.createDirectory();

    // A text file, a directory, an endless device and a missing path; each must fail without
    // touching the loaded sample or its voices.
    for (const auto& bad : { text, directory, juce::File ("/dev/zero"), folder.getChildFile ("missing.wav") })
    {
        load (bad);
        EXPECT_DOUBLE_EQ (engine->getSampleLength(), 4800.0) << bad.getFullPathName();
        EXPECT_EQ (engine->getSynth().getNumVoices(), Kerfmill_MainEngine::numVoices);
        EXPECT_FALSE (engine->isSampleLoadPending());
    }
}

TEST_F (EngineTest, NewRateAfterARefusedFileReloadsTheSampleThatPlays)
{
    prepare (48000.0, 512);
    load (writeWav (folder.getChildFile ("good.wav"), 48000.0, 1, 4800, rampSample));
    load (juce::File ("/dev/zero"));
    ASSERT_DOUBLE_EQ (engine->getSampleLength(), 4800.0);

    // The reload reads good.wav, the file still playing, not the refused one: 4800 frames at 48
    // kHz become 9600 samples at 96 kHz.
    prepare (96000.0, 512);
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 9600.0);
}

TEST_F (EngineTest, HeadersClaimingTooMuchAudioAreRefusedAndLoadingGoesOn)
{
    prepare (48000.0, 512);
    load (writeWav (folder.getChildFile ("good.wav"), 48000.0, 1, 4800, rampSample));
    ASSERT_DOUBLE_EQ (engine->getSampleLength(), 4800.0);

    // Each header claims more audio than the loader accepts, by frame count, memory, channel count
    // or duration; the same path is rewritten for every claim.
    struct Claim { const char* name; juce::uint32 rate; juce::uint16 channels; juce::uint32 dataBytes; };
    const Claim claims[] = {
        { "3 s at 1 GHz: frame count beyond int", 1000000000u, 1, 3000000000u },
        { "2 s at 1 GHz: 8 GB of floats", 1000000000u, 1, 2000000000u },
        { "65535 channels: past the hard cap", 48000u, 65535, 65535u * 2000u },
        { "1 Hz: 200 s once resampled", 1u, 1, 200u },
    };

    // For example, the last claim is 200 bytes of mono audio at 1 Hz, 200 frames of one second
    // each, far beyond the 30 s limit shown earlier.
    for (const auto& c : claims)
    {
        load (writeClaimingWav (folder.getChildFile ("claim.wav"), c.rate, c.channels, 8, c.dataBytes));
        EXPECT_DOUBLE_EQ (engine->getSampleLength(), 4800.0) << c.name;
        EXPECT_FALSE (engine->isSampleLoadPending()) << c.name;
    }

    // The loader still serves the next file.
    load (writeWav (folder.getChildFile ("next.wav"), 48000.0, 1, 2400, rampSample));
    EXPECT_DOUBLE_EQ (engine->getSampleLength(), 2400.0);
}

TEST_F (EngineTest, FilesThatDecodeToNoFramesAtTheEngineRateAreRefused)
{
    prepare (48000.0, 512);
    load (writeWav (folder.getChildFile ("good.wav"), 48000.0, 1, 4800, rampSample));
    ASSERT_DOUBLE_EQ (engine->getSampleLength(), 4800.0);

    // Frames that exist at the file's own rate but come to less than one at the engine's.
    const std::pair<const char*, juce::File> files[] = {
        { "16 frames at 2147483647 Hz", writeClaimingWav (folder.getChildFile ("fastest.wav"), 2147483647u, 1, 8, 16) },
        { "1 frame at 96 kHz", writeWav (folder.getChildFile ("one.wav"), 96000.0, 1, 1, rampSample) },
    };

    for (const auto& [name, file] : files)
    {
        // Checked twice: the bare decode reports failure, and the engine path keeps the previous
        // sample and all its voices.
        EXPECT_FALSE (AudioFileLoader::decode (formats, file, 48000.0)->ok) << name;

        load (file);
        EXPECT_DOUBLE_EQ (engine->getSampleLength(), 4800.0) << name;
        EXPECT_EQ (engine->getSynth().getNumVoices(), Kerfmill_MainEngine::numVoices) << name;
        EXPECT_FALSE (engine->isSampleLoadPending()) << name;
    }
}

TEST_F (EngineTest, TwentyFourBitFlacLoadsAsWritten)
{
    // Negative samples are what the framework's reader shifts left (see how the build compiles
    // its audio-format code under the undefined-behaviour sanitizer).
    constexpr double rate = 48000.0;
    constexpr int length = 4800;
    // Left is a 0.75 sine and right a -0.5 sine, so both channels carry negative samples.
    const auto wave = [] (int ch, int i) { return (ch == 0 ? 0.75f : -0.5f) * std::sin (0.01f * (float) i); };
    const auto written = makeSignal (2, length, wave);

    const auto file = folder.getChildFile ("deep.flac");
    {
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (new juce::FileOutputStream (file), rate, 2,
                                                                               24, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (written, 0, length));
    }

    prepare (rate, 512);
    load (file);
    ASSERT_DOUBLE_EQ (engine->getSampleLength(), (double) length);

    const auto decoded = AudioFileLoader::decode (formats, file, rate);
    ASSERT_TRUE (decoded->ok);
    ASSERT_EQ (decoded->buffer.getNumChannels(), 2);
    ASSERT_EQ (decoded->buffer.getNumSamples(), length);
    // One step of 24-bit audio is 1 / 2^23; decoded samples may differ from the written floats by
    // two steps.
    constexpr float lsb24 = 1.0f / 8388608.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (decoded->buffer.getSample (ch, i), written.getSample (ch, i), 2.0f * lsb24) << ch << ", " << i;
}

TEST (AudioFileLoaderFailures, AThrowingDecodeIsReportedAsRefusedAndTheLoaderLivesOn)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto folder = makeTempFolder ("loader");
    const auto poisoned = writeWav (folder.getChildFile ("poisoned.wav"), 48000.0, 1, 480, rampSample);
    const auto fine = writeWav (folder.getChildFile ("fine.wav"), 48000.0, 1, 480, rampSample);

    // The finisher runs on the loader thread after the decode; here it fails as an allocation would.
    AudioFileLoader loader (formats, "Test loader", {}, [&] (DecodedAudio& decoded)
    {
        if (decoded.file == poisoned)
            throw std::bad_alloc();
    });

    // Polls takeResult until the loader hands a result over; the assignment inside the condition
    // keeps that result.
    const auto takeNext = [&]
    {
        std::unique_ptr<DecodedAudio> result;
        pumpUntil ([&] { return (result = loader.takeResult()) != nullptr; });
        return result;
    };

    // The exception thrown by the finisher must come back as a refused result, and the following
    // request must still be served.
    loader.request (poisoned, 48000.0);
    const auto refused = takeNext();
    ASSERT_NE (refused, nullptr);
    EXPECT_FALSE (refused->ok);

    loader.request (fine, 48000.0);
    const auto served = takeNext();
    ASSERT_NE (served, nullptr);
    EXPECT_TRUE (served->ok);
    EXPECT_EQ (served->buffer.getNumSamples(), 480);
}

TEST (AudioFileDecoding, DamagedSamplesBecomeSilenceAndLoudOnesStayAsTheyAre)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto folder = makeTempFolder ("decoding");

    // Samples that are no number or lie beyond 16 (+24 dBFS) are damage; up to it they are sound.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Pairs of a written value and what decoding must give; 16 itself is kept, while 16.5, the
    // huge values, NaN and both infinities become 0.
    const std::vector<std::pair<float, float>> valueAndDecoded { { 1.0e30f, 0.0f }, { 1.0e5f, 0.0f }, { 16.5f, 0.0f },
                                                                 { -16.5f, 0.0f }, { nan, 0.0f }, { inf, 0.0f },
                                                                 { -inf, 0.0f }, { 2.0f, 2.0f }, { -2.0f, -2.0f },
                                                                 { 16.0f, 16.0f } };
    constexpr int spacing = 100, offset = 50;
    constexpr float tone = 0.1f;
    // In every 100 samples the test value sits at offset 50 and the tone fills the rest, on both
    // channels.
    const auto file = writeFloatWav (folder.getChildFile ("damaged.wav"), 48000.0, 2, (int) valueAndDecoded.size() * spacing,
                                     [&] (int, int i) { return i % spacing == offset ? valueAndDecoded[(size_t) (i / spacing)].first : tone; });

    const auto asItIs = AudioFileLoader::decode (formats, file, 48000.0);
    ASSERT_TRUE (asItIs->ok);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t k = 0; k < valueAndDecoded.size(); ++k)
        {
            const auto at = (int) k * spacing + offset;
            EXPECT_EQ (asItIs->buffer.getSample (ch, at), valueAndDecoded[k].second) << valueAndDecoded[k].first;
            // The neighbour still holds the tone, so only the damaged sample itself is replaced.
            EXPECT_EQ (asItIs->buffer.getSample (ch, at + 1), tone) << valueAndDecoded[k].first;
        }

    // Resampled: nothing beyond the bound comes out, and the loud samples are still heard.
    for (const auto rate : { 44100.0, 96000.0 })
    {
        const auto resampled = AudioFileLoader::decode (formats, file, rate);
        ASSERT_TRUE (resampled->ok) << rate;
        EXPECT_TRUE (isClean (resampled->buffer)) << rate;
        const auto peak = resampled->buffer.getMagnitude (0, resampled->buffer.getNumSamples());
        // Interpolation around a 16 can overshoot it, so the resampled peak is held to
        // damageBound.
        EXPECT_LE (peak, FiniteSamples::damageBound) << rate;
        // The ±2 and 16 samples survive resampling, so the peak stays above 2.
        EXPECT_GT (peak, 2.0f) << rate;
    }

    // Finite samples near the largest float, which interpolation would carry past it.
    const auto loud = writeFloatWav (folder.getChildFile ("loud.wav"), 44100.0, 1, 4410,
                                     [] (int, int i) { return i % 2 == 0 ? 3.0e38f : -3.0e38f; });
    // Alternating ±3e38 lets interpolation overshoot past the largest float; the result must still
    // hold only finite values.
    const auto resampled = AudioFileLoader::decode (formats, loud, 48000.0);
    ASSERT_TRUE (resampled->ok);
    EXPECT_TRUE (isClean (resampled->buffer));
}

TEST_F (EngineTest, HostSpecificAlignmentWaitsForTheBeatWindow)
{
    // The host-specific flag is set before prepare, with 120 bpm at 44.1 kHz, so the scripted beat
    // positions decide when startedFlag is set.
    engine->setCubaseFlag();
    prepare (44100.0, 512);
    playHead.bpm = 120.0;
    playHead.playing = true;

    // From ppq 0 the beat fraction only reaches 512 / 44100 in the first block.
    render (512);
    EXPECT_FALSE (startedFlag);
    render (512);
    EXPECT_TRUE (startedFlag);

    // A block starting at fraction 0.5 cannot reach the window.
    playHead.playing = false;
    render (512);
    // The engine only sets the flag, so the test clears it by hand to see whether the next start
    // sets it again.
    startedFlag = false;
    playHead.playing = true;
    playHead.ppq = 8.5;
    render (512);
    EXPECT_FALSE (startedFlag);
}

TEST_F (EngineTest, VoicePositionsAreMinusOneWhileStoppedAndForIdleVoices)
{
    const auto allIdle = [this]
    {
        const auto positions = engine->getPlayPositions();
        // An idle voice reports noPosition, the same value used for every voice while the
        // transport is stopped.
        return std::all_of (positions.begin(), positions.end(), [] (float p) { return p == Kerfmill_MainEngine::noPosition; });
    };

    prepare (48000.0, 512);
    load (writeWav (folder.getChildFile ("pos.wav"), 48000.0, 1, 48000, rampSample));

    render (512);
    EXPECT_TRUE (allIdle()) << "stopped";

    playHead.playing = true;
    render (512); // every step is "no slice": no voice plays
    EXPECT_TRUE (allIdle()) << "playing, nothing sounds";

    // A sounding voice reports its place; once the slices are gone ("Delete All") and the notes
    // have ended, every voice is idle again and none reports the sample's start.
    sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
    for (int s = 0; s < 16; ++s)
        engine->parameterChanged ("grid_slicestep" + juce::String (s + 1), 0.0f);
    const auto anySounds = [this]
    {
        const auto positions = engine->getPlayPositions();
        // Only positions strictly between 0 and 1 count, so a voice that reports the sample's
        // start does not pass as sounding.
        return std::any_of (positions.begin(), positions.end(), [] (float p) { return p > 0.0f && p < 1.0f; });
    };
    // Up to 100 blocks, about a second at 48 kHz, for a step to reach a sounding voice.
    for (int b = 0; b < 100 && ! anySounds(); ++b)
        render (512);
    EXPECT_TRUE (anySounds());

    // Setting slice 1 back to emptySlot leaves no slice at all, so running notes must end and
    // their voices go idle.
    sliceData.slicePoints.setProperty (SliceData::sliceId (1), SliceData::emptySlot, nullptr);
    for (int b = 0; b < 100 && ! allIdle(); ++b)
        render (512);
    EXPECT_TRUE (allIdle()) << "playing after the slices are gone";
}

TEST_F (EngineTest, IdsOutsideTheSequencerMapChangeNothing)
{
    // None of these ids is one the sequencer maps, so none may write to a step.
    for (const auto* id : { "out_gain", "dummy", "grid_lockstep3" })
        engine->parameterChanged (id, 1.0f);

    // Slot 0's first step still holds its value from construction.
    EXPECT_EQ (engine->getPatternStore().snapshots[0].sliceStep[0].load(), 35);
}

TEST_F (EngineTest, HostLoopRestartsTheSequenceAfterTheJumpBack)
{
    prepare (48000.0, 512);
    playHead.playing = true;
    playHead.looping = true;
    playHead.loopStart = 0.0;
    playHead.loopEnd = 1.0;

    for (int s = 0; s < 16; ++s)
        engine->parameterChanged ("grid_slicestep" + juce::String (s + 1), 0.0f);
    // Slices, steps and the sample are set up before the first render, so the loop's first pass
    // already plays slice 0.
    sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
    load (writeWav (folder.getChildFile ("loop.wav"), 48000.0, 1, 48000, rampSample));

    // Play up to the jump back to the loop start: the block after it starts with a note-on.
    bool sawRestartNote = false;
    // The search stops after 200 blocks so a missing jump fails the expectation instead of looping
    // forever.
    for (int b = 0; b < 200 && ! sawRestartNote; ++b)
    {
        const auto before = playHead.ppq;
        render (512);
        // A ppq lower than before the block marks the host's jump back to the loop start.
        if (playHead.ppq < before)
        {
            render (512);
            for (const auto metadata : engine->getLastBlockMidi())
                if (metadata.getMessage().isNoteOn() && metadata.samplePosition == 0)
                    sawRestartNote = true;
            break;
        }
    }
    EXPECT_TRUE (sawRestartNote);
}

TEST (EngineTeardown, ProcessorGoesWhileASampleIsStillDecoding)
{
    // Twenty seconds of stereo at 44.1 kHz must be resampled to 48 kHz, which keeps the decode
    // busy long enough for each processor to be destroyed while it runs.
    const auto file = writeWav (makeTempFolder ("teardown").getChildFile ("big.wav"), 44100.0, 2, 44100 * 20, rampSample);
    for (int i = 0; i < 3; ++i)
    {
        KerfmillAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.loadingNewSample (file);
        // Destroyed at once, with the decode most likely still running.
    }
    // Reaching this line without a crash or hang over three rounds is the whole check.
    SUCCEED();
}
