#pragma once

#include "engine/Kerfmill_MainEngine.h"
#include <juce_data_structures/juce_data_structures.h>

/** The check that follows a state load naming a sample: once the engine's loader has decided,
    a sample that loaded gives its name to the sample display, and one that is missing or cannot
    be loaded goes into the missing-sample path for the window to offer its chooser, while the
    sample that plays keeps its path and name. It opens no window itself: a host may restore a
    project without a display (an export from the command line), where opening one would end the
    host.

    Message thread. */
class MissingSampleCheck
{
public:
    MissingSampleCheck (Kerfmill_MainEngine& engine, juce::Value& samplePath, juce::Value& displayName,
                        juce::Value& missingPath);

    /** A state load asked the engine for a sample with `ticket` (0: it asked for none). */
    void expect (int ticket) noexcept { expectedTicket = ticket; }

    enum class Outcome
    {
        decided,
        lookAgain // the loader has not decided yet: run again a little later
    };

    Outcome run();

    /** The missing-sample chooser's title for a stored sample path: the file name between
        double quotes, then " is missing. Please select it manually." */
    static juce::String getTitle (const juce::String& path);

    /** The sample file a stored path names, or an empty File for a path that is not absolute. */
    static juce::File fileFromPath (const juce::String& path);

private:
    Kerfmill_MainEngine& engine;
    juce::Value& samplePath;
    juce::Value& displayName;
    juce::Value& missingPath;
    int expectedTicket = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingSampleCheck)
};
