// The tactics screen, the match start overlay's third screen: one side's current plan (its
// formation, player positions, tactics and button settings) with a top menu of three items.
// Leave applies the plan to the team and exits with code 1; the save page stores the plan as one
// of 8 stored plans, the load page makes a stored plan the current one. Storing into the side's
// own save slot checks the side's controller pak first and writes the save file to it after the
// store; a damaged pak can be repaired from a dialog that leaves the screen with code 2, other
// pak errors show a notice. The page and its state live in the front end's menu level bytes.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s35 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// The page states (`menu_level_1`).
constexpr uint8_t top_menu = 0, choosing = 1, empty_slot = 2, used_slot = 3, own_slot_done = 4, pak_written = 5,
                  pak_notice = 6, pak_not_opened = 7, slot0_done = 8, pak_error = 9;
constexpr uint8_t repair_choose = 50, repair_confirm = 51, repair_act = 52, repair_notice = 53, repair_reconfirm = 54;
// The pages (`menu_level2`) and the top menu's items.
constexpr uint8_t no_page = 0, save_page = 1, load_page = 2;
constexpr uint8_t item_leave = 0, item_save = 1, item_load = 2, top_items = 3;
// The repair dialog's items, and the answers of its questions and of the page's.
constexpr uint8_t repair_item = 0, store_anyway_item = 1, cancel_item = 2;
constexpr uint8_t yes = 0, no = 1;
// Pak statuses that still let a plan be stored, and the one the repair dialog answers.
constexpr int32_t pak_good = 0, pak_storable = 5, pak_damaged = 6, pak_last_status = 8;
constexpr uint8_t repair_done = 1, repair_failed = 2;
constexpr uint8_t leave_code = 1, repaired_code = 2;
constexpr int16_t file_wait = 6, slot0_wait = 32, message_wait = 64, notice_wait = 80, dialog_close_wait = 16;
constexpr uint8_t code_a = 0, code_none = 6;
constexpr uint32_t sprite_blocks = 16;
// Flag-A bits for the displays: the slot cursor moved up / down, the plan on display or the used
// flags changed, the top cursor moved, the state changed, the repair dialog and the notice close.
constexpr uint32_t flag_slot_up = 0x1, flag_slot_down = 0x2, flag_plan = 0x4, flag_top_cursor = 0x8, flag_state = 0x10,
                   flag_dialog_closed = 0x20000, flag_notice_closed = 0x40000;
// Flag-B bit: the page changed.
constexpr uint32_t flag_page = 0x4;
constexpr uint8_t yes_no_left = 2, yes_no_right = 3;
constexpr uint16_t button_left = 0x0200, button_right = 0x0100;

// The pak dialog bytes of the front end's shared pak windows.
constexpr global<uint8_t> dialog_cleared{shared::ram::option_value_45.addr};
constexpr global<uint8_t> dialog_item{shared::ram::option_value_46.addr};
constexpr global<uint8_t> dialog_answer{shared::ram::option_value_47.addr};
constexpr global<uint8_t> last_pak_status{shared::ram::option_image_value.addr};
constexpr global<uint8_t> dialog_side{shared::ram::option_two_way.addr};
constexpr global<uint8_t> repair_result{shared::ram::notice_byte.addr};
constexpr global<uint8_t> top_menu_active{shared::ram::sprite_fade_in_flag.addr};

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
mem_ref<uint8_t> state(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
mem_ref<uint8_t> page(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
mem_ref<uint8_t> top_choice(const routine& r) { return prematch::ram::top_choice(r.rdram()); }
// Whether the side keeps its data in its own save slot (and so on its controller pak).
bool own_slot(const routine& r) { return r.at(engine::ram::special_team_selectors, side(r)) == 1; }
int32_t pak_status(const routine& r) { return r.call<int32_t>(shared::fn::get_pak_status_for_menu, side(r)); }
uint16_t side_buttons(const routine& r) { return repeat_buttons(r, side(r)); }

void flag_a(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }
void flag_b(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_b, bits); }
void after(const routine& r, const routine_id& step, int16_t frames) {
    r.call(frontend::fn::wait_frames_then, step, frames);
}
void set_state(const routine& r, uint8_t s) {
    state(r) = s;
    flag_a(r, flag_state);
}

// A handler word of the overlay's tables, called through the function lookup.
template <uint32_t Count>
void call_handler(const routine& r, const global_array<uint32_t, Count>& table, uint32_t i, uint32_t task,
                  uint32_t object) {
    r.call(fn_addr{r.at(table, i).get()}, task, object);
}
// The handler of the page on display (the tables hold words for pages 1 and 2 only).
template <uint32_t Count>
void call_page_handler(const routine& r, const global_array<uint32_t, Count>& table, uint32_t task, uint32_t object) {
    const uint8_t p = page(r);
    r.require_index(static_cast<uint32_t>(p) - 1, Count, "tactics page");
    call_handler(r, table, p - 1u, task, object);
}

void load_tactics_menu_grid(const routine& r) {
    r.call(frontend::fn::load_menu_grid, ram::tactics_menu_grid, top_items);
}

// Back at the top menu with the page kept in `menu_level2`.
void open_top_menu(const routine& r) {
    top_menu_active(r.rdram()) = 1;
    state(r) = top_menu;
    flag_b(r, flag_page);
}

void enter_tactics_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_tactics_screen);
    queue_then(r, frontend::fn::queue_frame_entry_1be518, fn::setup_tactics_screen, file_wait);
}

// The menu level bytes come from the previous screen: a page or state left there would send B
// and the D-pad to page handlers the tables do not hold, so both start at 0.
void init_tactics_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    top_menu_active(rdram) = 1;
    prematch::ram::small_page_open(rdram) = 0;
    ram::ts_slot(rdram) = 0;
    r.call(fn::read_stored_plan_flags);
    r.call(fn::plan_from_team);
    r.call(fn::copy_plan_current_to_shown);
    ram::ts_auto_confirm(rdram) = 0;
    ram::ts_slot_was_used(rdram) = 0;
    last_pak_status(rdram) = 0;
    state(r) = top_menu;
    page(r) = no_page;
}

void setup_tactics_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_tactics_screen);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::tactics_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    r.call(engine::fn::select_edit_team_set, int32_t{frontend::ram::current_side(rdram)});
    init_tactics_state(r);
    ram::ts_team_object(rdram) = create_faded_team_object(r, true);
    r.call(frontend::fn::create_sprite_task, frontend::ram::kernel_root_sprite);
    r.call(shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(frontend::fn::create_sprite_task, ram::tactics_sprite_root);
    r.call(engine::fn::set_clip_window, uint8_t{0}, uint16_t{37}, uint16_t{65}, uint16_t{134}, uint16_t{77});
    // The grid is data only the input reads: loaded before the layers and the entry effect.
    load_tactics_menu_grid(r);
    finish_set_up(r, true, fn::tactics_wait_entry);
}

void tactics_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::tactics_frame);
    }
}

// The none code's handler does nothing and its word is not called.
void tactics_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    if (ram::ts_auto_confirm(rdram) == 1) {
        call_handler(r, ram::tactics_input_handlers, code_a, task, object);
        ram::ts_auto_confirm(rdram) = 0;
        return;
    }
    const uint8_t code = r.call<uint8_t>(frontend::fn::read_menu_input6, menu_buttons(r));
    if (code != code_none) {
        call_handler(r, ram::tactics_input_handlers, code, task, object);
    }
}

void open_page(const routine& r, uint8_t p) {
    r.call(frontend::fn::request_sound_256);
    page(r) = p;
    top_menu_active(r.rdram()) = 0;
}
void show_page(const routine& r, uint8_t s) {
    state(r) = s;
    flag_b(r, flag_page);
    flag_a(r, flag_state);
    r.call(fn::show_stored_plan);
}

void tactics_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_on_a);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (top_menu_active(rdram) != 1) {
        call_page_handler(r, ram::page_a_handlers, task, object);
        return;
    }
    switch (top_choice(r)) {
    case item_save: {
        open_page(r, save_page);
        // The side's pak is checked as its page opens; an error waits for A in state 9.
        const bool pak_fails = own_slot(r) && pak_status(r) != pak_good;
        if (pak_fails) {
            frontend::ram::pak_status_shown(rdram) = 1;
        }
        show_page(r, pak_fails ? pak_error : choosing);
        break;
    }
    case item_load:
        open_page(r, load_page);
        show_page(r, choosing);
        break;
    case item_leave:
        r.call(frontend::fn::request_sound_256);
        page(r) = no_page;
        r.call(fn::apply_plan_to_team);
        r.call(engine::fn::add_to_slot_table, ram::ts_team_object(rdram).get());
        r.call(engine::fn::begin_screen_exit, leave_code);
        break;
    default:
        break;
    }
}

// The question answered with yes on the save page: slot 0 is stored at once; the side's own
// slot needs its pak: storable statuses store and write the file, a damaged pak opens the
// repair dialog, every other status the notice.
void store_confirmed(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (!own_slot(r)) {
        r.call(fn::store_plan_slot0);
        set_state(r, slot0_done);
        flag_a(r, flag_plan);
        r.call(fn::read_stored_plan_flags);
        r.call(fn::show_stored_plan);
        after(r, fn::tactics_back_to_menu, slot0_wait);
        return;
    }
    const int32_t s = pak_status(r);
    if ((s >= 1 && s <= 4) || (s >= pak_damaged && s <= pak_last_status)) {
        last_pak_status(rdram) = static_cast<uint8_t>(s);
    }
    if (s == pak_good || s == pak_storable) {
        set_state(r, own_slot_done);
        r.call(fn::store_plan_own_slot);
        after(r, fn::tactics_save_commit, message_wait);
    } else {
        set_state(r, pak_notice);
        after(r, s == pak_damaged ? fn::tactics_repair_start : fn::tactics_pak_notice, message_wait);
    }
}

void func_802C08F0_ovl_404940(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C08F0_ovl_404940);
    r.call(frontend::fn::request_sound_256);
    switch (state(r)) {
    case choosing: {
        ram::ts_yes_no(rdram) = no;
        const bool used = r.call<int32_t>(fn::selected_plan_used) != 0;
        ram::ts_slot_was_used(rdram) = used ? 1 : 0;
        set_state(r, used ? used_slot : empty_slot);
        break;
    }
    case empty_slot:
    case used_slot:
        if (ram::ts_yes_no(rdram) != yes) {
            set_state(r, choosing);
        } else {
            store_confirmed(r);
        }
        break;
    case pak_error:
        state(r) = choosing;
        frontend::ram::pak_status_shown(rdram) = 0;
        break;
    default:
        break;
    }
}

void tactics_save_commit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_save_commit);
    if (r.call<int16_t>(engine::fn::write_save_file_to_pak, side(r)) != 0) {
        // The plan stays stored in the save slot in memory.
        set_state(r, pak_not_opened);
        after(r, fn::tactics_back_to_menu_b, message_wait);
        return;
    }
    set_state(r, pak_written);
    flag_a(r, flag_plan);
    r.call(fn::read_stored_plan_flags);
    r.call(fn::show_stored_plan);
    after(r, fn::tactics_back_to_menu, message_wait);
}

void tactics_back_to_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_back_to_menu);
    load_tactics_menu_grid(r);
    open_top_menu(r);
    r.call(fn::show_stored_plan);
    flag_a(r, flag_plan);
    r.call(frontend::fn::set_next_step, fn::tactics_frame);
}

template <const routine_id& Id>
void back_to_menu_unchanged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    load_tactics_menu_grid(r);
    open_top_menu(r);
    flag_a(r, flag_state);
    r.call(frontend::fn::set_next_step, fn::tactics_frame);
}

void tactics_after_empty_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_after_empty_slot);
    open_top_menu(r);
    flag_a(r, flag_state);
    load_tactics_menu_grid(r);
    r.call(fn::copy_plan_current_to_shown);
    r.call(frontend::fn::set_next_step, fn::tactics_frame);
}

void tactics_after_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_after_load);
    load_tactics_menu_grid(r);
    open_top_menu(r);
    flag_a(r, flag_state);
    r.call(fn::show_stored_plan);
    r.call(frontend::fn::set_next_step, fn::tactics_frame);
}

void tactics_pak_notice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_pak_notice);
    state(r) = repair_notice;
    dialog_side(rdram) = side(r);
    r.call(frontend::fn::create_sprite_task, shared::ram::pak_message_window);
    after(r, fn::tactics_pak_notice_wait, notice_wait);
}

void tactics_pak_notice_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_pak_notice_wait);
    if ((side_buttons(r) & (button_a | button_b)) == 0) {
        return;
    }
    flag_a(r, flag_notice_closed);
    load_tactics_menu_grid(r);
    open_top_menu(r);
    flag_a(r, flag_state);
    after(r, fn::tactics_frame, dialog_close_wait);
}

void tactics_repair_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_repair_start);
    state(r) = repair_choose;
    dialog_cleared(rdram) = 0;
    dialog_item(rdram) = repair_item;
    dialog_answer(rdram) = no;
    dialog_side(rdram) = side(r);
    r.call(frontend::fn::create_sprite_task, shared::ram::pak_fix_window);
    r.call(frontend::fn::set_next_step, fn::tactics_repair_dialog);
}

// A question of the repair dialog: D-left takes yes, D-right no, each only from the other; A
// answers (no back to the items, yes to `on_yes`), B goes back to the items with no.
void repair_question(const routine& r, uint16_t b, uint8_t on_yes) {
    uint8_t* rdram = r.rdram();
    const mem_ref<uint8_t> answer = dialog_answer(rdram);
    if ((b & button_left) != 0 && answer == no) {
        r.call(frontend::fn::request_sound_257);
        answer = yes;
    } else if ((b & button_right) != 0 && answer == yes) {
        r.call(frontend::fn::request_sound_257);
        answer = no;
    } else if ((b & button_a) != 0) {
        r.call(frontend::fn::request_sound_256);
        state(r) = answer != yes ? repair_choose : on_yes;
    } else if ((b & button_b) != 0) {
        state(r) = repair_choose;
        answer = no;
    }
}

// The chosen item carried out: store anyway answers the page's question again with yes on the
// next frame, cancel returns to the top menu, repair leaves through the pak's repair.
void carry_out_repair_item(const routine& r) {
    uint8_t* rdram = r.rdram();
    switch (dialog_item(rdram)) {
    case store_anyway_item:
        ram::ts_auto_confirm(rdram) = 1;
        state(r) = ram::ts_slot_was_used(rdram) == 1 ? used_slot : empty_slot;
        ram::ts_yes_no(rdram) = yes;
        flag_a(r, flag_dialog_closed);
        after(r, fn::tactics_frame, dialog_close_wait);
        break;
    case cancel_item:
        load_tactics_menu_grid(r);
        open_top_menu(r);
        flag_a(r, flag_state);
        flag_a(r, flag_dialog_closed);
        after(r, fn::tactics_frame, dialog_close_wait);
        break;
    case repair_item:
        after(r, fn::tactics_repair_exit, dialog_close_wait);
        break;
    default:
        break;
    }
}

// One state a frame: the item chosen with D-left / D-right (wrapping), then its question; the
// repair asks a second time.
void tactics_repair_dialog(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_repair_dialog);
    const uint16_t b = side_buttons(r);
    const mem_ref<uint8_t> item = dialog_item(rdram);
    switch (state(r)) {
    case repair_choose:
        if ((b & button_left) != 0) {
            r.call(frontend::fn::request_sound_257);
            item = item == repair_item ? cancel_item : static_cast<uint8_t>(item - 1);
        } else if ((b & button_right) != 0) {
            r.call(frontend::fn::request_sound_257);
            item = item == cancel_item ? repair_item : static_cast<uint8_t>(item + 1);
        } else if ((b & button_a) != 0) {
            r.call(frontend::fn::request_sound_256);
            state(r) = repair_confirm;
        }
        break;
    case repair_confirm:
        repair_question(r, b, item == repair_item ? repair_reconfirm : repair_act);
        if (state(r) == repair_reconfirm) {
            dialog_answer(rdram) = no;
        }
        break;
    case repair_reconfirm:
        repair_question(r, b, repair_act);
        break;
    case repair_act:
        carry_out_repair_item(r);
        break;
    default:
        break;
    }
}

void tactics_repair_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_repair_exit);
    const int32_t failed = r.call<int32_t>(kernel::fn::pak_recheck_id, int32_t{side(r)});
    repair_result(rdram) = failed != 0 ? repair_failed : repair_done;
    r.call(engine::fn::begin_screen_exit, repaired_code);
}

void load_page_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_page_on_a);
    if (state(r) == choosing) {
        ram::ts_yes_no(rdram) = no;
        if (r.call<int32_t>(fn::selected_plan_used) != 0) {
            r.call(frontend::fn::request_sound_256);
            set_state(r, used_slot);
        } else {
            r.call(frontend::fn::request_sound_337);
            set_state(r, empty_slot);
            after(r, fn::tactics_after_empty_slot, message_wait);
        }
        return;
    }
    if (state(r) != used_slot) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    if (ram::ts_yes_no(rdram) != yes) {
        set_state(r, choosing);
    } else if (own_slot(r)) {
        // A slot whose checksum failed was reset by the load: the reset plan is the one loaded.
        const bool reset = r.call<int32_t>(fn::load_plan_own_slot) != 0;
        set_state(r, reset ? pak_notice : own_slot_done);
        after(r, fn::tactics_after_load, message_wait);
    } else {
        r.call(fn::load_plan_slot0);
        set_state(r, slot0_done);
        after(r, fn::tactics_after_load, slot0_wait);
    }
}

void tactics_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_on_b);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (state(r) != top_menu) {
        call_page_handler(r, ram::page_b_handlers, task, object);
        return;
    }
    // B on the top menu only moves the cursor to leave.
    top_choice(r) = item_leave;
    flag_a(r, flag_top_cursor);
}

template <const routine_id& Id>
void page_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t s = state(r);
    if (s == choosing) {
        open_top_menu(r);
        flag_a(r, flag_state);
        load_tactics_menu_grid(r);
        r.call(fn::copy_plan_current_to_shown);
    } else if (s == empty_slot || s == used_slot) {
        set_state(r, choosing);
    }
}

template <const routine_id& Id, uint8_t Direction, const global_array<uint32_t, ram::tactics_pages>& PageHandlers>
void tactics_on_vertical(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (top_menu_active(rdram) != 1) {
        call_page_handler(r, PageHandlers, task, object);
        return;
    }
    top_choice(r) = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{top_choice(r)}, ::us::ram::menu_grid.addr,
                                    uint32_t{Direction});
    flag_a(r, flag_top_cursor);
}

// The stored plan under the cursor moves within 0-7 while the page chooses; at the ends nothing
// happens.
template <const routine_id& Id, int Step>
void tactics_slot_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (state(r) != choosing) {
        return;
    }
    const mem_ref<int8_t> slot = ram::ts_slot(rdram);
    constexpr int8_t last = static_cast<int8_t>(ram::stored_plans - 1);
    if (Step < 0 ? slot <= 0 : slot >= last) {
        return;
    }
    slot = static_cast<int8_t>(slot + Step);
    flag_a(r, Step < 0 ? flag_slot_up : flag_slot_down);
    r.call(fn::show_stored_plan);
    r.call(frontend::fn::request_sound_257);
}

template <const routine_id& Id, uint8_t Direction>
void tactics_yes_no(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t s = state(r);
    if (s != empty_slot && s != used_slot) {
        return;
    }
    ram::ts_yes_no(rdram) = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{ram::ts_yes_no(rdram)},
                                            shared::ram::menu_grid_851, uint32_t{Direction});
}

} // namespace

routine_table tactics_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_tactics_screen),
        US_ROUTINE(setup_tactics_screen),
        US_ROUTINE(tactics_wait_entry),
        US_ROUTINE(tactics_frame),
        US_ROUTINE(tactics_on_a),
        US_ROUTINE(func_802C08F0_ovl_404940),
        US_ROUTINE(tactics_save_commit),
        US_ROUTINE(tactics_back_to_menu),
        US_TEMPLATE_ROUTINE(tactics_back_to_menu_b, back_to_menu_unchanged<fn::tactics_back_to_menu_b>),
        US_ROUTINE(tactics_pak_notice),
        US_ROUTINE(tactics_pak_notice_wait),
        US_ROUTINE(tactics_repair_start),
        US_ROUTINE(tactics_repair_dialog),
        US_ROUTINE(tactics_repair_exit),
        US_ROUTINE(load_page_on_a),
        US_ROUTINE(tactics_after_empty_slot),
        US_ROUTINE(tactics_after_load),
        US_TEMPLATE_ROUTINE(tactics_back_to_menu_c, back_to_menu_unchanged<fn::tactics_back_to_menu_c>),
        US_ROUTINE(tactics_on_b),
        US_TEMPLATE_ROUTINE(page_on_b_1, page_on_b<fn::page_on_b_1>),
        US_TEMPLATE_ROUTINE(page_on_b_2, page_on_b<fn::page_on_b_2>),
        US_TEMPLATE_ROUTINE(tactics_on_up, tactics_on_vertical<fn::tactics_on_up, 0, ram::page_up_handlers>),
        US_TEMPLATE_ROUTINE(tactics_slot_prev_1, tactics_slot_move<fn::tactics_slot_prev_1, -1>),
        US_TEMPLATE_ROUTINE(tactics_slot_prev_2, tactics_slot_move<fn::tactics_slot_prev_2, -1>),
        US_TEMPLATE_ROUTINE(tactics_on_down, tactics_on_vertical<fn::tactics_on_down, 1, ram::page_down_handlers>),
        US_TEMPLATE_ROUTINE(tactics_slot_next_1, tactics_slot_move<fn::tactics_slot_next_1, 1>),
        US_TEMPLATE_ROUTINE(tactics_slot_next_2, tactics_slot_move<fn::tactics_slot_next_2, 1>),
        US_TEMPLATE_ROUTINE(tactics_yes_no_left, tactics_yes_no<fn::tactics_yes_no_left, yes_no_left>),
        US_TEMPLATE_ROUTINE(tactics_yes_no_right, tactics_yes_no<fn::tactics_yes_no_right, yes_no_right>),
    };
    return {section, table};
}

} // namespace us::screens::s35
