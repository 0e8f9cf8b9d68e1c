// The cells of the team statistics pages: the page frame, the team's badge and 3D emblem, the
// notable players and opponents' emblems of page 3, and the squad lines of pages 4-7. Pages 4
// and 6 show squad member r on line r; pages 5 and 7 show member r + 11 on the first 11 lines and
// hide the others. Pages 4 and 5 print each member's first figure, pages 6 and 7 the second.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_emblem.hpp"
#include "team_stats_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s38 {
namespace {

using namespace team_stats;

// Shows, hides and fills the sprites of the statistics screen from two shared inputs: the page
// number and the statistics tables in the console's memory. Step routines take their sprite
// through step_sprite, while set-up routines read it as an argument and return a result, where 1
// goes with an ended task. Cells that belong to a line take its number from the sprite's motion
// record and combine it with the page to choose a squad member. Text and figures live in a chain
// of 2D elements held by the sprite's task, so that chain must exist before a routine here walks
// it. The table at the end makes the routines available by their ids.
constexpr uint32_t lines_per_half = 11;
constexpr uint32_t member_image_group = 24;
constexpr uint32_t marker_group = 60, marker_entry = 7;
constexpr uint32_t badge_group = 19;
constexpr uint32_t goals_for_slot = 4;
constexpr int16_t name_x = 32, name_y = 0;
constexpr uint8_t name_style = 10;
constexpr int32_t figure_x = 84, figure_y = 2;
constexpr uint32_t figure_layer = 10, figure_digits = 3;

// Pages 5 and 7 carry the squad's second half.
bool second_half_page(const routine& r) { return page(r) == 5 || page(r) == 7; }
// The squad line's line number, 0-21.
uint32_t squad_line(const routine& r, uint32_t sprite) {
    const uint8_t line = row_of(r, sprite);
    if (line >= squad_members) {
        r.fatal("squad line %u past the squad's 22 members\n", line);
    }
    return line;
}

// Goes through the engine's show and hide routines, whereas set_visible stores 1 or 0 in the draw
// state itself. Keep a cell on the mechanism it already uses, because the stored state need not be
// the same.
void show_when(const routine& r, uint32_t sprite, bool shown) {
    r.call(shown ? engine::fn::show_sprite : engine::fn::hide_sprite, sprite);
}
void show_on_page_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_on_page_3);
    show_when(r, step_sprite(r), page(r) == 3);
}
// The test is the negation of page >= 4, so this cell and the one for pages 4 to 7 are exact
// complements and one of them is visible whatever the page.
void show_on_pages_0_to_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_on_pages_0_to_3);
    set_visible(r, step_sprite(r), !squad_page(r));
}
void show_on_pages_4_to_7(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_on_pages_4_to_7);
    set_visible(r, step_sprite(r), squad_page(r));
}

// Badge and name get the same team and index, so they cannot drift to different players. Callers
// read the two as neighbouring bytes of a table, at 2 * k and 2 * k + 1.
void draw_player(const routine& r, uint32_t sprite, uint8_t team, uint8_t index) {
    r.call(frontend::shared::fn::show_player_position_badge, sprite, team, index);
    r.call(frontend::shared::fn::show_player_name_text, sprite, name_x, name_y, team, index, name_style);
}

// A page-3 cell whose figure is 0 ends its task and is not drawn again during the visit.
bool figure_is_zero(const routine& r, uint32_t slot) {
    // A true result means the task has been ended and the routine's result set to 1. The caller
    // has to return at once, since its own later r.ret(0) would overwrite that result.
    if (r.at(ram::team_stats_summary, slot) != 0) {
        return false;
    }
    r.call(frontend::fn::end_current_task);
    r.ret(1);
    return true;
}

// Slot chooses the summary figure that decides whether the cell lives, and Pair chooses the player
// drawn. With Slot 39 and Pair 1, figure 39 is tested and bytes 2 and 3 of the player table give
// team and index. Cells 3 and 4 share one slot, so they end or stay together.
template <const routine_id& Id, uint32_t Slot, uint32_t Pair>
void player_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    if (figure_is_zero(r, Slot)) {
        return;
    }
    draw_player(r, sprite, r.at(ram::team_stats_players, 2 * Pair), r.at(ram::team_stats_players, 2 * Pair + 1));
    r.ret(0);
}

// Both emblem cells depend on the same figure as player cells 3 and 4, so a 0 there removes all
// four.
template <const routine_id& Id, uint32_t Emblem>
void emblem_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    if (figure_is_zero(r, goals_for_slot)) {
        return;
    }
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, uint32_t{r.at(ram::team_stats_emblems, Emblem).get()});
    r.ret(0);
}

void squad_member_image_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_member_image_cell);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    const uint32_t line = squad_line(r, sprite);
    // The entry is read as signed, so a stored byte of 0xFF arrives as -1, the value that hides
    // the image.
    const int8_t own = r.at(ram::team_stats_member_byte, line);
    if (own == -1 || !squad_page(r)) {
        set_visible(r, sprite, false);
        return;
    }
    if (!second_half_page(r)) {
        r.call(engine::fn::set_sprite_image, sprite, member_image_group, int32_t{own});
        set_visible(r, sprite, true);
        return;
    }
    if (line >= lines_per_half) {
        set_visible(r, sprite, false);
        return;
    }
    const int8_t other = r.at(ram::team_stats_member_byte, line + lines_per_half);
    r.call(engine::fn::set_sprite_image, sprite, member_image_group, int32_t{other});
    // Visibility is written for both outcomes, so a sprite hidden on an earlier page comes back
    // when its member has an image.
    set_visible(r, sprite, other != -1);
}

void team_stats_marker_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_marker_cell);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    // The state is tested after the update, so it is the one the update leaves behind. A sprite
    // that is not drawn keeps its present image.
    if (sprite_at(r, sprite).draw_state() != 0) {
        r.call(engine::fn::set_sprite_image, sprite, marker_group, marker_entry);
    }
}

void bind_text_to_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_text_to_sprite);
    const uint32_t sprite = r.arg<uint32_t>();
    // The first element is skipped and the second is bound, so the task's chain needs at least two
    // records by the time this runs.
    bind_element(r, next_element(r, first_element(r, sprite)), sprite);
    r.ret(0);
}

void squad_member_line_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_member_line_cell);
    const uint32_t sprite = step_sprite(r);
    // Returning here also skips the update and the line check, so away from the squad pages the
    // line costs no more than a hidden sprite.
    if (!squad_page(r)) {
        set_visible(r, sprite, false);
        return;
    }
    update(r, sprite);
    const uint32_t line = squad_line(r, sprite);
    const gfx2d_element figure = r.view<gfx2d_element>(next_element(r, first_element(r, sprite)));
    if (second_half_page(r) && line >= lines_per_half) {
        // No member on this line: its number element is hidden too.
        set_visible(r, sprite, false);
        figure.draw_state() = 0;
        return;
    }
    const uint32_t m = second_half_page(r) ? line + lines_per_half : line;
    draw_player(r, sprite, r.at(ram::team_stats_squad, 2 * m), r.at(ram::team_stats_squad, 2 * m + 1));
    // Pages below 4 have already returned, so <= 5 means page 4 or 5 here.
    const int16_t v = page(r) <= 5 ? r.at(ram::team_stats_member_a, m) : r.at(ram::team_stats_member_b, m);
    // A figure of -1 means there is nothing to print. The number element alone is hidden, and the
    // badge and name drawn just before stay.
    if (v == -1) {
        figure.draw_state() = 0;
        return;
    }
    r.call(scene3d::fn::init_element_style14, figure.addr(), figure_x, figure_y, figure_layer, figure_digits, int32_t{v});
}

void squad_line_visibility_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::squad_line_visibility_cell);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    if (!squad_page(r)) {
        return;
    }
    set_visible(r, sprite, !second_half_page(r) || row_of(r, sprite) < lines_per_half);
}

void place_squad_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_squad_line);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t p = row_of(r, sprite);
    // The place depends on the line alone, not on the page, so both halves of the squad use the
    // same positions.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{r.at(ram::squad_line_x, p).get()},
           int32_t{r.at(ram::squad_line_y, p).get()});
    // Odd lines get a grey of 90 and even lines black, which makes neighbouring lines alternate.
    const uint32_t shade = (p & 1) != 0 ? 90 : 0;
    r.call(engine::fn::set_sprite_rgb, sprite, shade, shade, shade);
    r.ret(0);
}

void team_stats_page_frame_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_page_frame_cell);
    // The signed page becomes an unsigned index, so -1 would turn into 4294967295. The page has to
    // be 0 or more and have an entry in the table.
    sprite_at(r, step_sprite(r)).image_word() = r.at(ram::team_stats_page_frames, static_cast<uint32_t>(page(r))).get();
}

void team_stats_badge_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_badge_cell);
    const uint32_t sprite = r.arg<uint32_t>();
    // The entry is a signed 16-bit number chosen by the user's slot, and it is widened with its
    // sign for the call.
    const int16_t entry = r.at(ram::team_stats_badges, static_cast<uint32_t>(ram::team_stats_user(rdram).get()));
    r.call(engine::fn::set_sprite_image, sprite, badge_group, int32_t{entry});
    r.ret(0);
}

void create_team_stats_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_stats_emblem);
    const uint32_t sprite = r.arg<uint32_t>();
    const participant_record user = r.at(::us::ram::participant_records, static_cast<uint32_t>(ram::team_stats_user(rdram).get()));
    // The slot leads to a participant record, the low byte of its id to an engine record, and byte
    // 0 of that record is the team whose emblem is attached.
    const uint32_t team = r.call<uint8_t>(engine::fn::get_434_record_byte0, uint32_t{static_cast<uint8_t>(user.id().get())});
    // The sprite's owner task goes along with the emblem. It is the same task whose word at +0x60
    // place_team_stats_emblem reads to find the object to move.
    attach_team_emblem(r, sprite, team, motion_of(r, sprite).owner_task());
    r.ret(0);
}

void place_team_stats_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_stats_emblem);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    const uint32_t object = r.span<uint32_t>(motion_of(r, sprite).owner_task() + 0x60, 1)[0];
    // The object gets the same screen position on every pass, after the sprite's own update.
    r.call(engine::fn::set_object_screen_position, object, 31, 25);
}

void init_team_stats_value_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_stats_value_element);
    const auto [element, x, y, layer, digits, value] = r.args<uint32_t, int16_t, int16_t, uint32_t, uint32_t, int32_t>();
    // The 16-bit coordinates are widened with their sign, so 0xFFFC is passed on as -4. The flag
    // is added after the set-up call, so nothing that call writes can undo it.
    r.call(scene3d::fn::init_element_style14, element, int32_t{x}, int32_t{y}, layer, digits, value);
    r.call(gfx2d::fn::or_element_flags_26, element, 2u);
}

void init_team_stats_plain_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_stats_plain_element);
    const auto [element, x, y, layer, digits, value] = r.args<uint32_t, int16_t, int16_t, uint32_t, uint32_t, int32_t>();
    r.call(scene3d::fn::init_element_style14, element, int32_t{x}, int32_t{y}, layer, digits, value);
    const gfx2d_element e = r.view<gfx2d_element>(element);
    // Clears bit 0 of the number format and leaves the other bits as the set-up call made them, so
    // 7 would become 6. It has to follow that call for the same reason.
    e.number_format() = static_cast<uint16_t>(e.number_format() & ~1u);
}

void bind_text_chain_to_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_text_chain_to_sprite);
    const auto [sprite, first] = r.args<uint32_t, uint32_t>();
    uint32_t element = first;
    // Unlike bind_text_to_sprite, this starts from an element given by the caller. The chain must
    // hold three records, and the link word of the third is read too, although its value is not
    // used.
    for (int i = 0; i < 3; i++) {
        bind_element(r, element, sprite);
        element = next_element(r, element);
    }
}

} // namespace

routine_table team_stats_cell_routines() {
    // The array is static, so it outlives the call. An instance's id appears both as the entry's
    // name and as a template argument, and the two must agree.
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_on_page_3),
        US_TEMPLATE_ROUTINE(team_stats_player_cell_0, player_cell<fn::team_stats_player_cell_0, 36, 0>),
        US_TEMPLATE_ROUTINE(team_stats_player_cell_1, player_cell<fn::team_stats_player_cell_1, 39, 1>),
        US_TEMPLATE_ROUTINE(team_stats_player_cell_2, player_cell<fn::team_stats_player_cell_2, 42, 2>),
        US_TEMPLATE_ROUTINE(team_stats_player_cell_3, player_cell<fn::team_stats_player_cell_3, goals_for_slot, 3>),
        US_TEMPLATE_ROUTINE(team_stats_player_cell_4, player_cell<fn::team_stats_player_cell_4, goals_for_slot, 4>),
        US_TEMPLATE_ROUTINE(team_stats_emblem_cell_0, emblem_cell<fn::team_stats_emblem_cell_0, 0>),
        US_TEMPLATE_ROUTINE(team_stats_emblem_cell_1, emblem_cell<fn::team_stats_emblem_cell_1, 1>),
        US_ROUTINE(show_on_pages_0_to_3),
        US_ROUTINE(squad_member_image_cell),
        US_ROUTINE(team_stats_marker_cell),
        US_ROUTINE(bind_text_to_sprite),
        US_ROUTINE(squad_member_line_cell),
        US_ROUTINE(place_squad_line),
        US_ROUTINE(squad_line_visibility_cell),
        US_ROUTINE(show_on_pages_4_to_7),
        US_ROUTINE(team_stats_page_frame_cell),
        US_ROUTINE(team_stats_badge_cell),
        US_ROUTINE(create_team_stats_emblem),
        US_ROUTINE(place_team_stats_emblem),
        US_ROUTINE(init_team_stats_value_element),
        US_ROUTINE(init_team_stats_plain_element),
        US_ROUTINE(bind_text_chain_to_sprite),
    };
    return {section, table};
}

} // namespace us::screens::s38
