#!/usr/bin/env python3
"""Writes the tables of the Windows single-byte code pages, the whole of
core/platform/single_byte_pages.cpp, to standard output:

    scripts/generate_code_pages.py > core/platform/single_byte_pages.cpp

The characters of bytes 0x80 to 0xFF come from glibc's iconv (the iconv
program of libc-bin, with the gconv modules of libc6). A byte a page leaves
undefined, one iconv rejects, maps to the character of the same value,
U+0080 to U+00FF, so that every byte round-trips: for 0x80 to 0x9F that is
the C1 control Windows gives too, above it a Latin-1 character (874's 0xDB
to 0xDE are U+00DB to U+00DE). The file lists each page's undefined bytes
above its table."""
import subprocess
import sys
import textwrap

PAGES = (874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258)
HIGH_BYTES = range(0x80, 0x100)
PER_LINE = 12
COLUMN_LIMIT = 100

HEADER = """\
// Written by scripts/generate_code_pages.py from glibc's iconv: the characters of bytes
// 0x80 to 0xFF of the Windows single-byte code pages. A byte a page leaves undefined maps
// to the character of the same value, so that every byte round-trips: a C1 control for
// 0x80 to 0x9F, as Windows converts it, and a Latin-1 character above (874's 0xDB to 0xDE
// are U+00DB to U+00DE).
#include "core/platform/single_byte_pages.h"

namespace margrove {

namespace {
"""

LOOKUP = """\
} // namespace

const HighHalf* singleBytePageHighHalf(int codePage) {
    switch (codePage) {
%s    default:
        return nullptr;
    }
}

} // namespace margrove
"""


def iconv_high_half(page):
    """What iconv gives for each of bytes 0x80 to 0xFF alone: one character,
    or None for a byte the page leaves undefined."""
    # One byte a line: -c drops the bytes iconv rejects and leaves their lines empty.
    lines = b"".join(bytes([byte]) + b"\n" for byte in HIGH_BYTES)
    run = subprocess.run(
        ["iconv", "-c", "-f", f"CP{page}", "-t", "UTF-32BE"], input=lines, capture_output=True
    )
    converted = run.stdout.decode("utf-32-be").split("\n")
    if len(converted) != len(HIGH_BYTES) + 1 or any(len(line) > 1 for line in converted):
        sys.exit(f"iconv does not convert CP{page} byte by byte: {run.stderr.decode().strip()}")
    return [ord(line) if line else None for line in converted[:-1]]


def byte_runs(values):
    """The bytes with three or more consecutive ones as a run: "0x81, 0x83-0x85"."""
    runs = []
    for value in values:
        if runs and runs[-1][1] == value - 1:
            runs[-1][1] = value
        else:
            runs.append([value, value])
    shown = []
    for first, last in runs:
        if last - first >= 2:
            shown.append(f"0x{first:02X}-0x{last:02X}")
        else:
            shown.extend(f"0x{value:02X}" for value in range(first, last + 1))
    return ", ".join(shown)


def table(page):
    high = iconv_high_half(page)
    undefined = [byte for byte, char in zip(HIGH_BYTES, high) if char is None]
    chars = [byte if char is None else char for byte, char in zip(HIGH_BYTES, high)]
    text = ""
    if undefined:
        note = f"Bytes CP{page} leaves undefined: {byte_runs(undefined)}."
        text += "".join(
            f"// {line}\n" for line in textwrap.wrap(note, COLUMN_LIMIT - 3, break_on_hyphens=False)
        )
    text += f"constexpr HighHalf kCp{page} = {{\n"
    for start in range(0, len(chars), PER_LINE):
        line = ", ".join(f"0x{char:04X}" for char in chars[start : start + PER_LINE])
        text += f"    {line},\n"
    return text + "};\n\n"


def main():
    cases = "".join(f"    case {page}:\n        return &kCp{page};\n" for page in PAGES)
    sys.stdout.write(HEADER + "".join(table(page) for page in PAGES) + LOOKUP % cases)


main()
