// The settings file among other programs: a good file that cannot be read for a moment, or that
// another program is writing in place, stays where it is and the save is made later; a key another
// program removed stays removed, and a save that changes nothing writes nothing; two processes
// saving at the same moment keep both changes, under a lock that ends with its process and that
// the host's UI thread never waits for; a damaged file is moved aside whatever time it carries.
#include "SettingsTestRig.h"
#include "core/SettingsDocument.h"
#include "platform/ZvFileStamp.h"
#include <atomic>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kerfmill::test;
using namespace kerfmill::test::settings;

namespace
{
    /** Every free descriptor of this process, taken until it goes: meanwhile no file opens, as in
        a large session that has used them all. */
    class AllDescriptorsTaken
    {
    public:
        AllDescriptorsTaken()
        {
            // Lowered first, so that taking them all is quick whatever the system allows.
            constexpr rlim_t fewDescriptors = 1024;
            ::getrlimit (RLIMIT_NOFILE, &limits);
            auto lowered = limits;
            lowered.rlim_cur = std::min (limits.rlim_cur, fewDescriptors);
            ::setrlimit (RLIMIT_NOFILE, &lowered);

            for (int fd; (fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                taken.push_back (fd);
        }

        ~AllDescriptorsTaken()
        {
            for (const auto fd : taken)
                ::close (fd);
            ::setrlimit (RLIMIT_NOFILE, &limits);
        }

    private:
        struct rlimit limits {};
        std::vector<int> taken;
    };

    /** What another program saves: the file as it stands with `changes` set and `removed` gone. */
    void anotherProgramSaves (const std::map<juce::String, juce::String>& changes, const juce::StringArray& removed = {})
    {
        juce::StringPairArray values { false };
        for (const auto& [key, value] : valuesOf (getSettingsFile()))
            if (! removed.contains (key))
                values.set (key, value);
        for (const auto& [key, value] : changes)
            values.set (key, value);

        const auto text = SettingsDocument::write (values, {});
        ASSERT_TRUE (text.has_value());
        ASSERT_TRUE (getSettingsFile().replaceWithData (text->getData(), text->getSize()));
    }

    /** Copies an unreadable settings file left beside it. */
    int countUnreadableCopies()
    {
        int count = 0;
        for (int n = 1; n <= SettingsFile::maxUnreadableCopies; ++n)
            count += SettingsFile::getUnreadableCopy (getSettingsFile(), n).exists() ? 1 : 0;
        return count;
    }

    /** The helper process that saves the settings file or holds its lock. */
    juce::String helperProcess() { return KERFMILL_SETTINGS_PROCESS; }

    /** Another process holding the settings folder's lock from its start until end(). */
    class LockHolder
    {
    public:
        explicit LockHolder (const juce::File& readySignal)
        {
            const auto folder = getSettingsFile().getParentDirectory().getFullPathName();
            if (process.start (juce::StringArray { helperProcess(), "hold-lock", folder, readySignal.getFullPathName() }))
                pumpUntil ([&] { return readySignal.exists() || ! process.isRunning(); }, 60000);
            holding = readySignal.exists();
        }

        ~LockHolder() { end(); }

        bool isHolding() const noexcept { return holding; }

        /** Ends the process as a crash would, without letting the lock go first. */
        void end()
        {
            if (process.isRunning())
                process.kill();
            process.waitForProcessToFinish (60000);
        }

    private:
        juce::ChildProcess process;
        bool holding = false;
    };

    // What the host's UI thread may take for one call or one turn of its loop: far below a wait
    // for another process, far above what any of them takes on a loaded machine under the
    // sanitizers.
    constexpr double longestAllowedMs = 500.0;
    constexpr int stallProbeIntervalMs = 10;

    /** Runs `call` on the message thread and checks that it returned within longestAllowedMs. */
    bool timed (const char* what, const std::function<bool()>& call)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = call();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_LT (took, longestAllowedMs) << what << " took " << took << " ms";
        return result;
    }

    /** The longest time between two turns of the message loop while it lives, seen by a short
        timer. */
    class LongestStall : private juce::Timer
    {
    public:
        LongestStall() { startTimer (stallProbeIntervalMs); }
        ~LongestStall() override { stopTimer(); }

        double getLongestMs() const noexcept { return longestMs; }
        int getTurns() const noexcept { return turns; }

    private:
        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longestMs = juce::jmax (longestMs, now - last);
            last = now;
            ++turns;
        }

        double last = juce::Time::getMillisecondCounterHiRes();
        double longestMs = 0.0;
        int turns = 0;
    };
}

TEST_F (SettingsTest, AGoodFileThatCannotBeOpenedForAMomentStaysAndTheSaveIsMadeLater)
{
    writeLeftAlone (settingsFile(), settingsText (everyKindOfKey));

    KerfmillAudioProcessor processor;
    anotherProgramSaves ({ { "their_key", "theirs" } });
    const auto before = bytesIn (settingsFile());

    // The undefined-behaviour sanitizer checks the type of an object the first time a call meets
    // it, and reads its memory through a pipe, which needs free descriptors: a save beforehand
    // (nothing to write) makes the checks the save below meets.
    ASSERT_TRUE (processor.updateAndSaveSettingFile());
    processor.windowScaleFactor = 2.0f;

    {
        const AllDescriptorsTaken noFreeDescriptor;
        EXPECT_FALSE (processor.updateAndSaveSettingFile());
    }

    EXPECT_EQ (bytesIn (settingsFile()), before);
    EXPECT_EQ (countUnreadableCopies(), 0);

    // Once descriptors are free again the save is made, over the file as it stands.
    EXPECT_TRUE (pumpUntil ([] { return valuesOf (getSettingsFile())["window_scalefactor"] == "2.0"; },
                            10 * PluginSettingState::saveRetryIntervalMs));
    const auto after = valuesOf (settingsFile());
    EXPECT_EQ (after.count ("their_key") == 1 ? after.at ("their_key") : "(missing)", "theirs");
    EXPECT_EQ (after.at ("presetLocation_brindle"), "/home/u/Brindle");
    EXPECT_EQ (countUnreadableCopies(), 0);
}

TEST_F (SettingsTest, AFileAnotherProgramIsWritingInPlaceIsNotTakenForADamagedOne)
{
    // Another program that saves its text by truncating the file and writing it, in two parts,
    // again and again: a save meets the file cut short or half written.
    const auto theirs = settingsText (everyKindOfKey + "  <VALUE name=\"their_key\" val=\"theirs\"/>\n");
    ASSERT_TRUE (settingsFile().replaceWithData (theirs.data(), theirs.size()));
    std::atomic<bool> stop { false };
    std::thread writer ([&stop, &theirs, path = settingsFile().getFullPathName().toStdString()]
    {
        const auto half = theirs.size() / 2;
        while (! stop.load())
        {
            const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            [[maybe_unused]] const auto first = ::write (fd, theirs.data(), half);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            [[maybe_unused]] const auto second = ::write (fd, theirs.data() + half, theirs.size() - half);
            ::close (fd);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // Saves, each with a change, until several met the writer at work and were left for later.
    constexpr int wantedSavesLeft = 5;
    int savesLeft = 0;
    {
        KerfmillAudioProcessor processor;
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        for (int i = 0; savesLeft < wantedSavesLeft && countUnreadableCopies() == 0 && juce::Time::getMillisecondCounter() < deadline; ++i)
        {
            processor.windowScaleFactor = 1.0f + (float) (i % 8) * 0.25f;
            savesLeft += processor.updateAndSaveSettingFile() ? 0 : 1;
        }

        stop.store (true);
        writer.join();
        EXPECT_EQ (savesLeft, wantedSavesLeft);

        // With the writer done, the next save is made over its text.
        processor.windowScaleFactor = 5.0f;
        EXPECT_TRUE (processor.updateAndSaveSettingFile());
    }

    EXPECT_EQ (countUnreadableCopies(), 0);
    const auto after = valuesOf (settingsFile());
    EXPECT_EQ (after.count ("their_key") == 1 ? after.at ("their_key") : "(missing)", "theirs");
    EXPECT_EQ (after.count ("window_scalefactor") == 1 ? after.at ("window_scalefactor") : "(missing)", "5.0");
}

TEST_F (SettingsTest, AKeyAnotherProgramRemovedStaysRemovedAndASaveWithoutAChangeWritesNothing)
{
    writeLeftAlone (settingsFile(), settingsText (everyKindOfKey + "  <VALUE name=\"their_key\" val=\"theirs\"/>\n"));

    {
        KerfmillAudioProcessor processor;
        processor.windowScaleFactor = 2.0f;
        EXPECT_TRUE (processor.updateAndSaveSettingFile());

        // Another program removes its own key and a sibling product's; this instance then saves
        // a change, and after it nothing more.
        anotherProgramSaves ({}, { "their_key", "brindle_theme" });
        processor.windowScaleFactor = 3.0f;
        EXPECT_TRUE (processor.updateAndSaveSettingFile());

        const auto saved = ZvFileStamp::take (settingsFile());
        const auto savedBytes = bytesIn (settingsFile());
        EXPECT_TRUE (processor.updateAndSaveSettingFile());
        EXPECT_EQ (ZvFileStamp::take (settingsFile()), saved);
        EXPECT_EQ (bytesIn (settingsFile()), savedBytes);
    } // saves again on closing, with nothing changed

    const auto after = valuesOf (settingsFile());
    EXPECT_EQ (after.count ("their_key"), 0u);
    EXPECT_EQ (after.count ("brindle_theme"), 0u);
    EXPECT_EQ (after.at ("window_scalefactor"), "3.0");
    EXPECT_EQ (after.at ("presetLocation_brindle"), "/home/u/Brindle");
}

TEST_F (SettingsTest, TwoProcessesSavingAtTheSameMomentKeepBothChanges)
{
    ASSERT_TRUE (juce::File (helperProcess()).existsAsFile()) << helperProcess();
    writeLeftAlone (settingsFile(), settingsText (everyKindOfKey));
    const auto signals = makeTempFolder ("signals");

    // Rounds until enough of them had the two saves under way at once, each with new values.
    constexpr int wantedRoundsAtOnce = 10;
    constexpr int maxRounds = 200;
    int roundsAtOnce = 0;

    for (int round = 0; round < maxRounds && roundsAtOnce < wantedRoundsAtOnce && ! HasFailure(); ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        const auto go = signals.getChildFile ("go-" + juce::String (round));
        struct Saver
        {
            juce::String key, value;
            juce::File ready;
            juce::ChildProcess process;
        };
        Saver savers[] = {
            { "window_scalefactor", juce::String (round) + ".5", signals.getChildFile ("ready-a-" + juce::String (round)), {} },
            { "presetLocation_brindle", "/home/u/Brindle " + juce::String (round), signals.getChildFile ("ready-b-" + juce::String (round)), {} },
        };

        for (auto& s : savers)
            ASSERT_TRUE (s.process.start (juce::StringArray { helperProcess(), "save", settingsFile().getFullPathName(), s.key, s.value,
                                                              s.ready.getFullPathName(), go.getFullPathName() }));

        // Both have read the file and set their value before either saves.
        ASSERT_TRUE (pumpUntil ([&] { return savers[0].ready.exists() && savers[1].ready.exists(); }, 60000));
        ASSERT_TRUE (go.create());

        juce::int64 starts[2] {}, ends[2] {};
        for (int i = 0; i < 2; ++i)
        {
            const auto output = savers[i].process.readAllProcessOutput();
            ASSERT_TRUE (savers[i].process.waitForProcessToFinish (60000));
            const auto words = juce::StringArray::fromTokens (output.trim(), " ", {});
            ASSERT_EQ (words.size(), 3) << output;
            EXPECT_EQ (words[0], "saved") << output;
            starts[i] = words[1].getLargeIntValue();
            ends[i] = words[2].getLargeIntValue();
        }

        const auto after = valuesOf (settingsFile());
        for (const auto& s : savers)
            EXPECT_EQ (after.count (s.key) == 1 ? after.at (s.key) : "(missing)", s.value) << s.key;
        EXPECT_EQ (after.at ("presetLocation"), "/home/u/Presets");

        if (starts[0] < ends[1] && starts[1] < ends[0])
            ++roundsAtOnce;
    }

    EXPECT_EQ (roundsAtOnce, wantedRoundsAtOnce);
    signals.deleteRecursively();
}

TEST_F (SettingsTest, WhileAnotherProcessHoldsTheLockNothingWaitsAndTheChangeLandsOnceItIsFree)
{
    ASSERT_TRUE (juce::File (helperProcess()).existsAsFile()) << helperProcess();
    const auto text = settingsText (everyKindOfKey);
    ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
    const auto signals = makeTempFolder ("signals");

    // A process that holds the settings folder's lock for as long as it runs, as a host stopped
    // in a debugger in the middle of its save does.
    LockHolder holder (signals.getChildFile ("ready-1"));
    ASSERT_TRUE (holder.isHolding());

    auto processor = std::make_unique<KerfmillAudioProcessor>();
    processor->windowScaleFactor = 2.0f;

    // A save on the host's UI thread: left for later at once.
    EXPECT_FALSE (timed ("a save", [&] { return processor->updateAndSaveSettingFile(); }));

    // The message loop while the retry timer tries: no turn of it waits.
    {
        const LongestStall stall;
        pumpFor (3 * PluginSettingState::saveRetryIntervalMs + stallProbeIntervalMs);
        EXPECT_LT (stall.getLongestMs(), longestAllowedMs) << "the message loop stalled";
        EXPECT_GE (stall.getTurns(), 3);
    }

    // A window opened and closed: its close saves the window's size.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        pumpFor (stallProbeIntervalMs);
        timed ("a close", [&] { editor.reset(); return true; });
    }

    EXPECT_EQ (bytesIn (settingsFile()), text);

    // The process ends without letting the lock go, as a crash ends it: nothing it leaves stops
    // the change from landing at the next retry.
    holder.end();
    EXPECT_TRUE (pumpUntil ([] { return valuesOf (getSettingsFile())["window_scalefactor"] == "2.0"; },
                            3 * PluginSettingState::saveRetryIntervalMs));

    // The plug-in's end with the lock held: its last try does not wait, and the change it could
    // not write then is lost.
    LockHolder secondHolder (signals.getChildFile ("ready-2"));
    ASSERT_TRUE (secondHolder.isHolding());
    const auto saved = bytesIn (settingsFile());
    processor->windowScaleFactor = 3.0f;
    timed ("the plug-in's end", [&] { processor.reset(); return true; });
    EXPECT_EQ (bytesIn (settingsFile()), saved);

    secondHolder.end();
    signals.deleteRecursively();
}

TEST_F (SettingsTest, ADamagedFileIsMovedAsideWhateverTimeItCarries)
{
    // A clock set back, a machine without a real-time clock, a file copied from a machine whose
    // clock ran ahead: the file's time says nothing of whether a program is still writing it.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=";
    const struct
    {
        const char* name;
        juce::RelativeTime fromNow;
    } cases[] = {
        { "dated a day ahead", juce::RelativeTime::days (1) },
        { "dated a day back", juce::RelativeTime::days (-1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        ASSERT_TRUE (settingsFile().replaceWithData (damaged.data(), damaged.size()));
        ASSERT_TRUE (settingsFile().setLastModificationTime (juce::Time::getCurrentTime() + c.fromNow));

        KerfmillAudioProcessor processor;
        processor.windowScaleFactor = 2.0f;
        processor.updateAndSaveSettingFile();

        // Left alone for a few seconds of the plug-in's own tries, it is kept aside as it is and
        // the settings are saved in its place.
        EXPECT_TRUE (pumpUntil ([] { return valuesOf (getSettingsFile())["window_scalefactor"] == "2.0"; },
                                10 * PluginSettingState::saveRetryIntervalMs));
        EXPECT_EQ (bytesIn (SettingsFile::getUnreadableCopy (settingsFile())), damaged);
        EXPECT_EQ (countUnreadableCopies(), 1);
    }
}
