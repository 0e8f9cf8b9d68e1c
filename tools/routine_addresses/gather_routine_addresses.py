#!/usr/bin/env python3
"""Gathers every routine address constant of the translated game's address headers.

Usage: gather_routine_addresses.py OUTPUT.cpp HEADER...
       gather_routine_addresses.py --constants OUTPUT.tsv HEADER...
       gather_routine_addresses.py --data OUTPUT.tsv HEADER...

A routine address is a constant (or a `US_FN(name, address)` line) declared inside a namespace
whose last part is `fn`; globals
(`ram`) and everything else are skipped. The output defines us::known_routines(): one entry per
address, in address order, so that a section's routine sizes can run up to the next routine the
game is known to have, written or not.

With --constants the output is instead one line per constant, namesakes included, in header
order: the namespace it is declared in, its name and its address, separated by tabs. The routine
census test reads it to resolve the constants that translated code names.

With --data the output lists the cartridge's data instead: every address constant declared inside
a namespace whose last part is `rom_data` (an inline namespace, so that the constant keeps its
name), one line each: the namespace around it, its name, its address, its size in bytes and its
entry's size (0 when the declaration gives no size) and its kind: `values` (a scalar or a table
of scalars), `records` (`rom_table<ENTRY_BYTES, N>` or an option table), `routines`
(`global_array<routine_address, N>`: routine addresses or nulls) or `unsized` (a plain address).
A size may name count constants of the headers, multiplied or added. A `constexpr` line of a
`rom_data` namespace it cannot read stops it with the line. The data census test reads it.
"""
import re
import sys

NAMESPACE_OPEN = re.compile(r"^\s*(?:inline\s+)?namespace\s+([\w:]+)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\s*\}\s*(//.*)?$")
CONSTANT = re.compile(r"constexpr\s+[\w:<>, ]+?\s+(\w+)\s*(?:=\s*|\{\s*)(0x[0-9A-Fa-f]+)")
ROUTINE = re.compile(r"US_FN\(\s*(\w+)\s*,\s*(0x[0-9A-Fa-f]+)\s*\)")
# A second name for a routine of the same namespace: `constexpr routine_id b = a;`.
ALIAS = re.compile(r"constexpr\s+[\w:<>, ]+?\s+(\w+)\s*=\s*(\w+)\s*;")


def lines_in_namespaces(path):
    """(namespace stack, line) of every line of one header that lies inside a namespace."""
    stack = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            opened = NAMESPACE_OPEN.match(line)
            if opened:
                stack.append(opened.group(1))
                continue
            if NAMESPACE_CLOSE.match(line) and stack:
                stack.pop()
                continue
            if stack:
                yield stack, line


def routines_of(path):
    """(address, name, namespace) of every routine constant of one header."""
    found = []
    for stack, line in lines_in_namespaces(path):
        if stack[-1].split("::")[-1] == "fn":
            namespace = "::".join(stack)
            for name, value in CONSTANT.findall(line) + ROUTINE.findall(line):
                found.append((int(value, 16), name, namespace))
            for name, other in ALIAS.findall(line):
                found += [(address, name, namespace) for address, known, ns in found if known == other and ns == namespace][:1]
    return found


# A data constant: `global<T> name{address}`, `global_array<T, N> name{address}`,
# `rom_table<ENTRY_BYTES, N> name{address}`, `option_table name{address, N}` or a plain address.
# N may be a number, a count constant of the headers or a product or sum of them.
DATA = re.compile(r"constexpr\s+([\w:]+(?:<[\w:, *+]+>)?)\s+(\w+)\s*(?:=\s*|\{\s*)(0x[0-9A-Fa-f]+)(?:\s*,\s*([\w *+]+?))?\s*\}?\s*;")
# A count: `constexpr uint32_t name = 12;` or a product or sum of counts.
COUNT = re.compile(r"constexpr\s+(?:uint32_t|int|size_t|uint8_t|uint16_t)\s+(\w+)\s*=\s*([\w *+]+?)\s*;")
SCALAR_BYTES = {"int8_t": 1, "uint8_t": 1, "int16_t": 2, "uint16_t": 2, "int32_t": 4, "uint32_t": 4, "float": 4, "double": 8}
# A table whose entries are routine addresses (or a null), as `global_array<routine_address, N>`.
ROUTINE_ENTRY = "routine_address"


class Unreadable(Exception):
    """A line of a `rom_data` namespace the gatherer cannot read."""


def count_value(text, counts):
    """The value of a count expression: numbers and count names joined by `*` or `+`."""
    def term(t):
        t = t.strip().split("::")[-1]  # a count named with its namespace
        if re.fullmatch(r"\d+", t):
            return int(t)
        if re.fullmatch(r"0x[0-9A-Fa-f]+", t):
            return int(t, 16)
        if t in counts:
            return counts[t]
        raise Unreadable(f"count `{t}` is no number and no count constant of the headers")
    total = 0
    for summand in text.split("+"):
        product = 1
        for factor in summand.split("*"):
            product *= term(factor)
        total += product
    return total


def data_shape(type_text, entries, counts):
    """(bytes, entry bytes, kind) of a data constant; kind is `values`, `records`, `routines` or
    `unsized` (a plain address whose declaration gives no size)."""
    if type_text == "option_table":
        if not entries:
            raise Unreadable("an option table without its entry count")
        return 4 * count_value(entries, counts), 4, "records"
    if type_text == "uint32_t" and not entries:
        return 0, 0, "unsized"
    one = re.fullmatch(r"global<\s*(\w+)\s*>", type_text)
    if one and one.group(1) in SCALAR_BYTES:
        size = SCALAR_BYTES[one.group(1)]
        return size, size, "values"
    array = re.fullmatch(r"global_array<\s*(\w+)\s*,\s*([\w: *+]+?)\s*>", type_text)
    if array and array.group(1) == ROUTINE_ENTRY:
        return 4 * count_value(array.group(2), counts), 4, "routines"
    if array and array.group(1) in SCALAR_BYTES:
        size = SCALAR_BYTES[array.group(1)]
        return size * count_value(array.group(2), counts), size, "values"
    records = re.fullmatch(r"rom_table<\s*([\w: *+]+?)\s*,\s*([\w: *+]+?)\s*>", type_text)
    if records:
        size = count_value(records.group(1), counts)
        return size * count_value(records.group(2), counts), size, "records"
    raise Unreadable(f"type `{type_text}` gives no size the gatherer knows")


def counts_of(headers):
    """Every count constant of the headers, by name (a name two headers give different values
    is left out, so that a size naming it is refused)."""
    found, clashes = {}, set()
    pending = []
    for header in headers:
        with open(header, encoding="utf-8") as f:
            pending += COUNT.findall(f.read())
    for _ in range(4):  # counts made of counts
        for name, text in pending:
            try:
                value = count_value(text, found)
            except Unreadable:
                continue
            if name in found and found[name] != value:
                clashes.add(name)
            found[name] = value
    for name in clashes:
        del found[name]
    return found


def data_of(path, counts):
    """(namespace, name, address, bytes, entry bytes, kind) of every data constant of one header.
    A `constexpr` line of a `rom_data` namespace that is neither a data constant nor a count is
    refused, with its place, so that no table drops out of the census unseen."""
    found = []
    number = 0
    for stack, line in lines_in_namespaces(path):
        if stack[-1] != "rom_data" or "constexpr" not in line:
            continue
        code = line.split("//")[0]
        try:
            matched = DATA.findall(code)
            if not matched and not COUNT.search(code):
                raise Unreadable("no data constant or count the gatherer can read")
            for type_text, name, value, entries in matched:
                size, entry, kind = data_shape(type_text, entries, counts)
                found.append(("::".join(stack[:-1]), name, int(value, 16), size, entry, kind))
        except Unreadable as e:
            raise SystemExit(f"{path}: `{line.strip()}`: {e}") from None
    return found


def write_data(output, headers):
    lines = []
    counts = counts_of(headers)
    for header in sorted(headers):
        for namespace, name, address, size, entry, kind in data_of(header, counts):
            lines.append(f"{namespace}\t{name}\t0x{address:08X}\t{size}\t{entry}\t{kind}")
    write_if_changed(output, "\n".join(lines) + "\n")


def write_if_changed(output, text):
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


def write_constants(output, headers):
    lines = []
    for header in sorted(headers):
        for address, name, namespace in routines_of(header):
            lines.append(f"{namespace}\t{name}\t0x{address:08X}")
    write_if_changed(output, "\n".join(lines) + "\n")


def main():
    if sys.argv[1] == "--data":
        write_data(sys.argv[2], sys.argv[3:])
        return
    if sys.argv[1] == "--constants":
        write_constants(sys.argv[2], sys.argv[3:])
        return
    output, headers = sys.argv[1], sys.argv[2:]
    by_address = {}
    for header in sorted(headers):
        for address, name, _ in routines_of(header):
            by_address.setdefault(address, name)
    lines = [
        "// Generated from the address headers by tools/routine_addresses; do not edit.",
        '#include "us_common/known_routines.hpp"',
        "",
        "namespace us {",
        "namespace {",
        "constexpr known_routine table[] = {",
    ]
    for address in sorted(by_address):
        lines.append(f'    {{0x{address:08X}, "{by_address[address]}"}},')
    lines += [
        "};",
        "} // namespace",
        "",
        "std::span<const known_routine> known_routines() { return table; }",
        "",
        "} // namespace us",
        "",
    ]
    write_if_changed(output, "\n".join(lines))


if __name__ == "__main__":
    main()
