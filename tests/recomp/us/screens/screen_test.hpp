#pragma once
// Fixtures for the front end's screen overlays (sections 28-40 and scene groups S and T).
//
// `ScreensTest`: the main segment, the front-end kernel and the screen sections' routines
// installed, for routines run one at a time with their neighbours stubbed; `GroupSTest` and
// `GroupTTest` the same for the sections of scene groups S and T.
//
// `ScreenHarness`: a screen as a boot reaches it. Sections 17 and 22 installed as `SharedTest`
// installs them, the screen's scene group loaded through the front end's own group loader from
// the synthetic image of release A (`synthetic_image::release_a()`) with the fixture's data (the
// tables of its screen the image leaves empty, and its named changes of the image's own tables),
// the screen entered through `call_with_task_object` with a successor table of recorders, and
// frames run with given pad halfwords. `events` (a `ScreenEvents` list) holds the neighbours the
// test notes ("name@frame"), the entry effect ("entry@frame"), the exit ("exit N@frame") and the
// successor entry the kernel then runs ("successor N@frame").
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "frontend/script_assembler.hpp"
#include "frontend/shared/shared_test.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "section_boot.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_image/release_a.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"

namespace us_test {

namespace s31 = us::screens::s31;
namespace s38 = us::screens::s38;
namespace s39 = us::screens::s39;
namespace s40 = us::screens::s40;
namespace s41 = us::screens::s41;
namespace s45 = us::screens::s45;
namespace s60 = us::screens::s60;
namespace scr = us::screens;

class ScreensTest : public GameTest {
protected:
    ScreensTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s31::section));
        us::install_routines(us::section_routines(s38::section));
        us::install_routines(us::section_routines(s39::section));
        us::install_routines(us::section_routines(s40::section));
    }
};

// The screens of scene group T (sections 44, 45 and 60), whose overlay slot the sections above
// share: installed on their own.
class GroupTTest : public GameTest {
protected:
    GroupTTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(44));
        us::install_routines(us::section_routines(s45::section));
        us::install_routines(us::section_routines(s60::section));
    }
};

// The screens of scene group S (sections 41, 42 and 43), installed on their own: section 41
// shares its overlay slot with the sections of groups P, Q, R and T.
class GroupSTest : public GameTest {
protected:
    GroupSTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s41::section));
        us::install_routines(us::section_routines(42));
        us::install_routines(us::section_routines(43));
    }
};

// A sprite routine of scene group T run on one sprite and its motion record, with the
// neighbours the test logs: `script` runs a script routine (which returns 0 so the script goes
// on), `step` a sprite step, each giving the calls logged; `s` spells a logged call on the sprite.
class GroupTSpriteTest : public GroupTTest {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;

    GroupTSpriteTest() { put_u32(sprite + 0x38, motion); }
    void row(int16_t p) { put_u16(motion + 0x20, static_cast<uint16_t>(p)); }
    std::string s(const char* name, std::initializer_list<int32_t> args) {
        std::string out = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int32_t a : args) {
            out += "," + std::to_string(a);
        }
        return out + ")";
    }
    std::vector<std::string> script(const us::routine_id& id) {
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0);
        return log_.take();
    }
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, 0u, sprite);
        return log_.take();
    }
    support::CallLog log_;
};

constexpr uint16_t pad_a = 0x8000, pad_b = 0x4000, pad_up = 0x0800, pad_down = 0x0400, pad_left = 0x0200,
                   pad_right = 0x0100, pad_l = 0x0020, pad_r = 0x0010, pad_z = 0x2000;

// The neighbours every competition screen's road calls: the resets, the sprite task, the
// background layers and the entry effect's finish, stubbed for the harness.
struct ScreenRoadStubs {
    support::RoutineStub side0{fn::reset_side0_setup};
    support::RoutineStub screen{fn::reset_front_end_screen};
    support::RoutineStub sprites{fn::create_sprite_task};
    support::RoutineStub layers0{us::frontend::shared::fn::setup_screen_layer_0};
    support::RoutineStub layers34{us::frontend::shared::fn::setup_screen_layers_3_4};
    support::RoutineStub layers12{us::frontend::shared::fn::setup_screen_layers_1_2};
    support::RoutineStub scroll34{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub update12{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub draw_states{us::frontend::shared::fn::reset_draw_states_0_4};
    support::RoutineStub finish{fn::finish_screen_entry_effect};
};

// The front end's shared pak windows (the status message at 0x803F3924 and the pak-fix dialog at
// 0x803F3A6C) are sprite programs of section 22's data that no test has. This stand-in puts a
// small program at each: it notes "window open" when it starts and "window closed" when it ends
// itself, which it does once `pak_windows_close` (0x8013104B) is 1 or the front end raises flag
// bits 0x20000 or 0x40000, as a screen's exit does. The commands get opcodes from 0xF0 up; the
// sprite records the windows take are left as a boot leaves them (no motion record yet).
class PakWindowStandIn {
public:
    static constexpr uint32_t message_window = us::frontend::shared::ram::pak_message_window,
                              fix_window = us::frontend::shared::ram::pak_fix_window;
    static constexpr uint32_t windows_close = us::frontend::shared::ram::option_end_flag.addr;
    static constexpr uint32_t ending_flags = 0x20000 | 0x40000;

    PakWindowStandIn(uint8_t* rdram, ScreenEvents& ev) : rdram_(rdram) {
        ScriptAssembler as(rdram, {{fn::cmd_call_routine, "pppw"}, {fn::cmd_jump_if_flag_a, "pppww"},
                                   {fn::cmd_jump_unless_routine, "pppww"}, {fn::cmd_yield, "ppp"},
                                   {fn::cmd_jump, "pppw"}, {fn::cmd_kill_task, "ppp"}},
                           0xF0);
        opened_.does([&ev](uint8_t*, recomp_context* c) {
            ev.list.push_back("window open@" + std::to_string(ev.frame));
            c->r2 = 0;
        });
        closed_.does([&ev](uint8_t*, recomp_context* c) {
            ev.list.push_back("window closed@" + std::to_string(ev.frame));
            c->r2 = 0;
        });
        stays_.does([this](uint8_t*, recomp_context* c) { c->r2 = recomp::load_u8(rdram_, windows_close) == 1 ? 0 : 1; });
        for (uint32_t i = 5; i < us::ram::sprite_pool.count; i++) {
            recomp::store_u32(rdram, us::ram::sprite_pool.address_of(i) + 8, 0x00026642);
            recomp::store_u32(rdram, us::ram::sprite_pool.address_of(i) + 0x38, us::no_record);
        }
        for (uint32_t program : {message_window, fix_window}) {
            uint32_t at = as.emit(program, fn::cmd_call_routine, {opened_.routine().vram});
            const uint32_t loop = at, end = program + 0x40;
            at = as.emit(at, fn::cmd_jump_if_flag_a, {ending_flags, end});
            at = as.emit(at, fn::cmd_jump_unless_routine, {stays_.routine().vram, end});
            at = as.emit(at, fn::cmd_yield);
            as.emit(at, fn::cmd_jump, {loop});
            as.emit(as.emit(end, fn::cmd_call_routine, {closed_.routine().vram}), fn::cmd_kill_task);
        }
    }

private:
    uint8_t* rdram_;
    support::RoutineStub opened_{recomp::fn_addr{0x80372000}};
    support::RoutineStub closed_{recomp::fn_addr{0x80372010}};
    support::RoutineStub stays_{recomp::fn_addr{0x80372020}};
};

class ScreenHarness : public SectionBootTest {
protected:
    static constexpr uint32_t root_task = us::ram::fe_task_pool.addr;
    static constexpr uint32_t menu_pad = us::frontend::ram::pressed_buttons;
    // Where the test keeps the entering step's successor table and the recorders it names.
    static constexpr uint32_t successor_table = 0x80300000;
    static constexpr uint32_t successor_base = 0x80370000;
    static constexpr uint32_t successor_count = 8;

    ScreenHarness() {
        rom = release_image();
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        put_u32(ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        put_u32(us::ram::setup_repeat_record.addr, menu_pad);
        for (uint32_t k = 0; k < successor_count; k++) {
            put_u32(successor_table + 4 * k, successor_base + 0x10 * k);
            successors_.push_back(std::make_unique<support::RoutineStub>(recomp::fn_addr{successor_base + 0x10 * k}));
            successors_.back()->does([this, k](uint8_t*, recomp_context*) { note("successor " + std::to_string(k)); });
        }
        ev_.entry_effect(entry_);
        exit_.does([this](uint8_t* rdram, recomp_context* c) {
            const uint32_t code = static_cast<uint8_t>(c->r4);
            note("exit " + std::to_string(code));
            recomp::call<void>(rdram, c, fn::call_task_table_entry, code);
            // The screen's task steps no more once it has left.
            recomp::call<void>(rdram, c, fn::set_next_step, fn::step_idle);
        });
    }

    void note(const std::string& what) { events.push_back(what + "@" + std::to_string(frame)); }
    // Notes each call of a neighbour as "name@frame".
    void note_calls(support::RoutineStub& stub, const std::string& name) { ev_.note(stub, name, false); }

    // The image the screens load from, built once.
    static const support::RomBuilder& release_image() {
        static const support::RomBuilder image = synthetic_image::release_a();
        return image;
    }
    // The fixture's own data in a section: a table the image leaves empty, or one the image
    // writes, written with the image's values. A value that differs from the image's is refused
    // (naming the place and its builder): such a table is a named change, `change_image`.
    void put_section_bytes(uint32_t number, uint32_t vram, const std::vector<uint8_t>& bytes) {
        if (changing_) {
            SectionBootTest::put_section_bytes(number, vram, bytes);
            return;
        }
        synthetic_image::release_a_map().add(rom, "the screen fixture's own table",
                                             [&](support::RomBuilder&) { SectionBootTest::put_section_bytes(number, vram, bytes); });
    }
    void put_section_u32(uint32_t number, uint32_t vram, uint32_t value) {
        put_section_bytes(number, vram,
                          {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }
    // A named change of tables the image writes, made by `change` through the writers above: the
    // image's map refuses it (naming it and the place) where it writes a byte no builder writes.
    template <class Change>
    void change_image(const char* name, Change&& change) {
        changing_ = true;
        struct changing {
            bool& flag;
            ~changing() { flag = false; }
        } during{changing_};
        synthetic_image::release_a_map().apply(rom, name, [&](support::RomBuilder&) { change(); });
    }

    // Loads a scene group through its loader: one overlay arrives per frame, from the image with
    // the fixture's data.
    void load_group(const us::routine_id& loader, std::initializer_list<uint32_t> group_sections) {
        for (uint32_t n : group_sections) {
            ASSERT_LE(us::section(n).rom_end, rom.bytes().size()) << "the image ends before section " << n;
        }
        install_rom();
        // The data variant stays the game's start's, the first (the game state's word as the
        // start cleared it), so the loaders run the image's variant patches and copy its first
        // data blocks over sections 58, 59 and 60, as in the whole game.
        put_u32(ram::scene_group_word.addr, 0);
        run(loader);
        for (size_t i = 0; i <= group_sections.size(); i++) {
            run(fn::run_fe_tasks);
        }
    }
    // Scene group S (sections 41, 42 and 43) as the front end loads it.
    void load_group_s() { load_group(fn::load_scene_group_s, {41, 42, 43}); }
    // Scene group V (section 47 with the shared sections 48 and 58) as the front end loads it.
    void load_group_v() { load_group(fn::load_scene_group_v, {47, 48, 58}); }
    // A screen's handler table in its section's data, in the order of the menu input codes.
    void put_handlers(uint32_t section, uint32_t table, std::initializer_list<us::routine_id> handlers) {
        uint32_t at = table;
        for (const us::routine_id& h : handlers) {
            put_section_u32(section, at, h.addr.vram);
            at += 4;
        }
    }

    // Enters a screen the way a go-to step does, runs its entry wait and entry effect, and
    // returns the screen's task.
    uint32_t enter(const us::routine_id& entry, int entry_frames = 6, int effect_frames = 40) {
        frame = 0;
        screen_task = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, screen_task);
        run(fn::call_with_task_object, entry, successor_table);
        frames(entry_frames + effect_frames);
        return screen_task;
    }
    // Enters a screen and runs frames until its task reaches `frame_step` (the entry effect done;
    // a set-up that doubles the front end's durations doubles that wait too). A screen entered
    // before and still up is ended first.
    uint32_t enter_until(const us::routine_id& entry, const us::routine_id& frame_step, int limit = 400) {
        if (screen_task != 0) {
            put_u32(ram::current_task.addr, screen_task);
            run(fn::end_current_task);
            frames(1);
        }
        enter(entry, 0, 0);
        for (int i = 0; i < limit && u32(screen_task + 0x0C) != frame_step.addr.vram; i++) {
            frames(1);
        }
        EXPECT_EQ(u32(screen_task + 0x0C), frame_step.addr.vram) << "the screen's frame step runs";
        return screen_task;
    }
    // Runs frames; the pad halfword is pressed in the last one. Flag words A start every frame
    // clear, as the front end's root step leaves them.
    void frames(int n, uint16_t pad = 0) {
        for (int i = 0; i < n; i++) {
            frame++;
            put_u16(menu_pad, i == n - 1 ? pad : 0);
            put_u32(ram::fe_flags_a.addr, 0);
            put_u32(ram::fe_flags_a.addr + 4, 0);
            run(fn::run_fe_tasks);
        }
    }
    void press(uint16_t pad) { frames(1, pad); }
    // One frame with the first two controllers' buttons; the sounds it requested.
    std::vector<uint32_t> press_both(uint16_t first, uint16_t second) {
        constexpr uint32_t second_pad = menu_pad + 28;
        support::SoundRequestLog sounds(fn::request_sound);
        put_u16(second_pad, second);
        press(first);
        put_u16(second_pad, 0);
        return sounds.ids();
    }

    // The screen's sprites run by the front end's own sprite interpreter: the sprite records as a
    // boot leaves them (none with a motion record yet), the scripts a new motion record starts with
    // (one end command each; `as` knows both end commands), and the sprite task the screen asks
    // the road's stub for made for real under the current task.
    void use_real_sprite_tasks(ScriptAssembler& as, ScreenRoadStubs& road) {
        run(us::engine::fn::reset_all_sprites);
        as.emit(ram::default_command_script, fn::cmd_end_command_script);
        as.emit(ram::default_motion_script, fn::cmd_end_motion_script);
        road.sprites.does([](uint8_t* mem, recomp_context* c) {
            c->r2 = recomp::call<uint32_t>(mem, c, fn::create_sprite_task_under, recomp::load_u32(mem, ram::current_task.addr),
                                           static_cast<uint32_t>(c->r4));
        });
    }
    // The front-end kernel's own build of a routine, for a stub that notes calls and passes them on.
    static recomp_func_t* kernel_build(const us::routine_id& id) {
        for (const us::routine_entry& e : us::section_routines(us::front_end_kernel_section)) {
            if (e.vram == id.addr.vram) {
                return e.func;
            }
        }
        return nullptr;
    }
    // The sprite whose task steps at `step` and whose motion parameter's low byte is `index` (any
    // index when negative), or 0.
    uint32_t sprite_stepping(const us::routine_id& step, int index = -1) {
        for (uint32_t i = 0; i < us::ram::sprite_pool.count; i++) {
            const uint32_t s = us::ram::sprite_pool.address_of(i);
            const uint32_t m = u32(s + 0x38);
            if (m < 0x80000000u || m >= 0x80800000u) {
                continue;
            }
            const uint32_t t = u32(m + 0x04);
            if (t >= 0x80000000u && t < 0x80800000u && u32(t + 0x0C) == step.addr.vram &&
                (index < 0 || u8(m + 0x21) == index)) {
                return s;
            }
        }
        return 0;
    }

    ScreenEvents ev_;
    int& frame = ev_.frame;
    std::vector<std::string>& events = ev_.list;
    uint32_t screen_task = 0;
    support::RoutineStub entry_{fn::begin_screen_entry};
    support::RoutineStub exit_{fn::begin_screen_exit};
    std::vector<std::unique_ptr<support::RoutineStub>> successors_;
    bool changing_ = false;
};

} // namespace us_test
