/*
 * Turns parameter changes and slice-model edits into stores on the sequencer's atomic state.
 * parameterChanged maps an id to a map index. Per-step and sequence fields go to the snapshot that
 * getSnapshotToWrite picks: the calling thread's own target set through setWriteTarget, else the
 * publisher's current snapshot. Groove and accent amounts always go to snapshot 0. Each pattern
 * write is journalled to the snapshot tree with a fill generation read before the store. Other
 * indices go to the four probability tables, the accent factors, the playing snapshot and the
 * chainer; the chain size is stored one higher and the chain slot index one higher. Slice edits
 * arrive one property at a time through valueTreePropertyChanged or all together through
 * setSlicePositions, and both recount numSlices afterwards.
 */
#include "engine/Kerfmill_TrigSeq.h"
#include "engine/SliceValue.h"
#include "engine/SaturatingInt.h"

// How the sequencer takes in changes: parameter changes, written into the pattern store, its own
// tables and the chainer, and slice-model changes, copied into the store's slice positions.

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    using MapIndex = Kerfmill_ParamMaps::Index;
    using TreeKind = SnapshotTreeWriteQueue::Kind;

    // Map indices below grooveAmount form blocks of 16, one block per per-step field: the index
    // divided by 16 picks the field and the remainder picks the step.
    constexpr int numSteps = 16;

    // Chain increments 0, 1 and anything else give 16, 8 and 4 steps per slot.
    constexpr int stepsPerSlotForIncrement0 = 16, stepsPerSlotForIncrement1 = 8, stepsPerSlotOtherwise = 4;

    // For example, map index 37 gives step 5 of the third block.
    int stepOfMapIndex (int mapIndex) noexcept { return mapIndex % numSteps; }
}

//==============================================================================
void Kerfmill_TrigSeq::parameterChanged (const juce::String& id, float value)
{
    // A negative index means the id is unknown; such ids, like non-finite values, are dropped
    // before anything is read or stored.
    const auto m = paramMaps->indexOf (id);

    if (m < 0 || ! std::isfinite (value))
        return;

    const auto v = (double) value;
    // Truncates toward zero and saturates: 3.9 gives 3, -2.5 gives -2, and 1e12 gives the largest
    // int.
    const auto asInt = truncateToInt (v);
    // The target is either a snapshot this thread chose itself or the one the publisher shows now.
    const auto snap = getSnapshotToWrite();
    auto& current = store.snapshots[(size_t) snap];
    auto& first = store.snapshots[0];
    const auto step = (size_t) stepOfMapIndex (m);

    // Read before any field is stored: a fill of the snapshot after this read may overwrite the
    // field stored below, and the generation journalled with the write tells the message thread
    // to fill the fields again from the tree (StepData).
    const auto currentGeneration = store.getFillGeneration (snap);
    const auto firstGeneration = store.getFillGeneration (0);

    // Journals a write with the generation matching its snapshot. When snap is 0, the two
    // generations are read from the same snapshot.
    auto writeTree = [this, m, snap, currentGeneration, firstGeneration] (int snapshot, TreeKind kind, double treeValue)
    {
        store.writeSnapshotTree (snapshot, m, kind, treeValue, snapshot == snap ? currentGeneration : firstGeneration);
    };

    // Each case label divides a block's first index by 16, so it matches all 16 indices of that
    // block.
    if (m < MapIndex::grooveAmount)
    {
        switch (m / numSteps)
        {
            case MapIndex::sliceStep / numSteps:
            {
                // Weighted-table values come only from loaded state; from a parameter they mean none.
                const auto stored = (value == (float) SliceValue::weightedTableA || value == (float) SliceValue::weightedTableB) ? noSlice : asInt;
                current.sliceStep[step].store (stored, relaxed);
                // The tree receives the same stored value, so a weighted-table value is journalled
                // as noSlice too.
                writeTree (snap, TreeKind::intValue, stored);
                break;
            }
            case MapIndex::onOffStep / numSteps:
                // Any positive value turns the step on (0.5 counts as on); zero or negative turns
                // it off. The tree keeps 1.0 or 0.0.
                current.onOffStep[step].store (v > 0.0, relaxed);
                writeTree (snap, TreeKind::boolValue, v > 0.0 ? 1.0 : 0.0);
                break;
            case MapIndex::subDivStep / numSteps:
                current.subDivStep[step].store (asInt, relaxed);
                writeTree (snap, TreeKind::intValue, asInt);
                break;
            case MapIndex::waveStep / numSteps:
                current.waveStep[step].store (asInt, relaxed);
                writeTree (snap, TreeKind::intValue, asInt);
                break;
            case MapIndex::revStep / numSteps:
                // The store keeps only whether the value is non-zero, but the tree keeps the
                // integer itself, so 2 stays 2 there.
                current.revStep[step].store (asInt != 0, relaxed);
                writeTree (snap, TreeKind::intValue, asInt);
                break;
            case MapIndex::pitchStep / numSteps:
                current.pitchStep[step].store (asInt, relaxed);
                writeTree (snap, TreeKind::intValue, asInt);
                break;
            case MapIndex::atkStep / numSteps:
                // Only the store gets the value shaped by attackShape; the tree keeps the raw v.
                current.atkStep[step].store (attackShape.processSample (v), relaxed);
                writeTree (snap, TreeKind::doubleValue, v);
                break;
            case MapIndex::decStep / numSteps:
                current.decStep[step].store (gateShape.processSample (v), relaxed);
                writeTree (snap, TreeKind::doubleValue, v);
                break;
            case MapIndex::volStep / numSteps:
                current.volStep[step].store (v, relaxed);
                writeTree (snap, TreeKind::doubleValue, v);
                break;
            case MapIndex::probStep / numSteps:
            // Any block not matched above is written as a probability.
            default:
                current.probStep[step].store (v, relaxed);
                writeTree (snap, TreeKind::doubleValue, v);
                break;
        }

        // Per-step writes end here; the chain of index tests below is never reached for them.
        return;
    }

    auto inRange = [m] (int firstIndex, int count) { return m >= firstIndex && m < firstIndex + count; };
    constexpr int entries = MapIndex::numTableEntries;

    if (m == MapIndex::grooveAmount)
    {
        // The groove amount lives in snapshot 0 whatever the write target is, and it is journalled
        // under snapshot 0's generation.
        first.grooveAmount.store (v, relaxed);
        writeTree (0, TreeKind::doubleValue, v);
    }
    else if (m == MapIndex::seqDir || m == MapIndex::seqStart || m == MapIndex::seqSize)
    {
        (m == MapIndex::seqDir ? current.seqDir : m == MapIndex::seqStart ? current.seqStart : current.seqSize).store (asInt, relaxed);
        writeTree (snap, TreeKind::intValue, asInt);
    }
    else if (m == MapIndex::seqSpeed)
    {
        first.seqSpeed.store (asInt, relaxed);

        // A speed outside 0..numSpeeds-1 is still kept in first.seqSpeed and speedIndex, but the
        // timing state keeps the last valid speed.
        if (juce::isPositiveAndBelow (asInt, numSpeeds))
        {
            timingSpeed.store (asInt, relaxed);
            // The counter changes between storing the new speed and recomputing, so a change of
            // timingSpeed can be detected by comparing versions.
            timingVersion.fetch_add (1, std::memory_order_acq_rel);
            recomputeTiming();
        }

        writeTree (snap, TreeKind::intValue, asInt);
        speedIndex.store (asInt, relaxed);
    }
    else if (inRange (MapIndex::sliceTable1Weight, entries)) sliceTable1.setWeight (m - MapIndex::sliceTable1Weight, asInt);
    else if (inRange (MapIndex::sliceTable1Value, entries))  sliceTable1.setValue (m - MapIndex::sliceTable1Value, asInt);
    else if (inRange (MapIndex::sliceTable2Weight, entries)) sliceTable2.setWeight (m - MapIndex::sliceTable2Weight, asInt);
    else if (inRange (MapIndex::sliceTable2Value, entries))  sliceTable2.setValue (m - MapIndex::sliceTable2Value, asInt);
    else if (inRange (MapIndex::shapeTable1Weight, entries)) shapeTable1.setWeight (m - MapIndex::shapeTable1Weight, asInt);
    else if (inRange (MapIndex::shapeTable1Value, entries))  shapeTable1.setValue (m - MapIndex::shapeTable1Value, asInt);
    else if (inRange (MapIndex::shapeTable2Weight, entries)) shapeTable2.setWeight (m - MapIndex::shapeTable2Weight, asInt);
    else if (inRange (MapIndex::shapeTable2Value, entries))  shapeTable2.setValue (m - MapIndex::shapeTable2Value, asInt);
    else if (inRange (MapIndex::grooveAdjust, numSteps))     {}
    else if (inRange (MapIndex::accentSlider, MapIndex::numAccentSliders))
    {
        // Accent factors keep the float value as given and are not journalled to the tree.
        accentFactors[(size_t) (m - MapIndex::accentSlider)].store (value, relaxed);
    }
    else if (m == MapIndex::accentAmount)
    {
        first.accentAmount.store (v, relaxed);
        writeTree (0, TreeKind::doubleValue, v);
    }
    else if (m == MapIndex::patternSnap)
    {
        // The clamped snapshot becomes both the publisher's current snapshot and the playing one.
        // Because getSnapshotToWrite falls back to the publisher, later writes from threads
        // without their own target go to this snapshot.
        const auto selected = StepData::clampSnapshot (asInt);
        publisher.setCurrentSnapshot (selected);
        store.playingSnapshot.exchange (selected);
    }
    else if (m == MapIndex::chainOn)        chainer.setOn (v > 0.0);
    else if (m == MapIndex::chainIncrement) chainer.setStepsPerSlot (asInt == 1 ? stepsPerSlotForIncrement1 : asInt == 0 ? stepsPerSlotForIncrement0 : stepsPerSlotOtherwise);
    else if (m == MapIndex::chainStart)     chainer.setChainStart (asInt);
    else if (m == MapIndex::chainSize)      chainer.setChainSize (asInt == std::numeric_limits<int>::max() ? asInt : asInt + 1);
    else if (inRange (MapIndex::chainSlot, MapIndex::numChainSlots)) chainer.setSlotSnapshot (m - MapIndex::chainSlot + 1, asInt);
    else if (m == MapIndex::chainSync)      chainer.setSyncToSongPosition (v > 0.0);
}

void Kerfmill_TrigSeq::setWriteTarget (int snapshot) noexcept
{
    // Clearing resets the thread id, so no thread keeps matching an old target.
    if (snapshot == noWriteTarget)
    {
        writeTargetThread.store ({}, std::memory_order_relaxed);
        writeTarget.store (noWriteTarget, std::memory_order_relaxed);
        return;
    }

    // The target is clamped, and only the calling thread's id is recorded, so other threads keep
    // writing to the publisher's snapshot.
    writeTarget.store (StepData::clampSnapshot (snapshot), std::memory_order_relaxed);
    writeTargetThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
}

int Kerfmill_TrigSeq::getSnapshotToWrite() const noexcept
{
    // A cleared id never equals a running thread's id, so after clearing every thread falls back
    // to the publisher.
    if (writeTargetThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
        return writeTarget.load (std::memory_order_relaxed);

    return publisher.getCurrentSnapshot();
}

//==============================================================================
void Kerfmill_TrigSeq::writeSliceModelEntry (const juce::ValueTree& tree, const juce::Identifier& property)
{
    // Properties whose names are not in sliceIndexByName are ignored.
    const auto found = sliceIndexByName.find (property.toString());

    if (found == sliceIndexByName.end())
        return;

    // The slice model's own reading rule: the engine, the window and the state reader agree on
    // what every stored value means.
    static_assert (StepData::emptySlot == SliceData::emptySlot && StepData::defaultEndPoint == SliceData::defaultEnd);
    const auto index = found->second;
    const auto stored = SliceData::numberOf (tree.getPropertyPointer (property));
    // The end-point index is read with the end-point rule; every other index is read as a slice
    // start.
    const auto position = index == StepData::endPointIndex ? SliceData::readEndPoint (stored) : SliceData::readSlicePoint (stored);

    store.slicePositions[(size_t) index].store (position, relaxed);
    // numSlices is recounted after each single write, so it always follows the stored positions.
    numSlices.store (store.countLeadingSlices(), relaxed);
}

void Kerfmill_TrigSeq::setSlicePositions (const SliceData::Points& points) noexcept
{
    // The points come through the slice model's reading rule already.
    for (int k = 0; k < SliceData::maxSlices; ++k)
        store.slicePositions[(size_t) k].store (points.starts[(size_t) k], relaxed);

    // The end point has its own index, separate from the maxSlices start positions written in the
    // loop.
    store.slicePositions[(size_t) StepData::endPointIndex].store (points.end, relaxed);
    numSlices.store (store.countLeadingSlices(), relaxed);
}

void Kerfmill_TrigSeq::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Every changed property goes through the name lookup, and unknown names stop there.
    writeSliceModelEntry (tree, property);
}
