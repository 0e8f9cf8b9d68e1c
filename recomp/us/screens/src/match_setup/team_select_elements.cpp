// The team selection's screen elements: sprite routines the section's element data names, each
// looking at the screen state and setting its sprite's image, palette, colours, position or
// script: the sides' images and badges, the kit, the pad mode and configuration icons, the
// confirmation markers and their cross-fade, the pak request, pak-data and pak operation
// markers and messages, the category image, the team emblems and ratings, and the panel slides.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "sprite_tags.hpp"
#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s41 {
namespace {

// Here attr_10 is a layer number: set_attr_10_routine hands it to set_sprite_layer. mode_12 is the
// one match mode that makes is_not_match_mode_12 return 0.
constexpr uint8_t mode_12 = 12, attr_10 = 10;
constexpr uint8_t badge_bank = 32, rating_digits = 9, rating_style = 2;
constexpr int32_t highest_rating = 99;
// A bit ORed onto a slide request, so request 1 becomes 5 and request 2 becomes 6. The request
// stays readable in the low bits but no longer equals 1 or 2.
constexpr uint16_t slide_started = 4;
// Values of menu_level_1 while a pak operation runs. The pak steps write the same byte (3 in
// pak_load_data_step, 0 again in pak_ready_step), so these numbers must agree with theirs.
constexpr uint8_t level_finding = 1, level_error = 2, level_loading = 3;

// For routines that get the sprite as their first argument. Those called as a task's step get the
// task first and must use step_sprite instead, or they would treat the task as a sprite.
sprite_record sprite_of(const routine& r) { return r.arg<sprite_record>(); }
// A sprite step's sprite (a0 the task, a1 the sprite), and the element block its owner task keeps.
sprite_record step_sprite(const routine& r) { return std::get<1>(r.args<uint32_t, sprite_record>()); }
// Goes from the sprite to its motion record, from there to the owner task, and reads the 32-bit
// word at offset 0x5C of that task. The result is an address in game memory, which the callers
// hand to the scene3d element initialisers.
uint32_t owner_elements(const routine& r, const sprite_record& s) {
    constexpr uint32_t elements_word = 0x5C;
    const uint32_t owner = r.view<sprite_motion>(s.motion_record()).owner_task();
    return r.span<uint32_t>(owner + elements_word, 1)[0];
}
// The tag is signed, so a routine that uses it as an index has to deal with negative values as
// well as large ones.
int8_t tag(const routine& r, const sprite_record& s) { return s43::tag_of(r, s); }
// The side a tag names: 0 for tag 0, 1 for any other.
uint32_t side_of_tag(int8_t t) { return t == 0 ? 0 : 1; }

// The result of update_sprite becomes the routine's own return value, so this belongs at the end,
// after the routine has made its changes to the sprite.
void update(const routine& r, const sprite_record& s) {
    r.ret(r.call<int32_t>(frontend::fn::update_sprite, s.addr(), s.motion_record().get()));
}
// The counterpart of update for sprites that go through the no-motion call; the confirm watchers
// end with it.
void update_still(const routine& r, const sprite_record& s) {
    r.ret(r.call<int32_t>(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get()));
}
void set_image_word(const routine& r, const sprite_record& s, uint32_t word) { r.call(engine::fn::set_sprite_word30, s.addr(), word); }

void is_not_match_mode_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_match_mode_12);
    r.ret(kernel::ram::match_mode(rdram) != mode_12 ? 1 : 0);
}

void set_attr_10_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_attr_10_routine);
    r.call(engine::fn::set_sprite_layer, sprite_of(r).addr(), attr_10);
    r.ret(0);
}

// One body serves several table entries: Id ties the instance to its routine and Word is the image
// it sets, so another fixed image needs only a new table entry and id.
template <const routine_id& Id, uint32_t Word>
void fixed_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    set_image_word(r, sprite_of(r), Word);
    r.ret(0);
}

// Tag 0 and tag 1 each their image word; other tags keep theirs.
template <const routine_id& Id, uint32_t Side0, uint32_t Side1>
void side_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    if (t == 0 || t == 1) {
        set_image_word(r, s, t == 0 ? Side0 : Side1);
    }
    r.ret(0);
}

// Any tag other than 0 reads side 1's kit, which keeps the index within the two sides. Kit 0 and
// kit 1 each have an image word, and any other kit value leaves the sprite's image as it was. The
// kit byte is what toggle_kit and update_side_kit write.
void kit_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kit_image_routine);
    const sprite_record s = sprite_of(r);
    const uint8_t kit = r.at(ram::side_kit, side_of_tag(tag(r, s)));
    if (kit == 0 || kit == 1) {
        set_image_word(r, s, kit == 0 ? 0x801C0AF8u : 0x801C0B40u);
    }
}

// Shared is the script for one controller serving both sides (single_side_control is 1), Own the
// one for every other value. In the table the side1_second scripts fill Shared and the side1_first
// scripts fill Own, so the argument order matters.
template <const routine_id& Id, uint32_t Shared, uint32_t Own>
void pad_mode_script_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::start_sprite_script, sprite_of(r).addr(), ::us::ram::single_side_control(rdram) == 1 ? Shared : Own);
    r.ret(0);
}

// The confirm markers that fade: the fade byte is published for the inverse elements.
void confirm_fade_element_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_fade_element_0);
    const sprite_record s = sprite_of(r);
    // The watch call gets the confirm state stored on the previous run, and only then is the byte
    // refreshed. With the two lines swapped it would be handed the current state and could not
    // tell from it that the state had changed.
    r.call(fn::watch_side0_confirm_b, s.addr(), ram::fade_element_seen(rdram).get());
    ram::fade_element_seen(rdram) = r.at(ram::side_confirmed, 0).get();
    // The alpha is copied before update runs, so whatever update does to it reaches the inverse
    // elements only through the next run's copy.
    r.at(ram::element_fades, 0) = s.alpha().get();
    update(r, s);
}

// Works like confirm_fade_element_0 but follows both sides' confirm flags, with a remembered byte
// for each, and publishes its alpha in fade slot 1 instead of slot 0.
void confirm_fade_element_both(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_fade_element_both);
    const sprite_record s = sprite_of(r);
    r.call(fn::watch_side1_confirm_b, s.addr(), r.at(ram::fade_both_seen, 0).get(), r.at(ram::fade_both_seen, 1).get());
    for (uint32_t k = 0; k < sides; k++) {
        r.at(ram::fade_both_seen, k) = r.at(ram::side_confirmed, k).get();
    }
    r.at(ram::element_fades, 1) = s.alpha().get();
    update(r, s);
}

// The tag chooses which published fade to follow: 0 for confirm_fade_element_0, 1 for
// confirm_fade_element_both. Other tags keep their alpha but are still updated.
template <const routine_id& Id>
void inverse_fade_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    if (t == 0 || t == 1) {
        // The complement is cut back to eight bits, so the two alphas add up to 255: a published
        // fade of 200 (0xC8) gives 55 (0x37) here. One image therefore fades in exactly as the
        // other fades out.
        s.alpha() = static_cast<uint8_t>(~r.at(ram::element_fades, static_cast<uint32_t>(t)).get());
    }
    update(r, s);
}

template <const routine_id& Id, uint32_t Side>
void pak_request_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    // pak_request_changed is a one-shot signal, set to 1 by the pak handlers whenever they change
    // the request. Clearing it here makes the script start once per change; left set, the script
    // would be started again on every run.
    if (r.at(ram::pak_request_changed, Side) == 1) {
        r.at(ram::pak_request_changed, Side) = 0;
        r.call(frontend::fn::start_sprite_script, s.addr(),
               pak_request(r, Side) != 0 ? ram::pak_request_script_on : ram::pak_request_script_off);
    }
    update(r, s);
}

// Tag 0 takes sprite 41 with palette 178 and tag 1 sprite 42 with palette 179. Other tags are left
// untouched.
void side_badge_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_badge_routine);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    if (t == 0 || t == 1) {
        r.call(engine::fn::set_sprite_by_id, s.addr(), uint8_t(t == 1 ? 42 : 41));
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{badge_bank}, uint32_t(t == 1 ? 179 : 178));
    }
}

// Seen is a template argument so that each marker has its own remembered byte. If two markers
// shared one, the first to run would store the new confirm state and the second would no longer be
// given the old one.
template <const routine_id& Id, const global<uint8_t>& Seen>
void confirm_watch_side0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    r.call(fn::watch_side0_confirm_a, s.addr(), Seen(rdram).get());
    Seen(rdram) = r.at(ram::side_confirmed, 0).get();
    update_still(r, s);
}

// The two-sided form of confirm_watch_side0: both remembered flags go to the watch call before
// either is refreshed from side_confirmed.
template <const routine_id& Id, const global_array<uint8_t, 2>& Seen>
void confirm_watch_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    r.call(fn::watch_side1_confirm_a, s.addr(), r.at(Seen, 0).get(), r.at(Seen, 1).get());
    for (uint32_t k = 0; k < sides; k++) {
        r.at(Seen, k) = r.at(ram::side_confirmed, k).get();
    }
    update_still(r, s);
}

// Flag 1 and flag 0 each their image and place; another value changes nothing.
void pak_data_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_data_marker);
    const sprite_record s = sprite_of(r);
    // Any tag other than 0 counts as side 1, so the side can index the two-entry flags without a
    // further check.
    const uint32_t side = side_of_tag(tag(r, s));
    const uint8_t flag = r.at(ram::side_pak_data, side);
    if (flag != 0 && flag != 1) {
        return;
    }
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint8_t(flag == 1 ? 49 : 47));
    // Each side has three entries in the position tables, and this routine uses the first for flag
    // 0 and the third for flag 1. Side 0 thus reads entry 0 or 2, and side 1 entry 3 or 5.
    const uint32_t index = 3 * side + (flag == 1 ? 2 : 0);
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{r.at(ram::pak_data_marker_x, index).get()},
           int32_t{r.at(ram::pak_data_marker_y, index).get()});
}

// Both sides share red 0 and blue 255 and differ only in green, 69 for tag 0 and 190 for tag 1.
// The layer is set as well, 8 or 9, so the two sprites do not share one.
void side_colour_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_colour_routine);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    if (t == 0 || t == 1) {
        s.red() = 0;
        s.green() = t == 0 ? 69 : 190;
        s.blue() = 255;
        s.layer() = t == 0 ? 8 : 9;
    }
    r.ret(0);
}

// The number of one of the side's two ratings or their mean (index d: side d / 3, rating
// d mod 3), 0 while the side's choice is not complete; a larger index ends here.
void team_rating_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_rating_number);
    const sprite_record s = step_sprite(r);
    // The element's place among the six comes from the motion record's index, not from the
    // sprite's tag as in most routines here.
    const uint16_t d = r.view<sprite_motion>(s.motion_record()).index();
    if (d > 5) [[unlikely]] {
        r.fatal("rating element %u is none of the six (two sides, three ratings)\n", d);
    }
    // Index 4, for example, is side 1 (4 / 3) and rating 1 (4 mod 3).
    const uint32_t side = d / 3u, rating = d % 3u;
    int32_t value = 0;
    // The team is looked up only once the side's choice is complete; until then value stays 0 and
    // a zero is shown.
    if (r.call<int32_t>(fn::side_choice_complete, int8_t(side)) != 0) {
        const uint8_t team = r.call<uint8_t>(fn::team_id_of_side, int8_t(side));
        // Each team has three consecutive bytes in the table, so rating 2 of team 7 is at offset 3
        // * 7 + 2 = 23.
        value = r.span<uint8_t>(ram::default_team_ratings.addr + 3u * team + rating, 1)[0];
    }
    value = value > highest_rating ? highest_rating : value;
    // Positions are pairs of signed 16-bit numbers, x then y: four bytes per rating and twelve per
    // side. Index 5 (side 1, rating 2) reads the pair at offset 12 + 8 = 20.
    const mem_span<int16_t> at = r.span<int16_t>(ram::rating_positions + 12 * side + 4 * rating, 2);
    // The number is set up in the owner task's element block; the sprite passed in serves only to
    // find that block and the index.
    r.call(scene3d::fn::init_element_style3, owner_elements(r, s), int32_t{at[0].get()}, int32_t{at[1].get()}, int32_t{rating_digits},
           int32_t{rating_style}, value);
}

void category_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::category_image_routine);
    const sprite_record s = sprite_of(r);
    const int8_t tg = tag(r, s);
    // The signed tag is widened before it becomes unsigned, so a tag of -1 turns into 0xFFFFFFFF
    // and fails the range check instead of slipping through as an index.
    r.require_index(static_cast<uint32_t>(int32_t{tg}), sides, "category image tag");
    const auto t = static_cast<uint32_t>(int32_t{tg});
    const int8_t c = current_category(r, t);
    // The category comes from game memory and is about to index a table, so a value outside the
    // screen's categories stops with a message naming the side and the value.
    if (!is_team_category(c)) [[unlikely]] {
        r.fatal("side %u's team category %d is none of the 0-%d the screen has\n", t, c, team_categories - 1);
    }
    // The image table holds one row of categories per side, side 0's row first, so category c of
    // side 1 is at categories + c.
    r.call(engine::fn::set_sprite_by_id, s.addr(), r.at(ram::category_images, ram::categories * t + static_cast<uint32_t>(c)).get());
}

void side_panel_position_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_panel_position_routine);
    const sprite_record s = sprite_of(r);
    // Both panels sit at height 162; tag 0 goes to x 56 and any other tag to x 233.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), tag(r, s) != 0 ? 233 : 56, 162);
    r.ret(0);
}

// Chooses an image, a palette and an image word from three small tables by the tag and the first
// settings byte. A tag other than 0 or 1 keeps all three indexes at 0.
void pad_config_icon_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pad_config_icon_routine);
    const sprite_record s = sprite_of(r);
    const int8_t cfg = r.view<match_setup_copy>(::us::ram::settings_block).signed_byte(0);
    const int8_t t = tag(r, s);
    // c indexes the images, p the palettes and w the image words. They start at 0, so a case not
    // handled below falls back to the first entry of each table.
    uint32_t c = 0, p = 0, w = 0;
    if (t == 0) {
        c = cfg == 8 ? 0 : 2;
        p = cfg == 8 ? 0 : 1;
    } else if (t == 1) {
        w = 1;
        // For tag 1, settings 0 to 3 and 8 give image entry 1 with palette entry 0, and 4 to 7
        // give image entry 5 with palette entry 1. The byte is signed, so negative values join the
        // first group, while values above 8 match neither and keep entry 0 for both.
        if (cfg < 4 || cfg == 8) {
            c = 1;
        } else if (cfg <= 7) {
            c = 5;
            p = 1;
        }
    }
    r.call(engine::fn::set_sprite_image, s.addr(), uint32_t{19}, uint32_t{r.at(ram::pad_icon_images, c).get()});
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{9}, uint32_t{r.at(ram::pad_icon_palettes, p).get()});
    set_image_word(r, s, r.at(ram::pad_icon_words, w));
    r.ret(0);
}

// The emblem of the side's team (tags 0 and 1 side 0, 2 and 3 side 1), recorded for the later
// screens by its tag.
void team_emblem_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_emblem_element);
    const sprite_record s = sprite_of(r);
    const int8_t d = tag(r, s);
    // Tags 2 and 3 belong to side 1 and everything below to side 0, so this is not the rule of
    // side_of_tag, where tag 1 already means side 1.
    const auto k = int8_t(d > 1 ? 1 : 0);
    const auto first = r.call<uint8_t>(fn::category_first_index, k);
    r.call(fn::func_802A81A4_ovl_456470, k);
    const auto item = r.call<uint8_t>(fn::category_neighbour, k, int8_t{0});
    // The image word depends on the tag, not the side: tags 1 and 3 share entry 4, tag 2 uses
    // entry 1 and any other tag entry 0.
    const uint32_t i = d == 1 || d == 3 ? 4 : d == 2 ? 1 : 0;
    set_image_word(r, s, r.at(ram::emblem_image_words, i));
    // The emblem table is indexed by the category's first index plus the item that
    // category_neighbour gives for offset 0. The sum is cut to eight bits, as the game's byte
    // arithmetic needs: 250 + 10 would read entry 4.
    const uint8_t e = r.span<uint8_t>(frontend::ram::emblem_images + uint8_t(first + item), 1)[0];
    r.call(engine::fn::set_sprite_image, s.addr(), uint32_t{10}, uint32_t{e});
    r.call(fn::record_marker_position, s.addr(), uint8_t{10}, e, uint8_t{0});
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), -1, -6);
}

// The side's message element shows the pak operation's stage while one is under way.
template <const routine_id& Id, uint32_t Side>
void pak_message_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = step_sprite(r);
    // Entry 3 is the message for a side with no operation under way. It also stands when the side
    // is busy but the level is none of 1 to 3, for instance after the level has returned to 0.
    uint32_t entry = ram::pak_message_entries[Side][3];
    if (r.at(ram::pak_busy, Side) == 1) {
        switch (frontend::ram::menu_level_1(rdram)) {
        case level_finding: entry = ram::pak_message_entries[Side][0]; break;
        case level_error: entry = ram::pak_message_entries[Side][1]; break;
        case level_loading: entry = ram::pak_message_entries[Side][2]; break;
        default: break;
        }
    }
    // The element is set up again from the table on every run, so a change of level shows without
    // any signal from the pak steps.
    r.call(scene3d::fn::init_elements_from_table, owner_elements(r, s), entry, 1u);
    update(r, s);
}

template <const routine_id& Id, uint32_t Side>
void pak_busy_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = step_sprite(r);
    // The marker shows for levels below 3, level 0 included, and goes once pak_load_data_step sets
    // level 3. When the level later drops back to 0, only pak_busy can keep it hidden.
    const bool busy = r.at(ram::pak_busy, Side) == 1 && frontend::ram::menu_level_1(rdram) < level_loading;
    r.call(busy ? engine::fn::show_sprite : engine::fn::hide_sprite, s.addr());
    update(r, s);
}

void side_palette_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_palette_routine);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    // The tag indexes the two arrays below, so anything outside 0 to 2 leaves before the lookup
    // and the sprite keeps its palette and image.
    if (t < 0 || t > 2) {
        return;
    }
    // Tag 0 takes code 179 and tag 1 code 178, the reverse of side_badge_routine, so the two
    // routines cannot share one table.
    constexpr uint32_t codes[3] = {179, 178, 180};
    constexpr uint32_t words[3] = {0x801C0774, 0x801C07C8, 0x801C081C};
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{badge_bank}, codes[t]);
    set_image_word(r, s, words[t]);
}

void side_tint_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_tint_routine);
    const sprite_record s = sprite_of(r);
    const int8_t t = tag(r, s);
    struct tint {
        uint8_t red, green, blue;
        uint32_t word;
    };
    constexpr tint tints[3] = {{105, 0, 0, 0x801C0870}, {5, 0, 240, 0x801C08D0}, {25, 120, 0, 0x801C0930}};
    // Tags 0 and 1 have their own tint and every other tag, negative ones included, takes the
    // third, so the index stays in range without a check.
    const tint& c = tints[t == 0 ? 0 : t == 1 ? 1 : 2];
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
    set_image_word(r, s, c.word);
    r.ret(0);
}

// One slide per request: the event becomes 5 or 6 once the slide is started.
template <const routine_id& Id, uint32_t Side>
void slide_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_of(r);
    // A reference into game memory, not a copy: the comparison in the loop reads the current
    // event, and the assignment is seen by the other code that uses side_events.
    mem_ref<uint16_t> event = r.at(ram::side_events, Side);
    for (uint16_t request : {uint16_t{1}, uint16_t{2}}) {
        // Only an event of exactly 1 or 2 starts a slide, the values slide_side_panel writes when
        // the event was 0. Once started, event 1 has become 5, so the second pass of the loop does
        // not match it.
        if (event == request) {
            // The position goes back to 0, 0 before the motion script starts, so an earlier
            // slide's end position is not carried into the new one.
            r.call(frontend::fn::set_fe_sprite_position, s.addr(), 0, 0);
            r.call(frontend::fn::start_sprite_motion_script, s.addr(), ram::slide_scripts[Side][request - 1], 0u);
            // Marks the request as taken. Without it the event would still match on the next run,
            // and the slide would be reset and started again each time.
            event = static_cast<uint16_t>(event | slide_started);
        }
    }
    update(r, s);
}

} // namespace

// Pairs every routine id of this group with its implementation for the section. A template
// instance names its id twice, as the entry's name and as its Id argument, and the two must match.
routine_table team_select_element_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_not_match_mode_12),
        US_ROUTINE(set_attr_10_routine),
        US_TEMPLATE_ROUTINE(fixed_image_routine_a, fixed_image_routine<fn::fixed_image_routine_a, 0x803E5F78>),
        US_TEMPLATE_ROUTINE(fixed_image_routine_b, fixed_image_routine<fn::fixed_image_routine_b, 0x803E5F84>),
        US_TEMPLATE_ROUTINE(fixed_image_routine_c, fixed_image_routine<fn::fixed_image_routine_c, 0x803E5EAC>),
        US_TEMPLATE_ROUTINE(side_image_routine_a, side_image_routine<fn::side_image_routine_a, 0x803E5ED0, 0x803E5EDC>),
        US_TEMPLATE_ROUTINE(side_image_routine_b, side_image_routine<fn::side_image_routine_b, 0x801C13F8, 0x801C1470>),
        US_TEMPLATE_ROUTINE(side_image_routine_c, side_image_routine<fn::side_image_routine_c, 0x801C1218, 0x801C1308>),
        US_ROUTINE(kit_image_routine),
        US_TEMPLATE_ROUTINE(pad_mode_script_routine_a,
                            pad_mode_script_routine<fn::pad_mode_script_routine_a, ram::side1_second_script_b, ram::side1_first_script_b>),
        US_TEMPLATE_ROUTINE(pad_mode_script_routine_b,
                            pad_mode_script_routine<fn::pad_mode_script_routine_b, ram::side1_second_script_a, ram::side1_first_script_a>),
        US_TEMPLATE_ROUTINE(pad_mode_script_routine_c,
                            pad_mode_script_routine<fn::pad_mode_script_routine_c, ram::side1_second_script_a, ram::side1_first_script_a>),
        US_ROUTINE(confirm_fade_element_0),
        US_ROUTINE(confirm_fade_element_both),
        US_TEMPLATE_ROUTINE(inverse_fade_element_a, inverse_fade_element<fn::inverse_fade_element_a>),
        US_TEMPLATE_ROUTINE(inverse_fade_element_b, inverse_fade_element<fn::inverse_fade_element_b>),
        US_TEMPLATE_ROUTINE(pak_request_marker_0, pak_request_marker<fn::pak_request_marker_0, 0>),
        US_TEMPLATE_ROUTINE(pak_request_marker_1, pak_request_marker<fn::pak_request_marker_1, 1>),
        US_ROUTINE(side_badge_routine),
        US_TEMPLATE_ROUTINE(confirm_watch_element_a, confirm_watch_side0<fn::confirm_watch_element_a, ram::watch_a_seen>),
        US_TEMPLATE_ROUTINE(confirm_watch_element_b, confirm_watch_side0<fn::confirm_watch_element_b, ram::watch_b_seen>),
        US_TEMPLATE_ROUTINE(confirm_watch_element_c, confirm_watch_side1<fn::confirm_watch_element_c, ram::watch_c_seen>),
        US_TEMPLATE_ROUTINE(confirm_watch_element_d, confirm_watch_side1<fn::confirm_watch_element_d, ram::watch_d_seen>),
        US_ROUTINE(pak_data_marker),
        US_ROUTINE(side_colour_routine),
        US_ROUTINE(team_rating_number),
        US_ROUTINE(category_image_routine),
        US_ROUTINE(side_panel_position_routine),
        US_ROUTINE(pad_config_icon_routine),
        US_ROUTINE(team_emblem_element),
        US_TEMPLATE_ROUTINE(pak_message_element_0, pak_message_element<fn::pak_message_element_0, 0>),
        US_TEMPLATE_ROUTINE(pak_message_element_1, pak_message_element<fn::pak_message_element_1, 1>),
        US_TEMPLATE_ROUTINE(pak_busy_marker_0a, pak_busy_marker<fn::pak_busy_marker_0a, 0>),
        US_TEMPLATE_ROUTINE(pak_busy_marker_0b, pak_busy_marker<fn::pak_busy_marker_0b, 0>),
        US_TEMPLATE_ROUTINE(pak_busy_marker_1a, pak_busy_marker<fn::pak_busy_marker_1a, 1>),
        US_TEMPLATE_ROUTINE(pak_busy_marker_1b, pak_busy_marker<fn::pak_busy_marker_1b, 1>),
        US_ROUTINE(side_palette_routine),
        US_ROUTINE(side_tint_routine),
        US_TEMPLATE_ROUTINE(slide_element_0, slide_element<fn::slide_element_0, 0>),
        US_TEMPLATE_ROUTINE(slide_element_1, slide_element<fn::slide_element_1, 1>),
    };
    return {section, table};
}

} // namespace us::screens::s41
