// The squad editing screen of scene group U: the user moves players between the squads of two
// teams, changes squad numbers, restores the database squads, throws away what was changed
// since the screen was entered, or stores the squads and leaves; from a list he can also open
// the player edit for a database player and come back to the screen as he left it. The entry,
// the snapshot of the squad data, the four models, the frame step with the cursor glow, and the
// menu, prompt and list handlers.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>

#include "../screen_input.hpp"
#include "squad_edit.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s46 {
namespace {

// One block holds the names of a whole squad, squad_members names of name_bytes each. It is the
// unit in which both the record's names and the edited name table are measured below, so the three
// sizes change together.
constexpr uint32_t work_name_block = squad_members * name_bytes;
constexpr uint32_t name_work_blocks = 100;

// The snapshot of the live squad data and where each part of it lies in the work tables.
struct snapshot_part {
    uint32_t live, work, bytes;
};
constexpr snapshot_part snapshot_parts[] = {
    {us::ram::squad_table.addr, ram::squad_work_table, us::ram::squad_table.bytes},
    {ram::squad_numbers.addr, ram::number_work_table, ram::squad_numbers.count},
    {us::ram::edited_name_table, ram::edited_name_work, us::ram::name_store_entries * work_name_block},
    {us::ram::name_store_ids.addr, ram::edited_name_list_work, us::ram::name_store_ids.count},
};
// The work area for the record's names is 100 blocks times two long and has to end exactly where
// the edited names begin. If a block size or an address changes, the build stops here instead of
// one copy running over the other.
static_assert(ram::name_record_work + name_work_blocks * work_name_block * 2 == ram::edited_name_work);

// The names of the competition record's entries, 176 bytes an entry. Only the record's own 48
// entries are taken: the bytes after them belong to other save items, which the player edit
// visited from this screen may store meanwhile.
void copy_record_names(const routine& r, bool back) {
    const name_record rec = names(r);
    // A record of the unused kind has no names to keep, so neither direction copies anything and
    // the work area stays as it was.
    if (rec.kind() == name_record::unused) {
        return;
    }
    for (uint32_t e = 0; e < name_record::entries; e++) {
        // In the work area the entries lie packed at work_name_block steps, while name_addr finds
        // the place of entry e in the record itself. Entry 3, for example, starts 3 *
        // work_name_block bytes into the work area.
        const uint32_t live = rec.name_addr(e, 0), work = ram::name_record_work + e * work_name_block;
        back ? copy_block(r, live, work, work_name_block) : copy_block(r, work, live, work_name_block);
    }
}

// With back false the live data goes to the work tables, with back true it returns from there;
// copy_block takes the destination first, then the source. The parts belong together: squads put
// back without their numbers or names would show players with the numbers and names of others.
void copy_snapshot(const routine& r, bool back) {
    for (const snapshot_part& p : snapshot_parts) {
        back ? copy_block(r, p.live, p.work, p.bytes) : copy_block(r, p.work, p.live, p.bytes);
    }
    copy_record_names(r, back);
}

uint8_t state_of(uint8_t* rdram) { return ram::squad_edit_state(rdram); }

void queue_squad_edit_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_squad_edit_files);
    r.call(kernel::fn::queue_file_list, ram::squad_edit_files);
}

// Setup is not called from here. Its id goes to wait_frames_then with a count of 6, after the file
// list has been queued and the decoder and arena prepared.
void squad_edit_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_edit_entry);
    r.call(fn::queue_squad_edit_files);
    r.call(frontend::shared::fn::load_decoder_and_init_arena);
    r.call(frontend::fn::wait_frames_then, fn::squad_edit_setup, int16_t{6});
}

void squad_edit_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_edit_setup);
    constexpr uint32_t sprite_blocks = 16, squad_plates = 3;
    constexpr uint16_t entry_effect_frames = 40;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::squad_edit_screen_record);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    // These three steps depend on their order. The copy sets the state, teams and cursors, the
    // next call stores the model objects, and the sprite tree created last has callbacks that read
    // all of these. Created earlier, the callbacks could run on values left from another screen.
    r.call(fn::copy_squads_to_work_tables);
    r.call(fn::create_squad_edit_models);
    r.call(frontend::fn::create_sprite_task, ram::squad_edit_sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(frontend::shared::fn::reset_squad_plates, squad_plates);
    r.call(engine::fn::finish_screen_entry_effect);
    // From here on squad_edit_frame does the work of the screen, so everything it and the sprites
    // read has to be in place before this call.
    r.call(engine::fn::begin_screen_entry, fn::squad_edit_frame, entry_effect_frames);
}

constexpr uint8_t layer_effects = 7;

// The return from the player edit. State, teams, pages, rows and the work tables are left alone,
// so the list stands as before and a later discard still goes back to the data of the first entry,
// not to that of this return.
void resume_squad_edit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_squad_edit);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    reset_glow(rdram);
    ram::edit_blink_counter(rdram) = 0;
    // The edited names of the player just edited are dropped when they equal the database's.
    const uint8_t t = screens::ram::picked_team_id(rdram);
    if (r.call(engine::fn::name_store_entry_matches, t) != 0) {
        r.call(engine::fn::remove_name_store_entry, t);
    }
}

void copy_squads_to_work_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_squads_to_work_tables);
    // A nonzero flag marks a return to the screen. Going on past this point would load the squads
    // from the save again and overwrite exchanges that have not been stored yet. The flag is
    // cleared by the confirm handler at its next run.
    if (frontend::ram::skip_group_loads(rdram) != 0) {
        r.call(fn::resume_squad_edit);
        return;
    }
    constexpr uint8_t edit_team_area = 2;
    us::ram::squad_source_byte(rdram) = edit_team_area;
    r.call(engine::fn::load_squads_from_save, 0u);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    // The snapshot has to follow the load, since it is what a discard puts back; taken before it,
    // the work tables would hold the squads from before the load.
    copy_snapshot(r, false);
    ram::squad_edit_state(rdram) = item_exchange;
    reset_glow(rdram);
    ram::edit_team_a(rdram) = 0;
    ram::edit_team_b(rdram) = 1;
    for (const global<uint8_t>& cursor : {ram::edit_row_a, ram::edit_row_b, ram::edit_page_a, ram::edit_page_b, ram::edit_scroll_a,
                                          ram::edit_scroll_b}) {
        cursor(rdram) = 0;
    }
    ram::edit_info_page(rdram) = 1;
    ram::edit_blink_counter(rdram) = 0;
    // The prompt variable counts the other way round from a yes flag: 1 is no, 0 is yes. The
    // confirm handler sets it to 1 again whenever it opens a prompt, so a second press straight
    // after the first changes nothing.
    ram::edit_confirm_no(rdram) = 1;
    ram::edit_menu_item(rdram) = item_store;
}

// The order matters to create_squad_edit_models: even indices belong to team A and odd ones to
// team B, and the same index picks the place from model_screen_x and model_screen_y.
constexpr global<uint32_t> models[] = {ram::edit_model_a, ram::edit_model_b, ram::edit_model_a_list, ram::edit_model_b_list};

void create_squad_edit_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_squad_edit_models);
    constexpr float turn = 75.0f;
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t object = r.call(engine::fn::create_screen_object, 0, 0, 0);
        models[i](rdram) = object;
        // The scales are written as bit patterns, which fixes the single precision values exactly;
        // they come to about 0.00875, 0.00925 and 0.009.
        r.call(engine::fn::set_object_scale, object, std::bit_cast<float>(0x3C0F5C29u), std::bit_cast<float>(0x3C178D50u),
               std::bit_cast<float>(0x3C1374BCu));
        r.call(frontend::fn::screen_to_plane_xy, object, int32_t{r.at(ram::model_screen_x, i)}, int32_t{r.at(ram::model_screen_y, i)});
        // The object starts fully transparent and with flag 4000 clear. The team_model callbacks
        // set the flag when the model is to be seen and raise the level from there.
        r.view<scene_object>(object).alpha() = 0;
        r.call(engine::fn::clear_object_flag_4000, object);
    }
    for (uint32_t i = 0; i < 4; i++) {
        // The models swing in from the sides, team A's from one, team B's from the other.
        r.view<scene_object>(models[i](rdram)).word_64_float() = i % 2 == 0 ? turn : -turn;
    }
}

// Moves the glow up and down between 64 and 255 by turning the step's sign before a further step
// would leave the range. The sprites use the result as their alpha.
void step_glow(uint8_t* rdram) {
    const mem_ref<uint8_t> glow = ram::cursor_glow(rdram);
    const mem_ref<int8_t> step = ram::cursor_glow_step(rdram);
    glow = static_cast<uint8_t>(glow + step);
    int s = step;
    // Turns at the top. With a step of 8 and a glow of 240 the sum is 248, which is more than 255
    // - 8 = 247, so the step becomes -8; another 8 would have wrapped the byte to 0.
    if ((s >= 0 && glow > 255 - s) || (s < 0 && glow > 255 + s)) {
        step = static_cast<int8_t>(-s);
    }
    // The step is read again because the test above may just have turned it.
    s = step;
    // Turns at the bottom. With a step of -8 the glow 72 is not below 64 + 8 and goes on to 64,
    // where the step becomes 8 again.
    if ((s < 0 && glow < 64 - s) || (s >= 0 && glow < 64 + s)) {
        step = static_cast<int8_t>(-s);
    }
}

void squad_edit_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_edit_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    step_glow(rdram);
    const mem_ref<uint8_t> blink = ram::edit_blink_counter(rdram);
    blink = static_cast<uint8_t>(blink + 2);
    // The counter runs 0, 2, 4 up to 58 and then back to 0, a cycle of 30 frames. title_highlight
    // divides it by 10 to index its palettes, so a higher limit here would need more palettes
    // there.
    if ((blink & 0xFC) >= 60) {
        blink = 0;
    }
    dispatch_menu_input(r, task, object, ram::squad_edit_handlers, r.at(us::ram::input_repeat_records, 0).pressed());
}

// Hands over the four model objects. Both ways off the screen, storing and opening the player
// edit, do this before they begin the screen exit.
void release_models(const routine& r) {
    for (const global<uint32_t>& m : models) {
        r.call(engine::fn::add_to_slot_table, m(r.rdram()).get());
    }
}

// Fills number_in_use for the team and takes the lowest number not marked: with 1, 2 and 4 in use
// the result is 3. The result 0 means that no number is free. The table is shared, so afterwards
// it describes this team and no longer the one marked before.
uint8_t first_free_number(const routine& r, uint8_t team) {
    mark_used(r, team);
    for (uint8_t n = 1; n <= highest_number; n++) {
        if (r.at(ram::number_in_use, n) == 0) {
            return n;
        }
    }
    return 0;
}

// Numbers follow the players within a team; between teams a numberless player arriving gives
// up his slot's number and the numbered one takes his new team's first free number.
void exchange_members(const routine& r) {
    uint8_t* rdram = r.rdram();
    const list_side a = side_a(rdram), b = side_b(rdram);
    const uint8_t team_a = a.team, team_b = b.team;
    // Both slots must hold a player, because the test for numberless players reads their data.
    // confirm_list_a refuses an empty slot before list B opens, and confirm_list_b checks B's slot
    // before it calls this.
    const uint8_t slot_a = slot_of(r, a), slot_b = slot_of(r, b);
    const mem_ref<uint8_t> number_a = squad_number(r, team_a, slot_a), number_b = squad_number(r, team_b, slot_b);
    // Within one team the numbers are swapped as well as the entries. If slot 3 has number 9 and
    // slot 5 number 11, slot 5 ends up with both the player from slot 3 and his 9. Between teams
    // two numbered players each take over the number of the slot they arrive in.
    if (team_a == team_b) {
        const uint8_t n = number_a;
        number_a = number_b.get();
        number_b = n;
    } else {
        const auto numberless = [&r](uint8_t team, uint8_t slot) {
            return r.view<player_data>(slot_player(r, team, slot)).team_byte() == numberless_team;
        };
        // Both players are looked up while they still sit in their old slots; after
        // swap_squad_entries the same tests would give the answers for the opposite sides.
        const bool free_a = numberless(team_a, slot_a), free_b = numberless(team_b, slot_b);
        // The slot the numbered player arrives at takes its team's first free number; the one
        // the numberless player arrives at none.
        const auto renumber = [&r](uint8_t team, const mem_ref<uint8_t>& arriving_numbered, const mem_ref<uint8_t>& arriving_numberless) {
            // Edit teams skip the search, so their slot keeps the number it has. The same happens
            // in a database team when first_free_number returns 0.
            if (database_team(team)) {
                if (const uint8_t n = first_free_number(r, team); n != 0) {
                    arriving_numbered = n;
                }
            }
            arriving_numberless = 0;
        };
        if (free_a && !free_b) {
            renumber(team_a, number_a, number_b);
        } else if (free_b && !free_a) {
            renumber(team_b, number_b, number_a);
        }
    }
    // The names in the record lie by team and slot as the squad entries do, so the second call has
    // to move the same pair of places as the first, or the names would stay behind with the wrong
    // players.
    r.call(fn::swap_squad_entries, team_a, slot_a, team_b, slot_b);
    r.call(fn::move_name_record_entries, team_a, slot_a, team_b, slot_b);
}

void store_and_leave(const routine& r) {
    r.call(engine::fn::store_squads_to_save, 0u);
    r.call(engine::fn::store_save_item11, 0u);
    r.call(engine::fn::store_save_item9, 0u);
    // The names are part of the save image itself, so for this item the checksum word is worked
    // out anew. Without that it would still belong to the names as they were before the exchanges.
    if (names(r).kind() != name_record::unused) {
        r.at(us::ram::save_images, 0).crc_word(5) = r.call(engine::fn::crc_save_item5, 0u);
    }
    frontend::ram::pak_save_pending(r.rdram()) = 1;
    release_models(r);
    r.call(engine::fn::begin_screen_exit, 0u);
    sound(r, 256);
}

// Carries out or drops the item the prompt was opened for. The state goes back to that item, which
// closes the prompt, except when storing is confirmed: then the state stays and the screen exit
// begins.
void confirm_prompt(const routine& r) {
    uint8_t* rdram = r.rdram();
    const bool yes = ram::edit_confirm_no(rdram) == 0;
    switch (ram::edit_menu_item(rdram)) {
    case item_reset:
        if (yes) {
            r.call(fn::reset_squads_to_database);
        }
        sound(r, 256);
        ram::squad_edit_state(rdram) = item_reset;
        break;
    case item_discard:
        if (yes) {
            copy_snapshot(r, true);
        }
        sound(r, 256);
        ram::squad_edit_state(rdram) = item_discard;
        break;
    case item_store:
        if (!yes) {
            ram::squad_edit_state(rdram) = item_store;
            sound(r, 256);
        } else {
            store_and_leave(r);
        }
        break;
    default:
        break;
    }
}

void confirm_list_a(const routine& r) {
    uint8_t* rdram = r.rdram();
    const list_side a = side_a(rdram);
    const uint8_t team = a.team, slot = slot_of(r, a);
    switch (ram::edit_menu_item(rdram)) {
    case item_numbers:
        r.call(fn::next_free_squad_number);
        break;
    case item_player_edit: {
        r.require_index(slot, squad_members, "squad slot");
        const squad_entry e = r.at(us::ram::squad_table, team);
        // The test is on the team the player comes from, not on the team he is listed in, since a
        // squad may hold players from elsewhere. An empty slot or such a foreign source ends the
        // press without a sound or a change of state.
        if (!database_team(e.source(slot)) || slot_player(r, team, slot) == 0) {
            return;
        }
        constexpr uint8_t no_entry = 255;
        // The edit may need a new entry in the name store. A team already in the list has one, so
        // free entries are counted only for a team that is not found; with none left the press is
        // ignored.
        if (team < special_team_first && (r.call(engine::fn::find_byte_in_list_800d1380, team) & 0xFF) == no_entry &&
            r.call(engine::fn::count_free_name_store_entries, 0u) == 0) {
            return;
        }
        r.call(fn::prepare_player_edit, team, slot);
        release_models(r);
        r.call(engine::fn::begin_screen_exit, 1u);
        sound(r, 256);
        break;
    }
    default:
        if (slot_player(r, team, slot) == 0) {
            return;
        }
        // List B opens on the team of list A, so an exchange within the squad is the first choice.
        // The open rows depend on team B and are worked out after it is set, because
        // confirm_list_b goes by them.
        ram::edit_team_b(rdram) = team;
        r.call(fn::mark_open_rows_b);
        if (database_team(team)) {
            mark_used(r, team);
        }
        ram::squad_edit_state(rdram) = list_b;
        sound(r, 256);
        break;
    }
}

void confirm_list_b(const routine& r) {
    uint8_t* rdram = r.rdram();
    const list_side b = side_b(rdram);
    // Two conditions have to hold: the slot has a player and mark_open_rows_b left a 1 for the
    // row. Otherwise list B stays open and nothing is exchanged.
    if (slot_player(r, b.team, slot_of(r, b)) == 0 || r.at(ram::edit_row_open_b, b.row) != 1) {
        return;
    }
    exchange_members(r);
    // Numbers may have changed, and first_free_number may have filled the shared table for team B,
    // so it is filled again for team A before list A takes over.
    if (const uint8_t team_a = ram::edit_team_a(rdram); database_team(team_a)) {
        mark_used(r, team_a);
    }
    ram::squad_edit_state(rdram) = list_a;
    sound(r, 256);
}

void func_802B8340_ovl_493A80(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B8340_ovl_493A80);
    reset_glow(rdram);
    frontend::ram::skip_group_loads(rdram) = 0;
    const uint8_t st = state_of(rdram);
    switch (st) {
    case item_store:
    case item_reset:
    case item_discard:
        // The prompt is one state for three items, so the item is kept in edit_menu_item;
        // confirm_prompt reads it to know what to do and where to return.
        ram::squad_edit_state(rdram) = prompt;
        ram::edit_confirm_no(rdram) = 1;
        ram::edit_menu_item(rdram) = st;
        sound(r, 256);
        break;
    case item_exchange:
    case item_player_edit:
    case item_numbers: {
        const mem_ref<uint8_t> team = ram::edit_team_a(rdram);
        // The player edit takes database teams alone. If an edit team was left in list A by an
        // earlier exchange, the list starts again at team 0.
        if (st == item_player_edit && !database_team(team)) {
            team = 0;
        }
        if (database_team(team)) {
            mark_used(r, team);
        }
        ram::squad_edit_state(rdram) = list_a;
        ram::edit_menu_item(rdram) = st;
        sound(r, 256);
        break;
    }
    case prompt:
        confirm_prompt(r);
        break;
    case list_a:
        confirm_list_a(r);
        break;
    case list_b:
        confirm_list_b(r);
        break;
    default:
        break;
    }
}

// Goes one step back: list B to list A, list A or the prompt to the menu item it was opened from,
// any other menu item to the store item. On the store item nothing happens, so leaving always
// passes through that item's prompt or the player edit.
void func_802B8E10_ovl_493A80(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B8E10_ovl_493A80);
    const uint8_t st = state_of(rdram);
    if (st == item_store) {
        return;
    }
    if (st >= item_exchange && st <= item_discard) {
        ram::squad_edit_state(rdram) = item_store;
    } else if (st == prompt || st == list_a) {
        ram::squad_edit_state(rdram) = ram::edit_menu_item(rdram).get();
    } else if (st == list_b) {
        // Walking through teams in list B leaves the table of used numbers filled for team B, so
        // it is filled again for team A.
        if (const uint8_t team_a = ram::edit_team_a(rdram); database_team(team_a)) {
            mark_used(r, team_a);
        }
        ram::squad_edit_state(rdram) = list_a;
    }
    reset_glow(rdram);
}

void move_vertically(const routine& r, int step) {
    uint8_t* rdram = r.rdram();
    const uint8_t st = state_of(rdram);
    if (st < item_store || st > list_b) {
        return;
    }
    constexpr int menu_items = 6;
    if (st <= item_discard) {
        // The items are states 1 to 6 and wrap. Up from 1 gives (1 - 1 - 1 + 6) % 6 + 1 = 6, down
        // from 6 gives 12 % 6 + 1 = 1. Adding menu_items keeps the left side from going negative,
        // where % would give a negative remainder.
        ram::squad_edit_state(rdram) = static_cast<uint8_t>((st - 1 + step + menu_items) % menu_items + 1);
    } else {
        const list_side s = st == list_a ? side_a(rdram) : side_b(rdram);
        const int rows = rows_of(r, s.team, s.page);
        const int row = s.row + step;
        // The row wraps within the rows of the team and page shown: up from row 0 goes to rows -
        // 1, down from the last row to 0.
        s.row = static_cast<uint8_t>(row < 0 ? rows - 1 : row >= rows ? 0 : row);
    }
    sound(r, 257);
    reset_glow(rdram);
}

void func_802B8EC4_ovl_493A80(uint8_t* rdram, recomp_context* ctx) { move_vertically(routine(rdram, ctx, fn::func_802B8EC4_ovl_493A80), -1); }

void func_802B8FFC_ovl_493A80(uint8_t* rdram, recomp_context* ctx) { move_vertically(routine(rdram, ctx, fn::func_802B8FFC_ovl_493A80), 1); }

// One step of a team walk over 0-99 and 109-113 (0-`limit` under the player edit item), with
// the wraps and the skip of teams 100-108; true when it wrapped or skipped.
bool walk_all_teams(const mem_ref<uint8_t>& team, int step, int limit) {
    const int t = team + step;
    if (step < 0) {
        // Backwards from 109 the step lands on 108 and is moved on to 99; from 0 it goes to the
        // limit, 113 or 99.
        team = static_cast<uint8_t>(t < 0 ? limit : t == special_team_last ? database_team_limit - 1 : t);
        return t < 0 || t == special_team_last;
    }
    // The limit is tested first. Under the player edit item a step from 99 gives 100, which is
    // past the limit of 99 and so goes to 0; with the limit 113 the same step goes to 109.
    team = static_cast<uint8_t>(t > limit ? 0 : t == database_team_limit ? first_edit_team : t);
    return t > limit || t == database_team_limit;
}

// Team B beside a database team A: team A itself or one of the edit teams.
bool walk_beside_team(const mem_ref<uint8_t>& team, int step, uint8_t team_a) {
    if (step < 0) {
        // Team A and the edit teams form a ring. Backwards from team A comes 113, and from 109 the
        // step lands on 108, which stands for team A again.
        const bool from_a = team == team_a;
        const int t = from_a ? last_edit_team : team - 1;
        team = static_cast<uint8_t>(t == special_team_last ? team_a : t);
        return from_a || t == special_team_last;
    }
    const int t = team + 1;
    // Forwards from team A, say 20, the step gives 21, which is not above 100 and so becomes 109;
    // from 99 it gives exactly 100, which is why the comparison includes the limit. After 113 the
    // ring returns to team A.
    team = static_cast<uint8_t>(t > last_edit_team ? team_a : t <= database_team_limit ? first_edit_team : t);
    return t > last_edit_team || t <= database_team_limit;
}

void change_team(const routine& r, int step) {
    uint8_t* rdram = r.rdram();
    switch (state_of(rdram)) {
    case prompt: {
        // Left chooses yes and right no. Pressing toward the answer already chosen leaves the glow
        // alone and makes no sound.
        const uint8_t answer = step < 0 ? 0 : 1;
        if (ram::edit_confirm_no(rdram) != answer) {
            ram::edit_confirm_no(rdram) = answer;
            reset_glow(rdram);
            sound(r, 257);
        }
        break;
    }
    case list_a: {
        const list_side a = side_a(rdram);
        const int limit = ram::edit_menu_item(rdram) == item_player_edit ? database_team_limit - 1 : last_edit_team;
        if (walk_all_teams(a.team, step, limit)) {
            a.row = 0;
            reset_glow(rdram);
        }
        if (a.team < special_team_first) {
            mark_used(r, a.team);
        }
        sound(r, 258);
        break;
    }
    case list_b: {
        const list_side b = side_b(rdram);
        const uint8_t team_a = ram::edit_team_a(rdram);
        // Beside a database team, B is held to that team and the edit teams, so players of two
        // different database teams cannot be exchanged directly. With an edit team as A, B may be
        // any team of the walk.
        const bool wrapped = database_team(team_a) ? walk_beside_team(b.team, step, team_a) : walk_all_teams(b.team, step, last_edit_team);
        if (wrapped) {
            b.row = 0;
            reset_glow(rdram);
        }
        if (b.team < special_team_first) {
            mark_used(r, b.team);
        }
        // The rows now stand for players of another team, so the marks that confirm_list_b and the
        // row sprites read have to be renewed.
        r.call(fn::mark_open_rows_b);
        sound(r, 258);
        break;
    }
    default:
        break;
    }
}

void squad_edit_left(uint8_t* rdram, recomp_context* ctx) { change_team(routine(rdram, ctx, fn::squad_edit_left), -1); }

void squad_edit_right(uint8_t* rdram, recomp_context* ctx) { change_team(routine(rdram, ctx, fn::squad_edit_right), 1); }

void change_page(const routine& r, int step) {
    uint8_t* rdram = r.rdram();
    const uint8_t st = state_of(rdram);
    if (st != list_a && st != list_b) {
        return;
    }
    const list_side s = st == list_a ? side_a(rdram) : side_b(rdram);
    if (database_team(s.team)) {
        // A database squad has two pages, so both directions do the same and the row starts at the
        // top.
        s.page = s.page == 0 ? 1 : 0;
        s.row = 0;
        reset_glow(rdram);
        sound(r, 258);
    } else {
        constexpr int last_scroll = squad_members - edit_team_rows;
        // An edit team scrolls by one slot while the cursor row stays, so the cursor moves to the
        // neighbouring slot. The scroll ends where the last slot reaches the last row; at either
        // end it stays and makes no sound.
        const int scroll = s.scroll + step;
        if (scroll < 0 || scroll > last_scroll) {
            s.scroll = static_cast<uint8_t>(scroll < 0 ? 0 : last_scroll);
        } else {
            s.scroll = static_cast<uint8_t>(scroll);
            sound(r, 257);
        }
    }
    if (st == list_b) {
        r.call(fn::mark_open_rows_b);
    }
}

void squad_edit_page_back(uint8_t* rdram, recomp_context* ctx) { change_page(routine(rdram, ctx, fn::squad_edit_page_back), -1); }

void squad_edit_page_forward(uint8_t* rdram, recomp_context* ctx) { change_page(routine(rdram, ctx, fn::squad_edit_page_forward), 1); }

void squad_edit_info_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_edit_info_page);
    if (state_of(rdram) < list_a) {
        return;
    }
    const mem_ref<uint8_t> page = ram::edit_info_page(rdram);
    // The page runs 1, 2, 3 and back to 1. It never becomes 0 here, since 0 in the name line
    // stands for a list that is not in use.
    page = static_cast<uint8_t>(page >= 3 ? 1 : page + 1);
    sound(r, 258);
}

} // namespace

routine_table squad_edit_screen_routines() {
    // Pairs each routine id with its function. Handlers and setup steps are named by id in calls,
    // not by function, so a new routine needs its line here as well.
    static constexpr routine_entry table[] = {
        US_ROUTINE(queue_squad_edit_files),
        US_ROUTINE(squad_edit_entry),
        US_ROUTINE(squad_edit_setup),
        US_ROUTINE(squad_edit_frame),
        US_ROUTINE(copy_squads_to_work_tables),
        US_ROUTINE(create_squad_edit_models),
        US_ROUTINE(resume_squad_edit),
        US_ROUTINE(func_802B8340_ovl_493A80),
        US_ROUTINE(func_802B8E10_ovl_493A80),
        US_ROUTINE(func_802B8EC4_ovl_493A80),
        US_ROUTINE(func_802B8FFC_ovl_493A80),
        US_ROUTINE(squad_edit_left),
        US_ROUTINE(squad_edit_right),
        US_ROUTINE(squad_edit_page_back),
        US_ROUTINE(squad_edit_page_forward),
        US_ROUTINE(squad_edit_info_page),
        US_TEMPLATE_ROUTINE(squad_edit_no_action, no_effect<fn::squad_edit_no_action>),
        US_TEMPLATE_ROUTINE(squad_edit_no_action_802b9e40, no_effect<fn::squad_edit_no_action_802b9e40>),
        US_TEMPLATE_ROUTINE(squad_edit_no_action_802b9e48, no_effect<fn::squad_edit_no_action_802b9e48>),
    };
    return {section, table};
}

} // namespace us::screens::s46
