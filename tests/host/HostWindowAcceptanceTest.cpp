// The plug-in's whole window in a host, used as a user uses it: real X pointer events at screen
// positions taken from the window's layout, results checked through what a host sees (its
// parameters, its saved state, the audio) and through pixels of the screen.
#include "WindowAcceptanceRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::window;

//==============================================================================
struct WindowCase
{
    const char* scale;
    bool openGL;
};

// Names the case in test output instead of printing its bytes.
void PrintTo (const WindowCase& c, std::ostream* os)
{
    *os << "scale " << c.scale << (c.openGL ? ", OpenGL" : "");
}

class HostSideWindow : public ::testing::TestWithParam<WindowCase> {};

// Every page of the window answers real clicks at both scales, and with the OpenGL renderer (a
// software one on the virtual display): the footer's pattern and output pages, the slicer
// page's grid and strip, the tools call-out and the browser's side panel.
TEST_P (HostSideWindow, ClickThroughEveryPage)
{
    if (runsElsewhereOnOwnDisplay())
        return;
    if (GetParam().openGL && ! displayOffersOpenGL())
        GTEST_SKIP() << "this display has no OpenGL";

    const auto folder = makeTempFolder ("browsed");
    const auto first = writeBeat (folder.getChildFile ("a beat.wav"), 0.5f);
    const auto second = writeBeat (folder.getChildFile ("b beat.wav"), 0.8f);
    writeSettings (GetParam().scale, folder, GetParam().openGL);

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow()) << "the window never showed its browser button";

    const auto k = juce::String (GetParam().scale).getFloatValue();
    EXPECT_EQ (host.editor->getWidth(), juce::roundToInt (1176 * k));
    EXPECT_TRUE (near (host.colourAt (leftStrip), juce::Colour (sideStripColour)));
    EXPECT_TRUE (near (host.colourAt (slicerPage), juce::Colour (slicerPageColour)));

    // Footer: the pattern page and one of its snapshots, then the output page and its limiter.
    const auto outputPage = host.grab (footerPage);
    host.click (patternPageButton);
    ASSERT_TRUE (host.waitForChange (footerPage, outputPage, 500)) << "the pattern page did not show";
    host.click (snapshotButton (3));
    EXPECT_TRUE (host.waitForParam (snapParam, 2.0f / 23.0f));

    const auto patternPage = host.grab (footerPage);
    host.click (mainPageButton);
    ASSERT_TRUE (host.waitForChange (footerPage, patternPage, 500)) << "the output page did not come back";
    host.click (limiterButton);
    EXPECT_TRUE (host.waitForParam (limitParam, 1.0f));

    // Slicer page: the tab, steps of four rows and the strip's direction.
    host.click (slicerTab);
    EXPECT_TRUE (near (host.colourAt (slicerPage), juce::Colour (slicerPageColour)));
    host.click (gridCell (1, onOffRowY));
    EXPECT_TRUE (host.waitForParam (onOffParam, 0.0f));
    host.click (gridCell (2, reverseRowY));
    host.click (gridCell (3, reverseRowY));
    EXPECT_TRUE (host.waitForParam (revParam + 1, 1.0f));
    EXPECT_TRUE (host.waitForParam (revParam + 2, 1.0f));
    host.click (gridCell (2, lockRowY));
    EXPECT_TRUE (host.waitForParam (lockParam + 1, 1.0f));
    host.user.drag (host.onScreen (gridCell (4, levelBarBottom)), host.onScreen (gridCell (4, levelBarTop)));
    EXPECT_TRUE (pumpUntil ([&] { return host.param (volParam + 3) > 0.6f; }, waitMs)) << host.param (volParam + 3);
    host.click (backwardButton);
    EXPECT_TRUE (host.waitForParam (dirParam, 0.2f));

    // The top bar's undo and redo take back the last edit and bring it back.
    // The edit's undo step closes on the processor's timers some 60 to 100 ms after the edit; a
    // loaded machine delays them, so the user waits a while before reaching for Undo.
    pumpFor (1000);
    host.click (undoButton);
    EXPECT_TRUE (host.waitForParam (dirParam, 0.0f));
    host.click (redoButton);
    EXPECT_TRUE (host.waitForParam (dirParam, 0.2f));

    // Tools call-out over the grid: reset the on/off and reverse rows; the locked step keeps its
    // reverse switch.
    const auto pageBefore = host.grab (unitPage);
    host.click (toolsButton);
    ASSERT_TRUE (host.waitForChange (unitPage, pageBefore, 5000)) << "the tools call-out did not show";
    host.user.click (host.inToolsCallOut (rndOnOffSwitch));
    host.user.click (host.inToolsCallOut (rndReverseSwitch));
    host.user.click (host.inToolsCallOut (rndResetButton));
    EXPECT_TRUE (host.waitForParam (onOffParam, 1.0f));
    EXPECT_TRUE (host.waitForParam (revParam + 2, 0.0f));
    EXPECT_FLOAT_EQ (host.param (revParam + 1), 1.0f) << "a locked step was reset";

    // A click beside the call-out closes it; the grid under it answers again.
    host.click (tooltipLine);
    host.click (gridCell (5, onOffRowY));
    EXPECT_TRUE (host.waitForParam (onOffParam + 4, 0.0f)) << "the call-out still covers the grid";

    // Browser: slide it out, load one file with a double click and another with Load, slide it
    // back; the slice editor shows the waveform.
    const auto besideBrowser = Area (0, 100, sidePanelWidth, 300);
    const auto beforeBrowser = host.grab (besideBrowser);
    host.click (browserButton);
    ASSERT_TRUE (host.waitForChange (besideBrowser, beforeBrowser, 5000)) << "the browser did not slide out";
    pumpFor (500); // the side panel's slide

    host.user.doubleClick (host.browserRow (0));
    EXPECT_TRUE (host.waitForStateAttribute ("samplepath", first.getFullPathName())) << host.stateAttribute ("samplepath");
    host.user.click (host.browserRow (1));
    host.user.click (host.inBrowser (browserLoadY, browserLoadX));
    EXPECT_TRUE (host.waitForStateAttribute ("samplepath", second.getFullPathName())) << host.stateAttribute ("samplepath");

    host.user.click (host.inSidePanel (sidePanelDismiss));
    EXPECT_TRUE (pumpUntil ([&] { return near (host.colourAt (leftStrip), juce::Colour (sideStripColour)); }, waitMs))
        << "the left strip did not come back";
    EXPECT_TRUE (host.waitForWaveform());

    // Typing: a zoom factor entered in its box zooms the waveform (its scroll bar's thumb shrinks).
    const auto scrollBarBefore = host.grab (waveformScrollBar);
    host.click (zoomFactor);
    host.user.typeLine ("5");
    EXPECT_TRUE (host.waitForChange (waveformScrollBar, scrollBarBefore, 100)) << "the typed zoom factor did not arrive";

    // Everything done through the window is in the state the host saves.
    const auto state = savePluginState (*host.plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getDoubleAttribute ("ptrn_snap"), 2.0);
    EXPECT_EQ (state->getDoubleAttribute ("out_limit"), 1.0);
    EXPECT_EQ (state->getDoubleAttribute ("grid_onoffstep5"), 0.0);
    EXPECT_EQ (state->getDoubleAttribute ("grid_revstep2"), 1.0);
    EXPECT_EQ (state->getDoubleAttribute ("grid_lockstep2"), 1.0);
    EXPECT_EQ (state->getDoubleAttribute ("seq_dir"), 1.0);

    // Main menu: "Initialize All Param Values" brings every parameter but the snapshot back.
    ASSERT_TRUE (host.chooseMainMenuItem (initializeAllItem)) << "the main menu did not show its rows";
    EXPECT_TRUE (host.waitForParam (limitParam, 0.0f));
    EXPECT_TRUE (host.waitForParam (onOffParam + 4, 1.0f));
    EXPECT_TRUE (host.waitForParam (dirParam, 0.0f));
    EXPECT_FLOAT_EQ (host.param (snapParam), 2.0f / 23.0f);
    EXPECT_TRUE (host.waitForStateAttribute ("presetName", "init*"));
    EXPECT_TRUE (host.audio->isOutputFinite());
}

INSTANTIATE_TEST_SUITE_P (Scales, HostSideWindow,
                          ::testing::Values (WindowCase { "1", false }, WindowCase { "2", false }, WindowCase { "1", true }),
                          [] (const auto& info) { return "Scale" + std::string (info.param.scale) + (info.param.openGL ? "OpenGL" : ""); });

// With the OpenGL switch stored on, the window opens on a display without OpenGL, rendered in
// software, and answers clicks; so does every later opening.
TEST (HostSideWindowWithoutOpenGL, StoredOpenGLSwitchOpensTheWindowInSoftware)
{
    if (runsElsewhereOnOwnDisplay (DisplayGraphics::withoutOpenGL))
        return;
    ASSERT_FALSE (displayOffersOpenGL()) << "the display was meant to have no GLX";

    writeSettings ("1", makeTempFolder ("browsed"), true);
    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";

    for (int opening = 0; opening < 2; ++opening)
    {
        ASSERT_TRUE (host.openWindow()) << "the window never showed its browser button, opening " << opening;
        pumpFor (500);
        host.click (gridCell (opening + 1, onOffRowY));
        EXPECT_TRUE (host.waitForParam (onOffParam + opening, 0.0f)) << "the window does not answer, opening " << opening;
        host.closeWindow();
    }
    EXPECT_TRUE (host.audio->isOutputFinite());
}
