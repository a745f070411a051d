#!/usr/bin/env bash
# Fails when an include points up the layers. Each room of src/ (a folder,
# or one file) may include from itself and from the rooms listed for it,
# which all lie below it; a folder inside a room belongs to it unless it is
# a room of its own. From the bottom:
#   platform     services only: it includes nothing above itself; its
#                neutral files include neither platform's side
#   platform/posix, platform/windows   each platform's side of the same
#                services, on the neutral files
#   monitor      the sysop's monitor program, beside the door, on the platform;
#                monitor/posix and monitor/windows its screen on each platform,
#                on the neutral monitor files and that platform's side
#   door         its rooms in their order, below: each may include the ones
#                before it; they take narrow handles, never the run's context
#   setup        the node setup program, on the door's rooms it uses; it
#                takes narrow handles, never the run's context
#   context.h    one run's context: the door's state and the handles made of it
#   records, game   the records reach only the door's rooms they use; each
#                takes its own handles, never the context
#   game/program_entry.cpp   the game's entry, the program's composition: it
#                chooses the door, the setup program and the records' files,
#                and reaches the context
#   maintenance  the sysop's record commands, on the records, reached from the
#                program's entry beside the game; they take their own handle,
#                never the run's context
#   host         each platform's services wired together for a run
#   host/posix, host/windows   each platform's side of the run's wiring
# src/context.cpp and src/main.cpp put everything together and are not checked.
#   scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# The door's rooms from the bottom: run (program exit, the session log, names
# cleaning), io (the caller's and the local screen and keys), config (control
# file, options, door info), serial (dispatcher and drivers), exit (data files
# and locks, exit procedure), dropfiles (the readers), start (the door's start).
door_rooms=(run io config serial exit dropfiles start)

# The platform's sides: reached only from where they are named, never as
# part of the room they lie in.
sides=(platform/posix platform/windows host/posix host/windows monitor/posix monitor/windows)

# room -> the rooms below it that its files may include from; a room named
# here stands for the rooms inside it too, but for the platform's sides.
rules=(
  "platform:"
  "platform/posix:platform"
  "platform/windows:platform"
  "monitor:platform"
  "monitor/posix:monitor platform platform/posix"
  "monitor/windows:monitor platform platform/windows"
  "door:platform"
  "context.h:setup door platform"
  "records:door/run door/io door/exit platform"
  "setup:door/run door/io door/config door/exit door/start platform"
  "game:records door platform"
  "game/program_entry.cpp:game records setup door context.h platform"
  "maintenance:records door platform"
  "host:door context.h platform"
  "host/posix:host door context.h platform platform/posix"
  "host/windows:host door context.h platform platform/windows"
)

below="platform"
for door_room in "${door_rooms[@]}"; do
  rules+=("door/$door_room:$below")
  below="$below door/$door_room"
done

rooms=()
for rule in "${rules[@]}"; do rooms+=("${rule%%:*}"); done

# Whether room to is one that allowed (a list of rooms) names, or lies inside
# one and is no platform's side.
allows() {
  local allowed=$1 to=$2 a side
  for a in $allowed; do
    [[ $to == "$a" ]] && return 0
  done
  for side in "${sides[@]}"; do
    [[ $to == "$side" || $to == "$side"/* ]] && return 1
  done
  for a in $allowed; do
    [[ $to == "$a"/* ]] && return 0
  done
  return 1
}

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
# The room of each include's target, looked up once.
declare -A room_of_target
for rule in "${rules[@]}"; do
  layer=${rule%%:*}
  allowed="$layer ${rule#*:}"
  [ -e "$src/$layer" ] || continue
  # Only the include lines are read (by grep, as FILE:LINE:TEXT): reading
  # every line of every file in the shell made the check take a second.
  last_file=""
  while IFS=: read -r file line text; do
    if [ "$file" != "$last_file" ]; then
      last_file=$file
      # A folder inside this room that is a room of its own has its own rule.
      room_of "${file#"$src"/}"
      in_layer=$room
    fi
    [ "$in_layer" = "$layer" ] || continue
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    path=${BASH_REMATCH[1]}
    target_path "$file" "$path"
    if [ -z "${room_of_target[$target]+set}" ]; then
      room_of "$target"
      room_of_target[$target]=$room
    fi
    to=${room_of_target[$target]}
    [ -n "$to" ] || continue
    if ! allows "$allowed" "$to"; then
      echo "$file:$line: includes \"$path\": $layer must not include from $to" >&2
      status=1
    fi
  done < <(grep -rnHE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$layer" || true)
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
