#pragma once

#include "core/PluginProcessor.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/Kerfmill_RndSetallRotDup.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"

namespace kerfmill::test
{
    /** A processor with its editor window at the base size, for tests of the slicer page, the
        sequencer strip and the step tools. Message thread. */
    class MainPanelTestRig
    {
    public:
        static constexpr int baseWidth = 1176, baseHeight = 530;

        /** Opens the window with `storedTab` as the stored tab. */
        explicit MainPanelTestRig (int storedTab = 0)
        {
            uiState().setProperty ("tab_panel", (double) storedTab, nullptr);
            openWindow();
        }

        ~MainPanelTestRig()
        {
            closeWindow();
            processor.reset();
        }

        /** Closes the window: the editor and its panels go, the processor stays. */
        void closeWindow() { editor.reset(); }

        /** Closes the window and opens a new one, as the host does. */
        void reopen()
        {
            closeWindow();
            openWindow();
        }

        Kerfmill_MainPanel& mainPanel() { return *editor->getMainPanel(); }
        Kerfmill_UnitPanel& unitPanel() { return *mainPanel().getUnitPanel(); }
        SeqCtrlPanel& strip() { return unitPanel().seqCtrlPanel; }

        /** Clicks the tools button and returns the tools shown in the call-out (nullptr when none).
            The framework closes a call-out 200 ms after it opened while no window of the process
            has the keyboard focus, as on the test display: act on the tools without pumping the
            message loop for longer than that. */
        Kerfmill_RndSetallRotDup* openTools()
        {
            clickButton (strip().toolsButton);
            return getOpenTools();
        }

        Kerfmill_RndSetallRotDup* getOpenTools()
        {
            if (auto* callOut = strip().getToolsCallOut(); callOut != nullptr && callOut->getNumChildComponents() > 0)
                return dynamic_cast<Kerfmill_RndSetallRotDup*> (callOut->getChildComponent (0));
            return nullptr;
        }

        juce::AudioProcessorValueTreeState& state() { return processor->getValueTreeState(); }
        juce::ValueTree stepCtrl() { return state().state.getChildWithName ("stepctrl"); }
        juce::ValueTree uiState() { return state().state.getChildWithName ("uistate"); }

        /** A host parameter's plain value. */
        float plain (int index)
        {
            auto* param = processor->getParameterByIndex (index);
            return param->convertFrom0to1 (param->getValue());
        }

        float plain (const juce::String& id)
        {
            auto* param = state().getParameter (id);
            return param->convertFrom0to1 (param->getValue());
        }

        /** Sets a parameter as the host does. */
        void setFromHost (const juce::String& id, float plainValue)
        {
            auto* param = state().getParameter (id);
            param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
        }

        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;

    private:
        void openWindow()
        {
            editor = std::make_unique<KerfmillAudioProcessorEditor> (*processor, processor->meterLeft, processor->meterRight);
            // Whatever scale earlier tests left in the settings.
            editor->setSize (baseWidth, baseHeight);
        }
    };
}
