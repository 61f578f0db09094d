/*
 * Carries out the step tools' edits on the sixteen step lanes held by ZvParamBase. Each public
 * action wraps its work in params.changeState, refreshes the step locks or the active targets,
 * reads current values and writes plain values back through setValueToValueTree. randomise fetches
 * the engine context to bound the steps and slices, then hands each unlocked step to
 * randomiseStep. randomiseStep draws from rndGenA for the switches and from rndGenB for slices and
 * levels. Between calls only the two hooks are kept; everything else lives in params.
 */
#include "core/StepToolActions.h"
#include <cmath>

namespace
{
    constexpr int numSteps = ParamIndex::numSteps;
    constexpr int numToolRows = ZvParamBase::numToolRows;
    // The size field is the window length minus one, so its top value is the last step index.
    constexpr int maxSequenceSize = numSteps - 1;

    // Plain ranges of the lanes the tools scale into.
    constexpr float sliceRangeEnd = (float) SliceValue::none;
    constexpr float maxLevel = 2.0f;
    constexpr float defaultLevel = 1.0f;
    constexpr float switchOn = 1.0f;
    constexpr float switchOff = 0.0f;

    // Randomise: a step is switched on when a draw exceeds this (about 77 % on) ...
    constexpr float onOffThreshold = 0.23f;
    // ... and reversed when a draw does not exceed this (about 25 % reversed).
    constexpr float reverseThreshold = 0.25f;
    // The amount knob is shaped by this exponent, so small settings make finer changes.
    constexpr double rangeExponent = 1.3;
}

StepToolActions::StepToolActions (ZvParamBase& paramsToUse, ContextSource source)
    : params (paramsToUse), contextSource (std::move (source))
{
}

//==============================================================================
void StepToolActions::randomise (bool reset)
{
    params.changeState ([&]
    {
        // Locks are refreshed before the loop below, which skips every step whose flag is set.
        readLocks();
        params.updateActiveTargetList (true);
        // Only the switch generator is reseeded per call; the slice and level generator carries on
        // from its last draw.
        reseedFirstGenerator();

        // Without an engine all sixteen steps change and slices stays 0, so the slice row is left
        // alone.
        auto count = numSteps;
        auto slices = 0;
        const auto context = fetchContext();

        if (context.hasEngine)
        {
            // The snapshot number comes from the sequencer's observable value: clamp it before it
            // selects a snapshot, so a stray number cannot read past the table.
            const auto snapshot = juce::jlimit (0, SnapshotParams::numSnapshots - 1, context.currentSnapshot);
            // The field is clamped to 0..15 and made a length: a size of 7 covers steps 0..7,
            // eight steps.
            count = juce::jlimit (0, maxSequenceSize, context.sequenceSizes[(size_t) snapshot]) + 1;
            slices = juce::jlimit (0, SliceValue::maxSlices, context.numSlices);
        }

        // A range of 0.5 gives 0.5^1.3, about 0.406; 0 and 1 are unchanged.
        const auto amount = std::pow (readRandomRange(), rangeExponent);

        for (int step = 0; step < count; ++step)
            if (! params.stepLockFlags[step])
                randomiseStep (step, reset, slices, amount);
    });
}

void StepToolActions::randomiseStep (int step, bool reset, int numSlices, double amount)
{
    auto& slicer = params.rndGenB;
    // Draws are taken in row order, so whether the on/off row is active changes which draw the
    // reverse row gets.
    auto& switcher = params.rndGenA;

    // With eight slices the draws land in 0..7.
    if (numSlices > 0 && params.activeTargets[sliceRow])
    {
        // Handed over unrounded: the parameter's interval of 1 makes it a whole slice number.
        const auto value = reset ? sliceRangeEnd : slicer.nextFloat() * (float) (numSlices - 1);
        params.setValueToValueTree (params.rowFirstParamIndex[sliceRow] + step, value);
    }

    if (params.activeTargets[onOffRow])
    {
        // Switched on when the draw exceeds 0.23; reset always switches on.
        const auto value = reset ? switchOn : (switcher.nextFloat() > onOffThreshold ? switchOn : switchOff);
        params.setValueToValueTree (params.rowFirstParamIndex[onOffRow] + step, value);
    }

    if (params.activeTargets[reverseRow])
    {
        // Reversed only when the draw is at most 0.25; reset clears it.
        const auto value = reset ? switchOff : (switcher.nextFloat() > reverseThreshold ? switchOff : switchOn);
        params.setValueToValueTree (params.rowFirstParamIndex[reverseRow] + step, value);
    }

    if (params.activeTargets[levelRow])
    {
        const auto index = params.rowFirstParamIndex[levelRow] + step;
        auto value = defaultLevel;

        if (! reset)
        {
            // The range is at most 1, so this is the full setting: a fresh level anywhere.
            if (amount >= 1.0)
            {
                value = maxLevel * slicer.nextFloat();
            }
            else
            {
                // A nudge from the current level: current 0.5, amount 0.406 and a draw of 0.5 move
                // 0.203, so upwards gives 0.703, written as about 1.41.
                const auto upwards = slicer.nextBool();
                const auto move = (double) slicer.nextFloat() * amount;
                const auto current = (double) getNormalisedValue (index);
                value = maxLevel * (float) juce::jlimit (0.0, 1.0, current + (upwards ? move : -move));
            }
        }

        params.setValueToValueTree (index, value);
    }
}

void StepToolActions::setAll (int target, float value)
{
    params.changeState ([&]
    {
        if (! juce::isPositiveAndBelow (target, numToolRows))
            return;

        const auto first = params.rowFirstParamIndex[target];
        readLocks();

        // A row with no parameters has nothing to set; the locks are already refreshed.
        if (first == ParamIndex::dummy)
            return;

        auto plainValue = value;
        // Only the level and slice lanes reach beyond 0..1: a value of 0.5 writes 1.0 to a level.
        if (first == ParamIndex::volStep)
            plainValue *= maxLevel;
        else if (first == ParamIndex::sliceStep)
            plainValue *= sliceRangeEnd;

        // Every unlocked step changes, not only those inside the sequence window.
        for (int step = 0; step < numSteps; ++step)
            if (! params.stepLockFlags[step])
                params.setValueToValueTree (first + step, plainValue);
    });
}

void StepToolActions::rotate (Direction direction)
{
    params.changeState ([&]
    {
        params.updateActiveTargetList (false);

        // Start and size come from the live parameter values, clamped to step indices.
        const auto start = juce::jlimit (0, maxSequenceSize, (int) getRawValue (ParamIndex::seqStart));
        const auto size = juce::jlimit (0, maxSequenceSize, (int) getRawValue (ParamIndex::seqSize));
        const auto length = size + 1;

        // Moving left by one is moving right by length - 1.
        const auto shift = direction == Direction::right ? 1 : juce::jmax (1, size);
        // A size of 0 leaves one step, so k is 0 and nothing moves; in a window of 4, left gives k
        // 3 and right k 1.
        const auto k = shift % length;

        for (int row = 0; row < numToolRows; ++row)
        {
            const auto first = params.rowFirstParamIndexWithLock[row];
            if (! params.activeTargets[row] || first == ParamIndex::dummy)
                continue;

            // The window is copied first, because the writes below overwrite values still to be
            // read.
            std::array<float, numSteps> values {};
            // Indices wrap past the last step: start 14 with length 4 covers steps 14, 15, 0 and
            // 1.
            for (int j = 0; j < length; ++j)
                values[(size_t) j] = getRawValue (first + (start + j) % numSteps);

            // Step j takes the value k places before it, so k 1 moves each value one step later
            // and k 3 in a window of 4 one step earlier.
            for (int j = 0; j < length; ++j)
                params.setValueToValueTree (first + (start + j) % numSteps, values[(size_t) ((j - k + length) % length)]);
        }
    });
}

void StepToolActions::duplicate (int lengthChoice)
{
    params.changeState ([&]
    {
        // Anything but the list's choices would make a pattern of no steps.
        if (lengthChoice < noLengthChosen || lengthChoice > maxLengthChoice)
            return;

        // Choice 2 gives length 4: steps 4..15 repeat steps 0..3.
        const auto length = lengthChoice + 2;
        readLocks();

        for (int row = 0; row < numToolRows; ++row)
        {
            // Every row with parameters is copied, whether or not its target is switched on.
            const auto first = params.rowFirstParamIndex[row];
            if (first == ParamIndex::dummy)
                continue;

            std::array<float, numSteps> pattern {};
            // The pattern is read even from locked steps; only the written steps honour locks.
            for (int j = 0; j < length; ++j)
                pattern[(size_t) j] = getRawValue (first + j);

            for (int step = length; step < numSteps; ++step)
                if (! params.stepLockFlags[step])
                    params.setValueToValueTree (first + step, pattern[(size_t) (step % length)]);
        }
    });
}

//==============================================================================
StepToolContext StepToolActions::fetchContext() const
{
    // An empty source yields the default context, which reports no engine.
    return contextSource != nullptr ? contextSource() : StepToolContext {};
}

float StepToolActions::getRawValue (int index) const
{
    // Without a parameter state, or for an index past the known ids, the value reads as 0.
    if (params.parameterState == nullptr || ! juce::isPositiveAndBelow (index, params.stateParamIds.size()))
        return 0.0f;

    const auto* raw = params.parameterState->getRawParameterValue (params.stateParamIds[index]);
    return raw != nullptr ? raw->load() : 0.0f;
}

float StepToolActions::getNormalisedValue (int index) const
{
    auto result = 0.0f;
    params.getRawValueFromValueTree (result, index);
    return result;
}

void StepToolActions::readLocks()
{
    // Any lock value above 0 counts as locked.
    for (int step = 0; step < numSteps; ++step)
        params.stepLockFlags[step] = getRawValue (ParamIndex::lockStep + step) > 0.0f;
}

double StepToolActions::readRandomRange() const
{
    const auto stepCtrl = params.parameterState != nullptr
                              ? params.parameterState->state.getChildWithName (ZvParamBase::stepCtrlType)
                              : juce::ValueTree();
    // No step-control child means a range of 0, so randomise leaves levels at their current
    // values.
    if (! stepCtrl.isValid())
        return 0.0;

    // Kept within the knob's range so that the shaping below never sees a negative base.
    const auto& rangeId = params.rndTargetNames[numToolRows];
    return juce::jlimit (0.0, 1.0, stepCtrl.getProperty (rangeId).toString().getDoubleValue());
}

void StepToolActions::reseedFirstGenerator()
{
    // The clock gives fresh draws each call unless a seed source is set.
    params.rndGenA.setSeed (seedSource != nullptr ? seedSource() : juce::Time::currentTimeMillis());
}
