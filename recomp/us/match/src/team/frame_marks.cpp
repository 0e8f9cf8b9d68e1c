// The start of a team's frame: the marks of the last frame cleared, every player not under a
// script given its role's default code or its man-marking job, and the team's line factors.
#include "us_match/routines.hpp"

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

// Team word +0xEA4: the marks of the frame (0x20, and the reaction latch 0x20000 | 0x40000) are
// cleared and 0x80000 set at the start of each frame.
constexpr uint32_t frame_marks = 0x20 | 0x20000 | 0x40000;
constexpr uint32_t frame_started = 0x80000;
constexpr uint32_t c0_frame_bits = 0xE;
constexpr uint16_t e8_frame_bit = 0x80;
constexpr uint16_t f2_frame_bit = 0x200;
// Figure halfword +0xF2: the player covers (code 28), or holds its default as a job (0x4).
constexpr uint16_t covering = 0x10;
constexpr uint16_t default_is_job = 0x4;
// Figure halfword +0xE6: the player is not to mark.
constexpr uint16_t no_marking = 0x400;
constexpr uint8_t cover_code = 28;
constexpr uint8_t man_marking_code = 26;
constexpr uint32_t marking_c0 = 0x4;
// An opponent behind this forward position is not marked by a team in possession.
constexpr float marking_depth = -244.0f;

void clear_team_frame_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_frame_marks);
    const team_record t = r.arg<team_record>();
    t.flags_ea4() = (t.flags_ea4() & ~frame_marks) | frame_started;
    for (uint32_t k = 0; k < figures_per_side; k++) {
        const match_figure f = team_figure(r, t, k);
        f.marker_slot() = 0;
        f.control_flags() &= static_cast<uint16_t>(~named_this_frame);
        f.flags_c0() &= ~c0_frame_bits;
        f.flags_e8() &= static_cast<uint16_t>(~e8_frame_bit);
        f.flags_f2() &= static_cast<uint16_t>(~f2_frame_bit);
    }
}

bool marks_opponent(const routine& r, const team_record& t, const match_figure& f, const match_figure& w) {
    if (t.possession() != 0) {
        return (f.control_flags() & no_marking) == 0 &&
               position_bits::position_class::get(position_of(r, w).flags()) != 1 &&
               forward_position(r, w) > marking_depth;
    }
    return play_phase(r) == 0 || w.addr() != restart_taker(r);
}

void assign_default_behaviours(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_default_behaviours);
    const team_record t = r.arg<team_record>();
    const bool marking = marking_phase(r) && !marking_is_off(r);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if (!is_free(f)) {
            continue;
        }
        if ((f.flags_f2() & covering) != 0) {
            assign(f, cover_code);
            continue;
        }
        const uint8_t u = t.slot_byte(i);
        if (marking && u != 0) {
            const match_figure w = opponent_in_slot(r, t, u);
            if (marks_opponent(r, t, f, w)) {
                assign(f, man_marking_code);
                f.marked_slot() = u;
                w.marker_slot() = f.squad_slot();
                f.flags_c0() |= marking_c0;
                continue;
            }
        }
        f.behaviour() = static_cast<uint8_t>(r.at(ram::position_default_behaviour, role_number(r, f)) & 0xFF);
        if (play_phase(r) == 0 && (f.flags_f2() & default_is_job) != 0) {
            f.control_flags() |= named_this_frame;
        }
    }
}

void set_team_line_factors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_line_factors);
    const team_record t = r.arg<team_record>();
    const int32_t b = t.rear_line();
    float width = bits_float(0x3F333333); // 0.7
    if (b < -300) {
        width = bits_float(0x3F147AE1) -
                static_cast<float>(-b - 300) * bits_float(0x3B9CC8E1) * bits_float(0x3E8F5C28);
    } else if (b <= -151) {
        width -= static_cast<float>(-b - 150) * bits_float(0x3BDA740E) * bits_float(0x3DF5C290);
    }
    t.width_factor() = width;
    t.pull_factor() = 0.8f + static_cast<float>(b) * bits_float(0x3A1A815C);
}

} // namespace

routine_table team_frame_mark_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_team_frame_marks),
        US_ROUTINE(assign_default_behaviours),
        US_ROUTINE(set_team_line_factors),
    };
    return {match_player_section, table};
}

} // namespace us::match
