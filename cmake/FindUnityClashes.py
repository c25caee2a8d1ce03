#!/usr/bin/env python3
"""Lists the names that would meet inside one unity source of a target.

    cmake/FindUnityClashes.py <build folder>/tests/project-targets.txt

A unity build compiles several .cpp files of a target as one, so what each file keeps to itself (helpers in an
anonymous namespace, `static` functions and variables at file scope, macros it defines) is seen by the files
after it. Two such names alike either fail to compile or, worse, resolve to the other file's helper. For every
target this prints each file-local name that more than one of its sources declares, each macro a source defines
and does not #undef, and each `using namespace` at file scope. The parse is a heuristic over the text (comments
and literals removed, braces counted), good enough to review by hand.
"""
import collections
import re
import sys

KEYWORDS = {"const", "constexpr", "inline", "static", "extern", "volatile", "unsigned", "signed", "long", "short",
            "int", "char", "bool", "double", "float", "void", "auto", "struct", "class", "enum", "union", "typename",
            "template", "operator", "return", "thread_local", "mutable", "final", "override", "noexcept",
            "constinit", "consteval", "explicit", "friend", "virtual", "using", "namespace", "typedef", "Q_OBJECT",
            "Q_DECLARE_METATYPE", "decltype", "sizeof", "alignas", "std", "QString", "new", "delete", "public",
            "private", "protected", "while", "do", "if", "for", "switch", "TEST", "TEST_F", "TEST_P", "TYPED_TEST",
            "INSTANTIATE_TEST_SUITE_P", "Q_GLOBAL_STATIC"}


def strip(text):
    """Removes comments, string and character literals (raw strings too); keeps line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find("(", i + 2)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit():  # digit separator 1'000 (u'x' is a literal)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def declared_name(statement):
    s = statement.strip()
    s = re.sub(r"^template\s*<[^{;]*?>\s*", "", s)
    s = re.sub(r"\[\[[^\]]*\]\]", "", s)
    m = re.match(r"(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[.*?\]\]\s*)?([A-Za-z_]\w*)", s)
    if m:
        return m.group(1)
    m = re.match(r"using\s+([A-Za-z_]\w*)\s*=", s)
    if m:
        return m.group(1)
    m = re.match(r"typedef\b.*?([A-Za-z_]\w*)\s*;?$", s, re.S)
    if m:
        return m.group(1)
    m = re.match(r"using\s+(?:typename\s+)?[\w:]*::([A-Za-z_]\w*)$", s)
    if m:
        return "using " + m.group(1)
    if s.startswith("using") or s.startswith("namespace") or s.startswith("static_assert") or s.startswith("extern \"") or not s:
        return None
    # a function: the identifier before the first "(" at the top level; a variable: before "=", "{", "[" or ";"
    depth = 0
    for i, c in enumerate(s):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and c in "(={[;":
            head = s[:i].rstrip()
            if "operator" in head.split()[-1:] or re.search(r"operator\s*\S*$", head):
                return None
            m = re.search(r"([A-Za-z_]\w*)$", head)
            if m and m.group(1) not in KEYWORDS and not re.fullmatch(r"[A-Z][A-Z0-9]*_[A-Z0-9_]+", m.group(1)):
                # a macro's use (QO_TEST_CHILD(...)) declares no name of its own; a qualified name (Foo::bar) is a member, not a file-local name
                if head[:m.start()].endswith("::"):
                    return None
                return m.group(1)
            return None
    m = re.search(r"([A-Za-z_]\w*)\s*$", s)
    return m.group(1) if m and m.group(1) not in KEYWORDS else None


def scan(path):
    """Returns (file-local names, macros left defined, has file-scope using namespace)."""
    raw = open(path, encoding="utf-8", errors="replace").read()
    text = strip(raw)
    macros = []
    usings = []
    lines = []
    for line in text.split("\n"):
        ls = line.strip()
        m = re.match(r"#\s*define\s+([A-Za-z_]\w*)", ls)
        if m:
            macros.append(m.group(1))
        m = re.match(r"#\s*undef\s+([A-Za-z_]\w*)", ls)
        if m and m.group(1) in macros:
            macros.remove(m.group(1))
        lines.append("" if ls.startswith("#") else line)
    text = "\n".join(lines)
    names = set()
    stack = []  # 'anon', 'ns', 'block', 'linkage'
    stmt = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "{":
            s = "".join(stmt).strip()
            if re.fullmatch(r"(inline\s+)?namespace", s):
                stack.append("anon")
            elif re.fullmatch(r"(inline\s+)?namespace\s+[\w:]+", s):
                stack.append("ns")
            elif re.fullmatch(r'extern\s+""', s):
                stack.append("linkage")
            else:
                if all(k != "block" for k in stack):
                    local = "anon" in stack or re.match(r"(template\s*<[^{;]*>\s*)?(\[\[.*?\]\]\s*)?static\b", s)
                    if local and s:
                        name = declared_name(s)
                        if name:
                            names.add(name)
                stack.append("block")
            stmt = []
        elif c == "}":
            if stack:
                stack.pop()
            stmt = []
        elif c == ";":
            s = "".join(stmt).strip()
            if all(k != "block" for k in stack) and s:
                if re.match(r"using\s+namespace\b", s):
                    usings.append(s)
                else:
                    local = "anon" in stack or re.match(r"(template\s*<[^{;]*>\s*)?(\[\[.*?\]\]\s*)?static\b", s)
                    if local or (re.match(r"using\s", s) and "ns" not in stack):
                        name = declared_name(s)
                        if name:
                            names.add(name)
            stmt = []
        else:
            stmt.append(c)
        i += 1
    return names, macros, usings


def main():
    problems = 0
    for line in open(sys.argv[1], encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if len(parts) < 3 or not parts[2]:
            continue
        target = parts[0]
        sources = [f for f in parts[2].split(";") if f.endswith(".cpp")]
        if len(sources) < 2:
            continue
        where = collections.defaultdict(list)
        imported = collections.defaultdict(list)
        for source in sources:
            names, macros, usings = scan(source)
            for name in names:
                if name.startswith("using "):
                    imported[name[6:]].append(source)
                else:
                    where[name].append(source)
            for macro in macros:
                print(f"{target}: macro {macro} left defined by {source}")
            for using in usings:
                print(f"{target}: '{using}' at file scope in {source}")
        # A name one source defines and another imports with a using-declaration meets too.
        for name, files in sorted(where.items()):
            files = files + [f for f in imported.get(name, []) if f not in files]
            if len(files) > 1:
                problems += 1
                print(f"{target}: {name}: " + " ".join(files))
    print(f"{problems} names declared file-locally in more than one source of a target", file=sys.stderr)


if __name__ == "__main__":
    main()
