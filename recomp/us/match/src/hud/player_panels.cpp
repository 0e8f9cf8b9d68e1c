// The controlled-player panels at the bottom of the match screen, one per team: shirt number,
// name, role marker, position label and condition mark of one figure. When several
// controllers play for a team the panel follows the one whose figure is nearest to the ball.
// Left and right follow the direction of attack of the figure's team.
#include <cmath>

#include "hud_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

// The offsets for shirt number, condition and role are bytes within the player record;
// name_team_offset is read from the team record instead.
constexpr uint32_t shirt_number_offset = 0x0B;
constexpr uint8_t shirt_number_bits = 0x3F;
constexpr uint32_t condition_offset = 0x2A;
constexpr uint32_t role_offset = 0x3A;
constexpr uint8_t role_bits = 0x3;
constexpr uint32_t name_team_offset = 0x08;
constexpr uint32_t full_panel_in_mode_4 = 0x80;
constexpr uint32_t special_marker_shown = 0x8;
constexpr uint8_t replay_viewer_hud = 3;
// One past the controller numbers 0 to 3, used as the mark that nobody steers for team 1.
constexpr uint8_t no_team_1_controller = 4;
constexpr uint8_t one_figure_drill = 2;
constexpr uint8_t panel_layer = 11;
constexpr uint8_t panel_marker_palette_bank = 0;

// These pairs are indexed by screen side, 0 for left and 1 for right, and not by team number.
constexpr int16_t panel_x[2] = {48, 224};
constexpr int16_t placeholder_y = 210;
constexpr int16_t number_y = 198;
constexpr int16_t tens_x[2] = {54, 252};
constexpr int16_t ones_x[2] = {60, 259};
// A single digit is centred between the two-digit places: 57 lies midway between 54 and 60.
constexpr int16_t lone_ones_x[2] = {57, 256};
constexpr int16_t label_x[2] = {35, 269};
constexpr int16_t label_y = 197;
constexpr int16_t condition_x[2] = {37, 267};
constexpr int16_t condition_y = 203;

namespace image {
constexpr uint16_t colour_bar[2] = {15, 16};
constexpr uint16_t position_labels = 17;
constexpr uint16_t condition_low = 11;
constexpr uint16_t condition_middle = 10;
constexpr uint16_t condition_high = 12;
} // namespace image
constexpr uint8_t condition_middle_from = 34;
constexpr uint8_t condition_high_from = 67;

// Turns a nonzero argument into 1, so the result can index the two-entry tables safely within
// range.
uint32_t panel_side_arg(uint8_t p) { return p != 0 ? 1 : 0; }

team_player panel_player(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// Goes through the routine, which also stores its result in panel_ball_distance. After a search
// that word holds the distance of the last candidate tried, which need not be the nearest.
float controller_distance(const routine& r, uint32_t k) { return r.call<float>(fn::controlled_figure_ball_distance, k); }

// Of equal distances the higher-numbered controller wins: a later candidate is taken unless
// it is strictly farther.
uint8_t nearest(const routine& r, std::initializer_list<uint8_t> candidates) {
    // The list must have at least one entry, since its first is read without a test. With
    // distances 5, 5 and 7 for controllers 0, 1 and 2, controller 1 is chosen.
    uint8_t best = *candidates.begin();
    float best_distance = controller_distance(r, best);
    for (auto it = candidates.begin() + 1; it != candidates.end(); ++it) {
        const float d = controller_distance(r, *it);
        if (!(d > best_distance)) {
            best = *it;
            best_distance = d;
        }
    }
    return best;
}

// Stores the controller that team 0's panel follows. The control layout decides which controllers
// play for the team; where there is one candidate no distance is computed.
void func_801E0D3C_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E0D3C_ovl_289BA0);
    mem_ref<uint8_t> chosen = r.at(ram::panel_controllers, 0);
    switch (ram::control_layout(rdram)) {
    case 0:
    case 4:
    case 8:
        chosen = 0;
        break;
    case 1:
        chosen = nearest(r, {0, 1});
        break;
    case 2:
        chosen = nearest(r, {0, 1, 2});
        break;
    case 3:
        chosen = nearest(r, {0, 1, 2, 3});
        break;
    case 5:
    case 6:
        chosen = nearest(r, {0, 2});
        break;
    case 7:
        chosen = nearest(r, {0, 2, 3});
        break;
    default:
        // An unknown layout would end here with the earlier choice left in place.
        break;
    }
}

// The counterpart for team 1. Its candidates are those missing from team 0's list in the same
// layout: in layout 6 team 0 has 0 and 2, and team 1 has 1 and 3.
void func_801E0FCC_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E0FCC_ovl_289BA0);
    mem_ref<uint8_t> chosen = r.at(ram::panel_controllers, 1);
    switch (ram::control_layout(rdram)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 8:
        chosen = no_team_1_controller;
        break;
    case 4:
    case 5:
    case 7:
        chosen = 1;
        break;
    case 6:
        chosen = nearest(r, {1, 3});
        break;
    default:
        break;
    }
}

// Measures along the ground, leaving out height: differences of 3 in x and 4 in z give 5. A high
// ball straight above a figure therefore counts as distance 0.
void controlled_figure_ball_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::controlled_figure_ball_distance);
    const auto k = r.arg<uint8_t>();
    const match_figure f = r.view<match_figure>(r.at(ram::control_records, k).figure());
    const match_ball b = ball(r);
    const float dx = b.pos_x() - f.pos_x();
    const float dz = b.pos_z() - f.pos_z();
    const float d = std::sqrt(dx * dx + dz * dz);
    ram::panel_ball_distance(rdram) = d;
    r.ret(d);
}

// The figure a team's panel shows. While the replay viewer runs the panel shows the figures it
// keeps, indexed like the control records; team 1's default controller 4 reads the word after
// the four, as the game does.
match_figure shown_figure(const routine& r, uint32_t team) {
    uint8_t* rdram = r.rdram();
    const uint32_t mode_word = (uint32_t{kernel::ram::match_mode(rdram)} << 24) | (uint32_t{ram::practice_drill(rdram)} << 8);
    // The mode is tested before the packed word is compared, so the comparison in effect asks
    // whether the drill number is 2. Team 0's panel then shows the first match figure, whatever
    // controller was chosen.
    if (team == 0 && kernel::ram::match_mode(rdram) == practice_match_mode &&
        mode_word == ((uint32_t{practice_match_mode} << 24) | (uint32_t{one_figure_drill} << 8))) {
        return r.at(ram::match_figures, 0);
    }
    // Valid for this frame because draw_player_panel has just run the team's chooser.
    const uint8_t k = r.at(ram::panel_controllers, team);
    if (ram::hud_mode(rdram) == replay_viewer_hud) {
        // The address below is computed by hand, four bytes for each controller, so the index is
        // checked first. Controller 3 reads the word 12 bytes after the start.
        r.require_index(k, control_record_count, "controller");
        return require_match_figure(r, r.span<uint32_t>(ram::replay_panel_figures.addr + 4u * k, 1)[0]);
    }
    return require_match_figure(r, r.at(ram::control_records, k).figure());
}

// Draws one team's panel. The chooser has to run first, as shown_figure reads the controller it
// stores. From then on team and p are different things: team selects the controller and the stored
// shirt number, p the side of the screen.
void draw_player_panel(const routine& r, uint32_t team, const routine_id& chooser) {
    r.call(chooser);
    const match_figure f = shown_figure(r, team);
    const team_record t = team_of(r, f);
    const uint32_t p = direction_of(t);
    const team_player player = panel_player(r, f);
    const uint8_t mode = match_mode(r);
    const bool full_in_mode_4 = (t.match_word() & full_panel_in_mode_4) != 0;
    // Practice mode shows a reduced panel, and so does mode 4 for a team without the bit. If the
    // bit is set inside this branch the mode must be practice, and the panel shows name and
    // condition without number, role or position.
    if (mode == practice_match_mode || (mode == 4 && !full_in_mode_4)) {
        r.call(fn::reset_player_panel_sprites, p);
        if (!full_in_mode_4) {
            // The placeholder goes into the same element slot that show_panel_name uses for this
            // side, so it takes the place of the name. The return skips the condition mark as
            // well.
            r.call(scene3d::fn::init_element_with_image, ram::element_pool.address_of(p), int32_t{panel_x[p]},
                   int32_t{placeholder_y}, uint32_t{panel_layer}, ram::panel_placeholder_image);
            return;
        }
        r.call(fn::show_panel_name, p, f.addr());
    } else {
        const uint8_t number = player.byte(shirt_number_offset) & shirt_number_bits;
        r.at(ram::panel_shirt_numbers, team) = number;
        r.call(fn::show_panel_number, p, uint32_t{number});
        r.call(fn::show_panel_name, p, f.addr());
        r.call(fn::show_panel_role_marker, p, static_cast<uint32_t>(player.byte(role_offset) & role_bits), f.addr());
        const uint8_t flags = r.view<position_record>(f.position_record()).flags();
        r.call(fn::show_panel_position, p, uint32_t{position_bits::position_class::get(flags)});
    }
    // Shared by the full panel and the reduced one with a name.
    r.call(fn::show_panel_condition, p, uint32_t{player.byte(condition_offset)});
}

void draw_team0_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team0_player_panel);
    // Each team must be paired with its own chooser, because the chooser writes the
    // panel_controllers entry that shown_figure reads for that team.
    draw_player_panel(r, 0, fn::func_801E0D3C_ovl_289BA0);
}

void draw_team1_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team1_player_panel);
    draw_player_panel(r, 1, fn::func_801E0FCC_ovl_289BA0);
}

void show_panel_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_number);
    const auto [side, n] = r.args<uint8_t, uint8_t>();
    const uint32_t p = panel_side_arg(side);
    // On the left panel 23 puts a 2 at 54 and a 3 at 60, while 7 hides the tens sprite and puts
    // the 7 at 57. Hiding is needed because the sprite may still show the tens of the previous
    // figure.
    const uint32_t tens = n / 10u;
    if (tens != 0) {
        r.call(fn::show_panel_digit, sprite::panel_tens[p], int32_t{tens_x[p]}, int32_t{number_y}, tens);
        r.call(fn::show_panel_digit, sprite::panel_ones[p], int32_t{ones_x[p]}, int32_t{number_y}, n % 10u);
    } else {
        hide(r, sprite::panel_tens[p]);
        r.call(fn::show_panel_digit, sprite::panel_ones[p], int32_t{lone_ones_x[p]}, int32_t{number_y}, n % 10u);
    }
}

void show_panel_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_digit);
    const auto [n, x, y, digit] = r.args<uint8_t, int16_t, int16_t, uint8_t>();
    // Image numbers are formed by adding the digit, so a value above 9 would name a picture past
    // the digits. A number of 100 or more passed to show_panel_number gives such a tens value, and
    // its tens sprite is hidden.
    if (digit > 9) {
        hide(r, n);
        return;
    }
    show_painted_at(r, n, digit_images + digit, black, x, y);
}

void show_panel_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_name);
    const auto [side, figure] = r.args<uint8_t, uint32_t>();
    const uint32_t p = panel_side_arg(side);
    const match_figure f = require_match_figure(r, figure);
    const uint8_t x = p == 0 ? ram::panel_name_left_x(rdram) : ram::panel_name_right_x(rdram);
    // The name is looked up by the team's byte and the figure's squad slot, and written to the
    // element slot of the screen side.
    r.call(scene3d::fn::init_team_entry_element, ram::element_pool.address_of(p), uint32_t{team_of(r, f).byte(name_team_offset)},
           uint32_t{f.squad_slot()}, uint32_t{x}, int32_t{ram::panel_name_y(rdram)}, uint32_t{panel_layer});
}

// The restart's special figure shows the marker value the restart gave it, on its own team's
// panel, while the restart is flagged or the replay viewer shows a free kick.
bool shows_special_marker(const routine& r, uint32_t p, const match_figure& f) {
    uint8_t* rdram = r.rdram();
    const uint32_t special = ram::concerned_figure(rdram);
    // The word is zero when no figure is concerned; leaving here keeps the zero from reaching
    // require_match_figure below.
    if (special == 0 || f.addr() != special) {
        return false;
    }
    const uint8_t phase = play_phase(r);
    // In the replay viewer the flag is not needed, and play phase 5 or 6 is enough.
    const bool flagged = (ram::match_state_flags(rdram) & special_marker_shown) != 0 ||
                         (ram::hud_mode(rdram) == replay_viewer_hud && (phase == 5 || phase == 6));
    return flagged && p == direction_of(team_of(r, require_match_figure(r, special)));
}

void show_panel_role_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_role_marker);
    const auto [side, value, figure] = r.args<uint8_t, uint8_t, uint32_t>();
    const uint32_t p = panel_side_arg(side);
    uint32_t v = value;
    // The restart's value replaces the one passed in before the zero test, so a zero marker from
    // the restart hides the sprite even for a figure that has a role of its own.
    if (shows_special_marker(r, p, require_match_figure(r, figure))) {
        v = match_state(r).special_marker();
    }
    const uint32_t s = sprite::panel_role_marker[p];
    if (v == 0) {
        hide(r, s);
        return;
    }
    // Each side has eight bytes in the table, four pairs of image and palette code. Side 1 with
    // value 2 reads the image at entry 12 and the code at 13. Values have to stay within 0 to 3,
    // or the entry leaves this side's pairs.
    const uint32_t entry = 8 * p + 2 * v;
    const uint8_t image_id = r.at(ram::role_marker_images, entry);
    const uint8_t code = r.at(ram::role_marker_images, entry + 1);
    set_image(r, s, image_id);
    set_palette(r, s, panel_marker_palette_bank, code);
    show_at_origin(r, s);
}

void show_panel_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_position);
    const auto [side, code] = r.args<uint8_t, uint8_t>();
    const uint32_t p = panel_side_arg(side);
    // The code selects both the colour and the label image, so it is checked once before either
    // use. Each code has three colour bytes: code 2 reads entries 6 to 8.
    r.require_index(code, ram::position_colours.count / 3, "position code");
    const rgb colour{r.at(ram::position_colours, 3u * code), r.at(ram::position_colours, 3u * code + 1),
                     r.at(ram::position_colours, 3u * code + 2)};
    set_image(r, sprite::panel_colour_bar[p], image::colour_bar[p]);
    show_tinted(r, sprite::panel_colour_bar[p], colour);
    show_painted_at(r, sprite::panel_label[p], image::position_labels + code, black, label_x[p], label_y);
}

void show_panel_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_condition);
    const auto [side, value] = r.args<uint8_t, uint8_t>();
    const uint32_t p = panel_side_arg(side);
    // 33 gives the low picture, 34 to 66 the middle one, and 67 or more the high one. The picture
    // numbers do not follow that order: they are 11, 10 and 12.
    const uint16_t picture = value < condition_middle_from ? image::condition_low
                             : value < condition_high_from ? image::condition_middle
                                                           : image::condition_high;
    show_painted_at(r, sprite::panel_condition[p], picture, white, condition_x[p], condition_y);
}

} // namespace

routine_table player_panel_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801E0D3C_ovl_289BA0),
        US_ROUTINE(func_801E0FCC_ovl_289BA0),
        US_ROUTINE(controlled_figure_ball_distance),
        US_ROUTINE(draw_team0_player_panel),
        US_ROUTINE(draw_team1_player_panel),
        US_ROUTINE(show_panel_number),
        US_ROUTINE(show_panel_digit),
        US_ROUTINE(show_panel_name),
        US_ROUTINE(show_panel_role_marker),
        US_ROUTINE(show_panel_position),
        US_ROUTINE(show_panel_condition),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
