#!/usr/bin/env bash
# The layer check against a copy of src/: it passes as the tree is, and fails
# on one include planted in each room that points at a room above it, naming
# the file and line.
#   tests/layers/planted_includes_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$here/src" "$copy/src"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$here/scripts/check-layers.sh" "$copy/src" >/dev/null || fail "the tree as it is does not pass"

# room (where the include is planted) -> what it names, in a room above it
plants=(
  "platform:door/run/planted.h"
  "platform/links:context.h"
  "platform:platform/posix/planted.h"
  "platform/links:platform/windows/planted.h"
  "platform/posix:platform/windows/planted.h"
  "platform/windows:platform/posix/planted.h"
  "platform/posix:door/run/planted.h"
  "door/io:platform/posix/planted.h"
  "monitor:door/io/planted.h"
  "monitor:platform/posix/planted.h"
  "monitor/posix:platform/windows/planted.h"
  "monitor/windows:platform/posix/planted.h"
  "door/run:door/io/planted.h"
  "door/io:door/config/planted.h"
  "door/config:door/serial/planted.h"
  "door/config:context.h"
  "door/serial:door/exit/planted.h"
  "door/run:context.h"
  "door/io:context.h"
  "door/serial:context.h"
  "door/exit:door/dropfiles/planted.h"
  "door/exit:context.h"
  "door/dropfiles:door/start/planted.h"
  "door/dropfiles:context.h"
  "door/start:context.h"
  "door:context.h"
  "door/start:records/planted.h"
  "records:game/planted.h"
  "records:door/config/planted.h"
  "records:door/dropfiles/planted.h"
  "records:door/start/planted.h"
  "records:context.h"
  "setup:door/serial/planted.h"
  "setup:door/dropfiles/planted.h"
  "setup:game/planted.h"
  "setup:context.h"
  "game:host/planted.h"
  "game:context.h"
  "game:setup/planted.h"
  "game:maintenance/planted.h"
  "maintenance:game/planted.h"
  "maintenance:context.h"
  "records:maintenance/planted.h"
  "host:monitor/planted.h"
  "host:platform/posix/planted.h"
  "host:host/windows/planted.h"
  "host/posix:platform/windows/planted.h"
  "host/windows:host/posix/planted.h"
)
for plant in "${plants[@]}"; do
  room=${plant%%:*}
  target=${plant#*:}
  file="$copy/src/$room/planted_include.cpp"
  printf '// planted\n#include "%s"\n' "$target" >"$file"
  if out=$("$here/scripts/check-layers.sh" "$copy/src" 2>&1); then
    fail "$room including $target passed"
  elif [[ $out != *"$file:2: includes \"$target\""* ]]; then
    fail "$room including $target: the check did not name the line: $out"
  fi
  rm "$file"
done
# A file room: a line added to context.h.
cp "$copy/src/context.h" "$copy/context.h.kept"
printf '#include "game/planted.h"\n' >>"$copy/src/context.h"
"$here/scripts/check-layers.sh" "$copy/src" >/dev/null 2>&1 && fail "context.h including the game passed"
cp "$copy/context.h.kept" "$copy/src/context.h"

[ "$failures" = 0 ] && echo "layers: every planted upward include is found"
exit $((failures > 0))
