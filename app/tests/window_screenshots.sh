#!/usr/bin/env bash
# Pictures of the main window and of its boxes with the window at 900 x 500 and at 1600 x 1000,
# under Xvfb with openbox as window manager when it is installed (title bars and window icons
# show only with one), each run in a fresh program folder that holds the demo courseware as
# "Demo/Zwei", a copy without its audio file as "Demo/Stumm" and one without its native script
# as "Demo/Roh". For each size WxH it writes
# build/screenshots/window_WxH_*.png:
#   main_listen, main_extension  the window with Zwei open in each mode (title, icon, ExportMp3)
#   courseware_list              the courseware list with Zwei marked open
#   about_tellimor               the about box
#   help                         the box that says that no help is installed
#   please_set_the_native_language  the language box over the playing courseware
#   warning, missing_audio, missing_audio_list  the missing-audio box, the study page and the
#                                courseware list after it
#   editor_dialog, editor_paragraph, editor_plain  the editor page on Zwei in those modes (also
#                                at 1066x666, the window's first size, with only these pictures)
# and, at 912x540 (the first window on a 1366 x 768 screen), of a learner's first hour:
#   loop_moved_on, next_start    the library loop has moved on from Zwei to Roh and the run is
#                                ended without its close (killed); the next start opens Roh
#   modify, modify_refused       Modify on a courseware in a folder the learner cannot write (as
#                                root the learner is the user nobody): the box, the page after it
# "first-hour" as the argument takes only these; and, on a 1366 x 768 screen, of a start on an
# option file cut short (the start's reading of the library held until its box is answered):
#   start_box                    the box that tells of the damaged file, over the window
#   start_box_answered           the window once the box took a real Return
# "start-box" as the argument takes only these.
# (and the other boxes met on the way, such as the exit question). It prints what the window
# reported (title, icon sizes, the ExportMp3 button's place, the play buttons) and what xprop reads
# of the window: its _NET_WM_NAME and whether _NET_WM_ICON is present, with its sizes.
# Needs a built tree: build/program/tellimor_probe, build/app/*.so and build/demo.
set -euo pipefail
cd "$(dirname "$0")/../.."
b=${BUILD:-build}
out="$(pwd)/$b/screenshots"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wm=$(command -v openbox || true)
[ -n "$wm" ] || echo "openbox is not installed: the pictures show no title bars"

# folder NAME: a program folder with the two courseware.
folder() {
  local dir="$work/$1"
  # Made once: a second run of the name finds what the first left.
  [ -d "$dir" ] && { echo "$dir"; return; }
  mkdir -p "$dir/Courseware/Demo"
  cp "$b/program/tellimor_probe" "$dir/Tellimor"
  for f in "$b"/app/*.so; do ln -s "$(readlink -f "$f")" "$dir/"; done
  ln -s "$(readlink -f "$b/app/images")" "$dir/images"
  for ext in mt1 mn1 mh1 ogg; do
    [ -f "$b/demo/Welcome.$ext" ] || continue
    cp "$b/demo/Welcome.$ext" "$dir/Courseware/Demo/Zwei.$ext"
    [ "$ext" = ogg ] || cp "$b/demo/Welcome.$ext" "$dir/Courseware/Demo/Stumm.$ext"
    [ "$ext" = mn1 ] || cp "$b/demo/Welcome.$ext" "$dir/Courseware/Demo/Roh.$ext"
  done
  mkdir -p "$dir/Usr"
  echo "$dir"
}

# The session run under Xvfb: the window manager, then the probe; while the window shows the
# awaited title, xprop reads it.
cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
set -u
[ -n "$WM" ] && { "$WM" --sm-disable >/dev/null 2>&1 & sleep 1; }
"$APP/Tellimor" >/dev/null 2>&1 &
app=$!
if [ -n "$AWAIT" ]; then
  id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$AWAIT\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -n "$id" ]; then
    echo "xprop name: $(xprop -id "$id" _NET_WM_NAME | sed 's/^[^=]*= //')"
    icon=$(xprop -id "$id" _NET_WM_ICON)
    if echo "$icon" | grep -q "no such atom\|not found"; then
      echo "xprop icon: missing"
    else
      sizes=$(echo "$icon" | grep -o "Icon ([0-9]* x [0-9]*)" | sed 's/Icon (\(.*\))/\1/' | tr -d ' ' | paste -sd ' ')
      echo "xprop icon: present, sizes $sizes"
    fi
  else
    echo "xprop: no window titled \"$AWAIT\""
  fi
fi
# KILL_AFTER=S: the run ends without its close, killed S seconds after the start.
if [ -n "${KILL_AFTER:-}" ]; then
  sleep "$KILL_AFTER"
  kill -9 "$app"
  echo "killed" >>"$TELLIMOR_PROBE_REPORT"
fi
wait "$app"
EOF
chmod +x "$work/session.sh"

# run SIZE NAME AWAIT ANSWERS ENV...: one run of the probe with the window at SIZE.
run() {
  local size=$1 name=$2 await=$3 answers=$4
  shift 4
  local w=${size%x*} h=${size#*x}
  local dir
  dir=$(folder "$name-$size")
  [ -z "$cfg" ] || cp "$cfg" "$dir/Usr/CfgApp"
  echo "== $size $name"
  rm -f "$dir/report"
  $runas xvfb-run -a -s "-screen 0 $((w + 60))x$((h + 80))x24" env -u QT_QPA_PLATFORM WM="$wm" APP="$dir" \
    AWAIT="$await" TELLIMOR_AUDIO_DRIVER=null TELLIMOR_PROBE_ANSWERS="$answers" \
    TELLIMOR_PROBE_REPORT="$dir/report" TELLIMOR_PROBE_CLOSE_MS=800 \
    TELLIMOR_PROBE_PLACE="20,30,$w,$h" TELLIMOR_PROBE_SHOT_DIR="${shots:-$out}" TELLIMOR_PROBE_SHOW_BOXES=1 \
    TELLIMOR_PROBE_BOX_PREFIX="window_${size}_" "$@" "$work/session.sh" || echo "exit code $?"
  grep -v "^dialog\|^box" "$dir/report" || true
  grep "^box\|^dialog" "$dir/report" | cut -f1,2 || true
}

dash=$(printf '\xe2\x80\x93')
cfg=
runas=

# The start on a damaged option file: a screen of 1366 x 768.
printf '{"App":{"Ask Before Ex' >"$work/damaged.json"
cfg="$work/damaged.json"
run 1306x688 damaged "" "Return,D1" TELLIMOR_PROBE_HOLD_START=answered TELLIMOR_PROBE_BOX_PREFIX=window_1366x768_ \
  TELLIMOR_PROBE_STEPS="shot=window_1366x768_start_box_answered"
cfg=
if [ "${1:-}" = start-box ]; then
  ls "$out"/window_1366x768_*.png
  exit 0
fi

# The first hour. The same folder for both starts: the second reads what the first left.
size=912x540
p="window_${size}_"
run "$size" hour "" "D1" TELLIMOR_PROBE_OPEN=Demo/Zwei KILL_AFTER=20 \
  TELLIMOR_PROBE_STEPS="mode=0,play,wait=12000,title,shot=${p}loop_moved_on,courseware,wait=30000"
run "$size" hour "" "D1" TELLIMOR_PROBE_STEPS="title,shot=${p}next_start"
# A library folder of mode 0555 with a copy of Zwei; as root the probe runs as the user nobody,
# for whom it is not writable, in a folder of nobody's, its pictures copied out afterwards.
locked=$(folder "locked-$size")
mkdir -p "$locked/Courseware/Fest" "$locked/shots"
for f in "$locked"/Courseware/Demo/Zwei.*; do cp "$f" "$locked/Courseware/Fest/Zu.${f##*.}"; done
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  chown -R 65534:65534 "$locked"
  chown -R 0:0 "$locked/Courseware/Fest"
  runas="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$locked"
fi
chmod 555 "$locked/Courseware/Fest"
shots="$locked/shots"
run "$size" locked "Zu $dash Tellimor" "Ok,D1" TELLIMOR_PROBE_OPEN=Fest/Zu \
  TELLIMOR_PROBE_STEPS="play,wait=1000,editor=1,wait=500,title,play-buttons,shot=${p}modify_refused"
cp "$shots"/*.png "$out"/
chmod 755 "$locked/Courseware/Fest"
runas=
shots=
if [ "${1:-}" = first-hour ]; then
  ls "$out"/window_${size}_*.png
  exit 0
fi

for size in 900x500 1600x1000; do
  p="window_${size}_"
  run "$size" main "Zwei $dash Tellimor" "D0,D1" TELLIMOR_PROBE_OPEN=Demo/Zwei \
    TELLIMOR_PROBE_STEPS="title,icon,wait=2500,mode=1,shot=${p}main_listen,export-button,mode=0,shot=${p}main_extension,export-button,courseware,expand,shot=${p}courseware_list,study,about"
  run "$size" help "" "Ok,D1" TELLIMOR_PROBE_OPEN=Demo/Zwei TELLIMOR_PROBE_STEPS="help"
  # A translation service set, no native language and a courseware without its native script:
  # the translation asks for the language.
  echo '{ "Google" : { "Auto Translate" : true }, "Translate" : { "Service Url" : "http://127.0.0.1:9" } }' \
    >"$work/cfg.json"
  cfg="$work/cfg.json"
  run "$size" native "" "D0,D1" TELLIMOR_PROBE_OPEN=Demo/Roh TELLIMOR_PROBE_STEPS="play,wait=300,translate"
  cfg=""
  run "$size" missing "" "Ok,D1" TELLIMOR_PROBE_OPEN=Demo/Zwei,Demo/Stumm \
    TELLIMOR_PROBE_STEPS="title,play-buttons,shot=${p}missing_audio,courseware,expand,shot=${p}missing_audio_list"
done
# The editor page, at the window's first size and at the low one.
for size in 1066x666 900x500; do
  p="window_${size}_"
  run "$size" editor "Zwei $dash Tellimor" "D1" TELLIMOR_PROBE_OPEN=Demo/Zwei \
    TELLIMOR_PROBE_STEPS="editor=1,wait=800,editor-tools,shot=${p}editor_dialog,editor-mode=3,wait=500,editor-tools,shot=${p}editor_paragraph,editor-mode=4,wait=500,editor-tools,shot=${p}editor_plain,editor-return"
done
ls "$out"/window_*.png
