#!/usr/bin/env python3
"""Writes the opcode-name table of the SPIR-V grammar as a C++ switch."""
import json
import sys

grammar_path, output_path = sys.argv[1], sys.argv[2]
with open(grammar_path) as f:
    grammar = json.load(f)

names = {}
for instruction in grammar["instructions"]:
    # Later entries with the same number are vendor aliases; the first is the core name.
    names.setdefault(instruction["opcode"], instruction["opname"])

lines = [
    "// Generated from the SPIR-V core grammar at build time; do not edit.",
    '#include "spirv/op_names.hpp"',
    "",
    "namespace Tessera {",
    "",
    "const char* spirvGrammarOpName(uint32_t opcode) {",
    "    switch (opcode) {",
]
for opcode in sorted(names):
    lines.append(f'    case {opcode}: return "{names[opcode]}";')
lines += ["    default: return nullptr;", "    }", "}", "", "} // namespace Tessera", ""]
with open(output_path, "w") as f:
    f.write("\n".join(lines))
