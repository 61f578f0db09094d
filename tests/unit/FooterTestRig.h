#pragma once

#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_FooterPanelMain.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"

namespace kerfmill::test
{
    /** A real processor, and footers built on its parameter state and chain position, either
        standalone or inside an editor window (what the selector buttons, the lock button and the
        snapshot buttons reach through). The common look-and-feel is the default while it runs,
        as it is while an editor exists. */
    class FooterTest : public ::testing::Test
    {
    protected:
        // The footer's size inside a window at the base size 1176 x 530.
        static constexpr int footerWidth = 1160;
        static constexpr int footerHeight = 77;

        void SetUp() override { ZvCLAF_Base::makeDefault (&lookAndFeel); }

        void TearDown() override
        {
            footer.reset();
            editor.reset();
            ZvCLAF_Base::makeDefault (nullptr);
        }

        /** A footer on the processor's parameter state, meters and chain position. Any window
            goes first: its own panels may meter the processor's meters too. */
        Kerfmill_FooterPanelMain& makeStandaloneFooter()
        {
            footer.reset();
            editor.reset();
            footer = std::make_unique<Kerfmill_FooterPanelMain> (processor.getValueTreeState(), processor.meterLeft,
                                                                 processor.meterRight, processor.chainPosition);
            footer->setBounds (0, 0, footerWidth, footerHeight);
            return *footer;
        }

        /** A footer inside an editor window on the processor; it meters a pair of meters of its
            own, so that the window's own panels keep the processor's. */
        Kerfmill_FooterPanelMain& makeFooterInEditor()
        {
            // One window at a time, as a host keeps it: the old window's meter thread would
            // otherwise still meter the processor's meters while the new window's starts.
            footer.reset();
            editor.reset();
            editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
            footer = std::make_unique<Kerfmill_FooterPanelMain> (processor.getValueTreeState(), footerMeterLeft,
                                                                 footerMeterRight, processor.chainPosition);
            editor->addAndMakeVisible (*footer);
            footer->setBounds (8, 426, footerWidth, footerHeight);
            return *footer;
        }

        /** Lets the footer's opening click land (it selects the stored page). */
        void waitForOpeningClick()
        {
            pumpUntil ([this] { return footer->getSelectorButton (0).getToggleState()
                                       || footer->getSelectorButton (1).getToggleState(); }, 2000);
        }

        /** Shows a page once the footer's opening click has landed. */
        void showPage (int index)
        {
            waitForOpeningClick();
            footer->setActivePanelIndex (index);
        }

        float plainValue (const juce::String& id)
        {
            auto* param = processor.getValueTreeState().getParameter (id);
            return param->convertFrom0to1 (param->getValue());
        }

        /** A change as host automation makes it. */
        void automate (const juce::String& id, float plain)
        {
            auto* param = processor.getValueTreeState().getParameter (id);
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
        }

        juce::ValueTree uiState() { return processor.getValueTreeState().state.getChildWithName ("uistate"); }

        ZvCLAF_Base lookAndFeel;
        KerfmillAudioProcessor processor;
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
        ZvMeter footerMeterLeft, footerMeterRight;
        std::unique_ptr<Kerfmill_FooterPanelMain> footer;
    };

    /** Counts the changes a parameter announces to the parameter state's listeners. */
    struct ParameterChangeCounter : public juce::AudioProcessorValueTreeState::Listener
    {
        ParameterChangeCounter (juce::AudioProcessorValueTreeState& s, const juce::String& id) : state (s), paramId (id)
        {
            state.addParameterListener (paramId, this);
        }
        ~ParameterChangeCounter() override { state.removeParameterListener (paramId, this); }
        void parameterChanged (const juce::String&, float) override { ++count; }

        juce::AudioProcessorValueTreeState& state;
        juce::String paramId;
        std::atomic<int> count { 0 };
    };

    /** Whether this process has a thread of that name (Linux: the kernel's list of our threads). */
    inline bool processHasThreadNamed (const juce::String& name)
    {
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                return true;
        return false;
    }

    /** True when `actual` is within `tolerance` of `expected` on every channel. */
    inline bool colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
        return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
               && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha());
    }

    /** Pixels of `image` inside `area` that are near `colour`. */
    inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3)
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (colourNear (image.getPixelAt (x, y), colour, tolerance))
                    ++n;
        return n;
    }
}
