// The team set-up screen's first sprite routines: panels that fade out while the list or the sub
// panel has the input, the sub-panel cursor's colour and place by its item, the side's scripts,
// the confirmation box and the help lines, the role markers on the list, the list rows with
// their contents, highlights and draw priorities, the level item and hint, the panel frame's
// script once per entry into the list, and the side's emblem.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

constexpr uint8_t last_starter_row = 10;
// Alpha moves by 16 a step. A rising value above 238 jumps to 255, because steps of 16 from 0
// would reach 240 and then overshoot the byte.
constexpr uint8_t fade_step = 16, fade_full_above = 238;
constexpr uint32_t task_elements = 14;
// The events after which a row's contents must be dressed again; setup_list_row tests the three
// bits as one mask.
constexpr uint32_t row_changed_bits = 0x1 | 0x2 | 0x4;
constexpr uint32_t level_flag = 0x4000;
constexpr int16_t cursor_priority = 240, list_cursor_priority = 239;

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
uint8_t level1(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
uint8_t level2(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
uint8_t level3(const routine& r) { return frontend::ram::menu_level3(r.rdram()); }
// The tables hold one 32-bit word per side, so side 1 is read 4 bytes after side 0.
uint32_t side_word(const routine& r, uint32_t table) { return word_at(r, table + 4u * side(r)); }
bool side1(const routine& r) { return side(r) == 1; }
uint32_t emblem(const routine& r) { return ram::setup_team_object(r.rdram()); }

void fade(const fe_sprite& t) {
    const uint8_t alpha = t.s.alpha();
    if (level1(t.r) != 0) {
        // The comparison avoids wrapping below zero: 255 falls to 15 in fifteen steps, and the
        // next step gives 0 instead of 255 again.
        t.s.alpha() = alpha > fade_step ? static_cast<uint8_t>(alpha - fade_step) : uint8_t{0};
    } else {
        // Summed in 32 bits so that it cannot wrap: 250 becomes 266 and is stored as 255. From 0
        // the value climbs to 224 in fourteen steps, and the fifteenth gives 255.
        const uint32_t up = alpha + fade_step;
        t.s.alpha() = up > fade_full_above ? uint8_t{255} : static_cast<uint8_t>(up);
    }
}

void setup_panel_fade(uint8_t* rdram, recomp_context* ctx) { sprite_step(rdram, ctx, fn::setup_panel_fade, fade); }
void setup_gated_panel_fade(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_gated_panel_fade, [](const fe_sprite& t) {
        // While the shared flag is 0 the alpha is frozen where it is, even partway through a fade.
        if (shared::ram::shared_screen_flag(t.r.rdram()) != 0) {
            fade(t);
        }
    });
}

// The sub-panel cursor: green on the first item, blue or red on the role items by the top item,
// blue on the next two, red on the last; its place by the item.
void func_802CBFE0_ovl_40F7D0(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::func_802CBFE0_ovl_40F7D0, [](const fe_sprite& t) {
        constexpr int32_t x = 365;
        const uint8_t item = ram::sub_item(t.r.rdram());
        const auto blue = [&t] { t.rgb(6, 150, 255); };
        const auto red = [&t] { t.rgb(255, 50, 90); };
        switch (item) {
        case 0:
            t.rgb(25, 255, 134);
            break;
        case 1:
        case 2:
            // Items 1 and 2 occur under two menus, so level 2 decides: 2 gives blue and 4 gives
            // red. At another level the colour of the previous step stays.
            if (level2(t.r) == 2) {
                blue();
            } else if (level2(t.r) == 4) {
                red();
            }
            break;
        case 3:
        case 4:
            blue();
            break;
        case 5:
            red();
            break;
        default:
            break;
        }
        // The heights are 16-bit values, hence two bytes per item; item 3 reads at offset 6. The
        // place is set on each step, also when the colour was left alone.
        t.place(x, half_at(t.r, ram::sub_cursor_y + 2u * item));
    });
}

template <const routine_id& Id, uint32_t Table>
void setup_side_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.script(side_word(t.r, Table)); });
}
void setup_side_script_3(uint8_t* rdram, recomp_context* ctx) {
    // Unlike the two scripts above, the index is reduced to 0 or 1, so a side other than 1 takes
    // the first script and cannot read past the pair.
    script_routine(rdram, ctx, fn::setup_side_script_3,
                   [](const fe_sprite& t) { t.script(screens::s32::ram::state_3_scripts[side1(t.r) ? 1 : 0]); });
}

void setup_confirmation_box(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_confirmation_box, [](const fe_sprite& t) {
        constexpr uint32_t list = 18, yes_entry = 150, no_entry = 151;
        // The entry is chosen again on each step, so the box follows the answer while it is open.
        // Closing it only changes the draw state and leaves the last entry in place.
        if (ram::confirm_open(t.r.rdram()) == 1) {
            t.entry(list, ram::confirm_no(t.r.rdram()) == 1 ? no_entry : yes_entry);
            t.s.draw_state() = 1;
        } else {
            t.s.draw_state() = 0;
        }
    });
}

void setup_help_line(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_help_line, [](const fe_sprite& t) {
        if (ram::confirm_open(t.r.rdram()) == 0) {
            // Zero stands for no new text. The blocks then keep the last help line, which is also
            // what happens for as long as the confirmation is open.
            uint32_t table = 0;
            if (level2(t.r) == 2 && level3(t.r) <= 3) {
                // One element table per role slot, stored one after another: slot 2 starts two
                // table sizes in. The test for 3 or less above keeps the address inside the four
                // slots.
                table = ram::role_slot_help + ram::element_table_bytes * level3(t.r);
            } else if (level2(t.r) == 3) {
                table = ram::extra_role_help;
            }
            if (table != 0) {
                const fe_task task = t.r.view<fe_task>(t.task);
                t.r.call(scene3d::fn::init_elements_from_table, task.local(task_elements).get(), table, 1u);
            }
        }
        // Outside the tests above, so the blocks can be released at any menu level, and after the
        // fill so that this step does not write to them afterwards.
        t.r.call(shared::fn::release_sprite_blocks_if_flag, t.s.addr());
    });
}

// A role marker shows the row of one of the screen's row bytes (the cursors, the role rows and
// the extra role's row) on the pitch plan while the list has the input.
void setup_role_marker(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_role_marker, [](const fe_sprite& t) {
        const uint8_t l1 = level1(t.r);
        if (l1 < 3) {
            t.hide();
            return;
        }
        const uint8_t k = t.item();
        // The item is an offset from the list cursor's byte, so the row bytes must stay next to
        // each other in memory in the order of the markers. Marker 0 is the list cursor itself.
        const uint8_t row = byte_at(t.r, ram::list_cursor.addr + k);
        // Shown first and hidden again by the cases below, so a marker hidden on an earlier step
        // comes back without each case having to show it.
        t.show();
        t.r.call(frontend::s17::fn::set_motion_start, t.motion().addr(), 0, 0);
        if (side1(t.r)) {
            t.rgb(255, 0, 0);
        } else {
            t.rgb(0, 255, 255);
        }
        // Only rows 0 to 10 have a place on the plan; a substitute or a page item in the byte
        // hides its marker.
        if (row > last_starter_row) {
            t.hide();
        } else {
            // The placing call gets only the sprite and its motion, so the row has to be in the
            // script register before it.
            t.r.call(frontend::fn::set_script_register, uint32_t{row});
            t.r.call(shared::fn::place_marker_on_pitch_plan, t.s.addr(), t.motion().addr());
            if (byte_at(t.r, shared::ram::side_image_values + side(t.r)) == 1) {
                // Has to follow the placing call, since it reads back the coordinates and shifts
                // them by one on both axes.
                t.motion().x() = static_cast<int16_t>(t.motion().x() - 1);
                t.motion().y() = static_cast<int16_t>(t.motion().y() - 1);
            }
            const uint8_t l2 = level2(t.r);
            // Overrides the side's colour for marker 0 alone, to set the row already chosen from
            // the list apart while another is being picked.
            const auto yellow_first = [&t, k] {
                if (k == 0) {
                    t.rgb(255, 255, 0);
                }
            };
            if (l2 == 1) {
                if (l1 == 3 && k == 1) {
                    t.hide();
                } else if (l1 == 4) {
                    yellow_first();
                }
            } else if (l2 == 2 || l2 == 3) {
                if (l1 == 2) {
                    t.hide();
                } else {
                    yellow_first();
                }
            } else {
                t.hide();
            }
        }
        const mem_ref<uint32_t> flags = t.motion().flags();
        flags = l1 == 1 && level2(t.r) == 2 ? flags | level_flag : flags & ~level_flag;
    });
}

void setup_parent_priority(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_parent_priority, [](const fe_sprite& t) {
        const fe_task task = t.r.view<fe_task>(t.task);
        // Goes from the sprite's task to its parent task and on to the object that one holds, then
        // copies the sort key. Repeating it on each step keeps both at the same depth when the
        // parent's key changes.
        const fe_task parent = t.r.view<fe_task>(task.parent());
        t.s.sort_key() = t.r.view<sprite_record>(parent.object()).sort_key().get();
    });
}

void row_content(const routine& r, uint32_t sprite) {
    // The row is not a parameter: it must already be in the script register. setup_list_row sets
    // it just before the call, while setup_row_content relies on the script that runs it.
    const uint32_t row = r.call(frontend::fn::get_script_register);
    r.call(shared::fn::dress_condition_marker, sprite, side(r), row, uint32_t{ram::extra_role_row(r.rdram())});
    r.call(engine::fn::show_sprite, sprite);
}
void setup_row_content(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_row_content);
    row_content(r, r.arg<uint32_t>());
}

void row_priority(const routine& r, uint32_t sprite) {
    const sprite_record s = r.view<sprite_record>(sprite);
    const uint8_t row = r.view<sprite_motion>(s.motion_record()).index();
    // Rows further down get a higher key, and the row number separates equal heights: y 20 and row
    // 3 give 117. Row 0 is fixed at 1 whatever its height.
    int16_t priority =
        row == 0 ? int16_t{1} : static_cast<int16_t>(6 * r.view<sprite_motion>(s.motion_record()).y() - row);
    const uint8_t l1 = level1(r), l2 = level2(r);
    // While the first row is being chosen only the list cursor's row is raised. With level 1 at 4
    // both cursors count, and the pick cursor is tested first, so a row under both gets 240 and
    // not 239.
    if (l2 == 1 && l1 == 3) {
        if (row == ram::list_cursor(r.rdram())) {
            priority = cursor_priority;
        }
    } else if (l1 == 4 && l2 >= 1 && l2 <= 3) {
        if (row == ram::pick_cursor(r.rdram())) {
            priority = cursor_priority;
        } else if (row == ram::list_cursor(r.rdram())) {
            priority = list_cursor_priority;
        }
    }
    s.sort_key() = static_cast<uint16_t>(priority);
}
void setup_row_priority(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_row_priority);
    row_priority(r, r.arg<uint32_t>());
}

void setup_list_row(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_list_row, [](const fe_sprite& t) {
        const uint8_t row = t.item();
        // Dressing a row is limited to the steps on which something changed; the cursor palette
        // and the priority below are renewed on every step.
        if (t.raised(row_changed_bits)) {
            t.r.call(frontend::fn::set_script_register, uint32_t{row});
            row_content(t.r, t.s.addr());
        }
        const uint8_t l1 = level1(t.r), l2 = level2(t.r);
        // The two cases cannot both hold, as level 1 is 2 or 3 in one and 4 in the other, so a
        // single cursor is passed on. At level 1 value 3 with level 2 at 2 or 3 neither holds, and
        // the palette stays as it was.
        const bool on_list = (l2 == 1 && (l1 == 2 || l1 == 3)) || ((l2 == 2 || l2 == 3) && l1 == 2);
        const bool on_pick = l2 >= 1 && l2 <= 3 && l1 == 4;
        if (on_list || on_pick) {
            const uint8_t cursor = on_list ? ram::list_cursor(t.r.rdram()) : ram::pick_cursor(t.r.rdram());
            t.r.call(shared::fn::set_lineup_marker_palette_by_cursor, t.s.addr(), side(t.r), uint32_t{row},
                     uint32_t{ram::extra_role_row(t.r.rdram())}, uint32_t{cursor});
        }
        row_priority(t.r, t.s.addr());
    });
}

void setup_level_item(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_level_item, [](const fe_sprite& t) {
        const uint8_t l3 = level3(t.r);
        // Image 13 also stands in for the levels other than 1 and 2, but the next line hides the
        // sprite there, so it is seen only for level 2.
        t.by_id(l3 == 1 ? 12 : 13);
        t.shown(level2(t.r) == 2 && level1(t.r) >= 2 && (l3 == 1 || l3 == 2));
    });
}

void setup_level_hint(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_level_hint,
                [](const fe_sprite& t) { t.shown(!(level1(t.r) == 1 && level2(t.r) == 2)); });
}

void setup_panel_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_panel_frame);
    const auto args = r.args<uint32_t, sprite_record>();
    // The arguments arrive as task and then sprite, while fe_sprite takes the sprite first, hence
    // the swapped indices.
    const fe_sprite t{r, std::get<1>(args), std::get<0>(args)};
    const uint32_t s = side1(r) ? 1 : 0;
    const mem_ref<uint8_t> latch = ram::setup_frame_latch(rdram);
    if (level1(r) == 2) {
        // The latch lets the script be set once on entering level 2. Setting it on each step would
        // keep starting it over.
        if (latch == 0) {
            t.script(screens::s32::ram::state_2_scripts[s]);
            latch = 1;
        }
    } else {
        // Set on each step away from level 2. Clearing the latch here is what lets the next entry
        // into the list set its script again.
        t.script(screens::s32::ram::state_3_scripts[s]);
        latch = 0;
    }
    // Comes last, so the update already works with the script chosen on this step.
    r.call(frontend::fn::update_sprite_no_motion, t.s.addr(), t.motion().addr());
}

void setup_emblem_place(uint8_t* rdram, recomp_context* ctx) {
    // The emblem's address is read from memory on each call and not kept, so placing and growing
    // both use the object that is current at that moment.
    script_routine(rdram, ctx, fn::setup_emblem_place, [](const fe_sprite& t) { place_object_at(t, emblem(t.r)); });
}
void setup_emblem_grow(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_emblem_grow, [](const fe_sprite& t) { grow_in(t.r, emblem(t.r)); });
}

} // namespace

routine_table team_setup_sprite_routines() {
    // Static, so the entries outlive the call. setup_side_script appears twice with different ids
    // and script tables, and each instantiation is a separate routine.
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_panel_fade),
        US_ROUTINE(setup_gated_panel_fade),
        US_ROUTINE(func_802CBFE0_ovl_40F7D0),
        US_TEMPLATE_ROUTINE(setup_side_script_1,
                            setup_side_script<fn::setup_side_script_1, shared::ram::side_scripts_a>),
        US_ROUTINE(setup_confirmation_box),
        US_ROUTINE(setup_help_line),
        US_TEMPLATE_ROUTINE(setup_side_script_2,
                            setup_side_script<fn::setup_side_script_2, shared::ram::side_scripts_c>),
        US_ROUTINE(setup_role_marker),
        US_ROUTINE(setup_parent_priority),
        US_ROUTINE(setup_row_content),
        US_ROUTINE(setup_list_row),
        US_ROUTINE(setup_row_priority),
        US_ROUTINE(setup_level_item),
        US_ROUTINE(setup_level_hint),
        US_ROUTINE(setup_side_script_3),
        US_ROUTINE(setup_panel_frame),
        US_ROUTINE(setup_emblem_place),
        US_ROUTINE(setup_emblem_grow),
    };
    return {section, table};
}

} // namespace us::screens::s36
