#!/usr/bin/env bash
# The man page renders without a warning and documents every option the program's --help names.
set -euo pipefail
page=$1 program=$2

warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1)
if [[ -n $warnings ]]; then
    echo "groff warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
fi

options=$(timeout 10 "$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
if ! grep -qx -- --help <<<"$options"; then
    echo "$program --help names no options" >&2
    exit 1
fi
# Plain text, with the roff minus signs of the options as ASCII hyphens.
rendered=$(groff -k -Tutf8 -man -P-cbou "$page" 2>/dev/null | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g')
status=0
while read -r option; do
    if ! grep -qE -- "$option([^a-z-]|\$)" <<<"$rendered"; then
        echo "the man page does not document $option" >&2
        status=1
    fi
done <<<"$options"
exit $status
