#!/usr/bin/env python3
"""The layer check of the source tree.

It fails when an include reaches up a layer or from a folder's domain into windows, when a
subsystem includes or links another subsystem, when the library graph has a cycle or a library
links up a layer, when a domain library (or its tests) links Qt Gui, Widgets or PrintSupport,
and when the launcher or the bulk-deletion utility links the main frame or business windows.

    check_layers.py SOURCE_DIR GRAPH_FILE
        GRAPH_FILE: the target list CMake writes at configure time (library_graph.tsv in the
        build folder): name, type, folder, sources and links of each of our targets.
    check_layers.py --dot FILE
        Only the cycle check, over the output of `cmake --graphviz=FILE`.
    check_layers.py --check-doc FILE
        Only that the layer table of FILE (ARCHITECTURE.md), between the lines
        "<!-- layers -->" and "<!-- /layers -->", states the layers of LAYERS below: the same
        layers in the same order, each with the same folders and the same "apart" mark.
"""

import os
import re
import subprocess
import sys

# The layers, lowest first: a folder belongs to the layer of the longest prefix listed, and
# its tests (tests/<folder>/...) to the same layer. A file may include and a library may link
# only its own layer and the layers below; inside a layer, a folder's domain never reaches its
# windows (ui/). The folders of a layer marked apart never reach one another.
LAYERS = [
    ("platform", False, ["platform"]),
    ("data access", False, ["startup"]),
    ("shell domain", False, ["shell"]),
    ("frames domain", False, ["shell/frames", "shell/reporting"]),
    ("shell windows", False, ["shell/ui"]),
    ("frame windows", False, ["shell/frames/ui", "shell/reporting/ui"]),
    ("windows on the frames", True, ["shell/settings", "shell/mainframe", "shell/datafolder"]),
    ("subsystems", True, ["reports", "orders", "registers", "printing", "audit", "exchange"]),
    ("programs", True, ["program", "launcher", "bulkdelete"]),
]

# The programs that must stay small: they may link the layers up to this one (and subsystem
# domains, never their windows), but never the main frame or the business windows.
NARROW_PROGRAMS = ["launcher", "bulkdelete"]
NARROW_LIMIT = "shell windows"

# Folders whose code draws with Qt Gui although they are not windows.
GUI_FOLDERS = ["platform/report/output"]
GUI_MODULES = {"Qt6::Gui", "Qt6::Widgets", "Qt6::PrintSupport", "Qt6::Test"}

LAYER_INDEX = {name: i for i, (name, _, _) in enumerate(LAYERS)}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


class Place:
    """Where a folder sits: its layer, its unit (the prefix it matched) and whether it holds
    windows."""

    def __init__(self, folder, layer, apart, unit, ui):
        self.folder, self.layer, self.apart, self.unit, self.ui = folder, layer, apart, unit, ui

    def rank(self):
        return (LAYER_INDEX[self.layer], self.ui)

    def __str__(self):
        return "%s/ (%s)" % (self.folder, self.layer)


def place_of(folder):
    """The place of a source folder ("shell/frames/ui"), or None outside the layers. Tests
    take the place of the folder they mirror; tests/support belongs to every layer."""
    parts = folder.strip("/").split("/")
    if parts and parts[0] == "tests":
        parts = parts[1:]
        if not parts or parts[0] == "support":
            return None
    path = "/".join(parts)
    best = None
    for name, apart, prefixes in LAYERS:
        for prefix in prefixes:
            if path == prefix or path.startswith(prefix + "/"):
                if best is None or len(prefix) > len(best[2]):
                    best = (name, apart, prefix)
    if best is None:
        return None
    return Place(path, best[0], best[1], best[2], "ui" in parts)


def reaches(source, target):
    """Why `source` may not use `target`, or None when it may."""
    if target.rank() > source.rank():
        return "reaches up from %s to %s" % (source, target)
    if source.layer == target.layer and source.apart and source.unit != target.unit:
        return "%s reaches %s, a folder of the same layer" % (source, target)
    return None


# ---- Includes ---------------------------------------------------------------------------------

def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others",
                              "--exclude-standard"], check=True, capture_output=True, text=True)
        files = out.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for top, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(top, n), root) for n in names]
    return sorted(f for f in files
                  if f.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def check_includes(root):
    problems = []
    for path in tracked_files(root):
        source = place_of(os.path.dirname(path))
        if source is None:
            continue
        if source.layer == "programs" and os.path.basename(path) == "main.cpp":
            source.ui = True   # a program's entry stands over its folder's windows
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            if "/" not in included:
                continue   # generated ui_*.h and .moc files of the folder itself
            target = place_of(os.path.dirname(included))
            why = reaches(source, target) if target else None
            if why:
                problems.append('%s includes "%s": %s' % (path, included, why))
    return problems


# ---- Library graph ----------------------------------------------------------------------------

class Target:
    def __init__(self, name, kind, folder, sources, links):
        self.name, self.kind, self.folder = name, kind, folder
        self.sources, self.links = sources, links
        self.place = None


def read_graph(root, graph_file):
    targets = {}
    with open(graph_file, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            name, kind, folder, sources, links = (line.rstrip("\n").split("\t") + [""] * 5)[:5]
            folder = os.path.relpath(folder, root).replace(os.sep, "/")
            srcs = []
            for s in filter(None, sources.split(";")):
                if s.startswith("$<"):
                    continue
                full = s if os.path.isabs(s) else os.path.join(root, folder, s)
                srcs.append(os.path.relpath(os.path.normpath(full), root).replace(os.sep, "/"))
            deps = []
            for link in filter(None, links.split(";")):
                link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
                if not link.startswith("$<") and link not in deps:
                    deps.append(link)
            targets[name] = Target(name, kind, folder, srcs, deps)
    return targets


def in_folder(folder, parent):
    return folder == parent or folder.startswith(parent + "/")


def source_folder(root, target, problems):
    """The folder a target stands for. A library is built from the files of its own folder
    (subfolders without a CMakeLists.txt of their own included): its domain from the folder,
    its windows from ui/."""
    if target.kind == "EXECUTABLE":
        folders = sorted({os.path.dirname(s) for s in target.sources})
        return folders[0] if folders else target.folder
    ui = target.folder + "/ui"
    if not target.sources:
        return ui if target.name.endswith("_ui") else target.folder
    foreign = []
    for s in target.sources:
        folder = os.path.dirname(s)
        while in_folder(folder, target.folder) and folder != target.folder:
            if os.path.exists(os.path.join(root, folder, "CMakeLists.txt")):
                break
            folder = os.path.dirname(folder)
        if folder != target.folder:
            foreign.append(s)
    if foreign:
        problems.append("library %s of %s/CMakeLists.txt is built from other folders' files: %s"
                        % (target.name, target.folder, ", ".join(foreign)))
    windows = [s for s in target.sources if in_folder(os.path.dirname(s), ui)]
    if windows and len(windows) != len(target.sources):
        problems.append("library %s mixes windows of ui/ with its folder's domain" % target.name)
    return ui if windows else target.folder


def find_cycle(edges):
    """One cycle of the graph {node: [node]} as a list of nodes, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in edges.get(node, []):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def closure(targets, name):
    """Every target and outside library `name` links, directly or not."""
    seen, todo = set(), list(targets[name].links)
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo += targets[dep].links if dep in targets else []
    return seen


def may_use_gui(t, is_test):
    """Windows, the report outputs, the programs, and the tests of windows, of the platform
    (its outputs) and of the programs may link Qt Gui; domain code and its tests may not."""
    if t.place.ui or t.place.layer == "programs" or \
            any(in_folder(t.folder_of_sources, g) for g in GUI_FOLDERS):
        return True
    if not is_test:
        return False
    return t.place.layer == "platform" or any(
        place_of(os.path.dirname(s)) and place_of(os.path.dirname(s)).ui for s in t.sources)


def check_graph(root, graph_file):
    problems = []
    targets = read_graph(root, graph_file)
    ours = {}
    for t in targets.values():
        t.folder_of_sources = source_folder(root, t, problems)
        t.place = place_of(t.folder_of_sources)
        if t.place is None:
            continue
        if t.kind == "EXECUTABLE" and not t.folder_of_sources.startswith("tests/"):
            t.place.ui = True   # a program stands over its folder's windows
        ours[t.name] = t

    cycle = find_cycle({n: [d for d in t.links if d in targets] for n, t in targets.items()})
    if cycle:
        problems.append("the library graph has a cycle: " + " -> ".join(cycle))

    for t in ours.values():
        is_test = t.folder_of_sources.startswith("tests/")
        for dep in t.links:
            d = ours.get(dep)
            if d is None or is_test:
                continue
            why = reaches(t.place, d.place)
            if why:
                problems.append("%s links %s: %s" % (t.name, dep, why))
            if d.place.layer == "programs" and d.place.unit != t.place.unit:
                problems.append("%s links %s, which only its own program may link" %
                                (t.name, dep))
        if not may_use_gui(t, is_test):
            gui = sorted(GUI_MODULES & closure(targets, t.name))
            if gui:
                problems.append("%s (%s) is domain code but links %s" %
                                (t.name, t.folder_of_sources, ", ".join(gui)))

    for t in ours.values():
        if t.kind != "EXECUTABLE" or t.place.unit not in NARROW_PROGRAMS:
            continue
        for dep in sorted(closure(targets, t.name)):
            d = ours.get(dep)
            if d is None or d.place.unit == t.place.unit:
                continue
            if LAYER_INDEX[d.place.layer] > LAYER_INDEX[NARROW_LIMIT] and \
                    (d.place.layer != "subsystems" or d.place.ui):
                problems.append("%s (%s) links %s (%s): the launcher and the bulk-deletion "
                                "utility link neither the main frame nor business windows" %
                                (t.name, t.place.unit, dep, d.place))
    for unit in NARROW_PROGRAMS:
        if not any(t.kind == "EXECUTABLE" and t.place.unit == unit for t in ours.values()):
            problems.append("no program is built from %s/" % unit)
    return problems


def check_dot(dot_file):
    with open(dot_file, encoding="utf-8") as f:
        text = f.read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    edges = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(names.get(a, a), []).append(names.get(b, b))
    cycle = find_cycle(edges)
    return ["the library graph has a cycle: " + " -> ".join(cycle)] if cycle else []


# ---- The layer table of ARCHITECTURE.md -------------------------------------------------------

DOC_START = "<!-- layers -->"
DOC_END = "<!-- /layers -->"


def doc_layers(text):
    """The rows of the marked table: (layer, apart, [folders]), lowest first. A row is
    `| layer | `folder/`, `folder/` | apart |`; the header and its rule are skipped."""
    start, end = text.find(DOC_START), text.find(DOC_END)
    if start < 0 or end < start:
        return None
    rows = []
    for line in text[start + len(DOC_START):end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not any(cells) or set(cells[0]) <= set("-: "):
            continue
        folders = [f.strip("/") for f in re.findall(r"`([^`]+)`", cells[1])]
        if not folders:
            continue   # the header
        rows.append((cells[0], cells[2].lower() == "apart", folders))
    return rows


def check_doc(doc_file):
    with open(doc_file, encoding="utf-8") as f:
        rows = doc_layers(f.read())
    if rows is None:
        return ["%s has no layer table between %s and %s" % (doc_file, DOC_START, DOC_END)]
    stated = [(name, apart, list(prefixes)) for name, apart, prefixes in LAYERS]
    problems = []
    for i in range(max(len(rows), len(stated))):
        doc = rows[i] if i < len(rows) else None
        code = stated[i] if i < len(stated) else None
        if doc != code:
            problems.append("layer %d: %s states %s, check_layers.py states %s" %
                            (i + 1, os.path.basename(doc_file), describe(doc), describe(code)))
    return problems


def describe(row):
    if row is None:
        return "no layer"
    name, apart, folders = row
    return '"%s" (%s%s)' % (name, ", ".join(f + "/" for f in folders),
                            "; apart" if apart else "")


def main(argv):
    if len(argv) == 3 and argv[1] == "--dot":
        problems = check_dot(argv[2])
    elif len(argv) == 3 and argv[1] == "--check-doc":
        problems = check_doc(argv[2])
    elif len(argv) == 3:
        root = os.path.abspath(argv[1])
        problems = check_includes(root) + check_graph(root, argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    if problems:
        print("%d layer problem(s)" % len(problems))
        return 1
    print({"--dot": "no cycle",
           "--check-doc": "the layer table of %s is the one of check_layers.py" % argv[-1]}.get(
        argv[1], "layers: no include or link reaches up, no subsystem reaches another, no cycle"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
