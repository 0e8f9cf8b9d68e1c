// The match settings turned into presentation: which panorama a match shows, and a particle
// density that thickens and thins over the match along two slow sine waves.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t table_entry_bytes = 8;
constexpr uint32_t wave_entry_bytes = 24;
constexpr uint32_t phase_range = 60;
constexpr float counts_per_period = 120.0f;
constexpr float sine_unit = 1.0f / 32768.0f;

uint32_t number_byte(const routine& r, uint32_t offset) {
    return r.span<uint8_t>(ram::panorama_number_bytes + offset, 1)[0];
}

// The byte `extra` past the array that entry k of a variant's table points at.
uint32_t listed_byte(const routine& r, uint32_t variant, int32_t k, uint32_t extra) {
    const uint32_t entry = ram::panorama_variant_tables[variant] + table_entry_bytes * static_cast<uint32_t>(k);
    return r.span<uint8_t>(r.span<uint32_t>(entry, 1)[0] + extra, 1)[0];
}

uint32_t choose_panorama(const routine& r) {
    uint8_t* rdram = r.rdram();
    const int32_t k = static_cast<int8_t>(kernel::ram::match_condition(rdram).get());
    const int32_t variant = ram::match_variant(rdram);
    const int32_t c = ram::setting_value(rdram) / 10;
    const int32_t s = match::ram::second_condition(rdram);
    switch (variant) {
    case 0:
        if (k == 0) {
            if (static_cast<int32_t>(r.call(engine::fn::get_mode_category)) >= 4) {
                return number_byte(r, c > 35 ? 0x0 : c >= 25 ? 0x1 : 0x2);
            }
            return number_byte(r, c >= 29 ? 0x1 : 0x2);
        }
        if (k == 1) {
            return number_byte(r, s < 70 ? 0x4 : s < 81 ? 0x5 : 0x6);
        }
        if (k == 2 || k == 3) {
            return listed_byte(r, 0, k, ram::condition_flag(rdram));
        }
        return 1;
    case 1:
        if (k == 0) {
            return number_byte(r, c < 29 ? 0x11 : 0x10);
        }
        if (k == 1) {
            return number_byte(r, s < 75 ? 0x14 : 0x15);
        }
        if (k == 2 || k == 3) {
            return listed_byte(r, 1, k, 0);
        }
        return 15;
    case 2:
        return listed_byte(r, 2, k, 0);
    default:
        return 1;
    }
}

void select_panorama_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_panorama_number);
    r.ret(choose_panorama(r) & 0xFF);
}

struct wave_parameters {
    float a1 = 0.0f, a2 = 0.0f, p1 = 1.0f, p2 = 1.0f, o1 = 0.0f, o2 = 0.0f;
};

int32_t sine(const routine& r, uint32_t count, float period) {
    const float turns = static_cast<float>(static_cast<int32_t>(count << 16)) / (period * counts_per_period);
    return static_cast<int16_t>(r.call(os::fn::sins, trunc_u32(turns) & 0xFFFF));
}

void compute_particle_density(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_particle_density);
    const int32_t k = static_cast<int8_t>(kernel::ram::match_condition(rdram).get());
    wave_parameters w;
    if (k == 2 || k == 3) {
        const mem_span<float> e =
            r.span<float>(ram::density_wave_parameters + wave_entry_bytes * ram::condition_flag(rdram), 6);
        w = {e[0], e[1], e[2], e[3], e[4], e[5]};
    }
    const uint32_t t = match::ram::play_seconds_elapsed(rdram);
    if (t == 0) {
        ram::density_phase_1(rdram) = static_cast<int32_t>(r.call(fn::get_random_below, phase_range));
        ram::density_phase_2(rdram) = static_cast<int32_t>(r.call(fn::get_random_below, phase_range));
    }
    const auto r1 = static_cast<uint32_t>(ram::density_phase_1(rdram).get());
    const auto r2 = static_cast<uint32_t>(ram::density_phase_2(rdram).get());
    const int32_t s1 = sine(r, t + r1, w.p1);
    const int32_t s2 = sine(r, t + r1 + r2, w.p2);
    const float density = (static_cast<float>(s2) * w.a2 * sine_unit + w.o2) + (static_cast<float>(s1) * w.a1 * sine_unit + w.o1);
    r.ret(density);
}

void update_particle_density(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_particle_density);
    r.call(fn::set_particle_density, r.call<float>(fn::compute_particle_density));
}

} // namespace

routine_table match_presentation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(select_panorama_number),
        US_ROUTINE(update_particle_density),
        US_ROUTINE(compute_particle_density),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
