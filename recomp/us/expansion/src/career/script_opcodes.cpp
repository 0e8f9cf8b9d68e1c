// The opcode set of the career scripts (section 63): the dispatcher with its table of 256
// handlers, the per-frame continuation of the multi-frame opcodes, and the opcodes that steer a
// script: jumps, calls and returns through the label table, conditional jumps and arithmetic on
// the script variables, timed waits and the multiple-choice question.
//
// Operands follow the opcode byte; a u16 operand is big-endian and read by `fetch_script_u16`,
// which moves the pointer over its first byte only, so every opcode steps over the second byte
// itself (or replaces the pointer with a jump target).
#include <array>

#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t opcode_section = 63;

// Buttons of the controller word that `get_pad_a19c` returns (pressed in this frame).
constexpr uint16_t button_a = 0x8000, button_up = 0x0800, button_down = 0x0400;
constexpr uint16_t button_c_up = 0x0008, button_c_down = 0x0004;
// A set bit means auto mode is on, so `text_auto_mode_off` returns 1 when it is clear.
constexpr uint16_t auto_mode_bit = 0x02;
constexpr uint32_t game_state_flags = 0x3E;
constexpr uint32_t pad_pressed = 0xA19C, pad_held = 0xA198;

constexpr uint16_t op_page_text = 0, op_new_line = 1, op_timed_wait_a = 3, op_timed_wait = 4;
constexpr uint16_t op_prompt = 5, op_prompt_new_line = 6, op_prompt_clear = 7, op_question = 12;
// Opcodes 130 to 140 stand for attributes 0 to 10. Opcode 141 breaks the row and stands for 12,
// which is why it has a constant of its own.
constexpr uint16_t op_upper_clear = 128, op_first_level = 130, op_last_level = 140, op_level_12 = 141;
// One slot for each value of a byte, so the table can be indexed directly once the opcode is known
// to be below 256.
constexpr uint16_t opcode_count = 256;
constexpr int32_t level_12 = 12;

uint16_t game_state_u16(const routine& r, uint32_t offset) {
    return r.span<uint16_t>(us::ram::game_state_pointer(r.rdram()) + offset, 1)[0];
}

// Reads in place without moving the script pointer; the caller steps over the byte itself and
// casts it if it is signed.
mem_ref<uint8_t> script_byte(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }

// The s16 variable `id`, through its entry in the variable table.
mem_ref<int16_t> variable(const routine& r, uint16_t id) {
    // The table holds addresses, 4 bytes each, not values: variable 3 is found through the word at
    // `script_variables` + 12. A variable can therefore be any halfword in memory, and writing one
    // changes that halfword directly.
    const uint32_t at = r.span<uint32_t>(ram::script_variables + 4u * id, 1)[0];
    return r.span<int16_t>(at, 1)[0];
}

// Where label `label` continues, through the label table.
uint32_t label_target(const routine& r, uint16_t label) {
    const uint32_t at = r.span<uint32_t>(ram::script_labels + 4u * label, 1)[0];
    // The address is checked here, before it can become the script pointer.
    r.require(at, 1);
    return at;
}

// The label operand at the pointer becomes the pointer.
void jump_to_label(const routine& r, const script_runner& s) {
    // The fetch leaves the pointer on the label's second byte, but the assignment replaces it, so
    // no step over that byte is needed. A caller that wants to come back must save the pointer
    // first.
    s.pointer() = label_target(r, r.call<uint16_t>(fn::fetch_script_u16));
}

void fetch_u16(const routine& r) {
    const script_runner s = current_script_runner(r);
    const uint32_t at = s.pointer();
    const auto bytes = r.span<uint8_t>(at, 2);
    s.pointer() = at + 1;
    // The first byte is the high one: 01 2C gives 0x012C, which is 300.
    r.ret(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
}

void fetch_script_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_u16);
    fetch_u16(r);
}

// Does the same as `fetch_script_u16` under a second routine id. In the opcodes here this one
// reads variable ids and the other reads labels.
void fetch_script_u16_arg(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_u16_arg);
    fetch_u16(r);
}

// The handler of each opcode; none for the opcodes that do nothing. Opcodes 0, 1 and 3-7 do
// some work of their own in the dispatcher around theirs.
using handler_table = std::array<const routine_id*, opcode_count>;

constexpr handler_table make_handlers() {
    // Every slot starts as a null pointer, which the dispatcher takes to mean that there is
    // nothing to call.
    handler_table t{};
    t[0] = &fn::op_text;
    t[1] = &fn::op_newline;
    t[3] = &fn::op_wait;
    t[4] = &fn::op_wait;
    t[8] = &fn::op_return;
    t[9] = &fn::op_print_char;
    t[10] = &fn::op_jump;
    t[11] = &fn::op_call;
    t[12] = &fn::op_choice;
    t[13] = &fn::op_branch_on_choice;
    // Seven comparisons of a variable with a signed byte. They share one handler, which reads the
    // opcode again to tell which comparison is meant.
    for (uint32_t op = 16; op <= 22; op++) {
        t[op] = &fn::func_804B407C_ovl_53AAB0;
    }
    // The same seven comparisons in the same order, but between two variables.
    for (uint32_t op = 23; op <= 29; op++) {
        t[op] = &fn::func_804B41D0_ovl_53AAB0;
    }
    t[32] = &fn::op_set_var_imm;
    t[33] = &fn::op_set_var_var;
    // Arithmetic with a byte operand. The numbers are not in one row, so the handler maps 34 to 38
    // and 44 to 45 onto its operations in two parts.
    for (const uint32_t op : {34u, 35u, 36u, 37u, 38u, 44u, 45u}) {
        t[op] = &fn::func_804B43D8_ovl_53AAB0;
    }
    // Arithmetic between two variables, again split into two ranges.
    for (const uint32_t op : {39u, 40u, 41u, 42u, 43u, 46u, 47u}) {
        t[op] = &fn::func_804B45B4_ovl_53AAB0;
    }
    t[48] = &fn::op_print_number;
    t[64] = &fn::op_set_speaker;
    t[65] = &fn::op_text_from_team_table;
    t[66] = &fn::op_text_select_66;
    t[67] = &fn::op_text_table_a;
    t[68] = &fn::op_absence_weeks;
    t[69] = &fn::op_set_backdrop;
    t[70] = &fn::op_set_emblem;
    t[71] = &fn::op_sound;
    t[72] = &fn::op_sound_later;
    t[73] = &fn::op_set_hub_half_5c;
    t[74] = &fn::op_window_sprite;
    t[75] = &fn::op_rumble;
    t[76] = &fn::op_rumble_b;
    t[77] = &fn::op_set_hub_half_62;
    t[78] = &fn::op_set_text_speed;
    t[79] = &fn::op_set_text_delay;
    t[80] = &fn::op_set_text_box_byte_100e;
    t[81] = &fn::op_set_window_kind;
    t[82] = &fn::op_text_select_82;
    t[88] = &fn::op_text_table_b;
    t[99] = &fn::op_clear_window;
    t[op_upper_clear] = &fn::reset_mode_counters;
    t[129] = &fn::op_set_hub_half_5a;
    for (uint32_t op = op_first_level; op <= op_level_12; op++) {
        t[op] = &fn::adjust_attribute_level;
    }
    t[160] = &fn::func_804B4F30_ovl_53AAB0;
    t[161] = &fn::op_set_line_width;
    t[162] = &fn::op_set_8012BB94;
    return t;
}

constexpr handler_table opcode_handlers = make_handlers();

void func_804B2958_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B2958_ovl_53AAB0);
    // The opcode is stored signed; as unsigned, a negative one becomes large and is turned away by
    // the same test as 256 and above.
    const uint16_t op = static_cast<uint16_t>(current_script_runner(r).opcode());
    if (op >= opcode_count) {
        return;
    }
    switch (op) {
    case op_page_text:
        // Only the preparation for opcode 0. Its handler is still called through the table further
        // down.
        r.call(fn::reset_prompt_glyph);
        break;
    case op_timed_wait_a:
    case op_timed_wait:
        // The wait is begun first, and `op_wait` then loads the counter when the table is reached
        // below.
        r.call(fn::begin_script_wait);
        break;
    case op_prompt:
    case op_prompt_new_line:
    case op_prompt_clear:
        r.call(fn::clear_prompt_counter);
        r.call(fn::reset_prompt_glyph);
        r.call(fn::begin_script_wait);
        // The prompts have no handler. Their remaining work is done by `continue_script_opcode`
        // while the wait lasts.
        return;
    default:
        break;
    }
    if (op >= op_first_level && op <= op_level_12) {
        // These opcodes skip the table call because their routine needs the attribute as an
        // argument: opcode 133 passes 3, opcode 141 passes 12.
        r.call(fn::adjust_attribute_level, op == op_level_12 ? level_12 : int32_t{op - op_first_level});
        return;
    }
    if (const routine_id* handler = opcode_handlers[op]) {
        r.call(*handler);
    }
    if (op == op_new_line) {
        // Comes after the handler has made the new line. The continuation ends this wait the next
        // time it runs, so a new line costs one extra pass of the script.
        r.call(fn::begin_script_wait);
    }
}

// One printing step of a text that lies outside the script; the wait ends with the text.
void continue_outside_text(const routine& r) {
    // Returns 0 while there is more to print. The script pointer is not touched here, as the text
    // is not part of the script and its length says nothing about where the next opcode is.
    const uint32_t end = r.call<uint32_t>(fn::print_text_chars);
    r.call(fn::yield_script);
    if (end != 0) {
        r.call(fn::end_script_wait);
    }
}

// Takes up an opcode that has begun a wait, chosen by the opcode still held in the runner. An
// opcode that begins a wait needs a case here, because the default does nothing and would leave
// the wait in place.
void continue_script_opcode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::continue_script_opcode);
    const script_runner s = current_script_runner(r);
    const uint16_t op = static_cast<uint16_t>(s.opcode());
    switch (op) {
    case op_page_text: {
        const uint32_t end = r.call<uint32_t>(fn::print_text_chars);
        r.call(fn::yield_script);
        if (end != 0) {
            // This text lies in the script itself, so the pointer has to jump behind it: it is set
            // 2 bytes past the address the printing returned. Until then it stays where it is.
            s.pointer() = end + 2;
            r.call(fn::end_script_wait);
        }
        return;
    }
    case op_new_line:
        r.call(fn::end_script_wait);
        return;
    case op_timed_wait_a:
    case op_timed_wait:
        // The counter runs down by one per call. The script yields in any case, also on the call
        // that ends the wait.
        r.call(fn::cont_wait);
        r.call(fn::yield_script);
        return;
    case op_prompt:
    case op_prompt_new_line:
    case op_prompt_clear:
        r.call(fn::update_prompt_glyph);
        // A result of 0 means that the player has pressed A or that auto mode is on; both end the
        // prompt in the same way.
        if (r.call<int32_t>(fn::page_prompt_waiting) != 0) {
            r.call(fn::draw_prompt_glyph);
        } else {
            if (op == op_prompt_clear) {
                // Opcode 7 clears the window and opcode 6 goes on through `cont_new_page`. Opcode
                // 5 does neither and just ends its wait.
                r.call(fn::clear_text_window);
            } else if (op == op_prompt_new_line) {
                r.call(fn::cont_new_page);
            }
            r.call(fn::end_script_wait);
        }
        r.call(fn::yield_script);
        return;
    case op_question:
        // `cont_choice` yields and ends the wait itself, so nothing is left to do here.
        r.call(fn::cont_choice);
        return;
    // These opcodes print a text from outside the script, such as a number or an entry of a text
    // table. A new opcode of that kind has to be added to this list as well as to the handler
    // table.
    case 48:
    case 65:
    case 66:
    case 67:
    case 82:
    case 88:
    case 160:
        continue_outside_text(r);
        return;
    default:
        return;
    }
}

void op_return(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_return);
    const script_runner s = current_script_runner(r);
    const int16_t depth = s.call_depth();
    // Depth counts the calls still open. At depth 2 the return address is taken from slot 1 and
    // the depth becomes 1.
    if (depth != 0) {
        s.call_depth() = static_cast<int16_t>(depth - 1);
        s.pointer() = s.call_stack(static_cast<uint32_t>(depth - 1));
        return;
    }
    r.call(fn::yield_script);
    // No call is open, so the script itself is over: the pointer becomes 0 and no next opcode is
    // left to read.
    s.pointer() = 0;
}

void op_jump(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_jump);
    jump_to_label(r, current_script_runner(r));
}

// The stack holds 20 return addresses; a deeper call would overwrite the text pointer behind
// it, so it ends the program instead.
void op_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_call);
    const script_runner s = current_script_runner(r);
    const int16_t depth = s.call_depth();
    // Depths 0 to 19 may still call, the last of them filling slot 19. At depth 20 the program
    // ends and reports a call 21 deep.
    if (depth < 0 || depth >= static_cast<int16_t>(script_runner::call_stack_depth)) {
        r.fatal("call %d deep: the call stack holds %u return addresses", depth + 1,
                script_runner::call_stack_depth);
    }
    // The pointer still stands on the label operand, so the place to return to is 2 bytes further.
    // It has to be saved before the jump replaces the pointer.
    s.call_stack(static_cast<uint32_t>(depth)) = s.pointer() + 2;
    s.call_depth() = static_cast<int16_t>(depth + 1);
    jump_to_label(r, s);
}

// Begins the question without reading its operand: the number of answers stays under the pointer,
// where `cont_choice` reads it again on every frame.
void op_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_choice);
    const hub_record h = current_hub_record(r);
    h.choice_active() = 1;
    h.choice_cursor_shown() = 1;
    // -1 means that no answer is highlighted yet. The player has to move the cursor before A is
    // accepted.
    h.choice_highlight() = -1;
    r.call(fn::begin_script_wait);
}

void cont_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cont_choice);
    const script_runner s = current_script_runner(r);
    const hub_record h = current_hub_record(r);
    // Answers are numbered from 0, so a count byte of 3 makes 2 the last one.
    const int32_t last = int32_t{script_byte(r, s.pointer())} - 1;
    const uint16_t buttons = r.call<uint16_t>(fn::get_pad_a19c);
    // This call also handles the C buttons and reports whether A has been pressed. It returns 0
    // for A, and then up and down are ignored for the frame.
    const int32_t waiting = r.call<int32_t>(fn::page_prompt_waiting);
    const int32_t at = h.choice_highlight();
    if (waiting == 1) {
        if ((buttons & button_up) != 0) {
            r.call(frontend::fn::request_sound_311);
            // From the first answer, or from none, up goes to the last one.
            h.choice_highlight() = static_cast<int16_t>(at <= 0 ? last : at - 1);
        } else if ((buttons & button_down) != 0) {
            r.call(frontend::fn::request_sound_311);
            // From the last answer, or from none, down goes to the first; with three answers the
            // cursor runs 0, 1, 2 and back to 0.
            h.choice_highlight() = static_cast<int16_t>(at == -1 || at == last ? 0 : at + 1);
        }
    } else if (at != -1 && at <= last) {
        // Reached when A is pressed with an answer highlighted. With the highlight still at -1
        // neither branch runs, and the question goes on waiting.
        r.call(frontend::fn::request_sound_310);
        // Steps over the count byte, now that it is no longer needed. The highlight is left in the
        // hub record, where `op_branch_on_choice` looks for the answer.
        s.pointer() = s.pointer() + 1;
        h.choice_cursor_shown() = 0;
        h.choice_active() = 0;
        r.call(fn::end_script_wait);
        r.call(fn::clear_text_window);
    }
    r.call(fn::yield_script);
}

// The operands are an answer number and a label, 3 bytes together. The highlight is not changed,
// so a script can place several of these in a row, one for each answer.
void op_branch_on_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_branch_on_choice);
    const script_runner s = current_script_runner(r);
    const uint8_t v = script_byte(r, s.pointer());
    if (current_hub_record(r).choice_highlight() == v) {
        s.pointer() = s.pointer() + 1;
        jump_to_label(r, s);
    } else {
        // Not this answer: the number and the 2 bytes of the label are passed over.
        s.pointer() = s.pointer() + 3;
    }
}

// Takes the id from the script and returns the variable's signed value. The pointer is left on the
// id's second byte, and each caller steps over it.
void read_script_variable(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_script_variable);
    r.ret(static_cast<int16_t>(variable(r, r.call<uint16_t>(fn::fetch_script_u16_arg))));
}

void write_script_variable(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_script_variable);
    const auto [id, value] = r.args<uint16_t, int16_t>();
    variable(r, id) = value;
}

// `family_op` is the opcode less the first of its family, so 19 and 26 both arrive as 3 and test
// for greater or equal.
bool compare(const routine& r, uint16_t family_op, int32_t a, int32_t b) {
    switch (family_op) {
    case 0:
        return a == b;
    case 1:
        return a != b;
    case 2:
        return a <= b;
    case 3:
        return a >= b;
    case 4:
        return a < b;
    case 5:
        return a > b;
    case 6:
        // True when the two share a set bit among the low 16. An immediate has been sign-extended
        // by then, so the byte 0x80 tests bits 7 to 15 and not bit 7 alone.
        return (a & b & 0xFFFF) != 0;
    default:
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

// The operands are a variable id, a signed byte and a label, 5 bytes in all. Opcode 20 with a
// variable of 2 and the byte 5 tests 2 < 5 and takes the branch.
void func_804B407C_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B407C_ovl_53AAB0);
    const script_runner s = current_script_runner(r);
    const uint16_t op = static_cast<uint16_t>(s.opcode());
    const int32_t v = r.call<int16_t>(fn::read_script_variable);
    s.pointer() = s.pointer() + 1;
    // The byte is read but not stepped over. Both branch routines expect the pointer to stand on
    // it and allow for it themselves.
    const int32_t i = static_cast<int8_t>(script_byte(r, s.pointer()));
    r.call(compare(r, static_cast<uint16_t>(op - 16), v, i) ? fn::take_branch_imm : fn::skip_branch_imm);
}

void take_branch_imm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_branch_imm);
    const script_runner s = current_script_runner(r);
    // Moves from the immediate byte to the label, which the jump then reads.
    s.pointer() = s.pointer() + 1;
    jump_to_label(r, s);
}

void skip_branch_imm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_branch_imm);
    const script_runner s = current_script_runner(r);
    // One byte for the immediate and two for the label.
    s.pointer() = s.pointer() + 3;
}

// The operands are two variable ids and a label, 6 bytes. After both reads the pointer stands on
// the label, which is why this family has branch routines of its own that differ from the
// immediate ones by one byte.
void func_804B41D0_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B41D0_ovl_53AAB0);
    const script_runner s = current_script_runner(r);
    const uint16_t op = static_cast<uint16_t>(s.opcode());
    const int32_t a = r.call<int16_t>(fn::read_script_variable);
    // Has to come between the two reads; otherwise the second id would begin with the low byte of
    // the first.
    s.pointer() = s.pointer() + 1;
    const int32_t b = r.call<int16_t>(fn::read_script_variable);
    s.pointer() = s.pointer() + 1;
    r.call(compare(r, static_cast<uint16_t>(op - 23), a, b) ? fn::take_branch_var : fn::skip_branch_var);
}

void take_branch_var(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_branch_var);
    jump_to_label(r, current_script_runner(r));
}

void skip_branch_var(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_branch_var);
    const script_runner s = current_script_runner(r);
    s.pointer() = s.pointer() + 2;
}

// The variable id operand and the pointer moved over it.
uint16_t variable_operand(const routine& r, const script_runner& s) {
    const uint16_t id = r.call<uint16_t>(fn::fetch_script_u16_arg);
    s.pointer() = s.pointer() + 1;
    return id;
}

int32_t immediate_operand(const routine& r, const script_runner& s) {
    // The byte is signed, so an immediate lies between -128 and 127: FE is -2.
    const int32_t i = static_cast<int8_t>(script_byte(r, s.pointer()));
    s.pointer() = s.pointer() + 1;
    return i;
}

void store(const routine& r, uint16_t id, int32_t value) {
    // The result is cut to 16 bits here, so sums wrap: 32767 + 1 is stored as -32768.
    r.call(fn::write_script_variable, id, static_cast<int16_t>(value));
}

void op_set_var_imm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_var_imm);
    const script_runner s = current_script_runner(r);
    // The id is read in a statement of its own. Both operand reads move the pointer, and C++ does
    // not fix the order in which the arguments of one call are evaluated.
    const uint16_t id = variable_operand(r, s);
    store(r, id, immediate_operand(r, s));
}

void op_set_var_var(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_set_var_var);
    const script_runner s = current_script_runner(r);
    const uint16_t id = variable_operand(r, s);
    const int32_t b = r.call<int16_t>(fn::read_script_variable);
    s.pointer() = s.pointer() + 1;
    store(r, id, b);
}

// a op b on 16-bit values, kept to 16 bits when stored; division and remainder by 0 keep a.
// The opcodes 34-38, 44, 45 and 39-43, 46, 47 name the same seven operations.
int32_t arithmetic(const routine& r, uint32_t kind, int32_t a, int32_t b) {
    switch (kind) {
    case 0:
        return a + b;
    case 1:
        return a - b;
    case 2:
        return a * b;
    case 3:
        return b == 0 ? a : a / b;
    case 4:
        return b == 0 ? a : a % b;
    case 5:
        return a & b;
    case 6:
        return a | b;
    default:
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

void func_804B43D8_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B43D8_ovl_53AAB0);
    const script_runner s = current_script_runner(r);
    const uint16_t op = static_cast<uint16_t>(s.opcode());
    const uint16_t id = r.call<uint16_t>(fn::fetch_script_u16_arg);
    // The first variable is both an operand and the place for the result, so the id is kept for
    // the store at the end.
    const int32_t v = variable(r, id);
    s.pointer() = s.pointer() + 1;
    int32_t i = immediate_operand(r, s);
    uint32_t kind = 0;
    if (op >= 34 && op <= 38) {
        // Opcodes 34 to 38 become 0 to 4: add, subtract, multiply, divide and remainder.
        kind = op - 34u;
    } else if (op == 44 || op == 45) {
        kind = op - 39u;
        // The bitwise operations take the byte without its sign, so 0x80 is 128 and not 0xFF80. An
        // "and" therefore clears the variable's upper byte and an "or" leaves it as it is.
        i &= 0xFF;
    } else {
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
    store(r, id, arithmetic(r, kind, v, i));
}

void func_804B45B4_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B45B4_ovl_53AAB0);
    const script_runner s = current_script_runner(r);
    const uint16_t op = static_cast<uint16_t>(s.opcode());
    const uint16_t id = r.call<uint16_t>(fn::fetch_script_u16_arg);
    const int32_t a = variable(r, id);
    s.pointer() = s.pointer() + 1;
    const int32_t b = r.call<int16_t>(fn::read_script_variable);
    s.pointer() = s.pointer() + 1;
    uint32_t kind = 0;
    if (op >= 39 && op <= 43) {
        // Opcodes 39 to 43 become 0 to 4, and 46 and 47 become 5 and 6 below. No mask is needed,
        // since both operands are full 16-bit variables.
        kind = op - 39u;
    } else if (op == 46 || op == 47) {
        kind = op - 41u;
    } else {
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
    store(r, id, arithmetic(r, kind, a, b));
}

void op_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::op_wait);
    // The operand is a single byte, so a script can ask for at most 255 frames. The dispatcher has
    // already begun the wait.
    current_script_runner(r).wait_counter() = r.call<uint8_t>(fn::next_script_byte);
}

// A wait of 0 frames runs the counter through 65536 frames.
void cont_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cont_wait);
    const script_runner s = current_script_runner(r);
    if (r.call<int32_t>(fn::text_auto_mode_off) == 0) {
        // Auto mode cuts the wait short: the counter is set to 1, and the decrement below brings
        // it to 0 in the same call.
        s.wait_counter() = 1;
    }
    // Opcode 3 can be skipped with A; opcode 4 ignores the button and runs its full time unless
    // auto mode is on.
    if (s.opcode() == op_timed_wait_a && r.call<int32_t>(fn::a_button_up) == 0) {
        s.wait_counter() = 1;
    }
    // Counts before it tests, so a wait of 30 ends on the 30th call.
    s.wait_counter() = static_cast<uint16_t>(s.wait_counter() - 1);
    if (s.wait_counter() == 0) {
        r.call(fn::end_script_wait);
    }
}

// C-up and C-down page through the speakers' names while a page or question waits.
void page_prompt_waiting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page_prompt_waiting);
    const int16_t op = current_script_runner(r).opcode();
    // In auto mode the prompts 5 to 7 are over at once. The question, opcode 12, is not in this
    // range and still waits for an answer.
    if (op >= op_prompt && op <= op_prompt_clear && r.call<int32_t>(fn::text_auto_mode_off) == 0) {
        r.ret(0);
        // `ret` sets the result but does not leave the function, so the return is needed to keep
        // the buttons from being read.
        return;
    }
    const uint16_t buttons = r.call<uint16_t>(fn::get_pad_a19c);
    if ((buttons & button_c_up) != 0) {
        r.call(fn::set_name_speaker, r.call<uint8_t>(fn::next_speaker));
    }
    if ((buttons & button_c_down) != 0) {
        r.call(fn::set_name_speaker, r.call<uint8_t>(fn::prev_speaker));
    }
    // 1 means keep waiting; a press of A gives 0.
    r.ret((buttons & button_a) == 0 ? 1 : 0);
}

// Looks at presses made in this frame, so it also returns 1 while A is held down from an earlier
// one.
void a_button_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::a_button_up);
    r.ret((r.call<uint16_t>(fn::get_pad_a19c) & button_a) == 0 ? 1 : 0);
}

void text_auto_mode_off(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_auto_mode_off);
    r.ret((game_state_u16(r, game_state_flags) & auto_mode_bit) == 0 ? 1 : 0);
}

// Section 62's controller reads of the career steps.
void get_pad_a19c(uint8_t* rdram, recomp_context* ctx) {
    // Reads through the game state pointer on every call, so callers get the current frame's
    // buttons and not a stored copy.
    const routine r(rdram, ctx, fn::get_pad_a19c);
    r.ret(game_state_u16(r, pad_pressed));
}

void get_pad_a198(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_pad_a198);
    r.ret(game_state_u16(r, pad_held));
}

} // namespace

routine_table script_opcode_routines() {
    // The handler table names its targets by routine id, as do the calls between the opcodes, so a
    // new handler needs an entry here besides its slot in `make_handlers`.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_804B2958_ovl_53AAB0),
        US_ROUTINE(continue_script_opcode),
        US_ROUTINE(fetch_script_u16),
        US_ROUTINE(fetch_script_u16_arg),
        US_ROUTINE(op_return),
        US_ROUTINE(op_jump),
        US_ROUTINE(op_call),
        US_ROUTINE(op_choice),
        US_ROUTINE(cont_choice),
        US_ROUTINE(op_branch_on_choice),
        US_ROUTINE(read_script_variable),
        US_ROUTINE(write_script_variable),
        US_ROUTINE(func_804B407C_ovl_53AAB0),
        US_ROUTINE(take_branch_imm),
        US_ROUTINE(skip_branch_imm),
        US_ROUTINE(func_804B41D0_ovl_53AAB0),
        US_ROUTINE(take_branch_var),
        US_ROUTINE(skip_branch_var),
        US_ROUTINE(op_set_var_imm),
        US_ROUTINE(op_set_var_var),
        US_ROUTINE(func_804B43D8_ovl_53AAB0),
        US_ROUTINE(func_804B45B4_ovl_53AAB0),
        US_ROUTINE(op_wait),
        US_ROUTINE(cont_wait),
        US_ROUTINE(page_prompt_waiting),
        US_ROUTINE(a_button_up),
        US_ROUTINE(text_auto_mode_off),
    };
    return {opcode_section, table};
}

// Kept apart from the table above because these two reads belong to section 62, while the opcodes
// that call them are registered for section 63.
routine_table career_pad_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_pad_a19c),
        US_ROUTINE(get_pad_a198),
    };
    return {62, table};
}

} // namespace us::expansion
