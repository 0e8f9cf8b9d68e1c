// The script runner of the career screens (section 63): the one record that holds the running
// text script and the state of its window, its accessors, and the runner task's per-frame
// step, which runs any number of instant opcodes or one step of a multi-frame opcode a frame.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t runner_section = 63;

constexpr uint16_t script_random_range = 100;
constexpr int32_t line_height = 14;
constexpr int16_t scroll_step = 2;
// The game runs instant opcodes until one yields, so a script that never yields would hold the
// front end for ever; the budget lies far above what any script of the game runs in a frame.
constexpr uint32_t instant_opcodes_per_frame = 1u << 16;

script_runner runner(const routine& r) { return current_script_runner(r); }

void start_script_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_script_runner);
    r.call(frontend::fn::set_next_step, fn::run_script_frame);
}

void init_script_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_script_runner);
    ram::script_runner_pointer(rdram) = ram::script_runner_data;
    r.call(fn::clear_script_runner);
    r.call(fn::reset_mode_counters);
}

void clear_script_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_script_runner);
    const script_runner s = runner(r);
    s.window_id() = 0;
    s.window_style() = 0;
    s.line_width() = 0;
    r.call(fn::reset_script_runner);
}

// The window id, style, line width, prompt glyph, drawn glyph and log echo are kept.
void reset_script_runner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_script_runner);
    const script_runner s = runner(r);
    s.pointer() = 0;
    s.call_depth() = 0;
    s.yield() = 0;
    s.busy() = 0;
    s.scrolling() = 0;
    s.wait_counter() = 0;
    s.blink_counter() = 0;
    s.opcode() = 0;
    s.character() = 0;
    s.column() = 0;
    s.line() = 0;
    // The end codes behind the prompt glyph and the drawn glyph, and the empty number text.
    for (const uint32_t end : {2u, 6u, 8u}) {
        s.text_byte(end) = text_escape;
        s.text_byte(end + 1) = text_end;
    }
    for (uint32_t i = script_runner::call_stack_depth; i-- > 0;) {
        s.call_stack(i) = 0;
    }
    s.printed_text() = 0;
    s.chars_per_step() = 1;
    s.text_delay() = 1;
    s.delay_counter() = 0;
    r.call(fn::reset_text_boxes);
    r.call(fn::place_text_box, static_cast<int16_t>(s.window_id()));
}

void set_script_window_style(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_script_window_style);
    runner(r).window_style() = r.arg<uint16_t>();
}

void get_script_window_style(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_script_window_style);
    r.ret(static_cast<int16_t>(runner(r).window_style()));
}

void set_script_pointer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_script_pointer);
    runner(r).pointer() = r.arg<uint32_t>();
}

void start_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_script);
    const uint32_t script = r.arg<uint32_t>();
    r.call(fn::reset_script_runner);
    r.call(fn::set_script_pointer, script);
}

void next_script_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_script_byte);
    const script_runner s = runner(r);
    const uint32_t at = s.pointer();
    const uint8_t byte = r.span<uint8_t>(at, 1)[0];
    s.pointer() = at + 1;
    r.ret(uint32_t{byte});
}

void yield_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::yield_script);
    runner(r).yield() = 1;
}

void begin_script_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_script_wait);
    runner(r).busy() += 1;
}

void end_script_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_script_wait);
    runner(r).busy() = 0;
}

void script_running(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::script_running);
    r.ret(runner(r).pointer() != 0 ? 1 : 0);
}

void set_script_log_echo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_script_log_echo);
    runner(r).log_echo() = r.arg<uint8_t>();
}

void script_log_echo_on(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::script_log_echo_on);
    r.ret(runner(r).log_echo() == 1 ? 1 : 0);
}

// One opcode, or one further frame of the multi-frame opcode in progress, and the career
// changes it recorded.
void run_one_opcode(const routine& r, const script_runner& s) {
    ram::script_random(r.rdram()) = r.call<uint16_t>(engine::fn::get_random_below_u16, script_random_range);
    career_record(r).variable_reset_mark() = 0;
    if (s.busy() != 0) {
        r.call(fn::continue_script_opcode);
    } else {
        s.opcode() = static_cast<int16_t>(r.call<uint8_t>(fn::next_script_byte));
        r.call(fn::func_804B2958_ovl_53AAB0);
    }
    r.call(fn::apply_career_changes);
    r.call(fn::clamp_values_by_table, ram::limit_table);
    if (s.busy() != 0) {
        s.yield() = 1;
    }
}

// The script pauses while the message log view or the info panel is open.
void run_script_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_script_frame);
    if (r.call<int32_t>(fn::log_view_blocked) != 0 && r.call<int32_t>(fn::info_panel_blocked) != 0) {
        const script_runner s = runner(r);
        if (s.pointer() == 0) {
            s.opcode() = script_runner::no_opcode;
        } else if (s.scrolling() == 0) {
            s.yield() = 0;
            const uint32_t frame_start = s.pointer();
            uint32_t opcodes = 0;
            do {
                if (++opcodes > instant_opcodes_per_frame) {
                    r.fatal("the script from 0x%08X ran %u opcodes in one frame without yielding (now at 0x%08X)\n",
                            frame_start, instant_opcodes_per_frame, s.pointer().get());
                }
                run_one_opcode(r, s);
            } while (s.yield() == 0);
        }
        r.call(fn::scroll_script_window);
    }
    r.call(fn::set_text_box_alpha_from_fade);
}

// The window rises 2 pixels a frame until the cursor line is inside it; the opcodes wait.
void scroll_script_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_script_window);
    const script_runner s = runner(r);
    const uint32_t style = s.window_style();
    const int32_t last = r.at(ram::window_lines, style) - 1;
    const int32_t rest = r.at(ram::window_rows, style);
    const text_box box = r.view<text_box>(r.call(fn::get_text_box, static_cast<int16_t>(s.window_id())));
    const int32_t line = s.line();
    if (line <= last) {
        return;
    }
    const int32_t target = rest - line_height * (line - last);
    if (target >= box.y()) {
        s.scrolling() = 0;
        return;
    }
    if (s.scrolling() == 0) {
        s.scrolling() = 1;
        box.line_number() -= 1;
    }
    r.call(fn::set_text_box_position, box.addr(), static_cast<int16_t>(box.x()),
           static_cast<int16_t>(box.y() - scroll_step));
}

} // namespace

routine_table script_runner_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_script_runner),
        US_ROUTINE(init_script_runner),
        US_ROUTINE(clear_script_runner),
        US_ROUTINE(reset_script_runner),
        US_ROUTINE(set_script_window_style),
        US_ROUTINE(get_script_window_style),
        US_ROUTINE(set_script_pointer),
        US_ROUTINE(start_script),
        US_ROUTINE(next_script_byte),
        US_ROUTINE(yield_script),
        US_ROUTINE(begin_script_wait),
        US_ROUTINE(end_script_wait),
        US_ROUTINE(script_running),
        US_ROUTINE(set_script_log_echo),
        US_ROUTINE(script_log_echo_on),
        US_ROUTINE(run_script_frame),
        US_ROUTINE(scroll_script_window),
    };
    return {runner_section, table};
}

} // namespace us::expansion
