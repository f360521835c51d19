#!/usr/bin/env python3
"""Writes the control list of docs/gui.md from the engine itself.

The engine's dumpConsoleClasses() gives every class with its script methods and
persistent fields; the callbacks a class calls are read from its source files
(source/gui). The list goes between the lines "<!-- classes: begin -->" and
"<!-- classes: end -->" of the page.

Usage: guiReference.py ENGINE PAGE          rewrites the list in PAGE
       guiReference.py ENGINE PAGE --check  exits 1 when PAGE's list is not current
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

BEGIN = "<!-- classes: begin -->"
END = "<!-- classes: end -->"
ROOT = pathlib.Path(__file__).resolve().parent.parent
# The GUI's own classes: controls and the classes the GUI uses beside them.
EXTRA = {"GuiControlProfile", "GuiCursor", "MessageVector"}


def dump(engine):
    with tempfile.TemporaryDirectory() as work:
        pathlib.Path(work, "dump.cs").write_text("dumpConsoleClasses();\nquit();\n")
        env = dict(os.environ, ENGINE_ECHO_STDOUT="1", ENGINE_NO_MESSAGE_BOX="1")
        env.pop("DISPLAY", None)
        run = subprocess.run([engine, "dump.cs"], cwd=work, env=env, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            sys.exit("the engine failed: " + run.stderr)
        return run.stdout.splitlines()


def parse(lines):
    """{class: (parent, [(method, args, doc)], [(field, type)])}"""
    classes = {}
    current = None
    doc = ""
    for line in lines:
        head = re.match(r"class\s+(\w+)(?: : public (\w+))? \{", line)
        if head:
            current = (head.group(2) or "", [], [])
            classes[head.group(1)] = current
            doc = ""
            continue
        if current is None:
            continue
        if line == "};":
            current = None
            continue
        comment = re.match(r"\s*/\*! (.*) \*/$", line)
        if comment:
            doc = comment.group(1).strip()
            continue
        method = re.match(r"\s*virtual (\w+) (\w+)\((.*)\) \{\}$", line)
        if method:
            current[1].append((method.group(2), method.group(3).strip(), doc))
            doc = ""
            continue
        field = re.match(r"\s{3}(\w+) (\w+);$", line)
        if field and field.group(1) != "deprecated":
            current[2].append((field.group(2), field.group(1)))
    return classes


def ancestors(classes, name):
    seen = []
    while name in classes:
        seen.append(name)
        name = classes[name][0]
    return seen


# Calls that name a callback without calling it.
NOT_CALLS = {"isMethod", "addField", "addFieldV", "addProtectedField"}


def callbacks():
    """{class: sorted callback names} from the GUI sources: the "on..." names passed
    to executef, callWithId or a class's own helper that calls one (notify,
    sendMouseEvent...)."""
    found = {}
    pattern = re.compile(r'\b(\w+)\(\s*(?:[\w.>-]+\s*,\s*(?:\d+\s*,\s*)?)?"(on[A-Z]\w*)"')
    for path in sorted((ROOT / "source" / "gui").rglob("*.cpp")):
        text = path.read_text(errors="replace")
        owners = re.findall(r"IMPLEMENT_CONOBJECT\((\w+)\)", text)
        if not owners:
            # A file of a class's methods (guiMLTextReflow.cpp): the class most of its
            # definitions belong to.
            defined = re.findall(r"^\w[\w:<>*& ]*?\b(\w+)::~?\w+\(", text, re.M)
            if not defined:
                continue
            owners = [max(sorted(set(defined)), key=defined.count)]
        names = set(name for call, name in pattern.findall(text) if call not in NOT_CALLS)
        if names:
            found.setdefault(owners[0], set()).update(names)
    return {name: sorted(values) for name, values in found.items()}


def native_children():
    """{C++ base: [classes deriving from it]} from the GUI headers, so that the callbacks
    of a base that scripts never see (GuiPopUpMenuBase) are listed on its classes."""
    children = {}
    for path in sorted((ROOT / "source" / "gui").rglob("*.h")):
        for child, base in re.findall(r"^class (\w+) : public (\w+)", path.read_text(errors="replace"), re.M):
            children.setdefault(base, []).append(child)
    return children


def markdown(classes):
    gui = sorted(n for n in classes if "GuiControl" in ancestors(classes, n) or n in EXTRA)
    heard = callbacks()
    children = native_children()
    for base in [b for b in heard if b not in classes]:
        for child in children.get(base, []):
            heard[child] = sorted(set(heard.get(child, [])) | set(heard[base]))
    out = []
    for name in gui:
        parent, methods, fields = classes[name]
        inherited_fields = set(f for f, _ in classes[parent][2]) if parent in classes else set()
        own_fields = [(f, t) for f, t in fields if f not in inherited_fields]
        out.append("#### " + name)
        out.append("")
        out.append("Derives from `%s`." % parent if parent else "A root class.")
        if own_fields:
            out.append("")
            out.append("Fields: " + ", ".join("`%s` (%s)" % (f, t) for f, t in own_fields) + ".")
        if methods:
            out.append("")
            out.append("Methods:")
            for method, args, doc in methods:
                line = "- `%s(%s)`" % (method, args)
                if doc:
                    line += ": " + doc.rstrip(".") + "."
                out.append(line)
        if heard.get(name):
            out.append("")
            out.append("Callbacks: " + ", ".join('"%s"' % c for c in heard[name]) + ".")
        out.append("")
    return "\n".join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    engine, page = os.path.abspath(sys.argv[1]), pathlib.Path(sys.argv[2])
    text = page.read_text()
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    fresh = text[:start] + "\n" + markdown(parse(dump(engine))) + "\n" + text[end:]
    if "--check" in sys.argv[3:]:
        if fresh != text:
            sys.exit("%s: the class list is not what the engine reports; run tools/guiReference.py" % page)
        print("the class list of %s is current" % page)
        return
    page.write_text(fresh)


if __name__ == "__main__":
    main()
