#!/usr/bin/env python3
"""Checks each engine library's declared links against what its code uses.

Every include of a library's files (sources and the headers of its folder) names a
header of the library itself, of a library it declares, or one of the headers it
may use without declaring; every symbol it uses that another library defines comes
from a library it declares; and every declared library is included or called.

Inside one library, subfolders may be layered, lowest first: a file in a layer
includes no header of a layer above it, and its object uses no symbol that an
object of a layer above it defines. Files outside the layers are not bound.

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
        self.layers = []
        self.archive = None
        self.sources = []
        self.objects = []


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
            elif key == "LAYERS":
                current.layers.append(value)
            elif key == "deps":
                current.deps = value.split()
            elif key == "objects":
                current.objects = [path for path in value.split(";") if path]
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


def includes(root, relative):
    """(line number, header relative to the root) of each include of a file that
    names a file below the root."""
    found = []
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted = match.group(1) is not None
            header = resolve(match.group(1) if quoted else match.group(2), relative, root, quoted)
            if header is not None:
                found.append((number, header))
    return found


def read_symbols(lines, strong, defined, undefined):
    """Adds the global symbols of nm output lines to the three sets."""
    for line in lines:
        words = line.split()
        if len(words) == 2 and words[0] == "U":
            undefined.add(words[1])
        elif len(words) == 3:
            kind, name = words[1], words[2]
            defined.add(name)
            if kind.isupper() and kind not in "UVW":
                strong.add(name)


def symbols(nm, archive):
    """(strong definitions, all definitions, references) of an archive's global symbols."""
    strong, defined, undefined = set(), set(), set()
    if not archive:
        return strong, defined, undefined
    result = subprocess.run([nm, "-g", archive], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("cannot read the symbols of %s: %s" % (archive, result.stderr.strip()))
    read_symbols(result.stdout.splitlines(), strong, defined, undefined)
    return strong, defined, undefined - defined


def object_symbols(nm, objects):
    """Per object file: (strong definitions, references to symbols it does not define)."""
    if not objects:
        return {}
    result = subprocess.run([nm, "-g"] + objects, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("cannot read the symbols of %s: %s" % (" ".join(objects), result.stderr.strip()))
    # nm heads each file's lines with "<file>:" when given more than one.
    lines = {path: [] for path in objects}
    current = objects[0] if len(objects) == 1 else None
    for line in result.stdout.splitlines():
        if line.endswith(":") and line[:-1] in lines:
            current = line[:-1]
        elif current:
            lines[current].append(line)
    tables = {}
    for path, own in lines.items():
        strong, defined, undefined = set(), set(), set()
        read_symbols(own, strong, defined, undefined)
        tables[path] = (strong, undefined - defined)
    return tables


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
            for number, header in includes(root, relative):
                if header in library.free_headers:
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

    for library in libraries:
        if library.layers:
            problems.extend(check_layers(nm, root, library, libraries))
    return problems


def layer_of(library, relative):
    """The index of the layer (lowest first) holding a file of the library, or None."""
    for index, layer in enumerate(library.layers):
        if relative.startswith(library.folder + "/" + layer + "/"):
            return index
    return None


def source_of(path, sources):
    """The source (relative to the root) an object file was built from: the
    longest whose path, with ".o" after it, ends the object's path."""
    best = None
    for relative in sources:
        if path.endswith("/" + relative + ".o") and (best is None or len(relative) > len(best)):
            best = relative
    return best


def check_layers(nm, root, library, libraries):
    """Includes and symbol uses of the library's layered files that reach a higher layer."""
    problems = []
    if not library.folder:
        return ["%s: has layers but no folder" % library.name]
    for layer in library.layers:
        if not os.path.isdir(os.path.join(root, library.folder, layer)):
            problems.append("%s: layer %s is no folder of %s" % (library.name, layer, library.folder))

    for relative in own_files(library, root, libraries):
        level = layer_of(library, relative)
        if level is None:
            continue
        for number, header in includes(root, relative):
            above = layer_of(library, header)
            if above is not None and above > level:
                problems.append("%s: %s:%d includes %s of layer %s, above its layer %s"
                                % (library.name, relative, number, header, library.layers[above],
                                   library.layers[level]))

    sources = [os.path.relpath(source, root) for source in library.sources]
    built = {}
    for path in library.objects:
        relative = source_of(path, sources)
        if relative is not None and layer_of(library, relative) is not None:
            built[path] = relative
    if not built:
        problems.append("%s: no object file of its layers is known" % library.name)
        return problems
    tables = object_symbols(nm, sorted(built))
    levels = {}
    for path, relative in built.items():
        for symbol in tables[path][0]:
            levels.setdefault(symbol, set()).add(layer_of(library, relative))
    for path, relative in sorted(built.items(), key=lambda item: item[1]):
        level = layer_of(library, relative)
        above = {}
        for symbol in tables[path][1]:
            defined = levels.get(symbol)
            if defined and min(defined) > level:
                above.setdefault(min(defined), []).append(symbol)
        for index, names in sorted(above.items()):
            shown = sorted(demangle(names))
            more = " and %d more" % (len(shown) - 3) if len(shown) > 3 else ""
            problems.append("%s: %s uses %s%s of layer %s, above its layer %s"
                            % (library.name, relative, "; ".join(shown[:3]), more, library.layers[index],
                               library.layers[level]))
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
