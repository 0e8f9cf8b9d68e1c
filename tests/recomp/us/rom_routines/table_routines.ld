/* One block at the game address given with --defsym=rom_routines_base=...: the code, then its
 * constants, loaded from the ROM together. */
ENTRY(rom_routines_base)
SECTIONS {
    . = rom_routines_base;
    .text : { *(.text .text.*) }
    rom_routines_code_end = .;
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) *(.bss .bss.*) *(COMMON) }
    rom_routines_end = .;
    /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.gnu.attributes) *(.mdebug.*) *(.note.*) *(.eh_frame*) }
}
