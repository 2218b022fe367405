#!/usr/bin/env bash
# Windows of the album program destroyed by another X client, with the
# accessibility bus on, under openbox or no window manager, three rounds
# of: the new-album dialog over camera photos and a movie, with its name
# typed, then with the keyboard in Source; the album editor, then the
# new-collection dialog, with the keyboard in their titles; the hub as its
# Update converts a movie. Each ends as on Cancel: the hub comes again with
# its typed title, the Update ends its work, and the program ends with 0
# and no warning.
# Arguments: the tavolin and albumtool binaries, the source tree, the case
# (openbox or nowm).
set -euo pipefail
program=$1 albumtool=$2 source=$3 case=$4
photos=1 typed="Family, typed"

name=a11y_destroyed_$case
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdotool_session.sh"
need_tools xdotool ffmpeg exiftool /usr/bin/convert /usr/bin/python3
on_own_display "$@"
begin_session
source "$here/a11y_desktop.sh"
begin_desktop
[[ $case == nowm ]] || begin_window_manager

home=$work/home root=$work/root camera=$work/camera card=$work/card album=$work/root/2024-trip
make_family_root "$card"
mkdir -p "$card"
cp "$source"/image/tests/data/{FujiFilm_SP-2500,Olympus_PEN_E-P3,Sony_D700}.jpg \
  "$source/album/engine/tests/data/phone-portrait.mov" "$card/"
ffmpeg -loglevel error -f lavfi -i testsrc=duration=10:size=640x480:rate=30 -pix_fmt yuv420p \
  "$work/movie.mov"

client() {
  /usr/bin/python3 "$here/a11y_client.py" "$@" && return 0
  kill -0 "$pid" 2>/dev/null || fail "the program ended at client step $*"
  fail "client step $* failed"
}
destroy() {
  xdotool windowclose "$1"
  wait_closed "$1"
  wait_settled
}
# The hub built anew after hub $1.
hub_again() {
  hub=$(wait_window Edit "$1")
  client text-is Edit Title "$typed"
}

wait_file() {
  for _ in $(seq 1 "$hang_polls"); do
    compgen -G "$1" >/dev/null && return 0
    sleep 0.05
  done
  fail "no $1"
}

HOME=$home "$program" 2>"$work/stderr" &
pid=$!
client hub
hub=$(wait_window Edit)
client type-in Edit Title ", typed"
for round in 1 2 3; do
  for field in Album Source; do
    client press Edit "New album"
    make=$(wait_window "New album")
    keys=()
    [[ $field == Album ]] && keys=("trip$round")
    client type-in "New album" "$field" "${keys[@]}"
    destroy "$make"
    hub_again "$hub"
  done
  client press Edit Open
  editor=$(wait_window Edit "$hub")
  client type-in Edit Title
  destroy "$editor"
  client press Edit "New collection"
  collection=$(wait_window "New collection")
  client type-in "New collection" Title
  destroy "$collection"
  hub_again "$hub"
  cp "$work/movie.mov" "$album/original/added$round.mov"
  client press Edit Update
  wait_file "$album/movie0/.*.mp4" # ffmpeg's, while it converts
  destroy "$hub"
  wait_file "$album/movie1/added$round.mp4"
  wait_settled
  client hub
  hub=$(wait_window Edit)
done
client hub-close Cancel
client quit
wait_end || fail "the program did not end with 0"
[[ $(ls "$root") == $'2024-trip\nindex.html\ntxt' ]] || fail "a gone dialog made: $(ls "$root")"
found=$(grep -E -- '-(WARNING|CRITICAL) \*\*|X Window System error' "$work/stderr" || true)
[[ -z $found ]] || fail "the program's standard error holds warnings:
$(head -n 5 <<<"$found")"
