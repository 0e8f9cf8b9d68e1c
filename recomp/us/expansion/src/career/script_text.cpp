// Text printing of the career scripts (section 63): texts typed into the current text box a few
// characters per printing step with line fitting and hard breaks, the blinking page prompt, and
// the opcodes that print a number, a special character or a text looked up in the mode's
// tables, or change the printing settings.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t text_section = 63;

// This is a pass count for one printing step, not a mark for the whole text: a text that needs
// more than 100 passes goes on in the next step.
constexpr uint32_t all_at_once = 100;
constexpr uint32_t prompt_wait_frames = 2048;
constexpr uint16_t ordinary_window = 11;
constexpr uint16_t alternative_prompt_bit = 0x10;
constexpr uint32_t game_state_prompt_flags = 0x2A;
constexpr uint8_t no_char = 0;

// Offsets of the runner's small texts: the prompt glyph, the prompt text shown, the number.
constexpr uint32_t prompt_glyph = 0, prompt_text = 4, number_text = 8;
// The same bytes as text_byte(4) and text_byte(8), given as offsets from the start of the runner
// record for routines that take an address. Each pair has to stay in step: update_prompt_glyph
// writes by index and draw_prompt_glyph passes the address.
constexpr uint32_t prompt_text_offset = 0x20, number_text_offset = 0x24;

// The digit glyphs of the main segment's character map, digit d at +d.
constexpr uint32_t digit_glyphs = gfx2d::ram::half_width_map.addr;
// The career record's entry tables (low bytes of u16 entries) and the standing value.
constexpr uint32_t entry_table_a = created_player_record_addr + 0xE4;
constexpr uint32_t entry_table_b = created_player_record_addr + 0x12C;
constexpr uint32_t entry_table_c = created_player_record_addr + 0x174;
constexpr uint32_t standing_value = created_player_record_addr + 0x476;
// Text word tables: names by row and column (six columns), and two lists by entry.
constexpr uint32_t name_texts = ram::preset_images;
constexpr uint32_t name_columns = 6;
constexpr uint32_t table_a_texts = frontend::ram::expansion_table_words;
constexpr uint32_t table_b_texts = ram::list_large_images.addr;

uint8_t byte_at(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }

// Control codes are two bytes, text_escape and then the code. Both bytes are read even when the
// first is not the escape.
bool bytes_are(const routine& r, uint32_t at, uint8_t second) {
    const auto b = r.span<uint8_t>(at, 2);
    return b[0] == text_escape && b[1] == second;
}

uint32_t word_at(const routine& r, uint32_t at) { return r.span<uint32_t>(at, 1)[0]; }

// The low byte of entry k of a u16 entry table.
uint8_t entry_low_byte(const routine& r, uint32_t table, int32_t k) {
    // The entries are big-endian, so the low byte is the second one: entry 3 is read at table + 7.
    // A negative k reads below the table, since the unsigned addition wraps.
    return byte_at(r, table + static_cast<uint32_t>(2 * k) + 1);
}

uint32_t current_box(const routine& r, const script_runner& s) {
    return r.call(fn::get_text_box, static_cast<int16_t>(s.window_id()));
}

uint8_t log_echo(const routine& r) { return r.call<uint8_t>(fn::script_log_echo_on); }

// Draws the character at the text pointer and moves over it.
void append_char(const routine& r, const script_runner& s, uint32_t box) {
    // The called routine returns how many bytes it took, and that number moves both the text
    // pointer and the column. Columns are therefore counted in text bytes, the same unit that
    // bytes_to_end gives for the line fitting.
    const uint32_t at = s.printed_text();
    const uint32_t k = r.call(fn::text_box_append_char, box, at, log_echo(r));
    s.printed_text() = at + k;
    s.column() = static_cast<uint16_t>(s.column() + k);
}

// The bytes from `at` to the end code or to the next 0 byte, whichever comes first.
int32_t bytes_to_end(const routine& r, uint32_t at) {
    // A 0 byte separates words, so this is the length of the word at `at`, and 0 when `at` is
    // itself on a separator. A line break code does not stop the count and adds 2.
    int32_t count = 0;
    while (byte_at(r, at) != no_char && !bytes_are(r, at, text_end)) {
        at++;
        count++;
    }
    return count;
}

void start_script_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_script_text);
    // Makes the first character of the text start a word check. Without it print_text_chars would
    // depend on the byte in front of the text, which does not belong to it.
    ram::text_fit_check(rdram) = 1;
    current_script_runner(r).printed_text() = r.arg<uint32_t>();
    // The busy count is what makes run_one_opcode yield after this opcode and call
    // continue_script_opcode on later frames instead of fetching a new opcode.
    r.call(fn::begin_script_wait);
}

// An empty text is stepped over at once, without a busy state.
void op_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text);
    const script_runner s = current_script_runner(r);
    r.call(fn::set_window_kind, ordinary_window);
    // The text lies inline in the script, right behind the opcode. When it is not empty the script
    // pointer is left on its first byte, and printing moves only printed_text.
    if (r.call<int32_t>(fn::text_not_ended, uint32_t{s.pointer()}) != 0) {
        r.call(fn::start_script_text, uint32_t{s.pointer()});
    } else {
        // Steps over the two bytes of the end code, so the next opcode is read from behind it.
        s.pointer() = s.pointer() + 2;
    }
}

// Both this test and not_line_break answer 0 when the code is found, so callers compare with 0 to
// detect the end or a break.
void text_not_ended(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_not_ended);
    r.ret(bytes_are(r, r.arg<uint32_t>(), text_end) ? 0 : 1);
}

void not_line_break(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::not_line_break);
    r.ret(bytes_are(r, r.arg<uint32_t>(), text_line_break) ? 0 : 1);
}

// Break characters are those that may stay on a line that is already full: print_text_chars does
// not move a word that starts with one, and lets one hang past the width.
void is_break_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_break_char);
    const uint8_t c = byte_at(r, r.arg<uint32_t>());
    for (uint32_t i = 0; i < ram::break_character_count; i++) {
        if (byte_at(r, ram::break_characters + ram::break_character_stride * i) == c) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

// Returns 1 while the delay is still running and 0 when a step may print. With a text_delay of 3
// the counter gives 1, 2, then 3, so two calls wait and the third prints and restarts the count.
// Delays 0 and 1 both print on every call.
void text_delay_elapsed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_delay_elapsed);
    const script_runner s = current_script_runner(r);
    s.delay_counter() = static_cast<uint8_t>(s.delay_counter() + 1);
    if (s.delay_counter() < s.text_delay()) {
        r.ret(1);
        return;
    }
    s.delay_counter() = 0;
    r.ret(0);
}

// A held A button or auto mode prints a page at once; the fast text setting doubles the speed.
void chars_per_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::chars_per_frame);
    // Both helpers answer for the inactive state, so 0 from either one means that auto mode is on
    // or A is held.
    if (r.call<int32_t>(fn::text_auto_mode_off) == 0 || r.call<int32_t>(fn::a_button_up) == 0) {
        r.ret(all_at_once);
        return;
    }
    uint8_t n = current_script_runner(r).chars_per_step();
    if (r.call<int32_t>(engine::fn::test_flag80148100_bit08) == 1) {
        // The doubled value is kept in a byte, so it is exact for steps up to 127.
        n = static_cast<uint8_t>(n * 2);
    }
    r.ret(uint32_t{n});
}

// One printing step: the address of the end code when the text ended in it, else 0.
void print_text_chars(uint8_t* rdram, recomp_context* ctx) {
    // Each pass of the loop handles one line break, one skipped separator or one drawn character,
    // and tests for the end code only afterwards. The text must therefore hold something before
    // its end code: op_text checks this, and op_print_number writes at least one digit.
    const routine r(rdram, ctx, fn::print_text_chars);
    const script_runner s = current_script_runner(r);
    if (r.call<int32_t>(fn::text_delay_elapsed) == 1) {
        r.ret(0u);
        return;
    }
    const int16_t style = r.call<int16_t>(fn::get_script_window_style);
    // The width is set again at every printing step, so for styles 0 to 5 it replaces a value from
    // op_set_line_width. Other styles keep the width already in the runner.
    if (style == 1) {
        s.line_width() = 16;
    } else if (style == 0 || (style >= 2 && style <= 5)) {
        s.line_width() = 32;
    }
    const uint32_t box = current_box(r, s);
    const uint32_t n = r.call(fn::chars_per_frame);
    const text_box b = r.view<text_box>(box);
    for (uint32_t i = 0; i < n; i++) {
        const int32_t width = static_cast<int16_t>(s.line_width());
        // A line break code uses up one pass, like a character, and leaves the fit flag as it was.
        if (r.call<int32_t>(fn::not_line_break, uint32_t{s.printed_text()}) == 0) {
            s.printed_text() = s.printed_text() + 2;
            r.call(fn::text_new_line, box);
        } else {
            const uint32_t at = s.printed_text();
            // A word is measured once, at its first character: either the byte before it is a
            // separator or the flag asks for a check.
            if (byte_at(r, at - 1) == no_char || ram::text_fit_check(rdram) != 0) {
                const int32_t count = bytes_to_end(r, at);
                const int32_t column = static_cast<int16_t>(s.column());
                // A word longer than a whole line is not moved, as a new line would not hold it
                // either; it is split at the edge. Otherwise it must end before the last column:
                // at width 32 and column 20, 11 bytes stay (31 < 32) and 12 bytes go to a new
                // line.
                if (count > width || column + count < width) {
                    ram::text_fit_check(rdram) = 0;
                } else if (r.call<int32_t>(fn::is_break_char, at) != 0) {
                    // The break character stays on this line and the flag stays set, so the
                    // character after it is measured as a possible word start.
                    ram::text_fit_check(rdram) = 1;
                } else {
                    r.call(fn::text_new_line, box);
                    ram::text_fit_check(rdram) = 0;
                }
            }
            // A separator at the start of a line is passed over without being drawn, so wrapped
            // lines are not indented. It uses a pass but no column.
            if (b.line_chars() == 0 && byte_at(r, at) == no_char) {
                s.printed_text() = at + 1;
            } else {
                append_char(r, s, box);
            }
            // The line is full. If the next character is a break character, one is still drawn
            // past the width before the line ends; further ones go to the next line.
            if (static_cast<int16_t>(s.column()) >= width) {
                if (r.call<int32_t>(fn::measure_word, uint32_t{s.printed_text()}) != 0) {
                    append_char(r, s, box);
                }
                r.call(fn::text_new_line, box);
            }
        }
        // Tested after every pass, so a step of many characters stops at the end code instead of
        // running into the bytes behind it. The returned address is that of the code itself, not
        // past it.
        if (r.call<int32_t>(fn::text_not_ended, uint32_t{s.printed_text()}) == 0) {
            r.ret(uint32_t{s.printed_text()});
            return;
        }
    }
    r.ret(0u);
}

// Counts the bytes of the run of break characters at the address, including line break codes
// within or behind the run. Two break characters, a line break code and one more break character
// give 1 + 1 + 2 + 1 = 5. print_text_chars only asks whether the result is 0.
void measure_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_word);
    uint32_t at = r.arg<uint32_t>();
    uint32_t count = 0;
    // A run has to begin with a break character. Without this test a leading line break code would
    // count 2, and the caller would draw it as a character.
    if (r.call<int32_t>(fn::is_break_char, at) == 0) {
        r.ret(0u);
        return;
    }
    for (;;) {
        if (r.call<int32_t>(fn::is_break_char, at) != 0) {
            at += 1;
            count += 1;
        } else if (r.call<int32_t>(fn::not_line_break, at) == 0) {
            at += 2;
            count += 2;
        } else {
            break;
        }
    }
    r.ret(count);
}

void text_new_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_new_line);
    const uint32_t box = r.arg<uint32_t>();
    const script_runner s = current_script_runner(r);
    s.column() = 0;
    // scroll_script_window compares this count with the lines of the window. Once it is too large
    // the window starts to rise, and run_script_frame runs no opcodes until the scrolling ends; a
    // printing step already under way still finishes.
    s.line() = static_cast<uint16_t>(s.line() + 1);
    r.call(fn::text_box_new_line, box, log_echo(r));
}

void op_newline(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_newline);
    // Unconditional, unlike cont_new_page: on a line that is still empty this leaves a blank line.
    r.call(fn::text_new_line, current_box(r, current_script_runner(r)));
}

void cont_new_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cont_new_page);
    const script_runner s = current_script_runner(r);
    // Column 0 means the cursor is already at a line start, as after a text that exactly filled
    // its last line, so no blank line is added.
    if (s.column() != 0) {
        r.call(fn::text_new_line, current_box(r, s));
    }
}

void clear_text_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_text_window);
    const script_runner s = current_script_runner(r);
    // Kept before the column is cleared below: the log gets a new line only if the window's
    // current line had text on it.
    const uint16_t column = s.column();
    r.call(fn::reset_text_box_by_id, static_cast<int16_t>(s.window_id()));
    r.call(fn::place_text_box, static_cast<int16_t>(s.window_id()));
    s.column() = 0;
    s.line() = 0;
    if (column != 0) {
        r.call(fn::log_new_line);
    }
}

void op_clear_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_clear_window);
    r.call(fn::clear_text_window);
}

// Copies only the two bytes of the glyph. The end codes behind both glyph slots come from
// reset_script_runner, which has to run before the slots are used as texts.
void copy_glyph(const routine& r, const script_runner& s, uint32_t to, uint32_t from) {
    s.text_byte(to) = byte_at(r, from);
    s.text_byte(to + 1) = byte_at(r, from + 1);
}

void reset_prompt_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_prompt_glyph);
    // Changes the stored glyph only. It reaches the shown prompt text at the next
    // update_prompt_glyph that takes the ordinary path.
    copy_glyph(r, current_script_runner(r), prompt_glyph, ram::prompt_glyph_default);
}

void clear_prompt_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_prompt_counter);
    // Gives the prompt its full waiting time again; once blank, it stays so on the ordinary path
    // until the counter is reset.
    current_script_runner(r).blink_counter() = 0;
}

// The prompt turns blank when it has waited 2049 frames, and the counter stays there.
void update_prompt_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_prompt_glyph);
    const script_runner s = current_script_runner(r);
    const uint32_t flags = us::ram::game_state_pointer(rdram) + game_state_prompt_flags;
    // While this bit is set the alternative glyph is shown and the counter does not move, so the
    // waiting time stands still.
    if ((r.span<uint16_t>(flags, 1)[0] & alternative_prompt_bit) != 0) {
        copy_glyph(r, s, prompt_text, ram::prompt_glyph_alternative);
        return;
    }
    const uint16_t c = s.blink_counter();
    s.blink_counter() = static_cast<uint16_t>(c + 1);
    if (c <= prompt_wait_frames) {
        s.text_byte(prompt_text) = s.text_byte(prompt_glyph);
        s.text_byte(prompt_text + 1) = s.text_byte(prompt_glyph + 1);
    } else {
        copy_glyph(r, s, prompt_text, ram::prompt_glyph_blank);
        // Takes back the increment made above. At 2048 the glyph is still shown and 2049 is
        // stored; from then on the counter is held at 2049, so it cannot wrap to 0 and bring the
        // prompt back.
        s.blink_counter() = c;
    }
}

void draw_prompt_glyph(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_prompt_glyph);
    const script_runner s = current_script_runner(r);
    // Leaves the runner's column and text pointer alone, so the prompt does not count as printed
    // text in the line fitting.
    r.call(fn::text_box_show_char, current_box(r, s), s.addr() + prompt_text_offset, uint8_t{0});
}

void op_print_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_print_char);
    const script_runner s = current_script_runner(r);
    const uint8_t c = r.call<uint8_t>(fn::next_script_byte);
    s.character() = c;
    // The called routine takes an address in the game's memory, so the two-byte character is built
    // in a stack frame there and not in a C++ local.
    const stack_frame frame(r, 4);
    const auto text = r.span<uint8_t>(frame.local(0), 2);
    text[0] = text_escape;
    text[1] = c;
    // The returned byte count is not used: column and printed_text stay as they were, and the
    // character is drawn within this opcode without a busy state.
    r.call(fn::text_box_append_char, current_box(r, s), frame.local(0), log_echo(r));
}

// Values outside 0..999 print as the nearest of them: the digit glyphs are ten.
void op_print_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_print_number);
    const script_runner s = current_script_runner(r);
    int32_t v = r.call<int16_t>(fn::read_script_variable);
    v = v < 0 ? 0 : (v > 999 ? 999 : v);
    const int32_t h = v / 100, t = (v / 10) % 10, o = v % 10;
    uint32_t at = number_text;
    const auto digit = [&](int32_t d) { s.text_byte(at++) = byte_at(r, digit_glyphs + static_cast<uint32_t>(d)); };
    // Leading zeros are dropped but a zero in the middle is kept: 305 gives 3, 0, 5, while 42
    // gives 4, 2 and 0 gives a single 0. With three digits the end code takes text bytes 11 and
    // 12, the last ones used.
    if (h != 0) {
        digit(h);
        digit(t);
    } else if (t != 0) {
        digit(t);
    }
    digit(o);
    s.text_byte(at) = text_escape;
    s.text_byte(at + 1) = text_end;
    // The digits are then typed by the same printing steps as a script text, with its speed, delay
    // and line fitting.
    r.call(fn::start_script_text, s.addr() + number_text_offset);
    s.pointer() = s.pointer() + 1;
}

// Operand bytes 128 to 255 become -128 to -1, so 0xFF is read as -1.
int32_t signed_operand(const routine& r) { return static_cast<int8_t>(r.call<uint8_t>(fn::next_script_byte)); }
int32_t unsigned_operand(const routine& r) { return r.call<uint8_t>(fn::next_script_byte); }

void op_text_from_team_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text_from_team_table);
    const int32_t k = signed_operand(r);
    const int32_t b = static_cast<int8_t>(entry_low_byte(r, entry_table_b, k));
    uint32_t text = 0;
    // The byte 0xFF equals -1 only because of the signed cast above. It selects the text held in
    // the hub record itself, whose address is used directly and not looked up in a table.
    if (b == -1) {
        text = current_hub_record(r).addr() + 0x16;
    } else {
        const int32_t a = static_cast<int8_t>(entry_low_byte(r, entry_table_a, k));
        // Rows of six text addresses, four bytes each: row 2, column 3 is word 15, at byte offset
        // 60.
        text = word_at(r, name_texts + static_cast<uint32_t>(4 * (static_cast<int32_t>(name_columns) * a + b)));
    }
    r.call(fn::start_script_text, text);
}

void op_text_select_66(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text_select_66);
    const int32_t k = signed_operand(r);
    r.call(fn::start_script_text, r.call(fn::func_804142D0_ovl_519050, k));
}

void op_text_select_82(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text_select_82);
    const int32_t k = signed_operand(r);
    r.call(fn::start_script_text, r.call(fn::text_for_opcode_82, k));
}

void op_text_table_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text_table_a);
    const int32_t k = unsigned_operand(r);
    // The entry is used unsigned here, so 0xFF means word 255 and has no special meaning as it has
    // in op_text_from_team_table.
    r.call(fn::start_script_text, word_at(r, table_a_texts + 4u * entry_low_byte(r, entry_table_a, k)));
}

void op_text_table_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_text_table_b);
    const int32_t k = unsigned_operand(r);
    // The list is table_b_texts, but the entries that index it come from entry_table_c;
    // entry_table_b holds the name columns.
    r.call(fn::start_script_text, word_at(r, table_b_texts + 4u * entry_low_byte(r, entry_table_c, k)));
}

void func_804B4F30_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B4F30_ovl_53AAB0);
    // Index 0 serves the values without a case of their own, such as 0, 1, 7 and 8. Values 5 and 6
    // share a text, so the table needs six entries. No operand is read from the script.
    uint32_t index = 0;
    switch (r.span<uint16_t>(standing_value, 1)[0]) {
    case 2:
        index = 1;
        break;
    case 3:
        index = 2;
        break;
    case 4:
        index = 3;
        break;
    case 5:
    case 6:
        index = 4;
        break;
    case 9:
        index = 5;
        break;
    default:
        break;
    }
    r.call(fn::start_script_text, uint32_t{r.at(ram::standing_texts, index)});
}

void op_set_text_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_text_speed);
    // Holds until the next reset_script_runner, which puts the step back to 1. With 0 the printing
    // loop makes no pass unless A is held or auto mode is on.
    current_script_runner(r).chars_per_step() = r.call<uint8_t>(fn::next_script_byte);
}

void op_set_text_delay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_text_delay);
    // Counted in calls of the printing step: 0 and 1 both print at each call, 2 at every second
    // one.
    current_script_runner(r).text_delay() = r.call<uint8_t>(fn::next_script_byte);
}

void op_set_line_width(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_line_width);
    // Lasts through printing only for window styles outside 0 to 5, since print_text_chars sets
    // the width of those styles itself.
    current_script_runner(r).line_width() = r.call<uint8_t>(fn::next_script_byte);
}

void op_set_text_box_byte_100e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_text_box_byte_100e);
    const uint8_t v = r.call<uint8_t>(fn::next_script_byte);
    // Stored in the text box of the current window, unlike speed, delay and line width, which are
    // stored in the runner.
    r.view<text_box>(current_box(r, current_script_runner(r))).char_sprites() = v;
}

} // namespace

// Lists the routines that are called by their fn address. Helpers that take a routine reference,
// such as append_char or copy_glyph, are plain C++ calls and have no entry.
routine_table script_text_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_script_text),
        US_ROUTINE(op_text),
        US_ROUTINE(text_not_ended),
        US_ROUTINE(not_line_break),
        US_ROUTINE(is_break_char),
        US_ROUTINE(text_delay_elapsed),
        US_ROUTINE(chars_per_frame),
        US_ROUTINE(print_text_chars),
        US_ROUTINE(measure_word),
        US_ROUTINE(text_new_line),
        US_ROUTINE(op_newline),
        US_ROUTINE(cont_new_page),
        US_ROUTINE(clear_text_window),
        US_ROUTINE(op_clear_window),
        US_ROUTINE(reset_prompt_glyph),
        US_ROUTINE(clear_prompt_counter),
        US_ROUTINE(update_prompt_glyph),
        US_ROUTINE(draw_prompt_glyph),
        US_ROUTINE(op_print_char),
        US_ROUTINE(op_print_number),
        US_ROUTINE(op_text_from_team_table),
        US_ROUTINE(op_text_select_66),
        US_ROUTINE(op_text_select_82),
        US_ROUTINE(op_text_table_a),
        US_ROUTINE(op_text_table_b),
        US_ROUTINE(func_804B4F30_ovl_53AAB0),
        US_ROUTINE(op_set_text_speed),
        US_ROUTINE(op_set_text_delay),
        US_ROUTINE(op_set_line_width),
        US_ROUTINE(op_set_text_box_byte_100e),
    };
    return {text_section, table};
}

} // namespace us::expansion
