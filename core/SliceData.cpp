#include "core/SliceData.h"

SliceData::SliceData()
{
    for (int n = 1; n <= maxSlices; ++n)
        slicePoints.setProperty (sliceId (n), emptySlot, &sliceUndoManager);

    slicePoints.setProperty (sliceEndId, defaultEnd, &sliceUndoManager);
}
