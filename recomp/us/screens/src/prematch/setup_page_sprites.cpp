// The formation set-up screen's sprites of the top menu, the headers in the side's colours, the
// page banners, the options page's marks, the reset page and the steps that give back their
// block chains on a release flag. They mirror the screen state into their sprites.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "formation_display.hpp"
#include "prematch_sprites.hpp"
#include "setup_screen.hpp"
#include "setup_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s37 {
namespace {

// Copies the set-up screen's state in game memory (page, sub-state, side, slot mode, slots,
// release flags) onto sprites as images, palettes, colours, scripts, places and visibility. Script
// routines go through script_routine, which returns 0 to the script; steps go through sprite_step,
// which calls update_sprite after the body, so a change made in the body is in place before the
// update. Where several routines differ by constants alone, one template serves them and the table
// at the end names the instances. A few routines also write shared state: the presentation
// selector, the last drawn answer, flag B, the signal bytes and a task's block chain.
constexpr uint8_t top_menu = 0, top_item_options = 2;
// Steps that start a script or set a plate palette test this first, so that the work is done on a
// change of choice and a running script is not started again at each run.
bool top_choice_moved(const routine& r) { return ram::top_choice_changed(r.rdram()) == 1; }
// The s37:: qualifier is needed: an unqualified call would find this one-argument wrapper in the
// inner namespace first and would not reach the two-argument function.
void shown_unless_busy(const fe_sprite& t) { s37::shown_unless_busy(t.r, t.s); }
// A side value other than 1 falls to the side 0 choice wherever this test picks between two looks.
bool side_1(const routine& r) { return side(r) == 1; }
// Goes from the sprite to its motion record, from there to the owning task, and reads that task's
// local 14, which reset_text_step passes on as the element to fill.
uint32_t task_element(const fe_sprite& t) { return t.r.view<fe_task>(t.motion().owner_task()).local(14); }

// The top menu's item images: the second set while the slot mode is on; each set has one image
// for the top menu and the reset page and one for the other pages.
bool plain_top_images(const routine& r) { return state(r) == top_menu || page(r) == reset_page; }

// Takes the item as an argument instead of reading it from the sprite, so that the callback and
// the step can get it from different places. The palette is the same for each item here, unlike in
// set 2.
void top_item_image_set_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::top_item_image_set_1);
    const auto [sprite, item] = r.args<uint32_t, uint8_t>();
    const fe_sprite t{r, r.view<sprite_record>(sprite)};
    // The two byte tables start 8 bytes apart, so an item must be below 8 to stay in its own
    // table. Item 2 reads 0x802C7E02 for the top menu or the reset page and 0x802C7E0A for another
    // page.
    t.by_id(byte_at(r, (plain_top_images(r) ? 0x802C7E00u : 0x802C7E08u) + item));
    t.palette(34, 0);
}

// Same scheme as set 1 with its own pair of image tables, but the palette code also depends on the
// item.
void top_item_image_set_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::top_item_image_set_2);
    const auto [sprite, item] = r.args<uint32_t, uint8_t>();
    const fe_sprite t{r, r.view<sprite_record>(sprite)};
    t.by_id(byte_at(r, (plain_top_images(r) ? 0x802C7DE8u : 0x802C7DF0u) + item));
    // The code table starts 8 bytes after the second image table and is shared by both page cases:
    // item 2 reads its code at 0x802C7DFA whichever image it got.
    t.palette(32, byte_at(r, 0x802C7DF8u + item));
}

void top_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::top_item_image);
    const auto [sprite, item] = r.args<uint32_t, uint8_t>();
    // Slot mode 1 picks set 2 and any other value picks set 1. The item is widened to a full word
    // for the call, and the callee takes it back as a byte.
    r.call(ram::fs_slot_mode(rdram) == 1 ? fn::top_item_image_set_2 : fn::top_item_image_set_1, sprite, uint32_t{item});
}

void top_item_image_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_item_image_callback, [](const fe_sprite& t) {
        // The item comes from the low byte of the script register here, so the script that calls
        // this decides which item is drawn; the step below uses the sprite's own item number.
        t.r.call(fn::top_item_image, t.s.addr(), t.r.call<uint32_t>(frontend::fn::get_script_register) & 0xFF);
        // Makes the sprite drawable without looking at the busy state; that test belongs to the
        // step.
        t.s.draw_state() = draw_state_sprite;
    });
}

// Sets the image again at each run with no change test, so a switch of page, sub-state or slot
// mode shows at the next run without a flag.
void top_item_image_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::top_item_image_step, [](const fe_sprite& t) {
        t.r.call(fn::top_item_image, t.s.addr(), uint32_t{t.item()});
        shown_unless_busy(t);
    });
}

// Item 2 (the options page) looks unavailable while the top menu has the input and the grid has
// it disabled.
bool options_item_disabled(const fe_sprite& t) {
    // A zero byte here means disabled. With item 2 and sub-state 0 the look is then unavailable;
    // once a page has the input (sub-state not 0) the item keeps its ordinary look whatever this
    // byte holds.
    constexpr uint32_t options_item_enabled = 0x80130931;
    return t.item() == top_item_options && state(t.r) == top_menu && byte_at(t.r, options_item_enabled) == 0;
}
// Shared by the callback that starts the label and the step that follows the choice, so both
// decide the disabled case in the same way.
void top_label_script(const fe_sprite& t) {
    constexpr uint32_t disabled_label_script = 0x803F36EC;
    if (options_item_disabled(t)) {
        t.script(disabled_label_script);
    } else {
        s32::start_menu_label_script(t.r, t.s.addr(), t.motion());
    }
}

void top_item_script_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_item_script_callback, [](const fe_sprite& t) {
        // One word per item, 4 bytes apart: item 2 reads 0x802C77C8. The word is set at this call
        // and the step below leaves it alone, changing the script and nothing else.
        t.word30(word_at(t.r, 0x802C77C0u + 4u * t.item()));
        top_label_script(t);
    });
}

void setup_top_item_script_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_top_item_script_step, [](const fe_sprite& t) {
        // The disabled test inside top_label_script is made again at this moment too, so a change
        // in the grid byte alone does not switch the label until the choice moves.
        if (top_choice_moved(t.r)) {
            top_label_script(t);
        }
    });
}

void top_item_box_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::top_item_box_script, [](const fe_sprite& t) {
        // Uses the same test as the label, so an item's box and label agree on whether it is
        // available.
        t.script(options_item_disabled(t) ? frontend::shared::ram::choice_box_unavailable_script
                                          : frontend::shared::ram::choice_box_available_script);
    });
}

void setup_top_item_palette_place(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::setup_top_item_palette_place, [](const fe_sprite& t) {
        s32::set_menu_plate_palette(t.r, t.s.addr(), t.motion());
        // The column is fixed and the row comes from an unsigned byte per item, which limits it to
        // 0 to 255. The step below repeats the palette but not the place.
        t.place(397, byte_at(t.r, 0x802C7788u + t.item()));
    });
}

void setup_top_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::setup_top_item_palette_step, [](const fe_sprite& t) {
        if (top_choice_moved(t.r)) {
            s32::set_menu_plate_palette(t.r, t.s.addr(), t.motion());
        }
        // Outside the test above, because the alpha has to go on stepping between changes of
        // choice.
        t.r.call(frontend::shared::fn::step_sprite_alpha_by_flag, t.s.addr());
    });
}

// The headers in the side's colours, palettes and scripts.
struct rgb {
    // Plain public members let a value of this type be a template argument, which is how
    // side_colour receives its two colours.
    uint8_t r, g, b;
};
// The colours are template arguments, so the lambda needs no capture and each instance is a plain
// function that the table can hold. For side_colour_a, side 1 gets 250, 50, 70 and the other side
// gets 0, 150, 255.
template <const routine_id& Id, rgb Side1, rgb Side0>
void side_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const rgb c = side_1(t.r) ? Side1 : Side0;
        t.rgb(c.r, c.g, c.b);
    });
}

// Bank and code are both given per side since the two palettes may lie in different banks:
// side_palette_a takes bank 35 code 117 for side 1 and bank 34 code 89 otherwise, while
// side_palette_b stays in bank 39.
template <const routine_id& Id, uint16_t Bank1, uint16_t Code1, uint16_t Bank0, uint16_t Code0>
void side_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { side_1(t.r) ? t.palette(Bank1, Code1) : t.palette(Bank0, Code0); });
}

namespace shared_ram = frontend::shared::ram;
// The side 1 script follows the side 0 script at a fixed distance, and the off scripts use the
// same distance, so one stride constant serves both pairs.
constexpr uint32_t banner_script_0 = shared_ram::side_banner_scripts,
                   banner_script_1 = banner_script_0 + shared_ram::side_banner_script_bytes,
                   banner_off_script_0 = shared_ram::side_banner_off_scripts,
                   banner_off_script_1 = banner_off_script_0 + shared_ram::side_banner_script_bytes;

// Starts the script that side_page_banner uses for its matching sub-state; the banner steps later
// replace it when their flag is raised.
void side_banner_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::side_banner_script,
                   [](const fe_sprite& t) { t.script(side_1(t.r) ? banner_script_1 : banner_script_0); });
}

template <const routine_id& Id>
void side_word_script(uint8_t* rdram, recomp_context* ctx) {
    // The side itself is the index into a table of script addresses, 4 bytes each: side 0 reads
    // the first word and side 1 the second. Unlike side_1, this gives no fallback for another
    // value, so the side must be a valid index.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { t.script(word_at(t.r, shared_ram::side_scripts_a + 4 * side(t.r))); });
}

void note_given_side(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::note_given_side, [](const fe_sprite& t) {
        // Writes shared state and leaves the sprite as it is: the side, cut to one byte, becomes
        // the presentation selector.
        frontend::shared::ram::presentation_selector(t.r.rdram()) = static_cast<uint8_t>(side(t.r));
    });
}

void place_setup_team_object(uint8_t* rdram, recomp_context* ctx) {
    // The sprite serves as an anchor: its current x and y are handed to the team object. The step
    // below does not place the object again, so a later move of the sprite does not carry it
    // along.
    script_routine(rdram, ctx, fn::place_setup_team_object,
                   [](const fe_sprite& t) { prematch::place_object_at(t, ram::fs_team_object(t.r.rdram())); });
}

void setup_team_object_step(uint8_t* rdram, recomp_context* ctx) {
    // The growing applies to the team object, while the update_sprite call that follows applies to
    // the sprite.
    sprite_step(rdram, ctx, fn::setup_team_object_step, [](const fe_sprite& t) { prematch::grow_in(t.r, ram::fs_team_object(t.r.rdram())); });
}

// The picture word of the slot mode.
template <const routine_id& Id, uint32_t Words, bool HideWhileBusy>
void slot_mode_word(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        // A table of two words, the second for slot mode 1: slot_mode_word_a reads 0x802C6B10 in
        // that mode and 0x802C6B0C in any other.
        t.word30(word_at(t.r, Words + (ram::fs_slot_mode(t.r.rdram()) == 1 ? 4u : 0u)));
        // A template constant, so an instance with false leaves the sprite's visibility as it
        // finds it.
        if (HideWhileBusy) {
            shown_unless_busy(t);
        }
    });
}

// The page banners: on their flag-A bit each starts its first script while its sub-state holds,
// else its second.
template <const routine_id& Id, uint32_t Flag, uint8_t State, uint32_t On, uint32_t Off, bool HideWhileBusy>
void page_banner(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        // Without the flag the running script is left to go on. The flag marks a change but not
        // its direction, which is why the sub-state is read as well.
        if (t.raised(Flag)) {
            // For slots_banner_step_a, flag 0x400 with sub-state 2 starts the chosen script, and
            // the same flag with sub-state 3 starts the cursor script.
            t.script(state(t.r) == State ? On : Off);
        }
        if (HideWhileBusy) {
            shown_unless_busy(t);
        }
    });
}

// The same flag and sub-state test as page_banner, but the two scripts come from the side's banner
// pairs instead of template arguments.
template <const routine_id& Id, uint32_t Flag, uint8_t State, bool HideWhileBusy>
void side_page_banner(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (t.raised(Flag)) {
            const bool on = state(t.r) == State, s1 = side_1(t.r);
            // The sub-state picks the on or off pair and the side picks within it. For
            // custom_side_banner_step, flag 0x80000 in sub-state 5 on side 1 starts
            // banner_script_1; in another sub-state it starts banner_off_script_1.
            t.script(on ? (s1 ? banner_script_1 : banner_script_0) : (s1 ? banner_off_script_1 : banner_off_script_0));
        }
        if (HideWhileBusy) {
            shown_unless_busy(t);
        }
    });
}

void slot_panel_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::slot_panel_step, [](const fe_sprite& t) {
        // The tests are exclusive and in order: if bits 0x20 and 0x80 are both up, the motion
        // script for 0x20 starts and 0x80 is not looked at in this run.
        if (t.raised(0x20)) {
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), 0x802C7FC4u, 0u);
        } else if (t.raised(0x40)) {
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), 0x802C7FE4u, 0u);
        } else if (t.raised(0x80)) {
            // This case starts a sprite script, where the two above start motion scripts.
            t.script(0x802C8004u);
        }
        // Runs whether or not a flag was up, so the fade does not depend on a panel event.
        fade_in(t.s);
    });
}

void value_banner_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::value_banner_step, [](const fe_sprite& t) {
        // Both bits go to the test in one mask, 0x0C, and lead to the same script.
        if (t.raised(0x04 | 0x08)) {
            t.script(0x802C8158u);
        }
        // The test is for exactly 128. At that alpha the motion is passed a mask of every bit but
        // parent_alpha, so that the parent's alpha no longer drives this sprite.
        if (t.s.alpha() == 128) {
            t.r.call(frontend::fn::mask_motion_flags, t.motion().addr(), ~motion_flag::parent_alpha);
        }
        shown_unless_busy(t);
    });
}

// The options page: the two option bits of slot `index`, dimmed on an empty slot.
uint8_t slot_of(const fe_sprite& t) {
    // The item number indexes the slot values and the slot options, so it is checked here, before
    // either read. Both helpers below go through this check.
    t.r.require_index(t.item(), ram::slots, "option slot");
    return t.item();
}
bool slot_empty(const fe_sprite& t) { return t.r.at(ram::fs_slot_values, slot_of(t)) == empty_slot; }
// The bit is a mask and not a bit number; the instances pass 0x40 for option a and 0x80 for option
// b.
bool option_set(const fe_sprite& t, uint8_t bit) { return (t.r.at(ram::fs_slot_options, slot_of(t)) & bit) != 0; }

// Four codes in bank 34 cover the cases: a filled slot has 91 with the option off and 93 with it
// on, and an empty slot has the code one higher. An empty slot with the option set therefore gets
// 94.
template <const routine_id& Id, uint8_t Bit>
void option_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        const bool set = option_set(t, Bit);
        t.palette(34, slot_empty(t) ? (set ? 94u : 92u) : (set ? 93u : 91u));
    });
}

// The image tells the option's state and the colour tells whether the slot is filled, so an empty
// slot still shows its stored option, at grey level 80 instead of 255.
template <const routine_id& Id, uint8_t Bit>
void option_image(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        t.by_id(option_set(t, Bit) ? 63u : 64u);
        const uint8_t c = slot_empty(t) ? 80 : 255;
        t.rgb(c, c, c);
    });
}

// The reset page: its three items, the cursor's colour and place, the question's texts and the
// yes/no marker.
void reset_item_look(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::reset_item_look, [](const fe_sprite& t) {
        constexpr uint8_t images[3] = {68, 69, 70}, palettes[3] = {62, 48, 63};
        const uint8_t i = t.item();
        // The item is read from game memory and the two local arrays have three entries, so the
        // check has to come before they are indexed.
        t.r.require_index(i, 3, "reset item");
        // Image and palette are matched by position: item 1 gets image 69 with palette code 48 in
        // bank 34.
        t.by_id(images[i]);
        t.palette(34, palettes[i]);
    });
}

// Follows the choice with no change test, so the cursor is right at the next run after a button
// handler or the B button has moved it.
void reset_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::reset_cursor_step, [](const fe_sprite& t) {
        constexpr rgb colours[3] = {{255, 25, 134}, {150, 6, 255}, {50, 255, 90}};
        const uint8_t choice = fs_reset_choice(t.r.rdram());
        // Guards both the colour array here and the table of rows in game memory below.
        t.r.require_index(choice, 3, "reset choice");
        t.rgb(colours[choice].r, colours[choice].g, colours[choice].b);
        // The row is a signed halfword per choice, 2 bytes apart: choice 2 reads 0x802C7D04. The
        // column is the same for the three choices.
        t.place(384, half_at(t.r, 0x802C7D00u + 2u * choice));
    });
}

void reset_text_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::reset_text_step, [](const fe_sprite& t) {
        // These are the sub-states that the reset page's button handlers set: 1 while the three
        // items are listed and 3 while the question is open.
        constexpr uint8_t question = 3, items = 1;
        const uint8_t st = state(t.r);
        // Shown is the starting assumption; the last branch takes it back for a sub-state that has
        // no text.
        t.s.draw_state() = draw_state_sprite;
        if (st == question) {
            t.r.call(scene3d::fn::init_elements_from_table, task_element(t), 0x802C7650u, 1u);
        } else if (st == items) {
            // The list has two text tables, and a match in progress decides between them; the
            // question has one for both cases.
            const bool in_match = ::us::ram::match_in_progress(t.r.rdram()) != 0;
            t.r.call(scene3d::fn::init_elements_from_table, task_element(t), in_match ? 0x802C7644u : 0x802C7638u, 1u);
        } else {
            t.s.draw_state() = draw_state_hidden;
        }
        // Called in each of the three cases, so a hidden text can still give back its blocks.
        t.r.call(frontend::shared::fn::release_sprite_blocks_if_flag, t.s.addr());
    });
}

void reset_yes_no_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::reset_yes_no_step, [](const fe_sprite& t) {
        constexpr uint8_t question = 3;
        // A byte in game memory that keeps the answer whose image was set last, so it outlasts
        // this call.
        constexpr uint32_t last_answer = 0x802C769C;
        const bool asking = state(t.r) == question;
        t.s.draw_state() = asking ? draw_state_sprite : draw_state_hidden;
        // This refers to the byte in game memory and does not copy it, so the assignment below is
        // what the next run compares with.
        const mem_ref<uint8_t> seen = t.r.span<uint8_t>(last_answer, 1)[0];
        const uint8_t answer = fs_yes_no_cursor(t.r.rdram());
        // The image is set on a change alone. With 1 stored and the cursor moved to 0, image 72 is
        // set and 0 stored; the next run finds them equal and does nothing. While no question is
        // open, the image and the stored answer both stay.
        if (asking && answer != seen) {
            t.by_id(answer == 1 ? 73u : 72u);
            seen = answer;
        }
    });
}

void clear_reset_back_flag(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::clear_reset_back_flag, [](const fe_sprite& t) {
        // On another page the flag is left standing. The mask passed is the complement, so flag
        // B's other bits are the ones named to be kept.
        if (page(t.r) == reset_page) {
            t.r.call(frontend::fn::mask_fe_flag_b, ~flag_b_back);
        }
    });
}

void unlock_inputs_after_reset(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::unlock_inputs_after_reset, [](const fe_sprite& t) {
        if (page(t.r) == reset_page) {
            // Clears the byte of both sides and not just that of the side setting up its
            // formation; on another page neither is touched.
            for (uint32_t s = 0; s < ::us::sides; s++) {
                t.r.at(frontend::ram::fe_signal_bytes, s) = 0;
            }
        }
    });
}

// The block chains the sprites give back while their release flag is up; the word is emptied so
// that the next frame with the flag still up frees nothing twice.
template <const routine_id& Id, uint32_t Flag>
void release_on_flag(uint8_t* rdram, recomp_context* ctx) {
    // Opens its own routine context because script_routine would also set a return value, which
    // this routine does not do.
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // Flag is an index into the release flags here, not a bit mask as in the banner templates. The
    // flag must be exactly 1 and is not lowered here.
    if (r.at(ram::fs_release_flags, Flag) == 1) {
        // The chain belongs to the task that owns the sprite's motion, so the way goes from sprite
        // to motion record to task.
        prematch::release_task_blocks(r, r.view<sprite_motion>(s.motion_record()).owner_task());
    }
}

// Turns a release routine into a sprite step: the release is called by its id with the sprite's
// address, and update_sprite follows once the chain has been given back.
template <const routine_id& Id, const routine_id& Release>
void release_on_flag_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) { t.r.call(Release, t.s.addr()); });
}

} // namespace

// The entries have static storage, so they stay valid after the return. For a template instance
// the id is written twice, as the entry's name and as the template argument that the routine runs
// under; the two must agree when an entry is added.
routine_table setup_page_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(top_item_image_set_1),
        US_ROUTINE(top_item_image_set_2),
        US_ROUTINE(top_item_image),
        US_ROUTINE(top_item_image_callback),
        US_ROUTINE(top_item_image_step),
        US_ROUTINE(top_item_script_callback),
        US_ROUTINE(setup_top_item_script_step),
        US_ROUTINE(top_item_box_script),
        US_ROUTINE(setup_top_item_palette_place),
        US_ROUTINE(setup_top_item_palette_step),
        US_TEMPLATE_ROUTINE(side_colour_a, side_colour<fn::side_colour_a, rgb{250, 50, 70}, rgb{0, 150, 255}>),
        US_TEMPLATE_ROUTINE(side_colour_b, side_colour<fn::side_colour_b, rgb{208, 16, 3}, rgb{0, 40, 224}>),
        US_TEMPLATE_ROUTINE(side_colour_c, side_colour<fn::side_colour_c, rgb{255, 0, 0}, rgb{0, 255, 255}>),
        US_TEMPLATE_ROUTINE(side_colour_d, side_colour<fn::side_colour_d, rgb{255, 0, 0}, rgb{0, 255, 255}>),
        US_TEMPLATE_ROUTINE(side_colour_e, side_colour<fn::side_colour_e, rgb{230, 5, 10}, rgb{0, 41, 255}>),
        US_TEMPLATE_ROUTINE(side_colour_f, side_colour<fn::side_colour_f, rgb{250, 50, 70}, rgb{0, 150, 255}>),
        US_TEMPLATE_ROUTINE(side_palette_a, side_palette<fn::side_palette_a, 35, 117, 34, 89>),
        US_TEMPLATE_ROUTINE(side_palette_b, side_palette<fn::side_palette_b, 39, 115, 39, 113>),
        US_ROUTINE(side_banner_script),
        US_TEMPLATE_ROUTINE(side_word_script_a, side_word_script<fn::side_word_script_a>),
        US_TEMPLATE_ROUTINE(side_word_script_b, side_word_script<fn::side_word_script_b>),
        US_ROUTINE(note_given_side),
        US_ROUTINE(place_setup_team_object),
        US_ROUTINE(setup_team_object_step),
        US_TEMPLATE_ROUTINE(slot_mode_word_a, slot_mode_word<fn::slot_mode_word_a, 0x802C6B0C, false>),
        US_TEMPLATE_ROUTINE(slot_mode_word_b, slot_mode_word<fn::slot_mode_word_b, 0x802C6FA8, true>),
        US_TEMPLATE_ROUTINE(slots_banner_step_a, page_banner<fn::slots_banner_step_a, 0x400, 2, shared_ram::item_chosen_script, shared_ram::item_cursor_script, true>),
        US_TEMPLATE_ROUTINE(slots_banner_step_b, page_banner<fn::slots_banner_step_b, 0x400, 2, shared_ram::item_chosen_script, shared_ram::item_cursor_script, false>),
        US_TEMPLATE_ROUTINE(slots_side_banner_step_a, side_page_banner<fn::slots_side_banner_step_a, 0x400, 2, true>),
        US_TEMPLATE_ROUTINE(slots_side_banner_step_b, side_page_banner<fn::slots_side_banner_step_b, 0x400, 2, false>),
        US_TEMPLATE_ROUTINE(custom_side_banner_step, side_page_banner<fn::custom_side_banner_step, 0x80000, 5, false>),
        US_TEMPLATE_ROUTINE(custom_banner_step, page_banner<fn::custom_banner_step, 0x80000, 5, shared_ram::item_chosen_script, shared_ram::item_cursor_script, false>),
        US_TEMPLATE_ROUTINE(custom_question_banner_step,
                            page_banner<fn::custom_question_banner_step, 0x80000, 6, 0x802C8F4C, 0x802C8F60, false>),
        US_ROUTINE(slot_panel_step),
        US_ROUTINE(value_banner_step),
        US_TEMPLATE_ROUTINE(option_a_palette, option_palette<fn::option_a_palette, 0x40>),
        US_TEMPLATE_ROUTINE(option_b_palette, option_palette<fn::option_b_palette, 0x80>),
        US_TEMPLATE_ROUTINE(option_a_image, option_image<fn::option_a_image, 0x40>),
        US_TEMPLATE_ROUTINE(option_b_image, option_image<fn::option_b_image, 0x80>),
        US_ROUTINE(reset_item_look),
        US_ROUTINE(reset_cursor_step),
        US_ROUTINE(reset_text_step),
        US_ROUTINE(reset_yes_no_step),
        US_ROUTINE(clear_reset_back_flag),
        US_ROUTINE(unlock_inputs_after_reset),
        US_TEMPLATE_ROUTINE(release_blocks_on_flag_0, release_on_flag<fn::release_blocks_on_flag_0, 0>),
        US_TEMPLATE_ROUTINE(release_blocks_on_flag_1, release_on_flag<fn::release_blocks_on_flag_1, 1>),
        US_TEMPLATE_ROUTINE(release_blocks_on_flag_2, release_on_flag<fn::release_blocks_on_flag_2, 2>),
        US_TEMPLATE_ROUTINE(release_blocks_on_flag_3, release_on_flag<fn::release_blocks_on_flag_3, 3>),
        US_TEMPLATE_ROUTINE(release_step_flag_0, release_on_flag_step<fn::release_step_flag_0, fn::release_blocks_on_flag_0>),
        US_TEMPLATE_ROUTINE(release_step_flag_2, release_on_flag_step<fn::release_step_flag_2, fn::release_blocks_on_flag_2>),
        US_TEMPLATE_ROUTINE(release_step_flag_3, release_on_flag_step<fn::release_step_flag_3, fn::release_blocks_on_flag_3>),
    };
    return {section, table};
}

} // namespace us::screens::s37
