// The X window system's classes are opt-in parts of the framework's GUI module; they must be
// asked for before its header is first read in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/XErrorRouter.h"

#include <atomic>

namespace
{
    // What the handler reads, on whichever thread a request failed. Each is written on the
    // message thread only, and each is read on its own: a request of a connection that is being
    // trapped or released at that moment is routed by the value it reads, both of which end
    // nothing of ours.

    // The framework's connection while the handler is in place.
    std::atomic<::Display*> windowConnection { nullptr };
    // The connection of the open trap, and its count of failed requests.
    std::atomic<::Display*> trappedConnection { nullptr };
    std::atomic<int> trappedErrors { 0 };
    // The handler that was in place before ours. It stays set after ours has been taken out:
    // a handler installed over ours meanwhile may still pass errors on to ours.
    std::atomic<XErrorHandler> previousHandler { nullptr };
    std::atomic<int> handledErrors { 0 };

    // Set while this thread hands an error on: a handler that hands it back to ours (one that
    // was installed over ours and then put under it again) must not start a circle.
    thread_local bool isHandingOn = false;

    int handleError (::Display* display, XErrorEvent* event)
    {
        if (display != nullptr && display == trappedConnection.load())
        {
            ++trappedErrors;
            return 0;
        }

        if (display != nullptr && display == windowConnection.load())
        {
            ++handledErrors;
            DBG ("X error " << (int) event->error_code << " of request " << (int) event->request_code
                            << " on the plug-in's connection, resource " << juce::String::toHexString ((juce::pointer_sized_int) event->resourceid));
            return 0;
        }

        const auto next = previousHandler.load();
        if (next == nullptr || isHandingOn)
            return 0;

        isHandingOn = true;
        const auto result = next (display, event);
        isHandingOn = false;
        return result;
    }

    // Counted on the message thread or under its lock.
    int numWindowScopes = 0;
    int numTraps = 0;
}

//==============================================================================
/** The handler being in place: made by the first scope or trap, deleted once nothing needs it,
    or by the framework's shutdown (the plug-in being unloaded), which deletes it before the
    framework's window system: that one was made first. */
class XErrorRouter::Installation : private juce::Timer,
                                   public juce::DeletedAtShutdown
{
public:
    static Installation* instance;

    /** Puts the handler in place, when there is a display. */
    static void require()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        if (instance != nullptr)
        {
            instance->stopTimer();
            return;
        }

        // The window system is made before the installation, so it outlives it at shutdown.
        auto* windowSystem = juce::XWindowSystem::getInstance();
        if (auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr)
            instance = new Installation (display);
    }

    /** Takes the handler out once no scope, trap or window is left. */
    static void releaseWhenUnused()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        if (instance == nullptr || numWindowScopes > 0 || numTraps > 0)
            return;

        if (juce::ComponentPeer::getNumPeers() == 0)
            delete instance;
        else
            instance->startTimer (windowCheckIntervalMs);
    }

    ~Installation() override
    {
        stopTimer();
        instance = nullptr;

        const auto& x = *juce::X11Symbols::getInstance();

        // Requests sent while the handler was in place are answered while it still is (the
        // connection is open as long as the window system that opened it exists).
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        if (windowSystem != nullptr && windowSystem->getDisplay() == display)
            x.xSync (display, False);

        const auto current = x.xSetErrorHandler (previousHandler.load());
        if (current != &handleError)
            x.xSetErrorHandler (current); // installed over ours meanwhile: it stays

        windowConnection = nullptr;
    }

private:
    explicit Installation (::Display* d) : display (d)
    {
        windowConnection = display;
        const auto replaced = juce::X11Symbols::getInstance()->xSetErrorHandler (&handleError);

        // Ours may still be in place from before, left there by a handler that had been
        // installed over it and has since put it back.
        if (replaced != &handleError)
            previousHandler = replaced;
    }

    void timerCallback() override
    {
        if (numWindowScopes > 0 || numTraps > 0)
            stopTimer();
        else if (juce::ComponentPeer::getNumPeers() == 0)
            delete this;
    }

    ::Display* const display;

    JUCE_DECLARE_NON_COPYABLE (Installation)
};

XErrorRouter::Installation* XErrorRouter::Installation::instance = nullptr;

//==============================================================================
XErrorRouter::WindowScope::WindowScope()
{
    ++numWindowScopes;
    Installation::require();
}

XErrorRouter::WindowScope::~WindowScope()
{
    --numWindowScopes;
    Installation::releaseWhenUnused();
}

//==============================================================================
XErrorRouter::ConnectionTrap::ConnectionTrap (_XDisplay* c) : connection (c)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    jassert (numTraps == 0 && connection != nullptr);

    ++numTraps;
    trappedErrors = 0;
    trappedConnection = connection;
    Installation::require();
}

XErrorRouter::ConnectionTrap::~ConnectionTrap()
{
    juce::X11Symbols::getInstance()->xSync (connection, False);
    trappedConnection = nullptr;
    --numTraps;
    Installation::releaseWhenUnused();
}

bool XErrorRouter::ConnectionTrap::isClean() const
{
    juce::X11Symbols::getInstance()->xSync (connection, False);
    return trappedErrors == 0;
}

//==============================================================================
bool XErrorRouter::isInstalled()
{
    return Installation::instance != nullptr;
}

int XErrorRouter::getNumHandledErrors()
{
    return handledErrors;
}
