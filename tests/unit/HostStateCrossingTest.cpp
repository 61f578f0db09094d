#include <gtest/gtest.h>
#include "core/HostStateCrossing.h"
#include "support/HostStateBlocks.h"
#include "support/TestHelpers.h"
#include <mutex>
#include <thread>

using namespace kerfmill::test;

// The state's door driven alone, through an owner of the test's own: what it plays, what it
// reports and when, and how it orders a host's set against the message thread's changes.
namespace
{
    /** An owner that records what the door asks of it. The parameters and what plays of the rest
        are the "plug-in" a host's thread reaches; the objects and the reports are the message
        thread's. */
    struct RecordingOwner : HostStateCrossing::AnyThreadOwner,
                            HostStateCrossing::MessageThreadOwner
    {
        RecordingOwner()
        {
            profile.makeMyParamProfiles();
            for (auto& value : values)
                value = 0.0f;
        }

        const juce::StringArray& getStateParameterIds() const override { return profile.paramIds; }
        float getParameterValue (int index) const override { return values[(size_t) index].load(); }

        bool setParameterQuietly (int index, float plainValue) override
        {
            return values[(size_t) index].exchange (plainValue) != plainValue;
        }

        bool isOutputLocked() const override { return false; }
        bool beginLoad() override { return true; }
        void endLoad (bool, bool, int selectedSnapshot) override { heldSnapshot = selectedSnapshot; }
        int snapshotSelectedBy (float selection) const override { return StepData::clampSnapshot ((int) selection); }
        Kerfmill_TrigSeq& getSequencer() override { return sequencer; }

        int playRest (const PluginStateXml::Rest& rest) override
        {
            const std::lock_guard<std::mutex> sl (playingLock);
            playingMono = rest.monoMode;
            return 0;
        }

        StepData& getPatternStore() override { return store; }
        bool isProcessingSuspended() const override { return suspended; }
        void suspendProcessing (bool shouldBeSuspended) override { suspended = shouldBeSuspended; }
        int getHeldSnapshot() const override { return heldSnapshot.load(); }

        /** A recall here sets the start step to the snapshot's. */
        void recallInto (const juce::XmlElement& snapshot, std::vector<float>& parameters) const override
        {
            parameters[(size_t) ParamIndex::seqStart] = (float) snapshot.getDoubleAttribute ("seq_strt");
        }

        PluginStateXml::Rest readRest() const override { return objects; }

        void adoptRest (const PluginStateXml::Rest& rest, bool) override
        {
            events.add ("adopt " + rest.presetName);
            objects = rest;
            {
                // What plays follows the message thread's objects, as the engine's mono does.
                const std::lock_guard<std::mutex> sl (playingLock);
                playingMono = rest.monoMode;
            }

            if (duringAdopt != nullptr)
                std::exchange (duringAdopt, nullptr)();
        }

        void loadTaken (bool, int) override { events.add ("taken"); }
        void reportStateChangedBesideParameters() override { events.add ("told"); }

        void reportParameter (int index, bool toHost) override
        {
            reports.push_back ({ index, toHost });
            if (std::this_thread::get_id() != messageThread)
                reportedOffTheMessageThread = true;
        }

        void holdHostReports (bool shouldHold) override
        {
            events.add (shouldHold ? "hold" : "release");
            if (! shouldHold && onRelease != nullptr)
                onRelease();
        }

        void settleChange() override { events.add ("settle"); }

        float getPlayingMono()
        {
            const std::lock_guard<std::mutex> sl (playingLock);
            return playingMono;
        }

        Kerfmill_ParamProfile profile;
        std::array<std::atomic<float>, ParamIndex::numParams> values;
        StepData store;
        // The sequencer a load's snapshot values land through; nothing here sets them.
        SliceData sliceData;
        juce::Value chainPosition, currentSnapshot;
        ProbTable shapeTable1, shapeTable2;
        Kerfmill_TrigSeq sequencer { sliceData, chainPosition, currentSnapshot, store, shapeTable1, shapeTable2 };
        std::atomic<bool> suspended { false };
        std::atomic<int> heldSnapshot { 0 };

        std::mutex playingLock;
        float playingMono = 0.0f; // under playingLock

        // Message thread.
        const std::thread::id messageThread = std::this_thread::get_id();
        PluginStateXml::Rest objects;
        juce::StringArray events;
        std::vector<std::pair<int, bool>> reports;
        std::atomic<bool> reportedOffTheMessageThread { false };
        std::function<void()> duringAdopt, onRelease;
    };

    /** A state element with `name`, `mono` and the start step `start`. */
    juce::XmlElement makeState (const juce::String& name, float mono, float start)
    {
        juce::XmlElement state (PluginStateXml::stateTag);
        state.setAttribute ("presetName", name);
        state.setAttribute ("monomode", mono);
        state.setAttribute ("seq_strt", start);
        return state;
    }

    /** The host's restore of `state`, as a host calls it. */
    void hostSets (HostStateCrossing& crossing, const juce::XmlElement& state)
    {
        const auto block = hostBlockOf (state);
        crossing.setState (block.getData(), (int) block.getSize());
    }

    juce::String savedName (HostStateCrossing& crossing)
    {
        juce::MemoryBlock block;
        crossing.getState (block);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return state != nullptr ? state->getStringAttribute ("presetName") : juce::String ("no state");
    }
}

// A host's set plays and is saved before it returns, and reports nothing; the message thread's
// next change takes it first, and its controls learn the set's values without the host hearing
// of them.
TEST (HostStateCrossing, AHostSetReportsNothingAndTheNextChangeTakesItFirst)
{
    RecordingOwner owner;
    HostStateCrossing crossing (owner, owner);
    crossing.startPublishing();

    std::thread ([&] { hostSets (crossing, makeState ("Host", 1.0f, 3.0f)); }).join();

    EXPECT_TRUE (owner.reports.empty());
    EXPECT_TRUE (owner.events.isEmpty()) << owner.events.joinIntoString (", ");
    EXPECT_EQ (owner.getParameterValue (ParamIndex::seqStart), 3.0f);
    EXPECT_EQ (owner.getPlayingMono(), 1.0f);
    EXPECT_EQ (savedName (crossing), "Host");

    crossing.changeState ([&] { owner.events.add ("change"); });

    EXPECT_EQ (owner.events.joinIntoString (", "), "hold, adopt Host, taken, change, settle, release");
    EXPECT_EQ (owner.objects.presetName, "Host");
    ASSERT_FALSE (owner.reports.empty());
    for (const auto& [index, toHost] : owner.reports)
        EXPECT_FALSE (toHost) << "parameter " << index << " reached the host as an edit";
    EXPECT_FALSE (owner.reportedOffTheMessageThread.load());
    crossing.stopPublishing();
}

// A load made on the message thread is one change, taken at once; the host hears of its values
// as edits, and only once the state lock is free: a host's save made from its edit callback, on
// a thread of its own, completes.
TEST (HostStateCrossing, AWindowLoadReachesTheHostOnceTheLockIsFree)
{
    RecordingOwner owner;
    HostStateCrossing crossing (owner, owner);
    crossing.startPublishing();

    juce::String savedWhenReleased;
    owner.onRelease = [&]
    {
        std::thread ([&] { savedWhenReleased = savedName (crossing); }).join();
    };

    crossing.load (makeState ("Window", 0.0f, 5.0f));

    EXPECT_EQ (savedWhenReleased, "Window");
    EXPECT_EQ (owner.objects.presetName, "Window");
    ASSERT_FALSE (owner.reports.empty());
    for (const auto& [index, toHost] : owner.reports)
        EXPECT_TRUE (toHost) << "parameter " << index;
    crossing.stopPublishing();
}

#include <sys/syscall.h> // the test below watches a thread of its own in the kernel's list
#include <unistd.h>

namespace
{
    /** The owner of the test below: it tells on which thread a host's set reads its state, and
        whether a set played while the message thread's take was adopting a load. */
    struct OwnerWatchingASet : RecordingOwner
    {
        const juce::StringArray& getStateParameterIds() const override
        {
            if (std::this_thread::get_id() != messageThread && watchedSetThread.load() == 0)
                watchedSetThread = (pid_t) syscall (SYS_gettid);
            return RecordingOwner::getStateParameterIds();
        }

        bool beginLoad() override
        {
            playedDuringAdopt = playedDuringAdopt || adopting.load();
            return RecordingOwner::beginLoad();
        }

        mutable std::atomic<pid_t> watchedSetThread { 0 }; // 0 until a set reads; cleared to watch the next
        std::atomic<bool> adopting { false }, playedDuringAdopt { false };
    };

    /** The lock that thread `tid` of this process sleeps on in the kernel (its futex's address),
        or empty while it runs or does anything else. */
    juce::String lockSleptOn (pid_t tid)
    {
        const auto call = juce::StringArray::fromTokens (juce::File ("/proc/self/task/" + juce::String (tid) + "/syscall")
                                                             .loadFileAsString(), false);
        return call.size() > 1 && call[0].getIntValue() == SYS_futex ? call[1] : juce::String();
    }
}

// A host's set that lands while the message thread takes an older one waits for the take to
// end, so the take never plays the older state over the newer one. The take holds on until the
// set, once it has begun reading its state, sleeps on one lock look after look: the set landed
// during the take and waits for it.
TEST (HostStateCrossing, ASetLandingDuringTheTakeWaitsForIt)
{
    constexpr int boundMs = 30000;
    // A wait for the state's lock lasts as long as the take; a moment's wait for another lock
    // (the memory allocator's) does not outlast this many looks.
    constexpr int looksAsleep = 20;
    OwnerWatchingASet owner;
    HostStateCrossing crossing (owner, owner);
    crossing.startPublishing();

    std::thread ([&] { hostSets (crossing, makeState ("Older", 0.0f, 1.0f)); }).join();
    owner.watchedSetThread = 0;

    std::thread newer;
    std::atomic<bool> newerReturned { false };
    bool setWaited = false, returnedDuringTake = true;
    owner.duringAdopt = [&]
    {
        owner.adopting = true;
        newer = std::thread ([&]
        {
            hostSets (crossing, makeState ("Newer", 1.0f, 2.0f));
            newerReturned = true;
        });

        // Bounded only against a set that never gets there.
        juce::String lock;
        int sameLooks = 0;
        const auto start = juce::Time::getMillisecondCounter();
        while (! setWaited && ! newerReturned && ! owner.playedDuringAdopt
               && juce::Time::getMillisecondCounter() - start < (juce::uint32) boundMs)
        {
            const auto tid = owner.watchedSetThread.load();
            const auto sleptOn = tid != 0 ? lockSleptOn (tid) : juce::String();
            sameLooks = sleptOn.isNotEmpty() && sleptOn == lock ? sameLooks + 1 : 0;
            lock = sleptOn;
            setWaited = sameLooks >= looksAsleep;
            std::this_thread::yield();
        }

        returnedDuringTake = newerReturned;
        owner.adopting = false;
    };

    crossing.takeLoadedState();
    newer.join();

    EXPECT_TRUE (setWaited) << "the newer set did not wait on a lock during the take";
    EXPECT_FALSE (owner.playedDuringAdopt.load()) << "the newer set played while the take adopted the older";
    EXPECT_FALSE (returnedDuringTake) << "the newer set returned during the take";
    EXPECT_EQ (owner.getPlayingMono(), 1.0f) << "the take played the older set's mono over the newer set's";
    EXPECT_EQ (owner.getParameterValue (ParamIndex::seqStart), 2.0f);
    EXPECT_EQ (savedName (crossing), "Newer");

    crossing.takeLoadedState();
    EXPECT_EQ (owner.objects.presetName, "Newer");
    crossing.stopPublishing();
}

// A save made within a change (a preset written while the change names it) answers the change
// so far, on the thread that already holds the state's lock.
TEST (HostStateCrossing, ASaveWithinAChangeAnswersTheChangeSoFar)
{
    RecordingOwner owner;
    HostStateCrossing crossing (owner, owner);
    crossing.startPublishing();

    juce::XmlElement saved (PluginStateXml::stateTag);
    crossing.changeState ([&]
    {
        owner.objects.presetName = "Within";
        crossing.save (saved);
    });

    EXPECT_EQ (saved.getStringAttribute ("presetName"), "Within");
    crossing.stopPublishing();
}
