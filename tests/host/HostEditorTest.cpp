/*
 * Drives the plug-in's editor the way a host does and checks it from outside: the size it opens at
 * for a stored scale, how it answers host resize requests, repeated opening and closing (with and
 * without audio, and with two instances), and a state restored while the window is open. Each test
 * deletes the settings file first, so a scale stored by an earlier test cannot change the sizes.
 * Every editor is destroyed before its plug-in, because a juce::AudioProcessorEditor refers to the
 * processor that made it.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostSupport.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

namespace
{
    // Returned as a Point, so that one EXPECT_EQ compares width and height together and prints
    // both when it fails.
    juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }
}

TEST (HostSideEditor, OpensAtTheStoredScale)
{
    struct Case { const char* stored; juce::Point<int> size; };
    // A null stored value writes no settings file and expects the default 1176x530; a stored "2"
    // expects twice that, 2352x1060.
    for (const auto& c : { Case { nullptr, { 1176, 530 } }, Case { "2", { 2352, 1060 } } })
    {
        getSettingsFile().deleteFile();
        if (c.stored != nullptr)
        {
            juce::StringPairArray values;
            values.set ("window_scalefactor", c.stored);
            writeSettingsFile (values);
        }

        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The streamed text names the failing case, since both cases share this one assertion.
        EXPECT_EQ (sizeOf (*editor), c.size) << (c.stored != nullptr ? c.stored : "default settings");

        editor.reset();
        plugin.reset();
    }
}

TEST (HostSideEditor, ResizesOnTheDesktopAtAFixedAspectRatio)
{
    getSettingsFile().deleteFile();
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        // The window manager's first placement may size the host window before the plug-in's
        // own size arrives: only the sizes the host asks for below are checked.
        HostWindow window (*editor);
        // Gives the window manager time to place the window before the first request.
        pumpFor (300);

        // The host asks for sizes; the plug-in's limits and aspect ratio answer.
        for (const auto request : { juce::Point<int> (1500, 400), juce::Point<int> (100, 100), juce::Point<int> (900, 900) })
        {
            editor->setSize (request.x, request.y);
            pumpFor (100);
            // The expected ratio is 1176/530, about 2.219. A request of 1500x400 (ratio 3.75) or
            // 900x900 (ratio 1.0) must therefore come back with one side changed.
            const auto ratio = (double) editor->getWidth() / (double) editor->getHeight();
            EXPECT_NEAR (ratio, 1176.0 / 530.0, 0.01) << request.toString() << " gave " << sizeOf (*editor).toString();
            // 470x212 is 0.4 of 1176x530, so the 100x100 request must be raised to at least this
            // size.
            EXPECT_GE (editor->getWidth(), 470);
            EXPECT_GE (editor->getHeight(), 212);
        }
    }

    editor.reset();
    plugin.reset();
}

// Hosts open and close the editor all the time, sometimes before it ever reaches the screen.
TEST (HostSideEditor, OpensAndClosesManyTimes)
{
    getSettingsFile().deleteFile();
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    constexpr int rounds = 24;
    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;

        // Even rounds show the editor in a window, and every fourth round pumps longer, 150 ms
        // against 20 ms. Odd rounds destroy the editor without it ever reaching the screen.
        if (round % 2 == 0)
        {
            HostWindow window (*editor);
            pumpFor (round % 4 == 0 ? 150 : 20);

            // Audio keeps running while the window is open.
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
        }
        else
        {
            pumpFor (5);
        }

        editor.reset();
        // Once its editor is gone, the processor must hold no pointer to it; the next round's
        // createEditorIfNeeded depends on that.
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    // Two instances with windows open at once, closed in either order.
    auto other = loadPlugin();
    ASSERT_NE (other, nullptr);
    for (const bool firstClosesFirst : { true, false })
    {
        std::unique_ptr<juce::AudioProcessorEditor> a (plugin->createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> b (other->createEditorIfNeeded());
        auto windowA = std::make_unique<HostWindow> (*a);
        auto windowB = std::make_unique<HostWindow> (*b);
        pumpFor (100);

        if (firstClosesFirst)
        {
            windowA.reset(); a.reset(); pumpFor (30);
            windowB.reset(); b.reset();
        }
        else
        {
            windowB.reset(); b.reset(); pumpFor (30);
            windowA.reset(); a.reset();
        }
        pumpFor (30);
    }

    other.reset();
    plugin->releaseResources();
    plugin.reset();
}

// Hosts restore state with the window open for their presets, A/B comparison and undo.
TEST (HostSideEditor, AStateRestoredWithTheWindowOpenOutlivesTheNextResize)
{
    getSettingsFile().deleteFile();
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto initial = savePluginState (*plugin);
    ASSERT_NE (initial, nullptr);

    // Slices 1 to numSlices get evenly spaced positions (n-1)/numSlices, and the rest get -1. For
    // 5 slices that gives 0, 0.2, 0.4, 0.6, 0.8, then -1 for slices 6 to 32.
    const auto stateWithSlices = [&] (int numSlices)
    {
        juce::XmlElement state (*initial);
        for (int n = 1; n <= 32; ++n)
            state.setAttribute ("slice" + juce::String (n), n <= numSlices ? (double) (n - 1) / numSlices : -1.0);
        return makeHostBlock (state);
    };

    const auto sixteen = stateWithSlices (16);
    plugin->setStateInformation (sixteen.getData(), (int) sixteen.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        pumpFor (300);

        const auto five = stateWithSlices (5);
        plugin->setStateInformation (five.getData(), (int) five.getSize());
        // The window still shows sixteen slices when this resize happens. The saved state checked
        // below must keep the five just restored, not take back the sixteen the window showed.
        editor->setSize (editor->getWidth() * 3 / 2, editor->getHeight() * 3 / 2);
        pumpFor (300);

        const auto saved = savePluginState (*plugin);
        ASSERT_NE (saved, nullptr);
        for (int n = 1; n <= 16; ++n)
            EXPECT_DOUBLE_EQ (saved->getDoubleAttribute ("slice" + juce::String (n)), n <= 5 ? (n - 1) / 5.0 : -1.0) << "slice" << n;
    }

    editor.reset();
    plugin.reset();
}
