// Scene group R's menus in runs of the whole game on the synthetic image of release A, started the
// way the program starts them: at the title the player's controller script moves the menu's cursor
// to the title's sixth item and confirms. The item's exit loads scene group R and enters section
// 27's eight-item menu, whose first item enters the path menu, whose second enters section 29's
// edit-team player screen in browse mode, whose third and fourth enter the sound option and data
// variant menus (both back to the eight-item menu), and whose other items lead back to the title
// through the front end's restart; the path menu's back returns to the eight-item menu, its first
// item leads through player creation's code grid and team table to the edit-team player screen
// in register mode, whose store goes through the save screen to the pak, its other items lead
// back to the title, and the browse screen's back stores the squads into the save image on its way back
// to the title (through the save screen to the pak after a delete). The script's presses follow a list of screens, each press
// chosen from the game's own state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

#include "synthetic_image/eight_item_menu.hpp"
#include "synthetic_image/player_creation.hpp"
#include "games_note_on_pak.hpp"
#include "support/crc32_msb_first.hpp"
#include "support/rom_builder.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using whole_game_practice_run::ToDrill;
namespace wp = whole_game_practice_run;
namespace s27 = us::screens::s27;

constexpr int menu_frame_limit = 4000;
constexpr uint16_t b_button = 0x4000;
// Frames the run watches the title once it stands for the last time.
constexpr int frames_back_at_title = 30;

enum class Screen { title, eight_item_menu, path_menu, edit_player, sound_option, variant_menu, settings, second_path_menu, message_prompt,
                    code_grid, team_table, save_screen, player_pick, password_entry, attribute_editor, body_editor, leave_prompt,
                    side_screen, ability_screen, other };

Screen screen_of(uint8_t* rdram) {
    if (ToDrill::on_title_menu(rdram)) {
        return Screen::title;
    }
    const uint32_t step = wp::screen_step(rdram);
    return step == s27::fn::step_eight_item_menu.addr.vram ? Screen::eight_item_menu
           : step == s27::fn::path_menu_frame.addr.vram    ? Screen::path_menu
           : step == us::screens::s29::fn::edit_team_player_frame.addr.vram ? Screen::edit_player
           : step == s27::fn::sound_option_frame.addr.vram ? Screen::sound_option
           : step == s27::fn::variant_menu_frame.addr.vram ? Screen::variant_menu
           : step == s27::fn::step_settings_screen.addr.vram ? Screen::settings
           : step == us::screens::s28::fn::second_path_menu_frame.addr.vram ? Screen::second_path_menu
           : step == us::screens::s28::fn::message_prompt_frame.addr.vram
               ? (us::engine::ram::current_exit_table(rdram) == synthetic_image::eight_item_menu::leave_prompt_routes ? Screen::leave_prompt
                                                                                                                   : Screen::message_prompt)
           : step == s27::fn::code_grid_frame.addr.vram    ? Screen::code_grid
           : step == s27::fn::team_table_frame.addr.vram   ? Screen::team_table
           : step == us::screens::s45::fn::run_save_screen_frame.addr.vram ? Screen::save_screen
           : step == us::screens::s29::fn::player_pick_frame.addr.vram ? Screen::player_pick
           : step == us::screens::s29::fn::password_entry_frame.addr.vram ? Screen::password_entry
           : step == us::screens::s28::fn::attribute_editor_frame.addr.vram ? Screen::attribute_editor
           : step == us::screens::s28::fn::body_editor_frame.addr.vram ? Screen::body_editor
           : step == us::screens::s30::fn::side_screen_frame.addr.vram ? Screen::side_screen
           : step == us::screens::s30::fn::ability_screen_frame.addr.vram ? Screen::ability_screen
                                                           : Screen::other;
}

// How a press of the script on the password entry screen is chosen from the screen's state: as
// given, the moves and presses that type the units given at the typing position onward (one
// press each, until the typed units are those), or the moves to the accept button and A there;
// on the ability screen, the moves up to a button and the press given there.
enum class Typing { none, units, accept, ability_button };

// One press of the script: on the title, the moves to the sixth item and A there; on a menu, the
// press given (or chosen as its typing says).
struct Press {
    Screen screen;
    uint16_t buttons = 0;
    Typing typing = Typing::none;
    const std::vector<uint8_t>* units = nullptr;
};

// What the run saw at each press: the screen's cursor before it (the title's for a title press),
// and the first frame of the screen that followed the press's screen.
struct Seen {
    int cursor = -1;
    int frame = -1;
};

struct MenuRun {
    const std::vector<Press>* script = nullptr;
    uint16_t press = 0;
    int last_press_frame = -100;
    bool reached_title = false;
    size_t next = 0; // the script's next press
    std::vector<Seen> seen;
    Screen last_screen = Screen::other;
    // On the path menu's first frame of each visit: the match mode and the screen-layer flags; on
    // the first frame after each visit of either menu: the eight-item menu's remembered item and
    // the group's path; on the title after the script's end: the remembered item.
    std::vector<uint8_t> mode_on_path, layer_flags_on_path;
    std::vector<uint8_t> last_choice_leaving_menu, path_leaving_path, path_entering_path;
    int end_frame = -1;
    uint8_t last_choice_at_end = 0xFF;
    // On the edit-team player screen's first frame: its mode; on the first frame after it: the
    // changed-item word and whether save slot 0's squad item holds the squad table.
    std::vector<uint8_t> edit_mode_on_entry;
    std::vector<uint32_t> changed_items_entering_edit, changed_items_leaving_edit;
    std::vector<bool> squads_saved_leaving_edit;
    // On each option menu's first frame: the match mode, the screen-layer flags and the option as
    // it stands (the sound option byte, the data variant bits) with the console's expansion flag;
    // on the first frame after it: the option.
    std::vector<uint8_t> mode_on_option, layer_flags_on_option;
    std::vector<uint32_t> option_entering, option_leaving;
    std::vector<uint8_t> expansion_on_option;
    // On the settings screen's first frame: its entry style; on the message prompt's: the match
    // mode and the screen-layer flags.
    std::vector<uint8_t> settings_style_on_entry, mode_on_prompt, layer_flags_on_prompt;
    // On the code grid's first frame of each visit: the match mode, the screen-layer flags, the
    // group's path, the cursor and how many positions can be chosen; on the first frame after it:
    // the code byte of the player being made.
    std::vector<uint8_t> mode_on_grid, layer_flags_on_grid, path_on_grid, grid_cursor_on_entry, grid_available_on_entry;
    std::vector<uint8_t> code_leaving_grid;
    // On the team table's first frame: its page count, page and cursor, and the group's path; on
    // the first frame after it: the chosen team and the player's four team bytes.
    std::vector<int> page_count_on_table, page_on_table, team_cursor_on_table, path_on_table;
    std::vector<int> team_leaving_table;
    std::vector<std::vector<uint8_t>> team_bytes_leaving_table;
    // On the first frame after each edit-team player screen: the pak-write byte and the 56 bytes of
    // the player being made; on its first frame: the pak-write byte, and the first edit team's
    // first slot (its header byte and its player's 56 bytes).
    std::vector<uint8_t> pak_pending_leaving_edit, pak_pending_entering_edit, slot0_marker_entering_edit;
    std::vector<std::vector<uint8_t>> player_made_leaving_edit, slot0_player_entering_edit;
    // On the first frame after each edit-team player screen: the first slot's two header bytes and
    // its player's 56 bytes, the work area's kind byte and the squad table; on its first frame: the
    // squad table. Before each press on the screen: the work area (header bytes and player).
    std::vector<uint8_t> slot0_marker_leaving_edit, slot0_second_leaving_edit, work_kind_leaving_edit;
    std::vector<std::vector<uint8_t>> slot0_player_leaving_edit, squads_entering_edit, squads_leaving_edit, work_at_edit_press;
    // On the title's first frame of each visit: the first edit team's first slot (its header byte
    // and its player's 56 bytes).
    std::vector<uint8_t> slot0_marker_at_title;
    std::vector<std::vector<uint8_t>> slot0_player_at_title;
    // On the code grid's first frame of each visit: which positions can be chosen (bit k for
    // position k).
    std::vector<uint32_t> grid_available_mask_on_entry;
    // On the player pick screen's first frame: the match mode and the screen-layer flags; on the
    // first frame after it: the team shown, the player being made (56 bytes), the database record
    // of the team and cell picked, the work area's kind byte, the source code halfword and the
    // hand-over team byte.
    std::vector<uint8_t> mode_on_pick, layer_flags_on_pick, pick_team_leaving, work_kind_leaving_pick, handed_team_leaving_pick;
    std::vector<uint16_t> source_code_leaving_pick;
    std::vector<std::vector<uint8_t>> player_leaving_pick, picked_record_leaving_pick;
    // Before each press on the password entry screen: the first two typed codes; on its first
    // frame: the match mode and the screen-layer flags.
    std::vector<uint8_t> first_char_at_password_press, second_char_at_password_press, mode_on_password, layer_flags_on_password;
    // On each of the script's presses on the password entry screen, at the press that ends it: the
    // typed codes (89) and the player being made (56 bytes).
    std::vector<std::vector<uint8_t>> typed_at_password_press, player_at_password_press;
    // On the attribute editor's first frame: the match mode, the screen-layer flags, its state,
    // row, slot count and row spacing, the baseline with its points and the values with theirs;
    // on the first frame after it: the values and points, and the player being made (56 bytes).
    struct AttributesSeen {
        uint8_t mode, layer_flags;
        int state, row, count, spacing, baseline_points, points;
        std::vector<uint8_t> baseline, values;
    };
    std::vector<AttributesSeen> attributes_on_entry, attributes_leaving;
    // Before each press on the attribute editor: slot 0's value and the points left.
    std::vector<std::pair<int, int>> slot0_and_points_at_attribute_press;
    std::vector<std::vector<uint8_t>> player_leaving_attributes;
    // On the body editor's first frame: the match mode, the screen-layer flags, the cursor and the
    // three measures; on the first frame after it: the player being made.
    std::vector<uint8_t> mode_on_body, layer_flags_on_body;
    std::vector<int> body_cursor_on_entry;
    std::vector<std::array<float, 3>> measures_on_body, measures_leaving_body, measures_at_body_press;
    std::vector<std::vector<uint8_t>> player_leaving_body;
    // At each of the script's presses on the body editor: the model's palette word and the
    // palette's row 5 (empty while the word names no memory).
    std::vector<uint32_t> model_palette_at_body_press;
    std::vector<std::vector<uint16_t>> model_row5_at_body_press;
    // Before each frame on the body editor: the model's position (+0x50, +0x54, +0x58).
    std::vector<std::array<float, 3>> model_position_on_body;
    // On the preferred-side screen's first frame: its choice and the player being made; on the
    // first frame after it: the choice. On the ability screen's first frame: the candidate
    // slots, their count, the pick limit and the player being made; on the first frame after
    // it: the player being made.
    std::vector<uint8_t> side_choice_on_entry, side_choice_leaving;
    std::vector<std::vector<uint8_t>> player_on_side, ability_slots_on_entry, player_on_abilities, player_leaving_abilities;
    std::vector<uint8_t> ability_count_on_entry, ability_limit_on_entry;
    // At each of the script's presses on the ability screen (at the press that ends a moving
    // one): the prompt state, the cursor and the picks made.
    struct AbilityPress {
        int prompt, cursor, picks;
    };
    std::vector<AbilityPress> ability_at_press;
    // At each of the script's presses on the attribute editor: its state, row, slot count and row
    // spacing, the values, baseline, rating and points, and the sprites its value digits and its
    // number digits run (the tasks whose step is the digit's routine), by item; on the body editor:
    // the measures, the cursor, the dimming flag and the measure digits' sprites.
    struct DigitSprite {
        uint16_t item;
        uint8_t visible;
        int16_t x, y;
        uint32_t image_word, palette;
    };
    struct AttributeDigits {
        int state, row, count, spacing, rating, points;
        std::vector<int> values, baseline;
        std::vector<DigitSprite> value_digits, number_digits;
    };
    struct MeasureDigits {
        std::array<float, 3> measures;
        int cursor, dim;
        std::vector<DigitSprite> digits;
    };
    std::vector<AttributeDigits> attribute_digits_at_press;
    std::vector<MeasureDigits> measure_digits_at_press;
    // At each of the script's presses on either editor: what the editors' other sprites read (the
    // attribute editor's state, row, slot count, row spacing and the buttons' blink; the body
    // editor's cursor, dimming flag, measures and build gauge) and, case by case of
    // `editor_sprite_cases`, the sprites whose tasks run its routine.
    struct EditorPress {
        Screen screen = Screen::other;
        int state = 0, row = 0, count = 0, spacing = 0, blink = 0;
        int cursor = 0, dim = 0;
        std::array<float, 3> measures{};
        float gauge = 0;
        std::vector<std::vector<DigitSprite>> sprites;
    };
    std::vector<EditorPress> editor_sprites_at_press;
};
MenuRun g_menu;

// What one of the editors' sprites shows at a press, where its routine says: shown or hidden,
// where it stands, its image word and its palette.
struct SpriteShows {
    SpriteShows(std::optional<bool> v = {}, std::optional<int16_t> at_x = {}, std::optional<int16_t> at_y = {},
                std::optional<uint32_t> word = {}, std::optional<uint32_t> colours = {})
        : visible(v), x(at_x), y(at_y), image(word), palette(colours) {}
    std::optional<bool> visible;
    std::optional<int16_t> x, y;
    std::optional<uint32_t> image, palette;
};
// One kind of the editors' other sprites: the screen, the routine its tasks run at a press, the
// items that run it and what each shows, by the editors' routines' rules read with the screen's
// state at the press.
struct EditorSpriteCase {
    const char* what;
    Screen screen;
    const us::routine_id* step;
    std::function<std::vector<uint16_t>(const MenuRun::EditorPress&)> items;
    std::function<SpriteShows(const MenuRun::EditorPress&, uint16_t item)> shows;
};
std::vector<uint16_t> items_from(uint16_t first, uint16_t count) {
    std::vector<uint16_t> items;
    for (uint16_t i = first; i < first + count; i++) {
        items.push_back(i);
    }
    return items;
}
// The editors' palettes of bank 128 by code.
uint32_t bank128(uint32_t code) { return synthetic_image::player_creation::editor_bank_palette(code); }
const std::vector<EditorSpriteCase>& editor_sprite_cases() {
    namespace f = us::screens::s28::fn;
    using P = MenuRun::EditorPress;
    const auto fixed = [](uint16_t first, uint16_t count) { return [=](const P&) { return items_from(first, count); }; };
    // A slot's place: the left column for an even slot, the right for an odd one, a line of the
    // row spacing each pair down from y 110.
    const auto slot_x = [](int slot) { return static_cast<int16_t>(slot % 2 != 0 ? 162 : 33); };
    const auto slot_y = [](const P& p, int slot) { return static_cast<int16_t>(110 + p.spacing * (slot / 2)); };
    const auto prompt = [](const P& p) { return p.state == 4 || p.state == 5; };
    static const std::vector<EditorSpriteCase> cases = {
        {"slot label", Screen::attribute_editor, &f::row_item_palette_step, fixed(0, 12),
         [=](const P& p, uint16_t i) {
             return SpriteShows{i < p.count, slot_x(i), slot_y(p, i), {}, bank128(i == p.row ? 0x73 : 0x72)};
         }},
        {"slot cursor", Screen::attribute_editor, &f::attribute_row_cursor_step, fixed(0, 1),
         [=](const P& p, uint16_t) {
             return p.row > 10 ? SpriteShows{false} : SpriteShows{true, slot_x(p.row), slot_y(p, p.row)};
         }},
        {"dialog text", Screen::attribute_editor, &f::editor_dialog_step, fixed(0, 1),
         [](const P& p, uint16_t) { return SpriteShows{p.state != 2 && p.state != 3}; }},
        {"lit answer", Screen::attribute_editor, &f::dialog_choice_step, fixed(0, 1),
         [](const P& p, uint16_t) {
             constexpr uint32_t dialog_answer = 0x802BA468, prompt_answer = 0x802BB11C;
             switch (p.state) {
             case 2: return SpriteShows{true, 229, 53, dialog_answer};
             case 3: return SpriteShows{true, 261, 53, dialog_answer};
             case 4: return SpriteShows{true, 111, 75, prompt_answer};
             case 5: return SpriteShows{true, 177, 75, prompt_answer};
             default: return SpriteShows{false};
             }
         }},
        // The OK button's halves keep their palette while the opening prompt stands; the Reset
        // button's blink in every state.
        {"OK button, first half", Screen::attribute_editor, &f::ok_button_palette_a, fixed(0, 1),
         [=](const P& p, uint16_t) {
             const bool lit = (p.row == 11 || p.row == 12) && p.blink != 0;
             return SpriteShows{{}, {}, {}, 0x802B9FB8u, prompt(p) ? std::nullopt : std::optional<uint32_t>{bank128(lit ? 12 : 14)}};
         }},
        {"OK button, second half", Screen::attribute_editor, &f::ok_button_palette_b, fixed(0, 1),
         [=](const P& p, uint16_t) {
             const bool lit = (p.row == 11 || p.row == 12) && p.blink != 0;
             return SpriteShows{{}, {}, {}, 0x802BA030u, prompt(p) ? std::nullopt : std::optional<uint32_t>{bank128(lit ? 13 : 15)}};
         }},
        {"Reset button, first half", Screen::attribute_editor, &f::reset_button_palette_a, fixed(0, 1),
         [](const P& p, uint16_t) {
             const bool lit = (p.row == 13 || p.row == 14) && p.blink != 0;
             return SpriteShows{{}, {}, {}, 0x802BA0A8u, bank128(lit ? 12 : 14)};
         }},
        {"Reset button, second half", Screen::attribute_editor, &f::reset_button_palette_b, fixed(0, 1),
         [](const P& p, uint16_t) {
             const bool lit = (p.row == 13 || p.row == 14) && p.blink != 0;
             return SpriteShows{{}, {}, {}, {}, bank128(lit ? 13 : 15)};
         }},
        {"dimming mark", Screen::attribute_editor, &f::edit_dim_routine, fixed(0, 12),
         [](const P& p, uint16_t i) { return SpriteShows{i < p.count && p.state == 1 && i != p.row}; }},
        {"OK button's frame", Screen::attribute_editor, &f::row_mark_12_routine, fixed(11, 2),
         [](const P& p, uint16_t i) { return SpriteShows{{}, {}, {}, {}, bank128(i == p.row ? 0x12 : 0x13)}; }},
        {"Reset button's frame", Screen::attribute_editor, &f::row_mark_14_routine, fixed(13, 2),
         [](const P& p, uint16_t i) { return SpriteShows{{}, {}, {}, {}, bank128(i == p.row ? 0x14 : 0x15)}; }},
        {"prompt's own sprite", Screen::attribute_editor, &f::prompt_only_step,
         [=](const P& p) { return prompt(p) ? items_from(0, 1) : std::vector<uint16_t>{}; }, [](const P&, uint16_t) { return SpriteShows{}; }},
        // The height marker by the height, the build marker at the gauge's x; the frame round the
        // chosen measure's one, two or three digits (the variant shown from 1).
        {"measure marker", Screen::body_editor, &f::measure_marker_step, fixed(0, 2),
         [](const P& p, uint16_t i) {
             const int h = static_cast<int>(p.measures[0]);
             return i == 0 ? SpriteShows{{}, {}, static_cast<int16_t>(186 - (110 * h - 16500) / 50)}
                           : SpriteShows{{}, static_cast<int16_t>(static_cast<int>(p.gauge))};
         }},
        {"measure frame", Screen::body_editor, &f::measure_frame_step, fixed(2, 1),
         [](const P& p, uint16_t) {
             const int v = static_cast<int>(p.measures[static_cast<size_t>(p.cursor)]) + (p.cursor == 2 ? 1 : 0);
             const int16_t y = synthetic_image::player_creation::measure_digit_y[p.cursor];
             return v / 100 != 0 ? SpriteShows{{}, 92, y, 0x802BCFA0u}
                    : v / 10 == 0 ? SpriteShows{{}, 104, y, 0x802BCFD0u}
                                  : SpriteShows{{}, 98, y, 0x802BCBBCu};
         }},
        {"body cursor", Screen::body_editor, &f::body_cursor_step, [](const P& p) { return items_from(static_cast<uint16_t>(p.cursor), 1); },
         [](const P& p, uint16_t) { return SpriteShows{true, 38, synthetic_image::player_creation::measure_digit_y[p.cursor]}; }},
        {"measure name", Screen::body_editor, &f::measure_item_palette_step, fixed(0, 3),
         [](const P& p, uint16_t i) { return SpriteShows{{}, {}, {}, {}, bank128(i == p.cursor ? 0x73 : 0x72)}; }},
        {"measure mark (codes 0x12/0x13)", Screen::body_editor, &f::measure_mark_12_routine, fixed(0, 3),
         [](const P& p, uint16_t i) { return SpriteShows{{}, {}, {}, 0x802BCCD0u, bank128(i == p.cursor ? 0x12 : 0x13)}; }},
        {"measure mark (codes 0x14/0x15)", Screen::body_editor, &f::measure_mark_14_routine, fixed(0, 3),
         [](const P& p, uint16_t i) { return SpriteShows{{}, {}, {}, 0x802BCD24u, bank128(i == p.cursor ? 0x14 : 0x15)}; }},
        {"measure dimming mark", Screen::body_editor, &f::dim_marker_routine, fixed(0, 3),
         [](const P& p, uint16_t i) { return SpriteShows{p.dim != 0 && i != p.cursor, {}, {}, 0x802BCD78u}; }},
    };
    return cases;
}

// The sprites whose tasks run `step`, by item.
std::vector<MenuRun::DigitSprite> sprites_running(uint8_t* rdram, const us::routine_id& step) {
    std::vector<MenuRun::DigitSprite> found;
    const uint32_t root = us::ram::fe_task_pool.addr;
    uint32_t at = recomp::load_u32(rdram, root);
    for (uint32_t n = 0; at != 0 && at != root && n < us::ram::fe_task_pool.count; n++) {
        const us::fe_task t(rdram, at, "digit task");
        if (t.step().get().vram == step.addr.vram && t.object() != 0) {
            const us::sprite_record s(rdram, t.object(), "digit sprite");
            const us::sprite_motion m(rdram, s.motion_record(), "digit motion");
            found.push_back({m.parameter(), s.draw_state(), s.x(), s.y(), s.image_word(), s.palette_address()});
        }
        at = t.next();
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
    return found;
}

// Save slot 0's image holds at +0x44 the squad table's 114 teams of 22 two-byte entries in its
// own layout (5,016 bytes).
constexpr uint32_t squad_item_offset = 0x44;
constexpr uint32_t squad_table_bytes = us::ram::squad_table.bytes;
bool squads_in_save_slot0(uint8_t* rdram) {
    const uint32_t slot0 = us::ram::save_images.address_of(0), table = us::ram::squad_table.address_of(0);
    for (uint32_t k = 0; k < squad_table_bytes; k++) {
        if (recomp::load_u8(rdram, slot0 + squad_item_offset + k) != recomp::load_u8(rdram, table + k)) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> bytes_at(uint8_t* rdram, uint32_t at, uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < count; k++) {
        bytes.push_back(recomp::load_u8(rdram, at + k));
    }
    return bytes;
}

// The player being made (a player record): its team bytes at +0x11 to +0x14.
constexpr uint32_t player_made = us::ram::player23_data, team_bytes_at = 0x11;
constexpr uint16_t d_right = 0x0100, r_button = 0x0010, l_button = 0x0020, c_left = 0x0002, c_right = 0x0001;

// The settings screen's cursor on the page shown (page 0 as the screen opens).
int r_settings_cursor(uint8_t* rdram) { return s27::ram::settings_item_cursor(rdram, 0, "settings cursor"); }

// The password entry's next move for a typing press, or none once it is done (then the press
// that ends it: nothing for typed units, A on the accept button). The grid's cell c holds the
// image's alphabet code of position c, so unit u stands in cell u; the cursor goes by rows (up and
// down) within the grid, then along the row the shorter way round.
std::optional<uint16_t> password_press(uint8_t* rdram, const Press& p) {
    namespace s29r = us::screens::s29::ram;
    constexpr uint32_t columns = 14;
    if (p.typing == Typing::ability_button) {
        constexpr uint32_t first_button = 10;
        return us::screens::s30::ram::ability_cursor(rdram) >= first_button ? std::nullopt : std::optional<uint16_t>{wp::d_up};
    }
    const uint32_t focus = s29r::password_focus(rdram), pos = s29r::password_pos(rdram), cell = s29r::password_grid_cell(rdram);
    if (p.typing == Typing::accept) {
        if (focus == 1) {
            return std::nullopt;
        }
        return focus == 2 ? wp::d_left : wp::d_up;
    }
    const std::vector<uint8_t>& units = *p.units;
    const auto typed = [&](uint32_t k) { return s29r::password_chars(rdram, k, "typed code").get(); };
    uint32_t next = 0;
    while (next < units.size() && typed(next) == units[next]) {
        next++;
    }
    if (next == units.size() && pos == units.size()) {
        return std::nullopt;
    }
    if (pos != next) {
        return pos > next ? c_left : c_right;
    }
    if (focus != 0) {
        return wp::d_down;
    }
    const uint32_t want = units[pos];
    if (want / columns != cell / columns) {
        return want / columns < cell / columns ? wp::d_up : wp::d_down;
    }
    if (want == cell) {
        return wp::a_button;
    }
    const uint32_t ahead = (want % columns + columns - cell % columns) % columns;
    return ahead <= columns / 2 ? d_right : wp::d_left;
}

void steer(uint8_t* rdram, int frame) {
    MenuRun& m = g_menu;
    m.press = 0;
    m.reached_title = m.reached_title || ToDrill::at_title(rdram);
    const Screen screen = screen_of(rdram);
    if (screen != m.last_screen) {
        if (m.last_screen == Screen::eight_item_menu) {
            m.last_choice_leaving_menu.push_back(s27::ram::menu8_last_choice(rdram));
        }
        if (m.last_screen == Screen::path_menu || m.last_screen == Screen::second_path_menu) {
            m.path_leaving_path.push_back(us::screens::s48::ram::group_r_path(rdram));
        }
        const us::edit_team_record first(rdram, us::ram::edit_teams_image0.address_of(0), "first edit team");
        if (m.last_screen == Screen::edit_player) {
            m.pak_pending_leaving_edit.push_back(us::frontend::ram::pak_save_pending(rdram));
            m.player_made_leaving_edit.push_back(bytes_at(rdram, player_made, us::player_data::size));
            m.changed_items_leaving_edit.push_back(us::ram::changed_save_items(rdram));
            m.squads_saved_leaving_edit.push_back(squads_in_save_slot0(rdram));
            m.slot0_marker_leaving_edit.push_back(first.marker(0));
            m.slot0_second_leaving_edit.push_back(recomp::load_u8(rdram, first.addr() + us::squad_members));
            m.slot0_player_leaving_edit.push_back(bytes_at(rdram, first.player_address(0), us::player_data::size));
            m.work_kind_leaving_edit.push_back(us::player_edit_work(rdram, us::ram::player_edit_work, "work area").kind());
            m.squads_leaving_edit.push_back(bytes_at(rdram, us::ram::squad_table.address_of(0), squad_table_bytes));
        }
        if (screen == Screen::edit_player) {
            m.pak_pending_entering_edit.push_back(us::frontend::ram::pak_save_pending(rdram));
            m.slot0_marker_entering_edit.push_back(first.marker(0));
            m.slot0_player_entering_edit.push_back(bytes_at(rdram, first.player_address(0), us::player_data::size));
            m.edit_mode_on_entry.push_back(us::screens::s29::ram::edit_player_mode(rdram));
            m.changed_items_entering_edit.push_back(us::ram::changed_save_items(rdram));
            m.squads_entering_edit.push_back(bytes_at(rdram, us::ram::squad_table.address_of(0), squad_table_bytes));
        }
        if (screen == Screen::title) {
            m.slot0_marker_at_title.push_back(first.marker(0));
            m.slot0_player_at_title.push_back(bytes_at(rdram, first.player_address(0), us::player_data::size));
        }
        const auto option = [rdram](Screen on) -> uint32_t {
            const us::game_state g(rdram, us::game_state_addr, "option menus");
            return on == Screen::sound_option ? uint32_t{g.resolution_byte_13()} : g.flag_word() >> 30;
        };
        if (m.last_screen == Screen::sound_option || m.last_screen == Screen::variant_menu) {
            m.option_leaving.push_back(option(m.last_screen));
        }
        if (screen == Screen::sound_option || screen == Screen::variant_menu) {
            m.mode_on_option.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_option.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
            m.option_entering.push_back(option(screen));
            m.expansion_on_option.push_back(us::game_state(rdram, us::game_state_addr, "option menus").expansion_present());
        }
        if (screen == Screen::message_prompt) {
            m.mode_on_prompt.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_prompt.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
        }
        if (screen == Screen::code_grid) {
            m.mode_on_grid.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_grid.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
            m.path_on_grid.push_back(us::screens::s48::ram::group_r_path(rdram));
            m.grid_cursor_on_entry.push_back(static_cast<uint8_t>(s27::ram::grid_cursor(rdram)));
            uint8_t available = 0;
            for (uint32_t k = 0; k < s27::ram::grid_available.count; k++) {
                available += s27::ram::grid_available(rdram, k, "grid availability") == 1 ? 1 : 0;
            }
            m.grid_available_on_entry.push_back(available);
        }
        if (screen == Screen::code_grid) {
            uint32_t mask = 0;
            for (uint32_t k = 0; k < s27::ram::grid_available.count; k++) {
                mask |= s27::ram::grid_available(rdram, k, "grid availability") == 1 ? 1u << k : 0u;
            }
            m.grid_available_mask_on_entry.push_back(mask);
        }
        namespace s29r = us::screens::s29::ram;
        if (screen == Screen::player_pick) {
            m.mode_on_pick.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_pick.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
        }
        if (m.last_screen == Screen::player_pick) {
            const uint32_t team = s29r::pick_team(rdram), cell = s29r::pick_player_cursor(rdram);
            m.pick_team_leaving.push_back(static_cast<uint8_t>(team));
            m.player_leaving_pick.push_back(bytes_at(rdram, player_made, us::player_data::size));
            m.picked_record_leaving_pick.push_back(
                bytes_at(rdram, us::ram::player_database.address_of(team * us::squad_members + cell), us::player_data::size));
            m.work_kind_leaving_pick.push_back(us::player_edit_work(rdram, us::ram::player_edit_work, "work area").kind());
            m.source_code_leaving_pick.push_back(recomp::load_u16(rdram, player_made + 0x0A));
            m.handed_team_leaving_pick.push_back(us::screens::ram::picked_team_id(rdram));
        }
        namespace s28r = us::screens::s28::ram;
        const auto attributes_seen = [rdram]() {
            MenuRun::AttributesSeen a{us::kernel::ram::match_mode(rdram),
                                      us::frontend::shared::ram::screen_layer_flags(rdram),
                                      s28r::attribute_editor_state(rdram),
                                      s28r::attribute_row(rdram),
                                      s28r::attribute_count(rdram),
                                      s28r::attribute_row_spacing(rdram),
                                      s28r::baseline_points(rdram),
                                      s28r::attribute_points(rdram),
                                      {},
                                      {}};
            for (uint32_t k = 0; k < s28r::attribute_slots; k++) {
                a.baseline.push_back(s28r::attribute_baseline(rdram, k, "baseline"));
                a.values.push_back(static_cast<uint8_t>(s28r::attribute_values(rdram, k, "values").get()));
            }
            return a;
        };
        const auto measures = [rdram]() {
            return std::array<float, 3>{s28r::body_measures(rdram, 0, "measures"), s28r::body_measures(rdram, 1, "measures"),
                                        s28r::body_measures(rdram, 2, "measures")};
        };
        if (screen == Screen::attribute_editor) {
            m.attributes_on_entry.push_back(attributes_seen());
        }
        if (m.last_screen == Screen::attribute_editor) {
            m.attributes_leaving.push_back(attributes_seen());
            m.player_leaving_attributes.push_back(bytes_at(rdram, player_made, us::player_data::size));
        }
        if (screen == Screen::body_editor) {
            m.mode_on_body.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_body.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
            m.body_cursor_on_entry.push_back(s28r::body_cursor(rdram));
            m.measures_on_body.push_back(measures());
        }
        if (m.last_screen == Screen::body_editor) {
            m.measures_leaving_body.push_back(measures());
            m.player_leaving_body.push_back(bytes_at(rdram, player_made, us::player_data::size));
        }
        namespace s30r = us::screens::s30::ram;
        if (screen == Screen::side_screen) {
            m.side_choice_on_entry.push_back(s30r::side_choice(rdram));
            m.player_on_side.push_back(bytes_at(rdram, player_made, us::player_data::size));
        }
        if (m.last_screen == Screen::side_screen) {
            m.side_choice_leaving.push_back(s30r::side_choice(rdram));
        }
        if (screen == Screen::ability_screen) {
            m.ability_slots_on_entry.push_back(bytes_at(rdram, s30r::ability_slot_codes.addr, s30r::ability_slot_codes.count));
            m.ability_count_on_entry.push_back(s30r::ability_slot_count(rdram));
            m.ability_limit_on_entry.push_back(s30r::ability_pick_limit(rdram));
            m.player_on_abilities.push_back(bytes_at(rdram, player_made, us::player_data::size));
        }
        if (m.last_screen == Screen::ability_screen) {
            m.player_leaving_abilities.push_back(bytes_at(rdram, player_made, us::player_data::size));
        }
        if (screen == Screen::password_entry) {
            m.mode_on_password.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_password.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
        }
        if (m.last_screen == Screen::code_grid) {
            m.code_leaving_grid.push_back(us::screens::ram::shown_code(rdram));
        }
        if (screen == Screen::team_table) {
            m.page_count_on_table.push_back(s27::ram::team_page_count(rdram));
            m.page_on_table.push_back(s27::ram::team_page(rdram));
            m.team_cursor_on_table.push_back(s27::ram::team_cursor(rdram));
            m.path_on_table.push_back(us::screens::s48::ram::group_r_path(rdram));
        }
        if (m.last_screen == Screen::team_table) {
            m.team_leaving_table.push_back(us::screens::ram::shown_squad_team_id(rdram));
            std::vector<uint8_t> bytes;
            for (uint32_t k = 0; k < 4; k++) {
                bytes.push_back(recomp::load_u8(rdram, player_made + team_bytes_at + k));
            }
            m.team_bytes_leaving_table.push_back(bytes);
        }
        if (screen == Screen::settings) {
            m.settings_style_on_entry.push_back(s27::ram::settings_entry_style(rdram));
        }
        if (screen == Screen::path_menu || screen == Screen::second_path_menu) {
            m.mode_on_path.push_back(us::kernel::ram::match_mode(rdram));
            m.layer_flags_on_path.push_back(us::frontend::shared::ram::screen_layer_flags(rdram));
            m.path_entering_path.push_back(us::screens::s48::ram::group_r_path(rdram));
        }
        m.last_screen = screen;
    }
    if (screen == Screen::body_editor) {
        constexpr uint32_t position = us::scene3d::ram::model_instances + 0x50;
        m.model_position_on_body.push_back({recomp::load_f32(rdram, position), recomp::load_f32(rdram, position + 4),
                                            recomp::load_f32(rdram, position + 8)});
    }
    const std::vector<Press>& script = *m.script;
    if (m.next >= script.size()) {
        if (screen == Screen::title && m.end_frame < 0) {
            m.end_frame = frame;
            m.last_choice_at_end = s27::ram::menu8_last_choice(rdram);
        }
        return;
    }
    if (screen != script[m.next].screen) {
        return;
    }
    // The register mode's panels slide in as the screen opens, and a confirm meanwhile is lost.
    if (screen == Screen::edit_player && us::screens::s29::ram::edit_panel_slide(rdram) != 0) {
        return;
    }
    // The save screen takes no answer while it writes the pak (states 1 and 5).
    const int save_state = us::screens::s45::ram::save_screen_state(rdram);
    if (screen == Screen::save_screen && (save_state == 1 || save_state == 5)) {
        return;
    }
    if (script[m.next].typing != Typing::none) {
        // Typing waits less between presses: four frames, a press and three without.
        if (frame - m.last_press_frame < 4) {
            return;
        }
        const std::optional<uint16_t> press = password_press(rdram, script[m.next]);
        if (press) {
            m.last_press_frame = frame;
            m.press = *press;
            return;
        }
    } else if (frame - m.last_press_frame < 8) {
        return;
    }
    m.last_press_frame = frame;
    if (screen == Screen::title) {
        const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
        constexpr uint8_t item = synthetic_image::eight_item_menu::menu_title_item;
        m.press = cursor == item ? wp::a_button : cursor < item ? wp::d_down : wp::d_up;
        if (cursor != item) {
            return;
        }
        m.seen.push_back({cursor, frame});
    } else {
        const int cursor = screen == Screen::path_menu      ? s27::ram::path_menu_cursor(rdram)
                           : screen == Screen::sound_option ? s27::ram::sound_option_cursor(rdram)
                           : screen == Screen::variant_menu ? s27::ram::variant_menu_cursor(rdram)
                           : screen == Screen::settings     ? r_settings_cursor(rdram)
                           : screen == Screen::second_path_menu ? us::screens::s28::ram::second_path_cursor(rdram).get()
                           : screen == Screen::code_grid    ? s27::ram::grid_cursor(rdram)
                           : screen == Screen::team_table   ? 8 * s27::ram::team_page(rdram) + s27::ram::team_cursor(rdram)
                           : screen == Screen::edit_player  ? us::screens::s29::ram::edit_player_mode(rdram).get()
                           : screen == Screen::save_screen  ? save_state
                           : screen == Screen::player_pick
                               ? 32 * us::screens::s29::ram::pick_team(rdram) + us::screens::s29::ram::pick_player_cursor(rdram)
                           : screen == Screen::password_entry
                               ? 100 * us::screens::s29::ram::password_focus(rdram) + us::screens::s29::ram::password_pos(rdram)
                           : screen == Screen::attribute_editor
                               ? 100 * us::screens::s28::ram::attribute_editor_state(rdram) + us::screens::s28::ram::attribute_row(rdram)
                           : screen == Screen::body_editor ? us::screens::s28::ram::body_cursor(rdram).get()
                           : screen == Screen::side_screen ? us::screens::s30::ram::side_choice(rdram).get()
                           : screen == Screen::ability_screen
                               ? 100 * us::screens::s30::ram::ability_prompt_state(rdram) + us::screens::s30::ram::ability_cursor(rdram)
                                                            : s27::ram::menu8_cursor(rdram);
        m.seen.push_back({cursor, frame});
        m.press = script[m.next].buttons;
        if (screen == Screen::edit_player) {
            m.work_at_edit_press.push_back(bytes_at(rdram, us::ram::player_edit_work, us::player_edit_work::size));
        }
        namespace s28 = us::screens::s28;
        if (screen == Screen::attribute_editor) {
            MenuRun::AttributeDigits d{s28::ram::attribute_editor_state(rdram), s28::ram::attribute_row(rdram),
                                       s28::ram::attribute_count(rdram),        s28::ram::attribute_row_spacing(rdram),
                                       s28::ram::attribute_rating(rdram),       s28::ram::attribute_points(rdram),
                                       {}, {}, sprites_running(rdram, s28::fn::value_digit_routine),
                                       sprites_running(rdram, s28::fn::number_digit_routine)};
            for (uint32_t k = 0; k < s28::ram::attribute_slots; k++) {
                d.values.push_back(s28::ram::attribute_values(rdram, k, "values"));
                d.baseline.push_back(s28::ram::attribute_baseline(rdram, k, "baseline"));
            }
            m.attribute_digits_at_press.push_back(d);
        }
        if (screen == Screen::body_editor) {
            m.measure_digits_at_press.push_back({{s28::ram::body_measures(rdram, 0, "measures"), s28::ram::body_measures(rdram, 1, "measures"),
                                                  s28::ram::body_measures(rdram, 2, "measures")},
                                                 s28::ram::body_cursor(rdram),
                                                 s28::ram::body_dim_flag(rdram),
                                                 sprites_running(rdram, s28::fn::func_802B7D6C_ovl_3C9B50)});
        }
        if (screen == Screen::attribute_editor || screen == Screen::body_editor) {
            MenuRun::EditorPress e;
            e.screen = screen;
            if (screen == Screen::attribute_editor) {
                e.state = s28::ram::attribute_editor_state(rdram);
                e.row = s28::ram::attribute_row(rdram);
                e.count = s28::ram::attribute_count(rdram);
                e.spacing = s28::ram::attribute_row_spacing(rdram);
                e.blink = us::screens::s48::ram::editor_blink(rdram);
            } else {
                e.cursor = s28::ram::body_cursor(rdram);
                e.dim = s28::ram::body_dim_flag(rdram);
                for (uint32_t k = 0; k < 3; k++) {
                    e.measures[k] = s28::ram::body_measures(rdram, k, "measures");
                }
                e.gauge = s28::ram::build_gauge_x(rdram);
            }
            for (const EditorSpriteCase& c : editor_sprite_cases()) {
                e.sprites.push_back(c.screen == screen ? sprites_running(rdram, *c.step) : std::vector<MenuRun::DigitSprite>{});
            }
            m.editor_sprites_at_press.push_back(e);
        }
        if (screen == Screen::attribute_editor) {
            m.slot0_and_points_at_attribute_press.emplace_back(us::screens::s28::ram::attribute_values(rdram, 0, "values"),
                                                                us::screens::s28::ram::attribute_points(rdram));
        }
        if (screen == Screen::body_editor) {
            namespace s28r = us::screens::s28::ram;
            m.measures_at_body_press.push_back({s28r::body_measures(rdram, 0, "measures"), s28r::body_measures(rdram, 1, "measures"),
                                                s28r::body_measures(rdram, 2, "measures")});
            constexpr uint32_t model = us::scene3d::ram::model_instances, palette_word = 0xE4;
            constexpr uint32_t row_bytes = 32, row_entries = 16, variant_row = 5;
            const uint32_t palette = recomp::load_u32(rdram, model + palette_word);
            m.model_palette_at_body_press.push_back(palette);
            std::vector<uint16_t> row;
            if (palette >= 0x80000000u && palette < 0x80800000u) {
                for (uint32_t e = 0; e < row_entries; e++) {
                    row.push_back(recomp::load_u16(rdram, palette + row_bytes * variant_row + 2 * e));
                }
            }
            m.model_row5_at_body_press.push_back(row);
        }
        if (screen == Screen::ability_screen) {
            namespace s30r = us::screens::s30::ram;
            m.ability_at_press.push_back({s30r::ability_prompt_state(rdram), s30r::ability_cursor(rdram), s30r::ability_pick_count(rdram)});
        }
        if (screen == Screen::password_entry) {
            m.typed_at_password_press.push_back(bytes_at(rdram, us::screens::s29::ram::password_chars.addr, us::screens::s29::ram::password_length));
            m.player_at_password_press.push_back(bytes_at(rdram, player_made, us::player_data::size));
            m.first_char_at_password_press.push_back(us::screens::s29::ram::password_chars(rdram, 0, "typed code"));
            m.second_char_at_password_press.push_back(us::screens::s29::ram::password_chars(rdram, 1, "typed code"));
        }
    }
    m.next++;
}

void menu_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_menu.reached_title) {
        buttons = controller == 0 ? g_menu.press : 0;
    }
}

bool back_at_title_at_end(uint8_t*) {
    return g_menu.end_frame >= 0 && g_run->frame >= g_menu.end_frame + frames_back_at_title;
}

std::string cursors_text(const MenuRun& m) {
    std::string text;
    for (const Seen& s : m.seen) {
        text += " " + std::to_string(s.cursor) + "@" + std::to_string(s.frame);
    }
    return text;
}

// Section 30's two screens between the body editor and the register screen: A takes the side
// choice shown; on the ability screen down from the confirm button takes the first slot, A picks
// it, up goes back to a button, A opens the confirm prompt, left lights its yes and A stores the
// pick. The cursors they see: the side choice (any), then the confirm button (11), slot 0, and
// whichever button up and the prompt land on.
std::vector<Press> side_and_abilities() {
    return {{Screen::side_screen, wp::a_button},
            {Screen::ability_screen, wp::d_down}, {Screen::ability_screen, wp::a_button},
            {Screen::ability_screen, wp::a_button, Typing::ability_button}, {Screen::ability_screen, wp::d_left},
            {Screen::ability_screen, wp::a_button}};
}
std::vector<int> side_and_ability_cursors() { return {-1, 11, 0, -1, -1, -1}; }
std::vector<Press> then_presses(std::vector<Press> first, const std::vector<Press>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}
// From the title through the eight-item menu and the path menu's first item to the code grid,
// whose third position (code 2) goes on to the team table, whose first team goes on to the
// attribute editor.
std::vector<Press> to_the_attribute_editor_with_code_2() {
    return {{Screen::title},
            {Screen::eight_item_menu, wp::a_button},
            {Screen::path_menu, wp::a_button},
            {Screen::code_grid, d_right}, {Screen::code_grid, d_right}, {Screen::code_grid, wp::a_button},
            {Screen::team_table, wp::a_button}};
}
// After the body editor's confirm: section 30's screens, then the register screen left without
// storing (A slides the panels back, right answers no, A asks and A leaves) for the eight-item
// menu, whose last item leads through its prompt to the title.
std::vector<Press> on_to_leave_unstored(const std::vector<Press>& to_body) {
    return then_presses(then_presses(to_body, side_and_abilities()),
                        {{Screen::edit_player, wp::a_button}, {Screen::edit_player, d_right}, {Screen::edit_player, wp::a_button},
                         {Screen::edit_player, wp::a_button},
                         {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
                         {Screen::leave_prompt, wp::a_button}});
}
template <typename T>
std::vector<T> spliced(std::vector<T> first, size_t at, const std::vector<T>& more) {
    first.insert(first.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
    return first;
}

// The bytes section 30's screens write into the player being made: the ability word, the role
// sub-bits, the random bytes +0x0E to +0x10 and +0x15 to +0x17, and the side byte +0x2A.
constexpr uint32_t section30_bytes[] = {0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0E, 0x0F, 0x10, 0x15, 0x16, 0x17, 0x2A};

// An ability code's bit in the ability word.
uint32_t ability_bit(uint32_t code) {
    constexpr uint32_t bits[23] = {0x000001, 0x000002, 0x000004, 0x001000, 0x000100, 0x000800, 0x000008, 0x000010,
                                   0x000040, 0x000020, 0x000080, 0x000400, 0x000200, 0x002000, 0x004000, 0x008000,
                                   0x020000, 0x040000, 0x080000, 0x100000, 0x010000, 0x200000, 0x400000};
    return code < 23 ? bits[code] : 0;
}
// Whether a player's attributes make one of the image's offered codes available.
bool offered_code_available(uint32_t code, const std::vector<uint8_t>& player) {
    const auto a = [&](uint32_t n) { return player[0x20 + n]; };
    switch (code) {
    case 3:
    case 11:
    case 13:
        return a(8) >= 86;
    case 16:
        return true;
    case 18:
        return a(0) >= 86;
    default:
        return false;
    }
}
uint32_t be32_at(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The visit's preferred-side and ability screens, their first visits in the editor, with the
// editor's variant (the group's path: 0 rolls afresh, 1 keeps the player's values). The side
// screen opens on choice 0 (variant 0) or the choice of the player's side byte (variant 1: 1
// below 34, 2 from 34 to 65, 0 from 66), and A stores a value of that choice's range (67-99,
// 0-33, 34-66). The ability screen's candidates are, in code order, the codes the player holds
// (variant 1) and the image's offered codes his attributes make available; its limit the base
// limit 2, no more than the candidates, at least the held count (variant 1). The first slot's pick
// stored gives the ability word its bit only (no level for codes other than 0 and 5), the role
// sub-bits by the role's bits 2, 4 and 8, the random bytes in their ranges, and nothing else.
void expect_side_and_abilities(size_t visit, uint32_t variant) {
    const MenuRun& m = g_menu;
    ASSERT_GT(m.player_on_side.size(), visit);
    ASSERT_GT(m.player_leaving_abilities.size(), visit);
    const std::vector<uint8_t>& before = m.player_on_side[visit];
    const uint8_t held_side = before[0x2A];
    const uint8_t choice = variant == 0 ? 0 : held_side < 34 ? 1 : held_side < 66 ? 2 : 0;
    EXPECT_EQ(m.side_choice_on_entry[visit], choice);
    EXPECT_EQ(m.side_choice_leaving[visit], choice);
    const std::vector<uint8_t>& sided = m.player_on_abilities[visit];
    const uint8_t side = sided[0x2A];
    const std::pair<int, int> range = choice == 0 ? std::pair{67, 99} : choice == 1 ? std::pair{0, 33} : std::pair{34, 66};
    EXPECT_GE(side, range.first) << "the side value of choice " << int{choice};
    EXPECT_LE(side, range.second) << "the side value of choice " << int{choice};

    const uint32_t held = be32_at(sided, 0);
    std::vector<uint8_t> slots;
    for (uint32_t code = 0; code < 23; code++) {
        if (variant == 1 && (held & ability_bit(code)) != 0) {
            slots.push_back(static_cast<uint8_t>(code));
        } else if (synthetic_image::player_creation::offered(code) && offered_code_available(code, sided)) {
            slots.push_back(static_cast<uint8_t>(code));
        }
    }
    ASSERT_LE(slots.size(), 10u);
    const uint32_t n = static_cast<uint32_t>(slots.size());
    uint32_t limit = std::min(2u, n);
    const uint32_t held_count = static_cast<uint32_t>(std::popcount(held & 0x7FFFFFu));
    if (variant == 1 && held_count > limit) {
        limit = held_count;
    }
    std::vector<uint8_t> shown_slots = slots;
    shown_slots.resize(10, 23);
    EXPECT_EQ(m.ability_slots_on_entry[visit], shown_slots);
    EXPECT_EQ(m.ability_count_on_entry[visit], limit == 0 ? 0 : n);
    EXPECT_EQ(m.ability_limit_on_entry[visit], limit);
    ASSERT_GE(n, 1u) << "code 16 is every player's";

    const std::vector<uint8_t>& after = m.player_leaving_abilities[visit];
    const uint32_t word = be32_at(after, 0);
    EXPECT_EQ(word & 0x7FFFFFu, ability_bit(slots[0])) << "the ability word holds the first slot's pick";
    if (slots[0] != 0 && slots[0] != 5) {
        EXPECT_EQ(word >> 23, 0u) << "level bits for a code without levels";
    }
    const uint8_t role = after[0x33];
    const uint16_t sub_bits = static_cast<uint16_t>(((role & 2) ? 0x000F : 0) | ((role & 4) ? 0x0070 : 0) | ((role & 8) ? 0x0380 : 0));
    EXPECT_EQ(after[0x08] << 8 | after[0x09], sub_bits);
    EXPECT_GE(after[0x0E] >> 4, 8);
    EXPECT_GE(after[0x0E] & 15, (role & 2) ? 8 : 6);
    EXPECT_EQ(after[0x10], 0);
    EXPECT_GE(after[0x15] >> 4, 8);
    const uint8_t a0 = after[0x20];
    const int low2_from = role == 1 ? 0 : role == 2 ? 6 : 8;
    const int low2_span = role == 1 ? 0 : role == 2 ? (a0 > 35 ? (a0 - 36) / 8 : 0) : (a0 > 36 ? (a0 - 37) / 7 : 0);
    EXPECT_GE(after[0x15] & 15, low2_from);
    EXPECT_LE(after[0x15] & 15, low2_from + std::max(low2_span - 1, 0));
    std::vector<uint8_t> kept_before = before, kept_after = after;
    for (const uint32_t at : section30_bytes) {
        kept_before[at] = kept_after[at] = 0;
    }
    EXPECT_EQ(kept_after, kept_before) << "section 30's screens changed more of the player than their bytes";
}

class WholeGameEightItemMenu : public WholeGameRun {
protected:
    // The run from power-on with the script, until the title stands after its last press.
    void run_script(GameRun& run, const std::vector<Press>& script, bool pak_in_the_first = false, int frame_limit = menu_frame_limit) {
        g_menu = {};
        g_menu.script = &script;
        run.stop_scene = synthetic_friendly_run::scene_match_world; // the front end's scene after its intro
        run.stop_when = back_at_title_at_end;
        run.frame_limit = frame_limit;
        run.before_frame = steer;
        run.extra_input = menu_input;
        if (pak_in_the_first) {
            run.devices = games_note_on_pak::pak_in_the_first;
        }
        start(run, image().build());
    }
    // The run played its whole script and stood on the title after it, each press's cursor as
    // expected (-1 where any).
    void expect_played(const GameRun& run, const std::vector<int>& cursors) {
        const MenuRun& m = g_menu;
        ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_EQ(m.next, m.script->size()) << "the script stopped at press " << m.next << "; cursors:" << cursors_text(m)
                                            << scenes_text(run);
        ASSERT_GE(m.end_frame, 0) << "the title never stood after the script's end" << scenes_text(run);
        ASSERT_EQ(m.seen.size(), cursors.size());
        for (size_t k = 0; k < cursors.size(); k++) {
            if (cursors[k] >= 0) {
                EXPECT_EQ(m.seen[k].cursor, cursors[k]) << "press " << k << "; cursors:" << cursors_text(m);
            }
        }
        EXPECT_GE(run.frame.load(), m.end_frame + frames_back_at_title) << "the run stopped early";
    }
    // The visits of the path menus, each in match mode 1 with screen-layer flags 3, each left by
    // its back with the group's path as it was (-1) or by a confirm that stored the path given;
    // the eight-item menu left by the items given.
    void expect_path_visits(const std::vector<int>& stored_paths, const std::vector<uint8_t>& items) {
        const MenuRun& m = g_menu;
        ASSERT_EQ(m.mode_on_path.size(), stored_paths.size());
        ASSERT_EQ(m.path_leaving_path.size(), stored_paths.size());
        for (size_t visit = 0; visit < stored_paths.size(); visit++) {
            EXPECT_EQ(m.mode_on_path[visit], 1) << "visit " << visit;
            EXPECT_EQ(m.layer_flags_on_path[visit], 3) << "visit " << visit;
            EXPECT_EQ(m.path_leaving_path[visit], stored_paths[visit] < 0 ? m.path_entering_path[visit] : stored_paths[visit])
                << "visit " << visit;
        }
        EXPECT_EQ(m.last_choice_leaving_menu, items);
    }
};

// From the title's sixth item the eight-item menu stands with its cursor on its first item; up
// from the first item gives the last, B puts the cursor back on the first, down moves to the
// second, up twice wraps to the last, and A confirms it: the menu remembers the item. The last item is the menu's way out: its prompt's back returns to the menu, on
// the last item still, whose A asks again, and the prompt's confirm restarts the front end and
// the title stands again, its new session clearing the remembered item. Taking the title's item
// again enters the menu on the first item; up and A there confirm the last item again, and the
// prompt's confirm leads back to the title once more.
TEST_F(WholeGameEightItemMenu, TheTitlesSixthItemEntersTheMenuWhoseConfirmedItemLeadsBackToTheTitleWhoseNewSessionClearsIt) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, b_button}, {Screen::eight_item_menu, wp::d_down},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, b_button},
        {Screen::eight_item_menu, wp::a_button}, {Screen::leave_prompt, wp::a_button},
        {Screen::title},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button}, {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 7, 0, 1, 0, 7, -1, 7, -1, -1, 0, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    EXPECT_EQ(m.last_choice_leaving_menu, (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_EQ(m.last_choice_at_end, 0);
    EXPECT_TRUE(m.mode_on_path.empty()) << "the path menu was entered";
    EXPECT_TRUE(m.edit_mode_on_entry.empty()) << "the edit-team player screen was entered";
}

// The eight-item menu's first item enters the path menu, which puts the front end in match mode 1
// and sets its screen-layer flags to 3; its cursor starts on the first item after the group's load
// and cycles down through the three items; B leaves the group's path as it was and returns to the
// eight-item menu, where A on the remembered first item enters the path menu again, its cursor on
// the item last under it. A there stores that item as the group's path and leaves by that item's
// route, to the player pick screen, whose back returns to the path menu; its back then returns to
// the eight-item menu, whose last item leads through its prompt to the title.
TEST_F(WholeGameEightItemMenu, ItsFirstItemEntersThePathMenuWhoseBackReturnsAndWhoseConfirmStoresThePath) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::path_menu, wp::d_down}, {Screen::path_menu, wp::d_down}, {Screen::path_menu, wp::d_down},
        {Screen::path_menu, wp::d_down}, {Screen::path_menu, b_button},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::path_menu, wp::a_button},
        {Screen::player_pick, b_button},
        {Screen::path_menu, b_button},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 0, 1, 2, 0, 1, 0, 1, 0, 1, 0, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    expect_path_visits({-1, 1, -1}, {0, 0, 7});
}

// The eight-item menu's second item enters the edit-team player screen in browse mode (mode 7,
// the slot grid); B there leaves it, storing the squads into save slot 0's image (the squad item
// marked changed, the image's copy equal to the squad table) and going back to the title.
TEST_F(WholeGameEightItemMenu, ItsSecondItemBrowsesTheEditTeamsWhoseBackStoresTheSquadsToTheSaveBackToTheTitle) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
        {Screen::edit_player, b_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 1, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.edit_mode_on_entry.size(), 1u);
    EXPECT_EQ(m.edit_mode_on_entry[0], 7);
    ASSERT_EQ(m.changed_items_leaving_edit.size(), 1u);
    EXPECT_EQ(m.changed_items_entering_edit[0] & (1u << 1), 0u) << "the squad item stood changed before the screen";
    EXPECT_NE(m.changed_items_leaving_edit[0] & (1u << 1), 0u) << "the squad item was not marked changed";
    EXPECT_TRUE(m.squads_saved_leaving_edit[0]) << "save slot 0's squad item differs from the squad table";
}

// The eight-item menu's third item enters the sound option menu, which puts the front end in
// match mode 1 with screen-layer flags 3 and starts its cursor on the option as it stands (0 after
// power-on); with the console's expansion memory present, down moves the cursor to choice 1 and A
// stores it as the sound option and leaves for the eight-item menu. Entered again, the cursor
// starts on the stored 1; up moves it back to 0 and B leaves without storing it, the option still
// 1. The fourth item enters the data variant menu in the same mode and flags, its cursor on the
// variant as it stands (0); down and A store the second variant in the top bits of the flag word
// (the variant sections reloaded by it) and lead back to the menu; entered again, the cursor
// starts on 1, and up and A store the first variant again. The eighth item then leads through its prompt back to the
// title.
TEST_F(WholeGameEightItemMenu, ItsThirdItemSetsTheSoundOptionAndItsFourthTheDataVariantEachBackToTheMenu) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
        {Screen::sound_option, wp::d_down}, {Screen::sound_option, wp::a_button},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::sound_option, wp::d_up}, {Screen::sound_option, b_button},
        {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
        {Screen::variant_menu, wp::d_down}, {Screen::variant_menu, wp::a_button},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::variant_menu, wp::d_up}, {Screen::variant_menu, wp::a_button},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 1, 2, 0, 1, 2, 1, 0, 2, 3, 0, 1, 3, 1, 0, 3, 2, 1, 0, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.mode_on_option.size(), 4u) << "two visits of each menu";
    for (size_t visit = 0; visit < 4; visit++) {
        EXPECT_EQ(m.mode_on_option[visit], 1) << "visit " << visit;
        EXPECT_EQ(m.layer_flags_on_option[visit], 3) << "visit " << visit;
        EXPECT_EQ(m.expansion_on_option[visit], 1) << "the console reports its expansion memory";
    }
    EXPECT_EQ(m.option_entering, (std::vector<uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(m.option_leaving, (std::vector<uint32_t>{1, 1, 1, 0}));
    EXPECT_EQ(m.last_choice_leaving_menu, (std::vector<uint8_t>{2, 2, 3, 3, 7}));
}

// The eight-item menu's fifth item enters the settings screen in its style that starts on the
// exit items: its cursor opens on page 0's exit item (item 8); B there does not leave; down moves
// to the first setting, where A only puts the cursor back on the exit item, and A there leaves by
// the confirm's route back to the eight-item menu, whose eighth item then leads through its prompt to the title.
TEST_F(WholeGameEightItemMenu, ItsFifthItemOpensTheSettingsOnTheirExitItemWhoseConfirmLeadsBackToTheMenu) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::settings, b_button}, {Screen::settings, wp::d_down}, {Screen::settings, wp::a_button},
        {Screen::settings, wp::a_button},
        {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::d_down},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 7, 6, 5, 4, 8, 8, -1, 8, 4, 5, 6, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    EXPECT_EQ(m.settings_style_on_entry, (std::vector<uint8_t>{0}));
    EXPECT_EQ(m.last_choice_leaving_menu, (std::vector<uint8_t>{4, 7}));
}

// The eight-item menu's sixth item enters section 28's second path menu, which, like the first,
// puts the front end in match mode 1 with screen-layer flags 3 and starts on its first item after
// the group's load; down moves on, B returns to the eight-item menu with the group's path as it
// was; entered again on the item last under its cursor, down and A store the third item as the
// group's path and leave by that item's route to the title.
TEST_F(WholeGameEightItemMenu, ItsSixthItemEntersTheSecondPathMenuWhoseBackReturnsAndWhoseConfirmStoresThePath) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::second_path_menu, wp::d_down}, {Screen::second_path_menu, b_button},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::second_path_menu, wp::d_down}, {Screen::second_path_menu, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 7, 6, 5, 0, 1, 5, 1, 2});
    if (HasFatalFailure()) {
        return;
    }
    constexpr uint8_t item = synthetic_image::eight_item_menu::second_path_item;
    expect_path_visits({-1, 2}, {item, item});
}

// The eight-item menu's seventh item enters section 28's message prompt, which sets the
// screen-layer flags to 3 and leaves the match mode as the menu found it; its back and, on the next
// visit, its confirm each lead back to the eight-item menu, whose last item then leads through its prompt to the
// title.
TEST_F(WholeGameEightItemMenu, ItsSeventhItemShowsTheMessagePromptWhoseBackAndConfirmLeadBackToTheMenu) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::message_prompt, b_button},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::message_prompt, wp::a_button},
        {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 7, 6, -1, 6, -1, 6, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.mode_on_prompt.size(), 2u);
    EXPECT_EQ(m.mode_on_prompt[0], m.mode_on_prompt[1]);
    EXPECT_EQ(m.layer_flags_on_prompt, (std::vector<uint8_t>{3, 3}));
    EXPECT_EQ(m.last_choice_leaving_menu, (std::vector<uint8_t>{6, 6, 7}));
}

// Player creation from the eight-item menu to the controller pak. The eight-item menu's first item
// and the path menu's first item (path 0) enter the code grid in match mode 1 with screen-layer
// flags 3, its cursor on the first position and all nine positions open; B there goes back to the
// path menu, whose first item enters the grid again on its first position (the path menu cleared
// the once bits). Down twice moves a row forward each time (positions 0, 2, 4) and A stores the
// code of position 4 (6) and enters the team table: in match mode 1 twelve pages, the first visit
// on page 4 at position 0. B there goes back to the grid, which now starts on the icon of the code
// held (6 gives position 4); right steps to position 5, whose code (14) A stores on the way to the
// team table again, its page and position kept. R turns to page 5, right moves to position 1 and
// down switches the row (5); A stores team 5 x 8 + 5 = 45 with its four table bytes and enters the
// edit-team player screen in register mode (mode 0, yes preset), whose panels slide in to the
// third panel: A slides back to the first, A then takes the slot grid (mode 1),
// A on the first edit team's empty first slot asks (mode 2, no preset), left answers yes and A
// stores the player there (mode 6): the slot's header byte is the chosen team (45), its player
// the one made, now team 109 and index 0. A leaves with the pak-write byte set; the front end's
// restart takes its save path to the save screen, whose store prompt (state 0) A answers: the
// changed items are written to the pak (state 2: the pak's note then holds the edit teams' item
// with the slot, under a check word that matches it), A leaves, the byte is clear and the title
// stands. The eight-item menu's second item then browses the edit teams, which read the
// slot back: A on the first slot finds it occupied and asks to delete it (mode 8), A answers no
// (mode 7), B leaves for the title.
void expect_new_players_editors();

class WholeGameEightItemMenuWithPak : public WholeGameEightItemMenu {
protected:
    games_note_on_pak::ServedPak pak_{data_.path()};

    // The presses that make the player of the row below and store him to the first slot and the
    // pak, until the title stands again, and the cursors they see.
    static std::vector<Press> make_and_store_a_player() {
        const std::vector<Press> presses = {{Screen::title},
                {Screen::eight_item_menu, wp::a_button},
                {Screen::path_menu, wp::a_button},
                {Screen::code_grid, b_button},
                {Screen::path_menu, wp::a_button},
                {Screen::code_grid, wp::d_down}, {Screen::code_grid, wp::d_down}, {Screen::code_grid, wp::a_button},
                {Screen::team_table, b_button},
                {Screen::code_grid, d_right}, {Screen::code_grid, wp::a_button},
                {Screen::team_table, r_button}, {Screen::team_table, d_right}, {Screen::team_table, wp::d_down},
                {Screen::team_table, wp::a_button},
                {Screen::attribute_editor, d_right}, {Screen::attribute_editor, wp::d_left},
                {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_down},
                {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, d_right},
                {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_up},
                {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_left},
                {Screen::attribute_editor, wp::a_button},
                {Screen::body_editor, d_right}, {Screen::body_editor, wp::a_button}};
        return then(then(presses, side_and_abilities()),
                    {{Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
                     {Screen::edit_player, wp::d_left}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
                     {Screen::save_screen, wp::a_button}, {Screen::save_screen, wp::a_button},
                     {Screen::title}});
    }
    static std::vector<int> make_and_store_cursors() {
        return then<int>(then<int>({-1, 0, 0, 0, 0, 0, 2, 4, 32, 4, 5, 32, 40, 41, 45,
                          412, 512, 412, 12, 0, 100, 100, 0, 12, 312, 212,
                          0, 0},
                         side_and_ability_cursors()),
                    {0, 0, 1, 2, 2, 6, 0, 2, -1});
    }
    template <typename T>
    static std::vector<T> then(std::vector<T> first, const std::vector<T>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    }
    // The pak's note as the pak file holds it, and its edit teams' item.
    std::vector<uint8_t> note_on_pak() const { return games_note_on_pak::games_note(support::read_file(pak_.file)); }
    static const us::save_item_info& edit_teams_item() { return us::save_item(2); }
    // The first slot of the first edit team in the note: its header byte and its player's 56 bytes.
    static uint8_t note_slot0_marker(const std::vector<uint8_t>& note) { return note[edit_teams_item().offset + 0]; }
    static std::vector<uint8_t> note_slot0_player(const std::vector<uint8_t>& note) {
        const auto at = note.begin() + edit_teams_item().offset + us::edit_team_record::players_offset;
        return std::vector<uint8_t>(at, at + us::player_data::size);
    }
    // The next power-on, on the same pak file taken up afresh: by the title's first frame the boot
    // has read the note's first slot back, `marker` its header byte and `made` its player; the
    // eight-item menu's second item browses the edit teams, where the slot stands occupied with
    // him: A asks to delete him (mode 8), A answers no (mode 7) and B leaves for the title.
    void expect_read_back_at_the_next_power_on(uint8_t marker, const std::vector<uint8_t>& made) {
        const games_note_on_pak::ServedPak again{data_.path()};
        const std::vector<Press> script = {
            {Screen::title},
            {Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
            {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, b_button}};
        GameRun run;
        run_script(run, script, true);
        expect_played(run, {-1, 0, 1, 7, 8, 7});
        if (HasFatalFailure()) {
            return;
        }
        const MenuRun& m = g_menu;
        ASSERT_FALSE(m.slot0_marker_at_title.empty());
        EXPECT_EQ(m.slot0_marker_at_title[0], marker) << "the boot did not read the slot's header byte from the pak";
        EXPECT_EQ(m.slot0_player_at_title[0], made) << "the boot did not read the player made from the pak";
        ASSERT_EQ(m.edit_mode_on_entry, (std::vector<uint8_t>{7}));
        EXPECT_EQ(m.slot0_marker_entering_edit[0], marker);
        EXPECT_EQ(m.slot0_player_entering_edit[0], made);
    }
    // The edit teams' check word in the note matches them.
    static void expect_edit_teams_checked(const std::vector<uint8_t>& note) {
        const us::save_item_info& item = edit_teams_item();
        EXPECT_EQ(games_note_on_pak::be32(note, 0x0C + 4 * (2 - 1)), support::crc32_msb_first(note.data() + item.offset, item.size))
            << "the edit teams' check word on the pak does not match them";
    }
};

TEST_F(WholeGameEightItemMenuWithPak, ItsFirstItemMakesAPlayerThroughTheCodeGridAndTeamTableStoredToAnEditTeamSlotAndThePak) {
    const std::vector<Press> script =
        then(make_and_store_a_player(), {{Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
                                         {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
                                         {Screen::edit_player, b_button}});
    GameRun run;
    run_script(run, script, true);
    expect_played(run, then(make_and_store_cursors(), {0, 1, 7, 8, 7}));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.mode_on_grid.size(), 3u) << "three visits of the code grid";
    for (size_t visit = 0; visit < 3; visit++) {
        EXPECT_EQ(m.mode_on_grid[visit], 1) << "visit " << visit;
        EXPECT_EQ(m.layer_flags_on_grid[visit], 3) << "visit " << visit;
        EXPECT_EQ(m.path_on_grid[visit], 0) << "visit " << visit;
        EXPECT_EQ(m.grid_available_on_entry[visit], 9) << "visit " << visit;
    }
    EXPECT_EQ(m.grid_cursor_on_entry, (std::vector<uint8_t>{0, 0, 4}));
    ASSERT_EQ(m.code_leaving_grid.size(), 3u);
    EXPECT_EQ(m.code_leaving_grid[1], 6) << "the code of position 4";
    EXPECT_EQ(m.code_leaving_grid[2], 14) << "the code of position 5";
    EXPECT_EQ(m.page_count_on_table, (std::vector<int>{12, 12}));
    EXPECT_EQ(m.page_on_table, (std::vector<int>{4, 4}));
    EXPECT_EQ(m.team_cursor_on_table, (std::vector<int>{0, 0}));
    EXPECT_EQ(m.path_on_table, (std::vector<int>{0, 0})) << "match mode 1 keeps the path";
    ASSERT_EQ(m.team_leaving_table.size(), 2u);
    EXPECT_EQ(m.team_leaving_table[1], 45);
    EXPECT_EQ(m.team_bytes_leaving_table[1], synthetic_image::player_creation::team_entry(45));
    expect_new_players_editors();

    // The register visit and the browse visit.
    ASSERT_EQ(m.edit_mode_on_entry, (std::vector<uint8_t>{0, 7}));
    EXPECT_EQ(m.slot0_marker_entering_edit[0], 0xFF) << "the first slot was occupied before the store";
    EXPECT_EQ(m.pak_pending_leaving_edit[0], 1) << "the stored player did not ask for the pak write";
    EXPECT_NE(m.changed_items_leaving_edit[0] & (1u << 2), 0u) << "the edit teams' item was not marked changed";
    const std::vector<uint8_t>& made = m.player_made_leaving_edit[0];
    EXPECT_EQ(made[0x34], 109) << "the player's team is the first edit team";
    EXPECT_EQ(made[0x35], 0) << "the player's index is the first slot";
    EXPECT_EQ(made[0x33], 14) << "the code taken last";
    std::vector<uint8_t> team_bytes = synthetic_image::player_creation::team_entry(45);
    team_bytes[0x13 - team_bytes_at] &= static_cast<uint8_t>(~7u); // the body editor's variant 0 in its low three bits
    EXPECT_EQ(std::vector<uint8_t>(made.begin() + 0x11, made.begin() + 0x15), team_bytes);
    EXPECT_EQ(m.pak_pending_entering_edit[1], 0) << "the save path left the pak write pending";
    EXPECT_EQ(m.slot0_marker_entering_edit[1], 45) << "the slot's header byte is the chosen team";
    EXPECT_EQ(m.slot0_player_entering_edit[1], made) << "the slot does not hold the player made";
    EXPECT_EQ(m.last_choice_leaving_menu, (std::vector<uint8_t>{0, 1}));

    // The pak's note holds the edit teams' item with the stored slot, under a check word that
    // matches it.
    const std::vector<uint8_t> note = note_on_pak();
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    EXPECT_EQ(note_slot0_marker(note), 45) << "the first slot's header byte on the pak";
    EXPECT_EQ(note_slot0_player(note), made) << "the pak's first slot does not hold the player made";
    expect_edit_teams_checked(note);
}

// The attribute and body editors of the creation row (path 0, a new player of code 14).
void expect_new_players_editors() {
    namespace pc = synthetic_image::player_creation;
    const MenuRun& m = g_menu;
    // The attribute editor: match mode 1, flags 3, the opening prompt on its left answer (state 4)
    // with the OK button's row (12); code 14 shows ten slots 21 lines apart. Its first visit rolls
    // the baseline: each attribute inside the merged range of the code's role bits 8, 4 and 2 (the
    // largest low and the largest high bound of their tables), its slot by the map of codes other
    // than 1 and 9, with 30 to 60 points, and shows it.
    ASSERT_EQ(m.attributes_on_entry.size(), 1u);
    const MenuRun::AttributesSeen& in = m.attributes_on_entry[0];
    EXPECT_EQ(in.mode, 1);
    EXPECT_EQ(in.layer_flags, 3);
    EXPECT_EQ(in.state, 4);
    EXPECT_EQ(in.row, 12);
    EXPECT_EQ(in.count, 10);
    EXPECT_EQ(in.spacing, 21);
    EXPECT_GE(in.baseline_points, 30);
    EXPECT_LE(in.baseline_points, 60);
    EXPECT_EQ(in.points, in.baseline_points);
    EXPECT_EQ(in.values, in.baseline);
    constexpr uint32_t role_tables_of_14[] = {0, 1, 2}; // bits 8, 4 and 2
    constexpr uint8_t slot_of_attribute[12] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 10, 11};
    const auto range_of = [&](uint32_t range) {
        uint8_t low = 0, high = 0;
        for (const uint32_t t : role_tables_of_14) {
            low = std::max(low, pc::range_low(t, range));
            high = std::max(high, pc::range_high(t, range));
        }
        return std::pair<uint8_t, uint8_t>{low, high};
    };
    for (uint32_t k = 0; k < 12; k++) {
        const auto [low, high] = range_of(k);
        EXPECT_GE(in.baseline[slot_of_attribute[k]], low) << "attribute " << k;
        EXPECT_LE(in.baseline[slot_of_attribute[k]], high) << "attribute " << k;
    }
    // Right and left switch the prompt's answer and back, A takes the left one (editing), down from
    // OK goes to slot 0, A edits it, right raises it by one for a point, A ends the editing, up goes
    // back to OK, A opens its dialog on the cancelling answer, left takes the other and A writes
    // the values into the record and leaves (exit 0).
    ASSERT_EQ(m.attributes_leaving.size(), 1u);
    const MenuRun::AttributesSeen& out = m.attributes_leaving[0];
    std::vector<uint8_t> raised = in.baseline;
    raised[0]++;
    EXPECT_EQ(out.values, raised);
    EXPECT_EQ(out.points, in.baseline_points - 1);
    const std::vector<uint8_t>& written = m.player_leaving_attributes[0];
    for (uint32_t k = 0; k < 12; k++) {
        const uint32_t byte = k < 10 ? 0x20 + k : 0x2B + (k - 10);
        EXPECT_EQ(written[byte], raised[slot_of_attribute[k]]) << "attribute " << k;
    }
    // The personal bytes rolled with them: +0x2F and +0x30 in ranges 12 and 13, +0x32 in 40-99.
    for (const uint32_t range : {12u, 13u}) {
        const auto [low, high] = range_of(range);
        EXPECT_GE(written[0x2F + range - 12], low);
        EXPECT_LE(written[0x2F + range - 12], high);
    }
    EXPECT_GE(written[0x32], 40);
    EXPECT_LE(written[0x32], 99);

    // The body editor: match mode 1, flags 3, its cursor on the height, its first visit on path 0
    // at 175 cm, 68 kg and variant 0. Right raises the height to 176 cm, the weight following it at
    // the same build, and A stores them: height byte 76, the build of 68 kg at 175 cm
    // ((68 - 60) x 50 / (72 - 60), 33), variant 0, and goes on (exit 0) to the register screen.
    EXPECT_EQ(m.mode_on_body, (std::vector<uint8_t>{1}));
    EXPECT_EQ(m.layer_flags_on_body, (std::vector<uint8_t>{3}));
    EXPECT_EQ(m.body_cursor_on_entry, (std::vector<int>{0}));
    ASSERT_EQ(m.measures_on_body.size(), 1u);
    EXPECT_EQ(m.measures_on_body[0], (std::array<float, 3>{175.0f, 68.0f, 0.0f}));
    EXPECT_EQ(m.measures_leaving_body[0][0], 176.0f);
    const std::vector<uint8_t>& measured = m.player_leaving_body[0];
    EXPECT_EQ(measured[0x2D], 76);
    EXPECT_EQ(measured[0x2E], 33);
    EXPECT_EQ(measured[0x13] & 7, 0);
    // Between them and the register screen the side and ability screens.
    expect_side_and_abilities(0, 0);
    std::vector<uint8_t> made = m.player_made_leaving_edit[0];
    made[0x2A] = measured[0x2A]; // the side screen's byte
    EXPECT_EQ(std::vector<uint8_t>(made.begin() + 0x20, made.begin() + 0x2F),
              std::vector<uint8_t>(measured.begin() + 0x20, measured.begin() + 0x2F))
        << "the register screen does not hold the edited attributes and measures";
}

// The browse screen deletes the stored player. After the player is made and stored as above, the
// eight-item menu's second item browses the edit teams (mode 7): A on the first slot, occupied,
// asks to delete it (mode 8, no preset), left answers yes and A deletes him (mode 11): the slot's
// header byte is 255 (empty), its second header byte the work area's, its 56 bytes the work
// area's player as it stood with the first edit team's id (109) and the slot's index (0), the work
// area's kind byte 255; the slot referred to itself in the squad table, which stays as it was. A
// goes back to the slot grid (mode 7) with the pak-write byte set, and B leaves (exit 1) storing
// the squads; the front end's restart takes its save path to the save screen, whose store writes
// the edit teams' item to the pak: the note's first slot is empty, with the deleted bytes, under a
// check word that matches the item.
TEST_F(WholeGameEightItemMenuWithPak, TheBrowseScreenDeletesTheStoredPlayerFromHisSlotAndThePak) {
    const std::vector<Press> script =
        then(make_and_store_a_player(), {{Screen::eight_item_menu, wp::d_down}, {Screen::eight_item_menu, wp::a_button},
                                         {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::d_left},
                                         {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
                                         {Screen::edit_player, b_button},
                                         {Screen::save_screen, wp::a_button}, {Screen::save_screen, wp::a_button}});
    GameRun run;
    run_script(run, script, true);
    expect_played(run, then(make_and_store_cursors(), {0, 1, 7, 8, 8, 11, 7, 0, 2}));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.edit_mode_on_entry, (std::vector<uint8_t>{0, 7}));
    EXPECT_EQ(m.slot0_marker_entering_edit[1], 45) << "the first slot was not occupied at the browse";
    const uint32_t slot_ref = us::ram::squad_table.address_of(109) - us::ram::squad_table.address_of(0);
    const std::vector<uint8_t>& squads_before = m.squads_entering_edit[1];
    EXPECT_EQ(squads_before[slot_ref], 109);
    EXPECT_EQ(squads_before[slot_ref + 1], 0) << "the first slot did not refer to itself";

    // The work area as the delete found it: the press on mode 8 with yes.
    const size_t register_presses = 6, delete_press = register_presses + 2;
    ASSERT_GT(m.work_at_edit_press.size(), delete_press);
    const std::vector<uint8_t>& work = m.work_at_edit_press[delete_press];
    std::vector<uint8_t> deleted(work.begin() + us::player_edit_work::player_offset, work.end());
    deleted[0x34] = 109;
    deleted[0x35] = 0;
    ASSERT_EQ(m.slot0_marker_leaving_edit.size(), 2u);
    EXPECT_EQ(m.slot0_marker_leaving_edit[1], 0xFF) << "the slot is not empty";
    EXPECT_EQ(m.slot0_second_leaving_edit[1], work[0x03]) << "the slot's second header byte";
    EXPECT_EQ(m.slot0_player_leaving_edit[1], deleted) << "the slot's bytes are not the work area's player";
    EXPECT_EQ(m.work_kind_leaving_edit[1], 0xFF);
    EXPECT_EQ(m.squads_leaving_edit[1], squads_before) << "the delete changed the squad table";
    EXPECT_EQ(m.pak_pending_leaving_edit[1], 1) << "the delete did not ask for the pak write";
    EXPECT_NE(m.changed_items_leaving_edit[1] & (1u << 2), 0u) << "the edit teams' item was not marked changed";
    EXPECT_TRUE(m.squads_saved_leaving_edit[1]) << "save slot 0's squad item differs from the squad table";

    const std::vector<uint8_t> note = note_on_pak();
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    EXPECT_EQ(note_slot0_marker(note), 0xFF) << "the pak's first slot is not empty";
    EXPECT_EQ(note_slot0_player(note), deleted) << "the pak's first slot does not hold the deleted bytes";
    expect_edit_teams_checked(note);
}

// A stored edit read back at the next power-on. The player is made and stored to the first slot
// and the pak in one run, as above. The next power-on, on the same pak file, reads the game's note
// into save slot 0's image in the boot scene, where the five edit teams live: by the title's first
// frame the first slot holds the player made under his header byte (45). The eight-item menu's
// second item then browses the edit teams: the slot stands occupied, A asks to delete it (mode 8),
// A answers no (mode 7) and B leaves for the title.
TEST_F(WholeGameEightItemMenuWithPak, TheNextPowerOnReadsTheStoredPlayerBackFromThePakIntoHisSlot) {
    const std::vector<Press> first_script = make_and_store_a_player();
    std::vector<uint8_t> made;
    {
        GameRun run;
        run_script(run, first_script, true);
        expect_played(run, make_and_store_cursors());
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(g_menu.player_made_leaving_edit.size(), 1u);
        made = g_menu.player_made_leaving_edit[0];
        ASSERT_EQ(g_menu.slot0_marker_at_title.front(), 0xFF) << "the first slot was occupied at the first power-on";
    }
    ASSERT_EQ(note_slot0_marker(note_on_pak()), 45) << "the first run did not store the player to the pak";
    expect_read_back_at_the_next_power_on(45, made);
}

// The body editor's variant, made, stored to the pak and read back (path 0, code 2). The body
// editor builds the player's model and puts the variant ramp's row of the variant shown (0) in
// its palette's row 5; while the variant is chosen the model slides to the variant view. Down twice takes the variant, left steps it round to 7, R five on to 4 and
// right to 5, each step putting that row in the palette; down takes the height and up the
// variant again, still 5, and A stores it in the low three bits of +0x13 with height byte 75 and
// the build of 68 kg at 175 cm (33). Through section 30's screens the register screen stores the
// player to the first slot and the save screen to the pak, whose note then holds him. At the
// next power-on on the same pak the boot reads him back into his slot, and the eight-item menu's
// second item browses the edit teams, where the slot stands occupied with him.
TEST_F(WholeGameEightItemMenuWithPak, TheBodyEditorsVariantStepsTheModelsPaletteAndIsStoredToThePakAndReadBack) {
    namespace pc = synthetic_image::player_creation;
    const std::vector<Press> to_body = then(to_the_attribute_editor_with_code_2(), {
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::d_left}, {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, wp::d_down}, {Screen::body_editor, wp::d_down}, {Screen::body_editor, wp::d_left},
        {Screen::body_editor, r_button}, {Screen::body_editor, d_right}, {Screen::body_editor, wp::d_down},
        {Screen::body_editor, wp::d_up}, {Screen::body_editor, wp::a_button}});
    const std::vector<Press> store = {
        {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
        {Screen::edit_player, wp::d_left}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
        {Screen::save_screen, wp::a_button}, {Screen::save_screen, wp::a_button},
        {Screen::title}};
    const std::vector<Press> first_script = then(then(to_body, side_and_abilities()), store);
    std::vector<uint8_t> made;
    {
        GameRun run;
        run_script(run, first_script, true);
        expect_played(run, then<int>(then<int>({-1, 0, 0, 0, 1, 2, -1, 412, 12, 312, 212, 0, 1, 2, 2, 2, 2, 0, 2},
                                               side_and_ability_cursors()),
                                     {0, 0, 1, 2, 2, 6, 0, 2, -1}));
        if (HasFatalFailure()) {
            return;
        }
        const MenuRun& m = g_menu;
        ASSERT_EQ(m.code_leaving_grid, (std::vector<uint8_t>{2}));
        // The variant before each press on the body editor, and the ramp's row of it in the
        // model's palette.
        const std::vector<uint32_t> variants = {0, 0, 0, 7, 4, 5, 5, 5};
        ASSERT_EQ(m.measures_at_body_press.size(), variants.size());
        ASSERT_EQ(m.model_row5_at_body_press.size(), variants.size());
        for (size_t k = 0; k < variants.size(); k++) {
            EXPECT_EQ(m.measures_at_body_press[k][0], 175.0f) << "press " << k;
            EXPECT_EQ(m.measures_at_body_press[k][1], 68.0f) << "press " << k;
            EXPECT_EQ(m.measures_at_body_press[k][2], static_cast<float>(variants[k])) << "press " << k;
            std::vector<uint16_t> ramp_row;
            for (uint32_t e = 0; e < pc::variant_ramp_entries; e++) {
                ramp_row.push_back(pc::variant_ramp_colour(variants[k], e));
            }
            EXPECT_EQ(m.model_row5_at_body_press[k], ramp_row)
                << "press " << k << ": the model's palette (word 0x" << std::hex << m.model_palette_at_body_press[k]
                << ") does not show the variant's row";
        }
        // The model stands at the height and weight view, slides to the variant view by an
        // eighth of the way a frame (3.75 in z) and stops exactly on it, and slides back once the
        // height is chosen again.
        const auto& views = pc::body_view_presets;
        const std::vector<std::array<float, 3>>& at = m.model_position_on_body;
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at.front(), (std::array<float, 3>{views[0][0], views[0][1], views[0][2]}));
        const auto in_variant_view = std::find(at.begin(), at.end(), std::array<float, 3>{views[1][0], views[1][1], views[1][2]});
        ASSERT_NE(in_variant_view, at.end()) << "the model never stood exactly at the variant view";
        EXPECT_TRUE(std::any_of(in_variant_view, at.end(), [&](const std::array<float, 3>& p) { return p[2] > views[1][2]; }))
            << "the model did not slide back";
        for (size_t k = 1; k < at.size(); k++) {
            const float dz = at[k][2] - at[k - 1][2];
            EXPECT_TRUE(dz == 0.0f || dz == 3.75f || dz == -3.75f) << "frame " << k << ": a step of " << dz << " in z";
            EXPECT_EQ(at[k][0], views[0][0]) << "frame " << k;
        }
        ASSERT_EQ(m.player_leaving_body.size(), 1u);
        const std::vector<uint8_t>& measured = m.player_leaving_body[0];
        EXPECT_EQ(measured[0x13] & 7, 5) << "the variant stored";
        EXPECT_EQ(measured[0x2D], 75);
        EXPECT_EQ(measured[0x2E], 33);
        expect_side_and_abilities(0, 0);
        ASSERT_EQ(m.player_made_leaving_edit.size(), 1u);
        made = m.player_made_leaving_edit[0];
        EXPECT_EQ(made[0x13] & 7, 5) << "the register screen does not hold the variant";
        EXPECT_EQ(m.pak_pending_leaving_edit[0], 1) << "the stored player did not ask for the pak write";
    }
    const std::vector<uint8_t> note = note_on_pak();
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    EXPECT_EQ(note_slot0_player(note), made) << "the pak's first slot does not hold the player made";
    EXPECT_EQ(note_slot0_player(note)[0x13] & 7, 5) << "the variant on the pak";
    expect_edit_teams_checked(note);
    expect_read_back_at_the_next_power_on(note_slot0_marker(note), made);
}

// The path menu's second item (path 1): a player made from one of the database. The player pick
// screen opens in match mode 1 with screen-layer flags 3 on the first team's first player; R turns
// to the next team (1) and A picks its first player: his 56 bytes become the player being made,
// the work area's kind byte 254, the source code (1 x 22 + 0 + 1) x 64 and the hand-over byte his
// team byte. The code grid on path 1 takes his code (1, the goalkeeper's) at its first visit: only
// positions 0 and 1 can be chosen and the cursor starts on 0; step forward gives 1, again skips
// positions 2 to 8 back to 0, and once more gives 1, whose code (9) A stores on the way (exit 1) to
// the team table. B there goes back (exit 1) to the grid, which keeps the code of the first visit
// (positions 0 and 1 still) and starts on the code held (9 gives position 1); A goes on to the team
// table again, and A there through the attribute editor (a raise undone by its Reset) and the
// body editor to the register screen (mode 0), which rolls no traits on path 1: the
// player shown is the one picked, with his code, team bytes and source code, as team 109's first
// player. Its A slides the panels back, right answers no, A asks (mode 4) and A leaves without
// storing (exit 1) for the eight-item menu: no pak write asked, the first slot still empty; the
// menu's last item then leads through its prompt to the title.
TEST_F(WholeGameEightItemMenu, ThePathMenusSecondItemMakesAPlayerFromAPickedDatabasePlayerWhoseCodeLimitsTheGrid) {
    const std::vector<Press> to_body = {
        {Screen::title},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::path_menu, wp::d_down}, {Screen::path_menu, wp::a_button},
        {Screen::player_pick, r_button}, {Screen::player_pick, wp::a_button},
        {Screen::code_grid, d_right}, {Screen::code_grid, d_right}, {Screen::code_grid, d_right}, {Screen::code_grid, wp::a_button},
        {Screen::team_table, b_button},
        {Screen::code_grid, wp::a_button},
        {Screen::team_table, wp::a_button},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_down},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, d_right},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_up},
        {Screen::attribute_editor, d_right}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::d_left}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::d_left}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::d_left}, {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, wp::a_button}};
    const std::vector<Press> script = on_to_leave_unstored(to_body);
    GameRun run;
    run_script(run, script);
    expect_played(run, spliced<int>({-1, 0, 0, 1, 0, 32, 0, 1, 0, 1, -1, 1, -1,
                                     412, 12, 0, 100, 100, 0, 12, 14, 314, 214, 14, 12, 312, 212,
                                     0, 0, 0, 0, 4, 0, 7, -1},
                                    28, side_and_ability_cursors()));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    expect_path_visits({1}, {0, 7});
    EXPECT_EQ(m.mode_on_pick, (std::vector<uint8_t>{1}));
    EXPECT_EQ(m.layer_flags_on_pick, (std::vector<uint8_t>{3}));
    ASSERT_EQ(m.pick_team_leaving, (std::vector<uint8_t>{1}));
    const std::vector<uint8_t>& picked = m.picked_record_leaving_pick[0];
    constexpr uint16_t source_code = (1 * 22 + 0 + 1) * 64;
    std::vector<uint8_t> taken = picked; // the team has no edited names: the database's name stays
    taken[0x0A] = static_cast<uint8_t>(source_code >> 8);
    taken[0x0B] = static_cast<uint8_t>(source_code);
    EXPECT_EQ(m.player_leaving_pick[0], taken) << "the player being made is not the one picked with his source code";
    EXPECT_EQ(m.work_kind_leaving_pick[0], 254);
    EXPECT_EQ(m.source_code_leaving_pick[0], source_code);
    EXPECT_EQ(m.handed_team_leaving_pick[0], picked[0x34]);
    ASSERT_EQ(picked[0x33], 1) << "the image's first player of a team is a goalkeeper";

    EXPECT_EQ(m.path_on_grid, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(m.grid_available_mask_on_entry, (std::vector<uint32_t>{0x3, 0x3}));
    EXPECT_EQ(m.grid_cursor_on_entry, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(m.code_leaving_grid, (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(m.path_on_table, (std::vector<int>{1, 1}));

    ASSERT_EQ(m.edit_mode_on_entry, (std::vector<uint8_t>{0}));
    ASSERT_EQ(m.team_leaving_table.size(), 2u);
    std::vector<uint8_t> shown = m.player_leaving_pick[0];
    shown[0x33] = 9;
    const std::vector<uint8_t> team_bytes = synthetic_image::player_creation::team_entry(m.team_leaving_table[1]);
    std::copy(team_bytes.begin(), team_bytes.end(), shown.begin() + team_bytes_at);
    shown[0x34] = 109;
    shown[0x35] = 0;
    // The attribute editor on path 1 takes the record's own attributes as its baseline with 20 to
    // 30 points. Slot 0 raised by one for a point, the Reset button's dialog carried out puts every
    // value and the points back (the row staying on Reset), and its OK then writes them back
    // unchanged. The body editor on path 1 starts from the record's measures: the
    // image's database players carry height byte 0 and build 0, a height below the editor's bounds
    // that it takes at its lowest, 150 cm, with the lightest weight there; its confirm stores
    // height byte 50 and build 0, the variant bits (the team bytes' +0x13) as they were.
    EXPECT_EQ(m.measures_on_body, (std::vector<std::array<float, 3>>{{150.0f, synthetic_image::player_creation::build_rows[0][0],
                                                                      static_cast<float>(shown[0x13] & 7)}}));
    ASSERT_EQ(m.attributes_on_entry.size(), 1u);
    const MenuRun::AttributesSeen& in = m.attributes_on_entry[0];
    EXPECT_GE(in.baseline_points, 20);
    EXPECT_LE(in.baseline_points, 30);
    constexpr size_t reset_press = 9; // A on the Reset dialog's carrying answer
    ASSERT_GT(m.slot0_and_points_at_attribute_press.size(), reset_press);
    EXPECT_EQ(m.slot0_and_points_at_attribute_press[reset_press],
              (std::pair<int, int>{in.baseline[0] + 1, in.baseline_points - 1}))
        << "slot 0 was not raised for a point before the Reset";
    EXPECT_EQ(m.slot0_and_points_at_attribute_press[reset_press + 1], (std::pair<int, int>{in.baseline[0], in.baseline_points}));
    EXPECT_EQ(m.attributes_leaving[0].values, in.baseline);
    EXPECT_EQ(m.attributes_leaving[0].points, in.baseline_points);
    ASSERT_EQ(picked[0x2D], 0);
    ASSERT_EQ(picked[0x2E], 0);
    shown[0x2D] = 50;
    expect_side_and_abilities(0, 1);
    for (const uint32_t at : section30_bytes) {
        shown[at] = m.player_leaving_abilities[0][at];
    }
    EXPECT_EQ(m.player_made_leaving_edit[0], shown) << "the register screen changed more of the picked player than its Part says";
    EXPECT_EQ(m.pak_pending_leaving_edit[0], 0) << "a leave without storing asked for the pak write";
    EXPECT_EQ(m.slot0_marker_leaving_edit[0], 0xFF) << "a leave without storing filled the first slot";
}

// The path menu's third item (path 2): a player given by his password. The password entry screen
// opens in match mode 1 with screen-layer flags 3 on the character grid, typing position 0; A
// types the first cell's character (its code in the codec's alphabet) and moves on to position 1;
// B there, on an untyped position, steps back and erases position 0; up from the grid's first row
// takes the accept button, whose A finds no valid password and keeps the screen; right takes the
// back button, whose A leaves (exit 1) for the path menu, its cursor still on the third item; its
// back returns to the eight-item menu, whose last item leads through its prompt to the title.
TEST_F(WholeGameEightItemMenu, ThePathMenusThirdItemOpensThePasswordEntryWhoseBackButtonReturnsToThePathMenu) {
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::path_menu, wp::d_up}, {Screen::path_menu, wp::a_button},
        {Screen::password_entry, wp::a_button}, {Screen::password_entry, b_button}, {Screen::password_entry, wp::d_up},
        {Screen::password_entry, wp::a_button}, {Screen::password_entry, d_right}, {Screen::password_entry, wp::a_button},
        {Screen::path_menu, b_button},
        {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
        {Screen::leave_prompt, wp::a_button}};
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 0, 2, 0, 1, 0, 100, 100, 200, 2, 0, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    expect_path_visits({2, -1}, {0, 7});
    EXPECT_EQ(m.mode_on_password, (std::vector<uint8_t>{1}));
    EXPECT_EQ(m.layer_flags_on_password, (std::vector<uint8_t>{3}));
    constexpr uint8_t untyped = 0xFF;
    const uint8_t first_cell_code = synthetic_image::player_creation::alphabet_code(0);
    EXPECT_EQ(m.first_char_at_password_press, (std::vector<uint8_t>{untyped, first_cell_code, untyped, untyped, untyped, untyped}));
    EXPECT_EQ(m.second_char_at_password_press, (std::vector<uint8_t>(6, untyped)));
    EXPECT_TRUE(m.edit_mode_on_entry.empty()) << "an invalid password was taken";
}

// A player carried over by his password: the 52 bytes of the record his code holds (a midfielder of
// code 6 with his abilities, positions, source code, traits, team bytes, name, attributes,
// measures and personal bytes), then the team and index bytes no code holds.
std::vector<uint8_t> carried_player() {
    std::vector<uint8_t> record(us::player_data::size, 0);
    const auto put = [&](uint32_t at, std::initializer_list<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), record.begin() + at); };
    put(0x00, {0x00, 0x00, 0x01, 0x05});        // ability word
    put(0x04, {0x00, 0x00, 0x00, 0x00});
    put(0x08, {0x00, 0x20});                    // position bits
    put(0x0A, {0x12, 0x2D});                    // source code (3 x 22 + 5 + 1) x 64, and 45 beside it
    put(0x0C, {0x00, 0x06});                    // traits: class 2 and bit 0x04
    const std::vector<uint8_t> team = synthetic_image::player_creation::team_entry(45);
    std::copy(team.begin(), team.end(), record.begin() + 0x11);
    put(0x18, {0x4D, 0x41, 0x52, 0x4B, 0x4F, 0x20, 0x20, 0x20}); // name bytes
    put(0x20, {66, 64, 0, 70, 68, 75, 57, 61, 72, 71, 80, 20, 15, 78, 44, 55, 62, 30, 71, 6});
    record[0x34] = 3;
    record[0x35] = 5;
    return record;
}

// The password of a record by the codec's rules, on the image's tables: the code record built
// from the record's first 52 bytes (+0x0A cut to 0x4000 plus the value's 64s), packed by the
// image's widths, most significant bit first, into the 50-byte payload (no zero suppression,
// flag clear), cut into 67 units after the 8 header units; units 6 and 7 give the count 75 and
// kind 0, units 0 to 5 the CRC-32 of units 8 to 74; then interleaved and scrambled.
std::vector<uint8_t> password_of(const std::vector<uint8_t>& record) {
    namespace pc = synthetic_image::player_creation;
    std::vector<uint8_t> code(pc::code_record_bytes, 0);
    const uint16_t value = static_cast<uint16_t>(record[0x0A] << 8 | record[0x0B]);
    const uint16_t field = value < 64 ? 0 : static_cast<uint16_t>(0x4000 | value >> 6);
    code[0x02] = static_cast<uint8_t>(field >> 8);
    code[0x03] = static_cast<uint8_t>(field);
    std::copy(record.begin() + 0x00, record.begin() + 0x0A, code.begin() + 0x04);
    std::copy(record.begin() + 0x0C, record.begin() + 0x34, code.begin() + 0x0E);
    std::vector<bool> bits;
    for (uint32_t k = 0; k < pc::code_record_bytes; k++) {
        for (uint32_t b = pc::code_width(k); b-- > 0;) {
            bits.push_back((code[k] >> b) & 1);
        }
    }
    constexpr size_t units = 75;
    std::vector<uint8_t> plain(units, 0);
    for (size_t j = 0; j < bits.size(); j++) {
        plain[8 + j / 6] = static_cast<uint8_t>(plain[8 + j / 6] | bits[j] << (5 - j % 6));
    }
    plain[6] = static_cast<uint8_t>(units >> 4);
    plain[7] = static_cast<uint8_t>(units & 15);
    const uint32_t crc = support::crc32_msb_first(std::vector<uint8_t>(plain.begin() + 8, plain.end()));
    for (int k = 0; k < 6; k++) {
        plain[k] = static_cast<uint8_t>(k < 5 ? (crc >> (26 - 6 * k)) & 0x3F : (crc & 3) << 4);
    }
    std::vector<uint8_t> mixed(units, 0);
    for (size_t j = 0; j < 6 * units; j++) {
        mixed[j % units] = static_cast<uint8_t>((mixed[j % units] << 1 | ((plain[j / 6] >> (j % 6)) & 1)) & 0x3F);
    }
    for (size_t i = 0; i < units; i++) {
        mixed[i] = static_cast<uint8_t>((mixed[i] ^ pc::scramble[i % 8]) & 0x3F);
    }
    return mixed;
}

// The path menu's third item (path 2) takes a player back from his password. The password typed
// on the character grid with its last character wrong is refused on the accept button: the
// screen stays, the typed characters and the player being made as they were. B erases the last
// character (the position after it being empty), the right one typed in its place and accepted,
// the decoded player becomes the player being made and the screen goes on (exit 0) to the
// register screen, which rolls no traits on path 2: it shows him with every byte his code holds
// (his source code to its 64s), as team 109's first player. Stored there to the first slot, the
// save screen writes him to the pak.
TEST_F(WholeGameEightItemMenuWithPak, ThePathMenusThirdItemTakesAPlayerFromHisPasswordToTheRegisterScreenWhereHeIsStored) {
    const std::vector<uint8_t> player = carried_player();
    const std::vector<uint8_t> units = password_of(player);
    std::vector<uint8_t> wrong = units;
    wrong.back() = static_cast<uint8_t>(wrong.back() ^ 0x01);
    const std::vector<Press> script = {
        {Screen::title},
        {Screen::eight_item_menu, wp::a_button},
        {Screen::path_menu, wp::d_up}, {Screen::path_menu, wp::a_button},
        {Screen::password_entry, 0, Typing::units, &wrong}, {Screen::password_entry, wp::a_button, Typing::accept},
        {Screen::password_entry, b_button},
        {Screen::password_entry, 0, Typing::units, &units}, {Screen::password_entry, wp::a_button, Typing::accept},
        {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
        {Screen::edit_player, wp::d_left}, {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
        {Screen::save_screen, wp::a_button}, {Screen::save_screen, wp::a_button},
        {Screen::title}};
    GameRun run;
    run_script(run, script, true, 6000);
    expect_played(run, {-1, 0, 0, 2, 75, 175, 175, 75, 175, 0, 0, 1, 2, 2, 6, 0, 2, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    expect_path_visits({2}, {0});
    ASSERT_EQ(m.typed_at_password_press.size(), 5u);
    // The refused accept: the wrong password stands typed, and the press after it finds it and
    // the player being made unchanged.
    std::vector<uint8_t> typed_wrong(us::screens::s29::ram::password_length, 0xFF);
    std::copy(wrong.begin(), wrong.end(), typed_wrong.begin());
    EXPECT_EQ(m.typed_at_password_press[1], typed_wrong);
    EXPECT_EQ(m.typed_at_password_press[2], typed_wrong) << "the refused password did not stay typed";
    EXPECT_EQ(m.player_at_password_press[2], m.player_at_password_press[1]) << "a refused password changed the player being made";
    std::vector<uint8_t> typed_right(us::screens::s29::ram::password_length, 0xFF);
    std::copy(units.begin(), units.end(), typed_right.begin());
    EXPECT_EQ(m.typed_at_password_press[3], typed_right);

    // The register screen's player: the code's 52 bytes, the source code to its 64s, team 109's
    // first player.
    ASSERT_EQ(m.edit_mode_on_entry, (std::vector<uint8_t>{0}));
    std::vector<uint8_t> shown = player;
    shown[0x0B] = static_cast<uint8_t>(shown[0x0B] & ~0x3F);
    shown[0x34] = 109;
    shown[0x35] = 0;
    ASSERT_EQ(m.player_made_leaving_edit.size(), 1u);
    EXPECT_EQ(m.player_made_leaving_edit[0], shown) << "the register screen's player is not the one the password holds";
    EXPECT_EQ(m.pak_pending_leaving_edit[0], 1) << "the stored player did not ask for the pak write";
    const std::vector<uint8_t> note = note_on_pak();
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    EXPECT_EQ(note_slot0_player(note), shown) << "the pak's first slot does not hold the player of the password";
    // Nothing on path 2 writes the work area's kind byte: the slot's header byte is the one it
    // holds, and marks the slot occupied.
    EXPECT_NE(note_slot0_marker(note), 0xFF) << "the pak's first slot is empty";
    EXPECT_EQ(note_slot0_marker(note), m.work_kind_leaving_edit[0]);
    expect_edit_teams_checked(note);
}

// The editors' steps of five and the body editor's weight (path 0, code 2). The attribute
// editor's R does nothing while the cursor browses; editing slot 0, R raises it by five for five
// points, L gives them back, L again takes it five below its baseline for nothing and R brings it
// back up for nothing; its OK dialog then writes the values. The body editor opens on 175 cm and
// 68 kg: down takes the weight, R adds five kilograms, left takes one off (72 kg, the middle
// weight at 175 cm), L five more and R five back; up takes the height, whose five R steps of five
// reach 200 cm with the weight kept at the middle of each height's range (84 kg at 200 cm), and
// a sixth stays there; down and L take the weight to 79 kg, and A stores height byte 100 and the
// build of 79 kg at 200 cm, (79 - 70) x 50 / (84 - 70) cut to 32, and goes on to the register
// screen, left without storing.
TEST_F(WholeGameEightItemMenu, TheEditorsStepsOfFiveAndTheBodyEditorsWeightReachTheRegisterScreen) {
    const std::vector<Press> to_body = then_presses(to_the_attribute_editor_with_code_2(), {
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_down},
        {Screen::attribute_editor, r_button}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, r_button}, {Screen::attribute_editor, l_button},
        {Screen::attribute_editor, l_button}, {Screen::attribute_editor, r_button},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_up},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_left},
        {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, wp::d_down}, {Screen::body_editor, r_button}, {Screen::body_editor, wp::d_left},
        {Screen::body_editor, l_button}, {Screen::body_editor, r_button}, {Screen::body_editor, wp::d_up},
        {Screen::body_editor, r_button}, {Screen::body_editor, r_button}, {Screen::body_editor, r_button},
        {Screen::body_editor, r_button}, {Screen::body_editor, r_button}, {Screen::body_editor, r_button},
        {Screen::body_editor, wp::d_down}, {Screen::body_editor, l_button},
        {Screen::body_editor, wp::a_button}});
    const std::vector<Press> script = on_to_leave_unstored(to_body);
    GameRun run;
    run_script(run, script);
    expect_played(run, spliced<int>({-1, 0, 0, 0, 1, 2, -1,
                                     412, 12, 0, 0, 100, 100, 100, 100, 100, 0, 12, 312, 212,
                                     0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                     0, 0, 0, 4, 0, 7, -1},
                                    35, side_and_ability_cursors()));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    ASSERT_EQ(m.code_leaving_grid, (std::vector<uint8_t>{2}));
    ASSERT_EQ(m.attributes_on_entry.size(), 1u);
    const int b = m.attributes_on_entry[0].baseline[0], p = m.attributes_on_entry[0].baseline_points;
    ASSERT_GE(p, 5) << "too few points for a step of five";
    using vp = std::pair<int, int>;
    // Slot 0's value and the points before each press from the first R on.
    const std::vector<vp> expected = {{b, p}, {b, p}, {b, p}, {b + 5, p - 5}, {b, p}, {b - 5, p}, {b, p}};
    ASSERT_GE(m.slot0_and_points_at_attribute_press.size(), 2 + expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        EXPECT_EQ(m.slot0_and_points_at_attribute_press[2 + k], expected[k]) << "press " << 2 + k;
    }
    EXPECT_EQ(m.attributes_leaving[0].values, m.attributes_on_entry[0].baseline);
    EXPECT_EQ(m.attributes_leaving[0].points, p);

    // The measures before each press on the body editor: the middle weight at h cm is
    // 72 + 12 x (h - 175) / 25 kg.
    const std::vector<std::array<float, 2>> seen_measures = {{175, 68}, {175, 68}, {175, 73}, {175, 72}, {175, 67},
                                                             {175, 72}, {175, 72}, {180, 74.4f}, {185, 76.8f}, {190, 79.2f},
                                                             {195, 81.6f}, {200, 84}, {200, 84}, {200, 84}, {200, 79}};
    ASSERT_EQ(m.measures_at_body_press.size(), seen_measures.size());
    for (size_t k = 0; k < seen_measures.size(); k++) {
        EXPECT_EQ(m.measures_at_body_press[k][0], seen_measures[k][0]) << "press " << k;
        EXPECT_NEAR(m.measures_at_body_press[k][1], seen_measures[k][1], 1e-3) << "press " << k;
        EXPECT_EQ(m.measures_at_body_press[k][2], 0.0f) << "press " << k;
    }
    ASSERT_EQ(m.player_leaving_body.size(), 1u);
    const std::vector<uint8_t>& measured = m.player_leaving_body[0];
    EXPECT_EQ(measured[0x2D], 100);
    EXPECT_EQ(measured[0x2E], 32) << "the build of 79 kg at 200 cm";
    EXPECT_EQ(measured[0x13] & 7, 0);
    ASSERT_EQ(m.player_made_leaving_edit.size(), 1u);
    const std::vector<uint8_t>& shown = m.player_made_leaving_edit[0];
    EXPECT_EQ(std::vector<uint8_t>(shown.begin() + 0x2D, shown.begin() + 0x2F), (std::vector<uint8_t>{100, 32}));
    expect_side_and_abilities(0, 0);
}

// The editors' digit sprites from the title (path 0, code 2). Each value slot's two digit sprites
// (item 2 x slot + digit) stand at the column table's x for their column and digit and at y 113 +
// the row spacing x line, hidden for slots beyond the count, and show the value's tens and ones
// digit images from palette bank 130 by code: 0 below the baseline, 1 above it, 2 at it, 3 more
// while another slot is edited; the rating's and the points' digits stand at the number table's x
// at y 73 and 94. The course: the prompt answered, slot 0 edited, raised by five (code 1, the
// others dimmed), lowered ten (code 0), browsing again (codes without the dimming), the OK dialog.
// On the body editor every measure digit shows its digit of the height (three), the weight (its
// hundreds only when there are any, the other two moved in) or the variant shown from 1, from
// bank 130 at code 2: the weight raised by five, then the variant stepped to 1.
TEST_F(WholeGameEightItemMenu, TheEditorsDigitSpritesShowTheValuesAndMeasuresInTheirColours) {
    namespace pc = synthetic_image::player_creation;
    using Digit = MenuRun::DigitSprite;
    const std::vector<Press> to_body = then_presses(to_the_attribute_editor_with_code_2(), {
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_down},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, r_button},
        {Screen::attribute_editor, l_button}, {Screen::attribute_editor, l_button},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_up},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_left},
        {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, wp::d_down}, {Screen::body_editor, r_button}, {Screen::body_editor, wp::d_down},
        {Screen::body_editor, d_right}, {Screen::body_editor, wp::a_button}});
    const std::vector<Press> script = on_to_leave_unstored(to_body);
    GameRun run;
    run_script(run, script);
    expect_played(run, spliced<int>({-1, 0, 0, 0, 1, 2, -1,
                                     412, 12, 0, 100, 100, 100, 100, 0, 12, 312, 212,
                                     0, 1, 1, 2, 2,
                                     0, 0, 0, 4, 0, 7, -1},
                                    23, side_and_ability_cursors()));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    const auto shows = [](const Digit& d, int digit, uint32_t code) {
        return d.image_word == pc::digit_image(static_cast<uint32_t>(digit)) && d.palette == pc::editor_palette(code);
    };
    ASSERT_EQ(m.attribute_digits_at_press.size(), 11u);
    std::vector<uint32_t> slot0_codes;
    for (size_t k = 0; k < m.attribute_digits_at_press.size(); k++) {
        const MenuRun::AttributeDigits& a = m.attribute_digits_at_press[k];
        ASSERT_EQ(a.value_digits.size(), 24u) << "press " << k;
        ASSERT_EQ(a.number_digits.size(), 4u) << "press " << k;
        for (uint16_t i = 0; i < 24; i++) {
            const Digit& d = a.value_digits[i];
            const int slot = i / 2, v = a.values[slot], b = a.baseline[slot];
            ASSERT_EQ(d.item, i);
            EXPECT_EQ(d.x, pc::value_digit_x[i & 3]) << "press " << k << ", item " << i;
            EXPECT_EQ(d.y, 113 + a.spacing * (i / 4)) << "press " << k << ", item " << i;
            if (slot >= a.count) {
                EXPECT_EQ(d.visible, 0) << "press " << k << ": slot " << slot << " lies beyond the " << a.count << " shown";
                continue;
            }
            const uint32_t code = (v < b ? 0u : v > b ? 1u : 2u) + (a.state == 1 && slot != a.row ? 3u : 0u);
            EXPECT_NE(d.visible, 0) << "press " << k << ", item " << i;
            EXPECT_TRUE(shows(d, i % 2 == 0 ? v / 10 : v % 10, code))
                << "press " << k << ", item " << i << ": value " << v << " (baseline " << b << ", state " << a.state
                << ") shows image 0x" << std::hex << d.image_word << " palette 0x" << d.palette;
            if (i == 1) {
                slot0_codes.push_back(code);
            }
        }
        for (uint16_t i = 0; i < 4; i++) {
            const Digit& d = a.number_digits[i];
            const int n = i <= 1 ? a.rating : a.points;
            EXPECT_EQ(d.x, pc::number_digit_x[i]) << "press " << k << ", number digit " << i;
            EXPECT_EQ(d.y, i <= 1 ? 73 : 94) << "press " << k << ", number digit " << i;
            EXPECT_EQ(d.image_word, pc::digit_image(static_cast<uint32_t>(i % 2 == 0 ? n / 10 : n % 10)))
                << "press " << k << ", number digit " << i << " of " << n;
        }
    }
    // Slot 0 at each press: at its baseline while the prompt is up and browsed, at it while edited,
    // above it, back at it, below it, then browsed below it.
    EXPECT_EQ(slot0_codes, (std::vector<uint32_t>{2, 2, 2, 2, 1, 2, 0, 0, 0, 0, 0}));

    ASSERT_EQ(m.measure_digits_at_press.size(), 5u);
    const std::vector<std::array<float, 3>> measures = {{175, 68, 0}, {175, 68, 0}, {175, 73, 0}, {175, 73, 0}, {175, 73, 1}};
    for (size_t k = 0; k < m.measure_digits_at_press.size(); k++) {
        const MenuRun::MeasureDigits& b = m.measure_digits_at_press[k];
        ASSERT_EQ(b.measures, measures[k]) << "press " << k;
        ASSERT_EQ(b.digits.size(), 8u) << "press " << k;
        const int h = static_cast<int>(b.measures[0]), w = static_cast<int>(b.measures[1]), v = static_cast<int>(b.measures[2]) + 1;
        const int digits[8] = {h / 100, h / 10 % 10, h % 10, w / 100, w / 10 % 10, w % 10, v / 10 % 10, v % 10};
        const int16_t xs[8] = {pc::measure_digit_x[0], pc::measure_digit_x[1], pc::measure_digit_x[2], pc::measure_digit_x[3],
                               static_cast<int16_t>(w / 100 != 0 ? 110 : 105), static_cast<int16_t>(w / 100 != 0 ? 122 : 116),
                               pc::measure_digit_x[6], static_cast<int16_t>(v / 10 != 0 ? 116 : 110)};
        for (uint16_t i = 0; i < 8; i++) {
            const Digit& d = b.digits[i];
            const uint32_t code = b.dim == 1 && i / 3 != b.cursor ? 5 : 2;
            ASSERT_EQ(d.item, i);
            EXPECT_TRUE(shows(d, digits[i], code)) << "press " << k << ", measure digit " << i << " shows image 0x" << std::hex
                                                   << d.image_word << " palette 0x" << d.palette;
            EXPECT_EQ(d.x, xs[i]) << "press " << k << ", measure digit " << i;
            EXPECT_EQ(d.y, pc::measure_digit_y[i / 3]) << "press " << k << ", measure digit " << i;
        }
        EXPECT_EQ(b.digits[3].visible, 0) << "press " << k << ": the weight has no hundreds";
        EXPECT_EQ(b.digits[6].visible, 0) << "press " << k << ": the variant has no tens";
        EXPECT_NE(b.digits[7].visible, 0) << "press " << k;
    }
}

// The editors' other sprites from the title (path 0, code 2), case by case of
// `editor_sprite_cases`: at each press every kind's sprites run their routine with the items the
// graphic gives them and show what the routine's rule makes of the screen's state, and while the
// opening prompt stands the OK button's halves keep their palette. The course on
// the attribute editor: the opening prompt's right answer and back to its left one, confirmed;
// right to the Reset button, its dialog opened on the cancelling answer, left to the carrying
// one, confirmed (state 0 again); down to slot 0, right to slot 1, edited (the others dimmed) and
// confirmed; up to the OK button from the right column (row 11), its dialog, left and confirmed.
// On the body editor: the height raised by five, down to the weight, raised by five, down to the
// variant, raised by one, confirmed.
TEST_F(WholeGameEightItemMenu, TheEditorsOtherSpritesFollowTheirStateCaseByCase) {
    const std::vector<Press> to_body = then_presses(to_the_attribute_editor_with_code_2(), {
        {Screen::attribute_editor, d_right}, {Screen::attribute_editor, wp::d_left},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, d_right},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_left},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_down},
        {Screen::attribute_editor, d_right}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_up},
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::d_left},
        {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, r_button}, {Screen::body_editor, wp::d_down}, {Screen::body_editor, r_button},
        {Screen::body_editor, wp::d_down}, {Screen::body_editor, d_right}, {Screen::body_editor, wp::a_button}});
    const std::vector<Press> script = on_to_leave_unstored(to_body);
    GameRun run;
    run_script(run, script);
    expect_played(run, spliced<int>({-1, 0, 0, 0, 1, 2, -1,
                                     412, 512, 412, 12, 14, 314, 214, 14, 0, 1, 101, 1, 11, 311, 211,
                                     0, 0, 1, 1, 2, 2,
                                     0, 0, 0, 4, 0, 7, -1},
                                    28, side_and_ability_cursors()));
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    const std::vector<EditorSpriteCase>& cases = editor_sprite_cases();
    ASSERT_EQ(m.editor_sprites_at_press.size(), 21u);
    for (size_t k = 0; k < m.editor_sprites_at_press.size(); k++) {
        const MenuRun::EditorPress& p = m.editor_sprites_at_press[k];
        ASSERT_EQ(p.screen, k < 15 ? Screen::attribute_editor : Screen::body_editor) << "press " << k;
        for (size_t c = 0; c < cases.size(); c++) {
            const EditorSpriteCase& kind = cases[c];
            if (kind.screen != p.screen) {
                continue;
            }
            const std::vector<MenuRun::DigitSprite>& seen = p.sprites[c];
            const std::vector<uint16_t> items = kind.items(p);
            ASSERT_EQ(seen.size(), items.size()) << "press " << k << ": the " << kind.what << " sprites";
            for (size_t n = 0; n < items.size(); n++) {
                const MenuRun::DigitSprite& d = seen[n];
                const SpriteShows want = kind.shows(p, items[n]);
                const std::string where = "press " + std::to_string(k) + " (state " + std::to_string(p.state) + ", row " +
                                          std::to_string(p.row) + ", cursor " + std::to_string(p.cursor) + "): " + kind.what +
                                          " " + std::to_string(items[n]);
                EXPECT_EQ(d.item, items[n]) << where;
                if (want.visible) {
                    EXPECT_EQ(d.visible != 0, *want.visible) << where;
                }
                if (want.x) {
                    EXPECT_EQ(d.x, *want.x) << where;
                }
                if (want.y) {
                    EXPECT_EQ(d.y, *want.y) << where;
                }
                if (want.image) {
                    EXPECT_EQ(d.image_word, *want.image) << where;
                }
                if (want.palette) {
                    EXPECT_EQ(d.palette, *want.palette) << where << " (blink " << p.blink << ")";
                }
            }
        }
    }
    // While the opening prompt stands the OK button's halves keep the palette they had, though
    // the cursor is on the button and the blink goes on.
    for (size_t c = 0; c < cases.size(); c++) {
        if (cases[c].step != &us::screens::s28::fn::ok_button_palette_a && cases[c].step != &us::screens::s28::fn::ok_button_palette_b) {
            continue;
        }
        for (size_t k = 1; k < m.editor_sprites_at_press.size(); k++) {
            const MenuRun::EditorPress &p = m.editor_sprites_at_press[k], &before = m.editor_sprites_at_press[k - 1];
            if ((p.state == 4 || p.state == 5) && (before.state == 4 || before.state == 5)) {
                EXPECT_EQ(p.sprites[c].at(0).palette, before.sprites[c].at(0).palette)
                    << "press " << k << ": the " << cases[c].what << " (blink " << before.blink << ", then " << p.blink << ")";
            }
        }
    }
}

// Section 30's screens moved about (path 0, code 2). The side screen opens on choice 0: right
// gives 1, left 0 and left again 2 (round the three); B cancels (exit 1) back to the body
// editor, writing nothing, and the body editor's A brings the side screen back on choice 2, kept
// from the visit before, whose A stores a value of 34 to 66. On the ability screen down takes
// slot 0 and A picks it; B takes the pick back; up to a button, down into the grid and A pick a
// slot again; up to a button and right take the clear button, whose prompt (A, left for yes, A)
// empties the picks and stays on it; left takes the confirm button, whose prompt stores no
// ability (word 0) and goes on to the register screen, left without storing.
TEST_F(WholeGameEightItemMenu, TheSideScreensChoiceKeptOverItsCancelAndTheAbilityScreensPicksTakenBackAndCleared) {
    const std::vector<Press> to_body = then_presses(to_the_attribute_editor_with_code_2(), {
        {Screen::attribute_editor, wp::a_button}, {Screen::attribute_editor, wp::a_button},
        {Screen::attribute_editor, wp::d_left}, {Screen::attribute_editor, wp::a_button},
        {Screen::body_editor, wp::a_button},
        {Screen::side_screen, d_right}, {Screen::side_screen, wp::d_left}, {Screen::side_screen, wp::d_left},
        {Screen::side_screen, b_button},
        {Screen::body_editor, wp::a_button},
        {Screen::side_screen, wp::a_button},
        {Screen::ability_screen, wp::d_down}, {Screen::ability_screen, wp::a_button}, {Screen::ability_screen, b_button},
        {Screen::ability_screen, wp::d_down, Typing::ability_button}, {Screen::ability_screen, wp::a_button},
        {Screen::ability_screen, d_right, Typing::ability_button}, {Screen::ability_screen, wp::a_button},
        {Screen::ability_screen, wp::d_left}, {Screen::ability_screen, wp::a_button},
        {Screen::ability_screen, wp::d_left}, {Screen::ability_screen, wp::a_button},
        {Screen::ability_screen, wp::d_left}, {Screen::ability_screen, wp::a_button}});
    const std::vector<Press> script = then_presses(to_body,
                                                   {{Screen::edit_player, wp::a_button}, {Screen::edit_player, d_right},
                                                    {Screen::edit_player, wp::a_button}, {Screen::edit_player, wp::a_button},
                                                    {Screen::eight_item_menu, wp::d_up}, {Screen::eight_item_menu, wp::a_button},
                                                    {Screen::leave_prompt, wp::a_button}});
    GameRun run;
    run_script(run, script);
    expect_played(run, {-1, 0, 0, 0, 1, 2, -1, 412, 12, 312, 212, 0,
                        0, 1, 0, 2, 0, 2,
                        11, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                        0, 0, 0, 4, 0, 7, -1});
    if (HasFatalFailure()) {
        return;
    }
    const MenuRun& m = g_menu;
    EXPECT_EQ(m.side_choice_on_entry, (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(m.side_choice_leaving, (std::vector<uint8_t>{2, 2}));
    ASSERT_EQ(m.player_on_side.size(), 2u);
    EXPECT_EQ(m.player_on_side[1][0x2A], m.player_on_side[0][0x2A]) << "the cancel wrote the side byte";
    ASSERT_EQ(m.player_on_abilities.size(), 1u);
    EXPECT_GE(m.player_on_abilities[0][0x2A], 34);
    EXPECT_LE(m.player_on_abilities[0][0x2A], 66);

    // The prompt state, the cursor's place (a slot, the confirm or the clear button) and the
    // picks at each press.
    enum Place { slot, confirm, clear };
    const auto place = [](int cursor) { return cursor < 10 ? slot : cursor < 12 ? confirm : clear; };
    const std::vector<std::array<int, 3>> expected = {
        {0, confirm, 0}, {0, slot, 0}, {0, -1, 1},   {0, confirm, 0}, {0, slot, 0}, {0, confirm, 1}, {0, clear, 1},
        {3, clear, 1},   {2, clear, 1}, {0, clear, 0}, {0, confirm, 0}, {3, confirm, 0}, {2, confirm, 0}};
    ASSERT_EQ(m.ability_at_press.size(), expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        const MenuRun::AbilityPress& a = m.ability_at_press[k];
        EXPECT_EQ(a.prompt, expected[k][0]) << "press " << k;
        if (expected[k][1] >= 0) {
            EXPECT_EQ(place(a.cursor), expected[k][1]) << "press " << k << ", cursor " << a.cursor;
        }
        EXPECT_EQ(a.picks, expected[k][2]) << "press " << k;
    }
    ASSERT_EQ(m.player_leaving_abilities.size(), 1u);
    EXPECT_EQ(be32_at(m.player_leaving_abilities[0], 0), 0u) << "an empty pick list stores no ability";
}

} // namespace
