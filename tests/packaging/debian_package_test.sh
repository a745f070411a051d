#!/usr/bin/env bash
# The Debian package as Debian builds it: dpkg-buildpackage in a clean copy
# of the tree, lintian's verdict on the .deb and the .changes, and what the
# package holds, file by file with its owner and mode. As root, on a machine
# where the package is not installed (CI's), it is then installed with apt:
# the user and the door server's folder are there, systemd's checker is
# silent on the installed units, a caller of the rlogin socket's command line
# reaches the title as the user brambleholt, and remove and purge keep what
# the sysop's guide says they keep.
#   debian_package_test.sh SOURCE_DIR WORK_DIR
# The package is built with its tests off (nocheck): the normal build runs
# every test already.
set -uo pipefail
source=$1
work=$(realpath -m "$2")
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

rm -rf "$work" && mkdir -p "$work" || exit 1
clean_copy "$source" "$work/brambleholt" || { echo "FAIL: copying the tree"; exit 1; }
(cd "$work/brambleholt" &&
  DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "FAIL: dpkg-buildpackage"; exit 1; }
version=$(cd "$work/brambleholt" && dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb="$work/brambleholt_${version}_$arch.deb"
changes="$work/brambleholt_${version}_$arch.changes"
[ -f "$deb" ] && [ -f "$changes" ] || { ls "$work"; echo "FAIL: no $(basename "$deb") and .changes"; exit 1; }

# Lintian: no error and no warning; an override says why in a comment above it.
verdict=$(lintian --pedantic --fail-on error,warning "$changes" "$deb" 2>&1)
status=$?
grep -E '^[EW]: ' <<<"$verdict" && fail "lintian --pedantic reports errors or warnings"
[ "$status" = 0 ] || fail "lintian exited $status: $verdict"
for overrides in "$source"/debian/*lintian-overrides; do
  [ -e "$overrides" ] || continue
  awk '/^[^#[:space:]]/ && prev !~ /^#/ {print FILENAME ": " $0; bad=1} {prev=$0} END {exit bad}' "$overrides" ||
    fail "an override without a comment saying why"
done

# Every file the package holds, where Debian puts it: owner, mode, path.
units=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null)
units=${units:-/usr/lib/systemd/system}
expected=(
  "root/root -rwxr-xr-x /usr/games/brambleholt"
  "root/root -rw-r--r-- /usr/share/brambleholt/BHOLT.ANS"
  "root/root -rw-r--r-- /usr/share/brambleholt/doorio.ctl"
  "root/root -rw-r--r-- /usr/share/brambleholt/server/doorio.ctl"
  "root/root -rw-r--r-- /usr/share/brambleholt/samples/DOOR.SYS"
  "root/root -rw-r--r-- /usr/share/brambleholt/samples/DOOR32.SYS"
  "root/root -rwxr-xr-x /usr/share/brambleholt/samples/telnet-door.sh"
  "root/root -rw-r--r-- /usr/share/doc/brambleholt/README.md"
  "root/root -rw-r--r-- /usr/share/doc/brambleholt/sysop-guide.md.gz"
  "root/root -rw-r--r-- /usr/share/doc/brambleholt/changelog.gz"
  "root/root -rw-r--r-- /usr/share/doc/brambleholt/copyright"
  "root/root -rw-r--r-- /usr/share/man/man6/brambleholt.6.gz"
  "root/root -rw-r--r-- $units/brambleholt-rlogin.socket"
  "root/root -rw-r--r-- $units/brambleholt-rlogin@.service"
  "root/root -rw-r--r-- $units/brambleholt-telnet.socket"
  "root/root -rw-r--r-- $units/brambleholt-telnet@.service"
  "root/root -rw-r--r-- $units/brambleholt-web.socket"
  "root/root -rw-r--r-- $units/brambleholt-web@.service"
  "root/root -rw-r--r-- /usr/share/brambleholt/web/brambleholt.html"
  "root/root -rw-r--r-- /usr/lib/sysusers.d/brambleholt.conf"
  "root/root -rw-r--r-- /usr/lib/tmpfiles.d/brambleholt.conf"
  "root/root -rw-r--r-- /etc/logrotate.d/brambleholt"
)
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $2, $1, $6}' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$listing") >"$work/listing.diff" ||
  fail "the package's files differ from the expected (< expected, > packaged):
$(cat "$work/listing.diff")"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section), not games"
for needed in libncursesw6 libnettle8 libjs-xterm node-xterm; do
  [[ $(dpkg-deb -f "$deb" Depends) == *$needed* ]] || fail "Depends lacks $needed: $(dpkg-deb -f "$deb" Depends)"
done
dpkg-deb -x "$deb" "$work/root"
for kind in rlogin:rlogin telnet:telnet web:websocket; do
  start=$(sed -n 's/^ExecStart=//p' "$work/root$units/brambleholt-${kind%%:*}@.service")
  [ "$start" = "/usr/games/brambleholt --node=auto --link=stdio,${kind#*:}" ] ||
    fail "brambleholt-${kind%%:*}@.service starts '$start'"
done
conffiles=$(dpkg-deb -I "$deb" conffiles 2>/dev/null)
[ "$conffiles" = /etc/logrotate.d/brambleholt ] || fail "conffiles: '$conffiles'"

folder=/var/lib/brambleholt
if [ "$(id -u)" != 0 ]; then
  echo "SKIP installing the package: that needs root"
  finish "package built, lintian clean, files as expected"
fi
if dpkg -s brambleholt >/dev/null 2>&1 || [ -e "$folder" ] || getent passwd brambleholt >/dev/null; then
  echo "SKIP installing the package: brambleholt is installed here, or its user or $folder is left"
  finish "package built, lintian clean, files as expected"
fi
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >>"$work/apt.log" 2>&1; }
# Whatever happens below, the machine is left as it was found.
cleanup() {
  [ -n "${activator_PID:-}" ] && kill "$activator_PID" 2>/dev/null
  dpkg -s brambleholt >/dev/null 2>&1 && apt_get purge brambleholt
  rm -rf "$folder"
  getent passwd brambleholt >/dev/null && userdel brambleholt
  getent group brambleholt >/dev/null && groupdel brambleholt
}
trap cleanup EXIT
apt_get install --no-install-recommends "$deb" || { cat "$work/apt.log"; fail "apt-get install"; finish; }

# Installed: the user, the server's folder with its files, owned by him.
getent passwd brambleholt >/dev/null || fail "no user brambleholt"
for row in "brambleholt:brambleholt 755 $folder" "brambleholt:brambleholt 644 $folder/BHOLT.ANS" \
           "brambleholt:brambleholt 644 $folder/doorio.ctl"; do
  read -r owner mode path <<<"$row"
  got=$(stat -c '%U:%G %a' "$path" 2>&1)
  [ "$got" = "$owner $mode" ] || fail "$path: $got, expected $owner $mode"
done
grep -qx 'BBSTYPE SERVER' "$folder/doorio.ctl" || fail "$folder/doorio.ctl is not a door server's control file"
while read -r owner mode path; do
  got=$(stat -c '%U/%G %A' "$path" 2>&1)
  [ "$got" = "$owner $mode" ] || fail "installed $path: $got, expected $owner $mode"
done < <(printf '%s\n' "${expected[@]}")
# Installed, not enabled: no socket listens before the sysop says so.
enabled=$(find /etc/systemd/system -name 'brambleholt*' 2>/dev/null)
[ -z "$enabled" ] || fail "enabled by the package: $enabled"

said=$(cd / && systemd-analyze verify "$units"/brambleholt-rlogin.socket "$units"/brambleholt-rlogin@.service \
       "$units"/brambleholt-telnet.socket "$units"/brambleholt-telnet@.service \
       "$units"/brambleholt-web.socket "$units"/brambleholt-web@.service 2>&1)
[ -z "$said" ] || fail "systemd-analyze verify on the installed units: $said"
if command -v logrotate >/dev/null; then
  logrotate --debug /etc/logrotate.d/brambleholt >"$work/logrotate.log" 2>&1 ||
    fail "logrotate --debug: $(cat "$work/logrotate.log")"
fi

# A caller of the rlogin socket, served as the socket serves him: the
# service's own command line in its folder as its user, one door per
# connection, on the connection's standard input and output.
service="$units/brambleholt-rlogin@.service"
command=$(sed -n 's/^ExecStart=//p' "$service")
user=$(sed -n 's/^User=//p' "$service")
cd_to=$(sed -n 's/^WorkingDirectory=//p' "$service")
listening=""
for attempt in 1 2 3 4 5; do
  port=$((20000 + (RANDOM + attempt) % 30000))
  # shellcheck disable=SC2086  # the unit's command line is split into its words
  coproc activator { cd "$cd_to" && exec setpriv --reuid="$user" --regid="$user" --init-groups \
    systemd-socket-activate --listen=127.0.0.1:$port --accept --inetd -- $command 2>&1; }
  read -r -t 10 listening <&"${activator[0]}"
  [[ $listening == Listening* ]] && break
  kill "$activator_PID" 2>/dev/null; wait "$activator_PID" 2>/dev/null; activator_PID=""
done
if [[ $listening == Listening* ]]; then
  exec 5<>"/dev/tcp/127.0.0.1/$port"
  printf '\0caller\0[PKG]Sysop Test\0ansi/38400\0' >&5
  # The title's prompt ends no line: read up to each '>' until it is there.
  seen="" deadline=$((SECONDS + 30))
  while [[ $seen != *"Press <ENTER>"* ]] && ((SECONDS < deadline)); do
    IFS= read -r -t $((deadline - SECONDS)) -d '>' chunk <&5 2>/dev/null || break
    seen+="$chunk>"
  done
  [[ $seen == *"Press <ENTER>"* ]] || fail "the caller never reached the title's prompt: $(tr -c '[:print:]' . <<<"$seen")"
  door=$(pgrep -P "$activator_PID" | head -n1)
  [ "$(ps -o user= -p "$door" 2>&1)" = "$user" ] || fail "the door runs as $(ps -o user= -p "$door" 2>&1), not $user"
  exec 5>&-
  # The door ends with the hang-up and logs it.
  [ -n "$door" ] && timeout 30 tail --pid="$door" -f /dev/null
  grep -q ' end: hang-up' "$folder/BHOLT.LOG" ||
    fail "the door did not end with the hang-up: $(cat "$folder/BHOLT.LOG" 2>&1)"
  kill "$activator_PID" 2>/dev/null; wait "$activator_PID" 2>/dev/null; activator_PID=""
else
  fail "systemd-socket-activate did not listen: $listening"
fi
# The web service's door, as its user, serves the page and xterm.js from
# Debian's libjs-xterm and node-xterm: the loader, a module it asks for and
# the style sheet.
web_start=$(sed -n 's/^ExecStart=//p' "$units/brambleholt-web@.service")
for target in / /xterm/xterm.js /xterm/public/Terminal.js /xterm/xterm.css; do
  # shellcheck disable=SC2086  # the unit's command line is split into its words
  status=$(printf 'GET %s HTTP/1.0\r\n\r\n' "$target" |
    (cd "$folder" && timeout 20 setpriv --reuid="$user" --regid="$user" --init-groups $web_start) | head -n1 | tr -d '\r')
  [ "$status" = "HTTP/1.1 200 OK" ] || fail "the web door answers GET $target with '$status'"
done
for file in BHScores.dat HofK.dat BHOLT.LOG; do
  [ "$(stat -c %U "$folder/$file" 2>&1)" = brambleholt ] || fail "$folder/$file is not the door user's: $(ls -l "$folder" 2>&1)"
done

# remove keeps the folder as it is; purge takes what the package and the
# doors made, and keeps the players' score files and the user.
apt_get remove brambleholt || fail "apt-get remove: $(tail "$work/apt.log")"
[ ! -e /usr/games/brambleholt ] || fail "remove left the program"
for file in BHOLT.ANS doorio.ctl BHScores.dat HofK.dat BHOLT.LOG; do
  [ -e "$folder/$file" ] || fail "remove took $folder/$file"
done
apt_get purge brambleholt || fail "apt-get purge: $(tail "$work/apt.log")"
left=$(cd "$folder" 2>/dev/null && ls | sort | tr '\n' ' ')
[ "$left" = "BHScores.dat HofK.dat " ] || fail "purge left '$left' in $folder, not the score files alone"
getent passwd brambleholt >/dev/null || fail "purge took the user brambleholt, who owns the score files"
[ ! -e /etc/logrotate.d/brambleholt ] || fail "purge left /etc/logrotate.d/brambleholt"

finish "package built, lintian clean, files as expected; installed, served a caller, removed and purged"
