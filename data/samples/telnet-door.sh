#!/bin/sh
# Starts the door for one caller whose telnet connection is this script's
# standard input and output, as socat's EXEC and inetd hand it over, for a
# sysop trying the door by hand:
#   telnet-door.sh FOLDER NODE [options] [switches]
# FOLDER is the door's folder (BHOLT.ANS, the score files, BH.<node> or
# doorio.ctl). socat splits an EXEC string at its commas, so the link option,
# which holds one, is given here. BRAMBLEHOLT names the program when it is
# not the brambleholt found on the PATH.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: telnet-door.sh FOLDER NODE [options] [switches]" >&2
  exit 2
fi
folder=$1
node=$2
shift 2
cd "$folder"
exec "${BRAMBLEHOLT:-brambleholt}" "$node" --link=stdio,telnet "$@"
