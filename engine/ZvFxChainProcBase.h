#pragma once

#include "engine/FxChainShared.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <atomic>

/** Base of an effect unit: an internal AudioProcessor, never registered with the host, that
    the plug-in processor owns and calls directly, with a parameter-change hook of its own.
    The framework overrides do nothing; subclasses override what they use. */
class ZvFxChainProcBase : public juce::AudioProcessor
{
public:
    ZvFxChainProcBase() = default;
    ~ZvFxChainProcBase() override = default;

    //==============================================================================
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //==============================================================================
    virtual void process (const juce::dsp::ProcessContextReplacing<float>&) {}
    virtual void processBlock (juce::dsp::AudioBlock<float>&, juce::MidiBuffer&) {}
    /** Any thread: the thread that changed the parameter. Takes the plain value. */
    virtual void parameterChanged (const juce::String&, float) {}
    /** Any thread. Stored for units that follow the tempo. */
    virtual void setBpm (float newTempo) { tempo.store (newTempo, std::memory_order_relaxed); }
    virtual void clearDelayBuf() {}

    float getBpm() const noexcept { return tempo.load (std::memory_order_relaxed); }

protected:
    static constexpr float defaultTempo = 120.0f;

    juce::SharedResourcePointer<FxChainShared> sharedTables;
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    // Written by setBpm on any thread, read by subclasses on the audio thread.
    std::atomic<float> tempo { defaultTempo };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFxChainProcBase)
};
