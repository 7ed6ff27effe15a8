#!/usr/bin/env bash
# Fails when a layer includes from a layer above it, or Qt or Win32 headers
# appear where they must not: core/ and window_logic/ are standard library
# only, platform/ keeps the system's headers in its backends, and only ui/
# (and its tests) may use Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
check() {  # folder, pattern of forbidden includes, why
    local hits
    hits=$(git ls-files "$1" | grep -E '\.(cpp|h)$' | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" || true)
    if [[ -n $hits ]]; then
        printf 'check-layers: %s\n%s\n' "$3" "$hits" >&2
        status=1
    fi
}
check core/ 'Q|windows\.h|platform/|window_logic/|ui/|win32/' "core/ uses the standard library only"
check platform/ 'Q|window_logic/|ui/|win32/' "platform/ uses no Qt and no layer above it"
check window_logic/ 'Q|windows\.h|ui/|win32/' "window_logic/ uses no Qt, no Win32 and no view"
exit $status
