#!/usr/bin/env python3
"""Turns a binding table (*.tbl) into one C++ header and source.

The table is the single description of a binding unit: the generated classes
and the structural test against the official schema both read it, so the two
cannot drift apart.

Table lines (blank lines and '#' comments are ignored):
  unit <Name>                    C++ namespace of the unit
  namespace <uri>|none           target namespace of the unit's schema
  prefix <p> <uri>               a foreign namespace, written as "p:Name" below
  root <Tag> <Class>             the document element and its class
  schema <path>                  the schema, relative to the schema folder
  include <file>                 reads another table file (same folder) here
  class <TXMLName> [: <Base>]    starts a node class
    child <Name> <Class>         a complex child element
    list <Name> <Class>          a repeated complex child element
    items <Name> <Class>         the class is a list element of its own: its
                                 children <Name> are its items, and it has
                                 no other member
    text|int32|int8|uint32|boolean|money <Name>...   leaf elements
    attr <name>...               attributes
Names may be ranges with the same prefix: K_10..K_36 (width kept).
Every member but a list also gets Has<Name>(), a presence check that creates
nothing. The schema line may name the publisher's address of the schema; the
catalog of the schema folder maps it to the file once the folder holds it.
"""
import os
import re
import sys

KINDS = {
    'child': 'Child', 'list': 'List', 'text': 'Text', 'int32': 'Int32',
    'int8': 'Int8', 'uint32': 'UInt32', 'boolean': 'Boolean', 'money': 'Money',
    'attr': 'Attribute',
}
CPP_READ = {
    'Text': 'std::string', 'Int32': 'int32_t', 'Int8': 'int8_t', 'UInt32': 'uint32_t',
    'Boolean': 'bool', 'Money': 'vimo::Money', 'Attribute': 'std::string',
}
CPP_WRITE = {
    'Text': 'std::string_view', 'Int32': 'int32_t', 'Int8': 'int8_t', 'UInt32': 'uint32_t',
    'Boolean': 'bool', 'Money': 'vimo::Money', 'Attribute': 'std::string_view',
}
RW_FN = {
    'Text': 'Text', 'Int32': 'Int32', 'Int8': 'Int8', 'UInt32': 'UInt32',
    'Boolean': 'Boolean', 'Money': 'Money', 'Attribute': 'Attribute',
}


class Unit:
    def __init__(self):
        self.name = None
        self.ns = None
        self.prefixes = {}
        self.root = None
        self.schema = ''
        self.classes = {}
        self.order = []


def expand(token):
    m = re.fullmatch(r'(.*?)(\d+)\.\.(\1)?(\d+)', token)
    if not m:
        return [token]
    stem, a, b = m.group(1), m.group(2), m.group(4)
    width = len(a)
    return ['%s%0*d' % (stem, width, i) for i in range(int(a), int(b) + 1)]


def fail(path, lineno, msg):
    sys.exit('%s:%d: %s' % (path, lineno, msg))


def read_table(path, unit, current=None):
    with open(path, encoding='utf-8') as f:
        lines = f.readlines()
    for lineno, raw in enumerate(lines, 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        head = words[0]
        if head == 'unit':
            unit.name = words[1]
        elif head == 'namespace':
            unit.ns = '' if words[1] == 'none' else words[1]
        elif head == 'prefix':
            unit.prefixes[words[1]] = words[2]
        elif head == 'root':
            unit.root = (words[1], words[2])
        elif head == 'schema':
            unit.schema = words[1]
        elif head == 'include':
            current = read_table(os.path.join(os.path.dirname(path), words[1]), unit, current)
        elif head == 'class':
            name = words[1]
            base = words[3] if len(words) > 3 and words[2] == ':' else None
            if name in unit.classes:
                fail(path, lineno, 'class %s given twice' % name)
            unit.classes[name] = {'name': name, 'base': base, 'members': [], 'items': False}
            unit.order.append(name)
            current = unit.classes[name]
        elif head == 'items':
            if current is None or current['members'] or current['base']:
                fail(path, lineno, 'items opens a class without base or other members')
            current['members'].append(member(path, lineno, unit, words[1], 'List', words[2]))
            current['items'] = True
        elif head in KINDS:
            if current is None:
                fail(path, lineno, 'member outside a class')
            if current['items']:
                fail(path, lineno, 'a list element has no member besides its items')
            kind = KINDS[head]
            if kind in ('Child', 'List'):
                current['members'].append(member(path, lineno, unit, words[1], kind, words[2]))
            else:
                for tok in words[1:]:
                    for n in expand(tok):
                        current['members'].append(member(path, lineno, unit, n, kind, None))
        else:
            fail(path, lineno, 'unknown line: ' + line)
    return current


def member(path, lineno, unit, token, kind, cls):
    prefix = None
    name = token
    if ':' in token:
        prefix, name = token.split(':', 1)
        if prefix not in unit.prefixes:
            fail(path, lineno, 'prefix %s not declared' % prefix)
    return {'name': name, 'prefix': prefix, 'kind': kind, 'cls': cls}


def ident(name):
    # An accessor's name is the XML name without the characters C++ does not allow.
    return re.sub(r'[^A-Za-z0-9_]', '', name)


def iface(cls):
    return 'IXML' + cls[4:]


def class_base(unit, k):
    if k['base'] and unit.classes[k['base']]['items']:
        sys.exit('class %s: a list element is no base' % k['name'])
    if k['items']:
        return 'vimo::xb::ItemCollection<%s>' % iface(k['members'][0]['cls'])
    return iface(k['base']) if k['base'] else 'vimo::xb::Node'


def topo(unit):
    done, out = set(), []

    def visit(n):
        if n in done:
            return
        base = unit.classes[n]['base']
        if base:
            if base not in unit.classes:
                sys.exit('class %s: unknown base %s' % (n, base))
            visit(base)
        done.add(n)
        out.append(n)
    for n in unit.order:
        visit(n)
    return out


def generate(unit, header_name):
    h, c = [], []
    ns = unit.name
    h.append('// Generated from the binding table of %s; do not edit.' % ns)
    h.append('#pragma once\n')
    h.append('#include <xmlbinding.h>\n')
    h.append('namespace %s {\n' % ns)
    h.append('extern const vimo::xb::UnitInfo unitInfo;\n')
    classes = topo(unit)
    for n in classes:
        h.append('class %s;' % iface(n))
    lists = []
    for n in classes:
        if unit.classes[n]['items']:
            continue
        for m in unit.classes[n]['members']:
            if m['kind'] == 'List':
                alias = iface(m['cls']) + 'List'
                if alias not in lists:
                    lists.append(alias)
                    h.append('using %s = vimo::xb::ItemList<%s>;' % (alias, iface(m['cls'])))
    h.append('')
    for n in classes:
        k = unit.classes[n]
        base = class_base(unit, k)
        i = iface(n)
        h.append('class %s : public %s\n{\npublic:' % (i, base))
        h.append('    static const vimo::xb::ClassInfo &classInfo();')
        h.append('    %s() = default;' % i)
        h.append('    // Refuses ("Interface not supported") a node of another class.')
        h.append('    explicit %s(const vimo::xb::Node &node);' % i)
        if k['items']:
            h.append('};\n')
            continue
        for m in k['members']:
            a = ident(m['name'])
            kind = m['kind']
            if kind == 'Child':
                h.append('    %s %s() const;' % (iface(m['cls']), a))
            elif kind == 'List':
                h.append('    %sList %s() const;' % (iface(m['cls']), a))
            else:
                h.append('    %s %s() const;' % (CPP_READ[kind], a))
                if kind in ('Int8', 'UInt32'):
                    h.append('    std::optional<%s> %s(vimo::xb::Checked) const;' % (CPP_READ[kind], a))
        for m in k['members']:
            kind = m['kind']
            if kind not in ('Child', 'List'):
                h.append('    void %s(%s value);' % (ident(m['name']), CPP_WRITE[kind]))
        for m in k['members']:
            if m['kind'] != 'List':
                h.append('    bool Has%s() const;' % ident(m['name']))
        h.append('};\n')
    h.append('// Binds the document element "%s" of the document to this unit.' % unit.root[0])
    h.append('%s Get%s(vimo::xb::XmlDocument &document);\n' % (iface(unit.root[1]), unit.root[0]))
    h.append('} // namespace %s' % ns)

    c.append('// Generated from the binding table of %s; do not edit.' % ns)
    c.append('#include "%s"\n' % header_name)
    c.append('namespace %s {\n' % ns)
    c.append('namespace {')
    c.append('constexpr const char kNamespace[] = "%s";' % unit.ns)
    for p, uri in unit.prefixes.items():
        c.append('constexpr const char kNs_%s[] = "%s";' % (p, uri))
    c.append('} // namespace\n')
    c.append('namespace detail {')
    for n in classes:
        c.append('extern const vimo::xb::ClassInfo ci_%s;' % n)
    for n in classes:
        k = unit.classes[n]
        if not k['members']:
            continue
        c.append('const vimo::xb::MemberInfo m_%s[] = {' % n)
        for m in k['members']:
            nsx = 'kNs_%s' % m['prefix'] if m['prefix'] else 'nullptr'
            px = '"%s"' % m['prefix'] if m['prefix'] else 'nullptr'
            clsx = '&ci_%s' % m['cls'] if m['cls'] else 'nullptr'
            if m['cls'] and m['cls'] not in unit.classes:
                sys.exit('%s.%s: unknown class %s' % (n, m['name'], m['cls']))
            c.append('    {"%s", %s, %s, vimo::xb::Kind::%s, %s},' % (m['name'], nsx, px, m['kind'], clsx))
        c.append('};')
    for n in classes:
        k = unit.classes[n]
        base = '&ci_%s' % k['base'] if k['base'] else 'nullptr'
        mem = 'm_%s' % n if k['members'] else 'nullptr'
        c.append('const vimo::xb::ClassInfo ci_%s = {"%s", %s, %s, %d, &unitInfo};'
                 % (n, n, base, mem, len(k['members'])))
    c.append('const vimo::xb::ClassInfo *const allClasses[] = {')
    for n in classes:
        c.append('    &ci_%s,' % n)
    c.append('};')
    c.append('} // namespace detail\n')
    c.append('const vimo::xb::UnitInfo unitInfo = {"%s", kNamespace, "%s", &detail::ci_%s, "%s", '
             'detail::allClasses, %d};\n' % (ns, unit.root[0], unit.root[1], unit.schema, len(classes)))
    for n in classes:
        k = unit.classes[n]
        i = iface(n)
        base = class_base(unit, k)
        c.append('const vimo::xb::ClassInfo &%s::classInfo() { return detail::ci_%s; }' % (i, n))
        c.append('%s::%s(const vimo::xb::Node &node) : %s(vimo::xb::Node::checked(node, detail::ci_%s)) {}'
                 % (i, i, base, n))
        if k['items']:
            c.append('')
            continue
        for idx, m in enumerate(k['members']):
            a = ident(m['name'])
            kind = m['kind']
            ref = '&detail::m_%s[%d]' % (n, idx)
            if kind == 'Child':
                c.append('%s %s::%s() const { return %s(child(%s)); }' % (iface(m['cls']), i, a, iface(m['cls']), ref))
            elif kind == 'List':
                c.append('%sList %s::%s() const { return %sList(*this, %s); }' % (iface(m['cls']), i, a, iface(m['cls']), ref))
            else:
                c.append('%s %s::%s() const { return read%s(%s); }' % (CPP_READ[kind], i, a, RW_FN[kind], ref))
                if kind in ('Int8', 'UInt32'):
                    c.append('std::optional<%s> %s::%s(vimo::xb::Checked) const { return read%sChecked(%s); }'
                             % (CPP_READ[kind], i, a, RW_FN[kind], ref))
                c.append('void %s::%s(%s value) { write%s(%s, value); }' % (i, a, CPP_WRITE[kind], RW_FN[kind], ref))
            if kind != 'List':
                c.append('bool %s::Has%s() const { return present(%s); }' % (i, a, ref))
        c.append('')
    root_i = iface(unit.root[1])
    c.append('%s Get%s(vimo::xb::XmlDocument &document)\n{' % (root_i, unit.root[0]))
    c.append('    return %s(document.docBinding("%s", kNamespace, detail::ci_%s));\n}\n'
             % (root_i, unit.root[0], unit.root[1]))
    c.append('} // namespace %s' % ns)
    return '\n'.join(h) + '\n', '\n'.join(c) + '\n'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: bindgen.py <table> <out.h> <out.cpp>')
    unit = Unit()
    read_table(sys.argv[1], unit)
    for what, val in (('unit', unit.name), ('namespace', unit.ns), ('root', unit.root)):
        if val is None:
            sys.exit('%s: no %s line' % (sys.argv[1], what))
    h, c = generate(unit, os.path.basename(sys.argv[2]))
    write_if_changed(sys.argv[2], h)
    write_if_changed(sys.argv[3], c)


if __name__ == '__main__':
    main()
