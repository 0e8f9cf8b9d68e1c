#pragma once
// The way back from a friendly: the two team records and the score table as the match leaves them
// at the final whistle, and `AfterMatchScreens`, which runs the way back with the game's own
// routines on the whole-game image's data on any fixture that holds a match's end: the front
// end's entry dispatch to the result screen, its exit back to the front end, the save path to the
// controller pak's save screen, and the front end's restart to its title after the save.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "console_frames.hpp"
#include "friendly_save_watch.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "frontend/shared/shared_test.hpp"
#include "librecomp/rdram.hpp"
#include "pak_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "screens/screen_test.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "addresses.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sprites.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace us_test::after_match {

// A friendly at the final whistle: the team ids, the goals of each side, the score at half
// time (the score table's first column) and which side kicked towards the left.
struct FriendlyEnd {
    uint8_t team_id[2];
    uint16_t goals[2];
    uint16_t half_time[2];
    bool team0_left;
};

constexpr uint8_t friendly_mode = 0;
// The score table the match keeps: a row of five halfwords per side (periods 1-4, shoot-out).
constexpr uint32_t score_table = us::ram::setup_halfword_table;
constexpr uint32_t score_columns = 5;
// Team record fields the match writes.
constexpr uint32_t goals_field = 0x0C;
constexpr uint32_t shootout_field = 0x0E;
constexpr uint32_t side_word_field = 0xEA8;

inline void write_friendly_end(uint8_t* rdram, const FriendlyEnd& m) {
    recomp::store_u8(rdram, us::kernel::ram::match_mode.addr, friendly_mode);
    recomp::store_u8(rdram, us::kernel::ram::match_scene_mode.addr, 0);
    // Full time of the second period.
    recomp::store_u8(rdram, us::ram::match_period.addr, 1);
    for (uint32_t s = 0; s < 2; s++) {
        const uint32_t t = us::ram::team_records.address_of(s);
        recomp::store_u8(rdram, t, m.team_id[s]);
        recomp::store_u16(rdram, t + goals_field, m.goals[s]);
        recomp::store_u16(rdram, t + shootout_field, 0);
        recomp::store_u32(rdram, t + side_word_field, (s == 0) == m.team0_left ? 1u : 0u);
        for (uint32_t c = 0; c < score_columns; c++) {
            recomp::store_u16(rdram, score_table + 2 * (score_columns * s + c), c == 0 ? m.half_time[s] : 0);
        }
    }
}

constexpr uint16_t save_entry_code = 20;
constexpr uint8_t front_end_scene = 6;
constexpr uint32_t result_table = us::screens::s31::ram::match_result_tables.addr;
constexpr uint32_t save_successors = synthetic_image::front_end_menus::save_screen_exits;
using friendly_save_watch::save_image;
using friendly_save_watch::save_image_bytes;
constexpr uint32_t requested_scene = us::game_state_addr + 0x2E + 2 * 3;
// Save screen states.
using friendly_save_watch::stored;
using friendly_save_watch::storing;
constexpr int no_note = 4, no_free_note = 8, power_on_notice = 14, check_notice = 15;

// A field of the result table: a byte or a halfword at its offset, and its value.
struct Shown {
    const char* what;
    uint32_t offset;
    uint32_t bytes;
    uint32_t value;
};
// A reader of the result screen's memory: the byte, halfword or word at an address.
using ResultReader = std::function<uint32_t(uint32_t addr, uint32_t bytes)>;
// The result table holds `shown`, and the screen made one emblem object per display side.
inline void expect_result_table(std::initializer_list<Shown> shown, const ResultReader& read) {
    for (const Shown& e : shown) {
        EXPECT_EQ(read(result_table + e.offset, e.bytes), e.value) << e.what;
    }
    const uint32_t emblems = us::screens::s31::ram::result_emblem_objects.addr;
    const uint32_t emblem0 = read(emblems, 4), emblem1 = read(emblems + 4, 4);
    EXPECT_NE(emblem0, 0u);
    EXPECT_NE(emblem1, 0u);
    EXPECT_NE(emblem0, emblem1);
}
// What the result screen shows of a match played without a shoot-out or a forfeit, by its rules:
// the teams on the display sides by the side bit the screen reads (`drawing_bit`: team 0's, or
// team 1's at the end of a match), the goals per team, per half (the score at half time and the
// rest), the winner; and the length of the goal list and the final score in the score table's
// column of the period the match was in (`period`).
inline void expect_played_result(const uint16_t (&goals)[2], const uint16_t (&half_time)[2], bool drawing_bit,
                                 uint32_t period, const ResultReader& read) {
    const uint16_t g0 = goals[0], g1 = goals[1], h0 = half_time[0], h1 = half_time[1];
    expect_result_table(
        {
            {"team on display side 0", 0x03, 1, drawing_bit ? 0u : 1u},
            {"team on display side 1", 0x04, 1, drawing_bit ? 1u : 0u},
            {"goals of team 0", 0x24, 2, g0},
            {"goals of team 1", 0x26, 2, g1},
            {"first half, team 0", 0x28, 2, h0},
            {"first half, team 1", 0x2A, 2, h1},
            {"second half, team 0", 0x2C, 2, static_cast<uint16_t>(g0 - h0)},
            {"second half, team 1", 0x2E, 2, static_cast<uint16_t>(g1 - h1)},
            {"team 0 not the winner", 0x3C, 1, g0 > g1 ? 0u : 1u},
            {"team 1 not the winner", 0x3D, 1, g1 > g0 ? 0u : 1u},
            {"no shoot-out", 0x01, 1, 0},
            {"no forfeit", 0x05, 1, 0xFF},
        },
        read);
    EXPECT_EQ(read(us::screens::s31::ram::result_goal_count.addr, 2), static_cast<uint32_t>(g0 + g1));
    EXPECT_EQ(read(score_table + 2 * period, 2), g0);
    EXPECT_EQ(read(score_table + 2 * score_columns + 2 * period, 2), g1);
}

// On `Base`, a fixture derived from `SectionBootTest` whose memory holds a match's end. Its
// constructor puts the front-end overlays' and screens' data in the synthetic ROM and the match
// world's handler of the front-end scene in memory; once the match has handed over to the front
// end, `front_end_scene_to_result_screen` runs the front end's own scene up to the result screen.
template <typename Base>
class AfterMatchScreens : public PakTestOn<Base> {
protected:
    static constexpr uint32_t root_task = us::ram::fe_task_pool.addr;
    static constexpr uint32_t menu_pad = us::frontend::ram::pressed_buttons;
    // The task the front end's entry chain runs in: the first the task world's start makes.
    static constexpr uint32_t entry_chain_task = 0x801E9694;

    AfterMatchScreens() {
        if constexpr (std::is_same_v<Base, ConsoleFrames<SectionBootTest>>) {
            // A bare section boot takes the whole synthetic image, which holds all of it.
            static const support::RomBuilder image = synthetic_image::release_a();
            this->rom = image;
        }
        // A match world's image is the whole synthetic image already (with its named changes),
        // which holds the way back from a match: the result screen, the half time's and the full
        // time's routes through it, the front end's scene, task list, save screen and title, and
        // the file lists the front end's scene queues.
        this->install_rom_with_main_segment();
        // The menus' pad, which the front end's side set-up pointed at the first controller's
        // repeat record.
        us::ram::setup_repeat_record(this->rdram) = menu_pad;
    }

    // From the match's hand-over, the front end's own scene: it loads the front-end kernel,
    // starts the task world, whose entry chain loads the library overlays and the first scene
    // group and dispatches the entry code in the screen task; the result screen's go-to `go_to`
    // enters the screen with the successor table `successors`.
    void front_end_scene_to_result_screen(uint32_t go_to, uint32_t successors) {
        ASSERT_NO_FATAL_FAILURE(leave_match_options_with_a_change());
        screen_task = entry_chain_task;
        frames_until([this, go_to] { return step_of(screen_task) == go_to; }, 100);
        ASSERT_EQ(step_of(screen_task), go_to) << "the entry dispatch went to the result screen's go-to";
        run_to_result_screen();
        EXPECT_EQ(this->u32(us_test::ram::current_exit_table.addr), successors);
        // The screen's entry fade can end before the task world's root takes the menus' input
        // (its start waits): the player's buttons count from then on.
        const uint32_t reads_pads = us_test::fn::front_end_reload_step.addr.vram;
        frames_until([this, reads_pads] { return step_of(root_task) == reads_pads; }, 100);
        ASSERT_EQ(step_of(root_task), reads_pads) << "the root step reads the pads";
    }
    // The frames of the entered result screen up to its frame step.
    void run_to_result_screen() {
        const uint32_t frame_step = us::screens::s31::fn::match_result_frame_step.addr.vram;
        frames_until([this, frame_step] { return step_of(screen_task) == frame_step; }, 200);
        ASSERT_EQ(step_of(screen_task), frame_step) << "the result screen's frame step runs";
        expect_screen_layers_set_up();
    }
    // What the screen's set-up of layers 0-2 leaves: each record draws the image's layer image
    // (entry 0 of image group 0, as every descriptor of list 16 names); the background shows, as
    // a background, in the first palette of bank 32's first block.
    void expect_screen_layers_set_up() const {
        for (uint32_t layer = 0; layer < 3; layer++) {
            const us::sprite_record s(this->rdram, us::ram::sprite_pool.address_of(layer), "test");
            EXPECT_EQ(s.image(), synthetic_image::front_end_menus::blank_images) << "layer " << layer;
        }
        const us::sprite_record background(this->rdram, us::ram::sprite_pool.address_of(0), "test");
        EXPECT_EQ(background.draw_state(), us::draw_state_sprite);
        EXPECT_NE(background.render_options() & background_draw_bit, 0u);
        EXPECT_EQ(background.palette_address(), synthetic_image::palette_block);
    }
    static constexpr uint32_t background_draw_bit = 0x00100000;
    // The friendly's match options left with a value changed: in a friendly, the one step that
    // marks changes as waiting for the pak (it stores the options to the save area too). The
    // player leaves them before the match, in the front-end scene's task world; these runs leave
    // them at the hand-over to the front end, where the match's overlays, which share the options
    // screen's addresses, are done with. The screen stands in that task world (the world the
    // front-end scene's task step runs), and the kernel's own frames run it until its exit's fade
    // has ended and it is torn down; then the hand-over's request of the front-end scene is made
    // again, whose start makes its task world anew.
    void leave_match_options_with_a_change() {
        namespace s34 = us::screens::s34;
        const uint8_t scene = this->u8(requested_scene);
        ASSERT_EQ(scene, front_end_scene) << "the match handed over to the front end";
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s34::section));
        this->put_u32(us_test::ram::fe_task_list_head.addr, root_task);
        this->run(us_test::fn::init_fe_task_pool, us_test::fn::step_idle);
        this->run(us_test::fn::reset_block_pools);
        const uint32_t options =
            this->template run<uint32_t>(us_test::fn::create_child_task, root_task, us_test::fn::step_idle);
        this->put_u32(us_test::ram::current_task.addr, options);
        const uint32_t camera_view = s34::ram::match_option_values.addr;
        this->put_u8(camera_view, static_cast<uint8_t>(this->u8(s34::ram::match_option_values_start.addr) + 1));
        this->run(s34::fn::match_options_leave);
        EXPECT_EQ(this->u8(us_test::ram::pak_save_pending.addr), 1) << "the changed options wait for the pak";
        EXPECT_NE(this->u32(us::ram::changed_save_items.addr), 0u);
        this->run(us::kernel::fn::set_scene_substep, front_end_task_step);
        const uint32_t torn_down = us_test::fn::screen_exit_delay_step.addr.vram;
        for (int i = 0; i < 200 && step_of(options) != torn_down; i++) {
            frames(1);
        }
        ASSERT_EQ(step_of(options), torn_down) << "the options screen's exit ran through";
        this->run(us::kernel::fn::request_scene, uint32_t{scene});
    }
    // The front-end scene's step that runs its task world each frame.
    static constexpr uint32_t front_end_task_step = 2;

    // A opens the goal list, A again leaves the result screen.
    void leave_result_screen() {
        press(pad_a);
        EXPECT_EQ(this->u8(us::screens::s31::ram::result_page.addr), 1);
        press(pad_a);
    }
    // From the result screen: with changes waiting for the pak the front end's restart takes the
    // save path to the save screen's frame step.
    void result_screen_to_save_screen() {
        leave_result_screen();
        frames_until([this] { return this->u32(us_test::ram::current_exit_table.addr) == save_successors; }, 400);
        EXPECT_EQ(this->u16(us::engine::ram::fe_entry_code.addr), save_entry_code);
        ASSERT_EQ(this->u32(us_test::ram::current_exit_table.addr), save_successors) << "the save screen entered";
        const uint32_t frame_step = us::screens::s45::fn::run_save_screen_frame.addr.vram;
        frames_until([this, frame_step] { return step_of(screen_task) == frame_step; }, 200);
        ASSERT_EQ(step_of(screen_task), frame_step);
    }
    // The save screen's states seen before each A, until `last` or a dozen presses.
    std::vector<int> confirm_until(int8_t last) {
        std::vector<int> states;
        for (int i = 0; i < 12 && save_state() != last; i++) {
            states.push_back(save_state());
            press(pad_a);
            frames(100);
        }
        return states;
    }
    // From the stored state: A leaves the save screen; nothing is left to save and its exit has
    // run once. Returns the save image as the save wrote it.
    std::vector<uint8_t> leave_save_screen() {
        const std::vector<uint8_t> saved = this->bytes(save_image, save_image_bytes);
        press(pad_a);
        EXPECT_EQ(this->u8(us_test::ram::pak_save_pending.addr), 0) << "nothing left to save";
        expect_left_to_after_the_save();
        return saved;
    }
    // The save screen's exit runs its fade; then exit 0 of its table, the front end's restart,
    // finds nothing left to save and enters the title screen, which comes to its menu.
    void expect_left_to_after_the_save() {
        const auto at_title_menu = [this] {
            return this->u32(us_test::ram::current_exit_table.addr) == synthetic_image::title::title_screen_exits &&
                   this->u32(us::engine::ram::current_screen_entry.addr) ==
                       us::frontend::shared::fn::run_title_menu.addr.vram;
        };
        frames_until(at_title_menu, 400);
        ASSERT_TRUE(at_title_menu()) << "the save screen's exit never reached the title's menu";
        EXPECT_EQ(this->u8(us_test::ram::pak_save_pending.addr), 0) << "nothing left to save";
        this->expect_sound_queue_drained();
    }
    // Read back through the game's own pak routines, from the image file as a new start of the
    // program finds it.
    void expect_pak_holds(const std::vector<uint8_t>& saved) {
        this->reopen();
        this->fill_rdram(save_image, 0x55, save_image_bytes);
        EXPECT_EQ(this->template run<int32_t>(us_test::fn::check_save_pak, 0u), 0) << "the game's note is on the pak";
        ASSERT_EQ(this->template run<int16_t>(us_test::fn::load_save_file_from_pak, 0u), 0);
        EXPECT_TRUE(this->bytes(save_image, save_image_bytes) == saved) << "the note holds what the save wrote";
    }

    // The result table holds `shown`, and the screen made one emblem object per display side.
    void expect_result_shows(std::initializer_list<Shown> shown) const { expect_result_table(shown, memory_reader()); }
    // The fixture's memory as the result checks read it.
    ResultReader memory_reader() const {
        return [this](uint32_t addr, uint32_t bytes) {
            return bytes == 1 ? this->u8(addr) : bytes == 2 ? this->u16(addr) : this->u32(addr);
        };
    }

    uint32_t step_of(uint32_t task) const { return this->u32(task + 0x0C); }
    int8_t save_state() const { return static_cast<int8_t>(this->u8(us::screens::s45::ram::save_screen_state.addr)); }
    // Runs frames of the front end; the pad halfword is pressed in the last one.
    void frames(int n, uint16_t pad = 0) {
        for (int i = 0; i < n; i++) {
            fe_frame++;
            last_pad_ = i == n - 1 ? pad : 0;
            front_end_frame(last_pad_);
        }
    }
    // A press is the button going down: after a frame that held it, the player lets go of it for
    // a frame first (the kernel's read of the controllers counts a press where a button goes down).
    void press(uint16_t pad) {
        if ((last_pad_ & pad) != 0) {
            frames(1);
        }
        frames(1, pad);
    }
    // A frame of the match world's front-end scene, as the kernel's frame runs it, with `pad`
    // pressed on the first controller, whose buttons the front end's root task turns into the
    // menus' input; the stick rests (the player who steered in the match has let go of it).
    void front_end_frame(uint16_t pad) {
        const us::pad_record p(this->rdram, us::ram::pad_records, "test");
        p.held() = pad;
        p.pressed() = pad;
        p.stick_x() = 0;
        p.stick_y() = 0;
        this->console_frame();
    }
    void frames_until(const std::function<bool()>& reached, int limit) {
        for (int i = 0; i < limit && !reached(); i++) {
            frames(1);
        }
    }

    int fe_frame = 0;
    uint16_t last_pad_ = 0;
    uint32_t screen_task = 0;

};

} // namespace us_test::after_match
