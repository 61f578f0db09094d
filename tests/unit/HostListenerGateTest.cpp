#include <gtest/gtest.h>
#include "core/HostListenerGate.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    /** A processor with three parameters, whose listeners are kept by a gate as the plug-in's
        are. */
    struct GatedProcessor : juce::AudioProcessor
    {
        GatedProcessor()
        {
            for (int i = 0; i < 3; ++i)
                addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 },
                                                             "P" + juce::String (i), 0.0f, 1.0f, 0.0f));
            juce::AudioProcessor::addListener (&gate);
        }

        HostListenerGate gate { *this };

        ~GatedProcessor() override { juce::AudioProcessor::removeListener (&gate); }

        void addListener (juce::AudioProcessorListener* l) override { gate.add (l); }
        void removeListener (juce::AudioProcessorListener* l) override { gate.remove (l); }

        const juce::String getName() const override { return "gated"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    /** Writes down what a host's listener hears, in order. */
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            heard.add ("p" + juce::String (index) + "=" + juce::String (value));
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { heard.add ("changed"); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { heard.add ("begin p" + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { heard.add ("end p" + juce::String (index)); }

        juce::StringArray heard;
    };
}

// On the message thread, an edit of a window's control (a gesture) reaches the host once the
// framework's callback has returned, at the next turn; anything held reaches it once the
// outermost hold is released; both in order, one report per parameter until a gesture comes
// between, with the value the parameter has then. A change outside both passes at once, as the
// framework delivers it. Muted reports reach the parameter's own listeners but never the host;
// reports from another thread pass at once.
TEST (HostListenerGate, DefersHoldsMutesAndPassesWhatTheHostHears)
{
    GatedProcessor processor;
    HostEar host;
    processor.addListener (&host);
    auto& params = processor.getParameters();

    params[0]->setValueNotifyingHost (0.25f);
    EXPECT_EQ (host.heard.joinIntoString (", "), "p0=0.25") << "a change outside a gesture and a hold waited";
    host.heard.clear();

    params[1]->beginChangeGesture();
    params[1]->setValueNotifyingHost (0.5f);
    params[1]->setValueNotifyingHost (0.75f);
    params[1]->endChangeGesture();
    EXPECT_TRUE (host.heard.isEmpty()) << "the host heard of a gesture inside the framework's callback";
    EXPECT_TRUE (pumpUntil ([&] { return host.heard.size() == 3; }));
    EXPECT_EQ (host.heard.joinIntoString (", "), "begin p1, p1=0.75, end p1");
    host.heard.clear();

    processor.gate.hold();
    processor.gate.hold();
    params[1]->setValueNotifyingHost (0.5f);
    params[1]->setValueNotifyingHost (0.75f);
    params[2]->beginChangeGesture();
    params[2]->setValueNotifyingHost (0.25f);
    params[2]->endChangeGesture();
    processor.updateHostDisplay();
    processor.gate.release();
    pumpFor (20);
    EXPECT_TRUE (host.heard.isEmpty()) << "an inner release handed over";

    params[1]->setValue (1.0f); // the value it has when the hold ends
    processor.gate.release();
    EXPECT_EQ (host.heard.joinIntoString (", "), "p1=1, begin p2, p2=0.25, end p2, changed");
    host.heard.clear();

    {
        const HostListenerGate::ScopedMute mute (processor.gate);
        params[0]->setValueNotifyingHost (0.5f);
    }
    pumpFor (20);
    EXPECT_TRUE (host.heard.isEmpty());

    processor.gate.hold();
    std::thread ([&] { params[2]->setValueNotifyingHost (0.75f); }).join();
    EXPECT_EQ (host.heard.joinIntoString (", "), "p2=0.75") << "a report from another thread waited";
    processor.gate.release();

    processor.removeListener (&host);
    host.heard.clear();
    params[0]->setValueNotifyingHost (0.0f);
    pumpFor (20);
    EXPECT_TRUE (host.heard.isEmpty());
}
