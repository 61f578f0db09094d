#pragma once

#include "platform/ZvFileStamp.h"
#include <chrono>
#include <optional>

/** Whether a file has been left alone for a while: no program wrote it for longer than the
    coarsest step of a file system's clock, so that a file that reads as damaged is damaged, not
    one another program is writing in place.

    Judged from what this watch saw of the file rather than from the time the file carries:
    clocks are set back, machines start without a real-time clock and files come from machines
    whose clock ran ahead, so a file's time may lie in the future for good. A file seen with the
    same stamp at looks spanning at least leftAloneSpan, by the steady clock, was left alone
    whatever its time says. A file whose time lies well in the past by the system clock counts
    at once, as no look of this watch is needed to know it.

    Any thread; one owner. */
class FileLeftAloneWatch
{
public:
    using Clock = std::chrono::steady_clock;

    /** How long a file must be seen unchanged: any write in that time moves its time on, even on
        a file system that keeps times in two-second steps. */
    static constexpr auto leftAloneSpan = std::chrono::nanoseconds (ZvFileStamp::coarsestTimeStepNs);

    /** A look at the file, as `stamp` (taken just now) shows it: true when it was left alone.
        A stamp that differs from the one seen before starts the span anew. */
    bool isLeftAlone (const ZvFileStamp& stamp, Clock::time_point now = Clock::now());

private:
    std::optional<ZvFileStamp> seen;
    Clock::time_point firstSeen;
};
