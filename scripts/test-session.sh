#!/usr/bin/env bash
# Runs a command inside a private desktop session: Xvfb, a window manager and a private D-Bus
# session bus. Usage: scripts/test-session.sh [--window-manager=openbox|kwin] COMMAND [ARGS...]
# The window manager is openbox unless named. Each run has a display and a bus of its own, also
# when run inside another session, as ctest runs each test that shows windows.
set -euo pipefail

# A sanitizer test run preloads the sanitizer runtime, which would check this script and the
# display's programs for leaks too; only the command gets it.
if [[ -n "${LD_PRELOAD:-}" ]]; then
    exec env -u LD_PRELOAD QUILLET_COMMAND_PRELOAD="$LD_PRELOAD" "$0" "$@"
fi

if [[ -z "${QUILLET_SESSION_BUS_STARTED:-}" ]]; then
    exec env QUILLET_SESSION_BUS_STARTED=1 dbus-run-session -- "$0" "$@"
fi
unset QUILLET_SESSION_BUS_STARTED

window_manager=openbox
if [[ "${1:-}" == --window-manager=* ]]; then
    window_manager=${1#--window-manager=}
    shift
fi
case "$window_manager" in
    openbox | kwin) ;;
    *)
        echo "test-session.sh: unknown window manager '$window_manager' (openbox or kwin)" >&2
        exit 2
        ;;
esac

# Xvfb picks a free display itself and names it once it accepts connections, so that sessions
# started side by side never pick the same one. It looks from a random number on: a server still
# ending on a display number removes the socket of a new server that took the number at once.
display_file=$(mktemp)
Xvfb ":$((100 + RANDOM % 30000))" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
wm_dir=""
cleanup() {
    if [[ -n "${wm_pid:-}" ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$display_file"
    if [[ -n "$wm_dir" ]]; then
        rm -rf "$wm_dir"
    fi
}
trap cleanup EXIT

# A loaded machine can take many seconds to start the display and the window manager; a
# window manager started before the display is up ends at once, and tests would run without one.
for _ in $(seq 1 600); do
    [[ -s "$display_file" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -s "$display_file" ]]; then
    echo "test-session.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

# The name the running window manager gives itself (_NET_WM_NAME of its check window).
window_manager_name() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [[ -n "$check" ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p'
}

if [[ "$window_manager" == openbox ]]; then
    # Seen once in dozens of sessions started side by side on two busy cores: openbox did not
    # manage the display. One that ends early gets a second and third try, and its last words show.
    wm_dir=$(mktemp -d)
    openbox_starts=0
    for _ in $(seq 1 600); do
        [[ "$(window_manager_name)" == Openbox ]] && break
        if [[ -z "${wm_pid:-}" ]] || ! kill -0 "$wm_pid" 2>/dev/null; then
            ((openbox_starts < 3)) || break
            openbox_starts=$((openbox_starts + 1))
            openbox --sm-disable >"$wm_dir/openbox.log" 2>&1 &
            wm_pid=$!
        fi
        sleep 0.05
    done
    if [[ "$(window_manager_name)" != Openbox ]]; then
        echo "test-session.sh: openbox did not start on $DISPLAY; its log:" >&2
        cat "$wm_dir/openbox.log" >&2
        exit 1
    fi
else
    # KWin gets a home, runtime folder and configuration of its own and no session bus: on the
    # bus it would start kglobalaccel, whose key grabs outlive it.
    wm_dir=$(mktemp -d)
    mkdir -p "$wm_dir/home" "$wm_dir/runtime"
    env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$DISPLAY" HOME="$wm_dir/home" XDG_RUNTIME_DIR="$wm_dir/runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$wm_dir/no-bus" KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb \
        kwin_x11 --replace >"$wm_dir/kwin.log" 2>&1 &
    wm_pid=$!
    # KWin takes about half a second when the machine is idle.
    for _ in $(seq 1 600); do
        [[ "$(window_manager_name)" == KWin ]] && break
        sleep 0.05
    done
    if [[ "$(window_manager_name)" != KWin ]]; then
        echo "test-session.sh: KWin did not start on $DISPLAY; its log:" >&2
        cat "$wm_dir/kwin.log" >&2
        exit 1
    fi
fi

if [[ -n "${QUILLET_COMMAND_PRELOAD:-}" ]]; then
    LD_PRELOAD=$QUILLET_COMMAND_PRELOAD "$@"
else
    "$@"
fi
