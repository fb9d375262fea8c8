#!/usr/bin/env bash
# lab7 heard through Orca, the desktop's screen reader: Xvfb with openbox, a
# private D-Bus session with its own AT-SPI bus, Orca on it, and
# speech-dispatcher writing what it is given to say into its log instead of
# a voice; orca_test.py does the exercise by keys and reads the log.
# Usage: orca_test.sh LAB7. Ends with 77 (skipped) where Orca or
# speech-dispatcher is not installed.
set -uo pipefail
lab7=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in orca speech-dispatcher gsettings; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/install-deps --test installs it)"
    exit 77
  }
done
[[ -e /usr/lib/speech-dispatcher-modules/sd_dummy ]] || {
  echo "SKIP: speech-dispatcher's dummy output module is not installed"
  exit 77
}
mode=orca
source "$here/x_session.sh"
start_xvfb
start_openbox

# Everything Orca and speech-dispatcher keep goes into the work folder.
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config \
  XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache LANG=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$work/speech"
# The dummy module needs a sound device to open, which libao's null driver
# gives it; at LogLevel 5 each text is logged as it comes in.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 5
LogDir "$work/speech"
AudioOutputMethod "libao"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
echo "default_driver=null" >"$HOME/.libao"

# One run of the exercise, heard: Orca and its bus in a D-Bus session of
# their own.
hear() {
  dbus-run-session -- bash -c '
    work=$1
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    launcher=$!
    gsettings set org.gnome.desktop.interface toolkit-accessibility true
    orca --replace >"$work/orca.log" 2>&1 &
    orca=$!
    /usr/bin/python3 "${@:2}"
    status=$?
    kill $orca $launcher 2>/dev/null
    # Orca started speech-dispatcher, which keeps its own process id.
    speechd=$(cat "$work"/speech-dispatcher/pid/*.pid 2>/dev/null)
    [[ -n $speechd ]] && kill $speechd 2>/dev/null
    exit $status' orca "$work" "$here/orca_test.py" "$lab7" \
      "$work/speech/speech-dispatcher.log" 2> >(grep -v "fd limit\|dconf" >&2)
}

# Orca on a loaded machine sometimes stops answering Qt's key events
# ("NoReply") and says nothing more: a run that fails is tried once more,
# from a fresh log, and only a second failure fails the test.
if ! hear; then
  echo "Orca's run failed; once more, from a fresh session"
  rm -rf "$work/speech" "$work/speech-dispatcher" && mkdir -p "$work/speech"
  hear
fi
