#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <atomic>
#include <queue>

/** Base of a sound engine: an internal AudioProcessor, never registered with the host, driven
    by the plug-in processor through a block interface of its own. */
class ZvAudioProcBase : public juce::AudioProcessor
{
public:
    ZvAudioProcBase() = default;
    ~ZvAudioProcBase() override = default;

    //==============================================================================
    const juce::String getName() const override { return "Kerfmill free"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    //==============================================================================
    virtual void initialize() {}
    /** Called from the processor's prepareToPlay, never concurrently with processBlock. */
    virtual void prepare (juce::dsp::ProcessSpec&) {}
    /** Audio thread. The queue is never read; the flag is only ever set to true. */
    virtual void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, std::queue<int>&, bool&) {}
    virtual void setBpm (float newTempo) { tempo = (double) newTempo; }
    /** Message thread, once, while the processor is built. */
    virtual void setCubaseFlag() { hostSpecificAlignment.store (true, std::memory_order_relaxed); }
    /** Any thread: the thread that changed the parameter. */
    virtual void parameterChanged (const juce::String&, float) {}
    virtual void setParamValue (int, float) {}
    virtual void makeChildUnits() {}

protected:
    juce::dsp::ProcessSpec spec { 44100.0, 10, 2 };
    double tempo = 10.0;
    bool resyncPending = true;
    bool transportStarted = true;
    // Written once on the message thread, read by the audio thread.
    std::atomic<bool> hostSpecificAlignment { false };
    double beatCycleIncrement = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvAudioProcBase)
};
