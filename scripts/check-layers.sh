#!/usr/bin/env bash
# Fails when an include points up the layers. Each room of src/ (a folder,
# or one file) may include from itself and from the rooms listed for it,
# which all lie below it; a folder inside a room belongs to it unless it is
# a room of its own. From the bottom:
#   platform     services only: it includes nothing above itself
#   monitor      the sysop's monitor program, beside the door, on the platform
#   door         the door's rooms (see the README), then context.h, one run's context
#   records, setup, game   (the game's entry reaches the setup program)
#   host         the Linux platform wired together for a run
# src/context.cpp and src/main.cpp put everything together and are not checked.
#   scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# room -> the rooms below it that its files may include from
rules=(
  "platform:"
  "monitor:platform"
  "door:platform context.h"
  "context.h:door platform"
  "records:door context.h platform"
  "setup:door context.h platform"
  "game:records setup door context.h platform"
  "host:door context.h platform"
)

rooms=()
for rule in "${rules[@]}"; do rooms+=("${rule%%:*}"); done

# Sets room to the room a path under src belongs to: the longest room that
# is the path or a folder above it; empty when it is in none.
room_of() {
  local path=$1 r
  room=""
  for r in "${rooms[@]}"; do
    if [[ $path == "$r" || $path == "$r"/* ]] && [ ${#r} -gt ${#room} ]; then room=$r; fi
  done
}

# Sets target to the path under src that an include names: relative to the
# including file's folder when written with ./ or ../, else relative to src.
target_path() {
  local file=$1 path=$2
  case $path in
    ./* | ../*) target=$(realpath -m --relative-to="$src" "$(dirname "$file")/$path") ;;
    */./* | */../*) target=$(realpath -m --relative-to="$src" "$src/$path") ;;
    *) target=$path ;;
  esac
}

status=0
for rule in "${rules[@]}"; do
  layer=${rule%%:*}
  allowed=" $layer ${rule#*:} "
  [ -e "$src/$layer" ] || continue
  while IFS= read -r -d '' file; do
    # A folder inside this room that is a room of its own has its own rule.
    room_of "${file#"$src"/}"
    [ "$room" = "$layer" ] || continue
    line=0
    while IFS= read -r text; do
      line=$((line + 1))
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      path=${BASH_REMATCH[1]}
      target_path "$file" "$path"
      room_of "$target"
      to=$room
      [ -n "$to" ] || continue
      if [[ $allowed != *" $to "* ]]; then
        echo "$file:$line: includes \"$path\": $layer must not include from $to" >&2
        status=1
      fi
    done <"$file"
  done < <(find "$src/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
