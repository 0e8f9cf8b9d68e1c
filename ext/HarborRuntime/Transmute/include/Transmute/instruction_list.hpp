#pragma once

// Every instruction the decoder tells apart, one line each:
//   X(identifier, mnemonic, encoding class, code within the class, operand syntax, properties)
// The encoding class says which field selects the instruction (the major opcode, the SPECIAL
// function field, the REGIMM rt field, a coprocessor's rs/rt/function field or a float format's
// function field); Pseudo lines are picked from a base instruction's operands after decoding.
// Only the identifier and mnemonic are needed outside the decoder; the other columns are read by
// the decoder's tables.
#define TRANSMUTE_INSTRUCTIONS(X)                                \
    X(Invalid, "invalid", None, 0x00, Invalid, 0)                \
    /* major opcode */                                           \
    X(J, "j", Main, 0x02, Jump, kJump)                           \
    X(Jal, "jal", Main, 0x03, Jump, kJump)                       \
    X(Beq, "beq", Main, 0x04, BranchRsRt, kBranch)               \
    X(Bne, "bne", Main, 0x05, BranchRsRt, kBranch)               \
    X(Blez, "blez", Main, 0x06, BranchRs, kBranch)               \
    X(Bgtz, "bgtz", Main, 0x07, BranchRs, kBranch)               \
    X(Addi, "addi", Main, 0x08, RtRsImmSigned, kWritesRt)        \
    X(Addiu, "addiu", Main, 0x09, RtRsImmSigned, kWritesRt)      \
    X(Slti, "slti", Main, 0x0A, RtRsImmSigned, kWritesRt)        \
    X(Sltiu, "sltiu", Main, 0x0B, RtRsImmSigned, kWritesRt)      \
    X(Andi, "andi", Main, 0x0C, RtRsImmUnsigned, kWritesRt)      \
    X(Ori, "ori", Main, 0x0D, RtRsImmUnsigned, kWritesRt)        \
    X(Xori, "xori", Main, 0x0E, RtRsImmUnsigned, kWritesRt)      \
    X(Lui, "lui", Main, 0x0F, RtImmUnsigned, kWritesRt)          \
    X(Beql, "beql", Main, 0x14, BranchRsRt, kBranch)             \
    X(Bnel, "bnel", Main, 0x15, BranchRsRt, kBranch)             \
    X(Blezl, "blezl", Main, 0x16, BranchRs, kBranch)             \
    X(Bgtzl, "bgtzl", Main, 0x17, BranchRs, kBranch)             \
    X(Daddi, "daddi", Main, 0x18, RtRsImmSigned, kWritesRt)      \
    X(Daddiu, "daddiu", Main, 0x19, RtRsImmSigned, kWritesRt)    \
    X(Ldl, "ldl", Main, 0x1A, Memory, kWritesRt)                 \
    X(Ldr, "ldr", Main, 0x1B, Memory, kWritesRt)                 \
    X(Lb, "lb", Main, 0x20, Memory, kWritesRt)                   \
    X(Lh, "lh", Main, 0x21, Memory, kWritesRt)                   \
    X(Lwl, "lwl", Main, 0x22, Memory, kWritesRt)                 \
    X(Lw, "lw", Main, 0x23, Memory, kWritesRt)                   \
    X(Lbu, "lbu", Main, 0x24, Memory, kWritesRt)                 \
    X(Lhu, "lhu", Main, 0x25, Memory, kWritesRt)                 \
    X(Lwr, "lwr", Main, 0x26, Memory, kWritesRt)                 \
    X(Lwu, "lwu", Main, 0x27, Memory, kWritesRt)                 \
    X(Sb, "sb", Main, 0x28, Memory, 0)                           \
    X(Sh, "sh", Main, 0x29, Memory, 0)                           \
    X(Swl, "swl", Main, 0x2A, Memory, 0)                         \
    X(Sw, "sw", Main, 0x2B, Memory, 0)                           \
    X(Sdl, "sdl", Main, 0x2C, Memory, 0)                         \
    X(Sdr, "sdr", Main, 0x2D, Memory, 0)                         \
    X(Swr, "swr", Main, 0x2E, Memory, 0)                         \
    X(Cache, "cache", Main, 0x2F, MemoryOp, 0)                   \
    X(Ll, "ll", Main, 0x30, Memory, kWritesRt)                   \
    X(Lwc1, "lwc1", Main, 0x31, MemoryFpr, 0)                    \
    X(Lwc2, "lwc2", Main, 0x32, MemoryCop2, 0)                   \
    X(Pref, "pref", Main, 0x33, MemoryOp, 0)                     \
    X(Lld, "lld", Main, 0x34, Memory, kWritesRt)                 \
    X(Ldc1, "ldc1", Main, 0x35, MemoryFpr, 0)                    \
    X(Ldc2, "ldc2", Main, 0x36, MemoryCop2, 0)                   \
    X(Ld, "ld", Main, 0x37, Memory, kWritesRt)                   \
    X(Sc, "sc", Main, 0x38, Memory, kWritesRt)                   \
    X(Swc1, "swc1", Main, 0x39, MemoryFpr, 0)                    \
    X(Swc2, "swc2", Main, 0x3A, MemoryCop2, 0)                   \
    X(Scd, "scd", Main, 0x3C, Memory, kWritesRt)                 \
    X(Sdc1, "sdc1", Main, 0x3D, MemoryFpr, 0)                    \
    X(Sdc2, "sdc2", Main, 0x3E, MemoryCop2, 0)                   \
    X(Sd, "sd", Main, 0x3F, Memory, 0)                           \
    /* SPECIAL: function field */                                \
    X(Sll, "sll", Special, 0x00, RdRtSa, kWritesRd)              \
    X(Srl, "srl", Special, 0x02, RdRtSa, kWritesRd)              \
    X(Sra, "sra", Special, 0x03, RdRtSa, kWritesRd)              \
    X(Sllv, "sllv", Special, 0x04, RdRtRs, kWritesRd)            \
    X(Srlv, "srlv", Special, 0x06, RdRtRs, kWritesRd)            \
    X(Srav, "srav", Special, 0x07, RdRtRs, kWritesRd)            \
    X(Jr, "jr", Special, 0x08, Rs, 0)                            \
    X(Jalr, "jalr", Special, 0x09, Jalr, kWritesRd)              \
    X(Movz, "movz", Special, 0x0A, RdRsRt, kWritesRd)            \
    X(Movn, "movn", Special, 0x0B, RdRsRt, kWritesRd)            \
    X(Syscall, "syscall", Special, 0x0C, Syscall, 0)             \
    X(Break, "break", Special, 0x0D, Break, 0)                   \
    X(Sync, "sync", Special, 0x0F, Sync, 0)                      \
    X(Mfhi, "mfhi", Special, 0x10, Rd, kWritesRd)                \
    X(Mthi, "mthi", Special, 0x11, Rs, 0)                        \
    X(Mflo, "mflo", Special, 0x12, Rd, kWritesRd)                \
    X(Mtlo, "mtlo", Special, 0x13, Rs, 0)                        \
    X(Dsllv, "dsllv", Special, 0x14, RdRtRs, kWritesRd)          \
    X(Dsrlv, "dsrlv", Special, 0x16, RdRtRs, kWritesRd)          \
    X(Dsrav, "dsrav", Special, 0x17, RdRtRs, kWritesRd)          \
    X(Mult, "mult", Special, 0x18, RsRt, 0)                      \
    X(Multu, "multu", Special, 0x19, RsRt, 0)                    \
    X(Div, "div", Special, 0x1A, ZeroRsRt, 0)                    \
    X(Divu, "divu", Special, 0x1B, ZeroRsRt, 0)                  \
    X(Dmult, "dmult", Special, 0x1C, RsRt, 0)                    \
    X(Dmultu, "dmultu", Special, 0x1D, RsRt, 0)                  \
    X(Ddiv, "ddiv", Special, 0x1E, ZeroRsRt, 0)                  \
    X(Ddivu, "ddivu", Special, 0x1F, ZeroRsRt, 0)                \
    X(Add, "add", Special, 0x20, RdRsRt, kWritesRd)              \
    X(Addu, "addu", Special, 0x21, RdRsRt, kWritesRd)            \
    X(Sub, "sub", Special, 0x22, RdRsRt, kWritesRd)              \
    X(Subu, "subu", Special, 0x23, RdRsRt, kWritesRd)            \
    X(And, "and", Special, 0x24, RdRsRt, kWritesRd)              \
    X(Or, "or", Special, 0x25, RdRsRt, kWritesRd)                \
    X(Xor, "xor", Special, 0x26, RdRsRt, kWritesRd)              \
    X(Nor, "nor", Special, 0x27, RdRsRt, kWritesRd)              \
    X(Slt, "slt", Special, 0x2A, RdRsRt, kWritesRd)              \
    X(Sltu, "sltu", Special, 0x2B, RdRsRt, kWritesRd)            \
    X(Dadd, "dadd", Special, 0x2C, RdRsRt, kWritesRd)            \
    X(Daddu, "daddu", Special, 0x2D, RdRsRt, kWritesRd)          \
    X(Dsub, "dsub", Special, 0x2E, RdRsRt, kWritesRd)            \
    X(Dsubu, "dsubu", Special, 0x2F, RdRsRt, kWritesRd)          \
    X(Tge, "tge", Special, 0x30, Trap, 0)                        \
    X(Tgeu, "tgeu", Special, 0x31, Trap, 0)                      \
    X(Tlt, "tlt", Special, 0x32, Trap, 0)                        \
    X(Tltu, "tltu", Special, 0x33, Trap, 0)                      \
    X(Teq, "teq", Special, 0x34, Trap, 0)                        \
    X(Tne, "tne", Special, 0x36, Trap, 0)                        \
    X(Dsll, "dsll", Special, 0x38, RdRtSa, kWritesRd)            \
    X(Dsrl, "dsrl", Special, 0x3A, RdRtSa, kWritesRd)            \
    X(Dsra, "dsra", Special, 0x3B, RdRtSa, kWritesRd)            \
    X(Dsll32, "dsll32", Special, 0x3C, RdRtSa, kWritesRd)        \
    X(Dsrl32, "dsrl32", Special, 0x3E, RdRtSa, kWritesRd)        \
    X(Dsra32, "dsra32", Special, 0x3F, RdRtSa, kWritesRd)        \
    /* REGIMM: rt field */                                       \
    X(Bltz, "bltz", Regimm, 0x00, BranchRs, kBranch)             \
    X(Bgez, "bgez", Regimm, 0x01, BranchRs, kBranch)             \
    X(Bltzl, "bltzl", Regimm, 0x02, BranchRs, kBranch)           \
    X(Bgezl, "bgezl", Regimm, 0x03, BranchRs, kBranch)           \
    X(Tgei, "tgei", Regimm, 0x08, RsImmSigned, 0)                \
    X(Tgeiu, "tgeiu", Regimm, 0x09, RsImmSigned, 0)              \
    X(Tlti, "tlti", Regimm, 0x0A, RsImmSigned, 0)                \
    X(Tltiu, "tltiu", Regimm, 0x0B, RsImmSigned, 0)              \
    X(Teqi, "teqi", Regimm, 0x0C, RsImmSigned, 0)                \
    X(Tnei, "tnei", Regimm, 0x0E, RsImmSigned, 0)                \
    X(Bltzal, "bltzal", Regimm, 0x10, BranchRs, kBranch)         \
    X(Bgezal, "bgezal", Regimm, 0x11, BranchRs, kBranch)         \
    X(Bltzall, "bltzall", Regimm, 0x12, BranchRs, kBranch)       \
    X(Bgezall, "bgezall", Regimm, 0x13, BranchRs, kBranch)       \
    /* COP0: rs field, branch rt field, function field */        \
    X(Mfc0, "mfc0", Cop0, 0x00, RtCop0, kWritesRt)               \
    X(Dmfc0, "dmfc0", Cop0, 0x01, RtCop0, kWritesRt)             \
    X(Cfc0, "cfc0", Cop0, 0x02, RtCop0, kWritesRt)               \
    X(Mtc0, "mtc0", Cop0, 0x04, RtCop0, 0)                       \
    X(Dmtc0, "dmtc0", Cop0, 0x05, RtCop0, 0)                     \
    X(Ctc0, "ctc0", Cop0, 0x06, RtCop0, 0)                       \
    X(Bc0f, "bc0f", Cop0Branch, 0x00, Branch, kBranch)           \
    X(Bc0t, "bc0t", Cop0Branch, 0x01, Branch, kBranch)           \
    X(Bc0fl, "bc0fl", Cop0Branch, 0x02, Branch, kBranch)         \
    X(Bc0tl, "bc0tl", Cop0Branch, 0x03, Branch, kBranch)         \
    X(Tlbr, "tlbr", Cop0Function, 0x01, None, 0)                 \
    X(Tlbwi, "tlbwi", Cop0Function, 0x02, None, 0)               \
    X(Tlbwr, "tlbwr", Cop0Function, 0x06, None, 0)               \
    X(Tlbp, "tlbp", Cop0Function, 0x08, None, 0)                 \
    X(Eret, "eret", Cop0Function, 0x18, None, 0)                 \
    /* COP1: rs field, branch rt field */                        \
    X(Mfc1, "mfc1", Cop1, 0x00, RtFs, kWritesRt)                 \
    X(Dmfc1, "dmfc1", Cop1, 0x01, RtFs, kWritesRt)               \
    X(Cfc1, "cfc1", Cop1, 0x02, RtFpuControl, kWritesRt)         \
    X(Mtc1, "mtc1", Cop1, 0x04, RtFs, 0)                         \
    X(Dmtc1, "dmtc1", Cop1, 0x05, RtFs, 0)                       \
    X(Ctc1, "ctc1", Cop1, 0x06, RtFpuControl, 0)                 \
    X(Bc1f, "bc1f", Cop1Branch, 0x00, Branch, kBranch)           \
    X(Bc1t, "bc1t", Cop1Branch, 0x01, Branch, kBranch)           \
    X(Bc1fl, "bc1fl", Cop1Branch, 0x02, Branch, kBranch)         \
    X(Bc1tl, "bc1tl", Cop1Branch, 0x03, Branch, kBranch)         \
    /* COP1 single and double formats: function field */         \
    TRANSMUTE_FLOAT_FORMAT(X, S, "s", Cop1Single)                \
    TRANSMUTE_FLOAT_FORMAT(X, D, "d", Cop1Double)                \
    X(CvtDS, "cvt.d.s", Cop1Single, 0x21, FdFs, 0)               \
    X(CvtSD, "cvt.s.d", Cop1Double, 0x20, FdFs, 0)               \
    /* COP1 word and long formats */                             \
    X(CvtSW, "cvt.s.w", Cop1Word, 0x20, FdFs, 0)                 \
    X(CvtDW, "cvt.d.w", Cop1Word, 0x21, FdFs, 0)                 \
    X(CvtSL, "cvt.s.l", Cop1Long, 0x20, FdFs, 0)                 \
    X(CvtDL, "cvt.d.l", Cop1Long, 0x21, FdFs, 0)                 \
    /* COP2: rs field, branch rt field, coprocessor operation */ \
    X(Mfc2, "mfc2", Cop2, 0x00, RtCop2, kWritesRt)               \
    X(Dmfc2, "dmfc2", Cop2, 0x01, RtCop2, kWritesRt)             \
    X(Cfc2, "cfc2", Cop2, 0x02, RtCop2, kWritesRt)               \
    X(Mtc2, "mtc2", Cop2, 0x04, RtCop2, 0)                       \
    X(Dmtc2, "dmtc2", Cop2, 0x05, RtCop2, 0)                     \
    X(Ctc2, "ctc2", Cop2, 0x06, RtCop2, 0)                       \
    X(Bc2f, "bc2f", Cop2Branch, 0x00, Branch, kBranch)           \
    X(Bc2t, "bc2t", Cop2Branch, 0x01, Branch, kBranch)           \
    X(Bc2fl, "bc2fl", Cop2Branch, 0x02, Branch, kBranch)         \
    X(Bc2tl, "bc2tl", Cop2Branch, 0x03, Branch, kBranch)         \
    X(C2, "c2", Cop2Function, 0x00, Cop2Operation, 0)            \
    /* forms picked from a base instruction's operands */        \
    X(Nop, "nop", Pseudo, 0x00, None, 0)                         \
    X(B, "b", Pseudo, 0x00, Branch, kBranch)                     \
    X(Bal, "bal", Pseudo, 0x00, Branch, kBranch)                 \
    X(Beqz, "beqz", Pseudo, 0x00, BranchRs, kBranch)             \
    X(Bnez, "bnez", Pseudo, 0x00, BranchRs, kBranch)             \
    X(Move, "move", Pseudo, 0x00, RdRs, kWritesRd)               \
    X(Not, "not", Pseudo, 0x00, RdRs, kWritesRd)                 \
    X(Negu, "negu", Pseudo, 0x00, RdRt, kWritesRd)

// The operations shared by the single and double formats, and their sixteen compare conditions.
#define TRANSMUTE_FLOAT_FORMAT(X, F, f, enc)       \
    X(Add##F, "add." f, enc, 0x00, FdFsFt, 0)      \
    X(Sub##F, "sub." f, enc, 0x01, FdFsFt, 0)      \
    X(Mul##F, "mul." f, enc, 0x02, FdFsFt, 0)      \
    X(Div##F, "div." f, enc, 0x03, FdFsFt, 0)      \
    X(Sqrt##F, "sqrt." f, enc, 0x04, FdFs, 0)      \
    X(Abs##F, "abs." f, enc, 0x05, FdFs, 0)        \
    X(Mov##F, "mov." f, enc, 0x06, FdFs, 0)        \
    X(Neg##F, "neg." f, enc, 0x07, FdFs, 0)        \
    X(RoundL##F, "round.l." f, enc, 0x08, FdFs, 0) \
    X(TruncL##F, "trunc.l." f, enc, 0x09, FdFs, 0) \
    X(CeilL##F, "ceil.l." f, enc, 0x0A, FdFs, 0)   \
    X(FloorL##F, "floor.l." f, enc, 0x0B, FdFs, 0) \
    X(RoundW##F, "round.w." f, enc, 0x0C, FdFs, 0) \
    X(TruncW##F, "trunc.w." f, enc, 0x0D, FdFs, 0) \
    X(CeilW##F, "ceil.w." f, enc, 0x0E, FdFs, 0)   \
    X(FloorW##F, "floor.w." f, enc, 0x0F, FdFs, 0) \
    X(CvtW##F, "cvt.w." f, enc, 0x24, FdFs, 0)     \
    X(CvtL##F, "cvt.l." f, enc, 0x25, FdFs, 0)     \
    X(CF##F, "c.f." f, enc, 0x30, FsFt, 0)         \
    X(CUn##F, "c.un." f, enc, 0x31, FsFt, 0)       \
    X(CEq##F, "c.eq." f, enc, 0x32, FsFt, 0)       \
    X(CUeq##F, "c.ueq." f, enc, 0x33, FsFt, 0)     \
    X(COlt##F, "c.olt." f, enc, 0x34, FsFt, 0)     \
    X(CUlt##F, "c.ult." f, enc, 0x35, FsFt, 0)     \
    X(COle##F, "c.ole." f, enc, 0x36, FsFt, 0)     \
    X(CUle##F, "c.ule." f, enc, 0x37, FsFt, 0)     \
    X(CSf##F, "c.sf." f, enc, 0x38, FsFt, 0)       \
    X(CNgle##F, "c.ngle." f, enc, 0x39, FsFt, 0)   \
    X(CSeq##F, "c.seq." f, enc, 0x3A, FsFt, 0)     \
    X(CNgl##F, "c.ngl." f, enc, 0x3B, FsFt, 0)     \
    X(CLt##F, "c.lt." f, enc, 0x3C, FsFt, 0)       \
    X(CNge##F, "c.nge." f, enc, 0x3D, FsFt, 0)     \
    X(CLe##F, "c.le." f, enc, 0x3E, FsFt, 0)       \
    X(CNgt##F, "c.ngt." f, enc, 0x3F, FsFt, 0)
