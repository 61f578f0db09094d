#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "DirectComponentState.h"
#include "HostSupport.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

// A host that builds the plug-in on a thread of its own, while the plug-in's message thread
// already runs the timers of an instance whose window is open, then sets and gets the state
// from two threads of its own, which call the component at the same time, while the window of
// the new instance opens and closes. Run under ThreadSanitizer too: nothing may race, and every
// get answers a state that was set.
TEST (HostSideThreads, BuiltOffTheMessageThreadThenSetAndGotFromTwoThreadsWhileTheWindowOpensAndCloses)
{
    constexpr int windowRounds = 6, openMs = 150, closedMs = 50;

    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> firstEditor (first->createEditorIfNeeded());
    ASSERT_NE (firstEditor, nullptr);
    auto firstWindow = std::make_unique<HostWindow> (*firstEditor);
    pumpFor (100);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::atomic<bool> built { false };
    std::thread builder ([&]
    {
        plugin = loadPlugin (48000.0, 512);
        built = true;
    });
    EXPECT_TRUE (pumpUntil ([&] { return built.load(); }, 60000));
    builder.join();
    ASSERT_NE (plugin, nullptr);

    // The framework's hosting takes its message lock around each state call, so two of its
    // threads never overlap: these threads call the component itself, as a host of its own does.
    DirectComponentState component (*plugin);
    ASSERT_TRUE (component.isAvailable());

    const auto base = savePluginState (*plugin);
    ASSERT_NE (base, nullptr);
    std::array<juce::XmlElement, 2> states { *base, *base };
    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i].setAttribute ("presetName", i == 0 ? "A" : "B");
        states[i].setAttribute ("seq_strt", (double) (i + 2));
    }

    std::atomic<bool> done { false };
    std::atomic<int> calls { 0 }, foreign { 0 }, inCall { 0 }, overlapping { 0 };
    auto hostThread = [&] (size_t which)
    {
        while (! done)
        {
            const auto callsUnderWay = ++inCall;
            overlapping += callsUnderWay > 1 ? 1 : 0;
            component.set (states[which]);
            const auto state = component.get();
            --inCall;

            const auto name = state != nullptr ? state->getStringAttribute ("presetName") : juce::String();
            foreign += (name == "A" || name == "B") ? 0 : 1;
            ++calls;
        }
    };

    std::thread one (hostThread, 0), two (hostThread, 1);
    for (int round = 0; round < windowRounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        {
            HostWindow window (*editor);
            pumpFor (openMs);
        }
        editor.reset();
        pumpFor (closedMs);
    }

    done = true;
    std::atomic<int> joined { 0 };
    std::thread joiner ([&] { one.join(); two.join(); joined = 1; });
    EXPECT_TRUE (pumpUntil ([&] { return joined.load() == 1; }, 60000));
    joiner.join();

    EXPECT_GT (calls.load(), windowRounds);
    EXPECT_GT (overlapping.load(), 0) << "the two host threads' calls never overlapped";
    EXPECT_EQ (foreign.load(), 0);

    firstWindow.reset();
    firstEditor.reset();
    plugin.reset();
    first.reset();
}

// A host changes a parameter from its UI thread, the message thread, with the plug-in's window
// open and closed: the plug-in's controls follow, and the host hears nothing back, where an edit
// reported to it would set the parameter once more (and, while the host records automation,
// write it again).
TEST (HostSideParameters, AChangeTheHostMakesOnItsUIThreadIsNotEchoedBack)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* level = plugin->getParameters()[48]; // "Volume Step01"
    ASSERT_NE (level, nullptr);

    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
        int count = 0;
    } heard;
    level->addListener (&heard);

    for (const bool windowOpen : { false, true })
    {
        SCOPED_TRACE (windowOpen ? "window open" : "window closed");
        std::unique_ptr<juce::AudioProcessorEditor> editor (windowOpen ? plugin->createEditorIfNeeded() : nullptr);
        std::unique_ptr<HostWindow> window (editor != nullptr ? new HostWindow (*editor) : nullptr);
        pumpFor (100);

        heard.count = 0;
        level->setValueNotifyingHost (windowOpen ? 0.25f : 0.75f);
        pumpFor (300);
        EXPECT_EQ (heard.count, 1) << "the plug-in reported the host's own change back to it";
        EXPECT_FLOAT_EQ (level->getValue(), windowOpen ? 0.25f : 0.75f);

        window.reset();
        editor.reset();
    }

    level->removeListener (&heard);
}
