/* The C runtime the recompiler's C text is written against, reduced to what the tests need:
   registers in a context, emulated memory word-swapped at 0x80000000, and the services as
   functions the tests define. */
#ifndef TRANSMUTE_C_RUNTIME_H
#define TRANSMUTE_C_RUNTIME_H

#include <math.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Word results are kept sign-extended to 64 bits: the address 0x80010000 is held as
   0xFFFFFFFF80010000. */
typedef uint64_t gpr;

/* The views share the same eight bytes. On a little-endian host fl and u32l are the low half of
   u64, and fl_high and u32h the high half. */
typedef union {
  double d;
  struct { float fl; float fl_high; };
  struct { uint32_t u32l; uint32_t u32h; };
  uint64_t u64;
} fpr;

typedef struct {
  gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15,
      r16, r17, r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
  fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
      f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
  uint64_t hi, lo;
  /* Must be set before code that uses odd float registers runs; the tests point it at f0.u32h.
     Each fpr spans two uint32_t, so register 3 at index 4 lands on f2.u32h. */
  uint32_t* f_odd;
} recomp_context;

typedef void (*recomp_func_t)(uint8_t* rdram, recomp_context* ctx);

#define RECOMP_FUNC

#define S32(x) ((int64_t)(int32_t)(x))
#define U32(x) ((uint64_t)(uint32_t)(x))
#define S64(x) ((int64_t)(x))
#define U64(x) ((uint64_t)(x))
#define SIGNED(x) ((int64_t)(x))
/* The sum is unsigned, so it wraps without undefined behaviour before the sign extension:
   0x7FFFFFFF + 1 gives 0xFFFFFFFF80000000. */
#define ADD32(a, b) S32((uint32_t)(a) + (uint32_t)(b))
#define SUB32(a, b) S32((uint32_t)(a) - (uint32_t)(b))
#define MUL_S(a, b) ((a) * (b))
#define MUL_D(a, b) ((a) * (b))
#define DIV_S(a, b) ((a) / (b))
#define DIV_D(a, b) ((a) / (b))

/* Each aligned word in host order at its own address. */
#define MEM_OFFSET(off, base) ((uint32_t)((base) + (off)) - 0x80000000u)
/* Offset and base are only added, so generated text may pass them in either order. Cutting the sum
   to 32 bits drops the sign extension of an address held in a register. */
#define MEM_W(off, base) (*(int32_t*)(rdram + MEM_OFFSET(off, base)))
#define MEM_WU(off, base) (*(uint32_t*)(rdram + MEM_OFFSET(off, base)))
/* The exclusive or finds the big-endian half inside a little-endian word: for 0x11223344 at offset
   0, the half at address 0 is 0x1122, stored at host offset 2. Bytes use 3 in the same way. */
#define MEM_H(off, base) (*(int16_t*)(rdram + (MEM_OFFSET(off, base) ^ 2)))
#define MEM_HU(off, base) (*(uint16_t*)(rdram + (MEM_OFFSET(off, base) ^ 2)))
#define MEM_B(off, base) (*(int8_t*)(rdram + (MEM_OFFSET(off, base) ^ 3)))
#define MEM_BU(off, base) (*(uint8_t*)(rdram + (MEM_OFFSET(off, base) ^ 3)))
/* The word at the lower address is the high half. A direct 64-bit read would swap the halves,
   since only the bytes within each word are in host order. */
#define LD(off, base) (((uint64_t)MEM_WU(off, base) << 32) | MEM_WU((off) + 4, base))
#define SD(val, off, base) (MEM_WU(off, base) = (uint32_t)((val) >> 32), MEM_WU((off) + 4, base) = (uint32_t)(val))
/* Loads take the old rt because bytes the access does not reach keep their value. The stores below
   take offset before base, the reverse of the loads. */
gpr do_lwl(uint8_t* rdram, gpr rt, gpr base, int32_t offset);
gpr do_lwr(uint8_t* rdram, gpr rt, gpr base, int32_t offset);
gpr do_ldl(uint8_t* rdram, gpr rt, gpr base, int32_t offset);
gpr do_ldr(uint8_t* rdram, gpr rt, gpr base, int32_t offset);
void do_swl(uint8_t* rdram, int32_t offset, gpr base, gpr value);
void do_swr(uint8_t* rdram, int32_t offset, gpr base, gpr value);
void do_sdl(uint8_t* rdram, int32_t offset, gpr base, gpr value);
void do_sdr(uint8_t* rdram, int32_t offset, gpr base, gpr value);

#define CVT_S_W(x) ((float)(int32_t)(x))
/* Rounds by the host's current mode, by default to nearest even, so 2.5 gives 2 and 3.5 gives 4;
   the TRUNC casts drop the fraction instead. */
#define CVT_W_S(x) ((int32_t)lrintf(x))
#define CVT_D_W(x) ((double)(int32_t)(x))
#define CVT_W_D(x) ((int32_t)lrint(x))
#define CVT_D_S(x) ((double)(x))
#define CVT_S_D(x) ((float)(x))
#define CVT_D_L(x) ((double)(int64_t)(x))
#define CVT_L_D(x) ((int64_t)llrint(x))
#define CVT_S_L(x) ((float)(int64_t)(x))
#define CVT_L_S(x) ((int64_t)llrintf(x))
#define TRUNC_W_S(x) ((int32_t)(x))
#define TRUNC_W_D(x) ((int32_t)(x))
#define TRUNC_L_S(x) ((int64_t)(x))
#define TRUNC_L_D(x) ((int64_t)(x))
#define CHECK_FR(ctx, n) ((void)(ctx), (void)(n))
#define NAN_CHECK(x) ((void)(x))
int get_cop1_cs(void);
void set_cop1_cs(uint32_t value);
void DDIV(int64_t a, int64_t b, uint64_t* lo, uint64_t* hi);
void DDIVU(uint64_t a, uint64_t b, uint64_t* lo, uint64_t* hi);
void DMULT(int64_t a, int64_t b, uint64_t* lo, uint64_t* hi);
void DMULTU(uint64_t a, uint64_t b, uint64_t* lo, uint64_t* hi);

/* Run-time load addresses of the mod's sections and of the host's. */
extern uint32_t local_section_addresses[];
extern uint32_t reference_section_addresses[];
/* Adding 0x8000 makes up for the low half being sign-extended when used. For 0x80128000 the high
   half is 0x8013 and the low half counts as -0x8000, and 0x80130000 - 0x8000 is the address again. */
#define RELOC_HI16(s, o) ((uint32_t)(((local_section_addresses[s] + (o)) + 0x8000) >> 16) & 0xFFFF)
#define RELOC_LO16(s, o) ((uint32_t)(local_section_addresses[s] + (o)) & 0xFFFF)
#define REF_RELOC_HI16(s, o) ((uint32_t)(((reference_section_addresses[s] + (o)) + 0x8000) >> 16) & 0xFFFF)
#define REF_RELOC_LO16(s, o) ((uint32_t)(reference_section_addresses[s] + (o)) & 0xFFFF)

recomp_func_t lookup_function(uint32_t vram);
/* Narrows a sign-extended register, so 0xFFFFFFFF80000000 is looked up as 0x80000000. */
#define LOOKUP_FUNC(x) lookup_function((uint32_t)(x))
extern uint32_t base_event_index;
void recomp_trigger_event(uint8_t* rdram, recomp_context* ctx, uint32_t event_index);
void recomp_syscall_handler(uint8_t* rdram, recomp_context* ctx, uint32_t vram);
void do_break(uint32_t vram);
void pause_self(uint8_t* rdram);
/* Reached when a table jump's index matches no entry: with two four-byte entries, byte offset 4 is
   the last one and 8 ends here. */
void switch_error(const char* function, uint32_t vram, uint32_t table_vram);
uint32_t cop0_status_read(recomp_context* ctx);
void cop0_status_write(recomp_context* ctx, uint32_t value);
#define TRACE_ENTRY()
#define TRACE_RETURN()

#ifdef __cplusplus
}
#endif

#endif
