#!/usr/bin/python3
"""Checks that the project's include graph follows its link graph.

Usage: CheckIncludeGraph.py <targets file> <Qt include folder>

The targets file (written by tests/CMakeLists.txt) holds one line per target:
"<target>\t<direct dependencies, space-separated>\t<source files, ';'-separated>". The check fails when
- a source of a target includes ("...") a header of another target that it does not link directly
  (a library uses what it declares, nothing it only gets through another library),
- a source includes a Qt header (<QString>) of a module, or a header of a third-party library
  (<openssl/...>, <nlohmann/...>, <ibase.h>, ...), that its target does not link directly (a test may
  take them from the targets it links: the test support and the library under test),
- a library outside tests/ links a Qt module none of its sources include (each gets exactly the modules
  it uses), or
- the dependencies among the project's targets form a cycle (they point downward only).
"""

import os
import re
import sys

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.MULTILINE)

# Third-party headers and the link targets that stand for them (any one of them will do).
THIRD_PARTY = [
    (re.compile(r"^openssl/"), ("OpenSSL::Crypto", "OpenSSL::SSL")),
    (re.compile(r"^nlohmann/"), ("nlohmann_json::nlohmann_json",)),
    (re.compile(r"^ibase\.h$"), ("libfbclient",)),
    (re.compile(r"^(sql|sqlext)\.h$"), ("PkgConfig::ODBC",)),
    (re.compile(r"^sqlite3\.h$"), ("PkgConfig::SQLITE3",)),
    (re.compile(r"^gtest/"), ("GTest::gtest",)),
    (re.compile(r"^gmock/"), ("GTest::gmock",)),
]


def links(deps, wanted):
    return any(d == w or os.path.basename(d).startswith(w + ".") for d in deps for w in wanted)


def qt_module(header, qt_root, cache={}):
    """The Qt module ("Widgets") whose include folder holds header ("QComboBox"), else None."""
    if header not in cache:
        cache[header] = None
        if re.match(r"^Q[A-Za-z]+$", header):
            for module in sorted(os.listdir(qt_root)):
                if module.startswith("Qt") and os.path.isfile(os.path.join(qt_root, module, header)):
                    cache[header] = module[2:]
                    break
    return cache[header]


def main(targets_file, qt_root):
    deps, sources = {}, {}
    with open(targets_file, encoding="utf-8") as f:
        for line in f:
            name, direct, files = line.rstrip("\n").split("\t")
            deps[name] = set(direct.split())
            sources[name] = [p for p in files.split(";") if p]
    ours = {name: deps[name] & deps.keys() for name in deps}

    owner = {}
    for name, files in sources.items():
        for path in files:
            if path.endswith(".h"):
                owner.setdefault(os.path.basename(path), set()).add(name)

    problems = []
    for name, files in sorted(sources.items()):
        is_test = any(os.path.relpath(p).startswith("tests" + os.sep) for p in files)
        # Tests take GoogleTest, Qt Core and the like from the test support and the libraries they test.
        available = set(deps[name])
        if is_test:
            for dep in ours[name]:
                available |= deps[dep]
        used_modules = set()
        for path in files:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            where = os.path.relpath(path)
            for header in PROJECT_INCLUDE.findall(text):
                owners = owner.get(os.path.basename(header))
                if owners and name not in owners and not owners & ours[name]:
                    problems.append(f"{where}: includes \"{header}\" of {', '.join(sorted(owners))}, "
                                    f"which {name} does not link directly")
            for header in SYSTEM_INCLUDE.findall(text):
                module = qt_module(header, qt_root)
                if module:
                    used_modules.add(module)
                    if f"Qt6::{module}" not in available:
                        problems.append(f"{where}: includes <{header}> of Qt {module}, which {name} does not link")
                    continue
                for pattern, wanted in THIRD_PARTY:
                    if pattern.search(header) and not links(available, wanted):
                        problems.append(f"{where}: includes <{header}>, but {name} links none of {', '.join(wanted)}")
        if files and not is_test:
            for dep in sorted(deps[name]):
                if dep.startswith("Qt6::") and dep[5:] not in used_modules:
                    problems.append(f"{name} links {dep} but includes nothing of it")

    state = {}

    def visit(name, path):
        state[name] = "open"
        for dep in sorted(ours[name]):
            if state.get(dep) == "open":
                problems.append("dependency cycle: " + " -> ".join(path + [name, dep]))
            elif dep not in state:
                visit(dep, path + [name])
        state[name] = "done"

    for name in sorted(ours):
        if name not in state:
            visit(name, [])

    for p in problems:
        print(p)
    print(f"{len(sources)} targets checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
