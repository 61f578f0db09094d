// What marks the host's project modified, used as a user uses the window: the framework's VST3
// hosting hears the plug-in's "project changed" as a change of the processor's state beside its
// parameters, which is what a host reads to ask before it quits without saving.
#include "WindowAcceptanceRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::window;

namespace
{
    const Spot monoButton { 699, 409 };
    // In the waveform, between the markers a short beat gets.
    const Spot waveformPoint { 400, 130 };

    /** Counts the host's "the project changed" marks, on the message thread. */
    struct ModifiedMarks : juce::AudioProcessorListener
    {
        explicit ModifiedMarks (juce::AudioProcessor& p) : plugin (p) { plugin.addListener (this); }
        ~ModifiedMarks() override { plugin.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++count;
        }

        /** Waits until the count is `expected` and stays so for a while. */
        bool settlesAt (int expected)
        {
            return pumpUntil ([&] { return count.load() >= expected; }, waitMs) && (pumpFor (300), count.load() == expected);
        }

        juce::AudioProcessor& plugin;
        std::atomic<int> count { 0 };
    };

    /** Opens the copy menu of snapshot `source` on the pattern page and picks its first target,
        as a user does with the pointer: the menu opens at the pointer, its one row opens the list
        of targets beside it, and a row lights up under the pointer. */
    bool copySnapshotToFirstTarget (PluginUnderTest& host, int source)
    {
        const auto pointer = host.onScreen (snapshotButton (source));
        // Below or above the pointer, wherever there is room; on the screen, so that the grabs
        // start where the area does.
        const auto searchArea = juce::Rectangle<int> (pointer.x - 10, pointer.y - menuSearchHeight / 2, menuSearchWidth * 2, menuSearchHeight)
                                    .getIntersection (juce::Desktop::getInstance().getDisplays().getTotalBounds (false));
        const auto beforeMenu = host.user.grab (searchArea);
        host.user.rightClick (pointer);

        juce::Rectangle<int> menu;
        if (! pumpUntil ([&]
            {
                menu = PluginUnderTest::boundsOfNewColour (beforeMenu, host.user.grab (searchArea), juce::Colour (menuBackground))
                     + searchArea.getPosition();
                return menu.getWidth() > menuStripWidth;
            }, waitMs))
            return false;

        // Onto its one row a little at a time, as a user moves, until it lights up; the list of
        // targets opens beside it.
        const auto beforeTargets = host.user.grab (searchArea);
        const auto row = juce::Rectangle<int> (menu.getX() + 4, menu.getY(), menuStripWidth, menu.getHeight());
        auto onRow = false;
        for (auto y = row.getY() + 2; y < row.getBottom() && ! onRow; y += menuScanStep)
        {
            host.user.moveTo ({ row.getCentreX(), y });
            onRow = pumpUntil ([&] { return ! PluginUnderTest::litRows (host.user.grab (row)).isEmpty(); }, rowLightWaitMs);
        }

        if (! onRow)
            return false;

        juce::Rectangle<int> targets;
        if (! pumpUntil ([&]
            {
                targets = PluginUnderTest::boundsOfNewColour (beforeTargets, host.user.grab (searchArea), juce::Colour (menuBackground))
                        + searchArea.getPosition();
                return targets.getWidth() > menuStripWidth && targets.getX() >= menu.getRight() - 2;
            }, waitMs))
            return false;

        // Along the list's first column to its first row that lights up.
        const auto strip = juce::Rectangle<int> (targets.getX() + 4, targets.getY(), menuStripWidth, targets.getHeight());
        for (auto y = strip.getY() + 2; y < strip.getBottom(); y += menuScanStep)
        {
            host.user.moveTo ({ strip.getCentreX(), y });
            juce::Range<int> lit;
            pumpUntil ([&] { lit = PluginUnderTest::litRows (host.user.grab (strip)); return lit.contains (y - strip.getY()); }, rowLightWaitMs);
            if (lit.contains (y - strip.getY()))
            {
                host.user.click ({ strip.getCentreX(), y });
                return true;
            }
        }

        return false;
    }
}

// Mono, a slice marker, a snapshot copy and "Save as", each done as a user does them, mark the
// host's project modified once each; a state the host restores, and everything the plug-in does
// on the turns after it, marks nothing: the host's project is as it just opened it.
TEST (HostSideModified, EveryEditBesideTheParametersMarksTheProjectAndARestoreDoesNot)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    // This process runs this one test: the plug-in finds no dialog program on an empty PATH.
    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    const auto folder = makeTempFolder ("browsed");
    const auto beat = writeBeat (folder.getChildFile ("beat.wav"), 0.5f);
    writeSettings ("1", folder);

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());
    ModifiedMarks marks (*host.plugin);

    ASSERT_TRUE (loadFirstBrowsedFile (host, beat));
    ASSERT_TRUE (host.waitForWaveform());
    EXPECT_TRUE (marks.settlesAt (1)) << "choosing the sample: " << marks.count.load();
    juce::MemoryBlock opened;
    host.plugin->getStateInformation (opened);

    struct Edit
    {
        const char* what;
        const char* attribute;
        std::function<void()> make;
    };

    const Edit edits[] = {
        { "Mono", "monomode", [&] { host.click (monoButton); } },
        { "a slice marker added", "slice1", [&] { host.user.rightClick (host.onScreen (waveformPoint)); } },
        { "Save as", "presetName",
          [&] {
              host.click (saveAsButton);
              ASSERT_TRUE (pumpUntil ([&] { return host.user.getFocusedWindowTitle() == saveAsTitle; }, waitMs)) << "no save-as window";
              host.user.typeLine ("marked");
              ASSERT_TRUE (pumpUntil ([&] { return defaultPresetFolder().getChildFile ("marked.zip").existsAsFile(); }, waitMs));
          } },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        const auto before = host.stateAttribute (edit.attribute);
        marks.count = 0;
        edit.make();
        EXPECT_TRUE (pumpUntil ([&] { return host.stateAttribute (edit.attribute) != before; }, waitMs)) << "the edit did not arrive";
        EXPECT_TRUE (marks.settlesAt (1)) << marks.count.load() << " marks";
    }

    {
        SCOPED_TRACE ("a snapshot copied");
        host.click (patternPageButton);
        pumpFor (200);
        auto levelOfSnapshot2 = [&]
        {
            const auto state = savePluginState (*host.plugin);
            const auto* snapshot = state != nullptr ? state->getChildElement (1) : nullptr;
            return snapshot != nullptr ? snapshot->getStringAttribute ("grid_volstep1") : juce::String();
        };

        // Snapshot 1 differs from the others first, so that the copy changes what is saved.
        host.click (slicerTab);
        host.user.drag (host.onScreen (gridCell (1, levelBarBottom)), host.onScreen (gridCell (1, levelBarTop)));
        host.click (patternPageButton);
        const auto before = levelOfSnapshot2();
        marks.count = 0;
        ASSERT_TRUE (copySnapshotToFirstTarget (host, 1)) << "the copy menu did not show its targets";
        EXPECT_TRUE (pumpUntil ([&] { return levelOfSnapshot2() != before; }, waitMs)) << "the copy did not arrive";
        EXPECT_TRUE (marks.settlesAt (1)) << marks.count.load() << " marks";
    }

    // The host restores the project as it opened it, on its UI thread and from a thread of its
    // own; the window takes it at its next turns.
    marks.count = 0;
    host.plugin->setStateInformation (opened.getData(), (int) opened.getSize());
    pumpFor (500);
    callFromHostThread ([&] { host.plugin->setStateInformation (opened.getData(), (int) opened.getSize()); });
    pumpFor (500);
    EXPECT_EQ (host.stateAttribute ("presetName"), "Preset");
    EXPECT_EQ (marks.count.load(), 0) << "a restore marked the project modified";
}
