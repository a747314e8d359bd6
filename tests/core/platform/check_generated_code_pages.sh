#!/bin/bash
# The committed code-page tables are what their generator writes now.
# Arguments: the generator, then the committed file.
set -o pipefail
"$1" | cmp - "$2"
