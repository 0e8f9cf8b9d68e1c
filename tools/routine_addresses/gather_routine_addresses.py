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
name), one line each: the namespace around it, its name, its address and its size in bytes (0
when the declaration does not give it). An array's count may be a count constant of the headers
(`constexpr uint32_t name = 12;`) or a product or sum of such and numbers. A line of a `rom_data`
namespace that names an address the pattern cannot read, or whose count cannot be worked out,
ends the run with its header and line: the census would otherwise not see the table at all. The
data census test reads the output.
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


# A data constant: `global<T> name{address}`, `global_array<T, N> name{address}` or a plain address.
DATA = re.compile(r"constexpr\s+([\w:<>, *+]+?)\s+(\w+)\s*(?:=\s*|\{\s*)(0x[0-9A-Fa-f]+)(?:\s*,\s*(\d+))?")
SCALAR_BYTES = {"int8_t": 1, "uint8_t": 1, "int16_t": 2, "uint16_t": 2, "int32_t": 4, "uint32_t": 4, "float": 4, "double": 8}
# A count constant: `constexpr uint32_t name = 12;`.
COUNT = re.compile(r"^\s*(?:inline\s+)?constexpr\s+(?:u?int\d*_t|int|unsigned|size_t)\s+(\w+)\s*=\s*(\d+)\s*;")
ADDRESS = re.compile(r"0x[0-9A-Fa-f]{8}")


class Unreadable(Exception):
    pass


def counts_of(headers):
    """The count constants of the headers, by name."""
    counts = {}
    for header in headers:
        with open(header, encoding="utf-8") as f:
            for line in f:
                found = COUNT.match(line)
                if found:
                    counts.setdefault(found.group(1), int(found.group(2)))
    return counts


def count_value(text, counts):
    """The value of an array's count: numbers and count constants joined by * and +."""
    total = 0
    for term in text.split("+"):
        product = 1
        for factor in term.split("*"):
            factor = factor.strip()
            if factor.isdigit():
                product *= int(factor)
            elif factor in counts:
                product *= counts[factor]
            else:
                raise Unreadable(f"the count {text!r} names {factor!r}, which is no count constant")
        total += product
    return total


def data_bytes(type_text, entries, counts):
    """The size a data constant's type gives, or 0; an option table has 4-byte entries."""
    if type_text == "option_table":
        return 4 * int(entries)
    one = re.fullmatch(r"global<\s*(\w+)\s*>", type_text)
    if one:
        return SCALAR_BYTES.get(one.group(1), 0)
    array = re.fullmatch(r"global_array<\s*(\w+)\s*,\s*([\w *+]+?)\s*>", type_text)
    if array:
        return SCALAR_BYTES.get(array.group(1), 0) * count_value(array.group(2), counts)
    return 0


def data_of(path, counts):
    """(namespace, name, address, bytes) of every data constant of one header."""
    found = []
    number = 0
    for stack, line in lines_in_namespaces(path):
        if stack[-1] != "rom_data":
            continue
        code = line.split("//")[0]
        read = DATA.findall(code)
        if not read and ADDRESS.search(code):
            raise Unreadable(f"{path}: a rom_data line the census cannot read: {line.strip()}")
        for type_text, name, value, entries in read:
            try:
                size = data_bytes(type_text, entries, counts)
            except Unreadable as e:
                raise Unreadable(f"{path}: {name}: {e}") from None
            found.append(("::".join(stack[:-1]), name, int(value, 16), size))
    return found


def write_data(output, headers):
    counts = counts_of(headers)
    lines = []
    try:
        for header in sorted(headers):
            for namespace, name, address, size in data_of(header, counts):
                lines.append(f"{namespace}\t{name}\t0x{address:08X}\t{size}")
    except Unreadable as e:
        sys.exit(f"gather_routine_addresses: {e}")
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
