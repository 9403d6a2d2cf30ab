@ Stand-in stat routines for the stats core's tests, linked at 0x08018000 and
@ placed at the routine addresses of the supported builds. Each routine takes
@ a unit record in r0 and returns in r0:
@     its own unit byte + the character's number + the byte at BONUS_ADDR
@ unless the unit's byte +27 (SELECT) picks a misbehaviour.

        .syntax unified
        .cpu arm7tdmi
        .thumb
        .text

        .equ BONUS_ADDR, 0x02000010
        .equ SELECT, 27
        .equ HALTCNT, 0x04000301

@ A 52-byte character or class record whose number byte (+4) is `number`.
        .macro record number
        .word 0
        .byte \number, 0, 0, 0
        .space 44
        .endm

@ Characters 1 to 8 at 0x08018000.
        .org 0x0000
        record 1
        record 2
        record 3
        record 4
        record 5
        record 6
        record 7
        record 8

@ Classes 0x21 to 0x28 at 0x08018200.
        .org 0x0200
        record 0x21
        record 0x22
        record 0x23
        record 0x24
        record 0x25
        record 0x26
        record 0x27
        record 0x28

@ One entry per stat: r3 = stat index, r0 = the unit byte it starts from.
        .macro stat_entry index, offset
        push {r4, r5, lr}
        movs r4, r0
        ldrb r0, [r4, #\offset]
        movs r3, #\index
        b common
        .endm

        .org 0x1190
        .thumb_func
stat_hp:  stat_entry 8, 18
        .org 0x11B0
        .thumb_func
stat_pow: stat_entry 0, 0x14
        .org 0x11D0
        .thumb_func
stat_skl: stat_entry 1, 0x15
        .org 0x1210
        .thumb_func
stat_spd: stat_entry 2, 0x16
        .org 0x1224
        .thumb_func
stat_mov: stat_entry 7, 29
        .org 0x1250
        .thumb_func
stat_def: stat_entry 4, 0x17
        .org 0x1270
        .thumb_func
stat_res: stat_entry 5, 0x18
        .org 0x1284
        .thumb_func
stat_con: stat_entry 6, 26
        .org 0x1298
        .thumb_func
stat_lck: stat_entry 3, 0x19

        .align 2
common:
        ldr r1, [r4, #0]
        ldrb r1, [r1, #4]
        adds r0, r0, r1
        ldr r2, =BONUS_ADDR
        ldrb r2, [r2]
        adds r0, r0, r2
        ldrb r5, [r4, #SELECT]
        cmp r5, #1
        beq spin
        cmp r5, #2
        beq stack_off
        cmp r5, #3
        beq halt
        cmp r5, #4
        beq too_big
        cmp r5, #5
        beq at_max
        cmp r5, #6
        beq leave_areas
        cmp r5, #7
        beq stack_away
        cmp r5, #8
        beq build1_marks
        cmp r5, #9
        beq cleared_u16
        cmp r5, #10
        beq hp_too_big
done:
        pop {r4, r5}
        pop {r1}
        bx r1

@ 1: never returns.
spin:
        b spin
@ 2: returns with the stack one word below where it started.
stack_off:
        pop {r4, r5}
        pop {r1}
        sub sp, sp, #4
        bx r1
@ 3: halts the CPU, then returns normally.
halt:
        ldr r2, =HALTCNT
        movs r3, #0
        strb r3, [r2]
        b done
@ 4: one above the largest believable total.
too_big:
        ldr r0, =1000
        b done
@ 5: the largest believable total.
at_max:
        ldr r0, =999
        b done
@ 6: finishes in EWRAM, where the tests place a copy of the epilogue that
@ would return properly.
leave_areas:
        ldr r1, =0x02000101
        bx r1
@ 7: moves the stack out of its window for one instruction, then back.
stack_away:
        mov r2, sp
        ldr r1, =0x03000100
        mov sp, r1
        mov sp, r2
        b done
@ 8: what build 1's extra pre-writes leave: the byte plus both words.
build1_marks:
        ldr r2, =0x02026BC7
        ldrb r0, [r2]
        ldr r2, =0x02026BB0
        ldr r1, [r2]
        adds r0, r0, r1
        ldr r2, =0x02026BC8
        ldr r1, [r2]
        adds r0, r0, r1
        b done
@ 9: the word every routine call clears, plus one.
cleared_u16:
        ldr r2, =0x0203A4D4
        ldrh r0, [r2]
        adds r0, r0, #1
        b done
@ 10: only the HP routine (the last one run) answers too much.
hp_too_big:
        cmp r3, #8
        bne done
        b too_big

        .ltorg
