#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPresetStore.h"
#include "editor/PluginEditor.h"
#include "editor/SeqCtrlPanel.h"
#include "support/EditorTestHelpers.h"
#include "support/HostStateBlocks.h"
#include "support/TestHelpers.h"
#include "support/WrapperRulesHost.h"
#include <thread>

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

    struct Case
    {
        const char* what;
        std::function<void (KerfmillAudioProcessor&)> prepare, act;
        int marks;
    };

    const auto nothing = [] (KerfmillAudioProcessor&) {};
    const Case cases[] = {
        { "Mono switched", nothing, [] (KerfmillAudioProcessor& p) { p.setMonoMode (! p.isMonoModeOn()); }, 1 },
        { "a slice marker moved", nothing, [] (KerfmillAudioProcessor& p) { moveSliceStart (p, 2); }, 1 },
        { "a sample chosen", nothing, [&] (KerfmillAudioProcessor& p) { p.loadingNewSample (sample); }, 1 },
        { "the preset named", nothing, [] (KerfmillAudioProcessor& p) { p.currentPresetName = "Named"; }, 1 },
        { "Save as", nothing,
          [&] (KerfmillAudioProcessor& p) { ZvPresetStore (p).saveAs (folder.getChildFile ("saved as")); }, 1 },
        { "a snapshot copied onto another", setLevelOfSnapshot3, [] (KerfmillAudioProcessor& p) { p.copySnapshot (3, 7); }, 1 },
        { "a snapshot copied onto the selected one", setLevelOfSnapshot3, [] (KerfmillAudioProcessor& p) { p.copySnapshot (3, 0); }, 1 },
        { "the output locked", nothing, [] (KerfmillAudioProcessor& p) { p.setOutputLocked (true); }, 1 },
        { "a preset loaded in the window", nothing,
          [] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              state.setAttribute ("presetName", "Loaded");
              p.loadStateFromXML (&state);
          },
          1 },
        { "a state pasted whose snapshots alone differ", nothing,
          [] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              state.getChildElement (9)->setAttribute ("grid_volstep4", 0.25);
              p.loadStateFromXML (&state);
          },
          1 },
        { "Mono switched to what it is", nothing, [] (KerfmillAudioProcessor& p) { p.setMonoMode (p.isMonoModeOn()); }, 0 },
        { "the same state pasted", nothing,
          [] (KerfmillAudioProcessor& p)
          {
              auto state = p.getXmlStateForSaveingPreset();
              p.loadStateFromXML (&state);
          },
          0 },
        { "a snapshot copied onto an equal one", nothing, [] (KerfmillAudioProcessor& p) { p.copySnapshot (5, 6); }, 0 },
        { "a parameter edited (and the preset's modified mark that follows)", nothing,
          [] (KerfmillAudioProcessor& p) { p.setValueToValueTree (ParamIndex::revStep + 2, 1.0f); }, 0 },
        { "a snapshot selected by the host, and its recall", nothing,
          [] (KerfmillAudioProcessor& p) { p.getParameters()[ParamIndex::patternSnap]->setValueNotifyingHost (4.0f / 23.0f); }, 0 },
        { "a state the host set on its UI thread, and the turns after", nothing,
          [] (KerfmillAudioProcessor& p)
          {
              const auto block = otherStateBlock (p);
              p.setStateInformation (block.getData(), (int) block.getSize());
          },
          0 },
        { "a state a host's thread set, and the message thread's take", nothing,
          [] (KerfmillAudioProcessor& p)
          {
              const auto block = otherStateBlock (p);
              std::thread ([&] { p.setStateInformation (block.getData(), (int) block.getSize()); }).join();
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
        c.act (processor);
        pumpFor (KerfmillAudioProcessor::presetModifiedDelayMs + 100);

        EXPECT_EQ (host.modifiedMarks, c.marks);
        EXPECT_EQ (host.modifiedMarksDuringSets, 0);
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
    pumpFor (50);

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
    pumpFor (50);

    const auto echo = "p84=" + juce::String (groove->getValue());
    EXPECT_EQ (groove->getValue(), hostValue);
    EXPECT_FALSE (host.heard.contains (echo)) << host.heard.joinIntoString (", ");
    EXPECT_EQ (host.heardOf (ParamIndex::grooveAmount)[0], "begin p84");
    EXPECT_EQ (host.heardOf (ParamIndex::grooveAmount).strings.getLast(), "end p84");
}
