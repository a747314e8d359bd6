#!/bin/sh
# A man page source renders without a single warning.
warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
[ -z "$warnings" ] || {
    printf '%s\n' "$warnings"
    exit 1
}
