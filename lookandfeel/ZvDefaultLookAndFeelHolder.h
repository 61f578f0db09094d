#pragma once

#include "lookandfeel/ZvCLAF_SlicerMain.h"

/** Holds the shared main look-and-feel and keeps it the process-wide default look-and-feel for
    as long as any holder exists. Each open editor holds one; editors of several plug-in instances
    may be open at once. The first holder installs the shared instance as the default, the last
    one to go gives the framework's own default back before the shared instance can be freed.

    Message thread, or a thread holding the message-manager lock: a host's thread builds and
    destroys editors under that lock in the framework's plug-in wrapper. */
class ZvDefaultLookAndFeelHolder
{
public:
    ZvDefaultLookAndFeelHolder();
    ~ZvDefaultLookAndFeelHolder();

    ZvCLAF_SlicerMain& get() const noexcept { return lookAndFeel.get(); }
    ZvCLAF_SlicerMain* operator->() const noexcept { return &lookAndFeel.get(); }

    /** How many holders exist in this process. */
    static int getNumHolders() noexcept { return numHolders; }

private:
    juce::SharedResourcePointer<ZvCLAF_SlicerMain> lookAndFeel;

    // Counted on the message thread or under its lock.
    static int numHolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvDefaultLookAndFeelHolder)
};
