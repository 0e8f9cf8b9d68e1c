// The fade level of the career screens (section 62): one brightness that the panel and ending
// steps ramp down and up, and from which the dimmable sprites and the text windows take their
// alpha every frame.
#include "us_expansion/routines.hpp"

#include "fade_shown.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

constexpr int16_t fade_full = 255;
constexpr uint16_t fade_step_frames = 40;
// Draw mode 2 while a fade is under way, dark phase included.
constexpr uint32_t fading_draw_mode = 2;

int16_t fade_step(const routine& r) {
    ram::fade_busy(r.rdram()) = 1;
    return r.call<int16_t>(gfx2d::fn::scale_duration_for_mode, fade_step_frames);
}

// A level that lands exactly on 0 completes on the next call.
void fade_level_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_level_down);
    const int16_t level = static_cast<int16_t>(ram::fade_level(rdram) - fade_step(r));
    const bool done = level < 0;
    ram::fade_level(rdram) = done ? int16_t{0} : level;
    r.ret(done ? 1 : 0);
}

void fade_level_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_level_up);
    const int16_t level = static_cast<int16_t>(ram::fade_level(rdram) + fade_step(r));
    const bool done = level > fade_full;
    ram::fade_level(rdram) = done ? fade_full : level;
    if (done) {
        ram::fade_busy(rdram) = 0;
    }
    r.ret(done ? 1 : 0);
}

void get_career_fade_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_career_fade_level);
    r.ret(ram::fade_level(rdram).get());
}

void set_fade_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fade_level);
    ram::fade_level(rdram) = r.arg<int16_t>();
}

void set_fade_level_full(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fade_level_full);
    r.call(fn::set_fade_level, fade_full);
}

void set_alpha_from_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_alpha_from_fade);
    const auto [sprite, limit] = r.args<sprite_record, uint8_t>();
    const int16_t level = ram::fade_level(rdram);
    sprite.alpha() = level < limit ? static_cast<uint8_t>(level) : limit;
}

void set_fade_draw_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fade_draw_mode);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t mode = ram::fade_busy(rdram) == 1 ? fading_draw_mode : 0;
    r.call(frontend::fn::set_draw_mode_bits, sprite, motion, 0u, mode, 0u, 0u);
}

void step_fade_mode_sprite(uint8_t* rdram, recomp_context* ctx) {
    step_with_fade_draw_mode(routine(rdram, ctx, fn::step_fade_mode_sprite));
}

// The three steps that fade a sprite up to its own limit.
template <const routine_id& Id, uint8_t Limit>
void step_fade_sprite(uint8_t* rdram, recomp_context* ctx) {
    step_with_fade_alpha(routine(rdram, ctx, Id), Limit);
}

} // namespace

routine_table fade_level_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_career_fade_level),
        US_ROUTINE(set_fade_level_full),
        US_ROUTINE(set_fade_level),
        US_ROUTINE(fade_level_down),
        US_ROUTINE(fade_level_up),
        US_ROUTINE(set_alpha_from_fade),
        US_ROUTINE(set_fade_draw_mode),
        US_ROUTINE(step_fade_mode_sprite),
        US_TEMPLATE_ROUTINE(step_fade_sprite_128, step_fade_sprite<fn::step_fade_sprite_128, 128>),
        US_TEMPLATE_ROUTINE(step_fade_sprite_160, step_fade_sprite<fn::step_fade_sprite_160, 160>),
        US_TEMPLATE_ROUTINE(step_fade_sprite_255, step_fade_sprite<fn::step_fade_sprite_255, 255>),
    };
    return {career_section, table};
}

} // namespace us::expansion
