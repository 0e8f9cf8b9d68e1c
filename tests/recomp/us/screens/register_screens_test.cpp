// The set-up and frame steps of the player register's password entry and player pick screens:
// the set-up's calls in order around each screen's own state, and the frame step calling the
// handler its table names for the frame's menu code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace s48 = us::screens::s48;
namespace efn = us::engine::fn;
namespace ffn = us::frontend::fn;
namespace sfn = us::frontend::shared::fn;
using support::RoutineStub;
using Log = std::vector<std::string>;

// Runs the real set-up, entry and frame routines with the routines they call replaced by stubs
// that append a name to one shared log. Comparing the whole log with the expected one catches a
// missing step, an extra step and a wrong order alike. Tests add stubs for the calls that matter
// to them, with arguments where these differ between screens.
class RegisterScreens : public us_test::GameTest {
protected:
    RegisterScreens() {
        // The real sections go in first, so the stubs made below end up over their routines.
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s29::section));
        for (const auto& [id, name] : std::vector<std::pair<const us::routine_id*, const char*>>{
                 {&efn::reset_side0_setup, "side0"},
                 {&efn::clear_byte_8013087f_if_equal, "take 8013087e"},
                 {&efn::set_front_end_flag_08, "flag 08"},
                 {&sfn::reset_draw_states_0_4, "draw states"},
                 {&sfn::setup_screen_layer_0, "layer 0"},
                 {&sfn::setup_screen_layers_3_4, "layers 3-4"},
                 {&sfn::setup_screen_layers_1_2, "layers 1-2"},
                 {&efn::finish_screen_entry_effect, "finish entry"},
                 {&sfn::scroll_screen_layers_3_4, "scroll 3-4"},
                 {&sfn::update_screen_layers_1_2, "update 1-2"},
                 {&s48::fn::clear_once_bits, "clear once bits"},
                 {&s29::fn::init_password_entry_state, "password state"},
             }) {
            // Copied into a string that the lambda keeps by value, because the stub is called long
            // after the loop variables are gone.
            const std::string what = name;
            stubs.push_back(std::make_unique<RoutineStub>(id->addr, [this, what](uint8_t*, recomp_context*) { log.push_back(what); }));
        }
    }
    // Logs the name followed by the first args argument registers. Only r4 to r6 are collected, so
    // args must be at most 3. The cast to 32 bits drops the sign extension of an address, so it
    // prints as the same unsigned number that to_string gives for the uint32_t constants in the
    // expected logs.
    void with_args(const us::routine_id& id, const std::string& name, int args) {
        stubs.push_back(std::make_unique<RoutineStub>(id.addr, [this, name, args](uint8_t*, recomp_context* ctx) {
            std::string line = name;
            const uint64_t regs[] = {ctx->r4, ctx->r5, ctx->r6};
            for (int i = 0; i < args; i++)
                line += " " + std::to_string(static_cast<uint32_t>(regs[i]));
            log.push_back(line);
        }));
    }
    // Holds each stub by pointer, so it stays at its place while the vector grows and lasts until
    // the fixture ends.
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    Log log;
};

TEST_F(RegisterScreens, SetUpStepsInOrder) {
    with_args(efn::reset_front_end_screen, "screen", 1);
    with_args(ffn::set_input_repeat, "repeat", 3);
    with_args(ffn::create_sprite_task, "sprites", 1);
    with_args(efn::begin_screen_entry, "entry", 2);
    // Builds the log both screens must leave. They differ in the screen record, the last two
    // repeat numbers, the step that prepares their own state, the sprite tree and the frame step
    // handed to the entry effect; the order of the steps is the same.
    const auto road = [](uint32_t record, const std::string& repeat, const std::string& state, uint32_t tree,
                         uint32_t frame) {
        return Log{"side0",   "screen " + std::to_string(record), "repeat 3840 " + repeat, "take 8013087e", state,
                   "flag 08", "sprites " + std::to_string(tree), "draw states", "layer 0", "layers 3-4", "layers 1-2",
                   "finish entry", "entry " + std::to_string(frame) + " 40"};
    };
    run(s29::fn::setup_password_entry);
    EXPECT_EQ(log, road(::us::screens::s29::ram::password_screen_record, "4 2", "password state", ::us::screens::s29::ram::password_sprite_tree, ::us::screens::s29::fn::password_entry_frame.addr.vram));
    // The stubs go on appending to the same log, so it is emptied before each further run.
    log.clear();
    // Both bytes start at 0, so the 1 and the 3 checked below must have been written by the set-up
    // of the pick screen. The password screen is not checked for them.
    put_u8(us::kernel::ram::match_mode.addr, 0);
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 0);
    run(s29::fn::setup_player_pick);
    EXPECT_EQ(log, road(::us::screens::s29::ram::pick_screen_record, "18 4", "clear once bits", ::us::screens::s29::ram::pick_sprite_tree, ::us::screens::s29::fn::player_pick_frame.addr.vram));
    EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
}

// The edit-team player screen, the code grid and the team table on the same road, with the
// steps each adds: the squad plates before its state and the sprite blocks before its sprites,
// the team table's jingle on path 3 before the entry effect.
TEST_F(RegisterScreens, GroupRSetUpsAddTheirStepsToTheRoad) {
    // The code grid and the team table belong to section 27, which the fixture does not install.
    // It has to be in place before the stubs for its state routines are made.
    us::install_routines(us::section_routines(27));
    with_args(efn::reset_front_end_screen, "screen", 1);
    with_args(ffn::set_input_repeat, "repeat", 3);
    with_args(ffn::create_sprite_task, "sprites", 1);
    with_args(efn::begin_screen_entry, "entry", 2);
    with_args(sfn::reset_squad_plates, "plates", 1);
    with_args(sfn::spawn_sprite_block_chain, "blocks", 1);
    for (const auto& [id, name] : std::vector<std::pair<const us::routine_id*, const char*>>{
             {&s29::fn::init_edit_team_player_state, "edit state"},
             {&us::screens::s27::fn::func_802A91A8_ovl_3B7DB0, "grid state"},
             {&us::screens::s27::fn::team_table_init, "table state"},
             {&ffn::request_sound_2306_once, "jingle"},
         }) {
        const std::string what = name;
        stubs.push_back(std::make_unique<RoutineStub>(id->addr, [this, what](uint8_t*, recomp_context*) { log.push_back(what); }));
    }
    const auto n = [](uint32_t v) { return std::to_string(v); };
    // One set-up may appear with two paths. For the edit screen path 4 changes nothing but the
    // sprite tree, from the edit tree to the browse tree. For the team table path 3 adds the
    // jingle between the layers and the end of the entry effect, and path 0 goes without it.
    struct Case {
        const us::routine_id* setup;
        uint8_t path;
        Log want;
    } cases[] = {
        {&s29::fn::setup_edit_team_player_screen, 0,
         {"side0", "screen " + n(::us::screens::s29::ram::edit_screen_record), "repeat 3840 4 2", "take 8013087e", "plates 3", "edit state", "flag 08", "blocks 8",
          "sprites " + n(::us::screens::s29::ram::edit_sprite_tree), "draw states", "layer 0", "layers 3-4", "layers 1-2", "finish entry", "entry " + n(::us::screens::s29::fn::edit_team_player_frame.addr.vram) + " 40"}},
        {&s29::fn::setup_edit_team_player_screen, 4,
         {"side0", "screen " + n(::us::screens::s29::ram::edit_screen_record), "repeat 3840 4 2", "take 8013087e", "plates 3", "edit state", "flag 08", "blocks 8",
          "sprites " + n(::us::screens::s29::ram::browse_sprite_tree), "draw states", "layer 0", "layers 3-4", "layers 1-2", "finish entry", "entry " + n(::us::screens::s29::fn::edit_team_player_frame.addr.vram) + " 40"}},
        {&us::screens::s27::fn::code_grid_setup, 0,
         {"side0", "screen " + n(0x802B0CD8), "repeat 3840 18 4", "take 8013087e", "grid state", "flag 08", "sprites " + n(0x802B0FB8),
          "draw states", "layer 0", "layers 3-4", "layers 1-2", "finish entry", "entry " + n(0x802A902C) + " 40"}},
        {&us::screens::s27::fn::team_table_setup, 3,
         {"side0", "screen " + n(0x802B45E0), "repeat 3840 18 2", "take 8013087e", "table state", "flag 08", "sprites " + n(0x802B48A8),
          "draw states", "layer 0", "layers 3-4", "layers 1-2", "jingle", "finish entry", "entry " + n(0x802AA0A0) + " 40"}},
        {&us::screens::s27::fn::team_table_setup, 0,
         {"side0", "screen " + n(0x802B45E0), "repeat 3840 18 2", "take 8013087e", "table state", "flag 08", "sprites " + n(0x802B48A8),
          "draw states", "layer 0", "layers 3-4", "layers 1-2", "finish entry", "entry " + n(0x802AA0A0) + " 40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setup->name << " path " << int(c.path));
        // The set-up reads the path while it runs, so it is written first; each case sets its own
        // and takes nothing over from the one before.
        put_u8(s48::ram::group_r_path.addr, c.path);
        log.clear();
        run(*c.setup);
        EXPECT_EQ(log, c.want);
    }
}

TEST_F(RegisterScreens, FrameStepRunsTheHandlerOfTheMenuCode) {
    constexpr uint32_t pad = us::frontend::ram::pressed_buttons, handlers = 0x80370000;
    // The frame step finds the buttons through this pointer, so pointing it at pad lets the test
    // set them with a single halfword.
    put_u32(us::ram::setup_repeat_record.addr, pad);
    std::vector<std::string> called;
    std::vector<std::unique_ptr<RoutineStub>> codes;
    // Fifteen stand-alone handlers at made-up addresses 0x10 apart, one for each menu code. Each
    // records its number and the two arguments it was given, which shows both which handler ran
    // and what reached it.
    for (uint32_t k = 0; k < 15; k++) {
        codes.push_back(std::make_unique<RoutineStub>(recomp::fn_addr{handlers + 0x10 * k}, [&called, k](uint8_t*, recomp_context* ctx) {
            called.push_back("code " + std::to_string(k) + " " + std::to_string(static_cast<uint32_t>(ctx->r4)) + " " +
                             std::to_string(static_cast<uint32_t>(ctx->r5)));
        }));
    }
    struct Screen {
        const us::routine_id& frame;
        uint32_t table;
    } screens[] = {{s29::fn::password_entry_frame, ::us::screens::s29::ram::password_handlers.addr}, {s29::fn::player_pick_frame, ::us::screens::s29::ram::pick_handlers.addr}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.frame.name);
        // Replaces the screen's own handler table, four bytes to an entry, so the code of the
        // frame is all that decides which stub runs.
        for (uint32_t k = 0; k < 15; k++)
            put_u32(s.table + 4 * k, handlers + 0x10 * k);
        // No button at all gives code 14, the last entry, so a handler runs on idle frames too and
        // that entry of the table must be valid.
        for (const auto& [buttons, code] : std::vector<std::pair<uint16_t, uint32_t>>{{0x8000, 0}, {0x4000, 1}, {0, 14}}) {
            log.clear();
            called.clear();
            put_u16(pad, buttons);
            run(s.frame, 0x80380000u, 0x80380100u);
            EXPECT_EQ(log, (Log{"scroll 3-4", "update 1-2"}));
            // Exactly one handler per frame, with both arguments of the frame step passed on
            // unchanged. The layers are logged separately, so this does not fix whether they move
            // before or after the handler.
            EXPECT_EQ(called, (std::vector<std::string>{"code " + std::to_string(code) + " " + std::to_string(0x80380000u) +
                                                        " " + std::to_string(0x80380100u)}));
        }
    }
}

TEST_F(RegisterScreens, EntriesQueueTheirFilesAndWaitSixFrames) {
    // The password entry loads the codec after queueing its lists, while the player pick goes
    // straight to the wait. A codec call there would appear in its log and fail the comparison.
    std::vector<std::pair<const us::routine_id*, const char*>> named = {
        {&s48::fn::queue_file_lists_0_1_13, "lists 0 1 13"},
        {&s48::fn::queue_file_lists_0_13, "lists 0 13"},
        {&ffn::load_overlay_20, "codec"},
    };
    for (const auto& [id, name] : named) {
        const std::string what = name;
        stubs.push_back(std::make_unique<RoutineStub>(id->addr, [this, what](uint8_t*, recomp_context*) { log.push_back(what); }));
    }
    // The wait takes the address of the set-up and a number of frames, so each entry ends by
    // naming the routine that carries on after six frames.
    with_args(ffn::wait_frames_then, "wait", 2);
    run(s29::fn::enter_password_entry);
    EXPECT_EQ(log, (Log{"lists 0 1 13", "codec", "wait " + std::to_string(::us::screens::s29::fn::setup_password_entry.addr.vram) + " 6"}));
    log.clear();
    run(s29::fn::enter_player_pick);
    EXPECT_EQ(log, (Log{"lists 0 13", "wait " + std::to_string(::us::screens::s29::fn::setup_player_pick.addr.vram) + " 6"}));
}

// The edit-team player screen's three entries all load the password codec (register mode builds
// the shown password with it); browse sets its variant first. The code grid and the team table
// queue their files, the team table after its plates are listed and building.
TEST_F(RegisterScreens, GroupREntriesQueueTheirFilesAndTheCodec) {
    us::install_routines(us::section_routines(27));
    for (const auto& [id, name] : std::vector<std::pair<const us::routine_id*, const char*>>{
             {&sfn::load_decoder_and_init_arena, "decoder"},
             {&ffn::queue_frame_entry_1be490, "frame entry"},
             {&us::kernel::fn::queue_file_list_801be480, "list 801be480"},
             {&us::kernel::fn::queue_file_list_801be470_once, "list 801be470"},
             {&s48::fn::queue_file_lists_0_1_3_13, "lists 0 1 3 13"},
             {&s48::fn::queue_file_list_18, "list 18"},
             {&s48::fn::queue_file_lists_0_1_7_2, "lists 0 1 7 2"},
             {&s48::fn::queue_file_lists_0_3_1, "lists 0 3 1"},
             {&ffn::load_overlay_20, "codec"},
             {&sfn::collect_team_plate_codes, "plate list"},
             {&sfn::start_team_plate_loading, "plate task"},
         }) {
        const std::string what = name;
        stubs.push_back(std::make_unique<RoutineStub>(id->addr, [this, what](uint8_t*, recomp_context*) { log.push_back(what); }));
    }
    with_args(ffn::wait_frames_then, "wait", 2);
    with_args(us::gfx2d::fn::set_element_draw_variant, "draw variant", 1);
    // The three edit entries lead to the same set-up after the same wait; what differs is the
    // second step and the path they leave behind.
    const std::string edit_wait = "wait " + std::to_string(::us::screens::s29::fn::setup_edit_team_player_screen.addr.vram) + " 6";
    struct Case {
        const us::routine_id* entry;
        Log want;
        // The path expected after the entry. It is set to 0 before each run, and browse must leave
        // 4, the value with which the set-up picks the browse sprite tree. The other entries must
        // leave the 0 alone.
        uint8_t variant;
    } cases[] = {
        {&s29::fn::enter_edit_player_store, {"decoder", "frame entry", "lists 0 1 3 13", "list 18", "codec", edit_wait}, 0},
        {&s29::fn::enter_edit_player_store_db, {"decoder", "list 801be480", "lists 0 1 3 13", "list 18", "codec", edit_wait}, 0},
        {&s29::fn::enter_edit_player_browse, {"decoder", "list 801be480", "lists 0 1 3 13", "list 18", "codec", edit_wait}, 4},
        {&us::screens::s27::fn::code_grid_entry,
         {"lists 0 1 7 2", "list 801be470", "draw variant 0", "frame entry", "wait " + std::to_string(0x802A8F98u) + " 6"}, 0},
        {&us::screens::s27::fn::team_table_entry, {"plate list", "plate task", "wait " + std::to_string(0x802A9FACu) + " 24"}, 0},
        {&us::screens::s27::fn::team_table_load,
         {"lists 0 3 1", "list 801be470", "draw variant 0", "frame entry", "wait " + std::to_string(0x802A9FF0u) + " 6"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry->name);
        put_u8(s48::ram::group_r_path.addr, 0);
        log.clear();
        run(*c.entry);
        EXPECT_EQ(log, c.want);
        EXPECT_EQ(u8(s48::ram::group_r_path.addr), c.variant);
    }
}

} // namespace
