@ Entry from the branch at the ROM's first word, and the interrupt handler
@ the BIOS calls through its vector at 0x03007FFC.
    .syntax unified
    .section .entry, "ax"
    .arm
    .global _start
_start:
    mov r0, #0x12               @ IRQ mode: its own stack
    msr cpsr_c, r0
    ldr sp, =0x03007FA0
    mov r0, #0x1F               @ system mode for the program
    msr cpsr_c, r0
    ldr sp, =0x03007F00
    ldr r0, =__data_load        @ initialised data into IWRAM
    ldr r1, =__data_start
    ldr r2, =__data_end
1:  cmp r1, r2
    ldrlo r3, [r0], #4
    strlo r3, [r1], #4
    blo 1b
    mov r3, #0
    ldr r1, =__bss_start        @ zeroed data in IWRAM
    ldr r2, =__bss_end
2:  cmp r1, r2
    strlo r3, [r1], #4
    blo 2b
    ldr r1, =__ewram_start      @ and the program's own EWRAM
    ldr r2, =__ewram_end
3:  cmp r1, r2
    strlo r3, [r1], #4
    blo 3b
    ldr r0, =cart_main
    mov lr, pc
    bx r0
4:  b 4b

    .global irq_entry
    .align 2
irq_entry:
    mov r0, #0x04000000
    add r0, r0, #0x200
    ldr r1, [r0]                @ IE in the low half, IF in the high half
    and r1, r1, r1, lsr #16     @ the requests that are enabled
    strh r1, [r0, #2]           @ acknowledge them
    ldr r0, =0x03007FF8         @ and tell IntrWait which came
    ldrh r2, [r0]
    orr r2, r2, r1
    strh r2, [r0]
    bx lr
    .pool
