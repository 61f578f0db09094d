#pragma once

#include <juce_core/juce_core.h>

struct _XDisplay;

/** The plug-in's X error handler, one for the whole process.

    Xlib reports every failed request, of every connection in the process, to one process-wide
    handler, and the host's handler ends the process: Xlib's default one does in a console
    program of the framework, and so do the toolkits' defaults. The framework installs a
    forgiving handler only in stand-alone applications, never in a plug-in. Yet requests of the
    framework's connection fail on every desktop: when one of its windows loses the keyboard
    focus it asks the server about the window that took it, and that window (a dialog that just
    closed, the frame a window manager drew round it, another program's notification) may be
    gone by then.

    So while the plug-in has a window, this handler is in place:
    - a failed request of the framework's connection (the one all the plug-in's windows use) is
      the plug-in's: it ends nothing (a debug build logs it);
    - a failed request of a connection under a ConnectionTrap is counted for the trap;
    - every other one goes on unchanged to the handler that was in place before (the host's).

    A window is any top-level window of the plug-in's framework: the editor, dialogs, alerts and
    menus. Each window class of the plug-in holds a WindowScope from before its window is made,
    so the first one puts the handler in place. After the last scope has gone, the handler stays
    until no window of the framework is left (one may outlive its scope for a moment, such as
    the host's frame round the editor), then puts back the handler it replaced, after the
    server has answered every request sent so far; so does the framework shutting down (the
    plug-in being unloaded). A handler that replaced this one meanwhile is left in place.

    Scopes and traps are made and destroyed on the message thread, or on a thread holding the
    message-manager lock (a host building an editor); the handler runs on whichever thread made
    the failed request, and reads only atomics. */
class XErrorRouter
{
public:
    /** Held by each of the plug-in's windows for as long as it exists. */
    class WindowScope
    {
    public:
        WindowScope();
        ~WindowScope();

        WindowScope (const WindowScope&) = delete;
        WindowScope& operator= (const WindowScope&) = delete;
    };

    /** Counts the failed requests of one connection of the plug-in's own (not the framework's)
        while it exists, so a check of what the display offers sees its own failures and the
        host sees none. One at a time. */
    class ConnectionTrap
    {
    public:
        explicit ConnectionTrap (_XDisplay* connection);
        /** Failed requests still on their way are counted before the trap goes. */
        ~ConnectionTrap();

        /** True when no request of the connection has failed so far (asks the server to answer
            every request sent first). */
        bool isClean() const;

        ConnectionTrap (const ConnectionTrap&) = delete;
        ConnectionTrap& operator= (const ConnectionTrap&) = delete;

    private:
        _XDisplay* const connection;
    };

    /** True while the handler is in place. */
    static bool isInstalled();

    /** How many failed requests of the framework's connection the handler has taken so far in
        this process. */
    static int getNumHandledErrors();

    /** How often a handler whose scopes have all gone looks whether the last window has gone. */
    static constexpr int windowCheckIntervalMs = 50;

    XErrorRouter() = delete;

private:
    class Installation;
};
