// The boot's controller-pak manager in one run of the whole game on the synthetic image of release
// A, started the way the program starts it with START held on the first controller: the manager
// opens before the front end, the player's controller script steers it through its own screens
// (the port shown moved to the next port and back, the cursor down to a note, the delete
// confirmation opened and answered "delete", the exit item), and the boot goes on to the front
// end's intro. Each press is chosen from the manager's own state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "shell/pak_images.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

#include "soak_mix.hpp"
#include "games_note_on_pak.hpp"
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

// Where the boot stands for the player: before the manager has opened (from power-on START is
// held until it has), the manager running its screens, or the manager left.
enum class Manager { opening, running, left };
Manager manager_state(uint8_t* rdram, bool opened) {
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const uint8_t scene = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
    const bool running = scene == scene_pak_manager && gs.scene_index(1) == manager_running_phase;
    if (scene == scene_boot || (scene == scene_pak_manager && !opened && !running)) {
        return Manager::opening;
    }
    return running ? Manager::running : Manager::left;
}

// The press for the next frame, from the manager's state. A press lasts one frame and the next
// frame presses nothing, so that each is a new press.
void steer(uint8_t* rdram, int frame) {
    Walk& w = g_walk;
    w.press = 0;
    const Manager at = manager_state(rdram, w.opened);
    if (at == Manager::opening) {
        w.press = start_button; // held from power-on until the manager has opened
        return;
    }
    if (at == Manager::left) {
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
    std::filesystem::path pak_file() const { return pak_.file; }
    // The pak with one note in the first controller, and a run from power-on with the player's
    // script until the front end's kernel scene.
    ::testing::AssertionResult play_from_power_on(GameRun& run, int frame_limit, void (*before_frame)(uint8_t*, int),
                                                  void (*input)(int, uint16_t&, float&, float&)) {
        const vlm::PakImage brought = pak_with_one_note();
        if (!support::write_file(pak_file(), std::vector<uint8_t>(brought.begin(), brought.end()))) {
            return ::testing::AssertionFailure() << "the pak's image could not be written";
        }
        run.stop_scene = scene_fe_tasks;
        run.frame_limit = frame_limit;
        run.before_frame = before_frame;
        run.extra_input = input;
        run.devices = pak_in_the_first;
        start(run, image().build());
        return ::testing::AssertionSuccess();
    }

    games_note_on_pak::ServedPak pak_{data_.path()};
};

// START held at power-on opens the manager on port 0 with the cursor on the exit item and its
// opening fade. B does nothing there. The script moves to port 1, which holds no pak (the list hidden), and back; down
// puts the cursor on the note; A opens the delete confirmation with "keep" chosen; right chooses
// "delete" and A deletes the note, which puts the cursor back on the exit item and the note's
// state no longer found; up finds no note above and leaves it there; A on the exit item runs the closing fade, and the boot goes on through
// the kernel's scenes to the front end's intro. The pak's image on disk then holds no note.
TEST_F(WholeGamePakManager, StartHeldAtPowerOnOpensTheManagerWhoseScreensDeleteANoteAndLeaveForTheFrontEnd) {
    const vlm::PakImage brought = pak_with_one_note();
    g_walk = {};
    GameRun run;
    ASSERT_TRUE(play_from_power_on(run, 2000, steer, walk_input));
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
    pak_.store.flush(0);
    const std::vector<uint8_t> bytes = support::read_file(pak_file());
    ASSERT_EQ(bytes.size(), brought.size());
    vlm::PakImage after{};
    std::copy(bytes.begin(), bytes.end(), after.begin());
    EXPECT_EQ(be16(after, directory + 6), 0) << "the directory entry is free";
    EXPECT_EQ(be16(after, page_table + 2 * first_note_page), page_free);
    EXPECT_EQ(be16(after, page_table_copy + 2 * first_note_page), page_free);
}

// The manager played at random, for the soak (`scripts/soak --pak N`): from power-on with START
// held, every eighth frame sequence a press drawn from the seed (VELMORA_SOAK_SEED) among A, B,
// the D-pad and none, as many as a draw from the seed gives (0 to 199); then the way out: a
// delete confirmation answered "keep", back to the first port, the cursor up to the exit item, A. The run must leave for
// the front end's intro within its frame limit with no error and no fatal end, and the pak's image
// on disk must still be a sound file system: its page-use table and the copy alike, the table's
// check byte its sum, and each note's chain of pages in use, ending, and sharing no page with
// another's. Without a seed the test is skipped; its last line says how the run ended.
struct RandomManager {
    uint64_t seed = 0;
    uint32_t presses_left = 0, presses = 0;
    uint16_t press = 0;
    int last_press_frame = -100;
    bool opened = false;
    int left_at_frame = -1;
    uint32_t deletes_confirmed = 0;
};
RandomManager g_random;

using soak_mix::mix;

void play_at_random(uint8_t* rdram, int frame) {
    RandomManager& g = g_random;
    g.press = 0;
    const Manager at = manager_state(rdram, g.opened);
    if (at == Manager::opening) {
        g.press = start_button;
        return;
    }
    if (at == Manager::left) {
        if (g.opened && g.left_at_frame < 0) {
            g.left_at_frame = frame;
        }
        return;
    }
    g.opened = true;
    if (frame - g.last_press_frame < 8 || kram::manager_fade(rdram) != fade_none) {
        return;
    }
    g.last_press_frame = frame;
    const uint8_t dialog = kram::manager_dialog(rdram);
    if (g.presses_left > 0) {
        static constexpr uint16_t buttons[] = {a_button, b_button, d_up, d_down, d_left, d_right, 0};
        g.press = buttons[mix(mix(g.seed) ^ g.presses) % std::size(buttons)];
        g.deletes_confirmed += g.press == a_button && dialog == dialog_confirm && kram::manager_choice(rdram) == choice_delete;
        g.presses++;
        g.presses_left--;
        return;
    }
    if (dialog == dialog_confirm) {
        g.press = kram::manager_choice(rdram) == choice_keep ? a_button : d_right;
    } else if (kram::manager_port(rdram) != 0) {
        g.press = d_left; // a port without a pak is probed again and again: back to the first
    } else if (kram::manager_rescan(rdram) == 0) {
        g.press = kram::manager_cursor(rdram) == exit_row ? a_button : d_up;
    }
}
void random_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller == 0 && g_random.left_at_frame < 0) {
        buttons = g_random.press;
    }
}

// What is wrong with the pak's file system, or nothing.
std::string file_system_problem(const vlm::PakImage& image) {
    if (!std::equal(image.begin() + page_table, image.begin() + page_table + page_bytes, image.begin() + page_table_copy)) {
        return "the page-use table and its copy differ";
    }
    if (image[page_table + 1] != table_checksum(image)) {
        return "the page-use table's check byte is not its sum";
    }
    std::set<uint32_t> used;
    constexpr uint32_t entry_bytes = 32, entries = 16, pages = page_bytes / 2;
    for (uint32_t e = 0; e < entries; e++) {
        uint32_t page = be16(image, directory + entry_bytes * e + 6);
        if (page == 0) {
            continue;
        }
        for (uint32_t n = 0; page != page_last; n++) {
            if (page < first_note_page || page >= pages || n >= pages) {
                return "note " + std::to_string(e) + "'s chain runs to page " + std::to_string(page);
            }
            if (!used.insert(page).second) {
                return "page " + std::to_string(page) + " is in two chains";
            }
            page = be16(image, page_table + 2 * page);
            if (page == page_free) {
                return "note " + std::to_string(e) + "'s chain runs into a free page";
            }
        }
    }
    return {};
}

TEST_F(WholeGamePakManager, RandomPressesFromPowerOnKeepThePaksFileSystemSoundAndLeaveForTheFrontEnd) {
    std::optional<uint64_t> named;
    soak_mix::take_soak_seed(named);
    if (!named) {
        return;
    }
    const uint64_t seed = *named;
    g_random = {};
    g_random.seed = seed;
    g_random.presses_left = static_cast<uint32_t>(mix(seed ^ 0x9A4) % 200);
    GameRun run;
    run.count_start = mix(seed ^ 0xC0C0u);
    ASSERT_TRUE(play_from_power_on(run, 6000, play_at_random, random_input));
    pak_.store.flush(0);
    const std::vector<uint8_t> bytes = support::read_file(pak_file());
    vlm::PakImage after{};
    std::string ended = "front-end", message;
    if (!run.fatal.empty()) {
        ended = "fatal";
        message = run.fatal;
    } else if (!run.errors.empty()) {
        ended = "fatal";
        message = run.errors.front();
    } else if (bytes.size() != after.size()) {
        ended = "invariant";
        message = "the pak's image is " + std::to_string(bytes.size()) + " bytes";
    } else if (std::copy(bytes.begin(), bytes.end(), after.begin()); !file_system_problem(after).empty()) {
        ended = "invariant";
        message = file_system_problem(after);
    } else if (run.current_scene != scene_fe_tasks || g_random.left_at_frame < 0) {
        ended = "frame-limit";
        message = g_random.opened ? "the manager did not leave" : "the manager did not open";
    }
    std::printf("soak-result seed=%llu set-up=pak-manager end=%s frames=%d match-frames=0 presses=%u deletes=%u%s%s\n",
                static_cast<unsigned long long>(seed), ended.c_str(), run.frame.load(), g_random.presses,
                g_random.deletes_confirmed, message.empty() ? "" : " message=", message.c_str());
    std::fflush(stdout);
    EXPECT_EQ(ended, "front-end") << message << "\nscenes:" << scenes_text(run);
}

} // namespace
