/*
 * Checks the parallel arrays that Kerfmill_ParamProfile fills in makeMyParamProfiles: ids, display
 * names, ranges and defaults, all indexed by ParamIndex with numParams entries. A parameterised
 * test compares selected rows against literal values. A second test checks the index lists that
 * group parameters as meta, stepped or switch. Every profile is built fresh and read only after
 * makeMyParamProfiles has run.
 */
#include <gtest/gtest.h>
#include "core/Kerfmill_ParamProfile.h"

namespace
{
    // Expected contents of one row. start, end and interval are the range's fields, and an
    // interval of 0 marks a continuous parameter such as volume or gain.
    struct RowCase
    {
        int index;
        const char* id;
        const char* name;
        float start, end, interval, defaultValue;
    };

    // Names the row in test listings by its id, not by the bytes of the struct (which hold pointers
    // and so differ from build to build).
    void PrintTo (const RowCase& row, std::ostream* os)
    {
        *os << row.index << " " << row.id;
    }

    class ParamProfileRows : public ::testing::TestWithParam<RowCase>
    {
    protected:
        // Returns a profile already filled, so each test starts from the same complete table.
        static Kerfmill_ParamProfile makeProfile()
        {
            Kerfmill_ParamProfile profile;
            profile.makeMyParamProfiles();
            return profile;
        }
    };
}

TEST_P (ParamProfileRows, RowMatchesTheTable)
{
    const auto profile = makeProfile();
    const auto& row = GetParam();

    // ASSERT rather than EXPECT stops the test before row.index could index past a shorter array.
    ASSERT_EQ (profile.paramIds.size(), ParamIndex::numParams);
    EXPECT_EQ (profile.paramIds[row.index], row.id);
    EXPECT_EQ (profile.paramNames[row.index], row.name);
    const auto& range = profile.paramRanges[(size_t) row.index];
    EXPECT_FLOAT_EQ (range.start, row.start);
    EXPECT_FLOAT_EQ (range.end, row.end);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    // Every listed row is expected to be linear, with a skew of exactly 1.
    EXPECT_FLOAT_EQ (range.skew, 1.0f);
    EXPECT_FLOAT_EQ (profile.paramDefaults[(size_t) row.index], row.defaultValue);
}

// The rows take the first and last step of each 16-step lane (0-15 slice, 16-31 on/off, 32-47
// reverse, 48-63 volume, 64-79 lock), then each single parameter from 80 to 90. Names pad the step
// to two digits ("Step01") while ids do not ("step1").
INSTANTIATE_TEST_SUITE_P (LaneBoundaries, ParamProfileRows, ::testing::Values (
    RowCase { 0, "grid_slicestep1", "Slice Step01", 0, 35, 1, 35 },
    RowCase { 15, "grid_slicestep16", "Slice Step16", 0, 35, 1, 35 },
    RowCase { 16, "grid_onoffstep1", "OnOff Step01", 0, 1, 1, 1 },
    RowCase { 31, "grid_onoffstep16", "OnOff Step16", 0, 1, 1, 1 },
    RowCase { 32, "grid_revstep1", "Rev Step01", 0, 1, 1, 0 },
    RowCase { 47, "grid_revstep16", "Rev Step16", 0, 1, 1, 0 },
    RowCase { 48, "grid_volstep1", "Volume Step01", 0, 2, 0, 1 },
    RowCase { 63, "grid_volstep16", "Volume Step16", 0, 2, 0, 1 },
    RowCase { 64, "grid_lockstep1", "Lock Step01", 0, 1, 1, 0 },
    RowCase { 79, "grid_lockstep16", "Lock Step16", 0, 1, 1, 0 },
    RowCase { 80, "seq_dir", "SEQ Dir", 0, 5, 1, 0 },
    RowCase { 81, "seq_strt", "SEQ Start", 0, 15, 1, 0 },
    RowCase { 82, "seq_size", "SEQ Size", 0, 15, 1, 15 },
    RowCase { 83, "seq_spd", "SEQ Speed", 0, 3, 1, 0 },
    RowCase { 84, "groove_amt", "Groove Amount", 0, 1, 0, 0 },
    RowCase { 85, "out_width", "Out Width", 0, 2, 0, 1 },
    RowCase { 86, "out_gain", "Out Gain", 0, 12, 0, 0 },
    RowCase { 87, "out_lev", "Out Level", 0, 1, 0, 1 },
    RowCase { 88, "out_limit", "Out Limiter", 0, 1, 1, 0 },
    RowCase { 89, "ptrn_snap", "Pattern Snap", 0, 23, 1, 0 },
    RowCase { 90, "dummy", "Dummy", 0, 1, 1, 0 }));

TEST (ParamProfile, IndexListsFollowTheLanes)
{
    Kerfmill_ParamProfile profile;
    profile.makeMyParamProfiles();

    // Only ptrn_snap (89) counts as meta. The expected stepped entries fit one ordering by step,
    // four lanes per step: step 1 gives 0, 16, 32, 64, and step 2 starts at [4] = 1 and reaches
    // lock at [7] = 65. After 16 × 4 = 64 entries, seq_dir (80) through seq_spd make 68.
    EXPECT_EQ (profile.metaParamIndices, juce::Array<int> { 89 });
    ASSERT_EQ (profile.steppedParamIndices.size(), 68);
    EXPECT_EQ (profile.steppedParamIndices[4], 1);
    EXPECT_EQ (profile.steppedParamIndices[7], 65);
    EXPECT_EQ (profile.steppedParamIndices[64], 80);
    // The switch list follows the same pattern without the slice lane: three per step, so [3] is
    // step 2's on/off, 17. Sixteen steps make 48.
    ASSERT_EQ (profile.switchParamIndices.size(), 48);
    EXPECT_EQ (profile.switchParamIndices[3], 17);

    // The volume lane fills 48-63 with unpadded step numbers in its ids.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (profile.paramIds[48 + s], "grid_volstep" + juce::String (s + 1));
}
