#include "core/HostStateCrossing.h"
#include "core/MissingSampleCheck.h"
#include "core/NumberText.h"
#include "core/PluginProcessor.h"

//==============================================================================
/** Keeps the image current with the message thread's own objects: the rest at once with each
    change of the trees that hold it, a snapshot at once when its tree is replaced and,
    coalesced, after its tree was written (the journal holds those writes meanwhile). */
class HostStateCrossing::Publisher : private juce::ValueTree::Listener,
                                     private StepData::TreeListener
{
public:
    Publisher (HostStateCrossing& c, const juce::ValueTree& uiStateTree, const juce::ValueTree& slicePointsTree)
        : crossing (c), uiState (uiStateTree), slicePoints (slicePointsTree)
    {
        uiState.addListener (this);
        slicePoints.addListener (this);

        auto& store = crossing.processor.engine->getPatternStore();
        for (int k = 0; k < StepData::numSnapshots; ++k)
        {
            snapshotWatches.push_back (std::make_unique<SnapshotWatch> (*this, k));
            snapshotWatches.back()->watch (store.snapshots[(size_t) k].state);
        }

        store.setTreeListener (this);
    }

    ~Publisher() override
    {
        crossing.processor.engine->getPatternStore().setTreeListener (nullptr);
        slicePoints.removeListener (this);
        uiState.removeListener (this);
    }

    /** The snapshots written since they were last published. */
    std::array<bool, StepData::numSnapshots> written {};

private:
    /** Marks its snapshot as written whenever its tree changes. */
    struct SnapshotWatch : private juce::ValueTree::Listener
    {
        SnapshotWatch (Publisher& p, int i) : publisher (p), index (i) {}
        ~SnapshotWatch() override { tree.removeListener (this); }

        void watch (const juce::ValueTree& newTree)
        {
            tree.removeListener (this);
            tree = newTree;
            tree.addListener (this);
        }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            publisher.written[(size_t) index] = true;
        }

        Publisher& publisher;
        const int index;
        juce::ValueTree tree;
    };

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Of the editor's child only the mono switch is part of the state.
        if (tree == slicePoints || (tree == uiState && property == crossing.monoModeId))
            crossing.publishRest();
    }

    void snapshotTreeReplaced (int snapshot) override
    {
        const auto k = (size_t) StepData::clampSnapshot (snapshot);
        snapshotWatches[k]->watch (crossing.processor.engine->getPatternStore().snapshots[k].state);
        crossing.publishSnapshot (snapshot);
    }

    HostStateCrossing& crossing;
    juce::ValueTree uiState, slicePoints;
    std::vector<std::unique_ptr<SnapshotWatch>> snapshotWatches;
};

//==============================================================================
HostStateCrossing::HostStateCrossing (KerfmillAudioProcessor& owner)
    : processor (owner),
      uiStateType (ZvParamBase::uiStateType),
      monoModeId (ZvParamBase::monoModeId)
{
}

HostStateCrossing::~HostStateCrossing()
{
    stopPublishing();
}

void HostStateCrossing::startPublishing()
{
    for (const auto& id : processor.stateParamIds)
        parameterIdentifiers.emplace_back (id);

    presetNameSource = &ObservedValueSource::observe (processor.currentPresetName, [this] { publishRest(); });
    samplePathSource = &ObservedValueSource::observe (processor.currentSamplePath, [this] { publishRest(); });
    processor.currentPresetPath.observe ([this] { publishRest(); });
    publisher = std::make_unique<Publisher> (*this, processor.parameterState->state.getChildWithName (uiStateType),
                                             processor.sliceData.slicePoints);

    publishRest();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        publishSnapshot (k);
}

void HostStateCrossing::stopPublishing()
{
    // The observers call into this object: they go before it and before the values they watch.
    if (presetNameSource != nullptr)
        presetNameSource->stopObserving();
    if (samplePathSource != nullptr)
        samplePathSource->stopObserving();
    presetNameSource = samplePathSource = nullptr;
    processor.currentPresetPath.observe (nullptr);
    publisher.reset();
}

bool HostStateCrossing::isStateElement (const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase (PluginStateXml::stateTag);
}

//==============================================================================
// Hosts call the state methods from threads of their own while the message thread may be busy,
// or held by the host itself (a host built on the framework holds its message lock around state
// calls from its workers; with the window open the message thread is the host's own). So neither
// call touches the message thread's objects: a save composes the image with the parameters, a
// load plays the state at once and leaves the rest to the message thread.
void HostStateCrossing::getState (juce::MemoryBlock& destination)
{
    juce::XmlElement state (PluginStateXml::stateTag);
    {
        // Processing goes on: the composition reads the parameters' atomics and copies that no
        // block touches, and a save that muted processing would silence the block the host plays.
        const std::lock_guard<std::mutex> order (stateLock);
        compose (state);
    }

    juce::AudioProcessor::copyXmlToBinary (state, destination);
}

void HostStateCrossing::setState (const void* data, int sizeInBytes)
{
    // Parsed into the element the state format knows; nothing of the host's text is kept once
    // the state is applied.
    if (const auto state = PluginStateXml::readHostBlock (data, sizeInBytes))
        load (*state);
}

void HostStateCrossing::save (juce::XmlElement& xml)
{
    // The image is what every save writes: a load still waiting for the message thread is taken
    // first, so the objects the window shows agree with what is saved, and the snapshot trees
    // written since they were published go in as they stand.
    takeLoadedState();
    publishChangedSnapshots();

    const std::lock_guard<std::mutex> order (stateLock);
    compose (xml);
}

void HostStateCrossing::load (const juce::XmlElement& xml)
{
    if (! isStateElement (xml))
        return;

    // What can be made of the element is made before the lock is taken.
    auto state = read (xml);

    ChangedParameters changed;
    {
        const std::lock_guard<std::mutex> order (stateLock);
        std::unique_ptr<HostStateImage::Load> taken;
        {
            // Processing is muted only while what plays is replaced: the audio thread must not
            // play from a half-loaded state.
            const ScopedSuspend suspend (processor);
            taken = play (state, changed);
        }

        image.replace (std::move (taken));
    }

    // The message thread takes the rest at its next turn, or now when it is the caller: then
    // the window's objects are in line before its controls hear of the new values.
    if (juce::MessageManager::existsAndIsCurrentThread())
        takeLoadedState();

    report (changed);
}

HostStateCrossing::ReadState HostStateCrossing::read (const juce::XmlElement& xml) const
{
    ReadState state;
    state.contents = PluginStateXml::read (xml, processor.stateParamIds);
    for (const auto* child : PluginStateXml::getSnapshotElements (xml, StepData::numSnapshots))
        state.snapshotTrees.push_back (PluginStateXml::readSnapshot (*child));

    return state;
}

std::unique_ptr<HostStateImage::Load> HostStateCrossing::play (ReadState& state, ChangedParameters& changed)
{
    // Only atomics, the parameters and the engine's thread-safe requests are touched here: this
    // runs on whatever thread loads, while the message thread goes on with its own objects; the
    // image and takeLoadedState() bring those in line.
    const auto& stored = state.contents;
    auto& sequencer = processor.engine->getSequencer();
    auto& store = processor.engine->getPatternStore();

    // A recall asked for before the load would otherwise overwrite what the load brings.
    processor.cancelPendingRecall();
    processor.isLoadingState = true;

    sequencer.isMonoMode = stored.monoMode > 0.0f;
    sequencer.setSlicePositions (stored.slicePoints);

    auto setParameter = [this, &stored, &changed] (int k)
    {
        if (processor.setValueQuietly (k, stored.parameters[(size_t) k]))
            changed.set ((size_t) k);
    };

    // The snapshot selection first: the engine makes it current, so the values below land in it.
    setParameter (ParamIndex::patternSnap);

    const bool initialLoad = processor.isInitialLoad.load();
    for (int k = 0; k < ParamIndex::numParams; ++k)
    {
        if (k == ParamIndex::patternSnap)
            continue;

        const bool isOutputParam = k >= ParamIndex::outWidth && k <= ParamIndex::outLimit;
        if (! initialLoad && isOutputParam && processor.isOutputLocked.load())
            continue;

        setParameter (k);
    }

    if (initialLoad)
        processor.isOutputLocked = stored.outputLocked;

    // The parameter writes above went into the current snapshot's journal; a snapshot the state
    // carries replaces them, and only writes journalled after its fields were filled land on it.
    auto load = std::make_unique<HostStateImage::Load>();
    for (size_t k = 0; k < state.snapshotTrees.size(); ++k)
    {
        HostStateImage::Load::SnapshotTree carried;
        carried.index = (int) k;
        carried.tree = std::move (state.snapshotTrees[k]);
        carried.holdsWritesUpTo = store.loadSnapshotFields (carried.index, carried.tree);
        load->snapshotTrees.push_back (std::move (carried));
    }

    processor.isInitialLoad = false;
    processor.isLoadingState = false;

    // A state without a sample (a pattern-only preset) keeps the sample that plays, with its
    // path and name, so the next save still names it.
    load->hasSamplePath = stored.samplePath.isNotEmpty();
    if (load->hasSamplePath)
        if (const auto file = MissingSampleCheck::fileFromPath (stored.samplePath); file != juce::File())
            load->sampleTicket = processor.engine->loadingNewSample (file);

    load->rest.presetName = stored.presetName;
    load->rest.presetPath = stored.presetPath;
    load->rest.samplePath = stored.samplePath;
    load->rest.monoMode = stored.monoMode;
    load->rest.slicePoints = stored.slicePoints;
    return load;
}

void HostStateCrossing::report (const ChangedParameters& changed)
{
    // For a host's restore the framework's wrapper keeps these from the host, which reads every
    // parameter back after the call; the window's loads reach the host as edits.
    for (int k = 0; k < ParamIndex::numParams; ++k)
        if (changed.test ((size_t) k))
            processor.reportValueToHost (k);
}

void HostStateCrossing::compose (juce::XmlElement& xml)
{
    const auto view = image.read();

    PluginStateXml::Contents contents;
    contents.presetName = view.rest.presetName;
    contents.presetPath = view.rest.presetPath;
    contents.outputLocked = processor.isOutputLocked.load();
    contents.monoMode = view.rest.monoMode;
    contents.samplePath = view.rest.samplePath;
    contents.slicePoints = view.rest.slicePoints;
    for (const auto& id : processor.stateParamIds)
        contents.parameters.push_back (processor.parameterState->getRawParameterValue (id)->load());

    PluginStateXml::writeAttributes (xml, contents, parameterIdentifiers);

    // Each snapshot as published, with the writes made to it since (parameter changes on any
    // thread), as the message thread's tree holds them or will once it has applied them.
    auto& store = processor.engine->getPatternStore();
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        const auto& published = view.snapshots[(size_t) k];
        if (published.xml == nullptr)
            continue;

        auto child = std::make_unique<juce::XmlElement> (*published.xml);
        for (const auto& entry : store.getTreeWritesSince (k, published.holdsWritesUpTo))
            child->setAttribute (store.getTreeWriteId (entry.write.mapIndex), StepData::treeValueOf (entry.write).toString());

        xml.addChildElement (child.release());
    }
}

//==============================================================================
void HostStateCrossing::takeLoadedState()
{
    auto load = image.takeLoad();
    if (load == nullptr)
        return;

    {
        // The objects change one by one; the image, which holds the load already, takes them
        // again once they are all in line.
        const juce::ScopedValueSetter<bool> adopting (isTakingLoad, true);

        processor.currentPresetName = load->rest.presetName;
        processor.currentPresetPath = load->rest.presetPath;

        // The switch plays as the tree holds it, so the next save names the mode that played.
        auto uiState = processor.parameterState->state.getChildWithName (uiStateType);
        uiState.setProperty (monoModeId, (double) load->rest.monoMode, nullptr);
        processor.engine->getSequencer().isMonoMode = load->rest.monoMode > 0.0f;

        if (load->hasSamplePath)
            processor.currentSamplePath = load->rest.samplePath;

        // Counted as a replacement: an open window makes its markers again from these points
        // instead of writing its own back over them.
        processor.sliceData.replacePoints (load->rest.slicePoints);

        auto& store = processor.engine->getPatternStore();
        for (const auto& carried : load->snapshotTrees)
            store.adoptSnapshotTree (carried.index, carried.tree, carried.holdsWritesUpTo);

        startFreshUndoHistory();
        processor.loadedStateTaken (load->hasSamplePath, load->sampleTicket);
    }

    publishRest();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        publishSnapshot (k);
}

void HostStateCrossing::startFreshUndoHistory()
{
    // An undo step across a load could bring back only the host parameters, not the slices,
    // snapshots and sample the load replaced, and steps from before it would write old values
    // over the loaded ones. The parameter state records the loaded values in its tree on its
    // own timer: flush them first, so that they are recorded now and forgotten with the rest.
    processor.parameterState->copyState();
    processor.undoManager.clearUndoHistory();
    processor.sliceData.sliceUndoManager.clearUndoHistory();
}

//==============================================================================
HostStateImage::Rest HostStateCrossing::readRest() const
{
    HostStateImage::Rest rest;
    rest.presetName = processor.currentPresetName.toString();
    rest.presetPath = processor.currentPresetPath;
    rest.samplePath = processor.currentSamplePath.toString();
    rest.monoMode = NumberText::toFloatOr (
        (double) processor.parameterState->state.getChildWithName (uiStateType).getProperty (monoModeId, 0.0), 0.0f);
    rest.slicePoints = processor.sliceData.readPoints();
    return rest;
}

void HostStateCrossing::publishRest()
{
    if (publisher != nullptr && ! isTakingLoad)
        image.publishRest (readRest());
}

void HostStateCrossing::publishSnapshot (int snapshot)
{
    if (publisher == nullptr || isTakingLoad)
        return;

    const auto k = StepData::clampSnapshot (snapshot);
    auto& store = processor.engine->getPatternStore();
    publisher->written[(size_t) k] = false;
    image.publishSnapshot (k, HostStateImage::makeSnapshot (store.snapshots[(size_t) k].state, store.getTreeHoldsWritesUpTo (k)));
}

void HostStateCrossing::publishChangedSnapshots()
{
    if (publisher == nullptr)
        return;

    // Coalesced: a drag over the grid publishes each snapshot at most once per timer tick; the
    // journal holds every write meanwhile.
    for (int k = 0; k < StepData::numSnapshots; ++k)
        if (publisher->written[(size_t) k])
            publishSnapshot (k);
}

//==============================================================================
HostStateCrossing::ScopedSuspend::ScopedSuspend (juce::AudioProcessor& p)
    : processor (p), wasSuspended (p.isSuspended())
{
    // Waits for a block in progress to end (the callback lock): the audio thread takes no lock
    // of ours, so it always ends.
    processor.suspendProcessing (true);
}

HostStateCrossing::ScopedSuspend::~ScopedSuspend()
{
    processor.suspendProcessing (wasSuspended);
}
