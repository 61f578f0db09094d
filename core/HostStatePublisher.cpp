/*
 * Keeps the image that host calls read in step with the message thread's snapshot trees and the
 * rest of the state. Each snapshot has one SnapshotWatch that sets its slot in `written` whenever
 * a property of its tree changes. Publishing a snapshot clears that flag. When the store replaces
 * a tree, the watch moves to the new tree and the snapshot is published at once, unless a
 * ScopedAdoption is alive.
 */
#include "core/HostStatePublisher.h"

struct HostStatePublisher::SnapshotWatch : private juce::ValueTree::Listener
{
    SnapshotWatch (std::array<bool, StepData::numSnapshots>& w, int i) : written (w), index (i) {}
    ~SnapshotWatch() override { tree.removeListener (this); }

    void watch (const juce::ValueTree& newTree)
    {
        // Detaching first means edits to a tree the store no longer holds mark nothing.
        tree.removeListener (this);
        tree = newTree;
        tree.addListener (this);
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        written[(size_t) index] = true;
    }

    std::array<bool, StepData::numSnapshots>& written;
    const int index;
    juce::ValueTree tree;
};

//==============================================================================
HostStatePublisher::HostStatePublisher (HostStateImage& i, StepData& s, std::function<PluginStateXml::Rest()> read)
    : image (i), store (s), readRest (std::move (read))
{
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        snapshotWatches.push_back (std::make_unique<SnapshotWatch> (written, k));
        snapshotWatches.back()->watch (store.snapshots[(size_t) k].state);
    }

    // This is registered only after every watch exists, because snapshotTreeReplaced indexes
    // snapshotWatches.
    store.setTreeListener (this);
}

HostStatePublisher::~HostStatePublisher()
{
    store.setTreeListener (nullptr);
}

void HostStatePublisher::publishAll()
{
    publishRest();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        publishSnapshot (k);
}

void HostStatePublisher::publishRest()
{
    image.publishRest (readRest());
}

void HostStatePublisher::publishSnapshot (int snapshot)
{
    const auto k = StepData::clampSnapshot (snapshot);
    // The flag clears even when the image refuses the publication because a load waits.
    written[(size_t) k] = false;
    image.publishSnapshot (k, HostStateImage::makeSnapshot (store.snapshots[(size_t) k].state, store.getTreeHoldsWritesUpTo (k)));
}

void HostStatePublisher::publishWrittenSnapshots()
{
    // Coalesced: a drag over the grid publishes each snapshot at most once per call; the journal
    // holds every write meanwhile, and a save adds the writes newer than the published copy.
    for (int k = 0; k < StepData::numSnapshots; ++k)
        if (written[(size_t) k])
            publishSnapshot (k);
}

void HostStatePublisher::snapshotTreeReplaced (int snapshot)
{
    const auto k = (size_t) StepData::clampSnapshot (snapshot);
    snapshotWatches[k]->watch (store.snapshots[k].state);
    // During adoption the new tree is a load's, which the image already holds, so only the watch
    // moves.
    if (! adopting)
        publishSnapshot (snapshot);
}

//==============================================================================
HostStatePublisher::ScopedAdoption::ScopedAdoption (HostStatePublisher* p) : publisher (p)
{
    if (publisher != nullptr)
        publisher->adopting = true;
}

HostStatePublisher::ScopedAdoption::~ScopedAdoption()
{
    if (publisher != nullptr)
        publisher->adopting = false;
}
