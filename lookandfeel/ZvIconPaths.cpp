/*
 * Turns the stored byte arrays into paths and fits them: load decodes one icon, getFitTransform
 * centres it and scales it uniformly, loadFitted combines the two, and fill paints the result.
 */
#include "lookandfeel/ZvIconPaths.h"

// The icon arrays themselves are generated into resources/ZvIconPathData.cpp.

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
        // Guards the divisions below against a zero width or height.
        if (box.isEmpty() || target.isEmpty())
            return {};
        // Taking the smaller ratio keeps the proportions: a 10x20 box fitted into 40x40 scales by
        // 2, giving 20x40 centred.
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
