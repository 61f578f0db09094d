#pragma once

#include <juce_graphics/juce_graphics.h>

/** One icon: a constant byte array in the framework's path stream format (the form
    Path::loadPathFromData reads) and its full length, the two trailing zero bytes included. */
struct ZvIconPath
{
    const unsigned char* data;
    int numBytes;
};

/** The editor's thirty vector icons. Drawn as SVG path text in resources/icons/icons.txt and
    generated into resources/ZvIconPathData.cpp (see that file for how to regenerate). Pass the
    whole object to ZvIconDrawing; `numBytes` is the full array length, the trailing zeros included. */
namespace ZvIcons
{
    extern const ZvIconPath play2SvgData;
    extern const ZvIconPath floppyIconData;
    extern const ZvIconPath upArrowSvgData;
    extern const ZvIconPath menuSvgData;
    extern const ZvIconPath onoffSvgData;
    extern const ZvIconPath infoSvgData;
    extern const ZvIconPath scale1SvgData;
    extern const ZvIconPath scale2SvgData;
    extern const ZvIconPath lockClose2Data;
    extern const ZvIconPath lockOpen2Data;
    extern const ZvIconPath rightArrowData;
    extern const ZvIconPath leftArrowData;
    extern const ZvIconPath leftArrowSvgData;
    extern const ZvIconPath rightArrowSvgData;
    extern const ZvIconPath tickSvgData;
    extern const ZvIconPath arrowLeftSvgData;
    extern const ZvIconPath arrowRightSvgData;
    extern const ZvIconPath undoSvgData;
    extern const ZvIconPath redoSvgData;
    extern const ZvIconPath pizzaSvgData;
    extern const ZvIconPath switchSvgData;
    extern const ZvIconPath divSvgData;
    extern const ZvIconPath shapeSvgData;
    extern const ZvIconPath revSvgData;
    extern const ZvIconPath scoreSvgData;
    extern const ZvIconPath proSvg2Data;
    extern const ZvIconPath openSvgData;
    extern const ZvIconPath closeSvgData;
    extern const ZvIconPath volSvgData;
    extern const ZvIconPath lockSvgData;
}

/** The one way every look-and-feel draws an icon: load the path afresh at each paint, fit its box
    into a target rectangle keeping its proportions, centred, and fill it (non-zero winding) in the
    colour already set on the Graphics. */
namespace ZvIconDrawing
{
    /** The icon as a path in its own units. */
    juce::Path load (const ZvIconPath& icon);

    /** Moves `box`'s centre to `target`'s centre, scaled uniformly so that it fills `target` in one
        direction. The identity when either rectangle has no width or no height. */
    juce::AffineTransform getFitTransform (juce::Rectangle<float> box, juce::Rectangle<float> target);

    /** The icon loaded and fitted into `target`. */
    juce::Path loadFitted (const ZvIconPath& icon, juce::Rectangle<float> target);

    /** Loads, fits and fills the icon in the current colour. */
    void fill (juce::Graphics& g, const ZvIconPath& icon, juce::Rectangle<float> target);
}
