#include "core/HostStateCrossing.h"
#include "platform/MessageThreadRecord.h"

//==============================================================================
HostStateCrossing::HostStateCrossing (AnyThreadOwner& o, MessageThreadOwner& m) : owner (o), messageThreadOwner (m)
{
}

HostStateCrossing::~HostStateCrossing()
{
    stopPublishing();
}

void HostStateCrossing::startPublishing()
{
    for (const auto& id : owner.getStateParameterIds())
        parameterIdentifiers.emplace_back (id);

    publisher = std::make_unique<HostStatePublisher> (image, owner.getPatternStore(),
                                                      [this] { return messageThreadOwner.readRest(); });
    publisher->publishAll();
}

void HostStateCrossing::stopPublishing()
{
    publisher.reset();
}

bool HostStateCrossing::isStateElement (const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase (PluginStateXml::stateTag);
}

//==============================================================================
void HostStateCrossing::changeState (const std::function<void()>& change, Telling telling)
{
    // Asked of the framework, so the record of the message thread follows it for what the
    // change reports.
    if (! MessageThreadRecord::checkCurrentThread())
    {
        // The objects a change touches belong to the message thread: a change from elsewhere is
        // the caller's mistake, and runs as it would without a door.
        jassertfalse;
        if (change != nullptr)
            change();
        return;
    }

    if (changeDepth > 0)
    {
        if (change != nullptr)
            change();
        return;
    }

    // Declared first, so that it ends last: the host hears of the change once the lock is free.
    const ScopedHostReportsHold held (messageThreadOwner);

    const juce::ScopedValueSetter<int> depth (changeDepth, 1);
    const juce::ScopedValueSetter<bool> hostSet (hostSetInChange, false);
    const std::lock_guard<std::mutex> order (stateLock);

    // What a host set before this change was made is older than it: the change applies on top.
    // What the host set is not the change's: what the change tells is measured from here.
    takeWaitingLoad();
    const auto before = readBesideParameters();

    if (change != nullptr)
        change();

    messageThreadOwner.settleChange();
    if (publisher != nullptr)
        publisher->publishRest();

    // The host hears of parameter values as edits, of the rest here; of its own set nothing.
    if (telling == Telling::whatChanged && ! hostSetInChange && readBesideParameters() != before)
        messageThreadOwner.reportStateChangedBesideParameters();
}

StateBesideParameters HostStateCrossing::readBesideParameters() const
{
    return { messageThreadOwner.readRest(), owner.isOutputLocked(), owner.getPatternStore() };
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
        apply (*state, true);
}

void HostStateCrossing::save (juce::XmlElement& xml)
{
    // Within a change the lock is already this thread's, and the image takes the change so far.
    if (MessageThreadRecord::checkCurrentThread() && isChangingState())
    {
        if (publisher != nullptr)
            publisher->publishRest();
        publishWrittenSnapshots();
        compose (xml);
        return;
    }

    // A load still waiting is taken and the trees written since they were published go into the
    // image first, so the objects the window shows agree with what is saved.
    takeLoadedState();
    publishWrittenSnapshots();

    const std::lock_guard<std::mutex> order (stateLock);
    compose (xml);
}

void HostStateCrossing::load (const juce::XmlElement& xml)
{
    apply (xml, false);
}

void HostStateCrossing::apply (const juce::XmlElement& xml, bool setByHost)
{
    if (! isStateElement (xml))
        return;

    // What can be made of the element is made before the lock is taken.
    auto state = read (xml);

    if (MessageThreadRecord::checkCurrentThread())
    {
        // One change: the window's objects are in line with the load before its controls hear
        // of it, and the host hears of a load the window made as edits once the lock is free
        // (of its own set, nothing).
        changeState ([this, &state, setByHost]
        {
            hostSetInChange = hostSetInChange || setByHost;

            std::unique_ptr<HostStateImage::Load> loaded;
            {
                const ScopedSuspend suspend (owner);
                loaded = play (state);
            }

            loaded->setByHost = setByHost;
            image.replace (std::move (loaded));
            takeWaitingLoad();
        });

        return;
    }

    // A host's thread: nothing here reports a parameter change. The host may hold a lock of its
    // own around this call and take it again when it hears of an edit; it reads the values back
    // instead, and the window's controls learn them when the message thread takes the load.
    const std::lock_guard<std::mutex> order (stateLock);
    std::unique_ptr<HostStateImage::Load> loaded;
    {
        // Processing is muted only while what plays is replaced: the audio thread must not play
        // from a half-loaded state.
        const ScopedSuspend suspend (owner);
        loaded = play (state);
    }

    loaded->setByHost = setByHost;
    image.replace (std::move (loaded));
}

HostStateCrossing::ReadState HostStateCrossing::read (const juce::XmlElement& xml) const
{
    ReadState state;
    state.contents = PluginStateXml::read (xml, owner.getStateParameterIds());
    for (const auto* child : PluginStateXml::getSnapshotElements (xml, StepData::numSnapshots))
        state.snapshotTrees.push_back (PluginStateXml::readSnapshot (*child));

    return state;
}

std::unique_ptr<HostStateImage::Load> HostStateCrossing::play (ReadState& state)
{
    // Only atomics, the parameters and the engine's thread-safe requests are touched here: this
    // runs on whatever thread loads, while the message thread may go on with its own objects;
    // the image and the message thread's take bring those in line.
    const auto& stored = state.contents;
    auto& store = owner.getPatternStore();
    auto load = std::make_unique<HostStateImage::Load>();

    const bool initialLoad = owner.beginLoad();

    // The mono switch and the slice points play at once; a sample loads off this thread. A state
    // without a sample (a pattern-only preset) keeps the sample that plays, with its path and
    // name, so the next save still names it.
    load->rest = stored.rest;
    load->hasSamplePath = stored.rest.samplePath.isNotEmpty();
    load->sampleTicket = owner.playRest (stored.rest);

    auto setParameter = [this, &stored, &load] (int k)
    {
        if (owner.setParameterQuietly (k, stored.parameters[(size_t) k]))
            load->changedParameters.set ((size_t) k);
    };

    // The snapshot selection first: the engine plays it, and the values below land in it, also
    // when automation on the audio thread selects another snapshot meanwhile.
    setParameter (ParamIndex::patternSnap);
    const auto selected = owner.snapshotSelectedBy (stored.parameters[(size_t) ParamIndex::patternSnap]);

    {
        const Kerfmill_TrigSeq::ScopedWriteTarget target (owner.getSequencer(), selected);

        const bool keepOutput = ! initialLoad && owner.isOutputLocked();
        for (int k = 0; k < ParamIndex::numParams; ++k)
        {
            const bool isOutputParam = k >= ParamIndex::outWidth && k <= ParamIndex::outLimit;
            if (k != ParamIndex::patternSnap && ! (keepOutput && isOutputParam))
                setParameter (k);
        }
    }

    // The parameter writes above went into the current snapshot's journal; a snapshot the state
    // carries replaces them, and only writes journalled after its fields were filled land on it.
    for (size_t k = 0; k < state.snapshotTrees.size(); ++k)
    {
        HostStateImage::Load::SnapshotTree carried;
        carried.index = (int) k;
        carried.tree = std::move (state.snapshotTrees[k]);
        carried.holdsWritesUpTo = store.loadSnapshotFields (carried.index, carried.tree);
        load->snapshotTrees.push_back (std::move (carried));
    }

    owner.endLoad (initialLoad, stored.outputLocked, selected);
    return load;
}

void HostStateCrossing::compose (juce::XmlElement& xml)
{
    const auto view = image.read();

    PluginStateXml::Contents contents;
    contents.rest = view.rest;
    contents.outputLocked = owner.isOutputLocked();
    for (int k = 0; k < (int) parameterIdentifiers.size(); ++k)
        contents.parameters.push_back (owner.getParameterValue (k));

    // Each snapshot as published, with the writes made to it since (parameter changes on any
    // thread), as the message thread's tree holds them or will once it has applied them.
    auto& store = owner.getPatternStore();
    std::array<std::unique_ptr<juce::XmlElement>, StepData::numSnapshots> snapshots;
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        const auto& published = view.snapshots[(size_t) k];
        if (published.xml == nullptr)
            continue;

        auto child = std::make_unique<juce::XmlElement> (*published.xml);
        for (const auto& entry : store.getTreeWritesSince (k, published.holdsWritesUpTo))
            child->setAttribute (store.getTreeWriteId (entry.write.mapIndex), StepData::treeValueOf (entry.write).toString());

        snapshots[(size_t) k] = std::move (child);
    }

    // The state names the selection read above. The host parameters hold the values of the
    // snapshot recalled last (no recall runs while the lock is held); a selection they do not
    // hold yet, due or made by the audio thread while they were read, already plays: its values
    // are saved as the recall will set them, so the state names no snapshot with another's.
    const auto selected = owner.snapshotSelectedBy (contents.parameters[(size_t) ParamIndex::patternSnap]);
    if (selected != owner.getHeldSnapshot() && snapshots[(size_t) selected] != nullptr)
        owner.recallInto (*snapshots[(size_t) selected], contents.parameters);

    PluginStateXml::writeAttributes (xml, contents, parameterIdentifiers);
    for (auto& child : snapshots)
        if (child != nullptr)
            xml.addChildElement (child.release());
}

//==============================================================================
void HostStateCrossing::takeWaitingLoad()
{
    auto load = image.takeLoad();
    if (load == nullptr)
        return;

    messageThreadOwner.adoptRest (load->rest, load->hasSamplePath);

    {
        // The image holds these trees already, as the load made them, and a save adds the
        // journal's later writes, which the adoption applies to them: nothing to publish again.
        const HostStatePublisher::ScopedAdoption adopting (publisher.get());
        auto& store = owner.getPatternStore();
        for (const auto& carried : load->snapshotTrees)
            store.adoptSnapshotTree (carried.index, carried.tree, carried.holdsWritesUpTo);
    }

    // The window's controls learn the loaded values now; the host hears of them only when the
    // window loaded them: a host that set the state reads back what it set.
    for (int k = 0; k < ParamIndex::numParams; ++k)
        if (load->changedParameters.test ((size_t) k))
            messageThreadOwner.reportParameter (k, ! load->setByHost);

    messageThreadOwner.loadTaken (load->hasSamplePath, load->sampleTicket);
}

void HostStateCrossing::restChanged()
{
    if (publisher != nullptr && changeDepth == 0)
        publisher->publishRest();
}

void HostStateCrossing::publishWrittenSnapshots()
{
    if (publisher != nullptr)
        publisher->publishWrittenSnapshots();
}

//==============================================================================
HostStateCrossing::ScopedSuspend::ScopedSuspend (AnyThreadOwner& o)
    : owner (o), wasSuspended (o.isProcessingSuspended())
{
    // Waits for a block in progress to end (the callback lock): the audio thread takes no lock
    // of ours, so it always ends.
    owner.suspendProcessing (true);
}

HostStateCrossing::ScopedSuspend::~ScopedSuspend()
{
    owner.suspendProcessing (wasSuspended);
}
