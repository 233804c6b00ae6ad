#!/usr/bin/env python3
"""Checks every #include of the tracked sources against the table of allowed arrows between
folders (see allowed.txt). Prints one line per include that crosses the rule and exits 1, or
prints what it checked and exits 0."""
import argparse
import os
import re
import subprocess
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
# Layers inside a folder, lowest first; ui and cli stand side by side.
SUB_RANK = {"": 0, "qt": 1, "ui": 2, "cli": 2}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(path):
    """{folder: set of folders or {"*"}}; raises ValueError for a malformed or cyclic table."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                raise ValueError(f"{path}:{number}: expected 'folder: folders...'")
            name, targets = line.split(":", 1)
            name = name.strip()
            if name in table:
                raise ValueError(f"{path}:{number}: {name} is listed twice")
            table[name] = set(targets.split())
    for name, targets in table.items():
        for target in targets - {"*"}:
            if target not in table:
                raise ValueError(f"{path}: {name} names {target}, which has no line of its own")
    for name in table:
        if name in reachable(table, name, through_self=False):
            raise ValueError(f"{path}: the arrows from {name} lead back to it")
    return table


def reachable(table, start, through_self=True):
    """Folders that start may include, directly or through others."""
    seen = set()
    todo = list(table.get(start, set()) - {"*"})
    while todo:
        folder = todo.pop()
        if folder in seen:
            continue
        seen.add(folder)
        todo.extend(table.get(folder, set()) - {"*"})
    if through_self:
        seen.add(start)
    return seen


def unit_of(path, table):
    """(folder, layer) of a path inside the source tree, or None when it is no folder of ours."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] not in table:
        return None
    layer = parts[1] if len(parts) > 2 and parts[1] in SUB_RANK else ""
    return parts[0], layer


def unit_name(unit):
    return unit[0] + ("/" + unit[1] if unit[1] else "")


def crossing(source, target, table):
    """Why source may not include target, or None when it may."""
    (folder, layer), (other, other_layer) = source, target
    if "*" in table[folder]:
        return None
    if folder == other:
        if other_layer == layer or SUB_RANK[other_layer] < SUB_RANK[layer]:
            return None
        return f"{unit_name(source)} may not include {unit_name(target)} (a higher layer)"
    if other not in table[folder]:
        return f"no arrow from {folder} to {other}"
    if other_layer in ("", "qt") or other_layer == layer == "ui":
        return None
    return f"{unit_name(source)} may not include a {other_layer}/ header of {other}"


def tracked_sources(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True,
                             text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        out = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            out += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    return sorted(p for p in out if p.endswith(SOURCE_ENDINGS))


def check(root, table, paths):
    """(problems, number of includes of ours checked)."""
    problems = []
    checked = 0
    for path in paths:
        source = unit_of(path, table)
        if source is None:
            top = path.split("/")[0]
            if "/" in path:
                problems.append(f"{path}: the folder {top} is not in the table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(2)
            # A quoted name that lies beside the file is resolved from there ("../x/Y.h" too).
            if match.group(1) == '"':
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.exists(os.path.join(root, beside)) and not beside.startswith(".."):
                    name = beside
            target = unit_of(os.path.normpath(name), table)
            if target is None:
                continue
            checked += 1
            why = crossing(source, target, table)
            if why:
                problems.append(f'{path}:{number}: #include "{name}": {why}')
    return problems, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--table", required=True, help="the table of allowed arrows")
    args = parser.parse_args()
    try:
        table = read_table(args.table)
    except ValueError as error:
        print(error)
        return 1
    paths = tracked_sources(args.root)
    problems, checked = check(args.root, table, paths)
    if not paths or not checked:
        problems.append(f"no sources with includes of ours found under {args.root}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) cross the dependency rule")
        return 1
    print(f"{len(paths)} files, {checked} includes of ours: all follow the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
