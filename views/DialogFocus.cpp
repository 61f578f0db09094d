#include "views/DialogFocus.h"
#include "platform/FocusedWindow.h"

DialogFocus::DialogFocus (juce::Component& d, juce::Component* b) : dialog (d), beneath (b), focusInWindow (b)
{
    dialog.addComponentListener (this);
}

DialogFocus::~DialogFocus()
{
    stopTimer();
    dialog.removeComponentListener (this);
    handBack();
}

void DialogFocus::handBack()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();

    // The window beneath, whether or not the component itself shows (a browser in a side panel
    // that has slid away).
    auto* peer = dialog.getPeer();
    auto* window = beneath != nullptr ? beneath->getTopLevelComponent() : nullptr;
    auto* windowPeer = window != nullptr && window->isShowing() ? window->getPeer() : nullptr;

    // Only the dialog's own focus moves: one that went to another program stays there.
    if (peer != nullptr && windowPeer != nullptr && windowPeer != peer && peer->isFocused())
        windowPeer->grabFocus();

    focusInWindow.handBack();
}

void DialogFocus::componentVisibilityChanged (juce::Component&)
{
    // Only the first showing: a dialog shown again later is the user's to focus.
    if (hasShown || ! dialog.isShowing())
        return;

    hasShown = true;
    shownAtMs = juce::Time::getMillisecondCounter();
    startTimer (checkIntervalMs);
}

void DialogFocus::timerCallback()
{
    if (! dialog.isShowing() || juce::Time::getMillisecondCounter() - shownAtMs > (juce::uint32) holdMs)
    {
        stopTimer();
        return;
    }

    // A question of the dialog's own has the focus for now; it keeps its own. A window of
    // another program (one the user picked, or that program's own) keeps it too: only a focus
    // that stayed with, or went to, a window of this process (the window beneath, the host's
    // frame answering the opening click late) comes back.
    if (dialog.isCurrentlyBlockedByAnotherModalComponent())
        return;

    // The window system first, then the framework's focus inside the window: the framework
    // follows the window system's focus with the events it gets, which may come late.
    auto* peer = dialog.getPeer();
    if (peer == nullptr || (peer->isFocused() && dialog.hasKeyboardFocus (true)) || ! FocusedWindow::isOfThisProcess())
        return;

    // Asks the window manager to raise and activate the window, takes the window system's focus
    // once the window is mapped, and the framework's focus for the dialog, which passes it on to
    // its control.
    dialog.toFront (true);
}
