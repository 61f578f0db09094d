#pragma once

#include "platform/XErrorRouter.h"
#include "views/DialogFocus.h"

/** The plug-in's message boxes and questions: the framework's alert window, as one of the
    plug-in's windows. The X error handler is in place from before its window is made (a base
    class, constructed first), and it has the keyboard focus when it appears and hands it back
    to the window it belongs to when it goes (see DialogFocus). The look-and-feel makes every
    alert of the plug-in as one of these. Message thread. */
class ZvAlertWindow : private XErrorRouter::WindowScope,
                      public juce::AlertWindow
{
public:
    /** As juce::AlertWindow, whose associated component is `windowBeneath`: the alert is placed
        over it and the focus goes back to it. Words of the message too wide for a readable line
        (a long path) are broken into lines, so the window keeps a readable width. */
    ZvAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType,
                   juce::Component* windowBeneath);
    ~ZvAlertWindow() override;

private:
    DialogFocus focus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvAlertWindow)
};
