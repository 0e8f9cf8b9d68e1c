// The shown player's password text and ability list on the edit-team player screen's panels.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

constexpr uint8_t browse_path = 4;
constexpr uint8_t first_edit_team = 109;
constexpr uint8_t no_entry = 0xFF;
constexpr uint8_t text_end = 0xFF, text_line_end = 0x11;
// Bits 29-31 of the ability word are no abilities.
constexpr uint32_t ability_bits = 29;

// Browsing shows the stored player under the cursor (an empty slot: an empty text); registering
// shows the player being made.
void build_player_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_text);
    uint32_t player = us::ram::player23_data;
    if (s48::ram::group_r_path(rdram) == browse_path) {
        player = r.call(fn::get_current_slot_player);
        if (player == 0) {
            const mem_span<uint8_t> text = r.span<uint8_t>(ram::password_text, 2);
            text[0] = text_end;
            text[1] = text_line_end;
            return;
        }
    }
    r.call(frontend::fn::encode_data_code, player, ram::password_text, uint32_t{ram::password_seed(rdram)});
}

void build_skill_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_skill_list);
    const uint32_t player = r.call(s48::fn::get_player_data_source2, uint32_t{first_edit_team} + ram::edit_team_cursor(rdram),
                                   uint32_t{ram::edit_slot_cursor(rdram)});
    for (uint32_t i = 0; i < ram::ability_list_size; i++) {
        r.at(ram::ability_list, i) = no_entry;
    }
    ram::ability_count(rdram) = 0;
    if (player == 0) {
        return;
    }
    const uint32_t bits = r.view<player_data>(player).flags_04();
    uint32_t count = 0;
    for (uint32_t b = 0; b < ability_bits; b++) {
        if ((bits >> b & 1) != 0) {
            r.at(ram::ability_list, count++) = static_cast<uint8_t>(b);
        }
    }
    ram::ability_count(rdram) = static_cast<int8_t>(count);
}

} // namespace

routine_table player_text_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_player_text),
        US_ROUTINE(build_skill_list),
    };
    return {section, table};
}

} // namespace us::screens::s29
