/*
 * Checks the learnable parameter ids after prepare: there are 454 of them in a fixed order,
 * spot-checked where one group gives way to the next. None of them appears among the parameter
 * profile's ids, and at the start nothing is assigned and no timer runs.
 */
#include <gtest/gtest.h>
#include "core/Kerfmill_ParamProfile.h"
#include "core/ZvMidiLearnHandler.h"

TEST (MidiLearnHandler, HoldsTheLearnableIdsInOrderAndNoneOfOurs)
{
    ZvMidiLearnHandler handler;
    handler.prepare();

    const auto& ids = handler.learnableIds;
    ASSERT_EQ (ids.size(), 454);
    EXPECT_EQ (ids[0], "seqrow1_stp_ptch1");
    EXPECT_EQ (ids[10], "seqrow3_stp_onoff1");
    EXPECT_EQ (ids[175], "seqrow3_stp_onoff16");
    EXPECT_EQ (ids[176], "seqrow1_onoff");
    EXPECT_EQ (ids[194], "seq1set_goct");
    EXPECT_EQ (ids[209], "cscale_b1");
    EXPECT_EQ (ids[221], "mod1_engine");
    EXPECT_EQ (ids[227], "mod1_dlfo_stp1");
    EXPECT_EQ (ids[389], "mod1_sah_dstsmth");
    EXPECT_EQ (ids[390], "modmtrx_u1_src");
    EXPECT_EQ (ids[453], "modmtrx_u8_dstdep");

    Kerfmill_ParamProfile profile;
    profile.makeMyParamProfiles();
    // Checks every profile id, so any single overlap fails the test.
    for (const auto& id : profile.paramIds)
        EXPECT_FALSE (ids.contains (id)) << id;

    EXPECT_TRUE (handler.assignedIds.isEmpty());
    EXPECT_FALSE (handler.isTimerRunning());
}
