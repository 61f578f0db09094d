#!/usr/bin/env bash
# Runs a command on a virtual X display with a small window manager: JUCE opens top-level
# windows (the editor, alerts, choosers, call-out boxes) only where a window manager answers.
#   scripts/with-display.sh COMMAND [ARGS...]
#   KERFMILL_SCREEN       the screen's size and depth (default 1920x1080x24)
#   KERFMILL_SERVER_ARGS  further options for the X server, e.g. "-extension GLX" for a display
#                         without OpenGL
set -euo pipefail

if [ "${KERFMILL_DISPLAY_READY:-}" = 1 ]; then
    exec "$@"
fi

exec xvfb-run -a --server-args="-screen 0 ${KERFMILL_SCREEN:-1920x1080x24} ${KERFMILL_SERVER_ARGS:-}" bash -c '
    openbox --sm-disable > /dev/null 2>&1 &
    wm=$!
    # Wait until the window manager has claimed the screen (at most 30 s on a loaded machine).
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    export KERFMILL_DISPLAY_READY=1
    set +e
    "$@"
    rc=$?
    kill "$wm" 2> /dev/null
    exit $rc
' bash "$@"
