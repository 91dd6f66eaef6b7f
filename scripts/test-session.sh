#!/usr/bin/env bash
# Runs a command inside a private desktop session: Xvfb, the openbox window manager and a
# private D-Bus session bus. Usage: scripts/test-session.sh COMMAND [ARGS...]
set -euo pipefail

if [[ -z "${QUILLET_IN_SESSION:-}" ]]; then
    export QUILLET_IN_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi

display_number=$((90 + RANDOM % 400))
while [[ -e "/tmp/.X11-unix/X${display_number}" || -e "/tmp/.X${display_number}-lock" ]]; do
    display_number=$((display_number + 1))
done
export DISPLAY=":${display_number}"

Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    kill "${openbox_pid:-}" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 1 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
done

openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

"$@"
