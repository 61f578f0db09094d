/*
 * A new or changed stamp restarts the steady-clock span; a settled one counts at once.
 */
#include "platform/FileLeftAloneWatch.h"

bool FileLeftAloneWatch::isLeftAlone (const ZvFileStamp& stamp, Clock::time_point now)
{
    if (! seen.has_value() || *seen != stamp)
    {
        seen = stamp;
        firstSeen = now;
    }

    return stamp.isSettled() || now - firstSeen >= leftAloneSpan;
}
