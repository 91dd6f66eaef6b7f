#!/usr/bin/env python3
"""Checks the folder table of docs/architecture.md against the sources.

Every folder of src/ has a row; its "Uses" cell names exactly the folders whose headers its
files include; no folder that the row says it knows nothing of is among them. Prints each
difference and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
DOC = ROOT / "docs" / "architecture.md"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ROW = re.compile(r"^\|\s*`src/([a-z0-9_]+)/`\s*\|(.*)$")
FOLDER_NAME = re.compile(r"`([a-z0-9_]+)/`")


def source_folders():
    return sorted(p.name for p in SRC.iterdir() if p.is_dir())


def used_folders(folder, folders):
    """The other folders whose headers the files below `folder` include."""
    used = set()
    for path in (SRC / folder).rglob("*"):
        if path.suffix not in (".h", ".cpp", ".in"):
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if (path.parent / included).exists():
                continue  # beside the file or below it
            first = included.split("/")[0]
            if first in folders and first != folder:
                used.add(first)
    return used


def table_rows():
    """Folder -> (uses, knows nothing of) as the document's table has them."""
    rows = {}
    for line in DOC.read_text(encoding="utf-8").splitlines():
        match = ROW.match(line)
        if not match:
            continue
        cells = [cell.strip() for cell in match.group(2).split("|")]
        if len(cells) < 3:
            sys.exit(f"{DOC.name}: the row of src/{match.group(1)}/ needs Holds, Uses and Knows nothing of")
        uses, unknown = cells[1], cells[2]
        rows[match.group(1)] = (uses, unknown)
    return rows


def main():
    folders = source_folders()
    rows = table_rows()
    problems = []
    for folder in folders:
        if folder not in rows:
            problems.append(f"src/{folder}/ has no row in the folder table")
            continue
        uses_cell, unknown_cell = rows[folder]
        actual = used_folders(folder, folders)
        unknown = set(FOLDER_NAME.findall(unknown_cell))
        if "`TodoApp`" in unknown_cell:
            unknown.add("app")
        listed = set(FOLDER_NAME.findall(uses_cell))
        for name in sorted(listed - actual):
            problems.append(f"src/{folder}/ is said to use {name}/ but includes nothing from it")
        for name in sorted(actual - listed):
            problems.append(f"src/{folder}/ includes from {name}/, which its row does not name")
        for name in sorted((listed | actual) & unknown):
            problems.append(f"src/{folder}/ uses {name}/, which its row says it knows nothing of")
    for folder in sorted(set(rows) - set(folders)):
        problems.append(f"the folder table names src/{folder}/, which does not exist")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"folder table: {len(folders)} folders, every include as documented")
    return 0


if __name__ == "__main__":
    sys.exit(main())
