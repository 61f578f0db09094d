/*
 * Tests StepData, which holds a snapshot's atomic fields for the sequencer beside a ValueTree
 * holding the same values. Loading a tree reads each property into its field, clamping values out
 * of range and treating missing or non-finite values as 0. The store then keeps that same tree
 * rather than a copy. Tree writes from another thread wait in a SnapshotTreeWriteQueue until
 * applyPendingTreeWrites runs on the message thread. Each write carries the fill generation read
 * before its field was stored, so a load or a snapshot copy that lands in between still ends with
 * each field equal to what its tree holds.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "engine/StepData.h"
#include "support/TestHelpers.h"
#include <thread>

namespace
{
    // Relaxed loads are enough here because every writer thread is joined before its results are
    // read, and the join orders the memory.
    constexpr auto relaxed = std::memory_order_relaxed;
}

TEST (PatternStore, FreshStorePlaysNothingAndHoldsTheDefaults)
{
    StepData store;

    // Every slice slot starts at position -1. With all positions at -1, countLeadingSlices finds
    // none.
    for (int i = 0; i < StepData::maxSlices; ++i)
    {
        EXPECT_EQ (store.slicePositions[(size_t) i].load(), -1.0);
        EXPECT_EQ (store.sliceLengths[(size_t) i].load(), 1000.0);
    }

    // The end-point slot sits apart from the slice slots and starts at 1.0.
    EXPECT_EQ (store.slicePositions[StepData::endPointIndex].load(), 1.0);
    EXPECT_EQ (store.playingSnapshot.load(), 0);
    EXPECT_EQ (store.countLeadingSlices(), 0);

    // Every snapshot starts with the same defaults in its fields and in its tree. A slice of 35 is
    // also what a negative slice loads as, and seq_size 15 is the top of its 0-15 range.
    for (const auto& snapshot : store.snapshots)
    {
        EXPECT_EQ (snapshot.seqDir.load(), 0);
        EXPECT_EQ (snapshot.seqStart.load(), 0);
        EXPECT_EQ (snapshot.seqSize.load(), 15);
        EXPECT_EQ (snapshot.seqSpeed.load(), 0);
        EXPECT_EQ (snapshot.grooveAmount.load(), 0.0);

        for (int s = 0; s < StepData::numSteps; ++s)
        {
            const auto i = (size_t) s;
            EXPECT_EQ (snapshot.sliceStep[i].load(), 35);
            EXPECT_TRUE (snapshot.onOffStep[i].load());
            EXPECT_FALSE (snapshot.revStep[i].load());
            EXPECT_EQ (snapshot.subDivStep[i].load(), 0);
            EXPECT_EQ (snapshot.pitchStep[i].load(), 60);
            EXPECT_EQ (snapshot.probStep[i].load(), 1.0);
            EXPECT_EQ (snapshot.atkStep[i].load(), 0.0);
            EXPECT_EQ (snapshot.decStep[i].load(), 1.0);
            EXPECT_EQ (snapshot.volStep[i].load(), 1.0);
        }

        EXPECT_TRUE (snapshot.state.hasType ("snapstate"));
        EXPECT_EQ ((double) snapshot.state["seq_size"], 15.0);
    }
}

TEST (PatternStore, DefaultTreesAreIndependentCopies)
{
    StepData store;
    // Only snapshot 0 is changed. Both snapshot 1 and the shared defaultSnapState must still read
    // 35, so each snapshot's tree is its own deep copy. In JUCE, ValueTree copies share data and
    // == compares identity.
    store.snapshots[0].state.setProperty ("grid_slicestep1", 4, nullptr);

    EXPECT_EQ ((int) store.snapshots[1].state["grid_slicestep1"], 35);
    EXPECT_FALSE (store.snapshots[0].state == store.snapshots[1].state);
    EXPECT_EQ ((int) juce::SharedResourcePointer<SnapshotParams>()->defaultSnapState["grid_slicestep1"], 35);
}

TEST (PatternStore, LoadedTreeIsSharedNotCopied)
{
    StepData store;
    juce::ValueTree tree ("snapstate");
    // Loading keeps the caller's tree itself. A property set on tree after the load is seen
    // through the store, and == confirms they are one object.
    store.loadSnapStateFromValueTree (5, tree);

    tree.setProperty ("grid_volstep2", 0.25, nullptr);
    EXPECT_TRUE (store.snapshots[5].state == tree);
    EXPECT_EQ ((double) store.snapshots[5].state["grid_volstep2"], 0.25);
}

//==============================================================================
namespace
{
    // One load case: the property to set (a void value leaves it out), a getter that reads the
    // resulting field as a double, and the value it must hold.
    struct LoadCase
    {
        const char* name;
        const char* property;
        juce::var value;            // void: property absent
        std::function<double (const StepData::Data&)> field;
        double expected;
    };

    void PrintTo (const LoadCase& c, std::ostream* os) { *os << c.name; }

    class PatternStoreLoad : public ::testing::TestWithParam<LoadCase> {};

    // Non-finite values, used to show that they load as if the property were missing.
    const double infinity = std::numeric_limits<double>::infinity();
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
}

TEST_P (PatternStoreLoad, FieldGetsTheReadValueAndTheTreeKeepsWhatWasLoaded)
{
    const auto& c = GetParam();
    StepData store;
    juce::ValueTree tree ("snapstate");

    // The property is set only when the case gives a value, so missing-property cases test the
    // fallback.
    if (! c.value.isVoid())
        tree.setProperty (c.property, c.value, nullptr);

    store.loadSnapStateFromValueTree (3, tree);

    EXPECT_DOUBLE_EQ (c.field (store.snapshots[3]), c.expected);

    // The tree keeps the loaded value as given even when the field is clamped. For example,
    // seq_dir 9 leaves 9 in the tree while the field holds 5.
    if (! c.value.isVoid())
        EXPECT_EQ (store.snapshots[3].state[c.property].toString(), c.value.toString());
}

const LoadCase loadCases[] = {
    LoadCase { "MissingSizeGivesOneStepWindow", "seq_size", {}, [] (const StepData::Data& d) -> double { return d.seqSize.load(); }, 0 },
    LoadCase { "SizeTextReadAsLeadingDigits", "seq_size", "15.0", [] (const StepData::Data& d) -> double { return d.seqSize.load(); }, 15 },
    LoadCase { "WeightedSliceValueKept", "grid_slicestep3", 33.0, [] (const StepData::Data& d) -> double { return d.sliceStep[2].load(); }, 33 },
    LoadCase { "ReverseHalfSetsTheSwitch", "grid_revstep5", 0.5, [] (const StepData::Data& d) -> double { return d.revStep[4].load(); }, 1 },
    LoadCase { "ReverseZeroClearsIt", "grid_revstep5", 0.0, [] (const StepData::Data& d) -> double { return d.revStep[4].load(); }, 0 },
    LoadCase { "MissingOnOffIsOff", "grid_onoffstep1", {}, [] (const StepData::Data& d) -> double { return d.onOffStep[0].load(); }, 0 },
    LoadCase { "AttackStoredUnshaped", "grid_atkstep1", 1.0, [] (const StepData::Data& d) -> double { return d.atkStep[0].load(); }, 1.0 },
    LoadCase { "PitchTruncated", "grid_pitchstep2", 61.9, [] (const StepData::Data& d) -> double { return d.pitchStep[1].load(); }, 61 },
    LoadCase { "GrooveRead", "groove_amt", 0.75, [] (const StepData::Data& d) -> double { return d.grooveAmount.load(); }, 0.75 },
    // Values no control can produce are brought into the range the sequencer plays.
    LoadCase { "DirectionAboveRangeClamped", "seq_dir", 9, [] (const StepData::Data& d) -> double { return d.seqDir.load(); }, 5 },
    LoadCase { "NegativeStartClamped", "seq_strt", -3, [] (const StepData::Data& d) -> double { return d.seqStart.load(); }, 0 },
    LoadCase { "SizeAboveRangeClamped", "seq_size", 40, [] (const StepData::Data& d) -> double { return d.seqSize.load(); }, 15 },
    LoadCase { "HugeSpeedClamped", "seq_spd", "99999999999999", [] (const StepData::Data& d) -> double { return d.seqSpeed.load(); }, 3 },
    LoadCase { "DivisionOutsideTableIsNone", "grid_sdivstep4", 9, [] (const StepData::Data& d) -> double { return d.subDivStep[3].load(); }, 0 },
    LoadCase { "NegativeSliceIsNone", "grid_slicestep1", -2, [] (const StepData::Data& d) -> double { return d.sliceStep[0].load(); }, 35 },
    LoadCase { "LevelClamped", "grid_volstep6", 5.0, [] (const StepData::Data& d) -> double { return d.volStep[5].load(); }, 2.0 },
    LoadCase { "InfiniteLevelCountsAsMissing", "grid_volstep6", infinity, [] (const StepData::Data& d) -> double { return d.volStep[5].load(); }, 0.0 },
    LoadCase { "NanGrooveCountsAsMissing", "groove_amt", notANumber, [] (const StepData::Data& d) -> double { return d.grooveAmount.load(); }, 0.0 },
    LoadCase { "HugeGrooveClamped", "groove_amt", "1e300", [] (const StepData::Data& d) -> double { return d.grooveAmount.load(); }, 1.0 },
    LoadCase { "NegativeGrooveClamped", "groove_amt", "-1e300", [] (const StepData::Data& d) -> double { return d.grooveAmount.load(); }, 0.0 }
};

// Each row is named by its name field. gtest requires these names to be made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Rows, PatternStoreLoad, ::testing::ValuesIn (loadCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (PatternStore, TreeWritesFromAnotherThreadWaitForTheMessageThreadAndKeepTheLastValue)
{
    StepData store;
    // Map index 128 is grid_volstep1, so 128 + 2 is step 3. Writing three times the queue capacity
    // makes the queue overflow before anything is applied.
    constexpr int sliceIndex = 0, volIndex = 128 + 2;       // grid_slicestep1, grid_volstep3
    constexpr int writes = 3 * (int) SnapshotTreeWriteQueue::queueCapacity;   // more than the queue holds

    std::thread writer ([&]
    {
        for (int i = 0; i < writes; ++i)
        {
            // No load runs during the loop, so the generation passed with every write stays
            // current.
            store.writeSnapshotTree (2, sliceIndex, SnapshotTreeWriteQueue::Kind::intValue, i % 32, store.getFillGeneration (2));
            store.writeSnapshotTree (2, volIndex, SnapshotTreeWriteQueue::Kind::doubleValue, i / (double) writes, store.getFillGeneration (2));
        }

        store.writeSnapshotTree (4, volIndex, SnapshotTreeWriteQueue::Kind::doubleValue, 1.5, store.getFillGeneration (4));
    });
    writer.join();

    // Right after the join, nothing queued has reached any tree, so the default of 35 remains.
    EXPECT_EQ ((int) store.snapshots[2].state["grid_slicestep1"], 35) << "no tree is touched off the message thread";

    store.applyPendingTreeWrites();

    // After applying, the value from the last iteration wins even though more writes were made
    // than the queue holds: (writes - 1) % 32 for the slice and (writes - 1) / writes for the
    // level.
    EXPECT_EQ ((int) store.snapshots[2].state["grid_slicestep1"], (writes - 1) % 32);
    EXPECT_DOUBLE_EQ ((double) store.snapshots[2].state["grid_volstep3"], (writes - 1) / (double) writes);
    EXPECT_DOUBLE_EQ ((double) store.snapshots[4].state["grid_volstep3"], 1.5);
    // intValue writes an int var, so the property keeps an integer type rather than becoming a
    // double.
    EXPECT_TRUE (store.snapshots[2].state["grid_slicestep1"].isInt());
}

TEST (PatternStore, MessageThreadWriteLandsAfterQueuedOlderOnes)
{
    StepData store;
    std::thread writer ([&] { store.writeSnapshotTree (0, 0, SnapshotTreeWriteQueue::Kind::intValue, 7, store.getFillGeneration (0)); });
    writer.join();

    // On the test's own thread the write reaches the tree at once. Applying the queue afterwards
    // must not bring back the older 7.
    store.writeSnapshotTree (0, 0, SnapshotTreeWriteQueue::Kind::intValue, 9, store.getFillGeneration (0));
    EXPECT_EQ ((int) store.snapshots[0].state["grid_slicestep1"], 9);

    store.applyPendingTreeWrites();
    EXPECT_EQ ((int) store.snapshots[0].state["grid_slicestep1"], 9);
}

TEST (PatternStore, PendingWritesReachTheOldTreeBeforeALoadReplacesIt)
{
    StepData store;
    // This copy shares the tree object, so it still shows the old tree after the load replaces the
    // snapshot's state.
    auto oldTree = store.snapshots[1].state;
    std::thread writer ([&] { store.writeSnapshotTree (1, 0, SnapshotTreeWriteQueue::Kind::intValue, 3, store.getFillGeneration (1)); });
    writer.join();

    juce::ValueTree loaded ("snapstate");
    loaded.setProperty ("grid_slicestep1", 12, nullptr);
    store.loadSnapStateFromValueTree (1, loaded);

    // The queued 3 reached the old tree before the load swapped it out, and neither the new tree
    // nor its field picked it up.
    EXPECT_EQ ((int) oldTree["grid_slicestep1"], 3);
    EXPECT_EQ ((int) loaded["grid_slicestep1"], 12);
    EXPECT_EQ (store.snapshots[1].sliceStep[0].load (relaxed), 12);
}

TEST (PatternStore, TheProcessorsTimerAppliesWritesMadeOffTheMessageThread)
{
    KerfmillAudioProcessor processor;
    auto* onOff = processor.getParameterByIndex (ParamIndex::onOffStep);
    ASSERT_NE (onOff, nullptr);

    // Host automation: another thread, so the tree write waits in the journal.
    std::thread host ([&] { onOff->setValueNotifyingHost (0.0f); });
    host.join();

    auto& store = processor.engine->getPatternStore();
    // The processor's own timer must apply the queued write within the limit passed to pumpUntil,
    // with no call to applyPendingTreeWrites from the test.
    EXPECT_TRUE (kerfmill::test::pumpUntil ([&] { return ! (bool) store.snapshots[0].state["grid_onoffstep1"]; }, 2000));
    EXPECT_FALSE (store.snapshots[0].onOffStep[0].load (relaxed));
}

// A parameter write stores its field and then journals its tree write; a load that fills the
// fields between the two overwrites the field while the write is newer than the loaded tree.
// Once the message thread adopts the tree, it holds the write and the field plays it again.
TEST (PatternStore, AWriteOverwrittenByALoadsFillPlaysOnceTheTreeIsAdopted)
{
    StepData store;
    constexpr int snapshot = 1, volIndex = 128; // grid_volstep1
    constexpr double written = 1.75;

    // The generation is read before the field is stored, in the same order as a parameter write.
    const auto generation = store.getFillGeneration (snapshot);
    store.snapshots[snapshot].volStep[0].store (written, relaxed);

    juce::ValueTree loaded ("snapstate");
    loaded.setProperty ("grid_volstep1", 0.5, nullptr);
    // The load overwrites the field with 0.5. The value it returns carries what adoptSnapshotTree
    // needs later.
    const auto holds = store.loadSnapshotFields (snapshot, loaded);
    EXPECT_DOUBLE_EQ (store.snapshots[snapshot].volStep[0].load (relaxed), 0.5);

    // The write arrives with the generation from before the load, so it is older than the loaded
    // tree.
    std::thread ([&] { store.writeSnapshotTree (snapshot, volIndex, SnapshotTreeWriteQueue::Kind::doubleValue, written, generation); }).join();
    store.adoptSnapshotTree (snapshot, loaded, holds);

    EXPECT_DOUBLE_EQ ((double) store.snapshots[snapshot].state["grid_volstep1"], written);
    EXPECT_DOUBLE_EQ (store.snapshots[snapshot].volStep[0].load (relaxed), written);
}

//==============================================================================
// The same race against a snapshot copy, written as the sequencer's parameterChanged writes: it
// reads the fill generation, stores the field, and journals the tree write; the copy runs
// between the store and the journal. Once the journal is applied, each snapshot plays what its
// tree holds: a write to the source stays the source's (the copy holds the tree it copied), a
// write to the target lands on the copy.
namespace
{
    // One parameter lane: its map index (16 + 3 is grid_onoffstep4), its property, the kind of
    // tree write, two values and functions that store and read the field as a double.
    struct CopyRaceLane
    {
        const char* name;
        int mapIndex;
        const char* property;
        SnapshotTreeWriteQueue::Kind kind;
        double targetValue;         // the target's value before the copy (the source's is the default)
        double written;
        std::function<void (StepData::Data&, double)> storeField;
        std::function<double (const StepData::Data&)> field;
    };

    struct CopyRaceCase
    {
        CopyRaceLane lane;
        bool writeToTarget;
    };

    std::string nameOf (const CopyRaceCase& c) { return std::string (c.lane.name) + (c.writeToTarget ? "ToTarget" : "ToSource"); }
    void PrintTo (const CopyRaceCase& c, std::ostream* os) { *os << nameOf (c); }

    class PatternStoreCopyRace : public ::testing::TestWithParam<CopyRaceCase> {};

    const CopyRaceLane copyRaceLanes[] = {
        { "SliceInt", 0, "grid_slicestep1", SnapshotTreeWriteQueue::Kind::intValue, 12, 7,
          [] (StepData::Data& d, double v) { d.sliceStep[0].store ((int) v, relaxed); },
          [] (const StepData::Data& d) -> double { return d.sliceStep[0].load (relaxed); } },
        { "OnOffBool", 16 + 3, "grid_onoffstep4", SnapshotTreeWriteQueue::Kind::boolValue, 0, 0,
          [] (StepData::Data& d, double v) { d.onOffStep[3].store (v > 0.0, relaxed); },
          [] (const StepData::Data& d) -> double { return d.onOffStep[3].load (relaxed); } },
        { "LevelDouble", 128, "grid_volstep1", SnapshotTreeWriteQueue::Kind::doubleValue, 0.5, 1.75,
          [] (StepData::Data& d, double v) { d.volStep[0].store (v, relaxed); },
          [] (const StepData::Data& d) -> double { return d.volStep[0].load (relaxed); } }
    };

    // Each lane is run twice, once writing to the source and once to the target, which gives six
    // cases.
    std::vector<CopyRaceCase> copyRaceCases()
    {
        std::vector<CopyRaceCase> cases;
        for (const auto& lane : copyRaceLanes)
            for (const bool toTarget : { false, true })
                cases.push_back ({ lane, toTarget });
        return cases;
    }
}

TEST_P (PatternStoreCopyRace, EachSnapshotPlaysWhatItsTreeHoldsOnceTheWriteIsApplied)
{
    const auto& c = GetParam();
    const auto& lane = c.lane;
    StepData store;
    // Confirms that the lane's map index resolves to its property, so the lane table and the map
    // agree.
    ASSERT_TRUE (store.getTreeWriteId (lane.mapIndex) == juce::Identifier (lane.property));
    constexpr int from = 2, to = 3;
    // The source snapshot is untouched, so this is its default value.
    const auto sourceValue = lane.field (store.snapshots[from]);

    // The target holds something else before, so the copy shows.
    lane.storeField (store.snapshots[to], lane.targetValue);
    // The target gets a different value in both its field and its tree, so the effect of the copy
    // can be seen.
    store.writeSnapshotTree (to, lane.mapIndex, lane.kind, lane.targetValue, store.getFillGeneration (to));

    const auto writtenSnapshot = c.writeToTarget ? to : from;
    // As in parameterChanged, the generation is read before the field store, and the copy then
    // runs before the tree write is queued.
    const auto generation = store.getFillGeneration (writtenSnapshot);
    lane.storeField (store.snapshots[(size_t) writtenSnapshot], lane.written);

    store.copySnapshot (from, to);

    std::thread ([&] { store.writeSnapshotTree (writtenSnapshot, lane.mapIndex, lane.kind, lane.written, generation); }).join();
    store.applyPendingTreeWrites();

    for (const int s : { from, to })
    {
        const auto& snapshot = store.snapshots[(size_t) s];
        // After the journal is applied, each snapshot's field must equal the number its tree
        // holds.
        EXPECT_DOUBLE_EQ (lane.field (snapshot), StepData::readNumber (snapshot.state, lane.property))
            << "snapshot " << s << " plays what its tree holds";
    }

    // A write to the source stays with the source only; a write to the target replaces what the
    // copy brought.
    EXPECT_DOUBLE_EQ (lane.field (store.snapshots[from]), c.writeToTarget ? sourceValue : lane.written);
    EXPECT_DOUBLE_EQ (lane.field (store.snapshots[to]), c.writeToTarget ? lane.written : sourceValue);
}

// Names come out as lane plus direction, for example SliceIntToTarget.
INSTANTIATE_TEST_SUITE_P (Lanes, PatternStoreCopyRace, ::testing::ValuesIn (copyRaceCases()),
                          [] (const auto& info) { return nameOf (info.param); });
