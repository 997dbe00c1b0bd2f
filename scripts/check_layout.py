#!/usr/bin/env python3
"""Checks that the folders tell which library a source joins.

- Nothing the headless core builds from (src/classes, src/util, src/mail, src/adb,
  src/Python, the *_core halves of src/modules, the headers of include/ outside
  include/gui) includes a window header (include/gui, src/gui, the *_gui halves of
  src/modules), directly or through another header.
- Only the c-client backend, src/mail/cclient, includes c-client's headers, directly or
  through a header of its own.

Prints each offending include with the chain that reaches it and exits 1; exits 0
when the tree is clean. Run from anywhere: the tree is the one this script is in.
"""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEARCH = ['include', 'src']
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources():
    for top in ('src', 'include'):
        for d, _, files in os.walk(os.path.join(TOP, top)):
            for f in files:
                if f.endswith(('.cpp', '.h', '.c')):
                    yield os.path.relpath(os.path.join(d, f), TOP)


def resolve(includer, name):
    for base in [os.path.dirname(includer)] + SEARCH:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(TOP, path)):
            return path
    return None


def is_window(path):
    return (path.startswith(('include/gui/', 'src/gui/', 'src/wx/'))
            or (path.startswith('src/modules/') and path.endswith('_gui.cpp')))


def is_core(path):
    if path.startswith('include/'):
        return not path.startswith('include/gui/')
    if path.startswith('src/modules/'):
        return path.endswith('_core.cpp')
    return path.startswith(('src/classes/', 'src/util/', 'src/mail/', 'src/adb/', 'src/Python/'))


def main():
    edges = {}
    for path in sources():
        with open(os.path.join(TOP, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        found = []
        for kind, name in INCLUDE.findall(text):
            if name.startswith('c-client/'):
                found.append(('c-client', name))
                continue
            target = resolve(path, name) if kind == '"' else None
            if target:
                found.append(('file', target))
        edges[path] = found

    def chain_to(start, wanted):
        """The first include chain from start to a header that wanted() accepts."""
        seen = {start}
        todo = [(start, [start])]
        while todo:
            path, chain = todo.pop(0)
            for kind, target in edges.get(path, ()):
                if wanted(kind, target):
                    return chain + [target]
                if kind == 'file' and target not in seen and target in edges:
                    seen.add(target)
                    todo.append((target, chain + [target]))
        return None

    problems = []
    for path in sorted(edges):
        if is_core(path):
            chain = chain_to(path, lambda k, t: k == 'file' and is_window(t))
            if chain:
                problems.append('%s is built into the headless core but includes a window '
                                'header: %s' % (path, ' -> '.join(chain[1:])))
        if not path.startswith('src/mail/cclient/'):
            chain = chain_to(path, lambda k, t: k == 'c-client')
            if chain:
                problems.append('%s is outside src/mail/cclient but includes a c-client '
                                'header: %s' % (path, ' -> '.join(chain[1:])))
    for p in problems:
        print('layout: ' + p)
    if problems:
        return 1
    print('layout: every core source is free of window headers, and c-client is '
          'included only by src/mail/cclient')
    return 0


if __name__ == '__main__':
    sys.exit(main())
