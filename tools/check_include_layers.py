#!/usr/bin/env python3
"""Checks the include graph of the folders of src/.

Every folder of src/ is a layer. A file depends on a folder when it includes
a file of that folder, however the include is spelled: each include is
resolved as the compiler resolves it (a quoted name first beside the
including file, then, like an angle-bracket name, on the include path src/)
to a file of src/, and that file's folder is the one depended on ("gas/X.h",
"../gas/X.h", "./../gas/X.h" and <gas/X.h> from liquid/ all name gas/). An
include that resolves to no file of src/ (a system or public header) is no
dependency. A folder depends on another when one of its files does. The
check fails, naming the include lines, when

  - folders form a cycle (a folder depends, directly or through others, on
    itself);
  - a folder includes a folder that the rules below keep apart from it:
    gas/ and liquid/ never include each other (both build on substances/),
    substances/ builds on framework/ and numerics/ only, base/ on nothing.

Usage: check_include_layers.py [--list] [repository top]
       check_include_layers.py --self-test
--list also prints the folder dependency list, lowest layer first.
--self-test runs the check on small made-up trees (a clean one and one per
kind of fault) and fails unless it finds exactly their faults.
"""
import os
import re
import shutil
import sys
import tempfile

# Pairs of folders that must not include each other (in either direction).
KEPT_APART = [("gas", "liquid")]
# Folders that may include only the folders listed (and themselves).
ONLY = {
    "base": set(),
    "substances": {"base", "framework", "numerics"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".def", ".inc")


def resolve(src, including, name, quoted):
    """The file of src/ that an include names (a quoted name beside the
    including file first, then on the include path src/), or None."""
    places = ([os.path.dirname(including)] if quoted else []) + [src]
    for place in places:
        path = os.path.normpath(os.path.join(place, name))
        if os.path.isfile(path):
            inside = os.path.relpath(path, src)
            return None if inside.startswith(os.pardir) else path
    return None


def read_includes(src):
    """{folder: [(file, line number, included folder)]} of src/."""
    src = os.path.normpath(src)
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    edges = {f: [] for f in folders}
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(src, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(top, name)
                with open(path, "r", encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(src, path, m.group(2), m.group(1) == '"')
                        if target is None:
                            continue
                        parts = os.path.relpath(target, src).split(os.sep)
                        if len(parts) < 2 or parts[0] == folder or parts[0] not in edges:
                            continue
                        edges[folder].append((os.path.relpath(path, os.path.dirname(src)), number, parts[0]))
    return edges


def dependencies(edges):
    return {f: sorted({t for _, _, t in e}) for f, e in edges.items()}


def cycles(deps):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in deps[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(deps):
        if v not in index:
            visit(v)
    return found


def layers(deps):
    """Folders lowest first: each after every folder it includes (none for a cycle)."""
    order, placed = [], set()
    while len(placed) < len(deps):
        ready = sorted(f for f in deps if f not in placed and all(d in placed for d in deps[f]))
        if not ready:
            return None
        order.extend(ready)
        placed.update(ready)
    return order


def faults(edges):
    """Texts of every fault of the include graph, empty when it is layered."""
    deps = dependencies(edges)
    out = []

    def lines(folder, targets, most=None):
        found = ["    %s:%d includes %s/" % (path, number, target)
                 for path, number, target in edges[folder] if target in targets]
        if most is not None and len(found) > most:
            found = found[:most] + ["    ... and %d more" % (len(found) - most)]
        return found

    # A cycle names each dependency between its folders with a few of the
    # include lines that make it: cutting one dependency breaks the cycle.
    for component in cycles(deps):
        out.append("folders in a cycle: " + " ".join(component))
        for folder in component:
            for target in deps[folder]:
                if target in component:
                    out.extend(lines(folder, {target}, 3))
    for a, b in KEPT_APART:
        for x, y in ((a, b), (b, a)):
            if x in deps and y in deps[x]:
                out.append("%s/ includes %s/ (both build on substances/, never on each other):" % (x, y))
                out.extend(lines(x, {y}))
    for folder, allowed in sorted(ONLY.items()):
        extra = [d for d in deps.get(folder, []) if d not in allowed]
        if extra:
            out.append("%s/ includes %s (it may include only %s):" % (
                folder, " ".join(d + "/" for d in extra),
                " ".join(sorted(d + "/" for d in allowed)) or "nothing"))
            out.extend(lines(folder, set(extra)))
    return out


def dependency_list(edges):
    deps = dependencies(edges)
    order = layers(deps) or sorted(deps)
    return ["%s: %s" % (f, " ".join(deps[f]) if deps[f] else "-") for f in order]


def check(top, show):
    src = os.path.join(top, "src")
    edges = read_includes(src)
    if show:
        print("\n".join(dependency_list(edges)))
    found = faults(edges)
    if found:
        print("\n".join(found), file=sys.stderr)
        return 1
    if not show:
        print("src/: %d folders, layered without cycles" % len(edges))
    return 0


def self_test():
    """The check on made-up trees: what it must find, and nothing else."""
    clean = {
        "base/Messages.h": [],
        "numerics/Brent.h": ["base/Messages.h"],
        "framework/Solver.h": ["numerics/Brent.h", "base/Messages.h"],
        "substances/Rows.cpp": ["framework/Solver.h", "substances/Rows.h"],
        "substances/Rows.h": [],
        "gas/Gas.cpp": ["substances/Rows.h", "zelmo/gas.h", "Local.h"],
        "liquid/Liquid.cpp": ["substances/Rows.h"],
        "interface/Table.cpp": ["gas/Gas.cpp", "liquid/Liquid.cpp", "framework/Solver.h"],
    }
    cases = [
        ("clean tree", {}, []),
        ("gas includes liquid", {"gas/Gas.cpp": ["liquid/Liquid.cpp"]},
         ["gas/ includes liquid/", "src/gas/Gas.cpp:5 includes liquid/"]),
        ("liquid includes gas", {"liquid/Liquid.cpp": ["gas/Gas.cpp"]},
         ["liquid/ includes gas/", "src/liquid/Liquid.cpp:3 includes gas/"]),
        ("cycle of three folders", {"numerics/Brent.h": ["substances/Rows.h"]},
         ["folders in a cycle: framework numerics substances", "src/numerics/Brent.h:3 includes substances/",
          "src/framework/Solver.h:2 includes numerics/", "src/substances/Rows.cpp:2 includes framework/"]),
        ("two folders include each other", {"base/Messages.h": ["numerics/Brent.h"]},
         ["folders in a cycle: base numerics", "base/ includes numerics/ (it may include only nothing)"]),
        ("substances above its layer", {"substances/Rows.h": ["gas/Gas.cpp"]},
         ["folders in a cycle: gas substances", "substances/ includes gas/"]),
        ("include in a comment", {"gas/Gas.cpp": ["// liquid/Liquid.cpp"]}, []),
        ("gas includes liquid relative to itself", {"gas/Gas.cpp": ["../liquid/Liquid.cpp"]},
         ["gas/ includes liquid/", "src/gas/Gas.cpp:5 includes liquid/"]),
        ("gas includes liquid by a dotted relative path", {"gas/Gas.cpp": ["./../liquid/Liquid.cpp"]},
         ["gas/ includes liquid/", "src/gas/Gas.cpp:5 includes liquid/"]),
        ("gas includes liquid in angle brackets", {"gas/Gas.cpp": ["<liquid/Liquid.cpp>"]},
         ["gas/ includes liquid/", "src/gas/Gas.cpp:5 includes liquid/"]),
        ("a file of the same name beside the includer", {"gas/Gas.cpp": ["Rows.h"], "gas/Rows.h": []}, []),
        ("a public header that is no file of src/", {"gas/Gas.cpp": ["<zelmo/liquid.h>", "../../include/x.h"]}, []),
    ]
    failed = 0
    for name, change, wanted in cases:
        files = dict(clean)
        files.update({k: clean.get(k, []) + v for k, v in change.items()})
        top = tempfile.mkdtemp(prefix="include_layers_")
        try:
            for path, includes in files.items():
                full = os.path.join(top, "src", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write("// %s\n" % path)
                    for inc in includes:
                        if inc.startswith("// "):
                            f.write('// #include "%s"\n' % inc[3:])
                        elif inc.startswith("<"):
                            f.write('#include %s\n' % inc)
                        else:
                            f.write('#include "%s"\n' % inc)
            found = faults(read_includes(os.path.join(top, "src")))
        finally:
            shutil.rmtree(top)
        text = "\n".join(found)
        missing = [w for w in wanted if w not in text]
        if missing or (not wanted and found) or (wanted and not found):
            failed += 1
            print("%s: expected %s, found:\n%s" % (name, wanted or "no fault", text or "no fault"), file=sys.stderr)
        else:
            print("%s: ok" % name)
    return 1 if failed else 0


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    flags = {a for a in argv if a.startswith("--")}
    unknown = flags - {"--list", "--self-test"}
    if unknown or len(args) > 1:
        print(__doc__, file=sys.stderr)
        return 2
    if "--self-test" in flags:
        return self_test()
    top = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    return check(os.path.abspath(top), "--list" in flags)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
