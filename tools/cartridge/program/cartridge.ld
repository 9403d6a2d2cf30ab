/* The program lies in ROM where no fixed word of the game does; its data
 * lives in IWRAM below the game's active-unit word, and its large buffers in
 * EWRAM below the game's BG buffers. */
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY {
  ROM (rx) : ORIGIN = 0x08C00000, LENGTH = 0x00400000
  IWRAM (rwx) : ORIGIN = 0x03000000, LENGTH = 0x4E00
  EWRAM (rw) : ORIGIN = 0x0200A000, LENGTH = 0x18CA8
}

SECTIONS {
  .text : {
    KEEP(*(.entry))
    *(.text .text.*)
    *(.glue_7) *(.glue_7t) *(.vfp11_veneer) *(.v4_bx)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > ROM

  .data : {
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    __data_end = .;
  } > IWRAM AT> ROM
  __data_load = LOADADDR(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > IWRAM

  .ewram (NOLOAD) : {
    __ewram_start = .;
    *(.ewram .ewram.*)
    . = ALIGN(4);
    __ewram_end = .;
  } > EWRAM

  /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.comment) *(.ARM.attributes) *(.note*) }
}
