// The mode title screen (section 57): its six rows by match mode and setting, Start ignored for
// the first 150 frames, sound 9 thirty frames in, the fade and the exit by match mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

namespace fn = us_test::fn;
using support::CallLog;
using support::RoutineStub;

constexpr uint32_t mode_byte = us::kernel::ram::match_mode.addr,
                   setting_byte = us::engine::ram::difficulty_setting.addr, buttons = 0x8013DF38;

// Both exits are stubs, so the scene never really changes and the screen can be run past its end.
// Image and palette calls go to stubs that keep their arguments, while the other requests share
// one ordered log.
class ModeTitleScreen : public us_test::MatchTest {
protected:
    ModeTitleScreen() {
        us_test::load_section_over(rdram, 57, {50});
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        log.add_all({
            {fn::start_fade_level_down, "down", 2},
            {fn::start_fade_level_up, "up", 2},
            {fn::request_sound, "sound", 1},
            {fn::finish_match_to_front_end_h, "leave", 0},
            {fn::finish_match_to_front_end_i, "leave_reset", 0},
            {fn::queue_file_list, "files", 1},
            {fn::set_image_descriptor_table, "data", 1},
            {fn::reset_scene_objects, "reset_objects", 0},
            {fn::reset_effect_table, "reset_effects", 0},
            {fn::reset_all_sprites, "reset_sprites", 0},
        });
    }
    // Frames until the screen leaves, each noted line prefixed by its frame.
    std::vector<std::string> frames(uint32_t n, uint32_t start_from = ~0u) {
        std::vector<std::string> seen;
        // Frames count from 1, and Start stays held from start_from onward rather than being
        // tapped once. The default ~0u is beyond the counts used, so Start is not pressed. The log
        // is emptied after every frame, which ties each line to its frame number.
        for (uint32_t f = 1; f <= n; f++) {
            put_u16(buttons, f >= start_from ? 0x1000 : 0);
            run(fn::run_mode_title_screen);
            for (const std::string& line : log.take()) {
                seen.push_back(std::to_string(f) + " " + line);
            }
        }
        return seen;
    }
    CallLog log;
    RoutineStub image{fn::set_sprite_by_id};
    RoutineStub palette{fn::point_sprite_palette_fixed};
};

TEST_F(ModeTitleScreen, SixRowsWithTheModesRowAndTheSettingsRow) {
    struct row_case {
        uint8_t mode, setting;
        uint32_t mode_image;
    };
    // The fourth row's image follows the mode: 4 for mode 6, 5 for 7, 13 for 13, and 6 for 0 and
    // 3. The fifth is setting + 7, so setting 4 gives image 11. The other four are fixed.
    for (const row_case& c : {row_case{6, 0, 4}, row_case{7, 2, 5}, row_case{13, 4, 13}, row_case{0, 1, 6}, row_case{3, 3, 6}}) {
        SCOPED_TRACE(int{c.mode});
        put_u8(mode_byte, c.mode);
        put_u8(setting_byte, c.setting);
        // Recorded calls build up over the cases, so this case's six begin at this index. The
        // palette calls are read with the same index, which relies on one image call and one
        // palette call per row.
        const size_t first = image.call_count();
        run(fn::start_section_57_scene);
        const std::vector<std::pair<uint32_t, uint32_t>> rows = {
            {1, 113}, {2, 117}, {3, 120}, {c.mode_image, 120}, {c.setting + 7u, 120}, {12, 120}};
        ASSERT_EQ(image.call_count(), first + 6);
        for (uint32_t row = 0; row < 6; row++) {
            const uint32_t s = us_test::ram::sprite_pool.address_of(row);
            EXPECT_EQ(image.calls()[first + row].arg(0), s);
            EXPECT_EQ(image.calls()[first + row].arg(1), rows[row].first);
            const support::RecordedCall& p = palette.calls()[first + row];
            EXPECT_EQ(std::vector<uint32_t>({p.arg(0), p.arg(1), p.arg(2)}), std::vector<uint32_t>({s, 0, rows[row].second}));
            EXPECT_EQ(u8(s + 4), 1);
            EXPECT_EQ(u8(s + 5), 11);
            EXPECT_EQ(u8(s + 0x11), 255);
        }
        // The resets must come before the file and data requests, and the fade last. Sprite calls
        // are recorded apart, so their place in this order is not checked.
        EXPECT_EQ(log.take(), (std::vector<std::string>{"reset_objects", "reset_effects", "reset_sprites", "files(" + std::to_string(int32_t(us::match::ram::title_file_list)) + ")",
                                                        "data(" + std::to_string(int32_t(0x80274C74)) + ")", "down(1,16)"}));
    }
    for (uint32_t i = 0; i < 8; i++) {
        const int32_t frame[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};
        EXPECT_EQ(static_cast<int32_t>(u32(us::gfx2d::ram::default_clip_frame.addr + 4 * i)), frame[i]);
    }
}

TEST_F(ModeTitleScreen, StartCountsFromFrame150AndTheScreenLeaves32FramesAfterItsFade) {
    struct exit_case {
        uint8_t mode;
        uint32_t start_from; // ~0: never
        uint32_t fade_frame;
        const char* leave;
    };
    const exit_case cases[] = {
        {0, 1, 150, "leave"},        // Start held from the first frame
        {0, 200, 200, "leave"},
        {3, ~0u, 300, "leave_reset"}, // the time-out
        {7, 151, 151, "leave"},
    };
    for (const exit_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " start from " << c.start_from);
        put_u8(mode_byte, c.mode);
        // Starting the scene again must also restart its frame count, or the later cases would not
        // get their sound at frame 30. The start's own log lines are then dropped.
        run(fn::start_section_57_scene);
        log.take();
        // Runs one frame past the first exit request: for a fade at 150 that is 183 frames, with
        // exits in 182 and 183. A held Start must not ask for the fade a second time.
        const std::vector<std::string> seen = frames(c.fade_frame + 33, c.start_from);
        EXPECT_EQ(seen, (std::vector<std::string>{"30 sound(9)", std::to_string(c.fade_frame) + " up(1,8)",
                                                  std::to_string(c.fade_frame + 32) + " " + c.leave,
                                                  std::to_string(c.fade_frame + 33) + " " + c.leave}))
            << "the exit repeats while the scene change is pending";
    }
}

} // namespace
