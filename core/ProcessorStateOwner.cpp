#include "core/ProcessorStateOwner.h"
#include "core/NumberText.h"

KerfmillAudioProcessor::StateOwner::StateOwner (KerfmillAudioProcessor& p)
    : processor (p),
      uiStateType (ZvParamBase::uiStateType),
      monoModeId (ZvParamBase::monoModeId)
{
}

KerfmillAudioProcessor::StateOwner::~StateOwner()
{
    stopWatching();
}

void KerfmillAudioProcessor::StateOwner::startWatching()
{
    for (const auto& id : processor.stateParamIds)
    {
        parameterValues.push_back (processor.parameterState->getRawParameterValue (id));
        parameters.push_back (processor.parameterState->getParameter (id));
    }

    watchedUiState = getUiState();
    watchedSlicePoints = processor.sliceData.slicePoints;
    watchedUiState.addListener (this);
    watchedSlicePoints.addListener (this);
}

void KerfmillAudioProcessor::StateOwner::stopWatching()
{
    watchedSlicePoints.removeListener (this);
    watchedUiState.removeListener (this);
}

juce::ValueTree KerfmillAudioProcessor::StateOwner::getUiState() const
{
    return processor.parameterState->state.getChildWithName (uiStateType);
}

void KerfmillAudioProcessor::StateOwner::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Of the editor's child only the mono switch is part of the state.
    if (tree == watchedSlicePoints || (tree == watchedUiState && property == monoModeId))
        processor.stateCrossing.restChanged();
}

//==============================================================================
float KerfmillAudioProcessor::StateOwner::getParameterValue (int index) const
{
    if (juce::isPositiveAndBelow (index, (int) parameterValues.size()) && parameterValues[(size_t) index] != nullptr)
        return parameterValues[(size_t) index]->load();

    return 0.0f;
}

void KerfmillAudioProcessor::StateOwner::recallInto (const juce::XmlElement& snapshot, std::vector<float>& values) const
{
    // As recallSnapshot reads the tree and setValueToValueTree sets each parameter: the
    // element's attributes are the tree's properties as text.
    for (const auto& recalled : processor.recalledParameters)
    {
        const auto index = (size_t) recalled.index;
        if (index >= values.size() || index >= parameters.size() || parameters[index] == nullptr)
            continue;

        const auto stored = NumberText::toFiniteOr (snapshot.getStringAttribute (recalled.treeId), 0.0);
        values[index] = ZvValueTreeHandler::plainValueAfterSetting (*parameters[index], NumberText::toFloatOr (stored, 0.0f));
    }
}

bool KerfmillAudioProcessor::StateOwner::beginLoad()
{
    // A recall asked for before the load would otherwise overwrite what the load brings; while
    // the flag is up, the parameter changes are the load's own (no recall, no edit timers).
    processor.snapshotRecalls.cancel();
    processor.isLoadingState = true;
    return processor.isInitialLoad.load();
}

void KerfmillAudioProcessor::StateOwner::endLoad (bool initialLoad, bool outputLocked, int selectedSnapshot)
{
    if (initialLoad)
        processor.isOutputLocked = outputLocked;

    processor.snapshotRecalls.hold (selectedSnapshot);
    processor.isInitialLoad = false;
    processor.isLoadingState = false;

    // Automation on the audio thread may have selected another snapshot while the load ran,
    // which asks for no recall then: the parameters hold the loaded snapshot's values, so the
    // selection that plays is recalled now. One made from here on asks for its own.
    const auto playing = snapshotSelectedBy (getParameterValue (ParamIndex::patternSnap));
    if (playing != selectedSnapshot)
        processor.requestSnapshotRecall (playing);
}

int KerfmillAudioProcessor::StateOwner::snapshotSelectedBy (float selection) const
{
    const auto* parameter = juce::isPositiveAndBelow ((int) ParamIndex::patternSnap, (int) parameters.size())
                                ? parameters[(size_t) ParamIndex::patternSnap] : nullptr;
    const auto plain = parameter != nullptr ? ZvValueTreeHandler::plainValueAfterSetting (*parameter, selection) : selection;
    return StepData::clampSnapshot ((int) plain);
}

int KerfmillAudioProcessor::StateOwner::playRest (const PluginStateXml::Rest& rest)
{
    auto& sequencer = processor.engine->getSequencer();
    sequencer.isMonoMode = rest.monoMode > 0.0f;
    sequencer.setSlicePositions (rest.slicePoints);

    if (rest.samplePath.isEmpty())
        return 0;

    if (const auto file = MissingSampleCheck::fileFromPath (rest.samplePath); file != juce::File())
        return processor.engine->loadingNewSample (file);

    return 0;
}

//==============================================================================
PluginStateXml::Rest KerfmillAudioProcessor::StateOwner::readRest() const
{
    PluginStateXml::Rest rest;
    rest.presetName = processor.currentPresetName.toString();
    rest.presetPath = processor.currentPresetPath;
    rest.samplePath = processor.currentSamplePath.toString();
    rest.monoMode = NumberText::toFloatOr ((double) getUiState().getProperty (monoModeId, 0.0), 0.0f);
    rest.slicePoints = processor.sliceData.readPoints();
    return rest;
}

void KerfmillAudioProcessor::StateOwner::adoptRest (const PluginStateXml::Rest& rest, bool namesSample)
{
    processor.currentPresetName = rest.presetName;
    processor.currentPresetPath = rest.presetPath;

    // The switch plays as the tree holds it, so the next save names the mode that played.
    getUiState().setProperty (monoModeId, (double) rest.monoMode, nullptr);
    processor.engine->getSequencer().isMonoMode = rest.monoMode > 0.0f;

    if (namesSample)
        processor.currentSamplePath = rest.samplePath;

    // Counted as a replacement: an open window makes its markers again from these points
    // instead of writing its own back over them.
    processor.sliceData.replacePoints (rest.slicePoints);
}

void KerfmillAudioProcessor::StateOwner::loadTaken (bool namedSample, int sampleTicket)
{
    // An undo step across a load could bring back only the host parameters, not the slices,
    // snapshots and sample the load replaced, and steps from before it would write old values
    // over the loaded ones. The parameter state records the loaded values in its tree on its
    // own timer: flush them first, so that they are recorded now and forgotten with the rest.
    processor.parameterState->copyState();
    processor.undoManager.clearUndoHistory();
    processor.sliceData.sliceUndoManager.clearUndoHistory();

    processor.loadedStateTaken (namedSample, sampleTicket);
}

void KerfmillAudioProcessor::StateOwner::reportParameter (int index, bool toHost)
{
    if (toHost)
    {
        processor.reportValueToHost (index);
        return;
    }

    const HostListenerGate::ScopedMute windowOnly (processor.hostListeners);
    processor.reportValueToHost (index);
}

void KerfmillAudioProcessor::StateOwner::reportStateChangedBesideParameters()
{
    // The gate holds it until the change has released the state lock; the framework's wrapper
    // tells the host its project is modified.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void KerfmillAudioProcessor::StateOwner::holdHostReports (bool shouldHold)
{
    processor.holdHostReports (shouldHold);
}

void KerfmillAudioProcessor::StateOwner::settleChange()
{
    // The trees take the writes the change journalled, and a snapshot selected during it is
    // recalled into the parameters within it.
    processor.engine->getSequencer().applyPendingTreeWrites();
    processor.recallDueSnapshot();
}
