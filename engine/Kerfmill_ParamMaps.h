#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>

/** The fixed table of the 288 parameter ids the sequencer understands. The position of an id
    (its map index) selects how the sequencer handles a change of that parameter.

    Held process-wide through juce::SharedResourcePointer; built once on the message thread by
    the first holder and read-only afterwards, so any thread may look ids up. A lookup is an
    exact, case-sensitive comparison against a sorted index (binary search): it neither
    allocates nor builds strings, so it is safe on the audio thread. */
class Kerfmill_ParamMaps
{
public:
    /** Map indices: the first index of each family. Per-step families hold 16 entries. */
    struct Index
    {
        static constexpr int numSteps = 16;
        static constexpr int sliceStep = 0;
        static constexpr int onOffStep = 16;
        static constexpr int subDivStep = 32;
        static constexpr int waveStep = 48;
        static constexpr int revStep = 64;
        static constexpr int pitchStep = 80;
        static constexpr int atkStep = 96;
        static constexpr int decStep = 112;
        static constexpr int volStep = 128;
        static constexpr int probStep = 144;
        static constexpr int grooveAmount = 160;
        static constexpr int seqDir = 161;
        static constexpr int seqStart = 162;
        static constexpr int seqSize = 163;
        static constexpr int seqSpeed = 164;
        static constexpr int numTableEntries = 4;
        static constexpr int sliceTable1Weight = 165;
        static constexpr int sliceTable1Value = 169;
        static constexpr int sliceTable2Weight = 173;
        static constexpr int sliceTable2Value = 177;
        static constexpr int shapeTable1Weight = 181;
        static constexpr int shapeTable1Value = 185;
        static constexpr int shapeTable2Weight = 189;
        static constexpr int shapeTable2Value = 193;
        static constexpr int grooveAdjust = 197;
        static constexpr int accentSlider = 213;
        static constexpr int numAccentSliders = 4;
        static constexpr int accentAmount = 217;
        static constexpr int patternSnap = 218;
        static constexpr int chainOn = 219;
        static constexpr int chainIncrement = 220;
        static constexpr int chainStart = 221;
        static constexpr int chainSize = 222;
        static constexpr int chainSlot = 223;
        static constexpr int numChainSlots = 64;
        static constexpr int chainSync = 287;
        static constexpr int numIds = 288;
    };

    /** Builds the 288 ids in table order. Message thread (first holder). */
    Kerfmill_ParamMaps();

    /** The map index of an id, or -1. Exact and case-sensitive; any thread, no allocation. */
    int indexOf (juce::StringRef id) const noexcept;

    bool contains (juce::StringRef id) const noexcept { return indexOf (id) >= 0; }

    /** The property identifier of a map index (for snapshot trees). 0 <= mapIndex < numIds. */
    const juce::Identifier& getIdentifier (int mapIndex) const noexcept { return identifiers[(size_t) mapIndex]; }

    /** The ids in table order. */
    juce::StringArray ids;

private:
    std::array<juce::Identifier, Index::numIds> identifiers;
    std::array<int, Index::numIds> sortedOrder {};      // map indices sorted by id text

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_ParamMaps)
};
