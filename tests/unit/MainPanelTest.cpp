/*
 * Tests the editor window's main panel: how the slicer page is laid out at a fixed size, how deep
 * the tab bar is and which tab is stored, pixels sampled from snapshots rendered at one and two
 * times scale, and how the slice editor's markers follow loaded samples, restored host state and
 * window resizes. Each test builds a MainPanelTestRig, which opens an editor over a fresh
 * processor. The helpers in the anonymous namespace build and read host state blocks and compare
 * colours by a summed channel distance.
 */
#include <gtest/gtest.h>
#include "unit/MainPanelTestRig.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/ZvSliceEditor.h"

using namespace kerfmill::test;

namespace
{
    constexpr juce::uint32 pageColour = 0xffe1e1d6;
    constexpr juce::uint32 stripDark = 0xff423f3f;

    // The expected colour of the slice editor's dark area, which the snapshot test samples beside
    // the editor.
    juce::Colour editorAreaColour() { return juce::Colour (0xff181820).darker (0.1f); }

    // Sums the absolute differences of red, green and blue and ignores alpha. For example, a
    // colour off by 2 in each channel is 6 away, which still counts as near under the default
    // tolerance.
    bool isNear (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** A host's frame around the plug-in's window: like the framework's plug-in wrappers, it
        takes the window's new size only after the window has laid itself out. */
    class HostFrame : public juce::Component
    {
    public:
        // Adds the window first and then takes its current size, so the frame starts out equal to
        // the window before any resize.
        explicit HostFrame (juce::Component& window)
        {
            addAndMakeVisible (window);
            setSize (window.getWidth(), window.getHeight());
        }

        // Follows the child only after the child's bounds have changed, so the frame's size trails
        // the window's layout. The resize test checks after each step that the two widths agree.
        void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }
    };

    /** A host block holding the processor's state with `numSlices` equal slices. */
    juce::MemoryBlock makeStateWithSlices (KerfmillAudioProcessor& processor, int numSlices)
    {
        // Starts from the processor's full preset state, so the block differs from the current
        // state only in its slice attributes.
        auto state = processor.getXmlStateForSaveingPreset();
        // Writes every slot up to maxSlices. The first numSlices get evenly spaced starts (for 5
        // slices: 0, 0.2, 0.4, 0.6, 0.8) and the rest get the empty marker, so no point from the
        // current state survives.
        for (int n = 1; n <= SliceData::maxSlices; ++n)
            state.setAttribute (SliceData::sliceId (n), n <= numSlices ? (double) (n - 1) / numSlices : SliceData::emptySlot);

        juce::MemoryBlock block;
        // Packs the XML in the binary form that setStateInformation reads back.
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    /** The slice points of the state the host would save now, up to the first empty slot. */
    int countSavedSlices (KerfmillAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        // Reads the state through getStateInformation, the path a host save takes, rather than
        // reading the slice tree directly.
        processor.getStateInformation (block);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        // Returns -1 when the block does not parse, which makes every count check fail.
        if (state == nullptr)
            return -1;

        int count = 0;
        // Counting stops at the first empty slot, so any points after a gap are not counted.
        while (count < SliceData::maxSlices && state->getDoubleAttribute (SliceData::sliceId (count + 1)) != SliceData::emptySlot)
            ++count;
        return count;
    }
}

//==============================================================================
TEST (MainPanel, SlicerPageStacksSliceEditorGridAndStripInProportion)
{
    MainPanelTestRig rig;
    auto& unit = rig.unitPanel();
    // At 1000 by 300 the page stacks an editor area 126 high, a grid 139 high inset 5 at each
    // side, and a strip 27 high. The separator is a flat line at y 272, one pixel above the strip,
    // and the slice editor sits 7 pixels in from each side of its area.
    unit.setBounds (0, 0, 1000, 300);

    using R = juce::Rectangle<int>;
    EXPECT_EQ (unit.getEditorArea(), R (0, 3, 1000, 126));
    EXPECT_EQ (unit.getGridArea(), R (5, 131, 990, 139));
    EXPECT_EQ (unit.getStripArea(), R (0, 273, 1000, 27));
    EXPECT_EQ (unit.getSeparatorPath().getBounds(), juce::Rectangle<float> (0.0f, 272.0f, 1000.0f, 0.0f));
    EXPECT_EQ (unit.sliceEditor->getBounds(), R (7, 3, 986, 126));
    EXPECT_EQ (unit.seqCtrlPanel.getBounds(), unit.getStripArea());
    EXPECT_EQ (unit.gridPanel->getBounds(), unit.getGridArea());
}

TEST (MainPanel, TabBarIsAFractionOfTheHeight)
{
    MainPanelTestRig rig;
    auto& tabs = rig.mainPanel().getTabs();
    EXPECT_EQ (tabs.getBounds(), rig.mainPanel().getLocalBounds());
    // The depth is 7.5 % of the height, truncated: 396 × 0.075 = 29.7 gives 29, and after the
    // resize 198 × 0.075 = 14.85 gives 14.
    EXPECT_EQ (tabs.getTabBarDepth(), (int) (396.0f * 0.075f));
    EXPECT_EQ (tabs.getNumTabs(), 1);
    EXPECT_EQ (tabs.getTabNames()[0], "SLICER");

    rig.mainPanel().setSize (588, 198);
    EXPECT_EQ (tabs.getTabBarDepth(), (int) (198.0f * 0.075f));
}

TEST (MainPanel, SelectedTabIsStoredWhenTheWindowClosesAndRestoredWhenItOpens)
{
    // Each case gives the tab index stored before the window opens, whether the slicer page shows,
    // whether to click the only tab, and the value expected to be stored on close.
    struct Case { int stored; bool pageShown; bool clickSlicer; double storedOnClose; };
    const Case cases[] = {
        { 0, true, false, 0.0 },
        { -1, true, false, 0.0 },  // clamped to the first tab
        { 2, false, false, -1.0 }, // no tab: the page stays hidden, and -1 is stored
        { 7, false, true, 0.0 },   // clicking "SLICER" shows the page
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // The rig writes c.stored into the ui state's "tab_panel" before it opens the window.
        MainPanelTestRig rig (c.stored);
        auto& tabs = rig.mainPanel().getTabs();
        EXPECT_EQ (rig.unitPanel().isVisible(), c.pageShown);

        if (c.clickSlicer)
        {
            clickButton (*tabs.getTabbedButtonBar().getTabButton (0));
            EXPECT_TRUE (rig.unitPanel().isVisible());
            EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
        }

        rig.closeWindow();
        // Closing the window writes the selected tab index back as a double.
        EXPECT_EQ (rig.uiState().getProperty ("tab_panel"), juce::var (c.storedOnClose));
        // Storing the tab adds no undo step.
        EXPECT_FALSE (rig.processor->undoManager.canUndo());
    }
}

TEST (MainPanel, ClosedOutsideAWindowStoresNothing)
{
    MainPanelTestRig rig (2);
    // With the main panel taken out of the editor, closing the window no longer writes the tab.
    rig.editor->removeChildComponent (&rig.mainPanel());
    rig.closeWindow();
    // Stored 2 selects no tab, which would be stored as -1.
    EXPECT_EQ (rig.uiState().getProperty ("tab_panel"), juce::var (2.0));
}

//==============================================================================
TEST (MainPanel, SnapshotsAtOneAndTwoTimesShowPageEditorAreaAndStrip)
{
    MainPanelTestRig rig;
    auto& unit = rig.unitPanel();
    auto& strip = rig.strip();
    // Maps the strip and the unit page into the main panel's coordinates, because the snapshot
    // covers the whole panel.
    const auto stripInPanel = rig.mainPanel().getLocalArea (&strip, strip.getLocalBounds());
    const auto unitInPanel = rig.mainPanel().getLocalArea (&unit, unit.getLocalBounds());

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // The snapshot name carries the scale in percent, for example "main-panel-200" at 2.0.
        const auto image = saveSnapshot (rig.mainPanel(), "main-panel-" + juce::String ((int) (scale * 100.0f)), scale);
        ASSERT_EQ (image.getWidth(), (int) (1160 * scale));
        // Multiplies panel coordinates by the scale, so the same logical point is checked at both
        // sizes.
        const auto at = [&] (juce::Point<int> p) { return image.getPixelAt ((int) ((float) p.x * scale), (int) ((float) p.y * scale)); };

        // The tab bar holds the "SLICER" tab at the top left.
        EXPECT_TRUE (isNear (at ({ 20, 5 }), juce::Colour (pageColour), 40)) << at ({ 20, 5 }).toString();

        // Between the slice editor's area and the grid: the page colour; the gaps beside the
        // slice editor: its dark area.
        const auto editorBottom = unitInPanel.getY() + unit.getEditorArea().getBottom();
        EXPECT_TRUE (isNear (at ({ unitInPanel.getX() + 1, editorBottom + 1 }), juce::Colour (pageColour)));
        EXPECT_TRUE (isNear (at ({ unitInPanel.getX() + 2, unitInPanel.getY() + unit.getEditorArea().getCentreY() }), editorAreaColour()));

        // The strip: its title in the dark colour on the page colour, the direction buttons' dark
        // selected button, the light "In Order" button.
        const auto title = strip.getTitleArea().translated (stripInPanel.getX(), stripInPanel.getY());
        // Counts the title pixels that are darker than the page colour by more than 0.3 in
        // brightness. More than 10 such pixels means text was drawn.
        int titleInk = 0;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
                titleInk += at ({ x, y }).getBrightness() < juce::Colour (pageColour).getBrightness() - 0.3f ? 1 : 0;
        EXPECT_GT (titleInk, 10);

        const auto firstDirection = strip.seqDirButton.dirButtons[0].getBounds().translated (
            stripInPanel.getX() + strip.seqDirButton.getX(), stripInPanel.getY() + strip.seqDirButton.getY());
        // Samples a quarter of the button's height below its centre. The point is offset by both
        // the strip's position and the direction group's position.
        EXPECT_TRUE (isNear (at (firstDirection.getCentre().translated (0, firstDirection.getHeight() / 4)), juce::Colour (stripDark)));

        const auto inOrder = strip.inOrderButton.getBounds().translated (stripInPanel.getX(), stripInPanel.getY());
        EXPECT_TRUE (isNear (at (inOrder.getTopLeft().translated (3, 3)), juce::Colour (pageColour)));
    }

    // Also writes the strip on its own at both scales.
    saveSnapshot (strip, "seq-strip-100");
    saveSnapshot (strip, "seq-strip-200", 2.0f);
}

//==============================================================================
TEST (MainPanel, WindowLoadsSamplesIntoTheSliceEditorAndRebuildsItsMarkersAfterAStateLoad)
{
    MainPanelTestRig rig;
    auto* sliceEditor = rig.editor->getSliceEditor();
    ASSERT_NE (sliceEditor, nullptr);
    // The editor's getter and the unit page hold the same slice editor.
    EXPECT_EQ (sliceEditor, rig.unitPanel().sliceEditor.get());

    // Writes a mono sine of 22050 samples at 44100 Hz, which is half a second long.
    const auto file = writeWav (makeTempFolder ("main-panel").getChildFile ("loop.wav"), 44100.0, 1, 22050,
                                [] (int, int i) { return 0.5f * std::sin (0.01f * (float) i); });
    rig.editor->loadAudioFile (file);
    // The thumbnail fills in while the message loop runs, so its length is polled.
    EXPECT_TRUE (pumpUntil ([&] { return sliceEditor->getWaveformView().getThumbnail().getTotalLength() > 0.0; }));

    // A pasted state brings slice points of its own; the markers follow once the timer runs.
    auto& points = rig.processor->sliceData.slicePoints;
    // Sets points at 0, 0.25 and 0.5 and marks the other slots with -1. No undo manager is passed,
    // so no undo step is recorded.
    for (int n = 1; n <= 32; ++n)
        points.setProperty (SliceData::sliceId (n), n <= 3 ? (double) (n - 1) / 4.0 : -1.0, nullptr);
    // Starts the editor's marker timer by hand; the overlay rebuilds its markers only when that
    // timer fires.
    rig.editor->startTimer (KerfmillAudioProcessorEditor::sliceMarkerTimer, KerfmillAudioProcessorEditor::sliceMarkerDelayMs);

    auto& overlay = sliceEditor->getSlicePointsOverlay();
    // The expected count is 4: the three points plus the end marker.
    EXPECT_TRUE (pumpUntil ([&] { return overlay.getMarkers().size() == 4; })); // three points and the end
}

TEST (MainPanel, AStateRestoredWithTheWindowOpenOutlivesTheWindowsNextLayout)
{
    struct Case
    {
        const char* what;
        bool onHostThread;       // restored on a thread of the host's while the message thread runs
        bool layoutAtOnce;       // the window is resized as soon as the restore returns
    };

    const Case cases[] = {
        { "message thread, resized at once", false, true },
        { "message thread, resized later", false, false },
        { "host thread, resized at once", true, true },
        { "host thread, resized later", true, false },
    };

    for (const auto& c : cases)
    {
        MainPanelTestRig rig;
        auto& processor = *rig.processor;
        auto* sliceEditor = rig.editor->getSliceEditor();
        ASSERT_NE (sliceEditor, nullptr);
        const auto& markers = sliceEditor->getSlicePointsOverlay().getMarkers();

        // 16 slices made in the window.
        auto& autoSlice = sliceEditor->getAutoSliceCtrlPanel();
        // Slice-size item 5 followed by the slice button gives 16 slices, as the next assertion
        // checks.
        autoSlice.getSliceSizeBox().setSelectedId (5);
        clickButton (autoSlice.getSliceButton());
        ASSERT_EQ (countSavedSlices (processor), 16) << c.what;

        // The host restores a state with 5 (its preset, A/B comparison or undo).
        const auto five = makeStateWithSlices (processor, 5);
        // Restores the 5-slice block. In two of the cases this runs on a host thread while the
        // message thread keeps going.
        const auto restore = [&] { processor.setStateInformation (five.getData(), (int) five.getSize()); };
        if (c.onHostThread)
            callFromHostThread (restore);
        else
            restore();

        // When the layout comes later, the markers must already show the restored points after 50
        // ms of message handling.
        if (! c.layoutAtOnce)
        {
            pumpFor (50);
            EXPECT_EQ (markers.size(), 6) << c.what << ": the window shows the restored points without a layout";
        }

        // After a layout, the saved state must still count 5 slices, and the overlay must still
        // show 6 markers ending with "E", not the window's earlier 16.
        rig.editor->setSize (1400, 631);
        pumpFor (50);
        EXPECT_EQ (countSavedSlices (processor), 5) << c.what;
        EXPECT_EQ (markers.size(), 6) << c.what;
        EXPECT_EQ (markers.getLast()->getName(), "E") << c.what;
    }
}

TEST (MainPanel, SliceMarkersFollowEveryResizeOfTheWindowInsideAHostFrame)
{
    MainPanelTestRig rig;
    // Puts the editor inside a frame that takes its size after each layout, as a host wrapper
    // does.
    HostFrame frame (*rig.editor);
    const auto& markers = rig.editor->getSliceEditor()->getSlicePointsOverlay().getMarkers();

    struct Case { int resizeItem; int markerWidth; };
    // Items 15, 5 and 0 are 200, 100 and 50 %, and the end marker's width follows as 37, 18 and
    // 10. Going back to item 15 checks that the width grows again after shrinking.
    for (const auto& c : { Case { 15, 37 }, Case { 5, 18 }, Case { 0, 10 }, Case { 15, 37 } }) // 200, 100, 50, 200 %
    {
        rig.editor->applyResizeItem (c.resizeItem);
        // The frame must have followed the window before the marker is measured.
        ASSERT_EQ (frame.getWidth(), rig.editor->getWidth());
        EXPECT_EQ (markers.getLast()->getWidth(), c.markerWidth) << "item " << c.resizeItem;
    }
}
