/*
 * Checks the plug-in processor from outside, each test on a fresh KerfmillAudioProcessor run on
 * the test's thread, which acts as the message thread. The tests cover the published parameters
 * and their defaults, the state tree's fixed children, value writes by index, undo grouping, the
 * preset name's edit star, and snapshot recall. Timer-driven behaviour is checked by pumping the
 * message loop with pumpFor and pumpUntil, so those tests depend on real elapsed time rather than
 * on a fixed number of calls.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/TestHelpers.h"
#include <thread>

using kerfmill::test::pumpFor;
using kerfmill::test::pumpUntil;

namespace
{
    // Because the fixture member is rebuilt for every TEST_F, each test starts from the
    // constructor's defaults and its running timers.
    class ProcessorTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();

        // Converts the parameter's normalised value back through its own range. For example, a
        // 0..2 range holding 0.25 gives 0.5, so expectations can be written in plain units.
        float plainValue (int index)
        {
            auto* param = processor->getParameterByIndex (index);
            return param->convertFrom0to1 (param->getValue());
        }
    };
}

TEST_F (ProcessorTest, PublishesTheParametersWithTheirDefaults)
{
    const auto& params = processor->getParameters();
    // The processor must publish exactly numParams parameters, in ParamIndex order, so that index
    // i matches entry i of paramProfile.
    ASSERT_EQ (params.size(), ParamIndex::numParams);

    for (int i = 0; i < ParamIndex::numParams; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), processor->paramProfile.paramIds[i]);
        EXPECT_EQ (ranged->getName (100), processor->paramProfile.paramNames[i]);
        EXPECT_EQ (ranged->getLabel(), processor->paramProfile.paramNames[i]);
        EXPECT_FLOAT_EQ (plainValue (i), processor->paramProfile.paramDefaults[(size_t) i]) << i;
        // Only patternSnap is a meta parameter. None report as discrete or boolean, even the
        // stepped ones that snap to whole numbers.
        EXPECT_EQ (ranged->isMetaParameter(), i == ParamIndex::patternSnap) << i;
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isDiscrete());
        EXPECT_FALSE (ranged->isBoolean());
    }
}

TEST_F (ProcessorTest, StateTreeHoldsToolAndPanelSettings)
{
    const auto& state = processor->getValueTreeState().state;
    EXPECT_TRUE (state.hasType ("KERFMILL"));
    // The fxorder property starts at this exact string on a fresh processor.
    EXPECT_EQ (state.getProperty ("fxorder").toString(), "TB:1 2 3 4 5 6 7");

    const auto stepCtrl = state.getChild (0);
    ASSERT_TRUE (stepCtrl.hasType ("stepctrl"));
    // The stepctrl property order is fixed: rndtarget_slice is first, rndrange is at 10, and
    // rot_lev is last at 20. Reordering or adding a property breaks this test.
    ASSERT_EQ (stepCtrl.getNumProperties(), 21);
    EXPECT_EQ (stepCtrl.getPropertyName (0).toString(), "rndtarget_slice");
    EXPECT_EQ (stepCtrl.getPropertyName (10).toString(), "rndrange");
    EXPECT_DOUBLE_EQ ((double) stepCtrl.getProperty ("rndrange"), 1.0);
    EXPECT_EQ (stepCtrl.getPropertyName (20).toString(), "rot_lev");

    const auto uiState = state.getChild (1);
    ASSERT_TRUE (uiState.hasType ("uistate"));
    EXPECT_DOUBLE_EQ ((double) uiState.getProperty ("monomode"), 1.0);
    EXPECT_DOUBLE_EQ ((double) uiState.getProperty ("tab_panel"), 0.0);

    // Then the framework's child of each parameter, with its id and its value.
    ASSERT_EQ (state.getNumChildren(), 2 + ParamIndex::numParams);
    // Each parameter's PARAM child follows the two fixed children and holds its default value.
    for (int i = 0; i < ParamIndex::numParams; ++i)
    {
        const auto param = state.getChildWithProperty ("id", processor->paramProfile.paramIds[i]);
        ASSERT_TRUE (param.hasType ("PARAM")) << i;
        EXPECT_GE (state.indexOf (param), 2) << i;
        EXPECT_FLOAT_EQ ((float) param.getProperty ("value"), processor->paramProfile.paramDefaults[(size_t) i]) << i;
    }
}

TEST_F (ProcessorTest, SetValueByIndexClampsAndReadsBackNormalised)
{
    processor->setValueToValueTree (ParamIndex::volStep, 2.0f);
    float normalised = -1.0f;
    processor->getRawValueFromValueTree (normalised, ParamIndex::volStep);
    // Writing 2.0 to volStep reads back as normalised 1.0 with plain value 2.0. The write stays at
    // the range's top and does not wrap or overflow.
    EXPECT_FLOAT_EQ (normalised, 1.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::volStep), 2.0f);

    processor->setValueToValueTree (ParamIndex::sliceStep, 40.0f);
    // The value 40 is clamped to 35, the top of the sliceStep range.
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::sliceStep), 35.0f);

    // A stepped parameter snaps to whole numbers; a continuous one keeps its value.
    processor->setValueToValueTree (ParamIndex::sliceStep + 1, 7.4f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::sliceStep + 1), 7.0f);
    processor->setValueToValueTree (ParamIndex::volStep + 1, 0.37f);
    EXPECT_NEAR (plainValue (ParamIndex::volStep + 1), 0.37f, 1.0e-6f);

    // Reads the live value straight away, without waiting for the state tree's flush.
    processor->setValueToValueTree (ParamIndex::volStep + 2, 0.5f);
    processor->getRawValueFromValueTree (normalised, ParamIndex::volStep + 2);
    // The range is 0..2, so 0.5 reads back as 0.25 immediately after the write.
    EXPECT_FLOAT_EQ (normalised, 0.25f);
}

TEST_F (ProcessorTest, ToolRowsWithoutParametersLandOnTheDummy)
{
    const auto divisionRow = 2;
    // Row 2 has no parameter of its own, so its first index is the dummy. Writes there change only
    // the dummy and no real parameter.
    EXPECT_EQ (processor->rowFirstParamIndex[divisionRow], ParamIndex::dummy);
    processor->setValueToValueTree (processor->rowFirstParamIndex[divisionRow], 1.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::dummy), 1.0f);
}

TEST_F (ProcessorTest, ActiveTargetsFollowTheRandomiseOrRotateSwitches)
{
    auto stepCtrl = processor->getValueTreeState().state.getChildWithName ("stepctrl");
    stepCtrl.setProperty ("rndtarget_onoff", 1.0, nullptr);
    stepCtrl.setProperty ("rot_lev", 1.0, nullptr);

    // With true, row 1 is the only active target and follows rndtarget_onoff. With false, row 9 is
    // the only one and follows rot_lev. No other row turns on.
    processor->updateActiveTargetList (true);
    for (int row = 0; row < ZvParamBase::numToolRows; ++row)
        EXPECT_EQ (processor->activeTargets[row], row == 1) << row;

    processor->updateActiveTargetList (false);
    for (int row = 0; row < ZvParamBase::numToolRows; ++row)
        EXPECT_EQ (processor->activeTargets[row], row == 9) << row;
}

TEST_F (ProcessorTest, BurstOfChangesUndoesInOneStep)
{
    // Let the construction-time transaction close first.
    pumpFor (200);
    // This opens a fresh group, so the burst below cannot merge with any construction-time change.
    processor->undoManager.beginNewTransaction();

    // Changes 10 ms apart, each within the closing delay of the one before, ending away from the
    // default: the parameter state may record only the last of them. A machine too busy
    // to keep them that close proves nothing either way.
    auto longestGapMs = 0.0;
    auto last = juce::Time::getMillisecondCounterHiRes();
    for (int v = 1; v <= 10; ++v)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longestGapMs = juce::jmax (longestGapMs, now - last);
        last = now;
        processor->setValueToValueTree (ParamIndex::volStep, 0.05f * (float) v);
        pumpFor (10);
    }
    // The test skips at 80% of the closing delay, which leaves margin for timer jitter. Gaps that
    // wide could close the group early and prove nothing.
    if (longestGapMs >= KerfmillAudioProcessor::undoTransactionDelayMs * 0.8)
        GTEST_SKIP() << "changes came " << longestGapMs << " ms apart on this busy machine";

    // The parameter state flushes into its tree on its own timer; then the undo timer closes the group.
    pumpFor (300);
    ASSERT_TRUE (processor->undoManager.canUndo());
    processor->undoManager.undo();
    // One undo returns volStep to 1.0 rather than 0.45, which shows that all ten writes formed a
    // single transaction. The wait is needed because undo reaches the parameter through the tree
    // asynchronously.
    pumpUntil ([&] { return std::abs (plainValue (ParamIndex::volStep) - 1.0f) < 1.0e-6f; }, 1000);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::volStep), 1.0f);
}

TEST_F (ProcessorTest, PresetNameGetsOneStarAfterAnEdit)
{
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset");

    processor->setValueToValueTree (ParamIndex::grooveAmount, 0.5f);
    // No star appears within 100 ms, so the mark comes from a deferred check rather than from
    // inside the write.
    pumpFor (100);
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset");
    EXPECT_TRUE (pumpUntil ([&] { return processor->currentPresetName.toString() == "Preset*"; }, 2000));

    processor->setValueToValueTree (ParamIndex::grooveAmount, 0.7f);
    // A second edit keeps "Preset*" and does not add another star.
    pumpFor (500);
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset*");
}

TEST_F (ProcessorTest, ChangeFromAnotherThreadIsServicedOnTheMessageThread)
{
    // The host call comes from a non-message thread. The assertion below proves the change is
    // handled later, once the message loop runs.
    std::thread automation ([this] { processor->getParameterByIndex (ParamIndex::grooveAmount)->setValueNotifyingHost (0.3f); });
    automation.join();

    EXPECT_TRUE (pumpUntil ([&] { return processor->currentPresetName.toString() == "Preset*"; }, 2000));
}

TEST_F (ProcessorTest, SnapshotChangeFromAnotherThreadRecallsOnTheMessageThread)
{
    // Snapshot 4 is seeded before the recall, so a successful recall is visible as sliceStep
    // changing from 35 to 9.
    processor->engine->getPatternStore().snapshots[4].state.setProperty ("grid_slicestep1", 9.0, nullptr);

    std::thread automation ([this]
    {
        auto* snap = processor->getParameterByIndex (ParamIndex::patternSnap);
        snap->setValueNotifyingHost (snap->convertTo0to1 (4.0f));
        // Nothing touched the parameters from this thread.
        EXPECT_FLOAT_EQ (plainValue (ParamIndex::sliceStep), 35.0f);
    });
    automation.join();

    // The recall lands only when the message thread runs, so the test pumps until the seeded 9
    // appears.
    EXPECT_TRUE (pumpUntil ([&] { return plainValue (ParamIndex::sliceStep) == 9.0f; }, 2000));
}

TEST_F (ProcessorTest, InitialLoadPhaseEndsAfterOneSecond)
{
    EXPECT_TRUE (processor->isInitialLoad.load());
    // At 700 ms the initial-load phase is still on. It ends sometime after that, within the
    // further 2000 ms allowed.
    pumpFor (700);
    EXPECT_TRUE (processor->isInitialLoad.load());
    EXPECT_TRUE (pumpUntil ([&] { return ! processor->isInitialLoad.load(); }, 2000));
}

TEST_F (ProcessorTest, FixedAnswersAndBusLayouts)
{
    EXPECT_EQ (processor->getName(), "Kerfmill free");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 0.5);
    EXPECT_EQ (processor->getNumPrograms(), 1);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // A disabled input with a stereo output is accepted. Changing only the output to mono is
    // rejected.
    EXPECT_TRUE (processor->checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor->checkBusesLayoutSupported (layout));
}

TEST_F (ProcessorTest, PrepareOnlyAgainForANewRateOrALargerBlock)
{
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->getPreparedSpec().maximumBlockSize, 512u);

    processor->prepareToPlay (48000.0, 256);
    // A smaller block at the same rate keeps the 512 preparation.
    EXPECT_EQ (processor->getPreparedSpec().maximumBlockSize, 512u);

    processor->prepareToPlay (48000.0, 1024);
    EXPECT_EQ (processor->getPreparedSpec().maximumBlockSize, 1024u);

    // A new rate re-prepares and takes 44100, but the block size stays at the largest seen so far,
    // 1024, rather than dropping to 128.
    processor->prepareToPlay (44100.0, 128);
    EXPECT_DOUBLE_EQ (processor->getPreparedSpec().sampleRate, 44100.0);
    EXPECT_EQ (processor->getPreparedSpec().maximumBlockSize, 1024u);
}

TEST_F (ProcessorTest, SelectingASnapshotRecallsItsStepsAndWindowButNotSpeedOrGroove)
{
    auto& tree = processor->engine->getPatternStore().snapshots[5].state;
    tree.setProperty ("grid_slicestep1", 7.0, nullptr);
    tree.setProperty ("grid_onoffstep2", 0.0, nullptr);
    tree.setProperty ("grid_revstep3", 1.0, nullptr);
    tree.setProperty ("grid_volstep4", 0.5, nullptr);
    tree.setProperty ("seq_dir", 3.0, nullptr);
    tree.setProperty ("seq_strt", 4.0, nullptr);
    tree.setProperty ("seq_size", 7.0, nullptr);
    tree.setProperty ("seq_spd", 3.0, nullptr);
    tree.setProperty ("groove_amt", 0.9, nullptr);

    processor->setValueToValueTree (ParamIndex::seqSpeed, 2.0f);
    processor->setValueToValueTree (ParamIndex::grooveAmount, 0.5f);
    // These values are set first so the recall can be checked against them. Snapshot 5 holds speed
    // 3 and groove 0.9, but the live 2 and 0.5 must survive the recall.
    processor->setValueToValueTree (ParamIndex::patternSnap, 5.0f);

    // A change on the message thread recalls at once, inside the change, with no message pumped.
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::sliceStep), 7.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::onOffStep + 1), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::revStep + 2), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::volStep + 3), 0.5f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::seqDir), 3.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::seqStart), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::seqSize), 7.0f);
    // Speed and groove keep their pre-recall values, confirming the recall leaves them out.
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::seqSpeed), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (ParamIndex::grooveAmount), 0.5f);

    // The recalled values land back in snapshot 5 unchanged.
    EXPECT_EQ (processor->engine->getPatternStore().snapshots[5].sliceStep[0].load(), 7);
    EXPECT_EQ (processor->engine->getSequencer().getCurrentSnapshot(), 5);
}
