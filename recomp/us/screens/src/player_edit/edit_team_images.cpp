// The edit-team player screen's image-word sprites: the fixed images, the images by the group's
// path, the marker of the browse mode, the team shown, the image by the mode and the caption.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s29 {
namespace {

// This is the path value that enter_edit_player_browse writes; any other value counts as
// registering in this file.
constexpr uint8_t browse_path = 4;
constexpr uint32_t element_layer = 8;
constexpr uint8_t element_shown = 2, element_hidden = 0;
// The caption's two text elements.
constexpr uint32_t caption_element = game_state_addr + 0x2A714;
// The second line's element follows the caption's at a distance of 40 bytes, and both are switched
// through the byte at offset 4.
constexpr uint32_t second_line_element = caption_element + 40;

// These are the modes that matter for the images and captions. The values have to agree with the
// mode enum of the screen's own file, because both read the same mode byte.
enum mode : uint8_t { shown = 0, confirm_empty = 2, confirm_occupied = 3, leave_question = 4, browse_slot = 7, confirm_delete = 8, confirm_leave = 12 };

uint8_t mode_of(const routine& r) { return ram::edit_player_mode(r.rdram()); }
void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }
// The item number lives in the sprite's motion record, not in the sprite itself. It lets one
// routine serve several sprites and tell them apart.
uint32_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).index(); }

// The first image while browsing, the second while registering.
template <const routine_id& Id, uint32_t Browse, uint32_t Register>
void path_image_routine(uint8_t* rdram, recomp_context* ctx) {
    // The routine id is a template argument, so each pair of images gets a routine of its own that
    // the sprite tables can name. The path is read when the routine runs; a later change of the
    // path does not alter an image already set.
    const routine r(rdram, ctx, Id);
    r.arg<sprite_record>().image_word() = s48::ram::group_r_path(rdram) == browse_path ? Browse : Register;
    r.ret(0);
}

// The marker of item 2 stands while a stored slot is browsed.
void state_marker_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::state_marker_routine);
    const sprite_record s = r.arg<sprite_record>();
    // For items other than 2 the draw state is left as it was, and the sprite is still updated
    // below.
    if (item_of(r, s) == 2) {
        s.draw_state() = mode_of(r) == browse_slot ? 1 : 0;
    }
    update(r, s);
    r.ret(0);
}

// A marker of one of six rows: its place and one of two images by the row's flag.
template <const routine_id& Id, const global_array<int16_t, ram::row_marker_items>& X, uint32_t Plain, uint32_t Flagged>
void row_marker_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // One index picks the flag, the x and the y, so an item number has to stay below
    // row_marker_items. The two columns share flags and y values and differ in the x table and the
    // images.
    const uint32_t i = item_of(r, s);
    s.image_word() = r.at(ram::row_marker_flags, i) == 0 ? Plain : Flagged;
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{r.at(X, i).get()}, int32_t{r.at(ram::row_marker_y, i).get()});
    r.ret(0);
}

// The image of the edit team shown.
void func_802C010C_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C010C_ovl_3D3800);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The table has seven entries, while cycle_edit_team keeps the cursor between 0 and 4, so
    // cycling reaches the first five.
    static constexpr uint32_t images[] = {0x802C5460, 0x802C546C, 0x802C5478, 0x802C5C1C, 0x802C5C28, 0x802C5C34, 0x802C5C40};
    // A cursor past the table leaves the former image in place, and the sprite is updated all the
    // same.
    if (const uint8_t t = ram::edit_team_cursor(rdram); t < sizeof images / sizeof images[0]) {
        s.image_word() = images[t];
    }
    update(r, s);
}

// Sorts the modes into three looks: mode 4 takes the question image, modes 7 and 12 share the
// browse image, and the rest take the third. The card image and the caption both choose through
// here, so a change of the grouping affects both.
uint32_t image_by_mode(uint8_t m, uint32_t question, uint32_t browse, uint32_t other) {
    return m == leave_question ? question : (m == browse_slot || m == confirm_leave) ? browse : other;
}

// Chooses the image anew on each run, so a mode change needs no message to this sprite.
void state_image_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::state_image_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    s.image_word() = image_by_mode(mode_of(r), 0x802C63E4, 0x802C5C4C, 0x802C5484);
    update(r, s);
}

// The caption of the mode at its place on the card panel, and in some modes a second line.
void func_802C0244_ovl_3D3800(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C0244_ovl_3D3800);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const uint8_t m = mode_of(r);
    // The mode indexes the text, x and y tables below, so a mode without an entry stops here
    // before any of them is read.
    if (m >= ram::caption_states) {
        r.fatal("screen mode %u has no caption\n", m);
    }
    // Gives the byte at offset 4 of an element, the one that shows or hides it.
    const auto kind = [&r](uint32_t element) { return r.span<uint8_t>(element + 4, 1)[0]; };
    kind(caption_element) = element_shown;
    // The second line is hidden first and shown again only by the modes that use it. Without this
    // the line of a former question would stay on screen when the mode changes.
    kind(second_line_element) = element_hidden;
    s.image_word() = image_by_mode(m, 0x802C61BC, 0x802C594C, 0x802C57E4);
    update(r, s);
    // The caption is placed relative to panel 0, so it travels with the card during a slide.
    const int32_t panel = r.at(ram::edit_panel_y, 0).get();
    // The texts are a table of 4-byte addresses: mode 4 reads the word 16 bytes in.
    const uint32_t text = r.span<uint32_t>(ram::caption_texts(rdram) + 4 * m, 1)[0];
    r.call(scene3d::fn::init_element_with_image, caption_element, int32_t{r.at(ram::caption_x, m).get()},
           int32_t{r.at(ram::caption_y, m).get()} + panel - 17, element_layer, text);
    // Distance of the second line from the top of the panel. With the panel at 0 the leave
    // question puts it at y 75, and with the panel at -240 at -165, off the screen.
    int32_t offset = 0;
    switch (m) {
    case shown:
    case confirm_empty:
    case confirm_occupied:
    case confirm_delete:
        offset = 44;
        break;
    case leave_question:
        offset = 75;
        break;
    case confirm_leave:
        offset = 59;
        break;
    default:
        // Modes without a second line end here, with that element still hidden from above.
        return;
    }
    // Both elements are set up by the same call, the caption with x and y from the tables and this
    // one at the fixed x 56.
    kind(second_line_element) = element_shown;
    r.call(scene3d::fn::init_element_with_image, second_line_element, 56, panel + offset, element_layer,
           ram::caption_second_line(rdram).get());
}

// The light on the answer in focus (2 no, 3 yes), placed by the question's line.
void pulse_colour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_colour_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    // The focus decides whether there is a light at all: 0 and 1 mean grid and message and show
    // none. Because the mode change sets the focus, the light appears together with the question.
    const uint8_t answer = ram::edit_player_focus(rdram);
    if (answer == 2 || answer == 3) {
        const uint8_t m = mode_of(r);
        s.draw_state() = 1;
        // No stands at x 111 and yes at x 67, which matches the handlers: left chooses yes, right
        // chooses no. The y is 75 for mode 4, 59 for mode 12 and 46 for the other questions.
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), answer == 2 ? 111 : 67,
               m == leave_question ? 75 : m == confirm_leave ? 59 : 46);
    } else {
        s.draw_state() = 0;
    }
    // The pulse is stepped for a hidden light as well, so its task keeps running between
    // questions.
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

} // namespace

// Template entries name their id twice, once for the table and once for the instantiation, and the
// two have to agree. For path images the browse image comes first, and for row markers the plain
// one comes before the flagged one.
routine_table edit_team_image_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfd38, set_image_word_routine<fn::set_image_word_routine_802bfd38, 0x802C5B50>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfe2c, set_image_word_routine<fn::set_image_word_routine_802bfe2c, 0x802C6A68>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfe40, set_image_word_routine<fn::set_image_word_routine_802bfe40, 0x802C52E0>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfe54, set_image_word_routine<fn::set_image_word_routine_802bfe54, 0x802C52F8>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfe68, set_image_word_routine<fn::set_image_word_routine_802bfe68, 0x802C52EC>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802bfe7c, set_image_word_routine<fn::set_image_word_routine_802bfe7c, 0x802C6A80>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c01c0, set_image_word_routine<fn::set_image_word_routine_802c01c0, 0x802C5304>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c04e8, set_image_word_routine<fn::set_image_word_routine_802c04e8, 0x802C5C04>),
        US_TEMPLATE_ROUTINE(path_image_routine_802bfd4c, path_image_routine<fn::path_image_routine_802bfd4c, 0x802C6A44, 0x802C5304>),
        US_TEMPLATE_ROUTINE(path_image_routine_802bfd84, path_image_routine<fn::path_image_routine_802bfd84, 0x802C7188, 0x802C6114>),
        US_TEMPLATE_ROUTINE(path_image_routine_802bfdbc, path_image_routine<fn::path_image_routine_802bfdbc, 0x802C6A74, 0x802C531C>),
        US_TEMPLATE_ROUTINE(path_image_routine_802bfdf4, path_image_routine<fn::path_image_routine_802bfdf4, 0x802C6A5C, 0x802C5310>),
        US_ROUTINE(state_marker_routine),
        US_TEMPLATE_ROUTINE(row_marker_place_a, row_marker_place<fn::row_marker_place_a, ram::row_marker_x_a, 0x802C4464, 0x802C447C>),
        US_TEMPLATE_ROUTINE(row_marker_place_b, row_marker_place<fn::row_marker_place_b, ram::row_marker_x_b, 0x802C4BD8, 0x802C4530>),
        US_ROUTINE(func_802C010C_ovl_3D3800),
        US_ROUTINE(state_image_step),
        US_ROUTINE(func_802C0244_ovl_3D3800),
        US_ROUTINE(pulse_colour_step),
        US_TEMPLATE_ROUTINE(pulse_colour_start, answer_pulse_start<fn::pulse_colour_start, fn::pulse_colour_step>),
    };
    return {section, table};
}

} // namespace us::screens::s29
