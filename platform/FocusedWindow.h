#pragma once

/** Which process the window that has the keyboard focus on the display belongs to. */
namespace FocusedWindow
{
    /** True when the focused window, or the nearest window above it that names its process
        (_NET_WM_PID), belongs to this process: a window of the plug-in, or of the host it runs
        in. False for another program's window, and for one that names no process. True when
        there is no display or no focused window, as nothing then holds the focus against this
        process. Message thread. */
    bool isOfThisProcess();
}
