#!/usr/bin/env bash
# A private Firebird server for the tests of several stations: its own
# folder, configuration, security database and a free port on 127.0.0.1,
# never the system's service. Each test run has a server of its own, in
# <base>/<pid of the run>: CTest starts this script itself, so its parent
# is the run, and two runs on one tree never share a folder or a port
# (the tests find their run's folder as the templates are found,
# platform/db/testing).
#   serwer_fb.sh start <base>   starts it; <folder>/port and <folder>/haslo say how to reach it
#   serwer_fb.sh stop <base>    stops it and removes the folder
#   serwer_fb.sh restart <base> starts it again in its folder once it has
#                               ended (a test that killed it): the same port,
#                               password and databases
# When the run has a temporary folder (TMPDIR; CI's is in memory,
# scripts/test.sh) the server's folder lies there and <base>/<pid> is a link
# to it: the server writes its databases with forced writes, and on a disk
# every commit waits for the flush (the book's two stations posting 500
# times each: 23.5 s on the disk, 13.2 s in memory).
set -euo pipefail
cmd=$1
base=$2
run=$PPID
dir=$base/$run
bin=/usr/sbin/firebird
# The system interpreter when there is one: a version manager's shim in PATH
# costs 0.4 s a start, and the wait for the port below starts it every try.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
lib=/usr/lib/x86_64-linux-gnu/firebird/3.0

# Whether process $1 still runs. An ended server is a zombie until the
# machine's init reaps it, which a loaded machine puts off for many
# seconds, and `kill -0` takes a zombie for a running process. Read by the
# shell alone: the watch below asks it all through the run, and a process
# started for each look cost the run's processors some 40 ms a second.
zyje() {
    local stan
    { read -r stan <"/proc/$1/stat"; } 2>/dev/null || return 1
    stan=${stan##*) }
    [ -n "$stan" ] && [ "${stan%% *}" != Z ]
}

# Stops the server of folder $1 (only a process started on that folder: a
# pid read from an old folder may name somebody else's process by now) and
# removes the folder. The engine's own shutdown: on a TERM the server closes
# its attachments and ends, giving that 10 s; when they are not closed by
# then it stays up and waits for the next TERM, which tries again. Now and
# then it answers no TERM at all: a second one is all it gets before the
# KILL, the folder and its databases going anyway. A test that stopped the
# server (SIGSTOP) and died first lets it go on.
# With "teraz" (the run has ended, no test is left to attach to it): one
# TERM and 2 s, then the KILL, for nothing of its databases is wanted.
stop() {
    local d=$1 pid proba prob=150 prob_ile=2 link=
    if [ "${2:-}" = teraz ]; then prob=20; prob_ile=1; fi
    # the run's name a link to the folder in the temporary folder: both go
    if [ -L "$d" ]; then
        link=$d
        d=$(readlink "$d")
    fi
    if [ -f "$d/pid" ]; then
        pid=$(cat "$d/pid")
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$d"; then
            kill -CONT "$pid" 2>/dev/null || true
            for proba in $(seq 1 $prob_ile); do
                kill -TERM "$pid" 2>/dev/null || break
                for _ in $(seq 1 $prob); do zyje "$pid" || break 2; sleep 0.1; done
                echo "the Firebird server $pid did not end its shutdown in $((prob / 10)) s (try $proba)" >&2
            done
            if zyje "$pid"; then
                echo "the Firebird server $pid did not shut down: killed" >&2
                kill -9 "$pid" 2>/dev/null || true
            fi
        fi
    fi
    rm -rf "$d"
    [ -z "$link" ] || rm -f "$link"
}

# Starts the server of this folder and waits until its port answers.
uruchom() {
    # In the foreground (-d): as a daemon the engine closes every descriptor
    # but stderr and opens its files on the freed 0 and 1, and its restore
    # service asks for the next volume of a backup cut short on stdout and
    # reads the answer from stdin: the question was written over the first
    # page of whatever file held descriptor 1 (a database the server had open,
    # and every attachment after it failed with "Crypt plugin … failed to
    # load", the question's words read back as the header's plugin name).
    # Here it goes to the log and the answer is the end of /dev/null. And in
    # the run's process group: a signal that stops the run (scripts/test.sh
    # passes a TERM to the group) stops the server with it.
    "$bin" -d -p "$port" </dev/null >>"$dir/serwer.log" 2>&1 &
    echo $! > "$dir/pid"
    for _ in $(seq 1 200); do
        if "$py" -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1', $port)))"; then
            # A server whose stdin or stdout is one of its own files would
            # write into it: refused, whatever the engine's version does.
            pid=$(cat "$dir/pid")
            wej=$(readlink "/proc/$pid/fd/0" || true)
            wyj=$(readlink "/proc/$pid/fd/1" || true)
            if [ "$wej" != /dev/null ] || [ "$wyj" != "$dir/serwer.log" ]; then
                echo "the Firebird server $pid has stdin '$wej' and stdout '$wyj' instead of /dev/null and $dir/serwer.log"
                stop "$dir"
                return 1
            fi
            echo "Firebird server on 127.0.0.1/$port (folder $dir)"
            return 0
        fi
        zyje "$(cat "$dir/pid")" || break
        sleep 0.1
    done
    echo "the Firebird server did not start:"
    cat "$dir/serwer.log"
    return 1
}

if [ "$cmd" = restart ]; then
    [ -f "$dir/port" ] || { echo "no server folder $dir to start again"; exit 1; }
    if [ -L "$dir" ]; then dir=$(readlink "$dir"); fi
    if zyje "$(cat "$dir/pid")"; then
        echo "the Firebird server $(cat "$dir/pid") of $dir still runs"
        exit 1
    fi
    port=$(cat "$dir/port")
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
    uruchom
    exit $?
fi

if [ "$cmd" = stop ]; then
    stop "$dir"
    rmdir "$base" 2>/dev/null || true
    exit 0
fi

# What runs that were killed left behind (their server too, were it still up).
for d in "$base"/*; do
    [ -d "$d" ] || [ -L "$d" ] || continue
    zyje "${d##*/}" || stop "$d" teraz
done
stop "$dir"
nazwa=$dir
if [ -n "${TMPDIR:-}" ] && [ -d "$TMPDIR" ] && [ -w "$TMPDIR" ]; then
    mkdir -p "$base"
    dir=$(cd "$(mktemp -d "$TMPDIR/vimo-serwer-fb-XXXXXX")" && pwd)
    ln -s "$dir" "$nazwa"
else
    mkdir -p "$dir"
fi
if [ ! -x "$bin" ]; then
    # The tests say why they did not run; CI installs the package and fails instead.
    echo "brak" > "$dir/brak_serwera"
    echo "firebird3.0-server is not installed ($bin missing): the multi-station tests will be skipped"
    exit 0
fi
mkdir -p "$dir/lock" "$dir/tmp" "$dir/bazy"
for f in plugins firebird.msg lib; do
    [ -e "$lib/$f" ] && ln -s "$lib/$f" "$dir/$f"
done
# The character sets the firm databases use (WIN1250 and its collations).
# The engine refuses a character-set module reached through a link: a copy.
mkdir -p "$dir/intl"
cp "$lib/intl/libfbintl.so" "$dir/intl/libfbintl.so"
cp "$lib/intl/fbintl.conf" "$dir/intl/fbintl.conf"
port=$("$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
haslo=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
IpcName = vimo_fb_$port
ServerMode = Super
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
DatabaseAccess = Restrict $dir/bazy
UdfAccess = None
CONF
cp /dev/null "$dir/databases.conf"
cp "$lib/plugins.conf" "$dir/plugins.conf" 2>/dev/null || true
export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
# A security database of its own, with SYSDBA under this run's password.
echo "CREATE DATABASE '$dir/security3.fdb' USER 'SYSDBA';" | isql-fb -q >/dev/null
echo "CREATE OR ALTER USER SYSDBA PASSWORD '$haslo' USING PLUGIN Srp; COMMIT;" \
    | isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
(umask 077; echo "$haslo" > "$dir/haslo")
echo "$port" > "$dir/port"
# A stopped run never runs the stop fixture, and a run killed alone takes
# no signal to its group: this watch stops the server and removes the folder
# once the run has ended, whatever ended it. It outlives the group's TERM
# and leaves once the stop fixture has removed the folder.
(
    trap '' TERM INT HUP
    while zyje "$run" && [ -d "$nazwa" ]; do sleep 1; done
    stop "$nazwa" teraz
    rmdir "$base" 2>/dev/null || true
) </dev/null >/dev/null 2>&1 &
uruchom
