/*
 * Drives the slice, shape and division pickers through the editor. A click on a row cell opens a
 * CallOutBox holding a ZvStepPickerPanel, and a button click in that panel sets the step's combo
 * box and parameter and closes the call-out. The helpers find the panel (unwrapping the shape
 * picker's WavePanelViewPort), count visible call-outs and report which button is on.
 * EditorGridRig supplies the editor the call-outs appear in, and a bare GridRig inside a plain
 * window is checked to open none. Other cases pin the pop-up sizes at three editor widths and the
 * colours painted on the on button.
 */
#include <gtest/gtest.h>
#include "GridTestRig.h"
#include "views/StepSlicePanel.h"
#include "views/WavePanelViewPort.h"

using namespace kerfmill::test;

namespace
{
    /** Counts the change notifications a combo box sends. */
    struct ChangeCounter : public juce::ComboBox::Listener
    {
        int changes = 0;
        // Every comboBoxChanged callback is counted, so a choice that sends no notification leaves
        // the count at zero.
        void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    };

    /** The picker panel inside an open call-out (the shape picker's sits in a viewport). */
    ZvStepPickerPanel* findPanel (juce::CallOutBox& callOut)
    {
        // Only the first child is examined. Content that is neither a wrapper nor a panel yields
        // nullptr through the final dynamic_cast.
        auto* content = callOut.getChildComponent (0);
        if (auto* wrapper = dynamic_cast<WavePanelViewPort*> (content))
            return &wrapper->getPanel();
        return dynamic_cast<ZvStepPickerPanel*> (content);
    }

    int countOpenCallOuts (juce::Component& editor)
    {
        int open = 0;
        // Hidden call-outs are skipped, so only visible boxes count.
        for (auto* child : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                ++open;
        return open;
    }

    int onButton (const ZvStepPickerPanel& panel)
    {
        // Returns the lowest index whose button is toggled on, or -1 when none is.
        for (int i = 0; i < panel.getNumButtons(); ++i)
            if (panel.getButton (i)->getToggleState())
                return i;
        return -1;
    }
}

TEST (GridPickers, ASliceChosenInTheCallOutReachesTheStepsParameter)
{
    EditorGridRig rig;
    auto& row = rig.grid->sliceRow;
    const auto step = 3;

    // Button indices map one to one onto slice values, so button 32 writes 32.0. The final choice
    // leaves step 3 at 0.
    const std::pair<int, float> choices[] = { { 4, 4.0f }, { 32, 32.0f }, { 35, 35.0f }, { 0, 0.0f } };
    for (const auto& [button, value] : choices)
    {
        click (row, GridRig::cellCentre (row, step));
        auto* callOut = rig.waitForCallOut();
        ASSERT_NE (callOut, nullptr) << button;
        auto* panel = findPanel (*callOut);
        ASSERT_NE (panel, nullptr);
        ASSERT_EQ (panel->getNumButtons(), 36);

        clickButton (*panel->getButton (button));
        // Polls until both the step's parameter holds the chosen value and no call-out is found.
        EXPECT_TRUE (pumpUntil ([&] { return rig.plain (ParamIndex::sliceStep + step) == value && rig.findCallOut() == nullptr; }))
            << button;
        // The combo box shows the same index and no longer reports an open popup.
        EXPECT_EQ (row.steps[step]->getSelectedItemIndex(), button);
        EXPECT_FALSE (row.steps[step]->isPopupActive());
    }

    // No other step moved.
    auto lane = rig.lane (ParamIndex::sliceStep);
    // Overwriting step 3 with 35 makes the expected lane uniform, so any other step that moved off
    // 35 fails the comparison.
    lane[(size_t) step] = 35.0f;
    EXPECT_EQ (lane, std::vector<float> (16, 35.0f));
}

TEST (GridPickers, TheCallOutShowsTheCurrentItemAndChoosingItAgainChangesNothing)
{
    EditorGridRig rig;
    auto& box = *rig.grid->sliceRow.steps[6];
    rig.setPlain (ParamIndex::sliceStep + 6, 12.0f);
    ChangeCounter counter;
    box.addListener (&counter);

    click (rig.grid->sliceRow, GridRig::cellCentre (rig.grid->sliceRow, 6));
    auto* callOut = rig.waitForCallOut();
    ASSERT_NE (callOut, nullptr);
    auto& panel = *findPanel (*callOut);
    // Value 12 lights button 12, whose name is "Slice 13" (index plus one). Button 33 is one of
    // the dashed entries.
    EXPECT_EQ (onButton (panel), 12);
    EXPECT_EQ (panel.getButton (12)->getName(), "Slice 13");
    EXPECT_EQ (panel.getButton (33)->getButtonText(), "--------");

    clickButton (*panel.getButton (12));
    EXPECT_EQ (onButton (panel), 12);   // a radio button stays on
    EXPECT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
    pumpFor (30);
    // Reselecting the current item sends no combo box change and leaves the parameter at 12, even
    // after 30 more of pumping.
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (rig.plain (ParamIndex::sliceStep + 6), 12.0f);
    box.removeListener (&counter);
}

TEST (GridPickers, ACallOutClosedWithoutAChoiceOpensAgainOnTheNextClick)
{
    EditorGridRig rig;
    auto& row = rig.grid->sliceRow;

    click (row, GridRig::cellCentre (row, 0));
    auto* callOut = rig.waitForCallOut();
    ASSERT_NE (callOut, nullptr);
    callOut->dismiss();
    ASSERT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
    // After a dismiss without a choice, the box still reports its popup as active, yet the next
    // click must still open a new call-out.
    EXPECT_TRUE (row.steps[0]->isPopupActive());

    click (row, GridRig::cellCentre (row, 0));
    EXPECT_NE (rig.waitForCallOut(), nullptr);
}

TEST (GridPickers, PressesWhileACallOutIsPendingOrOpenOpenNoSecondOne)
{
    EditorGridRig rig;
    // These rows have no bounds in the grid, so they are placed here to receive clicks.
    rig.grid->shapeRow.setBounds (0, 0, 1000, 60);
    rig.grid->divRow.setBounds (0, 0, 1000, 60);

    const std::pair<const char*, ZvGridCompBase*> rows[] = { { "slice", &rig.grid->sliceRow },
                                                             { "shape", &rig.grid->shapeRow },
                                                             { "division", &rig.grid->divRow } };
    for (const auto& [name, row] : rows)
    {
        SCOPED_TRACE (name);
        const auto cell = GridRig::cellCentre (*row, 2);

        // Two presses before the message loop runs, then one while the call-out is open.
        click (*row, cell);
        click (*row, cell);
        auto* callOut = rig.waitForCallOut();
        ASSERT_NE (callOut, nullptr);
        click (*row, cell);
        pumpFor (50);
        // Three presses produce one call-out: neither the queued second press nor the press made
        // while it is open adds another.
        EXPECT_EQ (countOpenCallOuts (*rig.editor), 1);

        clickButton (*findPanel (*callOut)->getButton (5));
        EXPECT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
        // getStepControl returns a Component, so the result is cast to a combo box. Button 5
        // selects item index 5 in each of the three rows.
        EXPECT_EQ (dynamic_cast<juce::ComboBox*> (row->getStepControl (2))->getSelectedItemIndex(), 5);

        // The next press opens it again.
        click (*row, cell);
        ASSERT_NE (rig.waitForCallOut(), nullptr);
        // Dismissing here lets the next row's run start with no call-out.
        rig.findCallOut()->dismiss();
        ASSERT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
    }
}

TEST (GridPickers, APickerOutsideAnEditorOpensNothing)
{
    GridRig rig;
    juce::Component window;
    window.setSize (1200, 500);
    window.addAndMakeVisible (*rig.grid);

    click (rig.grid->sliceRow, GridRig::cellCentre (rig.grid->sliceRow, 2));
    // The cell is clicked as in the editor tests, but with only a plain window as parent, no
    // CallOutBox child appears and step 2 keeps 35.
    pumpFor (50);
    for (auto* child : window.getChildren())
        EXPECT_EQ (dynamic_cast<juce::CallOutBox*> (child), nullptr);
    EXPECT_EQ (rig.plain (ParamIndex::sliceStep + 2), 35.0f);
    // Detaches the grid from the window, which is declared after the rig and so is destroyed
    // first.
    window.removeChildComponent (rig.grid.get());
}

TEST (GridPickers, PopUpsScaleWithTheEditorsWidth)
{
    struct Case
    {
        // An empty rectangle in a case means that part is not checked. Rectangles built from two
        // numbers are a size at the origin.
        int editorWidth;
        juce::Rectangle<int> slicePanel, firstSliceCell;
        juce::Rectangle<int> shapeWrapper, shapePanel, firstShapeCell;
        juce::Rectangle<int> divPanel, firstDivCell;
    };
    const Case cases[] = {
        { 1176, { 354, 247 }, { 5, 7, 85, 25 }, { 354, 247 }, { 346, 494 }, { 7, 7, 82, 36 }, { 284, 85 }, { 2, 1, 69, 41 } },
        { 588, { 178, 124 }, {}, { 178, 124 }, {}, {}, {}, {} },
        { 2352, { 706, 494 }, {}, { 706, 494 }, {}, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        EditorGridRig rig;
        // Keeps the 1176 by 530 proportion, so width 588 gives height 265 and width 2352 gives
        // 1060.
        rig.editor->setSize (c.editorWidth, 530 * c.editorWidth / 1176);

        // The division and shape rows get no bounds in the grid: give them some to click on.
        rig.grid->divRow.setBounds (0, 0, 1000, 60);
        rig.grid->shapeRow.setBounds (0, 0, 1000, 60);

        // open expects a call-out but only reports a missing one, while close polls until no
        // call-out is found so the next open starts clean.
        const auto open = [&] (ZvGridCompBase& row) -> juce::CallOutBox& {
            click (row, GridRig::cellCentre (row, 1));
            auto* callOut = rig.waitForCallOut();
            EXPECT_NE (callOut, nullptr);
            return *callOut;
        };
        const auto close = [&] (juce::CallOutBox& callOut) {
            callOut.dismiss();
            pumpUntil ([&] { return rig.findCallOut() == nullptr; });
        };

        auto& slice = open (rig.grid->sliceRow);
        auto* slicePanel = findPanel (slice);
        // The slice panel grows with the width: 354 by 247 at 1176, 178 by 124 at 588, and 706 by
        // 494 at 2352.
        EXPECT_EQ (slicePanel->getLocalBounds(), c.slicePanel) << c.editorWidth;
        if (! c.firstSliceCell.isEmpty())
            EXPECT_EQ (slicePanel->getButton (0)->getBounds(), c.firstSliceCell);
        EXPECT_EQ (slice.findColour (juce::BubbleComponent::outlineColourId), juce::Colour (0xff202020));
        close (slice);

        auto& shape = open (rig.grid->shapeRow);
        // The wrapper takes the slice panel's size. At width 1176 the shape panel inside it is 346
        // by 494, twice the wrapper's height.
        EXPECT_EQ (shape.getChildComponent (0)->getLocalBounds(), c.shapeWrapper) << c.editorWidth;
        EXPECT_EQ (shape.findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xff32322f));
        auto* shapePanel = findPanel (shape);
        // The shape picker holds 52 buttons at every width checked.
        EXPECT_EQ (shapePanel->getNumButtons(), 52);
        if (! c.shapePanel.isEmpty())
        {
            EXPECT_EQ (shapePanel->getLocalBounds(), c.shapePanel);
            EXPECT_EQ (shapePanel->getButton (0)->getBounds(), c.firstShapeCell);
        }
        close (shape);

        // The division picker is checked only at width 1176, where its panel is 284 by 85 with 8
        // buttons.
        if (! c.divPanel.isEmpty())
        {
            auto& div = open (rig.grid->divRow);
            auto* divPanel = findPanel (div);
            EXPECT_EQ (divPanel->getLocalBounds(), c.divPanel);
            EXPECT_EQ (divPanel->getButton (0)->getBounds(), c.firstDivCell);
            EXPECT_EQ (divPanel->getNumButtons(), 8);
            close (div);
        }
    }
}

TEST (GridPickers, ShapeAndDivisionButtonsSelectTheirItems)
{
    EditorGridRig rig;
    auto& shapeRow = rig.grid->shapeRow;
    auto& divRow = rig.grid->divRow;
    shapeRow.setBounds (0, 0, 1000, 60);
    divRow.setBounds (0, 0, 1000, 60);

    // Shape button 49 and division button 5 are chosen on step 7.
    const std::pair<ZvGridCompBase*, int> cases[] = { { &shapeRow, 49 }, { &divRow, 5 } };
    for (const auto& [row, button] : cases)
    {
        click (*row, GridRig::cellCentre (*row, 7));
        auto* callOut = rig.waitForCallOut();
        ASSERT_NE (callOut, nullptr);
        EXPECT_EQ (onButton (*findPanel (*callOut)), -1);   // these rows start without a selection
        clickButton (*findPanel (*callOut)->getButton (button));
        EXPECT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
        auto* box = dynamic_cast<juce::ComboBox*> (row->getStepControl (7));
        // Items carry IDs one above their index, so button 49 gives ID 50 and division button 5
        // gives ID 6.
        EXPECT_EQ (box->getSelectedId(), button + 1);
    }
}

TEST (GridPickers, SnapshotsOfThePopUpsAndTheBoxFaces)
{
    ZvCLAF_Base editorLookAndFeel;
    ZvCLAF_Base::makeDefault (&editorLookAndFeel);
    const juce::ScopeGuard restoreDefault { [] { ZvCLAF_Base::makeDefault (nullptr); } };

    EditorGridRig rig;
    auto& grid = *rig.grid;
    grid.divRow.setBounds (0, 0, 1000, 60);
    grid.shapeRow.setBounds (0, 0, 1000, 60);
    for (int step = 0; step < 16; ++step)
    {
        // Step 1 gets division index 1 and shape index 3 (1*3%52), and the line below gives it
        // slice 9. Those are the on buttons expected when step 1's pickers open.
        grid.divRow.steps[step]->setSelectedItemIndex (step % 8, juce::dontSendNotification);
        grid.shapeRow.steps[step]->setSelectedItemIndex (step * 3 % 52, juce::dontSendNotification);
    }
    rig.setPlain (ParamIndex::sliceStep + 1, 9.0f);

    // The row faces are snapshotted before any picker opens.
    saveSnapshot (grid.divRow, "grid-division-row");
    saveSnapshot (grid.shapeRow, "grid-shape-row");

    struct Case
    {
        ZvGridCompBase& row;
        const char* name;
        int onButton;
        juce::Colour onColour;
    };
    const Case cases[] = { { grid.sliceRow, "picker-slice", 9, juce::Colour (0xff03a5a5) },
                           { grid.divRow, "picker-division", 1, juce::Colour (0xffb9951b) },
                           { grid.shapeRow, "picker-shape", 3, juce::Colour (0xffde9143) } };

    for (const auto& c : cases)
    {
        click (c.row, GridRig::cellCentre (c.row, 1));
        auto* callOut = rig.waitForCallOut();
        ASSERT_NE (callOut, nullptr) << c.name;
        auto& panel = *findPanel (*callOut);
        // Only the call-out's content is snapshotted, so pixel coordinates are relative to that
        // content.
        const auto image = saveSnapshot (*callOut->getChildComponent (0), c.name);

        const auto onCell = panel.getButton (c.onButton)->getBounds();
        // The on button is filled with its on colour (sampled inside it, off its text or icon).
        EXPECT_EQ (image.getPixelAt (onCell.getX() + 2, onCell.getY() + 2), c.onColour) << c.name;
        callOut->dismiss();
        ASSERT_TRUE (pumpUntil ([&] { return rig.findCallOut() == nullptr; }));
    }
}
