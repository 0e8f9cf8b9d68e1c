/*
 * Runs the intro cutscene's routines against emulated memory and checks which game routines they
 * call, in what order, and what they leave in memory. Each test writes script entries, counters
 * and a phase, calls the step routine once per frame and compares the outcome. The fixture
 * replaces the neighbouring routines, so most effects show up as text in one of two records rather
 * than as real models or fades. Phase 0 plays script entries, phase 1 holds the title and phase 2
 * counts down to the next scene; two further tests cover the set-up and the placing of a sprite.
 */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t script = ram::intro_script;
constexpr uint32_t skip_target = ram::intro_skip_target;

// A routine given a body with does() reports through lines and does not appear in log. That is why
// the first script frame leaves only "free" in log although it also handles a model and clip
// planes. The order between an item in lines and one in log is therefore not checked.
class IntroCutscene : public GameTest {
protected:
    IntroCutscene() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        log.add(fn::free_held_scene_objects, "free");
        log.add(fn::instantiate_model, "instantiate", 0x80300000).does([this](uint8_t*, recomp_context* c) {
            log_line("instantiate " + std::to_string(c->r4));
            // The result carries the model number, so a later command line shows which model it
            // was aimed at: model 11 comes back as 8030000B.
            c->r2 = 0x80300000 + static_cast<int32_t>(c->r4);
        });
        log.add(fn::set_clip_planes, "planes").does([this](uint8_t*, recomp_context* c) {
            log_line("planes " + std::to_string(c->f12.fl) + " " + std::to_string(c->f14.fl));
        });
        log.add(fn::apply_animation_command, "command").does([this](uint8_t* rdram, recomp_context* c) {
            // The first four argument words travel in registers and have 16 bytes reserved on the
            // stack, so offset 20 holds the sixth. It is printed as raw bits, which makes a float
            // exact to compare: 0.5 reads 3F000000.
            const uint32_t value = recomp::load_u32(rdram, static_cast<uint32_t>(c->r29) + 20);
            char line[64];
            std::snprintf(line, sizeof line, "command %X %d %08X", static_cast<uint32_t>(c->r4),
                          static_cast<int>(c->r5), value);
            log_line(line);
        });
        log.add(fn::show_intro_logo, "logo");
        log.add(fn::start_fade_mode3, "fade");
        log.add(fn::start_confetti, "confetti");
        log.add(fn::stop_fade, "stop_fade");
        log.add(fn::start_fade_level_up, "fade_up").does([this](uint8_t*, recomp_context* c) {
            log_line("fade_up " + std::to_string(c->r5));
        });
        log.add(fn::reset_all_sprites, "reset_sprites");
        log.add(fn::reset_scene_objects, "reset_objects");
        log.add(fn::select_double_buffering, "double");
        log.add(fn::stop_confetti, "stop_confetti");
        log.add(fn::set_scene, "phase").does([this](uint8_t*, recomp_context* c) {
            log_line("phase " + std::to_string(c->r4));
        });
        // The routine returns a float, so the answer goes in f0; a test picks it through
        // model_frame.
        log.add(fn::get_model_frame, "frame").does([this](uint8_t*, recomp_context* c) { c->f0.fl = model_frame; });
    }

    void log_line(const std::string& s) { lines.push_back(s); }
    // Writes one 28-byte script record at index i. The seven words are flags, model, time, step,
    // frame and the two plane distances, with -1 as the model of an entry that has none.
    void entry(uint32_t i, uint32_t flags, int32_t model, float time, float step = 0, float frame = 0,
               int32_t near_plane = 0, int32_t far_plane = 0) {
        const uint32_t a = script + 28 * i;
        put_u32(a, flags);
        put_u32(a + 4, static_cast<uint32_t>(model));
        put_f32(a + 8, time);
        put_f32(a + 12, step);
        put_f32(a + 16, frame);
        put_u32(a + 20, static_cast<uint32_t>(near_plane));
        put_u32(a + 24, static_cast<uint32_t>(far_plane));
    }
    // Puts the script in phase 0 at a chosen time and entry; a test that calls step() without it
    // has to set the phase itself.
    void begin(float time, uint32_t next) {
        put_f32(ram::intro_time.addr, time);
        put_u32(ram::intro_next_entry.addr, next);
        put_u32(ram::intro_phase.addr, 0);
    }
    void press(uint32_t controller, uint16_t buttons) { put_u16(us::game_state_addr + 0x40 + 10 * controller, buttons); }
    void step() { run(fn::step_intro_cutscene); }
    float time() const { return recomp::load_f32(rdram, ram::intro_time.addr); }
    int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

    support::CallLog log;
    support::SoundRequestLog sounds{fn::request_sound};
    std::vector<std::string> lines;
    float model_frame = 0;
};

TEST_F(IntroCutscene, EqualTimesRunInOneFrameInScriptOrder) {
    // Entries 0 and 1 are both due at time 0 and run in the first step. Entries 2 to 4 are due at
    // 1.0; time moves to 1.0 only after the due entries have run, so they wait for the second
    // step.
    entry(0, 0x002 | 0x008 | 0x080 | 0x100, 11, 0.0f, 0.5f, 33.0f, 10, 5000);
    entry(1, 0x004 | 0x002, -1, 0.0f, 0, 0, 20, 600);
    // Model 7 is given without flag 0x002, and no instantiate line follows from it in the second
    // step.
    entry(2, 0x040 | 0x010 | 0x020, 7, 1.0f);
    // Flag 0x001 marks the end entry. The pointer stays on it, at script + 3 * 28, and phase 1
    // begins with its countdowns at 60 and 999.
    entry(3, 0x001, -1, 1.0f);
    entry(4, 0x002, 3, 1.0f);
    begin(0.0f, script);
    step();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "instantiate 11", "planes 10.000000 5000.000000", "command 8030000B 4 3F000000",
                         "command 8030000B 7 42040000", "command 8030000B 12 00000000", "command 8030000B 14 00000000",
                         "command 8030000B 15 00000000", "command 8030000B 1 00000000", "planes 20.000000 600.000000"}));
    EXPECT_EQ(log.log(), (std::vector<std::string>{"free"}));
    EXPECT_EQ(u32(ram::intro_logo_placed.addr), 1u);
    EXPECT_EQ(time(), 1.0f);
    lines.clear();
    step();
    // The end entry stops the frame: the entry after it does not run and time stands still.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"free", "logo", "fade", "confetti", "stop_fade"}));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{260}));
    EXPECT_EQ(u32(ram::intro_signal.addr), 1u);
    EXPECT_EQ(u32(ram::intro_phase.addr), 1u);
    EXPECT_EQ(u32(ram::intro_next_entry.addr), script + 3 * 28);
    EXPECT_EQ(time(), 1.0f);
    EXPECT_EQ(s32(ram::intro_leave_countdown.addr), 999);
    EXPECT_EQ(s32(ram::intro_title_countdown.addr), 60);
}

TEST_F(IntroCutscene, StartSkipsOnlyInsideItsWindow) {
    struct Case {
        float time;
        uint32_t next;
        bool skips;
    };
    // START works at 4 and 189 but not at 3, 190 or 215, and works again at 216. At 300 the next
    // entry already lies past the skip target, so there is nothing left to skip.
    const Case cases[] = {{3.0f, script, false},          {4.0f, script, true},           {190.0f, script, false},
                          {215.0f, script, false},        {216.0f, skip_target, true},    {189.0f, script, true},
                          {300.0f, skip_target + 28, false}};
    // The target is due at 500 and its successor at 1000. A skip sets time to 500, runs the target
    // in the same step and adds one frame, which gives 501 and leaves the pointer on the
    // successor.
    entry(static_cast<uint32_t>((skip_target - script) / 28), 0, -1, 500.0f);
    entry(static_cast<uint32_t>((skip_target - script) / 28) + 1, 0, -1, 1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        // Entries before the skip target lie far in the future.
        for (uint32_t a = script; a < skip_target; a += 28) {
            put_f32(a + 8, 900.0f);
        }
        begin(c.time, c.next);
        // A skip raises this signal, so it is lowered for each case; otherwise a later case
        // without a skip would still read 1.
        put_u32(ram::intro_signal.addr, 0);
        // The press comes from the last of the four controllers, so a routine that read only the
        // first would not skip.
        press(3, 0x1000);
        step();
        EXPECT_EQ(u32(ram::intro_signal.addr), c.skips ? 1u : 0u);
        EXPECT_EQ(time(), c.skips ? 501.0f : c.time + 1.0f);
        EXPECT_EQ(u32(ram::intro_next_entry.addr), c.skips ? skip_target + 28 : c.next);
    }
}

TEST_F(IntroCutscene, TitleWaitsForStartOrTimesOut) {
    struct Case {
        uint16_t code_sound;
        bool press;
        uint32_t sound;
    };
    // With no code sound stored, START plays 339; a stored 794 is played instead. The third case
    // never presses and must time out without a sound.
    const Case cases[] = {{0, true, 339}, {794, true, 794}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code sound " << c.code_sound << " press " << c.press);
        lines.clear();
        put_u32(ram::intro_phase.addr, 1);
        put_u32(ram::intro_title_countdown.addr, 60);
        put_u32(ram::intro_leave_countdown.addr, 999);
        put_u32(ram::intro_last_model.addr, 0x8030000B);
        put_u32(ram::intro_logo_placed.addr, 1);
        put_u16(ram::code_start_sound.addr, c.code_sound);
        put_u16(ram::big_heads.addr, 1);
        put_u16(ram::button_code_2_flag.addr, 1);
        press(0, c.press ? 0x1000 : 0);
        model_frame = 59.0f;
        // The sound log keeps growing over the cases, so the timeout case compares its length with
        // the length before the case.
        const size_t sounds_before = sounds.ids().size();
        int frames = 0;
        // The bound makes a phase that never changes end in a failed check instead of an endless
        // loop.
        while (u32(ram::intro_phase.addr) == 1 && frames < 2000) {
            step();
            frames++;
        }
        EXPECT_EQ(lines.front(), "command 8030000B 7 42040000");
        if (c.press) {
            // START is seen only once the title countdown has run out.
            EXPECT_EQ(frames, 61);
            // START and the timeout part ways here: START selects boot phase 5 and a fade argument
            // of 5, the timeout boot phase 4 and a fade argument of 10.
            EXPECT_EQ(sounds.ids().back(), c.sound);
            EXPECT_EQ(s32(ram::intro_next_boot_phase.addr), 5);
            EXPECT_EQ(s32(ram::intro_leave_countdown.addr), 99);
            // 427C0000 is 63.0 as a float, while the first command, 42040000, is 33.0.
            EXPECT_EQ(lines.back(), "command 8030000B 7 427C0000");
            EXPECT_EQ(lines[lines.size() - 2], "fade_up 5");
        } else {
            // The leave countdown starts only after the title countdown: 61 frames for the first,
            // then 999 more.
            EXPECT_EQ(frames, 61 + 999);
            EXPECT_EQ(sounds.ids().size(), sounds_before);
            EXPECT_EQ(s32(ram::intro_next_boot_phase.addr), 4);
            EXPECT_EQ(s32(ram::intro_leave_countdown.addr), 80);
            EXPECT_EQ(lines[lines.size() - 2], "fade_up 10");
        }
        EXPECT_EQ(u32(ram::intro_signal.addr), 1u);
    }
}

TEST_F(IntroCutscene, LeaveFreesTheSceneThenHandsOverThePhase) {
    for (const int32_t next : {4, 5}) {
        SCOPED_TRACE(next);
        lines.clear();
        const size_t before = log.log().size();
        put_u32(ram::intro_phase.addr, 2);
        put_u32(ram::intro_next_boot_phase.addr, static_cast<uint32_t>(next));
        put_u32(ram::intro_leave_countdown.addr, 2);
        // Three steps cover countdown 2, 1 and 0, ten cover -1 to -10, and the last three ask for
        // the phase. Changing the start value or the number of steps changes how many phase lines
        // are expected.
        for (int i = 0; i < 16; i++) {
            step();
        }
        std::vector<std::string> calls(log.log().begin() + static_cast<long>(before), log.log().end());
        std::vector<std::string> want;
        // Only the way out through START, boot phase 5, stops the fade, and it does so before the
        // scene is freed.
        if (next == 5) {
            want.push_back("stop_fade");
        }
        for (const char* s : {"free", "reset_sprites", "reset_objects", "double", "stop_confetti"}) {
            want.push_back(s);
        }
        EXPECT_EQ(calls, want);
        // Countdown 2, 1, 0 (free), -1 .. -10, then -11, -12, -13 hand over.
        const std::string phase = "phase " + std::to_string(next);
        EXPECT_EQ(lines, (std::vector<std::string>{phase, phase, phase}));
    }
}

TEST_F(IntroCutscene, SetUpLoadsTheModelsAndStartsTheMusic) {
    support::RoutineStub models(fn::load_model);
    support::RoutineStub rom(fn::load_rom_file);
    support::RoutineStub sine(fn::load_sine_table);
    support::RoutineStub priority(fn::set_audio_thread_priority);
    // Both values start non-zero so that the checks below can tell a reset from memory that was
    // already zero.
    put_u32(ram::intro_signal.addr, 1);
    put_u16(ram::code_start_sound.addr, 794);
    run(fn::start_intro_cutscene);
    std::vector<uint32_t> loaded;
    for (const support::RecordedCall& call : models.calls()) {
        loaded.push_back(call.arg(0));
    }
    // Comparing the whole list fixes the load order as well as the set; the numbers do not rise
    // steadily.
    EXPECT_EQ(loaded, (std::vector<uint32_t>{15, 24, 17, 18, 19, 20, 16, 21, 22, 25, 11, 26, 27, 28, 29, 30, 31}));
    EXPECT_EQ((rom.calls()[0].args<int32_t, uint32_t>()), std::make_tuple(462, ram::intro_data_buffer));
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{24}));
    EXPECT_EQ(u32(ram::intro_next_entry.addr), script);
    EXPECT_EQ(u32(ram::intro_signal.addr), 0u);
    EXPECT_EQ(u8(us::game_state_addr + 0xA208) & 0x08, 0x08);
    EXPECT_EQ(u16(ram::code_start_sound.addr), 0u);
    EXPECT_EQ(priority.call_count(), 1u);
}

TEST_F(IntroCutscene, PlaceSpriteFillsItsPoolRecord) {
    // Pool records are 60 bytes long, so this is the address of record 2.
    const uint32_t sprite = us::game_state_addr + 0x1064 + 60 * 2;
    put_u32(sprite + 8, 0xFFFFFFFF);
    run(us::gfx2d::fn::place_sprite, 2u, int16_t{5}, int16_t{-3}, uint8_t{7}, ram::intro_logo_image,
        ram::intro_logo_rectangles);
    EXPECT_EQ(u8(sprite + 4), 1u);
    EXPECT_EQ(u8(sprite + 5), 7u);
    // The top byte goes from FF to 01 while the three lower bytes keep their old value.
    EXPECT_EQ(u32(sprite + 8), 0x01FFFFFFu);
    EXPECT_EQ(u32(sprite + 0x14), ram::intro_logo_image);
    EXPECT_EQ(u32(sprite + 0x30), ram::intro_logo_rectangles);
    EXPECT_EQ(u16(sprite + 0x20), 5u);
    // The coordinate -3 is stored as a signed halfword, which reads back unsigned as 0xFFFD.
    EXPECT_EQ(u16(sprite + 0x24), 0xFFFDu);
}

} // namespace
