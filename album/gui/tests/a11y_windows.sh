#!/usr/bin/env bash
# The album windows opened and closed with an accessibility client reading
# them, on a desktop of the test's own: an X server, a session bus, the
# accessibility bus and its registry. Over an album of PHOTOS photos and
# the best album of them: the read-only album, the best album, the edit
# hub, the album editor left by Cancel and by OK, the hub left by Cancel.
# Every window read has a name for each of its controls. As a keyboard's
# user goes, over an album of WALK photos with comments and judgements: the
# option dialog and the album windows open with a control focused; Tab
# walks the album editor and the read-only album photo by photo through
# every comment and judgement, and no comment file changes; an empty
# title's error box says so in a label of its own; after the editor's OK
# the hub's focus is on the row's Open; the new-album dialog names the
# files of a card by their names; an album made of the card shows the
# progress window, told active by its title, with its bars moving, and
# the error box's log, reached by Tab, names the card's unreadable file;
# the hub opens again on the new album's Open. Then a card's photo added
# to that album by its name typed after a title, OK by its mnemonic with
# the keyboard still in the name and Yes: the album's texts stay byte for
# byte.
# Every step is a client of its own (a11y_client.py): it reads the whole
# window, closes it and leaves once it is gone. The next one, connecting,
# is handed the program's whole tree, with any object the bridge still
# lists after its widget died, whose state GTK answers with criticals.
# Then clients that come and go around the closes, as a screen reader's
# user's do: one clicks the editor's OK and leaves at once, before the save
# is over and the editor gone, and others connect meanwhile and after, each
# reading every object the program lists; the same with Escape after Tab
# typed into the editor of a small album, the editor read after each key,
# by one client, then by clients of their own, each key and each reading
# (GTK hands a key to the bridge, which waits for the registry's answer
# while the client that typed it leaves).
# The program's standard error must hold no warning or critical line, and
# the program ends well.
# Arguments: the tavolin and albumtool binaries.
set -euo pipefail
program=$1
albumtool=$2
photos=120
walk=8
walk_good=3
card=6
walk_keys=30
walk_visits=10

name=a11y_windows
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdotool_session.sh"
need_tools exiftool xdotool /usr/bin/convert /usr/bin/python3
on_own_display "$@"
begin_session
source "$here/a11y_desktop.sh"
begin_desktop
export PHOTOS=$photos

# An album of PHOTOS copies of one camera photo, all of them good, and the
# root's best album; an album of WALK of them with a comment each, some
# good, one failed; a card of CARD of them and a file that is no photo to
# import.
home=$work/home root=$work/root import=$work/import camera=$work/camera
make_family_root "$import"
mkdir -p "$import" "$root/_Best/txt"
printf 'Best\r\nBest\r\n' >"$root/_Best/txt/head.txt"
printf '%s\r\n' "${names[@]}" >"$root/2024-trip/txt/good.txt"
HOME=$home "$albumtool" make "$camera" "$root" 2024-walk Walk "" "" "${names[@]:0:walk}" \
  >/dev/null || fail "albumtool make failed"
for ((i = 1; i <= walk; i++)); do
  printf 'Photo %d\r\nof the walk\r\n' "$i" >"$root/2024-walk/txt/$(printf 'p%03d' "$i").txt"
done
printf '%s\r\n' "${names[@]:0:walk_good}" >"$root/2024-walk/txt/good.txt"
printf '%s\r\n' "${names[walk - 1]}" >"$root/2024-walk/txt/fail.txt"
comments=$(cd "$root/2024-walk/txt" && md5sum p*.txt)
export CARD=""
for ((i = 1; i <= card; i++)); do
  ln "$camera/p001.jpg" "$import/c$i.jpg"
  CARD+=" c$i.jpg"
done
broken=c$((card + 1)).jpg
printf 'no photo\n' >"$import/$broken"
CARD+=" $broken"

HOME=$home "$program" 2>"$work/stderr" &
pid=$!
client() { /usr/bin/python3 "$here/a11y_client.py" "$@" || fail "client step $* failed"; }
client main
client options
client view 2024-trip Open
client view _Best 'Best photos' $((photos + walk_good))
client walk-view 2024-walk "$walk"
client hub
client new-album
client make-album 2024-card Card "$broken"
texts=$root/2024-card/txt
printf 'Card\r\nCard\r\nBy the sea.\r\n' >"$texts/head.txt"
printf 'The end.\r\n' >"$texts/last.txt"
kept=$(cd "$texts" && md5sum head.txt last.txt)
rm "$import"/* && ln "$camera/p001.jpg" "$import/added.jpg"
hub=$(wait_window Edit)
client press Edit "New album"
make=$(wait_window "New album")
client press "New album" Update
client type-in "New album" Title Typed
client type-in "New album" Album
keys "$make" ctrl+a
xdotool type 2024-card
keys "$make" alt+o
keys "$(wait_window Error)" alt+y
hub=$(wait_window Edit "$hub")
[[ $(cd "$texts" && md5sum head.txt last.txt) == "$kept" ]] ||
  fail "OK from the album's name changed its texts: $(cat -A "$texts/head.txt" "$texts/last.txt")"
[[ -s $root/2024-card/original/added.jpg ]] || fail "the photo was not added"
client editor Trip Cancel
client walk Walk "$walk"
client error-ok Walk 2024-walk
client editor Trip OK 2024-trip
# Clients that come and go.
readers() {
  local k
  for ((k = 0; k < $1; k++)); do client read-all; done
}
client editor-open Trip
client read-all
client editor-close OK
readers 3
PHOTOS=$walk client editor-open Walk
client tab-walk "$walk_keys"
for ((k = 0; k < walk_visits; k++)); do
  client tab
  client read-all
done
client editor-close Escape
readers 2
client hub-close Cancel
client read-all
client main
client quit
wait_end || fail "the program did not end with 0"
[[ "$(cd "$root/2024-walk/txt" && md5sum p*.txt)" == "$comments" ]] ||
  fail "the walks changed comment files"
# Each kind of line once, with its count, the process and time taken out.
found=$(grep -E -- '-(WARNING|CRITICAL) \*\*' "$work/stderr" |
  sed -E 's/^\([^)]*\): //; s/ [0-9:.]+: / /' | sort | uniq -c | sort -rn || true)
[[ -z $found ]] || fail "the program's standard error holds warnings:
$(head -n 5 <<<"$found")"
