// The edit-team player screen: registering the player being edited into a slot of one of the
// five edit teams, or browsing the stored players, sliding between their card, ability list and
// password and deleting them. A mode machine (0-12) driven by the confirm and back handlers, the
// slot cursor, the team cycle, the ability pages and the panel slide, and the card sprites.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// The work player starts with this team id, which belongs to team cursor 0. Cursors elsewhere in
// this file count from 0 to 4.
constexpr uint8_t first_edit_team = 109;
constexpr uint8_t edit_teams = 5;
// The value of a slot's kind byte that means no player is stored there. Deleting writes the same
// value, so the two files have to agree on it.
constexpr uint8_t empty_slot = 255;
constexpr uint8_t browse_variant = 4;
constexpr uint8_t new_player_variant = 3;
constexpr uint8_t edit_team_area = 2;

// The modes; the focus each one starts with.
enum mode : uint8_t {
    shown = 0,
    choose_slot = 1,
    confirm_empty = 2,
    confirm_occupied = 3,
    leave_question = 4,
    stored = 6,
    browse_slot = 7,
    confirm_delete = 8,
    deleted = 11,
    confirm_leave = 12,
};
// The focus decides which input acts: the slot cursor moves only on the grid, and left and right
// pick an answer only on no or yes.
enum focus : uint8_t { focus_grid = 0, focus_message = 1, focus_no = 2, focus_yes = 3 };
// Indexed by mode, so the unnamed modes 5, 9 and 10 need their entries to keep the later ones in
// place. The store, delete and confirm-leave questions start on no, so a second press of confirm
// goes back without changing anything. Mode 0 starts on yes, which leads on to choosing a slot.
constexpr uint8_t mode_focus[13] = {focus_yes,     focus_grid,    focus_no,      focus_no, focus_no,
                                    focus_message, focus_message, focus_grid,    focus_no, focus_message,
                                    focus_message, focus_message, focus_no};

// The three panels stacked one screen height apart; a slide moves them this far a frame.
constexpr int16_t panel_height = 240;
// Five steps of 48 make exactly one panel height of 240. A different step should divide 240 as
// well if the panels are to land on their places.
constexpr int8_t slide_step = 48;
// Slides are signed bytes, so a value has to stay within -128 to 127.
constexpr int8_t entry_slide = -100;
constexpr uint32_t ability_page_entries = 8;

uint8_t variant(const routine& r) { return s48::ram::group_r_path(r.rdram()); }
bool browsing(const routine& r) { return variant(r) == browse_variant; }
uint8_t mode_of(const routine& r) { return ram::edit_player_mode(r.rdram()); }
uint8_t focus_of(const routine& r) { return ram::edit_player_focus(r.rdram()); }

void sound(const routine& r, uint32_t id) { r.call(sound::fn::request_sound, id); }
// Mode changes go through the routine and not straight to the mode byte, so that the focus is
// reset with them.
void set_mode(const routine& r, uint8_t m) { r.call(fn::func_802C1678_ovl_3D3800, m); }
// The work before leaving is done first, while the path and cursors still describe this visit, and
// then the exit is started with the given code.
void leave(const routine& r, uint8_t code) {
    r.call(fn::leave_edit_team_player_screen);
    r.call(engine::fn::begin_screen_exit, code);
}
// The answer comes back as a full word, so it is cut to a byte before the comparison with 255. The
// query also sets the squad source byte to the edit-team area.
bool slot_empty(const routine& r) {
    return (r.call(fn::get_edit_slot_kind, uint32_t{ram::edit_slot_cursor(r.rdram())}) & 0xFF) == empty_slot;
}

// A mode past the focus table is still stored, but the focus keeps its former value.
void func_802C1678_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C1678_ovl_3D3800);
    const uint8_t m = r.arg<uint8_t>();
    ram::edit_player_mode(rdram) = m;
    if (m < sizeof mode_focus) {
        ram::edit_player_focus(rdram) = mode_focus[m];
    }
}

// Entries: the decoder and the screen's files, the password codec, then the set-up after six
// frames. The register entry loads the codec too: register mode builds the shown password with
// its encoder, and without an earlier load the lookup of that encoder would end the program.
void queue_screen_files(const routine& r) {
    r.call(s48::fn::queue_file_lists_0_1_3_13);
    r.call(s48::fn::queue_file_list_18);
    r.call(frontend::fn::load_overlay_20);
    r.call(frontend::fn::wait_frames_then, fn::setup_edit_team_player_screen, int16_t{6});
}

// Differs from the other two entries in one step: it queues a frame entry where they queue a file
// list. Both ways end in the same delayed set-up.
void enter_edit_player_store(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_edit_player_store);
    r.call(frontend::shared::fn::load_decoder_and_init_arena);
    r.call(frontend::fn::queue_frame_entry_1be490);
    queue_screen_files(r);
}

void enter_store_db(const routine& r) {
    r.call(frontend::shared::fn::load_decoder_and_init_arena);
    r.call(kernel::fn::queue_file_list_801be480);
    queue_screen_files(r);
}

void enter_edit_player_store_db(uint8_t* rdram, recomp_context* ctx) {
    enter_store_db(routine(rdram, ctx, fn::enter_edit_player_store_db));
}

void enter_edit_player_browse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_edit_player_browse);
    // The path has to be written before the set-up runs six frames later, because the sprite tree,
    // the first mode and the panel state are all chosen by it.
    s48::ram::group_r_path(rdram) = browse_variant;
    enter_store_db(r);
}

void setup_edit_team_player_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_edit_team_player_screen);
    constexpr uint32_t squad_plates = 3, sprite_blocks = 8;
    // The tree is picked once, at set-up. A change of the path while the screen is open would
    // switch the handlers' behaviour but not the sprites.
    const register_screen screen{ram::edit_screen_record, browsing(r) ? ram::browse_sprite_tree : ram::edit_sprite_tree, 4, 2,
                                 fn::edit_team_player_frame};
    // The state is initialised in the first hook, next to the reset of the plates, and the sprite
    // blocks are spawned in the second.
    set_up_register_screen(
        r, screen,
        [&] {
            r.call(frontend::shared::fn::reset_squad_plates, squad_plates);
            r.call(fn::init_edit_team_player_state);
        },
        [&] { r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks); });
}

void init_edit_team_player_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_edit_team_player_state);
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    us::ram::squad_source_byte(rdram) = edit_team_area;
    // A save slot found broken is rebuilt; the squads are then read once more.
    if (r.call(engine::fn::load_squads_from_save, 0u) == 1) {
        // Only the answer 1 leads to a second read, and the result of that read is not looked at.
        r.call(engine::fn::load_squads_from_save, 0u);
    }
    set_mode(r, browsing(r) ? browse_slot : shown);
    // The roll clears the trait field before it fills it, so it is kept to paths 0 and 3. On
    // another path it would wipe the traits the player already has.
    if (variant(r) == 0 || variant(r) == new_player_variant) {
        r.call(fn::roll_work_player_traits, us::ram::player_edit_work);
    }
    const player_data p = r.view<player_edit_work>(us::ram::player_edit_work).player();
    // Team 109 and slot 0 in the work player match the two cursors cleared below. The store
    // routine writes both again from the cursors, so moving the cursor does not have to touch the
    // player.
    p.team_byte() = first_edit_team;
    p.byte(0x35) = 0;
    ram::edit_slot_cursor(rdram) = 0;
    ram::edit_team_cursor(rdram) = 0;
    // A new seed is drawn for each visit, before the register path builds its text below.
    ram::password_seed(rdram) = static_cast<uint8_t>(r.call(engine::fn::get_random_below_u16, 255u));
    // The card starts in view at 0, the ability list one panel below at 240 and the password one
    // panel above at -240.
    const int16_t panels[3] = {0, panel_height, -panel_height};
    for (uint32_t i = 0; i < 3; i++) {
        r.at(ram::edit_panel_y, i) = panels[i];
    }
    ram::edit_panel(rdram) = 0;
    r.call(fn::seat_carousel, 0u);
    // A count of 1 makes one ability page, so page 0 is valid from the start.
    ram::ability_count(rdram) = 1;
    ram::edit_panel_slide(rdram) = 0;
    ram::ability_page(rdram) = 0;
    ram::edit_view_bits(rdram) = 0;
    if (browsing(r)) {
        ram::edit_panel(rdram) = 0;
    } else {
        // With panel 0 centred the entry slide runs on to the password panel.
        r.call(fn::build_player_text);
        // The text is built before the slide brings its panel into view. While the slide is not 0,
        // confirming in mode 0 has no effect, so the entry movement cannot be cut short by the
        // button.
        ram::edit_panel_slide(rdram) = entry_slide;
    }
}

void edit_team_player_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_team_player_frame);
    // Handlers run before the carousel is stepped, so a slide that one of them starts already
    // moves the panels in the same frame. The slide is a signed byte and is widened with its sign.
    register_frame_step(r, ram::edit_handlers);
    r.call(fn::step_carousel, static_cast<int32_t>(ram::edit_panel_slide(rdram).get()));
}

// The confirm handler: the mode picks the action, and the answer counts only in modes that ask
// something. Modes that are not listed ignore the button.
void func_802C0F08_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C0F08_ovl_3D3800);
    // The answer is read before the switch, because set_mode overwrites the focus with the start
    // value of the next mode.
    const bool yes = focus_of(r) == focus_yes;
    switch (mode_of(r)) {
    case shown:
        if (ram::edit_panel_slide(rdram) != 0) {
            return;
        }
        sound(r, 256);
        // On the password panel confirm only sends the panels back and keeps the mode, so a
        // further press on the card is needed to go on. The panel number is changed at once, and
        // the non-zero slide blocks that press until the movement has ended.
        if (ram::edit_panel(rdram) == 2) {
            // The password panel slides back to the card first.
            ram::edit_panel(rdram) = 0;
            ram::edit_panel_slide(rdram) = slide_step;
        } else if (yes) {
            set_mode(r, choose_slot);
        } else {
            // With the focus on no the player is asked before leaving. A new player on path 3 gets
            // a question that can lead back to the card, while both answers to the other question
            // leave the screen.
            set_mode(r, variant(r) == new_player_variant ? confirm_leave : leave_question);
        }
        return;
    case choose_slot:
        sound(r, 256);
        // The slot is looked up when it is chosen, so the question fits its present content.
        set_mode(r, slot_empty(r) ? confirm_empty : confirm_occupied);
        return;
    case confirm_empty:
    case confirm_occupied:
        sound(r, 256);
        if (yes) {
            // The cursors still name the slot the question was about, since neither the slot nor
            // the team can be moved while it is open.
            r.call(fn::store_work_player_to_slot);
            set_mode(r, stored);
        } else {
            set_mode(r, choose_slot);
        }
        return;
    case leave_question:
        sound(r, 256);
        // Both answers leave, and the exit code tells them apart: 2 for yes and 1 for no.
        leave(r, yes ? 2 : 1);
        return;
    case stored:
        // This mode follows a finished store, so any confirm leaves with code 0 and marks a save
        // as pending.
        leave(r, 0);
        frontend::ram::pak_save_pending(rdram) = 1;
        return;
    case browse_slot:
        // Deleting can be started only from the card panel, not from the ability list or the
        // password.
        if (ram::edit_panel(rdram) != 0) {
            return;
        }
        // An empty slot gets a different sound and no question, so the delete routine is not
        // reached for it from here.
        if (slot_empty(r)) {
            r.call(frontend::fn::request_sound_337);
            return;
        }
        sound(r, 256);
        set_mode(r, confirm_delete);
        return;
    case confirm_delete:
        sound(r, 256);
        if (yes) {
            r.call(fn::delete_edit_slot_player);
            set_mode(r, deleted);
        } else {
            set_mode(r, browse_slot);
        }
        return;
    case deleted:
        set_mode(r, browse_slot);
        // The save is marked when the message is dismissed, not at the moment of deletion.
        frontend::ram::pak_save_pending(rdram) = 1;
        return;
    case confirm_leave:
        sound(r, 256);
        if (yes) {
            leave(r, 0);
        } else {
            set_mode(r, shown);
        }
        return;
    default:
        return;
    }
}

// The back handler takes back the slot choice and the leave question, and leaves from browsing
// with code 1. The yes/no questions of modes 2, 3, 8 and 12 ignore it and have to be answered.
void func_802C11B4_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C11B4_ovl_3D3800);
    const uint8_t m = mode_of(r);
    if (m == choose_slot || m == leave_question) {
        set_mode(r, shown);
    } else if (m == browse_slot && browsing(r)) {
        leave(r, 1);
    }
}

// Two columns of eleven slots: +-1 within a column, +-11 to the other one, all modulo 22.
void move_edit_slot_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_edit_slot_cursor);
    const int32_t step = r.arg<int8_t>();
    if (ram::edit_panel(rdram) != 0 || focus_of(r) != focus_grid || mode_of(r) == stored) {
        return;
    }
    sound(r, 257);
    const mem_ref<uint8_t> slot = ram::edit_slot_cursor(rdram);
    // Adding 22 first keeps the sum from going negative: slot 0 with step -1 gives 21. Slot 10
    // with step 1 goes on to 11, the top of the other column, and slot 5 reaches 16 with either
    // +11 or -11.
    slot = static_cast<uint8_t>((slot + step + int32_t{squad_members}) % int32_t{squad_members});
}

void select_yes_no(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_yes_no);
    const uint8_t choice = r.arg<uint8_t>();
    const uint8_t f = focus_of(r);
    // Outside a question the call does nothing, so the left and right handlers can make it every
    // time.
    if (f != focus_no && f != focus_yes) {
        return;
    }
    // Picking the answer already in focus stays silent.
    if (f != choice) {
        sound(r, 257);
    }
    ram::edit_player_focus(rdram) = choice;
}

// The shown edit team. While a question about one slot is open the team stays: a change there
// would store over, or delete, a slot of another team than the one the user was asked about.
void cycle_edit_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cycle_edit_team);
    const uint8_t direction = r.arg<uint8_t>();
    const uint8_t m = mode_of(r);
    if (ram::edit_panel(rdram) != 0 || m == confirm_empty || m == confirm_occupied || m == confirm_delete) {
        return;
    }
    sound(r, 258);
    const mem_ref<uint8_t> team = ram::edit_team_cursor(rdram);
    // Direction 2 steps back by adding 4 modulo 5, so team 0 goes to 4 without a negative value.
    // Any other direction steps forward, and team 4 wraps to 0. The slot cursor keeps its place.
    team = static_cast<uint8_t>((team + (direction == 2 ? edit_teams - 1 : 1)) % edit_teams);
}

void turn_ability_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_ability_page);
    const uint8_t direction = r.arg<uint8_t>();
    // Eight abilities a page; no ability still makes one page.
    const int32_t pages = (int32_t{ram::ability_count(rdram)} - 1) / int32_t{ability_page_entries} + 1;
    // Pages turn only on panel 1, while teams cycle only on panel 0.
    if (ram::edit_panel(rdram) != 1) {
        return;
    }
    const mem_ref<int8_t> page = ram::ability_page(rdram);
    if (direction == 2) {
        // Stepping back adds pages - 1, so page 0 of 3 goes to 2. Nine abilities make (9 - 1) / 8
        // + 1 = 2 pages, and a count of 0 divides -1 by 8 to 0 and gives 1, so the modulo never
        // meets a zero.
        page = static_cast<int8_t>((page + pages - 1) % pages);
    } else if (direction == 3) {
        page = static_cast<int8_t>((page + 1) % pages);
    }
}

void browse_slide_panels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::browse_slide_panels);
    const uint8_t direction = r.arg<uint8_t>();
    // The tests run from left to right, so the slot is looked up only while browsing in mode 7. A
    // slot without player data or with the empty mark does not slide, as there would be nothing to
    // build the other panels from.
    if (!browsing(r) || mode_of(r) != browse_slot || r.call(fn::get_current_slot_player) == 0 || slot_empty(r)) {
        return;
    }
    sound(r, 258);
    // Text and skill list are built before the slide is set, so they are in place when the panels
    // start to move.
    r.call(fn::build_player_text);
    r.call(fn::build_skill_list);
    ram::edit_panel_slide(rdram) = direction == 0 ? slide_step : static_cast<int8_t>(-slide_step);
}

// The handlers the input table names.

template <const routine_id& Id, int8_t Step, uint8_t Choice>
void slot_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Both calls are made and the focus sorts them out: the grid lets the cursor move, a question
    // lets the answer change. Moving does not touch the focus, so one press cannot do both.
    r.call(fn::move_edit_slot_cursor, Step);
    if (Choice != 0) {
        r.call(fn::select_yes_no, Choice);
    }
}

template <const routine_id& Id, uint8_t Direction>
void team_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Each call checks the panel itself, so the same two buttons change the team on the card and
    // turn pages on the ability list.
    r.call(fn::cycle_edit_team, Direction);
    r.call(fn::turn_ability_page, Direction);
}

template <const routine_id& Id, uint8_t Direction>
void slide_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::browse_slide_panels, Direction);
}

void edit_cycle_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_cycle_view);
    // The view bits are cleared at set-up, so this stays without effect until something sets them.
    // The password panel is left out.
    if (ram::edit_panel(rdram) != 2 && ram::edit_view_bits(rdram) != 0) {
        sound(r, 258);
        r.call(frontend::shared::fn::cycle_byte_80130850);
    }
}

// Looks the slot up and drops the answers: what stays is the data area byte the lookup sets.
void edit_touch_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_touch_slot);
    r.call(s48::fn::get_player_data_source2, uint32_t{ram::edit_team_cursor(rdram)}, uint32_t{ram::edit_slot_cursor(rdram)});
    r.call(fn::get_edit_slot_kind, uint32_t{ram::edit_slot_cursor(rdram)});
}

// Sprites of the screen's trees.

uint8_t index_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).index(); }

// Hands the sprite over to another step by the path and its item: item 0 gets a figure step on
// either path, while the other item gets the work player's card when registering.
void choose_edit_card_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_edit_card_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool first = index_of(r, s) == 0;
    const routine_id& next = browsing(r) ? (first ? fn::player_figure_step_a : fn::player_figure_step_b)
                                         : (first ? fn::player_figure_step_c : fn::setup_edit_panel_card);
    r.call(frontend::fn::set_next_step, next);
}

// The card of the player being edited: out of sight below the screen while the password panel
// is shown or the panels slide.
void setup_edit_panel_card(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_edit_panel_card);
    const auto [card, s] = r.args<fe_task, uint32_t>();
    constexpr int32_t card_x = 31, question_y = 96, grid_y = 67, hidden_y = 336;
    const uint8_t m = mode_of(r);
    // The card stands at 96 in modes 0, 4 and 12 and moves up to 67 in the others.
    int32_t y = m == shown || m == leave_question || m == confirm_leave ? question_y : grid_y;
    // The hidden place is 336, one panel height below 96.
    if (ram::edit_panel(rdram) == 2 || ram::edit_panel_slide(rdram) != 0) {
        y = hidden_y;
    }
    // The locals carry the input of player_figure_update, so all of them are filled before the
    // call.
    card.local(1) = static_cast<uint32_t>(card_x);
    card.local(2) = static_cast<uint32_t>(y);
    // The display mode is a signed byte and is widened with its sign: 255 is stored as -1, not as
    // 255.
    card.local(0) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(frontend::shared::ram::plate_display_mode(rdram).get())));
    card.local(11) = us::ram::player23_data;
    r.call(fn::player_figure_update, card.addr(), s);
}

void open_edit_card_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_edit_card_record);
    const sprite_record s = r.arg<sprite_record>();
    r.call(frontend::shared::fn::create_player_panel, uint32_t{index_of(r, s)}, 24u, 136u);
    r.ret(0);
}

// Does nothing but answer 0, for table entries that need a routine and no panel.
void edit_card_no_record(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::edit_card_no_record).ret(0); }

// A sprite follows its panel's y offset.
template <const routine_id& Id, uint32_t Panel>
void copy_panel_y(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [s, at] = r.args<uint32_t, sprite_record>();
    static_cast<void>(s);
    // The y is copied afresh on each run, so a sprite tied to a panel needs no slide logic of its
    // own.
    at.y() = r.at(ram::edit_panel_y, Panel).get();
}

} // namespace

// Left passes +11 and right -11, which reach the same slot modulo 22, so on the grid either one
// changes the column. They differ in a question, where left means 3 (yes) and right 2 (no). Up and
// down pass choice 0, which skips the answer.
routine_table edit_team_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_edit_panel_card),
        US_ROUTINE(choose_edit_card_step),
        US_ROUTINE(open_edit_card_record),
        US_ROUTINE(edit_card_no_record),
        US_TEMPLATE_ROUTINE(copy_panel_y_0, copy_panel_y<fn::copy_panel_y_0, 0>),
        US_TEMPLATE_ROUTINE(copy_panel_y_1, copy_panel_y<fn::copy_panel_y_1, 1>),
        US_TEMPLATE_ROUTINE(copy_panel_y_2, copy_panel_y<fn::copy_panel_y_2, 2>),
        US_ROUTINE(enter_edit_player_store),
        US_ROUTINE(enter_edit_player_store_db),
        US_ROUTINE(enter_edit_player_browse),
        US_ROUTINE(setup_edit_team_player_screen),
        US_ROUTINE(edit_team_player_frame),
        US_ROUTINE(func_802C0F08_ovl_3D3800),
        US_ROUTINE(func_802C11B4_ovl_3D3800),
        US_TEMPLATE_ROUTINE(edit_slot_up, slot_handler<fn::edit_slot_up, -1, 0>),
        US_TEMPLATE_ROUTINE(edit_slot_down, slot_handler<fn::edit_slot_down, 1, 0>),
        US_TEMPLATE_ROUTINE(edit_slot_left, slot_handler<fn::edit_slot_left, 11, 3>),
        US_TEMPLATE_ROUTINE(edit_slot_right, slot_handler<fn::edit_slot_right, -11, 2>),
        US_TEMPLATE_ROUTINE(edit_prev, team_handler<fn::edit_prev, 2>),
        US_TEMPLATE_ROUTINE(edit_next, team_handler<fn::edit_next, 3>),
        US_ROUTINE(edit_cycle_view),
        US_TEMPLATE_ROUTINE(edit_slide_left, slide_handler<fn::edit_slide_left, 0>),
        US_TEMPLATE_ROUTINE(edit_slide_right, slide_handler<fn::edit_slide_right, 1>),
        US_TEMPLATE_ROUTINE(edit_no_effect, no_effect<fn::edit_no_effect>),
        US_ROUTINE(edit_touch_slot),
        US_ROUTINE(init_edit_team_player_state),
        US_ROUTINE(move_edit_slot_cursor),
        US_ROUTINE(select_yes_no),
        US_ROUTINE(func_802C1678_ovl_3D3800),
        US_ROUTINE(browse_slide_panels),
        US_ROUTINE(cycle_edit_team),
        US_ROUTINE(turn_ability_page),
    };
    return {section, table};
}

} // namespace us::screens::s29
