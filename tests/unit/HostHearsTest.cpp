#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPresetStore.h"
#include "editor/PluginEditor.h"
#include "editor/SeqCtrlPanel.h"
#include "editor/WindowAttachments.h"
#include "support/EditorTestHelpers.h"
#include "support/HostStateBlocks.h"
#include "support/TestHelpers.h"
#include "support/WrapperRulesHost.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/ZvStepPickerPanel.h"
#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <typeinfo>

using namespace kerfmill::test;

// What a host hears of the plug-in, through a listener that follows the rules of the
// framework's VST3 wrapper: that the project changed, for every change a save holds beside the
// parameters' values, and every gesture it saw begin ending, whatever the host does meanwhile.
namespace
{
    /** A state to set, told apart from the processor's by its name and start step. */
    juce::MemoryBlock otherStateBlock (KerfmillAudioProcessor& processor)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("presetName", "From the host");
        state.setAttribute ("seq_strt", 3.0);
        state.setAttribute ("monomode", 0.0);
        return hostBlockOf (state);
    }

    /** The slice starts with start k moved a little. */
    void moveSliceStart (KerfmillAudioProcessor& processor, int k)
    {
        const auto points = processor.sliceData.readPoints();
        auto starts = points.starts;
        starts[(size_t) k] = 0.125 + 0.0625 * k;
        processor.sliceData.writePoints (starts, std::nullopt, points.replacementCount);
    }

    /** Makes snapshot 3's level of step 1 differ from every other snapshot's. */
    void setLevelOfSnapshot3 (KerfmillAudioProcessor& processor)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.getChildElement (3)->setAttribute ("grid_volstep1", 1.5);
        processor.loadStateFromXML (&state);
    }
}

//==============================================================================
// Every change of the window or the plug-in that changes what a save holds beside the host
// parameters' values marks the project modified once, after the change; parameter edits reach
// the host as edits instead; a host's set, its take, and a change that changes nothing mark
// nothing.
TEST (HostHears, TheProjectIsMarkedModifiedOnceByEveryChangeBesideTheParameters)
{
    const auto folder = makeTempFolder ("modified marks");
    const auto sample = writeWav (folder.getChildFile ("beat.wav"), 44100.0, 1, 4410, [] (int, int i) { return i % 100 < 50 ? 0.5f : -0.5f; });

    using Act = std::function<void (KerfmillAudioProcessor&, WrapperRulesHost&)>;
    struct Case
    {
        const char* what;
        std::function<void (KerfmillAudioProcessor&)> prepare;
        Act act;
        int marks;
    };

    // Most actions are the plug-in's own; the host's sets go through the host, which raises its
    // set-state flag around them as its wrapper does.
    const auto byPlugIn = [] (std::function<void (KerfmillAudioProcessor&)> action) -> Act
    {
        return [action] (KerfmillAudioProcessor& p, WrapperRulesHost&) { action (p); };
    };

    const auto nothing = [] (KerfmillAudioProcessor&) {};
    const Case cases[] = {
        { "Mono switched", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { p.setMonoMode (! p.isMonoModeOn()); }), 1 },
        { "a slice marker moved", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { moveSliceStart (p, 2); }), 1 },
        { "a sample chosen", nothing, byPlugIn ([&] (KerfmillAudioProcessor& p) { p.loadingNewSample (sample); }), 1 },
        { "the preset named", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { p.currentPresetName = "Named"; }), 1 },
        { "Save as", nothing,
          byPlugIn ([&] (KerfmillAudioProcessor& p) { ZvPresetStore (p).saveAs (folder.getChildFile ("saved as")); }), 1 },
        { "a snapshot copied onto another", setLevelOfSnapshot3, byPlugIn ([] (KerfmillAudioProcessor& p) { p.copySnapshot (3, 7); }), 1 },
        { "a snapshot copied onto the selected one", setLevelOfSnapshot3,
          byPlugIn ([] (KerfmillAudioProcessor& p) { p.copySnapshot (3, 0); }), 1 },
        { "the output locked", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { p.setOutputLocked (true); }), 1 },
        { "a preset loaded in the window", nothing,
          byPlugIn ([] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              state.setAttribute ("presetName", "Loaded");
              p.loadStateFromXML (&state);
          }),
          1 },
        { "a state pasted whose snapshots alone differ", nothing,
          byPlugIn ([] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              state.getChildElement (9)->setAttribute ("grid_volstep4", 0.25);
              p.loadStateFromXML (&state);
          }),
          1 },
        { "Mono switched to what it is", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { p.setMonoMode (p.isMonoModeOn()); }), 0 },
        { "the same state pasted", nothing,
          byPlugIn ([] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              p.loadStateFromXML (&state);
          }),
          0 },
        { "a snapshot copied onto an equal one", nothing, byPlugIn ([] (KerfmillAudioProcessor& p) { p.copySnapshot (5, 6); }), 0 },
        { "a parameter edited (and the preset's modified mark that follows)", nothing,
          byPlugIn ([] (KerfmillAudioProcessor& p) { p.setValueToValueTree (ParamIndex::revStep + 2, 1.0f); }), 0 },
        { "a snapshot selected by the host, and its recall", nothing,
          [] (KerfmillAudioProcessor&, WrapperRulesHost& host) { host.hostChanges (ParamIndex::patternSnap, 4.0f / 23.0f); }, 0 },
        { "a state the host set on its UI thread, and the turns after", nothing,
          [] (KerfmillAudioProcessor& p, WrapperRulesHost& host) { host.hostSets (otherStateBlock (p)); }, 0 },
        { "a state a host's thread set, and the message thread's take", nothing,
          [] (KerfmillAudioProcessor& p, WrapperRulesHost& host)
          {
              const auto block = otherStateBlock (p);
              std::thread ([&] { host.hostSets (block); }).join();
              p.takeLoadedState();
          },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KerfmillAudioProcessor processor;
        c.prepare (processor);
        pumpFor (KerfmillAudioProcessor::presetModifiedDelayMs + 100);

        WrapperRulesHost host (processor);
        c.act (processor, host);
        if (c.marks > 0)
            EXPECT_TRUE (pumpUntil ([&] { return host.modifiedMarks.load() >= c.marks; }));

        // Nothing more comes once the timers that follow an edit have run.
        pumpFor (KerfmillAudioProcessor::presetModifiedDelayMs + 100);
        EXPECT_EQ (host.modifiedMarks.load(), c.marks);
        EXPECT_EQ (host.modifiedMarksDuringSets.load(), 0);
    }
}

//==============================================================================
namespace
{
    /** A processor with its window, and the window's groove knob. */
    struct WindowRig
    {
        KerfmillAudioProcessor processor;
        std::unique_ptr<KerfmillAudioProcessorEditor> editor {
            std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight)
        };
        juce::Slider& knob { findChild<SeqCtrlPanel> (*editor)->shuffleKnob };
        const juce::Point<float> centre { knob.getLocalBounds().getCentre().toFloat() };

        void press() { knob.mouseDown (makeMouseEvent (knob, centre)); }

        void dragBy (float dy)
        {
            knob.mouseDrag (makeMouseEvent (knob, centre.translated (0.0f, dy), juce::ModifierKeys::leftButtonModifier, 1, true, centre));
        }

        void releaseAt (float dy)
        {
            knob.mouseUp (makeMouseEvent (knob, centre.translated (0.0f, dy), {}, 1, true, centre));
        }
    };
}

// The user drags a knob; the host has heard the gesture begin when it restores a state on its
// UI thread, before the message thread's next turn, while the gesture's end still waits: the end
// reaches the host after its set, never inside it, where its wrapper would drop it and keep the
// parameter touched for good.
TEST (HostHears, AGestureTheHostSawBeginEndsForItWhenTheHostSetsBeforeTheNextTurn)
{
    WindowRig rig;
    WrapperRulesHost host (rig.processor);
    const auto block = otherStateBlock (rig.processor);

    rig.press();
    rig.dragBy (-20.0f);
    ASSERT_TRUE (pumpUntil ([&] { return host.heardOf (ParamIndex::grooveAmount).contains ("begin p84"); }));

    rig.dragBy (-40.0f);
    rig.releaseAt (-40.0f);
    host.hostSets (block);
    EXPECT_TRUE (pumpUntil ([&] { return host.heardOf (ParamIndex::grooveAmount).contains ("end p84"); }));

    const auto heard = host.heardOf (ParamIndex::grooveAmount);
    EXPECT_EQ (heard[heard.size() - 1], "end p84") << heard.joinIntoString (", ");
    EXPECT_TRUE (host.dropped.isEmpty()) << "dropped inside the host's set: " << host.dropped.joinIntoString (", ");
    EXPECT_EQ (rig.processor.currentPresetName.toString(), "From the host");
}

// The host changes the parameter whose knob the user is dragging, on its UI thread: its wrapper
// hears of it inside the framework's callback (and knows it is the host's own), and the host
// never hears its own value back as an edit of the plug-in's.
TEST (HostHears, TheHostsOwnChangeDuringAGestureOfTheWindowIsNotEchoed)
{
    WindowRig rig;
    WrapperRulesHost host (rig.processor);
    auto* groove = rig.processor.getParameters()[ParamIndex::grooveAmount];

    rig.press();
    rig.dragBy (-30.0f);
    const auto hostValue = groove->getValue() > 0.5f ? 0.125f : 0.875f;
    host.hostChanges (ParamIndex::grooveAmount, hostValue);
    EXPECT_EQ (host.dropped.size(), 1) << "the host's own change did not reach its wrapper inside the callback";
    rig.releaseAt (-30.0f);
    EXPECT_TRUE (pumpUntil ([&] { return host.heardOf (ParamIndex::grooveAmount).contains ("end p84"); }));

    const auto echo = "p84=" + juce::String (groove->getValue());
    EXPECT_EQ (groove->getValue(), hostValue);
    EXPECT_FALSE (host.heard.contains (echo)) << host.heard.joinIntoString (", ");
    EXPECT_EQ (host.heardOf (ParamIndex::grooveAmount)[0], "begin p84");
    EXPECT_EQ (host.heardOf (ParamIndex::grooveAmount).strings.getLast(), "end p84");
}

//==============================================================================
namespace
{
    /** Every call a host's listener gets, from whichever thread, with the thread it came from. */
    struct EveryCallHeard : juce::AudioProcessorListener
    {
        explicit EveryCallHeard (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~EveryCallHeard() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            take ("p" + juce::String (index) + "=" + juce::String (value));
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { take ("begin p" + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { take ("end p" + juce::String (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        /** What parameter `index` was heard of, in order, and whether all of it came on `thread`. */
        std::pair<juce::StringArray, bool> of (int index, std::thread::id thread) const
        {
            const juce::ScopedLock sl (lock);
            const auto name = "p" + juce::String (index);
            juce::StringArray heard;
            bool onThread = true;
            for (const auto& [what, from] : calls)
            {
                if (what == "begin " + name || what == "end " + name || what.startsWith (name + "="))
                {
                    heard.add (what);
                    onThread = onThread && from == thread;
                }
            }
            return { heard, onThread };
        }

        size_t size() const
        {
            const juce::ScopedLock sl (lock);
            return calls.size();
        }

    private:
        void take (const juce::String& what)
        {
            const juce::ScopedLock sl (lock);
            calls.emplace_back (what, std::this_thread::get_id());
        }

        juce::AudioProcessor& processor;
        juce::CriticalSection lock;
        std::vector<std::pair<juce::String, std::thread::id>> calls;
    };
}

// The host closes the window while the user holds a press on the Shuffle knob, on a level bar
// and on an on/off step of the grid (the rows hold their steps' gestures until the release):
// every gesture ends for the host within the close, on the thread that closes it.
// Nothing of the window's is left for a later turn of the message loop, which the framework's
// VST3 wrapper runs on a thread of its own once the last view has gone (a host hears edit calls
// only on its UI thread).
TEST (HostHears, GesturesTheWindowHoldsEndWithinItsCloseOnTheClosingThread)
{
    WindowRig rig;
    EveryCallHeard host (rig.processor);
    auto& grid = *findChild<Kerfmill_GridSeqMain> (*rig.editor);
    auto& bars = grid.levRow;
    constexpr int step = 5;
    const auto bar = ParamIndex::volStep + step;
    const auto onOff = ParamIndex::onOffStep + step;
    const auto barAt = [&] (float fromTop)
    {
        const auto& b = *bars.steps[step];
        return juce::Point<float> ((float) b.getBounds().getCentreX(), (float) b.getY() + fromTop * (float) b.getHeight());
    };

    rig.press();
    rig.dragBy (-30.0f);
    bars.mouseDown (makeMouseEvent (bars, barAt (0.2f)));
    bars.mouseDrag (makeMouseEvent (bars, barAt (0.7f), juce::ModifierKeys::leftButtonModifier, 1, true, barAt (0.2f)));
    grid.onOffRow.mouseDown (makeMouseEvent (grid.onOffRow, grid.onOffRow.getStepBounds().getRectangle (step).toFloat().getCentre()));

    const auto closing = std::this_thread::get_id();
    const auto held = { (int) ParamIndex::grooveAmount, bar, onOff };
    ASSERT_TRUE (pumpUntil ([&]
    {
        return std::all_of (held.begin(), held.end(), [&] (int index) { return host.of (index, closing).first.contains ("begin p" + juce::String (index)); });
    }));

    rig.editor.reset();
    for (const auto index : held)
    {
        const auto [heard, onClosingThread] = host.of (index, closing);
        EXPECT_TRUE (isOneGesture (heard, index)) << "parameter " << index << " as the close returned: " << heard.joinIntoString (", ");
        EXPECT_TRUE (onClosingThread) << "parameter " << index;
    }

    const auto heardAtClose = host.size();
    pumpFor (100);
    EXPECT_EQ (host.size(), heardAtClose) << "the window's edits reached the host after its close";
}

//==============================================================================
// The whole window, control by control.
namespace
{
    /** The controls under `parent` that show a value (sliders, buttons, combo boxes), hidden ones
        included, in the order of the component tree. */
    void collectControls (juce::Component& parent, std::vector<juce::Component*>& controls)
    {
        for (auto* child : parent.getChildren())
        {
            if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr
                || dynamic_cast<juce::ComboBox*> (child) != nullptr)
                controls.push_back (child);

            collectControls (*child, controls);
        }
    }

    double valueOf (juce::Component& control)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            return slider->getValue();
        if (auto* button = dynamic_cast<juce::Button*> (&control))
            return button->getToggleState() ? 1.0 : 0.0;
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            return box->getSelectedItemIndex();
        return 0.0;
    }

    /** True when `control` and every parent up to `window` is visible and has a size: a user
        can reach it. */
    bool isShownIn (const juce::Component& window, const juce::Component& control)
    {
        for (auto* c = &control; c != &window; c = c->getParentComponent())
            if (c == nullptr || ! c->isVisible() || c->getBounds().isEmpty())
                return false;
        return true;
    }

    /** Whether `control` is bound to parameter `index` of `processor` through the window's
        attachments. */
    bool isBoundThroughTheWindow (const juce::Component& control, juce::AudioProcessor& processor, int index)
    {
        const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        return parameter != nullptr && WindowAttachment::getBoundParameterId (control) == parameter->getParameterID();
    }

    /** A processor with its window at the base size, and a host following the wrapper's rules
        that also checks nothing reaches it inside the framework's callback. */
    struct WindowWalk
    {
        KerfmillAudioProcessor processor;
        std::unique_ptr<KerfmillAudioProcessorEditor> editor {
            std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight)
        };
        WrapperRulesHost host { processor, true };
        std::vector<juce::Component*> controls;

        WindowWalk()
        {
            // Visible, as a host shows it, so that it hands presses to its children.
            editor->setVisible (true);
            collectControls (*editor, controls);
            pumpUntil ([this] { return editor->getFooterPanel()->isVisible(); });
        }

        ~WindowWalk()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            editor.reset();
            pumpFor (20);
        }

        /** The controls that follow parameter `index` at once when the host changes it as its
            own (its value is set back afterwards): the controls bound to it, and those that
            show a bound control's value at once. The host hears nothing of its own change. */
        std::vector<juce::Component*> followersOf (int index)
        {
            std::vector<double> before;
            for (auto* control : controls)
                before.push_back (valueOf (*control));

            const auto moved = [&]
            {
                std::vector<juce::Component*> changed;
                for (size_t i = 0; i < controls.size(); ++i)
                    if (valueOf (*controls[i]) != before[i])
                        changed.push_back (controls[i]);
                return changed;
            };

            auto* parameter = processor.getParameters()[index];
            const auto original = parameter->getValue();
            host.hostChanges (index, original < 0.5f ? 0.75f : 0.25f);
            auto followers = moved();

            host.hostChanges (index, original);
            EXPECT_TRUE (pumpUntil ([&] { return moved().empty(); })) << "parameter " << index << " did not come back";

            // What the host's changes ask of the plug-in (a snapshot's recall) is carried out by
            // the next change of the state: here, before what the host hears is forgotten.
            processor.changeState (nullptr);
            EXPECT_TRUE (host.heardOf (index).isEmpty()) << "the host's own change came back: " << host.heardOf (index).joinIntoString (", ");
            host.forget();
            return followers;
        }

        /** What the user presses to edit parameter `index`, among its followers: a follower shown
            in the window, or a shown button beside a hidden follower (a panel that shows its
            hidden control's value through its buttons); a button that is off first, as a
            click on the one that is on changes nothing. Null when none is shown. */
        juce::Component* controlToPress (const std::vector<juce::Component*>& followers) const
        {
            std::vector<juce::Component*> candidates;
            for (auto* follower : followers)
            {
                if (isShownIn (*editor, *follower))
                    candidates.push_back (follower);
                else if (auto* parent = follower->getParentComponent())
                    for (auto* sibling : parent->getChildren())
                        if (dynamic_cast<juce::Button*> (sibling) != nullptr && isShownIn (*editor, *sibling))
                            candidates.push_back (sibling);
            }

            for (auto* candidate : candidates)
                if (auto* button = dynamic_cast<juce::Button*> (candidate); button != nullptr && ! button->getToggleState())
                    return candidate;

            return candidates.empty() ? nullptr : candidates.front();
        }

        /** The component the window gives a press at `point` of `control` (the control, or the
            row that takes the mouse for it), and the point in its coordinates. */
        std::pair<juce::Component*, juce::Point<float>> receiverOf (juce::Component& control, juce::Point<float> point)
        {
            const auto inWindow = editor->getLocalPoint (&control, point);
            auto* receiver = editor->getComponentAt (inWindow.roundToInt());
            if (receiver == nullptr)
                return { nullptr, {} };
            return { receiver, receiver->getLocalPoint (editor.get(), inWindow) };
        }

        /** Presses or drags `control` as a user edits it, with real mouse events at the component
            the window gives them to; a choice in a menu or a picker is made there. */
        void use (juce::Component& control)
        {
            const auto centre = control.getLocalBounds().toFloat().getCentre();
            auto [receiver, at] = receiverOf (control, centre);

            // A part of the control (a combo box's label) passes its mouse to the control.
            if (control.isParentOf (receiver))
                std::tie (receiver, at) = std::make_pair (&control, centre);

            ASSERT_NE (receiver, nullptr);

            if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            {
                // Towards the other end of the range: bars follow the pointer's height, the
                // others move up and right to grow.
                const auto upper = slider->valueToProportionOfLength (slider->getValue()) > 0.5;
                auto to = centre;
                if (slider->getSliderStyle() == juce::Slider::LinearBarVertical)
                    to.y = (float) slider->getHeight() * (upper ? 0.85f : 0.15f);
                else
                    to += juce::Point<float> ((float) slider->getWidth(), - (float) slider->getHeight()) * (upper ? -0.3f : 0.3f);

                drag (*receiver, at, receiver->getLocalPoint (&control, to), 6);
            }
            else if (auto* button = dynamic_cast<juce::Button*> (&control))
            {
                if (receiver == button)
                    clickButton (*button);
                else
                    click (*receiver, at);
            }
            else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            {
                const auto open = [receiver = receiver, at = at] { click (*receiver, at); };
                if (receiver == box)
                    chooseNextInMenu (open);
                else
                    chooseInPicker (*box, open);
            }
        }

        /** A menu or call-out that opens over the window closes when input reaches another
            window of the process while it is modal (the display's own pointer events can): it
            is opened again until it stays long enough to choose in it, within a bound. */
        static constexpr int openAttempts = 5;

        /** The box's menu opens with its item highlighted: the next one is chosen. */
        void chooseNextInMenu (const std::function<void()>& open)
        {
            juce::Component* menu = nullptr;
            for (int attempt = 0; attempt < openAttempts && menu == nullptr; ++attempt)
            {
                open();
                pumpUntil ([&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; });
            }

            ASSERT_NE (menu, nullptr);
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }

        /** The picker opens in a call-out over the window: another item than the box shows. */
        void chooseInPicker (juce::ComboBox& box, const std::function<void()>& open)
        {
            ZvStepPickerPanel* picker = nullptr;
            const auto findPicker = [&]
            {
                for (auto* child : editor->getChildren())
                    if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child); callOut != nullptr && callOut->isVisible())
                        picker = dynamic_cast<ZvStepPickerPanel*> (callOut->getChildComponent (0));
                return picker != nullptr;
            };

            for (int attempt = 0; attempt < openAttempts && picker == nullptr; ++attempt)
            {
                open();
                pumpUntil (findPicker);
            }

            ASSERT_NE (picker, nullptr);
            clickButton (*picker->getButton ((box.getSelectedItemIndex() + 1) % picker->getNumButtons()));
        }

        /** Shows the footer's output page (0) or its snapshot page (1). */
        void showFooterPage (int page) { editor->getFooterPanel()->setActivePanelIndex (page); }
    };
}

// Every control of the window that follows a host parameter is bound through the window's
// attachments, so that its edits are the window's own; a control bound any other way (the
// framework's attachments, a listener of its own) shows up here. A panel may show a hidden bound
// control's value through buttons beside it (the direction and snapshot buttons).
TEST (HostHears, EveryControlThatFollowsAParameterIsBoundThroughTheWindowsAttachments)
{
    WindowWalk walk;
    auto& processor = walk.processor;

    for (int index = 0; index < ParamIndex::numParams; ++index)
    {
        for (auto* follower : walk.followersOf (index))
        {
            if (isBoundThroughTheWindow (*follower, processor, index))
                continue;

            bool showsABoundControl = false;
            if (auto* parent = follower->getParentComponent(); parent != nullptr && dynamic_cast<juce::Button*> (follower) != nullptr)
                for (auto* sibling : parent->getChildren())
                    showsABoundControl |= ! sibling->isVisible() && isBoundThroughTheWindow (*sibling, processor, index);

            EXPECT_TRUE (showsABoundControl) << follower->getName() << " (" << typeid (*follower).name() << " in "
                                             << typeid (*follower->getParentComponent()).name() << ") follows parameter "
                                             << index << " but is not bound through the window's attachments";
        }
    }
}

// The user presses or drags every control of the window that edits a host parameter, on both
// pages of the footer: the host hears the gesture's begin, its values and its end, in that
// order, none of it inside the framework's callback, and nothing is dropped. Every parameter but
// the placeholder has such a control.
TEST (HostHears, EveryControlOfTheWindowIsHeardAsTheWindowsOwnBeginValuesEnd)
{
    WindowWalk walk;
    auto& host = walk.host;

    std::map<int, std::vector<juce::Component*>> followers;
    for (int index = 0; index < ParamIndex::numParams; ++index)
    {
        followers[index] = walk.followersOf (index);
    }

    std::set<int> edited;
    for (const int page : { 0, 1 })
    {
        walk.showFooterPage (page);
        for (const auto& [index, ofIndex] : followers)
        {
            auto* control = walk.controlToPress (ofIndex);
            if (edited.count (index) > 0 || control == nullptr)
                continue;

            SCOPED_TRACE ("parameter " + juce::String (index) + " through " + control->getName());
            host.forget();
            walk.use (*control);

            const auto end = "end p" + juce::String (index);
            EXPECT_TRUE (pumpUntil ([&] { return host.heardOf (index).contains (end); }));
            EXPECT_TRUE (isOneGesture (host.heardOf (index), index)) << host.heardOf (index).joinIntoString (", ");
            EXPECT_TRUE (host.dropped.isEmpty()) << host.dropped.joinIntoString (", ");
            EXPECT_TRUE (host.insideCallback.isEmpty()) << "inside the framework's callback: " << host.insideCallback.joinIntoString (", ");
            edited.insert (index);
        }
    }

    for (int index = 0; index < ParamIndex::numParams; ++index)
        EXPECT_EQ (edited.count (index) > 0, index != ParamIndex::dummy) << "parameter " << index;
}
