/* One section at the game address given with --defsym=corpus_base=...: its code first, then its
 * data (tables, constants, variables), all loaded from the ROM together. */
ENTRY(corpus_base)
SECTIONS {
    . = corpus_base;
    .text : { *(.text .text.*) }
    corpus_code_end = .;
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) *(.bss .bss.*) *(COMMON) }
    corpus_end = .;
    /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.gnu.attributes) *(.mdebug.*) *(.note.*) *(.eh_frame*) }
}
