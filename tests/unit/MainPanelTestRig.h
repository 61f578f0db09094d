#pragma once

#include "core/PluginProcessor.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/Kerfmill_RndSetallRotDup.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"

namespace kerfmill::test
{
    /** A processor with an editor window holding a main panel at its place in the window, for
        tests of the slicer page, the sequencer strip and the step tools. The common look-and-feel
        is the default while the rig exists. Message thread. */
    class MainPanelTestRig
    {
    public:
        static constexpr int mainPanelX = 8, mainPanelY = 30, mainPanelWidth = 1160, mainPanelHeight = 396;

        explicit MainPanelTestRig (int storedTab = 0) { build (storedTab); }

        ~MainPanelTestRig()
        {
            closeMainPanel();
            editor.reset();
            processor.reset();
            ZvCLAF_Base::makeDefault (nullptr);
        }

        /** Destroys the main panel (as closing the window does) while it is still in the editor. */
        void closeMainPanel() { mainPanel.reset(); }

        /** Builds a new main panel, as opening the window again does. */
        void reopen (int storedTab = 0)
        {
            closeMainPanel();
            build (storedTab);
        }

        Kerfmill_UnitPanel& unitPanel() { return *mainPanel->getUnitPanel(); }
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

        ZvCLAF_Base look;
        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
        std::unique_ptr<Kerfmill_MainPanel> mainPanel;

    private:
        void build (int storedTab)
        {
            ZvCLAF_Base::makeDefault (&look);

            if (editor == nullptr)
                editor = std::make_unique<KerfmillAudioProcessorEditor> (*processor, processor->meterLeft, processor->meterRight);

            mainPanel = std::make_unique<Kerfmill_MainPanel> (state(), processor->engine->getSequencer().getStepPosSource(),
                                                              processor->currentSamplePath, processor->sliceData,
                                                              editor->getPlayPositions, storedTab);
            editor->addAndMakeVisible (*mainPanel);
            mainPanel->setBounds (mainPanelX, mainPanelY, mainPanelWidth, mainPanelHeight);
        }
    };
}
