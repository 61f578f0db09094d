/*
 * Drives the sequencer's chainer through a test rig and checks what it publishes. The rig's
 * chainPosition value, the chainer's own slot and step counter, and the snapshot that plays are
 * each checked. A step is one call of process(), and host alignment sets the slot and counter from
 * a host position. Whatever is published reaches chainPosition only after flushPositions(), so
 * every test calls that before it reads the value.
 */
#include <gtest/gtest.h>
#include "SequencerTestRig.h"

using kerfmill::test::SequencerRig;

namespace
{
    /** Runs `steps` chain steps; returns (step number, published slot) at each change. */
    std::vector<std::pair<int, int>> publishedSlots (SequencerRig& rig, int steps)
    {
        // Holds one (step, value) pair for each change: a slot held for 15 steps adds nothing
        // after its first step.
        std::vector<std::pair<int, int>> changes;

        for (int step = 1; step <= steps; ++step)
        {
            // Each step is processed and then flushed, because the value read below is only
            // current after flushPositions().
            rig.seq.getChainer().process();
            rig.seq.flushPositions();
            const auto value = rig.chainPosition.getValue();

            // A void value means nothing has been published yet, so it is skipped and never
            // compared with an earlier slot.
            if (! value.isVoid() && (changes.empty() || changes.back().second != (int) value))
                changes.emplace_back (step, (int) value);
        }

        return changes;
    }
}

TEST (Chainer, PublishesEachSlotWhenOn)
{
    SequencerRig rig;
    rig.set ("ptrn_chn_onoff", 1.0f);
    rig.seq.alignChainerToHost (0.0);

    // The counter starts at 0 and reaches 16 on the sixteenth step, moving to slot 1. After slot 3
    // it comes back to 0 at step 64, a chain of four slots.
    EXPECT_EQ (publishedSlots (rig, 64), (std::vector<std::pair<int, int>> { { 1, 0 }, { 16, 1 }, { 32, 2 }, { 48, 3 }, { 64, 0 } }));
}

TEST (Chainer, IncrementTwoMovesEveryFourSteps)
{
    SequencerRig rig;
    rig.set ("ptrn_chn_onoff", 1.0f);
    rig.set ("ptrn_chn_inc", 2.0f);
    rig.seq.alignChainerToHost (0.0);

    // With an increment of 2 the slot changes every four steps here, at steps 4, 8 and 12, instead
    // of every sixteen.
    EXPECT_EQ (publishedSlots (rig, 12), (std::vector<std::pair<int, int>> { { 1, 0 }, { 4, 1 }, { 8, 2 }, { 12, 3 } }));
}

TEST (Chainer, StartOffsetWrapsThroughTheSlotTable)
{
    SequencerRig rig;
    rig.set ("ptrn_chn_onoff", 1.0f);
    rig.set ("ptrn_chn_strt", 20.0f);
    rig.set ("ptrn_chn_stpsnap6", 9.0f);
    rig.seq.alignChainerToHost (1.0);      // four steps in: slot 0, counter 4

    auto& chainer = rig.seq.getChainer();
    int snapshot = -1;

    for (int step = 0; step < 12; ++step)
        snapshot = chainer.process();      // the twelfth step moves to slot 1: index (20 + 1) mod 16

    // After the move the chainer's slot is 1, while the published position (64) is the table index
    // 5 and the snapshot returned is the 9 set through ptrn_chn_stpsnap6.
    EXPECT_EQ (chainer.getSlot(), 1);
    EXPECT_EQ (snapshot, 9);
    rig.seq.flushPositions();
    EXPECT_EQ ((int) rig.chainPosition.getValue(), 5);
}

TEST (Chainer, HostSyncDerivesTheSlotFromThePosition)
{
    SequencerRig rig;
    rig.set ("ptrn_chn_onoff", 1.0f);
    rig.seq.alignChainerToHost (10.0);     // n = 40: slot 2, counter 8

    // 40 = 2 × 16 + 8, so alignment gives slot 2 with 8 steps already counted.
    EXPECT_EQ (rig.seq.getChainer().getSlot(), 2);
    EXPECT_EQ (rig.seq.getChainer().getStepCounter(), 8);
    // Eight more steps bring the counter from 8 to 16, so slot 3 appears on step 8.
    EXPECT_EQ (publishedSlots (rig, 8), (std::vector<std::pair<int, int>> { { 1, 2 }, { 8, 3 } }));
}

TEST (Chainer, AlignedSlotIsReducedIntoTheChain)
{
    SequencerRig rig;
    rig.seq.alignChainerToHost (1000.0);   // n = 4000: 250 slots in, a chain of 4

    // 4000 = 250 × 16 steps, and 250 reduced into the chain of 4 gives slot 2.
    EXPECT_EQ (rig.seq.getChainer().getSlot(), 250 % 4);
}

TEST (Chainer, OffChainerStillPublishesTheSyncedSlotOnceAfterTransportStart)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (4);
    rig.position = (juce::int64) (10.0 * rig.samplesPerHostBeat());   // the transport starts at ppq 10

    std::vector<int> seen;

    // Forty blocks of 1000 samples each with the chainer off; only distinct published values are
    // kept.
    for (int b = 0; b < 40; ++b)
    {
        rig.block (1000);
        rig.seq.flushPositions();
        const auto value = rig.chainPosition.getValue();

        if (! value.isVoid() && (seen.empty() || seen.back() != (int) value))
            seen.push_back ((int) value);
    }

    // With false as the second argument, the chain position read after the flush is -1.
    rig.block (1000, false);
    rig.seq.flushPositions();
    seen.push_back ((int) rig.chainPosition.getValue());

    // The synced slot 2 appears once and is then replaced by -1, with nothing in between.
    EXPECT_EQ (seen, (std::vector<int> { 2, -1 }));
}

TEST (Chainer, OnChainerPicksTheSnapshotPlayed)
{
    SequencerRig rig;
    rig.setEqualSlicesOnEveryStep (4);     // snapshot 0
    rig.set ("ptrn_snap", 3.0f);
    rig.setEqualSlicesOnEveryStep (4);     // snapshot 3
    rig.set ("ptrn_snap", 0.0f);
    rig.set ("ptrn_chn_stpsnap2", 3.0f);
    rig.set ("ptrn_chn_inc", 2.0f);        // four steps per slot
    rig.set ("ptrn_chn_onoff", 1.0f);

    std::vector<int> playing;

    // Sixty blocks are run, and the playing snapshot is recorded only for blocks whose output
    // holds note-ons, so there is one entry per played step.
    for (int b = 0; b < 10 * 6; ++b)
        if (! kerfmill::test::SequencerRig::noteOnNumbers (rig.block (1000)).empty())
            playing.push_back (rig.store.playingSnapshot.load());

    // Slot 0 plays from the first step, slot 1 (snapshot 3) from the fourth, slot 2 from the eighth.
    EXPECT_EQ (playing, (std::vector<int> { 0, 0, 0, 3, 3, 3, 3, 0, 0, 0 }));
}
