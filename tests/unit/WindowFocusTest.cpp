// The window's keyboard focus as its dialogs, menus and pickers close, in a window on the
// desktop driven by the window system's own mouse and key events. Each test runs on a display of
// its own: the focus belongs to the whole display.
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "core/ZvPresetStore.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"
#include "editor/SeqCtrlPanel.h"
#include "host/OwnDisplay.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/ZvStepPickerPanel.h"

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;

namespace
{
    constexpr int settleMs = 3000;
    constexpr int openingFocusEventsMs = 500;

    /** True when `c` shows to the user: it and its parents are visible, and some of it lies
        inside each parent (a panel slid out of the window shows nothing). */
    bool showsToTheUser (const juce::Component& c)
    {
        if (! c.isShowing())
            return false;

        auto area = c.getLocalBounds();
        for (auto* child = &c; auto* parent = child->getParentComponent(); child = parent)
        {
            area = parent->getLocalArea (child, area).getIntersection (parent->getLocalBounds());
            if (area.isEmpty())
                return false;
        }
        return ! area.isEmpty();
    }

    /** A processor with its window on the desktop, in front and with the keyboard focus, a
        preset in its preset folder, and our own dialogs in place of a dialog program. */
    struct FocusRig
    {
        FocusRig()
        {
            processor.presetLocation = presets.getFullPathName();
            ZvPresetStore (processor).saveAs (presets.getChildFile ("first"));

            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            editor->toFront (true);
            // The window manager's focus events of the window's opening come in a while after the
            // window system says the window has the focus: they move the focus too.
            pumpUntil ([this] { return editor->getPeer()->isFocused() && editor->hasKeyboardFocus (true); }, settleMs);
            pumpFor (openingFocusEventsMs);
        }

        ~FocusRig()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            if (auto* dialog = findOnDesktop<ZvChooserDialog>())
                dialog->cancel();
            pumpFor (100);
            editor.reset();
        }

        /** A press and a release of the left button at `at` of `c`, as the window system reports
            them: the framework's own mouse handling, the keyboard focus a click moves included.
            Far enough apart in time from the last click never to be part of a double click. */
        void clickAsTheSystemDoes (juce::Component& c, juce::Point<float> at)
        {
            auto* peer = c.getPeer();
            ASSERT_NE (peer, nullptr);
            const auto inPeer = peer->getComponent().getLocalPoint (&c, at);
            clickTime += 10 * juce::MouseEvent::getDoubleClickTimeout();
            for (const auto& mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods, juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, clickTime++);
        }

        void clickAsTheSystemDoes (juce::Component& c) { clickAsTheSystemDoes (c, c.getLocalBounds().toFloat().getCentre()); }

        /** A key pressed and released in the window that has the keyboard focus, as the window
            system reports it. */
        static void pressKey (const juce::KeyPress& key)
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
            ASSERT_NE (peer, nullptr) << "no keyboard focus";
            peer->handleKeyUpOrDown (true);
            peer->handleKeyPress (key);
            peer->handleKeyUpOrDown (false);
        }

        Kerfmill_UnitPanel& unitPanel() { return *editor->getMainPanel()->getUnitPanel(); }
        ZvGridCompBase& sliceRow() { return unitPanel().gridPanel->sliceRow; }

        /** The visible call-out over the window, or nullptr. */
        juce::CallOutBox* openCallOut()
        {
            for (auto* child : editor->getChildren())
                if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child); callOut != nullptr && callOut->isVisible())
                    return callOut;
            return nullptr;
        }

        /** Nothing of the window's is open: no dialog, alert, menu or call-out. */
        bool nothingOpen()
        {
            return findOnDesktop<ZvChooserDialog>() == nullptr && findOnDesktop<juce::AlertWindow>() == nullptr
                && juce::Component::getCurrentlyModalComponent() == nullptr && openCallOut() == nullptr;
        }

        juce::String stateText() { return processor.getXmlStateForSaveingPreset().toString(); }

        const ScopedDialogPath noDialogProgram;
        const juce::File presets { makeTempFolder ("focus presets") };
        KerfmillAudioProcessor processor;
        std::unique_ptr<Editor> editor { std::make_unique<Editor> (processor, processor.meterLeft, processor.meterRight) };
        juce::int64 clickTime = juce::Time::currentTimeMillis();
    };

    /** Our own chooser dialog once it is up with the focus in its name field. */
    ZvChooserDialog* waitForFocusedDialog()
    {
        ZvChooserDialog* dialog = nullptr;
        pumpUntil ([&] { return (dialog = findOnDesktop<ZvChooserDialog>()) != nullptr && dialog->getNameField().hasKeyboardFocus (false); },
                   settleMs);
        return dialog;
    }

    /** The pop-up menu once it is open. */
    juce::Component* waitForMenu()
    {
        juce::Component* menu = nullptr;
        pumpUntil ([&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; }, settleMs);
        return menu;
    }

    /** Something of the window that opens (true once it shows) and how the user closes it. */
    struct Case
    {
        const char* what;
        std::function<bool()> open;
        std::function<void()> close;
    };
}

// After Save as (Escape, Cancel or Save), Set Folder (Cancel or Choose), the main and preset menus
// (Escape or a choice) and a step picker (Escape or a step chosen) close, the keyboard focus rests
// on something the user sees, and neither Return nor the space bar then does anything: no dialog
// opens, nothing of the state changes. Each opens as the user opens it, by a click the window
// system reports.
TEST (WindowFocus, AfterADialogMenuOrPickerClosesReturnAndSpaceDoNothingUnaimed)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    FocusRig rig;
    ASSERT_TRUE (rig.editor->getPeer()->isFocused());
    auto& bar = rig.editor->getMenuPanel();

    const auto openSaveAs = [&] { rig.clickAsTheSystemDoes (bar.saveAsButton); return waitForFocusedDialog() != nullptr; };
    const auto openSetFolder = [&] { rig.editor->menuItemSelected (ZvPluginMenuItems::setPresetFolder); return waitForFocusedDialog() != nullptr; };
    const auto openMenu = [&] (juce::Button& button) { rig.clickAsTheSystemDoes (button); return waitForMenu() != nullptr; };
    const auto openPicker = [&]
    {
        auto& row = rig.sliceRow();
        rig.clickAsTheSystemDoes (row, row.getStepBounds().getRectangle (3).toFloat().getCentre());
        return pumpUntil ([&] { return rig.openCallOut() != nullptr; }, settleMs);
    };

    const auto dialog = [] { return findOnDesktop<ZvChooserDialog>(); };
    const auto escapeKey = juce::KeyPress (juce::KeyPress::escapeKey);

    const Case cases[] = {
        { "Save as, Escape", openSaveAs, [&] { FocusRig::pressKey (escapeKey); } },
        { "Save as, Cancel", openSaveAs, [&] { clickButton (dialog()->getCancelButton()); } },
        { "Save as, Save", openSaveAs, [&] { typeIntoNameField (*dialog(), "saved"); } },
        { "Set Folder, Cancel", openSetFolder, [&] { clickButton (dialog()->getCancelButton()); } },
        { "Set Folder, Choose", openSetFolder, [&] { clickButton (dialog()->getConfirmButton()); } },
        { "the main menu, Escape", [&] { return openMenu (bar.menuButton); }, [&] { FocusRig::pressKey (escapeKey); } },
        { "the preset menu, Escape", [&] { return openMenu (bar.presetButton); }, [&] { FocusRig::pressKey (escapeKey); } },
        { "the preset menu, a preset chosen", [&] { return openMenu (bar.presetButton); },
          [&]
          {
              FocusRig::pressKey (juce::KeyPress (juce::KeyPress::downKey));
              FocusRig::pressKey (juce::KeyPress (juce::KeyPress::returnKey));
          } },
        { "a step picker, Escape", openPicker, [&] { FocusRig::pressKey (escapeKey); } },
        { "a step picker, a step chosen", openPicker,
          [&] { clickButton (*dynamic_cast<ZvStepPickerPanel*> (rig.openCallOut()->getChildComponent (0))->getButton (7)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.open()) << "it did not open";
        c.close();
        ASSERT_TRUE (pumpUntil ([&] { return rig.nothingOpen() && rig.editor->getPeer()->isFocused(); }, settleMs)) << "it did not close";
        // What follows the close by itself comes first: the focus events, a preset's modified mark.
        pumpFor (KerfmillAudioProcessor::presetModifiedDelayMs + 100);

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr) << "the window lost the keyboard focus";
        EXPECT_TRUE (focused == rig.editor.get() || rig.editor->isParentOf (focused)) << focused->getName();
        EXPECT_TRUE (showsToTheUser (*focused)) << "the focus rests on a hidden " << focused->getName() << " ("
                                                << focused->getComponentID() << ")";

        const auto before = rig.stateText();
        FocusRig::pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        FocusRig::pressKey (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
        pumpFor (300);
        EXPECT_TRUE (rig.nothingOpen()) << "Return or space opened something";
        EXPECT_EQ (rig.stateText(), before) << "Return or space changed the state";

        juce::PopupMenu::dismissAllActiveMenus();
        if (auto* opened = dialog())
            opened->cancel();
        if (auto* callOut = rig.openCallOut())
            callOut->dismiss();
        pumpUntil ([&] { return rig.nothingOpen(); }, settleMs);
    }
}

// A dialog, menu or picker opened while a control of the window has the keyboard focus gives it
// back to that control when it closes; the click that opens it leaves the focus where it was.
TEST (WindowFocus, TheFocusGoesBackWhereItWas)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    FocusRig rig;
    auto& startBox = rig.unitPanel().seqCtrlPanel.startBox;
    auto& bar = rig.editor->getMenuPanel();
    const auto escapeKey = juce::KeyPress (juce::KeyPress::escapeKey);

    const Case cases[] = {
        { "a step picker",
          [&]
          {
              auto& row = rig.sliceRow();
              rig.clickAsTheSystemDoes (row, row.getStepBounds().getRectangle (5).toFloat().getCentre());
              return pumpUntil ([&] { return rig.openCallOut() != nullptr; }, settleMs);
          },
          [&] { FocusRig::pressKey (escapeKey); } },
        { "the preset menu", [&] { rig.clickAsTheSystemDoes (bar.presetButton); return waitForMenu() != nullptr; },
          [&] { FocusRig::pressKey (escapeKey); } },
        { "Save as", [&] { rig.clickAsTheSystemDoes (bar.saveAsButton); return waitForFocusedDialog() != nullptr; },
          [&] { clickButton (findOnDesktop<ZvChooserDialog>()->getCancelButton()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startBox.grabKeyboardFocus();
        ASSERT_TRUE (startBox.hasKeyboardFocus (false));

        ASSERT_TRUE (c.open()) << "it did not open";
        c.close();
        ASSERT_TRUE (pumpUntil ([&] { return rig.nothingOpen() && rig.editor->getPeer()->isFocused(); }, settleMs)) << "it did not close";
        pumpFor (openingFocusEventsMs);

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ (focused, &startBox) << "the focus is on " << (focused != nullptr ? typeid (*focused).name() : "nothing");
    }
}
