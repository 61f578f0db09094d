// The plug-in's window in a host through a working session, used as a user uses it: state saved
// and reloaded with the window open or closed, the window closed while the transport plays, the
// save dialogs, and a preview of a damaged file.
#include "WindowAcceptanceRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::window;

//==============================================================================
namespace
{
    /** The window shows step 1 and 3 off and step 2 on (the pointer kept away from them). */
    bool showsStepsOneAndThreeOff (PluginUnderTest& host)
    {
        host.user.moveTo (host.onScreen (tooltipLine));
        return pumpUntil ([&]
        {
            const auto one = host.colourAt (gridCell (1, onOffRowY)), two = host.colourAt (gridCell (2, onOffRowY)),
                       three = host.colourAt (gridCell (3, onOffRowY)), four = host.colourAt (gridCell (4, onOffRowY));
            return near (one, three) && near (two, four) && ! near (one, two);
        }, waitMs);
    }
}

// A change made in the window survives the host saving and restoring the state, whether the
// window is open during the restore or closed, and moves with the state to a new instance.
TEST (HostSideWindowState, ChangesSurviveSavingAndReloadingWithTheWindowOpenOrClosed)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const auto folder = makeTempFolder ("browsed");
    const auto beat = writeBeat (folder.getChildFile ("beat.wav"), 0.5f);
    writeSettings ("1", folder);

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());

    ASSERT_TRUE (loadFirstBrowsedFile (host, beat));
    host.click (gridCell (1, onOffRowY));
    ASSERT_TRUE (host.waitForParam (onOffParam, 0.0f));

    // Saved with the window open; a later change is undone by restoring it, and the open
    // window shows the restored steps and goes on working.
    juce::MemoryBlock saved;
    host.plugin->getStateInformation (saved);
    host.click (gridCell (2, onOffRowY));
    ASSERT_TRUE (host.waitForParam (onOffParam + 1, 0.0f));

    host.plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (host.waitForParam (onOffParam + 1, 1.0f));
    EXPECT_FLOAT_EQ (host.param (onOffParam), 0.0f);
    host.click (gridCell (3, onOffRowY));
    EXPECT_TRUE (host.waitForParam (onOffParam + 2, 0.0f)) << "the window stopped answering after the restore";
    EXPECT_TRUE (showsStepsOneAndThreeOff (host));

    // Saved and restored with the window closed; the next window shows the state.
    host.closeWindow();
    juce::MemoryBlock savedClosed;
    host.plugin->getStateInformation (savedClosed);
    host.plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    host.plugin->setStateInformation (savedClosed.getData(), (int) savedClosed.getSize());
    ASSERT_TRUE (host.openWindow());
    EXPECT_TRUE (showsStepsOneAndThreeOff (host));
    EXPECT_TRUE (host.waitForWaveform());

    // The same state in a new instance, as when the project is opened again.
    host.closeWindow();
    PluginUnderTest reopened (false);
    ASSERT_TRUE (reopened.isLoaded());
    reopened.plugin->setStateInformation (savedClosed.getData(), (int) savedClosed.getSize());
    ASSERT_TRUE (reopened.openWindow());
    for (int i = 0; i < 91; ++i)
        EXPECT_FLOAT_EQ (reopened.param (i), host.param (i)) << i;
    EXPECT_EQ (reopened.stateAttribute ("samplepath"), beat.getFullPathName());
    EXPECT_TRUE (showsStepsOneAndThreeOff (reopened));
    EXPECT_TRUE (reopened.waitForWaveform());
}

// The host closes the window at any moment while the transport plays: with the tools call-out
// just opened, the browser sliding out or right after a click. The sound goes on and no change
// made in the window is lost.
TEST (HostSideWindowPlaying, ClosingTheWindowWhileTheTransportPlays)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const auto folder = makeTempFolder ("playing");
    const auto beat = writeBeat (folder.getChildFile ("beat.wav"), 0.5f);
    writeSettings ("2", folder);

    PluginUnderTest host (true);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";

    // A project with the beat cut into four slices, one per step.
    auto state = savePluginState (*host.plugin);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("samplepath", beat.getFullPathName());
    constexpr int numSlices = 4;
    for (int n = 1; n <= numSlices; ++n)
        state->setAttribute ("slice" + juce::String (n), (double) (n - 1) / numSlices);
    for (auto* element : { state.get(), state->getFirstChildElement() })
        for (int n = 1; element != nullptr && n <= 16; ++n)
            element->setAttribute ("grid_slicestep" + juce::String (n), (double) ((n - 1) % numSlices));
    const auto block = makeHostBlock (*state);
    host.plugin->setStateInformation (block.getData(), (int) block.getSize());

    ASSERT_TRUE (host.openWindow());
    ASSERT_TRUE (host.audio->waitForBlocks (50));
    EXPECT_GT (host.audio->takePeak(), 0.05f) << "the sequencer does not play the beat";
    const auto leds = host.grab (stepLeds);
    EXPECT_TRUE (host.waitForChange (stepLeds, leds, 20)) << "the step LEDs do not follow the transport";
    host.closeWindow();

    constexpr int rounds = 9;
    for (int round = 0; round < rounds; ++round)
    {
        ASSERT_TRUE (host.openWindow()) << round;

        switch (round % 3)
        {
            case 0: host.click (toolsButton); break;
            case 1: host.click (browserButton); break;
            default:
                host.click (gridCell (round / 3 + 1, onOffRowY));
                EXPECT_TRUE (host.waitForParam (onOffParam + round / 3, 0.0f)) << round;
                break;
        }

        pumpFor (round * 37 % 200);
        host.closeWindow();

        // Longer than the three steps switched off in a row.
        host.audio->takePeak();
        ASSERT_TRUE (host.audio->waitForBlocks (60)) << round;
        EXPECT_GT (host.audio->takePeak(), 0.05f) << "silent after closing in round " << round;
    }

    EXPECT_TRUE (host.audio->isOutputFinite());
    const auto after = savePluginState (*host.plugin);
    ASSERT_NE (after, nullptr);
    for (int n = 1; n <= rounds / 3; ++n)
        EXPECT_EQ (after->getDoubleAttribute ("grid_onoffstep" + juce::String (n)), 0.0) << n;
    EXPECT_EQ (after->getStringAttribute ("samplepath"), beat.getFullPathName());
}

//==============================================================================
// A fresh install on a system without a dialog program, the window at 50 %: "Save as" opens a
// window of its own, whole whatever the plug-in's size, whose name field takes the keys the
// user types; Return saves the preset under that name in the new preset folder, and the preset
// menu lists it.
TEST (HostSideWindowDialogs, SaveAsTakesATypedNameOnAFreshInstall)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    // This process runs this one test: the plug-in finds no dialog program on an empty PATH.
    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    const auto presetFolder = defaultPresetFolder();
    ASSERT_FALSE (presetFolder.exists());
    writeSettings ("0.5", makeTempFolder ("browsed"));

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());

    host.click (saveAsButton);
    juce::Rectangle<int> dialog;
    ASSERT_TRUE (pumpUntil ([&] { return ! (dialog = host.user.findWindow (saveAsTitle)).isEmpty(); }, waitMs))
        << "no save-as window";
    EXPECT_GT (dialog.getWidth(), host.editor->getWidth()) << "the dialog is cut to the plug-in's window";
    ASSERT_TRUE (pumpUntil ([&] { return host.user.getFocusedWindowTitle() == saveAsTitle; }, waitMs))
        << "the keyboard focus is at " << host.user.getFocusedWindowTitle();

    host.user.typeLine ("first beat");
    const auto archive = presetFolder.getChildFile ("first beat.zip");
    EXPECT_TRUE (pumpUntil ([&] { return archive.existsAsFile(); }, waitMs));
    EXPECT_TRUE (host.waitForStateAttribute ("presetName", "first beat"));
    EXPECT_TRUE (pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs));

    // The preset menu opens with the new preset (a menu without items would not open at all).
    const auto besideButton = juce::Rectangle<int> (0, 0, menuSearchWidth, menuSearchHeight / 2)
                                  .withCentre (host.onScreen (presetButton)).withY (host.onScreen (presetButton).y - 10);
    const auto beforeMenu = host.user.grab (besideButton);
    host.click (presetButton);
    EXPECT_TRUE (pumpUntil ([&]
    {
        const auto menu = PluginUnderTest::boundsOfNewColour (beforeMenu, host.user.grab (besideButton), juce::Colour (menuBackground));
        return menu.getHeight() > 5;
    }, waitMs)) << "the preset menu did not open";
    host.user.click (outsideTheWindow);
}

namespace
{
    constexpr const char* replaceQuestionTitle = "File already exists";

    /** A number of the state in a preset archive's entry, or -1 when there is none. */
    double presetAttribute (const juce::File& archive, const juce::String& name)
    {
        juce::ZipFile zip (archive);
        const std::unique_ptr<juce::InputStream> entry (zip.getNumEntries() == 1 ? zip.createStreamForEntry (0) : nullptr);
        const auto state = entry != nullptr ? juce::parseXML (entry->readEntireStreamAsString()) : nullptr;
        return state != nullptr ? state->getDoubleAttribute (name, -1.0) : -1.0;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

// "Save as" with the name of a preset that exists, typed as a user types it: the plug-in asks
// before it replaces the archive. Escape leaves the archive byte for byte and the dialog open for
// another name; Return on the question writes the new state over it.
TEST (HostSideWindowDialogs, SaveAsAsksBeforeReplacingAnExistingPreset)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    // This process runs this one test: the plug-in finds no dialog program on an empty PATH.
    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    writeSettings ("1", makeTempFolder ("browsed"));
    const auto archive = defaultPresetFolder().getChildFile ("keeper.zip");
    const juce::String stepOneOn ("grid_onoffstep1");

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());

    const auto focusGoesTo = [&] (const char* title)
    {
        return pumpUntil ([&] { return host.user.getFocusedWindowTitle() == title; }, waitMs);
    };
    const auto saveAsKeeper = [&]
    {
        host.click (saveAsButton);
        if (! focusGoesTo (saveAsTitle))
            return false;
        host.user.typeLine ("keeper");
        return true;
    };

    ASSERT_TRUE (saveAsKeeper());
    ASSERT_TRUE (pumpUntil ([&] { return archive.existsAsFile(); }, waitMs));
    ASSERT_TRUE (pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs));
    const auto saved = bytesOf (archive);
    ASSERT_EQ (presetAttribute (archive, stepOneOn), 1.0);

    // Something to save: step 1 goes off.
    host.click (gridCell (1, onOffRowY));
    ASSERT_TRUE (host.waitForParam (onOffParam, 0.0f));

    ASSERT_TRUE (saveAsKeeper());
    ASSERT_TRUE (focusGoesTo (replaceQuestionTitle)) << "the keyboard focus is at " << host.user.getFocusedWindowTitle();
    host.user.pressEscape();
    EXPECT_TRUE (pumpUntil ([&] { return host.user.findWindow (replaceQuestionTitle).isEmpty(); }, waitMs));
    EXPECT_FALSE (host.user.findWindow (saveAsTitle).isEmpty()) << "the dialog went with the question";
    EXPECT_TRUE (focusGoesTo (saveAsTitle));
    host.user.pressEscape();
    EXPECT_TRUE (pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs));
    pumpFor (300);
    EXPECT_TRUE (bytesOf (archive) == saved) << "the archive changed";

    ASSERT_TRUE (saveAsKeeper());
    ASSERT_TRUE (focusGoesTo (replaceQuestionTitle)) << "the keyboard focus is at " << host.user.getFocusedWindowTitle();
    host.user.pressReturn();
    EXPECT_TRUE (pumpUntil ([&] { return presetAttribute (archive, stepOneOn) == 0.0; }, waitMs));
    EXPECT_TRUE (pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs));
}

// A float file holding NaN, infinities, an absurd and a loud value, previewed from the browser:
// the host hears the loud value as it is and nothing that is not a finite number or absurd.
TEST (HostSideWindowPreview, AFloatFileHoldingDamagedValuesPreviewsThemAsSilence)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const auto folder = makeTempFolder ("hostile-preview");
    writeFloatWav (folder.getChildFile ("hostile.wav"), sampleRate, 2, hostileLength, hostileSample);
    writeSettings ("1", folder);

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());

    host.click (browserButton);
    pumpFor (700); // the side panel's slide
    host.user.click (host.browserRow (0));
    host.user.click (host.inBrowser (browserLoadY, browserPreviewX));

    // The absurd value comes before the loud one in the file.
    float heard = 0.0f;
    EXPECT_TRUE (pumpUntil ([&] { return (heard = juce::jmax (heard, host.audio->takePeak())) > loudSample / 2.0f; }, waitMs))
        << "the preview was not heard";
    EXPECT_LT (heard, 2.0f * loudSample);
    ASSERT_TRUE (host.audio->waitForBlocks (50));
    EXPECT_TRUE (host.audio->isOutputFinite());
}
