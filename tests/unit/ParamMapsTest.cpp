/*
 * Checks the shared Kerfmill_ParamMaps table, which turns a parameter id into its position.
 * indexOf gives the position or -1, getIdentifier goes back from a position to its id, and
 * contains tells whether an id is in the table. Each test reaches the one shared instance through
 * juce::SharedResourcePointer and only reads it. The tests hold the table to 288 ids in a fixed
 * order, to the profile parameters that the snapshot list names, and to lookups that allocate
 * nothing.
 */
#include <gtest/gtest.h>
#include "core/Kerfmill_ParamProfile.h"
#include "engine/Kerfmill_ParamMaps.h"
#include "engine/SnapshotParams.h"
#include "support/AllocationGuard.h"

namespace
{
    // One row: the id passed to indexOf and the position it must give, where -1 means the id is
    // not in the table.
    struct IndexCase
    {
        const char* id;
        int expected;
    };

    // Lets gtest name a failing row by its id instead of printing the bytes of the struct.
    void PrintTo (const IndexCase& c, std::ostream* os) { *os << c.id; }

    class ParamMapIndex : public ::testing::TestWithParam<IndexCase> {};
}

TEST_P (ParamMapIndex, FindsTheTablePositionOrNothing)
{
    juce::SharedResourcePointer<Kerfmill_ParamMaps> maps;
    EXPECT_EQ (maps->indexOf (GetParam().id), GetParam().expected);
}

// The rows cover both ends of the table and points inside it. The -1 rows show that the match is
// exact: a capitalised id, a zero-padded or out-of-range step number and the empty string all
// miss. So do profile ids such as out_gain and dummy, which this table does not hold.
INSTANTIATE_TEST_SUITE_P (Rows, ParamMapIndex, ::testing::Values (
    IndexCase { "grid_slicestep1", 0 },
    IndexCase { "grid_sdivstep1", 32 },
    IndexCase { "grid_probstep16", 159 },
    IndexCase { "groove_amt", 160 },
    IndexCase { "seq_spd", 164 },
    IndexCase { "slctable2_menu4", 180 },
    IndexCase { "grv_adj1", 197 },
    IndexCase { "acc_amt", 217 },
    IndexCase { "ptrn_snap", 218 },
    IndexCase { "ptrn_chn_stpsnap1", 223 },
    IndexCase { "ptrn_chn_stpsnap64", 286 },
    IndexCase { "ptrn_chn_sync", 287 },
    IndexCase { "grid_lockstep3", -1 },
    IndexCase { "out_gain", -1 },
    IndexCase { "dummy", -1 },
    IndexCase { "Grid_slicestep1", -1 },
    IndexCase { "GROOVE_AMT", -1 },
    IndexCase { "grid_slicestep01", -1 },
    IndexCase { "grid_slicestep17", -1 },
    IndexCase { "", -1 }
));

TEST (ParamMaps, HoldsTheTableInOrderWithUniqueIds)
{
    juce::SharedResourcePointer<Kerfmill_ParamMaps> maps;
    // With the size fixed at 288, the loop proves the ids unique and in order. Each position must
    // round-trip through indexOf and getIdentifier, and a repeated id would make indexOf give one
    // position for both copies.
    ASSERT_EQ (maps->ids.size(), 288);

    for (int i = 0; i < maps->ids.size(); ++i)
    {
        EXPECT_EQ (maps->indexOf (maps->ids[i]), i) << maps->ids[i];
        EXPECT_EQ (maps->getIdentifier (i).toString(), maps->ids[i]);
    }
}

TEST (ParamMaps, ExactlySeventyHostParametersReachTheSequencer)
{
    juce::SharedResourcePointer<Kerfmill_ParamMaps> maps;
    Kerfmill_ParamProfile profile;
    profile.makeMyParamProfiles();

    juce::StringArray reaching;

    for (const auto& id : profile.paramIds)
        if (maps->contains (id))
            reaching.add (id);

    // Of all the profile's ids, 70 are in the table; the comparison below checks which ones.
    EXPECT_EQ (reaching.size(), 70);

    // The snapshot ids without the accent amount, plus the snapshot selection.
    auto expected = juce::SharedResourcePointer<SnapshotParams>()->snapParamIds;
    expected.removeString ("acc_amt");
    expected.add ("ptrn_snap");
    // Both lists are sorted case-sensitively (false), so the equality check ignores the order in
    // which each list was built.
    reaching.sort (false);
    expected.sort (false);
    EXPECT_EQ (reaching, expected);
}

TEST (ParamMaps, LookupDoesNotAllocate)
{
    juce::SharedResourcePointer<Kerfmill_ParamMaps> maps;
    const juce::String present ("ptrn_chn_stpsnap17"), absent ("out_limit");

    // The two strings are built before the counter starts, so only allocations made inside indexOf
    // are counted.
    kerfmill::test::ScopedAllocationCounter counter;
    const auto a = maps->indexOf (present);
    const auto b = maps->indexOf (absent);
    EXPECT_EQ (counter.getCount(), 0u);
    // ptrn_chn_stpsnap1 sits at 223, so step 17 is at 223 + 16 = 239.
    EXPECT_EQ (a, 239);
    EXPECT_EQ (b, -1);
}
