// The players' skill flags and trait words in the player database (the front-end kernel's data):
// the image's choice of which players have a shooting style and which carry the traits that
// change their ratings in a match. A cartridge's database gives such flags to a few players of
// each team; an image that left both words zero had no player of either kind. The match copies both words into each squad member's record (`team_player` +0x00
// and +0x04) and reads them there.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/layout.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"

namespace synthetic_image::player_traits {

// Squad member i plays line-up slot i: 0 the goalkeeper, 1-4 the defenders, 5 and 8 the wide
// midfielders, 6 and 7 the central ones, 9 and 10 the forwards (synthetic_image/team_play.hpp).
inline constexpr uint32_t central_midfielders[2] = {6, 7}, forwards[2] = {9, 10};

// Skill flags (word +0x00). Only bits whose use the game's code gives are set; the others stay 0
// (0x200000 in particular, which the kick release and the shot aim read as bits of different
// words).
// Bits 0x18: the shooting style. Any of them lets the player try power shots and the shot skill
// chance, and cut in towards goal when his plan allows it; 8 measures his closeness to goal from
// 275 out (a shooter from range), 16 from 175 (a shooter in the box). One forward a team shoots in
// the box and one central midfielder from range, the places a team's shooters play; 24 (the box
// shooter's floor as well) is left to no one.
// Bit 0x2: skilled on the ball. The holder's move choice takes its dribbling bit from it; the
// first touch beats a close opponent more often (his rating less 30); the rated kick moves give
// the skilled player their top values (the speed after a control touch or a kick 3.3333, the
// run-on limit 3.0, the kicked touch's dribble speed, this image's 3.0) and his kicks the error
// value 10. None of these speeds reaches 3.3334, where the speed class (speed x 1.2) would pass
// the four entries of the class tables. A team's dribblers are one wide midfielder and the
// forward who is not its box shooter, the places a side's ball carriers play; the defenders, the
// keeper and the central midfielders keep it clear.
inline constexpr uint32_t shoots_from_range = 0x08, shoots_in_box = 0x10;

inline constexpr uint32_t box_shooter(uint32_t team) { return forwards[((team >> 1) & 1) ^ 1]; }
inline constexpr uint32_t range_shooter(uint32_t team) { return central_midfielders[(team >> 2) & 1]; }

inline constexpr uint32_t skilled_on_ball = 0x2;
inline constexpr uint32_t wide_midfielders[2] = {5, 8};
// Team bit 0 picks the wide midfielder, bit 1 the forward (the box shooter is the other one).
inline constexpr uint32_t skilled_wide_midfielder(uint32_t team) { return wide_midfielders[team & 1]; }
inline constexpr uint32_t skilled_forward(uint32_t team) { return forwards[(team >> 1) & 1]; }
inline constexpr uint32_t skill_flags(uint32_t team, uint32_t member) {
    const uint32_t style = member == box_shooter(team) ? shoots_in_box : member == range_shooter(team) ? shoots_from_range : 0;
    const bool skilled = member == skilled_wide_midfielder(team) || member == skilled_forward(team);
    return style | (skilled ? skilled_on_ball : 0);
}

// Trait word (word +0x04): the five traits the rating modifiers read, in their order: 0x1 the
// player's tally lifts his ratings, 0x2 he plays better in extra periods, 0x4 better when a goal
// would be an important one, 0x8 worse then (a nervous player), 0x10 better while his figure is
// flagged. Each goes to one outfield player of the first eleven, a different one for each trait
// (so no player has both 0x4 and 0x8), moved on by three places from one team to the next so
// that the traits fall on every line across the teams; five of 22 players carry one. The other
// bits of the word (the situation bonuses, the keeper's events, a celebration of his own) stay 0.
inline constexpr uint32_t rating_traits[5] = {0x1, 0x2, 0x4, 0x8, 0x10};
inline constexpr uint32_t outfield_slots = 10;
inline constexpr uint32_t trait_holder(uint32_t team, uint32_t k) { return 1 + (team * 3 + k * 2) % outfield_slots; }
inline constexpr uint32_t trait_word(uint32_t team, uint32_t member) {
    uint32_t w = 0;
    for (uint32_t k = 0; k < std::size(rating_traits); k++) {
        if (member == trait_holder(team, k)) {
            w |= rating_traits[k];
        }
    }
    return w;
}

inline void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v)});
}

inline void put_player_traits(support::RomBuilder& rom) {
    for (uint32_t team = 0; team < us::database_teams; team++) {
        for (uint32_t member = 0; member < us::squad_members; member++) {
            const uint32_t record = us::ram::player_database.address_of(team * us::squad_members + member);
            std::vector<uint8_t> words;
            put_be32(words, skill_flags(team, member));
            put_be32(words, trait_word(team, member));
            rom.put(synthetic_image::in_section(synthetic_image::front_end_kernel, record), words);
        }
    }
}

// The three tables of a player's rating for a position (the main segment's data): 23 terms, each
// an item of the player record, a reference value (the value that rates 80) and, for each of the
// eleven positions, a weight. The terms are the twelve attributes (items 0-9, 11 and 12, reference
// 70), three personal bytes (items 16, 17 and 22, reference 60) and eight of item 19 (always 0)
// with weight 0. Every attribute weighs 2, the personal bytes 1, and two attributes of the
// position's line 5 (the goalkeeper's 6): items 8 and 9 for position 0, 2 and 3 for the defence
// (1-4), 4 and 5 for the midfield (5-7), 0 and 1 for the attack (8-10). Every row's weights are
// positive in sum, as the rating's division needs. The synthetic image's choice.
inline constexpr uint32_t rating_positions = 11;
inline constexpr uint8_t rating_items[us::engine::ram::rating_terms] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 17, 22,
                                                                          19, 19, 19, 19, 19, 19, 19, 19};
inline constexpr int8_t rating_weight(uint32_t position, uint32_t term) {
    if (term >= 15) {
        return 0;
    }
    if (term >= 12) {
        return 1;
    }
    const uint32_t line_first = position == 0 ? 8 : position <= 4 ? 2 : position <= 7 ? 4 : 0;
    return term == line_first || term == line_first + 1 ? (position == 0 ? 6 : 5) : 2;
}
inline void put_rating_tables(support::RomBuilder& rom) {
    namespace eram = us::engine::ram;
    std::vector<uint8_t> references, weights;
    for (uint32_t term = 0; term < eram::rating_terms; term++) {
        references.push_back(term < 12 ? 70 : term < 15 ? 60 : 0);
    }
    for (uint32_t position = 0; position < rating_positions; position++) {
        for (uint32_t term = 0; term < eram::rating_terms; term++) {
            weights.push_back(static_cast<uint8_t>(rating_weight(position, term)));
        }
    }
    rom.put(synthetic_image::in_main(eram::rating_items), std::vector<uint8_t>(std::begin(rating_items), std::end(rating_items)));
    rom.put(synthetic_image::in_main(eram::rating_references), references);
    rom.put(synthetic_image::in_main(eram::rating_weights), weights);
}

} // namespace synthetic_image::player_traits
