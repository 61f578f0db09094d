#pragma once

#include "engine/SeqRandom.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <queue>

/** Base of step-sequencer engines: the step-position value, the random source, the per-size
    direction tables and the mapping from the running step counter to the step that plays
    under one of six direction modes.

    processSeqDirPos and getRndWalkVal run on the audio thread and allocate nothing; the
    tables are fixed after construction. The step-position value is a juce::Value and so is
    written on the message thread only (subclasses publish through an atomic bridge). */
class ZvSeqEngineBase
{
public:
    static constexpr int numSteps = 16;
    static constexpr int wrapTableSize = 64;
    static constexpr int maxWindow = 16;
    static constexpr int numDirections = 6;

    enum Direction
    {
        forward = 0,
        backward,
        pingPong,           // ends played once
        pendulum,           // ends played twice
        randomStep,         // a random step of the window each time
        randomWalk
    };

    using WrapTable = std::array<int, wrapTableSize>;

    ZvSeqEngineBase();
    virtual ~ZvSeqEngineBase() = default;

    //==============================================================================
    virtual void setBpm (float newBpm) = 0;
    virtual void prepare (juce::dsp::ProcessSpec&) {}
    virtual int processBlock (juce::MidiBuffer&, std::queue<int>&, bool, double, int, int, bool, int) { return 0; }
    virtual void parameterChanged (const juce::String&, float) {}
    /** A new juce::Value on the same source as the step position (no listeners copied). */
    virtual juce::Value getStepPosSource() { return juce::Value (stepPosition); }
    virtual void reset() {}
    virtual void syncToHost (double) {}

    /** The step (0..15) to play for cycle position `step` in direction mode `dir` with the
        window `start`, `size` (1..16) after `cycle` completed cycles. Out-of-range direction,
        start and size are clamped. Reseeds the generator from the system on every call. */
    virtual int processSeqDirPos (int step, int dir, int start, int size, int cycle, const WrapTable& wrap);

    /** The next random-walk step: one step up or down inside the window, reflected at its
        ends. `position` is the walk position inside the window, read and updated. */
    virtual int getRndWalkVal (int counter, int start, int size, int& position);

    //==============================================================================
    SeqRandom& getGenerator() noexcept { return generator; }
    int getWalkPosition() const noexcept { return walkPosition; }
    void setWalkPosition (int newPosition) noexcept { walkPosition = newPosition; }
    const WrapTable& getWrapTable() const noexcept { return wrapTable; }

protected:
    struct DirectionTable
    {
        std::array<int, 2 * maxWindow> offsets {};
        int length = 0;
    };

    double sampleRate = 1000.0;
    double sampleRateReciprocal = 0.001;
    double bpm = 10.0;
    int currentStep = -1;           // cycle position of the last step begun in this cycle
    int cycleCount = 0;             // completed cycles since the last restart
    juce::Value stepPosition;       // message thread only
    WrapTable wrapTable {};
    SeqRandom generator;
    std::array<DirectionTable, maxWindow + 1> pingPongTables;   // indexed by window size 1..16
    std::array<DirectionTable, maxWindow + 1> pendulumTables;
    int walkPosition = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvSeqEngineBase)
};
