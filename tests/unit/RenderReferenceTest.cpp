/*
 * Renders one scripted scene in two ways and requires them to agree within 1e-6 on both output
 * channels. The first way is the processor's full callback. The second is a juce::Synthesiser of
 * per-sample ReferenceVoices followed by a per-sample ReferenceOutputStage. SetUp builds the step
 * pattern, loads a generated WAV, runs one block so the decoded sound is installed, and gives that
 * same sound object to the reference synthesiser. For each block, the test applies any output
 * change that is due to both sides, runs the processor, then renders the MIDI that the engine
 * recorded for that block through the reference. The suite runs for five block sizes and for mono
 * and stereo samples.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "engine/ProbTable.h"
#include "support/BufferChecks.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <array>
#include <cmath>

using namespace kerfmill::test;

// The whole audio callback (sequencer, voices, output stage, limiter) against a plain per-sample
// rendering of the same notes: a voice loop and an output stage written sample by sample from
// their formulas, fed the note events the sequencer wrote for each block. Any change to how the
// product renders (segmenting, vectorising, block bookkeeping) has to keep this output.

namespace
{
    constexpr double rate = 48000.0;
    constexpr double tempo = 240.0;         // a step every 3000 samples
    // Two seconds at 48 kHz, so each of the four slices covers 24000 samples.
    constexpr int sampleLength = 96000;
    constexpr int numSlices = 4;            // slices of half a second: eight notes overlap
    constexpr int sceneLength = 76800;      // 1.6 s: enough for every voice to be taken
    // Largest absolute difference allowed between the two renderings at any sample.
    constexpr float tolerance = 1.0e-6f;
    // Given to the sequencer's generator in SetUp, so the random-slice steps pick the same slices
    // on every run.
    constexpr juce::int64 sequencerSeed = 23;
    constexpr int leftChannel = 0, rightChannel = 1;

    //==============================================================================
    /** A slice voice rendered sample by sample: linear interpolation, step level, attack and
        release ramps. The note start is the product's own, so the comparison is of rendering. */
    class ReferenceVoice : public SlicerVoice
    {
    public:
        using SlicerVoice::SlicerVoice;

        // The base note start runs first and places the note (start position, direction, gain).
        // The reference copies those values, so any difference comes from rendering alone.
        void startNote (int note, float velocity, juce::SynthesiserSound* newSound, int wheel) override
        {
            SlicerVoice::startNote (note, velocity, newSound, wheel);
            // Stays null when the base voice took no sound or the sound is not a SlicerSound;
            // renderNextBlock then adds nothing.
            sound = getCurrentlyPlayingSound() != nullptr ? dynamic_cast<const SlicerSound*> (newSound) : nullptr;

            if (sound == nullptr)
                return;

            position = getLastRenderedPosition();
            direction = isReversed() ? -1.0 : 1.0;
            gain = getGain();
            inRelease = false;
            // With an attack of 100 samples, the level steps 0, 0.01, 0.02 … and reaches 1 on the
            // hundredth sample.
            inAttack = sound->getAttackSamples() > 0;
            level = inAttack ? 0.0f : 1.0f;
            attackIncrement = inAttack ? 1.0f / (float) sound->getAttackSamples() : 0.0f;
            // With no release samples, the step is -1, so the first released sample already
            // reaches zero and ends the note.
            releaseIncrement = sound->getReleaseSamples() > 0 ? -1.0f / (float) sound->getReleaseSamples() : -1.0f;
        }

        // The attack is abandoned where it stands, and the release starts from the current level,
        // which may be below 1.
        void stopNote (float velocity, bool allowTailOff) override
        {
            SlicerVoice::stopNote (velocity, allowTailOff);
            inAttack = false;
            inRelease = true;
        }

        void renderNextBlock (juce::AudioBuffer<float>& out, int startSample, int numSamples) override
        {
            if (sound == nullptr || getCurrentlyPlayingSound() == nullptr)
                return;

            // A start position outside [0, getNumDataSamples()], or a NaN one, ends the note
            // before anything is added.
            if (! (position >= 0.0 && position <= (double) sound->getNumDataSamples()))
                return end();

            for (int n = startSample; n < startSample + numSamples; ++n)
            {
                // Linear interpolation between samples i and i + 1: position 10.25 gives 0.75 ×
                // s[10] + 0.25 × s[11].
                const auto i = (int) position;
                const auto a = (float) (position - (double) i);
                const auto read = [&] (int channel) { return sound->getSample (channel, i) * (1.0f - a) + sound->getSample (channel, i + 1) * a; };

                auto left = read (leftChannel) * gain;
                // A mono sample feeds its one channel to both sides.
                auto right = (sound->isStereo() ? read (rightChannel) : read (leftChannel)) * gain;

                // The level is applied before it is stepped, so the first attack sample is silent;
                // the level is then clamped to 1.
                if (inAttack)
                {
                    left *= level;
                    right *= level;
                    level += attackIncrement;

                    if (level >= 1.0f)
                    {
                        level = 1.0f;
                        inAttack = false;
                    }
                }
                else if (inRelease)
                {
                    // The release writes the level from before the step. From level 1 over 4
                    // samples, it writes 1, 0.75, 0.5 and 0.25, then the step to 0 ends the note
                    // without writing.
                    const auto oldLevel = level;
                    level += releaseIncrement;

                    if (level <= 0.0f)
                        return end();

                    left *= oldLevel;
                    right *= oldLevel;
                }

                // A mono output gets the average of the two sides.
                if (out.getNumChannels() > 1)
                {
                    out.addSample (leftChannel, n, left);
                    out.addSample (rightChannel, n, right);
                }
                else
                {
                    out.addSample (leftChannel, n, (left + right) * 0.5f);
                }

                position += direction;

                // Reversed playback ends when it drops below 0; forward playback ends when it
                // reaches getLength().
                if (position < 0.0 || position >= (double) sound->getLength())
                    return end();
            }
        }

    private:
        // Clearing the sound first makes later calls return early. clearCurrentNote frees the
        // voice for the synthesiser's next note.
        void end()
        {
            sound = nullptr;
            clearCurrentNote();
        }

        const SlicerSound* sound = nullptr;
        double position = 0.0, direction = 1.0;
        float gain = 0.0f, level = 0.0f, attackIncrement = 0.0f, releaseIncrement = 0.0f;
        bool inAttack = false, inRelease = false;
    };

    //==============================================================================
    /** Width, gain, lookahead limiter and level, one sample at a time. Targets are taken up at
        the start of each block, as the output stage does. */
    class ReferenceOutputStage
    {
    public:
        // Level is the parameter's plain value; set() converts it through the processor's
        // level-to-decibel mapping.
        struct Settings
        {
            float width = 1.0f, gainDecibels = 0.0f, level = 1.0f;
            bool limiterOn = false;
        };

        // Ramp lengths come from the product's constants. The gain and level ramps are in seconds,
        // advancing once per sample. The width ramp counts steps, floor(rate ×
        // widthRampBlocksPerHertz), because process() advances it once per block. All three ramps
        // are settled at the initial settings, so nothing ramps at the start.
        ReferenceOutputStage (double sampleRate, const Settings& initial)
        {
            width.reset ((int) std::floor (sampleRate * Kerfmill_MainOutProc::widthRampBlocksPerHertz));
            gain.reset (sampleRate, Kerfmill_MainOutProc::gainRampSeconds);
            level.reset (sampleRate, Kerfmill_MainOutProc::gainRampSeconds);
            set (initial);
            width.setCurrentAndTargetValue (width.getTargetValue());
            gain.setCurrentAndTargetValue (gain.getTargetValue());
            level.setCurrentAndTargetValue (level.getTargetValue());

            const auto rateAsFloat = (float) sampleRate;
            holdLength = (int) (rateAsFloat * ZvLimiter::lookaheadSeconds);
            // Raising the coefficient to the power attackSeconds × rate gives 0.01, so the
            // envelope covers 99 % of its distance in that time.
            attackCoefficient = std::pow (0.01f, 1.0f / (ZvLimiter::attackSeconds * rateAsFloat));
            releaseCoefficient = std::pow (0.01f, 1.0f / (ZvLimiter::releaseSeconds * rateAsFloat));
            // Starting at the threshold keeps the limiter gain at 1 until a louder peak arrives.
            envelope = heldPeak = threshold;
        }

        void set (const Settings& settings)
        {
            // Width is clamped to maxWidth, and the limiter switch takes effect at once, with no
            // ramp.
            width.setTargetValue (juce::jmin (settings.width, Kerfmill_MainOutProc::maxWidth));
            gain.setTargetValue (Kerfmill_MainOutProc::decibelsToLinear (settings.gainDecibels));
            level.setTargetValue (Kerfmill_MainOutProc::decibelsToLinear (Kerfmill_MainOutProc::levelToDecibels (settings.level)));
            limiterOn = settings.limiterOn;
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            const auto w = width.getNextValue();
            // Mid/side gains. At w = 1: mid = side = 0.5, which gives l' = l and r' = r, so that
            // case is skipped. At w = 0.5: mid 0.5, side 0.25. At w = 2: mid 1/3, side 2/3.
            const auto mid = 1.0f / juce::jmax (2.0f, w + 1.0f);
            const auto side = w * mid;
            auto* left = buffer.getWritePointer (leftChannel);
            auto* right = buffer.getWritePointer (rightChannel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                auto l = left[i], r = right[i];

                if (w != 1.0f)
                {
                    const auto sum = (l + r) * mid, difference = (r - l) * side;
                    l = sum - difference;
                    r = sum + difference;
                }

                const auto g = gain.getNextValue();
                l *= g;
                r *= g;

                // The peak never drops below the threshold, so the envelope stays at or above it
                // and the limiter gain stays at or below 1.
                const auto peak = juce::jmax (threshold, juce::jmax (std::abs (l), std::abs (r)));

                // A peak is held for holdLength samples unless a higher one replaces it sooner.
                if (++holdCounter >= holdLength || heldPeak < peak)
                {
                    heldPeak = peak;
                    holdCounter = 0;
                }

                // One-pole glide toward the held peak: the attack coefficient applies while
                // rising, the release coefficient while falling.
                envelope = heldPeak + (envelope - heldPeak) * (envelope < heldPeak ? attackCoefficient : releaseCoefficient);
                // When the limiter is bypassed, the envelope and the delay line keep running; only
                // the gain is forced to 1.
                const auto limiterGain = limiterOn ? threshold / envelope : 1.0f;

                // Output is the signal from holdLength samples earlier, wrapped by ringMask. The
                // gain, taken from current peaks, therefore lands on audio that arrives later.
                const auto readIndex = (writeIndex - holdLength) & ZvLimiter::ringMask;
                const auto delayedLeft = ringLeft[(size_t) readIndex], delayedRight = ringRight[(size_t) readIndex];
                ringLeft[(size_t) writeIndex] = l;
                ringRight[(size_t) writeIndex] = r;
                writeIndex = (writeIndex + 1) & ZvLimiter::ringMask;

                // Level is applied after the limiter, so a level ramp is not limited.
                const auto v = level.getNextValue();
                left[i] = delayedLeft * limiterGain * v;
                right[i] = delayedRight * limiterGain * v;
            }
        }

    private:
        juce::LinearSmoothedValue<float> width, gain, level;
        bool limiterOn = false;

        const float threshold = juce::Decibels::decibelsToGain (ZvLimiter::ceilingDecibels);
        int holdLength = 1, holdCounter = 0, writeIndex = 0;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, envelope = 1.0f, heldPeak = 1.0f;
        std::array<float, ZvLimiter::ringLength> ringLeft {}, ringRight {};
    };

    //==============================================================================
    /** A change of the output settings at a moment of the scene (taken up by the first block
        starting at or after it). */
    struct OutputChange
    {
        int atSample;
        ReferenceOutputStage::Settings settings;
    };

    // Starts narrow (width 0.5) at +6 dB with the limiter on.
    const ReferenceOutputStage::Settings initialOutput { 0.5f, 6.0f, 1.0f, true };
    const OutputChange outputChanges[] = {
        { 24000, { 1.5f, 1.0f, 1.0f, true } },      // gain and width ramps
        { 43000, { 1.5f, 1.0f, 1.0f, false } },     // limiter bypassed: its delay goes on
        { 57600, { 2.0f, 1.0f, 0.6f, true } },      // level ramp, width at its ceiling
    };

    // Magnitude stays within 0.5: a sine of at most 0.45 plus a pattern term within ±0.05.
    float sampleValue (int channel, int i)
    {
        // A tone per channel plus a pattern that changes every sample, so that a read off by one
        // sample shows.
        return 0.45f * (float) std::sin (0.0123 * (channel + 1) * i) + 0.05f * (float) ((i * 7919) % 1001 - 500) / 500.0f;
    }

    /** Block size and sample channel count. */
    class RenderReference : public ::testing::TestWithParam<std::tuple<int, int>>
    {
    protected:
        // Output parameters are set before prepareToPlay. The reference stage likewise starts
        // settled at initialOutput.
        void SetUp() override
        {
            const auto [blockSize, sampleChannels] = GetParam();

            playHead.sampleRate = rate;
            playHead.bpm = tempo;
            processor.setPlayHead (&playHead);
            setOutput (initialOutput);
            processor.prepareToPlay (rate, blockSize);

            auto& points = processor.sliceData.slicePoints;
            // Slice starts at 0, 0.25, 0.5 and 0.75 of the sample; the end is at 1.0.
            for (int n = 1; n <= numSlices; ++n)
                points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSlices, nullptr);
            points.setProperty (SliceData::sliceEndId, 1.0, nullptr);

            // Fixed and random slices, one empty step, reversed steps (step 0 reads back to the
            // sample start, the last slice forward runs to its end), levels from 0 to 2, repeats.
            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                // Steps 2, 5, 9 and 13 pick random slices, step 11 plays none, and the rest play
                // slice step % 4. Volumes: step 7 is silent; steps 4, 9 and 14 are at 2; the
                // others are 0.3 + 0.1 × (step % 8), so step 3 gives 0.6.
                const auto isRandom = step == 2 || step == 5 || step == 9 || step == 13;
                const auto slice = isRandom ? SliceValue::random : step == 11 ? SliceValue::none : step % numSlices;
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) slice);
                processor.setValueToValueTree (ParamIndex::revStep + step, (float) (step == 0 || step == 3 || step == 6 || step == 12));
                processor.setValueToValueTree (ParamIndex::volStep + step, step == 7 ? 0.0f : step % 5 == 4 ? 2.0f : 0.3f + 0.1f * (float) (step % 8));
            }

            // Parameter ids count steps from 1, so step 5 is "grid_sdivstep6".
            for (const auto& [step, division] : { std::pair { 5, 3 }, { 9, 1 }, { 2, 6 }, { 10, 5 } })
                processor.engine->parameterChanged ("grid_sdivstep" + juce::String (step + 1), (float) division);

            auto& sequencer = processor.engine->getSequencer();
            // Poly mode lets notes overlap so that voices get taken.
            sequencer.isMonoMode = false;
            sequencer.getGenerator().useFixedSeed (sequencerSeed);

            processor.loadingNewSample (writeWav (makeTempFolder ("reference").getChildFile ("scene.wav"), rate,
                                                  sampleChannels, sampleLength, sampleValue));
            // SetUp stops here if decoding never finishes.
            ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));

            // One block installs the decoded sound in the synth, before the play head is set
            // playing at the end of SetUp.
            juce::AudioBuffer<float> installBlock (2, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (installBlock, midi);
            ASSERT_EQ (processor.engine->getSynth().getNumSounds(), 1);

            // The reference plays the product's own sound: same sample data, same lengths.
            reference.setCurrentPlaybackSampleRate (rate);
            // The reference shares the product's sound object, which is why it must be destroyed
            // first.
            reference.addSound (processor.engine->getSynth().getSound (0));
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
            // Same voice count as the product, so voices are taken at the same moments.
            for (int i = 0; i < Slicer::numVoices; ++i)
                reference.addVoice (new ReferenceVoice (spec, processor.engine->getPatternStore(), shapeTable1, shapeTable2));

            playHead.playing = true;
        }

        void setOutput (const ReferenceOutputStage::Settings& settings)
        {
            processor.setValueToValueTree (ParamIndex::outWidth, settings.width);
            processor.setValueToValueTree (ParamIndex::outGain, settings.gainDecibels);
            processor.setValueToValueTree (ParamIndex::outLevel, settings.level);
            processor.setValueToValueTree (ParamIndex::outLimit, settings.limiterOn ? 1.0f : 0.0f);
        }

        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        ProbTable shapeTable1, shapeTable2;
        juce::Synthesiser reference;    // destroyed first: it shares the processor's sound
    };
}

TEST_P (RenderReference, CallbackMatchesThePerSampleRenderingOfTheSameNotes)
{
    const auto blockSize = std::get<0> (GetParam());
    ReferenceOutputStage referenceStage (rate, initialOutput);
    juce::AudioBuffer<float> real (2, blockSize), expected (2, blockSize);
    juce::MidiBuffer hostMidi;
    size_t nextChange = 0;
    int mostVoices = 0;
    float loudest = 0.0f;

    // The last block may be short: with blocks of 4096, the scene is 18 full blocks plus one of
    // 3072 samples.
    for (int done = 0; done < sceneLength; done += blockSize)
    {
        const auto n = juce::jmin (blockSize, sceneLength - done);

        // A change is applied at the first block starting at or after its sample. With blocks of
        // 4096, the change at 24000 lands at 24576.
        for (; nextChange < std::size (outputChanges) && outputChanges[nextChange].atSample <= done; ++nextChange)
        {
            setOutput (outputChanges[nextChange].settings);
            referenceStage.set (outputChanges[nextChange].settings);
        }

        real.setSize (2, n, false, false, true);
        expected.setSize (2, n, false, false, true);
        hostMidi.clear();
        processor.processBlock (real, hostMidi);
        // Advanced after processing, so the next block sees the later position.
        playHead.advance (n);
        mostVoices = juce::jmax (mostVoices, countActiveVoices (processor.engine->getSynth()));

        {
            juce::ScopedNoDenormals noDenormals;
            expected.clear();
            // The reference plays exactly the note events the engine wrote for this block.
            reference.renderNextBlock (expected, processor.engine->getLastBlockMidi(), 0, n);
            referenceStage.process (expected);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // Stops at the first mismatch and reports its channel and its sample within the
                // scene.
                ASSERT_NEAR (real.getSample (ch, i), expected.getSample (ch, i), tolerance)
                    << "channel " << ch << ", sample " << done + i;
                loudest = juce::jmax (loudest, std::abs (real.getSample (ch, i)));
            }
    }

    // The scene did what it is for: notes overlapped until voices were taken, and sounded.
    EXPECT_EQ (mostVoices, Slicer::numVoices);
    EXPECT_GT (loudest, 0.5f);
}

// 37 does not divide the scene length. Test names read like block37_mono.
INSTANTIATE_TEST_SUITE_P (BlockSizesAndSampleChannels, RenderReference,
                          ::testing::Combine (::testing::Values (1, 37, 64, 512, 4096), ::testing::Values (2, 1)),
                          [] (const auto& info)
                          {
                              return "block" + std::to_string (std::get<0> (info.param))
                                     + (std::get<1> (info.param) == 2 ? "_stereo" : "_mono");
                          });
