// The intro (section 21): a small task world that runs at boot before the front end exists. Its
// root counts frames while sprite scripts slide the title pieces in from off screen and reveal
// the text rows through four clip windows; the tasks end after a fixed number of frames or when
// the kernel asks.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// Runs the intro as a chain of task steps and script routines that share their state through game
// memory. start_intro prepares memory, queues the files and waits; build_intro_screen then resets
// the screen, zeroes the frame counter, creates the sprite task and leaves count_intro_frames as
// the next step. Script routines place sprites by their parameter, and init_reveal_windows has to
// run before advance_reveal_windows, which moves the edges and row number it sets up.
// gate_sprite_by_reveal_row reads that row number to switch a sprite's clipping, while the end
// steps compare the shared counter with a limit or watch a kernel signal.
constexpr uint32_t intro_section = 21;

constexpr int16_t build_delay_frames = 3;
// Off-screen starts, staggered per sprite parameter.
constexpr int32_t screen_width = 320;
constexpr int32_t screen_height = 240;
// Sprites with a higher parameter start further out: parameter 0 starts at x = 320 on the right,
// parameter 2 at 320 + 2 * 40 = 400.
constexpr int32_t horizontal_stagger = 40;
constexpr int32_t vertical_stagger = 20;
// The last row is a picture rather than a line of text: drawn at the origin, twice as tall.
constexpr uint32_t picture_row = 8;
constexpr uint16_t picture_image_group = 78;
constexpr uint16_t picture_image_index = 99;
constexpr int32_t row_height = 8;
constexpr int32_t picture_row_height = 16;
// Window k trails window k - 1 by this many pixels; every frame all edges move on.
constexpr int32_t window_spacing = 32;
constexpr int32_t reveal_speed = 16;
constexpr uint32_t reveal_windows = 4;
// Bit of a sprite's draw flags that clips it to its clip window.
constexpr uint16_t clip_to_window = 0x0400;

// Keeps the low 16 bits, so positions can be worked out in 32 bits and still wrap as a halfword
// does: 32768 becomes -32768.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

// Finds the parameter through the sprite's own motion record, for the routines here that read only
// the sprite from their arguments.
uint32_t parameter_of(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).parameter();
}

// Returns a reference into game memory, so assigning to the result moves the stored edge.
mem_ref<int16_t> edge(uint8_t* rdram, uint32_t k) { return {rdram, ram::reveal_window_edges[k]}; }

// The first edge of a row; the row after the last, reached only once the last one has been
// passed, reads the halfword that follows the table, as the console does.
int16_t row_restart_x(const routine& r, uint32_t row) {
    return r.span<int16_t>(ram::reveal_row_start_x.addr, ram::reveal_row_start_x.count + 1)[row];
}

// Puts the four edges back to a row's start, each 32 pixels behind the one before: x = 100 gives
// 100, 68, 36 and 4.
void restart_edges(const routine& r, int32_t x) {
    for (uint32_t k = 0; k < reveal_windows; k++) {
        edge(r.rdram(), k) = s16(x - window_spacing * static_cast<int32_t>(k));
    }
}

// Takes a height and passes on a bottom edge: top 50 with height 8 gives bottom 58. The
// coordinates go out as unsigned halfwords, so a negative one would arrive as a large number.
void set_window(const routine& r, uint32_t k, int32_t top, int32_t right, int32_t height) {
    r.call(engine::fn::set_clip_window, uint8_t(k), uint16_t{0}, uint16_t(top), uint16_t(right),
           uint16_t(top + height));
}

// Script routines: the sprite, then its motion record; 0 lets the script go on.

void place_left_of_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s21::fn::place_left_of_screen);
    const sprite_record s = r.arg<sprite_record>();
    const int32_t p = static_cast<int32_t>(parameter_of(r, s));
    // The mirror of the right-hand start: parameter 2 gives -320 - 80 = -400, so higher parameters
    // wait further to the left.
    r.call(fn::set_fe_sprite_position, s.addr(), s16(-screen_width - horizontal_stagger * p), int16_t{0});
    r.ret(0);
}

void place_right_of_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_right_of_screen);
    const sprite_record s = r.arg<sprite_record>();
    const int32_t p = static_cast<int32_t>(parameter_of(r, s));
    r.call(fn::set_fe_sprite_position, s.addr(), s16(screen_width + horizontal_stagger * p), int16_t{0});
    r.ret(0);
}

void start_above_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_above_screen);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    const int32_t p = m.parameter();
    // Sets where the motion starts instead of placing the sprite itself. Parameter 3 starts at y =
    // -240 - 60 = -300.
    r.call(s17::fn::set_motion_start, m.addr(), int16_t{0}, s16(-screen_height - vertical_stagger * p));
    r.ret(0);
}

void start_below_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_below_screen);
    const auto [s, m] = r.args<sprite_record, sprite_motion>();
    const int32_t p = m.parameter();
    r.call(s17::fn::set_motion_start, m.addr(), int16_t{0}, s16(screen_height + vertical_stagger * p));
    r.ret(0);
}

// The sprite's parameter is its row number, which selects its position and its word 30 from tables
// with one entry per row.
void place_from_row_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_from_row_table);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t row = parameter_of(r, s);
    const int16_t x = r.at(ram::reveal_row_start_x, row);
    const int16_t y = r.at(ram::reveal_row_y, row);
    r.call(fn::set_fe_sprite_position, s.addr(), x, y);
    // Has to follow the table position above, because it replaces that position with the origin
    // for the picture.
    if (row == picture_row) {
        r.call(fn::set_fe_sprite_position, s.addr(), int16_t{0}, int16_t{0});
        r.call(engine::fn::set_sprite_image, s.addr(), picture_image_group, picture_image_index);
    }
    r.call(engine::fn::set_sprite_word30, s.addr(), r.at(ram::intro_sprite_words, row).get());
    r.ret(0);
}

// Sets up row 0: stored edges, clip windows and row number. The windows are set here as well, so
// they don't wait for the first advance_reveal_windows.
void init_reveal_windows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_reveal_windows);
    const int32_t x = r.at(ram::reveal_row_start_x, 0);
    const int32_t y = r.at(ram::reveal_row_y, 0);
    restart_edges(r, x);
    for (uint32_t k = 0; k < reveal_windows; k++) {
        set_window(r, k, y, x - window_spacing * static_cast<int32_t>(k), row_height);
    }
    ram::reveal_row(rdram) = 0;
    r.ret(0);
}

void set_stage_minus_one(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_minus_one);
    ram::fe_stage(rdram) = -1;
    r.ret(0);
}

// Returns 1, unlike the routines above, whose 0 lets the script go on.
void intro_yield(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, s21::fn::intro_yield).ret(1); }

// Task steps: the task, then its object word (a sprite task's sprite).

void gate_sprite_by_reveal_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gate_sprite_by_reveal_row);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    const int32_t row = ram::reveal_row(rdram);
    // Only the low byte of the parameter counts as the sprite's row. A sprite of row 2 stays
    // clipped while row 2 is being revealed and loses the clip bit once the row number is 3.
    if (row > static_cast<int32_t>(parameter_of(r, s) & 0xFF)) {
        s.draw_options() &= static_cast<uint16_t>(~clip_to_window);
    }
    // Comes second so that it wins: from row 8 on, a sprite whose bit was just cleared above gets
    // it back.
    if (row >= static_cast<int32_t>(picture_row)) {
        s.draw_options() |= clip_to_window;
    }
}

// One call is one step of the reveal: it sets the four windows from the stored edges, moves the
// edges on and, when the row is done, goes to the next one.
void advance_reveal_windows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_reveal_windows);
    const uint32_t row = static_cast<uint32_t>(static_cast<int32_t>(ram::reveal_row(rdram)));
    const int32_t y = r.at(ram::reveal_row_y, row);
    const int32_t height = row == picture_row ? picture_row_height : row_height;
    const int16_t end_x = r.at(ram::reveal_row_end_x, row);
    for (uint32_t k = 0; k < reveal_windows; k++) {
        const int16_t right = edge(rdram, k);
        // An edge still left of the screen is passed as 0, an empty width; as an unsigned
        // halfword, -16 would become 65520. The stored edge keeps its negative value, so the
        // stagger between windows is not lost.
        set_window(r, k, y, right < 0 ? 0 : right, height);
        // The edge moves after its window is set, so the first call of a row shows the row's
        // starting edges.
        edge(rdram, k) = s16(right + reveal_speed);
    }
    // The last window trails the others, so the row is done only when all four have reached the
    // end. With a start of 0 and an end of 160, edge 3 begins at -96 and gets there on the 16th
    // call, as -96 + 16 * 16 = 160.
    if (edge(rdram, reveal_windows - 1) >= end_x) {
        ram::reveal_row(rdram) = s16(static_cast<int32_t>(row) + 1);
        // Only the stored edges restart here; the clip windows keep the finished row's values
        // until they are next set.
        restart_edges(r, row_restart_x(r, row + 1));
    }
    // Tested after the row number moves, so the same call that finishes row 7 also makes
    // end_intro_after_176 the next step.
    if (ram::reveal_row(rdram) >= static_cast<int16_t>(picture_row)) {
        r.call(fn::set_next_step, fn::end_intro_after_176);
    }
}

// The counter is unsigned: a count that has wrapped past 2^31 still reads as late.
void end_intro_after(const routine& r, uint32_t frames) {
    // At least the limit, not equal to it, so a task that starts testing late still ends: with
    // 176, a count of 175 goes on, while 176 or 300 ends the tree.
    if (ram::intro_frame_counter(r.rdram()) >= frames) {
        r.call(fn::end_current_task_tree);
    }
}
void end_intro_after_176(uint8_t* rdram, recomp_context* ctx) {
    end_intro_after(routine(rdram, ctx, fn::end_intro_after_176), 176);
}
void end_intro_after_240(uint8_t* rdram, recomp_context* ctx) {
    end_intro_after(routine(rdram, ctx, fn::end_intro_after_240), 240);
}
void end_intro_after_456(uint8_t* rdram, recomp_context* ctx) {
    end_intro_after(routine(rdram, ctx, s21::fn::end_intro_after_456), 456);
}

void intro_empty_step(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, s21::fn::intro_empty_step); }

void end_intro_on_kernel_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_intro_on_kernel_word);
    // Any non-zero signal ends the task tree, whatever the frame counter has reached.
    if (gfx2d::ram::intro_signal(rdram) != 0) {
        r.call(fn::end_current_task_tree);
    }
}

void start_intro(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s21::fn::start_intro);
    r.call(kernel::fn::select_double_buffering);
    r.call(kernel::fn::load_overlay_25);
    r.call(engine::fn::init_zeroed_arena, game_state_addr + game_state::decoder_arena_header_offset,
           engine::ram::decoder_arena_base, engine::ram::decoder_arena_bytes);
    r.call(fn::queue_intro_files);
    // build_intro_screen is handed over as the step to run once the three frames are up, so
    // nothing that needs the built screen belongs in this routine.
    r.call(fn::wait_frames_then, fn::build_intro_screen, build_delay_frames);
}

void build_intro_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_intro_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(s17::fn::reset_block_pools);
    r.call(engine::fn::reset_screen_state, ram::intro_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    ram::intro_screen_byte(rdram) = 0;
    // The 176, 240 and 456 frame limits count from this point, so the wait before the build is not
    // part of them.
    ram::intro_frame_counter(rdram) = 0;
    r.call(fn::create_sprite_task, ram::intro_sprite_script);
    // Without this step the counter would stay at 0 and the steps that end the intro by frame
    // count would never see their limit.
    r.call(fn::set_next_step, fn::count_intro_frames);
}

void count_intro_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_intro_frames);
    ram::intro_frame_counter(rdram) += 1;
}

void restart_intro(uint8_t* rdram, recomp_context* ctx) {
    // Sets up the task pool with start_intro as its routine, so a restart goes through the whole
    // chain again, including the counter's reset in build_intro_screen.
    routine(rdram, ctx, fn::restart_intro).call(fn::init_fe_task_pool, s21::fn::start_intro);
}

void queue_intro_files(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::queue_intro_files).call(kernel::fn::queue_file_list, s21::ram::intro_file_list);
}

} // namespace

// The macro has to match the namespace of the routine's id: US_SECTION_ROUTINE for ids in s21::fn,
// US_ROUTINE for those in fn. Plain helpers such as end_intro_after have no id and so no entry.
routine_table intro_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s21, place_left_of_screen),
        US_ROUTINE(start_above_screen),
        US_ROUTINE(place_right_of_screen),
        US_ROUTINE(start_below_screen),
        US_ROUTINE(place_from_row_table),
        US_ROUTINE(gate_sprite_by_reveal_row),
        US_ROUTINE(init_reveal_windows),
        US_ROUTINE(advance_reveal_windows),
        US_ROUTINE(end_intro_after_176),
        US_ROUTINE(end_intro_after_240),
        US_SECTION_ROUTINE(s21, end_intro_after_456),
        US_SECTION_ROUTINE(s21, intro_empty_step),
        US_ROUTINE(end_intro_on_kernel_word),
        US_SECTION_ROUTINE(s21, start_intro),
        US_ROUTINE(build_intro_screen),
        US_ROUTINE(count_intro_frames),
        US_ROUTINE(set_stage_minus_one),
        US_SECTION_ROUTINE(s21, intro_yield),
        US_ROUTINE(restart_intro),
        US_ROUTINE(queue_intro_files),
    };
    return {intro_section, table};
}

} // namespace us::frontend
