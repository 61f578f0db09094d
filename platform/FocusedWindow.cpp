// The X window system's classes are opt-in parts of the framework's GUI module; they must be
// asked for before its header is first read in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/FocusedWindow.h"

#include <unistd.h>

bool FocusedWindow::isOfThisProcess()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return true;

    const auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    ::Window focused = None;
    int revertTo = 0;
    x.xGetInputFocus (display, &focused, &revertTo);
    if (focused == None || focused == PointerRoot)
        return true;

    const auto pidAtom = x.xInternAtom (display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;

    // Up from the focused window (a toolkit's focus window may sit inside its top-level one) to
    // the root's child. A window that vanishes meanwhile fails its request, which the plug-in's
    // error handler keeps (XErrorRouter), and ends the search.
    for (auto window = focused; window != None;)
    {
        const juce::XWindowSystemUtilities::GetXProperty property (display, window, pidAtom, 0, 1, false, XA_CARDINAL);
        if (property.success && property.actualFormat == 32 && property.numItems == 1 && property.data != nullptr)
            return (pid_t) *reinterpret_cast<const unsigned long*> (property.data) == getpid();

        ::Window root = None, parent = None, *children = nullptr;
        unsigned int numChildren = 0;
        if (x.xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return false;

        if (children != nullptr)
            x.xFree (children);

        window = parent == root ? None : parent;
    }

    return false;
}
