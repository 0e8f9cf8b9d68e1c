RECOMP_FUNC void two_calls(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x800000E8: jal 0x80000000
    // 0x800000EC: nop

    callee(rdram, ctx);
        goto after_0;
    // 0x800000EC: nop

    after_0:
    // 0x800000F0: jal 0x80000000
    // 0x800000F4: addiu a0,zero,2
    ctx->r4 = ADD32(0, 0X2);
    callee(rdram, ctx);
        goto after_1;
    // 0x800000F4: addiu a0,zero,2
    ctx->r4 = ADD32(0, 0X2);
    after_1:
    // 0x800000F8: jr ra
    // 0x800000FC: nop

    return;
    // 0x800000FC: nop

;}
RECOMP_FUNC void tail_beq(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000110: beq a0,zero,L_80000120
    if (!ctx->r4) {
            // 0x80000114: nop

    tail_target(rdram, ctx);
    return;
    }
    // 0x80000114: nop

    // 0x80000118: jr ra
    // 0x8000011C: nop

    return;
    // 0x8000011C: nop

;}
RECOMP_FUNC void tail_j(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000128: j L_80000120
    // 0x8000012C: addiu a0,zero,3
    ctx->r4 = ADD32(0, 0X3);
    tail_target(rdram, ctx);
    return;
    // 0x8000012C: addiu a0,zero,3
    ctx->r4 = ADD32(0, 0X3);
;}
RECOMP_FUNC void symbol_calls(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x8000017C: jal 0x80000000
    // 0x80000180: nop

    dep_func(rdram, ctx);
        goto after_0;
    // 0x80000180: nop

    after_0:
    // 0x80000184: jal 0x80000000
    // 0x80000188: nop

    host_func(rdram, ctx);
        goto after_1;
    // 0x80000188: nop

    after_1:
    // 0x8000018C: jal 0x80000000
    // 0x80000190: nop

    recomp_trigger_event(rdram, ctx, base_event_index + 0);
        goto after_2;
    // 0x80000190: nop

    after_2:
    // 0x80000194: jr ra
    // 0x80000198: nop

    return;
    // 0x80000198: nop

;}
RECOMP_FUNC void static_call(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000148: jal 0x80000174
    // 0x8000014C: nop

    static_0_80000174(rdram, ctx);
        goto after_0;
    // 0x8000014C: nop

    after_0:
    // 0x80000150: jal 0x80000174
    // 0x80000154: nop

    static_0_80000174(rdram, ctx);
        goto after_1;
    // 0x80000154: nop

    after_1:
    // 0x80000158: jr ra
    // 0x8000015C: nop

    return;
    // 0x8000015C: nop

;}
RECOMP_FUNC void registers(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x800001AC: jalr t9
    // 0x800001B0: nop

    LOOKUP_FUNC(ctx->r25)(rdram, ctx);
        goto after_0;
    // 0x800001B0: nop

    after_0:
    // 0x800001B4: jr t9
    // 0x800001B8: nop

    LOOKUP_FUNC(ctx->r25)(rdram, ctx);
    return;
    // 0x800001B8: nop

;}
RECOMP_FUNC void call_relocated_slot(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x80000244: lui a0,0x8001
    ctx->r4 = S32(RELOC_HI16(1, 0X0) << 16);
    // 0x80000248: jal 0x80000000
    // 0x8000024C: addiu a0,a0,0
    ctx->r4 = ADD32(ctx->r4, (int16_t)RELOC_LO16(1, 0X0));
    callee(rdram, ctx);
        goto after_0;
    // 0x8000024C: addiu a0,a0,0
    ctx->r4 = ADD32(ctx->r4, (int16_t)RELOC_LO16(1, 0X0));
    after_0:
    // 0x80000250: jr ra
    // 0x80000254: nop

    return;
    // 0x80000254: nop

;}
