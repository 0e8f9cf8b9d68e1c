// The team set-up screen's panels and its sprite scripts' callbacks: the top panel's items,
// labels and shadows by the top item; the role and reset sub panels, the confirmation and reset
// boxes, the highlights of the row being given a role, the mode box and the substitution
// counter; and the points where the scripts change the screen's state (page animations and
// turns, the rows' refresh and flags, the plates' and panels' releases, the input locks).
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Index of the task local that blocks_of reads. It holds the address of the element blocks that
// the box routines below refill from tables, so a task driven by one of them must keep its blocks
// in this slot.
constexpr uint32_t task_blocks = 14;
constexpr uint32_t chosen_item_script = shared::ram::choice_label_selected_script,
                   other_item_script = shared::ram::choice_label_available_script;
// Two motion flag bits, 0x8010 together, that row_flags sets or clears as a pair while it leaves
// the other bits of the word alone.
constexpr uint32_t lit_flags = 0x8000 | 0x10;
// Row numbers as the cursors hold them: 0 to 10 are starters, 22 and 23 are the two page items,
// and the numbers between are the substitutes.
constexpr uint8_t page_item_0 = 22, page_item_1 = 23, last_starter = 10;
// The numbers matter beyond this file's own tests, because turn_page_for_cursor passes them on as
// the argument of flip_list_page.
enum which_cursor : uint8_t { list = 0, pick = 1 };

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
uint8_t level1(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
uint8_t level2(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
uint8_t level3(const routine& r) { return frontend::ram::menu_level3(r.rdram()); }
// Exactly 1 counts as a running match; with any other value the callers take their before-match
// tables.
bool in_match(const routine& r) { return ::us::ram::match_in_progress(r.rdram()) == 1; }
void flag_b(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_b, bits); }
uint32_t blocks_of(const fe_sprite& t) { return t.r.view<fe_task>(t.task).local(task_blocks); }
// Overwrites the contents of the task's element blocks from a table. The callers run it again on
// each step, so a box follows a state change without keeping a note of what it showed before.
void set_blocks(const fe_sprite& t, uint32_t table) {
    t.r.call(scene3d::fn::init_elements_from_table, blocks_of(t), table, 1u);
}

// A script callback: its effect, then 0 so that the script goes on.
template <typename Body>
void script_callback(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    // The body returns nothing, so an early return inside it ends only the body and the script
    // still gets its 0. Callbacks such as turn_page_for_cursor rely on this to give up halfway.
    const routine r(rdram, ctx, id);
    body(r);
    r.ret(0);
}
// The id, the target byte and the value are template arguments, so each use in the table at the
// end is a function of its own and the lambda needs no capture.
template <const routine_id& Id, const global<uint8_t>& Byte, uint8_t Value>
void set_byte(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, Id, [](const routine& r) { Byte(r.rdram()) = Value; });
}

// Top panel items, labels and shadows (p = item 0-4).
void top_item_script(const fe_sprite& t) {
    // The comparison is made against the current top item at the time of the call. The scripts are
    // therefore right only until that item changes, which is why top_item_update calls this again.
    t.script(t.item() == ram::top_item(t.r.rdram()) ? chosen_item_script : other_item_script);
}
void top_label_palette(const fe_sprite& t) {
    if (t.item() == ram::top_item(t.r.rdram())) {
        // The chosen label has one fixed palette whatever the side is; for the others the shared
        // routine picks the palette.
        t.palette(32, 165);
    } else {
        t.r.call(shared::fn::set_side_palette_167_166, t.s.addr());
    }
}
// The height comes from a table of one byte per item, shared by labels and shadows. A label at x
// 376 and its shadow at 384 thus stay level, with the shadow 8 to the right.
void place_top(const fe_sprite& t, int32_t x) { t.place(x, byte_at(t.r, ram::top_item_heights + t.item())); }

void top_item_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_item_init, [](const fe_sprite& t) {
        constexpr uint32_t match_item = 4, match_word = 5;
        const uint8_t p = t.item();
        // The word table has one entry more than there are items. Item 4 takes word 5 during a
        // match and word 4 otherwise, while items 0 to 3 use their own number.
        t.s.image_word() = t.r.at(ram::top_item_words, p == match_item && in_match(t.r) ? match_word : p).get();
        top_item_script(t);
    });
}
void top_item_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::top_item_update, [](const fe_sprite& t) {
        // The flag is read and not cleared here, because top_label_update tests the same one.
        // Clearing it in either step could hide the move from the other.
        if (ram::top_item_moved(t.r.rdram()) == 1) {
            top_item_script(t);
        }
    });
}
void top_label_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_label_init, [](const fe_sprite& t) {
        top_label_palette(t);
        place_top(t, 376);
    });
}
void top_label_update(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::top_label_update, [](const fe_sprite& t) {
        if (ram::top_item_moved(t.r.rdram()) == 1) {
            top_label_palette(t);
        }
        // Runs on every step, outside the test above, since the alpha changes gradually and does
        // not depend on the top item having moved.
        t.r.call(shared::fn::step_sprite_alpha_by_flag, t.s.addr());
    });
}
void top_shadow_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_shadow_init, [](const fe_sprite& t) { place_top(t, 384); });
}
void top_side_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_side_palette, [](const fe_sprite& t) {
        if (side(t.r) == 1) {
            t.palette(35, 162);
        } else {
            t.palette(32, 160);
        }
    });
}

// Sub panels and notices.
void role_panel_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::role_panel_image, [](const fe_sprite& t) {
        // Indexed by the item: item 0 takes image 7, and items 1 to 5 take images 2 to 6. The
        // entries are single bytes, so sizeof gives their count, and an item of 6 or more keeps
        // the image it has.
        constexpr uint8_t images[] = {7, 2, 3, 4, 5, 6};
        if (t.item() < sizeof images) {
            t.by_id(images[t.item()]);
        }
    });
}
void reset_panel_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::reset_panel_image, [](const fe_sprite& t) {
        // Items 0, 1 and 2 give images 8, 9 and 10. A higher item is left unchanged, so it cannot
        // select an image that belongs to something else.
        if (t.item() <= 2) {
            t.by_id(8u + t.item());
        }
    });
}
void reset_panel_entry(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::reset_panel_entry, [](const fe_sprite& t) {
        if (t.item() <= 2) {
            // Entries 102 to 104 for items 0 to 2. The first item has palette 62 and the other two
            // share 63.
            t.entry(18, 102u + t.item());
            t.palette(34, t.item() == 0 ? 62 : 63);
        }
    });
}

void confirmation_frame(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::confirmation_frame, [](const fe_sprite& t) {
        set_blocks(t,
                   ram::confirm_open(t.r.rdram()) == 1 ? ram::confirmation_frame_open : ram::confirmation_frame_closed);
        // The release comes after the fill, so this step does not write into blocks that it has
        // just given up. The flag is raised and lowered by the script callbacks panel_box_b_on and
        // panel_box_b_off.
        if (ram::panel_release_b(t.r.rdram()) == 1) {
            release_task_blocks(t.r, t.task);
        }
    });
}
void reset_panel_box(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::reset_panel_box, [](const fe_sprite& t) {
        // An open confirmation takes precedence over the menu level. When it is closed and level 2
        // is not 4, neither branch runs and the blocks keep what the last fill put there.
        if (ram::confirm_open(t.r.rdram()) == 1) {
            set_blocks(t, ram::reset_box_confirm);
        } else if (level2(t.r) == 4) {
            set_blocks(t, in_match(t.r) ? ram::reset_box_in_match : ram::reset_box);
        }
        if (ram::panel_release_c(t.r.rdram()) == 1) {
            release_task_blocks(t.r, t.task);
        }
    });
}
void panel_box_a(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::panel_box_a, [](const fe_sprite& t) {
        // This box is never refilled here; the step only waits for the flag that panel_box_a_on
        // sets and then releases the blocks.
        if (ram::panel_release_a(t.r.rdram()) == 1) {
            release_task_blocks(t.r, t.task);
        }
    });
}
void change_players_marker(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::change_players_marker,
                [](const fe_sprite& t) { t.shown(level2(t.r) == 1 && level1(t.r) >= 3); });
}

// Shared by the script routine and the sprite step below, so that the first image and the later
// ones come from the same table. Menu level 3 is the index, one byte per slot.
void role_slot_image(const fe_sprite& t) { t.image(28, byte_at(t.r, ram::role_slot_images + level3(t.r))); }
void role_slot_image_init(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::role_slot_image, role_slot_image);
}
void role_slot_image_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::role_slot_image_b, role_slot_image);
}

void role_slot_entry(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::role_slot_entry, [](const fe_sprite& t) {
        // Away from level 2 value 2 the image word is cleared instead of the sprite being hidden.
        // Alpha and palette stay as they are, and the word is written again on the first step
        // after the level returns.
        if (level2(t.r) != 2) {
            t.s.image_word() = 0;
            return;
        }
        const uint8_t p = t.item();
        // Items 0 and 2 are drawn at alpha 128 and item 1 at 80; other items keep the alpha they
        // have.
        if (p == 0 || p == 2) {
            t.s.alpha() = 128;
        } else if (p == 1) {
            t.s.alpha() = 80;
        }
        t.palette(34, t.r.at(ram::role_slot_palettes, p));
        t.s.image_word() = t.r.at(ram::role_slot_words, p).get();
    });
}

// The highlight of the row a cursor is on while a role is given: starters and the second page
// item on their row, the first page item parked, substitutes where they were.
template <const routine_id& Id, which_cursor Cursor, uint8_t Level2, bool Palette>
void role_highlight(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        // Both conditions are needed: level 2 tells which kind of role is being given, and level 1
        // from 3 upwards that a row is being chosen. The early return leaves place, word and
        // palette untouched while hidden.
        if (!(level2(t.r) == Level2 && level1(t.r) >= 3)) {
            t.hide();
            return;
        }
        // Cursor is fixed for each instantiation, so the list and pick highlights are two routines
        // with the same logic, each following its own cursor byte.
        const uint8_t row = Cursor == list ? ram::list_cursor(t.r.rdram()) : ram::pick_cursor(t.r.rdram());
        if (row == page_item_0) {
            t.place(0, 0);
            t.s.image_word() = 0;
            // Rows 11 to 21 enter neither branch, so place, word and visibility carry over from
            // the step before. For example, moving from row 10 to row 12 leaves the highlight on
            // row 10.
            t.hide();
        } else if (row <= last_starter || row == page_item_1) {
            t.place(31, t.r.at(ram::row_y_table, row).get());
            t.s.image_word() = ram::highlight_word;
            t.show();
        }
        // Reached for every row, the parked one included, so the colour already matches menu level
        // 3 when the highlight is shown again. The extra role's highlights pass false and keep
        // their palette.
        if (Palette) {
            t.palette(35, byte_at(t.r, ram::role_highlight_palettes + level3(t.r)));
        }
    });
}

void mode_box(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::mode_box, [](const fe_sprite& t) {
        // Refilled on each step, ahead of the shared release, so that the fill does not touch
        // blocks which that call may just have released.
        set_blocks(t, in_match(t.r) ? ram::mode_box_in_match : ram::mode_box);
        t.r.call(shared::fn::release_sprite_blocks_if_flag, t.s.addr());
    });
}

void substitution_counter(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::substitution_counter, [](const fe_sprite& t) {
        // Kept signed on purpose of the index check below: -1 widens to 0xFFFFFFFF as an unsigned
        // number, far beyond the table, where an unsigned byte would give 255.
        const int8_t left = ram::subs_left(t.r.rdram());
        if (in_match(t.r)) {
            // The check has to come before the table address is formed from the count. With 2
            // substitutions left the address is two table sizes past the first one.
            t.r.require_index(static_cast<uint32_t>(int32_t{left}), ram::subs_counter_entries, "substitutions left");
            set_blocks(t, ram::subs_counter_tables + ram::element_table_bytes * static_cast<uint32_t>(left));
        } else {
            set_blocks(t, ram::subs_counter_before_match);
        }
        // Applied to the blocks just filled, before or during a match alike. None left gives the
        // value 1, one to three left give 3, and with another count the byte stays as the table
        // set it.
        if (left == 0) {
            t.r.call(gfx2d::fn::set_element_byte12, blocks_of(t), 1);
        } else if (left >= 1 && left <= 3) {
            t.r.call(gfx2d::fn::set_element_byte12, blocks_of(t), 3);
        }
        t.r.call(shared::fn::release_sprite_blocks_if_flag, t.s.addr());
    });
}

// Script callbacks.
void note_current_side(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, fn::note_current_side,
                    [](const routine& r) { shared::ram::presentation_selector(r.rdram()) = side(r); });
}

// A pending page change starts the other page's slide; with none pending the step's own slide.
template <const routine_id& Id, uint32_t Idle>
void page_anim_step(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, Id, [](const routine& r) {
        // A reference to the byte in memory, not a copy, so the assignment at the end writes back
        // to the game's state.
        const mem_ref<uint8_t> pending = ram::page_anim_pending(r.rdram());
        // The pending value overrides the step's own direction: 1 raises 0x800 and 2 raises 0x1000
        // in both steps. With 0, step a raises 0x1000 and step b 0x800.
        if (pending == 1) {
            flag_b(r, 0x800);
        } else if (pending == 2) {
            flag_b(r, 0x1000);
        } else if (pending == 0) {
            flag_b(r, Idle);
        }
        // Consumes the request, so one page change starts one slide. It also reopens
        // turn_page_for_cursor and release_input_locks, which do nothing while the byte is
        // nonzero.
        pending = 0;
    });
}

void pick_shown(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, fn::pick_shown, [](const routine& r) { ram::pick_anim_pending(r.rdram()) = 1; });
}

template <const routine_id& Id, bool On>
void row_flags(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const mem_ref<uint32_t> flags = t.motion().flags();
        // The whole word is read and written back, so flags outside lit_flags survive in both
        // directions.
        flags = On ? flags | lit_flags : flags & ~lit_flags;
    });
}

template <const routine_id& Id, uint8_t Bit>
void release_plates(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, Id, [](const routine& r) {
        const mem_ref<uint8_t> bits = ram::plate_release_bits(r.rdram());
        // Requests add up: page 0 sets bit 1 and page 1 sets bit 2, so both together give 3. The
        // instantiation with Bit 0 is the one that clears them, and it clears both at once.
        bits = Bit == 0 ? uint8_t{0} : static_cast<uint8_t>(bits | Bit);
    });
}

void turn_page_for_cursor(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, fn::turn_page_for_cursor, [](const routine& r) {
        // A page change still waiting for its slide blocks another flip, so flips cannot pile up
        // before page_anim_step has taken the first.
        if (ram::page_anim_pending(r.rdram()) != 0) {
            return;
        }
        const uint8_t button = ram::page_button(r.rdram());
        if (button != 1 && button != 2) {
            return;
        }
        // Level 1 tells which list has the input: at 3 the list page is flipped, at 4 the pick
        // page. At other levels the button has no effect here.
        if (level1(r) == 3) {
            r.call(fn::flip_list_page, uint32_t{list});
        } else if (level1(r) == 4) {
            r.call(fn::flip_list_page, uint32_t{pick});
        }
    });
}

void mode_flag(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, fn::mode_flag, [](const routine& r) {
        // Each mode has a flag bit of its own: 1 raises 0x10000, 2 raises 0x8000 and 3 raises
        // 0x4000. Other values raise nothing, and the script goes on all the same.
        switch (level2(r)) {
        case 1:
            flag_b(r, 0x10000);
            break;
        case 2:
            flag_b(r, 0x8000);
            break;
        case 3:
            flag_b(r, 0x4000);
            break;
        default:
            break;
        }
    });
}

template <const routine_id& Id>
void release_input_locks(uint8_t* rdram, recomp_context* ctx) {
    script_callback(rdram, ctx, Id, [](const routine& r) {
        // The locks stay while a page change is pending, so input is not given back between the
        // request and its slide. Otherwise both lock bytes, which lie next to each other, are
        // cleared.
        if (ram::page_anim_pending(r.rdram()) == 0) {
            for (uint32_t s = 0; s < 2; s++) {
                r.span<uint8_t>(frontend::ram::input_lock_bytes + s, 1)[0] = 0;
            }
        }
    });
}

} // namespace

routine_table team_setup_panel_routines() {
    // Static storage keeps the entries valid after the function returns. In the template entries
    // the first name is the routine's id and the second the function, and they can differ:
    // role_slot_image is served by role_slot_image_init, since the plain name is the shared
    // helper.
    static constexpr routine_entry table[] = {
        US_ROUTINE(note_current_side),
        US_TEMPLATE_ROUTINE(page_anim_step_a, page_anim_step<fn::page_anim_step_a, 0x1000>),
        US_TEMPLATE_ROUTINE(shoulder_page_0, set_byte<fn::shoulder_page_0, ram::shoulder_page, 0>),
        US_TEMPLATE_ROUTINE(page_anim_step_b, page_anim_step<fn::page_anim_step_b, 0x800>),
        US_TEMPLATE_ROUTINE(shoulder_page_1, set_byte<fn::shoulder_page_1, ram::shoulder_page, 1>),
        US_ROUTINE(pick_shown),
        US_TEMPLATE_ROUTINE(row_flags_on, row_flags<fn::row_flags_on, true>),
        US_TEMPLATE_ROUTINE(row_flags_off, row_flags<fn::row_flags_off, false>),
        US_TEMPLATE_ROUTINE(clear_plate_release, release_plates<fn::clear_plate_release, 0>),
        US_TEMPLATE_ROUTINE(release_plates_page0, release_plates<fn::release_plates_page0, 0x01>),
        US_TEMPLATE_ROUTINE(release_plates_page1, release_plates<fn::release_plates_page1, 0x02>),
        US_ROUTINE(turn_page_for_cursor),
        US_TEMPLATE_ROUTINE(rows_refresh_on, set_byte<fn::rows_refresh_on, ram::refresh_rows, 1>),
        US_TEMPLATE_ROUTINE(rows_refresh_off, set_byte<fn::rows_refresh_off, ram::refresh_rows, 0>),
        US_ROUTINE(top_side_palette),
        US_ROUTINE(top_shadow_init),
        US_ROUTINE(top_item_init),
        US_ROUTINE(top_item_update),
        US_ROUTINE(top_label_init),
        US_ROUTINE(top_label_update),
        US_ROUTINE(role_panel_image),
        US_ROUTINE(confirmation_frame),
        US_TEMPLATE_ROUTINE(panel_box_b_on, set_byte<fn::panel_box_b_on, ram::panel_release_b, 1>),
        US_TEMPLATE_ROUTINE(panel_box_b_off, set_byte<fn::panel_box_b_off, ram::panel_release_b, 0>),
        US_ROUTINE(reset_panel_image),
        US_ROUTINE(reset_panel_entry),
        US_ROUTINE(reset_panel_box),
        US_TEMPLATE_ROUTINE(panel_box_c_on, set_byte<fn::panel_box_c_on, ram::panel_release_c, 1>),
        US_TEMPLATE_ROUTINE(panel_box_c_off, set_byte<fn::panel_box_c_off, ram::panel_release_c, 0>),
        US_ROUTINE(change_players_marker),
        US_ROUTINE(mode_flag),
        US_TEMPLATE_ROUTINE(release_input_locks, release_input_locks<fn::release_input_locks>),
        US_TEMPLATE_ROUTINE(release_input_locks_b, release_input_locks<fn::release_input_locks_b>),
        US_TEMPLATE_ROUTINE(role_slot_image, role_slot_image_init),
        US_TEMPLATE_ROUTINE(role_slot_image_b, role_slot_image_step),
        US_TEMPLATE_ROUTINE(role_pick_highlight_list,
                            role_highlight<fn::role_pick_highlight_list, which_cursor::list, 2, true>),
        US_TEMPLATE_ROUTINE(role_pick_highlight_pick,
                            role_highlight<fn::role_pick_highlight_pick, which_cursor::pick, 2, true>),
        US_ROUTINE(role_slot_entry),
        US_TEMPLATE_ROUTINE(extra_role_highlight_list,
                            role_highlight<fn::extra_role_highlight_list, which_cursor::list, 3, false>),
        US_TEMPLATE_ROUTINE(extra_role_highlight_pick,
                            role_highlight<fn::extra_role_highlight_pick, which_cursor::pick, 3, false>),
        US_ROUTINE(mode_box),
        US_ROUTINE(substitution_counter),
        US_ROUTINE(panel_box_a),
        US_TEMPLATE_ROUTINE(panel_box_a_on, set_byte<fn::panel_box_a_on, ram::panel_release_a, 1>),
        US_TEMPLATE_ROUTINE(panel_box_a_off, set_byte<fn::panel_box_a_off, ram::panel_release_a, 0>),
    };
    return {section, table};
}

} // namespace us::screens::s36
