#!/usr/bin/env python3
"""Folders of src/ are layers: a file may include its own folder and the folders below it,
never one above it or beside it. Prints the folder include graph and fails naming every
include that breaks the order, every folder the order does not place, and every loop of
headers that include each other.

    scripts/check_layers.py [SRC_DIR]
"""
import collections
import os
import re
import sys

# Bottom to top. Folders on one row sit side by side and may not include each other.
LAYERS = [
    ["base"],
    ["settings"],
    ["capture", "updater"],
    ["canvas"],
    ["overlay"],
    ["ui"],
    ["render"],
    ["input"],
    ["app"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def level_of(folder):
    for level, row in enumerate(LAYERS):
        if folder in row:
            return level
    return None


def includes(src):
    """Yields (file, line number, included path) for every quoted include under src."""
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    found = INCLUDE.match(line)
                    if found:
                        yield os.path.relpath(path, src), number, found.group(1)


def file_loops(graph):
    """The groups of more than one file that reach each other through includes."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    edges = collections.Counter()
    faults = []
    unplaced = set()
    files = collections.defaultdict(set)
    for file, number, included in includes(src):
        files[file.replace(os.sep, "/")].add(included)
        parts = file.split(os.sep)
        if len(parts) == 1:
            continue  # the seam index at the root names headers of every layer
        here = parts[0]
        there = included.split("/")[0] if "/" in included else here
        if level_of(here) is None:
            unplaced.add(here)
            continue
        if level_of(there) is None:
            unplaced.add(there)
            continue
        if here == there:
            continue
        edges[(here, there)] += 1
        if level_of(there) >= level_of(here):
            way = "beside" if level_of(there) == level_of(here) else "above"
            faults.append(f"{file}:{number}: includes \"{included}\", a folder {way} {here}/")

    print("layers, bottom to top: " + " < ".join(" ".join(row) for row in LAYERS))
    print("folder includes (count):")
    for (here, there), count in sorted(edges.items(), key=lambda e: (-level_of(e[0][0]), e[0])):
        print(f"  {here:9} -> {there:9} {count:3}")
    loops = sorted({tuple(sorted(pair)) for pair in edges if (pair[1], pair[0]) in edges})
    for a, b in loops:
        print(f"loop: {a}/ and {b}/ include each other")
    for folder in sorted(unplaced):
        print(f"folder {folder}/ has no place in the layers: add it to LAYERS in scripts/check_layers.py")
    for fault in faults:
        print(fault)
    loops_of_files = file_loops(files)
    for group in loops_of_files:
        print("files that include each other: " + ", ".join(group))
    if faults or unplaced or loops_of_files:
        print(f"layers: {len(faults)} includes against the order")
        return 1
    print("layers: every include points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
