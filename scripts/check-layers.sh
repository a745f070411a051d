#!/usr/bin/env bash
# Fails when an include points up the layers. From the bottom:
# platform, door (io and env), records, game; setup is reached from the game's
# entry, and the sysop's record commands (maintenance) from the program's
# entry, beside the game. The platform and the door include nothing of the
# records, the game, setup or maintenance; the records nothing of the game,
# setup or maintenance; the game and setup nothing of maintenance, nor
# maintenance of them; src/context.h, which every layer includes, nothing of
# the records, the game, setup or maintenance.
#   scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# layer (a folder under src, or one file) -> the folders it must not include from
rules=(
  "platform:game records setup maintenance"
  "door:game records setup maintenance"
  "records:game setup maintenance"
  "game:maintenance"
  "setup:maintenance"
  "maintenance:game setup"
  "context.h:game records setup maintenance"
)

# The folder under src that an include names: relative to the including
# file's folder when written with ./ or ../, else relative to src.
target_layer() {
  local file=$1 path=$2 resolved
  case $path in
    ./* | ../*) resolved=$(realpath -m --relative-to="$src" "$(dirname "$file")/$path") ;;
    *) resolved=$(realpath -m --relative-to="$src" "$src/$path") ;;
  esac
  echo "${resolved%%/*}"
}

status=0
for rule in "${rules[@]}"; do
  layer=${rule%%:*}
  forbidden=" ${rule#*:} "
  [ -e "$src/$layer" ] || continue
  while IFS= read -r -d '' file; do
    line=0
    while IFS= read -r text; do
      line=$((line + 1))
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      path=${BASH_REMATCH[1]}
      to=$(target_layer "$file" "$path")
      if [[ $forbidden == *" $to "* ]]; then
        echo "$file:$line: includes \"$path\": $layer must not include from $to" >&2
        status=1
      fi
    done <"$file"
  done < <(find "$src/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
