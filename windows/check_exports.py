#!/usr/bin/env python3
"""The export and import tables of a Windows DLL, checked against what its callers need.

  check_exports.py jni <dll> <java source root> <package dir>...
      Every `native` method declared in the Java sources under the package directories is
      exported by name exactly once (overloads with their JNI signature suffix), with
      JNI_OnLoad and JNI_OnUnload, and nothing else.
  check_exports.py api <dll> <include dir>
      Exactly the functions that the headers in the directory declare NOTESAPI: a family
      left out of a build must still define each of them.
  check_exports.py names <dll> <export>...
      Exactly these exports.
  check_exports.py imports <dll>
      The imports alone.
All check the imports: only DLLs that every Windows has, and nnotes.dll with
--imports-notes (which is then required). objdump is x86_64-w64-mingw32-objdump or $OBJDUMP.
"""
import collections
import os
import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ws2_32.dll"}


def dll_tables(dll):
    objdump = os.environ.get("OBJDUMP", "x86_64-w64-mingw32-objdump")
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    imports = re.findall(r"^\s*DLL Name: (\S+)", text, re.M)
    exports = []
    in_table = False
    for line in text.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            m = re.match(r"^\s*\[\s*\d+\]\s+(\S+)", line)
            if not m:
                break
            exports.append(m.group(1))
    return exports, imports


def strip_comments_and_literals(src):
    out = re.sub(r"/\*.*?\*/", " ", src, flags=re.S)
    out = re.sub(r"//[^\n]*", " ", out)
    out = re.sub(r'"(?:\\.|[^"\\])*"', '""', out)
    return re.sub(r"'(?:\\.|[^'\\])*'", "''", out)


NATIVE = re.compile(r"\bnative\s+[\w.<>\[\]]+(?:\s*\[\s*\])*\s+(\w+)\s*\(")


def java_natives(root, packages):
    """(class as in JNI, method) for every native declaration, one entry per declaration."""
    found = collections.Counter()
    for package in packages:
        for dirpath, _, files in os.walk(os.path.join(root, package)):
            for name in files:
                if not name.endswith(".java"):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    src = strip_comments_and_literals(f.read())
                cls = os.path.relpath(path, root)[: -len(".java")].replace(os.sep, "/")
                for method in NATIVE.findall(src):
                    found[(cls, method)] += 1
    return found


API_DECLARATION = re.compile(r"\bNOTESAPI\b[^;{()]*?\b(\w+)\s*\(")


def api_functions(include_dir):
    found = set()
    for dirpath, _, files in os.walk(include_dir):
        for name in files:
            if name.endswith(".h"):
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    found.update(API_DECLARATION.findall(strip_comments_and_literals(f.read())))
    return found


def jni_split(symbol):
    """Java_com_a_B_m__JI -> ("com/a/B", "m"), or None for a name that is no JNI native.

    An underscore separates names, unless an escape digit follows ("_1" an underscore,
    "_0xxxx" a character); two underscores start an overload's signature, unless the
    second begins an escape.
    """
    if not symbol.startswith("Java_"):
        return None
    body, parts, current, i = symbol[len("Java_"):], [], [], 0
    while i < len(body):
        c = body[i]
        if c != "_":
            current.append(c)
            i += 1
        elif body[i + 1 : i + 2] == "1":
            current.append("_")
            i += 2
        elif body[i + 1 : i + 2] == "0":
            current.append(chr(int(body[i + 2 : i + 6], 16)))
            i += 6
        elif body[i + 1 : i + 2] == "_" and body[i + 2 : i + 3] not in ("0", "1"):
            break  # the signature suffix of an overload
        else:
            parts.append("".join(current))
            current = []
            i += 1
    parts.append("".join(current))
    if len(parts) < 2 or "" in parts:
        return None
    return "/".join(parts[:-1]), parts[-1]


def main(argv):
    notes = "--imports-notes" in argv
    argv = [a for a in argv if a != "--imports-notes"]
    mode, dll = argv[1], argv[2]
    name = os.path.basename(dll)
    exports, imports = dll_tables(dll)
    problems = []

    if mode == "jni":
        expected = java_natives(argv[3], argv[4:])
        exported = collections.Counter()
        for symbol in exports:
            if symbol in ("JNI_OnLoad", "JNI_OnUnload"):
                continue
            key = jni_split(symbol)
            if key is None:
                problems.append(f"exports {symbol}, which is no JNI native")
            else:
                exported[key] += 1
        for key in sorted(set(expected) | set(exported)):
            if expected[key] != exported[key]:
                problems.append(f"{key[0]}.{key[1]}: {expected[key]} declared in Java, "
                                f"{exported[key]} exported")
        for hook in ("JNI_OnLoad", "JNI_OnUnload"):
            if exports.count(hook) != 1:
                problems.append(f"{hook} not exported")
        summary = (f"{sum(expected.values())} natives declared in Java, "
                   f"{sum(exported.values())} exported, plus JNI_OnLoad and JNI_OnUnload")
    elif mode == "api":
        declared, exported = api_functions(argv[3]), set(exports)
        for f in sorted(declared - exported):
            problems.append(f"does not export {f}, which the API headers declare")
        for f in sorted(exported - declared):
            problems.append(f"exports {f}, which no API header declares")
        summary = f"{len(exports)} exports, {len(declared)} functions declared by the headers"
    elif mode == "imports":
        summary = f"{len(exports)} exports"
    else:
        wanted = argv[3:]
        if sorted(exports) != sorted(wanted):
            problems.append(f"exports {sorted(exports)}, expected {sorted(wanted)}")
        summary = "exports " + ", ".join(exports)

    lowered = [i.lower() for i in imports]
    for i in imports:
        if i.lower() not in SYSTEM_DLLS and not (notes and i.lower() == "nnotes.dll"):
            problems.append(f"imports {i}, which a Windows machine may lack")
    if notes and "nnotes.dll" not in lowered:
        problems.append("does not import nnotes.dll")

    for p in problems:
        print(f"{name}: {p}")
    if problems:
        return 1
    print(f"{name}: {summary}; imports {', '.join(imports)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
