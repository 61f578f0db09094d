#include "engine/StepData.h"
#include "core/NumberText.h"
#include "platform/MessageThreadRecord.h"

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    /** Leading-digits integer reading of a property's text: optional blanks and sign, then
        digits; anything else ends the number, empty text gives 0. Saturates instead of
        overflowing, so hostile text cannot produce undefined behaviour. The walk steps with
        getAndAdvance(), which stops at the terminating zero even inside a broken multi-byte
        character (operator++ would step over it). */
    int textToInt (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            p.getAndAdvance();

        bool negative = false;

        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            p.getAndAdvance();
        }

        juce::int64 result = 0;
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

        while (p.isDigit())
        {
            result = juce::jmin (limit, result * 10 + (juce::int64) (*p - '0'));
            p.getAndAdvance();
        }

        if (negative)
            result = -result;

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), result);
    }

    /** A finite double narrowed to float (0 when it does not fit one) and truncated to int,
        saturating at the int range. */
    int truncateViaFloat (double value) noexcept
    {
        const auto narrowed = (double) NumberText::toFloatOr (value, 0.0f);
        constexpr double lowest = (double) std::numeric_limits<int>::min();
        constexpr double highest = (double) std::numeric_limits<int>::max();

        return (int) juce::jlimit (lowest, highest, narrowed);
    }

    juce::String propertyText (const juce::ValueTree& tree, const juce::Identifier& id)
    {
        return tree.getProperty (id).toString();
    }

    /** The snapshot properties the fields are read from, made once: making an Identifier takes
        the framework's process-wide lock of names, which a host's thread loading a state and
        the message thread would otherwise contend for, name by name. */
    struct SnapshotIds
    {
        using StepIds = std::array<juce::Identifier, StepData::numSteps>;

        static StepIds lane (const char* prefix)
        {
            StepIds ids;
            for (int n = 1; n <= StepData::numSteps; ++n)
                ids[(size_t) n - 1] = prefix + juce::String (n);
            return ids;
        }

        const juce::Identifier direction { "seq_dir" }, start { "seq_strt" }, size { "seq_size" }, speed { "seq_spd" },
            groove { "groove_amt" }, accent { "acc_amt" };
        const StepIds slice = lane ("grid_slicestep"), wave = lane ("grid_wavestep"), onOff = lane ("grid_onoffstep"),
                      division = lane ("grid_sdivstep"), reverse = lane ("grid_revstep"), pitch = lane ("grid_pitchstep"),
                      probability = lane ("grid_probstep"), attack = lane ("grid_atkstep"), gate = lane ("grid_decstep"),
                      level = lane ("grid_volstep");
    };

    const SnapshotIds& getSnapshotIds()
    {
        static const SnapshotIds ids;
        return ids;
    }
}

//==============================================================================
void StepData::Data::resetFields() noexcept
{
    seqDir.store (0, relaxed);
    seqStart.store (0, relaxed);
    seqSize.store (maxStepIndex, relaxed);
    seqSpeed.store (0, relaxed);

    for (int i = 0; i < numSteps; ++i)
    {
        const auto s = (size_t) i;
        sliceStep[s].store (noSlice, relaxed);
        onOffStep[s].store (true, relaxed);
        subDivStep[s].store (0, relaxed);
        waveStep[s].store (0, relaxed);
        revStep[s].store (false, relaxed);
        pitchStep[s].store (60, relaxed);      // middle C: the lane's neutral pitch
        probStep[s].store (1.0, relaxed);
        atkStep[s].store (0.0, relaxed);
        decStep[s].store (1.0, relaxed);
        volStep[s].store (1.0, relaxed);
    }

    grooveAmount.store (0.0, relaxed);
    accentAmount.store (0.0, relaxed);
}

//==============================================================================
StepData::StepData()
{
    for (auto& snapshot : snapshots)
        snapshot.state = snapshotDefaults->defaultSnapState.createCopy();

    for (int i = 0; i < maxSlices; ++i)
    {
        slicePositions[(size_t) i].store (emptySlot, relaxed);
        sliceLengths[(size_t) i].store (defaultSliceLength, relaxed);
    }

    slicePositions[(size_t) endPointIndex].store (defaultEndPoint, relaxed);

    for (int i = 0; i < numSteps; ++i)
    {
        noteCounters[(size_t) i].store (0, relaxed);
        currentSlices[(size_t) i].store (0, relaxed);
    }

    for (auto& slice : noteSlices)
        slice.store (noSlice, relaxed);
}

void StepData::loadSnapStateFromValueTree (int snapshot, juce::ValueTree& tree)
{
    if (snapshot < 0 || snapshot >= numSnapshots)
        return;

    // Writes made before the load belong to the old tree, not to the loaded one.
    applyPendingTreeWrites();

    const auto holds = journal.collect();
    fillFields (snapshot, tree);
    snapshots[(size_t) snapshot].state = tree;
    treeHolds[(size_t) snapshot] = holds;
    applyPendingTreeWrites();
    notifyReplaced (snapshot);
}

void StepData::adoptSnapshotTree (int snapshot, const juce::ValueTree& tree, juce::uint64 holdsWritesUpTo)
{
    if (snapshot < 0 || snapshot >= numSnapshots)
        return;

    snapshots[(size_t) snapshot].state = tree;
    treeHolds[(size_t) snapshot] = holdsWritesUpTo;

    // Writes made after the load that brought the tree (a host's automation, an edit) are
    // newer than it: they land on it now. One of them may have stored its field before the
    // load filled the fields, so what plays is filled again from what the tree now holds; and
    // from here on a refill may read this tree.
    applyPendingTreeWrites();
    {
        const juce::ScopedLock sl (storeLock);
        fillFields (snapshot, snapshots[(size_t) snapshot].state);
        awaitingAdoption[(size_t) snapshot] = false;
    }

    notifyReplaced (snapshot);
}

void StepData::copySnapshot (int from, int to)
{
    if (! juce::isPositiveAndBelow (from, numSnapshots) || ! juce::isPositiveAndBelow (to, numSnapshots))
        return;

    // The copy holds every write collected so far to the source; those collected so far to the
    // target belong to the tree it replaces.
    applyPendingTreeWrites();
    auto& target = snapshots[(size_t) to];
    target.state = snapshots[(size_t) from].state.createCopy();

    // The copy plays what its tree holds, not the source's fields: a write to the source may
    // have stored its field already and journal its tree write only after this copy, so the
    // field can hold a value the copied tree lacks (and never takes, as the write belongs to
    // the source). Filling from the tree advances the target's fill generation, so a write to
    // the target whose field this fill overwrote lands on the copy and is played again when
    // the message thread applies it.
    fillFields (to, target.state);

    // Writes to the target journalled since the collection above land on the copy.
    applyPendingTreeWrites();
    notifyReplaced (to);
}

juce::uint64 StepData::loadSnapshotFields (int snapshot, juce::ValueTree& tree)
{
    // Writes journalled so far are older than the loaded tree: it replaces them. A writer
    // journals after it stores, so their fields were stored before the fill below, which
    // overwrites them. Writes journalled from here on are newer and land on the tree when the
    // message thread adopts it; the fill generation covers one whose field the fill overwrote.
    const auto holds = journal.collect();
    if (snapshot >= 0 && snapshot < numSnapshots)
    {
        // Until the message thread adopts `tree`, its own tree of this snapshot is older than
        // what plays: a refill from it would bring back what the load replaced.
        const juce::ScopedLock sl (storeLock);
        fillFields (snapshot, tree);
        awaitingAdoption[(size_t) snapshot] = true;
    }

    return holds;
}

void StepData::fillFields (int snapshot, const juce::ValueTree& tree)
{
    // Fills of one snapshot (a host's load, the message thread's copy or refill) never
    // interleave; parameter writers do not take the lock (the fill generation covers them).
    const juce::ScopedLock sl (storeLock);
    auto& data = snapshots[(size_t) snapshot];
    const auto& ids = getSnapshotIds();
    auto readInt = [&tree] (const juce::Identifier& id) { return textToInt (propertyText (tree, id)); };
    auto readDouble = [&tree] (const juce::Identifier& id) { return readNumber (tree, id); };

    data.seqDir.store (juce::jlimit (0, numDirections - 1, readInt (ids.direction)), relaxed);
    data.seqStart.store (juce::jlimit (0, maxStepIndex, readInt (ids.start)), relaxed);
    data.seqSize.store (juce::jlimit (0, maxStepIndex, readInt (ids.size)), relaxed);
    data.seqSpeed.store (juce::jlimit (0, numSpeeds - 1, readInt (ids.speed)), relaxed);
    data.grooveAmount.store (juce::jlimit (0.0, maxGroove, readDouble (ids.groove)), relaxed);
    // The sequencer takes the accent as a float: one too large for it counts as missing.
    data.accentAmount.store (NumberText::toFloatOr (readDouble (ids.accent), 0.0f), relaxed);

    for (size_t s = 0; s < (size_t) numSteps; ++s)
    {
        const auto slice = readInt (ids.slice[s]);
        data.sliceStep[s].store (slice < 0 ? noSlice : slice, relaxed);

        data.waveStep[s].store (truncateViaFloat (readDouble (ids.wave[s])), relaxed);
        data.onOffStep[s].store (readInt (ids.onOff[s]) != 0, relaxed);

        const auto division = readInt (ids.division[s]);
        data.subDivStep[s].store (juce::isPositiveAndBelow (division, numDivisions) ? division : 0, relaxed);

        data.revStep[s].store (NumberText::toFloatOr (readDouble (ids.reverse[s]), 0.0f) > 0.0f, relaxed);
        data.pitchStep[s].store (truncateViaFloat (readDouble (ids.pitch[s])), relaxed);
        data.probStep[s].store (readDouble (ids.probability[s]), relaxed);
        data.atkStep[s].store (readDouble (ids.attack[s]), relaxed);
        data.decStep[s].store (readDouble (ids.gate[s]), relaxed);
        data.volStep[s].store (juce::jlimit (0.0, maxLevel, readDouble (ids.level[s])), relaxed);
    }

    advanceFillGeneration (snapshot);
}

void StepData::refillFromOwnTree (int snapshot)
{
    // A load filled the fields from a tree the message thread has not adopted yet: that fill is
    // newer than the tree here, and the adoption fills the fields again with every write since.
    const juce::ScopedLock sl (storeLock);
    if (! awaitingAdoption[(size_t) snapshot])
        fillFields (snapshot, snapshots[(size_t) snapshot].state);
}

void StepData::advanceFillGeneration (int snapshot) noexcept
{
    fillGenerations[(size_t) snapshot].fetch_add (1, std::memory_order_acq_rel);
}

double StepData::readNumber (const juce::ValueTree& tree, const juce::Identifier& id)
{
    return NumberText::toFiniteOr (tree.getProperty (id).toString(), 0.0);
}

int StepData::countLeadingSlices() const noexcept
{
    for (int k = 0; k < maxSlices; ++k)
        if (slicePositions[(size_t) k].load (relaxed) == emptySlot)
            return k;

    return maxSlices;
}

void StepData::writeSnapshotTree (int snapshot, int mapIndex, SnapshotTreeWriteQueue::Kind kind, double value,
                                  juce::uint32 fillGeneration) noexcept
{
    journal.push ({ snapshot, mapIndex, kind, value, fillGeneration });

    // Off the message thread (the audio thread's automation among them) this is known without
    // a lock, and the write waits for the message thread's next turn.
    if (MessageThreadRecord::isCurrentThread())
        applyPendingTreeWrites();
}

void StepData::applyPendingTreeWrites()
{
    const auto latest = journal.collect();

    for (int s = 0; s < numSnapshots; ++s)
    {
        auto& holds = treeHolds[(size_t) s];
        if (holds >= latest)
            continue;

        bool fieldMayDiffer = false;
        for (const auto& entry : journal.writesSince (s, holds))
        {
            applyTreeWrite (entry.write);
            holds = juce::jmax (holds, entry.sequence);

            // A fill came after the writer read the generation: it may have stored over the
            // write's field. (The journal keeps the latest write of each property, so an older
            // write of the same property is already overwritten by this one's field.)
            fieldMayDiffer = fieldMayDiffer || entry.write.fillGeneration != getFillGeneration (s);
        }

        holds = juce::jmax (holds, latest);

        if (fieldMayDiffer)
            refillFromOwnTree (s);
    }
}

void StepData::notifyReplaced (int snapshot)
{
    if (treeListener != nullptr)
        treeListener->snapshotTreeReplaced (snapshot);
}

juce::var StepData::treeValueOf (const SnapshotTreeJournal::Write& write)
{
    switch (write.kind)
    {
        case SnapshotTreeWriteQueue::Kind::intValue:  return (int) write.value;
        case SnapshotTreeWriteQueue::Kind::boolValue: return write.value != 0.0;
        case SnapshotTreeWriteQueue::Kind::doubleValue:
        default:                                      return write.value;
    }
}

juce::Identifier StepData::getTreeWriteId (int mapIndex) const
{
    return paramMaps->getIdentifier (mapIndex);
}

void StepData::applyTreeWrite (const SnapshotTreeWriteQueue::Write& write)
{
    if (! juce::isPositiveAndBelow (write.snapshot, numSnapshots)
        || ! juce::isPositiveAndBelow (write.mapIndex, Kerfmill_ParamMaps::Index::numIds))
        return;

    snapshots[(size_t) write.snapshot].state.setProperty (paramMaps->getIdentifier (write.mapIndex), treeValueOf (write), nullptr);
}
