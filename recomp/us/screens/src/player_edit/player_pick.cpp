// The player pick screen's handlers: the cursor on the grid of 22 players (three columns of six
// rows and one of four), the team cycle over the database teams 0-99, and the pick that copies
// a player into the work area as the start of a new player, or going back.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// Lets the user choose an existing player as the template for a new one. Two bytes in the
// console's memory, the team and the cell on the grid, are shared by everything here: the input
// handlers change them, the sprite routines read them to draw the grid, and the A handler looks up
// the player they point to. A pick first checks that the player is allowed, then copies his record
// into the work area, adjusts the copy and only then starts the screen exit. Leaving with B starts
// the exit without touching the work area.
constexpr uint32_t rows = 6;
constexpr uint32_t pick_teams = 100;
// Result of the list search that means the team has no edited names. It is compared after the
// result is cut to 8 bits.
constexpr uint8_t no_entry = 255;
constexpr uint8_t picked_kind = 254;
constexpr uint32_t name_offset = 0x18;
constexpr uint32_t name_bytes = 8;
// Bytes of names per edited team: 22 players x 8 bytes = 176. It has to follow any change to
// name_bytes.
constexpr uint32_t edited_team_names = 176;
constexpr uint32_t source_code_offset = 0x0A;

// Each entry starts the editor's later screens afresh for the picked player.
void init_player_pick_state(const routine& r) {
    // The team and the cell are not reset by this function, so it does not itself move the user
    // away from the last player looked at.
    kernel::ram::match_mode(r.rdram()) = 1;
    frontend::shared::ram::screen_layer_flags(r.rdram()) = 3;
    r.call(s48::fn::clear_once_bits);
}

void enter_player_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_player_pick);
    r.call(s48::fn::queue_file_lists_0_13);
    // The setup is handed on with a wait of 6 and not called directly, after the file lists have
    // been queued.
    r.call(frontend::fn::wait_frames_then, fn::setup_player_pick, int16_t{6});
}

void setup_player_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_player_pick);
    const register_screen screen{ram::pick_screen_record, ram::pick_sprite_tree, 18, 4, fn::player_pick_frame};
    // The state setup is passed as a callback so that set_up_register_screen decides when it runs.
    // It captures the routine frame by reference, so it must not be kept beyond this call.
    set_up_register_screen(r, screen, [&] { init_player_pick_state(r); });
}

void player_pick_frame(uint8_t* rdram, recomp_context* ctx) {
    register_frame_step(routine(rdram, ctx, fn::player_pick_frame), ram::pick_handlers);
}

// Splits the cell into column and row, moves one of them and joins them again. Cells count down
// the columns, so 20 is column 3, row 2. The cursor must be 0 to 21 on entry, and each move then
// keeps it in that range.
void move_player_pick_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_player_pick_cursor);
    const uint32_t d = r.arg<uint8_t>();
    r.call(frontend::fn::request_sound_257);
    const mem_ref<uint8_t> cursor = ram::pick_player_cursor(rdram);
    uint32_t column = cursor / rows;
    uint32_t row = cursor % rows;
    // Column 3 has rows 0-3 only, rows 4 and 5 columns 0-2 only: each move wraps over the cells
    // that exist.
    switch (d) {
    case 0:
        // Adding one less than the length steps back without going below zero. From cell 0 the row
        // becomes 5, and from cell 18 it becomes 3, which is cell 21.
        row = column == 3 ? (row + 3) & 3 : (row + 5) % rows;
        break;
    case 1:
        // From cell 21 the row becomes 4 & 3 = 0, which is cell 18, while a full column wraps from
        // row 5 to row 0.
        row = column == 3 ? (row + 1) & 3 : (row + 1) % rows;
        break;
    case 2:
        // The lower two rows have three columns, so cell 4 goes left to column 2, cell 16. From
        // cell 0 the move reaches column 3, cell 18.
        column = row >= 4 ? (column + 2) % 3 : (column + 3) & 3;
        break;
    default:
        // Takes direction 3 and any other value. Cell 16 wraps to cell 4, while cell 12 goes on to
        // column 3, cell 18.
        column = row >= 4 ? (column + 1) % 3 : (column + 1) & 3;
        break;
    }
    cursor = static_cast<uint8_t>(column * rows + row);
}

// The direction is fixed per instantiation, so four table entries share this body and the movement
// rules stay in one place.
template <const routine_id& Id, uint8_t D>
void pick_cursor_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::move_player_pick_cursor, D);
}

void cycle_team(uint8_t* rdram, uint32_t by) {
    const mem_ref<uint8_t> team = ram::pick_team(rdram);
    // The remainder keeps the team within 0 to 99 for both directions.
    team = static_cast<uint8_t>((team + by) % pick_teams);
}

void player_pick_prev_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_pick_prev_team);
    r.call(sound::fn::request_sound, 258u);
    // 99 steps forward in a ring of 100 are one step back, which avoids an unsigned value below
    // zero: team 0 gives 99, team 5 gives 104 % 100 = 4.
    cycle_team(rdram, pick_teams - 1);
}

void player_pick_next_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_pick_next_team);
    r.call(sound::fn::request_sound, 258u);
    cycle_team(rdram, 1);
}

uint32_t picked_record(const routine& r) {
    // Looked up anew from the current team and cell on each call, so the check and the copy agree
    // only as long as neither byte changes between them.
    return r.call(engine::fn::get_player_data, uint32_t{ram::pick_team(r.rdram())},
                  uint32_t{ram::pick_player_cursor(r.rdram())});
}

// Players of the teams 106-108 cannot be picked.
bool picked_player_refused(const routine& r) {
    // The team byte comes from the player's record and not from the team being browsed, which
    // cycle_team keeps below 100.
    const uint8_t team = r.view<player_data>(picked_record(r)).team_byte();
    return team >= 106 && team <= 108;
}

// The whole record is copied first; the name and the source code then overwrite parts of the copy.
// In the other order the record copy would wipe them out.
void copy_picked_player(const routine& r) {
    uint8_t* const rdram = r.rdram();
    const mem_span<uint8_t> from = r.span<uint8_t>(picked_record(r), player_data::size);
    const mem_span<uint8_t> to = r.span<uint8_t>(us::ram::player23_data, player_data::size);
    for (uint32_t i = 0; i < player_data::size; i++) {
        to[i] = from[i].get();
    }
    const player_edit_work w = r.view<player_edit_work>(us::ram::player_edit_work);
    w.kind() = picked_kind;
    const uint8_t team_id = w.player().team_byte();
    const uint32_t k = r.call(engine::fn::find_byte_in_list_800d1380, uint32_t{team_id}) & 0xFF;
    screens::ram::picked_team_id(rdram) = team_id;
    const uint8_t team = ram::pick_team(rdram);
    const uint8_t player = ram::pick_player_cursor(rdram);
    // With no entry the name that came with the record copy stays in place.
    if (k != no_entry) {
        // The team's edited name of the player.
        const mem_span<uint8_t> name =
            r.span<uint8_t>(us::ram::edited_name_table + edited_team_names * k + name_bytes * player, name_bytes);
        // For list entry 2 and player 5 the name lies 2 x 176 + 5 x 8 = 392 bytes into the table.
        // All 8 bytes are copied, with no stop at a terminator.
        const mem_span<uint8_t> field = r.span<uint8_t>(us::ram::player23_data + name_offset, name_bytes);
        for (uint32_t i = 0; i < name_bytes; i++) {
            field[i] = name[i].get();
        }
    }
    // Where the new player comes from: ((team x 22 + player) + 1) x 64.
    r.span<uint16_t>(us::ram::player23_data + source_code_offset, 1)[0] =
        static_cast<uint16_t>((uint32_t{team} * squad_members + player + 1) << 6);
}

void player_pick_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_pick_on_a);
    // Checked before anything is written, so a refused pick leaves the work area as it was and the
    // screen open.
    if (picked_player_refused(r)) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    copy_picked_player(r);
    // The exit starts after the copy, so the work area is complete by then. The argument 0 marks a
    // pick, where the B handler passes 1.
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

void player_pick_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_pick_on_b);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

// Sprites.

void store_pick_team_shown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_pick_team_shown);
    // Widened from the unsigned byte to a signed halfword; teams 0 to 99 fit without change.
    ram::pick_team_shown(rdram) = static_cast<int16_t>(ram::pick_team(rdram).get());
}

void show_pick_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_pick_team);
    const auto [task, s] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    // The shown value is refreshed before the sprite is set, so the two stay in step when the team
    // changes.
    r.call(fn::store_pick_team_shown);
    r.call(engine::fn::set_sprite_by_id, s, 8u);
}

sprite_motion motion_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()); }

// A cell's place: x by its column, y by its row.
void place_pick_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_pick_cell);
    const sprite_record s = r.arg<sprite_record>();
    // The sprite's motion parameter holds its cell number. Cell 20 takes its x from entry 20 / 6 =
    // 3 and its y from entry 20 % 6 = 2.
    const uint32_t cell = motion_of(r, s).parameter();
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), r.at(ram::pick_cell_x, cell / rows).get(),
           r.at(ram::pick_cell_y, cell % rows).get());
    r.ret(0);
}

void place_pick_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_pick_cursor);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The cursor sprite has no fixed cell, so the current one is written into its parameter before
    // place_pick_cell reads it. Swapping the two would place the cursor by its previous cell.
    motion_of(r, s).parameter() = ram::pick_player_cursor(rdram).get();
    r.call(fn::place_pick_cell, s.addr());
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

// A cell's player: his role icon (a refused player's own icon and palette) and his name.
void show_pick_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_pick_player);
    constexpr uint32_t refused_icon = 14, element_bytes = 40;
    constexpr uint16_t refused_palette = 0xF0, player_palette = 0xD0;
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint32_t cell = motion_of(r, s).parameter();
    const uint8_t team = ram::pick_team(rdram);
    const player_data p = r.view<player_data>(r.call(engine::fn::get_player_data, uint32_t{team}, cell));
    const uint8_t team_id = p.team_byte();
    // The same range as in picked_player_refused, tested on this sprite's own cell and not on the
    // cell under the cursor. The two must change together, or the icon would not match what the A
    // handler accepts.
    const bool refused = team_id >= 106 && team_id <= 108;
    r.call(s48::fn::set_sprite_code_icon, s.addr(), refused ? refused_icon : uint32_t{p.position_flags()});
    r.call(gfx2d::fn::point_sprite_palette, s.addr(), uint16_t{32}, refused ? refused_palette : player_palette);
    // Each cell owns one 40-byte element, so cell 3 uses the one 120 bytes after the start of the
    // elements and the 22 names do not overwrite each other.
    const uint32_t element = game_state_addr + game_state::elements_offset + element_bytes * cell;
    r.call(scene3d::fn::init_squad_name_element, element, uint32_t{team}, cell, int32_t{s.x() + 3}, int32_t{s.y()}, 9u);
}

} // namespace

// The four cursor entries carry the direction codes that move_player_pick_cursor switches on: 0
// up, 1 down, 2 left, 3 right. Changing a code here without the switch would turn the controls
// around.
routine_table player_pick_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2e80, set_image_word_routine<fn::set_image_word_routine_802c2e80, 0x802CB428>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2e94, set_image_word_routine<fn::set_image_word_routine_802c2e94, 0x802CB434>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2ea8, set_image_word_routine<fn::set_image_word_routine_802c2ea8, 0x802CB410>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2ebc, set_image_word_routine<fn::set_image_word_routine_802c2ebc, 0x802CB41C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2ed0, set_image_word_routine<fn::set_image_word_routine_802c2ed0, 0x802CB3F8>),
        US_ROUTINE(show_pick_team),
        US_ROUTINE(place_pick_cell),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2ff8, set_image_word_routine<fn::set_image_word_routine_802c2ff8, 0x802CB3A4>),
        US_ROUTINE(place_pick_cursor),
        US_ROUTINE(show_pick_player),
        US_ROUTINE(enter_player_pick),
        US_ROUTINE(setup_player_pick),
        US_ROUTINE(player_pick_frame),
        US_ROUTINE(move_player_pick_cursor),
        US_TEMPLATE_ROUTINE(player_pick_up, pick_cursor_handler<fn::player_pick_up, 0>),
        US_TEMPLATE_ROUTINE(player_pick_down, pick_cursor_handler<fn::player_pick_down, 1>),
        US_TEMPLATE_ROUTINE(player_pick_left, pick_cursor_handler<fn::player_pick_left, 2>),
        US_TEMPLATE_ROUTINE(player_pick_right, pick_cursor_handler<fn::player_pick_right, 3>),
        US_ROUTINE(player_pick_prev_team),
        US_ROUTINE(player_pick_next_team),
        US_ROUTINE(player_pick_on_a),
        US_ROUTINE(player_pick_on_b),
        US_TEMPLATE_ROUTINE(player_pick_no_effect_a, no_effect<fn::player_pick_no_effect_a>),
        US_TEMPLATE_ROUTINE(player_pick_no_effect_b, no_effect<fn::player_pick_no_effect_b>),
        US_ROUTINE(store_pick_team_shown),
    };
    // Refers to a static table, which stays valid after the function returns.
    return {section, table};
}

} // namespace us::screens::s29
