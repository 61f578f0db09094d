#include "lookandfeel/ZvIconPaths.h"

// INTERIM(icons): every icon is a plain square until the drawn icon data replaces this file.
namespace
{
    const unsigned char placeholderSquare[] = {
        'n', 'm', 0, 0, 0, 0, 0, 0, 0, 0,
        'l', 0, 0, 0x80, 0x3f, 0, 0, 0, 0,
        'l', 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f,
        'l', 0, 0, 0, 0, 0, 0, 0x80, 0x3f,
        'c', 'e', 0, 0
    };
    constexpr ZvIconPath placeholder { placeholderSquare, (int) sizeof (placeholderSquare) };
}

namespace ZvIcons
{
    const ZvIconPath play2SvgData = placeholder;
    const ZvIconPath floppyIconData = placeholder;
    const ZvIconPath upArrowSvgData = placeholder;
    const ZvIconPath menuSvgData = placeholder;
    const ZvIconPath onoffSvgData = placeholder;
    const ZvIconPath infoSvgData = placeholder;
    const ZvIconPath scale1SvgData = placeholder;
    const ZvIconPath scale2SvgData = placeholder;
    const ZvIconPath lockClose2Data = placeholder;
    const ZvIconPath lockOpen2Data = placeholder;
    const ZvIconPath rightArrowData = placeholder;
    const ZvIconPath leftArrowData = placeholder;
    const ZvIconPath leftArrowSvgData = placeholder;
    const ZvIconPath rightArrowSvgData = placeholder;
    const ZvIconPath tickSvgData = placeholder;
    const ZvIconPath arrowLeftSvgData = placeholder;
    const ZvIconPath arrowRightSvgData = placeholder;
    const ZvIconPath undoSvgData = placeholder;
    const ZvIconPath redoSvgData = placeholder;
    const ZvIconPath pizzaSvgData = placeholder;
    const ZvIconPath switchSvgData = placeholder;
    const ZvIconPath divSvgData = placeholder;
    const ZvIconPath shapeSvgData = placeholder;
    const ZvIconPath revSvgData = placeholder;
    const ZvIconPath scoreSvgData = placeholder;
    const ZvIconPath proSvg2Data = placeholder;
    const ZvIconPath openSvgData = placeholder;
    const ZvIconPath closeSvgData = placeholder;
    const ZvIconPath volSvgData = placeholder;
    const ZvIconPath lockSvgData = placeholder;
}

namespace ZvIconDrawing
{
    juce::Path load (const ZvIconPath& icon)
    {
        juce::Path path;
        path.loadPathFromData (icon.data, (size_t) icon.numBytes);
        return path;
    }

    juce::AffineTransform getFitTransform (juce::Rectangle<float> box, juce::Rectangle<float> target)
    {
        if (box.isEmpty() || target.isEmpty())
            return {};
        const auto scale = juce::jmin (target.getWidth() / box.getWidth(), target.getHeight() / box.getHeight());
        return juce::AffineTransform::translation (-box.getCentreX(), -box.getCentreY())
            .scaled (scale)
            .translated (target.getCentreX(), target.getCentreY());
    }

    juce::Path loadFitted (const ZvIconPath& icon, juce::Rectangle<float> target)
    {
        auto path = load (icon);
        path.applyTransform (getFitTransform (path.getBounds(), target));
        return path;
    }

    void fill (juce::Graphics& g, const ZvIconPath& icon, juce::Rectangle<float> target)
    {
        g.fillPath (loadFitted (icon, target));
    }
}
