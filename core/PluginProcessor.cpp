#include "core/PluginProcessor.h"
#include "core/NumberText.h"
#include "core/ProcessorStateOwner.h"
#include "platform/MessageThreadRecord.h"

namespace
{
    bool isOutputParameter (const juce::String& id)
    {
        return id == "out_width" || id == "out_gain" || id == "out_lev" || id == "out_limit";
    }

    constexpr int snapshotSpeedIndex = ParamIndex::seqSpeed;
    // The snapshot list ends with groove_amt and acc_amt, which a recall leaves alone.
    constexpr int unrecalledTrailingIds = 2;
}

KerfmillAudioProcessor::KerfmillAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      stateOwner (std::make_unique<StateOwner> (*this)),
      stateCrossing (*stateOwner, *stateOwner)
{
    // The host's listeners register with the gate (addListener), which alone listens here.
    juce::AudioProcessor::addListener (&hostListeners);

    formatManager.registerBasicFormats();
    preparedSpec = { 1000.0, 5, 2 };

    outputStage = std::make_unique<Kerfmill_MainOutProc>();

    engine = std::make_unique<Kerfmill_MainEngine> (formatManager, sliceData, chainPosition, currentSnapshot);

    // These hosts need the host-specific alignment of the step phase.
    const juce::PluginHostType host;
    if (host.isLogic() || host.isCubase())
        engine->setCubaseFlag();

    paramsReady = false;
    makeMyParamState (*this);
    paramsReady = true;

    // The parameter state copies its values into its tree, where the undo history records them,
    // on a timer of its own: the history flushes that copy at every boundary of a step.
    undoManager.setFlush ([this]
    {
        if (parameterState != nullptr)
            parameterState->copyState();
    });

    // What a snapshot recall sets: the snapshot's values but its speed and the two amounts at the
    // end of its list, which belong to the whole sequence.
    const auto& snapshotIds = snapshotParams->snapParamIds;
    for (int i = 0; i < snapshotIds.size() - unrecalledTrailingIds; ++i)
    {
        const auto index = paramProfile.indexOf (snapshotIds[i]);
        if (index >= 0 && index != snapshotSpeedIndex)
            recalledParameters.push_back ({ index, snapshotIds[i] });
    }

    readSettingFile();

    missingSampleCheck = std::make_unique<MissingSampleCheck> (*engine, currentSamplePath, sampleDisplayName, missingSamplePath);

    // Last, once everything they reach is built: the host may build the processor on a thread of
    // its own while the message thread already runs timers. From here on every change to the
    // state passes the state's door and reaches the image that host calls read, and the message
    // thread carries the journal of snapshot writes into the trees.
    startStateDoors();
    engine->getSequencer().startPublishing();
    MultiTimer::startTimer (initialLoadTimer, initialLoadDurationMs);
    MultiTimer::startTimer (audioThreadRequestTimer, audioThreadRequestIntervalMs);
}

KerfmillAudioProcessor::~KerfmillAudioProcessor()
{
    for (auto id : { undoTransactionTimer, presetModifiedTimer, clearUndoTimer, clearQueueTimer, sampleCheckTimer,
                     initialLoadTimer, audioThreadRequestTimer })
        MultiTimer::stopTimer (id);

    // The doors and watches go before the values and trees they reach.
    stopStateDoors();

    saveSettingFileAtEnd();

    // The loaders read through formatManager, which goes before the engine.
    previewPlayer.stop();
    if (engine != nullptr)
        engine->stopLoading();

    juce::AudioProcessor::removeListener (&hostListeners);
}

void KerfmillAudioProcessor::startStateDoors()
{
    const ChangeDoor door = [this] (const std::function<void()>& change) { stateCrossing.changeState (change); };
    stateDoor = door;
    undoManager.setDoor (door);
    sliceData.setDoor (door);
    currentPresetPath.setDoor (door);
    presetNameSource = &ObservedValueSource::observe (currentPresetName, door);
    samplePathSource = &ObservedValueSource::observe (currentSamplePath, door);

    stateOwner->startWatching();
    stateCrossing.startPublishing();
}

void KerfmillAudioProcessor::stopStateDoors()
{
    // The sources live on with the Values that refer to them; they stop calling into the door.
    if (presetNameSource != nullptr)
        presetNameSource->stopObserving();
    if (samplePathSource != nullptr)
        samplePathSource->stopObserving();
    presetNameSource = samplePathSource = nullptr;

    currentPresetPath.setDoor (nullptr);
    sliceData.setDoor (nullptr);
    undoManager.setDoor (nullptr);
    stateDoor = nullptr;

    stateCrossing.stopPublishing();
    stateOwner->stopWatching();
}

void KerfmillAudioProcessor::addListener (juce::AudioProcessorListener* listener)
{
    hostListeners.add (listener);
}

void KerfmillAudioProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    hostListeners.remove (listener);
}

bool KerfmillAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The preview and the meters write two output channels: the output is stereo only.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == juce::AudioChannelSet::stereo();
}

//==============================================================================
void KerfmillAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (sampleRate == preparedSpec.sampleRate
        && samplesPerBlock <= (int) preparedSpec.maximumBlockSize)
        return;

    // Hosts prepare from a thread of their own while the message thread may pick a sample or a
    // preview: the engine orders its sample requests with its own lock, and the preview player
    // its file with its own. Nothing else here is touched by the message thread.
    preparedSpec.sampleRate = sampleRate;
    preparedSpec.maximumBlockSize = (juce::uint32) juce::jmax ((int) preparedSpec.maximumBlockSize, samplesPerBlock);
    preparedSpec.numChannels = (juce::uint32) getTotalNumOutputChannels();
    if (engine != nullptr)
        engine->prepare (preparedSpec);

    outputStage->prepareToPlay (sampleRate, (int) preparedSpec.maximumBlockSize);
    previewPlayer.hostRateChanged (sampleRate);
}

void KerfmillAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // Both flags are atomics the audio thread reads at the start of each block.
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    if (engine != nullptr)
        engine->setNonRealtime (isNonRealtime);
}

void KerfmillAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    for (auto ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // The engine reads the host transport through chunkPlayHead, which follows the host's
    // current play head and shifts it to the piece being processed.
    chunkPlayHead.host = getPlayHead();
    chunkPlayHead.sampleRate = getSampleRate() > 0.0 ? getSampleRate() : preparedSpec.sampleRate;
    chunkPlayHead.offsetSamples = 0;

    if (! firstBlockDone)
    {
        firstBlockDone = true;
        if (engine != nullptr)
            engine->setPlayHead (&chunkPlayHead);
    }

    previewPlayer.installFinished();

    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return;

    buffer.clear();

    // Engine and output stage are prepared for at most maximumBlockSize samples: a longer host
    // block is processed in pieces. The sub-buffers refer to the host's memory (no allocation).
    const auto maxChunk = juce::jmax (1, (int) preparedSpec.maximumBlockSize);
    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const auto length = juce::jmin (maxChunk, numSamples - start);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        chunkPlayHead.offsetSamples = start;
        processChunk (chunk, midi);
    }

    if (previewPlayer.isPlaying())
    {
        buffer.clear();
        previewPlayer.render (buffer);
    }

    feedMeters (buffer, numSamples);
}

void KerfmillAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi)
{
    // The engine runs also while a preview plays, so the sequencer keeps its place.
    bool started = false;
    if (engine != nullptr)
        engine->processBlock (chunk, midi, sequencerQueue, started);

    if (! previewPlayer.isPlaying())
        outputStage->processBlock (chunk, midi);
}

//==============================================================================
void KerfmillAudioProcessor::parameterChanged (const juce::String& id, float plainValue)
{
    if (engine != nullptr)
        engine->parameterChanged (id, plainValue);

    if (isOutputParameter (id))
    {
        if (outputStage != nullptr)
            outputStage->parameterChanged (id, plainValue);
    }
    else if (id == "ptrn_snap" && paramsReady.load() && ! isLoadingState.load() && engine != nullptr)
    {
        // The engine plays the selected snapshot from here on; its recall into the other
        // parameters runs in a change of the state, never inside this callback, which the
        // framework runs under a lock of its own and on any thread (SnapshotRecallSchedule).
        requestSnapshotRecall ((int) plainValue);
    }

    if (paramsReady.load() && ! isLoadingState.load())
    {
        // Another thread (the audio thread's automation) learns it is one without a lock.
        if (MessageThreadRecord::isCurrentThread())
            restartEditTimers();
        else
            pendingEditTimers.store (true, std::memory_order_release);
    }
}

StepToolContext KerfmillAudioProcessor::makeStepToolContext() const
{
    StepToolContext context;
    if (engine == nullptr)
        return context;

    context.hasEngine = true;
    context.currentSnapshot = engine->getSequencer().getCurrentSnapshot();
    const auto& snapshots = engine->getPatternStore().snapshots;
    for (size_t k = 0; k < snapshots.size(); ++k)
        context.sequenceSizes[k] = snapshots[k].seqSize.load (std::memory_order_relaxed);
    context.numSlices = engine->getSequencer().getNumSlices();
    return context;
}

void KerfmillAudioProcessor::restartEditTimers()
{
    MultiTimer::startTimer (presetModifiedTimer, presetModifiedDelayMs);
    MultiTimer::startTimer (undoTransactionTimer, undoTransactionDelayMs);
}

juce::ValueTree KerfmillAudioProcessor::getSnapshotStateTree (int snapshot) const
{
    if (engine == nullptr)
        return {};

    // Writes made on the audio thread wait in a queue: apply them before the tree is read.
    engine->getSequencer().applyPendingTreeWrites();
    return engine->getPatternStore().snapshots[(size_t) StepData::clampSnapshot (snapshot)].state;
}

void KerfmillAudioProcessor::requestSnapshotRecall (int snapshot) noexcept
{
    // Known without a lock off the message thread: the audio thread's automation asks here.
    const auto withinChange = MessageThreadRecord::isCurrentThread() && stateCrossing.isChangingState();
    snapshotRecalls.request (snapshot, withinChange);
}

void KerfmillAudioProcessor::recallDueSnapshot()
{
    const auto snapshot = snapshotRecalls.take();
    if (snapshot != SnapshotRecallSchedule::none && ! isLoadingState.load())
        recallSnapshot (snapshot);
}

void KerfmillAudioProcessor::holdHostReports (bool shouldHold)
{
    // Reports from other threads pass the gate at once: nothing of theirs waits.
    if (! MessageThreadRecord::checkCurrentThread())
        return;

    if (shouldHold)
        hostListeners.hold();
    else
        hostListeners.release();
}

void KerfmillAudioProcessor::runWindowEdit (const std::function<void()>& edit)
{
    const HostListenerGate::ScopedWindowEdit windowEdit (hostListeners);
    edit();
}

void KerfmillAudioProcessor::handOverWindowEdits()
{
    JUCE_ASSERT_MESSAGE_THREAD

    hostListeners.handOverWaiting();
}

void KerfmillAudioProcessor::setOutputLocked (bool shouldBeLocked)
{
    changeState ([this, shouldBeLocked] { isOutputLocked = shouldBeLocked; });
}

void KerfmillAudioProcessor::recallSnapshot (int snapshot)
{
    changeState ([this, snapshot]
    {
        const auto tree = getSnapshotStateTree (snapshot);
        if (! tree.isValid())
            return;

        {
            // The values are the snapshot's own: they land on it, not on a snapshot the audio
            // thread's automation selects while they are set.
            const Kerfmill_TrigSeq::ScopedWriteTarget target (engine->getSequencer(), snapshot);

            // Read as the pattern store reads it: a number that is not finite, or too large for
            // the parameter's float, counts as missing.
            for (const auto& recalled : recalledParameters)
                setValueToValueTree (recalled.index, NumberText::toFloatOr (StepData::readNumber (tree, recalled.treeId), 0.0f));
        }

        snapshotRecalls.hold (snapshot);
    });
}

bool KerfmillAudioProcessor::copySnapshot (int from, int to)
{
    if (engine == nullptr || ! juce::isPositiveAndBelow (from, StepData::numSnapshots)
        || ! juce::isPositiveAndBelow (to, StepData::numSnapshots))
        return false;

    changeState ([this, from, to]
    {
        engine->getPatternStore().copySnapshot (from, to);

        // The grid shows the host parameters of the selected snapshot: a copy onto it must
        // reach them.
        const auto* selected = parameterState->getRawParameterValue ("ptrn_snap");
        if (selected != nullptr && StepData::clampSnapshot ((int) selected->load()) == to)
            recallSnapshot (to);
    });

    return true;
}

void KerfmillAudioProcessor::setMonoMode (bool shouldBeOn)
{
    changeState ([this, shouldBeOn]
    {
        // An atomic the audio thread reads when it triggers a step: the change takes effect
        // from the next step, and no other value travels with it.
        if (engine != nullptr)
            engine->getSequencer().isMonoMode.store (shouldBeOn, std::memory_order_relaxed);

        if (parameterState != nullptr)
        {
            auto uiState = parameterState->state.getChildWithName (uiStateType);
            if (uiState.isValid())
                uiState.setProperty (monoModeId, shouldBeOn ? 1.0 : 0.0, nullptr);
        }
    });
}

bool KerfmillAudioProcessor::isMonoModeOn() const noexcept
{
    return engine != nullptr && engine->getSequencer().isMonoMode.load (std::memory_order_relaxed);
}

void KerfmillAudioProcessor::timerCallback (int timerId)
{
    if (timerId != audioThreadRequestTimer)
        MultiTimer::stopTimer (timerId);

    switch (timerId)
    {
        case undoTransactionTimer:
            // Quick edits group until this quiet time has passed; a press the user still holds
            // keeps its step open until the release (StateUndoManager).
            undoManager.quietTimePassed();
            break;

        case presetModifiedTimer:
            // The mark follows a parameter edit, which the host heard of or made itself: the
            // change tells it nothing more (a host playing automation would take it for an edit).
            stateCrossing.changeState ([this]
            {
                if (! currentPresetName.toString().contains ("*"))
                    currentPresetName = currentPresetName.toString() + "*";
            },
            HostStateCrossing::Telling::nothing);
            break;

        case clearUndoTimer:
            undoManager.clearUndoHistory();
            break;

        case clearQueueTimer:
            sequencerQueue = {};
            break;

        case sampleCheckTimer:
            checkSampleFileExistence();
            break;

        case initialLoadTimer:
            isInitialLoad = false;
            break;

        case audioThreadRequestTimer:
            // The record of the message thread follows the framework's at least this often (the
            // audio path reads it).
            MessageThreadRecord::checkCurrentThread();

            // A load a host set and a recall asked for off the message thread change the state:
            // one change takes the load first (the writes journalled after it land on the trees
            // it brings), applies the journal's writes and recalls. Otherwise the journal's
            // writes only bring the trees in line, which no save reads.
            if (stateCrossing.isLoadWaiting() || snapshotRecalls.isDue())
                changeState (nullptr);
            else if (engine != nullptr)
                engine->getSequencer().applyPendingTreeWrites();

            stateCrossing.publishWrittenSnapshots();
            if (pendingEditTimers.exchange (false, std::memory_order_acq_rel))
                restartEditTimers();
            break;

        default:
            break;
    }
}

//==============================================================================
void KerfmillAudioProcessor::loadingNewSample (juce::File file)
{
    // One change: a sample a host set before this choice is taken first, so the choice is what
    // plays and what every later save names.
    changeState ([this, &file]
    {
        // A sample chosen now (also in answer to the missing-sample chooser) supersedes the
        // check of a restored state and any sample reported missing.
        MultiTimer::stopTimer (sampleCheckTimer);
        missingSamplePath = juce::String();

        currentSamplePath = file.getFullPathName();

        if (engine != nullptr)
            engine->loadingNewSample (file);

        if (file.getFileName().isNotEmpty())
            sampleDisplayName = file.getFileName();
    });
}

void KerfmillAudioProcessor::checkSampleFileExistence()
{
    if (missingSampleCheck->run() == MissingSampleCheck::Outcome::lookAgain)
        MultiTimer::startTimer (sampleCheckTimer, sampleVerdictPollMs);
}

void KerfmillAudioProcessor::loadedStateTaken (bool namedSample, int sampleTicket)
{
    // The missing-sample check of an earlier load belongs to the sample that load named, and the
    // modified mark of an edit made before the load to the state the load replaced.
    MultiTimer::stopTimer (sampleCheckTimer);
    MultiTimer::stopTimer (presetModifiedTimer);
    if (! namedSample)
        return;

    // A newer sample supersedes one reported missing; the check reports it again if it is
    // missing too.
    missingSamplePath = juce::String();
    missingSampleCheck->expect (sampleTicket);
    MultiTimer::startTimer (sampleCheckTimer, sampleCheckDelayMs);
}

//==============================================================================
void KerfmillAudioProcessor::saveStateToXML (juce::XmlElement& xml)
{
    stateCrossing.save (xml);
}

juce::XmlElement KerfmillAudioProcessor::getXmlStateForSaveingPreset()
{
    juce::XmlElement xml (stateTag);
    saveStateToXML (xml);
    return xml;
}

void KerfmillAudioProcessor::loadStateFromXML (juce::XmlElement* xml)
{
    if (xml != nullptr)
        stateCrossing.load (*xml);
}

void KerfmillAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const HostListenerGate::ScopedHostCall hostCall (hostListeners);
    stateCrossing.getState (destData);
}

void KerfmillAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const HostListenerGate::ScopedHostCall hostCall (hostListeners);
    stateCrossing.setState (data, sizeInBytes);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KerfmillAudioProcessor();
}
