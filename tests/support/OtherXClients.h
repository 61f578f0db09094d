#pragma once

#include <juce_graphics/juce_graphics.h>
#include <atomic>
#include <initializer_list>
#include <thread>

struct _XDisplay;

/** What tests of X errors need: a host's own error handler that records what reaches it,
    connections of the test's own, and another program whose windows take the keyboard focus
    and vanish. */
namespace kerfmill::test
{
    /** An X error handler of the test's own, put in place as a host puts its own: it records the
        connection of each failed request it is given and ends nothing. The handler in place
        before comes back when it goes. One at a time; Xlib calls it on any thread. */
    class HostXErrorHandler
    {
    public:
        HostXErrorHandler();
        ~HostXErrorHandler();

        /** Failed requests of `connection` that reached this handler. */
        int countOf (_XDisplay* connection) const;

        /** Failed requests that reached this handler from connections other than `known`. */
        int countOfOthers (std::initializer_list<_XDisplay*> known) const;

        /** True while this handler is Xlib's handler (asked by swapping it out and back). */
        bool isInPlace() const;

        HostXErrorHandler (const HostXErrorHandler&) = delete;
        HostXErrorHandler& operator= (const HostXErrorHandler&) = delete;
    };

    /** An X error handler put over the one in place, as a host's toolkit may put its own over
        the plug-in's while the plug-in's window is open: it records the connection of each
        failed request and hands the request on to the handler it replaced, which it puts back
        when it goes (unless another one replaced it meanwhile). One at a time; Xlib calls it on
        any thread. */
    class PassingXErrorCounter
    {
    public:
        PassingXErrorCounter();
        ~PassingXErrorCounter();

        /** Failed requests that passed here from connections other than `known`. */
        int countOfOthers (std::initializer_list<_XDisplay*> known) const;

        PassingXErrorCounter (const PassingXErrorCounter&) = delete;
        PassingXErrorCounter& operator= (const PassingXErrorCounter&) = delete;
    };

    /** A connection of the test's own to the display, closed when it goes. */
    class OwnXConnection
    {
    public:
        OwnXConnection();
        ~OwnXConnection();

        _XDisplay* get() const noexcept { return connection; }

        OwnXConnection (const OwnXConnection&) = delete;
        OwnXConnection& operator= (const OwnXConnection&) = delete;

    private:
        _XDisplay* const connection;
    };

    /** Makes one request of `connection` fail (a query about a window it destroyed) and waits
        until the server has answered it. */
    void makeFailingRequest (_XDisplay* connection);

    /** The framework's connection in this process: in the unit tests the plug-in's, in the
        host tests the host's. */
    _XDisplay* getFrameworkConnection();

    /** Another program on the display, as notifications and short-lived windows are: on a
        connection and a thread of its own, it keeps making small windows at `place` that take
        the keyboard focus and are destroyed a moment later, until it is stopped. */
    class FocusTakingClient
    {
    public:
        explicit FocusTakingClient (juce::Point<int> place);
        /** Stops it. */
        ~FocusTakingClient();

        /** Stops making windows; the connection stays open until this goes. */
        void stop();

        _XDisplay* getConnection() const noexcept { return connection.get(); }
        int getNumWindowsMade() const noexcept { return numWindows; }

        static constexpr int windowSize = 8;
        static constexpr int maxLifeMs = 4;
        static constexpr int maxPauseMs = 6;

    private:
        void run();

        const juce::Point<int> place;
        OwnXConnection connection;
        std::atomic<bool> shouldStop { false };
        std::atomic<int> numWindows { 0 };
        std::thread thread;
    };
}
