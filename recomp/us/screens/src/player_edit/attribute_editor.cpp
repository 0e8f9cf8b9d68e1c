// The attribute editor of scene group R: the twelve attribute values of the player being made
// on a grid of 10 or 11 slots, raised with points above the baseline they start from and freely
// back up to it, an OK and a Reset button behind a confirmation each, and an opening prompt that
// decides whether the values are edited at all. Its baseline and points are made anew whenever
// the player changed since the last visit: rolled for a new player, taken from the record for
// an existing one.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "attribute_slots.hpp"
#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s28 {
namespace {

// The record being edited lives at this fixed address. Values are written into it while the user
// edits, not just on OK.
constexpr uint32_t player_record = ::us::ram::player23_data;
// Length of the backup copy and bound of the spans over a record.
constexpr uint32_t player_record_size = 56;
constexpr uint16_t value_sound = 727, small_budget_sound = 312;

// Answers of one dialog must stay neighbours, 2 with 3 and 4 with 5, because attribute_editor_side
// switches between them by adding or subtracting 1.
enum state : int8_t {
    browse = 0,
    editing = 1,
    dialog_carry_out = 2,
    dialog_cancel = 3,
    prompt_edit = 4,
    prompt_leave = 5
};
// The buttons: OK reached from the right and the left column, Reset from the right and the left.
enum row : int8_t { ok_right = 11, ok_left = 12, reset_right = 13, reset_left = 14 };

// A value of 1 selects the small points budget and the other prompt sound. Leaving through the
// prompt sets it back to 0.
mem_ref<uint8_t> selection_byte(const routine& r) { return r.span<uint8_t>(::us::ram::player_edit_work, 1)[0]; }
uint8_t record_byte(const routine& r, uint32_t record, uint32_t offset) {
    return r.span<uint8_t>(record + offset, 1)[0];
}
uint8_t role_code(const routine& r, uint32_t record) { return record_byte(r, record, role_code_offset); }
// Button rows start at 11, just past slot 10, the last one of the larger grid, so a row is either
// a slot or a button.
bool is_button(int8_t row) { return row >= ok_right && row <= reset_left; }

void sound(const routine& r, uint16_t id) { r.call(sound::fn::request_sound, id); }

// Set-up and frame.

void attribute_editor_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_editor_entry);
    r.call(s48::fn::queue_file_lists_0_2_9_1);
    r.call(kernel::fn::queue_file_list_801be470_once);
    r.call(gfx2d::fn::set_element_draw_variant, 0u);
    r.call(frontend::fn::queue_frame_entry_1be490);
    // Set-up is put off by entry_wait frames, after the file lists have been queued above.
    r.call(frontend::fn::wait_frames_then, fn::attribute_editor_setup, menu_template::entry_wait);
}

void attribute_editor_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_editor_setup);
    constexpr register_screen screen{ram::attribute_screen_data, ram::attribute_sprite_graphic, 18, 2,
                                     fn::attribute_editor_frame};
    // State is filled in before the sprite blocks are spawned, so count, spacing and values are
    // already set when the sprites first run.
    set_up_register_screen(r, screen, [&r] {
        r.call(fn::init_attribute_editor);
        r.call(frontend::shared::fn::spawn_sprite_block_chain, menu_template::template_sprite_blocks);
    });
}

void init_attribute_editor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_attribute_editor);
    menu_template::enter_group_r_mode(r);
    // The screen opens on the prompt, with the cursor waiting on OK in the left column for when
    // browsing starts.
    ram::attribute_row(rdram) = ok_left;
    ram::attribute_editor_state(rdram) = prompt_edit;
    const bool eleven = eleven_slot_role(role_code(r, player_record));
    ram::attribute_count(rdram) = static_cast<int8_t>(eleven ? 11 : 10);
    // Two columns give six rows for 11 slots and five for 10, so the spacing keeps both grids
    // about equally tall: 6 x 17 = 102 and 5 x 21 = 105.
    ram::attribute_row_spacing(rdram) = static_cast<int16_t>(eleven ? 17 : 21);
    // A result of 0 means the same player as on the last visit. The stored baseline and points are
    // then reused, and returning here keeps a second visit from rolling new ones.
    if (r.call(fn::update_edit_player_backup) == 0) {
        r.call(fn::restore_attribute_values);
        return;
    }
    // Must come before the seeding, because roll_attribute reads the bonus for a new player.
    ram::roll_bonus(rdram) = r.call<uint8_t>(fn::compute_roll_bonus, player_record);
    const uint8_t path = s48::ram::group_r_path(rdram);
    // The small budget wins over the path. With any other selection, path 1 reads the record, path
    // 0 rolls, and another path seeds nothing.
    if (selection_byte(r) == 1) {
        r.call(fn::seed_attributes_small_budget);
    } else if (path == 1) {
        r.call(fn::seed_attributes_from_record);
    } else if (path == 0) {
        r.call(fn::seed_attributes_new_player);
    }
}

// Handlers.

void func_802B6904_ovl_3C9B50(uint8_t* rdram, recomp_context* ctx) {
    // The confirm action for every state. What it does in a dialog depends on the row as well,
    // which still names the button that opened it, because the cursor moves only in the browsing
    // state.
    const routine r(rdram, ctx, fn::func_802B6904_ovl_3C9B50);
    mem_ref<int8_t> st = ram::attribute_editor_state(rdram);
    const int8_t row = ram::attribute_row(rdram);
    switch (st.get()) {
    case browse:
        r.call(frontend::fn::request_sound_256);
        // A dialog opens on its cancel answer, so pressing confirm twice on a button changes
        // nothing; the user has to move to the other answer first.
        st = is_button(row) ? dialog_cancel : editing;
        break;
    // Ending an edit keeps the value, which raise_attribute or lower_attribute has already written
    // to the record.
    case editing:
    case dialog_cancel:
        r.call(frontend::fn::request_sound_256);
        st = browse;
        break;
    case dialog_carry_out:
        if (row == ok_right || row == ok_left) {
            r.call(frontend::fn::request_sound_256);
            r.call(fn::accept_attributes);
            // The exit argument is 0 after accepted values and 1 when the user leaves from the
            // opening prompt.
            r.call(engine::fn::begin_screen_exit, 0u);
        } else if (row == reset_right || row == reset_left) {
            r.call(frontend::fn::request_sound_256);
            // Reset stays on the screen: values and points return to the baseline and browsing
            // goes on.
            r.call(fn::restore_attribute_values);
            st = browse;
        }
        break;
    case prompt_edit:
        if (selection_byte(r) == 1) {
            sound(r, small_budget_sound);
        } else {
            r.call(frontend::fn::request_sound_256);
        }
        st = browse;
        break;
    case prompt_leave:
        r.call(frontend::fn::request_sound_256);
        selection_byte(r) = 0;
        r.call(engine::fn::begin_screen_exit, 1u);
        break;
    default:
        break;
    }
}

void attribute_editor_back(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::attribute_editor_back);
    mem_ref<int8_t> st = ram::attribute_editor_state(rdram);
    // While browsing, back only jumps to the left OK button; from an edit it also ends the edit
    // and keeps the value reached. Dialogs and prompts ignore it, so they must be answered.
    if (st == browse) {
        ram::attribute_row(rdram) = ok_left;
    } else if (st == editing) {
        st = browse;
        ram::attribute_row(rdram) = ok_left;
    }
}

// A move of the cursor in the browsing state, with its sound.
void move_to(const routine& r, int32_t row) {
    r.call(frontend::fn::request_sound_257);
    ram::attribute_row(r.rdram()) = static_cast<int8_t>(row);
}

void func_802B6A90_ovl_3C9B50(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B6A90_ovl_3C9B50);
    // In an edit the cursor has to stay on its value, and in a dialog the row says which button is
    // being confirmed, so up works only while browsing.
    if (ram::attribute_editor_state(rdram) != browse) {
        return;
    }
    const int32_t row = ram::attribute_row(rdram), c = ram::attribute_count(rdram);
    // Even slots form the left column and odd ones the right. The top slot of a column leads up to
    // the OK button reached from that side.
    if (row == 0) {
        move_to(r, ok_left);
    } else if (row == 1) {
        move_to(r, ok_right);
    } else if (row == ok_right || row == reset_right) {
        // Last slot of the right column: 10 - 0 - 1 = 9 and 11 - 1 - 1 = 9.
        move_to(r, c - (c & 1) - 1);
    } else if (row == ok_left || row == reset_left) {
        // Last slot of the left column: 10 - 2 + 0 = 8 and 11 - 2 + 1 = 10.
        move_to(r, c - 2 + (c & 1));
    } else {
        // Two slots back is one row up in the same column: with c = 10, row 5 gives 13 mod 10 = 3.
        // Adding c keeps the dividend positive.
        move_to(r, r.rem(c + row - 2, c));
    }
}

void func_802B6B84_ovl_3C9B50(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B6B84_ovl_3C9B50);
    if (ram::attribute_editor_state(rdram) != browse) {
        return;
    }
    const int32_t row = ram::attribute_row(rdram), c = ram::attribute_count(rdram);
    // 8 for ten slots, 10 for eleven.
    const int32_t last_left = (c & 1) == 0 ? c - 2 : c - 1;
    // Slot 9 ends the right column for both grid sizes, so it needs no calculation as the left
    // column does.
    if (row == 9) {
        move_to(r, ok_right);
    } else if (row == ok_right || row == reset_right) {
        move_to(r, 1);
    } else if (row == ok_left || row == reset_left) {
        move_to(r, 0);
    } else if (row == last_left) {
        move_to(r, ok_left);
    } else {
        // The bottom slots are handled above, so row + 2 stays below c here, as in 7 + 2 = 9 with
        // ten slots.
        move_to(r, r.rem(row + 2, c));
    }
}

// Left and right: a step of the edited value, a move between the slots and the buttons, or the
// other answer of a dialog.
template <const routine_id& Id, int8_t Step>
void attribute_editor_side(uint8_t* rdram, recomp_context* ctx) {
    // Step is -1 for left and 1 for right; one body serves both so that the two directions stay
    // mirror images.
    const routine r(rdram, ctx, Id);
    constexpr bool left = Step < 0;
    mem_ref<int8_t> st = ram::attribute_editor_state(rdram);
    const int32_t row = ram::attribute_row(rdram), c = ram::attribute_count(rdram);
    switch (st.get()) {
    case editing:
        r.call(left ? fn::lower_attribute : fn::raise_attribute, int8_t{1});
        break;
    case browse:
        // OK lies to the left of Reset, and a move keeps to the same column variant, so a later up
        // or down returns to the column the user came from. Left on OK and right on Reset do
        // nothing.
        if (row == (left ? reset_right : ok_right)) {
            move_to(r, left ? ok_right : reset_right);
        } else if (row == (left ? reset_left : ok_left)) {
            move_to(r, left ? ok_left : reset_left);
        } else if (!is_button(static_cast<int8_t>(row))) {
            // Sideways moves run through all slots in order and wrap: with c = 11, left from 0
            // gives 10 mod 11 = 10, and right from 10 gives 22 mod 11 = 0.
            move_to(r, r.rem(c + row + Step, c));
        }
        break;
    // These are the second answers, so only left applies: 3 becomes 2 and 5 becomes 4. The first
    // answers below take only right, so a dialog never wraps or leaves its pair.
    case dialog_cancel:
    case prompt_leave:
        if (left) {
            r.call(frontend::fn::request_sound_257);
            st = static_cast<int8_t>(st - 1);
        }
        break;
    case dialog_carry_out:
    case prompt_edit:
        if (!left) {
            r.call(frontend::fn::request_sound_257);
            st = static_cast<int8_t>(st + 1);
        }
        break;
    default:
        break;
    }
}

template <const routine_id& Id, const routine_id& Change>
void five_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Outside an edit the cursor may be on a button, which has no value to change. The five steps
    // go through the same routine as a single one, so limits and points are checked step by step.
    if (ram::attribute_editor_state(rdram) == editing) {
        r.call(Change, int8_t{5});
    }
}

// Values.

struct edited_value {
    // A live reference to the stored value, so the loops see each step they make. The baseline is
    // a plain copy, since a step never changes it.
    mem_ref<int8_t> value;
    int32_t baseline;
};

edited_value value_under_cursor(const routine& r) {
    // The row serves directly as the slot index, so this is valid only with the cursor on a slot.
    // Editing can be entered only from a slot, which ensures that.
    const auto slot = static_cast<uint32_t>(int32_t{ram::attribute_row(r.rdram())});
    return {r.at(ram::attribute_values, slot), r.at(ram::attribute_baseline, slot).get()};
}

// Up to the baseline for free, above it for a point a step; never past 99.
void raise_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_attribute);
    const int8_t steps = r.arg<int8_t>();
    const edited_value e = value_under_cursor(r);
    mem_ref<int8_t> points = ram::attribute_points(rdram);
    // Each step is paid for on its own. From 58 with baseline 60 and 2 points, five steps go 59
    // and 60 for free, 61 and 62 for a point each, and the fifth does nothing: 62 with 0 points.
    for (int32_t i = 0; i < steps; i++) {
        if (e.value >= attribute_max) {
            continue;
        }
        if (e.value < e.baseline) {
            sound(r, value_sound);
            e.value = static_cast<int8_t>(e.value + 1);
        } else if (points > 0) {
            sound(r, value_sound);
            points = static_cast<int8_t>(points - 1);
            e.value = static_cast<int8_t>(e.value + 1);
        }
    }
    r.call(fn::refresh_edit_player);
}

// Down to 0; a step above the baseline gives its point back.
void lower_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lower_attribute);
    const int8_t steps = r.arg<int8_t>();
    const edited_value e = value_under_cursor(r);
    mem_ref<int8_t> points = ram::attribute_points(rdram);
    for (int32_t i = 0; i < steps; i++) {
        if (e.value <= 0) {
            continue;
        }
        sound(r, value_sound);
        // Compared before the value drops, so the step from 61 to 60 over a baseline of 60 still
        // returns its point. Undoing the raises thus gives back exactly what they cost: 62 lowered
        // five times ends at 57 with 2 points returned.
        if (e.value > e.baseline) {
            points = static_cast<int8_t>(points + 1);
        }
        e.value = static_cast<int8_t>(e.value - 1);
    }
    // Refreshes even when no step had an effect, so the record and the rating match the values
    // after every call.
    r.call(fn::refresh_edit_player);
}

void accept_attributes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::accept_attributes);
    r.call(fn::write_attributes_to_record, player_record);
}

void refresh_edit_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_edit_player);
    r.call(fn::write_attributes_to_record, player_record);
    // The rating is computed from the record, so the values have to be written there first.
    ram::attribute_rating(rdram) = r.call<uint8_t>(frontend::shared::fn::get_card_rating_average, player_record);
}

void restore_attribute_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_attribute_values);
    // Goes over all stored slots, not just the 10 or 11 on the grid, so none keeps a value from an
    // earlier player.
    for (uint32_t i = 0; i < ram::attribute_slots; i++) {
        r.at(ram::attribute_values, i) = static_cast<int8_t>(r.at(ram::attribute_baseline, i).get());
    }
    ram::attribute_points(rdram) = static_cast<int8_t>(ram::baseline_points(rdram).get());
    // Makes a reset reach the record and the rating at once, without waiting for OK.
    r.call(fn::refresh_edit_player);
}

void write_attributes_to_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_attributes_to_record);
    const uint32_t record = r.arg<uint32_t>();
    const mem_span<uint8_t> bytes = r.span<uint8_t>(record, player_record_size);
    const uint8_t role = bytes[role_code_offset];
    for (uint32_t k = 0; k < attribute_bytes; k++) {
        // slot_of_attribute turns an attribute number into its slot for this role.
        // copy_attributes_to_baseline uses the same mapping, so a value read from the record goes
        // back to the byte it came from.
        bytes[attribute_offsets[k]] =
            static_cast<uint8_t>(r.at(ram::attribute_values, slot_of_attribute(role, k)).get());
    }
}

// The baseline.

// Two records are the same player when their identity, the halfword +0x0A, height, build and
// variant bits agree.
void edit_player_matches_backup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_player_matches_backup);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    if (r.call(s48::fn::same_player_identity, a, b) == 0) {
        r.ret(0);
        return;
    }
    // Only the low three bits of byte 0x13 count: 0x0F and 0x07 agree, while 0x07 and 0x06 do not.
    const mem_span<uint8_t> x = r.span<uint8_t>(a, player_record_size), y = r.span<uint8_t>(b, player_record_size);
    const bool same = x[0x0A] == y[0x0A] && x[0x0B] == y[0x0B] && x[0x2D] == y[0x2D] && x[0x2E] == y[0x2E] &&
                      (x[0x13] & 7) == (y[0x13] & 7);
    r.ret(same ? 1 : 0);
}

void update_edit_player_backup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_edit_player_backup);
    // Compared before the copy, which makes both records equal; the other way round every player
    // would look unchanged.
    const uint32_t same = r.call(fn::edit_player_matches_backup, player_record, s48::ram::edit_player_backup);
    const mem_span<uint8_t> from = r.span<uint8_t>(player_record, player_record_size);
    const mem_span<uint8_t> to = r.span<uint8_t>(s48::ram::edit_player_backup, player_record_size);
    for (uint32_t i = 0; i < player_record_size; i++) {
        to[i] = from[i].get();
    }
    // Turns 1 for the same player into 0 and 0 into 1, so the result says whether the player
    // changed. It relies on the comparison returning exactly 0 or 1.
    r.ret(1 - same);
}

// Larger for short, light players and for roles that meet few of the four masks.
void compute_roll_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_roll_bonus);
    const uint32_t record = r.arg<uint32_t>();
    const uint8_t role = role_code(r, record);
    int32_t met = 0;
    for (uint32_t k = 0; k < ram::bonus_role_masks.count; k++) {
        if ((r.at(ram::bonus_role_masks, k) & role) != 0) {
            met++;
        }
    }
    // Divisions drop the remainder. With two masks met, 50 in byte 0x2D and 60 in byte 0x2E, the
    // sum is 9 - 6 + 5 + 2 = 10 and the bonus is 5.
    const int32_t s = 9 - 3 * met + (100 - int32_t{record_byte(r, record, 0x2D)}) / 10 +
                      (100 - int32_t{record_byte(r, record, 0x2E)}) / 20;
    r.ret((static_cast<uint32_t>(s) >> 1) & 0x7F);
}

// A draw round the middle of low..high; a new player's low bound is first raised by a random
// part of the bonus.
void roll_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_attribute);
    const auto [low_arg, high] = r.args<uint8_t, uint8_t>();
    constexpr uint8_t grain = 8;
    uint8_t low = low_arg;
    if (s48::ram::group_r_path(rdram) == 0) {
        const uint8_t bonus = ram::roll_bonus(rdram);
        // A bonus of 0 skips the draw. Otherwise the raise is 0 to bonus - 1, so a bonus of 5
        // turns a low bound of 40 into 40-44.
        const uint32_t raise = bonus == 0 ? 0 : r.call<uint32_t>(engine::fn::get_random_below_u16, uint16_t{bonus});
        low = static_cast<uint8_t>(low + raise);
        // Keeps the range from closing or turning over: 68 raised by 4 with a high bound of 70
        // would be 72 and becomes 69.
        if (low >= high) {
            low = static_cast<uint8_t>(high - 1);
        }
    }
    r.ret(r.call<uint8_t>(s48::fn::random_in_range_bell, low, high, grain));
}

void merge_max_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::merge_max_16);
    const auto [to, from] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> d = r.span<uint8_t>(to, 16), s = r.span<uint8_t>(from, 16);
    for (uint32_t i = 0; i < 16; i++) {
        // Keeps the larger byte of each pair, so the order in which tables are merged makes no
        // difference.
        d[i] = std::max(d[i].get(), s[i].get());
    }
}

void clear_bytes_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_bytes_16);
    const mem_span<uint8_t> b = r.span<uint8_t>(r.arg<uint32_t>(), 16);
    for (uint32_t i = 0; i < 16; i++) {
        b[i] = 0;
    }
}

// The bounds of every range are the largest of the role bits' tables (bits 8, 4, 2, 1).
void build_role_ranges(uint8_t* rdram, recomp_context* ctx) {
    // The buffer must hold zeros on entry, since merging only ever raises a byte. Its first 16
    // bytes take the low bounds and the next 16 the high ones.
    const routine r(rdram, ctx, fn::build_role_ranges);
    const uint32_t buffer = r.arg<uint32_t>();
    const uint8_t role = role_code(r, player_record);
    constexpr uint8_t bits[4] = {0x08, 0x04, 0x02, 0x01};
    for (uint32_t k = 0; k < 4; k++) {
        // A player with several roles gets several tables merged: role 6 takes tables 1 and 2, and
        // ranges of 30-60 and 45-50 become 45-60.
        if ((role & bits[k]) != 0) {
            const uint32_t table = ram::role_range_tables + ram::role_range_bytes * k;
            r.call(fn::merge_max_16, buffer, table);
            r.call(fn::merge_max_16, buffer + 16, table + 16);
        }
    }
}

uint8_t roll(const routine& r, uint8_t low, uint8_t high) { return r.call<uint8_t>(fn::roll_attribute, low, high); }

void roll_attributes_from_ranges(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_attributes_from_ranges);
    const mem_span<uint8_t> ranges = r.span<uint8_t>(r.arg<uint32_t>(), ram::role_range_bytes);
    const uint8_t role = role_code(r, player_record);
    for (uint32_t k = 0; k < attribute_bytes; k++) {
        // Only the baseline is filled here; the caller copies it to the edited values with
        // restore_attribute_values.
        r.at(ram::attribute_baseline, slot_of_attribute(role, k)) = roll(r, ranges[k], ranges[16 + k]);
    }
    // Goes through the same roll as the attributes, so for a new player the bonus can raise the
    // low bound of 30 too.
    ram::baseline_points(rdram) = roll(r, 30, 60);
}

void roll_personal_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_personal_values);
    const mem_span<uint8_t> ranges = r.span<uint8_t>(r.arg<uint32_t>(), ram::role_range_bytes);
    const mem_span<uint8_t> record = r.span<uint8_t>(player_record, player_record_size);
    // Entries 12 and 13 of the ranges, with their high bounds 16 further on, belong to these two
    // bytes. They go straight into the record and have no baseline.
    record[0x2F] = roll(r, ranges[12], ranges[28]);
    record[0x30] = roll(r, ranges[13], ranges[29]);
    const uint32_t band = r.call(s48::fn::rating_band, record[0x2A].get());
    // Shifts a draw of 0-49: band 1 gives 0-49, band 2 gives 25-74 and any other band 50-99.
    const uint32_t base = band == 1 ? 0 : band == 2 ? 25 : 50;
    record[0x31] = static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_random_below_u16, uint16_t{50}) + base);
    record[0x32] = roll(r, 40, 99);
}

// The record's own attributes, a stored byte past 99 taken as 99.
void copy_attributes_to_baseline(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_attributes_to_baseline);
    const mem_span<uint8_t> record = r.span<uint8_t>(player_record, player_record_size);
    const uint8_t role = record[role_code_offset];
    for (uint32_t k = 0; k < attribute_bytes; k++) {
        // The cap matters because restore_attribute_values narrows the baseline to a signed byte,
        // where a stored 200 would turn into -56.
        r.at(ram::attribute_baseline, slot_of_attribute(role, k)) =
            std::min(record[attribute_offsets[k]].get(), attribute_max);
    }
    // A default budget of 20-30 points, which seed_attributes_small_budget replaces with its own.
    ram::baseline_points(rdram) = roll(r, 20, 30);
}

void seed_attributes_small_budget(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_attributes_small_budget);
    r.call(fn::copy_attributes_to_baseline);
    // Has to follow the copy, which sets its own points, and precede the restore, which makes
    // these points the ones to spend.
    ram::baseline_points(rdram) = roll(r, 5, 20);
    r.call(fn::restore_attribute_values);
}

void seed_attributes_from_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_attributes_from_record);
    r.call(fn::copy_attributes_to_baseline);
    // Besides filling the edited values, this writes them back to the record, so an attribute
    // capped at 99 is capped there too.
    r.call(fn::restore_attribute_values);
}

void seed_attributes_new_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seed_attributes_new_player);
    // The ranges need an address that can be passed to the routines below, so they live in a stack
    // frame and are gone when this returns.
    const stack_frame frame(r, ram::role_range_bytes);
    const uint32_t ranges = frame.local(0);
    r.call(fn::clear_bytes_16, ranges);
    r.call(fn::clear_bytes_16, ranges + 16);
    // Clearing, merging and rolling must run in this order, and both rolls read the same merged
    // ranges. The restore comes last because it copies the finished baseline and points.
    r.call(fn::build_role_ranges, ranges);
    r.call(fn::roll_attributes_from_ranges, ranges);
    r.call(fn::roll_personal_values, ranges);
    r.call(fn::restore_attribute_values);
}

} // namespace

routine_table attribute_editor_routines() {
    // Handlers that share a body, such as left and right or the two five-step moves, are separate
    // entries with their own id.
    static constexpr routine_entry table[] = {
        US_ROUTINE(attribute_editor_entry),
        US_ROUTINE(attribute_editor_setup),
        US_TEMPLATE_ROUTINE(attribute_editor_frame,
                            menu_template::menu_frame<fn::attribute_editor_frame, ram::attribute_handlers>),
        US_ROUTINE(func_802B6904_ovl_3C9B50),
        US_ROUTINE(attribute_editor_back),
        US_ROUTINE(func_802B6A90_ovl_3C9B50),
        US_ROUTINE(func_802B6B84_ovl_3C9B50),
        US_TEMPLATE_ROUTINE(attribute_editor_left, attribute_editor_side<fn::attribute_editor_left, -1>),
        US_TEMPLATE_ROUTINE(attribute_editor_right, attribute_editor_side<fn::attribute_editor_right, 1>),
        US_TEMPLATE_ROUTINE(attribute_editor_lower_five,
                            five_steps<fn::attribute_editor_lower_five, fn::lower_attribute>),
        US_TEMPLATE_ROUTINE(attribute_editor_raise_five,
                            five_steps<fn::attribute_editor_raise_five, fn::raise_attribute>),
        US_TEMPLATE_ROUTINE(attribute_editor_ignore_input_802b6f88,
                            no_effect<fn::attribute_editor_ignore_input_802b6f88>),
        US_TEMPLATE_ROUTINE(attribute_editor_ignore_input_802b6f90,
                            no_effect<fn::attribute_editor_ignore_input_802b6f90>),
        US_ROUTINE(init_attribute_editor),
        US_ROUTINE(accept_attributes),
        US_ROUTINE(refresh_edit_player),
        US_ROUTINE(raise_attribute),
        US_ROUTINE(lower_attribute),
        US_ROUTINE(restore_attribute_values),
        US_ROUTINE(roll_attribute),
        US_ROUTINE(compute_roll_bonus),
        US_ROUTINE(merge_max_16),
        US_ROUTINE(roll_attributes_from_ranges),
        US_ROUTINE(roll_personal_values),
        US_ROUTINE(copy_attributes_to_baseline),
        US_ROUTINE(clear_bytes_16),
        US_ROUTINE(build_role_ranges),
        US_ROUTINE(seed_attributes_small_budget),
        US_ROUTINE(seed_attributes_from_record),
        US_ROUTINE(seed_attributes_new_player),
        US_ROUTINE(update_edit_player_backup),
        US_ROUTINE(edit_player_matches_backup),
        US_ROUTINE(write_attributes_to_record),
    };
    return {section, table};
}

} // namespace us::screens::s28
