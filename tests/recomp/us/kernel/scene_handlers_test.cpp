/*
 * Drives the top-level scene handlers one frame at a time and checks the order of the routines
 * they call and the scene they leave behind. Most neighbours are stubs writing a name to one
 * shared log, while the scene state routines stay real, so a handler's move to another phase or
 * scene shows directly in guest memory. Tests set the level bytes, run a handler, then take the
 * log entries added since the last look. State carries over between runs within a test, so each
 * case writes the levels and inputs it depends on.
 */
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/pak_save_state.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace kram = us::kernel::ram;

constexpr uint32_t gs = us::game_state_addr;
// Each level takes two bytes, an index and then a done flag, so level `l` starts at `levels + 2 *
// l`. Level 0 is the scene and level 1 its phase.
constexpr uint32_t levels = gs + 0x2E;
using names = std::vector<std::string>;

// The scene state routines are the real ones; every other neighbour records its call.
class SceneHandlers : public us_test::GameTest {
protected:
    SceneHandlers() {
        put_u32(us::ram::game_state_pointer.addr, gs);
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
                 {fn::reset_clip_windows, "clip"},
                 {fn::clear_text_slots, "texts"},
                 {fn::queue_file_list, "list"},
                 {fn::load_overlay_17, "ovl17"},
                 {fn::load_overlay_19, "ovl19"},
                 {fn::load_overlays_22_26, "ovl22"},
                 {fn::reset_scene_objects, "objects"},
                 {fn::init_front_end_state, "fe state"},
                 {us::expansion::fn::build_framebuffer_plane_list, "texrect init"},
                 {fn::init_sound_system, "sound"},
                 {fn::init_rumble_paks, "rumble"},
                 {fn::load_save_file_from_pak, "load"},
                 {fn::load_all_save_items, "items"},
                 {fn::set_display_resolution, "resolution"},
                 {fn::load_overlay_21, "ovl21"},
                 {fn::init_fe_task_pool, "task pool"},
                 {fn::reset_front_end_world, "fe world"},
                 {fn::run_fe_tasks, "tasks"},
                 {fn::osViSetSpecialFeatures, "features"},
                 {fn::dma_rom_to_ram, "dma"},
                 {fn::step_intro_cutscene, "elements"},
                 {fn::run_attract_state, "attract"},
                 {fn::run_match_world_scene, "match world"},
                 {fn::bzero, "bzero"},
                 {fn::set_text_slot, "text slot"},
                 {fn::clear_front_end_group_bits, "group bits"},
                 {fn::start_intro_cutscene, "fe display"},
                 {fn::reset_element_pool, "element pool"},
                 {recomp::fn_addr{kram::boot_overlay_slot}, "boot overlay"},
                 {fn::opening_scene_init, "ovl15 entry"},
                 {fn::opening_scene_step, "ovl15 step"},
             }) {
            // The map holds addresses of stubs owned by the log, which lets a test look up the
            // arguments of a call by its logged name.
            stubs[name] = &log.add(routine, name);
        }
        // Under the MIPS calling convention r4 carries the first argument, here the port, and r2
        // the result. Answering 1 makes a probed port distinguishable from a skipped one, whose
        // status is 0.
        init_pak.does([this](uint8_t*, recomp_context* ctx) {
            init_ports.push_back(static_cast<uint32_t>(ctx->r4));
            ctx->r2 = 1;
        });
        // The answer is picked by the lowest bit of the port, so `check_answers` holds the results
        // for ports 0 and 1.
        check.does([this](uint8_t*, recomp_context* ctx) {
            ctx->r2 = check_answers[static_cast<uint32_t>(ctx->r4) & 1];
        });
        // With 0 as the default answer, a test that expects "texrect init" has to override it with
        // 1 first.
        texrect.returns(0);
    }
    uint8_t level(uint32_t l) const { return u8(levels + 2 * l); }
    void set_level(uint32_t l, uint8_t index, uint8_t flag) {
        put_u8(levels + 2 * l, index);
        put_u8(levels + 2 * l + 1, flag);
    }
    // Hands out the entries logged since the previous call and moves the mark past them. Calling
    // it and ignoring the result discards what earlier steps logged.
    names take_log() {
        names out(log.log().begin() + static_cast<ptrdiff_t>(seen), log.log().end());
        seen = log.log().size();
        return out;
    }

    support::CallLog log;
    std::map<std::string, const support::RoutineStub*> stubs;
    size_t seen = 0;
    std::vector<uint32_t> init_ports;
    std::array<int32_t, 2> check_answers{};
    support::RoutineStub init_pak{fn::init_pak};
    support::RoutineStub check{fn::check_save_pak};
    support::RoutineStub texrect{fn::load_texrect_overlay_once};
};

// Each run is one frame and one phase: the first loads lists and overlays, the second makes no
// logged call, and the third starts sound and deals with the paks before moving to scene 1.
TEST_F(SceneHandlers, BootSceneWorksOverThreeFrames) {
    put_u8(gs + 0x11, 1);
    texrect.returns(1);
    run(fn::run_boot_scene);
    EXPECT_EQ(take_log(), (names{"clip", "texts", "list", "list", "list", "ovl17", "ovl19", "ovl22", "objects",
                                 "fe state", "texrect init"}));
    run(fn::run_boot_scene);
    EXPECT_EQ(take_log(), names{});
    EXPECT_EQ(level(1), 2);
    // A non-zero fill proves that the zeros checked below were written by the scene and were not
    // left over from cleared memory.
    fill_rdram(us::pak_save_state::block, 0x55, 8);
    run(fn::run_boot_scene); // the rumble probe answers 0: every port gets init_pak
    // Both pak checks answer 0, so both ports load. The items follow port 0's load and come before
    // port 1's.
    EXPECT_EQ(take_log(), (names{"sound", "rumble", "load", "items", "load"}));
    EXPECT_EQ(init_ports, (std::vector<uint32_t>{0, 1, 2, 3}));
    for (uint32_t p = 0; p < 4; p++) {
        EXPECT_EQ(u32(us::pak_save_state::channel_status.addr + 4 * p), 1u)
            << "the init_pak result as the port's status";
    }
    EXPECT_EQ(u16(us::pak_save_state::block), 0u);
    EXPECT_EQ(u16(0x800C39D2), 1u);
    EXPECT_EQ(u16(us::pak_save_state::note_choices.addr), 0u);
    EXPECT_EQ(u16(0x800C39D6), 3u);
    EXPECT_EQ(level(0), 1) << "next_scene";
    EXPECT_EQ(level(1), 0);

    // Entered again: sound is not started a second time.
    set_level(0, 0, 0);
    for (int frame = 0; frame < 3; frame++) {
        run(fn::run_boot_scene);
    }
    const names again = take_log();
    EXPECT_EQ(std::count(again.begin(), again.end(), "sound"), 0);
    EXPECT_EQ(std::count(again.begin(), again.end(), "texrect init"), 1);
}

TEST_F(SceneHandlers, BootSceneLoadsTheSaveByTheCheckResults) {
    struct load_case {
        int32_t first, second;
        std::vector<uint32_t> loads;
        size_t items;
    };
    // A port is loaded when its check answers 0, 1 or 3, and skipped for 2, 6, 7 or 8. Items
    // depend on port 0 alone: with {2, 0} only port 1 loads and the item count stays 0.
    const load_case cases[] = {
        {0, 0, {0, 1}, 1}, {1, 1, {0, 1}, 1}, {3, 3, {0, 1}, 1}, {2, 2, {}, 0},
        {6, 7, {}, 0},     {8, 2, {}, 0},     {2, 0, {1}, 0},
    };
    support::RoutineStub rumble(fn::init_rumble_paks);
    // One bit per port: 0x5 is binary 0101, so ports 0 and 2 have rumble paks and `init_pak` is
    // called for 1 and 3.
    rumble.returns(0x5);
    std::vector<uint32_t> loads;
    int16_t load_answer = 0;
    // Takes over from the fixture's logging stub for this test, to record the ports and control
    // the result.
    support::RoutineStub load(fn::load_save_file_from_pak, [&](uint8_t*, recomp_context* ctx) {
        loads.push_back(static_cast<uint32_t>(ctx->r4));
        ctx->r2 = load_answer;
    });
    const support::RoutineStub& items = *stubs["items"];
    for (const load_case& c : cases) {
        check_answers = {c.first, c.second};
        init_ports.clear();
        loads.clear();
        const size_t items_before = items.call_count();
        // Entering at phase 2 goes straight to the pak work, without the two frames before it.
        set_level(1, 2, 0);
        run(fn::run_boot_scene);
        EXPECT_EQ(loads, c.loads) << c.first << " " << c.second;
        EXPECT_EQ(items.call_count() - items_before, c.items) << c.first << " " << c.second;
        EXPECT_EQ(init_ports, (std::vector<uint32_t>{1, 3})) << "ports with a rumble pak are skipped";
        EXPECT_EQ(u32(us::pak_save_state::channel_status.addr), 0u);
    }
    // A failed read of port 0's note loads no items.
    load_answer = 4;
    check_answers = {0, 2};
    const size_t items_before = items.call_count();
    set_level(1, 2, 0);
    run(fn::run_boot_scene);
    EXPECT_EQ(items.call_count(), items_before);
}

TEST_F(SceneHandlers, PakManagerWantedByStartOrAPreviousRequest) {
    struct manager_case {
        uint16_t held;
        int32_t previous;
        uint32_t all_unusable;
        bool shown;
    };
    // 0x1000 is the Start button, and 0xEFFF is every other bit, which must not be enough. A
    // previous result of 2 also asks for the manager, while 1 does not. In the fourth case Start
    // is held, but having no usable port wins.
    const manager_case cases[] = {
        {0x1000, 0, 0, true}, {0x0000, 2, 0, true}, {0x0000, 1, 0, false}, {0x1000, 0, 1, false}, {0xEFFF, 0, 0, false},
    };
    support::RoutineStub init(fn::pak_manager_init);
    for (const manager_case& c : cases) {
        init.returns(c.all_unusable);
        set_level(0, 1, 0);
        set_level(1, 0, 0);
        put_u16(gs + 0x3E, c.held);
        put_u32(kram::pak_manager_result.addr, static_cast<uint32_t>(c.previous));
        // The per-port marks are kept in step with the stubbed answer, so the case is consistent
        // whichever of the two the scene reads.
        fill_rdram(kram::pak_unusable.addr, static_cast<uint8_t>(c.all_unusable), 4);
        take_log();
        run(fn::run_pak_manager_scene);
        const names shown = {"resolution", "clip", "texts", "objects", "ovl21", "ovl17", "task pool", "fe world"};
        const names skipped = {"resolution", "clip", "texts", "objects"};
        EXPECT_EQ(take_log(), c.shown ? shown : skipped) << c.held << " " << c.previous;
        // When shown, the scene stays at 1 and its phase goes to 1. When skipped, it moves to
        // scene 11, which resets the phase to 0.
        EXPECT_EQ(level(0), c.shown ? 1 : 11);
        EXPECT_EQ(level(1), c.shown ? 1 : 0);
    }

    // Phase 1: the manager's answer picks the next phase; 2 runs phase 0 again.
    support::RoutineStub frame(fn::step_boot_pak_manager);
    // Answers 0 and 0xFF stay in phase 1, 1 goes on to phase 2 and 2 goes back to phase 0.
    for (auto [answer, next_phase] : {std::pair{0u, 1}, std::pair{1u, 2}, std::pair{2u, 0}, std::pair{0xFFu, 1}}) {
        set_level(0, 1, 0);
        set_level(1, 1, 0);
        put_u16(gs + 0x20, 1);
        frame.returns(answer);
        run(fn::run_pak_manager_scene);
        EXPECT_EQ(level(1), next_phase) << answer;
        EXPECT_EQ(u16(gs + 0x20), 0u);
        // The answer is kept as a signed byte widened to a word, so 0xFF is stored as -1.
        EXPECT_EQ(static_cast<int32_t>(u32(kram::pak_manager_result.addr)), static_cast<int8_t>(answer));
    }
    const auto [list_head, file] = frame.calls().back().args<uint32_t, uint32_t>();
    EXPECT_EQ(list_head, kram::dl_head.addr);
    (void)file;
    // Phase 2 does no more than leave for scene 11, the same scene reached when the manager is
    // skipped.
    set_level(1, 2, 0);
    run(fn::run_pak_manager_scene);
    EXPECT_EQ(level(0), 11);
}

TEST_F(SceneHandlers, HandlersMoveOnWhenTheirWorldIsDone) {
    struct handler_case {
        recomp::fn_addr handler;
        // The level whose done flag the handler watches: 0 for the scene itself, 3 for the
        // requested scene.
        uint32_t done_level;
        names not_done, done;
        uint8_t next_scene;
    };
    const handler_case cases[] = {
        {fn::run_scene_boot_overlay, 0, {"resolution", "boot overlay"},
         {"resolution", "boot overlay", "features", "dma"}, 9},
        {fn::run_scene_fe_tasks, 0, {"elements", "tasks"}, {"elements", "tasks"}, 7},
        {fn::run_scene_title_sequence, 0, {"attract"}, {"attract", "dma", "texts"}, 2},
        {fn::run_scene_match_world, 3, {"match world"}, {"match world", "dma"}, 2},
        {fn::run_scene_boot_overlay_b, 0, {"boot overlay"}, {"boot overlay"}, 9},
        {fn::run_scene_wait_step, 3, {}, {"dma"}, 2},
    };
    for (const handler_case& c : cases) {
        for (bool is_done : {false, true}) {
            set_level(0, 6, 0);
            set_level(3, 4, 0);
            // The index is rewritten with the value it already had, so the two runs of a case
            // differ only in the flag. Without the flag, scene 6 must stay current.
            set_level(c.done_level, c.done_level == 0 ? 6 : 4, is_done ? 1 : 0);
            // Written again before each run, so a handler that changes this halfword cannot affect
            // the next case.
            put_u16(gs + 0x2A, 9);
            take_log();
            run(c.handler);
            EXPECT_EQ(take_log(), is_done ? c.done : c.not_done) << c.handler.vram << " " << is_done;
            EXPECT_EQ(level(0), is_done ? c.next_scene : 6) << c.handler.vram;
        }
    }
    EXPECT_EQ(u8(gs + 0x39), 1) << "the title sequence marks itself";

    set_level(0, 4, 0);
    run(fn::run_scene_advance);
    EXPECT_EQ(level(0), 5);
    run(fn::run_scene_reenter);
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), 20u);
    put_u16(gs + 0x2A, 9);
    take_log();
    run(fn::run_scene_reset_elements);
    EXPECT_EQ(take_log(), (names{"element pool", "dma"}));
    EXPECT_EQ(level(0), 2);
    EXPECT_EQ(u16(gs + 0x2A), 0u);
}

TEST_F(SceneHandlers, BootOverlaysLoadIntoTheirSlots) {
    support::RoutineStub dma(fn::dma_rom_to_ram);
    dma.does([this](uint8_t*, recomp_context* ctx) {
        // The busy mark is 0 again by the time the loads return, so it can be seen only from
        // inside the copy.
        EXPECT_EQ(u8(kram::overlay_dma_busy.addr), 1) << "busy during the copy";
        ctx->r2 = 0;
    });
    put_u16(gs + 0x22, 7);
    run(fn::load_boot_overlay_13);
    run(fn::load_boot_overlay_14);
    ASSERT_EQ(dma.call_count(), 2u);
    EXPECT_EQ(dma.calls()[0].arg(0), 0x2CB900u);
    EXPECT_EQ(dma.calls()[0].arg(1), 0x801B00B0u);
    // The third argument is a length, end minus start: 0x9FA0 bytes here and 0x2C60 for the second
    // overlay, whose ROM range begins where this one ends.
    EXPECT_EQ(dma.calls()[0].arg(2), 0x2D58A0u - 0x2CB900u);
    EXPECT_EQ(dma.calls()[1].arg(0), 0x2D58A0u);
    EXPECT_EQ(dma.calls()[1].arg(2), 0x2D8500u - 0x2D58A0u);
    EXPECT_EQ(u8(kram::overlay_dma_busy.addr), 0);
    EXPECT_EQ(u16(gs + 0x22), 0u);
}

TEST_F(SceneHandlers, OverlayFifteenThenTheFrontEndStart) {
    set_level(0, 9, 0);
    put_u8(kram::no_controller_flag.addr, 1);
    // A stale count shows that loading the overlay resets it, which the wait further down relies
    // on.
    put_u8(kram::overlay_15_frames.addr, 7);
    run(fn::run_scene_load_overlay_15);
    EXPECT_EQ(take_log(), (names{"dma", "bzero", "ovl15 entry", "text slot"}));
    EXPECT_EQ(stubs["bzero"]->calls()[0].arg(0), ::us::kernel::ram::intro_timer.addr);
    EXPECT_EQ(stubs["bzero"]->calls()[0].arg(1), 48u);
    EXPECT_EQ(u8(kram::overlay_15_frames.addr), 0);
    EXPECT_EQ(level(0), 10);

    run(fn::run_scene_overlay_15);
    EXPECT_EQ(take_log(), names{"ovl15 step"});
    // Level 3's done flag ends the overlay's stepping. From here the same handler counts frames
    // toward the front end, and "ovl15 step" is no longer logged.
    set_level(3, 0, 1);
    // Six frames: the first clears the group bits and loads overlays, four make no logged call,
    // and the sixth starts the front end and moves to scene 3. The frame count ends at 6.
    const names expected[] = {{"group bits", "ovl21", "ovl17"}, {}, {}, {}, {}, {"fe display", "task pool", "fe world"}};
    for (const names& frame : expected) {
        ASSERT_EQ(level(0), 10);
        run(fn::run_scene_overlay_15);
        EXPECT_EQ(take_log(), frame);
    }
    EXPECT_EQ(level(0), 3);
    EXPECT_EQ(u8(kram::overlay_15_frames.addr), 6);
}

TEST_F(SceneHandlers, PakManagerOnlyWithSomeUsablePort) {
    support::RoutineStub no_paks(fn::query_controller_status);
    // One byte per port, written as a single word. The result is 1 only with all four marked:
    // 0x01010100 leaves the last port usable and gives 0.
    for (auto [marks, all] : {std::pair{0x01010101u, 1u}, std::pair{0x01010100u, 0u}, std::pair{0u, 0u}}) {
        put_u32(kram::pak_unusable.addr, marks);
        EXPECT_EQ(run<uint32_t>(fn::pak_manager_init), all);
    }
}

} // namespace
