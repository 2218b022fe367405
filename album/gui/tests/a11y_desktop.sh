# What the runs with the accessibility bridge on share, sourced after
# xdotool_session.sh and begin_session: a desktop's buses of its own, a
# session bus and on it the accessibility bus's launcher and registry, that
# the bridge of every program started afterwards talks to, and no others.
# The program and the X server end first, then the buses. And the album
# root the sessions of the album program read.

buses=()
end_desktop() {
  local p
  end_session
  for p in "${buses[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${buses[@]}"; do wait "$p" 2>/dev/null || true; done
}

begin_desktop() {
  need_tools dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher
  unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  trap end_desktop EXIT
  # The registry started and asked once, so that it is there before the
  # program.
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
  buses+=($!)
  for _ in $(seq 1 "$hang_polls"); do [[ -s $work/bus ]] && break; sleep 0.1; done
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
  [[ -n $DBUS_SESSION_BUS_ADDRESS ]] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  buses=($! "${buses[@]}")
  # The bus and its registry are asked for again until both answer: on a
  # loaded machine either may take a while to come, and a registry asked
  # early was seen to go without an answer.
  local a11y="" registry="" answered=""
  for _ in $(seq 1 "$hang_polls"); do
    a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || a11y=""
    if [[ -n $a11y ]] &&
      registry=$(dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.freedesktop.DBus.Peer.Ping 2>&1 >/dev/null); then
      answered=1
      break
    fi
    sleep 0.1
  done
  [[ -n $a11y ]] || fail "no accessibility bus"
  [[ -n $answered ]] || fail "no accessibility registry: $registry"
}

# The album root the sessions read: settings in $home that import from $1,
# the root titled "Family", and its album 2024-trip titled "Trip" of
# $photos copies of one camera photo made in $camera, whose names are left
# in names. Uses home, root, camera, photos and albumtool.
make_family_root() {
  local from=$1 i
  mkdir -p "$home" "$camera" "$root/txt"
  printf 'from=%s\r\nalbum=%s\r\nhwaccel=\r\nffmpeg=\r\nplimzev3=true\r\n' "$from" "$root" \
    >"$home/.tavolin"
  printf 'Family\r\nFamily\r\n' >"$root/txt/head.txt"
  /usr/bin/convert -size 320x240 -seed 7 plasma:fractal -quality 85 "$camera/p001.jpg"
  exiftool -q -q -overwrite_original -Make=Testmaker -Model=T1 \
    '-DateTimeOriginal=2024:07:01 10:00:00' "$camera/p001.jpg"
  names=()
  for ((i = 1; i <= photos; i++)); do
    names+=("$(printf 'p%03d.jpg' "$i")")
    ((i == 1)) || ln "$camera/p001.jpg" "$camera/${names[-1]}"
  done
  HOME=$home "$albumtool" make "$camera" "$root" 2024-trip Trip "" "" "${names[@]}" >/dev/null ||
    fail "albumtool make failed"
}
