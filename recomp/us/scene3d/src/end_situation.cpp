// The state of play at each end of the stadium: a flags halfword per end records a goal, a level
// score, a large lead, a side event or the ball far from the centre, and from it the display
// flags word takes the bits that switch each end's decorations. Each update recomputes every
// bit from the current match state.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

// Turns the match state into one flags halfword per end, then turns those halfwords into display
// calls. A side event is posted or withdrawn through a single byte, which waits there until
// update_end_situation_flags next reads it. That routine works out which side holds which end,
// settles each flag from mode, scene, score, period and ball, and calls the display routines last,
// once both halfwords are final. Flags go through end_flag_words, which normally keeps a flag at
// one end at a time. The ball flag also depends on its own value from the previous update, so the
// halfwords must persist between calls.
constexpr uint8_t no_side_event = 2;
constexpr uint32_t end_bit = 0x8;
constexpr uint32_t direction_bit = 0x1;
constexpr uint32_t goal_record_bytes = 8;
constexpr uint8_t no_scorer = 0xFF;

// Scenes and match scene modes.
constexpr uint32_t scene_side_event = 14;
constexpr uint32_t scene_15 = 15;
constexpr uint32_t mode_trailing = 3;
constexpr uint32_t mode_attack = 10;
constexpr uint32_t mode_11 = 11;
constexpr uint32_t mode_lead = 13;

// End flag bits.
constexpr uint16_t attack_end = 0x0001;
constexpr uint16_t side_event_end = 0x0002;
constexpr uint16_t ball_end = 0x0010;
constexpr uint16_t trailing_by_5 = 0x0020;
constexpr uint16_t first_goal = 0x0100;
constexpr uint16_t leading_by_one = 0x0200;
constexpr uint16_t late_period = 0x0400;
constexpr uint16_t level_early = 0x0800;
constexpr uint16_t trailing_by_3 = 0x1000;
constexpr uint16_t leading_end = 0x2004;
constexpr uint16_t both_ends = 0x4008;
constexpr uint16_t level_late = 0x8000;
// What survives outside the attack mode: every bit but the attack mode's.
constexpr uint16_t outside_attack_mode = 0x70FE;
// Bits 0 to 5 form one display group and bits 8 to 15 the other. leading_end (0x2004) and
// both_ends (0x4008) have a bit in each group, so they switch both.
constexpr uint16_t low_six = 0x003F;

// The ball: flag word bit, halfword bit and the distance from the centre line that counts.
constexpr uint32_t ball_flags_offset = 0x64;
constexpr uint32_t ball_figure_offset = 0xA8;
constexpr uint32_t ball_half_offset = 0xCE;
constexpr uint32_t figure_team_offset = 0x24;
constexpr uint32_t ball_excluded = 0x40;
constexpr float ball_far = 230.0f;

// Packs the event into one byte, side in the low four bits and kind above them: side 1 with kind 1
// gives 0x11. The update uses the low bits as a team record index, so side must be 0 or 1. It also
// tests bit 0x10, the lowest bit of kind, to choose the scroll shift.
void set_side_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_event);
    const auto [side, kind] = r.args<uint32_t, uint32_t>();
    ram::side_event_byte(rdram) = static_cast<uint8_t>((kind << 4) | side);
}

void clear_side_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_event);
    // The value 2 can't be confused with a posted event, because its low bits name neither side 0
    // nor side 1.
    ram::side_event_byte(rdram) = no_side_event;
    r.ret(uint32_t{no_side_event});
}

// A view of the two halfwords in game memory. Writes through it take effect at once, so a later
// step of the same update sees what an earlier one set.
class end_flag_words {
public:
    explicit end_flag_words(const routine& r) : words_(r.span<uint16_t>(ram::end_flags, 2)) {}

    // Writes one end without touching the other, which the attack mode mask and both_ends need.
    mem_ref<uint16_t> operator[](uint32_t e) const { return words_[e]; }
    // Set at end e, cleared at the other.
    void set(uint32_t e, uint16_t bits) const {
        // e must be 0 or 1: the index is unsigned, so 1 - e would wrap for anything larger.
        words_[e] = static_cast<uint16_t>(words_[e] | bits);
        words_[1 - e] = static_cast<uint16_t>(words_[1 - e] & ~bits);
    }
    void clear(uint16_t bits) const {
        for (uint32_t e = 0; e < 2; e++) {
            words_[e] = static_cast<uint16_t>(words_[e] & ~bits);
        }
    }
    // When on is false the flag goes from both ends and e plays no part, so callers may pass an
    // end that means nothing in that case.
    void set_or_clear(bool on, uint32_t e, uint16_t bits) const {
        if (on) {
            set(e, bits);
        } else {
            clear(bits);
        }
    }

private:
    mem_span<uint16_t> words_;
};

// The team record's halfword +0x0E, the lead test's second count.
uint32_t second_count(const routine& r, const team_record& t) { return r.span<uint16_t>(t.addr() + 0x0E, 1)[0]; }

// Bit 0x8 of the match word gives the team's end, 1 when set and 0 when clear.
uint32_t end_of(const team_record& t) { return (t.match_word() & end_bit) != 0 ? 1 : 0; }

void update_end_situation_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_end_situation_flags);
    const end_flag_words flags(r);
    const team_record sides[2] = {r.at(ram::team_records, 0), r.at(ram::team_records, 1)};
    // d is the end of side 0. With the sides at opposite ends it is also the side at end 0: if
    // side 0 is at end 1, then d is 1 and side 1 is at end 0. The code below relies on both
    // readings.
    const uint32_t d = end_of(sides[0]);
    const int32_t goals[2] = {sides[0].goals(), sides[1].goals()};
    const uint32_t mode = kernel::ram::match_scene_mode(rdram);
    const uint32_t scene = ram::scene_number(rdram);
    // The period byte.
    const uint32_t period = ram::match_period(rdram);
    const bool level = goals[0] == goals[1];

    if (mode == mode_attack) {
        const uint32_t x = r.call(fn::side_attack_bit) == 0 ? 1 : 0;
        flags.set(x, attack_end);
        // Converts end x to the side that holds it. With d = 1, end 0 gives side 1 and end 1 gives
        // side 0.
        const uint32_t t = x ^ d;
        const uint32_t n = (static_cast<uint32_t>(goals[0]) + static_cast<uint32_t>(goals[1])) & 0xFF;
        flags.set_or_clear(n == 1 || (period == 2 && !level), x, first_goal);
        bool credited = false;
        // A one-goal lead makes the total odd, and n >= 3 rules out a total of 1, for which n - 2
        // would wrap below zero. At 2-1, n is 3 and the record read is the one 8 bytes into the
        // table.
        if (goals[t] == goals[1 - t] + 1 && n >= 3) {
            const mem_span<uint8_t> record = r.span<uint8_t>(ram::goal_records.addr + goal_record_bytes * (n - 2), 2);
            const uint32_t scorer_side = record[0] & 0xF;
            // When the record's second byte is 0xFF the goal counts for the other side: a low
            // nibble of 0 then credits side 1.
            credited = (record[1] == no_scorer ? scorer_side ^ 1 : scorer_side) == t;
        }
        flags.set_or_clear(credited, x, leading_by_one);
        flags.set_or_clear(period >= 2 && frontend::ram::match_options_byte16(rdram) == 0, x, late_period);
        flags.set_or_clear(period != 0 && match::ram::play_seconds_left(rdram) <= 59 && level, x, level_early);
        flags.set_or_clear(period >= 2 && level, x, level_late);
    } else {
        // Drops bits 0x8F01 at both ends, so nothing set during the attack mode lingers once the
        // mode changes. The ball flag, 0x0010, is kept for the test further down.
        for (uint32_t e = 0; e < 2; e++) {
            flags[e] = static_cast<uint16_t>(flags[e] & outside_attack_mode);
        }
    }

    // End 0 belongs to side d: it trails when the other side has more goals.
    const int32_t margin = goals[0] > goals[1] ? goals[0] - goals[1] : goals[1] - goals[0];
    // A level score picks end 1, which does no harm: the margin is then 0 and both flags are
    // cleared. With d = 0 and a score of 1-4, end 0 gets the 3-goal flag but not the 5-goal one.
    const uint32_t trailing = goals[1 - d] > goals[d] ? 0 : 1;
    flags.set_or_clear(mode == mode_trailing && margin >= 3, trailing, trailing_by_3);
    flags.set_or_clear(mode == mode_trailing && margin >= 5, trailing, trailing_by_5);

    const uint8_t event = ram::side_event_byte(rdram);
    if (scene == scene_side_event && event != no_side_event) {
        flags.set(end_of(r.at(ram::team_records, event & 0xF)), side_event_end);
        // The shift is 0 only during a side event whose kind has its lowest bit set. Every other
        // path writes 1, so the value never outlasts the event.
        ram::display_scroll_shift(rdram) = (event & 0x10) != 0 ? 0 : 1;
    } else {
        ram::display_scroll_shift(rdram) = 1;
        flags.clear(side_event_end);
    }

    if (mode == mode_lead) {
        // A lead in either count is enough to choose end 0. End 1 gets the flag otherwise, also
        // when both counts are equal.
        const bool end0 = goals[d] > goals[1 - d] || second_count(r, sides[d]) > second_count(r, sides[1 - d]);
        flags.set(end0 ? 0 : 1, leading_end);
    } else {
        flags.clear(leading_end);
    }

    if (scene == scene_15 || mode == mode_11) {
        for (uint32_t e = 0; e < 2; e++) {
            // Written directly because set() would clear the bits at the opposite end.
            flags[e] = static_cast<uint16_t>(flags[e] | both_ends);
        }
    } else {
        flags.clear(both_ends);
    }

    const mem_span<uint32_t> ball_words = r.span<uint32_t>(ram::ball_addr, match_ball::size / 4);
    // True for modes 4 to 7. In other modes the flag can only be kept, not started: the figure
    // linked from the ball must belong to a team whose end already has it. This has to be read
    // before the flag is rewritten below.
    bool applies = (mode & 0xFC) == 4;
    if (const uint32_t figure = ball_words[ball_figure_offset / 4]; !applies && figure != 0) {
        const uint32_t team = r.span<uint32_t>(figure + figure_team_offset, 1)[0];
        applies = team != 0 && (flags[end_of(r.view<team_record>(team))] & ball_end) != 0;
    }
    const float z = r.view<match_ball>(ram::ball_addr).pos_z();
    // The comparisons are strict, so a ball at exactly 230 from the centre line counts as far.
    // They also keep z = 0 from reaching the sign test below.
    const bool excluded = (ball_words[ball_flags_offset / 4] & ball_excluded) != 0 ||
                          (r.span<uint16_t>(ram::ball_addr + ball_half_offset, 1)[0] & 1) != 0 ||
                          (-ball_far < z && z < ball_far);
    if (applies && !excluded) {
        const bool forward = (sides[d].match_word() & direction_bit) != 0;
        // The direction bit of the side at end 0 says which sign of z belongs to that end. At z =
        // 300, end 0 gets the flag if the bit is set and end 1 if it is clear.
        flags.set((forward && z > 0.0f) || (!forward && z < 0.0f) ? 0 : 1, ball_end);
    } else {
        flags.clear(ball_end);
    }

    // The clear comes first because the calls after it only switch things on, and an end without
    // flags makes no call at all.
    r.call(fn::clear_display_flags_4_8);
    if (flags[0] & low_six) {
        r.call(fn::set_display_flag_4);
    }
    if (flags[1] & low_six) {
        r.call(fn::set_display_flag_8);
    }
    r.call(fn::clear_display_flags_1_2);
    if (flags[0] >> 8) {
        r.call(fn::enable_display_screen_1);
    }
    if (flags[1] >> 8) {
        r.call(fn::enable_display_screen_2);
    }
}

} // namespace

// The handlers have internal linkage, so code elsewhere reaches them through this table.
routine_table end_situation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_side_event),
        US_ROUTINE(clear_side_event),
        US_ROUTINE(update_end_situation_flags),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
