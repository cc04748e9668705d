#!/usr/bin/env bash
# Compiles the source files of a built tree one by one (syntax only).
# The build compiles sources in batches, where a file may lean on what an
# earlier file of its batch included; this pass finds such a file before
# somebody builds it file by file (-DVIMO_UNITY_BUILD=OFF) or moves it.
#
#   scripts/pojedyncze_pliki.sh BUILD_DIR [--wszystkie] [--zapisz] [--jobs N] [FILE...]
#
# A file is compiled again only when it, a header it reads or its flags
# changed since the record in .ci/pojedyncze_pliki.json (the files it read
# and their digest when it last compiled alone); --wszystkie compiles every
# file. --zapisz writes the record after a pass without failures: run it
# before landing, so that CI compiles only what changed since.
# The tree must be built: generated headers (bindings, meta-object code) are
# read from it. Exits non-zero when any file does not compile alone.
set -euo pipefail
cd "$(dirname "$0")/.."
# The system interpreter when there is one: a version manager's shim costs 0.4 s.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" - "$@" <<'PY'
import hashlib, json, os, re, shlex, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

args = sys.argv[1:]
if not args or args[0].startswith("-"):
    sys.exit("usage: scripts/pojedyncze_pliki.sh BUILD_DIR [--wszystkie] [--zapisz] [--jobs N]")
root = os.getcwd()
build = os.path.realpath(args[0])
everything = "--wszystkie" in args
write = "--zapisz" in args
jobs = os.cpu_count() or 2
if "--jobs" in args:
    jobs = int(args[args.index("--jobs") + 1])
record_path = os.path.join(root, ".ci", "pojedyncze_pliki.json")
rest = [a for i, a in enumerate(args[1:], 1) if not a.startswith("--") and args[i - 1] != "--jobs"]
only = {os.path.relpath(os.path.realpath(a), root) for a in rest}

def name_of(path):
    """A path as the record keeps it: the same in every clone and build folder."""
    path = os.path.realpath(path)
    if path.startswith(build + os.sep):
        return "@build/" + os.path.relpath(path, build)
    if path.startswith(root + os.sep):
        return os.path.relpath(path, root)
    return None  # the system's headers are not ours to track

def path_of(name):
    if name.startswith("@build/"):
        return os.path.join(build, name[len("@build/"):])
    return os.path.join(root, name)

_digests = {}
def digest_of(name):
    if name not in _digests:
        try:
            with open(path_of(name), "rb") as f:
                _digests[name] = hashlib.sha1(f.read()).hexdigest()
        except OSError:
            _digests[name] = "missing"
    return _digests[name]

def combined(flags_key, names):
    h = hashlib.sha1(flags_key.encode())
    for n in sorted(names):
        h.update(f"{n}\0{digest_of(n)}\n".encode())
    return h.hexdigest()

commands = json.load(open(os.path.join(build, "compile_commands.json")))
work = {}
for entry in commands:
    argv = shlex.split(entry["command"])
    flags, skip = [], False
    for i, a in enumerate(argv):
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif a == "-include" and argv[i + 1].endswith("/cmake_pch.hxx"):
            # The precompiled headers come before the file's own includes
            # and would hide the one it forgot: the file is compiled without,
            # as with VIMO_PCH=OFF, and without the definitions the Qt Test
            # programs leave out only to share theirs (cmake/VimoHelpers.cmake).
            skip = True
        elif a not in ("-MD", "-MMD", "-Winvalid-pch", "-UQT_TESTCASE_BUILDDIR", "-UQT_TESTCASE_SOURCEDIR"):
            flags.append(a)
    unit = entry["file"]
    if "/Unity/unity_" in unit:
        sources = [m.group(1) for m in (re.match(r'#include "(.*)"', l) for l in open(unit, encoding="utf-8")) if m]
    else:
        sources = [unit]
    # The compiler's heap settings change how fast it compiles, not what:
    # a file is not compiled again for them.
    flags_key = " ".join(f for f in flags if not f.startswith("--param=ggc-"))
    flags_key = flags_key.replace(build, "@build").replace(root, "@root")
    tag = hashlib.sha1(flags_key.encode()).hexdigest()[:8]
    for src in sources:
        # Meta-object code is written to be compiled in its class's source's batch.
        if os.path.basename(src).startswith("moc_") or name_of(src) is None:
            continue
        work[f"{name_of(src)}#{tag}"] = (entry["directory"], flags, src, flags_key)

try:
    record = json.load(open(record_path))
except (OSError, ValueError):
    record = {"naglowki": [], "pliki": {}}
headers = record.get("naglowki", [])
stored = record.get("pliki", {})

def up_to_date(key):
    if everything or key not in stored:
        return False
    digest, ids = stored[key]
    return combined(work[key][3], [headers[i] for i in ids]) == digest

todo = [k for k in sorted(work) if (not only or k.split("#")[0] in only) and not up_to_date(k)]

def check(key):
    directory, flags, src, flags_key = work[key]
    with tempfile.NamedTemporaryFile(suffix=".d") as dep:
        r = subprocess.run(flags + ["-fsyntax-only", "-MD", "-MF", dep.name, src],
                           cwd=directory, capture_output=True, text=True)
        text = open(dep.name, encoding="utf-8").read() if r.returncode == 0 else ""
    names = set()
    for tok in text.replace("\\\n", " ").split()[1:]:
        n = name_of(tok if os.path.isabs(tok) else os.path.join(directory, tok))
        if n:
            names.add(n)
    return key, r.returncode, r.stderr, names

failed, results = 0, {}
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for key, rc, err, names in pool.map(check, todo):
        if rc != 0:
            failed += 1
            print(f"--- {key.split('#')[0]} does not compile alone:\n{err}", file=sys.stderr)
        else:
            results[key] = names
if only:
    print(f"{len(todo)} of the files named compiled alone, {failed} failed")
else:
    print(f"{len(todo)} of {len(work)} source files compiled alone "
          f"({len(work) - len(todo)} unchanged since the record), {failed} failed")
if failed:
    sys.exit(1)
if write and not only:
    index, names_list, files = {}, [], {}
    for key in sorted(work):
        if key in results:
            names = results[key]
        elif key in stored:
            names = {headers[i] for i in stored[key][1]}
        else:
            continue
        ids = []
        for n in sorted(names):
            if n not in index:
                index[n] = len(names_list)
                names_list.append(n)
            ids.append(index[n])
        files[key] = [combined(work[key][3], names), ids]
    with open(record_path, "w") as f:
        json.dump({"naglowki": names_list, "pliki": files}, f, separators=(",", ":"), sort_keys=True)
        f.write("\n")
    print(f"record written: {os.path.relpath(record_path, root)} ({len(files)} files)")
PY
