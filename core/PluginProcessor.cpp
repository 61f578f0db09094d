#include "core/PluginProcessor.h"
#include "core/NumberText.h"
#include "core/PluginStateXml.h"
#include "editor/PluginEditor.h"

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
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    formatManager.registerBasicFormats();
    preparedSpec = { 1000.0, 5, 2 };

    outputStage = std::make_unique<Kerfmill_MainOutProc>();

    engine = std::make_unique<Kerfmill_MainEngine> (formatManager, sliceData, chainPosition, currentSnapshot);

    // These hosts need the host-specific alignment of the step phase.
    const juce::PluginHostType host;
    if (host.isLogic() || host.isCubase())
        engine->setCubaseFlag();

    paramsReady = false;
    parameterState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager);
    makeMyParamState();
    paramsReady = true;
    for (const auto& id : stateParamIds)
        stateParamIdentifiers.emplace_back (id);

    readSettingFile();

    // From here on every change to the state reaches the image that host calls read.
    presetNameSource = &ObservedValueSource::observe (currentPresetName, [this] { publishRest(); });
    samplePathSource = &ObservedValueSource::observe (currentSamplePath, [this] { publishRest(); });
    currentPresetPath.observe ([this] { publishRest(); });
    imagePublisher = std::make_unique<ImagePublisher> (*this);
    publishRest();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        publishSnapshot (k);

    MultiTimer::startTimer (initialLoadTimer, initialLoadDurationMs);
    MultiTimer::startTimer (audioThreadRequestTimer, audioThreadRequestIntervalMs);
}

KerfmillAudioProcessor::~KerfmillAudioProcessor()
{
    // The members the observers call into go before the values and trees they watch.
    presetNameSource->stopObserving();
    samplePathSource->stopObserving();
    currentPresetPath.observe (nullptr);
    imagePublisher.reset();

    updateAndSaveSettingFile();

    // The engine outlives this class's members, but its loader reads through formatManager.
    if (engine != nullptr)
        engine->stopLoading();

    for (auto id : { undoTransactionTimer, presetModifiedTimer, clearUndoTimer, clearQueueTimer, sampleCheckTimer,
                     initialLoadTimer, audioThreadRequestTimer })
        MultiTimer::stopTimer (id);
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
    // preview: the engine orders its sample requests with its own lock, and the preview file is
    // read under previewFileLock. Nothing else here is touched by the message thread.
    const auto oldRate = hostSampleRate.load (std::memory_order_relaxed);
    preparedSpec.sampleRate = sampleRate;
    preparedSpec.maximumBlockSize = (juce::uint32) juce::jmax ((int) preparedSpec.maximumBlockSize, samplesPerBlock);
    preparedSpec.numChannels = (juce::uint32) getTotalNumOutputChannels();
    hostSampleRate.store (sampleRate, std::memory_order_relaxed);

    if (engine != nullptr)
        engine->prepare (preparedSpec);

    outputStage->prepareToPlay (sampleRate, (int) preparedSpec.maximumBlockSize);

    if (sampleRate != oldRate)
        preparePreviewForRate (oldRate, sampleRate);
}

void KerfmillAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // Both flags are atomics the audio thread reads at the start of each block.
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    if (engine != nullptr)
        engine->setNonRealtime (isNonRealtime);
}

void KerfmillAudioProcessor::preparePreviewForRate (double oldRate, double newRate)
{
    // A preview plays at its own pitch at the rate it is heard at. Processing is stopped here,
    // so the audio thread's preview objects may be touched and freed on this thread.

    // One still to come (asked for before the first prepare, or decoding for the old rate) is
    // asked for again at the new rate; a result for the old rate is refused when it arrives.
    if (previewLoadPending.load (std::memory_order_acquire))
    {
        const juce::ScopedLock sl (previewFileLock);
        previewLoader.request (previewFile, newRate);
    }

    // One that plays is decoded again at the new rate and goes on from the same point in time.
    if (previewPlaying.load (std::memory_order_acquire) && previewAudio != nullptr
        && previewAudio->targetSampleRate != newRate)
    {
        auto redecoded = previewLoader.decodeAndFinish (previewAudio->file, newRate);
        if (redecoded->ok && oldRate > 0.0)
        {
            previewPosition = juce::jlimit (0, redecoded->buffer.getNumSamples(),
                                            (int) ((double) previewPosition * newRate / oldRate));
            previewAudio = std::move (redecoded);
        }
        else
        {
            previewPlaying.store (false, std::memory_order_release);
        }
    }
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

    installFinishedPreview();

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

    if (previewPlaying.load (std::memory_order_relaxed))
    {
        buffer.clear();
        renderPreview (buffer);
    }

    if (buffer.getNumChannels() > 0)
        meterLeft.copySamples (buffer.getReadPointer (0), numSamples);
    if (buffer.getNumChannels() > 1)
        meterRight.copySamples (buffer.getReadPointer (1), numSamples);
}

void KerfmillAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi)
{
    // The engine runs also while a preview plays, so the sequencer keeps its place.
    bool started = false;
    if (engine != nullptr)
        engine->processBlock (chunk, midi, sequencerQueue, started);

    if (! previewPlaying.load (std::memory_order_relaxed))
        outputStage->processBlock (chunk, midi);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> KerfmillAudioProcessor::ChunkPlayHead::getPosition() const
{
    if (host == nullptr)
        return {};

    auto position = host->getPosition();
    if (! position.hasValue() || offsetSamples == 0 || sampleRate <= 0.0)
        return position;

    const auto seconds = (double) offsetSamples / sampleRate;
    if (const auto samples = position->getTimeInSamples())
        position->setTimeInSamples (*samples + offsetSamples);
    if (const auto time = position->getTimeInSeconds())
        position->setTimeInSeconds (*time + seconds);
    if (const auto ppq = position->getPpqPosition())
        position->setPpqPosition (*ppq + seconds * position->getBpm().orFallback (120.0) / 60.0);
    return position;
}

void KerfmillAudioProcessor::installFinishedPreview()
{
    auto finished = previewLoader.takeResult();
    if (finished == nullptr)
        return;

    // A result decoded for a rate the host has left meanwhile is dropped without touching what
    // plays: prepareToPlay has asked for the file again at the new rate.
    const auto forCurrentRate = finished->targetSampleRate == hostSampleRate.load (std::memory_order_relaxed);

    if (forCurrentRate && finished->ok)
    {
        std::swap (previewAudio, finished);
        previewPosition = 0;
        previewPlaying.store (true, std::memory_order_release);
    }
    else if (forCurrentRate)
    {
        // An unreadable or refused file stops a preview that was still playing.
        previewPlaying.store (false, std::memory_order_release);
    }

    // The previous preview, or the refused result, is freed off this thread.
    previewLoader.retire (std::move (finished));
    previewLoadPending.store (previewLoader.isBusy(), std::memory_order_release);
}

void KerfmillAudioProcessor::renderPreview (juce::AudioBuffer<float>& buffer)
{
    if (previewAudio == nullptr)
    {
        previewPlaying.store (false, std::memory_order_release);
        return;
    }

    const auto& source = previewAudio->buffer;
    const auto length = source.getNumSamples();
    const auto n = juce::jmin (buffer.getNumSamples(), length - previewPosition);
    const auto outputs = buffer.getNumChannels();

    if (n > 0)
    {
        if (source.getNumChannels() == 1)
        {
            for (int ch = 0; ch < juce::jmin (2, outputs); ++ch)
                buffer.copyFrom (ch, 0, source, 0, previewPosition, n);
        }
        else if (source.getNumChannels() == 2)
        {
            for (int ch = 0; ch < juce::jmin (2, outputs); ++ch)
                buffer.copyFrom (ch, 0, source, ch, previewPosition, n);
        }

        previewPosition += n;
    }

    if (previewPosition >= length)
        previewPlaying.store (false, std::memory_order_release);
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
        const auto snapshot = juce::jlimit (0, SnapshotParams::numSnapshots - 1, (int) plainValue);

        // The recall reads the snapshot's ValueTree and writes other parameters. On the message
        // thread (the editor's snapshot buttons) it runs at once, nested in this call, so the
        // parameters show the snapshot as soon as the selection changes. A change from another
        // thread (host automation on the audio thread) must touch no ValueTree and post no
        // message there, so it is left to audioThreadRequestTimer on the message thread.
        // A load a host's thread applied and the message thread has not taken yet holds newer
        // snapshots than the trees: the recall waits for the timer, which takes the load first.
        if (juce::MessageManager::existsAndIsCurrentThread() && ! stateImage.isLoadWaiting())
        {
            pendingRecallSnapshot.store (noRecall, std::memory_order_release);
            recallSnapshot (snapshot);
        }
        else
        {
            pendingRecallSnapshot.store (snapshot, std::memory_order_release);
        }
    }

    if (paramsReady.load() && ! isLoadingState.load())
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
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

void KerfmillAudioProcessor::serviceRecallRequest()
{
    const auto snapshot = pendingRecallSnapshot.exchange (noRecall, std::memory_order_acq_rel);
    if (snapshot != noRecall && ! isLoadingState.load())
        recallSnapshot (snapshot);
}

void KerfmillAudioProcessor::recallSnapshot (int snapshot)
{
    const auto tree = getSnapshotStateTree (snapshot);
    if (! tree.isValid())
        return;

    const auto& ids = snapshotParams->snapParamIds;
    for (int i = 0; i < ids.size() - unrecalledTrailingIds; ++i)
    {
        const auto index = paramProfile.indexOf (ids[i]);
        if (index < 0 || index == snapshotSpeedIndex)
            continue;

        // Read as the pattern store reads it: a number that is not finite, or too large for the
        // parameter's float, counts as missing.
        setValueToValueTree (index, NumberText::toFloatOr (StepData::readNumber (tree, ids[i]), 0.0f));
    }
}

void KerfmillAudioProcessor::timerCallback (int timerId)
{
    if (timerId != audioThreadRequestTimer)
        MultiTimer::stopTimer (timerId);

    switch (timerId)
    {
        case undoTransactionTimer:
            // The parameter state records values in its tree (and so in the undo history) on its
            // own timer: flush it first, so the closing group holds every change made before it.
            parameterState->copyState();
            undoManager.beginNewTransaction();
            break;

        case presetModifiedTimer:
            if (! currentPresetName.toString().contains ("*"))
                currentPresetName = currentPresetName.toString() + "*";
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
            takeLoadedState();
            serviceRecallRequest();
            if (pendingEditTimers.exchange (false, std::memory_order_acq_rel))
                restartEditTimers();
            publishChangedSnapshots();
            break;

        default:
            break;
    }
}

//==============================================================================
void KerfmillAudioProcessor::loadingNewSample (juce::File file)
{
    // A sample chosen now (also in answer to the missing-sample chooser) supersedes the check
    // of a restored state and any sample reported missing.
    MultiTimer::stopTimer (sampleCheckTimer);
    missingSamplePath = juce::String();

    currentSamplePath = file.getFullPathName();

    if (engine != nullptr)
        engine->loadingNewSample (file);

    if (file.getFileName().isNotEmpty())
        sampleDisplayName = file.getFileName();
}

void KerfmillAudioProcessor::requestPreview (const juce::File& file)
{
    // Under the lock with the request, so that a prepareToPlay on a host's thread either asks
    // for this file at its new rate or comes before and is superseded by the request below.
    const juce::ScopedLock sl (previewFileLock);
    previewFile = file;
    previewLoadPending.store (true, std::memory_order_release);

    // Decoded for the rate the host runs at. Before the first prepareToPlay there is none yet:
    // prepareToPlay asks for the file then.
    const auto rate = hostSampleRate.load (std::memory_order_relaxed);
    if (rate > 0.0)
        previewLoader.request (file, rate);
}

void KerfmillAudioProcessor::checkSampleFileExistence()
{
    const auto path = currentSamplePath.toString();
    if (path.isEmpty())
        return;

    // The loader's verdict, not the file's existence, decides: a folder or a device exists, and
    // a header can look right while the decode fails.
    if (stateSampleTicket != 0 && engine != nullptr)
    {
        switch (engine->getSampleVerdict (stateSampleTicket))
        {
            case Kerfmill_MainEngine::SampleVerdict::pending:
                MultiTimer::startTimer (sampleCheckTimer, sampleVerdictPollMs);
                return;

            case Kerfmill_MainEngine::SampleVerdict::superseded:
                return;

            case Kerfmill_MainEngine::SampleVerdict::loaded:
                sampleDisplayName = sampleFileFromPath (path).getFileName();
                missingSamplePath = juce::String();
                return;

            case Kerfmill_MainEngine::SampleVerdict::refused:
                break;
        }
    }

    // The sample that played before plays on: the saved state and the window name it again.
    // With nothing playing, the window shows no sample, and the path stays, so the next save
    // still names the sample to find.
    if (engine != nullptr)
    {
        const auto playing = engine->findPlayingSampleFile();
        if (! playing.has_value())
        {
            MultiTimer::startTimer (sampleCheckTimer, sampleVerdictPollMs); // an installation is under way
            return;
        }

        if (*playing != juce::File())
            currentSamplePath = playing->getFullPathName();

        sampleDisplayName = *playing != juce::File() ? playing->getFileName() : juce::String (noSampleName);
    }

    // The processor opens no window: a host may restore a project without a display (an
    // export from the command line), where opening one would end the host. The editor offers
    // the chooser when it is open or next opens.
    missingSamplePath = path;
}

juce::String KerfmillAudioProcessor::getMissingSampleTitle (const juce::String& path)
{
    const auto file = sampleFileFromPath (path);
    const auto name = file != juce::File() ? file.getFileName()
                                           : path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return "\"" + name + "\" is missing. Please select it manually.";
}

juce::File KerfmillAudioProcessor::sampleFileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

//==============================================================================
juce::AudioProcessorEditor* KerfmillAudioProcessor::createEditor()
{
    return new KerfmillAudioProcessorEditor (*this, meterLeft, meterRight);
}

KerfmillAudioProcessor::ScopedSuspend::ScopedSuspend (KerfmillAudioProcessor& p)
    : processor (p)
{
    // The first of overlapping suspensions (a host's get while the window loads a preset)
    // remembers whether processing was suspended before, and the last one puts that back: a
    // host that had suspended processing itself keeps it suspended, and processing never
    // resumes while a load is still under way. The audio thread never takes suspendLock, so
    // waiting for its block to end under it is safe.
    const juce::ScopedLock sl (processor.suspendLock);
    if (processor.suspendDepth++ == 0)
    {
        processor.suspendedBeforeOwnSuspension = processor.isSuspended();
        processor.suspendProcessing (true);
    }
}

KerfmillAudioProcessor::ScopedSuspend::~ScopedSuspend()
{
    const juce::ScopedLock sl (processor.suspendLock);
    if (--processor.suspendDepth == 0)
        processor.suspendProcessing (processor.suspendedBeforeOwnSuspension);
}

void KerfmillAudioProcessor::saveStateToXML (juce::XmlElement& xml)
{
    // The image is what every save writes: a load still waiting for the message thread is
    // taken first, so the objects the window shows agree with what is saved, and the snapshot
    // trees written since they were published go in as they stand.
    takeLoadedState();
    publishChangedSnapshots();
    composeState (xml);
}

void KerfmillAudioProcessor::composeState (juce::XmlElement& xml)
{
    const auto image = stateImage.read();

    PluginStateXml::Contents contents;
    contents.presetName = image.rest.presetName;
    contents.presetPath = image.rest.presetPath;
    contents.outputLocked = isOutputLocked.load();
    contents.monoMode = image.rest.monoMode;
    contents.samplePath = image.rest.samplePath;
    contents.slicePoints = image.rest.slicePoints;
    for (const auto& id : stateParamIds)
        contents.parameters.push_back (parameterState->getRawParameterValue (id)->load());

    PluginStateXml::writeAttributes (xml, contents, stateParamIdentifiers);

    // Each snapshot as published, with the writes made to it since (parameter changes on any
    // thread), as the message thread's tree holds them or will once it has applied them.
    auto& store = engine->getPatternStore();
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        const auto& published = image.snapshots[(size_t) k];
        if (published.xml == nullptr)
            continue;

        auto child = std::make_unique<juce::XmlElement> (*published.xml);
        for (const auto& entry : store.getTreeWritesSince (k, published.holdsWritesUpTo))
            child->setAttribute (store.getTreeWriteId (entry.write.mapIndex), StepData::treeValueOf (entry.write).toString());

        xml.addChildElement (child.release());
    }
}

bool KerfmillAudioProcessor::isStateElement (const juce::XmlElement& xml) const
{
    return xml.getTagName().equalsIgnoreCase (stateTag);
}

juce::XmlElement KerfmillAudioProcessor::getXmlStateForSaveingPreset()
{
    juce::XmlElement xml (stateTag);
    saveStateToXML (xml);
    return xml;
}

void KerfmillAudioProcessor::loadStateFromXML (juce::XmlElement* xml)
{
    if (xml == nullptr || ! isStateElement (*xml))
        return;

    {
        // The audio thread must not play from a half-loaded state.
        const ScopedSuspend suspend (*this);
        applyState (*xml);
    }

    takeLoadedState();
}

void KerfmillAudioProcessor::applyState (const juce::XmlElement& xml)
{
    // Only atomics, the parameters and the engine's thread-safe requests are touched here: this
    // runs on whatever thread the host loads from, while the message thread goes on with its
    // own objects; the image and takeLoadedState() bring those in line.
    const auto stored = PluginStateXml::read (xml, stateParamIds);
    auto& sequencer = engine->getSequencer();
    auto& store = engine->getPatternStore();

    // A recall asked for before the load would otherwise overwrite what the load brings.
    pendingRecallSnapshot.store (noRecall, std::memory_order_release);
    isLoadingState = true;

    sequencer.isMonoMode = stored.monoMode > 0.0f;
    sequencer.setSlicePositions (stored.slicePoints);

    // The snapshot selection first: the engine makes it current, so the values below land in it.
    setValueToValueTree (ParamIndex::patternSnap, stored.parameters[(size_t) ParamIndex::patternSnap]);

    const bool initialLoad = isInitialLoad.load();
    for (int k = 0; k < ParamIndex::numParams; ++k)
    {
        if (k == ParamIndex::patternSnap)
            continue;

        const bool isOutputParam = k >= ParamIndex::outWidth && k <= ParamIndex::outLimit;
        if (! initialLoad && isOutputParam && isOutputLocked.load())
            continue;

        setValueToValueTree (k, stored.parameters[(size_t) k]);
    }

    if (initialLoad)
        isOutputLocked = stored.outputLocked;

    // The parameter writes above went into the current snapshot's journal; a snapshot the state
    // carries replaces them, and only writes made after its fields were filled land on it.
    auto load = std::make_unique<HostStateImage::Load>();
    int k = 0;
    for (const auto* child : PluginStateXml::getSnapshotElements (xml, StepData::numSnapshots))
    {
        HostStateImage::Load::SnapshotTree carried;
        carried.index = k++;
        carried.tree = PluginStateXml::readSnapshot (*child);
        carried.holdsWritesUpTo = store.loadSnapshotFields (carried.index, carried.tree);
        load->snapshotTrees.push_back (std::move (carried));
    }

    isInitialLoad = false;
    isLoadingState = false;

    // A state without a sample (a pattern-only preset) keeps the sample that plays, with its path
    // and name, so the next save still names it.
    load->hasSamplePath = stored.samplePath.isNotEmpty();
    if (load->hasSamplePath)
        if (const auto file = sampleFileFromPath (stored.samplePath); file != juce::File())
            load->sampleTicket = engine->loadingNewSample (file);

    load->rest.presetName = stored.presetName;
    load->rest.presetPath = stored.presetPath;
    load->rest.samplePath = stored.samplePath;
    load->rest.monoMode = stored.monoMode;
    load->rest.slicePoints = stored.slicePoints;
    stateImage.replace (std::move (load));
}

void KerfmillAudioProcessor::takeLoadedState()
{
    auto load = stateImage.takeLoad();
    if (load == nullptr)
        return;

    {
        // The objects change one by one; the image, which holds the load already, takes them
        // again once they are all in line.
        const juce::ScopedValueSetter<bool> adopting (isTakingLoad, true);

        currentPresetName = load->rest.presetName;
        currentPresetPath = load->rest.presetPath;

        // The switch plays as the tree holds it, so the next save names the mode that played.
        auto uiState = parameterState->state.getChildWithName (uiStateType);
        uiState.setProperty (monoModeId, (double) load->rest.monoMode, nullptr);
        engine->getSequencer().isMonoMode = load->rest.monoMode > 0.0f;

        if (load->hasSamplePath)
            currentSamplePath = load->rest.samplePath;

        // Counted as a replacement: an open window makes its markers again from these points
        // instead of writing its own back over them.
        sliceData.replacePoints (load->rest.slicePoints);

        auto& store = engine->getPatternStore();
        for (const auto& carried : load->snapshotTrees)
            store.adoptSnapshotTree (carried.index, carried.tree, carried.holdsWritesUpTo);

        startFreshUndoHistory();

        // The missing-sample check of an earlier load belongs to the sample that load named.
        MultiTimer::stopTimer (sampleCheckTimer);
        if (load->hasSamplePath)
        {
            // A newer sample supersedes one reported missing; the check reports it again if it
            // is missing too.
            missingSamplePath = juce::String();
            stateSampleTicket = load->sampleTicket;
            MultiTimer::startTimer (sampleCheckTimer, sampleCheckDelayMs);
        }
    }

    publishRest();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        publishSnapshot (k);
}

void KerfmillAudioProcessor::startFreshUndoHistory()
{
    // An undo step across a load could bring back only the host parameters, not the slices,
    // snapshots and sample the load replaced, and steps from before it would write old values
    // over the loaded ones. The parameter state records the loaded values in its tree on its
    // own timer: flush them first, so that they are recorded now and forgotten with the rest.
    parameterState->copyState();
    undoManager.clearUndoHistory();
    sliceData.sliceUndoManager.clearUndoHistory();
}

//==============================================================================
HostStateImage::Rest KerfmillAudioProcessor::readRest() const
{
    HostStateImage::Rest rest;
    rest.presetName = currentPresetName.toString();
    rest.presetPath = currentPresetPath;
    rest.samplePath = currentSamplePath.toString();
    rest.monoMode = NumberText::toFloatOr (
        (double) parameterState->state.getChildWithName (uiStateType).getProperty (monoModeId, 0.0), 0.0f);
    rest.slicePoints = sliceData.readPoints();
    return rest;
}

void KerfmillAudioProcessor::publishRest()
{
    if (imagePublisher != nullptr && ! isTakingLoad)
        stateImage.publishRest (readRest());
}

void KerfmillAudioProcessor::publishSnapshot (int snapshot)
{
    if (imagePublisher == nullptr || isTakingLoad)
        return;

    auto& store = engine->getPatternStore();
    const auto& tree = store.snapshots[(size_t) StepData::clampSnapshot (snapshot)].state;
    imagePublisher->written[(size_t) StepData::clampSnapshot (snapshot)] = false;
    stateImage.publishSnapshot (snapshot, HostStateImage::makeSnapshot (tree, store.getTreeHoldsWritesUpTo (snapshot)));
}

void KerfmillAudioProcessor::publishChangedSnapshots()
{
    if (imagePublisher == nullptr)
        return;

    // Coalesced: a drag over the grid publishes each snapshot at most once per timer tick; the
    // journal holds every write meanwhile.
    for (int k = 0; k < StepData::numSnapshots; ++k)
        if (imagePublisher->written[(size_t) k])
            publishSnapshot (k);
}

KerfmillAudioProcessor::ImagePublisher::ImagePublisher (KerfmillAudioProcessor& p)
    : owner (p),
      uiState (p.parameterState->state.getChildWithName (uiStateType)),
      slicePoints (p.sliceData.slicePoints),
      monoModeProperty (monoModeId)
{
    uiState.addListener (this);
    slicePoints.addListener (this);

    auto& store = owner.engine->getPatternStore();
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        snapshotWatches.push_back (std::make_unique<SnapshotWatch> (*this, k));
        snapshotWatches.back()->watch (store.snapshots[(size_t) k].state);
    }

    store.setTreeListener (this);
}

KerfmillAudioProcessor::ImagePublisher::~ImagePublisher()
{
    owner.engine->getPatternStore().setTreeListener (nullptr);
    slicePoints.removeListener (this);
    uiState.removeListener (this);
}

void KerfmillAudioProcessor::ImagePublisher::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Of the editor's child only the mono switch is part of the state.
    if (tree == slicePoints || (tree == uiState && property == monoModeProperty))
        owner.publishRest();
}

void KerfmillAudioProcessor::ImagePublisher::snapshotTreeReplaced (int snapshot)
{
    const auto k = (size_t) StepData::clampSnapshot (snapshot);
    snapshotWatches[k]->watch (owner.engine->getPatternStore().snapshots[k].state);
    owner.publishSnapshot (snapshot);
}

void KerfmillAudioProcessor::ImagePublisher::SnapshotWatch::watch (const juce::ValueTree& newTree)
{
    tree.removeListener (this);
    tree = newTree;
    tree.addListener (this);
}

void KerfmillAudioProcessor::ImagePublisher::SnapshotWatch::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    publisher.written[(size_t) index] = true;
}

//==============================================================================
// Hosts call the state methods from threads of their own, and the message thread may be busy,
// or held by the host itself (a host built on the framework holds its message lock around state
// calls from its workers; with the window open the message thread is the host's own). So
// neither call touches the message thread's objects: a get composes the image with the
// parameters, a set plays the state at once and leaves the rest to the message thread.
void KerfmillAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const std::lock_guard<std::mutex> hostCall (hostCallLock);
    const ScopedSuspend suspend (*this);

    juce::XmlElement state (stateTag);
    composeState (state);
    copyXmlToBinary (state, destData);
}

void KerfmillAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    {
        // Parsed into the element the state format knows; nothing of the host's text is kept
        // once the state is applied.
        const auto state = PluginStateXml::readHostBlock (data, sizeInBytes);
        if (state == nullptr || ! isStateElement (*state))
            return;

        const std::lock_guard<std::mutex> hostCall (hostCallLock);
        const ScopedSuspend suspend (*this);
        applyState (*state);
    }

    // The message thread takes the rest at its next turn, or now when it is the caller.
    if (juce::MessageManager::existsAndIsCurrentThread())
        takeLoadedState();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KerfmillAudioProcessor();
}
