#pragma once
// The fields of the career record that the week's arithmetic reads and writes (the player's
// match record, the event draws, training, the review and the effects of a match), named for
// that use. It is a second view on `created_player_record`, whose accessors name the rest.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/created_player.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

struct career_week_view : record_view<career_week_view> {
    static constexpr uint32_t size = created_player_record::size;
    static constexpr uint32_t name_chars = 8;
    static constexpr uint32_t skill_count = 23;
    static constexpr uint32_t further_flag_count = 32;
    static constexpr uint32_t chance_count = 11;
    static constexpr uint32_t avoided_positions = 6;
    static constexpr int16_t no_event = -1;
    using record_view::record_view;

    mem_ref<int16_t> name(uint32_t i) const { return element<int16_t, 0x000, name_chars>(i); }
    // The career player's team, his look, his position (0 goalkeeper, 1..10) and the second
    // position the review and the position change compare with it.
    mem_ref<uint16_t> team() const { return field<uint16_t, 0x030>(); }
    mem_ref<uint16_t> look() const { return field<uint16_t, 0x034>(); }
    mem_ref<uint16_t> position() const { return field<uint16_t, 0x036>(); }
    mem_ref<uint16_t> second_position() const { return field<uint16_t, 0x1C2>(); }
    // Positions the position change must not move the player to.
    mem_ref<uint16_t> avoided_position(uint32_t i) const { return element<uint16_t, 0x178, avoided_positions>(i); }
    // Marks of the four rated values (1 = eligible).
    mem_ref<uint16_t> rated_mark(uint32_t k) const { return element<uint16_t, 0x07E, 4>(k); }
    mem_ref<uint16_t> season() const { return field<uint16_t, 0x1BC>(); }
    mem_ref<uint16_t> month() const { return field<uint16_t, 0x1BE>(); }
    mem_ref<uint16_t> week() const { return field<uint16_t, 0x1C0>(); }
    // Group of the position (1, 2, 3; 0 for the goalkeeper) and the badge.
    mem_ref<uint16_t> position_group() const { return field<uint16_t, 0x1C4>(); }
    mem_ref<uint16_t> badge() const { return field<uint16_t, 0x1C6>(); }
    // Non-zero: most events are blocked; 1: every positive training gain grows by 2.
    mem_ref<uint16_t> special_flag() const { return field<uint16_t, 0x1CA>(); }
    mem_ref<int16_t> condition() const { return field<int16_t, 0x1CC>(); }
    mem_ref<int16_t> fatigue() const { return field<int16_t, 0x1CE>(); }
    mem_ref<int16_t> attribute(uint32_t a) const { return element<int16_t, 0x1D0, 25>(a); }
    mem_ref<int16_t> skill(uint32_t i) const { return element<int16_t, 0x202, skill_count>(i); }
    mem_ref<int16_t> further_flag(uint32_t i) const { return element<int16_t, 0x250, further_flag_count>(i); }
    // +10 and -10 to an event chance.
    mem_ref<uint16_t> chance_bonus() const { return field<uint16_t, 0x270>(); }
    mem_ref<uint16_t> chance_malus() const { return field<uint16_t, 0x272>(); }
    // Training marks: the first adds 1 to positive gains, the second takes 1 from negative ones.
    mem_ref<uint16_t> gain_mark_up() const { return field<uint16_t, 0x28A>(); }
    mem_ref<uint16_t> gain_mark_down() const { return field<uint16_t, 0x28C>(); }
    // Refusal tests of the week's action: zero lets the action or training through.
    mem_ref<uint16_t> training_b_test() const { return field<uint16_t, 0x28E>(); }
    mem_ref<uint16_t> action_test() const { return field<uint16_t, 0x2B2>(); }
    mem_ref<uint16_t> training_a_test() const { return field<uint16_t, 0x2B4>(); }
    // Event flag words from +0x290 to +0x2CC, by byte offset in the record.
    mem_ref<uint16_t> event_flag(uint32_t offset) const { return element<uint16_t, 0x290, 31>((offset - 0x290) / 2); }
    mem_ref<int16_t> meter(uint32_t j) const { return element<int16_t, 0x2DC, 2>(j); }
    mem_ref<int16_t> week_report() const { return field<int16_t, 0x2E2>(); }
    // The warning checks' watched value: active flag and index.
    mem_ref<uint16_t> watch_active() const { return field<uint16_t, 0x328>(); }
    mem_ref<uint16_t> watch_index() const { return field<uint16_t, 0x32A>(); }
    // The four rated values, then the eleven statistics.
    mem_ref<int16_t> rated_value(uint32_t k) const { return element<int16_t, 0x330, 15>(k); }
    mem_ref<int16_t> statistic(uint32_t s) const { return element<int16_t, 0x338, 11>(s); }
    mem_ref<int16_t> review_value() const { return field<int16_t, 0x380>(); }
    // When set, a played match's stage points are fixed.
    mem_ref<uint16_t> fixed_points() const { return field<uint16_t, 0x3A0>(); }
    mem_ref<int16_t> result_tally() const { return field<int16_t, 0x3A6>(); }
    mem_ref<int16_t> tally_3a8() const { return field<int16_t, 0x3A8>(); }
    mem_ref<uint16_t> half_3aa() const { return field<uint16_t, 0x3AA>(); }
    // Flag words +0x3B0, +0x3B8, +0x3BC, +0x3C4.
    mem_ref<uint16_t> flag_word(uint32_t offset) const { return element<uint16_t, 0x3B0, 11>((offset - 0x3B0) / 2); }
    mem_ref<uint16_t> date_code() const { return field<uint16_t, 0x422>(); }
    // The position of an offer or a change, the match value shown after a match.
    mem_ref<uint16_t> proposed_position() const { return field<uint16_t, 0x424>(); }
    mem_ref<uint16_t> proposal_kind() const { return field<uint16_t, 0x42C>(); }
    // 1 when the week's action was a training, 1 when it was replaced by training 10.
    mem_ref<uint16_t> training_week() const { return field<uint16_t, 0x438>(); }
    mem_ref<uint16_t> week_note() const { return field<uint16_t, 0x43A>(); }
    mem_ref<uint16_t> training_replaced() const { return field<uint16_t, 0x43E>(); }
    mem_ref<int16_t> pending_event() const { return field<int16_t, 0x43C>(); }
    mem_ref<uint16_t> dismissal_kind() const { return field<uint16_t, 0x440>(); }
    // The stage of the career, the last result (1 win, 2 loss, else a draw), the match's rating
    // and the points it awarded.
    mem_ref<int16_t> stage() const { return field<int16_t, 0x448>(); }
    mem_ref<int16_t> last_result() const { return field<int16_t, 0x44A>(); }
    mem_ref<int16_t> match_rating() const { return field<int16_t, 0x466>(); }
    mem_ref<int16_t> match_points() const { return field<int16_t, 0x46A>(); }
    mem_ref<uint16_t> final_evaluation() const { return field<uint16_t, 0x478>(); }
    mem_ref<uint16_t> chance(uint32_t j) const { return element<uint16_t, 0x47E, chance_count>(j); }
    mem_ref<int16_t> level(uint32_t a) const { return element<int16_t, 0x4AE, 25>(a); }
    mem_ref<int16_t> last_gain(uint32_t a) const { return element<int16_t, 0x512, 25>(a); }
    mem_ref<int16_t> level_change(uint32_t a) const { return element<int16_t, 0x544, 25>(a); }
    // 1 when the current training earned the extra point.
    mem_ref<uint16_t> extra_point() const { return field<uint16_t, 0x5A8>(); }
    mem_ref<int16_t> statistic_last(uint32_t s) const { return element<int16_t, 0x7C4, 11>(s); }
};

// The game's random draw of a number below n, which every chance of the career goes through.
inline uint16_t draw_below(const routine& r, uint16_t n) {
    return r.call<uint16_t>(engine::fn::get_random_below_u16, n);
}

inline career_week_view career_week(const routine& r) {
    return r.view<career_week_view>(created_player_record_addr);
}

} // namespace us::expansion
