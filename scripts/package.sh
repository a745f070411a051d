#!/usr/bin/env bash
# CI's Debian package step: builds the package from a clean copy of the tree
# with dpkg-buildpackage (its tests off: the normal build has run them),
# checks lintian's verdict and the files, and, as root on a machine without
# the package, installs, serves a caller, removes and purges it
# (tests/packaging/debian_package_test.sh).
#   scripts/package.sh [WORK_DIR]      (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
exec tests/packaging/debian_package_test.sh . "${1:-build-deb}"
