#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "editor/PluginEditor.h"
#include "editor/ZvMeter.h"
#include "engine/AudioFileLoader.h"
#include "platform/WorkerThreadHook.h"
#include "support/ChooserTestHelpers.h"
#include "support/HangWatchdog.h"
#include "support/TestHelpers.h"
#include "views/ZvFileBrowser.h"
#include "views/ZvSliceEditor.h"
#include <atomic>
#include <mutex>
#include <vector>

using namespace kerfmill::test;
using Point = WorkerThreadHook::Point;

namespace
{
    // Holds that outlast the time limits of timed stops, after which the framework kills a thread
    // still running: one second (a usual choice for a window's threads), two (the thumbnail
    // cache's own stop) and four (a usual choice for a loader).
    constexpr int beyondOneSecondMs = 1500;
    constexpr int beyondTwoSecondsMs = 2500;
    constexpr int beyondFourSecondsMs = 4500;

    // A held thread that its owner's close does not ask to stop (an owner may first wait for the
    // thread's slice, then stop it) is let go this long after the close began.
    constexpr int holdWithoutStopMs = 3000;

    // Generous limits for a loaded machine under a sanitizer, never timings that are judged.
    constexpr int maxWaitForCloseMs = 60000;
    constexpr int maxWaitUntilHeldMs = 30000;
    constexpr int closeHangLimitMs = 120000;
    constexpr int closePollMs = 5;

    struct HoldRecord
    {
        juce::String name;
        const juce::Thread* thread = nullptr;
        bool expectsEnd = true, heldIntoClose = false, released = false, ended = false;
    };

    /** What ScopedThreadHold holds and what it saw: static, so that a thread that reaches the
        hook late never finds it gone. */
    struct HoldState
    {
        std::mutex lock;
        std::atomic<bool> armed { false }, closing { false };
        std::atomic<juce::uint32> closeStartMs { 0 };
        Point point = Point::started;
        juce::StringArray names;
        int holdAfterStopMs = 0;
        std::vector<HoldRecord> records;
    };

    HoldState holdState;

    /** Holds threads of the plug-in at one point of their run (its start, or a slice of their
        work) until their owner's close asks them to stop and then a fixed time longer, as the
        scheduler of a loaded machine may (or, when the close does not ask, for a while after it
        began), and records for each held thread that the close began while it was held, that
        its hold is over and that its run has ended. While one lives it is the worker threads'
        hook. */
    class ScopedThreadHold
    {
    public:
        ScopedThreadHold (Point point, const juce::StringArray& threadNames, int holdAfterStopMs)
        {
            {
                const std::scoped_lock sl (holdState.lock);
                holdState.records.clear();
                holdState.point = point;
                holdState.names = threadNames;
                holdState.holdAfterStopMs = holdAfterStopMs;
            }
            holdState.closing.store (false);
            holdState.armed.store (true);
            WorkerThreadHook::install (&reached);
        }

        ~ScopedThreadHold()
        {
            WorkerThreadHook::install (nullptr);
            holdState.armed.store (false);
        }

        /** The test is about to close what owns the held threads. */
        static void closeBegins()
        {
            holdState.closeStartMs.store (juce::Time::getMillisecondCounter());
            holdState.closing.store (true);
        }

        /** Holds the calling thread of the framework's own (which has no hook) as a held one. */
        static void holdThisThread (bool expectsEnd) { hold (*juce::Thread::getCurrentThread(), expectsEnd); }

        /** True once every one of the named threads is held, pumping the message loop meanwhile. */
        static bool waitUntilEachHeld()
        {
            return pumpUntil ([]
            {
                const std::scoped_lock sl (holdState.lock);
                for (const auto& name : holdState.names)
                    if (std::none_of (holdState.records.begin(), holdState.records.end(), [&] (const HoldRecord& r) { return r.name == name; }))
                        return false;
                return true;
            }, maxWaitUntilHeldMs);
        }

        /** What a held thread has not done yet: been held until the close began and let go, and,
            where it has a hook, ended its run ("" when all is done). */
        static juce::String unfinished()
        {
            const std::scoped_lock sl (holdState.lock);
            juce::StringArray missing;
            for (const auto& r : holdState.records)
            {
                if (! r.released)
                    missing.add (r.name + " still held");
                else if (! r.heldIntoClose)
                    missing.add (r.name + " let go before the close");
                if (r.expectsEnd && ! r.ended)
                    missing.add (r.name + " still running");
            }
            return missing.joinIntoString (", ");
        }

    private:
        static void reached (Point point)
        {
            auto* thread = juce::Thread::getCurrentThread();
            if (thread == nullptr || ! holdState.armed.load())
                return;

            if (point == Point::ending)
            {
                const std::scoped_lock sl (holdState.lock);
                for (auto& r : holdState.records)
                    if (r.thread == thread)
                        r.ended = true;
                return;
            }

            {
                const std::scoped_lock sl (holdState.lock);
                if (point != holdState.point || ! holdState.names.contains (thread->getThreadName()))
                    return;
                // Each thread is held once.
                if (std::any_of (holdState.records.begin(), holdState.records.end(), [&] (const HoldRecord& r) { return r.thread == thread; }))
                    return;
            }

            hold (*thread, true);
        }

        static void hold (const juce::Thread& thread, bool expectsEnd)
        {
            size_t index = 0;
            int holdAfterStopMs = 0;
            {
                const std::scoped_lock sl (holdState.lock);
                index = holdState.records.size();
                holdState.records.push_back ({ thread.getThreadName(), &thread, expectsEnd });
                holdAfterStopMs = holdState.holdAfterStopMs;
            }

            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) maxWaitForCloseMs;
            const auto letGo = [&]
            {
                const auto now = juce::Time::getMillisecondCounter();
                if (thread.threadShouldExit() || now >= deadline)
                    return true;
                return holdState.closing.load() && now - holdState.closeStartMs.load() >= (juce::uint32) holdWithoutStopMs;
            };

            while (! letGo())
                juce::Thread::sleep (closePollMs);

            const auto heldIntoClose = holdState.closing.load();
            if (thread.threadShouldExit())
                juce::Thread::sleep (holdAfterStopMs);

            const std::scoped_lock sl (holdState.lock);
            holdState.records[index].heldIntoClose = heldIntoClose;
            holdState.records[index].released = true;
        }
    };

    /** Counts the framework's notes of a thread killed by force while it lives. */
    class KillWatch : private juce::Logger
    {
    public:
        KillWatch() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
        ~KillWatch() override { juce::Logger::setCurrentLogger (previous); }

        int getKills() const noexcept { return kills.load(); }

    private:
        void logMessage (const juce::String& message) override
        {
            if (message.containsIgnoreCase ("killing thread"))
                ++kills;
        }

        juce::Logger* previous;
        std::atomic<int> kills { 0 };
    };

    juce::String pointName (Point point) { return point == Point::started ? "held at its start" : "held in its work"; }

    /** The window's parts that own threads, each opened on its own (and the whole window with its
        "Save as..." dialog open), and closed the way the window closes them. */
    class ThreadShutdown : public ::testing::Test
    {
    protected:
        struct Case
        {
            const char* what;
            juce::StringArray threads;
            std::function<void()> open;
        };

        void SetUp() override
        {
            folder = makeTempFolder ("thread shutdown");
            writeWav (folder.getChildFile ("kick.wav"), 44100.0, 1, 4410, [] (int, int) { return 0.0f; });
            folder.getChildFile ("Kit").createDirectory();
        }

        void TearDown() override
        {
            close();
            processor.reset();
        }

        std::vector<Case> makeCases()
        {
            return {
                { "meters", { "Meter Thread" }, [this] { part = std::make_unique<ZvLevelMeterUnit> (left, right); } },
                { "browser", { ZvFileBrowser::folderThreadName },
                  [this] { part = std::make_unique<ZvFileBrowser> (juce::String(), juce::Value (folder.getFullPathName())); } },
                { "chooser dialog", { "chooser folder reading" }, [this]
                  {
                      ZvChooser::Request request;
                      request.title = "Choose";
                      request.startFolder = folder;
                      part = std::make_unique<ZvChooserDialog> (request, [] (const ZvChooser::SessionResult&) {});
                  } },
                // The dialog's own thread is left alone here: a close that waits for its slice
                // would let the other holds run out before their threads are asked to stop.
                { "editor with its \"Save as...\" dialog", { "Meter Thread", ZvFileBrowser::folderThreadName }, [this]
                  {
                      processor = std::make_unique<KerfmillAudioProcessor>();
                      processor->presetLocation = folder.getFullPathName();
                      editor = std::make_unique<KerfmillAudioProcessorEditor> (*processor, processor->meterLeft, processor->meterRight);
                      editor->menuItemSelected (ZvPluginMenuItems::saveAs);
                      EXPECT_NE (waitForChooserDialog(), nullptr);
                  } },
            };
        }

        void close()
        {
            part.reset();
            editor.reset();
        }

        juce::File folder;
        // The processor owns the meters, which outlive their unit.
        ZvMeter left, right;
        std::unique_ptr<KerfmillAudioProcessor> processor;
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
        std::unique_ptr<juce::Component> part;
    };

    /** A piece of work on the thumbnail cache's thread that is held like a slow file read. */
    class HeldSlice : public juce::TimeSliceClient
    {
    public:
        int useTimeSlice() override
        {
            ScopedThreadHold::holdThisThread (false);
            return -1;
        }
    };
}

// A thread that starts late or is in the middle of a slice of its work when its part of the
// window closes is asked to stop and waited for: the close returns once the thread has ended,
// nothing is killed, and nothing the thread uses goes before it has.
TEST_F (ThreadShutdown, ClosingWhileAThreadStartsLateOrIsInItsWorkWaitsUntilItHasEndedAndKillsNothing)
{
    // The "Save as..." chooser is then our own dialog, with its folder-reading thread.
    const ScopedDialogPath noDialogProgram;
    const KillWatch kills;

    for (const auto point : { Point::started, Point::slice })
        for (const auto& c : makeCases())
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + pointName (point));
            const ScopedThreadHold hold (point, c.threads, beyondOneSecondMs);

            c.open();
            ASSERT_TRUE (ScopedThreadHold::waitUntilEachHeld());

            {
                const HangWatchdog watchdog (juce::String ("closing the ") + c.what, closeHangLimitMs);
                ScopedThreadHold::closeBegins();
                close();
            }

            EXPECT_EQ (ScopedThreadHold::unfinished(), "");
            processor.reset();
        }

    EXPECT_EQ (kills.getKills(), 0);
}

// The slice editor's thumbnails are read on the framework's cache thread: closing it waits for
// the slice that thread is in, however long the read takes.
TEST_F (ThreadShutdown, ClosingTheSliceEditorWaitsForItsThumbnailThreadsSlice)
{
    const KillWatch kills;
    HeldSlice slowRead;
    SliceData sliceData;
    auto sliceEditor = std::make_unique<ZvSliceEditor> (0, sliceData, juce::Value(), [] { return std::vector<float>(); });

    const ScopedThreadHold hold (Point::slice, {}, beyondTwoSecondsMs);
    sliceEditor->getThumbnailCache().getTimeSliceThread().addTimeSliceClient (&slowRead);
    ASSERT_TRUE (pumpUntil ([] { return ScopedThreadHold::unfinished().isNotEmpty(); }, maxWaitUntilHeldMs));

    {
        const HangWatchdog watchdog ("closing the slice editor", closeHangLimitMs);
        ScopedThreadHold::closeBegins();
        sliceEditor.reset();
    }

    EXPECT_EQ (ScopedThreadHold::unfinished(), "");
    EXPECT_EQ (kills.getKills(), 0);
}

// The sample and preview loaders stop the same way when the processor goes, whether the thread
// starts late or is decoding.
TEST (ThreadShutdownLoader, StoppingWaitsUntilTheLoaderThreadHasEndedAndKillsNothing)
{
    const KillWatch kills;
    const auto wav = writeWav (makeTempFolder ("loader shutdown").getChildFile ("tone.wav"), 44100.0, 1, 44100,
                               [] (int, int i) { return (float) (i % 100) / 100.0f; });
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto point : { Point::started, Point::slice })
    {
        SCOPED_TRACE (pointName (point));
        const ScopedThreadHold hold (point, { "Sample loader" }, beyondFourSecondsMs);

        auto loader = std::make_unique<AudioFileLoader> (formats, "Sample loader");
        loader->request (wav, 48000.0);
        ASSERT_TRUE (ScopedThreadHold::waitUntilEachHeld());

        {
            const HangWatchdog watchdog ("stopping the loader", closeHangLimitMs);
            ScopedThreadHold::closeBegins();
            loader.reset();
        }

        EXPECT_EQ (ScopedThreadHold::unfinished(), "");
    }

    EXPECT_EQ (kills.getKills(), 0);
}
