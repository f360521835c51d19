#!/usr/bin/env python3
"""Checks each engine library's declared links against what its code uses.

Every include of a library's files (sources and the headers of its folder) names a
header of the library itself, of a library it declares, or one of the headers it
may use without declaring; every symbol it uses that another library defines comes
from a library it declares; and every declared library is included or called.

The argument is the data file the build writes (cmake/Engine.cmake,
engine_write_link_data): lines of "key value", one block per library from
"library <name>" to "end", after "nm <path>".
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


class Library:
    def __init__(self, name):
        self.name = name
        self.folder = None
        self.excludes = []
        self.free_headers = []
        self.deps = []
        self.archive = None
        self.sources = []


def read_data(path):
    nm = "nm"
    root = None
    libraries = []
    current = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            key, _, value = line.strip().partition(" ")
            if not key:
                continue
            if key == "nm":
                nm = value or "nm"
            elif key == "root":
                root = value
            elif key == "library":
                current = Library(value)
            elif key == "end":
                libraries.append(current)
                current = None
            elif key == "folder":
                current.folder = value
            elif key == "EXCLUDE":
                current.excludes.append(value)
            elif key == "USES_HEADERS":
                current.free_headers.append(value)
            elif key == "deps":
                current.deps = value.split()
            elif key == "archive":
                current.archive = value
            elif key == "source":
                current.sources.append(value)
    return nm, root, libraries


def owner_of(relative, libraries):
    """The library whose folder holds a file (relative to the root); the deepest folder wins."""
    best = None
    for library in libraries:
        if not library.folder or not relative.startswith(library.folder + "/"):
            continue
        if any(relative.startswith(library.folder + "/" + sub + "/") for sub in library.excludes):
            continue
        if best is None or len(library.folder) > len(best.folder):
            best = library
    return best


def own_files(library, root, libraries):
    """The library's sources and the headers of its folder, relative to the root."""
    files = set(os.path.relpath(source, root) for source in library.sources)
    if library.folder:
        for directory, _, names in os.walk(os.path.join(root, library.folder)):
            for name in names:
                relative = os.path.relpath(os.path.join(directory, name), root)
                if name.endswith((".h", ".hpp")) and owner_of(relative, libraries) is library:
                    files.add(relative)
    return sorted(files)


def resolve(include, including, root, quoted):
    """The include's path relative to the root: beside the including file (quoted
    includes), else from the root; None for a file outside the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), include))
    if quoted and os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, include)):
        return os.path.normpath(include)
    return None


def symbols(nm, archive):
    """(strong definitions, all definitions, references) of an archive's global symbols."""
    strong, defined, undefined = set(), set(), set()
    if not archive:
        return strong, defined, undefined
    result = subprocess.run([nm, "-g", archive], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("cannot read the symbols of %s: %s" % (archive, result.stderr.strip()))
    for line in result.stdout.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == "U":
            undefined.add(words[1])
        elif len(words) == 3:
            kind, name = words[1], words[2]
            defined.add(name)
            if kind.isupper() and kind not in "UVW":
                strong.add(name)
    return strong, defined, undefined - defined


def demangle(names):
    try:
        result = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.splitlines()
    except OSError:
        pass
    return list(names)


def check(nm, root, libraries):
    by_name = {library.name: library for library in libraries}
    problems = []
    for library in libraries:
        for dep in library.deps:
            if dep not in by_name:
                problems.append("%s: declares %s, which is no checked library" % (library.name, dep))

    used = {library.name: set() for library in libraries}
    for library in libraries:
        allowed = set(library.deps) | {library.name}
        for relative in own_files(library, root, libraries):
            with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted = match.group(1) is not None
                    header = resolve(match.group(1) if quoted else match.group(2), relative, root, quoted)
                    if header is None or header in library.free_headers:
                        continue
                    owner = owner_of(header, libraries)
                    if owner is None:
                        continue
                    used[library.name].add(owner.name)
                    if owner.name not in allowed:
                        problems.append("%s: %s:%d includes %s of %s, which it does not declare"
                                        % (library.name, relative, number, header, owner.name))

    tables = {library.name: symbols(nm, library.archive) for library in libraries}
    definers = {}
    for name, (strong, _, _) in tables.items():
        for symbol in strong:
            definers.setdefault(symbol, set()).add(name)
    for library in libraries:
        allowed = set(library.deps) | {library.name}
        undeclared = {}
        for symbol in tables[library.name][2]:
            owners = definers.get(symbol)
            if not owners:
                continue
            used[library.name].update(owners)
            if not owners & allowed:
                undeclared.setdefault(min(owners), []).append(symbol)
        for owner, names in sorted(undeclared.items()):
            shown = demangle(sorted(names))
            more = " and %d more" % (len(shown) - 3) if len(shown) > 3 else ""
            problems.append("%s: calls %s%s of %s, which it does not declare"
                            % (library.name, "; ".join(shown[:3]), more, owner))

    for library in libraries:
        for dep in library.deps:
            if dep in by_name and dep not in used[library.name]:
                problems.append("%s: declares %s but neither includes nor calls it" % (library.name, dep))
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: checkLibraryLinks.py <link data file>")
    nm, root, libraries = read_data(sys.argv[1])
    if not root or not libraries:
        sys.exit("%s holds no libraries" % sys.argv[1])
    problems = check(nm, root, libraries)
    for problem in problems:
        print(problem)
    print("%d libraries checked, %d problems" % (len(libraries), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
