// Sprite script commands for where a sprite is and goes: positions, start positions, the
// parent's position, target moves and holds, and velocities and accelerations.
#include "us_frontend/routines.hpp"

#include "script_operands.hpp"

namespace us::frontend {
namespace {

using namespace script;

// Runs script commands that write to a sprite's motion record or, for a few of them, straight to
// its sprite record. A handler reads its operands through c.in, which moves the script pointer, so
// the reads and pads must consume the whole command before the next opcode is fetched. Position,
// start and vector commands return 0, and the script goes on at once. Moves and holds leave a
// target in the motion record for step_sprite_motion to work towards, and return yield_in_slot's
// answer.
void clear_fractions(const sprite_motion& m) {
    m.x_fraction() = 0;
    m.y_fraction() = 0;
}
// Reads three operand bytes as two signed 12-bit values, so each lies in -2048..2047. Bytes 01 0F
// FE give x = 0x010 = 16 and y = 0xFFE = -2. The first argument is a sprite or a motion address,
// whichever the called routine takes.
uint32_t with_pair(const command& c, fn_addr f, uint32_t first) {
    const cursor::pair p = c.in.packed_pair();
    c.r.call<void>(f, first, int32_t{p.x}, int32_t{p.y});
    return 0;
}
// For commands without operands: the three bytes after the opcode are still part of the command
// and must be stepped over.
uint32_t with_motion(const command& c, fn_addr f) {
    c.in.pad(3);
    c.r.call<void>(f, c.m.addr());
    return 0;
}
// A table word as two signed halves, x above.
cursor::pair lookup_pair(const command& c) {
    // The casts restore the sign of each half: 0x0010FFF0 gives x = 16, y = -16.
    const uint32_t v = c.r.call(fn::lookup_script_word, c.s.addr(), c.m.addr());
    return {static_cast<int16_t>(v >> 16), static_cast<int16_t>(v)};
}

// Positions.

SCRIPT_COMMAND(cmd_set_position) { return with_pair(c, fn::set_fe_sprite_position, c.s.addr()); }
// The start is held in whole pixels, so no fraction has to be cleared here.
SCRIPT_COMMAND(cmd_set_start) { return with_pair(c, s17::fn::set_motion_start, c.m.addr()); }
SCRIPT_COMMAND(cmd_set_motion_position) {
    // set_motion_position writes the whole pixels only; without the second call the old fraction
    // would remain and shift the next pixel step.
    with_pair(c, fn::set_motion_position, c.m.addr());
    c.r.call<void>(fn::clear_motion_fractions, c.m.addr());
    return 0;
}
// Position becomes start plus offset. The mirror flags are not applied, unlike in cmd_move_by.
SCRIPT_COMMAND(cmd_position_from_start) { return with_pair(c, fn::set_motion_offset_from_start, c.m.addr()); }
SCRIPT_COMMAND(cmd_copy_parent_position) { return with_motion(c, fn::copy_parent_position); }
SCRIPT_COMMAND(cmd_copy_parent_start) { return with_motion(c, fn::copy_parent_start); }
SCRIPT_COMMAND(cmd_copy_parent_position_start) {
    // with_motion already steps over the operand bytes, so the second routine is called directly;
    // a second with_motion would skip three bytes of the next command.
    with_motion(c, fn::copy_parent_position);
    c.r.call<void>(fn::copy_parent_start, c.m.addr());
    return 0;
}
SCRIPT_COMMAND(cmd_return_to_start) {
    c.in.pad(3);
    c.m.x() = c.m.start_x().get();
    c.m.y() = c.m.start_y().get();
    clear_fractions(c.m);
    return 0;
}
// The reverse of cmd_return_to_start. The position's fraction is dropped too, so that position and
// start agree exactly.
SCRIPT_COMMAND(cmd_set_start_here) {
    c.in.pad(3);
    c.m.start_x() = c.m.x().get();
    c.m.start_y() = c.m.y().get();
    clear_fractions(c.m);
    return 0;
}
// Offsets here and in cmd_move_start_by are turned by the mirror flags: with mirror_x, x = 5 moves
// five pixels left. The fraction and a running move's target stay as they are.
SCRIPT_COMMAND(cmd_move_by) { return with_pair(c, fn::move_motion, c.m.addr()); }
SCRIPT_COMMAND(cmd_move_start_by) { return with_pair(c, fn::move_motion_start, c.m.addr()); }
SCRIPT_COMMAND(cmd_place_now) {
    c.in.pad(3);
    // Writes the sprite record now instead of at the frame's placement, so later commands that
    // measure from it, such as cmd_move_to, see the new place. The fraction becomes 0 and no
    // parent position is added: x = -3 is stored as 0xFFFD0000.
    c.s.x_word() = static_cast<uint32_t>(static_cast<uint16_t>(c.m.x().get())) << 16;
    c.s.y_word() = static_cast<uint32_t>(static_cast<uint16_t>(c.m.y().get())) << 16;
    return 0;
}
SCRIPT_COMMAND(cmd_take_record_position) {
    c.in.pad(3);
    c.r.call<void>(fn::take_sprite_position, c.s.addr(), c.m.addr());
    return 0;
}
SCRIPT_COMMAND(cmd_position_from_start_lookup) {
    const cursor::pair p = lookup_pair(c);
    c.r.call<void>(fn::set_motion_offset_from_start, c.m.addr(), int32_t{p.x}, int32_t{p.y});
    return 0;
}
SCRIPT_COMMAND(cmd_start_lookup) {
    const cursor::pair p = lookup_pair(c);
    c.m.start_x() = p.x;
    c.m.start_y() = p.y;
    return 0;
}
SCRIPT_COMMAND(cmd_position_lookup) {
    const cursor::pair p = lookup_pair(c);
    c.r.call<void>(fn::set_fe_sprite_position, c.s.addr(), int32_t{p.x}, int32_t{p.y});
    return 0;
}

// Moves: each starts a target move and yields in the motion script.

uint32_t move(const command& c, fn_addr start, int32_t frames, int32_t dx, int32_t dy) {
    // The casts wrap the offsets to 16 bits, since callers pass plain int differences. The start
    // routine's own result is dropped; yield_in_slot gives 1 only in the motion slot and only when
    // the sprite is not skipped, so other slots go on while the move runs.
    c.r.call<void>(start, c.m.addr(), frames, int32_t{static_cast<int16_t>(dx)}, int32_t{static_cast<int16_t>(dy)});
    return yield_in_slot(c.r, c.m, motion_slot);
}
SCRIPT_COMMAND(cmd_move) {
    // Separate statements fix the byte order, which function arguments would not. Frames are
    // 0..255 and offsets -128..127; two zero offsets mean a move back to the start.
    const uint8_t frames = c.in.byte();
    const int8_t dx = static_cast<int8_t>(c.in.byte());
    const int8_t dy = static_cast<int8_t>(c.in.byte());
    return move(c, fn::move_over_frames_or_home, frames, dx, dy);
}
SCRIPT_COMMAND(cmd_move_long) {
    // Only the low 16 bits of the three-byte count are kept: 00 01 2C is 300 frames.
    const int32_t frames = static_cast<int16_t>(c.in.triple());
    const int16_t dx = static_cast<int16_t>(c.in.half());
    const int16_t dy = static_cast<int16_t>(c.in.half());
    return move(c, fn::move_over_frames_or_home, frames, dx, dy);
}
SCRIPT_COMMAND(cmd_move_to) {
    const int32_t frames = static_cast<int16_t>(c.in.triple());
    const int16_t x = static_cast<int16_t>(c.in.half());
    const int16_t y = static_cast<int16_t>(c.in.half());
    // The distance is taken from the placed sprite, then added to the motion position. With a
    // parent at 60 and motion x = 40 the sprite stands at 100; moving to 120 gives dx = 20 and a
    // motion target of 60, which places it at 120.
    return move(c, fn::move_over_frames, frames, x - c.s.x(), y - c.s.y());
}
SCRIPT_COMMAND(cmd_move_to_parent) {
    const uint8_t frames = c.in.byte();
    c.in.pad(2);
    // The parent's place is read once, when the move starts; the target does not follow it
    // afterwards.
    const sprite_record p = parent_sprite(c.r, c.m);
    return move(c, fn::move_over_frames, frames, p.x() - c.s.x(), p.y() - c.s.y());
}
SCRIPT_COMMAND(cmd_move_to_start) {
    const uint8_t frames = c.in.byte();
    c.in.pad(2);
    // Measures from the placed sprite, whereas cmd_move with zero offsets measures from the motion
    // position; the two differ when a parent's position is added.
    return move(c, fn::move_over_frames, frames, c.m.start_x() - c.s.x(), c.m.start_y() - c.s.y());
}
uint32_t hold(const command& c, int16_t frames) {
    // A hold is a target move to the present position that motion_wait keeps from ending.
    c.r.call<void>(fn::hold_motion, c.m.addr(), int32_t{frames});
    return yield_in_slot(c.r, c.m, motion_slot);
}
SCRIPT_COMMAND(cmd_hold) {
    c.in.pad(1);
    return hold(c, static_cast<int16_t>(c.in.half()));
}
SCRIPT_COMMAND(cmd_hold_lookup) {
    return hold(c, static_cast<int16_t>(c.r.call(fn::lookup_script_half, c.s.addr(), c.m.addr())));
}
SCRIPT_COMMAND(cmd_move_accelerated) {
    // Four halfwords follow the offset, in the order velocity x, velocity y, acceleration x,
    // acceleration y.
    cursor::pair d = c.in.packed_pair();
    int16_t v[4];
    for (int16_t& h : v) {
        h = static_cast<int16_t>(c.in.half());
    }
    // Mirroring turns the whole move: offset, velocity and acceleration of that axis.
    const auto mirror = [](int16_t& a) { a = static_cast<int16_t>(-a); };
    if ((c.m.flags() & motion_flag::mirror_x) != 0) {
        mirror(d.x);
        mirror(v[0]);
        mirror(v[2]);
    }
    if ((c.m.flags() & motion_flag::mirror_y) != 0) {
        mirror(d.y);
        mirror(v[1]);
        mirror(v[3]);
    }
    // The target is written here because set_motion_vectors sets only speeds and the target_move
    // flag. No frame count is involved: the move ends when both axes reach the target.
    c.m.target_x() = static_cast<int16_t>(c.m.x() + d.x);
    c.m.target_y() = static_cast<int16_t>(c.m.y() + d.y);
    c.r.call<void>(fn::set_motion_vectors, c.m.addr(), int32_t{v[0]}, int32_t{v[1]}, int32_t{v[2]}, int32_t{v[3]});
    return yield_in_slot(c.r, c.m, motion_slot);
}

// Velocity x/y and acceleration x/y share one form: a value in 8.8 and fractions cleared.
uint32_t set_vector(const command& c, const mem_ref<int16_t>& field) {
    // The value fills the last two of the three operand bytes, stored as it is without mirroring:
    // 0x0180 is 1.5 pixels per frame. Both fractions are cleared, whichever axis is set.
    c.in.pad(1);
    field = static_cast<int16_t>(c.in.half());
    clear_fractions(c.m);
    return 0;
}
SCRIPT_COMMAND(cmd_set_vx) { return set_vector(c, c.m.velocity_x()); }
SCRIPT_COMMAND(cmd_set_vy) { return set_vector(c, c.m.velocity_y()); }
// Acceleration is added to the velocity once per motion step, so 0x0010 speeds the sprite up by
// 1/16 pixel per frame each time.
SCRIPT_COMMAND(cmd_set_ax) { return set_vector(c, c.m.acceleration_x()); }
SCRIPT_COMMAND(cmd_set_ay) { return set_vector(c, c.m.acceleration_y()); }

} // namespace

// The handlers have internal linkage, so this table is their way out to other files; a new command
// needs an entry here.
routine_table script_motion_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(cmd_set_position),
        US_ROUTINE(cmd_set_start),
        US_ROUTINE(cmd_set_motion_position),
        US_ROUTINE(cmd_position_from_start),
        US_ROUTINE(cmd_copy_parent_position),
        US_ROUTINE(cmd_copy_parent_start),
        US_ROUTINE(cmd_copy_parent_position_start),
        US_ROUTINE(cmd_return_to_start),
        US_ROUTINE(cmd_set_start_here),
        US_ROUTINE(cmd_move_by),
        US_ROUTINE(cmd_move_start_by),
        US_ROUTINE(cmd_place_now),
        US_ROUTINE(cmd_take_record_position),
        US_ROUTINE(cmd_position_from_start_lookup),
        US_ROUTINE(cmd_start_lookup),
        US_ROUTINE(cmd_position_lookup),
        US_ROUTINE(cmd_move),
        US_ROUTINE(cmd_move_long),
        US_ROUTINE(cmd_move_to),
        US_ROUTINE(cmd_move_to_parent),
        US_ROUTINE(cmd_move_to_start),
        US_ROUTINE(cmd_hold),
        US_ROUTINE(cmd_hold_lookup),
        US_ROUTINE(cmd_move_accelerated),
        US_ROUTINE(cmd_set_vx),
        US_ROUTINE(cmd_set_vy),
        US_ROUTINE(cmd_set_ax),
        US_ROUTINE(cmd_set_ay),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
