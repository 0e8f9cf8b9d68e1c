// The match's lighting, once per frame: either a slow transition from table colours to the
// stadium's own at full brightness, or a grey level wandering between random targets with
// occasional flashes that also start the screen flash.
#include "us_engine/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

// Each frame this code turns a blend value and a pair of stored levels into the colour scale of
// the 2D graphics. update_scene_lighting is the way in: the match variant and the match condition
// pick the slow transition, one of two grey cycles or plain full brightness, and a palette routine
// usually follows. The transition and the cycles share light_blend, scale_from and scale_to, so
// the init routine of the chosen kind has to fill them first. init_lighting_transition runs the
// first update itself, while init_flash_cycle leaves the first segment to the next update.
constexpr int32_t full = 255;
constexpr int32_t flash_level = 255;
constexpr int32_t calm_level = 200;
constexpr int32_t flash_ceiling = 225;
constexpr int32_t flash_cooldown_frames = 100;
// A cycle segment runs its blend from -2 to 1 in steps of 0.05, about 60 frames. apply_grey clamps
// below 0, so roughly the first 40 hold the old level and the last 20 move to the new one.
constexpr float segment_start = -2.0f;
constexpr float segment_step = 0.05f;
// A transition from 0 lasts about 10000 frames, and one that starts at 0.4 about 6000.
constexpr float transition_step = 0.0001f;
constexpr uint32_t colour_entries = 4;
// The blend ends hold triples in this order.
constexpr uint32_t blend_triples[4] = {0, 1, 3, 2};

constexpr int8_t transition_mode = 1;
constexpr int8_t full_brightness_mode = 2;
constexpr int8_t steady_mode = 1;
constexpr int8_t cycle_mode = 2;

// Linear blend with the fraction cut off: from 200 to 255 at 0.5 gives 227.5 and so 227. b is not
// clamped here, so callers keep it between 0 and 1.
int32_t level(int32_t from, int32_t to, float b) {
    return recomp::trunc_w(static_cast<float>(to - from) * b + static_cast<float>(from));
}

mem_ref<int32_t> word(uint8_t* rdram, uint32_t a) { return {rdram, a}; }

// Gives 0 to n - 1, so n must not be 0. Every call uses up one number of the shared random
// sequence, so adding or reordering draws changes the ones that follow.
uint32_t random_below(const routine& r, uint32_t n) { return r.call<uint32_t>(os::fn::sdk_random) % n; }

int8_t set_mode(uint8_t* rdram) { return static_cast<int8_t>(kernel::ram::match_condition(rdram).get()); }

// Entry c of a colour table, as three words.
uint32_t table_entry(const routine& r, uint32_t table, uint32_t row_bytes) {
    const int32_t c = set_mode(r.rdram());
    // An entry is 12 bytes and a row holds four: condition 2 in row 1 lies 48 + 24 = 72 bytes into
    // the table. Tables without rows pass 0 for row_bytes.
    const uint32_t at = table + row_bytes + 12u * static_cast<uint32_t>(c);
    r.require(at, 12);
    return at;
}

void set_scale(const routine& r, int32_t red, int32_t green, int32_t blue) {
    r.call(fn::set_colour_scale, red, green, blue);
}

// The cycles use only the first channel's pair of levels and give it to all three channels. The
// clamp is what turns the negative part of a segment into a pause at the start level.
void apply_grey(const routine& r, float b) {
    uint8_t* rdram = r.rdram();
    b = b < 0.0f ? 0.0f : b > 1.0f ? 1.0f : b;
    const int32_t l = level(word(rdram, ram::scale_from[0]), word(rdram, ram::scale_to[0]), b);
    set_scale(r, l, l, l);
}

// A new target after a segment: mostly full brightness from a dim level, sometimes a dim one.
int32_t next_target(const routine& r, int32_t start, int32_t bright_below) {
    // A draw of 0 to 19 gives a target of 200 to 229. The range comes from a second draw, which is
    // skipped when the target is full.
    if (random_below(r, 100) < 20) {
        return calm_level + static_cast<int32_t>(random_below(r, 30));
    }
    // With a limit of 225 a start of 210 goes to 255, while a start of 240 gets 225 to 254. With a
    // limit of 200 even a start of 200 gets 225 to 254, since it is not below the limit.
    return start < bright_below ? full : flash_ceiling + static_cast<int32_t>(random_below(r, 30));
}

void cycle_with_flashes(const routine& r) {
    uint8_t* rdram = r.rdram();
    const mem_ref<float> blend = ram::light_blend(rdram);
    const mem_ref<int32_t> start = word(rdram, ram::scale_from[0]);
    const mem_ref<int32_t> target = word(rdram, ram::scale_to[0]);
    // The state is read once, so a flash begun further down takes its fast steps from the next
    // frame on.
    const int32_t state = ram::flash_state(rdram);
    if (state == 1) {
        if (blend < 1.0f) {
            // A flash opens at blend 0.05, then goes to 0.55 and 1.05, so it reaches level 255 two
            // frames after it began.
            blend = static_cast<float>(static_cast<double>(blend.get()) + 0.5);
        } else {
            start = target.get();
            // Starting at 0 and not at -2 leaves out the pause: the level falls from 255 towards
            // 200 at once, over about 20 frames.
            blend = 0.0f;
            target = calm_level;
            ram::flash_state(rdram) = 0;
            ram::flash_step(rdram) = segment_step;
        }
    } else if (state == 0) {
        // Counts only outside a flash. From 100 it takes 101 such frames to get below 0 and allow
        // the next flash.
        ram::flash_cooldown(rdram) -= 1;
        if (blend < 1.0f) {
            blend = blend + ram::flash_step(rdram);
        } else {
            blend = segment_start;
            start = target.get();
            const uint32_t draw = random_below(r, 100);
            // start already holds the level just reached, so a flash needs a level below 225 to
            // rise from. The draw is made before the other tests and uses a random number whether
            // they hold or not.
            if (draw < 10 && start < flash_ceiling && kernel::ram::match_scene_mode(rdram) == 0 &&
                ram::flash_cooldown(rdram) < 0) {
                ram::flash_cooldown(rdram) = flash_cooldown_frames;
                blend = 0.0f;
                target = flash_level;
                r.call(fn::start_screen_flash);
                ram::flash_state(rdram) = 1;
            } else {
                target = next_target(r, start, flash_ceiling);
            }
            ram::flash_step(rdram) = segment_step;
            // Runs for a new flash as well as for a plain segment, so the first applied blend is
            // 0.05 or -1.95.
            blend = blend + ram::flash_step(rdram);
        }
    }
    apply_grey(r, blend);
}

// Applies the blend before stepping it, the reverse of the cycle with flashes. The target is still
// met exactly, because the next segment starts from it.
void cycle_without_flashes(const routine& r) {
    uint8_t* rdram = r.rdram();
    const mem_ref<float> blend = ram::light_blend(rdram);
    if (blend >= 1.0f) {
        blend = segment_start;
        const mem_ref<int32_t> start = word(rdram, ram::scale_from[0]);
        start = word(rdram, ram::scale_to[0]).get();
        word(rdram, ram::scale_to[0]) = next_target(r, start, calm_level);
        ram::flash_step(rdram) = segment_step;
    }
    apply_grey(r, blend);
    blend = blend + ram::flash_step(rdram);
}

void step_transition(const routine& r) {
    uint8_t* rdram = r.rdram();
    const mem_ref<float> blend = ram::light_blend(rdram);
    // The colour scale uses the blend from before this frame's step; the view colour and the
    // triples below use the one after it.
    const float before = blend;
    set_scale(r, level(word(rdram, ram::scale_from[0]), word(rdram, ram::scale_to[0]), before),
              level(word(rdram, ram::scale_from[1]), word(rdram, ram::scale_to[1]), before),
              level(word(rdram, ram::scale_from[2]), word(rdram, ram::scale_to[2]), before));
    // In other scene modes the blend stands still, but the colours are still written each frame.
    if (kernel::ram::match_scene_mode(rdram) == 0) {
        blend = blend + transition_step;
        if (blend >= 1.0f) {
            blend = 1.0f;
        }
    }
    // Falls from 110 at blend 0 to 80 at blend 1, where it equals the two fixed values beside it;
    // 0.5 gives 95.
    const int32_t v = recomp::trunc_w(blend * -30.0f + 110.0f);
    for (const int32_t entry : {0, 1}) {
        r.call(scene3d::fn::set_view_colour, entry, v, 80, 80);
    }
    for (uint32_t k = 0; k < colour_entries; k++) {
        // Each pair of ends is 24 bytes, three start words and then three end words. Pair 2 feeds
        // triple 3 and pair 3 feeds triple 2.
        const mem_span<int32_t> ends = r.span<int32_t>(ram::triple_blend_ends + 24 * k, 6);
        for (uint32_t ch = 0; ch < 3; ch++) {
            word(rdram, ram::colour_triples + 12 * blend_triples[k] + 4 * ch) = level(ends[ch], ends[3 + ch], blend);
        }
    }
}

void update_scene_lighting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_scene_lighting);
    const uint8_t scene = game_state::current(r).scene_index(3);
    if (scene == 6 || scene == 7 || scene == 8) {
        set_scale(r, full, full, full);
        r.call(fn::tint_stadium_palette);
        return;
    }
    const int8_t t = scene3d::ram::match_variant(rdram);
    const int8_t c = set_mode(rdram);
    if (t == full_brightness_mode) {
        set_scale(r, full, full, full);
        return;
    }
    if (t == transition_mode) {
        step_transition(r);
    } else if (c == steady_mode) {
        // Leaves the scale as it was last set and skips the palette routine too.
        return;
    } else if (c == cycle_mode) {
        if (ram::flashes_enabled(rdram) == 1) {
            cycle_with_flashes(r);
        } else {
            cycle_without_flashes(r);
        }
    }
    // Past the scene check above, the tint is reached only when condition and variant are both 0.
    r.call(c != 0 || t != 0 ? fn::fog_stadium_palette : fn::tint_stadium_palette);
}

void init_lighting_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_lighting_transition);
    const mem_span<int32_t> start = r.span<int32_t>(table_entry(r, ram::lighting_table_0, 0), 3);
    set_scale(r, start[0], start[1], start[2]);
    for (uint32_t ch = 0; ch < 3; ch++) {
        word(rdram, ram::scale_from[ch]) = start[ch].get();
        word(rdram, ram::scale_to[ch]) = full;
    }
    const game_state g = game_state::current(r);
    const uint8_t scene = g.scene_index(3);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (scene == 15 || scene == 16 || g.scene_index(0) == 4 || mode == 2 || mode == 3 || mode == 5) {
        // Gives these matches a head start. In the others light_blend is not written here and
        // keeps the value it had.
        ram::light_blend(rdram) = 0.4f;
    }
    const uint32_t row = 48u * static_cast<uint32_t>(ram::colour_table_row(rdram).get());
    const uint32_t from[4] = {table_entry(r, ram::lighting_table_1, 0), table_entry(r, ram::lighting_table_2, row),
                              table_entry(r, ram::lighting_table_3, 0), table_entry(r, ram::lighting_table_1, 0)};
    for (uint32_t k = 0; k < colour_entries; k++) {
        const mem_span<int32_t> ends = r.span<int32_t>(ram::triple_blend_ends + 24 * k, 6);
        const mem_span<int32_t> table = r.span<int32_t>(from[k], 3);
        for (uint32_t ch = 0; ch < 3; ch++) {
            ends[ch] = table[ch].get();
            // The triples' present values become the end of the blend, so they must hold the
            // stadium's own colours at this point. This has to come before the update below, which
            // can overwrite them with blended ones.
            ends[3 + ch] = word(rdram, ram::colour_triples + 12 * blend_triples[k] + 4 * ch).get();
        }
    }
    r.call(fn::update_scene_lighting);
}

void init_flash_cycle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_flash_cycle);
    ram::flash_cooldown(rdram) = 0;
    word(rdram, ram::scale_to[0]) = calm_level;
    ram::flash_state(rdram) = 0;
    // A finished blend makes the first update open a new segment. That update copies 200 into
    // scale_from and sets flash_step, so neither needs a value here.
    ram::light_blend(rdram) = 1.0f;
    ram::flashes_enabled(rdram) = random_below(r, 100) < 30 ? 1 : 0;
}

void restart_flash_cycle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_flash_cycle);
    ram::flash_state(rdram) = 0;
    // Anything from 1 up counts as a finished segment, so the next cycle update starts a new one
    // from the current target. The cooldown is kept.
    ram::light_blend(rdram) = static_cast<float>(random_below(r, 100)) + 200.0f;
}

} // namespace

routine_table scene_lighting_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_scene_lighting),
        US_ROUTINE(restart_flash_cycle),
        US_ROUTINE(init_lighting_transition),
        US_ROUTINE(init_flash_cycle),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
