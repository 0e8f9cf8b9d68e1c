# A checksum over a block of emulated memory: a0 = start, a1 = byte count; v0 = the sum.
        .set noreorder
        .text
        .type checksum, @function
checksum:
        addu $t0, $a0, $a1
        or $v0, $zero, $zero
1:      lw $t1, 0($a0)
        addiu $a0, $a0, 4
        sll $t2, $v0, 5
        srl $t3, $v0, 27
        or $v0, $t2, $t3
        bne $a0, $t0, 1b
        xor $v0, $v0, $t1
        jr $ra
        nop
        .size checksum, .-checksum
