/*
 * Runs the 16-step trigger sequencer. Each block it advances a phase through one cycle, finds the
 * samples where steps begin, and turns a step start, a division repeat or a restart into MIDI
 * note-ons, each with a note-off scheduled. processBlock collects at most eight triggers, counts
 * down the pending note-offs, then resolves and plays every trigger and finally writes the
 * note-offs that fall in the block. Timing outputs are derived from tempo, sample rate and speed
 * under a version counter, so any thread may change an input. Phase, step, division and note-off
 * state belong to the audio thread.
 */
#include "engine/Kerfmill_TrigSeq.h"
#include "engine/SliceValue.h"
#include "engine/SaturatingInt.h"

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    using MapIndex = Kerfmill_ParamMaps::Index;

    constexpr int numSteps = 16;
    constexpr int lastStep = numSteps - 1;
    constexpr int notesPerStep = 8;                 // a step's note number cycles through step + 16k, k = 0..7
    constexpr int midiNoteRange = 128;
    constexpr int minNoteOffDelay = 100;            // samples after the trigger block's end
    constexpr int monoCutLead = 11;                 // a mono cut sounds this many samples before the block's end
    constexpr double phaseSlowdown = 0.999999;      // the cycle runs one part in a million behind the host
    constexpr double stepsPerCycle = 16.0;
    constexpr double grooveStepFraction = 0.0625;   // the groove template counts in steps (1/16 cycle)
    constexpr int beatsPerBar = 4;
    constexpr double secondsPerMinute = 60.0;
    constexpr double quarterOf = 0.25;              // a sixteenth is a quarter of a beat
    constexpr float restartNudge = 0.001f;
    constexpr float restartScale = 16.001f;
    constexpr float restartRound = 0.5f;
    constexpr double maxNoteLength = 1.0e9;         // samples; keeps hostile slice points inside int range

    // Status bytes with a low nibble of 0, so every event goes to MIDI channel 1.
    constexpr uint8_t noteOnStatus = 0x90;
    constexpr uint8_t noteOffStatus = 0x80;

    // Velocity from the accent: factor 1 gives the centre velocity whatever the amount.
    constexpr float accentSpan = 0.9f, accentFloor = 0.1f, accentCentre = 0.5f;
    constexpr float velocityScale = 127.0f;
    constexpr int minVelocity = 1, maxVelocity = 127;

    constexpr int numShapePoints = 64;
    constexpr double attackExponent = 1.5, attackScale = 0.7;
    constexpr double gateExponent = 0.995, gateScale = 0.99, gateFloor = 0.01;

    // Bars per cycle for each speed; a step is a 1/16, 1/8, 1/4 or 1/2 note.
    constexpr std::array<int, Kerfmill_TrigSeq::numSpeeds> barsPerCycle { 1, 2, 4, 8 };
    constexpr double speedFactor = 1.0;

    // Quarter notes per step for each speed (speed 2 is slightly below a twelfth, as stored).
    constexpr std::array<double, Kerfmill_TrigSeq::numSpeeds> cycleLengths { 0.25, 0.125, 0.08333333, 0.0625 };

    // Odd steps start late by 0.4 of a step times the groove amount; even steps keep their place.
    constexpr std::array<double, numSteps> grooveTemplate { 0, 0.4, 0, 0.4, 0, 0.4, 0, 0.4,
                                                            0, 0.4, 0, 0.4, 0, 0.4, 0, 0.4 };

    // One row per division. `pattern` says which of up to three hits sound; bit 0 is the step
    // itself. `repeats` counts the hits after it, spaced `interval` sixteenths apart. For example,
    // row 3 sounds at 0, 0.3 and 0.6 of a sixteenth, while row 2 stays silent on the step and
    // sounds only 0.49 later. Row 0 is never read: startDivision treats division 0 as a plain hit.
    struct DivisionRow
    {
        std::array<bool, 3> pattern;
        int repeats;
        double interval;
    };

    constexpr std::array<DivisionRow, Kerfmill_TrigSeq::numDivisions> divisionRows { {
        { { true,  false, false }, 1, 1.0 },
        { { true,  true,  false }, 1, 0.49 },
        { { false, true,  false }, 1, 0.49 },
        { { true,  true,  true  }, 2, 0.3 },
        { { true,  true,  false }, 1, 0.3 },
        { { true,  false, true  }, 2, 0.3 },
        { { false, true,  true  }, 2, 0.3 },
        { { false, false, true  }, 2, 0.3 },
    } };

    // Always in [0, 1) for finite x; -0.25 gives 0.75.
    double fractionalPart (double x) noexcept { return x - std::floor (x); }

}

//==============================================================================
Kerfmill_TrigSeq::Kerfmill_TrigSeq (SliceData& sliceData, juce::Value& chainPosition, juce::Value& currentSnapshot,
                                    StepData& storeToUse, ProbTable& shapes1, ProbTable& shapes2)
    : store (storeToUse),
      sliceTree (sliceData.slicePoints),
      shapeTable1 (shapes1),
      shapeTable2 (shapes2),
      publisher (stepPosition, chainPosition, currentSnapshot),
      chainer (publisher)
{
    // Maps the slice model's property names to positions: "slice1" to 0 and so on, with "sliceEnd"
    // to the end-point index.
    for (int n = 1; n <= StepData::maxSlices; ++n)
        sliceIndexByName.emplace ("slice" + juce::String (n), n - 1);

    sliceIndexByName.emplace ("sliceEnd", StepData::endPointIndex);

    // Both tables have 64 points over [0, 1]. The attack curve runs from 0 to 0.7; the gate curve
    // runs from 0.01 at 0 to 1.0 at 1.
    attackShape.initialise ([] (double x) { return std::pow (x, attackExponent) * attackScale; }, 0.0, 1.0, numShapePoints);
    gateShape.initialise ([] (double x) { return std::pow (x, gateExponent) * gateScale + gateFloor; }, 0.0, 1.0, numShapePoints);

    // A factor of 1 yields the centre velocity (64) until the sliders are set.
    for (auto& factor : accentFactors)
        factor.store (1.0f, relaxed);

    // Mirror the slice model as it stands, then follow its changes.
    for (int i = 0; i < sliceTree.getNumProperties(); ++i)
        writeSliceModelEntry (sliceTree, sliceTree.getPropertyName (i));

    // Listening starts only after the current model has been mirrored.
    sliceTree.addListener (this);
    // Derives timing from the default inputs (10 bpm, 1000 Hz), so the outputs are non-zero before
    // prepare and setBpm run.
    recomputeTiming();
}

Kerfmill_TrigSeq::~Kerfmill_TrigSeq()
{
    sliceTree.removeListener (this);
}

//==============================================================================
void Kerfmill_TrigSeq::recomputeTiming() noexcept
{
    // Reads the version, computes, and compares the version again. If another thread stored a new
    // input meanwhile, the loop computes again, so the last outputs stored come from the newest
    // inputs.
    for (;;)
    {
        const auto version = timingVersion.load (std::memory_order_acquire);
        const auto tempo = timingBpm.load (relaxed);
        const auto rate = timingRate.load (relaxed);
        const auto speed = timingSpeed.load (relaxed);

        if (tempo > 0.0 && rate > 0.0)
        {
            // At 120 bpm and 48000 Hz: 24000 samples per beat and 6000 per sixteenth. At speed 0
            // (1 bar) the increment is 1 / (0.5 * 4) / 48000, about 1.04e-5 per sample, so one
            // cycle spans 96000 samples, one bar.
            const auto beatSamples = rate * secondsPerMinute / tempo;
            const auto bars = (double) barsPerCycle[(size_t) speed];

            samplesPerBeat.store (beatSamples, relaxed);
            samplesPer16th.store (truncateToInt (quarterOf * beatSamples), relaxed);
            phaseIncrement.store (1.0 / (secondsPerMinute / tempo * beatsPerBar * bars) * speedFactor / rate * phaseSlowdown, relaxed);
        }

        if (timingVersion.load (std::memory_order_acquire) == version)
            return;
    }
}

void Kerfmill_TrigSeq::setBpm (float newBpm)
{
    // Rejects NaN, infinities, zero and negative tempo, which would otherwise divide by zero or
    // yield a negative increment.
    if (! std::isfinite (newBpm) || newBpm <= 0.0f)
        return;

    bpm = (double) newBpm;
    timingBpm.store ((double) newBpm, relaxed);
    // The input is stored before the version bump, so a recompute running at the same time sees
    // the bump and repeats.
    timingVersion.fetch_add (1, std::memory_order_acq_rel);
    recomputeTiming();
}

void Kerfmill_TrigSeq::prepare (juce::dsp::ProcessSpec& spec)
{
    // A non-positive rate keeps the previous rate, but the timing is still recomputed.
    if (spec.sampleRate > 0.0)
    {
        sampleRate = spec.sampleRate;
        sampleRateReciprocal = 1.0 / spec.sampleRate;
        timingRate.store (spec.sampleRate, relaxed);
        timingVersion.fetch_add (1, std::memory_order_acq_rel);
    }

    recomputeTiming();
}

void Kerfmill_TrigSeq::reset()
{
    // -1 lets the first step found (position 0 > -1) trigger.
    currentStep = -1;
    cycleCount = 0;
    repeatActive = false;
}

void Kerfmill_TrigSeq::syncToHost (double ppq)
{
    if (! std::isfinite (ppq))
        return;

    // At speed 0 one beat advances the phase by about 0.25 (one cycle per 4-beat bar), so ppq 5
    // gives about 0.25. A non-finite ppq leaves the phase unchanged.
    phase = fractionalPart (phaseIncrement.load (relaxed) * samplesPerBeat.load (relaxed) * ppq);
    lastPpq = ppq;
}

void Kerfmill_TrigSeq::alignChainerToHost (double ppq)
{
    const auto speed = juce::jlimit (0, numSpeeds - 1, store.snapshots[0].seqSpeed.load (relaxed));
    const auto steps = ppq / cycleLengths[(size_t) speed];
    const auto limit = (double) std::numeric_limits<juce::int64>::max() / 2;

    // For example, ppq 8 at speed 0 gives 8 / 0.25 = 32 steps. Negative results clamp to 0, a
    // non-finite result becomes 0, and the upper bound keeps the int64 cast in range.
    chainer.alignToHost (std::isfinite (steps) ? (juce::int64) juce::jlimit (0.0, limit, std::floor (steps)) : 0);
}

float Kerfmill_TrigSeq::getAccentFactor (int position) const noexcept
{
    constexpr int n = MapIndex::numAccentSliders;
    // Keeps negative positions inside 0..3: -1 maps to 3, and 5 maps to 1.
    return accentFactors[(size_t) (((position % n) + n) % n)].load (relaxed);
}

//==============================================================================
void Kerfmill_TrigSeq::addNoteOn (juce::MidiBuffer& midi, int note, int velocity, int sample) noexcept
{
    const uint8_t bytes[] = { noteOnStatus, (uint8_t) note, (uint8_t) velocity };
    midi.addEvent (bytes, (int) sizeof (bytes), sample);
}

void Kerfmill_TrigSeq::addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept
{
    // The modulo keeps the note data byte below 128.
    const uint8_t bytes[] = { noteOffStatus, (uint8_t) (note % midiNoteRange), 0 };
    midi.addEvent (bytes, (int) sizeof (bytes), sample);
}

void Kerfmill_TrigSeq::stopBlock (juce::MidiBuffer& midi, int numSamples) noexcept
{
    // The last sample of the block, or 0 for an empty block.
    const auto sample = juce::jmax (numSamples - 1, 0);

    for (int i = 0; i < pendingNoteOffs.size(); ++i)
        addNoteOff (midi, pendingNoteOffs[i].note, sample);

    pendingNoteOffs.clear();
    // A division cannot carry over a stop into the next start.
    repeatActive = false;

    publisher.publishStep (-1);
    publisher.publishChain (-1);
}

double Kerfmill_TrigSeq::grooveDelayForNextStep() const noexcept
{
    // A step past the cycle's end (a restart rounded up to 16) is followed by step 0.
    const auto next = currentStep < 0 ? 0 : (juce::jmin (currentStep, lastStep) + 1) % numSteps;
    const auto groove = store.snapshots[0].grooveAmount.load (relaxed);
    // The groove amount comes from snapshot 0 whatever snapshot plays. With groove 1, an odd next
    // step waits 0.4 * 0.0625 = 0.025 of the cycle.
    return grooveTemplate[(size_t) next] * grooveStepFraction * (std::isfinite (groove) ? groove : 0.0);
}

int Kerfmill_TrigSeq::playedStepFor (int position, int snapshot, int cycle) noexcept
{
    const auto& data = store.snapshots[(size_t) snapshot];
    return processSeqDirPos (position, data.seqDir.load (relaxed), data.seqStart.load (relaxed),
                             data.seqSize.load (relaxed) + 1, cycle, wrapTable);
}

int Kerfmill_TrigSeq::divisionOf (int snapshot, int step) const noexcept
{
    const auto division = store.snapshots[(size_t) snapshot].subDivStep[(size_t) step].load (relaxed);
    // Division values outside 0..7 fall back to 0, a single hit.
    return juce::isPositiveAndBelow (division, numDivisions) ? division : 0;
}

int Kerfmill_TrigSeq::sliceValueOf (int snapshot, int step) const noexcept
{
    const auto value = store.snapshots[(size_t) snapshot].sliceStep[(size_t) step].load (relaxed);
    // Negative slice values are treated as noSlice (35).
    return value < 0 ? noSlice : value;
}

//==============================================================================
void Kerfmill_TrigSeq::startDivision (int stepSample, int step, int division, int snapshot, int numSamples,
                                      TriggerList& triggers) noexcept
{
    if (division <= 0)
    {
        // A plain step ends any running repeat, and its only hit is at stepSample.
        repeatActive = false;
        triggers.add ({ stepSample, step, snapshot });
        return;
    }

    const auto& row = divisionRows[(size_t) division];
    repeatActive = true;
    currentDivision = division;
    repeatStep = step;
    repeatsLeft = row.repeats;
    // For example, 6000 samples per sixteenth with interval 0.3 gives 1800, so repeats fall at
    // stepSample + 1800 and + 3600.
    hitInterval = juce::jmax (0, truncateToInt (getSamplesPer16th() * row.interval));
    // Repeat hits fall at the step's trigger sample plus whole intervals, whatever the blocks.
    nextHitSample = stepSample + hitInterval;
    // Bit 0 is the step's own hit, handled just below.
    nextBit = 1;

    if (row.pattern[0])
        triggers.add ({ stepSample, step, snapshot });

    // Hits inside this block are added now; later ones wait, with nextHitSample moved back by the
    // block length in processBlock.
    collectDivisionHits (numSamples, snapshot, triggers);
}

void Kerfmill_TrigSeq::collectDivisionHits (int limit, int snapshot, TriggerList& triggers) noexcept
{
    // Every pass uses up one repeat, whether or not its pattern bit sounds. A hit whose sample
    // slid below 0 plays at sample 0.
    while (repeatActive && nextHitSample < limit)
    {
        const auto& row = divisionRows[(size_t) currentDivision];

        if (row.pattern[(size_t) juce::jmin (nextBit, 2)])
            triggers.add ({ juce::jmax (0, nextHitSample), repeatStep, snapshot });

        ++nextBit;
        nextHitSample += hitInterval;

        if (--repeatsLeft <= 0)
            repeatActive = false;
    }
}

void Kerfmill_TrigSeq::resolveSlice (int step, int snapshot) noexcept
{
    const auto value = sliceValueOf (snapshot, step);
    const auto slices = numSlices.load (relaxed);

    // With no slices loaded, currentSlices keeps its old values.
    if (slices <= 0)
        return;

    if (value == SliceValue::random)
    {
        // A random value draws a slice below numSlices from `generator`, per hit.
        store.currentSlices[(size_t) step].store (generator.nextInt (slices), relaxed);
    }
    else if (value == SliceValue::weightedTableA || value == SliceValue::weightedTableB)
    {
        auto& table = value == SliceValue::weightedTableA ? sliceTable1 : sliceTable2;
        const auto picked = table.pickValue (0);
        // Table values are slice numbers counted from 1; 0 (or anything outside) means none.
        const auto slice = (picked >= 1 && picked <= StepData::maxSlices) ? picked - 1 : noSlice;
        store.currentSlices[(size_t) step].store (slice, relaxed);
    }
}

void Kerfmill_TrigSeq::countDownNoteOffs (int numSamples) noexcept
{
    dueNoteOffs.clear();

    // `i` advances only when nothing was removed, because removeAt shifts later entries down.
    for (int i = 0; i < pendingNoteOffs.size();)
    {
        auto& entry = pendingNoteOffs[i];
        const auto old = entry.samplesLeft;
        entry.samplesLeft -= numSamples;

        // Strictly inside this block; a note-off due at the block's end falls at the next
        // block's first sample, the same point in time.
        if (old < numSamples)
        {
            // Example with a 512-sample block: samplesLeft 300 falls at sample 300. samplesLeft
            // 512 becomes 0 and falls at sample 0 of the next block. dueNoteOffs reuses
            // samplesLeft for the sample offset.
            dueNoteOffs.add (entry.note, juce::jmax (old, 0));
            pendingNoteOffs.removeAt (i);
        }
        else
        {
            ++i;
        }
    }
}

void Kerfmill_TrigSeq::flushDueNoteOffs (juce::MidiBuffer& midi) noexcept
{
    for (int i = 0; i < dueNoteOffs.size(); ++i)
        addNoteOff (midi, dueNoteOffs[i].note, dueNoteOffs[i].samplesLeft);

    dueNoteOffs.clear();
}

void Kerfmill_TrigSeq::playTrigger (const Trigger& trigger, juce::MidiBuffer& midi, double sampleLength,
                                    int releaseLead, int numSamples) noexcept
{
    const auto p = trigger.step;
    const auto t = trigger.sample;
    const auto& data = store.snapshots[(size_t) trigger.snapshot];
    const auto v = sliceValueOf (trigger.snapshot, p);
    const auto slices = numSlices.load (relaxed);

    auto positionAt = [this] (int index) { return store.slicePositions[(size_t) index].load (relaxed); };

    bool valid = false;

    // Values below the slice count need a filled slot. Random is always valid. A table value needs
    // slices loaded and its picked slot filled, with the pick clamped into slot range.
    if (v <= SliceValue::maxSlices - 1)
        valid = positionAt (v) != StepData::emptySlot;
    else if (v == SliceValue::random)
        valid = true;
    else if ((v == SliceValue::weightedTableA || v == SliceValue::weightedTableB) && slices > 0)
        valid = positionAt (juce::jlimit (0, StepData::maxSlices - 1, (v == SliceValue::weightedTableA ? sliceTable1 : sliceTable2).pickValue (0)))
                != StepData::emptySlot;

    const auto on = data.onOffStep[(size_t) p].load (relaxed) && valid;

    // For random and table values the slice is the one resolveSlice just stored; any other value,
    // including noSlice, stands as the slice itself.
    const auto slice = (v >= SliceValue::random && v <= SliceValue::weightedTableB && slices > 0)
                           ? store.currentSlices[(size_t) p].load (relaxed)
                           : v;
    store.currentSlices[(size_t) p].store (slice, relaxed);

    const auto plays = on && slice >= 0 && slice < slices;
    const auto k = store.noteCounters[(size_t) p].load (relaxed);
    // Each step cycles through 8 note numbers: step 3 uses 3, 19, ..., 115. The largest is 15 + 16
    // * 7 = 127.
    const auto note = p + numSteps * k;

    if (plays)
    {
        // The new note takes over its number: an older note-off for it would cut the new note.
        pendingNoteOffs.remove (note);

        // Due note-offs at or after the new note's sample are dropped; earlier ones still end the
        // old note before it restarts. `i--` re-checks the entry that shifted into place.
        for (int i = 0; i < dueNoteOffs.size(); ++i)
            if (dueNoteOffs[i].note == note && dueNoteOffs[i].samplesLeft >= t)
                dueNoteOffs.removeAt (i--);
    }

    // Mono cuts every sounding note when an active step with a slice value arrives, even if the
    // step's slice is out of range and nothing new plays.
    if (isMonoMode.load (relaxed) && v != noSlice && on && ! pendingNoteOffs.isEmpty())
    {
        // For example, a 512-sample block cuts at sample 501; blocks shorter than 11 samples cut
        // at 0.
        const auto cutSample = juce::jmax (numSamples - monoCutLead, 0);

        for (int i = 0; i < pendingNoteOffs.size(); ++i)
            addNoteOff (midi, pendingNoteOffs[i].note, cutSample);

        pendingNoteOffs.clear();
    }

    if (plays)
    {
        const auto accentFactor = getAccentFactor (p);
        const auto accent = (float) store.snapshots[0].accentAmount.load (relaxed);
        // A factor of 1 gives 63.5, which rounds to 64. A factor of 0 with amount 1 gives 0.95 *
        // 127 = 120.65, which rounds to 121.
        const auto level = ((1.0f - (accentFactor * accentSpan + accentFloor)) * accent * accentCentre + accentCentre) * velocityScale;
        // Rounds halves to even (the default rounding mode); velocity 0 would turn the note-on
        // into a note-off, so the floor is 1.
        const auto rounded = std::isfinite (level) ? std::nearbyint (juce::jlimit (0.0f, velocityScale, level))
                                                   : std::nearbyint (accentCentre * velocityScale);
        const auto velocity = juce::jlimit (minVelocity, maxVelocity, (int) rounded);

        store.noteCounters[(size_t) p].store ((k + 1) % notesPerStep, relaxed);
        // The note carries the slice resolved for this hit to the voice that starts it.
        store.noteSlices[(size_t) note].store (slice, relaxed);
        addNoteOn (midi, note, velocity, t);
        store.playingSnapshot.exchange (trigger.snapshot);

        // The length runs to the next slice's position, or to the end point for the last slice,
        // scaled by sampleLength.
        const auto end = slice < slices - 1 ? positionAt (slice + 1) : positionAt (StepData::endPointIndex);
        const auto length = (float) ((end - positionAt (slice)) * sampleLength);
        store.sliceLengths[(size_t) slice].store ((double) length, relaxed);

        const auto lengthSamples = truncateToInt (juce::jlimit (-maxNoteLength, maxNoteLength, (double) length));
        // Counts from the end of this block, less the release lead. For example, a length of
        // 10000, a 512-sample block, t 100 and lead 200 give 10000 - (412 + 200) = 9388. The int64
        // arithmetic avoids overflow, and the floor is 100 samples.
        const auto samplesLeft = juce::jmax (minNoteOffDelay, (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                                                                   (juce::int64) std::numeric_limits<int>::max(),
                                                                                   (juce::int64) lengthSamples - (numSamples - t + releaseLead)));
        pendingNoteOffs.add (note, samplesLeft);
    }

    // A restart offset at or beyond the block's end plays but reports no step.
    if (t >= 0 && t < numSamples)
        publisher.publishStep (p);
}

//==============================================================================
int Kerfmill_TrigSeq::processBlock (juce::MidiBuffer& midi, std::queue<int>&, bool isPlaying, double sampleLength,
                                    int releaseLead, int restartOffset, bool holdSteps, int numSamples)
{
    // A negative block size is treated as empty.
    const auto n = juce::jmax (0, numSamples);

    if (! isPlaying)
    {
        stopBlock (midi, n);
        return -1;
    }

    const auto blockSnapshot = chainer.getIsOn() ? chainer.getSlotSnapshot() : publisher.getCurrentSnapshot();
    auto snap = blockSnapshot;

    // Phases: sample i sits at frac (phase + (i + 1) * increment).
    const auto increment = phaseIncrement.load (relaxed);
    const auto startPhase = phase;
    // With startPhase 0.5 and an increment of 1/96000, sample 0 sits at about 0.5 + 1.04e-5.
    auto phaseAt = [startPhase, increment] (int i) { return fractionalPart (startPhase + (double) (i + 1) * increment); };
    const auto firstPhase = phaseAt (0);
    const auto lastPhase = n > 0 ? phaseAt (n - 1) : fractionalPart (startPhase);
    // The next block starts here unless syncToHost sets the phase first.
    phase = lastPhase;

    const auto delay = grooveDelayForNextStep();
    // For example, lastPhase 0.3 with no groove delay gives floor(4.8) = 4; the result never
    // exceeds 15.
    auto target = n > 0 ? juce::jmin (lastStep, (int) std::floor (juce::jmax (lastPhase - delay, 0.0) * stepsPerCycle))
                        : currentStep;

    // A wrap inside the block is found by the scan; one that fell between the previous block
    // and this one is taken here and counted like any other.
    const auto wrapsInside = n >= 2 && lastPhase < firstPhase;

    // The cycle ended between blocks: step -1 lets the scan take step 0 as new.
    if (currentStep >= lastStep && target == 0 && ! wrapsInside)
    {
        currentStep = -1;
        ++cycleCount;
    }

    // Held steps make the target equal the current step, so only a restart or the running
    // division's hits can trigger.
    if (holdSteps)
        target = currentStep;

    TriggerList triggers;

    if (restartOffset >= 0)
    {
        chainer.restart();
        const auto chained = chainer.process();

        if (chainer.getIsOn())
            snap = chained;

        // Rounds the phase to the nearest step. Phase 0.5 gives 0.501 * 16.001 + 0.5 = 8.52, so
        // step 8; phase 0.997 gives 16, which grooveDelayForNextStep treats as the cycle end.
        const auto position = (int) std::floor (std::fmod ((float) lastPhase + restartNudge, 1.0f) * restartScale + restartRound);
        currentStep = position;
        cycleCount = 0;

        const auto played = playedStepFor (position, snap, 0);
        currentDivision = divisionOf (snap, played);
        repeatActive = false;
        // The restart plays its step once; repeat state is cleared, so no division follows it.
        triggers.add ({ restartOffset, played, snap });
    }
    else if (target != currentStep && n > 0)
    {
        int firstStepSample = -1, lastStepSample = -1, lastPlayed = 0;
        bool wrapSeen = false;

        // Each time the position passes currentStep, the chainer advances once. Only the last step
        // reached in the block is kept for triggering.
        for (int i = 0; i < n; ++i)
        {
            const auto phaseI = phaseAt (i);

            if (! wrapSeen && i >= 1 && phaseI < firstPhase)
            {
                wrapSeen = true;
                currentStep = -1;
                ++cycleCount;
            }

            const auto position = juce::jmin (lastStep, (int) std::floor (juce::jmax (phaseI - delay, 0.0) * stepsPerCycle));

            if (position > currentStep)
            {
                const auto chained = chainer.process();

                if (chainer.getIsOn())
                    snap = chained;

                currentStep = position;
                lastPlayed = playedStepFor (position, snap, cycleCount);
                lastStepSample = i;

                if (firstStepSample < 0)
                    firstStepSample = i;
            }
        }

        // Repeat hits of the running division sound until the first new step replaces it.
        collectDivisionHits (firstStepSample >= 0 ? firstStepSample : n, blockSnapshot, triggers);

        // The newest step replaces any running division and starts its own from its sample, in the
        // snapshot the chainer reached.
        if (lastStepSample >= 0)
        {
            repeatActive = false;
            startDivision (lastStepSample, lastPlayed, divisionOf (snap, lastPlayed), snap, n, triggers);
        }
    }
    else
    {
        // No new step: the running division keeps sounding up to the block's end.
        collectDivisionHits (n, snap, triggers);
    }

    // Moves the next hit back by the block length to count from the next block's start: 1800 in a
    // 512-sample block becomes 1288.
    if (repeatActive)
        nextHitSample -= n;

    // Note-offs already due are counted down before this block's new notes are added.
    countDownNoteOffs (n);

    int result = -1;

    for (int i = 0; i < triggers.size; ++i)
    {
        const auto& trigger = triggers.items[(size_t) i];
        // Resolving first means playTrigger reads a fresh random or table pick from currentSlices.
        resolveSlice (trigger.step, trigger.snapshot);
        playTrigger (trigger, midi, sampleLength, releaseLead, n);
        result = trigger.step;
    }

    // Due note-offs are written last, so a note started in this block can first drop a note-off of
    // the same number.
    flushDueNoteOffs (midi);
    return result;
}
