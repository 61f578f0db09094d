#include <gtest/gtest.h>
#include "core/HostStateImage.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    HostStateImage::Rest makeRest (const juce::String& name, const juce::String& samplePath = {})
    {
        HostStateImage::Rest rest;
        rest.presetName = name;
        rest.samplePath = samplePath;
        return rest;
    }

    std::unique_ptr<HostStateImage::Load> makeLoad (const juce::String& name, const juce::String& samplePath,
                                                     int snapshot, int stepValue)
    {
        auto load = std::make_unique<HostStateImage::Load>();
        load->rest = makeRest (name, samplePath);
        load->hasSamplePath = samplePath.isNotEmpty();
        juce::ValueTree tree ("snapstate");
        tree.setProperty ("grid_slicestep1", stepValue, nullptr);
        load->snapshotTrees.push_back ({ snapshot, tree, 7 });
        return load;
    }

    HostStateImage::Snapshot makePublished (int stepValue, juce::uint64 holds)
    {
        juce::ValueTree tree ("snapstate");
        tree.setProperty ("grid_slicestep1", stepValue, nullptr);
        return HostStateImage::makeSnapshot (tree, holds);
    }

    int stepValueOf (const HostStateImage::Snapshot& snapshot)
    {
        return snapshot.xml != nullptr ? snapshot.xml->getIntAttribute ("grid_slicestep1", -1) : -1;
    }
}

// A load replaces the image at once and waits for the message thread; until the message thread
// has taken it, its own publications (older than the load) are refused, and afterwards they count
// again. A load without a sample path keeps the image's.
TEST (HostStateImage, ALoadReplacesTheImageAndHoldsOffOlderPublications)
{
    int taken = 0;
    HostStateImage image ([&] { ++taken; });
    ASSERT_TRUE (image.publishRest (makeRest ("Before", "/samples/kick.wav")));
    ASSERT_TRUE (image.publishSnapshot (3, makePublished (1, 2)));

    std::thread ([&] { image.replace (makeLoad ("Loaded", {}, 3, 9)); }).join();

    auto view = image.read();
    EXPECT_EQ (view.rest.presetName, "Loaded");
    EXPECT_EQ (view.rest.samplePath, "/samples/kick.wav");
    EXPECT_EQ (stepValueOf (view.snapshots[3]), 9);
    EXPECT_EQ (view.snapshots[3].holdsWritesUpTo, 7u);
    EXPECT_TRUE (image.isLoadWaiting());

    EXPECT_FALSE (image.publishRest (makeRest ("Stale")));
    EXPECT_FALSE (image.publishSnapshot (3, makePublished (1, 2)));
    EXPECT_EQ (image.read().rest.presetName, "Loaded");
    EXPECT_EQ (stepValueOf (image.read().snapshots[3]), 9);

    // The owner hears of the load on the message thread and takes it.
    EXPECT_TRUE (pumpUntil ([&] { return taken == 1; }));
    const auto load = image.takeLoad();
    ASSERT_NE (load, nullptr);
    EXPECT_EQ (load->rest.presetName, "Loaded");
    EXPECT_EQ (image.takeLoad(), nullptr);

    EXPECT_TRUE (image.publishRest (makeRest ("After", "/samples/kick.wav")));
    EXPECT_EQ (image.read().rest.presetName, "After");
}

// A newer load replaces one still waiting: the message thread takes only the newer, and the
// image holds it, with the snapshots either load carried.
TEST (HostStateImage, ANewerLoadReplacesOneStillWaiting)
{
    HostStateImage image ([] {});
    image.replace (makeLoad ("First", "/samples/a.wav", 1, 4));
    image.replace (makeLoad ("Second", "/samples/b.wav", 2, 5));

    const auto view = image.read();
    EXPECT_EQ (view.rest.presetName, "Second");
    EXPECT_EQ (view.rest.samplePath, "/samples/b.wav");
    EXPECT_EQ (stepValueOf (view.snapshots[1]), 4);
    EXPECT_EQ (stepValueOf (view.snapshots[2]), 5);

    const auto load = image.takeLoad();
    ASSERT_NE (load, nullptr);
    EXPECT_EQ (load->rest.presetName, "Second");
    EXPECT_EQ (image.takeLoad(), nullptr);
}
