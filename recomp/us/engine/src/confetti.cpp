// The intro's confetti: 529 paper pieces that leave the screen centre first and the edges last,
// spin, fly off in depth and fade; the effect switches itself off when the last has faded.
#include "us_engine/routines.hpp"

#include <cmath>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;

constexpr int32_t grid = 23;
constexpr uint32_t piece_count = grid * grid;
constexpr uint32_t matrix_bytes = 64;
// Doubles as the length of the first-frame window in move_piece: a clock that was negative before
// this step lands in 0..19, so each piece gets exactly one burst frame.
constexpr int16_t clock_step = 20;
constexpr int16_t fade_step = 10;
constexpr uint32_t set_env_color = 0xFB000000;
// G_MTX: load into the model-view matrix.
constexpr uint32_t load_model_view = 0xDA380003;

// A 36-byte record in game memory: two float triples, then six halfwords. The size is also the
// stride piece() uses, so it has to grow with any added field.
struct confetti_piece : record_view<confetti_piece> {
    static constexpr uint32_t size = 36;
    using record_view::record_view;

    mem_ref<float> position(uint32_t axis) const { return element<float, 0x00, 3>(axis); }
    mem_ref<float> rotation(uint32_t axis) const { return element<float, 0x0C, 3>(axis); }
    mem_ref<int16_t> alpha() const { return field<int16_t, 0x18>(); }
    mem_ref<int16_t> clock() const { return field<int16_t, 0x1A>(); }
    mem_ref<int16_t> depth_speed() const { return field<int16_t, 0x1C>(); }
    mem_ref<int16_t> spin(uint32_t axis) const { return element<int16_t, 0x1E, 3>(axis); }
};

confetti_piece piece(const routine& r, uint32_t i) {
    return r.view<confetti_piece>(ram::confetti_pieces + confetti_piece::size * i);
}

// The remainder is taken unsigned, 0..29, so the result lies in -15..14.
int16_t random_spin(const routine& r) {
    return static_cast<int16_t>(static_cast<int32_t>(r.call<uint32_t>(os::fn::sdk_random) % 30) - 15);
}

// Lays the pieces out as a flat 23 by 23 sheet and gives each its delay. The whole motion follows
// from what is stored here; draw_confetti only advances it.
void start_confetti(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_confetti);
    for (int32_t row = 0; row < grid; row++) {
        for (int32_t column = 0; column < grid; column++) {
            const confetti_piece p = piece(r, static_cast<uint32_t>(grid * row + column));
            // Multiplying before dividing spreads the rounding over the grid: column 22 gives 7040
            // / 23 = 306, so x = 146. A step rounded first to 13 would end at 126.
            const int32_t x = 320 * column / grid - 160;
            const int32_t y = 240 * row / grid - 120;
            p.position(0) = static_cast<float>(x);
            p.position(1) = static_cast<float>(y);
            p.position(2) = -900.0f;
            for (uint32_t axis = 0; axis < 3; axis++) {
                p.rotation(axis) = 0.0f;
            }
            p.spin(0) = random_spin(r);
            p.spin(1) = random_spin(r);
            p.alpha() = 255;
            p.spin(2) = random_spin(r);
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const int32_t d = recomp::trunc_w(std::sqrt(fy * fy + fx * fx));
            // Distance from the centre becomes a negative start time. The piece at (6, 5) has d =
            // 7 and clock -14, so it moves on the first draw; the corner at (-160, -120) has d =
            // 200 and clock -400 and waits until the twentieth.
            p.clock() = static_cast<int16_t>(-2 * d);
            // Central pieces fly fastest: d = 7 gives 279 a frame. From d = 100 outwards the speed
            // is held at 0, so those pieces only spin and fade after their burst.
            const int32_t speed = 3 * (100 - d);
            p.depth_speed() = static_cast<int16_t>(speed < 0 ? 0 : speed);
        }
    }
    ram::confetti_active(rdram) = 1;
    ram::confetti_buffer(rdram) = 0;
}

void stop_confetti(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_confetti);
    ram::confetti_active(rdram) = 0;
}

// Advances one piece by a frame. It runs only for pieces that draw_confetti has just drawn, so a
// faded piece also stops counting and its clock cannot overflow.
void move_piece(const confetti_piece& p) {
    p.clock() += clock_step;
    const int16_t clock = p.clock();
    // Still waiting: the piece stays in the sheet, fully opaque and unrotated.
    if (clock < 0) {
        return;
    }
    if (clock < clock_step) {
        // The first moving frame: one burst step by the clock's remainder.
        const float step = static_cast<float>(clock);
        p.position(2) = p.position(2) - step;
        // Needs no clamp: alpha is still 255 here and the clock is below 20.
        p.alpha() -= clock;
        p.rotation(0) = p.rotation(0) + static_cast<float>(21 * clock);
        p.rotation(1) = p.rotation(1) + static_cast<float>(30 * clock);
        p.rotation(2) = p.rotation(2) + static_cast<float>(15 * clock);
        return;
    }
    p.position(2) = p.position(2) - static_cast<float>(p.depth_speed().get());
    // Held at 0 because draw_confetti tests for exactly 0. From 255 the fade takes 26 frames, the
    // last going from 5 to 0.
    const int32_t alpha = p.alpha() - fade_step;
    p.alpha() = static_cast<int16_t>(alpha < 0 ? 0 : alpha);
    for (uint32_t axis = 0; axis < 3; axis++) {
        p.rotation(axis) = p.rotation(axis) + static_cast<float>(p.spin(axis).get());
    }
}

void draw_confetti(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_confetti);
    if (ram::confetti_active(rdram) != 1) {
        return;
    }
    // Two matrix buffers alternate between frames, since the display list holds only matrix
    // addresses and the graphics processor reads them later; rewriting the same buffer could
    // disturb a frame still being drawn.
    const int32_t which = ram::confetti_buffer(rdram);
    const uint32_t buffer = ram::confetti_matrices[which == 0 ? 0 : 1];
    ram::confetti_buffer(rdram) = 1 - which;
    const uint32_t setup =
        game_state::current(r).high_resolution() != 0 ? ram::confetti_setup_list_high : ram::confetti_setup_list;
    gfx::append(rdram, kernel::ram::dl_head.addr, {gfx::call_display_list(setup)}, r.who());
    bool any = false;
    for (uint32_t i = 0; i < piece_count; i++) {
        const confetti_piece p = piece(r, i);
        if (p.alpha() == 0) {
            continue;
        }
        any = true;
        // The slot follows the piece's index, so faded pieces leave gaps and each buffer must hold
        // 529 * 64 = 33856 bytes.
        const uint32_t matrix = buffer + matrix_bytes * i;
        r.call(scene3d::fn::euler_matrix_sdk, ram::confetti_scratch_matrix, p.rotation(0).get(), p.rotation(1).get(),
               p.rotation(2).get(), p.position(0).get(), p.position(1).get(), p.position(2).get());
        // The scratch matrix is shared by all pieces, so it is converted into the piece's own slot
        // before the next piece overwrites it.
        r.call(scene3d::fn::float_matrix_to_fixed, ram::confetti_scratch_matrix, matrix);
        const uint32_t alpha = static_cast<uint32_t>(p.alpha().get()) & 0xFF;
        gfx::append(rdram, kernel::ram::dl_head.addr,
                    {gfx::raw(set_env_color, 0xFFFFFF00u | alpha), gfx::raw(load_model_view, matrix),
                     gfx::call_display_list(ram::confetti_piece_list)},
                    r.who());
        // Moving after drawing lets the first frame show the untouched sheet.
        move_piece(p);
    }
    // A piece that fades in this pass was still drawn, so the switch-off comes one draw later: the
    // corner piece reaches 0 on draw 46 and draw 47 clears the flag.
    if (!any) {
        ram::confetti_active(rdram) = 0;
    }
}

} // namespace

// No separate update routine is listed, because draw_confetti also moves the pieces; skipping a
// draw pauses the effect.
routine_table confetti_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(stop_confetti),
        US_ROUTINE(start_confetti),
        US_ROUTINE(draw_confetti),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
