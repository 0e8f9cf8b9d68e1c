// The match team files: before a match screen is built each side's team file is loaded into its
// own 384-byte buffer, chosen by the team id (a second table, by the special team's selector,
// for the teams past the database), after the match's standard file list is queued. Match mode
// 5 has no team files: the buffers are cleared.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "../special_teams.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"

namespace us::match::phase {
namespace {

constexpr uint8_t featured_player_mode = 5;
// The selector byte of a special team names its file 209 entries on (mod 256).
constexpr uint32_t selector_offset = 209;

constexpr uint32_t team_file_buffer(uint32_t side) { return side == 0 ? ram::side_0_team_file : ram::side_1_team_file; }
static_assert(ram::side_1_team_file - ram::side_0_team_file == ram::team_file_bytes);

uint16_t team_file_of(const routine& r, uint32_t side) {
    const uint32_t id = r.at(ram::team_records, side).team_id();
    if (id < ram::database_team_count) {
        return r.at(ram::database_team_files, id);
    }
    return r.at(ram::selected_team_files, (special_team_selector(r, side, id) + selector_offset) % 256);
}

// A file that unpacks to more than its buffer would overwrite the other side's file and what
// follows it.
void require_fits(const routine& r, uint16_t file) {
    if (file == 0 || file >= kernel::ram::rom_file_count) {
        return;
    }
    const mem_span<uint32_t> extent = r.span<uint32_t>(kernel::ram::unpacked_extent_table + 8u * file, 2);
    const uint32_t size = extent[1] - extent[0];
    if (size > ram::team_file_bytes) {
        r.fatal("team file %u unpacks to %u bytes, more than its %u-byte buffer\n", file, size, ram::team_file_bytes);
    }
}

void load_match_team_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_match_team_files);
    r.call(kernel::fn::queue_file_list, ram::match_file_list);
    if (kernel::ram::match_mode(rdram) == featured_player_mode) {
        // Each buffer is cleared once, to its own end.
        for (uint32_t side = 0; side < sides; side++) {
            recomp::fill_rdram(rdram, team_file_buffer(side), 0, ram::team_file_bytes, r.who());
        }
        return;
    }
    for (uint32_t side = 0; side < sides; side++) {
        const uint16_t file = team_file_of(r, side);
        require_fits(r, file);
        r.call(kernel::fn::load_rom_file, uint32_t{file}, team_file_buffer(side));
    }
}

} // namespace

routine_table team_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_match_team_files),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase
