#pragma once

#include "views/ZvGridPaintRow.h"

/** The on/off row: sixteen toggles bound to grid_onoffstep1..16, painted by dragging. Message
    thread. */
class ZvGridStepOnOff : public ZvGridPaintRow
{
public:
    static constexpr const char* paramPrefix = "grid_onoffstep";

    ZvGridStepOnOff();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepOnOff)
};
