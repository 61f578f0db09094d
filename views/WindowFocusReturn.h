#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the keyboard focus of one of the plug-in's windows goes back to when a dialog, menu or
    call-out it opened closes: where it was when that opened, or the window itself; never a
    control that is hidden, so a Return or a space after the close does nothing the user did not
    aim at. Message thread.

    Every launcher of the window holds one from the opening until the closing (our own dialogs
    and alerts through DialogFocus, call-outs through handBackWhenHidden, menus in their
    callbacks). It works with the window's own parts:
    - the window itself (the editor) can hold the focus and handles no key;
    - a control that opens a dialog, menu or call-out takes no focus from its click
      (clickLeavesFocus), so where the focus was is where it was before that click, not on the
      control, which a Return would press again.

    The focus is only handed back inside the window while the window system gives the window the
    focus: elsewhere it stays where the user put it, and when the window gets it back the
    framework gives it to the control that had it last, or to the window itself. */
class WindowFocusReturn : private juce::ComponentListener
{
public:
    /** Remembers where the focus of `windowPart`'s window is (any component of the window; may
        be nullptr, and then nothing happens). */
    explicit WindowFocusReturn (juce::Component* windowPart);
    ~WindowFocusReturn() override;

    /** The focus goes back where it was when that still shows to the user, otherwise to the
        window itself. Once; the destructor does it when it has not been done. */
    void handBack();

    /** `focusReturn`, made before `opened` (a call-out over the window) took the focus, hands
        it back when `opened` hides or goes, and is deleted then. */
    static void handBackWhenHidden (std::unique_ptr<WindowFocusReturn> focusReturn, juce::Component& opened);

    /** A click on `control` leaves the focus where it was: for a control that opens a dialog,
        menu or call-out, and for one that takes the mouse for controls of its own (a grid row,
        whose default control would otherwise take the focus). */
    static void clickLeavesFocus (juce::Component& control);

private:
    /** The window `windowPart` belongs to: the plug-in's editor around it, or its top-level
        component when it is in none. */
    static juce::Component* findWindow (juce::Component* windowPart);

    /** True when `component` shows to the user: it and its parents are visible, and part of it
        lies inside each parent (a panel slid out of the window shows nothing). */
    static bool showsToTheUser (const juce::Component& component);

    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    /** What handBackWhenHidden waits for: hands back and deletes this. */
    void openedClosed();

    juce::Component::SafePointer<juce::Component> window, focusWas;
    juce::Component::SafePointer<juce::Component> watched;
    bool handedBack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowFocusReturn)
};
