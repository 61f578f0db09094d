/*
 * Exercises the plugin editor window through a real processor: layout rectangles at base and odd
 * sizes, the opening size from a stored scale or dragged size, the corner resizer's limits, OpenGL
 * switching with and without OpenGL on the display, the shared look and feel, the browser side
 * panel, rendered pictures, the footer page, and a press left held when a window closes. Each
 * processor comes from makeProcessor, which clears the settings file and optionally writes a fresh
 * one first, so every editor starts from a known state. Results are read both from processor
 * fields and from the settings file on disk. Timers run under pumpFor and pumpUntil, so waits must
 * outlast the editor's delayed writes.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "platform/OpenGLAvailability.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"
#include "host/OwnDisplay.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/Kerfmill_GridSeqMain.h"

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;

namespace
{
    using Rect = juce::Rectangle<int>;

    /** A processor reading the given settings file (none: the defaults). */
    std::unique_ptr<KerfmillAudioProcessor> makeProcessor (const juce::StringPairArray& settings = {})
    {
        // Deleted first so no value from an earlier test reaches the new processor; a non-empty
        // map is written fresh, and an empty one leaves no file at all.
        getSettingsFile().deleteFile();
        if (settings.size() > 0)
            writeSettingsFile (settings);
        return std::make_unique<KerfmillAudioProcessor>();
    }

    // Kept as text so that values a float could not hold, such as "abc", "nan" or "1e9", can be
    // stored exactly as given.
    juce::StringPairArray scaleSetting (const juce::String& stored)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", stored);
        return values;
    }

    // Reads from the file on disk, not the processor, by scanning the parsed XML's children for
    // one whose name attribute equals key and returning its val attribute; an unreadable file or
    // an absent key gives an empty string.
    juce::String storedValue (const juce::String& key)
    {
        if (auto xml = juce::parseXML (getSettingsFile()))
            for (auto* e : xml->getChildIterator())
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");
        return {};
    }

    juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    bool hasCornerResizer (Editor& editor)
    {
        return findChild<juce::ResizableCornerComponent> (editor) != nullptr;
    }

    /** Drags the window's corner resizer by (dx, dy), as a user does. */
    void dragCorner (Editor& editor, int dx, int dy)
    {
        // A failed ASSERT here only returns from this helper, so the calling test carries on with
        // the window unresized.
        auto* corner = findChild<juce::ResizableCornerComponent> (editor);
        ASSERT_NE (corner, nullptr);
        const juce::Point<float> start (5.0f, 5.0f);
        drag (*corner, start, start + juce::Point<float> ((float) dx, (float) dy));
    }
}

//==============================================================================
TEST (EditorLayout, ChildrenGetTheirRectanglesAtTheBaseSize)
{
    auto processor = makeProcessor();
    Editor editor (*processor, processor->meterLeft, processor->meterRight);
    ASSERT_EQ (sizeOf (editor), juce::Point<int> (1176, 530));

    // At the base size the 8-pixel strips take 0..8 and 1168..1176, leaving 1160 for every band
    // between them; vertically the top bar's 30, main panel's 396, footer's 77 and tooltip strip's
    // 27 add up to exactly 530.
    const auto& l = editor.getLayout();
    EXPECT_EQ (l.getLeftStrip(), Rect (0, 0, 8, 530));
    EXPECT_EQ (l.getRightStrip(), Rect (1168, 0, 8, 530));
    EXPECT_EQ (l.topBar, Rect (8, 0, 1160, 30));
    EXPECT_EQ (l.tooltipStrip, Rect (8, 503, 1160, 27));
    EXPECT_EQ (l.footer, Rect (8, 426, 1160, 77));
    EXPECT_EQ (l.mainPanel, Rect (8, 30, 1160, 396));
    EXPECT_EQ (l.menuPanel, Rect (273, 4, 749, 22));

    EXPECT_EQ (editor.getBrowserButton().getBounds(), Rect (8, 0, 87, 30));
    EXPECT_EQ (editor.getTitleLabel().getBounds(), Rect (115, 0, 117, 30));
    EXPECT_EQ (editor.getMakerLabel().getBounds(), Rect (1063, 0, 94, 30));
    EXPECT_EQ (editor.getInfoLabel().getBounds(), Rect (12, 508, 17, 17));
    EXPECT_EQ (editor.getTooltipLine().getBounds(), Rect (37, 508, 670, 17));
    EXPECT_EQ (editor.getSampleNameLabel().getBounds(), Rect (705, 35, 435, 16));
    EXPECT_EQ (editor.getLeftWood().getBounds(), Rect (0, 0, 8, 530));
    EXPECT_EQ (editor.getRightWood().getBounds(), Rect (1168, 0, 8, 530));

    EXPECT_EQ (editor.getTitleLabel().getText(), "KERFMILL free");
    EXPECT_EQ (editor.getMakerLabel().getText(), "Zarvello");
    EXPECT_EQ (editor.getBrowserButton().getTooltip(), "File Browser  :  opens the browser panel for loading sample file");
    EXPECT_EQ (editor.getBrowserPanel().getName(), "File Browser");
}

TEST (EditorLayout, HalfScaleAndDegenerateSizes)
{
    // Half of 1176x530: strips go from 8 to 4, the top bar from 30 to 15, and the footer's 77
    // halves to 38.5, which comes out as 38.
    const auto half = Editor::computeLayout (588, 265);
    EXPECT_EQ (half.getLeftStrip().getWidth(), 4);
    EXPECT_EQ (half.getRightStrip().getWidth(), 4);
    EXPECT_EQ (half.topBar.getHeight(), 15);
    EXPECT_EQ (half.footer.getHeight(), 38);

    // Too narrow for strips: none are listed, and nothing gets a negative size.
    for (const auto size : { juce::Point<int> (100, 40), juce::Point<int> (0, 0) })
    {
        const auto l = Editor::computeLayout (size.x, size.y);
        EXPECT_TRUE (l.sideStrips.isEmpty());
        // Every rectangle the layout names is listed, so any of them going negative at a tiny
        // window fails here.
        for (const auto& r : { l.topBar, l.footer, l.mainPanel, l.browserButton, l.title, l.maker, l.menuPanel,
                               l.info, l.tooltipLine, l.sampleName })
            EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << size.toString() << " " << r.toString();
    }
}

//==============================================================================
// Opening size from the stored scale, the "Resize" items and a dragged size, in one table.
TEST (EditorSizing, StoredScaleResizeItemsAndDraggedSize)
{
    struct Opening { const char* stored; juce::Point<int> size; };
    // The clamp shows in the sizes: 0.4 times 1176x530 is 470.4x212, giving 470x212, and 8 times
    // it is 9408x4240.
    const Opening openings[] = {
        { nullptr, { 1176, 530 } },  // no settings file
        { "1.0", { 1176, 530 } },
        { "0.5", { 588, 265 } },
        { "1.5", { 1764, 795 } },
        { "2.0", { 2352, 1060 } },
        // Bad stored values: clamped to 0.4..8, a value that is no number counts as missing.
        { "0", { 470, 212 } },
        { "-3", { 470, 212 } },
        { "1e9", { 9408, 4240 } },
        { "nan", { 1176, 530 } },
        { "inf", { 1176, 530 } },
        { "abc", { 470, 212 } }, // text reads as 0
    };

    // Each opening has a file with only window_scalefactor, or none, so the size depends on the
    // stored scale alone, for example 1.5 giving 1764x795.
    for (const auto& c : openings)
    {
        auto processor = makeProcessor (c.stored != nullptr ? scaleSetting (c.stored) : juce::StringPairArray());
        Editor editor (*processor, processor->meterLeft, processor->meterRight);
        EXPECT_EQ (sizeOf (editor), c.size) << (c.stored != nullptr ? c.stored : "(none)");
    }

    // Each listed index gives 0.5 plus 0.1 times the index: 0 is 0.5, 1 is 0.6, 3 is 0.8, 15 is
    // 2.0; 0.6 gives 1176 x 0.6 = 705.6 and 530 x 0.6 = 318, so 705x318.
    struct ResizeItem { int index; juce::Point<int> size; float storedScale; };
    const ResizeItem items[] = {
        { 0, { 588, 265 }, 0.5f },
        { 1, { 705, 318 }, 0.6f },
        { 3, { 940, 424 }, 0.8f },
        { 15, { 2352, 1060 }, 2.0f },
        { 16, { 1176, 530 }, 1.0f }, // no such item: nothing changes
        { -1, { 1176, 530 }, 1.0f },
    };

    for (const auto& item : items)
    {
        auto processor = makeProcessor();
        {
            Editor editor (*processor, processor->meterLeft, processor->meterRight);
            editor.applyResizeItem (item.index);
            EXPECT_EQ (sizeOf (editor), item.size) << item.index;
            EXPECT_EQ (processor->windowScaleFactor, item.storedScale) << item.index;
            // The factor must be in the file straight after the item is chosen, before any timer
            // runs; the check is skipped when the factor stays 1.0.
            if (item.storedScale != 1.0f)
                EXPECT_EQ (storedValue ("window_scalefactor").getFloatValue(), item.storedScale) << "written at once";

            // The remembering of the new size keeps the item's factor.
            pumpFor (KerfmillAudioProcessorEditor::windowSizeDelayMs + 200);
            // After the delayed size write the factor must still be the item's exact value; one
            // recomputed from the pixel width would read 705 / 1176 = 0.5995 instead of 0.6.
            EXPECT_EQ (processor->windowScaleFactor, item.storedScale) << item.index;
            EXPECT_EQ (storedValue ("window_scalefactor").getFloatValue(), item.storedScale) << item.index;
        }
        // The inner block destroyed the first editor, so this one opens on the same processor with
        // only what it kept.
        Editor reopened (*processor, processor->meterLeft, processor->meterRight);
        EXPECT_EQ (sizeOf (reopened), item.size) << item.index << " reopened";
    }

    // A size dragged with the corner is stored 300 ms after the last change, with the scale it
    // implies, and the next window opens at that size (widths whose scale times the base width
    // falls just short of them among them).
    struct Dragged { int width; juce::Point<int> size; };
    // Heights follow the 1176:530 ratio: 705 gives 317.7, shown as 318, 707 gives 318.6, shown as
    // 319, and 851 gives 383.5, shown as 384.
    for (const auto& dragged : { Dragged { 705, { 705, 318 } }, Dragged { 707, { 707, 319 } }, Dragged { 851, { 851, 384 } } })
    {
        auto processor = makeProcessor();
        {
            Editor editor (*processor, processor->meterLeft, processor->meterRight);
            // Lets the opening's timers run out, longer than the 300 ms delay, so only the drag
            // remains to be stored.
            pumpFor (400);
            // The drag also asks for 300 pixels less height, yet the wider-than-ratio request lets
            // the width decide and the height follows.
            dragCorner (editor, dragged.width - 1176, -300);
            EXPECT_EQ (sizeOf (editor), dragged.size) << "the aspect ratio holds";
            // Polled for up to 2 s, since storing waits 300 ms after the last size change.
            ASSERT_TRUE (pumpUntil ([&] { return processor->windowWidth == dragged.width; }, 2000));
            EXPECT_EQ (processor->windowHeight, dragged.size.y);
            EXPECT_NEAR (processor->windowScaleFactor, (float) dragged.width / 1176.0f, 1.0e-6f);
            EXPECT_EQ (storedValue ("window_width"), juce::String (dragged.width));
        }
        Editor reopened (*processor, processor->meterLeft, processor->meterRight);
        EXPECT_EQ (sizeOf (reopened), dragged.size);
    }

    // Stored width and height that another scale gives (the window was sized by a "Resize" item
    // with the corner resizer off) leave the opening to the stored scale.
    {
        juce::StringPairArray settings;
        settings.set ("window_scalefactor", "1.5");
        settings.set ("window_width", "707");
        settings.set ("window_height", "319");
        // 707x319 is what a scale near 0.6 gives, not 1.5, so the stored pair is set aside and 1.5
        // gives 1764x795.
        auto processor = makeProcessor (settings);
        Editor editor (*processor, processor->meterLeft, processor->meterRight);
        EXPECT_EQ (sizeOf (editor), juce::Point<int> (1764, 795));
    }

    // With the corner resizer off, a size change is not remembered.
    {
        juce::StringPairArray settings;
        settings.set ("resize_rightcorner", "0");
        auto processor = makeProcessor (settings);
        Editor editor (*processor, processor->meterLeft, processor->meterRight);
        pumpFor (400);
        // The modification time is taken only after 400 ms so any write from opening is already
        // past; it must stay the same through setSize and 500 ms more.
        const auto written = getSettingsFile().getLastModificationTime();
        editor.setSize (900, 400);
        pumpFor (500);
        // 705 is the width a processor from this settings file holds, so it shows the 900-pixel
        // size was never taken up.
        EXPECT_EQ (processor->windowWidth, 705);
        EXPECT_EQ (processor->windowScaleFactor, 1.0f);
        EXPECT_EQ (getSettingsFile().getLastModificationTime(), written);
    }
}

TEST (EditorSizing, CornerResizerKeepsLimitsAndAspectRatio)
{
    auto processor = makeProcessor();
    Editor editor (*processor, processor->meterLeft, processor->meterRight);
    ASSERT_TRUE (editor.isResizable());
    EXPECT_TRUE (hasCornerResizer (editor));

    struct Case { Rect requested; juce::Point<int> expected; };
    for (const auto& c : { Case { { 0, 0, 100, 50 }, { 470, 212 } },
                           Case { { 0, 0, 20000, 20000 }, { 9408, 4240 } },
                           Case { { 0, 0, 1000, 100 }, { 1000, 451 } },   // the height follows a wider drag
                           Case { { 0, 0, 1000, 1000 }, { 2219, 1000 } } }) // the width follows a taller one
    {
        // setBoundsConstrained goes through the editor's limits: 100x50 is lifted to the 0.4
        // minimum, 470x212, and 20000x20000 is capped at the 8x maximum, 9408x4240; between them
        // the ratio fixes one side from the other, 1000 wide giving 1000 x 530 / 1176 = 450.7, so
        // 451, and 1000 high giving 1000 x 1176 / 530 = 2218.9, so 2219.
        editor.setBoundsConstrained (c.requested);
        EXPECT_EQ (sizeOf (editor), c.expected) << c.requested.toString();
    }

    // Switched off: neither the host nor the corner resizes, and the menu's sizes still apply.
    processor->useCornerResizer = false;
    editor.applyCornerResizerSetting();
    EXPECT_FALSE (editor.isResizable());
    EXPECT_FALSE (hasCornerResizer (editor));
    // Item 5 is scale 1.0, so the window goes from the 2219x1000 of the last case above back to
    // 1176x530 even with the resizer off.
    editor.applyResizeItem (5);
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1176, 530));

    processor->useCornerResizer = true;
    editor.applyCornerResizerSetting();
    EXPECT_TRUE (hasCornerResizer (editor));
}

//==============================================================================
TEST (EditorRendering, OpenGLSwitchesOnAndOffAlsoOnScreen)
{
    if (! displayOffersOpenGL())
        GTEST_SKIP() << "this display has no OpenGL";

    juce::StringPairArray settings;
    settings.set ("openglonoff", "1");
    auto processor = makeProcessor (settings);

    // The settings file holds openglonoff 1, so OpenGL must be attached by the constructor itself,
    // before the window ever shows.
    auto editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
    EXPECT_TRUE (editor->isOpenGLAttached()) << "the stored switch applies on opening";
    EXPECT_EQ (editor->getRenderingEngines(), juce::StringArray ("OpenGL Renderer")) << "no window peer yet";

    // On the desktop the context comes up on its own thread; switching it off and on again and
    // closing the window must be safe.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    // Polled for up to 3 s because the context starts on its own thread only once the window is on
    // the desktop and visible.
    EXPECT_TRUE (pumpUntil ([&] { return editor->isOpenGLRunning(); }, 3000)) << "no OpenGL context on this display";
    EXPECT_EQ (editor->getRenderingEngines().strings.getLast(), "OpenGL Renderer");

    // Three rounds of detaching and reattaching, with pumps between, let the context's thread stop
    // and start while the message loop runs.
    for (int i = 0; i < 3; ++i)
    {
        editor->detachOpenGLRenderingEngine();
        EXPECT_FALSE (editor->isOpenGLAttached());
        pumpFor (50);
        editor->setOpenGLRenderingEngine();
        editor->setOpenGLRenderingEngine(); // already attached: nothing changes
        EXPECT_TRUE (editor->isOpenGLAttached());
        pumpFor (100);
    }

    // Destroyed while OpenGL is attached and running; the pump afterwards lets any deferred
    // teardown happen inside this test.
    editor.reset();
    pumpFor (50);

    // Later windows of this test program open with the default settings, not through OpenGL.
    getSettingsFile().deleteFile();
}

namespace
{
    /** The tick of the shown menu item `text`, read as assistive technology reads it; empty
        while no such item shows. */
    std::optional<bool> shownMenuItemTick (const juce::String& text)
    {
        // A self-referencing std::function walks each component depth first and returns the first
        // accessibility handler whose title equals text.
        std::function<juce::AccessibilityHandler* (juce::Component&)> find = [&] (juce::Component& c) -> juce::AccessibilityHandler*
        {
            if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };

        // Every desktop window is searched, not just the editor, so a menu shown in a window of
        // its own is found too.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* item = find (*desktop.getComponent (i)))
                return item->getCurrentState().isChecked();
        return {};
    }
}

// On a display without OpenGL the window opens in software whatever the stored switch says,
// shows "Use OpenGL" unticked, stays in software when the item is chosen and never stores the
// switch on.
TEST (EditorRenderingWithoutOpenGL, WindowStaysInSoftwareAndTheSwitchIsNeverStoredOn)
{
    // When runsElsewhereOnOwnDisplay answers true this process returns at once with nothing
    // checked; the checks below run only where it answers false.
    if (runsElsewhereOnOwnDisplay (DisplayGraphics::withoutOpenGL))
        return;

    ASSERT_FALSE (displayOffersOpenGL()) << "the display was meant to have no GLX";
    EXPECT_FALSE (OpenGLAvailability::canRenderOnThisDisplay());

    // Both stored values are tried: a stored "1" must be overruled by the display, and a stored
    // "0" must stay off.
    for (const auto* stored : { "1", "0" })
    {
        SCOPED_TRACE (juce::String ("stored openglonoff ") + stored);
        juce::StringPairArray settings;
        settings.set ("openglonoff", stored);
        auto processor = makeProcessor (settings);

        auto editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpFor (500); // a renderer started here would have ended the process by now
        EXPECT_FALSE (editor->isOpenGLAttached());
        EXPECT_FALSE (editor->isOpenGLRunning());

        // The menu is opened with a real button click and its "Use OpenGL" tick is polled through
        // accessibility until the menu shows.
        clickButton (editor->getMenuPanel().menuButton);
        std::optional<bool> tick;
        EXPECT_TRUE (pumpUntil ([&] { return (tick = shownMenuItemTick ("Use OpenGL")).has_value(); })) << "no main menu";
        EXPECT_EQ (tick, std::optional<bool> (false));
        // The menu is dismissed before the item is chosen by calling menuItemSelected directly, so
        // the choice does not depend on the open menu.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor (100);

        editor->menuItemSelected (ZvPluginMenuItems::useOpenGL);
        pumpFor (300);
        EXPECT_FALSE (editor->isOpenGLAttached());
        EXPECT_FALSE (processor->isOpenGLOn);
        EXPECT_FALSE (editor->isOpenGLRunning());

        editor.reset();
        // Read after the editor is gone, so any write made while closing is covered as well.
        EXPECT_EQ (storedValue ("openglonoff"), "0");
    }
}

//==============================================================================
TEST (EditorLookAndFeel, MainLookAndFeelIsTheDefaultWhileAnyEditorIsOpen)
{
    // True only while the default look and feel is a ZvCLAF_SlicerMain, checked by dynamic_cast.
    auto isMain = [] { return dynamic_cast<ZvCLAF_SlicerMain*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };
    ASSERT_FALSE (isMain());

    // Two processors and two editors, so closing one shows whether the default outlives the other.
    auto first = makeProcessor();
    auto second = std::make_unique<KerfmillAudioProcessor>();
    auto a = std::make_unique<Editor> (*first, first->meterLeft, first->meterRight);
    auto b = std::make_unique<Editor> (*second, second->meterLeft, second->meterRight);

    ASSERT_TRUE (isMain());
    auto& main = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (main.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff242021));
    EXPECT_EQ (main.findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xffe1e1d6));
    EXPECT_EQ (main.findColour (juce::SidePanel::backgroundColour), juce::Colour (0xff272725));
    // The browser panel draws with the very object that is the default, not a copy of it.
    EXPECT_EQ (&a->getBrowserPanel().getLookAndFeel(), &main);
    EXPECT_TRUE (ZvCLAF_Base::getFont (ZvCLAF_Base::boldFace, 20.0f).getTypefacePtr()->getName().startsWith ("Saira"))
        << "the frame's text is drawn in the embedded faces";

    a.reset();
    EXPECT_TRUE (isMain()) << "another editor is still open";
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &main);

    b.reset();
    // Only when the last editor goes is the default replaced, and no ZvCLAF_Base of any kind may
    // be left installed.
    EXPECT_FALSE (isMain()) << "the framework's default is back";
    EXPECT_EQ (dynamic_cast<ZvCLAF_Base*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

//==============================================================================
TEST (EditorBrowserPanel, ShowingHidesTitleAndLeftStripUntilItSlidesAway)
{
    auto processor = makeProcessor();
    Editor editor (*processor, processor->meterLeft, processor->meterRight);
    auto& panel = editor.getBrowserPanel();
    EXPECT_FALSE (panel.isPanelShowing());

    // The panel counts as showing at once, but the title and left strip hide only later, so they
    // are polled for up to 2 s.
    clickButton (editor.getBrowserButton());
    EXPECT_TRUE (panel.isPanelShowing());
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.getTitleLabel().isVisible(); }, 2000));
    EXPECT_FALSE (editor.getLeftWood().isVisible());
    // The shown panel sits at the window's left edge, 300 wide and the full 530 high.
    EXPECT_EQ (panel.getBounds(), Rect (0, 0, 300, 530));

    // Hiding slides the panel out to the left until its right edge is at or before 0.
    panel.showOrHide (false);
    ASSERT_TRUE (pumpUntil ([&] { return editor.getTitleLabel().isVisible(); }, 2000));
    EXPECT_TRUE (editor.getLeftWood().isVisible());
    EXPECT_TRUE (editor.isTimerRunning (Editor::browserClosedTimer)) << "repaints once the panel is gone";
    EXPECT_LE (panel.getRight(), 0);
}

//==============================================================================
// The whole window at 100 % and 200 %: theme colours at known places and text present.
TEST (EditorPictures, WholeWindowAtOneAndTwoTimesScale)
{
    struct Case { const char* stored; const char* name; int k; };
    for (const auto& c : { Case { "1.0", "editor-100", 1 }, Case { "2.0", "editor-200", 2 } })
    {
        auto processor = makeProcessor (scaleSetting (c.stored));
        processor->sampleDisplayName = "kick loop.wav";
        Editor editor (*processor, processor->meterLeft, processor->meterRight);
        pumpFor (50);
        const auto image = saveSnapshot (editor, c.name);
        const auto k = c.k;
        // The editor opens at the stored scale, so the picture is 1176 times k wide and design
        // coordinates map to pixels by multiplying by k.
        ASSERT_EQ (image.getWidth(), 1176 * k);

        // Design coordinates, scaled.
        const auto at = [&] (int x, int y) { return image.getPixelAt (x * k, y * k); };
        EXPECT_EQ (at (600, 218), juce::Colour (0xffe1e1d6)) << c.name << ": slicer page between slice editor and grid";
        EXPECT_EQ (at (12, 150), juce::Colour (0xff181820).darker (0.1f)) << c.name << ": slice editor's area beside it";
        EXPECT_EQ (at (3, 265), juce::Colour (0xff5c656a)) << c.name << ": left strip";
        EXPECT_EQ (at (1172, 265), juce::Colour (0xff5c656a)) << c.name << ": right strip";
        EXPECT_EQ (at (10, 2), juce::Colour (0xff026e6e)) << c.name << ": browser button";
        EXPECT_EQ (at (1138, 37), juce::Colour (0xff626a6a)) << c.name << ": sample-name label";
        EXPECT_EQ (at (690, 510), juce::Colour (0xff272725)) << c.name << ": tooltip line";

        // The layout's own rectangles, in window pixels.
        const auto& l = editor.getLayout();
        const auto y = l.getLeftStrip().getCentreY();
        // The strips' inner edges carry a darker line, so the left strip's last column and the
        // right strip's first column must be less bright than the strip's middle at x 3 and 1172.
        EXPECT_LT (image.getPixelAt (l.getLeftStrip().getRight() - 1, y).getBrightness(), at (3, 265).getBrightness())
            << c.name << ": left strip's line on its right edge";
        EXPECT_LT (image.getPixelAt (l.getRightStrip().getX(), y).getBrightness(), at (1172, 265).getBrightness())
            << c.name << ": right strip's line on its left edge";

        // Text is found by counting pixels that differ from each area's background, and every
        // threshold grows with k.
        EXPECT_GT (countPixelsNotOf (image, l.title, juce::Colour (0xff272725), 8), 20 * k) << c.name << ": title text";
        EXPECT_GT (countPixelsNotOf (image, l.maker, juce::Colour (0xff272725), 8), 20 * k) << c.name << ": maker text";
        EXPECT_GT (countPixelsNotOf (image, l.browserButton, juce::Colour (0xff026e6e), 8), 20 * k) << c.name << ": button text";
        EXPECT_GT (countPixelsNotOf (image, l.sampleName, juce::Colour (0xff626a6a), 8), 40 * k) << c.name << ": prefix and name";
        EXPECT_GT (countPixelsNotOf (image, l.info, juce::Colour (0xff272725), 8), 5 * k) << c.name << ": info icon";
    }
}

//==============================================================================
TEST (EditorPanels, FooterOpensOnTheStoredPageAndBrowserLivesInTheSidePanel)
{
    // The stored footer_panel value picks the page: 1 shows the pattern panel, while 0 and a text
    // value show the output panel.
    for (const auto& [stored, patternShown] : { std::pair<juce::var, bool> { 1, true }, { 0, false }, { "text", false } })
    {
        auto processor = makeProcessor();
        // getOrCreateChildWithName adds uistate if the fresh state lacks it, so the value is in
        // place before the editor is built.
        processor->getValueTreeState().state.getOrCreateChildWithName ("uistate", nullptr).setProperty ("footer_panel", stored, nullptr);
        // Set before the editor opens, so the lock button must take it up on construction.
        processor->isOutputLocked = true;
        Editor editor (*processor, processor->meterLeft, processor->meterRight);

        auto* footer = editor.getFooterPanel();
        ASSERT_NE (footer, nullptr);
        EXPECT_EQ (footer->getParentComponent(), &editor);
        EXPECT_EQ (footer->getBounds(), editor.getLayout().footer);
        EXPECT_EQ (footer->getPatternPanel().isVisible(), patternShown) << stored.toString();
        EXPECT_EQ (footer->getOutputPanel().isVisible(), ! patternShown) << stored.toString();
        EXPECT_TRUE (footer->getOutputLockButton().getToggleState());

        auto* browser = editor.getFileBrowser();
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (editor.getBrowserPanel().getContent(), browser);
        EXPECT_TRUE (browser->isAlwaysOnTop());
    }
}

//==============================================================================
namespace
{
    /** The mouse as the window system reports it to the framework: the modifier state first
        (a press sets the button, a release clears it, a move leaves it), then the event. */
    struct SystemMouse
    {
        enum class Kind { move, press, release };

        // Updates the global currentModifiers before sending, as the window system does, then
        // hands the event to the component's peer with the point turned into the peer's
        // coordinates; a missing peer ends only this call.
        void report (juce::Component& c, juce::Point<float> at, Kind kind)
        {
            auto& mods = juce::ModifierKeys::currentModifiers;
            if (kind == Kind::press)
                mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
            else if (kind == Kind::release)
                mods = mods.withoutMouseButtons();

            auto* peer = c.getPeer();
            ASSERT_NE (peer, nullptr);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->getComponent().getLocalPoint (&c, at), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
            // Far enough apart never to make a double click.
            time += 10 * juce::MouseEvent::getDoubleClickTimeout();
        }

        juce::int64 time = juce::Time::currentTimeMillis();
    };

    // SystemMouse needs a peer, so the editor is put on the desktop as its own titled window and
    // the helper waits until it shows.
    std::unique_ptr<Editor> openOnDesktop (KerfmillAudioProcessor& processor)
    {
        auto editor = std::make_unique<Editor> (processor, processor.meterLeft, processor.meterRight);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpUntil ([&] { return editor->isShowing(); });
        return editor;
    }

    Kerfmill_GridSeqMain& gridOf (Editor& editor) { return *editor.getMainPanel()->getUnitPanel()->gridPanel; }
}

// A host closes the window while the user holds a press on a level bar; the release reaches the
// host's window, never this one. The next window takes the mouse as it is: its moves over a bar
// change nothing, and its first click does what it aims at. On a display of its own, so that its
// windows take nothing from tests running meanwhile.
TEST (EditorClose, APressHeldAsTheWindowClosesLeavesNoPressForTheNextWindow)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    auto processor = makeProcessor();
    SystemMouse mouse;
    using Kind = SystemMouse::Kind;

    {
        // The first window gets a press near the top of level step 2 and a move to its bottom, so
        // the mouse source is dragging when the block's end destroys the window with no release
        // sent.
        auto editor = openOnDesktop (*processor);
        auto& bar = *gridOf (*editor).levRow.getStepControl (2);
        mouse.report (bar, { bar.getWidth() * 0.5f, 2.0f }, Kind::press);
        mouse.report (bar, { bar.getWidth() * 0.5f, bar.getHeight() - 2.0f }, Kind::move);
        ASSERT_TRUE (juce::Desktop::getInstance().getMainMouseSource().isDragging());
    }

    // The closed window must leave neither a held button in the global modifiers nor a drag on the
    // main mouse source.
    EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown());
    EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isDragging());

    auto editor = openOnDesktop (*processor);
    auto& grid = gridOf (*editor);
    // Step 6 differs from the step pressed before, and its level and on/off values are read before
    // any input reaches the new window.
    auto* level = processor->getParameterByIndex (ParamIndex::volStep + 6);
    auto* onOff = processor->getParameterByIndex (ParamIndex::onOffStep + 6);
    const auto levelBefore = level->getValue();
    const auto onOffBefore = onOff->getValue();

    auto& bar = *grid.levRow.getStepControl (6);
    // Two moves with no button down, from the bar's centre to 20 pixels above it, would change the
    // level only if a press were still counted as held.
    mouse.report (bar, bar.getLocalBounds().toFloat().getCentre(), Kind::move);
    mouse.report (bar, { bar.getWidth() * 0.5f, -20.0f }, Kind::move);
    EXPECT_EQ (level->getValue(), levelBefore) << "the moves painted the bar";

    auto& onOffStep = *grid.onOffRow.getStepControl (6);
    // A press and release at the on/off step's centre must toggle it on the first try, while the
    // level stays unchanged.
    mouse.report (onOffStep, onOffStep.getLocalBounds().toFloat().getCentre(), Kind::press);
    mouse.report (onOffStep, onOffStep.getLocalBounds().toFloat().getCentre(), Kind::release);
    EXPECT_NE (onOff->getValue(), onOffBefore) << "the click was lost";
    EXPECT_EQ (level->getValue(), levelBefore);
}
