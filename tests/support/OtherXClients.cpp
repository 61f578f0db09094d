// The framework's X window system classes are opt-in; asked for before its header is first read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "OtherXClients.h"
#include <X11/Xlib.h>
#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

namespace kerfmill::test
{
    namespace
    {
        /** What a handler of the test's has been given, by connection. */
        struct Record
        {
            // One entry per connection, searched linearly, with counts guarded because Xlib may
            // call handlers on any thread.
            std::mutex lock;
            std::vector<std::pair<::Display*, int>> counts;

            // Increments the connection's count, or appends a new entry starting at 1.
            void add (::Display* connection)
            {
                const std::scoped_lock guard (lock);
                for (auto& entry : counts)
                {
                    if (entry.first == connection)
                    {
                        ++entry.second;
                        return;
                    }
                }
                counts.emplace_back (connection, 1);
            }

            void clear()
            {
                const std::scoped_lock guard (lock);
                counts.clear();
            }

            int countOf (::Display* connection)
            {
                const std::scoped_lock guard (lock);
                for (const auto& entry : counts)
                    if (entry.first == connection)
                        return entry.second;
                return 0;
            }

            // Sums the counts of every connection not listed in known. For example, counts of 2
            // for the framework's connection and 1 for another connection, with only the
            // framework's listed, give 1.
            int countOfOthers (std::initializer_list<_XDisplay*> known)
            {
                const std::scoped_lock guard (lock);
                int count = 0;
                for (const auto& entry : counts)
                    if (std::find (known.begin(), known.end(), entry.first) == known.end())
                        count += entry.second;
                return count;
            }
        };

        // These are shared by every HostXErrorHandler, which is why only one may exist at a time.
        Record record;
        XErrorHandler handlerBefore = nullptr;

        // Returns 0 and ends nothing, whereas Xlib's default handler exits the process.
        int recordError (::Display* connection, XErrorEvent*)
        {
            record.add (connection);
            return 0;
        }

        Record passedRecord;
        // Atomic because countAndPassOn may read it on another thread while the constructor stores
        // it.
        std::atomic<XErrorHandler> passedOnTo { nullptr };

        int countAndPassOn (::Display* connection, XErrorEvent* event)
        {
            passedRecord.add (connection);
            const auto next = passedOnTo.load();
            // With no earlier handler, the error is only counted.
            return next != nullptr ? next (connection, event) : 0;
        }

        int ignoreError (::Display*, XErrorEvent*)
        {
            return 0;
        }
    }

    //==============================================================================
    HostXErrorHandler::HostXErrorHandler()
    {
        // Cleared so that counts from an earlier instance do not carry over.
        record.clear();
        // XSetErrorHandler returns the handler it replaced, which the destructor puts back.
        handlerBefore = XSetErrorHandler (recordError);
    }

    HostXErrorHandler::~HostXErrorHandler()
    {
        XSetErrorHandler (handlerBefore);
    }

    int HostXErrorHandler::countOf (_XDisplay* connection) const
    {
        return record.countOf (connection);
    }

    int HostXErrorHandler::countOfOthers (std::initializer_list<_XDisplay*> known) const
    {
        return record.countOfOthers (known);
    }

    //==============================================================================
    PassingXErrorCounter::PassingXErrorCounter()
    {
        passedRecord.clear();
        // Set before the handler is in place: an error may reach it at once, on any thread.
        passedOnTo = XSetErrorHandler (ignoreError);
        // From here on, every error is counted and then forwarded to passedOnTo.
        XSetErrorHandler (countAndPassOn);
    }

    PassingXErrorCounter::~PassingXErrorCounter()
    {
        // This restores the replaced handler and learns which handler was current.
        const auto current = XSetErrorHandler (passedOnTo.load());
        if (current != countAndPassOn)
            XSetErrorHandler (current); // replaced meanwhile: that one stays
    }

    int PassingXErrorCounter::countOfOthers (std::initializer_list<_XDisplay*> known) const
    {
        return passedRecord.countOfOthers (known);
    }

    //==============================================================================
    bool HostXErrorHandler::isInPlace() const
    {
        // Swapped out for one that also ends nothing, so no error meanwhile can end the test.
        const auto current = XSetErrorHandler (ignoreError);
        XSetErrorHandler (current);
        // The handler in place before the swap is the one compared, so the check leaves the
        // handler unchanged.
        return current == recordError;
    }

    //==============================================================================
    OwnXConnection::OwnXConnection() : connection (XOpenDisplay (nullptr)) {}

    OwnXConnection::~OwnXConnection()
    {
        // XOpenDisplay gives null when no display can be opened, and then there is nothing to
        // close.
        if (connection != nullptr)
            XCloseDisplay (connection);
    }

    void makeFailingRequest (_XDisplay* connection)
    {
        // The window is created and destroyed at once, so the later query names a window that no
        // longer exists.
        const auto root = DefaultRootWindow (connection);
        const auto window = XCreateSimpleWindow (connection, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow (connection, window);

        ::Window rootOfWindow = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        // XQueryTree returns 0 when the request fails, and then no children list was allocated to
        // free.
        if (XQueryTree (connection, window, &rootOfWindow, &parent, &children, &numChildren) != 0 && children != nullptr)
            XFree (children);
        // XSync waits for the server's replies, so the error has reached the handler before this
        // returns.
        XSync (connection, False);
    }

    _XDisplay* getFrameworkConnection()
    {
        // With no window system instance, there is no framework connection and the result is null.
        auto* windowSystem = juce::XWindowSystem::getInstance();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    //==============================================================================
    FocusTakingClient::FocusTakingClient (juce::Point<int> p) : place (p)
    {
        // Without a connection, no thread runs and getNumWindowsMade stays 0.
        if (connection.get() != nullptr)
            thread = std::thread ([this] { run(); });
    }

    FocusTakingClient::~FocusTakingClient()
    {
        stop();
    }

    void FocusTakingClient::stop()
    {
        // The flag is read by run at the top of each cycle, so join waits for at most one window's
        // life and pause.
        shouldStop = true;
        if (thread.joinable())
            thread.join();
    }

    void FocusTakingClient::run()
    {
        auto* display = connection.get();
        const auto root = DefaultRootWindow (display);
        // A fixed seed gives the same sequence of lifetimes and pauses on every run.
        std::minstd_rand random (1);

        while (! shouldStop)
        {
            // Not managed by the window manager, so it is on the screen at once and takes the
            // focus without asking; the server hands the focus back when it goes.
            XSetWindowAttributes attributes {};
            attributes.override_redirect = True;
            const auto window = XCreateWindow (display, root, place.x, place.y, windowSize, windowSize, 0, CopyFromParent,
                                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
            XMapWindow (display, window);
            XSetInputFocus (display, window, RevertToParent, CurrentTime);
            // Syncing ensures the window is mapped and focused before it is counted.
            XSync (display, False);
            ++numWindows;

            // random() % (maxLifeMs + 1) gives a life of 0 to 4 ms. The pause after it is 0 to 6
            // ms.
            std::this_thread::sleep_for (std::chrono::milliseconds (random() % (maxLifeMs + 1)));
            XDestroyWindow (display, window);
            // Syncing makes the destruction, and the focus moving back, happen before the pause.
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (random() % (maxPauseMs + 1)));
        }
    }
}
