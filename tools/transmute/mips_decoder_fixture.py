#!/usr/bin/env python3
"""Builds the MIPS III decoder fixtures from the cross assembler and disassembler.

  mips_decoder_fixture.py cases OUT.txt
      Assembles every encoding class of MIPS III (several operand patterns each, plus the
      operand patterns behind the pseudo-instruction forms) and writes one line per word:
      "address<TAB>word<TAB>text with -M no-aliases<TAB>default text", both texts as the
      disassembler prints them, with its tab between mnemonic and operands turned into a space.
  mips_decoder_fixture.py blob OUT.bin [SIZE]
      Assembles SIZE bytes (default 1 MiB) of code with a typical mix of compiled MIPS
      instructions and writes the raw big-endian words.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

AS = "mips-linux-gnu-as"
OBJDUMP = "mips-linux-gnu-objdump"
OBJCOPY = "mips-linux-gnu-objcopy"

R3 = "addu add subu sub and or xor nor slt sltu dadd daddu dsub dsubu".split()
SHIFT = "sll srl sra dsll dsrl dsra dsll32 dsrl32 dsra32".split()
SHIFTV = "sllv srlv srav dsllv dsrlv dsrav".split()
IMM_S = "addi addiu slti sltiu daddi daddiu".split()
IMM_U = "andi ori xori".split()
LOADS = "lb lbu lh lhu lw lwu lwl lwr ld ldl ldr ll lld".split()
STORES = "sb sh sw swl swr sd sdl sdr sc scd".split()
FPR_MEM = "lwc1 ldc1 swc1 sdc1".split()
COP2_MEM = "lwc2 ldc2 swc2 sdc2".split()
BR2 = "beq bne beql bnel".split()
BR1 = "blez bgtz blezl bgtzl bltz bgez bltzl bgezl bltzal bgezal bltzall bgezall".split()
BR0 = "bc0f bc0t bc0fl bc0tl bc1f bc1t bc1fl bc1tl bc2f bc2t bc2fl bc2tl".split()
TRAPS = "tge tgeu tlt tltu teq tne".split()
TRAPI = "tgei tgeiu tlti tltiu teqi tnei".split()
MULDIV = "mult multu dmult dmultu".split()
DIVS = "div divu ddiv ddivu".split()
NOOPS = "tlbr tlbwi tlbwr tlbp eret sync".split()
COPMOVES = "mfc0 dmfc0 cfc0 mtc0 dmtc0 ctc0 mfc2 dmfc2 cfc2 mtc2 dmtc2 ctc2".split()
FPMOVES = "mfc1 dmfc1 mtc1 dmtc1".split()
FPCTRL = "cfc1 ctc1".split()
CONDS = "f un eq ueq olt ult ole ule sf ngle seq ngl lt nge le ngt".split()
FP3 = "add sub mul div".split()
FP2 = "sqrt abs mov neg round.l trunc.l ceil.l floor.l round.w trunc.w ceil.w floor.w cvt.w cvt.l".split()

def r(rng):
    return f"${rng.randrange(32)}"

def f(rng, even=False):
    n = rng.randrange(16) * 2 if even else rng.randrange(32)
    return f"$f{n}"

def mem(rng):
    return f"{rng.randrange(-32768, 32768)}({r(rng)})"

def case_lines(rng, variants):
    """Assembly lines for every encoding class; `variants` random operand sets each."""
    out = []
    for _ in range(variants):
        out += [f"{m} {r(rng)},{r(rng)},{r(rng)}" for m in R3]
        out += [f"{m} {r(rng)},{r(rng)},{rng.randrange(32)}" for m in SHIFT]
        out += [f"{m} {r(rng)},{r(rng)},{r(rng)}" for m in SHIFTV]
        out += [f"{m} {r(rng)},{r(rng)},{rng.randrange(-32768, 32768)}" for m in IMM_S]
        out += [f"{m} {r(rng)},{r(rng)},{rng.randrange(65536)}" for m in IMM_U]
        out += [f"lui {r(rng)},{rng.randrange(65536)}"]
        out += [f"{m} {r(rng)},{mem(rng)}" for m in LOADS + STORES]
        out += [f"{m} {f(rng)},{mem(rng)}" for m in FPR_MEM]
        out += [f"{m} {r(rng)},{mem(rng)}" for m in COP2_MEM]
        out += [f"cache {rng.randrange(32)},{mem(rng)}"]
        out += [f"{m} {r(rng)},{r(rng)},{rng.choice(['start', 'end'])}" for m in BR2]
        # The linking forms refuse ra as their source, as jalr refuses rd = rs.
        out += [f"{m} ${rng.randrange(31)},{rng.choice(['start', 'end'])}" for m in BR1]
        out += [f"{m} {rng.choice(['start', 'end'])}" for m in BR0]
        out += [f"{m} {rng.randrange(1 << 26) << 2}" for m in ("j", "jal")]
        rd = rng.randrange(31)
        out += [f"jr {r(rng)}", f"jalr ${rd},${rd + 1}", f"jalr $31,${rng.randrange(31)}"]
        out += [f"{m} {r(rng)},{r(rng)}" for m in TRAPS]
        out += [f"{m} {r(rng)},{r(rng)},{rng.randrange(1024)}" for m in TRAPS]
        out += [f"{m} {r(rng)},{rng.randrange(-32768, 32768)}" for m in TRAPI]
        out += [f"{m} {r(rng)},{r(rng)}" for m in MULDIV]
        out += [f"{m} $0,{r(rng)},{r(rng)}" for m in DIVS]
        out += [f"{m} {r(rng)}" for m in ("mfhi", "mflo", "mthi", "mtlo")]
        out += [f"syscall {rng.randrange(1, 1 << 20)}", f"break {rng.randrange(1, 1024)}",
                f"break {rng.randrange(1024)},{rng.randrange(1, 1024)}"]
        out += [f"{m} {r(rng)},${rng.randrange(32)}" for m in COPMOVES + FPCTRL]
        out += [f"{m} {r(rng)},{f(rng)}" for m in FPMOVES]
        out += [f"c2 {rng.randrange(1 << 25)}"]
        for fmt in ("s", "d"):
            even = fmt == "d"
            out += [f"{m}.{fmt} {f(rng, even)},{f(rng, even)},{f(rng, even)}" for m in FP3]
            out += [f"{m}.{fmt} {f(rng, True)},{f(rng, True)}" for m in FP2]
            out += [f"c.{c}.{fmt} {f(rng, even)},{f(rng, even)}" for c in CONDS]
        out += [f"cvt.{a}.{b} {f(rng, True)},{f(rng, True)}"
                for a, b in (("d", "s"), ("s", "d"), ("s", "w"), ("d", "w"), ("s", "l"), ("d", "l"))]
    out += NOOPS + ["syscall", "break", "nop"]
    # The operand patterns behind the pseudo-instruction forms, and their near misses.
    out += ["beq $0,$0,end", "beq $4,$0,start", "beq $0,$4,end", "bne $5,$0,end", "bne $0,$5,end",
            "beql $0,$0,end", "bgez $0,end", "bgezal $0,start", "bgezal $6,start", "bgezall $0,end",
            "or $4,$5,$0", "or $4,$0,$5", "nor $4,$5,$0", "nor $4,$0,$5", "subu $4,$0,$5",
            "subu $4,$5,$0", "dsubu $4,$0,$5", "addu $4,$5,$0", "daddu $4,$5,$0",
            "addiu $4,$0,5", "ori $4,$0,5", "sll $0,$1,0", "sll $1,$0,0"]
    return out

def cases_mips4(rng):
    """The three MIPS IV instructions the decoder also names (movz, movn, pref)."""
    out = []
    for _ in range(4):
        out += [f"{m} {r(rng)},{r(rng)},{r(rng)}" for m in ("movz", "movn")]
        out += [f"pref {rng.randrange(32)},{mem(rng)}"]
    return out

def assemble(lines, arch, workdir, name):
    src = os.path.join(workdir, name + ".s")
    obj = os.path.join(workdir, name + ".o")
    with open(src, "w") as fh:
        # 64-bit registers, so that ld/sd and friends stay single instructions under o32.
        fh.write(".set noreorder\n.set noat\n.set gp=64\n.text\nstart:\n")
        fh.write("\n".join(lines) + "\nend:\n")
    subprocess.run([AS, arch, "-EB", "--no-warn", src, "-o", obj], check=True)
    return obj

LINE = re.compile(r"^\s*([0-9a-f]+):\s+([0-9a-f]{8})\s+(.*)$")
# A target that lands on a label is printed as "hex <label>"; without labels it would be 0xhex.
LABELLED = re.compile(r"\b([0-9a-f]+) <[^>]*>$")

def dump(obj, options):
    text = subprocess.run([OBJDUMP, "-d", "-z", "-M", options, obj], check=True,
                          capture_output=True, text=True).stdout
    rows = []
    for line in text.splitlines():
        if line.endswith("<end>:"):
            break
        m = LINE.match(line)
        if m:
            text = LABELLED.sub(r"0x\1", m.group(3).strip().replace("\t", " "))
            rows.append((int(m.group(1), 16), m.group(2), text))
    return rows

def write_cases(path):
    rng = random.Random(20240611)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, arch, lines in (("mips3", "-mips3", case_lines(rng, 6)),
                                  ("mips4", "-mips4", cases_mips4(rng))):
            obj = assemble(lines, arch, tmp, name)
            # Every line must have made exactly one word (no macro expansion).
            plain = dump(obj, "no-aliases,cp0-names=numeric")
            aliased = dump(obj, "cp0-names=numeric")
            assert len(plain) == len(aliased) == len(lines), (name, len(plain), len(lines))
            rows += [(a, w, p, d) for (a, w, p), (_, _, d) in zip(plain, aliased)]
    with open(path, "w") as fh:
        for a, w, p, d in rows:
            fh.write(f"{a:08x}\t{w}\t{p}\t{d}\n")

# A compiled routine's mix: mostly addiu/lw/sw/sll/or/lui, calls and branches, some floats.
BLOB_MIX = [
    (18, lambda g: f"addiu {r(g)},{r(g)},{g.randrange(-512, 512)}"),
    (16, lambda g: f"lw {r(g)},{g.randrange(0, 256) * 4}($29)"),
    (12, lambda g: f"sw {r(g)},{g.randrange(0, 256) * 4}({r(g)})"),
    (6, lambda g: f"lui {r(g)},{g.randrange(0x8000, 0x8040)}"),
    (6, lambda g: f"or {r(g)},{r(g)},$0"),
    (5, lambda g: f"addu {r(g)},{r(g)},{r(g)}"),
    (5, lambda g: f"sll {r(g)},{r(g)},{g.randrange(32)}"),
    (5, lambda g: f"beq {r(g)},{r(g)},L{g.randrange(2)}"),
    (4, lambda g: f"bne {r(g)},$0,L{g.randrange(2)}"),
    (4, lambda g: f"jal {0x80000000 >> 4 | g.randrange(1 << 20) << 2}"),
    (3, lambda g: f"lbu {r(g)},{g.randrange(-64, 64)}({r(g)})"),
    (3, lambda g: f"sh {r(g)},{g.randrange(-64, 64) * 2}({r(g)})"),
    (3, lambda g: f"slt {r(g)},{r(g)},{r(g)}"),
    (3, lambda g: f"andi {r(g)},{r(g)},{g.randrange(65536)}"),
    (2, lambda g: f"lwc1 {f(g)},{g.randrange(64) * 4}({r(g)})"),
    (2, lambda g: f"mul.s {f(g)},{f(g)},{f(g)}"),
    (1, lambda g: f"c.lt.s {f(g)},{f(g)}"),
    (1, lambda g: f"bc1f L{g.randrange(2)}"),
    (1, lambda g: f"mult {r(g)},{r(g)}"),
    (1, lambda g: f"mflo {r(g)}"),
    (1, lambda g: "jr $31"),
    (1, lambda g: "nop"),
]

def write_blob(path, size):
    rng = random.Random(7)
    weights = [w for w, _ in BLOB_MIX]
    makers = [m for _, m in BLOB_MIX]
    words = size // 4
    lines = []
    # Labels every 4096 words keep every branch in reach.
    for i in range(words):
        if i % 4096 == 0:
            lines.append(f"L{'01'[(i // 4096) % 2]}_{i}:")
        lines.append(rng.choices(makers, weights)[0](rng))
    text = "\n".join(lines)
    # Each branch goes to the label block it sits in.
    out, block = [], 0
    for line in text.splitlines():
        if line.startswith("L") and line.endswith(":"):
            block = line[:-1]
        else:
            line = re.sub(r"\bL[01]$", block, line)
        out.append(line)
    with tempfile.TemporaryDirectory() as tmp:
        obj = assemble(out, "-mips3", tmp, "blob")
        raw = os.path.join(tmp, "blob.bin")
        subprocess.run([OBJCOPY, "-O", "binary", "-j", ".text", obj, raw], check=True)
        with open(raw, "rb") as fh:
            data = fh.read()[:size]
    assert len(data) == size, len(data)
    with open(path, "wb") as fh:
        fh.write(data)

def main(argv):
    if len(argv) >= 3 and argv[1] == "cases":
        write_cases(argv[2])
    elif len(argv) >= 3 and argv[1] == "blob":
        write_blob(argv[2], int(argv[3]) if len(argv) > 3 else 1 << 20)
    else:
        sys.exit(__doc__)

if __name__ == "__main__":
    main(sys.argv)
