// Parameter commands, segment table, and the commands that move samples between RDRAM and data
// memory or within data memory.
#include "audio_task.hpp"

namespace recomp::rsp {

namespace {

// Runs `step` on offsets 0, 16, 32, ... until a count of n bytes is covered, rounded up to whole
// 16-byte vectors (at least one when n is not 0).
template <class Step>
void for_each_vector(uint32_t n, Step step) {
    if (n == 0) {
        return;
    }
    for (uint32_t at = 0; at < n; at += 16) {
        step(at);
    }
}

} // namespace

void run_segment(AudioTask& t) {
    t.dmem.store_u32(dm::segment_table + 4 * (t.w1() >> 24), t.w1() & 0xFFFFFF);
}

void run_setbuff(AudioTask& t) {
    const uint32_t w0 = t.w0(), w1 = t.w1();
    if (t.flags() & flag::aux) {
        t.dmem.store_u16(dm::dry_right, static_cast<uint16_t>(sample_address(w0 & 0xFFFF)));
        t.dmem.store_u16(dm::wet_left, static_cast<uint16_t>(sample_address(w1 >> 16)));
        t.dmem.store_u16(dm::wet_right, static_cast<uint16_t>(sample_address(w1 & 0xFFFF)));
    } else {
        t.dmem.store_u16(dm::input, static_cast<uint16_t>(sample_address(w0 & 0xFFFF)));
        t.dmem.store_u16(dm::output, static_cast<uint16_t>(sample_address(w1 >> 16)));
        t.dmem.store_u16(dm::count, static_cast<uint16_t>(w1));
    }
}

void run_setvol(AudioTask& t) {
    const uint32_t f = t.flags();
    const uint16_t value = static_cast<uint16_t>(t.w0());
    if (f & flag::aux) {
        t.dmem.store_u16(dm::dry_amount, value);
        t.dmem.store_u16(dm::wet_amount, static_cast<uint16_t>(t.w1()));
    } else if (f & flag::volume) {
        t.dmem.store_u16((f & flag::left) ? dm::left_start_volume : dm::right_start_volume, value);
    } else if (f & flag::left) {
        // The rate straddles a word boundary (0x372-0x375), so it goes in as two halves.
        t.dmem.store_u16(dm::envelope_parameters, value);
        t.dmem.store_u16(dm::left_rate, static_cast<uint16_t>(t.w1() >> 16));
        t.dmem.store_u16(dm::left_rate + 2, static_cast<uint16_t>(t.w1()));
    } else {
        t.dmem.store_u16(dm::right_target, value);
        t.dmem.store_u16(dm::right_rate, static_cast<uint16_t>(t.w1() >> 16));
        t.dmem.store_u16(dm::right_rate + 2, static_cast<uint16_t>(t.w1()));
    }
}

void run_setloop(AudioTask& t) { t.dmem.store_u32(dm::envelope_parameters, t.resolve(t.w1())); }

void run_loadadpcm(AudioTask& t) {
    t.dma_read(dm::codebook, t.resolve(t.w1()), static_cast<int32_t>(t.w0() & 0xFFFF) - 1, entry::loadadpcm_return);
}

void run_loadbuff(AudioTask& t) {
    const uint32_t n = param_u16(t.dmem, dm::count);
    if (n != 0) {
        t.dma_read(param_u16(t.dmem, dm::input), t.resolve(t.w1()), static_cast<int32_t>(n) - 1, entry::loadbuff_return);
    }
}

void run_savebuff(AudioTask& t) {
    const uint32_t n = param_u16(t.dmem, dm::count);
    if (n != 0) {
        t.dma_write(param_u16(t.dmem, dm::output), t.resolve(t.w1()), static_cast<int32_t>(n) - 1, entry::savebuff_return);
    }
}

void run_clearbuff(AudioTask& t) {
    const uint32_t d = sample_address(t.w0() & 0xFFFF);
    const Vec zero{};
    for_each_vector(t.w1() & 0xFFFF, [&](uint32_t at) { vmem::store(t.dmem, d + at, zero); });
}

void run_dmemmove(AudioTask& t) {
    const uint32_t s = sample_address(t.w0() & 0xFFFF);
    const uint32_t d = sample_address(t.w1() >> 16);
    // Block by block, so an overlapping move upwards repeats the blocks it has already written.
    for_each_vector(t.w1() & 0xFFFF, [&](uint32_t at) { vmem::store(t.dmem, d + at, vmem::load(t.dmem, s + at)); });
}

void run_interleave(AudioTask& t) {
    const uint32_t l = sample_address(t.w1() >> 16);
    const uint32_t r = sample_address(t.w1() & 0xFFFF);
    const uint32_t o = param_u16(t.dmem, dm::output);
    for_each_vector(param_u16(t.dmem, dm::count), [&](uint32_t at) {
        vmem::load_quad(t.dmem, t.interleave_left, l + at);
        vmem::load_quad(t.dmem, t.interleave_right, r + at);
        Vec pairs[2];
        for (unsigned i = 0; i < 8; i++) {
            pairs[i / 4].e[2 * (i % 4)] = t.interleave_left.e[i];
            pairs[i / 4].e[2 * (i % 4) + 1] = t.interleave_right.e[i];
        }
        vmem::store(t.dmem, o + 2 * at, pairs[0]);
        vmem::store(t.dmem, o + 2 * at + 16, pairs[1]);
    });
}

} // namespace recomp::rsp
