#pragma once

#include <juce_core/juce_core.h>

/** While one lives, what the host would hear from the message thread waits: it calls
    `owner.holdHostReports (true)` as it is made and `(false)` as it goes, so the host hears of
    what was held once the scope is over, whichever way it ends. `Owner` is anything with a
    holdHostReports (bool): the processor's parameter side, or the owner the state's door reaches. */
template <typename Owner>
class ScopedHostReportsHold
{
public:
    explicit ScopedHostReportsHold (Owner& ownerToHold) : owner (ownerToHold) { owner.holdHostReports (true); }
    ~ScopedHostReportsHold() { owner.holdHostReports (false); }

private:
    Owner& owner;
    JUCE_DECLARE_NON_COPYABLE (ScopedHostReportsHold)
};
