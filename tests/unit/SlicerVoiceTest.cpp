/*
 * Tests the slicer synthesiser and its voices by building an instrument from a sample buffer with
 * createInstrument, swapping it into a Slicer and playing notes. Before each note the StepData
 * store is filled as the sequencer would leave it. The fixture owns the store, both shape tables
 * and every loaded buffer, all declared before the synthesiser so they outlive it. Each test sets
 * slice markers and a step's slice, level and direction, triggers a note-on and renders blocks
 * with an empty MIDI buffer. It then compares output samples with values worked out from a ramp or
 * constant sample.
 */
#include <gtest/gtest.h>
#include "support/BufferChecks.h"
#include "engine/Kerfmill_SlicerEngine.h"
#include "engine/ProbTable.h"
#include "engine/StepData.h"
#include <cmath>

namespace
{
    // Sample rate for most tests; the envelope and twenty-second tests pass their own.
    constexpr double defaultRate = 44100.0;
    constexpr int midiChannel = 1;
    // Length of the ramp sample, so rampValue (i) equals sample i of the left channel of makeRamp
    // (rampLength, …).
    constexpr int rampLength = 1000;

    /** left[i] = i / numSamples; a second channel holds half of that, so the channels differ. */
    juce::AudioBuffer<float> makeRamp (int numSamples, int numChannels)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, (float) i / (float) numSamples * (ch == 0 ? 1.0f : 0.5f));

        return buffer;
    }

    // Every channel holds `value` throughout, so the output shows only the envelope and gain.
    juce::AudioBuffer<float> makeConstant (int numSamples, int numChannels, float value)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);

        return buffer;
    }

    // Left-channel value at `index` of the ramp sample; rampValue (249) is 0.249.
    float rampValue (int index) { return (float) index / (float) rampLength; }

    class SlicerVoiceTest : public ::testing::Test
    {
    protected:
        // State the voices read at note-on: slice markers, each step's slice choice, and each
        // snapshot's level and reverse lanes.
        StepData store;
        ProbTable shapeTable1, shapeTable2;
        // Every sample buffer stays untouched until the synthesiser (declared after it) is gone.
        std::vector<std::unique_ptr<juce::AudioBuffer<float>>> samples;
        Slicer synth;

        /** A sound on `newSample` and 8 voices, built the way the engine does off the audio thread. */
        Slicer::Instrument prepare (juce::AudioBuffer<float> newSample, double rate = defaultRate)
        {
            // createInstrument gets a reference to the stored buffer; the unique_ptr keeps that
            // buffer at one address even when the vector reallocates.
            samples.push_back (std::make_unique<juce::AudioBuffer<float>> (std::move (newSample)));
            const juce::dsp::ProcessSpec spec { rate, 512, 2 };
            return Slicer::createInstrument (*samples.back(), rate, spec, store, shapeTable1, shapeTable2);
        }

        void load (juce::AudioBuffer<float> newSample, double rate = defaultRate)
        {
            // The playback rate is set before the swap; the swap test expects the incoming voice
            // to report defaultRate.
            synth.setCurrentPlaybackSampleRate (rate);
            auto instrument = prepare (std::move (newSample), rate);
            // swapInstrument hands the previous sound and voices back in `instrument`, which goes
            // out of scope here.
            synth.swapInstrument (instrument);
        }

        /** Slice starts 0.. (the rest empty) and the end point. */
        void setSlices (std::initializer_list<double> starts, double endPoint = 1.0)
        {
            // Every slot, the end point's included, is first marked empty so markers from an
            // earlier case cannot linger.
            for (auto& position : store.slicePositions)
                position.store (StepData::emptySlot);

            size_t slot = 0;

            for (auto start : starts)
                store.slicePositions[slot++].store (start);

            // Written after the clearing loop, which also covered the end point's slot.
            store.slicePositions[StepData::endPointIndex].store (endPoint);
        }

        /** What the sequencer leaves in the store before a note-on of `step` (any of its 8
            note numbers). */
        void setStep (int step, int slice, double level = 1.0, bool reversed = false, int snapshot = 0)
        {
            // Each step owns the notes step, step + numSteps, step + 2·numSteps and so on; filling
            // them all lets a test reach the step through any one, as the slice-bound test does
            // with note 3 + 16.
            store.currentSlices[(size_t) step].store (slice);
            for (int note = step; note < StepData::numNotes; note += StepData::numSteps)
                store.noteSlices[(size_t) note].store (slice);
            // Level and reverse go into the chosen snapshot only, and that snapshot becomes the
            // playing one; the others keep what they held.
            store.playingSnapshot.store (snapshot);
            store.snapshots[(size_t) snapshot].volStep[(size_t) step].store (level);
            store.snapshots[(size_t) snapshot].revStep[(size_t) step].store (reversed);
        }

        // Voice 0 by default: with every voice idle, the tests expect a single note-on to land on
        // it.
        SlicerVoice& voice (int index = 0) { return *dynamic_cast<SlicerVoice*> (synth.getVoice (index)); }

        juce::AudioBuffer<float> render (int numSamples, int numChannels = 2)
        {
            juce::AudioBuffer<float> out (numChannels, numSamples);
            // Cleared so that samples no voice writes read as exactly 0, which the silence checks
            // compare with ==.
            out.clear();
            synth.renderNextBlock (out, juce::MidiBuffer(), 0, numSamples);
            EXPECT_TRUE (kerfmill::test::isClean (out));
            return out;
        }

        /** Samples written after the attack carry the sample value times the gain only. */
        int firstSteadySample() { return dynamic_cast<SlicerSound&> (*synth.getSound (0)).getAttackSamples() + 1; }
    };
}

//==============================================================================
struct EnvelopeCase
{
    // Rate of the case and the attack and release lengths, in samples, the sound must report at
    // that rate.
    double rate;
    int attackSamples;
    int releaseSamples;
};

class SlicerEnvelopeTest : public SlicerVoiceTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P (SlicerEnvelopeTest, AttackRampsUpAndReleaseFadesToSilenceOverTheirLengths)
{
    const auto param = GetParam();
    // One second of constant 1.0 in one channel, so each output sample equals the envelope level.
    load (makeConstant ((int) param.rate, 1, 1.0f), param.rate);
    const auto& sound = dynamic_cast<SlicerSound&> (*synth.getSound (0));
    EXPECT_EQ (sound.getAttackSamples(), param.attackSamples);
    EXPECT_EQ (sound.getReleaseSamples(), param.releaseSamples);

    setSlices ({ 0.0 });
    // Step 0 plays slice 0 at level 1, forward.
    setStep (0, 0);
    synth.noteOn (midiChannel, 0, 1.0f);
    const auto attack = render (1000);

    // During the attack sample k is k / A; with A = 154, sample 77 is 0.5.
    for (int k = 0; k < param.attackSamples; ++k)
        ASSERT_NEAR (attack.getSample (0, k), (float) k / (float) param.attackSamples, 1.0e-4f) << k;

    // The level accumulates in single precision, so it may reach 1 one sample late.
    EXPECT_NEAR (attack.getSample (0, param.attackSamples), 1.0f, 1.0e-5f);
    EXPECT_EQ (attack.getSample (0, param.attackSamples + 1), 1.0f);
    EXPECT_EQ (attack.getSample (0, 999), 1.0f);

    // allowTailOff is true: the voice stays active and fades instead of stopping.
    synth.noteOff (midiChannel, 0, 0.0f, true);
    EXPECT_TRUE (voice().isVoiceActive());
    const auto release = render (1000);

    // The level falls by 1/R per sample; the sample at which it reaches 0 is not written (in
    // single precision a residue of the order of 1e-8 may take one sample more).
    for (int k = 0; k < param.releaseSamples; ++k)
        ASSERT_NEAR (release.getSample (0, k), 1.0f - (float) k / (float) param.releaseSamples, 1.0e-4f) << k;

    EXPECT_NEAR (release.getSample (0, param.releaseSamples), 0.0f, 1.0e-6f);

    // After the release every sample is exactly 0.
    for (int k = param.releaseSamples + 1; k < 1000; ++k)
        ASSERT_EQ (release.getSample (0, k), 0.0f) << k;

    // The voice frees itself once its release has run out.
    EXPECT_FALSE (voice().isVoiceActive());
}

INSTANTIATE_TEST_SUITE_P (Rates, SlicerEnvelopeTest,
                          ::testing::Values (EnvelopeCase { 44100.0, 154, 220 }, EnvelopeCase { 48000.0, 168, 240 }));

//==============================================================================
struct SliceCase
{
    const char* name;
    std::vector<double> starts;
    double endPoint;
    int slice;
    double expectedStart;
    double expectedLength;
};

TEST_F (SlicerVoiceTest, SliceBoundsFollowTheMarkers)
{
    // Starts and lengths are in samples of the 1000-sample ramp: the 0.3-sample marker clamps to
    // sample 0, the 0.25 marker gives 249 rather than 250, and equal markers still give a
    // one-sample slice.
    const SliceCase cases[] = {
        { "marker within the lead starts at sample 0", { 0.0003, 0.5 }, 1.0, 0, 0.0, 500.0 },
        { "inner slice starts just before its marker", { 0.0, 0.25, 0.5 }, 1.0, 1, 249.0, 250.0 },
        { "last slice ends at the end point", { 0.0, 0.5 }, 0.8, 1, 499.0, 300.0 },
        { "equal markers give one sample", { 0.25, 0.25, 0.5 }, 1.0, 0, 249.0, 1.0 },
    };

    load (makeRamp (rampLength, 1));

    for (const auto& c : cases)
    {
        // Clears every marker and sets the end point; the starts come as a vector, so they are
        // written by hand.
        setSlices ({}, c.endPoint);

        for (size_t i = 0; i < c.starts.size(); ++i)
            store.slicePositions[i].store (c.starts[i]);

        setStep (3, c.slice);
        // Note 3 + 16 reaches step 3 through noteSlices, not through its own number.
        synth.noteOn (midiChannel, 3 + 16, 1.0f);
        auto* playing = &voice();
        EXPECT_DOUBLE_EQ (playing->getSliceStart(), c.expectedStart) << c.name;
        EXPECT_DOUBLE_EQ (playing->getSliceLength(), c.expectedLength) << c.name;
        // Stopped without tail-off, then 500 samples are rendered, more than the 220-sample
        // release, so the next case starts with idle voices.
        synth.allNotesOff (0, false);
        render (500);
    }
}

TEST_F (SlicerVoiceTest, ForwardNotePlaysFromTheSliceStartOnwards)
{
    load (makeRamp (rampLength, 1));
    setSlices ({ 0.0, 0.25, 0.5 });
    // Step 5 plays slice 1, whose 0.25 marker gives a start of 249.
    setStep (5, 1);
    synth.noteOn (midiChannel, 5, 1.0f);
    const auto out = render (600);

    // Sliced at 249: after the attack the output is the ramp read from there on, past the
    // slice's own end (the note-off ends a slice, not the voice).
    for (int k = firstSteadySample(); k < 600; ++k)
        ASSERT_FLOAT_EQ (out.getSample (0, k), rampValue (249 + k)) << k;

    // 249 + 599 stays below 1000, so the sample has not run out.
    EXPECT_TRUE (voice().isVoiceActive());
}

TEST_F (SlicerVoiceTest, ReversedNotePlaysBackwardsAndEndsSilentlyAtTheSampleStart)
{
    load (makeRamp (rampLength, 1));
    setSlices ({ 0.0, 0.2 });
    // Step 0 plays slice 0 reversed; slice 0 ends at the 0.2 marker.
    setStep (0, 0, 1.0, true);
    synth.noteOn (midiChannel, 0, 1.0f);
    EXPECT_TRUE (voice().isReversed());
    const auto out = render (400);

    // Slice 0 spans 200 samples, so the voice starts at 200 and reads down to 0.
    for (int k = firstSteadySample(); k <= 200; ++k)
        ASSERT_FLOAT_EQ (out.getSample (0, k), rampValue (200 - k)) << k;

    // Once the read position passes sample 0 the voice writes nothing more and ends.
    for (int k = 201; k < 400; ++k)
        ASSERT_EQ (out.getSample (0, k), 0.0f) << k;

    EXPECT_FALSE (voice().isVoiceActive());
}

TEST_F (SlicerVoiceTest, ForwardNoteNeverStoppedEndsAtTheEndOfTheSound)
{
    load (makeRamp (rampLength, 1));
    // End point 1.0, so slice 1 runs to the sample's last value.
    setSlices ({ 0.0, 0.5 });
    setStep (0, 1);
    synth.noteOn (midiChannel, 0, 1.0f);
    const auto out = render (800);

    // Slice 1 starts at 499; sample 999, the last one, is written at 500.
    EXPECT_FLOAT_EQ (out.getSample (0, 500), rampValue (999));
    EXPECT_FALSE (voice().isVoiceActive());

    for (int k = 501; k < 800; ++k)
        ASSERT_EQ (out.getSample (0, k), 0.0f) << k;
}

TEST_F (SlicerVoiceTest, GainFollowsTheStepLevelNotTheVelocity)
{
    struct LevelCase { double level; float expectedGain; };
    // Levels above 2 clamp to 2, negative ones to 0 and NaN gives 0; the 0.1 velocity leaves every
    // gain unchanged.
    const LevelCase cases[] = { { 1.0, 1.0f }, { 0.5, 0.5f }, { 2.0, 2.0f }, { 0.0, 0.0f },
                                { 3.5, 2.0f }, { -1.0, 0.0f }, { std::nan (""), 0.0f } };

    // 4000 samples of 0.25: nothing runs out within 400 samples, and sample 300 lies past the
    // 154-sample attack.
    load (makeConstant (4000, 1, 0.25f));
    setSlices ({ 0.0 });

    for (const auto& c : cases)
    {
        // Snapshot 4, so the level is read from a snapshot other than 0.
        setStep (7, 0, c.level, false, 4);
        synth.noteOn (midiChannel, 7, 0.1f);
        const auto out = render (400);
        EXPECT_FLOAT_EQ (out.getSample (0, 300), 0.25f * c.expectedGain) << c.level;
        EXPECT_FLOAT_EQ (out.getSample (1, 300), 0.25f * c.expectedGain) << c.level;
        EXPECT_TRUE (voice().isVoiceActive()) << "a silent step still holds its voice";
        // Stopped with tail-off, then rendered past the release so the next case starts from idle
        // voices.
        synth.allNotesOff (0, true);
        render (400);
    }
}

TEST_F (SlicerVoiceTest, LevelAndReverseComeFromThePlayingSnapshot)
{
    load (makeConstant (4000, 1, 1.0f));
    setSlices ({ 0.0 });
    setStep (2, 0, 0.5, false, 0);
    // Snapshot 9 gets 1.5 for step 2 while snapshot 0 holds 0.5; making 9 the playing one must
    // select 1.5.
    store.snapshots[9].volStep[2].store (1.5);
    store.playingSnapshot.store (9);
    synth.noteOn (midiChannel, 2, 1.0f);
    EXPECT_FLOAT_EQ (render (400).getSample (0, 300), 1.5f);
}

TEST_F (SlicerVoiceTest, MonoSampleReachesBothChannelsAndMonoOutputGetsTheAverage)
{
    load (makeRamp (rampLength, 1));
    setSlices ({ 0.0 });
    setStep (0, 0);
    synth.noteOn (midiChannel, 0, 1.0f);
    const auto stereoOut = render (400);

    // A mono source reaches both output channels sample for sample.
    for (int k = 0; k < 400; ++k)
        ASSERT_EQ (stereoOut.getSample (0, k), stereoOut.getSample (1, k)) << k;

    // Rules out both channels being silent, which would also pass the equality loop.
    EXPECT_GT (stereoOut.getSample (0, 300), 0.0f);

    synth.allNotesOff (0, true);
    render (400);
    // Stereo ramp: left holds i / 1000 and right half that; the slices and step 0 stay as set
    // above.
    load (makeRamp (rampLength, 2));
    synth.noteOn (midiChannel, 0, 1.0f);
    const auto monoOut = render (400, 1);
    // A one-channel output gets the average of both channels: (1 + 0.5) / 2 = 0.75 of the left
    // ramp value.
    EXPECT_FLOAT_EQ (monoOut.getSample (0, 300), 0.75f * rampValue (300));
}

TEST_F (SlicerVoiceTest, StopWithoutTailOffStillFadesOut)
{
    load (makeConstant (4000, 2, 1.0f));
    setSlices ({ 0.0 });
    setStep (0, 0);
    synth.noteOn (midiChannel, 0, 1.0f);
    // 500 samples bring the voice past its attack to full level.
    render (500);

    // allowTailOff is false, yet the voice stays active and fades over the release length instead
    // of cutting off.
    synth.allNotesOff (0, false);
    ASSERT_TRUE (voice().isVoiceActive());
    const auto out = render (500);
    const auto release = dynamic_cast<SlicerSound&> (*synth.getSound (0)).getReleaseSamples();

    // The fade is linear from 1: with 220 release samples, sample 110 is about 0.5 and sample 220
    // is 0.
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 1.0f);
    EXPECT_NEAR (out.getSample (0, release / 2), 0.5f, 0.01f);
    EXPECT_EQ (out.getSample (0, release), 0.0f);
    EXPECT_FALSE (voice().isVoiceActive());
}

TEST_F (SlicerVoiceTest, OnlyTheFirstTwentySecondsArePlayable)
{
    constexpr double lowRate = 1000.0;    // keeps a 25-second sample small
    // Twenty seconds at lowRate.
    constexpr int playable = 20000;
    auto longSample = juce::AudioBuffer<float> (1, 25000);

    for (int i = 0; i < longSample.getNumSamples(); ++i)
        longSample.setSample (0, i, (float) i / 25000.0f);

    load (std::move (longSample), lowRate);
    const auto& sound = dynamic_cast<SlicerSound&> (*synth.getSound (0));
    // The sound reports the capped length, not the buffer's 25000 samples.
    ASSERT_EQ (sound.getLength(), playable);

    // Fractions are of the capped length: 0.5 lies at sample 10000 - lead.
    setSlices ({ 0.0, 0.5, 0.9 });
    setStep (0, 1);
    synth.noteOn (midiChannel, 0, 1.0f);
    // The 0.5 marker falls at 10000 of the capped length, and the voice starts 10 samples before
    // it.
    EXPECT_DOUBLE_EQ (voice().getSliceStart(), 9990.0);
    synth.allNotesOff (0, true);
    render (100);

    setStep (0, 2);
    // Slice 2 starts near 18000, so within 4000 samples the forward voice reaches the cap and
    // stops.
    synth.noteOn (midiChannel, 0, 1.0f);
    const auto out = render (4000);
    auto loudest = 0.0f;

    for (int k = 0; k < out.getNumSamples(); ++k)
        loudest = std::max (loudest, out.getSample (0, k));

    // The loudest value is that of index 19999; nothing from the 5000 samples past the cap is
    // heard.
    EXPECT_FLOAT_EQ (loudest, (float) (playable - 1) / 25000.0f);
    EXPECT_FALSE (voice().isVoiceActive());
}

TEST_F (SlicerVoiceTest, ReadsPastThePlayableLengthAreSilent)
{
    const auto data = makeConstant (30, 2, 1.0f);
    // Built directly, with no synthesiser, so its samples can be read.
    const SlicerSound exact (data, defaultRate);

    // The sound holds 4 samples more than the 30 it was given: the guard samples.
    EXPECT_EQ (exact.getNumDataSamples(), 34);
    EXPECT_EQ (exact.getSample (0, 29), 1.0f);

    // Indices at and past the playable length, guard samples included, and negative indices all
    // read as 0.
    for (int index : { 30, 31, 32, 33, 34, 1000, -1 })
    {
        EXPECT_EQ (exact.getSample (0, index), 0.0f) << index;
        EXPECT_EQ (exact.getSample (1, index), 0.0f) << index;
    }

    // A quarter of the way from sample 29 (1.0) to sample 30 (0.0) is 0.75, so the neighbour past
    // the end reads as silence.
    EXPECT_FLOAT_EQ (exact.interpolate (0, 29, 0.25f), 0.75f);

    // A buffer longer than the playable length: the guard samples still read as silence.
    const SlicerSound capped (data, 1.0);
    // At rate 1 the twenty-second cap is 20 samples, fewer than the buffer's 30.
    EXPECT_EQ (capped.getLength(), 20);
    EXPECT_EQ (capped.getSample (0, 19), 1.0f);
    EXPECT_EQ (capped.getSample (0, 20), 0.0f);
}

TEST_F (SlicerVoiceTest, ReversedLastSliceStartsInTheGuardSamplesWithoutReadingPastTheBuffer)
{
    load (makeConstant (rampLength, 2, 1.0f));
    setSlices ({ 0.0 }, 1.0);
    setStep (0, 0, 1.0, true);
    synth.noteOn (midiChannel, 0, 1.0f);
    // Reversed, slice 0 runs to end point 1.0, so the voice starts at 1000, just past the playable
    // samples.
    EXPECT_DOUBLE_EQ (voice().getLastRenderedPosition(), 1000.0);

    const auto out = render (1200);
    // Sample 0 reads the silent guard sample.
    EXPECT_EQ (out.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (out.getSample (0, 300), 1.0f);
    EXPECT_FALSE (voice().isVoiceActive());
}

TEST_F (SlicerVoiceTest, OutOfRangeStateNeverLeavesAVoiceStuck)
{
    struct StateCase
    {
        const char* name;
        int slice;
        double marker;
        bool plays;
    };

    // `plays` says whether sample 300 must be audible: slices outside the table and a marker past
    // the end are silent, while a marker before the start, NaN or infinity still play. In every
    // case the voice must be idle after 2000 samples.
    const StateCase cases[] = {
        { "negative slice", -3, 0.0, false },
        { "slice beyond the table", 40, 0.0, false },
        { "marker far past the end", 0, 3.0, false },
        { "marker before the start", 0, -7.0, true },
        { "marker not a number", 0, std::nan (""), true },
        { "marker infinite", 0, HUGE_VAL, true },
    };

    load (makeConstant (rampLength, 2, 1.0f));

    for (const auto& c : cases)
    {
        setSlices ({ c.marker });
        setStep (1, c.slice, 1.0, false, 0);
        store.playingSnapshot.store (77);    // out of range too: read as the last snapshot
        synth.noteOn (midiChannel, 1, 1.0f);
        const auto out = render (2000);

        EXPECT_FALSE (voice().isVoiceActive()) << c.name;
        EXPECT_EQ (out.getSample (0, 300) > 0.0f, c.plays) << c.name;
    }
}

TEST_F (SlicerVoiceTest, NoteStealingSharesTheEightVoices)
{
    load (makeConstant (4000, 2, 0.125f));
    setSlices ({ 0.0 });

    // Every step plays slice 0, so all ten notes find a slice.
    for (int step = 0; step < StepData::numSteps; ++step)
        setStep (step, 0);

    // Ten notes onto eight voices: the last two must take voices already playing.
    for (int note = 0; note < 10; ++note)
        synth.noteOn (midiChannel, note, 1.0f);

    int active = 0;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        active += synth.getVoice (i)->isVoiceActive() ? 1 : 0;

    EXPECT_EQ (synth.getNumVoices(), Slicer::numVoices);
    // Every voice is busy after the ten note-ons.
    EXPECT_EQ (active, Slicer::numVoices);
    // Renders with stolen voices so they pass through the buffer check too.
    render (512);
}

TEST_F (SlicerVoiceTest, SwappingTheInstrumentHandsBackTheOldVoicesAndSound)
{
    load (makeConstant (4000, 2, 1.0f));
    setSlices ({ 0.0 });
    setStep (0, 0);
    // A note is playing when the swap happens.
    synth.noteOn (midiChannel, 0, 1.0f);
    render (100);

    const auto* oldSound = synth.getSound (0).get();
    const auto* oldVoice = synth.getVoice (0);
    // A 2000-sample mono sample of 0.5, differing from the first in length and value.
    auto instrument = prepare (makeConstant (2000, 1, 0.5f));
    synth.swapInstrument (instrument);

    // The swap exchanges contents: the instrument passed in now holds the previous sound and
    // voice.
    EXPECT_EQ (instrument.sounds[0].get(), oldSound);
    EXPECT_EQ (instrument.voices[0], oldVoice);
    EXPECT_EQ (synth.getNumVoices(), Slicer::numVoices);
    // The incoming voices start idle even though a note was playing before the swap.
    EXPECT_FALSE (voice().isVoiceActive());
    EXPECT_EQ (dynamic_cast<SlicerSound&> (*synth.getSound (0)).getLength(), 2000);
    // The new voice reports the rate the synthesiser plays at.
    EXPECT_EQ (voice().getSampleRate(), defaultRate);

    synth.noteOn (midiChannel, 0, 1.0f);
    // Channel 1 carries the mono 0.5 sample, so the new sound is the one played.
    EXPECT_FLOAT_EQ (render (400).getSample (1, 300), 0.5f);
}
