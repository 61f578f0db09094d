// The plug-in's whole window in a host, used as a user uses it: real X pointer events at screen
// positions taken from the window's layout, results checked through what a host sees (its
// parameters, its saved state, the audio) and through pixels of the screen.
#include <gtest/gtest.h>
#include <algorithm>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostAudioThread.h"
#include "HostSupport.h"
#include "OwnDisplay.h"
#include "ScreenUser.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int waitMs = 20000;

    //==============================================================================
    // Where things are in the window at its base size (1176 × 530). The window's layout is
    // proportional, so at scale s a point lies at s times its base position, except in the
    // browser's side panel and the tools call-out, which keep a few sizes in pixels (below).
    using Spot = juce::Point<int>;
    using Area = juce::Rectangle<int>;

    const Spot browserButton { 51, 15 }, browserButtonCorner { 10, 3 };
    const Spot leftStrip { 3, 265 };
    const Spot slicerPage { 600, 218 };
    const Spot slicerTab { 44, 44 };
    const Area sliceEditorWave { 17, 83, 1142, 97 };
    const Area stepLeds { 40, 223, 1118, 14 };
    const Area unitPage { 8, 59, 1160, 367 };
    const Area footerPage { 135, 426, 1033, 77 };
    const Spot mainPageButton { 71, 445 };
    const Spot patternPageButton { 71, 483 };
    const Spot limiterButton { 1002, 450 };
    const Spot backwardButton { 127, 409 };
    const Spot toolsButton { 1081, 409 };
    const Spot tooltipLine { 900, 515 };
    const Spot zoomFactor { 544, 202 };
    const Area waveformScrollBar { 17, 180, 1142, 9 };
    // Below the window at 200 % on a 2560 × 1440 screen.
    const juce::Point<int> outsideTheWindow { 2500, 1400 };

    constexpr int gridFirstColumnCentre = 74, gridColumnPitch = 70;
    constexpr int onOffRowY = 287, reverseRowY = 310, lockRowY = 375, levelBarTop = 328, levelBarBottom = 357;

    Spot gridCell (int step, int rowY) { return { gridFirstColumnCentre + gridColumnPitch * (step - 1), rowY }; }

    constexpr int snapshotFirstCentre = 164, snapshotPitch = 31, snapshotRowY[] = { 461, 485 };

    Spot snapshotButton (int number)
    {
        const auto index = number - 1;
        return { snapshotFirstCentre + snapshotPitch * (index % 12), snapshotRowY[index / 12] };
    }

    // The tools call-out sits on the sequencer strip, at the right end of the slicer page, with a
    // border of 20 pixels round its content and its arrow 5 pixels into the strip, whatever the
    // scale. Its content is 1044 × 147 at the base size; positions inside it are proportional.
    constexpr int callOutBorder = 20, callOutArrowInset = 5, stripTop = 392;
    const Area toolsContent { 104, 230, 1044, 147 };
    const Spot rndOnOffSwitch { 76, 46 }, rndReverseSwitch { 76, 91 }, rndResetButton { 186, 129 };

    // The browser's side panel is 300 pixels wide at every scale and its title 40 pixels high;
    // the browser below it lays out its rows' top and its buttons in proportion to its height,
    // its columns and rows in pixels.
    constexpr int sidePanelWidth = 300, sidePanelTitle = 40, browserRowHeight = 22;
    constexpr float browserTreeTop = 0.0653f, browserLoadY = 0.951f;
    constexpr int browserRowX = 142, browserLoadX = 228, browserPreviewX = 60;
    const Spot sidePanelDismiss { 265, 20 };

    // The top bar (its slots are proportional like the rest of the window).
    const Spot menuButton { 483, 15 }, presetButton { 612, 15 }, saveAsButton { 839, 15 };
    const Spot undoButton { 929, 15 }, redoButton { 976, 15 };

    // The main menu opens at the pointer; its rows light up under the pointer.
    constexpr juce::uint32 menuBackground = 0xff242021, menuHighlight = 0xffeae8d3;
    constexpr int menuSearchWidth = 800, menuSearchHeight = 1100, menuScanStep = 5, menuStripWidth = 40;
    constexpr int rowLightWaitMs = 400;
    constexpr int initializeAllItem = 4; // Save, Save as..., Copy, Paste, Initialize All Param Values

    // Parameter indices as the host lists them.
    constexpr int onOffParam = 16, revParam = 32, volParam = 48, lockParam = 64;
    constexpr int dirParam = 80, limitParam = 88, snapParam = 89;

    constexpr juce::uint32 browserButtonColour = 0xff026e6e;
    constexpr juce::uint32 sideStripColour = 0xff5c656a;
    constexpr juce::uint32 slicerPageColour = 0xffe1e1d6;
    constexpr juce::uint32 sliceEditorBackground = 0xff15151d;

    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** How many pixels of two images of one size differ visibly. */
    int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return -1;

        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;
        return count;
    }

    int countPixelsNotNear (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += near (image.getPixelAt (x, y), colour, 12) ? 0 : 1;
        return count;
    }

    /** A short beat, so the browser's folder holds files the plug-in loads. */
    juce::File writeBeat (const juce::File& file, float level)
    {
        return writeWav (file, sampleRate, 1, (int) sampleRate / 2,
                         [level] (int, int i) { return i % 6000 < 3000 ? level * (float) ((i % 200) - 100) / 100.0f : 0.0f; });
    }

    //==============================================================================
    /** One plug-in instance as a host runs it: an audio thread rendering it, and its editor in a
        host window when open. Points are given at the base size and placed on the screen at the
        window's scale. */
    class PluginUnderTest
    {
    public:
        explicit PluginUnderTest (bool transportPlaying)
        {
            plugin = loadPlugin (sampleRate, blockSize);
            if (plugin == nullptr)
                return;

            plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            plugin->prepareToPlay (sampleRate, blockSize);
            audio = std::make_unique<HostAudioThread> (*plugin, sampleRate, blockSize, transportPlaying);
            audio->startThread();
        }

        ~PluginUnderTest()
        {
            closeWindow();
            audio.reset();
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        bool isLoaded() const { return plugin != nullptr; }

        /** Opens the editor in a host window and waits until the window shows on the screen. The
            pointer waits outside the window, so no control starts out under it. */
        bool openWindow()
        {
            user.moveTo (outsideTheWindow);
            editor.reset (plugin->createEditorIfNeeded());
            if (editor == nullptr)
                return false;

            scale = (float) editor->getWidth() / 1176.0f;
            window = std::make_unique<HostWindow> (*editor);
            // The host's window must lie where it believes it lies, or the framework moves it there
            // at its next size change (see HostWindow).
            return pumpUntil ([this]
            {
                auto* peer = window->getPeer();
                return peer != nullptr && peer->getBounds().getPosition() == user.screenPositionOf (*window)
                    && near (colourAt (browserButtonCorner), juce::Colour (browserButtonColour));
            }, waitMs);
        }

        void closeWindow()
        {
            if (window != nullptr && ::testing::Test::HasFailure())
                saveScreenAfterFailure();

            window.reset();
            editor.reset();
        }

        //==============================================================================
        /** A base-size point of the window on the screen. */
        juce::Point<int> onScreen (Spot spot) const
        {
            return user.screenPositionOf (*editor) + (spot.toFloat() * scale).roundToInt();
        }

        /** A base-size area of the window on the screen. */
        juce::Rectangle<int> onScreen (Area area) const
        {
            return (area.toFloat() * scale).getSmallestIntegerContainer() + user.screenPositionOf (*editor);
        }

        /** A point of the tools call-out's content, given at the base size from its top-left. */
        juce::Point<int> inToolsCallOut (Spot spot) const
        {
            const auto right = juce::roundToInt ((float) unitPage.getRight() * scale) - callOutBorder;
            const auto bottom = juce::roundToInt ((float) stripTop * scale) + callOutArrowInset - callOutBorder;
            const auto content = juce::Point<int> (right - juce::roundToInt ((float) toolsContent.getWidth() * scale),
                                                   bottom - juce::roundToInt ((float) toolsContent.getHeight() * scale));
            return user.screenPositionOf (*editor) + content + (spot.toFloat() * scale).roundToInt();
        }

        /** A point of the side panel, in its own pixels, while it is out. */
        juce::Point<int> inSidePanel (Spot spot) const
        {
            return user.screenPositionOf (*editor) + spot;
        }

        /** A point of the browser below the side panel's title: `x` in pixels, y at a fraction of
            the browser's height plus `rowOffset` pixels. */
        juce::Point<int> inBrowser (float heightFraction, int x, int rowOffset = 0) const
        {
            const auto browserHeight = editor->getHeight() - sidePanelTitle;
            return inSidePanel ({ x, sidePanelTitle + (int) (heightFraction * (float) browserHeight) + rowOffset });
        }

        juce::Point<int> browserRow (int index) const
        {
            return inBrowser (browserTreeTop, browserRowX, browserRowHeight / 2 + index * browserRowHeight);
        }

        juce::Colour colourAt (Spot spot) const { return user.colourAt (onScreen (spot)); }
        juce::Image grab (Area area) const { return user.grab (onScreen (area)); }

        void click (Spot spot) { user.click (onScreen (spot)); }

        /** Opens the main menu with the top bar's Menu button and clicks its item `index`
            (counted from 0, separators left out), found as a user finds it: the pointer moves
            down the menu and each row that lights up is the next item. */
        bool chooseMainMenuItem (int index)
        {
            const auto pointer = onScreen (menuButton);
            const auto searchArea = juce::Rectangle<int> (pointer.x - menuSearchWidth / 2, pointer.y - 10, menuSearchWidth, menuSearchHeight);
            // The window has dark areas of its own: only pixels that turn the menu's colour count.
            const auto beforeMenu = user.grab (searchArea);
            click (menuButton);

            juce::Rectangle<int> menu;
            const auto found = pumpUntil ([&]
            {
                menu = boundsOfNewColour (beforeMenu, user.grab (searchArea), juce::Colour (menuBackground)) + searchArea.getPosition();
                return menu.getWidth() > menuStripWidth * 2;
            }, waitMs);
            if (! found)
                return false;

            // A strip at the items' left margin, clear of their text.
            const auto strip = juce::Rectangle<int> (menu.getX() + 4, menu.getY(), menuStripWidth, menu.getHeight());
            juce::Array<juce::Range<int>> rows;

            for (auto y = menu.getY() + 2; y < menu.getBottom(); y += menuScanStep)
            {
                // The row under the pointer lights up once the menu has repainted, which a loaded
                // machine (or the software GL renderer) can take a while to do; a separator never
                // lights up.
                user.moveTo ({ strip.getCentreX(), y });
                juce::Range<int> lit;
                const auto underPointer = [&] { return lit.contains (y - strip.getY()); };
                pumpUntil ([&] { lit = litRows (user.grab (strip)); return underPointer(); }, rowLightWaitMs);
                const auto row = lit + strip.getY();
                const auto known = std::any_of (rows.begin(), rows.end(), [&] (auto r) { return r.intersects (row); });
                if (underPointer() && ! known)
                    rows.add (row);

                if (rows.size() > index)
                {
                    user.click ({ strip.getCentreX(), rows[index].getStart() + rows[index].getLength() / 2 });
                    return true;
                }
            }
            return false;
        }

        /** The bounding box of the pixels of `colour` in `image` that were of another colour in
            `before` (an image of the same area). */
        static juce::Rectangle<int> boundsOfNewColour (const juce::Image& before, const juce::Image& image, juce::Colour colour)
        {
            int left = image.getWidth(), top = image.getHeight(), right = 0, bottom = 0;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    if (near (image.getPixelAt (x, y), colour, 2) && ! near (before.getPixelAt (x, y), colour, 2))
                    {
                        left = juce::jmin (left, x);
                        top = juce::jmin (top, y);
                        right = juce::jmax (right, x + 1);
                        bottom = juce::jmax (bottom, y + 1);
                    }
                }
            }
            return right > left && bottom > top ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
        }

        /** The rows of `strip` that show the menu's highlight across most of their width. */
        static juce::Range<int> litRows (const juce::Image& strip)
        {
            juce::Range<int> lit;
            for (int y = 0; y < strip.getHeight(); ++y)
            {
                int count = 0;
                for (int x = 0; x < strip.getWidth(); ++x)
                    count += near (strip.getPixelAt (x, y), juce::Colour (menuHighlight), 6) ? 1 : 0;

                if (count * 10 >= strip.getWidth() * 6)
                    lit = lit.isEmpty() ? juce::Range<int> (y, y + 1) : lit.getUnionWith (juce::Range<int> (y, y + 1));
            }
            return lit;
        }

        //==============================================================================
        float param (int index) const { return plugin->getParameters()[index]->getValue(); }

        bool waitForParam (int index, float value)
        {
            return pumpUntil ([=] { return std::abs (param (index) - value) < 1.0e-4f; }, waitMs);
        }

        juce::String stateAttribute (const juce::String& name) const
        {
            const auto state = savePluginState (*plugin);
            return state != nullptr ? state->getStringAttribute (name) : juce::String();
        }

        bool waitForStateAttribute (const juce::String& name, const juce::String& value)
        {
            return pumpUntil ([&] { return stateAttribute (name) == value; }, waitMs);
        }

        /** Waits until `area` of the window looks different from `before`. */
        bool waitForChange (Area area, const juce::Image& before, int minimumPixels)
        {
            return pumpUntil ([&] { return countDifferentPixels (grab (area), before) >= minimumPixels; }, waitMs);
        }

        /** Waits until the slice editor shows a waveform. */
        bool waitForWaveform()
        {
            const auto minimumPixels = juce::roundToInt (2000.0f * scale * scale);
            return pumpUntil ([&] { return countPixelsNotNear (grab (sliceEditorWave), juce::Colour (sliceEditorBackground)) > minimumPixels; },
                              waitMs);
        }

        /** Writes the screen as it was when a check failed into the build folder, once per test,
            for people to look at. */
        void saveScreenAfterFailure()
        {
            static bool saved = false;
            if (std::exchange (saved, true))
                return;

            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const auto name = (juce::String (info->test_suite_name()) + "-" + info->name()).replaceCharacters ("/.", "--");
            auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("snapshots")
                            .getChildFile ("failed-" + name + ".png");
            file.getParentDirectory().createDirectory();
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (user.grab (juce::Desktop::getInstance().getDisplays().getTotalBounds (false)), out);
            std::cout << "screen written to " << file.getFullPathName() << std::endl;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<HostAudioThread> audio;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        ScreenUser user;
        float scale = 1.0f;
    };

    /** Settings that open the window at `scale`, rendered through OpenGL or not, with the
        browser listing `folder`. */
    void writeSettings (const juce::String& scale, const juce::File& folder, bool openGL = false)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", scale);
        values.set ("lastSamplePath", folder.getFullPathName());
        values.set ("openglonoff", openGL ? "1" : "0");
        writeSettingsFile (values);
    }
}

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

//==============================================================================
namespace
{
    /** Opens the browser, loads its first file with a double click and slides it back. */
    bool loadFirstBrowsedFile (PluginUnderTest& host, const juce::File& expected)
    {
        host.click (browserButton);
        pumpFor (700); // the side panel's slide
        host.user.doubleClick (host.browserRow (0));
        const auto loaded = host.waitForStateAttribute ("samplepath", expected.getFullPathName());
        host.user.click (host.inSidePanel (sidePanelDismiss));
        return loaded && pumpUntil ([&] { return near (host.colourAt (leftStrip), juce::Colour (sideStripColour)); }, waitMs);
    }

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
namespace
{
    constexpr const char* saveAsTitle = "Save preset as...";

    /** Where the plug-in keeps its presets unless told otherwise. */
    juce::File defaultPresetFolder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
            .getChildFile ("Audio/Presets/Zarvello/Kerfmill_free");
    }
}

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
