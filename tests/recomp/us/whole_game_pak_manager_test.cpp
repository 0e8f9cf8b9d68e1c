// The boot's controller-pak manager in one run of the whole game on the synthetic image of release
// A, started the way the program starts it with START held on the first controller: the manager
// opens before the front end, the player's controller script steers it through its own screens
// (the port shown moved to the next port and back, the cursor down to a note, the delete
// confirmation opened and answered "delete", the exit item), and the boot goes on to the front
// end's intro. Each press is chosen from the manager's own state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "shell/pak_images.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace kram = us::kernel::ram;

constexpr uint8_t scene_boot = 0, scene_pak_manager = 1, scene_fe_tasks = 3;
constexpr uint8_t manager_running_phase = 1;
constexpr uint16_t start_button = 0x1000, a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400, d_left = 0x0200, d_right = 0x0100;
constexpr int8_t exit_row = 16;
constexpr uint8_t dialog_none = 0, dialog_confirm = 1;
constexpr uint8_t choice_delete = 0, choice_keep = 1;
constexpr uint8_t fade_none = 0, fade_closing = 2;

// The pak of port 0 as the player brings it: a formatted image holding one note of another game on
// the first note page (the pak file system's layout: the page-use table in page 1 with its copy
// in page 2, the directory in pages 3 and 4).
constexpr uint32_t page_bytes = 256, page_table = 1 * page_bytes, page_table_copy = 2 * page_bytes;
constexpr uint32_t directory = 3 * page_bytes, first_note_page = 5;
constexpr uint16_t page_free = 0x0003, page_last = 0x0001;
constexpr uint32_t note_game = 0x4E4F5445, note_company = 0x3031;
uint16_t be16(const vlm::PakImage& image, uint32_t at) { return static_cast<uint16_t>(image[at] << 8 | image[at + 1]); }
void put_be16(vlm::PakImage& image, uint32_t at, uint16_t v) {
    image[at] = static_cast<uint8_t>(v >> 8);
    image[at + 1] = static_cast<uint8_t>(v);
}
uint8_t table_checksum(const vlm::PakImage& image) {
    uint32_t sum = 0;
    for (uint32_t i = 2 * first_note_page; i < page_bytes; i++) {
        sum += image[page_table + i];
    }
    return static_cast<uint8_t>(sum);
}
vlm::PakImage pak_with_one_note() {
    vlm::PakImage image = vlm::formatted_pak_image();
    put_be16(image, page_table + 2 * first_note_page, page_last);
    image[page_table + 1] = table_checksum(image);
    std::copy_n(image.begin() + page_table, page_bytes, image.begin() + page_table_copy);
    for (uint32_t i = 0; i < 4; i++) {
        image[directory + i] = static_cast<uint8_t>(note_game >> (24 - 8 * i));
    }
    put_be16(image, directory + 4, static_cast<uint16_t>(note_company));
    put_be16(image, directory + 6, first_note_page);
    for (uint32_t i = 0; i < 4; i++) {
        image[directory + 0x10 + i] = static_cast<uint8_t>(0x1A + i); // the name's first characters
    }
    return image;
}

// What the script saw of the manager, in order, and where its walk stands.
struct Walk {
    enum Step { press_b, to_next_port, back_to_port_0, down_to_note, open_confirm, choose_delete, confirm, to_exit, leave, done };
    Step step = press_b;
    uint16_t press = 0, pressed_last = 0;
    bool opened = false;
    int8_t cursor_at_open = -1;
    uint8_t fade_at_open = 0xFF;
    int32_t note_result_at_open = -1;
    int8_t menu_controller = 0;          // the controller the pak menu beside the manager serves
    std::vector<int8_t> ports;           // each port shown, in order
    uint8_t list_hidden_on_next_port = 0xFF;
    uint8_t choice_when_confirm_opened = 0xFF;
    int32_t note_result_after_delete = 0;
    int8_t cursor_after_delete = -1;
    bool closing_fade = false;
    int left_at_frame = -1;
};
Walk g_walk;

// The press for the next frame, from the manager's state. A press lasts one frame and the next
// frame presses nothing, so that each is a new press.
void steer(uint8_t* rdram, int frame) {
    Walk& w = g_walk;
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const uint8_t scene = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
    const bool running = scene == scene_pak_manager && gs.scene_index(1) == manager_running_phase;
    w.press = 0;
    if (scene == scene_boot || (scene == scene_pak_manager && !w.opened && !running)) {
        w.press = start_button; // held from power-on until the manager has opened
        return;
    }
    if (!running) {
        if (w.opened && w.left_at_frame < 0) {
            w.left_at_frame = frame;
        }
        return;
    }
    const int8_t port = kram::manager_port(rdram), cursor = kram::manager_cursor(rdram);
    const uint8_t dialog = kram::manager_dialog(rdram), fade = kram::manager_fade(rdram);
    if (!w.opened) {
        w.opened = true;
        w.cursor_at_open = cursor;
        w.fade_at_open = fade;
    }
    if (w.ports.empty() || w.ports.back() != port) {
        w.ports.push_back(port);
    }
    if (fade == fade_closing) {
        w.closing_fade = true;
    }
    if (fade != fade_none || w.pressed_last != 0) {
        w.pressed_last = 0;
        return;
    }
    switch (w.step) {
    case Walk::press_b:
        w.press = b_button; // does nothing here
        w.step = Walk::to_next_port;
        break;
    case Walk::to_next_port:
        w.note_result_at_open = recomp::load_s32(rdram, kram::manager_note_results.addr);
        w.menu_controller = us::frontend::ram::pak_menu_controller(rdram);
        w.press = d_right;
        w.step = Walk::back_to_port_0;
        break;
    case Walk::back_to_port_0:
        w.list_hidden_on_next_port = kram::manager_list_hidden(rdram);
        w.press = d_left;
        w.step = Walk::down_to_note;
        break;
    case Walk::down_to_note:
        if (port == 0 && kram::manager_list_hidden(rdram) == 0 && kram::manager_rescan(rdram) == 0) {
            w.press = d_down;
            w.step = Walk::open_confirm;
        }
        break;
    case Walk::open_confirm:
        if (cursor == 0) {
            w.press = a_button;
            w.step = Walk::choose_delete;
        }
        break;
    case Walk::choose_delete:
        if (dialog == dialog_confirm) {
            w.choice_when_confirm_opened = kram::manager_choice(rdram);
            w.press = d_right;
            w.step = Walk::confirm;
        }
        break;
    case Walk::confirm:
        if (kram::manager_choice(rdram) == choice_delete) {
            w.press = a_button;
            w.step = Walk::to_exit;
        }
        break;
    case Walk::to_exit:
        if (dialog == dialog_none && kram::manager_rescan(rdram) == 0) {
            w.note_result_after_delete = recomp::load_s32(rdram, kram::manager_note_results.addr);
            w.cursor_after_delete = cursor;
            w.press = d_up; // no note above: the cursor stays on the exit item
            w.step = Walk::leave;
        }
        break;
    case Walk::leave:
        if (cursor == exit_row) {
            w.press = a_button;
            w.step = Walk::done;
        }
        break;
    case Walk::done:
        break;
    }
    w.pressed_last = w.press;
}

// Two controllers, the first with the pak the player brought, as the program reports them.
solstice::ConnectedDeviceInfo pak_in_the_first(int controller) { return {controller <= 1 ? 1u : 0u, controller == 0 ? 1u : 0u}; }

void walk_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller == 0 && g_walk.left_at_frame < 0) {
        buttons = g_walk.press;
    }
}

class WholeGamePakManager : public WholeGameRun {
protected:
    WholeGamePakManager() : store_(1, [] { return std::string(); }) {
        store_.set_folder(data_.path());
        vlm::serve_pak_hooks_from(&store_);
    }
    ~WholeGamePakManager() override { vlm::serve_pak_hooks_from(nullptr); }
    std::filesystem::path pak_file() const { return data_.path() / "controllerpak_p1.mpk"; }

    vlm::PakImages store_;
};

// START held at power-on opens the manager on port 0 with the cursor on the exit item and its
// opening fade. B does nothing there. The script moves to port 1, which holds no pak (the list hidden), and back; down
// puts the cursor on the note; A opens the delete confirmation with "keep" chosen; right chooses
// "delete" and A deletes the note, which puts the cursor back on the exit item and the note's
// state no longer found; up finds no note above and leaves it there; A on the exit item runs the closing fade, and the boot goes on through
// the kernel's scenes to the front end's intro. The pak's image on disk then holds no note.
TEST_F(WholeGamePakManager, StartHeldAtPowerOnOpensTheManagerWhoseScreensDeleteANoteAndLeaveForTheFrontEnd) {
    const vlm::PakImage brought = pak_with_one_note();
    ASSERT_TRUE(support::write_file(pak_file(), std::vector<uint8_t>(brought.begin(), brought.end())));
    g_walk = {};
    GameRun run;
    run.stop_scene = scene_fe_tasks;
    run.frame_limit = 2000;
    run.before_frame = steer;
    run.extra_input = walk_input;
    run.devices = pak_in_the_first;
    start(run, image().build());
    SCOPED_TRACE("scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const Walk w = g_walk;
    ASSERT_TRUE(w.opened) << "the manager did not open";
    EXPECT_EQ(w.cursor_at_open, exit_row);
    EXPECT_NE(w.fade_at_open, fade_none) << "the manager opens with its fade";
    EXPECT_EQ(w.note_result_at_open, 0) << "the brought note is listed";
    EXPECT_EQ(w.menu_controller, -1) << "no controller reports the pak status the pak menu serves";
    EXPECT_EQ(w.ports, (std::vector<int8_t>{0, 1, 0}));
    EXPECT_EQ(w.list_hidden_on_next_port, 1) << "port 1 holds no pak";
    EXPECT_EQ(w.choice_when_confirm_opened, choice_keep);
    EXPECT_NE(w.note_result_after_delete, 0) << "the note is gone";
    EXPECT_EQ(w.cursor_after_delete, exit_row);
    EXPECT_EQ(w.step, Walk::done);
    EXPECT_TRUE(w.closing_fade);
    EXPECT_GE(w.left_at_frame, 0) << "the manager did not leave";
    EXPECT_EQ(run.current_scene, scene_fe_tasks) << "the boot did not go on to the front end";
    const std::vector<uint8_t> order = scene_order(run);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], scene_boot);
    EXPECT_EQ(order[1], scene_pak_manager);

    // The image on disk: the directory's entry free, the note's page free again in both tables.
    store_.flush(0);
    const std::vector<uint8_t> bytes = support::read_file(pak_file());
    ASSERT_EQ(bytes.size(), brought.size());
    vlm::PakImage after{};
    std::copy(bytes.begin(), bytes.end(), after.begin());
    EXPECT_EQ(be16(after, directory + 6), 0) << "the directory entry is free";
    EXPECT_EQ(be16(after, page_table + 2 * first_note_page), page_free);
    EXPECT_EQ(be16(after, page_table_copy + 2 * first_note_page), page_free);
}

} // namespace
