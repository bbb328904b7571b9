#!/usr/bin/env python3
"""Holds every #include of the game's sources to the house's rooms, which stand in one direction:

    engine < app < pieces < studio < treatments/common < treatments/<level> < scenes < game
           < autoplay < host/<platform>

A file includes only files of its own room or of rooms below it; a treatment never includes
another treatment, a host never another host. Inside engine/, its modules (base, scene, render,
...) include each other without a cycle. Exits non-zero with one line per include against that.

    layers_check.py [SOURCE_ROOT]"""
import os
import re
import sys

# The rooms from the bottom up; a room that ends with "/*" is one room per sub-folder, the
# sub-folders side by side (none includes another).
ROOMS = ["engine", "app", "pieces", "studio", "treatments/common", "treatments/*", "scenes", "game",
         "autoplay", "host/*"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def room_of(path):
    """(rank, room name) of a path relative to the source root, or None outside the rooms."""
    parts = path.split("/")
    for rank, room in enumerate(ROOMS):
        if room.endswith("/*"):
            base = room[:-2]
            if parts[0] == base and len(parts) > 2:
                return rank, f"{base}/{parts[1]}"
        elif path.startswith(room + "/"):
            return rank, room
    return None


def engine_module(path):
    parts = path.split("/")
    return parts[1] if parts[0] == "engine" and len(parts) > 2 else None


def includes(root):
    """(file, line number, included path) of every quoted include in the rooms, paths relative
    to the source root (an include relative to its file resolved as the compiler would)."""
    for top in sorted({room.split("/")[0] for room in ROOMS}):
        for folder, _, names in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
                    if not os.path.exists(os.path.join(root, target)) and os.path.exists(os.path.join(root, beside)):
                        target = beside
                    yield path, text.count("\n", 0, match.start()) + 1, target


def engine_cycles(edges):
    """Each cycle of engine modules, as one strongly connected set (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def check(root):
    problems = []
    module_edges, module_examples = {}, {}
    for path, line, target in includes(root):
        source, dest = room_of(path), room_of(target)
        if source is None or dest is None:
            continue
        where = f"{path}:{line}: includes {target}"
        if dest[0] > source[0]:
            problems.append(f"{where} ({dest[1]} stands above {source[1]})")
        elif dest[0] == source[0] and dest[1] != source[1]:
            problems.append(f"{where} ({source[1]} and {dest[1]} stand side by side)")
        a, b = engine_module(path), engine_module(target)
        if a and b and a != b:
            module_edges.setdefault(a, set()).add(b)
            module_examples.setdefault((a, b), where)
    for group in engine_cycles(module_edges):
        pairs = [module_examples[(a, b)] for a in group for b in group if (a, b) in module_examples]
        problems.append(f"engine modules {', '.join(group)} include each other: " + "; ".join(pairs))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        sys.exit(f"{len(problems)} includes go against the house's rooms")
    print("every include stands in the house's order")


if __name__ == "__main__":
    main()
