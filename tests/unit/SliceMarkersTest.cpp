/*
 * Tests the slice editor's markers against the slice model they edit, mostly through table-driven
 * cases that each build a fresh SliceEditorRig, load a model, play scripted right clicks, drags or
 * panel clicks, and then compare the marker list with the tree. expectMarkersAndTree checks both
 * sides at once: the markers in list order and every slice slot plus the end point in the model.
 * Hostile model values, zero-width layouts, mid-drag layout passes and marker widths at different
 * window sizes get their own tests. The last two tests use a real processor, so edits and restored
 * states are also checked in the engine's pattern store and in the saved state.
 */
#include "SliceEditorTestRig.h"
#include "core/PluginProcessor.h"
#include <limits>

using kerfmill::test::SliceEditorRig;

namespace
{
    using Markers = std::vector<std::pair<juce::String, double>>;
    using Model = std::vector<std::pair<juce::Identifier, juce::var>>;
    // Clicks are made at float pixel coordinates, so positions are compared with a small tolerance
    // rather than exactly.
    constexpr double positionTolerance = 1e-6;
    // Non-finite values used in the hostile model cases to test how the model is read.
    const auto notANumber = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    /** The markers are the expected ones, in order, and the tree holds exactly what they say:
        "slice" 1.. for all but the last, sliceEnd for the last, -1 in the rest. */
    void expectMarkersAndTree (SliceEditorRig& rig, const Markers& expected, const std::string& context)
    {
        // Attaches the case description to every failure reported below, since the callers loop
        // over many cases.
        SCOPED_TRACE (context);
        const auto actual = rig.markers();
        // Stops the case here, so the index loop below never reads past the end of actual.
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (actual[i].first, expected[i].first) << "marker " << i;
            EXPECT_NEAR (actual[i].second, expected[i].second, positionTolerance) << "marker " << i;
        }

        const auto numSlicePoints = (int) expected.size() - 1;
        // Walks every slot up to maxSlices, so a stale value left past the last marker fails the
        // check.
        for (int k = 1; k <= SliceData::maxSlices; ++k)
            EXPECT_NEAR (rig.slice (k), k <= numSlicePoints ? expected[(size_t) k - 1].second : -1.0, positionTolerance) << "slice" << k;
        // The end point must equal the last marker, which is E.
        EXPECT_NEAR (rig.sliceEnd(), expected.back().second, positionTolerance);
    }

    /** A real processor with a slice editor on its slice model, in a window of the rig's size. */
    struct ProcessorWithSliceEditor
    {
        // Lays the editor out at the rig's sizes, so the overlay maps pixels to fractions the same
        // way. Later tests rely on this: a right click at x 250 stores 0.25.
        ProcessorWithSliceEditor()
        {
            window.setSize (SliceEditorRig::windowWidth, SliceEditorRig::windowHeight);
            window.addAndMakeVisible (editor);
            editor.setBounds (0, 0, SliceEditorRig::editorWidth, SliceEditorRig::editorHeight);
        }

        KerfmillAudioProcessor processor;
        juce::Component window;
        // Declared after processor, so it is built from the processor's slice model and sample
        // path once the processor exists. It is also destroyed before them. No play positions are
        // ever reported.
        ZvSliceEditor editor { 0, processor.sliceData, processor.currentSamplePath, [] { return std::vector<float>(); } };
    };

    // Shorthands used by the case tables to name model properties.
    juce::Identifier slice (int k) { return SliceData::sliceId (k); }
    const juce::Identifier& end() { return SliceData::sliceEndId; }
}

//==============================================================================
TEST (SliceMarkers, EditsKeepMarkersNumberedLeftToRightAndTheTreeFollowing)
{
    // One scripted input. Only the fields its kind uses are read.
    struct Action
    {
        enum Kind { rightClickAt, rightClickHead, dragHead } kind;
        double at = 0.0;           // rightClickAt: fraction of the waveform
        juce::String name {};      // rightClickHead, dragHead: the marker
        float dx = 0.0f;           // dragHead: pixels (the waveform is 1000 wide)
    };

    struct Case
    {
        const char* what;
        Model model;
        std::vector<Action> actions;
        Markers expected;
    };

    // For "drag 2 past 3", 300 pixels of the 1000-pixel waveform move 2 from 0.4 to 0.7, past 3 at
    // 0.6. The markers are renumbered, so the old 3 becomes 2 and the dragged one becomes 3. For
    // "drag E left of 1", E moves from 1.0 to 0.3, so the marker at 0.5 takes over as E. For the
    // click without movement, 0.12345 lies in pixel 123 and is stored as 0.123.
    const std::vector<Case> cases {
        { "right click in the middle of the default model", {}, { { Action::rightClickAt, 0.5 } }, { { "1", 0.5 }, { "E", 1.0 } } },
        { "right click left of 1", {}, { { Action::rightClickAt, 0.5 }, { Action::rightClickAt, 0.25 } },
          { { "1", 0.25 }, { "2", 0.5 }, { "E", 1.0 } } },
        { "right click right of E", { { slice (1), 0.5 }, { end(), 0.8 } }, { { Action::rightClickAt, 0.9 } },
          { { "1", 0.5 }, { "2", 0.8 }, { "E", 0.9 } } },
        { "right click on a stem adds there", { { slice (1), 0.5 } }, { { Action::rightClickAt, 0.5 } },
          { { "1", 0.5 }, { "2", 0.5 }, { "E", 1.0 } } },
        { "right click on the only marker", {}, { { Action::rightClickHead, 0.0, "E" } }, { { "E", 1.0 } } },
        { "right click on E", { { slice (1), 0.5 } }, { { Action::rightClickHead, 0.0, "E" } }, { { "1", 0.5 }, { "E", 1.0 } } },
        { "right click on 2 removes it", { { slice (1), 0.2 }, { slice (2), 0.4 }, { slice (3), 0.6 }, { end(), 0.8 } },
          { { Action::rightClickHead, 0.0, "2" } }, { { "1", 0.2 }, { "2", 0.6 }, { "E", 0.8 } } },
        { "drag 2 past 3", { { slice (1), 0.2 }, { slice (2), 0.4 }, { slice (3), 0.6 }, { end(), 0.8 } },
          { { Action::dragHead, 0.0, "2", 300.0f } }, { { "1", 0.2 }, { "2", 0.6 }, { "3", 0.7 }, { "E", 0.8 } } },
        { "drag E left of 1", { { slice (1), 0.5 } }, { { Action::dragHead, 0.0, "E", -700.0f } }, { { "1", 0.3 }, { "E", 0.5 } } },
        { "a click without movement snaps to the pixel centre", { { slice (1), 0.12345 } }, { { Action::dragHead, 0.0, "1", 0.0f } },
          { { "1", 0.123 }, { "E", 1.0 } } },
        { "preset in reverse order", { { slice (1), 0.6 }, { slice (2), 0.3 } }, {}, { { "1", 0.3 }, { "2", 0.6 }, { "E", 1.0 } } },
        { "gaps in the preset close up", { { slice (3), 0.3 }, { slice (7), 0.1 } }, {}, { { "1", 0.1 }, { "2", 0.3 }, { "E", 1.0 } } },
    };

    // Each case gets its own rig, so no marker or model state carries over between cases.
    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        // An empty model still goes through loadModel, which builds the markers from the default
        // tree.
        rig.loadModel (c.model);

        for (const auto& a : c.actions)
        {
            // A head right click aims at headPoint. The rig delivers it to the marker component
            // there, not to the overlay.
            if (a.kind == Action::rightClickAt)
                rig.rightClickAt (rig.overlayPoint (a.at));
            else if (a.kind == Action::rightClickHead)
                rig.rightClickAt (rig.headPoint (a.name));
            else
                rig.dragMarker (a.name, a.dx);
        }

        expectMarkersAndTree (rig, c.expected, c.what);
    }
}

// Every case also runs the layout and paint pass below, so no stored value can break drawing.
TEST (SliceMarkers, HostileModelShowsMarkersAndNeverCorruptsTheEndPoint)
{
    struct Case
    {
        const char* what;
        Model model;
        Markers expected;
    };

    // Values that are not finite or too large for a float count as missing, text reads as a
    // number, -1 is an empty slot (the default end for the end point), and every other value is
    // held to 0..1.
    const std::vector<Case> cases {
        { "not finite", { { slice (1), notANumber }, { slice (2), infinity }, { slice (3), 0.4 }, { end(), notANumber } }, { { "1", 0.4 }, { "E", 1.0 } } },
        { "text", { { slice (1), "abc" }, { slice (2), "0.7" }, { end(), "0.9" } }, { { "1", 0.0 }, { "2", 0.7 }, { "E", 0.9 } } },
        { "outside 0..1", { { slice (1), 1.5 }, { slice (2), -3.0 }, { slice (3), 0.5 } }, { { "1", 0.0 }, { "2", 0.5 }, { "3", 1.0 }, { "E", 1.0 } } },
        { "the empty mark and just below 0", { { slice (1), -1.0 }, { slice (2), -0.0002 } }, { { "1", 0.0 }, { "E", 1.0 } } },
        { "empty end", { { slice (1), 0.5 }, { end(), -1.0 } }, { { "1", 0.5 }, { "E", 1.0 } } },
        { "huge", { { slice (1), 1.0e300 }, { slice (2), 0.25 }, { end(), 0.5 } }, { { "1", 0.25 }, { "E", 0.5 } } },
        { "end at a slice point", { { slice (1), 0.5 }, { end(), 0.5 } }, { { "1", 0.5 }, { "E", 0.5 } } },
    };

    // Worked examples from the table. In "outside 0..1", 1.5 is held to 1.0 and -3.0 to 0.0;
    // sorted with 0.5, they give 0.0, 0.5, 1.0, and then E at its default 1.0. In "huge", 1e300 is
    // too large for a float and counts as missing, so 0.25 becomes slice 1.
    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        rig.loadModel (c.model);
        expectMarkersAndTree (rig, c.expected, c.what);

        // Layout at other sizes and zooms, and painting, must survive whatever the model held.
        rig.editor->setTopLeftPosition (0, 0);
        // A synchronous zoom change makes the overlay lay the markers out again at zoom 50 before
        // the next line runs.
        rig.editor->getZoomFactorLabel().setText ("50", juce::sendNotificationSync);
        // A near-empty size and a return to the normal size run layout at both extremes.
        rig.editor->setSize (3, 3);
        rig.editor->setSize (SliceEditorRig::editorWidth, SliceEditorRig::editorHeight);
        // A valid image means painting finished on whatever the model held.
        EXPECT_TRUE (kerfmill::test::renderComponent (*rig.editor).isValid()) << c.what;
    }
}

// Thirty-one right clicks at 1/40 to 31/40 (0.025 to 0.775), plus E, make 32 markers.
TEST (SliceMarkers, HandAddedMarkersStopAtThirtyTwo)
{
    SliceEditorRig rig;
    for (int i = 1; i <= 31; ++i)
        rig.rightClickAt (rig.overlayPoint (i / 40.0));
    ASSERT_EQ (rig.overlay().getMarkers().size(), 32);
    EXPECT_NEAR (rig.slice (31), 31 / 40.0, positionTolerance);

    // The 33rd hand-added marker is refused, and the count stays at 32.
    rig.rightClickAt (rig.overlayPoint (0.9));
    EXPECT_EQ (rig.overlay().getMarkers().size(), 32);

    // Auto slice can fill all 32 slots; hand additions stay refused.
    rig.editor->getAutoSliceCtrlPanel().getSliceSizeBox().setSelectedId (9);
    // This selection yields 33 markers with slice 32 at 31/32. Auto slice replaced the hand-placed
    // points with 32 equal parts up to E.
    kerfmill::test::clickButton (rig.editor->getAutoSliceCtrlPanel().getSliceButton());
    ASSERT_EQ (rig.overlay().getMarkers().size(), 33);
    EXPECT_NEAR (rig.slice (32), 31.0 / 32.0, positionTolerance);

    // Even after auto slice filled every slot, a right click adds nothing.
    rig.rightClickAt (rig.overlayPoint (0.99));
    EXPECT_EQ (rig.overlay().getMarkers().size(), 33);
}

// The second drag moves whichever marker is named 1 after the first drag has renumbered them.
TEST (SliceMarkers, DragKeepsTheCentreOverTheWaveformAndTheMarkerOnItsRow)
{
    SliceEditorRig rig;
    rig.loadModel ({ { slice (1), 0.5 } });
    // The row the marker sits on before any drag. A vertical drag must never take it lower than
    // this.
    const auto rowY = rig.marker ("1")->getY();

    // The drag goes 5000 pixels right and 300 down, far past the 1000-pixel waveform and the
    // 200-pixel editor. The marker passes E and becomes last, so it is read with getLast. Its
    // position must clamp to exactly 1.0, and its y must stay between 0 and its row.
    rig.dragMarker ("1", 5000.0f, 300.0f);
    EXPECT_EQ (rig.overlay().getMarkers().getLast()->getPosition(), 1.0);
    EXPECT_GE (rig.overlay().getMarkers().getLast()->getY(), 0);
    EXPECT_LE (rig.overlay().getMarkers().getLast()->getY(), rowY);

    // The drag goes far left and up. The marker then named 1 must clamp to exactly 0.0, and its y
    // must not go above 0.
    rig.dragMarker ("1", -5000.0f, -300.0f);
    EXPECT_EQ (rig.markers().front().second, 0.0);
    EXPECT_GE (rig.overlay().getMarkers().getFirst()->getY(), 0);
}

TEST (SliceMarkers, AMarkerDraggedToTheLeftEdgeNeverStoresANegativePoint)
{
    // Window widths giving odd marker widths (13, 17, 21, 37), where half a marker is no whole
    // pixel, and the base width (18).
    for (const auto windowWidth : { 813, 1063, 1313, 2313, 1176 })
    {
        // Labels each failure with the window width being tested.
        const auto context = "window width " + std::to_string (windowWidth);
        // The window width changes the marker width while the waveform stays 1000 pixels wide.
        SliceEditorRig rig ({}, windowWidth);
        rig.loadModel ({ { slice (1), 0.2 }, { slice (2), 0.5 } });

        // The centre stops on the waveform's first pixel (at 0, or half a pixel in).
        rig.dragMarker ("2", -5000.0f);
        // After the drag, the dragged marker is first and the old 1 at 0.2 has become 2.
        const auto first = rig.slice (1);
        // The stored point must lie at 0 or inside the first pixel (1/1000), never below 0, even
        // when half a marker is no whole pixel.
        EXPECT_GE (first, 0.0) << context;
        EXPECT_LT (first, 0.001) << context;
        expectMarkersAndTree (rig, { { "1", first }, { "2", 0.2 }, { "E", 1.0 } }, context);

        // Reopening the window reads every slice back.
        rig.overlay().rebuildFromModel();
        expectMarkersAndTree (rig, { { "1", first }, { "2", 0.2 }, { "E", 1.0 } }, context + ", reopened");
    }
}

TEST (SliceMarkers, ALayoutPassDuringADragWritesThePointsInOrder)
{
    SliceEditorRig rig;
    rig.loadModel ({ { slice (1), 0.2 }, { slice (2), 0.4 }, { slice (3), 0.6 }, { end(), 0.8 } });

    // "2" pressed and dragged past "3" (the waveform is 1000 pixels wide), not yet released.
    auto& marker = *rig.marker ("2");
    // Left-button modifiers make the synthetic press and drags count as a primary-button drag.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> head ((float) marker.getWidth() * 0.5f, 6.0f);
    // The press point is kept in global coordinates because the marker moves during the drag.
    // local converts it back against the marker's current position for each event.
    const auto pressedAt = marker.localPointToGlobal (head);
    const auto mouseAt = pressedAt.translated (300.0f, 0.0f);
    const auto local = [&marker] (juce::Point<float> global) { return marker.getLocalPoint (nullptr, global); };

    // Press on the head centre, then one drag event 300 pixels right, with no release yet.
    marker.mouseDown (kerfmill::test::makeMouseEvent (marker, head, left));
    marker.mouseDrag (kerfmill::test::makeMouseEvent (marker, local (mouseAt), left, 1, true, local (pressedAt)));

    // A layout pass meanwhile (a resize, a marker edit) keeps the stored points in order.
    rig.overlay().resized();
    // Strict order is required: the slots written during the pass must not cross while 2 sits
    // beyond 3.
    EXPECT_LT (rig.slice (1), rig.slice (2));
    EXPECT_LT (rig.slice (2), rig.slice (3));
    EXPECT_LT (rig.slice (3), rig.sliceEnd());

    // The drag goes on and the release commits it.
    marker.mouseDrag (kerfmill::test::makeMouseEvent (marker, local (mouseAt), left, 1, true, local (pressedAt)));
    marker.mouseUp (kerfmill::test::makeMouseEvent (marker, local (mouseAt), {}, 1, true, local (pressedAt)));
    const auto markers = rig.markers();
    ASSERT_EQ (markers.size(), 4u);
    EXPECT_EQ (markers[2].first, "3");
    // 0.4 + 300/1000 = 0.7. The dragged marker is renumbered to 3 and sits third in the list.
    EXPECT_NEAR (markers[2].second, 0.7, 0.01);
    // After the release, the tree holds exactly the marker positions.
    for (int k = 1; k <= 3; ++k)
        EXPECT_DOUBLE_EQ (rig.slice (k), markers[(size_t) k - 1].second);
}

TEST (SliceMarkers, AWaveformWithoutWidthWritesNoPositionFromPixels)
{
    SliceEditorRig rig;
    rig.loadModel ({ { slice (1), 0.5 } });
    // An editor 2 pixels wide leaves the overlay with no width, which the next line confirms.
    rig.editor->setSize (2, 100); // the waveform gets no width
    ASSERT_EQ (rig.overlay().getWidth(), 0);

    // With no width, no pixel can become a fraction, so this click and right click must leave the
    // model as loaded.
    kerfmill::test::click (*rig.marker ("1"), { 5.0f, 5.0f });
    kerfmill::test::rightClick (rig.overlay(), { 0.0f, 50.0f });
    expectMarkersAndTree (rig, { { "1", 0.5 }, { "E", 1.0 } }, "no width");
}

TEST (SliceMarkers, AutoSliceDividesUpToTheEndMarker)
{
    struct Case
    {
        // The description printed with each case's failures.
        const char* what;
        Model model;
        // The slice size item selected in the panel before Slice is clicked.
        int itemId;
        Markers expected;
    };

    const std::vector<Case> cases {
        { "4 up to 0.8", { { slice (1), 0.1 }, { slice (2), 0.5 }, { end(), 0.8 } }, 2,
          { { "1", 0.0 }, { "2", 0.2 }, { "3", 0.4 }, { "4", 0.6 }, { "E", 0.8 } } },
        { "-- changes nothing", { { slice (1), 0.5 } }, 1, { { "1", 0.5 }, { "E", 1.0 } } },
        { "end below 0.01 is held at 0.01", { { end(), 0.004 } }, 2,
          { { "1", 0.0 }, { "2", 0.0025 }, { "3", 0.005 }, { "4", 0.0075 }, { "E", 0.01 } } },
        { "end beyond the sample is held at 1", { { end(), 5.0 } }, 2,
          { { "1", 0.0 }, { "2", 0.25 }, { "3", 0.5 }, { "4", 0.75 }, { "E", 1.0 } } },
    };

    // Worked example: with E at 0.8 and 4 slices, each part is 0.2 long, so the markers sit at 0,
    // 0.2, 0.4, 0.6, with E at 0.8. An end of 0.004 is held at 0.01, which gives steps of 0.0025.
    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        rig.loadModel (c.model);
        auto& panel = rig.editor->getAutoSliceCtrlPanel();
        panel.getSliceSizeBox().setSelectedId (c.itemId);
        kerfmill::test::clickButton (panel.getSliceButton());

        expectMarkersAndTree (rig, c.expected, c.what);
        // After every Slice click the box goes back to "--", including the case that changes
        // nothing.
        EXPECT_EQ (panel.getSliceSizeBox().getText(), "--") << c.what;
    }
}

TEST (SliceMarkers, DeleteAllLeavesOnlyTheEndMarkerWhereItWas)
{
    SliceEditorRig rig;
    rig.loadModel ({ { slice (1), 0.2 }, { slice (2), 0.4 }, { end(), 0.8 } });
    // The delete-all button clears every slice point but keeps the end point at 0.8 instead of
    // resetting it to 1.
    kerfmill::test::clickButton (rig.editor->getAutoSliceCtrlPanel().getDeleteAllButton());
    expectMarkersAndTree (rig, { { "E", 0.8 } }, "delete all");
}

TEST (SliceMarkers, PanelOutsideASliceEditorOnlyResetsItsBox)
{
    // A panel with no slice editor around it. Its buttons must do no more than reset the box.
    AutoSliceCtrlPanel panel;
    panel.setSize (300, 30);
    panel.setVisible (true);
    panel.getSliceSizeBox().setSelectedId (5);
    kerfmill::test::clickButton (panel.getSliceButton());
    kerfmill::test::clickButton (panel.getDeleteAllButton());
    // The box returns to the no-slice item even with no editor to act on.
    EXPECT_EQ (panel.getSliceSizeBox().getSelectedId(), AutoSliceCtrlPanel::noSliceItemId);
}

TEST (SliceMarkers, WidthFollowsTheWindowNotTheZoom)
{
    struct Case { int windowWidth; int markerWidth; };
    // Expected marker widths per window width. The 400 and 10 cases share 10, and zoom 7 below
    // must not change any of them.
    for (const auto& c : { Case { 1176, 18 }, Case { 2352, 37 }, Case { 400, 10 }, Case { 10, 10 } })
    {
        SliceEditorRig rig ({}, c.windowWidth);
        EXPECT_EQ (rig.overlay().getMarkerWidth(), c.markerWidth) << c.windowWidth;

        rig.editor->getZoomFactorLabel().setText ("7", juce::sendNotificationSync);
        EXPECT_EQ (rig.overlay().getMarkerWidth(), c.markerWidth) << c.windowWidth;
        EXPECT_EQ (rig.marker ("E")->getWidth(), c.markerWidth) << c.windowWidth;
    }

    // A window resize that leaves the slice editor's own size as it was still reaches them.
    SliceEditorRig rig;
    // One rig resized only through its window, with the editor's bounds left unchanged, must still
    // update the markers' width.
    for (const auto& c : { Case { 2352, 37 }, Case { 588, 10 }, Case { 1176, 18 } })
    {
        rig.window.setSize (c.windowWidth, SliceEditorRig::windowHeight);
        EXPECT_EQ (rig.marker ("E")->getWidth(), c.markerWidth) << c.windowWidth;
    }
}

TEST (SliceMarkers, EditsReachTheEngineOfARealProcessor)
{
    ProcessorWithSliceEditor rig;
    auto& processor = rig.processor;
    auto& overlay = rig.editor.getSlicePointsOverlay();
    const auto& store = processor.engine->getPatternStore();
    // The overlay is 1000 pixels wide, so right clicks at x 250 and 500 store 0.25 and 0.5.
    kerfmill::test::rightClick (overlay, { 250.0f, 100.0f });
    kerfmill::test::rightClick (overlay, { 500.0f, 100.0f });

    // The engine's pattern store holds the same values, slot for slot, as the tree.
    EXPECT_DOUBLE_EQ (store.slicePositions[0].load(), 0.25);
    EXPECT_DOUBLE_EQ (store.slicePositions[1].load(), 0.5);
    EXPECT_EQ (processor.engine->getSequencer().getNumSlices(), 2);

    // A restored state changes the model; the window then rebuilds the markers from it.
    auto state = processor.getXmlStateForSaveingPreset();
    // The restored state holds its slices in reverse order.
    state.setAttribute (SliceData::sliceId (1), 0.6);
    state.setAttribute (SliceData::sliceId (2), 0.3);
    processor.loadStateFromXML (&state);
    // Rebuilds the markers from the model, as the window does after a state load.
    overlay.rebuildFromModel();

    // The engine gets the points sorted: 0.3 in the first slot, then 0.6, matching marker 1 at
    // 0.3.
    EXPECT_DOUBLE_EQ (store.slicePositions[0].load(), 0.3);
    EXPECT_DOUBLE_EQ (store.slicePositions[1].load(), 0.6);
    EXPECT_EQ (overlay.getMarkers().getFirst()->getName(), "1");
    EXPECT_DOUBLE_EQ (overlay.getMarkers().getFirst()->getPosition(), 0.3);
}

TEST (SliceMarkers, WindowEngineAndStateReaderReadEveryStoredValueAlike)
{
    struct Case
    {
        const char* attribute;
        const char* text;    // nullptr: the attribute is missing
        double expected;     // -1: an empty slot
    };

    const std::vector<Case> cases {
        { "slice1", "0.25", 0.25 },   { "slice1", "-1", -1.0 },     { "slice1", "-0.0002", 0.0 },
        { "slice1", "-3", 0.0 },      { "slice1", "1.5", 1.0 },     { "slice1", "nan", -1.0 },
        { "slice1", "-inf", -1.0 },   { "slice1", "abc", 0.0 },     { "slice1", nullptr, -1.0 },
        { "slice1", "1e300", -1.0 },  { "slice1", "-1e300", -1.0 }, // too large for a float: missing
        { "sliceEnd", "0.75", 0.75 }, { "sliceEnd", "-1", 1.0 },    { "sliceEnd", "-0.0002", 0.0 },
        { "sliceEnd", "7", 1.0 },     { "sliceEnd", "inf", 1.0 },   { "sliceEnd", nullptr, 1.0 },
        { "sliceEnd", "1e300", 1.0 }, { "sliceEnd", "-1e300", 1.0 },
    };

    for (const auto& c : cases)
    {
        // Shows the attribute and its text, or "(missing)", with every failure.
        const auto context = std::string (c.attribute) + " = " + (c.text != nullptr ? c.text : "(missing)");
        const juce::Identifier id (c.attribute);
        // Selects which engine slot to read and which marker to compare: the last for the end
        // point, otherwise the first.
        const auto isEnd = id == SliceData::sliceEndId;

        ProcessorWithSliceEditor rig;
        auto& processor = rig.processor;
        auto& editor = rig.editor;

        const auto& store = processor.engine->getPatternStore();
        const auto& markers = editor.getSlicePointsOverlay().getMarkers();
        // Slot 0 for slice1, or the engine's end-point slot for sliceEnd.
        const auto engineValue = [&] { return store.slicePositions[isEnd ? (size_t) StepData::endPointIndex : 0].load(); };
        // Reads the value back through the state writer, as a saved preset would hold it.
        const auto savedValue = [&] { return processor.getXmlStateForSaveingPreset().getDoubleAttribute (id); };
        // In the default model, the end point has only E, and an empty slice1 also leaves only E.
        // Otherwise there are two markers.
        const auto expectWindowAgrees = [&] (const char* how)
        {
            const auto emptySlice = ! isEnd && c.expected == SliceData::emptySlot;
            ASSERT_EQ (markers.size(), isEnd || emptySlice ? 1 : 2) << context << ", " << how;
            if (! emptySlice)
                EXPECT_EQ ((isEnd ? markers.getLast() : markers.getFirst())->getPosition(), c.expected) << context << ", " << how;
        };

        // Through the state reader (a host restore); the open window follows.
        auto state = processor.getXmlStateForSaveingPreset();
        // Puts the raw text into the attribute, or removes the attribute to test the missing case.
        if (c.text != nullptr)
            state.setAttribute (id, c.text);
        else
            state.removeAttribute (id);
        juce::MemoryBlock block;
        // Goes through the binary form and setStateInformation, the path a host restore takes.
        juce::AudioProcessor::copyXmlToBinary (state, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ ((double) processor.sliceData.slicePoints[id], c.expected) << context << ", state reader";
        EXPECT_EQ (engineValue(), c.expected) << context << ", restored, engine";
        // Pumps the message loop before the window is checked, so the window has had time to
        // follow the restore.
        kerfmill::test::pumpFor (20);
        expectWindowAgrees ("restored");

        // Written into the model as it stands: the engine, the state writer and the window read
        // it themselves.
        processor.sliceData.slicePoints.setProperty (id, 0.5, nullptr);
        // The write of 0.5 just before this makes sure this write changes the property, whatever
        // the restore left there. The raw text or removal then goes into the model unread.
        if (c.text != nullptr)
            processor.sliceData.slicePoints.setProperty (id, juce::String (c.text), nullptr);
        else
            processor.sliceData.slicePoints.removeProperty (id, nullptr);
        // The engine and the state writer must apply the same reading rules to the raw text as the
        // state reader did.
        EXPECT_EQ (engineValue(), c.expected) << context << ", in the model, engine";
        EXPECT_EQ (savedValue(), c.expected) << context << ", in the model, saved state";
        // The window reads the raw model too, and must agree.
        editor.getSlicePointsOverlay().rebuildFromModel();
        expectWindowAgrees ("in the model");
    }
}
