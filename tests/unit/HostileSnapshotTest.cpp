#include <gtest/gtest.h>
#include "editor/Kerfmill_FooterPanelMain.h"
#include "support/BufferChecks.h"
#include "support/EditorTestHelpers.h"
#include "support/HangWatchdog.h"
#include "support/HostileSnapshots.h"
#include "support/PlayingSession.h"
#include "support/TestHelpers.h"
#include <limits>

using namespace kerfmill::test;

namespace
{
    // Far longer than a selection takes even under the sanitizers: only a hang gets there.
    constexpr int hangLimitMs = 60000;

    /** Every slider below `parent` holds a finite value. */
    ::testing::AssertionResult slidersAreFinite (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && ! std::isfinite (slider->getValue()))
                return ::testing::AssertionFailure() << "slider \"" << slider->getName() << "\" holds " << slider->getValue();

            if (auto result = slidersAreFinite (*child); ! result)
                return result;
        }

        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult parametersAreFinite (KerfmillAudioProcessor& processor)
    {
        for (int i = 0; i < ParamIndex::numParams; ++i)
            if (const auto value = processor.getParameterByIndex (i)->getValue(); ! std::isfinite (value))
                return ::testing::AssertionFailure() << processor.stateParamIds[i] << " holds " << value;

        return ::testing::AssertionSuccess();
    }

    /** The plain value a recalled parameter takes from a hostile number: every one of them is
        either not finite or too large for the parameter's float, and counts as missing (0). */
    constexpr float expectedRecall = 0.0f;

    /** What a host hears of the parameters: every value a parameter reports to it. */
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (! std::isfinite (value))
                notFinite.push_back (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<int> notFinite;
    };

    /** Renders blocks as the host does, with the message loop running between them; fails on
        the first sample that is not finite. */
    ::testing::AssertionResult renderIsClean (PlayingSession& session, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, PlayingSession::blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();
            midi.clear();
            session.processor.processBlock (buffer, midi);
            session.playHead.advance (PlayingSession::blockSize);
            if (auto result = isClean (buffer); ! result)
                return result;
            pumpFor ((int) (1000.0 * PlayingSession::blockSize / PlayingSession::sampleRate));
        }

        return ::testing::AssertionSuccess();
    }
}

TEST (HostileSnapshots, SelectingEverySnapshotWithTheWindowOpenKeepsTheMessageThreadRunning)
{
    PlayingSession session;
    auto editor = session.openWindow (1.0f);
    ASSERT_NE (editor, nullptr);
    auto& footer = *editor->getFooterPanel();
    footer.setActivePanelIndex (1);

    // Pasted text, a preset or the host's project: all arrive as this element.
    auto state = session.processor.getXmlStateForSaveingPreset();
    fillSnapshotsWithHostileNumbers (state);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    session.processor.setStateInformation (block.getData(), (int) block.getSize());

    // The loaded trees keep what came, so saving reproduces it.
    const auto saved = session.processor.getXmlStateForSaveingPreset();
    for (int k = 0; k < StepData::numSnapshots; ++k)
        EXPECT_TRUE (saved.getChildElement (k)->isEquivalentTo (state.getChildElement (k), false)) << "snapshot " << k;

    HostEar host;
    session.processor.addListener (&host);
    auto& buttons = footer.getPatternPanel().snapshotPanel;
    for (int k = 1; k <= StepData::numSnapshots; ++k)
    {
        const auto snapshot = k % StepData::numSnapshots;   // snapshot 0 last: the state selected it first
        {
            const HangWatchdog watchdog ("selecting snapshot " + juce::String (snapshot + 1) + " with the window open", hangLimitMs);
            clickButton (buttons.getButton (snapshot));
            ASSERT_TRUE (renderIsClean (session, 8)) << "snapshot " << snapshot;
        }

        EXPECT_EQ (session.processor.engine->getSequencer().getCurrentSnapshot(), snapshot);
        EXPECT_TRUE (parametersAreFinite (session.processor)) << "snapshot " << snapshot;
        EXPECT_TRUE (slidersAreFinite (*editor)) << "snapshot " << snapshot;

        for (int j = 0; j < ParamIndex::seqSpeed; ++j)
        {
            if (j >= ParamIndex::lockStep && j < ParamIndex::seqDir)
                continue;   // locks are not part of a snapshot

            const auto valueIndex = j < ParamIndex::lockStep ? j : j - ParamIndex::numSteps;
            const auto number = hostileNumber (snapshot + valueIndex);
            auto* param = session.processor.getParameterByIndex (j);
            EXPECT_EQ (param->convertFrom0to1 (param->getValue()), expectedRecall)
                << session.processor.stateParamIds[j] << " from \"" << number << "\" in snapshot " << snapshot;
        }
    }

    session.processor.removeListener (&host);
    EXPECT_TRUE (host.notFinite.empty()) << "parameter " << host.notFinite.front() << " reported a value that is not finite";
}

TEST (HostileSnapshots, NaNFromTheHostLeavesEveryParameterAndControlFinite)
{
    KerfmillAudioProcessor processor;
    KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
    pumpFor (50);

    // As the host's edit controller hands a value to a parameter, on the message thread.
    {
        const HangWatchdog watchdog ("a NaN for every parameter with the window open", hangLimitMs);
        for (int i = 0; i < ParamIndex::numParams; ++i)
            processor.getParameterByIndex (i)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        pumpFor (100);
    }

    EXPECT_TRUE (parametersAreFinite (processor));
    EXPECT_TRUE (slidersAreFinite (editor));
}
