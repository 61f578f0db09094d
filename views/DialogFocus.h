#pragma once

#include "views/WindowFocusReturn.h"

/** The keyboard focus of one of the plug-in's dialogs: a top-level window shown over another
    window of the plug-in (the window beneath). Message thread.

    A dialog has the keyboard focus when it appears, whatever the timing of the window manager
    and the host. The framework asks for the focus as it shows the window, but a window manager
    that maps the window after that request makes it do nothing, one may decline to focus a new
    window, and a host may answer the click that opened the dialog late, moving the focus to
    its own window after the dialog got it. So for holdMs after the dialog first shows,
    whenever it is not blocked by a modal window of its own and its window or its controls lack
    the focus while a window of this process has it, the dialog takes it again. A window of
    another program keeps the focus it took.

    When the dialog goes, the focus goes back to the window beneath first (if the dialog has
    it), so it never rests on a window that is vanishing: on losing the focus, the framework
    asks the server about the window that took it, and a request about a window already gone
    fails. Inside that window it goes back where it was when the dialog was made, or to the
    window itself (WindowFocusReturn). Owners call handBack() before they hide the dialog;
    deleting this does it too. */
class DialogFocus : private juce::ComponentListener,
                    private juce::Timer
{
public:
    /** `beneath` (may be nullptr) is any component of the window the focus goes back to. */
    DialogFocus (juce::Component& dialog, juce::Component* beneath);
    ~DialogFocus() override;

    /** Moves the focus to the window beneath, when the dialog has it and that window shows. */
    void handBack();

    /** How long after first showing the dialog keeps the focus it should have. */
    static constexpr int holdMs = 1500;
    /** How often it looks during that time. */
    static constexpr int checkIntervalMs = 20;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void timerCallback() override;

    juce::Component& dialog;
    juce::Component::SafePointer<juce::Component> beneath;
    // Made before the dialog shows: where the focus was in the window beneath.
    WindowFocusReturn focusInWindow;
    juce::uint32 shownAtMs = 0;
    bool hasShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogFocus)
};
