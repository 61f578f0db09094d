/*
 * Remembers which component inside a window had the keyboard focus and gives the focus back there,
 * or to the window itself, once the dialog, menu or call-out opened over it is done. The
 * constructor finds the window and records the focus only when it lies inside that window.
 * handBack acts once, and only while the window system gives the window's peer the focus.
 * handBackWhenHidden makes the object its own owner: it listens to the opened component and, when
 * that hides or is deleted, hands back and deletes itself; otherwise the destructor hands back if
 * that has not happened yet.
 */
#include "views/WindowFocusReturn.h"
#include <juce_audio_processors/juce_audio_processors.h>

WindowFocusReturn::WindowFocusReturn (juce::Component* windowPart) : window (findWindow (windowPart))
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Only a focus inside the window is the window's to give back.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A focus in another window, or no focus at all, leaves focusWas null, so handBack falls back
    // to the window itself.
    if (window != nullptr && focused != nullptr && (focused == window || window->isParentOf (focused)))
        focusWas = focused;
}

WindowFocusReturn::~WindowFocusReturn()
{
    // Stops a still-watched component from calling back into a destroyed listener.
    if (auto* opened = watched.getComponent())
        opened->removeComponentListener (this);

    handBack();
}

juce::Component* WindowFocusReturn::findWindow (juce::Component* windowPart)
{
    if (windowPart == nullptr)
        return nullptr;

    // The editor itself comes first, then an editor around the part, and only then the top-level
    // component.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (windowPart))
        return editor;

    if (auto* editor = windowPart->findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;

    return windowPart->getTopLevelComponent();
}

bool WindowFocusReturn::showsToTheUser (const juce::Component& component)
{
    if (! component.isShowing())
        return false;

    auto area = component.getLocalBounds();
    // Walks up the parents, moving the visible area into each parent's coordinates and clipping it
    // to that parent. For example, a child 100 wide at x = 250 in a parent 200 wide clips to
    // nothing and gives false; the same child at x = 150 keeps 50 and goes on upward.
    for (auto* child = &component; auto* parent = child->getParentComponent(); child = parent)
    {
        area = parent->getLocalArea (child, area).getIntersection (parent->getLocalBounds());
        if (area.isEmpty())
            return false;
    }

    return ! area.isEmpty();
}

void WindowFocusReturn::handBack()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (std::exchange (handedBack, true))
        return;

    auto* w = window.getComponent();
    // A hidden window, or one without a peer, cannot hold the focus, so it gets nothing.
    auto* peer = w != nullptr && w->isShowing() ? w->getPeer() : nullptr;

    // Asking for the focus would take the window system's focus from wherever the user put it.
    if (peer == nullptr || ! peer->isFocused())
        return;

    auto* was = focusWas.getComponent();
    // w is non-null here because the peer was found through it.
    auto* target = was != nullptr && was->getWantsKeyboardFocus() && was->isEnabled() && showsToTheUser (*was) ? was : w;

    // hasKeyboardFocus (false) checks only the target itself, so a target that already holds the
    // focus is not asked again.
    if (! target->hasKeyboardFocus (false))
        target->grabKeyboardFocus();
}

void WindowFocusReturn::handBackWhenHidden (std::unique_ptr<WindowFocusReturn> focusReturn, juce::Component& opened)
{
    // Owns itself from here until `opened` hides or goes (openedClosed).
    auto* owned = focusReturn.release();
    // Kept so that openedClosed and the destructor can unregister from it.
    owned->watched = &opened;
    opened.addComponentListener (owned);
}

void WindowFocusReturn::clickLeavesFocus (juce::Component& control)
{
    control.setMouseClickGrabsKeyboardFocus (false);
}

void WindowFocusReturn::componentVisibilityChanged (juce::Component& opened)
{
    // Only hiding counts; becoming visible again is ignored.
    if (! opened.isVisible())
        openedClosed();
}

void WindowFocusReturn::componentBeingDeleted (juce::Component&)
{
    openedClosed();
}

void WindowFocusReturn::openedClosed()
{
    if (auto* opened = watched.getComponent())
        opened->removeComponentListener (this);
    // Cleared first, so the destructor that delete runs finds nothing to unregister, and its
    // handBack returns early.
    watched = nullptr;

    handBack();
    // Last step: nothing touches a member after this.
    delete this;
}
