RECOMP_FUNC void all_operations(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x800003E8: lui t0,0x1234
    ctx->r8 = S32(0X1234 << 16);
    // 0x800003EC: mthi t0
    hi = ctx->r8;
    // 0x800003F0: mtlo t0
    lo = ctx->r8;
    // 0x800003F4: mfhi t0
    ctx->r8 = hi;
    // 0x800003F8: mflo t0
    ctx->r8 = lo;
    // 0x800003FC: mtc1 t0,$f1
    ctx->f_odd[(1 - 1) * 2] = ctx->r8;
    // 0x80000400: mfc1 t0,$f3
    ctx->r8 = (int32_t)ctx->f_odd[(3 - 1) * 2];
    // 0x80000404: dmtc1 t0,$f2
    ctx->f2.u64 = ctx->r8;
    // 0x80000408: dmfc1 t0,$f2
    ctx->r8 = ctx->f2.u64;
    // 0x8000040C: mov.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.fl = ctx->f2.fl;
    // 0x80000410: mov.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.d = ctx->f2.d;
    // 0x80000414: neg.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.fl); 
    ctx->f0.fl = -ctx->f2.fl;
    // 0x80000418: neg.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.d); 
    ctx->f0.d = -ctx->f2.d;
    // 0x8000041C: abs.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.fl); 
    ctx->f0.fl = fabsf(ctx->f2.fl);
    // 0x80000420: abs.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.d); 
    ctx->f0.d = fabs(ctx->f2.d);
    // 0x80000424: sqrt.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.fl); 
    ctx->f0.fl = sqrtf(ctx->f2.fl);
    // 0x80000428: sqrt.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.d); 
    ctx->f0.d = sqrt(ctx->f2.d);
    // 0x8000042C: cvt.s.w $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.fl = CVT_S_W(ctx->f2.u32l);
    // 0x80000430: cvt.w.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = CVT_W_S(ctx->f2.fl);
    // 0x80000434: cvt.d.w $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.d = CVT_D_W(ctx->f2.u32l);
    // 0x80000438: cvt.w.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = CVT_W_D(ctx->f2.d);
    // 0x8000043C: cvt.d.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.fl); 
    ctx->f0.d = CVT_D_S(ctx->f2.fl);
    // 0x80000440: cvt.s.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.d); 
    ctx->f0.fl = CVT_S_D(ctx->f2.d);
    // 0x80000444: cvt.d.l $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.d = CVT_D_L(ctx->f2.u64);
    // 0x80000448: cvt.l.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.d); 
    ctx->f0.u64 = CVT_L_D(ctx->f2.d);
    // 0x8000044C: cvt.s.l $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.fl = CVT_S_L(ctx->f2.u64);
    // 0x80000450: cvt.l.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    NAN_CHECK(ctx->f2.fl); 
    ctx->f0.u64 = CVT_L_S(ctx->f2.fl);
    // 0x80000454: trunc.w.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = TRUNC_W_S(ctx->f2.fl);
    // 0x80000458: trunc.w.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = TRUNC_W_D(ctx->f2.d);
    // 0x8000045C: round.w.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = lroundf(ctx->f2.fl);
    // 0x80000460: round.w.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = lround(ctx->f2.d);
    // 0x80000464: ceil.w.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = S32(ceilf(ctx->f2.fl));
    // 0x80000468: ceil.w.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = S32(ceil(ctx->f2.d));
    // 0x8000046C: floor.w.s $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = S32(floorf(ctx->f2.fl));
    // 0x80000470: floor.w.d $f0,$f2
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    ctx->f0.u32l = S32(floor(ctx->f2.d));
    // 0x80000474: addu t0,t1,t2
    ctx->r8 = ADD32(ctx->r9, ctx->r10);
    // 0x80000478: add t0,t1,t2
    ctx->r8 = ADD32(ctx->r9, ctx->r10);
    // 0x8000047C: subu t0,t1,t2
    ctx->r8 = SUB32(ctx->r9, ctx->r10);
    // 0x80000480: sub t0,t1,t2
    ctx->r8 = SUB32(ctx->r9, ctx->r10);
    // 0x80000484: daddu t0,t1,t2
    ctx->r8 = ctx->r9 + ctx->r10;
    // 0x80000488: dadd t0,t1,t2
    ctx->r8 = ctx->r9 + ctx->r10;
    // 0x8000048C: dsubu t0,t1,t2
    ctx->r8 = ctx->r9 - ctx->r10;
    // 0x80000490: dsub t0,t1,t2
    ctx->r8 = ctx->r9 - ctx->r10;
    // 0x80000494: and t0,t1,t2
    ctx->r8 = ctx->r9 & ctx->r10;
    // 0x80000498: or t0,t1,t2
    ctx->r8 = ctx->r9 | ctx->r10;
    // 0x8000049C: nor t0,t1,t2
    ctx->r8 = ~(ctx->r9 | ctx->r10);
    // 0x800004A0: xor t0,t1,t2
    ctx->r8 = ctx->r9 ^ ctx->r10;
    // 0x800004A4: slt t0,t1,t2
    ctx->r8 = SIGNED(ctx->r9) < SIGNED(ctx->r10) ? 1 : 0;
    // 0x800004A8: sltu t0,t1,t2
    ctx->r8 = ctx->r9 < ctx->r10 ? 1 : 0;
    // 0x800004AC: negu t0,t2
    ctx->r8 = SUB32(0, ctx->r10);
    // 0x800004B0: addi t0,t1,-5
    ctx->r8 = ADD32(ctx->r9, -0X5);
    // 0x800004B4: addiu t0,t1,-5
    ctx->r8 = ADD32(ctx->r9, -0X5);
    // 0x800004B8: daddi t0,t1,-5
    ctx->r8 = ctx->r9 + -0X5;
    // 0x800004BC: daddiu t0,t1,-5
    ctx->r8 = ctx->r9 + -0X5;
    // 0x800004C0: slti t0,t1,-5
    ctx->r8 = SIGNED(ctx->r9) < -0X5 ? 1 : 0;
    // 0x800004C4: sltiu t0,t1,-5
    ctx->r8 = ctx->r9 < -0X5 ? 1 : 0;
    // 0x800004C8: andi t0,t1,0x8001
    ctx->r8 = ctx->r9 & 0X8001;
    // 0x800004CC: ori t0,t1,0x8001
    ctx->r8 = ctx->r9 | 0X8001;
    // 0x800004D0: xori t0,t1,0x8001
    ctx->r8 = ctx->r9 ^ 0X8001;
    // 0x800004D4: sllv t0,t1,t2
    ctx->r8 = S32(ctx->r9 << (ctx->r10 & 31));
    // 0x800004D8: dsllv t0,t1,t2
    ctx->r8 = ctx->r9 << (ctx->r10 & 63);
    // 0x800004DC: srlv t0,t1,t2
    ctx->r8 = S32(U32(ctx->r9) >> (ctx->r10 & 31));
    // 0x800004E0: dsrlv t0,t1,t2
    ctx->r8 = ctx->r9 >> (ctx->r10 & 63);
    // 0x800004E4: srav t0,t1,t2
    ctx->r8 = S32(SIGNED(ctx->r9) >> (ctx->r10 & 31));
    // 0x800004E8: dsrav t0,t1,t2
    ctx->r8 = SIGNED(ctx->r9) >> (ctx->r10 & 63);
    // 0x800004EC: sll t0,t1,0x3
    ctx->r8 = S32(ctx->r9 << 3);
    // 0x800004F0: dsll t0,t1,0x3
    ctx->r8 = ctx->r9 << 3;
    // 0x800004F4: dsll32 t0,t1,0x3
    ctx->r8 = ctx->r9 << (3 + 32);
    // 0x800004F8: srl t0,t1,0x3
    ctx->r8 = S32(U32(ctx->r9) >> 3);
    // 0x800004FC: dsrl t0,t1,0x3
    ctx->r8 = ctx->r9 >> 3;
    // 0x80000500: dsrl32 t0,t1,0x3
    ctx->r8 = ctx->r9 >> (3 + 32);
    // 0x80000504: sra t0,t1,0x3
    ctx->r8 = S32(SIGNED(ctx->r9) >> 3);
    // 0x80000508: dsra t0,t1,0x3
    ctx->r8 = SIGNED(ctx->r9) >> 3;
    // 0x8000050C: dsra32 t0,t1,0x3
    ctx->r8 = SIGNED(ctx->r9) >> (3 + 32);
    // 0x80000510: add.s $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.fl); NAN_CHECK(ctx->f4.fl); 
    ctx->f0.fl = ctx->f2.fl + ctx->f4.fl;
    // 0x80000514: add.d $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.d); NAN_CHECK(ctx->f4.d); 
    ctx->f0.d = ctx->f2.d + ctx->f4.d;
    // 0x80000518: sub.s $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.fl); NAN_CHECK(ctx->f4.fl); 
    ctx->f0.fl = ctx->f2.fl - ctx->f4.fl;
    // 0x8000051C: sub.d $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.d); NAN_CHECK(ctx->f4.d); 
    ctx->f0.d = ctx->f2.d - ctx->f4.d;
    // 0x80000520: mul.s $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.fl); NAN_CHECK(ctx->f4.fl); 
    ctx->f0.fl = MUL_S(ctx->f2.fl, ctx->f4.fl);
    // 0x80000524: mul.d $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.d); NAN_CHECK(ctx->f4.d); 
    ctx->f0.d = MUL_D(ctx->f2.d, ctx->f4.d);
    // 0x80000528: div.s $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.fl); NAN_CHECK(ctx->f4.fl); 
    ctx->f0.fl = DIV_S(ctx->f2.fl, ctx->f4.fl);
    // 0x8000052C: div.d $f0,$f2,$f4
    CHECK_FR(ctx, 0);
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    NAN_CHECK(ctx->f2.d); NAN_CHECK(ctx->f4.d); 
    ctx->f0.d = DIV_D(ctx->f2.d, ctx->f4.d);
    // 0x80000530: c.f.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000534: c.f.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000538: c.un.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x8000053C: c.un.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000540: c.eq.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl == ctx->f4.fl;
    // 0x80000544: c.eq.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d == ctx->f4.d;
    // 0x80000548: c.ueq.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl == ctx->f4.fl;
    // 0x8000054C: c.ueq.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d == ctx->f4.d;
    // 0x80000550: c.olt.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl < ctx->f4.fl;
    // 0x80000554: c.olt.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d < ctx->f4.d;
    // 0x80000558: c.ult.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl < ctx->f4.fl;
    // 0x8000055C: c.ult.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d < ctx->f4.d;
    // 0x80000560: c.ole.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl <= ctx->f4.fl;
    // 0x80000564: c.ole.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d <= ctx->f4.d;
    // 0x80000568: c.ule.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl <= ctx->f4.fl;
    // 0x8000056C: c.ule.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d <= ctx->f4.d;
    // 0x80000570: c.sf.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000574: c.sf.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000578: c.ngle.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x8000057C: c.ngle.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = 0;
    // 0x80000580: c.seq.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl == ctx->f4.fl;
    // 0x80000584: c.seq.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d == ctx->f4.d;
    // 0x80000588: c.ngl.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl == ctx->f4.fl;
    // 0x8000058C: c.ngl.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d == ctx->f4.d;
    // 0x80000590: c.lt.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl < ctx->f4.fl;
    // 0x80000594: c.lt.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d < ctx->f4.d;
    // 0x80000598: c.nge.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl < ctx->f4.fl;
    // 0x8000059C: c.nge.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d < ctx->f4.d;
    // 0x800005A0: c.le.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl <= ctx->f4.fl;
    // 0x800005A4: c.le.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d <= ctx->f4.d;
    // 0x800005A8: c.ngt.s $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.fl <= ctx->f4.fl;
    // 0x800005AC: c.ngt.d $f2,$f4
    CHECK_FR(ctx, 2);
    CHECK_FR(ctx, 4);
    c1cs = ctx->f2.d <= ctx->f4.d;
    // 0x800005B0: ld t0,8(a0)
    ctx->r8 = LD(ctx->r4, 0X8);
    // 0x800005B4: lw t0,8(a0)
    ctx->r8 = MEM_W(ctx->r4, 0X8);
    // 0x800005B8: lwu t0,8(a0)
    ctx->r8 = MEM_WU(ctx->r4, 0X8);
    // 0x800005BC: lh t0,8(a0)
    ctx->r8 = MEM_H(ctx->r4, 0X8);
    // 0x800005C0: lhu t0,8(a0)
    ctx->r8 = MEM_HU(ctx->r4, 0X8);
    // 0x800005C4: lb t0,8(a0)
    ctx->r8 = MEM_B(ctx->r4, 0X8);
    // 0x800005C8: lbu t0,8(a0)
    ctx->r8 = MEM_BU(ctx->r4, 0X8);
    // 0x800005CC: ldl t0,8(a0)
    ctx->r8 = do_ldl(rdram, ctx->r8, ctx->r4, 0X8);
    // 0x800005D0: ldr t0,8(a0)
    ctx->r8 = do_ldr(rdram, ctx->r8, ctx->r4, 0X8);
    // 0x800005D4: lwl t0,8(a0)
    ctx->r8 = do_lwl(rdram, ctx->r8, ctx->r4, 0X8);
    // 0x800005D8: lwr t0,8(a0)
    ctx->r8 = do_lwr(rdram, ctx->r8, ctx->r4, 0X8);
    // 0x800005DC: lwc1 $f1,8(a0)
    ctx->f_odd[(1 - 1) * 2] = MEM_W(ctx->r4, 0X8);
    // 0x800005E0: ldc1 $f2,8(a0)
    CHECK_FR(ctx, 2);
    ctx->f2.u64 = LD(ctx->r4, 0X8);
    // 0x800005E4: sd t0,8(a0)
    SD(ctx->r8, 0X8, ctx->r4);
    // 0x800005E8: sdl t0,8(a0)
    do_sdl(rdram, 0X8, ctx->r4, ctx->r8);
    // 0x800005EC: sdr t0,8(a0)
    do_sdr(rdram, 0X8, ctx->r4, ctx->r8);
    // 0x800005F0: sw t0,8(a0)
    MEM_W(0X8, ctx->r4) = ctx->r8;
    // 0x800005F4: swl t0,8(a0)
    do_swl(rdram, 0X8, ctx->r4, ctx->r8);
    // 0x800005F8: swr t0,8(a0)
    do_swr(rdram, 0X8, ctx->r4, ctx->r8);
    // 0x800005FC: sh t0,8(a0)
    MEM_H(0X8, ctx->r4) = ctx->r8;
    // 0x80000600: sb t0,8(a0)
    MEM_B(0X8, ctx->r4) = ctx->r8;
    // 0x80000604: sdc1 $f2,8(a0)
    CHECK_FR(ctx, 2);
    SD(ctx->f2.u64, 0X8, ctx->r4);
    // 0x80000608: swc1 $f1,8(a0)
    MEM_W(0X8, ctx->r4) = ctx->f_odd[(1 - 1) * 2];
    // 0x8000060C: beq a0,a1,L_800006AC
    if (ctx->r4 == ctx->r5) {
        // 0x80000610: nop
    
            goto L_800006AC;
    }
    // 0x80000610: nop

    // 0x80000614: beql a0,a1,L_800006AC
    if (ctx->r4 == ctx->r5) {
        // 0x80000618: nop
    
            goto L_800006AC;
    }
    goto skip_0;
    // 0x80000618: nop

    skip_0:
    // 0x8000061C: bne a0,a1,L_800006AC
    if (ctx->r4 != ctx->r5) {
        // 0x80000620: nop
    
            goto L_800006AC;
    }
    // 0x80000620: nop

    // 0x80000624: bnel a0,a1,L_800006AC
    if (ctx->r4 != ctx->r5) {
        // 0x80000628: nop
    
            goto L_800006AC;
    }
    goto skip_1;
    // 0x80000628: nop

    skip_1:
    // 0x8000062C: bgez a0,L_800006AC
    if (SIGNED(ctx->r4) >= 0) {
        // 0x80000630: nop
    
            goto L_800006AC;
    }
    // 0x80000630: nop

    // 0x80000634: bgezl a0,L_800006AC
    if (SIGNED(ctx->r4) >= 0) {
        // 0x80000638: nop
    
            goto L_800006AC;
    }
    goto skip_2;
    // 0x80000638: nop

    skip_2:
    // 0x8000063C: bgtz a0,L_800006AC
    if (SIGNED(ctx->r4) > 0) {
        // 0x80000640: nop
    
            goto L_800006AC;
    }
    // 0x80000640: nop

    // 0x80000644: bgtzl a0,L_800006AC
    if (SIGNED(ctx->r4) > 0) {
        // 0x80000648: nop
    
            goto L_800006AC;
    }
    goto skip_3;
    // 0x80000648: nop

    skip_3:
    // 0x8000064C: blez a0,L_800006AC
    if (SIGNED(ctx->r4) <= 0) {
        // 0x80000650: nop
    
            goto L_800006AC;
    }
    // 0x80000650: nop

    // 0x80000654: blezl a0,L_800006AC
    if (SIGNED(ctx->r4) <= 0) {
        // 0x80000658: nop
    
            goto L_800006AC;
    }
    goto skip_4;
    // 0x80000658: nop

    skip_4:
    // 0x8000065C: bltz a0,L_800006AC
    if (SIGNED(ctx->r4) < 0) {
        // 0x80000660: nop
    
            goto L_800006AC;
    }
    // 0x80000660: nop

    // 0x80000664: bltzl a0,L_800006AC
    if (SIGNED(ctx->r4) < 0) {
        // 0x80000668: nop
    
            goto L_800006AC;
    }
    goto skip_5;
    // 0x80000668: nop

    skip_5:
    // 0x8000066C: bgezal a0,L_80000000
    if (SIGNED(ctx->r4) >= 0) {
        // 0x80000670: nop

    callee(rdram, ctx);
        goto after_0;
    }
    // 0x80000670: nop

    after_0:
    // 0x80000674: bgezall a0,L_80000000
    if (SIGNED(ctx->r4) >= 0) {
        // 0x80000678: nop

    callee(rdram, ctx);
        goto after_1;
    }
    goto skip_6;
    // 0x80000678: nop

    after_1:
    skip_6:
    // 0x8000067C: bltzal a0,L_80000000
    if (SIGNED(ctx->r4) < 0) {
        // 0x80000680: nop

    callee(rdram, ctx);
        goto after_2;
    }
    // 0x80000680: nop

    after_2:
    // 0x80000684: bltzall a0,L_80000000
    if (SIGNED(ctx->r4) < 0) {
        // 0x80000688: nop

    callee(rdram, ctx);
        goto after_3;
    }
    goto skip_7;
    // 0x80000688: nop

    after_3:
    skip_7:
    // 0x8000068C: bc1f L_800006AC
    if (!c1cs) {
        // 0x80000690: nop
    
            goto L_800006AC;
    }
    // 0x80000690: nop

    // 0x80000694: bc1fl L_800006AC
    if (!c1cs) {
        // 0x80000698: nop
    
            goto L_800006AC;
    }
    goto skip_8;
    // 0x80000698: nop

    skip_8:
    // 0x8000069C: bc1t L_800006AC
    if (c1cs) {
        // 0x800006A0: nop
    
            goto L_800006AC;
    }
    // 0x800006A0: nop

    // 0x800006A4: bc1tl L_800006AC
    if (c1cs) {
        // 0x800006A8: nop
    
            goto L_800006AC;
    }
    goto skip_9;
    // 0x800006A8: nop

    skip_9:
L_800006AC:
    // 0x800006AC: jr ra
    // 0x800006B0: nop

    return;
    // 0x800006B0: nop

;}
RECOMP_FUNC void relocated(uint8_t* rdram, recomp_context* ctx) {
    uint64_t hi = 0, lo = 0, result = 0;
    int c1cs = 0;
    // 0x8000022C: lui a0,0x8001
    ctx->r4 = S32(RELOC_HI16(1, 0X0) << 16);
    // 0x80000230: addiu a0,a0,0
    ctx->r4 = ADD32(ctx->r4, (int16_t)RELOC_LO16(1, 0X0));
    // 0x80000234: lui a1,0x0
    ctx->r5 = S32(0X0 << 16);
    // 0x80000238: lw a1,0(a1)
    ctx->r5 = MEM_W(ctx->r5, 0X0);
    // 0x8000023C: jr ra
    // 0x80000240: nop

    return;
    // 0x80000240: nop

;}
