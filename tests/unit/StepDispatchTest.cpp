/*
 * Checks how the sequencer dispatches parameter changes into the pattern store, its snapshot trees
 * and its own timing. A table of rows drives one parameterised test: each row selects snapshot 7,
 * sets one parameter, then checks the stored field and which snapshot's tree, if any, took the
 * property. Further tests cover speed retiming, snapshot selection and its mirrored Value, and
 * changes made off the message thread. Those changes reach the store at once but reach trees and
 * Values only after applyPendingTreeWrites and flushPositions run. The remaining tests cover slice
 * and shape tables and how slice points mirror into slicePositions.
 */
#include <gtest/gtest.h>
#include "SequencerTestRig.h"
#include "support/TestHelpers.h"
#include <thread>

using kerfmill::test::SequencerRig;

namespace
{
    struct DispatchCase
    {
        const char* name;
        const char* id;
        float value;
        // Reads the stored field back as a double, so one comparison serves integer, boolean and
        // float fields.
        std::function<double (const StepData&)> field;
        double expectedField;
        int treeSnapshot;           // snapshot whose tree gets the property, -1 for none
        // The value the tree should hold; it is compared both as a var and as text, so a change of
        // type fails too.
        juce::var expectedTree;
    };

    // Lets gtest print a row by its name instead of its bytes.
    void PrintTo (const DispatchCase& c, std::ostream* os) { *os << c.name; }

    class StepDispatch : public ::testing::TestWithParam<DispatchCase> {};

    constexpr int current = 7;      // the snapshot selected while the rows run

    // For example, grid_onoffstep5 at 0.4 is stored as 1 with true in the tree. grid_decstep1 at 0
    // stores 0.01 while the tree keeps 0.0, and grid_atkstep1 at 1.0 stores 0.7 while the tree
    // keeps 1.0.
    const DispatchCase dispatchCases[] = {
        { "WeightedSliceFromHostStoresNone", "grid_slicestep1", 33.0f, [] (const StepData& s) -> double { return s.snapshots[current].sliceStep[0].load(); }, 35, current, 35 },
        { "RandomSliceKept", "grid_slicestep16", 32.0f, [] (const StepData& s) -> double { return s.snapshots[current].sliceStep[15].load(); }, 32, current, 32 },
        { "OnOffAboveZeroIsOn", "grid_onoffstep5", 0.4f, [] (const StepData& s) -> double { return s.snapshots[current].onOffStep[4].load(); }, 1, current, true },
        { "ReverseTruncated", "grid_revstep2", 0.7f, [] (const StepData& s) -> double { return s.snapshots[current].revStep[1].load(); }, 0, current, 0 },
        { "AttackShapedInStoreNotInTree", "grid_atkstep1", 1.0f, [] (const StepData& s) -> double { return s.snapshots[current].atkStep[0].load(); }, 0.7, current, 1.0 },
        { "GateZeroStoresItsFloor", "grid_decstep1", 0.0f, [] (const StepData& s) -> double { return s.snapshots[current].decStep[0].load(); }, 0.01, current, 0.0 },
        { "LevelStored", "grid_volstep3", 1.5f, [] (const StepData& s) -> double { return s.snapshots[current].volStep[2].load(); }, 1.5, current, 1.5 },
        { "DivisionStored", "grid_sdivstep4", 3.0f, [] (const StepData& s) -> double { return s.snapshots[current].subDivStep[3].load(); }, 3, current, 3 },
        { "ProbabilityStored", "grid_probstep9", 0.25f, [] (const StepData& s) -> double { return s.snapshots[current].probStep[8].load(); }, 0.25, current, 0.25 },
        { "GrooveLandsInSnapshotZero", "groove_amt", 0.5f, [] (const StepData& s) -> double { return s.snapshots[0].grooveAmount.load(); }, 0.5, 0, 0.5 },
        { "AccentLandsInSnapshotZero", "acc_amt", 0.25f, [] (const StepData& s) -> double { return s.snapshots[0].accentAmount.load(); }, 0.25, 0, 0.25 },
        { "SpeedInSnapshotZeroTreeOfCurrent", "seq_spd", 2.0f, [] (const StepData& s) -> double { return s.snapshots[0].seqSpeed.load(); }, 2, current, 2 },
        { "DirectionInCurrent", "seq_dir", 3.0f, [] (const StepData& s) -> double { return s.snapshots[current].seqDir.load(); }, 3, current, 3 },
        { "SizeInCurrent", "seq_size", 4.0f, [] (const StepData& s) -> double { return s.snapshots[current].seqSize.load(); }, 4, current, 4 },
        { "LockIsNotSequencerState", "grid_lockstep3", 1.0f, [] (const StepData& s) -> double { return s.snapshots[current].sliceStep[2].load(); }, 35, -1, {} },
        { "OutputParameterIgnored", "out_gain", 6.0f, [] (const StepData& s) -> double { return s.snapshots[0].grooveAmount.load(); }, 0, -1, {} },
    };
}

TEST_P (StepDispatch, StoresTheValueAndWritesTheTree)
{
    const auto& c = GetParam();
    SequencerRig rig;
    // Snapshot 7 is selected first so that per-step parameters land in it and not in snapshot 0.
    rig.set ("ptrn_snap", (float) current);
    // A copy taken before the change, used to show current's tree is untouched when the write
    // belongs elsewhere.
    const auto before = rig.store.snapshots[current].state.createCopy();

    rig.set (c.id, c.value);

    EXPECT_DOUBLE_EQ (c.field (rig.store), c.expectedField);

    if (c.treeSnapshot >= 0)
    {
        const auto stored = rig.store.snapshots[(size_t) c.treeSnapshot].state[c.id];
        EXPECT_EQ (stored, c.expectedTree);
        EXPECT_EQ (stored.toString(), c.expectedTree.toString()) << "type kept";

        // When the property goes to snapshot 0's tree, the current snapshot's tree must not change
        // as well.
        if (c.treeSnapshot != current)
            EXPECT_TRUE (rig.store.snapshots[current].state.isEquivalentTo (before));
    }
    else
    {
        EXPECT_TRUE (rig.store.snapshots[current].state.isEquivalentTo (before));
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, StepDispatch, ::testing::ValuesIn (dispatchCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StepDispatchSpeed, SpeedChangeRetimesTheSteps)
{
    SequencerRig rig;
    rig.set ("seq_spd", 2.0f);
    EXPECT_EQ (rig.seq.getSpeedIndex(), 2);
    // At index 2, 4 × 96000 increments make just under one cycle.
    EXPECT_NEAR (rig.seq.getPhaseIncrement() * 4 * 96000, 0.999999, 1e-9);

    const auto increment = rig.seq.getPhaseIncrement();
    rig.set ("seq_spd", 9.0f);              // outside the rows: timing kept, index stored
    EXPECT_EQ (rig.seq.getSpeedIndex(), 9);
    EXPECT_EQ (rig.seq.getPhaseIncrement(), increment);
    rig.seq.setBpm (60.0f);
    // At 60 bpm it takes 8 × 96000 increments, so the increment is half what index 2 gave before.
    EXPECT_NEAR (rig.seq.getPhaseIncrement() * 8 * 96000, 0.999999, 1e-9);
}

TEST (StepDispatchSnapshot, SelectionSetsTheValueAndThePlayingSnapshot)
{
    SequencerRig rig;
    rig.set ("ptrn_snap", 11.0f);

    EXPECT_EQ ((int) rig.currentSnapshot.getValue(), 11);
    EXPECT_EQ (rig.store.playingSnapshot.load(), 11);
    EXPECT_EQ (rig.seq.getCurrentSnapshot(), 11);

    rig.currentSnapshot = 4;                // set by someone else: the mirror follows
    // The mirror follows asynchronously, so the test pumps messages for up to 2000 ms.
    EXPECT_TRUE (kerfmill::test::pumpUntil ([&] { return rig.seq.getCurrentSnapshot() == 4; }, 2000));
}

TEST (StepDispatchThreads, ChangesOffTheMessageThreadReachTreesAndValuesOnlyThroughIt)
{
    SequencerRig rig;
    const juce::String snapshotId ("ptrn_snap"), sliceId ("grid_slicestep2");

    std::thread automation ([&]
    {
        // Both calls run on a separate thread, the way host automation could.
        rig.seq.parameterChanged (snapshotId, 9.0f);
        rig.seq.parameterChanged (sliceId, 5.0f);
    });
    automation.join();

    // The store's atomics and the playing snapshot change immediately, even off the message
    // thread.
    EXPECT_EQ (rig.store.snapshots[9].sliceStep[1].load(), 5);
    EXPECT_EQ (rig.seq.getCurrentSnapshot(), 9);
    // The tree still holds the old 35, because tree writes are only queued from this thread.
    EXPECT_EQ ((int) rig.store.snapshots[9].state["grid_slicestep2"], 35);
    // The selection Value is still void for the same reason.
    EXPECT_TRUE (rig.currentSnapshot.getValue().isVoid());

    // Running the queued work here on the test thread brings the tree and the Value up to date.
    rig.seq.applyPendingTreeWrites();
    rig.seq.flushPositions();
    EXPECT_EQ ((int) rig.store.snapshots[9].state["grid_slicestep2"], 5);
    EXPECT_EQ ((int) rig.currentSnapshot.getValue(), 9);
}

TEST (StepDispatchTables, WeightedSliceTablesTakeWeightsAndValues)
{
    SequencerRig rig;
    rig.set ("slctable1_slice2", 10.0f);
    rig.set ("slctable2_menu4", 7.0f);
    rig.set ("shptable2_shape1", 3.0f);
    rig.set ("acc_slider3", 0.5f);

    // The parameter names count from 1 and the accessors from 0: slctable1_slice2 is weight 1, and
    // acc_slider3 is accent factor 2.
    EXPECT_EQ (rig.seq.getSliceTable (1).getWeight (1), 10);
    EXPECT_EQ (rig.seq.getSliceTable (2).getValue (3), 7);
    EXPECT_EQ (rig.shapeTable2.getWeight (0), 3);
    EXPECT_FLOAT_EQ (rig.seq.getAccentFactor (2), 0.5f);

    // With only entry 2 weighted and naming slice 2, a 33 step always resolves to slice index 1.
    rig.set ("slctable1_menu2", 2.0f);
    rig.setSlices ({ 0.0, 0.5 });
    juce::ValueTree tree ("snapstate");
    tree.setProperty ("grid_slicestep1", 33, nullptr);
    tree.setProperty ("grid_onoffstep1", 1, nullptr);
    tree.setProperty ("seq_size", 0, nullptr);
    // Snapshot 0 gets one active step set to 33, with seq_size 0.
    rig.store.loadSnapStateFromValueTree (0, tree);

    rig.play (1000, 1000);
    // With two slices and only the weighted entry naming slice 2, the resolved index is 1.
    EXPECT_EQ (rig.store.currentSlices[0].load(), 1);
}

//==============================================================================
TEST (StepDispatchSliceModel, RemovedMarkerEndsTheRunOfSlices)
{
    // Seven slices are set, 0.0 to 0.6.
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 });
    EXPECT_EQ (rig.seq.getNumSlices(), 7);

    rig.sliceData.slicePoints.setProperty (SliceData::sliceId (5), -1.0, nullptr);
    // Removing slice5 ends the run at slice4, so 4 slices count even though slice6 and slice7
    // remain.
    EXPECT_EQ (rig.seq.getNumSlices(), 4);
    EXPECT_EQ (rig.store.slicePositions[4].load(), -1.0);
    // Positions past the gap keep their values; only the counted run stops.
    EXPECT_EQ (rig.store.slicePositions[5].load(), 0.5);
}

TEST (StepDispatchSliceModel, EndPointChangesOnlyItsEntry)
{
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.5 });
    // 33 entries: positions 0 to 31 hold the slice points and position 32 holds the end point.
    std::array<double, 33> before {};

    for (size_t i = 0; i < before.size(); ++i)
        before[i] = rig.store.slicePositions[i].load();

    rig.sliceData.slicePoints.setProperty (SliceData::sliceEndId, 0.8, nullptr);

    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ (rig.store.slicePositions[i].load(), before[i]);

    EXPECT_EQ (rig.store.slicePositions[32].load(), 0.8);
    EXPECT_EQ (rig.seq.getNumSlices(), 2);
}

TEST (StepDispatchSliceModel, OtherPropertiesAndBrokenValuesAreHandled)
{
    SequencerRig rig;
    rig.setSlices ({ 0.0, 0.5 });

    // Neither slice33 nor foo is one of the slice properties, so the count stays at 2.
    rig.sliceData.slicePoints.setProperty ("slice33", 0.9, nullptr);
    rig.sliceData.slicePoints.setProperty ("foo", 0.9, nullptr);
    EXPECT_EQ (rig.seq.getNumSlices(), 2);

    // A removed or non-finite point counts as missing: an empty slot.
    rig.sliceData.slicePoints.setProperty (SliceData::sliceId (2), std::numeric_limits<double>::quiet_NaN(), nullptr);
    EXPECT_EQ (rig.seq.getNumSlices(), 1);
    rig.sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.5, nullptr);
    rig.sliceData.slicePoints.removeProperty (SliceData::sliceId (2), nullptr);
    EXPECT_EQ (rig.seq.getNumSlices(), 1);
    EXPECT_EQ (rig.store.slicePositions[1].load(), -1.0);
}

TEST (StepDispatchSliceModel, SequencerBuiltOnALoadedModelMirrorsIt)
{
    // The model is filled before the sequencer is built, so the constructor itself must read it.
    SliceData sliceData;
    sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
    sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.25, nullptr);
    juce::Value chain, snapshot;
    StepData store;
    ProbTable a, b;
    Kerfmill_TrigSeq seq (sliceData, chain, snapshot, store, a, b);

    EXPECT_EQ (seq.getNumSlices(), 2);
    EXPECT_EQ (store.slicePositions[1].load(), 0.25);
}
