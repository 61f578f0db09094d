/*
 * Builds the fixed table of parameter ids, where an id's position is its map index, and answers
 * lookups from id text back to that index. The constructor appends each family's names in order,
 * numbering them from 1. It then caches a juce::Identifier per index and sorts a separate array of
 * indices by id text. indexOf binary-searches that array, so `ids` itself keeps table order.
 */
#include "engine/Kerfmill_ParamMaps.h"
#include <algorithm>

namespace
{
    int compareIds (juce::StringRef a, juce::StringRef b) noexcept
    {
        // Code-point comparison: exact and case-sensitive, no allocation.
        return a.text.compare (b.text);
    }
}

Kerfmill_ParamMaps::Kerfmill_ParamMaps()
{
    // Appends prefix1 to prefix<count>, e.g. "grid_slicestep1" up to "grid_slicestep16"; a count
    // of 0 adds nothing.
    auto addNumbered = [this] (const char* prefix, int count)
    {
        for (int n = 1; n <= count; ++n)
            ids.add (prefix + juce::String (n));
    };

    for (const char* lane : { "grid_slicestep", "grid_onoffstep", "grid_sdivstep", "grid_wavestep",
                              "grid_revstep", "grid_pitchstep", "grid_atkstep", "grid_decstep",
                              "grid_volstep", "grid_probstep" })
        addNumbered (lane, Index::numSteps);

    ids.addArray ({ "groove_amt", "seq_dir", "seq_strt", "seq_size", "seq_spd" });

    for (const char* table : { "slctable1_slice", "slctable1_menu", "slctable2_slice", "slctable2_menu",
                               "shptable1_shape", "shptable1_menu", "shptable2_shape", "shptable2_menu" })
        addNumbered (table, Index::numTableEntries);

    addNumbered ("grv_adj", Index::numSteps);
    addNumbered ("acc_slider", Index::numAccentSliders);
    ids.addArray ({ "acc_amt", "ptrn_snap", "ptrn_chn_onoff", "ptrn_chn_inc", "ptrn_chn_strt", "ptrn_chn_size" });
    addNumbered ("ptrn_chn_stpsnap", Index::numChainSlots);
    ids.add ("ptrn_chn_sync");

    // The append order must match the Index constants: for example, 10 lanes of 16 steps give 160
    // ids, so "groove_amt" lands on grooveAmount = 160.
    jassert (ids.size() == Index::numIds);

    for (int i = 0; i < Index::numIds; ++i)
    {
        identifiers[(size_t) i] = juce::Identifier (ids[i]);
        sortedOrder[(size_t) i] = i;
    }

    // Stable, so that the first of equal ids would win as in a linear search (the ids are unique).
    std::stable_sort (sortedOrder.begin(), sortedOrder.end(), [this] (int a, int b)
    {
        return compareIds (ids.getReference (a), ids.getReference (b)) < 0;
    });
}

int Kerfmill_ParamMaps::indexOf (juce::StringRef id) const noexcept
{
    int low = 0;
    int high = Index::numIds;

    while (low < high)
    {
        // (low + high) stays tiny (high <= numIds), so the midpoint cannot overflow; a match, if
        // any, always lies inside sortedOrder[low, high).
        const auto middle = (low + high) / 2;
        const auto candidate = sortedOrder[(size_t) middle];
        const auto order = compareIds (ids.getReference (candidate), id);

        if (order == 0)
            return candidate;

        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }

    return -1;
}
