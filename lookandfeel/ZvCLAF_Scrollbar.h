#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a scroll bar as its background with a rounded thumb, half transparent at rest and
    opaque with a stronger outline under the mouse. Message thread. */
class ZvCLAF_Scrollbar : public ZvCLAF_Base
{
public:
    ZvCLAF_Scrollbar() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_Scrollbar)
};
