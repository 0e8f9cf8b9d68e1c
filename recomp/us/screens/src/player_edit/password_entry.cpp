// The password entry screen's state and handlers: the display string of the typed password,
// the typing position, the cursor on the 14 x 5 character grid and its two buttons, typing and
// erasing a character, and accepting a password through the password codec or going back.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// Keeps a typed password in two parallel forms, character codes in password_chars and glyphs in
// password_display, and moves two cursors: the typing position and the grid cell. Entry queues the
// files and codec, then set-up resets the state, and from then on the handlers change it. A on the
// grid stores a code, draws its glyph and steps right; B erases; accept decodes a copy and, on
// success, writes the player record and leaves. password_focus decides whether moves and A act on
// the grid or the buttons. The sprite routines read that same state to place, hide and light their
// sprites.
constexpr uint8_t no_char = 255;
constexpr uint32_t last_pos = ram::password_length - 1;
constexpr uint32_t per_line = 20;
constexpr uint32_t grid_columns = 14;
// 14 columns by 5 rows. The row count has no constant of its own and also appears as the 4 in the
// cursor moves, the index of the bottom row.
constexpr uint32_t grid_cells = 70;
// The cell is kept while a button has the focus, so its column is still known when the cursor
// returns to the grid.
constexpr uint8_t focus_grid = 0, focus_accept = 1, focus_back = 2;
// The switches name up, down and left and leave right to their default branch, so a new direction
// would act as right until it gets a case.
enum direction : uint32_t { up = 0, down = 1, left = 2, right = 3 };

// Where position a's glyph lies in the display string: 20 positions a line of four groups of
// five, each group's glyphs two bytes, a separator byte after a group, two bytes of line end.
uint32_t password_display_offset(uint32_t a) { return 2 * a + 5 * (a / per_line) + (a % per_line) / 5; }

// Changes only the display string. A caller that writes password_chars must call this for the same
// position, or the screen and the password to be decoded drift apart.
void put_glyph(const routine& r, uint32_t index, uint32_t pos) {
    r.call(frontend::fn::put_unit_glyph, index, ram::password_display.addr + password_display_offset(pos));
}

// Five lines of four groups of five blank glyphs with separators and line ends, then a sixth
// line of five and four blank glyphs.
void build_password_display(const routine& r) {
    uint8_t* const rdram = r.rdram();
    const uint8_t blank0 = r.span<uint8_t>(frontend::ram::data_code_blank_glyph, 2)[0];
    const uint8_t blank1 = r.span<uint8_t>(frontend::ram::data_code_blank_glyph, 2)[1];
    const uint8_t separator = r.span<uint8_t>(frontend::ram::data_code_group_mark, 1)[0];
    // Offsets count from the start of the display string and must agree with
    // password_display_offset, which later overwrites single glyphs in this layout.
    const auto byte = [&](uint32_t offset) { return ram::password_display(rdram, offset, "password display"); };
    const auto glyphs = [&](uint32_t offset, uint32_t n) {
        for (uint32_t i = 0; i < n; i++) {
            byte(offset + 2 * i) = blank0;
            byte(offset + 2 * i + 1) = blank1;
        }
    };
    for (uint32_t k = 0; k < 5; k++) {
        for (uint32_t g = 0; g < 4; g++) {
            // A group starts every 11 bytes: ten of glyphs and one separator. The fourth group
            // starts at 33 and ends at 42, so it has no separator and the line end takes bytes 43
            // and 44.
            glyphs(45 * k + 11 * g, 5);
            if (g < 3) {
                byte(45 * k + 11 * g + 10) = separator;
            }
        }
        byte(45 * k + 43) = 0xFF;
        byte(45 * k + 44) = 0x10;
    }
    // Five lines of 45 bytes put the sixth at 225. Its second group starts at 236, the offset
    // password_display_offset gives for position 105: 210 + 25 + 1.
    glyphs(225, 5);
    byte(235) = separator;
    glyphs(236, 4);
}

// The screen's files, the password codec, then the set-up after six frames.
void enter_password_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_password_entry);
    r.call(s48::fn::queue_file_lists_0_1_13);
    r.call(frontend::fn::load_overlay_20);
    // The set-up is handed over as a routine id to run later, so nothing in this function may rely
    // on the screen state being ready.
    r.call(frontend::fn::wait_frames_then, fn::setup_password_entry, int16_t{6});
}

void setup_password_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_password_entry);
    const register_screen screen{ram::password_screen_record, ram::password_sprite_tree, 4, 2, fn::password_entry_frame};
    // The state reset goes in as a callback, so the shared set-up decides at which point it runs.
    set_up_register_screen(r, screen, [&] { r.call(fn::init_password_entry_state); });
}

void password_entry_frame(uint8_t* rdram, recomp_context* ctx) {
    // The frame step is shared code; the handler table passed here is what makes it act for the
    // password screen.
    register_frame_step(routine(rdram, ctx, fn::password_entry_frame), ram::password_handlers);
}

void init_password_entry_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_password_entry_state);
    kernel::ram::match_mode(rdram) = 1;
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    ram::password_pos(rdram) = 0;
    ram::password_grid_cell(rdram) = 0;
    // Every position becomes empty, and the display built below is blank to match, so codes and
    // glyphs start out in agreement.
    for (uint32_t i = 0; i < ram::password_length; i++) {
        r.at(ram::password_chars, i) = no_char;
    }
    build_password_display(r);
}

void move_password_pos(const routine& r, uint32_t d) {
    const mem_ref<uint8_t> pos = ram::password_pos(r.rdram());
    const uint32_t row = pos / per_line;
    const uint32_t column = pos % per_line;
    switch (d) {
    case up:
        pos = static_cast<uint8_t>(row > 0 ? pos - per_line : (column < 9 ? 4 : 3) * per_line + column);
        break;
    case down:
        // When there is no position 20 further on, the move wraps to the same column of the first
        // line: with nothing below it, position 47 goes to 7.
        pos = static_cast<uint8_t>(pos + per_line <= last_pos ? pos + per_line : column);
        break;
    case left:
        // Left and right run through the positions across line ends, from 20 back to 19 for
        // example, and stop at the first and last position instead of wrapping.
        if (pos > 0) {
            pos = static_cast<uint8_t>(pos - 1);
        }
        break;
    default:
        if (pos < last_pos) {
            pos = static_cast<uint8_t>(pos + 1);
        }
        break;
    }
}

// Gives no_char for a cell without a character, the value the grid moves test for to pass over
// such cells.
uint32_t cell_code(const routine& r, uint32_t cell) { return r.call(frontend::fn::data_code_char, cell) & 0xFF; }

// One grid step; from the top or bottom row the cursor goes to the accept button.
void step_password_grid(const routine& r, uint32_t d) {
    uint8_t* const rdram = r.rdram();
    const mem_ref<uint8_t> cell = ram::password_grid_cell(rdram);
    const uint32_t row = cell / grid_columns;
    const uint32_t column = cell % grid_columns;
    // Requested once per step, so a move that passes over empty cells requests it again for each
    // of them.
    r.call(frontend::fn::request_sound_257);
    switch (d) {
    case up:
        if (row > 0) {
            cell = static_cast<uint8_t>(cell - grid_columns);
        } else {
            // The button row sits between the bottom and top of the grid in vertical movement. The
            // cell drops to row 0 but keeps its column, which is what move_password_buttons needs
            // to come back in the same column.
            ram::password_focus(rdram) = focus_accept;
            cell = static_cast<uint8_t>(column);
        }
        break;
    case down:
        if (row < 4) {
            cell = static_cast<uint8_t>(cell + grid_columns);
        } else {
            ram::password_focus(rdram) = focus_accept;
            cell = static_cast<uint8_t>(column);
        }
        break;
    case left:
        // Adding 13 instead of subtracting 1 keeps the unsigned column from wrapping below zero.
        // Cell 14 is row 1, column 0, and goes to 14 + 13 = 27, the end of the same row.
        cell = static_cast<uint8_t>(row * grid_columns + (column + grid_columns - 1) % grid_columns);
        break;
    default:
        cell = static_cast<uint8_t>(row * grid_columns + (column + 1) % grid_columns);
        break;
    }
}

// Steps until the cell holds a character; an alphabet without one ends the program.
void move_password_grid(const routine& r, uint32_t d) {
    for (uint32_t steps = 0; steps < grid_cells; steps++) {
        step_password_grid(r, d);
        // The cell is tested even when the step has just moved the focus to the accept button. It
        // is then the top cell of the column, which must hold a character for the walk to end
        // there.
        if (cell_code(r, ram::password_grid_cell(r.rdram())) != no_char) {
            return;
        }
    }
    r.fatal("move_password_grid: no cell of the character grid holds a character\n");
}

void move_password_buttons(const routine& r, uint32_t d) {
    uint8_t* const rdram = r.rdram();
    const mem_ref<uint8_t> focus = ram::password_focus(rdram);
    const mem_ref<uint8_t> cell = ram::password_grid_cell(rdram);
    const uint32_t column = cell % grid_columns;
    switch (d) {
    case up:
    case down:
        r.call(frontend::fn::request_sound_257);
        // Up enters the grid at the bottom row and down at the top row: from column 3 the cell
        // becomes 59 or 3.
        cell = static_cast<uint8_t>(d == up ? column + 4 * grid_columns : column);
        // Set before the search for a filled cell, because that search may itself give the focus
        // back to the accept button; setting it afterwards would undo that.
        focus = focus_grid;
        if (cell_code(r, cell) == no_char) {
            move_password_grid(r, d);
        }
        break;
    case left:
        // Accept is on the left and back on the right. A press towards the outside changes nothing
        // and requests no sound.
        if (focus == focus_back) {
            r.call(frontend::fn::request_sound_258);
            focus = focus_accept;
        }
        break;
    default:
        if (focus == focus_accept) {
            r.call(frontend::fn::request_sound_258);
            focus = focus_back;
        }
        break;
    }
}

void move_password_cursor(const routine& r, uint32_t d) {
    if (ram::password_focus(r.rdram()) != focus_grid) {
        move_password_buttons(r, d);
    } else {
        move_password_grid(r, d);
    }
}

void type_password_char(const routine& r) {
    uint8_t* const rdram = r.rdram();
    const uint32_t pos = ram::password_pos(rdram);
    const uint32_t code = cell_code(r, ram::password_grid_cell(rdram));
    // The code itself is stored for the decoder, while the display needs the glyph unit looked up
    // from it. The two numbers are not interchangeable.
    r.at(ram::password_chars, pos) = static_cast<uint8_t>(code);
    put_glyph(r, r.call(frontend::fn::data_code_unit_of_char, code) & 0xFF, pos);
    // At the last position this does not move, so typing on replaces the last character.
    move_password_pos(r, right);
}

void accept_password(const routine& r) {
    const recomp::StackFrame codes(r.ctx(), 96);
    const mem_span<uint8_t> typed = r.span<uint8_t>(ram::password_chars.addr, ram::password_length);
    // The decoder gets this copy on the stack, so the typed codes stay as they are for correction
    // if the password is refused. Positions not yet filled are copied as no_char.
    const mem_span<uint8_t> copy = r.span<uint8_t>(codes.addr(), ram::password_length);
    for (uint32_t i = 0; i < ram::password_length; i++) {
        copy[i] = typed[i].get();
    }
    // A result of 0 means refused: the screen stays open and the player data is not touched. Only
    // after a decode that succeeds is the record converted into player23_data.
    if (r.call(frontend::fn::decode_data_code, ram::password_record, codes.addr()) == 0) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    r.call(frontend::fn::code_record_to_record, ram::password_record, us::ram::player23_data);
    // Accepting leaves with 0 and the back button with 1, which lets the exit tell the two apart.
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

void password_entry_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::password_entry_on_a);
    switch (ram::password_focus(rdram)) {
    case focus_grid:
        r.call(frontend::fn::request_sound_256);
        type_password_char(r);
        break;
    case focus_accept:
        // No sound is requested here because accept_password picks one of two, depending on
        // whether the decode succeeds.
        accept_password(r);
        break;
    case focus_back:
        r.call(frontend::fn::request_sound_256);
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        break;
    default:
        break;
    }
}

// Erases the character at the position, or the one before an empty position.
void password_entry_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::password_entry_on_b);
    // After three characters the position is 3 and empty, so B steps back and erases 2; the next B
    // finds 2 empty and erases 1. A full last position is erased in place, and at an empty
    // position 0 the blank is simply written again.
    if (r.at(ram::password_chars, ram::password_pos(rdram)) == no_char) {
        move_password_pos(r, left);
    }
    const uint32_t pos = ram::password_pos(rdram);
    r.at(ram::password_chars, pos) = no_char;
    put_glyph(r, no_char, pos);
}

// The routine id and direction are template arguments, so each direction gets a plain function of
// the handler signature while the movement code exists once.
template <const routine_id& Id, uint32_t D>
void grid_handler(uint8_t* rdram, recomp_context* ctx) {
    move_password_cursor(routine(rdram, ctx, Id), D);
}

// Moves the typing position whatever has the focus, and unlike the grid moves it requests no
// sound.
template <const routine_id& Id, uint32_t D>
void pos_handler(uint8_t* rdram, recomp_context* ctx) {
    move_password_pos(routine(rdram, ctx, Id), D);
}

// Sprites.

uint8_t index_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).index(); }

// One of a sprite routine's two places by the sprite's index.
int16_t by_index(const routine& r, const int16_t (&places)[2], uint8_t index) {
    // Both place arrays hold two values, so a third sprite using one of these routines ends the
    // program here instead of reading past the array.
    if (index >= 2) {
        r.fatal("a sprite of index %u has no place here\n", index);
    }
    return places[index];
}

void place(const routine& r, const sprite_record& s, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void place_password_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_password_frame);
    // Index 0 frames the typed password at 31, 52 and index 1 the grid at 33, 131.
    // setup_password_texts and the two cursor routines repeat these origins, so they have to move
    // together.
    constexpr int16_t xs[2] = {31, 33}, ys[2] = {52, 131};
    const sprite_record s = r.arg<sprite_record>();
    place(r, s, by_index(r, xs, index_of(r, s)), by_index(r, ys, index_of(r, s)));
    r.ret(0);
}

// The cursors' colour: three oscillators in the task's locals, stepped each frame.
constexpr uint32_t oscillators = 3;
uint32_t oscillator(const fe_task& t, uint32_t k) { return t.local(k).addr(); }

void colour_from_oscillators(const routine& r, const fe_task& t, const sprite_record& s) {
    r.call(s48::fn::pulse_sprite_colour, t.addr(), s.addr());
}

void start_password_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_password_cursor);
    constexpr uint8_t lows[oscillators] = {1, 124, 52}, highs[oscillators] = {3, 254, 104}, half_period = 16;
    const auto [t, s] = r.args<fe_task, sprite_record>();
    for (uint32_t k = 0; k < oscillators; k++) {
        // The pulses must be set up before either cursor step runs, as both steps colour their
        // sprite from the task's pulse state.
        r.call(s48::fn::init_colour_pulse, oscillator(t, k), lows[k], highs[k], half_period);
    }
    // Index 0 becomes the typing cursor and any other index the grid cursor.
    r.call(frontend::fn::set_next_step, index_of(r, s) == 0 ? fn::place_password_pos_cursor : fn::place_password_grid_cursor);
}

// Under the typing position: twelve pixels a glyph, six more after each group of five.
void place_password_pos_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_password_pos_cursor);
    const auto [t, s] = r.args<fe_task, sprite_record>();
    const uint32_t pos = ram::password_pos(rdram);
    const uint32_t row = pos / per_line, column = pos % per_line;
    place(r, s, 31 + 12 * column + 6 * (column / 5), 52 + 13 * row);
    colour_from_oscillators(r, t, s);
}

void place_password_grid_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_password_grid_cursor);
    const auto [t, s] = r.args<fe_task, sprite_record>();
    if (ram::password_focus(rdram) != focus_grid) {
        // While a button has the focus the cursor is hidden, and returning here also leaves its
        // pulse where it was.
        s.draw_state() = 0;
        return;
    }
    s.draw_state() = 1;
    const uint32_t cell = ram::password_grid_cell(rdram);
    // Cells are 13 pixels apart both ways: cell 30 is row 2, column 2, at 59, 157.
    place(r, s, 33 + 13 * (cell % grid_columns), 131 + 13 * (cell / grid_columns));
    colour_from_oscillators(r, t, s);
}

void place_password_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_password_button);
    constexpr int16_t xs[2] = {38, 126};
    const sprite_record s = r.arg<sprite_record>();
    place(r, s, by_index(r, xs, index_of(r, s)), 195);
    r.ret(0);
}

bool lit(const routine& r, uint8_t focus) {
    // The focused button alternates with the blink state, while one without the focus stays unlit.
    return ram::password_focus(r.rdram()) == focus && s48::ram::editor_blink(r.rdram()) != 0;
}

void palette(const routine& r, const sprite_record& s, uint16_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{128}, code);
}

template <const routine_id& Id, uint8_t Focus>
void light_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    palette(r, s, lit(r, Focus) ? 92 : 93);
}

// The frame of the back button (index 1) or the accept button (the others).
void light_button_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::light_button_frame);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    // Goes through the same lit test as light_button, so a button and its frame change together.
    palette(r, s, lit(r, index_of(r, s) == 1 ? focus_back : focus_accept) ? 12 : 14);
}

// The typed password's and the character grid's texts.
void setup_password_texts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_password_texts);
    constexpr uint32_t element_bytes = 40, grid_text = frontend::ram::data_code_glyphs;
    constexpr uint8_t layer = 9;
    const uint32_t elements = game_state_addr + game_state::elements_offset;
    r.call(scene3d::fn::init_element_with_image_ext, elements, int32_t{33}, int32_t{131}, uint32_t{layer}, grid_text,
           uint32_t{0xFFFF}, 1u, 1u);
    // Takes the element directly after the grid's, 40 bytes on, and shows the display string that
    // put_glyph edits.
    r.call(scene3d::fn::init_element_with_image_ext, elements + element_bytes, int32_t{31}, int32_t{52}, uint32_t{layer},
           ram::password_display.addr, 234u, 0u, 1u);
    r.ret(0);
}

} // namespace

routine_table password_entry_routines() {
    // A template entry names its routine id twice, as the table name and as a template argument,
    // and the two must agree. The direction or focus beside it is what sets it apart from its
    // neighbours.
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_password_frame),
        US_ROUTINE(place_password_pos_cursor),
        US_ROUTINE(place_password_grid_cursor),
        US_ROUTINE(start_password_cursor),
        US_ROUTINE(place_password_button),
        US_TEMPLATE_ROUTINE(light_accept_button, light_button<fn::light_accept_button, focus_accept>),
        US_TEMPLATE_ROUTINE(light_back_button, light_button<fn::light_back_button, focus_back>),
        US_ROUTINE(light_button_frame),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2148, set_image_word_routine<fn::set_image_word_routine_802c2148, 0x802C9F54>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c215c, set_image_word_routine<fn::set_image_word_routine_802c215c, 0x802C9F60>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2170, set_image_word_routine<fn::set_image_word_routine_802c2170, 0x802C9F3C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802c2184, set_image_word_routine<fn::set_image_word_routine_802c2184, 0x802C9F48>),
        US_ROUTINE(setup_password_texts),
        US_ROUTINE(enter_password_entry),
        US_ROUTINE(setup_password_entry),
        US_ROUTINE(password_entry_frame),
        US_ROUTINE(init_password_entry_state),
        US_ROUTINE(password_entry_on_a),
        US_ROUTINE(password_entry_on_b),
        US_TEMPLATE_ROUTINE(password_grid_up, grid_handler<fn::password_grid_up, up>),
        US_TEMPLATE_ROUTINE(password_grid_down, grid_handler<fn::password_grid_down, down>),
        US_TEMPLATE_ROUTINE(password_grid_left, grid_handler<fn::password_grid_left, left>),
        US_TEMPLATE_ROUTINE(password_grid_right, grid_handler<fn::password_grid_right, right>),
        US_TEMPLATE_ROUTINE(password_pos_up, pos_handler<fn::password_pos_up, up>),
        US_TEMPLATE_ROUTINE(password_pos_down, pos_handler<fn::password_pos_down, down>),
        US_TEMPLATE_ROUTINE(password_pos_left, pos_handler<fn::password_pos_left, left>),
        US_TEMPLATE_ROUTINE(password_pos_right, pos_handler<fn::password_pos_right, right>),
        US_TEMPLATE_ROUTINE(password_no_effect_a, no_effect<fn::password_no_effect_a>),
        US_TEMPLATE_ROUTINE(password_no_effect_b, no_effect<fn::password_no_effect_b>),
        US_TEMPLATE_ROUTINE(password_no_effect_c, no_effect<fn::password_no_effect_c>),
    };
    return {section, table};
}

} // namespace us::screens::s29
