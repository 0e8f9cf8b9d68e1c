// Screen particles: a full-screen layer drawn over the match picture with texture rectangles,
// either small squares that drift and sway and wrap around every edge, or tall streaks that fall
// fast and come back in at the top. Positions are in 1/32 of a game pixel; the first half of the
// live particles is a far layer that moves slower.
#include "us_scene3d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// Each record is six halfwords, 12 bytes. The table holds one record more than full density uses:
// 1.0 gives 49.
constexpr uint32_t particle_records = 50;
constexpr uint32_t record_bytes = 12;
constexpr int32_t drifting = 1;
constexpr int32_t falling = 2;
// Sway runs from -17 to 17. The offset made from it is its signed square divided by 8, so a step
// shifts a particle by at most 36 units one way and 37 the other, a little over a pixel.
constexpr int32_t sway_limit = 17;
// Taken off both x and y of a far streak, so the far layer falls slower and also slides left by
// almost 8 pixels a step.
constexpr int32_t fall_far_slowdown = 255;
// 32 pixels, less than the 39.5 pixel height of a streak, so the lower end of a streak that comes
// back in is on the screen at once.
constexpr int32_t reentry_rise = 1024;
constexpr int32_t streak_width = 16;
constexpr int32_t streak_height = 1264;
constexpr double max_particles = 49.0;

struct particle {
    mem_span<int16_t> h; // x, y, x velocity, y velocity, sway, sway step
};

particle at(const routine& r, uint32_t i) {
    return {r.span<int16_t>(ram::particle_table + record_bytes * i, record_bytes / 2)};
}

// The live particles: the count as the density set it, within the table.
uint32_t live_count(const routine& r) {
    // The count is read as signed. More than 50 would lead the loops past the table and is fatal;
    // a negative count means no particles.
    const int32_t count = ram::particle_count(r.rdram());
    if (count > static_cast<int32_t>(particle_records)) {
        r.fatal("particle count %d passes the %u records\n", count, particle_records);
    }
    return count < 0 ? 0 : static_cast<uint32_t>(count);
}

// With 49 live particles, 0 to 23 are far and 24 to 48 near. The split follows the count, so a
// change of density can move a particle from one layer to the other.
bool far_layer(const routine& r, uint32_t i) {
    return static_cast<int32_t>(i) < ram::particle_count(r.rdram()) / 2;
}

struct screen {
    int32_t width, height; // game pixels
    bool high;
};

screen screen_of(const routine& r) {
    const game_state gs = game_state::current(r);
    return {gs.screen_width(), gs.screen_height(), gs.high_resolution() != 0};
}

// Corrects by one size at most, so a step must stay shorter than the screen. With a size of 10240
// (320 pixels), -5 becomes 10235 and 10250 becomes 10, while 10240 itself stays. The value is cut
// to 16 bits first, as the table stores it.
int32_t wrap(int32_t v, int32_t size) {
    const int16_t s = static_cast<int16_t>(v);
    if (s < 0) {
        return s + size;
    }
    return s > size ? s - size : s;
}

uint32_t random_number(const routine& r) { return r.call(os::fn::sdk_random); }

int32_t random_below(const routine& r, int32_t n) {
    return static_cast<int32_t>(r.rem(static_cast<int32_t>(random_number(r)), n));
}

void step_drift_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_drift_particles);
    const screen sc = screen_of(r);
    const uint32_t count = live_count(r);
    for (uint32_t i = 0; i < count; i++) {
        const mem_span<int16_t> p = at(r, i).h;
        int32_t vx = p[2];
        int32_t vy = p[3];
        // The halving is done on copies; the record keeps its full velocity, so the particle
        // speeds up again if it moves to the near layer.
        if (far_layer(r, i)) {
            vx >>= 1;
            vy >>= 1;
        }
        int32_t sway = p[4];
        int32_t step = p[5];
        const int32_t next = sway + step;
        // At the end of a swing only the direction turns and the sway holds for one step: 17 with
        // step 1 would give 18, so it stays 17 with step -1, and the next call gives 16.
        if (next < -sway_limit || next > sway_limit) {
            step = -step;
        } else {
            sway = next;
        }
        p[4] = static_cast<int16_t>(sway);
        p[5] = static_cast<int16_t>(step);
        const int32_t x = wrap(p[0] + vx, sc.width * 32);
        const int32_t y = wrap(p[1] + vy, sc.height * 32);
        // The square makes the particle linger near the middle of its swing and hurry at the ends,
        // and the sign is kept by hand. A sway of 16 gives 256 >> 3 = 32, one pixel; -3 gives -9
        // >> 3 = -2, as the shift rounds down.
        const int32_t d = static_cast<int16_t>(sway < 0 ? -sway * sway : sway * sway) >> 3;
        // The sway is added after the wrap, so a stored position may lie slightly off the screen.
        // The next step wraps it, and the drawing clips it until then.
        p[0] = static_cast<int16_t>(x + d);
        p[1] = static_cast<int16_t>(y + d);
    }
}

void step_fall_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fall_particles);
    const screen sc = screen_of(r);
    const uint32_t count = live_count(r);
    for (uint32_t i = 0; i < count; i++) {
        const mem_span<int16_t> p = at(r, i).h;
        const int32_t slow = far_layer(r, i) ? fall_far_slowdown : 0;
        const int32_t x = wrap(p[0] - slow + p[2], sc.width * 32);
        const int16_t y = static_cast<int16_t>(p[1] - slow + p[3]);
        // Past the bottom a streak gets a new random column and keeps its overshoot: on a 240
        // pixel screen, y 7700 becomes 7700 - 7680 - 1024 = -1004. The overshoot keeps streaks
        // from lining up in rows.
        if (y > sc.height * 32) {
            p[0] = static_cast<int16_t>(random_below(r, 320) * 32);
            p[1] = static_cast<int16_t>(y - sc.height * 32 - reentry_rise);
        } else {
            p[0] = static_cast<int16_t>(x);
            p[1] = y;
        }
    }
}

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

void draw_squares(const routine& r, const screen& sc, uint32_t from, uint32_t to, int32_t size, uint32_t tile) {
    // Rectangle corners are in quarter pixels, so a game pixel is 4 units, or 8 in high
    // resolution, where it covers two screen pixels. The mask keeps the product within the
    // command's 12 bits.
    const int32_t scale = sc.high ? 8 : 4;
    const uint32_t mask = sc.high ? 0xFF8 : 0xFFC;
    const auto coord = [&](int32_t v) { return static_cast<uint32_t>(v * scale) & mask; };
    for (uint32_t i = from; i < to; i++) {
        const mem_span<int16_t> p = at(r, i).h;
        int32_t x0 = p[0] >> 5;
        int32_t y0 = p[1] >> 5;
        int32_t x1 = x0 + size;
        int32_t y1 = y0 + size;
        // Squares wholly outside are skipped. The clamping below depends on this, since it would
        // otherwise flatten them against an edge.
        if (x0 > sc.width || y0 > sc.height || x1 < 0 || y1 < 0) {
            continue;
        }
        // The part cut off at the left or top is skipped in the texture too, or the image would
        // slide inside the square. For x0 = -1 and size 4, the rectangle runs from 0 to 3 and
        // starts at texel 1, sent as 32 because texture coordinates have five fraction bits.
        const int32_t s = x0 < 0 ? -x0 : 0;
        const int32_t t = y0 < 0 ? -y0 : 0;
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > sc.width ? sc.width : x1;
        y1 = y1 > sc.height ? sc.height : y1;
        // One rectangle takes three commands that must stay together and in this order: the
        // corners with the lower right first, the texture start, and the texture step. The step
        // halves in high resolution because the rectangle covers twice the pixels with the same
        // texels.
        append(r, {gfx::raw(0xE4000000 | coord(x1) << 12 | coord(y1), tile << 24 | coord(x0) << 12 | coord(y0)),
                   gfx::raw(0xE1000000, static_cast<uint32_t>(s * 32) << 16 | (static_cast<uint32_t>(t * 32) & 0xFFFF)),
                   gfx::raw(0xF1000000, sc.high ? 0x02000200 : 0x04000400)});
    }
}

void draw_streaks(const routine& r, const screen& sc, uint32_t count) {
    // Unlike the squares, streaks keep their fraction of a pixel: 1/32 units shifted by 3 are
    // quarter pixels, and shifted by 2 they are quarter pixels at double resolution. A streak 16
    // units wide is thus half a game pixel.
    const int32_t shift = sc.high ? 2 : 3;
    const auto coord = [&](int32_t v) { return static_cast<uint32_t>(v >> shift) & 0xFFF; };
    const int32_t w = sc.width * 32;
    const int32_t h = sc.height * 32;
    for (uint32_t i = 0; i < count; i++) {
        const mem_span<int16_t> p = at(r, i).h;
        int32_t x0 = p[0];
        int32_t y0 = p[1];
        int32_t x1 = static_cast<int16_t>(x0 + streak_width);
        int32_t y1 = static_cast<int16_t>(y0 + streak_height);
        if (x0 > w || y0 > h || x1 < 0 || y1 < 0) {
            continue;
        }
        // The cut-off part is already in 1/32, the unit of texture coordinates, so it needs no
        // scaling here. A streak at y -1004 is drawn from 0 to 260 with t = 1004.
        const uint32_t s = x0 < 0 ? static_cast<uint32_t>(-x0) & 0xFFFF : 0;
        const uint32_t t = y0 < 0 ? static_cast<uint32_t>(-y0) & 0xFFFF : 0;
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > w ? w : x1;
        y1 = y1 > h ? h : y1;
        // No tile bits are set, so streaks use tile 0. The vertical step 0x333 is 819/1024, about
        // 0.8 texel a pixel, which spreads about 31.6 texels over the 39.5 pixels of a streak.
        append(r, {gfx::raw(0xE4000000 | coord(x1) << 12 | coord(y1), coord(x0) << 12 | coord(y0)),
                   gfx::raw(0xE1000000, s << 16 | t), gfx::raw(0xF1000000, sc.high ? 0x02000199 : 0x04000333)});
    }
}

void draw_screen_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_screen_particles);
    const int32_t kind = ram::particle_kind(rdram);
    if (kind == 0) {
        return;
    }
    // Pausing stops the movement but not the drawing, so paused particles stay on the screen. The
    // step runs before the drawing, which therefore shows this call's positions.
    if ((ram::particle_pause_word(rdram) & 1) == 0) {
        if (kind == drifting) {
            r.call(fn::step_drift_particles);
        } else if (kind == falling) {
            r.call(fn::step_fall_particles);
        }
    }
    if (kind != drifting && kind != falling) {
        return;
    }
    const screen sc = screen_of(r);
    const uint32_t count = live_count(r);
    if (kind == drifting) {
        // The rectangles carry no texture or render state of their own, so the setup list has to
        // be called ahead of them.
        append(r, {gfx::raw(0xDE000000, ram::drift_particle_setup)});
        // This must be the same split as in far_layer, or particles would be drawn in one layer
        // and moved as the other. The far squares, 2 pixels wide on tile 0, come first so that the
        // near ones, 4 pixels wide on tile 1, cover them.
        const auto far = static_cast<uint32_t>(ram::particle_count(rdram) / 2 < 0 ? 0 : ram::particle_count(rdram) / 2);
        draw_squares(r, sc, 0, far, 2, 0);
        draw_squares(r, sc, far, count, 4, 1);
    } else {
        append(r, {gfx::raw(0xDE000000, ram::fall_particle_setup)});
        draw_streaks(r, sc, count);
    }
}

void init_screen_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_screen_particles);
    const int32_t kind = r.arg<int32_t>();
    if (kind != drifting && kind != falling) {
        return;
    }
    // The whole table is filled whatever the count is, so raising the density later brings in
    // particles that are ready to use.
    for (uint32_t i = 0; i < particle_records; i++) {
        const mem_span<int16_t> p = at(r, i).h;
        p[0] = static_cast<int16_t>(random_below(r, 320) * 32);
        if (kind == drifting) {
            p[1] = static_cast<int16_t>(random_below(r, 240) * 32);
            // Sideways speed is at most one pixel a step either way; the fall below is 96 to 159
            // units, 3 to just under 5 pixels.
            p[2] = static_cast<int16_t>(random_below(r, 64) - 32);
            p[3] = static_cast<int16_t>(random_below(r, 64) + 96);
            p[4] = static_cast<int16_t>(random_below(r, 17));
            // Neighbours start swinging in opposite directions. The step must not be 0, since the
            // stepping only flips its sign.
            p[5] = static_cast<int16_t>((i & 1) != 0 ? -1 : 1);
        } else {
            p[2] = 0;
            p[1] = static_cast<int16_t>(random_below(r, 240) * 32);
            // 1024 to 1055 units, about 32 pixels a step. The sway fields are left as they were,
            // since the falling step does not read them.
            p[3] = static_cast<int16_t>(random_below(r, 32) + 1024);
        }
    }
    // Count and pause word are not touched here: with a count of 0 nothing shows until
    // set_particle_density raises it.
    ram::particle_kind(rdram) = kind;
}

void set_particle_density(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_particle_density);
    float density = r.arg<float>();
    if (density < 0.0f) {
        density = 0.0f;
    } else if (density > 1.0f) {
        density = 1.0f;
    }
    // The clamped value also goes back into the argument register, so the register state after the
    // call shows the clamp.
    ctx->f12.fl = density;
    // The product is truncated: a density of 0.5 gives 24.5 and so 24 particles, and anything
    // below 1/49 gives none.
    ram::particle_count(rdram) = trunc_w(static_cast<double>(density) * max_particles);
}

void pause_screen_particles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pause_screen_particles);
    ram::particle_pause_word(rdram) = 1;
    r.ret(1);
}

// Pausing overwrites the whole word with 1, while this clears bit 0 alone, the bit the drawing
// tests.
void resume_screen_particles(uint8_t* rdram, recomp_context*) { ram::particle_pause_word(rdram) &= ~1u; }

void clear_effect_enable_words(uint8_t* rdram, recomp_context*) {
    // Kind 0 makes the drawing return at once. The records and the count stay, so a new init
    // without a new density shows as many particles as before.
    ram::particle_kind(rdram) = 0;
    ram::particle_pause_word(rdram) = 0;
}

} // namespace

routine_table screen_particle_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_drift_particles),   US_ROUTINE(step_fall_particles),     US_ROUTINE(draw_screen_particles),
        US_ROUTINE(init_screen_particles),  US_ROUTINE(set_particle_density),    US_ROUTINE(pause_screen_particles),
        US_ROUTINE(resume_screen_particles), US_ROUTINE(clear_effect_enable_words),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
