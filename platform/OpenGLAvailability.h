#pragma once

/** Whether the framework's OpenGL renderer can run on the display the plug-in's windows use.

    On Linux the framework's renderer assumes that the X display offers GLX and a context can be
    made: on a display without it the renderer's thread dereferences a missing configuration or
    the host dies of an X error. This asks the display first, the way the renderer will: on a
    connection of its own (the framework's connection, its event queue and the host's error
    handling are left alone), with the renderer's pixel format, a context made current on a tiny
    unmapped window and every X error on that connection caught.
    Message thread, or a thread holding the message-manager lock (an editor being built). */
class OpenGLAvailability
{
public:
    /** True when an OpenGL context can be made on the display. Asked of each display once per
        process; the answer is remembered. */
    static bool canRenderOnThisDisplay();

    OpenGLAvailability() = delete;
};
