#pragma once

#include "views/ZvGridPaintRow.h"

/** The reverse row: sixteen "Rev" toggles bound to grid_revstep1..16, painted by dragging.
    Message thread. */
class ZvGridStepRev : public ZvGridPaintRow
{
public:
    static constexpr const char* paramPrefix = "grid_revstep";

    ZvGridStepRev();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepRev)
};
