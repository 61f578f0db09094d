/*
 * Tests the step sequencer through SequencerRig. Each test sets parameters by their IDs, plays a
 * number of samples in blocks of a chosen size, and compares the events (note on or off, note
 * number, velocity, sample) or the sequencer's state with numbers worked out by hand. These
 * numbers come from 120 bpm at 48 kHz unless a test says otherwise. The two helpers in the unnamed
 * namespace filter event lists for those comparisons. The last test runs the block and parameter
 * paths on a thread of its own under an allocation counter.
 */
#include <gtest/gtest.h>
#include "SequencerTestRig.h"
#include "support/AllocationGuard.h"
#include <set>
#include <thread>

using kerfmill::test::SeqEvent;
using kerfmill::test::SequencerRig;

namespace
{
    // 120 bpm at 48 kHz is 24000 samples a beat, so a sixteenth is 24000 / 4 = 6000 and sixteen of
    // them make 96000.
    constexpr juce::int64 cycle48k = 96000;     // one 16-step cycle at 120 bpm, 48 kHz, speed 0
    constexpr int step48k = 6000;

    // Keeps every event of one note number, both ons and offs, in their order.
    std::vector<SeqEvent> eventsFor (const std::vector<SeqEvent>& events, int note)
    {
        std::vector<SeqEvent> result;

        for (const auto& e : events)
            if (e.note == note)
                result.push_back (e);

        return result;
    }

    // Keeps only the note-offs, in their order.
    std::vector<SeqEvent> noteOffs (const std::vector<SeqEvent>& events)
    {
        std::vector<SeqEvent> result;

        for (const auto& e : events)
            if (! e.isNoteOn)
                result.push_back (e);

        return result;
    }
}

//==============================================================================
TEST (TrigSeqTiming, StepsFallOnSixteenthsAt120Bpm)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (16);

    EXPECT_DOUBLE_EQ (rig.seq.getSamplesPerBeat(), 24000.0);
    EXPECT_EQ (rig.seq.getSamplesPer16th(), 6000);

    const auto ons = SequencerRig::noteOnSamples (rig.play (cycle48k, 512));
    ASSERT_EQ (ons.size(), 16u);

    // Step k begins at k * 6000, so the last of the 16 begins at 90000, inside the 96000 samples
    // played.
    for (size_t k = 0; k < ons.size(); ++k)
        EXPECT_EQ (ons[k], (juce::int64) k * step48k);
}

TEST (TrigSeqTiming, SpeedTwoGivesQuarterNoteSteps)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (16);
    rig.set ("seq_spd", 2.0f);

    // With speed 2 a step lasts a beat (24000 samples), and the one extra sample takes in the
    // fifth step at 96000.
    const auto ons = SequencerRig::noteOnSamples (rig.play (4 * 24000 + 1, 1024));
    EXPECT_EQ (ons, (std::vector<juce::int64> { 0, 24000, 48000, 72000, 96000 }));
}

TEST (TrigSeqTiming, HostAlignmentRunsOnePartInAMillionBehind)
{
    SequencerRig rig;
    rig.seq.syncToHost (4.0);
    // The phase is the host position over a four-beat cycle, scaled by 1 - 1e-6: 4 beats give
    // 0.999999 and 2 beats give 0.5 * 0.999999.
    EXPECT_NEAR (rig.seq.getPhase(), 0.999999, 1e-12);

    rig.seq.syncToHost (2.0);
    EXPECT_NEAR (rig.seq.getPhase(), 0.4999995, 1e-12);
}

//==============================================================================
namespace
{
    /** A busy pattern: slices of different lengths, divisions, groove, a window of 12 (so the
        cycle count matters), random slices on steps with several hits (each hit resolves its own
        slice, from the rig's seeded generator) and mono off (its cut sits at the block's end by
        design). */
    std::vector<SeqEvent> playBusyPattern (int blockSize)
    {
        SequencerRig rig;
        rig.sampleLength = 480000.0;
        rig.seq.isMonoMode = false;
        // The second argument is the end point, so the last slice runs from 0.5 to 0.9 of the
        // sample.
        rig.setSlices ({ 0.0, 0.05, 0.08, 0.2, 0.21, 0.5 }, 0.9);

        // Steps cycle through slices 0 to 5, all of which exist.
        for (int s = 1; s <= 16; ++s)
            rig.set ("grid_slicestep" + juce::String (s), (float) (s % 6));

        // 35 is the value for no slice on a step; 32 (steps 4 and 6) picks a random slice.
        rig.set ("grid_slicestep7", 35.0f);
        rig.set ("grid_onoffstep9", 0.0f);
        rig.set ("grid_sdivstep2", 1.0f);
        rig.set ("grid_sdivstep4", 3.0f);
        rig.set ("grid_sdivstep6", 2.0f);
        rig.set ("grid_sdivstep11", 5.0f);
        rig.set ("grid_sdivstep12", 7.0f);
        rig.set ("grid_slicestep4", 32.0f);
        rig.set ("grid_slicestep6", 32.0f);
        rig.set ("seq_size", 11.0f);
        rig.set ("groove_amt", 0.5f);

        // Four cycles and a part of a fifth, so the window of 12 wraps several times.
        return rig.play (4 * cycle48k + 1234, blockSize);
    }
}

TEST (TrigSeqBlocks, EveryEventLandsOnTheSameSampleWhateverTheBlockSize)
{
    // Left out by design: the mono cut (numSamples - 11), the 100-sample floor after a block's
    // end, and several steps beginning in one block, which all depend on the block itself.
    const auto reference = playBusyPattern (1);
    // These bounds keep the comparison meaningful: over 60 notes and at least four different
    // slices.
    ASSERT_GT (SequencerRig::noteOnSamples (reference).size(), 60u);
    const auto slices = SequencerRig::noteOnSlices (reference);
    ASSERT_GT (std::set<int> (slices.begin(), slices.end()).size(), 3u);

    for (int blockSize : { 33, 64, 100, 441, 512, 1000, 2048, 4096 })
    {
        const auto events = playBusyPattern (blockSize);
        EXPECT_EQ (events, reference) << "block size " << blockSize;
        EXPECT_EQ (SequencerRig::noteOnSlices (events), slices) << "block size " << blockSize;
    }
}

TEST (TrigSeqBlocks, DivisionRepeatHitsFollowTheTriggerSampleNotTheBlocks)
{
    // 44.1 kHz, 120 bpm: samplesPer16th 5512, division 1 repeats after (int) (5512 * 0.49) = 2700.
    for (int blockSize : { 64, 512, 1000, 3000 })
    {
        SequencerRig rig (44100.0);
        rig.seq.isMonoMode = false;
        rig.setEqualSlicesOnEveryStep (2);
        rig.set ("grid_sdivstep1", 1.0f);
        rig.set ("grid_sdivstep2", 1.0f);
        ASSERT_EQ (rig.seq.getSamplesPer16th(), 5512);

        // The 11000 samples end before step 2, whose phase reaches 2/16 only at 2 * 5512.5 =
        // 11025.
        const auto ons = SequencerRig::noteOnSamples (rig.play (11000, blockSize));
        // Step 1 begins at sample 5512, the first whose phase reaches 1/16 of the cycle.
        EXPECT_EQ (ons, (std::vector<juce::int64> { 0, 2700, 5512, 5512 + 2700 })) << "block size " << blockSize;
    }
}

TEST (TrigSeqBlocks, DivisionPatternsPlayTheirHits)
{
    SequencerRig rig;
    rig.seq.isMonoMode = false;
    rig.setEqualSlicesOnEveryStep (4);
    rig.set ("grid_sdivstep1", 3.0f);   // 1 1 1, 0.3 of a sixteenth apart
    rig.set ("grid_sdivstep2", 2.0f);   // 0 1 0: the first hit is silent
    rig.set ("grid_sdivstep3", 7.0f);   // 0 0 1

    const auto ons = SequencerRig::noteOnSamples (rig.play (3 * step48k, 256));
    // Division 3 spaces its hits 0.3 * 6000 = 1800 apart, and division 7 plays only its third hit,
    // at 3600. Division 2's audible second hit comes 0.49 * 6000 = 2940 into its step.
    EXPECT_EQ (ons, (std::vector<juce::int64> { 0, 1800, 3600, 6000 + 2940, 12000 + 3600 }));
}

TEST (TrigSeqBlocks, CycleWrapBetweenBlocksAdvancesTheWindowLikeOneInsideABlock)
{
    // A window of 12: the step after the first wrap is counter 16, which plays step 4. The wrap
    // falls on sample 96000, a block boundary for 1000-sample blocks and inside one for 512.
    for (int blockSize : { 1000, 512 })
    {
        SequencerRig rig;
        rig.setEqualSlicesOnEveryStep (16);
        rig.set ("seq_size", 11.0f);

        // Ten samples past the wrap, so the last event is the step that begins at 96000.
        const auto events = rig.play (cycle48k + 10, blockSize);
        ASSERT_FALSE (events.empty());
        EXPECT_TRUE (events.back().isNoteOn);
        EXPECT_EQ (events.back().sample, cycle48k);
        // Note numbers run step + 16 * n, so note % 16 gives the step that played.
        EXPECT_EQ (events.back().note % 16, 4) << "block size " << blockSize;
        EXPECT_EQ (rig.seq.getCycleCount(), 1);
    }
}

TEST (TrigSeqBlocks, RestartRoundedUpToStep16DoesNotStall)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (16);
    rig.play (94000, 500);

    // The restart lands in the last 1/32 of the cycle: it plays from 16 (step 0 of the window).
    const auto restart = rig.block (500, true, 0);
    ASSERT_EQ (SequencerRig::noteOnNumbers (restart).size(), 1u);
    EXPECT_EQ (restart.front().sample, 94000);
    EXPECT_EQ (rig.seq.getCurrentStep(), 16);

    // The wrap then falls on a block boundary (sample 96000); the sequence carries on.
    const auto after = SequencerRig::noteOnSamples (rig.play (cycle48k + 14000 - 94500, 500));
    EXPECT_EQ (after, (std::vector<juce::int64> { 96000, 102000, 108000 }));
}

//==============================================================================
TEST (TrigSeqSteps, GrooveDelaysOddStepsByFourTenthsOfAStep)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (16);
    rig.set ("groove_amt", 1.0f);

    const auto ons = SequencerRig::noteOnSamples (rig.play (4 * step48k, 256));
    // Odd steps move by 0.4 * 6000 = 2400, so 6000 becomes 8400 and 18000 becomes 20400.
    EXPECT_EQ (ons, (std::vector<juce::int64> { 0, 8400, 12000, 20400 }));
}

TEST (TrigSeqSteps, NoSliceOrOffStepPlaysNothingButMovesTheStepValue)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (4);
    rig.set ("grid_slicestep1", 35.0f);
    rig.set ("grid_onoffstep2", 0.0f);

    std::vector<int> stepValues;
    std::vector<SeqEvent> events;

    // 3 * 6000 / 500 = 36 blocks, which cover steps 0 to 2.
    for (int b = 0; b < 3 * step48k / 500; ++b)
    {
        const auto blockEvents = rig.block (500);
        events.insert (events.end(), blockEvents.begin(), blockEvents.end());
        const auto value = rig.stepValue();

        // Records each new step value once and skips blocks that report none.
        if (! value.isVoid() && (stepValues.empty() || stepValues.back() != (int) value))
            stepValues.push_back ((int) value);
    }

    EXPECT_EQ (stepValues, (std::vector<int> { 0, 1, 2 }));
    // Only step 2 sounds: step 0 holds no slice and step 1 is off.
    EXPECT_EQ (SequencerRig::noteOnSamples (events), (std::vector<juce::int64> { 12000 }));
}

TEST (TrigSeqSteps, MonoCutEndsTheSoundingNoteBeforeTheBlockEnd)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (2);      // slices of 48000 samples outlast a step

    const auto events = rig.play (step48k + 600, 512);
    // Step 1 begins at 6000, in the block 5632..6143.
    EXPECT_EQ (events, (std::vector<SeqEvent> { { true, 0, 64, 0 }, { true, 1, 64, 6000 }, { false, 0, 0, 5632 + 512 - 11 } }));
}

TEST (TrigSeqSteps, VelocityFollowsTheAccent)
{
    struct Case { float amount, factor; int velocity; };

    // Defaults give 63.5, rounded to 64; an accent of 1 on a factor of 0 gives 0.95 * 127.
    for (const auto& c : { Case { 0.0f, 1.0f, 64 }, Case { 1.0f, 0.0f, 121 }, Case { -50.0f, 0.0f, 1 } })
    {
        SequencerRig rig;
        rig.setEqualSlicesOnEveryStep (4);
        rig.set ("acc_amt", c.amount);
        rig.set ("acc_slider1", c.factor);
        // One 100-sample block holds step 0's note-on and nothing else.
        const auto events = rig.play (100, 100);
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].velocity, c.velocity) << "accent " << c.amount << ", factor " << c.factor;
    }
}

TEST (TrigSeqSteps, NinthTriggerOfAStepReusesItsNoteNumber)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (16);
    rig.set ("seq_strt", 3.0f);
    // A window of one step from step 3 replays it every 6000 samples.
    rig.set ("seq_size", 0.0f);

    // Nine triggers, at 0 to 48000. The note number climbs by 16 each time and comes back to 3 on
    // the ninth.
    const auto notes = SequencerRig::noteOnNumbers (rig.play (8 * step48k + 1, 1000));
    EXPECT_EQ (notes, (std::vector<int> { 3, 19, 35, 51, 67, 83, 99, 115, 3 }));
}

TEST (TrigSeqSteps, ReusedNoteNumberDropsTheOlderPendingNoteOff)
{
    SequencerRig rig;
    rig.seq.isMonoMode = false;
    rig.sampleLength = 480000.0;            // one slice of 10 s: every note outlasts nine steps
    rig.setSlices ({ 0.0 });
    rig.set ("seq_strt", 3.0f);
    rig.set ("seq_size", 0.0f);
    // Step 4 counts from 1, so it is the step at index 3 that plays the window's only slice.
    rig.set ("grid_slicestep4", 0.0f);

    auto events = rig.play (9 * step48k, 1000);
    rig.set ("grid_onoffstep4", 0.0f);      // no further notes
    // 600000 more samples leave time for every pending note-off to come out.
    const auto later = rig.play (600000, 1000);
    events.insert (events.end(), later.begin(), later.end());

    const auto release = rig.releaseLead();
    // The first note 3 (at 0) would end at 480000 - release; the ninth (at 48000) replaced it.
    EXPECT_EQ (eventsFor (events, 3), (std::vector<SeqEvent> { { true, 3, 0, 0 }, { true, 3, 0, 48000 },
                                                               { false, 3, 0, 48000 + 480000 - release } }));
    // Nine note-ons but only eight offs, because the reused note 3 dropped the first one.
    EXPECT_EQ (noteOffs (events).size(), 8u);
}

TEST (TrigSeqSteps, TransportStopReleasesEveryPendingNote)
{
    SequencerRig rig;
    rig.seq.isMonoMode = false;
    rig.setEqualSlicesOnEveryStep (1);
    // With one slice spanning the whole sample, the notes at 0, 6000 and 12000 are all still
    // pending.
    rig.play (2 * step48k + 10, 1000);
    ASSERT_EQ (rig.seq.getNumPendingNotes(), 3);
    ASSERT_EQ ((int) rig.stepValue(), 2);

    // The false argument stops the transport for this block. Every pending note ends on its last
    // sample, and the step value becomes -1.
    const auto stop = rig.block (256, false);
    const auto blockStart = rig.position - 256;
    EXPECT_EQ (stop, (std::vector<SeqEvent> { { false, 0, 0, blockStart + 255 }, { false, 1, 0, blockStart + 255 },
                                              { false, 2, 0, blockStart + 255 } }));
    EXPECT_EQ ((int) rig.stepValue(), -1);
    EXPECT_EQ (rig.seq.getNumPendingNotes(), 0);
    // With nothing pending, a second stopped block gives no events.
    EXPECT_TRUE (rig.block (256, false).empty());
}

TEST (TrigSeqSteps, LastSliceEndsAtTheEndPoint)
{
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.25, 0.5 }, 0.8);
    rig.set ("grid_slicestep1", 2.0f);

    const auto events = rig.play (40000, 512);
    const auto length = 0.3 * rig.sampleLength;
    // Slice 2 runs from 0.5 to the end point at 0.8, which is 0.3 of the sample, and its note-off
    // comes releaseLead samples before that end.
    EXPECT_EQ (events, (std::vector<SeqEvent> { { true, 0, 0, 0 }, { false, 0, 0, (juce::int64) length - rig.releaseLead() } }));
    EXPECT_NEAR (rig.store.sliceLengths[2].load(), length, 0.01);
    EXPECT_EQ (rig.store.currentSlices[0].load(), 2);
}

TEST (TrigSeqSteps, ShortNoteEndsNoSoonerThanAHundredSamplesAfterItsBlock)
{
    SequencerRig rig;
    rig.sampleLength = 960.0;               // slice 0 lasts 480 samples
    rig.setSlices ({ 0.0, 0.5 });
    rig.set ("grid_slicestep1", 0.0f);

    const auto events = rig.play (4096, 1024);
    // The 480-sample slice would end inside the first block. Its note-off is pushed to 100 samples
    // after that block's end, at 1124.
    EXPECT_EQ (noteOffs (events), (std::vector<SeqEvent> { { false, 0, 0, 1024 + 100 } }));
}

TEST (TrigSeqSteps, RandomSliceStaysAmongThePresentSlices)
{
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.3, 0.6 });

    for (int s = 1; s <= 16; ++s)
        rig.set ("grid_slicestep" + juce::String (s), 32.0f);

    std::set<int> slices;

    // Four cycles in 1000-sample blocks; the slice of every step is read only in blocks where a
    // note began.
    for (int b = 0; b < 4 * cycle48k / 1000; ++b)
        if (! SequencerRig::noteOnNumbers (rig.block (1000)).empty())
            for (int s = 0; s < 16; ++s)
                slices.insert (rig.store.currentSlices[(size_t) s].load());

    // Random picks stay within the three slices that exist.
    EXPECT_EQ (slices, (std::set<int> { 0, 1, 2 }));
}

TEST (TrigSeqSteps, WeightedSliceValuesFromLoadedStateResolveToNothingWithEmptyTables)
{
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.5 });
    juce::ValueTree tree ("snapstate");

    for (int s = 1; s <= 16; ++s)
    {
        // 33 and 34 are the weighted slice values; with empty tables they resolve to 35, the value
        // for no slice.
        tree.setProperty ("grid_slicestep" + juce::String (s), s % 2 == 0 ? 33 : 34, nullptr);
        tree.setProperty ("grid_onoffstep" + juce::String (s), 1, nullptr);
    }

    tree.setProperty ("seq_size", 15, nullptr);
    rig.store.loadSnapStateFromValueTree (0, tree);

    EXPECT_TRUE (SequencerRig::noteOnSamples (rig.play (cycle48k, 1000)).empty());
    EXPECT_EQ (rig.store.currentSlices[0].load(), 35);
}

TEST (TrigSeqSteps, PlaysTheSelectedSnapshotAndRecordsIt)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (4);      // written into snapshot 0
    rig.set ("ptrn_snap", 5.0f);
    // Snapshot 5 is now selected, so this change is written into it and not into snapshot 0.
    rig.set ("grid_slicestep1", 3.0f);      // snapshot 5
    EXPECT_EQ (rig.store.playingSnapshot.load(), 5);

    const auto events = rig.play (step48k + 1, 1000);
    // Playing step48k + 1 samples covers steps 0 and 1 of snapshot 5.
    EXPECT_EQ (SequencerRig::noteOnNumbers (events), (std::vector<int> { 0 }));   // snapshot 5's step 2 holds no slice
    EXPECT_EQ (rig.store.currentSlices[0].load(), 3);
    EXPECT_EQ (rig.store.playingSnapshot.load(), 5);
}

TEST (TrigSeqSteps, HeldStepsBeginNothingNew)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (4);
    rig.play (1000, 1000);

    std::vector<SeqEvent> held;

    for (int b = 0; b < 8; ++b)
    {
        // The fourth argument holds the steps: 8000 samples pass step 1's start at 6000, yet the
        // step stays 0 and no note begins.
        const auto events = rig.block (1000, true, -1, true);
        held.insert (held.end(), events.begin(), events.end());
    }

    EXPECT_TRUE (SequencerRig::noteOnSamples (held).empty());
    EXPECT_EQ (rig.seq.getCurrentStep(), 0);
}

TEST (TrigSeqSteps, ProcessingBlocksAndParameterChangesOffTheMessageThreadDoNotAllocate)
{
    SequencerRig rig;
    rig.seq.isMonoMode = false;
    rig.setEqualSlicesOnEveryStep (16);
    rig.set ("grid_sdivstep1", 3.0f);
    rig.set ("grid_slicestep2", 32.0f);
    rig.set ("seq_dir", 5.0f);
    rig.play (512, 512);

    const juce::String volumeId ("grid_volstep3"), snapshotId ("ptrn_snap"), speedId ("seq_spd");
    // Starts at 1 so the check fails unless the thread stored the counter's reading.
    std::size_t allocations = 1;

    // Stands in for the audio thread.
    std::thread audio ([&]
    {
        kerfmill::test::ScopedAllocationCounter counter;

        for (int b = 0; b < 400; ++b)
        {
            rig.midi.clear();
            // Syncs to the host position, in host beats, before each block, as the processor does.
            rig.seq.syncToHost ((double) rig.position / rig.samplesPerHostBeat());
            // Block 200 passes 0 in place of -1, and the last block is not playing, so those paths
            // also run under the counter.
            rig.seq.processBlock (rig.midi, rig.queue, b < 399, rig.sampleLength, 240, b == 200 ? 0 : -1, false, 512);
            rig.seq.parameterChanged (volumeId, 0.5f);
            // The snapshot and the speed change on every block, so their parameter paths are also
            // counted.
            rig.seq.parameterChanged (snapshotId, (float) (b % 3));
            rig.seq.parameterChanged (speedId, (float) (b % 2));
            rig.position += 512;
        }

        allocations = counter.getCount();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
}
