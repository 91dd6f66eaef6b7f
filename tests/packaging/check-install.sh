#!/usr/bin/env bash
# `cmake --install` puts every file a desktop needs in its place.
set -euo pipefail
build_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root cmake --install "$build_dir" >/dev/null
prefix=$(cmake -L -N "$build_dir" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
expected=(
    "$prefix/bin/quillet-todo"
    "$prefix/share/applications/quillet-todo.desktop"
    "$prefix/share/metainfo/org.quillet.todo.metainfo.xml"
    "$prefix/share/man/man1/quillet-todo.1"
    "$prefix/share/icons/hicolor/scalable/apps/quillet-todo.svg"
)
status=0
for file in "${expected[@]}"; do
    if [[ ! -s $root$file ]]; then
        echo "not installed: $file" >&2
        status=1
    fi
done
if ! find "$root" -path '*/xdg/autostart/quillet-todo.desktop' | grep -q .; then
    echo "not installed: the autostart entry" >&2
    status=1
fi
exit $status
