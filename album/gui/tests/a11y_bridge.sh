#!/usr/bin/env bash
# Runs a test program with the accessibility bridge on, on the test display
# and on buses of its own (a11y_desktop.sh); its status is the program's.
# Arguments: the program and its own.
set -euo pipefail
name=a11y_bridge
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdotool_session.sh"
begin_session
source "$here/a11y_desktop.sh"
begin_desktop
"$@"
