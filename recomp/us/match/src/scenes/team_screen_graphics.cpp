// The presentation screen's team graphics (section 8): side 0's team images are fetched from the
// ROM into the buffers after section 7's zero-filled area, where section 7's images find them;
// a database team's from files 20 and 26, any other team's from file 22 through its entry in the
// special teams' records. Side 1's bench is put on the negative-z half.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine_table.hpp"

namespace us::match {
namespace {

constexpr uint32_t loader_section = 8;
constexpr uint32_t bench_on_minus_z = 0x8;

// Files 20 and 26 for a database team, file 22 for the others, each at its fixed place.
constexpr uint16_t database_image_file = 20, special_image_file = 22, emblem_file = 26;
constexpr uint32_t database_image_load = 0x80205C40;
constexpr uint32_t database_image_base = database_image_load + 0x2A80;
constexpr uint32_t special_image_load = frontend::shared::ram::name_pattern_buffer;
constexpr uint32_t special_image_base = 0x8026FA00;
constexpr uint32_t special_emblem_base = 0x80266E00;
constexpr uint32_t emblem_load = frontend::shared::ram::squad_plate_scratch;
// Per special-team selector, ten-byte entries of the special teams, 156 bytes per selector.
constexpr uint32_t special_team_entries = 0x80130D64;

uint32_t table_word(const routine& r, uint32_t table, uint32_t index) { return r.span<uint32_t>(table + 4 * index, 1)[0]; }

void copy(const routine& r, uint32_t from, uint32_t to, uint32_t bytes) { r.call(engine::fn::copy_bytes, from, to, bytes); }

void load_team_screen_graphics(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s8::fn::load_team_screen_graphics);
    r.call(scene3d::fn::copy_team_table_entries);
    const team_record side_0 = r.at(::us::ram::team_records, 0);
    side_0.match_word() &= ~bench_on_minus_z;
    r.at(::us::ram::team_records, 1).match_word() |= bench_on_minus_z;
    const uint8_t team = side_0.team_id();
    uint32_t emblem_source;
    if (team < ram::database_team_count) {
        r.call(kernel::fn::load_rom_file, uint32_t{database_image_file}, database_image_load);
        copy(r, database_image_base + table_word(r, s8::ram::offsets_for_a, team), s8::ram::team_graphics_a, 512);
        r.call(kernel::fn::load_rom_file, uint32_t{emblem_file}, emblem_load);
        emblem_source = emblem_load + table_word(r, s8::ram::offsets_for_d, team);
    } else {
        const int8_t selector = static_cast<int8_t>(r.at(engine::ram::special_team_selectors, 0).get());
        const uint32_t entry = special_team_entries + 156 * selector + 10 * (team - ram::database_team_count);
        const mem_span<uint8_t> e = r.span<uint8_t>(entry, 5);
        r.call(kernel::fn::load_rom_file, uint32_t{special_image_file}, special_image_load);
        copy(r, special_image_base + table_word(r, s8::ram::offsets_for_c, e[0]), s8::ram::team_graphics_c, 256);
        copy(r, special_image_base + table_word(r, s8::ram::offsets_for_b, static_cast<uint8_t>(e[1] - 47)),
             s8::ram::team_graphics_b, 384);
        const uint8_t emblem = static_cast<uint8_t>(static_cast<int8_t>(e[4].get()) + ram::database_team_count);
        emblem_source = special_emblem_base + table_word(r, s8::ram::offsets_for_d, emblem);
    }
    copy(r, emblem_source, s8::ram::team_graphics_d, 2048);
}

} // namespace

routine_table team_screen_graphics_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s8, load_team_screen_graphics),
    };
    return {loader_section, table};
}

} // namespace us::match
