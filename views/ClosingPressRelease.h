#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Ends, for the framework, a mouse press held while a window closes.

    A window that closes while a mouse button is held never hears the release: it reaches the
    host's window, or nothing. The framework would go on taking the button as held (its modifier
    state and its mouse source keep the press), so in the next window of this process the first
    moves would be the drag of a press nobody began there (a level bar painted from the pointer's
    height) and its first click would be lost.

    The window holds this as its member destroyed after every control (declared before them), so
    it acts once they have all gone and the window's peer is still there: it lets the button go
    in the framework's modifier state and hands the peer a release at a place outside the window,
    so the mouse source ends its press with no control left to hear it. Message thread. */
class ClosingPressRelease
{
public:
    explicit ClosingPressRelease (juce::Component& windowToWatch) : window (windowToWatch) {}
    ~ClosingPressRelease();

private:
    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE (ClosingPressRelease)
};
