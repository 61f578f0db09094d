#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ZvPathStretch
{
    /** `path` scaled in x and y apart so that its bounds cover `area` exactly (the bounds' top-left
        corner goes to the area's); unchanged when either has no width or no height. */
    inline juce::Path stretchInto (juce::Path path, juce::Rectangle<float> area)
    {
        const auto bounds = path.getBounds();

        if (! bounds.isEmpty() && ! area.isEmpty())
            path.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                                     .scaled (area.getWidth() / bounds.getWidth(), area.getHeight() / bounds.getHeight())
                                     .translated (area.getX(), area.getY()));

        return path;
    }
}
