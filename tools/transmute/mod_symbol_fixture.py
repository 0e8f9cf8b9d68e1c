#!/usr/bin/env python3
"""Builds a mod's symbol file and code binary from assembled MIPS code.

  mod_symbol_fixture.py SOURCE.s DESCRIPTION.json OUT_SYMS OUT_BINARY

SOURCE.s is assembled with the cross assembler (-mips3 -EB). Its allocated sections become the
mod's sections, in file order, laid out one after another (16-byte aligned) in the binary; the
FUNC symbols of each become its functions; its relocations become the mod's relocations. The
description names what the object cannot say:
  ram                section name -> virtual address the section is linked at
  dependencies       mod ids, in index order
  imports            [symbol, dependency]: undefined symbols that are imports
  references         symbol -> [host section ROM address, offset]: undefined symbols in the host
  dependency_events  [dependency, event name]
  replacements       [function, host section ROM address, host vram, flags]
  exports            function names, in export order
  callbacks          [function, dependency event index]
  events             events of this mod; an undefined symbol of that name targets the event
  hooks              [function, host section ROM address, host vram, flags]
  link               true: resolve the mod's references to its own sections in the code binary,
                     as the mod's linker does (targets in other mods and the host stay unresolved)
Every key but ram may be left out. Relocations are listed in address order, as the writer does.
The tables and the string data are laid out in the order the library's writer uses.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

SHT_SYMTAB, SHT_REL, SHF_ALLOC = 2, 9, 2
STT_FUNC, SHN_UNDEF = 2, 0
R_MIPS_32, R_MIPS_26, R_MIPS_HI16, R_MIPS_LO16 = 2, 4, 5, 6


def assemble(source, tmp):
    obj = os.path.join(tmp, "mod.o")
    subprocess.run(["mips-linux-gnu-as", "-mips3", "-EB", "-mno-pdr", source, "-o", obj], check=True)
    with open(obj, "rb") as fh:
        return fh.read()


class Elf:
    def __init__(self, data):
        self.data = data
        (self.shoff,) = struct.unpack_from(">I", data, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from(">HHH", data, 0x2E)
        self.sections = [struct.unpack_from(">10I", data, self.shoff + i * shentsize)
                         for i in range(shnum)]
        self.names = [self.string(shstrndx, s[0]) for s in self.sections]

    def string(self, strtab, offset):
        base = self.sections[strtab][4] + offset
        return self.data[base:self.data.index(b"\0", base)].decode()

    def contents(self, index):
        s = self.sections[index]
        return self.data[s[4]:s[4] + s[5]]

    def symbols(self):
        index = next(i for i, s in enumerate(self.sections) if s[1] == SHT_SYMTAB)
        s = self.sections[index]
        out = []
        for off in range(0, s[5], 16):
            name, value, size, info, _, shndx = struct.unpack_from(">IIIBBH", self.data, s[4] + off)
            out.append((self.string(s[6], name), value, size, info & 15, shndx))
        return out


def link(binary, at, rtype, address):
    (word,) = struct.unpack_from(">I", binary, at)
    if rtype == R_MIPS_32:
        word = address
    elif rtype == R_MIPS_26:
        word = (word & 0xFC000000) | ((address >> 2) & 0x3FFFFFF)
    elif rtype == R_MIPS_HI16:
        word = (word & 0xFFFF0000) | (((address + 0x8000) >> 16) & 0xFFFF)
    elif rtype == R_MIPS_LO16:
        word = (word & 0xFFFF0000) | (address & 0xFFFF)
    else:
        sys.exit(f"relocation type {rtype} cannot be linked")
    struct.pack_into(">I", binary, at, word & 0xFFFFFFFF)


def build(source, description):
    with tempfile.TemporaryDirectory() as tmp:
        elf = Elf(assemble(source, tmp))
    desc = json.load(open(description))
    for key in ("dependencies", "imports", "dependency_events", "replacements", "exports",
                "callbacks", "events", "hooks"):
        desc.setdefault(key, [])
    desc.setdefault("references", {})
    alloc = [i for i, s in enumerate(elf.sections)
             if s[2] & SHF_ALLOC and elf.names[i] in desc["ram"]]
    local = {elf_index: n for n, elf_index in enumerate(alloc)}
    symbols = elf.symbols()

    binary = bytearray()
    sections = []
    for elf_index in alloc:
        binary += b"\0" * (-len(binary) % 16)
        body = elf.contents(elf_index)
        sections.append({"rom": len(binary), "ram": desc["ram"][elf.names[elf_index]],
                         "size": len(body), "funcs": [], "relocs": []})
        binary += body

    functions = []  # (name, section number, offset, size), in file order
    for n, elf_index in enumerate(alloc):
        funcs = sorted((v, sz, name) for name, v, sz, t, shndx in symbols
                       if t == STT_FUNC and shndx == elf_index)
        for value, size, name in funcs:
            sections[n]["funcs"].append((value, size))
            functions.append(name)
    func_index = {name: i for i, name in enumerate(functions)}

    dependencies = desc["dependencies"]
    imports = [name for name, _ in desc["imports"]]
    events = desc["events"]

    for rel_index, rel in enumerate(elf.sections):
        if rel[1] != SHT_REL or rel[7] not in local:
            continue
        target_section = sections[local[rel[7]]]
        body = elf.contents(rel[7])
        entries = [struct.unpack_from(">II", elf.data, rel[4] + off) for off in range(0, rel[5], 8)]
        for k, (offset, info) in enumerate(entries):
            rtype, sym = info & 0xFF, info >> 8
            name, value, _, _, shndx = symbols[sym]
            (word,) = struct.unpack_from(">I", body, offset)
            if rtype == R_MIPS_32:
                addend = word
            elif rtype == R_MIPS_26:
                addend = (word & 0x3FFFFFF) << 2
            else:
                # A HI16 takes its addend together with the LO16 that follows it.
                lo = word if rtype == R_MIPS_LO16 else next(
                    struct.unpack_from(">I", body, o)[0] for o, i in entries[k:]
                    if i & 0xFF == R_MIPS_LO16)
                addend = ((lo & 0xFFFF) ^ 0x8000) - 0x8000
            if shndx != SHN_UNDEF:
                third, target = value + addend, 0x80000000 + local[shndx]
            elif name in imports:
                third, target = imports.index(name), 0xFFFFFFFE
            elif name in events:
                third, target = events.index(name), 0xFFFFFFFD
            else:
                host_rom, host_offset = desc["references"][name]
                third, target = host_offset + addend, host_rom
            target_section["relocs"].append((offset, rtype, third, target))
            if desc.get("link") and shndx != SHN_UNDEF:
                link(binary, target_section["rom"] + offset, rtype,
                     sections[local[shndx]]["ram"] + third)
        target_section["relocs"].sort(key=lambda r: r[0])

    strings = bytearray()

    def name_ref(text):
        start = len(strings)
        strings.extend(text.encode())
        return start, len(text)

    dep_refs = [name_ref(d) for d in dependencies]
    import_refs = [name_ref(n) for n in imports]
    dep_event_refs = [name_ref(e) for _, e in desc["dependency_events"]]
    export_refs = [name_ref(n) for n in desc["exports"]]
    event_refs = [name_ref(e) for e in events]
    strings += b"\0" * (-len(strings) % 4)

    out = bytearray(b"TMUTSYMS")
    counts = [len(sections), len(dependencies), len(imports), len(desc["dependency_events"]),
              len(desc["replacements"]), len(desc["exports"]), len(desc["callbacks"]),
              len(events), len(desc["hooks"]), len(strings)]
    out += struct.pack("<11I", 1, *counts)
    out += strings
    for s in sections:
        out += struct.pack("<7I", 0, s["rom"], s["ram"], s["size"], 0, len(s["funcs"]), len(s["relocs"]))
        for offset, size in s["funcs"]:
            out += struct.pack("<2I", offset, size)
        for reloc in s["relocs"]:
            out += struct.pack("<4I", *reloc)
    for start, size in dep_refs:
        out += struct.pack("<3I", 0, start, size)
    for (start, size), (_, dep) in zip(import_refs, desc["imports"]):
        out += struct.pack("<3I", start, size, dependencies.index(dep))
    for (start, size), (dep, _) in zip(dep_event_refs, desc["dependency_events"]):
        out += struct.pack("<3I", start, size, dependencies.index(dep))
    for func, host_rom, host_vram, flags in desc["replacements"]:
        out += struct.pack("<4I", func_index[func], host_rom, host_vram, flags)
    for name, (start, size) in zip(desc["exports"], export_refs):
        out += struct.pack("<3I", func_index[name], start, size)
    for func, event in desc["callbacks"]:
        out += struct.pack("<2I", event, func_index[func])
    for start, size in event_refs:
        out += struct.pack("<2I", start, size)
    for func, host_rom, host_vram, flags in desc["hooks"]:
        out += struct.pack("<4I", func_index[func], host_rom, host_vram, flags)
    return bytes(out), bytes(binary)


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    syms, binary = build(argv[1], argv[2])
    with open(argv[3], "wb") as fh:
        fh.write(syms)
    with open(argv[4], "wb") as fh:
        fh.write(binary)


if __name__ == "__main__":
    main(sys.argv)
