// The routines the title screen's sprite scripts call: initialisers (a0 = the sprite, returning
// 0 so the script goes on) and per-frame steps of sprite tasks (a0 = the task, a1 = the sprite)
// for the ten logo pieces, the figure, two scrolling banners, the frame and slide, the eight menu
// items with their labels, the cursor, the caption and the notice.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Drives the title screen's sprites from state in shared RAM, not from anything a sprite keeps
// between calls beyond its own record. The logo pieces follow phase bits that advance_title_timers
// sets. The rest follow the returning, shown and ready flags, plus the cursor and its moved flag,
// which the menu step rewrites on each pass. Scripts call the initialisers to place and colour a
// sprite. The per-frame steps then adjust it and hand it to update, unless a notice sprite ends
// its own task. setup_title_screen has to settle title_returning before it creates the graphic,
// since nearly every initial alpha and position depends on it.
constexpr uint32_t front_end_library_section = 22;

// Phase bits of a logo piece.
constexpr uint8_t phase_fly = 0x01;
// Phase bits accumulate and are not cleared until init_title_state, so a finished piece holds
// 0x1F. A test for one stage must therefore also check that the next bit is still absent, which is
// what between does.
constexpr uint8_t phase_flash = 0x02;
constexpr uint8_t phase_glow = 0x04;
constexpr uint8_t phase_settle = 0x08;
constexpr uint8_t phase_done = 0x10;
// The ten pieces start 10 frames apart, so piece 9 is the last to reach every phase: glow at frame
// 120, settle at 160 and done at 200. Its bits therefore tell when the whole logo has got that
// far.
constexpr uint32_t last_piece = 9;
// Codes the intro's scripts wait for on the sync halfword.
constexpr int16_t sync_flash = 16;
// These codes go out through fe_stage in rising order as the last piece advances: 16, then 32,
// then 48.
constexpr int16_t sync_glow = 32;
constexpr int16_t sync_settle = 48;

constexpr uint16_t title_palette_bank = 35;
// The selected label's palette number happens to equal the bank number above. They are separate
// arguments of set_sprite_palette and can change independently.
constexpr uint16_t label_palette_selected = 35;
constexpr uint16_t label_palette_other = 36;
constexpr uint16_t item_image_group = 41;
// Despite their name these two values are written to the sprite's layer field, 9 during the intro
// and 6 once the menu is shown.
constexpr uint8_t frame_attribute_settled = 6;
constexpr uint8_t frame_attribute_intro = 9;
constexpr uint8_t figure_alpha = 204;
// The four C buttons are the low four bits of the N64 button halfword.
constexpr uint16_t c_buttons = 0x000F;
constexpr uint32_t figure_idle_request = 0x1;

// init_title_state seeds the same start positions (99, 147 and 47, 93) from its own constants, so
// a change here has to be made there too or the first pass starts elsewhere.
constexpr int16_t banner_h_start = 99;
// The limit is tested before the decrement, so x still goes from -15 to -16 and only the following
// step restarts at 99.
constexpr int16_t banner_h_last = -15;
constexpr int16_t banner_h_y = 147;
constexpr int16_t banner_v_x = 47;
constexpr int16_t banner_v_start = 93;
constexpr int16_t banner_v_end = 180;

// Set by setup_title_screen when the looping sound is already playing, and unchanged by the
// sprites, so all of them agree on which kind of arrival this is.
bool returning(uint8_t* rdram) { return ram::title_returning(rdram) == 1; }
// title_save_cursor clears the flag at the start of each menu pass and the input handlers may set
// it again in the same pass. It thus stays up until the next pass, and a sprite step sees it
// whether its task runs before or after the menu's.
bool moved(uint8_t* rdram) { return ram::title_moved(rdram) == 1; }

struct point {
    int16_t x, y;
};
// An entry is two signed halfwords, x then y, so entry 3 lies at table + 12. The index is checked
// first because the span is built from a raw address.
point table_point(const routine& r, uint32_t table, uint32_t count, uint32_t i) {
    r.require_index(i, count, "position table entry");
    const mem_span<int16_t> xy = r.span<int16_t>(table + 4 * i, 2);
    return {xy[0], xy[1]};
}
void place(const routine& r, const sprite_record& s, point p) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), p.x, p.y);
}
void place_from(const routine& r, const sprite_record& s, uint32_t table, uint32_t count, uint32_t i) {
    place(r, s, table_point(r, table, count, i));
}

// The result has passed through the mode-to-item table, whose values run from 0 to 7 and which
// gives 0 for an unknown mode, so it fits the tables of eight items.
int8_t item_code(const routine& r, uint8_t item) { return r.call<int8_t>(fn::title_item_code, item); }
// The code is sign-extended before it becomes an index, so -1 would turn into 0xFFFFFFFF and not
// into a believable 255.
uint8_t by_code(const routine& r, const global_array<uint8_t, ram::title_items>& table, int8_t code) {
    return r.at(table, static_cast<uint32_t>(static_cast<int32_t>(code)));
}

// Steps call this last, so that the position, alpha and draw state they have just written are in
// the record when the sprite is updated. Hidden sprites go through it as well.
void update(const routine& r, const sprite_record& s) {
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

uint8_t phase_of(const routine& r, uint32_t piece) { return r.at(ram::title_piece_phases, piece); }
// True from the moment has is set until lacks is set. With phase_flash and phase_glow, piece 0
// matches at frames 20 to 29.
bool between(uint8_t phase, uint8_t has, uint8_t lacks) { return (phase & has) != 0 && (phase & lacks) == 0; }
// Clamps before adding, because the byte would wrap: 250 raised by 13 gives 255, not 7.
uint8_t rise(uint8_t alpha, uint8_t by) { return alpha > 255 - by ? 255 : static_cast<uint8_t>(alpha + by); }
// Stops at 0 in the same way: 21 lowered by 26 gives 0, not 251.
uint8_t fall(uint8_t alpha, uint8_t by) { return alpha <= by ? 0 : static_cast<uint8_t>(alpha - by); }

// Raises a flag for a script and returns 0. The scripts decide when the menu counts as shown or
// ready; the sprite steps only read the flags.
void flag_routine(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const global<uint8_t>& flag) {
    const routine r(rdram, ctx, id);
    flag(rdram) = 1;
    r.ret(0);
}
void title_is_first_arrival(uint8_t* rdram, recomp_context* ctx) {
    // Here the return value is an answer for the script, 1 on a first arrival and 0 on a return,
    // not the usual constant 0.
    routine(rdram, ctx, fn::title_is_first_arrival).ret(returning(rdram) ? 0 : 1);
}
void title_mark_menu_shown(uint8_t* rdram, recomp_context* ctx) {
    flag_routine(rdram, ctx, fn::title_mark_menu_shown, ram::title_menu_shown);
}
void title_mark_menu_ready(uint8_t* rdram, recomp_context* ctx) {
    flag_routine(rdram, ctx, fn::title_mark_menu_ready, ram::title_menu_ready);
}

void title_request_idle_anim(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_request_idle_anim);
    // Several sprites can run the same script, so only sprite 0 raises the request. It stays
    // pending until figure 0 is visible and handles it in title_figure_step.
    if (index_of(r, r.arg<sprite_record>()) == 0) {
        r.call(frontend::fn::set_fe_flag_b, figure_idle_request);
    }
    r.ret(0);
}
void request_figure(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t request) {
    const routine r(rdram, ctx, id);
    if (index_of(r, r.arg<sprite_record>()) == 0) {
        // A single byte holds the request, so a later one replaces an earlier one that figure 1
        // has not yet consumed.
        ram::title_figure_request(rdram) = request;
    }
    r.ret(0);
}
void title_request_anim_1(uint8_t* rdram, recomp_context* ctx) { request_figure(rdram, ctx, fn::title_request_anim_1, 1); }
void title_request_anim_2(uint8_t* rdram, recomp_context* ctx) { request_figure(rdram, ctx, fn::title_request_anim_2, 2); }
void title_request_anim_8(uint8_t* rdram, recomp_context* ctx) { request_figure(rdram, ctx, fn::title_request_anim_8, 8); }

// Logo pieces.

void place_piece(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    // The sprite's index is the piece number, which ties it to the same entry in the position
    // tables and the phase array.
    place_from(r, s, table, ram::title_pieces, index_of(r, s));
    r.ret(0);
}
void title_piece_place_start(uint8_t* rdram, recomp_context* ctx) {
    place_piece(rdram, ctx, fn::title_piece_place_start, ram::piece_start_positions);
}
void title_piece_place_end(uint8_t* rdram, recomp_context* ctx) {
    place_piece(rdram, ctx, fn::title_piece_place_end, ram::piece_end_positions);
}

void title_piece_fly_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_piece_fly_step);
    const sprite_record s = step_sprite(r);
    const uint8_t piece = index_of(r, s);
    const uint8_t phase = phase_of(r, piece);
    // Equality, not a bit test: it holds only for the 10 frames before the flash bit arrives. At
    // 13 a step, an alpha that starts at 0 reaches 130, and the fall of 26 a step below clears it
    // in 5.
    if (phase == phase_fly) {
        s.alpha() = rise(s.alpha(), 13);
    }
    if (between(phase, phase_flash, phase_glow)) {
        s.alpha() = fall(s.alpha(), 26);
    }
    // Every piece tests the last piece's phase, not its own, so the code is posted at frames 120
    // to 159, when all ten have begun to glow. Posting it repeatedly just writes the same value.
    if (between(phase_of(r, last_piece), phase_glow, phase_settle)) {
        ram::fe_stage(rdram) = sync_flash;
    }
    const point end = table_point(r, ram::piece_end_positions, ram::title_pieces, piece);
    // The flight goes towards smaller x and larger y. Once both coordinates have reached or passed
    // the end, the piece is pinned to the exact end point, which removes any overshoot, and
    // relative_to_parent is cleared while the other motion flags are kept.
    if (s.x() <= end.x && s.y() >= end.y) {
        place(r, s, end);
        r.call(frontend::fn::mask_motion_flags, s.motion_record().get(), ~motion_flag::relative_to_parent);
    }
    update(r, s);
}

void title_piece_flash_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_piece_flash_step);
    const sprite_record s = step_sprite(r);
    const uint8_t phase = phase_of(r, index_of(r, s));
    // The flash rises while the flying image fades, on the same 10 frames: nine steps of 26 give
    // 234 and the tenth clamps to 255. It then fades out during the glow phase.
    if (between(phase, phase_flash, phase_glow)) {
        s.alpha() = rise(s.alpha(), 26);
    }
    if (between(phase, phase_glow, phase_settle)) {
        s.alpha() = fall(s.alpha(), 26);
    }
    // Settle without done on the last piece, frames 160 to 199, so the second code follows
    // directly after the first one's window.
    if ((phase_of(r, last_piece) & (phase_settle | phase_done)) == phase_settle) {
        ram::fe_stage(rdram) = sync_glow;
    }
    update(r, s);
}

void title_piece_set_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_piece_set_image);
    const sprite_record s = r.arg<sprite_record>();
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{r.at(ram::piece_glow_images, index_of(r, s))});
    r.ret(0);
}

void title_piece_glow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_piece_glow_step);
    const sprite_record s = step_sprite(r);
    const uint8_t phase = phase_of(r, index_of(r, s));
    // The glow phase lasts 40 frames and a rise of 7 needs 37 steps from 0 to 255, so the glow
    // peaks just before it starts to fall.
    if (between(phase, phase_glow, phase_settle)) {
        s.alpha() = rise(s.alpha(), 7);
    }
    if (between(phase, phase_settle, phase_done)) {
        s.alpha() = fall(s.alpha(), 7);
    }
    // No upper bound is needed here: done is the final phase, so the code keeps being posted for
    // as long as this step runs.
    if ((phase_of(r, last_piece) & phase_done) != 0) {
        ram::fe_stage(rdram) = sync_settle;
    }
    update(r, s);
}

void title_piece_settle_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_piece_settle_step);
    const sprite_record s = step_sprite(r);
    const uint8_t phase = phase_of(r, index_of(r, s));
    // A return skips the fade. The phase timers restart from 0 on every setup, so relying on them
    // would leave the settled pieces transparent at first.
    if (returning(rdram)) {
        s.alpha() = 255;
    } else if ((phase & phase_settle) != 0) {
        // Rises by 7 a step during the 40 settle frames, then is forced to 255 when done arrives,
        // whatever alpha it had reached.
        s.alpha() = (phase & phase_done) != 0 ? uint8_t{255} : rise(s.alpha(), 7);
    } else if ((phase & phase_done) != 0) {
        s.alpha() = 255;
    }
    update(r, s);
}

// The whole logo fades in with the last piece only: from frame 160 in steps of 7, and fully opaque
// from frame 200. On a return it is opaque at once.
void title_logo_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_logo_step);
    const sprite_record s = step_sprite(r);
    const uint8_t last = phase_of(r, last_piece);
    if (returning(rdram)) {
        s.alpha() = 255;
    } else {
        if ((last & (phase_settle | phase_done)) == phase_settle) {
            s.alpha() = rise(s.alpha(), 7);
        }
        if ((last & phase_done) != 0) {
            s.alpha() = 255;
        }
    }
    update(r, s);
}

// The figure, the banners and the frame appear once the intro has shown the menu, or on a return
// once its scripts have made it ready.
bool menu_visible(uint8_t* rdram) {
    return returning(rdram) ? ram::title_menu_ready(rdram) != 0 : ram::title_menu_shown(rdram) != 0;
}
// Changes only the draw state. The sprite's task goes on, so a hidden sprite can show itself again
// in a later step.
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? draw_state_sprite : draw_state_hidden; }

// Sets up two copies of the figure: sprite 1 with grey 140 and sort key 16, sprite 0 at full
// brightness with sort key 32. A sprite with another index keeps its order, colour and script and
// gets only the starting alpha.
void init_title_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_figure);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t index = index_of(r, s);
    const auto set_up = [&](uint16_t order, uint8_t grey, uint32_t script) {
        s.sort_key() = order;
        place(r, s, {0, 8});
        s.red() = grey;
        s.green() = grey;
        s.blue() = grey;
        r.call(frontend::fn::start_sprite_script, s.addr(), script);
    };
    if (index == 1) {
        set_up(16, 140, ram::figure_script_dim);
    } else if (index == 0) {
        set_up(32, 255, ram::figure_script_bright);
    }
    s.alpha() = returning(rdram) ? figure_alpha : 0;
    r.ret(0);
}

void title_figure_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_figure_step);
    const sprite_record s = step_sprite(r);
    // Returning early leaves the animation requests untouched, so one made while the figure is
    // hidden is handled once it appears.
    if (!menu_visible(rdram)) {
        set_visible(s, false);
        update(r, s);
        return;
    }
    set_visible(s, true);
    if (!returning(rdram)) {
        // Fades in by 2 a step, so from 0 it takes 102 steps to reach 204 exactly, and then holds
        // there.
        s.alpha() = s.alpha() < figure_alpha ? static_cast<uint8_t>(s.alpha() + 2) : figure_alpha;
    }
    const uint8_t index = index_of(r, s);
    if (index == 0 && r.call(frontend::fn::test_fe_flag_b, figure_idle_request) != 0) {
        // All four C buttons held on controller 1 choose the special animation without a draw.
        const uint16_t held = r.at(ram::input_repeat_records, 0).held();
        if ((held & c_buttons) == c_buttons) {
            r.call(frontend::fn::start_sprite_script, s.addr(), ram::figure_script_special);
        } else {
            // A draw from 0 to 8, of which only 0 starts the random script; on the other eight
            // values the current script carries on.
            const uint8_t pick = r.call<uint8_t>(engine::fn::get_random_below_u16, uint16_t{9});
            ram::figure_random(rdram) = pick;
            if (pick == 0) {
                r.call(frontend::fn::start_sprite_script, s.addr(), ram::figure_script_random);
            }
        }
        // Cleared whatever the outcome, so that one request leads to one decision. Left set, it
        // would draw again on every frame.
        r.call(frontend::fn::mask_fe_flag_b, ~figure_idle_request);
    } else if (index == 1) {
        // Sprite 1 answers the numbered requests: 8 starts the special script and 2 the random
        // one. Any other value starts nothing, and the byte goes back to 0 in each case.
        const uint8_t request = ram::title_figure_request(rdram);
        if (request == 8) {
            r.call(frontend::fn::start_sprite_script, s.addr(), ram::figure_script_special);
        } else if (request == 2) {
            r.call(frontend::fn::start_sprite_script, s.addr(), ram::figure_script_random);
        }
        ram::title_figure_request(rdram) = 0;
    }
    update(r, s);
}

void set_colour(const routine& r, const sprite_record& s, uint32_t table, uint8_t cursor) {
    r.require_index(cursor, ram::title_items, "colour table entry");
    // Three bytes per menu item, red, green and blue, so the colour for cursor 5 starts at table +
    // 15.
    const mem_span<uint8_t> rgb = r.span<uint8_t>(table + 3 * cursor, 3);
    r.call(engine::fn::set_sprite_rgb, s.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
}

// Used both as a script initialiser and by title_banner_step after a cursor move. The image is
// looked up through the item code but the colour by the cursor itself, so the two kinds of table
// are ordered differently. It also puts the scroll back to its start.
void refresh_title_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_title_banner);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t cursor = ram::title_cursor(rdram);
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{by_code(r, ram::banner_images, item_code(r, cursor))});
    const uint8_t index = index_of(r, s);
    if (index == 0) {
        ram::title_banner_h_x(rdram) = banner_h_start;
        ram::title_banner_h_y(rdram) = banner_h_y;
        place(r, s, {banner_h_start, banner_h_y});
        set_colour(r, s, ram::banner_h_colours, cursor);
    } else if (index == 1) {
        ram::title_banner_v_x(rdram) = banner_v_x;
        ram::title_banner_v_y(rdram) = banner_v_start;
        place(r, s, {banner_v_x, banner_v_start});
        set_colour(r, s, ram::banner_v_colours, cursor);
    }
    r.ret(0);
}

void init_title_alpha(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_alpha);
    r.arg<sprite_record>().alpha() = returning(rdram) ? 255 : 0;
    r.ret(0);
}

void title_banner_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_banner_step);
    const sprite_record s = step_sprite(r);
    // Checked before visibility, so a banner that is still hidden already has the right image and
    // colour when it appears.
    if (moved(rdram)) {
        r.call(fn::refresh_title_banner, s.addr());
    }
    if (menu_visible(rdram)) {
        set_visible(s, true);
        if (!returning(rdram)) {
            // The test against 254 keeps the byte from wrapping: 252 goes to 254, then to 255, and
            // stays there.
            s.alpha() = s.alpha() < 254 ? static_cast<uint8_t>(s.alpha() + 2) : uint8_t{255};
        }
        const uint8_t index = index_of(r, s);
        if (index == 0) {
            const mem_ref<int16_t> x = ram::title_banner_h_x(rdram);
            // The position lives in shared RAM and moves one pixel a step, from 99 down to -16,
            // before it starts again. The step after a cursor move already shows 98 in the same
            // call, since the refresh runs first.
            x = x < banner_h_last ? banner_h_start : static_cast<int16_t>(x - 1);
            place(r, s, {x, banner_h_y});
        } else if (index == 1) {
            const mem_ref<int16_t> y = ram::title_banner_v_y(rdram);
            // Scrolls the other way, from 93 up to and including 180, then back to 93.
            y = y < banner_v_end ? static_cast<int16_t>(y + 1) : banner_v_start;
            place(r, s, {banner_v_x, y});
        }
    } else {
        set_visible(s, false);
    }
    update(r, s);
}

// Indexed by the cursor directly, not by the item code that the image tables use.
void set_frame_palette(const routine& r, const sprite_record& s) {
    const uint8_t code = r.at(ram::frame_palettes, ram::title_cursor(r.rdram()));
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), title_palette_bank, uint16_t{code});
}

void init_title_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_frame);
    const sprite_record s = r.arg<sprite_record>();
    set_frame_palette(r, s);
    // A first arrival starts the frame on the intro layer at alpha 204; title_frame_step later
    // moves it to the settled layer and brings it up to 255.
    s.layer() = returning(rdram) ? frame_attribute_settled : frame_attribute_intro;
    s.alpha() = returning(rdram) ? 255 : figure_alpha;
    r.ret(0);
}

void title_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_frame_step);
    const sprite_record s = step_sprite(r);
    // Unlike the figure and banners, the frame is visible from the start of a first arrival. It is
    // hidden only on a return, until the menu is ready.
    if (returning(rdram) && ram::title_menu_ready(rdram) == 0) {
        set_visible(s, false);
    } else {
        set_visible(s, true);
        // The switch to the settled layer waits for the menu to be shown. Alpha then rises by 1 a
        // step, 51 steps from 204 to 255.
        if (!returning(rdram) && ram::title_menu_shown(rdram) == 1) {
            s.layer() = frame_attribute_settled;
            s.alpha() = rise(s.alpha(), 1);
        }
        if (moved(rdram)) {
            set_frame_palette(r, s);
        }
    }
    update(r, s);
}

// A return places the sprite at rest at the origin with relative_to_parent cleared. A first
// arrival starts it at -200, 200 with the flag set.
void init_title_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_slide);
    const sprite_record s = r.arg<sprite_record>();
    if (returning(rdram)) {
        place(r, s, {0, 0});
        r.call(frontend::fn::mask_motion_flags, s.motion_record().get(), ~motion_flag::relative_to_parent);
    } else {
        place(r, s, {-200, 200});
        r.call(frontend::fn::set_motion_flags, s.motion_record().get(), motion_flag::relative_to_parent);
    }
    r.ret(0);
}

// Menu items.

void place_title_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_title_item);
    const sprite_record s = r.arg<sprite_record>();
    place_from(r, s, ram::item_positions, ram::title_items, index_of(r, s));
    r.ret(0);
}

// The sprite's index is turned into an item code before the table is read, so the table must be in
// code order, while the position tables are in plain item order. The byte found is a complete
// sprite id.
void item_image_by_id(uint8_t* rdram, recomp_context* ctx, const routine_id& id,
                      const global_array<uint8_t, ram::title_items>& table) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t image = by_code(r, table, item_code(r, index_of(r, s)));
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{image});
    r.ret(0);
}
// Same lookup, but the byte found is an image number within group 41, not a sprite id.
void item_image_of_group(uint8_t* rdram, recomp_context* ctx, const routine_id& id,
                         const global_array<uint8_t, ram::title_items>& table) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t entry = by_code(r, table, item_code(r, index_of(r, s)));
    r.call(engine::fn::set_sprite_image, s.addr(), item_image_group, uint16_t{entry});
    r.ret(0);
}
void set_title_item_image_1(uint8_t* rdram, recomp_context* ctx) {
    item_image_by_id(rdram, ctx, fn::set_title_item_image_1, ram::item_images_1);
}
void set_title_item_image_2(uint8_t* rdram, recomp_context* ctx) {
    item_image_of_group(rdram, ctx, fn::set_title_item_image_2, ram::item_images_2);
}
void set_title_item_image_3(uint8_t* rdram, recomp_context* ctx) {
    item_image_of_group(rdram, ctx, fn::set_title_item_image_3, ram::item_images_3);
}
void set_title_item_image_4(uint8_t* rdram, recomp_context* ctx) {
    item_image_of_group(rdram, ctx, fn::set_title_item_image_4, ram::item_images_4);
}
void set_title_item_image_5(uint8_t* rdram, recomp_context* ctx) {
    item_image_by_id(rdram, ctx, fn::set_title_item_image_5, ram::item_images_5);
}

void start_title_item_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_title_item_motion);
    const sprite_record s = r.arg<sprite_record>();
    // The table holds one script address per item, indexed by the sprite's own index without the
    // item code.
    const uint32_t script = r.at(ram::item_motion_scripts, index_of(r, s));
    r.call(frontend::fn::start_sprite_motion_script, s.addr(), script, uint32_t{0});
    r.ret(0);
}

void set_label_palette(const routine& r, const sprite_record& s) {
    // Each label compares itself with the cursor, so after a move the old label drops back and the
    // new one lights up without consulting the previous cursor.
    const bool selected = index_of(r, s) == ram::title_cursor(r.rdram());
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), title_palette_bank,
           selected ? label_palette_selected : label_palette_other);
}

void init_title_item_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_item_label);
    const sprite_record s = r.arg<sprite_record>();
    place_from(r, s, ram::label_positions, ram::title_items, index_of(r, s));
    set_label_palette(r, s);
    r.ret(0);
}

void title_item_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_item_label_step);
    const sprite_record s = step_sprite(r);
    if (moved(rdram)) {
        set_label_palette(r, s);
    }
    update(r, s);
}

void place_title_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_title_cursor);
    // Uses the cursor as index, since there is one cursor sprite for all items. Reading the items'
    // own position table keeps it aligned with them.
    place_from(r, r.arg<sprite_record>(), ram::item_positions, ram::title_items, ram::title_cursor(rdram));
    r.ret(0);
}

void title_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_cursor_step);
    const sprite_record s = step_sprite(r);
    if (moved(rdram)) {
        // A move jumps straight to the new item and restarts the motion script. Alpha is not
        // reset, so a fade-in that is under way simply continues.
        place_from(r, s, ram::item_positions, ram::title_items, ram::title_cursor(rdram));
        r.call(frontend::fn::start_sprite_motion_script, s.addr(), ram::cursor_motion_script, uint32_t{0});
    }
    s.alpha() = rise(s.alpha(), 1);
    update(r, s);
}

void set_caption(const routine& r, const sprite_record& s) {
    // The caption goes through the item code like the item images, so its table has to be in the
    // same code order.
    const uint8_t image = by_code(r, ram::caption_images, item_code(r, ram::title_cursor(r.rdram())));
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{image});
}

void init_title_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_caption);
    set_caption(r, r.arg<sprite_record>());
    r.ret(0);
}

void title_caption_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_caption_step);
    const sprite_record s = step_sprite(r);
    if (moved(rdram)) {
        set_caption(r, s);
    }
    s.alpha() = rise(s.alpha(), 1);
    update(r, s);
}

// The notice.

constexpr uint8_t notice_1 = 1;
constexpr uint8_t notice_2 = 2;
// The notice graphic decides how many sprites it has; the positions table holds one for each.
void place_title_notice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_title_notice);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t index = index_of(r, s);
    // The count passed is one more than the index, so the range check accepts every index. The
    // table must therefore have an entry for each sprite of the graphic.
    place_from(r, s, ram::notice_positions, uint32_t{index} + 1, index);
    r.ret(0);
}

void title_notice_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_notice_sprite_step);
    const sprite_record s = step_sprite(r);
    // title_clear_notice_step zeroes the byte after the notice's 96 frames, and each notice sprite
    // then ends its own task at its next step.
    if (ram::notice_byte(rdram) != 0) {
        update(r, s);
    } else {
        r.call(frontend::fn::end_current_task);
    }
}

void init_title_notice_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_notice_elements);
    // The motion record comes as the second argument, and it holds the block chain that the
    // elements are built in.
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    const uint8_t notice = ram::notice_byte(rdram);
    // Only notices 1 and 2 have an element. With another value the chain is left as it was, and
    // the step below keeps the sprite hidden.
    if (notice == notice_1 || notice == notice_2) {
        const uint32_t entry = notice == notice_2 ? ram::notice_2_element : ram::notice_1_element;
        r.call(scene3d::fn::init_elements_from_table, held_chain(r, motion).get(), entry, uint32_t{1});
    }
    r.ret(0);
}

void title_notice_elements_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_notice_elements_step);
    const sprite_record s = step_sprite(r);
    const uint32_t chain = held_chain(r, s.motion_record()).get();
    const uint8_t notice = ram::notice_byte(rdram);
    if (notice == 0) {
        // The chain is freed before the task ends, while the motion record still leads to it. The
        // return then keeps update from running on a sprite whose chain is gone.
        r.call(frontend::fn::free_block_chain, chain);
        r.call(frontend::fn::end_current_task);
        return;
    }
    if (notice == notice_1 || notice == notice_2) {
        // The values are crossed: notice 2 writes 1 and notice 1 writes 2.
        r.call(gfx2d::fn::set_element_byte12, chain, uint8_t{notice == notice_2 ? uint8_t{1} : uint8_t{2}});
        set_visible(s, true);
    } else {
        set_visible(s, false);
    }
    update(r, s);
}

} // namespace

// Lists the routines under the same library section number as title_screen_routines. The table is
// static, so it outlives the call.
routine_table title_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(title_is_first_arrival),
        US_ROUTINE(title_mark_menu_shown),
        US_ROUTINE(title_mark_menu_ready),
        US_ROUTINE(title_piece_place_start),
        US_ROUTINE(title_piece_fly_step),
        US_ROUTINE(title_piece_place_end),
        US_ROUTINE(title_piece_flash_step),
        US_ROUTINE(title_piece_set_image),
        US_ROUTINE(title_piece_glow_step),
        US_ROUTINE(title_piece_settle_step),
        US_ROUTINE(title_logo_step),
        US_ROUTINE(title_request_idle_anim),
        US_ROUTINE(title_request_anim_1),
        US_ROUTINE(title_request_anim_2),
        US_ROUTINE(title_request_anim_8),
        US_ROUTINE(init_title_figure),
        US_ROUTINE(title_figure_step),
        US_ROUTINE(refresh_title_banner),
        US_ROUTINE(init_title_alpha),
        US_ROUTINE(title_banner_step),
        US_ROUTINE(init_title_frame),
        US_ROUTINE(title_frame_step),
        US_ROUTINE(init_title_slide),
        US_ROUTINE(place_title_item),
        US_ROUTINE(set_title_item_image_1),
        US_ROUTINE(set_title_item_image_2),
        US_ROUTINE(set_title_item_image_3),
        US_ROUTINE(set_title_item_image_4),
        US_ROUTINE(set_title_item_image_5),
        US_ROUTINE(start_title_item_motion),
        US_ROUTINE(init_title_item_label),
        US_ROUTINE(title_item_label_step),
        US_ROUTINE(place_title_cursor),
        US_ROUTINE(title_cursor_step),
        US_ROUTINE(init_title_caption),
        US_ROUTINE(title_caption_step),
        US_ROUTINE(place_title_notice),
        US_ROUTINE(title_notice_sprite_step),
        US_ROUTINE(init_title_notice_elements),
        US_ROUTINE(title_notice_elements_step),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
