#pragma once

#include "core/PluginProcessor.h"

/** What the state's door (HostStateCrossing) reaches of the processor: on any thread, its
    parameters, the engine's side of a load and the snapshot recall that is due; on the message
    thread, the objects that hold the rest of the state and the gate of the host's listeners.
    Nothing else of the processor is reachable from the door.

    It also watches the two trees that hold part of the rest (the mono switch in the state tree's
    editor child, and the slice model), so that a write to them outside a change reaches the
    image at once. */
class KerfmillAudioProcessor::StateOwner final : public HostStateCrossing::AnyThreadOwner,
                                                 public HostStateCrossing::MessageThreadOwner,
                                                 private juce::ValueTree::Listener
{
public:
    explicit StateOwner (KerfmillAudioProcessor& processor);
    ~StateOwner() override;

    /** Message thread, once the processor is complete: from here on the trees are watched. */
    void startWatching();
    void stopWatching();

    //==============================================================================
    const juce::StringArray& getStateParameterIds() const override { return processor.stateParamIds; }
    float getParameterValue (int index) const override;
    bool setParameterQuietly (int index, float plainValue) override { return processor.setValueQuietly (index, plainValue); }
    bool isOutputLocked() const override { return processor.isOutputLocked.load(); }
    bool beginLoad() override;
    void endLoad (bool initialLoad, bool outputLocked, int selectedSnapshot) override;
    int snapshotSelectedBy (float selection) const override;
    Kerfmill_TrigSeq& getSequencer() override { return processor.engine->getSequencer(); }
    int playRest (const PluginStateXml::Rest& rest) override;
    StepData& getPatternStore() override { return processor.engine->getPatternStore(); }
    bool isProcessingSuspended() const override { return processor.isSuspended(); }
    void suspendProcessing (bool shouldBeSuspended) override { processor.suspendProcessing (shouldBeSuspended); }
    int getHeldSnapshot() const override { return processor.snapshotRecalls.getHeld(); }
    void recallInto (const juce::XmlElement& snapshot, std::vector<float>& parameters) const override;

    PluginStateXml::Rest readRest() const override;
    void adoptRest (const PluginStateXml::Rest& rest, bool namesSample) override;
    void loadTaken (bool namedSample, int sampleTicket) override;
    void reportParameter (int index, bool toHost) override;
    void reportStateChangedBesideParameters() override;
    void holdHostReports (bool shouldHold) override;
    void settleChange() override;

private:
    juce::ValueTree getUiState() const;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    KerfmillAudioProcessor& processor;
    const juce::Identifier uiStateType, monoModeId;
    // The parameters and their plain values, looked up once: a lookup by id on every save would
    // search the parameter state's table 91 times. Filled on the message thread before any host
    // call can reach them, read-only afterwards.
    std::vector<std::atomic<float>*> parameterValues;
    std::vector<const juce::RangedAudioParameter*> parameters;
    juce::ValueTree watchedUiState, watchedSlicePoints; // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateOwner)
};
