RECOMP_FUNC void hand_written(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x800001E0: mult a0,a1
    result = S64(S32(ctx->r4)) * S64(S32(ctx->r5)); lo = S32(result >> 0); hi = S32(result >> 32);
    // 0x800001E4: multu a0,a1
    result = U64(U32(ctx->r4)) * U64(U32(ctx->r5)); lo = S32(result >> 0); hi = S32(result >> 32);
    // 0x800001E8: dmult a0,a1
    DMULT(S64(ctx->r4), S64(ctx->r5), &lo, &hi);
    // 0x800001EC: dmultu a0,a1
    DMULTU(U64(ctx->r4), U64(ctx->r5), &lo, &hi);
    // 0x800001F0: div zero,a0,a1
    lo = S32(S64(S32(ctx->r4)) / S64(S32(ctx->r5))); hi = S32(S64(S32(ctx->r4)) % S64(S32(ctx->r5)));
    // 0x800001F4: divu zero,a0,a1
    lo = S32(U32(ctx->r4) / U32(ctx->r5)); hi = S32(U32(ctx->r4) % U32(ctx->r5));
    // 0x800001F8: ddiv zero,a0,a1
    DDIV(S64(ctx->r4), S64(ctx->r5), &lo, &hi);
    // 0x800001FC: ddivu zero,a0,a1
    DDIVU(U64(ctx->r4), U64(ctx->r5), &lo, &hi);
    // 0x80000200: break
    do_break(2147484160);
    // 0x80000204: mfc0 t0,$12
    ctx->r8 = cop0_status_read(ctx);
    // 0x80000208: mtc0 t0,$12
    cop0_status_write(ctx, ctx->r8);    // 0x8000020C: cfc1 t1,c1_fcsr
    ctx->r9 = get_cop1_cs();
    // 0x80000210: ctc1 t1,c1_fcsr
    set_cop1_cs(ctx->r9);
    // 0x80000214: nop

    // 0x80000218: syscall
    recomp_syscall_handler(rdram, ctx, 0x80000218);
    return;
;}
