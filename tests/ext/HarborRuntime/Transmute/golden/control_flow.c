RECOMP_FUNC void shape_beq(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000008: beq a0,a1,L_80000014
    if (ctx->r4 == ctx->r5) {
        // 0x8000000C: addiu v0,zero,1
        ctx->r2 = ADD32(0, 0X1);
            goto L_80000014;
    }
    // 0x8000000C: addiu v0,zero,1
    ctx->r2 = ADD32(0, 0X1);
    // 0x80000010: addiu v0,zero,2
    ctx->r2 = ADD32(0, 0X2);
L_80000014:
    // 0x80000014: jr ra
    // 0x80000018: nop

    return;
    // 0x80000018: nop

;}
RECOMP_FUNC void shape_beql(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x8000001C: beql a0,a1,L_80000028
    if (ctx->r4 == ctx->r5) {
        // 0x80000020: addiu v0,zero,1
        ctx->r2 = ADD32(0, 0X1);
            goto L_80000028;
    }
    goto skip_0;
    // 0x80000020: addiu v0,zero,1
    ctx->r2 = ADD32(0, 0X1);
    skip_0:
    // 0x80000024: addiu v0,zero,2
    ctx->r2 = ADD32(0, 0X2);
L_80000028:
    // 0x80000028: jr ra
    // 0x8000002C: nop

    return;
    // 0x8000002C: nop

;}
RECOMP_FUNC void shape_bgezal(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000030: bgezal a0,L_80000000
    if (SIGNED(ctx->r4) >= 0) {
        // 0x80000034: addiu a0,zero,1
    ctx->r4 = ADD32(0, 0X1);
    callee(rdram, ctx);
        goto after_0;
    }
    // 0x80000034: addiu a0,zero,1
    ctx->r4 = ADD32(0, 0X1);
    after_0:
    // 0x80000038: jr ra
    // 0x8000003C: nop

    return;
    // 0x8000003C: nop

;}
RECOMP_FUNC void shape_j_inside(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000058: j L_80000064
    // 0x8000005C: addiu v0,zero,1
    ctx->r2 = ADD32(0, 0X1);
        goto L_80000064;
    // 0x8000005C: addiu v0,zero,1
    ctx->r2 = ADD32(0, 0X1);
    // 0x80000060: addiu v0,zero,2
    ctx->r2 = ADD32(0, 0X2);
L_80000064:
    // 0x80000064: jr ra
    // 0x80000068: nop

    return;
    // 0x80000068: nop

;}
RECOMP_FUNC void branch_to_first(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
L_800000B8:
    // 0x800000B8: addiu a0,a0,-1
    ctx->r4 = ADD32(ctx->r4, -0X1);
    // 0x800000BC: bne a0,zero,L_800000B8
    if (ctx->r4) {
        // 0x800000C0: nop
    
            goto L_800000B8;
    }
    // 0x800000C0: nop

    // 0x800000C4: jr ra
    // 0x800000C8: nop

    return;
    // 0x800000C8: nop

;}
RECOMP_FUNC void two_targets(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x800000CC: beq a0,zero,L_800000DC
    if (!ctx->r4) {
        // 0x800000D0: nop
    
            goto L_800000DC;
    }
    // 0x800000D0: nop

    // 0x800000D4: beq a1,zero,L_800000E0
    if (!ctx->r5) {
        // 0x800000D8: nop
    
            goto L_800000E0;
    }
    // 0x800000D8: nop

L_800000DC:
    // 0x800000DC: addiu v0,zero,1
    ctx->r2 = ADD32(0, 0X1);
L_800000E0:
    // 0x800000E0: jr ra
    // 0x800000E4: nop

    return;
    // 0x800000E4: nop

;}
RECOMP_FUNC void likely_last(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
L_80000100:
    // 0x80000100: addiu v0,v0,1
    ctx->r2 = ADD32(ctx->r2, 0X1);
    // 0x80000104: beql a0,a1,L_80000100
    if (ctx->r4 == ctx->r5) {
                goto L_80000100;
    }
;}
RECOMP_FUNC void jump_to_self(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
L_80000108:
    // 0x80000108: j L_80000108
    pause_self(rdram);
    // 0x8000010C: nop

;}
RECOMP_FUNC void shape_jump_table(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x8000006C: sltiu at,a0,3
    ctx->r1 = ctx->r4 < 0X3 ? 1 : 0;
    // 0x80000070: beq at,zero,L_800000A4
    if (!ctx->r1) {
        // 0x80000074: sll t0,a0,0x2
        ctx->r8 = S32(ctx->r4 << 2);
            goto L_800000A4;
    }
    // 0x80000074: sll t0,a0,0x2
    ctx->r8 = S32(ctx->r4 << 2);
    // 0x80000078: lui at,0x8000
    ctx->r1 = S32(RELOC_HI16(0, 0XAC) << 16);
    // 0x8000007C: addu at,at,t0
    gpr jr_addend_80000084 = ctx->r8;
    ctx->r1 = ADD32(ctx->r1, ctx->r8);
    // 0x80000080: lw t1,172(at)
    ctx->r9 = ADD32(ctx->r1, (int16_t)RELOC_LO16(0, 0XAC));
    // 0x80000084: jr t1
    // 0x80000088: nop

    switch (jr_addend_80000084 >> 2) {
        case 0: goto L_8000008C; break;
        case 1: goto L_80000094; break;
        case 2: goto L_8000009C; break;
        default: switch_error(__func__, 0x80000084, 0x800000AC);
    }
    // 0x80000088: nop

L_8000008C:
    // 0x8000008C: jr ra
    // 0x80000090: addiu v0,zero,10
    ctx->r2 = ADD32(0, 0XA);
    return;
    // 0x80000090: addiu v0,zero,10
    ctx->r2 = ADD32(0, 0XA);
L_80000094:
    // 0x80000094: jr ra
    // 0x80000098: addiu v0,zero,11
    ctx->r2 = ADD32(0, 0XB);
    return;
    // 0x80000098: addiu v0,zero,11
    ctx->r2 = ADD32(0, 0XB);
L_8000009C:
    // 0x8000009C: jr ra
    // 0x800000A0: addiu v0,zero,12
    ctx->r2 = ADD32(0, 0XC);
    return;
    // 0x800000A0: addiu v0,zero,12
    ctx->r2 = ADD32(0, 0XC);
L_800000A4:
    // 0x800000A4: jr ra
    // 0x800000A8: addiu v0,zero,0
    ctx->r2 = ADD32(0, 0X0);
    return;
    // 0x800000A8: addiu v0,zero,0
    ctx->r2 = ADD32(0, 0X0);
;}
