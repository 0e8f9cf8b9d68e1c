#pragma once
// The contact parameter records of the synthetic release-A image that let the figures head the ball
// in the air, charge or side-tackle an opponent, meet an opponent's jump with their own and strike
// a ball first time: the header of every jump type, the charge of the close challenge, the side
// tackle of one from behind, the block jump's aerial challenge and the first-time kick's strike.
// Each record is the image's choice (the cartridge carries the real ones), seven bytes: forward
// reach and height (both times the figure's size factor, its height value / 17.5), extra angle,
// radius, height tolerance, contact kind and flags (0x80 touches the ball, 0x40 challenges the
// opponent it meets, 0x20 even a held ball, 0x04 never while a team-mate has it); the comment
// beside each says why. Distances are match units (10 a metre); a figure of height value 17.5
// stands about 17 high.
#include <cstdint>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::contact_records {

namespace mram = us::match::ram;
namespace tables = synthetic_image::match_tables;

inline constexpr uint8_t touches_ball = 0x80, challenges = 0x40;

// The header a jump for the ball offers at every airborne frame (the list word of each jump type,
// rows 38 to 44 and 60 of the reception types: the jumps to meet the ball, the contest jump and the
// request figure's jump with its steered second animation). Bytes: reach 2 (just before the face),
// no extra angle, radius 6, height 16 above the jumper's feet with a tolerance of 4 (the ball
// between his shoulders and the top of his head: the jump's rise lifts his feet to the meeting
// height less his height value, the top of his head to the ball), contact kind 25 and flag 0x80.
// Kind 25 is the strike the player's request steers (a power header for bit 0x4, the ball played on
// for bit 0x1, a header at goal for the shot bit 0x8 towards the attack, else by the player's trait
// a played-on or a power header), which is what a jump at a high ball is for; like every strike it
// waits for the ball's fifth step, so a jumper never heads his own touch. No 0x04: a header mostly
// meets a team-mate's cross, and no 0x20: nobody heads a ball another holds. The contest jump (42)
// takes the same header rather than the aerial challenge (kind 32), whose loser is sent to action
// 74, which the image's action table does not name. With the zero record a jumping figure never met
// the ball, and no header ever came in play.
inline constexpr uint8_t header_strike = 25;
inline constexpr uint8_t header_bytes[8] = {2, 0, 6, 16, 4, header_strike, touches_ball, 0};
inline constexpr uint32_t jump_types[] = {38, 39, 40, 41, 42, 43, 44, 60};

// The charge of the close challenge: the challenge action's animation 1 (drawn at random with 0
// when the challenger comes from the side or the front within 20 of his opponent; the approaches
// from behind draw 2 to 4). The image's choice: that one draw is a shoulder charge, the other draws
// keep the poke (kind 1, tables::challenge_kind_bytes). Bytes: reach 8 along the challenger's
// facing, no extra angle, radius 12 (the opponent within 12 of him, as the poke reaches), height 0
// with a tolerance of 8, contact kind 9 and flag 0x40 only. Kind 9 is the charge: a shoulder
// contest in which the challenger may fall over his opponent, trip him sideways or knock him down
// and the ball off him, a foul when the contest goes against the opponent and the challenger is not
// guarding. It acts only through the challenge (kind 9 does nothing to the ball itself), so the
// record does not touch the ball. With the poke in every draw no charge ever came in play.
inline constexpr uint32_t charge_animation_index = 1;
inline constexpr uint8_t charge_kind = 9;
inline constexpr uint8_t charge_bytes[8] = {8, 0, 12, 0, 8, charge_kind, challenges, 0};

// The side tackle of a challenge from behind: the challenge action's animation 3 (one of the three
// drawn, 2 to 4, when the challenger comes from behind his opponent, along the way the opponent
// faces). The image's choice: that one draw is the side tackle, the other two keep the poke. Bytes
// as the charge's (reach 8, radius 12, height 0, tolerance 8, flag 0x40 only), contact kind 10: the
// opponent is taken off his feet along the challenger's facing and loses the ball, and the referee
// looks at the tackle (a foul of severity 2, 3 while the challenger's side has bit 0x1 of +0xEA4),
// unless the challenger is guarding, who only trips him sideways. Kind 10 does nothing to the ball
// itself. With the poke in every draw no side tackle ever came in play.
inline constexpr uint32_t side_tackle_animation_index = 3;
inline constexpr uint8_t side_tackle_kind = 10;
inline constexpr uint8_t side_tackle_bytes[8] = {8, 0, 12, 0, 8, side_tackle_kind, challenges, 0};

// The block jump's record (word 0x80276738, offered at every airborne frame of the jump against an
// opponent's header, whose point the jump takes from the opponents' jump-meeting slots): the aerial
// challenge, kind 32, which meets only opponents in the air who took off (height above 0 and their
// take-off bit 0x1000 of +0xEA), the ones a block jump goes up against; the shoulder duel in the
// air decides who of the two is knocked aside. Bytes: no reach, no extra angle, radius 10 (the
// distance within which a jump is a contest), height 0, tolerance 0, kind 32, flag 0x40: the block
// does not touch the ball (kind 32 does nothing to it).
inline constexpr uint8_t aerial_challenge = 32;
inline constexpr uint8_t block_jump_bytes[8] = {0, 0, 10, 0, 0, aerial_challenge, challenges, 0};

// The first-time kick's record (word 0x80276818, offered at every frame of the kick at a ball that
// meets the kicker on its way, within 15 of him over its next ten steps, and of the move that plays
// the same kick's animation until its event): a first-time strike, kind 5, which waits for the
// ball's fifth step and then strikes it as it comes (a placed strike, or for a kicker with the
// placed-shot trait asked for a shot, the strike towards the aim), the strike at a ball that
// reaches the player. Bytes: reach 4 along the kicker's facing (the kicking foot ahead of him), no
// extra angle, radius 5, height 3 with a tolerance of 5 (a ball from the ground to his waist: the
// kick's low and its higher animation), flag 0x80. No 0x04: a first-time kick mostly meets a
// team-mate's pass; no 0x20: a held ball is not kicked first time.
inline constexpr uint8_t first_time_strike = 5;
inline constexpr uint8_t first_time_kick_bytes[8] = {4, 0, 5, 3, 5, first_time_strike, touches_ball, 0};

// The header, the charge and the side tackle stand in the set-piece section's list room after the
// keeper's record (the last of the turn's, the challenges' and the keeper's there).
inline constexpr uint32_t header_record = synthetic_image::match_contest::keeper_contact_record + 8;
inline constexpr uint32_t charge_record = header_record + 8;
inline constexpr uint32_t side_tackle_record = charge_record + 8;
static_assert(side_tackle_record + sizeof(side_tackle_bytes) <= mram::corner_variants.addr);

inline void put_contact_records(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t vram, uint32_t value) {
        synthetic_image::put_data_u32(rom, vram, value);
    };
    tables::put_contact_record(put, header_record, header_bytes);
    for (const uint32_t type : jump_types) {
        put(mram::reception_type_table + tables::reception_type_bytes * type, header_record);
    }
    tables::put_contact_record(put, charge_record, charge_bytes);
    put(mram::challenge_records.addr + 4 * charge_animation_index, charge_record);
    tables::put_contact_record(put, side_tackle_record, side_tackle_bytes);
    put(mram::challenge_records.addr + 4 * side_tackle_animation_index, side_tackle_record);
    tables::put_contact_record(put, mram::block_jump_list_record, block_jump_bytes);
    tables::put_contact_record(put, mram::first_time_kick_contact, first_time_kick_bytes);
}

} // namespace synthetic_image::contact_records
