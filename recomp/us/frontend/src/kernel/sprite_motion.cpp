// Sprite motion and placement: once per frame a front-end sprite integrates its 16.16 position
// with 8.8 velocities, ends target moves, runs its scripts and is placed (absolute or on its
// parent) with its sort key, scale and colour steps; and the routines that set positions,
// start moves and change the motion flags.
#include "us_frontend/routines.hpp"

#include "sprite_links.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// Moves sprites through two records: the motion record holds position, velocity, target and flags,
// and the sprite record receives the resulting place, scale and colour. In a full frame
// step_sprite_motion advances the motion record, run_command_script may change it, and
// place_sprite_by_motion then copies it out. A move routine sets a target and the target_move
// flag; later steps test for arrival, snap to the target and run the motion script for what comes
// next. Routines call each other through r.call with a routine id and record addresses, and share
// state only through those records and game memory.
constexpr uint16_t skip_animations = 0x02;
constexpr uint32_t scaled_sprite = 0x00400000;
// A step of 2048 changes the scale by 1.0 per frame, and 512 by 0.25.
constexpr float scale_step_unit = 1.0f / 2048.0f;
// Script speeds are in 1/1024 pixel per frame.
constexpr int32_t script_speed_divisor = 1024;
// Must match the position of motion_flag::variant, which get_sprite_variant shifts down to bit 0.
constexpr uint32_t variant_shift = 6;

using namespace motion_flag;

bool has(const sprite_motion& m, uint32_t flag) { return (m.flags() & flag) != 0; }

// Both sides must agree: the sprite is marked skippable and the front-end status has the skip bit
// set.
bool skip_active(const routine& r, const sprite_motion& m) {
    return has(m, skippable) && (ram::fe_status(r.rdram()) & skip_animations) != 0;
}

// A position word plus a number of 1/65536 pixels, as the console's 32-bit adds wrap.
void add_to_word(const mem_ref<int32_t>& word, int32_t sixteenths) {
    // The sum is made unsigned because signed overflow is undefined in C++: 0x7FFFFFFF plus 1
    // becomes 0x80000000.
    word = static_cast<int32_t>(static_cast<uint32_t>(word.get()) + static_cast<uint32_t>(sixteenths));
}
// Keeps the low 16 bits of the sum, so 32767 + 1 gives -32768.
int16_t add16(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }

// An offset as the motion's mirror flags turn it.
struct offset {
    int16_t dx;
    int16_t dy;
};
offset mirrored(const sprite_motion& m, int16_t dx, int16_t dy) {
    // Each axis turns on its own flag: (5, 3) with only mirror_x becomes (-5, 3). -32768 has no
    // 16-bit opposite and stays as it is.
    return {has(m, mirror_x) ? static_cast<int16_t>(-dx) : dx, has(m, mirror_y) ? static_cast<int16_t>(-dy) : dy};
}

void clear_fractions(const sprite_motion& m) {
    // Only the low halves of the 16.16 words change; the whole pixels stay.
    m.x_fraction() = 0;
    m.y_fraction() = 0;
}

// One frame of a sprite: its motion (when asked), its command script, its placement; the
// result is place_sprite_by_motion's.
uint32_t update(const routine& r, bool with_motion) {
    // Reads the sprite from the calling routine's own first argument. The order matters: commands
    // see the position after this frame's motion, and placement comes last so that their changes
    // show in the same frame.
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t m = s.motion_record();
    if (with_motion) {
        r.call(fn::step_sprite_motion, s.addr(), m);
    }
    r.call(fn::run_command_script, s.addr(), m);
    return r.call(fn::place_sprite_by_motion, s.addr(), m);
}

void update_sprite_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_sprite_frame);
    // The placement result is dropped: callers get 1 even for a skipped sprite.
    update(r, true);
    r.ret(1);
}

// The call most screen steps end with: the same frame's work as update_sprite_frame.
void update_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_sprite);
    update(r, true);
    r.ret(1);
}

void update_sprite_no_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_sprite_no_motion);
    // Passes the placement result on: 1 normally, 0 while the sprite is being skipped.
    r.ret(update(r, false));
}

void run_scripts_and_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scripts_and_place);
    r.call(fn::update_sprite_no_motion, r.arg<uint32_t>());
    r.ret(1);
}

void step_sprite_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sprite_motion);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    if (r.call(fn::sprite_skip_active, m.addr()) != 0) {
        // The wait is cleared first, so a hold ends as well. The motion script then runs at once
        // from the target, and a skipped sprite goes through its moves without travelling.
        m.motion_wait() = 0;
        r.call<void>(fn::snap_motion_to_target, m.addr());
        r.call(fn::run_motion_script, s.addr(), m.addr());
        r.ret(0);
        return;
    }
    // Multiplying an 8.8 velocity by 256 gives 16.16: 0x0180 becomes 0x18000, or 1.5 pixels. The
    // position uses the velocity from before this frame's acceleration.
    add_to_word(m.x_word(), m.velocity_x() * 256);
    add_to_word(m.y_word(), m.velocity_y() * 256);
    m.velocity_x() = add16(m.velocity_x(), m.acceleration_x());
    m.velocity_y() = add16(m.velocity_y(), m.acceleration_y());
    if (has(m, parent_velocity)) {
        // The parent ran earlier in this frame: this is the velocity it moved with.
        const sprite_motion p = parent_motion(r, m);
        // The parent's velocity already includes its acceleration for the next frame, so that is
        // taken off again: a parent that moved with 256 and accelerates by 16 now holds 272, and
        // 272 - 16 = 256.
        add_to_word(m.x_word(), (p.velocity_x() - p.acceleration_x()) * 256);
        add_to_word(m.y_word(), (p.velocity_y() - p.acceleration_y()) * 256);
    }
    // The y axis is tested only once x has arrived, so y may run past its target meanwhile and is
    // put back on it when its test comes. An axis that has arrived has velocity 0 and stands on
    // its target, so it normally passes again in later frames.
    if (has(m, target_move) && r.call(fn::check_arrival_x, m.addr()) == 0 && r.call(fn::check_arrival_y, m.addr()) == 0) {
        // A nonzero wait keeps target_move set, so a hold comes back here in the next frame
        // instead of ending.
        if (m.motion_wait() == 0) {
            r.call<void>(fn::snap_motion_to_target, m.addr());
        }
        // Runs after the snap, so a move started by the script begins exactly at the old target.
        r.call(fn::run_motion_script, s.addr(), m.addr());
    }
    r.ret(0);
}

// 1 while the axis is still short of its target; on arrival the axis stops on it.
int32_t check_arrival(const mem_ref<int16_t>& velocity, const mem_ref<int16_t>& acceleration,
                      const mem_ref<int16_t>& position, int16_t target) {
    // The velocity's sign gives the direction, with 0 counted as positive. With v = -256 and
    // target 8, position 10 is still short, while position 7 has arrived and is set back to 8.
    const int16_t v = velocity;
    const int16_t at = position;
    if ((v < 0 && target < at) || (v >= 0 && at < target)) {
        return 1;
    }
    // Acceleration must go too, or it would drive the axis off its target in the next frame. The
    // fraction is left for snap_motion_to_target to clear.
    acceleration = 0;
    velocity = 0;
    position = target;
    return 0;
}

void check_arrival_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_arrival_x);
    const sprite_motion m = r.arg<sprite_motion>();
    // The references point into the motion record, so an arrival writes straight to it; the target
    // is passed as a plain value.
    r.ret(check_arrival(m.velocity_x(), m.acceleration_x(), m.x(), m.target_x()));
}

void check_arrival_y(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_arrival_y);
    const sprite_motion m = r.arg<sprite_motion>();
    r.ret(check_arrival(m.velocity_y(), m.acceleration_y(), m.y(), m.target_y()));
}

void snap_motion_to_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::snap_motion_to_target);
    const sprite_motion m = r.arg<sprite_motion>();
    // Ends the move on both axes at once, whether they have arrived or not. motion_wait is left
    // alone, so a caller that wants to end a hold clears it first.
    m.velocity_x() = 0;
    m.velocity_y() = 0;
    m.acceleration_x() = 0;
    m.acceleration_y() = 0;
    m.x() = m.target_x();
    m.y() = m.target_y();
    r.call<void>(fn::clear_motion_fractions, m.addr());
    // From here on arrival is not tested and the motion script is not run from the step until a
    // new move or hold sets the flag.
    m.flags() &= ~target_move;
}

// The parent is read only where a flag asks for it: sprites without one never follow it.
void place_sprite_by_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_sprite_by_motion);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    // Pinning takes precedence over relative placement. The parent's whole pixels replace the
    // motion position at each placement, so the sprite's own velocity cannot carry it away; its
    // own fraction is kept.
    if (has(m, pinned_to_parent)) {
        const sprite_record p = parent_sprite(r, m);
        m.x() = p.x();
        m.y() = p.y();
        s.x_word() = static_cast<uint32_t>(m.x_word().get());
        s.y_word() = static_cast<uint32_t>(m.y_word().get());
    } else if (has(m, relative_to_parent)) {
        const sprite_record p = parent_sprite(r, m);
        // Whole words are added, so fractions carry: 1.5 + 2.5 gives 4.0. The parent's record is
        // read as it stands, so a parent placed later in the frame would leave this sprite one
        // frame behind.
        s.x_word() = static_cast<uint32_t>(m.x_word().get()) + p.x_word();
        s.y_word() = static_cast<uint32_t>(m.y_word().get()) + p.y_word();
    } else {
        s.x_word() = static_cast<uint32_t>(m.x_word().get());
        s.y_word() = static_cast<uint32_t>(m.y_word().get());
    }
    if (has(m, sort_by_y)) {
        // Taken after placement, so a parent's position counts. The key is unsigned: y = -1
        // becomes 65535.
        s.sort_key() = static_cast<uint16_t>(s.y().get());
    }
    r.call<void>(fn::apply_sprite_scaling, s.addr(), m.addr());
    r.call<void>(fn::apply_sprite_colouring, s.addr(), m.addr());
    if (has(m, parent_draw_kind)) {
        s.draw_state() = parent_sprite(r, m).draw_state();
    }
    // Gives 1 for a sprite shown normally and 0 for one being skipped.
    r.ret(r.call(fn::sprite_not_skipped, m.addr()));
}

void apply_sprite_scaling(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_sprite_scaling);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    if (has(m, scale_steps)) {
        // Steps add up in the sprite record from frame to frame, with no limit applied here.
        s.scale_x() = s.scale_x() + static_cast<float>(m.scale_step_x()) * scale_step_unit;
        s.scale_y() = s.scale_y() + static_cast<float>(m.scale_step_y()) * scale_step_unit;
    }
    // Comes after the steps and overwrites their result, so a sprite with both flags shows the
    // parent's scale. Only this branch sets the scaled_sprite option.
    if (has(m, parent_scale)) {
        const sprite_record p = parent_sprite(r, m);
        s.scale_x() = p.scale_x();
        s.scale_y() = p.scale_y();
        s.render_options() |= scaled_sprite;
    }
}

void apply_sprite_colouring(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_sprite_colouring);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    if (has(m, colour_steps)) {
        // The step indices are 0 red, 1 green, 2 blue and 3 alpha. The sums are not clamped, so a
        // script has to stop the steps before a channel passes its range.
        s.alpha() += m.colour_step(3).get();
        s.red() += m.colour_step(0).get();
        s.green() += m.colour_step(1).get();
        s.blue() += m.colour_step(2).get();
    }
    if (has(m, parent_alpha)) {
        // Replaces the alpha computed above, while the stepped red, green and blue remain.
        s.alpha() = parent_sprite(r, m).alpha();
    }
}

void sprite_skip_active(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sprite_skip_active);
    r.ret(skip_active(r, r.arg<sprite_motion>()) ? 1 : 0);
}

void sprite_not_skipped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sprite_not_skipped);
    // The exact inverse of sprite_skip_active, so a handler can return it directly as its yield
    // result.
    r.ret(skip_active(r, r.arg<sprite_motion>()) ? 0 : 1);
}

void get_sprite_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_sprite_variant);
    r.ret((r.arg<sprite_motion>().flags() & variant) >> variant_shift);
}

void clear_motion_fractions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_motion_fractions);
    clear_fractions(r.arg<sprite_motion>());
}

void set_motion_offset_from_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_motion_offset_from_start);
    const auto [m, dx, dy] = r.args<sprite_motion, int16_t, int16_t>();
    // The offset is used as given, without the mirror flags, and replaces the position rather than
    // adding to it.
    m.x() = add16(m.start_x(), dx);
    m.y() = add16(m.start_y(), dy);
    clear_fractions(m);
}

void set_motion_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s17::fn::set_motion_start);
    const auto [m, x, y] = r.args<sprite_motion, int16_t, int16_t>();
    m.start_x() = x;
    m.start_y() = y;
}

void set_motion_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_motion_position);
    const auto [m, x, y] = r.args<sprite_motion, int16_t, int16_t>();
    // The fraction is not touched; a caller that needs an exact pixel calls clear_motion_fractions
    // next.
    m.x() = x;
    m.y() = y;
}

void copy_parent_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_parent_position);
    const sprite_motion m = r.arg<sprite_motion>();
    const sprite_motion p = parent_motion(r, m);
    // Copies whole words, fraction included, from the parent's motion record. For a parent that is
    // itself placed relative to another sprite this is its offset, not its place on screen.
    m.x_word() = p.x_word();
    m.y_word() = p.y_word();
}

void copy_parent_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_parent_start);
    const sprite_motion m = r.arg<sprite_motion>();
    const sprite_motion p = parent_motion(r, m);
    m.start_x() = p.start_x();
    m.start_y() = p.start_y();
}

void move_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_motion);
    const auto [m, dx, dy] = r.args<sprite_motion, int16_t, int16_t>();
    // Only the position moves. The start and the target of a running move stay, so the move still
    // ends at the old target.
    const offset o = mirrored(m, dx, dy);
    m.x() = add16(m.x(), o.dx);
    m.y() = add16(m.y(), o.dy);
}

void move_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_sprite);
    const auto [s, dx, dy] = r.args<sprite_record, int16_t, int16_t>();
    const sprite_motion m = motion_of(r, s);
    const offset o = mirrored(m, dx, dy);
    m.x() = add16(m.x(), o.dx);
    m.y() = add16(m.y(), o.dy);
    // The sprite record is written as well, so the shift shows without waiting for the next
    // placement.
    s.x() = m.x();
    s.y() = m.y();
    r.call<void>(fn::clear_motion_fractions, m.addr());
}

void move_motion_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_motion_start);
    const auto [m, dx, dy] = r.args<sprite_motion, int16_t, int16_t>();
    // Turns the offset by the mirror flags; add_to_motion_start is the form that takes it as
    // given.
    const offset o = mirrored(m, dx, dy);
    m.start_x() = add16(m.start_x(), o.dx);
    m.start_y() = add16(m.start_y(), o.dy);
}

void add_to_motion_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_to_motion_start);
    const auto [m, dx, dy] = r.args<sprite_motion, int16_t, int16_t>();
    m.start_x() = add16(m.start_x(), dx);
    m.start_y() = add16(m.start_y(), dy);
}

void take_sprite_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_sprite_position);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    // The reverse of placement: the place in the sprite record becomes the motion position, in
    // whole pixels.
    m.x() = s.x();
    m.y() = s.y();
    clear_fractions(m);
}

void set_start_from_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_start_from_sprite);
    const auto [s, dx, dy] = r.args<sprite_record, int16_t, int16_t>();
    const sprite_motion m = motion_of(r, s);
    // The base is the placed sprite, not the motion position, and the offset is not mirrored.
    m.start_x() = add16(s.x(), dx);
    m.start_y() = add16(s.y(), dy);
}

// The velocity that covers the distance over the frames, at least one 1/256 pixel per frame.
int16_t move_velocity(const routine& r, int16_t from, int16_t to, int32_t frames) {
    // The distance wraps to 16 bits, so its product with 256 fits in 32 bits. 100 pixels over 30
    // frames gives 25600 / 30 = 853; after 30 frames that is 25590, just short, so arrival comes
    // in the 31st.
    const int32_t distance = static_cast<int16_t>(to - from);
    const int32_t v = r.div(distance * 256, frames);
    // One pixel over 300 frames would round to 0, and an axis with velocity 0 below its target
    // would not arrive. With 1 it takes 256 frames instead.
    if (v == 0 && distance != 0) {
        return distance > 0 ? 1 : -1;
    }
    // The result has to fit 8.8, which means less than 128 pixels per frame.
    return static_cast<int16_t>(v);
}

// A scaled count of 0 moves in one frame: the game would divide by it.
void move_over_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_over_frames);
    const auto [m, frames, dx, dy] = r.args<sprite_motion, int16_t, int16_t, int16_t>();
    // Fast mode halves the count before the velocity is worked out, so the distance stays the same
    // and the speed rises.
    int32_t n = static_cast<int32_t>(r.call(fn::scale_script_duration, frames));
    if (n == 0) {
        n = 1;
    }
    const offset o = mirrored(m, dx, dy);
    const int16_t x = m.x();
    const int16_t y = m.y();
    // The target is stored first, and the velocity is derived from the wrapped 16-bit target, so
    // both agree even when the sum overflows.
    m.target_x() = add16(x, o.dx);
    m.velocity_x() = move_velocity(r, x, m.target_x(), n);
    m.target_y() = add16(y, o.dy);
    m.velocity_y() = move_velocity(r, y, m.target_y(), n);
    m.flags() |= target_move;
    r.call<void>(fn::clear_motion_fractions, m.addr());
    // Comes after the target is set, because the snap copies it: a skipped sprite stands at its
    // destination at once.
    if (r.call(fn::sprite_skip_active, m.addr()) != 0) {
        r.call<void>(fn::snap_motion_to_target, m.addr());
    }
    r.ret(r.call(fn::yield_in_motion_slot, m.addr()));
}

void move_over_frames_or_home(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_over_frames_or_home);
    auto [m, frames, dx, dy] = r.args<sprite_motion, int16_t, int16_t, int16_t>();
    // Only a pair of zeros means home; a single zero is an ordinary offset. With start x = 40 and
    // x = 100, dx becomes -60.
    if (dx == 0 && dy == 0) {
        dx = static_cast<int16_t>(m.start_x() - m.x());
        dy = static_cast<int16_t>(m.start_y() - m.y());
    }
    r.ret(r.call(fn::move_over_frames, m.addr(), frames, dx, dy));
}

void hold_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_motion);
    const auto [m, frames] = r.args<sprite_motion, int16_t>();
    m.velocity_x() = 0;
    m.velocity_y() = 0;
    m.acceleration_x() = 0;
    m.acceleration_y() = 0;
    // With the target on the present position and no velocity, both arrival tests pass in the next
    // step, and motion_wait alone decides how long the hold lasts. A count of 0 therefore ends at
    // that step.
    m.target_x() = m.x();
    m.target_y() = m.y();
    clear_fractions(m);
    // Holds shorten in fast mode like moves: 30 frames become 15.
    m.motion_wait() = static_cast<uint16_t>(r.call(fn::scale_script_duration, frames));
    m.flags() |= target_move;
}

void set_motion_vectors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_motion_vectors);
    const auto [m, vx, vy, ax, ay] = r.args<sprite_motion, int16_t, int16_t, int16_t, int16_t>();
    // Converts to 8.8 per frame, in effect a quarter of the value: 512 becomes 128, half a pixel.
    // Neither the mirror flags nor fast mode are applied here.
    const auto per_frame = [&](int16_t v) { return static_cast<int16_t>(r.div(v * 256, script_speed_divisor)); };
    m.velocity_x() = per_frame(vx);
    m.velocity_y() = per_frame(vy);
    m.acceleration_x() = per_frame(ax);
    m.acceleration_y() = per_frame(ay);
    // The target is not set here, so the caller must store it before the next motion step tests
    // for arrival.
    m.flags() |= target_move;
}

// Shared form of the four flag routines: op gets the old flag word and the argument, and its
// result replaces the word.
void change_flags(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t (*op)(uint32_t, uint32_t)) {
    const routine r(rdram, ctx, id);
    const auto [m, value] = r.args<sprite_motion, uint32_t>();
    m.flags() = op(m.flags(), value);
}
void set_motion_flag_word(uint8_t* rdram, recomp_context* ctx) {
    // Bits not in the value are lost, including target_move, which ends a running move's arrival
    // tests.
    change_flags(rdram, ctx, fn::set_motion_flag_word, [](uint32_t, uint32_t v) { return v; });
}
void set_motion_flags(uint8_t* rdram, recomp_context* ctx) {
    change_flags(rdram, ctx, fn::set_motion_flags, [](uint32_t f, uint32_t v) { return f | v; });
}
void mask_motion_flags(uint8_t* rdram, recomp_context* ctx) {
    // The argument names the bits to keep, not those to clear: 0xFFFFFFBF clears only bit 0x40.
    change_flags(rdram, ctx, fn::mask_motion_flags, [](uint32_t f, uint32_t v) { return f & v; });
}
void toggle_motion_flags(uint8_t* rdram, recomp_context* ctx) {
    change_flags(rdram, ctx, fn::toggle_motion_flags, [](uint32_t f, uint32_t v) { return f ^ v; });
}

void fast_mode_active(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fast_mode_active);
    r.ret(r.call(engine::fn::test_flag80148100_bit08));
}

void scale_script_duration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_script_duration);
    const int32_t frames = r.arg<int32_t>();
    // Halving rounds down, 5 to 2, and counts of 1 or less pass unchanged, so a positive count
    // does not turn into 0.
    r.ret(r.call(fn::fast_mode_active) != 0 && frames > 1 ? frames >> 1 : frames);
}

void scale_script_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_script_speed);
    const uint32_t value = r.arg<uint32_t>();
    // Doubling the speed matches the halved durations, so a movement covers about the same
    // distance in either mode.
    r.ret(r.call(fn::fast_mode_active) != 0 ? value * 2 : value);
}

} // namespace

// set_motion_start is entered under section s17, matching the s17::fn id that it and its callers
// use; the others take the default form.
routine_table sprite_motion_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_sprite_motion),
        US_ROUTINE(check_arrival_x),
        US_ROUTINE(check_arrival_y),
        US_ROUTINE(snap_motion_to_target),
        US_ROUTINE(place_sprite_by_motion),
        US_ROUTINE(apply_sprite_scaling),
        US_ROUTINE(apply_sprite_colouring),
        US_ROUTINE(sprite_not_skipped),
        US_ROUTINE(sprite_skip_active),
        US_ROUTINE(get_sprite_variant),
        US_ROUTINE(run_scripts_and_place),
        US_ROUTINE(update_sprite_no_motion),
        US_ROUTINE(update_sprite_frame),
        US_ROUTINE(update_sprite),
        US_ROUTINE(clear_motion_fractions),
        US_ROUTINE(set_motion_offset_from_start),
        US_SECTION_ROUTINE(s17, set_motion_start),
        US_ROUTINE(set_motion_position),
        US_ROUTINE(copy_parent_position),
        US_ROUTINE(copy_parent_start),
        US_ROUTINE(move_motion),
        US_ROUTINE(move_sprite),
        US_ROUTINE(move_motion_start),
        US_ROUTINE(add_to_motion_start),
        US_ROUTINE(take_sprite_position),
        US_ROUTINE(set_start_from_sprite),
        US_ROUTINE(move_over_frames_or_home),
        US_ROUTINE(move_over_frames),
        US_ROUTINE(hold_motion),
        US_ROUTINE(set_motion_vectors),
        US_ROUTINE(set_motion_flag_word),
        US_ROUTINE(set_motion_flags),
        US_ROUTINE(mask_motion_flags),
        US_ROUTINE(toggle_motion_flags),
        US_ROUTINE(fast_mode_active),
        US_ROUTINE(scale_script_duration),
        US_ROUTINE(scale_script_speed),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
