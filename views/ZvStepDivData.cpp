#include "views/ZvStepDivData.h"

namespace
{
    constexpr float boxSize = 100.0f;
    constexpr float restThickness = 2.0f;

    // Cell widths: two cells leave a gap of 10 between them, three cells gaps of 8.9.
    constexpr float twoCellWidth = boxSize - 0.55f * boxSize;     // 45
    constexpr float threeCellWidth = boxSize - 0.726f * boxSize;  // 27.4

    /** The icons in the order of the division items: 'x' a hit, '_' a rest. */
    constexpr const char* patterns[ZvStepDivData::numIcons] = { "x", "xx", "_x", "xxx", "xx_", "x_x", "_xx", "__x" };

    juce::Path makeIcon (juce::StringRef pattern)
    {
        const auto numCells = (int) pattern.length();
        const auto cellWidth = numCells == 1 ? boxSize : (numCells == 2 ? twoCellWidth : threeCellWidth);
        juce::Path path;

        for (int cell = 0; cell < numCells; ++cell)
        {
            // The first cell starts at the left edge, the last ends at the right edge; a middle one is centred.
            const auto x = numCells == 1 ? 0.0f : (float) cell * (boxSize - cellWidth) / (float) (numCells - 1);

            if (pattern[cell] == 'x')
                path.addRectangle (x, 0.0f, cellWidth, boxSize);
            else
                path.addLineSegment ({ x, boxSize, x + cellWidth, boxSize }, restThickness);
        }

        return path;
    }
}

ZvStepDivData::ZvStepDivData()
    : divIcon0 (makeIcon (patterns[0])), divIcon1 (makeIcon (patterns[1])), divIcon2 (makeIcon (patterns[2])),
      divIcon3 (makeIcon (patterns[3])), divIcon4 (makeIcon (patterns[4])), divIcon5 (makeIcon (patterns[5])),
      divIcon6 (makeIcon (patterns[6])), divIcon7 (makeIcon (patterns[7])),
      iconBox (0.0f, 0.0f, boxSize, boxSize)
{
}

const juce::Path& ZvStepDivData::getIcon (int index) const
{
    static const juce::Path none;
    const juce::Path* icons[numIcons] = { &divIcon0, &divIcon1, &divIcon2, &divIcon3, &divIcon4, &divIcon5, &divIcon6, &divIcon7 };
    return juce::isPositiveAndBelow (index, numIcons) ? *icons[index] : none;
}
