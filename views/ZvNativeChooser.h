#pragma once

#include "views/ZvChooser.h"

/** A chooser shown by the system's dialog program (zenity or kdialog), run as a child process
    from an argument list, never through a shell. The program lists the folders itself; this
    reads the path it prints. Message thread.

    The host's working folder and environment stay as they are: the starting folder is passed
    as an argument. An answer that is not an absolute path in valid UTF-8 counts as cancelled (a
    name that is not UTF-8 cannot be named safely here, as in the browser). Destroying the
    chooser stops the program. */
class ZvNativeChooser : public ZvChooser::Session,
                        private juce::Timer
{
public:
    /** Starts `program` at once; `onFinished` is called once, from a timer callback, when it
        has ended (with an empty File when it was cancelled or could not start). */
    ZvNativeChooser (const juce::File& program, const ZvChooser::Request& request,
                     std::function<void (const juce::File&)> onFinished);
    ~ZvNativeChooser() override;

    /** The argument list for `program` (its full path first). */
    static juce::StringArray makeArguments (const juce::File& program, const ZvChooser::Request& request);

    /** The file named by a dialog program's output, or an empty File. */
    static juce::File parseAnswer (const juce::MemoryBlock& output);

private:
    void timerCallback() override;
    void finish (const juce::File& result);

    static constexpr int pollIntervalMs = 100;
    static constexpr int reapTimeoutMs = 1000;

    juce::ChildProcess process;
    juce::MemoryBlock output;
    std::function<void (const juce::File&)> onFinished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvNativeChooser)
};
