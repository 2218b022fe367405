#!/usr/bin/env bash
# Whether an album editor's OK that is killed at a random moment ever loses
# what the user wrote: a trial, not a test (it runs for minutes).
#
#   kill_trial.sh [-n PHOTOS] [-k KILLS] [-e EDITS] [-a ALBUMTOOL] [-d STORE] BIN_DIR
#
# An album of PHOTOS (default 240) small photos, each with a comment of a
# few lines, a title, head and last comments and its good, fail and best
# lists, in a collection with a best album, is made by `albumtool new-album` (ALBUMTOOL, else BIN_DIR's) in
# STORE (default ${TMPDIR:-/tmp}/kill_trial). Then KILLS times (default 100)
# the program BIN_DIR/tavolin is started on an X server of its own, its
# album editor opened by keys as a person would, a line typed into the
# comments of the first EDITS photos (default 24), OK pressed and the program killed (SIGKILL) at a random moment
# within the time a whole OK takes to write its files. After each kill every comment, the
# title, the head and last comments and the lists must be there, whole
# (ending in CR LF) and hold at least what they held before; the pages
# must be whole where they are. At the end one more OK runs to its end:
# no temporary file a kill left is there afterwards.
set -euo pipefail

photos=240 kills=100 edits=24 albumtool="" store=${TMPDIR:-/tmp}/kill_trial
while getopts n:k:e:a:d: opt; do
  case $opt in
    n) photos=$OPTARG ;;
    k) kills=$OPTARG ;;
    e) edits=$OPTARG ;;
    a) albumtool=$OPTARG ;;
    d) store=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -ne 1 ]]; then
  sed -n '5p' "$0" >&2
  exit 2
fi

name=kill_trial
here=$(cd "$(dirname "$0")" && pwd)
# Tab stops from a photo's comment to the next one's in the album editor:
# judgement, Rotate, six book boxes, EXIF line, next picture, its name.
tabs_to_next_comment=12
source "$here/../tests/xdotool_session.sh"
need_tools xdotool /usr/bin/convert
bin=$(cd "$1" && pwd) || fail "no directory $1"
[[ -x "$bin/tavolin" ]] || fail "no tavolin in $bin"
[[ -n "$albumtool" ]] || albumtool=$bin/albumtool

home=$store/home root=$store/root album=trip
dir=$root/$album

# The album, its comments and lists, made afresh.
make_data() {
  [[ -x "$albumtool" ]] || fail "no albumtool at $albumtool (-a, or a build with tests)"
  rm -rf "$store"
  mkdir -p "$home" "$store/import" "$root/txt" "$root/_Best/txt"
  printf 'Albums\r\nAlbums\r\n' >"$root/txt/head.txt"
  printf 'Best\r\nBest\r\n' >"$root/_Best/txt/head.txt"
  printf 'from=%s\r\nalbum=%s\r\nhwaccel=\r\nffmpeg=\r\nplimzev3=true\r\n' \
    "$store/import" "$root" >"$home/.tavolin"
  local one=$store/import/p0001.jpg i names=()
  /usr/bin/convert -seed 7 -size 640x480 plasma:fractal -quality 85 "$one"
  for ((i = 1; i <= photos; i++)); do
    names+=("$(printf 'p%04d.jpg' "$i")")
    ((i == 1)) || ln "$one" "$store/import/${names[-1]}"
  done
  HOME=$home "$albumtool" new-album "$store/import" "$root" "$album" "Trip" \
    "The head comment." "$(printf 'The last comment,\nin two lines.')" "${names[@]}" \
    >/dev/null 2>&1 || fail "albumtool new-album failed"
  for ((i = 1; i <= photos; i++)); do
    printf 'The comment of photo %d,\r\nwith a second line.\r\n' "$i" >"$dir/txt/p$(printf '%04d' "$i").txt"
  done
  printf '%s\r\n' "${names[@]:0:photos/2}" >"$dir/txt/good.txt"
  printf '%s\r\n' "${names[@]:0:photos/4}" >"$dir/txt/best.txt"
  printf '%s\r\n' "${names[@]:photos-10}" >"$dir/txt/fail.txt"
}

# The album's text files and pages as they are now, into directory $1.
keep_state() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -p "$dir/txt/"*.txt "$1/"
}

# Every text file of state $1 is there, whole, and holds at least what it
# held; the pages are whole.
check_state() {
  local kept=$1 round=$2 f now
  for f in "$kept"/*.txt; do
    now=$dir/txt/$(basename "$f")
    [[ -s "$now" ]] || fail "round $round: $(basename "$f") lost"
    # The count line ends in LF alone, every other text in CR LF.
    local ending=0d0a
    [[ $(basename "$f") != count.txt ]] || ending=0a
    [[ $(tail -c $((${#ending} / 2)) "$now" | od -An -tx1 | tr -d ' \n') == "$ending" ]] ||
      fail "round $round: $(basename "$f") cut: $(tail -c 40 "$now" | od -c | tail -3)"
    # The typed lines only add to a comment; the lists and titles stay.
    grep -qF -f <(tr -d '\r' <"$f" | grep -v '^$' | head -1) "$now" ||
      fail "round $round: $(basename "$f") lost its text"
  done
  for f in "$dir/index.html" "$dir/list.html" "$root/_Best/index.html"; do
    [[ ! -e "$f" ]] || [[ $(tail -n 1 "$f") == "</HTML>" ]] || fail "round $round: $f cut"
  done
}

# The program up to the album editor ($editor), comments typed, OK
# pressed; $1 seconds later it is killed (none: the OK runs to its end and
# the program is ended, and the seconds from the key to the last file it
# wrote in the album or the best album are printed with a fifth more: the
# kills fall within them).
one_round() {
  local delay=$1 main t0
  HOME=$home "$bin/tavolin" >>"$store/program.log" 2>&1 &
  pid=$!
  main=$(wait_window 'tavolin - photo albums')
  sleep 0.5
  open_hub
  sleep 0.5
  keys "$hub" Tab Tab ctrl+Tab Tab Tab space
  editor=$(wait_window Edit "$hub")
  focus_window "$editor"
  local i k
  # The editor opens on the first photo's picture; Tab goes photo by photo.
  xdotool key Tab Tab # its name, its comment
  for ((i = 1; i <= edits; i++)); do
    xdotool type "typed $i"
    for ((k = 0; k < tabs_to_next_comment; k++)); do xdotool key Tab; done
  done
  sleep 0.5
  # OK answers the key's press: the release waits until after the kill.
  t0=$(date +%s.%N)
  xdotool keydown alt+o
  if [[ -n "$delay" ]]; then
    sleep "$delay"
    { kill -9 "$pid" && wait "$pid"; } 2>/dev/null || true
    xdotool keyup alt+o
  else
    xdotool keyup alt+o
    wait_closed "$editor"
    sleep 2
    kill "$pid" 2>/dev/null || true
    local last
    last=$(find "$dir" "$root/_Best" -type f -printf '%T@\n' | sort -n | tail -n 1)
    awk -v a="$t0" -v b="$last" 'BEGIN { printf "%.3f", (b - a) * 1.2 }'
  fi
  wait "$pid" 2>/dev/null || true
  pid=""
}

if [[ -z "${KILL_TRIAL_INNER:-}" ]]; then
  make_data
  export KILL_TRIAL_INNER=1
  run_on_new_display 1920x1080 bash "$0" -n "$photos" -k "$kills" -e "$edits" -d "$store" "$bin"
  exit $?
fi

begin_session
keep_state "$store/kept"
# A whole OK, timed: the kills fall within it.
whole=$(one_round "")
check_state "$store/kept" 0
echo "$name: kills within ${whole} s of the key (a whole OK's writing)"
for ((round = 1; round <= kills; round++)); do
  keep_state "$store/kept"
  delay=$(awk -v s="$whole" -v r="$RANDOM" 'BEGIN { printf "%.3f", s * r / 32767 }')
  one_round "$delay" >/dev/null
  check_state "$store/kept" "$round"
  left=$(find "$dir" "$root/_Best" -name '.*-*.*' 2>/dev/null | wc -l)
  echo "$name: round $round killed after $delay s: nothing lost ($left temporary files left)"
done
keep_state "$store/kept"
one_round "" >/dev/null
check_state "$store/kept" end
left=$(find "$dir" "$root/_Best" -name '.*-*.*' 2>/dev/null | wc -l)
[[ $left == 0 ]] || fail "$left temporary files are left after a whole OK"
echo "$name: $kills kills, no comment lost, no temporary file left"
