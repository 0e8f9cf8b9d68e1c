// The controller-pak manager that START at boot opens: one port's 16 notes with their sizes and
// the free pages, a cursor, a delete confirmation and the switch between ports, drawn with the
// screen's own copy-mode blits of 4-bit sheets. A companion front-end task steers it through
// five shared bytes.
#include "us_kernel/routines.hpp"

#include <algorithm>
#include <utility>

#include "buttons.hpp"
#include "librecomp/display_list.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

namespace gfx = recomp::gfx;

// The results array, the note records and the rows on screen all use the same index from 0 to 15.
constexpr uint32_t note_count = 16;
// One past the last note, so the cursor runs from 0 to 16. Code that uses the cursor as a note
// index has to rule this value out first.
constexpr int8_t exit_item = 16;
// The size of the libultra file state: file size at 0, game code at 4, company code at 8,
// extension at 0x0A and name at 0x0E.
constexpr uint32_t note_record = 32;
constexpr uint32_t handle_size = 104;
constexpr uint32_t status_record = 4;

constexpr uint16_t button_a = buttons::A;
constexpr uint16_t button_b = buttons::B;
constexpr uint16_t button_start = buttons::START;
constexpr uint16_t up = buttons::UP, down = buttons::DOWN, left = buttons::LEFT, right = buttons::RIGHT;
using buttons::directions;
constexpr int16_t stick_threshold = 40;
// Counted in calls of update_menu_repeat. The counter is tested before it is lowered, so the first
// repeat comes 18 calls after the press and later ones are 7 calls apart.
constexpr uint8_t first_repeat = 18;
constexpr uint8_t next_repeat = 6;

constexpr uint8_t pak_inserted = 0x01;
constexpr uint8_t pak_pulled = 0x02;
constexpr uint8_t no_answer = 0x08;

enum : uint8_t { fade_none = 0, fade_opening = 1, fade_closing = 2 };
enum : uint8_t { dialog_none = 0, dialog_confirm = 1, dialog_unusable = 3, dialog_damaged = 4 };
enum : uint8_t { choice_delete = 0, choice_keep = 1 };
// Returned by step_boot_pak_manager to its caller.
enum : int32_t { result_stay = 0, result_closed = 1, result_start_over = 2 };
constexpr int32_t pak_needs_repair = 2;

// The graphics block: palette, pak font and four sheets, all 128 texels wide.
constexpr uint32_t font_offset = 0x200;
// Indexed by sheet number. Entry 0 is the start of the block, where the palette lies, so the
// sheets themselves count from 1.
constexpr uint32_t sheet_offsets[] = {0, 0x4600, 0x6600, 0x8600, 0x9800};

// The manager reads the first controller record whichever port it is showing. The buttons held are
// at offset 2, those newly pressed at 4, and the stick at 6 and 8.
uint32_t controller_record(const routine& r) { return game_state::current(r).addr() + game_state::controllers_offset; }
mem_ref<uint16_t> held_word(const routine& r) { return {r.rdram(), controller_record(r) + 2}; }
mem_ref<uint16_t> pressed_word(const routine& r) { return {r.rdram(), controller_record(r) + 4}; }
// Each port has its own file system handle, 104 bytes apart, so port 2 starts at offset 208.
uint32_t own_handle(uint32_t port) { return ram::manager_handles + handle_size * port; }
// The status records are 4 bytes long, with the status bits in byte 2 and the error in byte 3. The
// values are those of the last query_controller_status call.
uint8_t port_status(const routine& r, uint32_t port) {
    return load<uint8_t>(r.rdram(), ram::query_controller_status_array + status_record * port + 2);
}
uint8_t port_error(const routine& r, uint32_t port) {
    return load<uint8_t>(r.rdram(), ram::query_controller_status_array + status_record * port + 3);
}

void pak_manager_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_manager_init);
    ram::manager_port(rdram) = 0;
    ram::manager_cursor(rdram) = exit_item;
    ram::manager_repeat_counter(rdram) = first_repeat;
    ram::manager_stick(rdram) = 0;
    ram::manager_new_stick(rdram) = 0;
    ram::manager_events(rdram) = 0;
    ram::manager_repeat_set(rdram) = 0;
    ram::manager_frame(rdram) = 0;
    ram::manager_fade(rdram) = fade_opening;
    ram::manager_fade_alpha(rdram) = 255;
    ram::manager_rescan(rdram) = 1;
    ram::manager_list_hidden(rdram) = 0;
    ram::manager_dialog(rdram) = dialog_none;
    ram::manager_damage_reported(rdram) = 0;
    // With the stored stick just set to 0, this call records the current stick position. A stick
    // already pushed while the manager opens therefore does not count as a new push on the first
    // frame.
    r.call(fn::update_menu_repeat);
    r.call(fn::queue_file_list, ram::manager_file_list);
    r.call(fn::query_controller_status, ram::query_controller_status_array);
    for (uint32_t port = 0; port < 4; port++) {
        if ((port_status(r, port) & pak_inserted) == 0) {
            r.at(ram::manager_unusable, port) = 1;
            continue;
        }
        // A failed initialisation gets one more try, and the result of that second try is not
        // looked at.
        if (r.call<int32_t>(os::fn::osPfsInitPak, ram::si_queue, own_handle(port), port) != 0) {
            r.call(os::fn::osPfsInitPak, ram::si_queue, own_handle(port), port);
        }
        r.at(ram::manager_unusable, port) = 0;
    }
    bool all_unusable = true;
    for (uint32_t port = 0; port < 4; port++) {
        // The marks used from here on come from pak_unusable, which replaces what the loop above
        // stored.
        r.at(ram::manager_unusable, port) = r.at(ram::pak_unusable, port).get();
        r.at(ram::manager_newly_answered, port) = 0;
        r.at(ram::manager_previous_error, port) = 0;
        all_unusable = all_unusable && r.at(ram::manager_unusable, port) != 0;
    }
    // Returns 1 when all four ports are marked unusable and 0 when at least one can be shown.
    r.ret(all_unusable ? 1 : 0);
}

// Turns the stick and the direction buttons into menu events with auto-repeat. A new press gives
// an event at once and restarts the counter. After that the events stay 0 until the counter runs
// out, and a direction still held then fires again. The manager's frame calls this once, and skips
// it while a fade runs.
void update_menu_repeat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_menu_repeat);
    const uint32_t pad = controller_record(r);
    const int16_t x = load<int16_t>(rdram, pad + 6);
    const int16_t y = load<int16_t>(rdram, pad + 8);
    uint16_t stick = 0;
    stick |= x < -stick_threshold ? left : 0;
    stick |= x > stick_threshold ? right : 0;
    stick |= y > stick_threshold ? up : 0;
    stick |= y < -stick_threshold ? down : 0;
    // Keeps the directions that were not pushed on the previous call: left before and left with up
    // now gives up alone. The cast brings the complement back to 16 bits after integer promotion.
    const uint16_t new_stick = stick & static_cast<uint16_t>(~ram::manager_stick(rdram));
    ram::manager_stick(rdram) = stick;
    ram::manager_new_stick(rdram) = new_stick;
    const uint16_t pressed = pressed_word(r);
    const uint16_t events = (new_stick | pressed) & directions;
    // A or B also gets into the other branch. Without a direction it stores an empty repeat set,
    // which stops a running repeat until a direction is pressed again.
    if (events == 0 && (pressed & (button_a | button_b)) == 0) {
        ram::manager_events(rdram) = 0;
    } else {
        ram::manager_repeat_set(rdram) = events;
        ram::manager_events(rdram) = events;
        ram::manager_repeat_counter(rdram) = first_repeat;
    }
    const uint8_t counter = ram::manager_repeat_counter(rdram);
    // After a press the counter goes from 18 to 17 in the same call, and this return leaves the
    // event just set untouched.
    if (counter != 0) {
        ram::manager_repeat_counter(rdram) = static_cast<uint8_t>(counter - 1);
        return;
    }
    ram::manager_repeat_counter(rdram) = next_repeat;
    // Only directions from the last press can repeat, and only while still held. Once they are
    // released the result is 0.
    ram::manager_events(rdram) = (held_word(r) | stick) & ram::manager_repeat_set(rdram);
}

// Only starts the closing fade. The frames that follow darken the screen, and result_closed is
// returned once the fade is full.
void close_pak_manager(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::close_pak_manager);
    ram::manager_fade(rdram) = fade_closing;
}

// Copy-mode commands of one n × n block at (s, t) of a 128-texel-wide 4-bit sheet, drawn over
// the inclusive rectangle (x0, y0)-(x1, y1), which repeats the block when it is larger.
void blit_block(const routine& r, uint32_t n) {
    const auto [head, sheet, s, t, x0, y0, x1, y1, palette] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>();
    const bool big = n == 32;
    const auto field = [](uint32_t v) { return v & 0xFFF; };
    // Screen coordinates go out in quarter pixels: 319 becomes 1276. Negative ones are held at 0.
    const auto corner = [](int32_t v) { return static_cast<uint32_t>(v <= 0 ? 0 : v) * 4 & 0xFFF; };
    // Off the left edge the texture starts further in, in s10.5 at one texel per pixel.
    const uint32_t s_start = x0 < 0 ? static_cast<uint32_t>(-128 * x0) : 0;
    // The 4-bit sheet is loaded as 8-bit texels, two pixels to a byte, so s is halved before it is
    // put into quarter texels. That makes s << 1, while t is multiplied by 4: s = 96 gives 192.
    // The tile is then described again as 4-bit for drawing, with the palette number in it. The
    // block size n also selects the wrap that repeats the block every 16 or 32 texels.
    gfx::append(
        r.rdram(), head,
        {gfx::raw(0xFD48003F, sheet), big ? gfx::raw(0xF5480400, 0x07014050) : gfx::raw(0xF5480200, 0x07010040),
         gfx::raw(0xE6000000, 0),
         gfx::raw(0xF4000000 | field(s << 1) << 12 | field(4 * t),
                  0x07000000 | field((s + n - 1) << 1) << 12 | field(4 * (t + n - 1))),
         gfx::raw(0xE7000000, 0),
         gfx::raw(big ? 0xF5400400 : 0xF5400200, (palette & 0xF) << 20 | (big ? 0x14050 : 0x10040)),
         gfx::raw(0xF2000000 | field(4 * s) << 12 | field(4 * t), field(4 * (s + n - 1)) << 12 | field(4 * (t + n - 1))),
         gfx::raw(0xE4000000 | corner(x1) << 12 | corner(y1), corner(x0) << 12 | corner(y0)),
         gfx::raw(0xE1000000, s_start << 16), gfx::raw(0xF1000000, 0x10000400)},
        r.who());
}

void blit_block_32(uint8_t* rdram, recomp_context* ctx) { blit_block(routine(rdram, ctx, fn::blit_block_32), 32); }
void blit_block_16(uint8_t* rdram, recomp_context* ctx) { blit_block(routine(rdram, ctx, fn::blit_block_16), 16); }

// Draws an image larger than one block, which a single blit would repeat. The area is cut into
// full 32 × 32 blocks, a right column, a bottom row and a corner. For x 102 to 157 and y 21 to 44
// the size is 56 × 24, which gives one bottom piece of 32 × 24 and a corner of 24 × 24.
void blit_image_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blit_image_rect);
    const auto [head, sheet, s, t, x0, y0, x1, y1, palette] =
        r.args<uint32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>();
    // The corners are inclusive, hence the + 1.
    const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int32_t cols = w / 32, rows = h / 32, right_w = w % 32, bottom_h = h % 32;
    // The structured bindings are named one by one because a lambda cannot capture them directly
    // before C++20.
    const auto piece = [&, head = head, palette = palette, s = s, sheet = sheet, t = t, x0 = x0,
                        y0 = y0](int32_t i, int32_t j, int32_t pw, int32_t ph) {
        const int32_t px = x0 + 32 * i, py = y0 + 32 * j;
        // Source and target move by the same 32 steps, so the pieces join up without a seam.
        r.call(fn::blit_block_32, head, sheet, s + 32 * static_cast<uint32_t>(i), t + 32 * static_cast<uint32_t>(j),
               px, py, px + pw - 1, py + ph - 1, palette);
    };
    for (int32_t j = 0; j < rows; j++) {
        for (int32_t i = 0; i < cols; i++) {
            piece(i, j, 32, 32);
        }
    }
    if (right_w > 0) {
        for (int32_t j = 0; j < rows; j++) {
            piece(cols, j, right_w, 32);
        }
    }
    if (bottom_h > 0) {
        for (int32_t i = 0; i < cols; i++) {
            piece(i, rows, 32, bottom_h);
        }
    }
    if (right_w > 0 && bottom_h > 0) {
        piece(cols, rows, right_w, bottom_h);
    }
}

// Glyph g of the pak font: the 10 × 10 texels of its 16-texel cell.
void draw_glyph(const routine& r, uint32_t head, uint32_t block, uint32_t g, int32_t x, int32_t y, uint32_t palette) {
    // The font has eight cells to a row. Glyph 44 is column 4 of row 5, so its texels start at
    // (64, 80).
    r.call(fn::blit_block_16, head, block + font_offset, 16 * (g & 7), 16 * (g >> 3), x, y, x + 9, y + 9, palette);
}

// Draws count character codes in a fixed pitch of 10 pixels. There is no terminator: zero bytes
// are just codes below 16, and they still take up their column.
void draw_pak_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_pak_text);
    const auto [head, block, text, count, x, y, palette] =
        r.args<uint32_t, uint32_t, uint32_t, uint8_t, int32_t, int32_t, uint32_t>();
    r.require(text, count);
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t c = load<uint8_t>(rdram, text + i);
        // Codes below the font's first leave a gap.
        if (c >= 16) {
            draw_glyph(r, head, block, c - 16u, x + 10 * static_cast<int32_t>(i), y, palette);
        }
    }
}

// Draws up to three digits right-aligned in three columns, without leading zeros. 47 leaves the
// first column empty and puts 4 at x + 10 and 7 at x + 20, while 0 draws a single 0 in the last
// column. The value has to stay below 1000, or the first digit would select a glyph past 9.
void draw_pak_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_pak_number);
    const auto [head, block, value, x, y, palette] =
        r.args<uint32_t, uint32_t, uint16_t, int32_t, int32_t, uint32_t>();
    const uint32_t digits[3] = {value / 100u, value / 10u % 10u, value % 10u};
    const uint32_t first = digits[0] != 0 ? 0 : digits[1] != 0 ? 1 : 2;
    for (uint32_t k = first; k < 3; k++) {
        draw_glyph(r, head, block, digits[k], x + 10 * static_cast<int32_t>(k), y, palette);
    }
}

// The manager's frame, step by step.
class manager_frame {
public:
    // Keeps a reference to the routine, which must outlive this object. The object lasts for one
    // frame, so what has to carry over to the next frame is kept in console memory.
    manager_frame(const routine& r, uint32_t head, uint32_t block) : r_(r), rd_(r.rdram()), head_(head), block_(block) {}

    // The order of the steps matters. A is handled before any movement, so it acts on what the
    // last frame showed. decide_port then settles whether the list is hidden, which rescan,
    // move_cursor and draw rely on.
    int32_t run() {
        ram::manager_frame(rd_) = static_cast<uint8_t>(ram::manager_frame(rd_) + 1);
        // Both flags start at 0 in each frame, and decide_port raises one again for as long as the
        // problem lasts.
        frontend::ram::pak_result_a_shown(rd_) = 0;
        frontend::ram::pak_result_b_shown(rd_) = 0;
        const bool steered = frontend::ram::pak_menu_controller(rd_) != -1;
        const uint16_t held = held_word(r_), pressed = pressed_word(r_);
        if (steered) {
            // While the companion task steers, START is the only button the steps below can see.
            // The words are restored after drawing, because the START test at the end and other
            // readers need the full values.
            held_word(r_) = held & button_start;
            pressed_word(r_) = pressed & button_start;
        }
        confirm();
        navigate();
        watch_ports();
        if (steered) {
            // Comes after navigate, so the task's port wins over any change made with the stick,
            // which is not masked.
            ram::manager_port(rd_) = frontend::ram::pak_menu_controller(rd_);
        }
        decide_port(port());
        rescan();
        move_cursor();
        // Read before draw, which raises the alpha. The frame that reaches 255 still reports
        // result_stay, and the next one draws the full fade and reports result_closed.
        const bool closed = ram::manager_fade(rd_) == fade_closing && ram::manager_fade_alpha(rd_) == 255;
        draw();
        if (steered) {
            held_word(r_) = held;
            pressed_word(r_) = pressed;
        }
        // A manager that is closing never asks to start over, whatever START or the shared bytes
        // say.
        if (ram::manager_fade(rd_) == fade_closing) {
            return closed ? result_closed : result_stay;
        }
        const uint16_t now = pressed_word(r_);
        // An equality test: START pressed together with another button does not count.
        const bool start_alone = now == button_start;
        if ((frontend::ram::pak_option_1_taken(rd_) == 1 && start_alone) || frontend::ram::pak_operation_confirmed(rd_) == 1 ||
            (!steered && frontend::ram::pak_result_a_shown(rd_) == 1 && start_alone)) {
            return result_start_over;
        }
        return result_stay;
    }

private:
    // The port is a signed byte and may come straight from the companion task. A negative value
    // turns into a very large index, so the one bound covers both ends.
    uint32_t port() const {
        const int8_t p = ram::manager_port(rd_);
        r_.require_index(static_cast<uint32_t>(p), 4, "controller port");
        return static_cast<uint32_t>(p);
    }
    uint32_t note(uint32_t n) const { return ram::manager_note_states + note_record * n; }
    bool fading() const { return ram::manager_fade(rd_) != fade_none; }
    bool list_shown() const { return ram::manager_list_hidden(rd_) == 0; }
    // Answers from the results of the last rescan and does not access the pak itself.
    bool note_exists(int32_t n) const { return r_.at(ram::manager_note_results, static_cast<uint32_t>(n)) == 0; }

    // A alone acts on the dialog: the confirmation deletes or keeps, otherwise the exit item
    // closes and a note asks for confirmation.
    void confirm() {
        if (pressed_word(r_) != button_a || fading()) {
            return;
        }
        const uint8_t dialog = ram::manager_dialog(rd_);
        const int8_t cursor = ram::manager_cursor(rd_);
        if (dialog == dialog_confirm) {
            if (ram::manager_choice(rd_) == choice_delete) {
                // The exit item is 16 and would point past the last record.
                r_.require_index(static_cast<uint32_t>(cursor), note_count, "note row");
                const uint32_t record = note(static_cast<uint32_t>(cursor));
                // osPfsDeleteFile identifies a note by company code, game code, name and
                // extension, so the record from the last rescan has to describe the port now
                // selected.
                r_.call(os::fn::osPfsDeleteFile, own_handle(port()), uint32_t{load<uint16_t>(rd_, record + 0x08)},
                        load<uint32_t>(rd_, record + 0x04), record + 0x0E, record + 0x0A);
                // The selected note is expected to be gone, so the cursor moves to the exit item
                // and the list is read again in this same frame.
                ram::manager_cursor(rd_) = exit_item;
                ram::manager_rescan(rd_) = 1;
            }
            ram::manager_dialog(rd_) = dialog_none;
        } else if (dialog == dialog_none || dialog == dialog_unusable || dialog == dialog_damaged) {
            if (cursor == exit_item) {
                ram::manager_fade(rd_) = fade_closing;
            } else {
                ram::manager_dialog(rd_) = dialog_confirm;
                // The dialog opens on keep, so pressing A twice in a row does not delete the note.
                ram::manager_choice(rd_) = choice_keep;
            }
        }
    }

    // Left and right flip the answer while the confirmation is open and otherwise change the port.
    // Up and down are left to move_cursor.
    void navigate() {
        if (fading()) {
            return;
        }
        r_.call(fn::update_menu_repeat);
        // Uses new presses and new stick pushes, not the repeating events, so holding a direction
        // changes the port or the answer once.
        const uint16_t moves = pressed_word(r_) | ram::manager_new_stick(rd_);
        const uint8_t dialog = ram::manager_dialog(rd_);
        if (dialog == dialog_confirm) {
            if ((moves & (left | right)) != 0) {
                ram::manager_choice(rd_) = ram::manager_choice(rd_) == choice_delete ? choice_keep : choice_delete;
            }
        } else if (dialog == dialog_none || dialog == dialog_unusable || dialog == dialog_damaged) {
            for (auto [bit, step] : {std::pair{left, -1}, std::pair{right, 1}}) {
                if ((moves & bit) != 0) {
                    ram::manager_port(rd_) = static_cast<int8_t>(ram::manager_port(rd_) + step);
                    // Everything known about the previous port is dropped: the notes are read
                    // again, its dialog closes, and damage on the new port can be reported.
                    ram::manager_rescan(rd_) = 1;
                    ram::manager_list_hidden(rd_) = 0;
                    ram::manager_dialog(rd_) = dialog_none;
                    ram::manager_damage_reported(rd_) = 0;
                }
            }
        }
        const int8_t p = ram::manager_port(rd_);
        // Wraps around: one step left of port 0 gives 3, and one step right of port 3 gives 0.
        ram::manager_port(rd_) = p < 0 ? int8_t{3} : p > 3 ? int8_t{0} : p;
    }

    // A pulled pak, or a controller that answers where none did, marks its port until the
    // manager starts over.
    void watch_ports() {
        for (uint32_t p = 0; p < 4; p++) {
            // The query below overwrites the status array, so the old errors have to be saved
            // first for the comparison.
            r_.at(ram::manager_previous_error, p) = port_error(r_, p);
        }
        r_.call(fn::query_controller_status, ram::query_controller_status_array);
        for (uint32_t p = 0; p < 4; p++) {
            if ((port_status(r_, p) & pak_pulled) != 0) {
                r_.at(ram::manager_unusable, p) = 1;
            }
            if (r_.at(ram::manager_previous_error, p) == no_answer && port_error(r_, p) == 0) {
                r_.at(ram::manager_newly_answered, p) = 1;
            }
        }
    }

    // Hides the list and leaves a rescan pending. rescan does nothing while the list is hidden, so
    // the notes are read in the first frame that finds a usable pak. Since decide_port runs in
    // each frame, this also closes an open confirmation when the pak is removed.
    void no_pak() {
        ram::manager_rescan(rd_) = 1;
        ram::manager_cursor(rd_) = exit_item;
        ram::manager_dialog(rd_) = dialog_none;
        frontend::ram::pak_result_a_shown(rd_) = 0;
        frontend::ram::pak_result_b_shown(rd_) = 0;
        ram::manager_list_hidden(rd_) = 1;
    }
    // Also marks the port, so decide_port comes back here in later frames even if the pak then
    // answers normally.
    void unusable(uint32_t p) {
        r_.at(ram::manager_unusable, p) = 1;
        ram::manager_cursor(rd_) = exit_item;
        ram::manager_rescan(rd_) = 1;
        ram::manager_dialog(rd_) = dialog_unusable;
        frontend::ram::pak_result_a_shown(rd_) = 1;
        frontend::ram::pak_result_b_shown(rd_) = 0;
        ram::manager_list_hidden(rd_) = 1;
    }
    // Unlike unusable, this leaves the port unmarked, so the list can be shown again.
    void damaged() {
        ram::manager_cursor(rd_) = exit_item;
        ram::manager_dialog(rd_) = dialog_damaged;
        ram::manager_rescan(rd_) = 1;
        frontend::ram::pak_result_b_shown(rd_) = 1;
        frontend::ram::pak_result_a_shown(rd_) = 0;
        ram::manager_list_hidden(rd_) = 1;
    }

    // Checks from the outside in: the controller's error, the presence of a pak, a controller that
    // has just appeared, and then the file system. The earlier checks return, so the pak is not
    // accessed until they pass.
    void decide_port(uint32_t p) {
        const uint8_t error = port_error(r_, p);
        if (error != 0) {
            error == no_answer ? no_pak() : unusable(p);
            return;
        }
        if ((port_status(r_, p) & pak_inserted) == 0) {
            no_pak();
            return;
        }
        if (r_.at(ram::manager_newly_answered, p) != 0) {
            unusable(p);
            return;
        }
        // Provisional: damaged and unusable below hide the list again.
        ram::manager_list_hidden(rd_) = 0;
        const int32_t files = r_.call<int32_t>(os::fn::osPfsNumFiles, own_handle(p), ram::manager_max_notes.addr,
                                               ram::manager_used_notes.addr);
        // The first such result on a port opens the dialog. Later frames repeat it only while that
        // dialog is still up, so the same error does not bring it back once it has been replaced.
        if (files >= 3 && files <= 5) {
            if (ram::manager_damage_reported(rd_) == 0) {
                damaged();
                ram::manager_damage_reported(rd_) = 1;
            } else if (ram::manager_dialog(rd_) == dialog_damaged) {
                damaged();
            }
        }
        if (files == pak_needs_repair) {
            // Setting the mark is enough, because the test just below turns it into the unusable
            // state in the same frame. That test comes last and so also overrides a damage dialog.
            r_.at(ram::manager_unusable, p) = 1;
        }
        if (r_.at(ram::manager_unusable, p) != 0) {
            unusable(p);
        }
    }

    // Reads all 16 notes and the free space, but only on request and while the list is shown. A
    // request made while the list is hidden stays pending.
    void rescan() {
        if (!list_shown() || ram::manager_rescan(rd_) == 0) {
            return;
        }
        for (uint32_t n = 0; n < note_count; n++) {
            r_.at(ram::manager_note_results, n) =
                r_.call<int32_t>(os::fn::osPfsFileState, own_handle(port()), n, note(n));
        }
        ram::manager_rescan(rd_) = 0;
        r_.call(os::fn::osPfsFreeBlocks, own_handle(port()), ram::manager_free_bytes.addr);
        const int8_t cursor = ram::manager_cursor(rd_);
        // The note under the cursor may have vanished with the reload, and the cursor must not
        // rest on an empty row.
        if (cursor >= 0 && cursor < exit_item && !note_exists(cursor)) {
            ram::manager_cursor(rd_) = exit_item;
        }
    }

    // Skips empty rows and treats the exit item as the stop below the last note. With notes 0 and
    // 3 present, going up leads from the exit item to 3, to 0 and back to the exit item. Down runs
    // the other way, and up wins if both are set.
    void move_cursor() {
        if (!list_shown() || fading() || ram::manager_dialog(rd_) != dialog_none) {
            return;
        }
        const uint16_t events = ram::manager_events(rd_);
        int32_t c = ram::manager_cursor(rd_);
        if ((events & up) != 0) {
            int32_t above = std::min<int32_t>(c, exit_item) - 1;
            while (above >= 0 && !note_exists(above)) {
                above--;
            }
            c = above >= 0 ? above : exit_item;
        } else if ((events & down) != 0) {
            c = c >= exit_item ? 0 : c + 1;
            while (c < exit_item && !note_exists(c)) {
                c++;
            }
        }
        ram::manager_cursor(rd_) = static_cast<int8_t>(c);
    }

    uint32_t sheet(uint32_t n) const { return block_ + sheet_offsets[n]; }
    void blit(fn_addr routine, uint32_t sheet_number, uint32_t s, uint32_t t, int32_t x0, int32_t y0, int32_t x1,
              int32_t y1, uint32_t palette) const {
        r_.call(routine, head_, sheet(sheet_number), s, t, x0, y0, x1, y1, palette);
    }
    void call_list(uint32_t list) const { gfx::append(rd_, head_, {gfx::call_display_list(list)}, r_.who()); }

    // Later blits cover earlier ones, so the background comes first, then the rows and marks, then
    // the confirmation, and the fade over everything.
    void draw() {
        const int32_t cursor = ram::manager_cursor(rd_);
        const uint32_t p = port();
        call_list(ram::manager_render_list_a);
        call_list(ram::manager_render_list_b);
        // Loads the 256 palette colours from the start of the block. The blits below depend on
        // them, as their palette argument picks one group of 16.
        gfx::append(rd_, head_,
                    {gfx::raw(0xFD100000, block_), gfx::raw(0xE8000000, 0), gfx::raw(0xF5000100, 0x07000000),
                     gfx::raw(0xE6000000, 0), gfx::raw(0xF0000000, 0x073FC000), gfx::raw(0xE7000000, 0)},
                    r_.who());
        // A single 32 × 32 block, repeated over the whole 320 × 240 screen.
        blit(fn::blit_block_32, 2, 96, 96, 0, 0, 319, 239, 5);
        blit(fn::blit_block_32, 1, 0, 96, 22, 14, 53, 45, 7);
        blit(fn::blit_image_rect, 3, 64, 0, 102, 21, 157, 44, 2);
        blit(fn::blit_image_rect, 3, 0, 32, 167, 12, 238, 51, 4);
        blit(fn::blit_block_32, 1, 32, 64, 198, 16, 229, 47, 1);
        blit(fn::blit_image_rect, 1, 64, 64, 60, 45, 123, 60, 0);
        blit(fn::blit_image_rect, 1, 64, 96, 252, 45, 315, 60, 0);
        blit(fn::blit_block_32, 1, 0, 64, 226, 218, 257, 233, 0);
        for (int32_t i = 0; i < 16; i++) {
            // The row labels sit eight to a line in the sheet: row 9 takes s = 16 and t = 16 and
            // is drawn at y = 148. The selected row uses palette 8.
            blit(fn::blit_block_16, 1, 16 * static_cast<uint32_t>(i & 7), i >= 8 ? 16 : 0, 31, 58 + 10 * i, 46,
                 67 + 10 * i, i == cursor ? 8 : 0);
        }
        blit(fn::blit_block_32, 1, 32, 96, 31, 218, 62, 233, cursor == exit_item ? 8 : 0);
        if (list_shown()) {
            draw_notes(cursor);
        }
        // The exit item needs no special case: with the cursor at 16 this gives y = 220, level
        // with the item drawn at 218.
        blit(fn::blit_block_16, 1, 16, 48, 20, 60 + 10 * cursor, 35, 69 + 10 * cursor, 1);
        // Bit 2 of the frame counter changes every four frames, so the port marker blinks four on
        // and four off.
        if ((ram::manager_frame(rd_) & 0x04) != 0) {
            // Ports 0 to 3 give x = 113, 119, 133 and 139, with a wider gap in the middle.
            const int32_t x0 = 113 + 6 * static_cast<int32_t>(p) + (p > 1 ? 8 : 0);
            blit(fn::blit_block_16, 1, 0, 48, x0, 32, x0 + 15, 47, 1);
        }
        blit(fn::blit_block_16, 1, 16 * p, 32, 180, 17, 195, 32, 1);
        blit(fn::blit_block_16, 1, 16 * p + 64, 112, 180, 33, 195, 48, 1);
        if ((port_error(r_, p) & no_answer) != 0) {
            blit(fn::blit_block_16, 1, 112, 32, 202, 21, 217, 36, 1);
        } else if ((port_status(r_, p) & pak_inserted) == 0 || r_.at(ram::manager_unusable, p) != 0) {
            blit(fn::blit_block_16, 1, 96, 32, 203, 15, 218, 30, 1);
        }
        if (ram::manager_dialog(rd_) == dialog_confirm) {
            draw_confirmation(cursor);
        }
        draw_fade();
    }

    void draw_notes(int32_t cursor) const {
        for (uint32_t n = 0; n < note_count; n++) {
            if (!note_exists(static_cast<int32_t>(n))) {
                continue;
            }
            const uint32_t record = note(n);
            const uint32_t palette = static_cast<int32_t>(n) == cursor ? 8 : 0;
            const int32_t y = 58 + 10 * static_cast<int32_t>(n);
            r_.call(fn::draw_pak_text, head_, block_, record + 0x0E, 16u, 44, y, palette);
            bool extension = false;
            for (uint32_t i = 0; i < 4; i++) {
                // One non-zero byte among the four is enough to draw the separator between name
                // and extension.
                extension = extension || load<uint8_t>(rd_, record + 0x0A + i) != 0;
            }
            if (extension) {
                draw_glyph(r_, head_, block_, 0x3C - 16, 204, y, palette);
            }
            r_.call(fn::draw_pak_text, head_, block_, record + 0x0A, 4u, 214, y, palette);
            // The size is in bytes and rounds up to pages of 256: 256 bytes are 1 page and 300 are
            // 2. The free space below rounds down instead.
            const uint32_t pages = ((load<uint32_t>(rd_, record) & 0xFFFF) + 255) / 256 & 0xFF;
            r_.call(fn::draw_pak_number, head_, block_, pages, 264, y, palette);
        }
        r_.call(fn::draw_pak_number, head_, block_, (ram::manager_free_bytes(rd_) & 0xFFFF) / 256, 260, 218, 0u);
    }

    void draw_confirmation(int32_t cursor) const {
        // The box moves out of the way of the selected row. Row 6 lies at y 118 to 127, inside the
        // default box of 106 to 169, so the box drops to 144. For row 10, at 158 to 167, it moves
        // up to 68.
        const int32_t top = cursor >= 5 && cursor <= 8 ? 144 : cursor >= 9 && cursor <= 12 ? 68 : 106;
        const int32_t bottom = top + 63;
        const int32_t choice = ram::manager_choice(rd_);
        call_list(ram::manager_render_list_fade);
        gfx::append(rd_, head_, {gfx::set_prim_color(0xFFFFFFE0)}, r_.who());
        blit(fn::blit_block_16, 2, 64, 64, 64, top, 255, bottom, 1);
        // The translucent backing used the fade list, so list b is called again before the
        // remaining images, as at the start of draw.
        call_list(ram::manager_render_list_b);
        blit(fn::blit_image_rect, 3, 0, 0, 136, top + 8, 183, top + 23, 6);
        blit(fn::blit_image_rect, 2, 0, 0, 64, top, 191, bottom, 1);
        blit(fn::blit_image_rect, 2, 0, 64, 192, top, 255, bottom, 1);
        // The marker lies at x = 96 for delete and at 160 for keep.
        blit(fn::blit_block_16, 1, 32, 48, 96 + 64 * choice, top + 40, 111 + 64 * choice, top + 55, 1);
    }

    // The opening fade clears in 32-step strides; the closing one darkens to full.
    void draw_fade() const {
        // Draws with the current alpha first and steps it afterwards. Opening draws 255, 223 and
        // so on down to 31, and the eighth frame ends the fade. Closing from 0 reaches 255 after
        // eight frames.
        const uint8_t fade = ram::manager_fade(rd_);
        if (fade != fade_opening && fade != fade_closing) {
            return;
        }
        const int32_t alpha = ram::manager_fade_alpha(rd_);
        call_list(ram::manager_render_list_fade);
        gfx::append(rd_, head_, {gfx::set_prim_color(0xFFFFFF00u | (alpha & 0xFF))}, r_.who());
        blit(fn::blit_block_16, 1, 48, 112, 0, 0, 319, 239, 0);
        if (fade == fade_opening) {
            const int32_t next = alpha - 32;
            ram::manager_fade_alpha(rd_) = static_cast<uint16_t>(next <= 0 ? 0 : next);
            if (next <= 0) {
                ram::manager_fade(rd_) = fade_none;
            }
        } else {
            // 224 + 32 would be 256. The cap gives exactly 255, the value run waits for before it
            // reports the manager closed.
            ram::manager_fade_alpha(rd_) = static_cast<uint16_t>(std::min(alpha + 32, 255));
        }
    }

    const routine& r_;
    uint8_t* rd_;
    // Passed on unchanged to each append and blit, so commands from this class and from the
    // routines it calls end up in one list in call order.
    uint32_t head_;
    uint32_t block_;
};

// Runs one frame and returns 0 to go on, 1 once the closing fade is complete, or 2 to have the
// manager start over.
void step_boot_pak_manager(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_boot_pak_manager);
    const auto [head, block] = r.args<uint32_t, uint32_t>();
    manager_frame frame(r, head, block);
    r.ret(frame.run());
}

} // namespace

routine_table pak_manager_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pak_manager_init),
        US_ROUTINE(step_boot_pak_manager),
        US_ROUTINE(draw_pak_text),
        US_ROUTINE(draw_pak_number),
        US_ROUTINE(blit_block_16),
        US_ROUTINE(blit_block_32),
        US_ROUTINE(blit_image_rect),
        US_ROUTINE(update_menu_repeat),
        US_ROUTINE(close_pak_manager),
    };
    return {main_segment, table};
}

} // namespace us::kernel
