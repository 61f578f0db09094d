#include "core/HostStateImage.h"

HostStateImage::HostStateImage (std::function<void()> callback)
    : takeLoadOnMessageThread (std::move (callback))
{
}

HostStateImage::~HostStateImage()
{
    cancelPendingUpdate();
}

bool HostStateImage::publishRest (const Rest& rest)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (waiting != nullptr)
        return false;

    image.rest = rest;
    return true;
}

bool HostStateImage::publishSnapshot (int index, Snapshot snapshot)
{
    if (! juce::isPositiveAndBelow (index, StepData::numSnapshots))
        return false;

    const std::lock_guard<std::mutex> sl (lock);
    if (waiting != nullptr)
        return false;

    // The copy it replaces is freed here unless a reader still holds it.
    std::swap (image.snapshots[(size_t) index], snapshot);
    return true;
}

void HostStateImage::replace (std::unique_ptr<Load> load)
{
    jassert (load != nullptr);

    // The copies are made before the lock is taken.
    Snapshots loaded;
    std::array<bool, StepData::numSnapshots> carried {};
    for (const auto& carriedTree : load->snapshotTrees)
    {
        const auto index = carriedTree.index;
        if (! juce::isPositiveAndBelow (index, StepData::numSnapshots))
            continue;

        loaded[(size_t) index] = makeSnapshot (carriedTree.tree, carriedTree.holdsWritesUpTo);
        carried[(size_t) index] = true;
    }

    std::unique_ptr<Load> superseded;
    {
        const std::lock_guard<std::mutex> sl (lock);

        auto rest = load->rest;
        if (! load->hasSamplePath)
            rest.samplePath = image.rest.samplePath;
        image.rest = std::move (rest);

        for (size_t k = 0; k < loaded.size(); ++k)
            if (carried[k])
                std::swap (image.snapshots[k], loaded[k]);

        // The waiting load's snapshot fields and sample play already, and the image holds them:
        // what the new load leaves alone goes to the message thread with it.
        superseded = std::move (waiting);
        if (superseded != nullptr)
        {
            for (auto& tree : superseded->snapshotTrees)
                if (juce::isPositiveAndBelow (tree.index, StepData::numSnapshots) && ! carried[(size_t) tree.index])
                    load->snapshotTrees.push_back (std::move (tree));

            load->changedParameters |= superseded->changedParameters;
            load->setByHost = load->setByHost || superseded->setByHost;

            if (! load->hasSamplePath && superseded->hasSamplePath)
            {
                load->hasSamplePath = true;
                load->rest.samplePath = superseded->rest.samplePath;
                load->sampleTicket = superseded->sampleTicket;
            }
        }

        waiting = std::move (load);
    }

    // Posting a message never waits for the message thread.
    triggerAsyncUpdate();
}

std::unique_ptr<HostStateImage::Load> HostStateImage::takeLoad()
{
    const std::lock_guard<std::mutex> sl (lock);
    return std::move (waiting);
}

bool HostStateImage::isLoadWaiting() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return waiting != nullptr;
}

HostStateImage::View HostStateImage::read() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return image;
}

HostStateImage::Snapshot HostStateImage::makeSnapshot (const juce::ValueTree& tree, juce::uint64 holdsWritesUpTo)
{
    Snapshot snapshot;
    snapshot.holdsWritesUpTo = holdsWritesUpTo;
    if (! tree.isValid())
        return snapshot;

    // What ValueTree::createXml() gives, built through the tree's own Identifiers: createXml()
    // looks every name up in the framework's process-wide pool again, under its lock, which
    // host calls and the message thread would contend for. Snapshot trees hold text and
    // numbers and no children; anything else goes the framework's way.
    bool plain = tree.getNumChildren() == 0;
    for (int i = 0; plain && i < tree.getNumProperties(); ++i)
        plain = tree[tree.getPropertyName (i)].getBinaryData() == nullptr;

    if (! plain)
    {
        snapshot.xml = tree.createXml();
        return snapshot;
    }

    auto xml = std::make_unique<juce::XmlElement> (tree.getType());
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        xml->setAttribute (name, tree[name].toString());
    }

    snapshot.xml = std::move (xml);
    return snapshot;
}

void HostStateImage::handleAsyncUpdate()
{
    if (takeLoadOnMessageThread != nullptr)
        takeLoadOnMessageThread();
}
