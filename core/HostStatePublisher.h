#pragma once

#include "core/HostStateImage.h"
#include <functional>
#include <memory>
#include <vector>

/** Carries the message thread's objects into the image that host calls read (HostStateImage):
    the rest of the state when asked (at the end of each change), a snapshot tree at once when
    it is replaced by another tree (a copy, a load), and the trees written since they were last
    published, coalesced, when asked (publishWrittenSnapshots). Between publications a save adds
    the journal's newer writes to the published copy, so how often written trees are published
    only keeps that list short.

    While a load waits for the message thread, the image refuses publications: the objects are
    older than the image until the load is taken. Message thread. */
class HostStatePublisher : private StepData::TreeListener
{
public:
    /** Watches the trees of `store` (as its tree listener) and publishes into `image`; `readRest`
        reads the rest of the state from the message thread's objects. Publishes nothing yet. */
    HostStatePublisher (HostStateImage& image, StepData& store, std::function<PluginStateXml::Rest()> readRest);
    ~HostStatePublisher() override;

    /** The rest of the state and every snapshot tree, as the objects hold them now. */
    void publishAll();

    void publishRest();
    void publishSnapshot (int snapshot);
    void publishWrittenSnapshots();

    /** While one lives, trees the store takes in place of others are not published: they are
        a load's, which the image holds already (a save adds the journal's later writes). */
    class ScopedAdoption
    {
    public:
        /** `publisher` may be null (nothing publishes). */
        explicit ScopedAdoption (HostStatePublisher* publisher);
        ~ScopedAdoption();

    private:
        HostStatePublisher* const publisher;
        JUCE_DECLARE_NON_COPYABLE (ScopedAdoption)
    };

private:
    /** Marks its snapshot as written whenever its tree changes. */
    struct SnapshotWatch;

    void snapshotTreeReplaced (int snapshot) override;

    HostStateImage& image;
    StepData& store;
    const std::function<PluginStateXml::Rest()> readRest;
    std::vector<std::unique_ptr<SnapshotWatch>> snapshotWatches;
    std::array<bool, StepData::numSnapshots> written {}; // since the snapshot was last published
    bool adopting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStatePublisher)
};
