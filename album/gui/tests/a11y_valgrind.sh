#!/usr/bin/env bash
# The album program under valgrind's memcheck while accessibility clients
# read it, on a desktop of its own with the accessibility bridge on (the
# objects the bridge lists are toolkit objects it may outlive): the album
# editor left by OK, its error box opened and closed, the hub left by
# Update and by OK, with a client reading the program's list and windows
# every second meanwhile, and once more after the bridge has let go of
# everything the clients read. GLib's slice allocator is off: freed objects
# stay in its own lists otherwise, unseen.
# No read or write of freed or foreign memory (a freed accessible the
# bridge still lists, say) and no warning or critical line; the program
# ends well.
# Arguments: the tavolin and albumtool binaries, of a build without
# sanitizers.
set -euo pipefail
program=$1
albumtool=$2
photos=4
# The bridge lets go of an object it named to a client some sixteen
# seconds later.
lease_seconds=17
read_seconds=1

name=a11y_valgrind
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdotool_session.sh"
need_tools valgrind exiftool xdotool /usr/bin/convert /usr/bin/python3
on_own_display "$@"
begin_session
source "$here/a11y_desktop.sh"
begin_desktop
export PHOTOS=$photos

# A titled album root with an album of PHOTOS copies of one camera photo.
home=$work/home root=$work/root camera=$work/camera
make_family_root "$camera"

# No GL: GDK's look at the GL driver reads past a string in the loader.
HOME=$home G_SLICE=always-malloc GDK_GL=disable valgrind --tool=memcheck --leak-check=no \
  --num-callers=30 --log-file="$work/valgrind" "$program" 2>"$work/stderr" &
pid=$!
client() { /usr/bin/python3 "$here/a11y_client.py" "$@" || fail "client step $* failed"; }
client main
reader() {
  while :; do
    /usr/bin/python3 "$here/a11y_client.py" read-all || true
    sleep "$read_seconds"
  done
}
reader &
reading=$!
client hub
client editor Trip OK 2024-trip
client error-ok Trip 2024-trip
client hub-close Update
client hub-close OK
client main
sleep "$lease_seconds"
kill "$reading"
wait "$reading" || true
client read-all
client quit
wait_end || fail "the program did not end with 0"
errors=$(grep -E 'Invalid (read|write|free)|Mismatched free' "$work/valgrind" || true)
[[ -z $errors ]] || fail "memcheck found:
$(grep -E -A12 'Invalid (read|write|free)|Mismatched free' "$work/valgrind" | head -n 40)"
found=$(grep -E -- '-(WARNING|CRITICAL) \*\*' "$work/stderr" |
  sed -E 's/^\([^)]*\): //; s/ [0-9:.]+: / /' | sort | uniq -c | sort -rn || true)
[[ -z $found ]] || fail "the program's standard error holds warnings:
$(head -n 5 <<<"$found")"
