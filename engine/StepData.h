#pragma once

#include "engine/Kerfmill_ParamMaps.h"
#include "engine/SnapshotParams.h"
#include "engine/SnapshotTreeJournal.h"
#include <juce_events/juce_events.h>
#include <array>
#include <atomic>

/** The pattern store: 24 pattern snapshots, the slice positions of the loaded sample, the
    slice each step last resolved to, the per-step note counters and the snapshot being played.

    Threads: every field the audio thread reads is an independent relaxed atomic, so the
    message thread (state loading, snapshot copy, slice-model changes), a host's thread loading
    a state (loadSnapshotFields) and parameter changes on any thread can write them while the
    sequencer and the voices read; a torn snapshot (some lanes old, some new for one block) is
    harmless. Each snapshot's `state` tree is touched on the message thread only. A tree write
    made on any thread goes into the journal (writeSnapshotTree); the message thread applies
    the journal's writes to its trees at once when it made them, otherwise in
    applyPendingTreeWrites, which its owner runs on a timer and callers run before any save,
    recall, copy or load. Threads that may not touch the trees read what they hold from a
    published copy and the journal's later writes (getTreeWritesSince).

    What plays and what the trees hold agree once the writes are applied. A parameter write
    stores its field and then journals its tree write; a fill (a load, a copy) that stores the
    snapshot's fields between the two overwrites the write's field while the tree takes the
    write later. So every fill ends by advancing the snapshot's fill generation, a writer reads
    the generation before it stores its field and journals it with the write, and the message
    thread, applying a write whose generation is not the current one, fills the snapshot's
    fields again from its tree (which advances the generation, so a write this refill may have
    overwritten is caught the same way). A load on a host's thread fills the fields from a tree
    the message thread adopts only later: until then the message thread's own tree is older than
    what plays, so no refill reads it, and the adoption fills the fields again from the adopted
    tree with every write since. A fill reads a tree, never another snapshot's fields,
    which may hold a write that its tree takes only later. Writers never wait and take no lock;
    fills are ordered among themselves by `storeLock`. */
class StepData
{
public:
    static constexpr int numSnapshots = 24;
    static constexpr int numSteps = 16;
    static constexpr int maxSlices = 32;
    static constexpr int endPointIndex = 32;          // entry of slicePositions holding the end point
    static constexpr int numSlicePositions = 33;
    static constexpr int numNoteCounters = 8;         // a step's note number cycles through 8 multiples of 16
    static constexpr int numNotes = numSteps * numNoteCounters;
    static constexpr double emptySlot = -1.0;
    static constexpr double defaultEndPoint = 1.0;
    static constexpr double defaultSliceLength = 1000.0;

    // Lane limits used when values come from loaded state.
    static constexpr int numDirections = 6;
    static constexpr int maxStepIndex = 15;
    static constexpr int numSpeeds = 4;
    static constexpr int numDivisions = 8;
    static constexpr int noSlice = 35;
    static constexpr double maxLevel = 2.0;
    static constexpr double maxGroove = 1.0;

    /** One pattern snapshot. Defaults as the engine builds them. */
    struct Data
    {
        Data() noexcept { resetFields(); }

        /** Sets every field to its default (not `state`). */
        void resetFields() noexcept;

        juce::ValueTree state;                     // message thread only

        std::atomic<int> seqDir { 0 };             // direction mode 0..5
        std::atomic<int> seqStart { 0 };           // first step of the window 0..15
        std::atomic<int> seqSize { 15 };           // window length minus one 0..15
        std::atomic<int> seqSpeed { 0 };           // speed index 0..3

        std::array<std::atomic<int>, numSteps> sliceStep;     // 0..31 slice, 32 random, 33/34 weighted, 35 none
        std::array<std::atomic<bool>, numSteps> onOffStep;
        std::array<std::atomic<int>, numSteps> subDivStep;    // division pattern 0..7
        std::array<std::atomic<int>, numSteps> waveStep;
        std::array<std::atomic<bool>, numSteps> revStep;
        std::array<std::atomic<int>, numSteps> pitchStep;
        std::array<std::atomic<double>, numSteps> probStep;
        std::array<std::atomic<double>, numSteps> atkStep;
        std::array<std::atomic<double>, numSteps> decStep;
        std::array<std::atomic<double>, numSteps> volStep;    // level 0..2

        std::atomic<double> grooveAmount { 0.0 };
        std::atomic<double> accentAmount { 0.0 };

    private:
        JUCE_DECLARE_NON_COPYABLE (Data)
    };

    /** Builds 24 default snapshots, each with its own deep copy of the default tree.
        Message thread. */
    StepData();

    /** Hears of changes to the snapshot trees, on the message thread. */
    struct TreeListener
    {
        virtual ~TreeListener() = default;
        /** The tree of `snapshot` was replaced by another tree (a load, a copy). */
        virtual void snapshotTreeReplaced (int snapshot) = 0;
    };

    /** Message thread; nullptr for none. */
    void setTreeListener (TreeListener* newListener) noexcept { treeListener = newListener; }

    /** Makes `tree` the state of `snapshot` (shared, not copied) and fills the snapshot's
        fields from its properties. Values outside what the sequencer can play are brought into
        range in the fields (direction 0..5, start and size 0..15, speed 0..3, division outside
        0..7 becomes 0, slice below 0 becomes 35, level 0..2, groove 0..1); a non-finite number
        counts as missing. The tree keeps what was loaded. Message thread; an index outside
        0..23 is ignored. */
    void loadSnapStateFromValueTree (int snapshot, juce::ValueTree& tree);

    /** Fills the fields of `snapshot` from `tree` as loadSnapStateFromValueTree does, without
        touching the snapshot's own tree, so the audio thread plays `tree` from its next block,
        and returns the sequence number of the newest journal write that `tree` replaces: writes
        journalled after it are newer than the tree and land on it when the message thread
        adopts it (adoptSnapshotTree), which also fills the fields again from the adopted tree.
        Until then the message thread does not fill them from its own, older tree.

        Any thread but the audio thread; `tree` must be one no other thread touches. */
    juce::uint64 loadSnapshotFields (int snapshot, juce::ValueTree& tree);

    /** Message thread: makes `tree` the state of `snapshot`, whose fields a host's thread has
        filled from the same tree (loadSnapshotFields). Writes collected up to sequence number
        `holdsWritesUpTo` are what `tree` replaced; later ones are applied to it, and then the
        fields are filled again from the result, so what plays is what the tree holds. */
    void adoptSnapshotTree (int snapshot, const juce::ValueTree& tree, juce::uint64 holdsWritesUpTo);

    /** Copies the tree of snapshot `from`, with every write collected to it, onto snapshot
        `to`, whose fields are filled from the copy. Message thread. */
    void copySnapshot (int from, int to);

    /** Property `id` of a snapshot tree as a number, the way every reader of snapshot values
        takes it (these fields, the recall into the host parameters): a missing property or a
        number that is not finite reads as 0. Snapshot trees come from loaded state, so the text
        may be anything. Message thread. */
    static double readNumber (const juce::ValueTree& tree, const juce::Identifier& id);

    /** The fill generation of `snapshot`, which a writer reads before it stores the snapshot's
        field and hands to writeSnapshotTree. Any thread. */
    juce::uint32 getFillGeneration (int snapshot) const noexcept
    {
        return fillGenerations[(size_t) clampSnapshot (snapshot)].load (std::memory_order_acquire);
    }

    /** Sets property `mapIndex` (an id of Kerfmill_ParamMaps) of snapshot `snapshot`'s tree,
        without undo, after the writer stored the field; `fillGeneration` is what
        getFillGeneration answered before it did. The write goes into the journal without
        allocating or locking; on the message thread it is applied at once (with any earlier
        ones). Which thread calls is known without a lock on every thread but the message
        thread (MessageThreadRecord::isCurrentThread). */
    void writeSnapshotTree (int snapshot, int mapIndex, SnapshotTreeWriteQueue::Kind kind, double value,
                            juce::uint32 fillGeneration) noexcept;

    /** Applies every journal write the trees do not hold yet, and fills the fields of a
        snapshot again where a fill may have overwritten a write's field. Message thread; its
        owner runs it on a timer, and callers run it before reading, saving, copying or
        replacing snapshot trees. */
    void applyPendingTreeWrites();

    /** The sequence number of the newest journal write that the tree of `snapshot` holds (or
        that its replacement made obsolete). Message thread. */
    juce::uint64 getTreeHoldsWritesUpTo (int snapshot) const noexcept
    {
        return treeHolds[(size_t) clampSnapshot (snapshot)];
    }

    /** The journal writes of `snapshot` newer than sequence number `since`, oldest first: what a
        copy of the tree made when it held the writes up to `since` lacks. Any thread but the
        audio thread. */
    std::vector<SnapshotTreeJournal::Entry> getTreeWritesSince (int snapshot, juce::uint64 since)
    {
        return journal.writesSince (snapshot, since);
    }

    /** A journal write as the tree stores it (an int, a bool or a double). */
    static juce::var treeValueOf (const SnapshotTreeJournal::Write& write);

    /** The identifier of a property written through the journal. */
    juce::Identifier getTreeWriteId (int mapIndex) const;

    /** Number of leading slice slots that hold a position (0..32). */
    int countLeadingSlices() const noexcept;

    /** A snapshot index brought into 0..23. */
    static int clampSnapshot (int snapshot) noexcept { return juce::jlimit (0, numSnapshots - 1, snapshot); }

    //==============================================================================
    juce::SharedResourcePointer<SnapshotParams> snapshotDefaults;

    std::array<Data, numSnapshots> snapshots;

    // Slice starts 0..31 as fractions of the sample (-1 empty), entry 32 the end point.
    // Written by the message thread (slice-model changes), read by the sequencer and voices.
    std::array<std::atomic<double>, numSlicePositions> slicePositions;
    // Written by the sequencer at each note-on; nothing reads it.
    std::array<std::atomic<double>, maxSlices> sliceLengths;
    // Audio thread only (the sequencer), atomics for test and editor reads.
    std::array<std::atomic<int>, numSteps> noteCounters;
    // The slice each step resolved to last. Audio thread (the sequencer); atomics for test and
    // editor reads.
    std::array<std::atomic<int>, numSteps> currentSlices;
    // The slice each note number was resolved with, written by the sequencer with the note-on
    // and read by the voice that starts that note. Several hits of one step inside one host
    // block each resolve their own slice before the synthesiser renders the block, so the
    // slice travels with the note, not with the step. A note number comes back only after 8
    // more notes of its step, more than one block can hold (Kerfmill_TrigSeq's trigger list).
    // Audio thread only.
    std::array<std::atomic<int>, numNotes> noteSlices;
    // Snapshot of the last note-on or snapshot selection; read by the voices.
    std::atomic<int> playingSnapshot { 0 };

    // Orders the fills of snapshot fields (a load on a host's thread; a copy or a refill on the
    // message thread) among themselves, so two never interleave. The audio thread and parameter
    // writers never take it.
    juce::CriticalSection storeLock;

private:
    void applyTreeWrite (const SnapshotTreeWriteQueue::Write& write);
    /** Stores the fields of `snapshot` as `tree` gives them, then advances its fill generation. */
    void fillFields (int snapshot, const juce::ValueTree& tree);
    /** Message thread: fills the fields of `snapshot` again from its own tree, unless a load
        filled them from a tree still waiting for adoption. */
    void refillFromOwnTree (int snapshot);
    void advanceFillGeneration (int snapshot) noexcept;
    void notifyReplaced (int snapshot);

    juce::SharedResourcePointer<Kerfmill_ParamMaps> paramMaps;
    SnapshotTreeJournal journal { numSnapshots, Kerfmill_ParamMaps::Index::numIds };
    // Per snapshot: the newest journal write its tree holds. Message thread.
    std::array<juce::uint64, numSnapshots> treeHolds {};
    TreeListener* treeListener = nullptr; // message thread
    // Per snapshot: advanced (release) after each fill of its fields, read (acquire) by writers
    // before they store a field, so a writer that read the advanced value stores after the fill.
    std::array<std::atomic<juce::uint32>, numSnapshots> fillGenerations {};
    // Per snapshot: a load filled the fields from a tree the message thread has not adopted yet
    // (loadSnapshotFields until adoptSnapshotTree). Guarded by storeLock.
    std::array<bool, numSnapshots> awaitingAdoption {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepData)
};
