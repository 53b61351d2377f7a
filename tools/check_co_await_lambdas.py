#!/usr/bin/env python3
"""Fails when a lambda that captures by copy is written inside a co_await expression.

g++ 12 frees such a lambda's captures while the routine is still suspended on the wait (a
heap-use-after-free under ASan). Build the wait as a named local first, then await it:

    engine::WaitUntil ready([self] { return self->done; });
    co_await ready;

Captureless lambdas, [this] and captures by reference own nothing and are allowed.
Usage: check_co_await_lambdas.py [root | file...]   (default: the repository this script is in)
"""
import os
import re
import sys

SOURCE_DIRS = ("engine", "kiln", "npbot", "api", "game", "apps", "tests", "bench", "fuzz")
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc")


def strip_comments_and_strings(text):
    """Blanks comments and literals, keeping line breaks so line numbers stay right."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def owning_capture(captures):
    """True when a capture list copies something (a copy can own heap memory)."""
    for item in (part.strip() for part in captures.split(",")):
        if item in ("", "this", "&") or item.startswith("&"):
            continue
        return True
    return False


def co_await_operands(code):
    """(offset, text) of each co_await expression, up to the end of its statement."""
    for m in re.finditer(r"\bco_await\b", code):
        depth = 0
        j = m.end()
        while j < len(code):
            ch = code[j]
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif ch == ";" and depth == 0:
                break
            j += 1
        yield m.start(), code[m.end():j]


# A lambda introducer: '[' captures ']' followed by '(' parameters or '{' a body.
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(?:\(|\{|mutable|->)")


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_comments_and_strings(f.read())
    problems = []
    for start, operand in co_await_operands(code):
        for lam in LAMBDA.finditer(operand):
            if owning_capture(lam.group(1)):
                line = code.count("\n", 0, start) + 1
                problems.append((line, lam.group(1).strip()))
    return problems


def sources(root):
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(folder, name)


def main():
    args = sys.argv[1:]
    if args and all(os.path.isfile(a) for a in args):
        root, paths = os.getcwd(), args
    else:
        root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        paths = sources(root)
    failures = 0
    for path in paths:
        for line, captures in check_file(path):
            failures += 1
            print(f"{os.path.relpath(path, root)}:{line}: a lambda capturing [{captures}] inside a "
                  "co_await expression; build the wait as a named local first, then co_await it")
    if failures:
        print(f"{failures} lambda(s) with owning captures inside co_await expressions")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
