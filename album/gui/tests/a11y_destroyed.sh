#!/usr/bin/env bash
# Windows of the album program destroyed by another X client (xdotool
# windowclose), with the accessibility bus on, under a window manager
# (openbox) or none, three rounds of: the new-album dialog over a card of
# camera photos and a movie, its name typed, then with the keyboard left
# in Source; the album editor with the keyboard in its title, then the
# new-collection dialog with the keyboard in its own; the hub as its Update
# converts a movie. Each ends as on Cancel: the hub comes again with the
# title typed in it, the Update's work runs to its end, and the program
# goes on, saves the typed title, ends with 0 and says no warning.
# Arguments: the tavolin and albumtool binaries, the source tree, the case
# (openbox or nowm).
set -euo pipefail
program=$1
albumtool=$2
source=$3
case=$4
rounds=3
typed="Root, typed"

name=a11y_destroyed_$case
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdotool_session.sh"
need_tools xdotool ffmpeg /usr/bin/python3
[[ $case == nowm ]] || need_tools openbox
on_own_display "$@"
begin_session
source "$here/a11y_desktop.sh"
begin_desktop

wm=""
end_all() {
  end_desktop
  if [[ -n $wm ]]; then kill "$wm" 2>/dev/null || true; fi
}
trap end_all EXIT
if [[ $case == openbox ]]; then
  openbox --sm-disable --startup "touch $work/wm" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 1 "$hang_polls"); do [[ -e $work/wm ]] && break; sleep 0.1; done
  [[ -e $work/wm ]] || fail "openbox did not start"
fi

# The card: camera photos and a phone's movie. The root: an album whose
# Update converts a movie put in it anew each round.
home=$work/home card=$work/card root=$work/root album=$work/root/2024-trip
mkdir -p "$home" "$card" "$root/txt"
cp "$source"/image/tests/data/{FujiFilm_SP-2500,Olympus_PEN_E-P3,Sony_D700,exiv2-nikon-d70}.jpg \
  "$card/"
cp "$source/album/engine/tests/data/phone-portrait.mov" "$card/"
printf 'from=%s\r\nalbum=%s\r\nhwaccel=\r\nffmpeg=\r\nplimzev3=true\r\n' "$card" "$root" \
  >"$home/.tavolin"
printf 'Root\r\nRoot\r\n' >"$root/txt/head.txt"
HOME=$home "$albumtool" make "$card" "$root" 2024-trip Trip "" "" Sony_D700.jpg >/dev/null ||
  fail "albumtool make failed"
ffmpeg -loglevel error -f lavfi -i testsrc=duration=4:size=640x480:rate=30 \
  -c:v libx264 -pix_fmt yuv420p "$work/movie.mov"

client() {
  /usr/bin/python3 "$here/a11y_client.py" "$@" && return 0
  kill -0 "$pid" 2>/dev/null || fail "the program ended before client step $* was done"
  fail "client step $* failed"
}
# Another client destroys window $1; the program goes on without it.
destroy() {
  xdotool windowclose "$1"
  wait_closed "$1"
  wait_settled
}
# The hub that replaced hub $1, showing the typed title.
hub_again() {
  hub=$(wait_window Edit "$1")
  client text-is Edit Title "$typed"
}

# The progress window, titled by the folder it works on.
wait_progress() {
  local w title
  for _ in $(seq 1 "$hang_polls"); do
    for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null); do
      title=$(xdotool getwindowname "$w" 2>/dev/null) || continue
      [[ $title == "progress window" || $title == "$root"* ]] && { echo "$w"; return 0; }
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended early"
    sleep 0.05
  done
  fail "no progress window"
}

HOME=$home "$program" 2>"$work/stderr" &
pid=$!
client hub
hub=$(wait_window Edit)
client type-in Edit Title ", typed" # after the title read, Root
for ((round = 1; round <= rounds; round++)); do
  # The new-album dialog, its picker filled from the card, then its name
  # typed; then as it opens, the keyboard in Source.
  for field in Album Source; do
    client press Edit "New album"
    make=$(wait_window "New album")
    keys=()
    [[ $field == Album ]] && keys=("trip$round")
    client type-in "New album" "$field" "${keys[@]}"
    destroy "$make"
    hub_again "$hub"
  done
  # Two destroys in a row with the keyboard in a title: the album
  # editor's, then the new-collection dialog's.
  client press Edit Open
  editor=$(wait_window Edit "$hub")
  client type-in Edit Title
  destroy "$editor"
  client press Edit "New collection"
  collection=$(wait_window "New collection")
  client type-in "New collection" Title
  destroy "$collection"
  hub_again "$hub"
  # The hub as its Update converts a movie (its typed title saved first).
  cp "$work/movie.mov" "$album/original/added$round.mov"
  client press Edit Update
  progress=$(wait_progress)
  destroy "$hub"
  for _ in $(seq 1 "$hang_polls"); do
    [[ -s $album/movie1/added$round.mp4 ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the Update"
    sleep 0.1
  done
  [[ -s $album/movie1/added$round.mp4 ]] || fail "the Update did not end its work"
  wait_closed "$progress"
  client hub
  hub=$(wait_window Edit)
done
[[ $(head -n 1 "$root/txt/head.txt") == "$typed"$'\r' ]] || fail "the typed title was not saved"
[[ -z $(ls "$root" | grep -v -x -e txt -e 2024-trip -e index.html) ]] ||
  fail "a gone dialog made something: $(ls "$root")"
client hub-close Cancel
client quit
wait_end || fail "the program did not end with 0"
found=$(grep -E -- '-(WARNING|CRITICAL) \*\*|X Window System error' "$work/stderr" || true)
[[ -z $found ]] || fail "the program's standard error holds warnings:
$(head -n 5 <<<"$found")"
echo "$name: ok"
