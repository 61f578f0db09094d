#pragma once

// What the tests of the plug-in's whole window in a host share: the plug-in loaded into a host
// window on the screen, the places of its controls, and checks of the pixels a user sees.
#include <gtest/gtest.h>
#include <algorithm>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostAudioThread.h"
#include "HostSupport.h"
#include "OwnDisplay.h"
#include "ScreenUser.h"
#include "support/TestHelpers.h"

namespace kerfmill::test::window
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

    inline Spot gridCell (int step, int rowY) { return { gridFirstColumnCentre + gridColumnPitch * (step - 1), rowY }; }

    constexpr int snapshotFirstCentre = 164, snapshotPitch = 31, snapshotRowY[] = { 461, 485 };

    inline Spot snapshotButton (int number)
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

    constexpr const char* saveAsTitle = "Save preset as...";

    /** Where the plug-in keeps its presets unless told otherwise. */
    inline juce::File defaultPresetFolder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
            .getChildFile ("Audio/Presets/Zarvello/Kerfmill_free");
    }

    // Parameter indices as the host lists them.
    constexpr int onOffParam = 16, revParam = 32, volParam = 48, lockParam = 64;
    constexpr int dirParam = 80, limitParam = 88, snapParam = 89;

    constexpr juce::uint32 browserButtonColour = 0xff026e6e;
    constexpr juce::uint32 sideStripColour = 0xff5c656a;
    constexpr juce::uint32 slicerPageColour = 0xffe1e1d6;
    constexpr juce::uint32 sliceEditorBackground = 0xff15151d;

    inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** How many pixels of two images of one size differ visibly. */
    inline int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return -1;

        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;
        return count;
    }

    inline int countPixelsNotNear (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += near (image.getPixelAt (x, y), colour, 12) ? 0 : 1;
        return count;
    }

    /** A short beat, so the browser's folder holds files the plug-in loads. */
    inline juce::File writeBeat (const juce::File& file, float level)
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

    /** Opens the browser, loads its first file with a double click and slides it back. */
    inline bool loadFirstBrowsedFile (PluginUnderTest& host, const juce::File& expected)
    {
        host.click (browserButton);
        pumpFor (700); // the side panel's slide
        host.user.doubleClick (host.browserRow (0));
        const auto loaded = host.waitForStateAttribute ("samplepath", expected.getFullPathName());
        host.user.click (host.inSidePanel (sidePanelDismiss));
        return loaded && pumpUntil ([&] { return near (host.colourAt (leftStrip), juce::Colour (sideStripColour)); }, waitMs);
    }

    /** Settings that open the window at `scale`, rendered through OpenGL or not, with the
        browser listing `folder`. */
    inline void writeSettings (const juce::String& scale, const juce::File& folder, bool openGL = false)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", scale);
        values.set ("lastSamplePath", folder.getFullPathName());
        values.set ("openglonoff", openGL ? "1" : "0");
        writeSettingsFile (values);
    }
}
