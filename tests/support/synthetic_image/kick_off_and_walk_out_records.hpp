#pragma once
// Presentation data of the synthetic release-A image: the kick-off taker's action record and the
// walk-out's action record of the pre-match scene. Each value is the image's choice, taken from
// what the reading routine does with it; the comment beside each says why.
#include <cstdint>
#include <iterator>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::walk_records {

namespace mram = us::match::ram;
namespace tables = synthetic_image::match_tables;

// An action record of two steps, {operation, argument} each, as the game reads its words: the walk
// with a behaviour code until the figure, standing or moving again (actions 3 to 5), has arrived
// (operation 1), then the end (operation 0), after which the team logic has him again.
inline constexpr uint32_t walk_then_end(uint8_t behaviour) { return uint32_t{1} << 24 | uint32_t{behaviour} << 16; }

// The kick-off taker's record (set-piece section data), given him as the timed start hands him to
// the kick-off pass: the image's choice, once he has played the ball and stands again, the walk
// back to his formation zone (the code of the image's walk back to the zone), then the end. An
// all-zero record's first step would be operation 0, which the arrival step never moves on from.
inline constexpr uint32_t kick_off_record_words[2] = {walk_then_end(tables::zone_walk_behaviour), 0};

// The walk-out's record (set-piece section data), given every lined-up player of the pre-match
// scene with the walk-out action: the image's choice, the code that keeps the target its giver
// set (the behaviour routine that does nothing), so that the walk's own target, straight along
// the line, stands while the behaviour step runs for him; then the end once he stands.
inline constexpr uint32_t walk_out_record_words[2] = {walk_then_end(tables::held_target_behaviour), 0};

inline void put_kick_off_and_walk_out_records(support::RomBuilder& rom) {
    const struct {
        uint32_t at;
        const uint32_t (&words)[2];
    } records[] = {{mram::kick_off_action_record, kick_off_record_words},
                   {mram::walk_out_record, walk_out_record_words}};
    for (const auto& record : records) {
        for (uint32_t i = 0; i < std::size(record.words); i++) {
            synthetic_image::put_data_u32(rom, record.at + 4 * i, record.words[i]);
        }
    }
}

} // namespace synthetic_image::walk_records
