#!/usr/bin/env bash
# A manual run of the desktop program on a virtual display: Xvfb on a free
# display number, a window manager (without one the windows never get the
# focus and keys sent by xdotool go nowhere), and the program on its own data
# folder. The commands after "start" send keys and take screenshots of that run.
#
#   scripts/xvfb_przebieg.sh start FOLDER [program arguments]
#       starts the run on the data folder FOLDER (created when missing) and
#       prints the display; the run's state is kept in FOLDER/xvfb_przebieg.env
#   scripts/xvfb_przebieg.sh klawisz FOLDER KEY...   keys as xdotool names them
#                                                    (Return, F5, ctrl+e, alt+k)
#   scripts/xvfb_przebieg.sh pisz FOLDER TEXT         types text (Polish letters too)
#   scripts/xvfb_przebieg.sh klik FOLDER X Y [BUTTON] clicks at screen coordinates
#   scripts/xvfb_przebieg.sh zrzut FOLDER FILE.png    a screenshot of the whole screen
#   scripts/xvfb_przebieg.sh okna FOLDER              the program's windows and their titles
#   scripts/xvfb_przebieg.sh czekaj FOLDER TITLE [S]  waits until a window titled TITLE shows
#   scripts/xvfb_przebieg.sh stop FOLDER              ends the program, the manager and Xvfb
#
# Keys go to the window that has the focus, after the topmost window of the
# program was activated; a modal dialog is the topmost window while it is open.
set -euo pipefail
cd "$(dirname "$0")/.."
korzen=$PWD

polecenie=${1:-}
folder=${2:-}
if [ -z "$polecenie" ] || [ -z "$folder" ]; then
    sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
shift 2
stan="$folder/xvfb_przebieg.env"

wczytaj_stan() {
    if [ ! -f "$stan" ]; then
        echo "no run in $folder (start it first)" >&2
        exit 1
    fi
    # shellcheck disable=SC1090
    . "$stan"
    export DISPLAY
}

# The program's windows, topmost last (the manager keeps the stacking order).
okna_programu() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
        echo "$w"
    done
}

aktywuj() {
    local ostatnie
    ostatnie=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | tail -n 1 || true)
    local aktywne
    aktywne=$(xdotool getactivewindow 2>/dev/null || true)
    # A window of the program that already has the focus keeps it (a popup
    # menu or a dialog opened from another of its windows).
    if [ -n "$aktywne" ] && okna_programu | grep -qx "$aktywne"; then
        return 0
    fi
    if [ -n "$ostatnie" ]; then
        xdotool windowactivate --sync "$ostatnie" >/dev/null 2>&1 || xdotool windowfocus --sync "$ostatnie" || true
    fi
}

case "$polecenie" in
start)
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    stan="$folder/xvfb_przebieg.env"
    if [ -f "$stan" ]; then
        echo "a run is already kept in $stan (stop it first)" >&2
        exit 1
    fi
    program=${VIMO_PROGRAM:-$korzen/${VIMO_BUILD_DIR:-build}/bin/VIMO_QX_VZ}
    if [ ! -x "$program" ]; then
        echo "no program at $program (build it first: bash scripts/build.sh)" >&2
        exit 1
    fi
    # A display number nobody holds: no lock file and no socket.
    numer=${VIMO_DISPLAY:-}
    if [ -z "$numer" ]; then
        for n in $(seq 60 199); do
            if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
                numer=$n
                break
            fi
        done
    fi
    [ -n "$numer" ] || { echo "no free display number" >&2; exit 1; }
    rozmiar=${VIMO_EKRAN:-1600x1000x24}
    Xvfb ":$numer" -screen 0 "$rozmiar" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$numer"
    for _ in $(seq 100); do
        xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
    done
    # The Polish layout: xdotool types the Polish letters through it (with the
    # US layout it remaps a spare key for each and loses some of them).
    setxkbmap pl
    # openbox without the desktop's session: no panel, no autostart.
    openbox --sm-disable >"$folder/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
    # under the users' locale, as a bookkeeper's machine runs it
    (cd "$folder" && exec env VIMO_HOME="$folder" LC_ALL=pl_PL.UTF-8 "$program" "$@") >"$folder/program.log" 2>&1 &
    program_pid=$!
    {
        echo "DISPLAY=:$numer"
        echo "XVFB_PID=$xvfb_pid"
        echo "WM_PID=$wm_pid"
        echo "PROGRAM_PID=$program_pid"
    } >"$stan"
    echo "DISPLAY=:$numer program $program_pid data $folder"
    ;;
klawisz)
    wczytaj_stan
    aktywuj
    for k in "$@"; do
        xdotool key --clearmodifiers --delay 60 "$k"
        sleep "${VIMO_PRZERWA:-0.4}"
    done
    ;;
pisz)
    wczytaj_stan
    aktywuj
    # xdotool maps each letter outside ASCII to a spare key code of its own
    # first; typed in one go, a letter that follows another such letter is
    # often lost, so those go one at a time.
    export LC_ALL=pl_PL.UTF-8
    tekst="$*"
    ciag=""
    while IFS= read -r -n 1 znak || [ -n "$znak" ]; do
        [ -z "$znak" ] && znak=" "
        if [[ "$znak" == [[:ascii:]] ]]; then
            ciag+="$znak"
            continue
        fi
        [ -n "$ciag" ] && xdotool type --clearmodifiers --delay 40 -- "$ciag"
        ciag=""
        xdotool type --clearmodifiers --delay 150 -- "$znak"
        sleep 0.2
    done < <(printf '%s' "$tekst")
    [ -n "$ciag" ] && xdotool type --clearmodifiers --delay 40 -- "$ciag"
    sleep "${VIMO_PRZERWA:-0.4}"
    ;;
klik)
    wczytaj_stan
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
    sleep "${VIMO_PRZERWA:-0.4}"
    ;;
zrzut)
    wczytaj_stan
    mkdir -p "$(dirname "$1")"
    import -window root "$1"
    echo "$1"
    ;;
okna)
    wczytaj_stan
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
        echo "the program has ended (see $folder/program.log)"
    fi
    for w in $(okna_programu); do
        printf '%s\t%s\t%s\n' "$w" "$(xdotool getwindowgeometry "$w" | sed -n 's/ *Geometry: //p')" "$(xdotool getwindowname "$w")"
    done
    echo "active: $(xdotool getactivewindow getwindowname 2>/dev/null || echo -)"
    ;;
czekaj)
    wczytaj_stan
    limit=${2:-20}
    for _ in $(seq $((limit * 10))); do
        if xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "$1" >/dev/null 2>&1; then
            exit 0
        fi
        sleep 0.1
    done
    echo "no window \"$1\" after ${limit}s" >&2
    exit 1
    ;;
stop)
    wczytaj_stan
    for pid in "$PROGRAM_PID" "$WM_PID" "$XVFB_PID"; do
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -f "$stan"
    ;;
*)
    echo "unknown command $polecenie" >&2
    exit 2
    ;;
esac
