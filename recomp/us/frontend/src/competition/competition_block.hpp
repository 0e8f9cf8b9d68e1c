#pragma once
// What the competition overlay's routines share: the section they belong to, the block's
// records as a routine reaches them (every index checked, bad data ending the program with the
// routine's name) and the mode category they branch on.
#include <cstdint>
#include <optional>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::competition {

constexpr uint32_t section = 19;
constexpr uint8_t none = 0xFF;
constexpr uint32_t league_16_teams = 16;
constexpr uint32_t league_32_teams = 32;
constexpr uint8_t two_stage_mode = 13;

inline competition_header header(const routine& r) { return r.at(us::ram::competition_headers, 0); }
inline competition_team_record team(const routine& r, uint32_t t) { return r.at(us::ram::competition_team_records, t); }
inline participant_record participant(const routine& r, uint32_t i) { return r.at(us::ram::participant_records, i); }
inline team_record side0_team(const routine& r) { return r.at(us::ram::team_records, 0); }

inline int32_t mode_category(const routine& r) { return r.call<int32_t>(engine::fn::get_mode_category); }
inline bool two_stage(const routine& r) { return kernel::ram::match_mode(r.rdram()) == two_stage_mode; }

// Copies n bytes one at a time: the records are not word-aligned, and the copy is exact.
inline void copy_bytes(const routine& r, uint32_t to, uint32_t from, uint32_t n) {
    const mem_span<uint8_t> dst = r.span<uint8_t>(to, n);
    const mem_span<uint8_t> src = r.span<uint8_t>(from, n);
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = src[i].get();
    }
}

// The participant records in use (header +0x0B, signed): none when 0 or less; more than the
// block holds is bad data.
inline uint32_t participants_in_use(const routine& r) {
    const int32_t n = header(r).participant_count();
    if (n > static_cast<int32_t>(us::ram::participant_slots)) {
        r.fatal("%d participant records in use, the block holds %u\n", n, us::ram::participant_slots);
    }
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// A count of competition team records (taken as a signed halfword): none below 1.
inline uint32_t team_records_counted(const routine& r, int32_t n) {
    if (n > static_cast<int32_t>(us::ram::competition_team_records.count)) {
        r.fatal("%d competition teams, the block holds %u\n", n, us::ram::competition_team_records.count);
    }
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// The side's participant record (`find_1240_record_for_slot`), or none for a computer-managed
// team: the lookup's byte read as negative (255 = no record).
inline std::optional<participant_record> side_participant(const routine& r, uint32_t s) {
    const int8_t i = static_cast<int8_t>(r.call<uint32_t>(engine::fn::find_1240_record_for_slot, s));
    if (i < 0) {
        return std::nullopt;
    }
    r.require_index(static_cast<uint32_t>(int32_t{i}), us::ram::participant_slots, "participant record");
    return participant(r, static_cast<uint32_t>(int32_t{i}));
}

// The user's control bytes a participant record keeps of its team record (offsets in each);
// the button configuration (+0x06, +0x08) comes from the per-side bytes beside them.
struct control_field {
    uint32_t participant;
    uint32_t team;
};
constexpr control_field control_fields[] = {
    {0x07, 0xE00}, {0x09, 0xE01}, {0x0A, 0xE02}, {0x0F, 0xE03}, {0x10, 0xE04}, {0x11, 0xE05}, {0x12, 0xE06},
    {0x13, 0xE07}, {0x14, 0xE08}, {0x15, 0xE09}, {0x16, 0xE0A}, {0x17, 0xE0B}, {0x18, 0xE0C}, {0x19, 0xE0D}, {0x1A, 0xE0E},
};

// The team of participant record i (`get_1240_record_434_byte`).
inline uint8_t participant_team_id(const routine& r, uint32_t i) {
    return static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_1240_record_434_byte, static_cast<int16_t>(i)));
}

// Before participants take their control bytes from side 0: the configuration bytes set
// afresh and both team records' match bytes reset.
inline void reset_control_bytes(const routine& r) {
    r.call(engine::fn::set_five_bytes_80130873_to_1);
    r.call(engine::fn::set_five_bytes_80130873_by_config);
    r.call(engine::fn::clear_bytes_8013086d_and_reset_controls);
    r.call(engine::fn::reset_team_match_fields);
}

// Participant p takes side 0's control bytes after the side's own reset (+0xE00 always 0).
inline void copy_side0_controls(const routine& r, const participant_record& p) {
    ram::match_period(r.rdram()) = 0;
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, 0u, 2u);
    const uint8_t config = r.span<uint8_t>(ram::side_control_bytes, 1)[0]; // side 0's
    const team_record side0 = side0_team(r);
    side0.byte(0xE00) = 0;
    p.option_byte(0x06) = config;
    p.option_byte(0x08) = r.span<uint8_t>(engine::ram::five_config_bytes, 1)[0].get();
    for (const control_field& f : control_fields) {
        p.option_byte(f.participant) = side0.byte(f.team).get();
    }
}

// The start of every new competition: the block and the standings cleared, the match options
// and the configuration bytes back to their defaults.
inline void clear_for_new_competition(const routine& r) {
    r.call(engine::fn::clear_bytes, us::ram::competition_block, us::ram::competition_block_bytes);
    r.call(engine::fn::clear_bytes, engine::ram::standings_order.addr, engine::ram::standings_order.count);
    r.span<uint8_t>(ram::match_setup_copy_addr, 1)[0] = 0;
    ram::match_control_mode(r.rdram()) = 0;
    r.call(engine::fn::set_five_bytes_80130873_by_config);
    engine::ram::match_length_setting(r.rdram()) = 1;
    ram::offside_off_setting(r.rdram()) = 0;
    match::ram::fouls_off(r.rdram()) = 0;
    ram::cards_off(r.rdram()) = 0;
}

} // namespace us::frontend::competition
