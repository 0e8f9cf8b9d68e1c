/*
 * Steps the loader that prepares a match and checks, call by call, which routines it runs, what it
 * returns and which state comes next. The state lives in game memory, so a test can either let the
 * loader walk from start to end or write a state number and run just that one. Most work states
 * queue a next state and go through state 6, which waits before moving on. State 5 is repeated,
 * taking one entry from a zero-ended list of stage steps per visit, and does its closing work when
 * it reaches the zero.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::CallLog;
using strings = std::vector<std::string>;

constexpr uint32_t scoreboard_6 = 0x80400000;
constexpr uint32_t scoreboard_0 = 0x80401000;

// Replaces the routines the loader calls by stubs that write their label into one shared log, so
// that the order of calls across all of them can be compared.
class MatchStartLoader : public us_test::GameTest {
protected:
    // Plants the memory the loader reads through pointers, with different values in each place, so
    // that a wrong slot or offset shows in the arguments passed on.
    MatchStartLoader() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        // The expected call lists use these labels, not the routine names, and several differ,
        // such as stage_step for build_stadium_piece.
        const std::pair<us::routine_id, const char*> neighbours[] = {
            {fn::set_audio_thread_priority_normal, "priority"}, {fn::request_sound, "sound"},
            {fn::reset_scene_objects, "reset"},                  {fn::set_base_lod_level, "lod"},
            {fn::select_double_buffering, "double"},             {fn::clear_texture_slots, "slots"},
            {fn::load_overlay_25, "overlay_25"},                 {fn::init_zeroed_arena, "arena"},
            {fn::dma_rom_to_ram, "dma"},                         {fn::load_match_overlays_1_2, "overlays_1_2"},
            {fn::load_overlays_23_24, "overlays_23_24"},         {fn::load_overlays_49_50_51, "overlays_49_50_51"},
            {fn::load_model_file_457, "file_457"},               {fn::load_sine_table, "sine"},
            {fn::reset_grid_state, "grid_reset"},                {fn::setup_large_grid_mesh, "large_grid"},
            {fn::reset_screen_flash, "scoreboard_fade"},         {fn::enable_display_screen_1, "screen_1"},
            {fn::set_display_flag_4, "flag_4"},                  {fn::enable_display_screen_2, "screen_2"},
            {fn::set_display_flag_8, "flag_8"},                  {fn::clear_display_flags_4_8, "clear_4_8"},
            {fn::load_model_file_459, "file_459"},               {fn::load_panorama_tiles, "panorama"},
            {fn::clear_effect_enable_words, "effects"},          {fn::create_band_props, "band_props"},
            {fn::init_screen_particles, "particles"},            {fn::create_instance_props, "instance_props"},
            {fn::reset_draw_grid_modules, "draw_grid"},          {fn::load_stadium_images, "stadium_images"},
            {fn::build_stadium_piece, "stage_step"},        {fn::walk_grid_lists, "walk"},
            {fn::setup_scoreboard_textures, "scoreboard"},       {fn::set_colour_triple_0_rgba16, "colour_a"},
            {fn::set_colour_triple_1_rgba16, "colour_b"},        {fn::set_colour_triple_3_rgba16, "colour_c"},
            {fn::set_fog_colour, "fog"},                         {fn::set_colour_scale, "colour_scale"},
            {fn::set_view_colour, "view_colour"},                {fn::init_lighting_transition, "lighting"},
            {fn::init_flash_cycle, "condition_effects"},         {fn::create_goal_nets, "objects_49"},
            {fn::reset_record_80271c38, "record_49"},            {fn::put_glyph_1590_0_1, "glyph"},
            {fn::select_triple_buffering, "triple"},
        };
        for (const auto& [f, name] : neighbours) {
            stubs[name] = &log.add(f, name);
        }
        // These two also return a value: 7 must arrive as the panorama's argument, and 0x1234 is
        // cut to its low byte, 0x34, on its way to the band props.
        stubs["panorama_number"] = &log.add(fn::select_panorama_number, "panorama_number", 7);
        stubs["attribute"] = &log.add(fn::get_attribute_or_standard, "attribute", 0x1234);
        put_u32(ram::scoreboard_slot_6, scoreboard_6);
        put_u32(ram::texture_slot_table, scoreboard_0);
        put_u16(scoreboard_6 + 0x1E, 0x1111);
        put_u16(scoreboard_0 + 0x1E, 0x2222);
        put_u16(scoreboard_0 + 0xBE, 0x3333);
        // The table is 8 fog entries of 3 words. With 100 + i as contents, entry 6 reads as 118,
        // 119, 120.
        for (uint32_t i = 0; i < 24; i++) {
            put_u32(ram::fog_colour_table + 4 * i, 100 + i);
        }
    }
    uint32_t step() { return run(fn::step_match_start_loader, 100); }
    // Needs a known label and at least one recorded call, because back() on an empty list is
    // undefined.
    const support::RecordedCall& last(const char* name) { return stubs.at(name)->calls().back(); }

    CallLog log;
    // Points at stubs handed out by log, so the pointers are good only as long as log exists.
    std::map<std::string, support::RoutineStub*> stubs;
};

// Walks the whole machine with one venue and condition, then checks the arguments collected on the
// way and that a new walk can begin.
TEST_F(MatchStartLoader, RunsEveryStateToTheEndAndStartsAgain) {
    put_u8(ram::match_venue.addr, 3);
    put_u8(us::kernel::ram::match_condition.addr, 2);
    put_u8(ram::team_records.addr, 21);
    put_u8(0x801A92B4, 42);
    run(fn::reset_match_start_loader);
    // Key 50 is not a state of the loader. It stands for state 5 on the visit that finds the end
    // of the step list, where the calls are quite different.
    const std::map<int, strings> calls = {
        {0, {"priority", "sound", "reset", "lod", "double", "slots"}},
        {1, {"overlay_25", "arena", "dma", "dma", "overlays_1_2", "overlays_23_24", "overlays_49_50_51"}},
        {2, {"file_457"}},
        {3, {"sine", "grid_reset", "large_grid", "scoreboard_fade", "screen_1", "flag_4", "screen_2", "flag_8",
             "clear_4_8", "file_459", "panorama_number", "panorama", "effects"}},
        {4, {"attribute", "attribute", "band_props", "particles", "instance_props", "draw_grid", "stadium_images"}},
        {5, {"stage_step", "walk"}},
        {50, {"scoreboard", "colour_a", "colour_b", "colour_c", "fog", "colour_scale", "view_colour", "view_colour",
              "condition_effects", "objects_49", "record_49", "glyph"}},
        {6, {}},
        {7, {"triple"}},
    };
    // A result of 0 reports that loading has finished; everything else means that the loader must
    // be called again.
    const std::map<int, uint32_t> results = {{0, 5}, {1, 1}, {2, 5}, {3, 5}, {4, 5}, {5, 3}, {50, 3}, {6, 6}, {7, 0}};
    // Venue 3 with condition 2: 19, 130, 4, 124, 125, 116 and no final step.
    const uint32_t steps = 6;
    // State 6 appears as often as the wait lasts: six times after state 0, three times after state
    // 2 and once after the later ones. State 1 goes to state 2 with no wait.
    std::vector<int> expected_states = {0, 6, 6, 6, 6, 6, 6, 1, 2, 6, 6, 6, 3, 6, 4, 6};
    for (uint32_t s = 0; s < steps; s++) {
        expected_states.insert(expected_states.end(), {5, 6});
    }
    expected_states.insert(expected_states.end(), {50, 6, 7});
    std::vector<int> states;
    std::vector<uint32_t> nonzero;
    // The walk needs 31 calls; the limit of 60 ends the test if the loader never reports that it
    // is done.
    for (uint32_t frame = 0; frame < 60; frame++) {
        const int state = static_cast<int>(u32(ram::match_start_state.addr));
        // Has to be worked out before the step, since the step itself moves the index and the
        // state on.
        const bool terminator = state == 5 && u16(ram::stage_step_list.addr + 2 * u32(ram::stage_step_index.addr)) == 0;
        const int key = terminator ? 50 : state;
        const size_t before = log.log().size();
        const uint32_t result = step();
        states.push_back(key);
        // Compares just the part of the log added by this step.
        EXPECT_EQ(strings(log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end()), calls.at(key))
            << "frame " << frame << " state " << key;
        EXPECT_EQ(result, results.at(key)) << "frame " << frame;
        if (result == 0) {
            break;
        }
        nonzero.push_back(result);
    }
    EXPECT_EQ(states, expected_states);
    // The 18 are the 19 visits outside the stage steps less the final one, which returns 0. Each
    // of the 6 stage steps adds a visit to state 5 and one wait, making 30.
    EXPECT_EQ(nonzero.size(), 18 + 2 * steps);
    // The loader puts itself back to state 0, so the next match needs no reset call first.
    EXPECT_EQ(u32(ram::match_start_state.addr), 0u);
    // The neighbours' arguments.
    EXPECT_EQ(last("sound").arg(0), 1u);
    EXPECT_EQ(last("lod").arg(0), 2u);
    EXPECT_EQ((std::vector<uint32_t>{last("arena").arg(0), last("arena").arg(1), last("arena").arg(2)}),
              (std::vector<uint32_t>{us::game_state_addr + 0x2A954, 0x80286C00, 0x10000}));
    const auto& dma = stubs.at("dma")->calls();
    // The two copies made in state 1, each as source, destination and length.
    EXPECT_EQ((std::vector<uint32_t>{dma[0].arg(0), dma[0].arg(1), dma[0].arg(2), dma[1].arg(0), dma[1].arg(1),
                                     dma[1].arg(2)}),
              (std::vector<uint32_t>{0x2D9450, 0x803EB000, 0x7940, 0x4A6D00, ram::overlay_data, 0x2660}));
    const auto& attributes = stubs.at("attribute")->calls();
    // Each lookup gets the team number planted in the first byte of that side's record, then the
    // side, then the same limit or default of 0x40 for both.
    EXPECT_EQ((std::vector<uint32_t>{attributes[0].arg(0), attributes[0].arg(1), attributes[0].arg(2), attributes[1].arg(0),
                                     attributes[1].arg(1), attributes[1].arg(2)}),
              (std::vector<uint32_t>{21, 0, 0x40, 42, 1, 0x40}));
    EXPECT_EQ((std::vector<uint32_t>{last("band_props").arg(0), last("band_props").arg(1)}),
              (std::vector<uint32_t>{0x34, 0x34}));
    EXPECT_EQ(last("panorama").arg(0), 7u);
    EXPECT_EQ(last("particles").arg(0), 2u);
    std::vector<uint32_t> stage_ids;
    for (const auto& c : stubs.at("stage_step")->calls()) {
        EXPECT_EQ(c.arg(1), 0u);
        stage_ids.push_back(c.arg(0));
    }
    // One piece is built per visit, in list order and starting from the first entry, so the index
    // must be back at 0 after the list has been built.
    EXPECT_EQ(stage_ids, (std::vector<uint32_t>{19, 130, 4, 124, 125, 116}));
    EXPECT_EQ(last("scoreboard").arg(0), 3u);
    // These come from the halfwords planted in the two texture slots: the first from slot 6, the
    // other two from different offsets in slot 0.
    EXPECT_EQ((std::vector<uint32_t>{last("colour_a").arg(0), last("colour_b").arg(0), last("colour_c").arg(0)}),
              (std::vector<uint32_t>{0x1111, 0x2222, 0x3333}));
    EXPECT_EQ((std::vector<uint32_t>{last("colour_scale").arg(0), last("colour_scale").arg(1), last("colour_scale").arg(2)}),
              (std::vector<uint32_t>{255, 255, 255}));
    // Words for the other parts: shadow mode 1 for condition 2 without variant.
    EXPECT_EQ(u32(ram::shadow_mode.addr), 1u);
    EXPECT_EQ(u32(ram::match_lighting_word.addr), 0u);
    EXPECT_EQ(u8(us::kernel::ram::overlay_dma_busy.addr), 0u);
    // And again from the start.
    const size_t before = log.log().size();
    EXPECT_EQ(step(), 5u);
    EXPECT_EQ(strings(log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end()), calls.at(0));
}

// Rebuilds the expected list from a table for each mix of venue, mode, variant and condition and
// compares it with the one in memory.
TEST_F(MatchStartLoader, StepListFollowsVenueModeVariantAndCondition) {
    struct Venue {
        int32_t venue_class;
        std::vector<uint32_t> steps;
        uint32_t variant_final;
    };
    // Per venue: the class stored as the colour table row, the steps in the middle of the list,
    // and the closing step used when there is a variant.
    const std::map<uint32_t, Venue> table = {
        {1, {2, {145, 4, 109}, 137}},     {2, {1, {133, 4, 110}, 138}}, {3, {0, {130, 4, 124, 125, 116}, 140}},
        {4, {3, {132, 4, 117}, 143}},     {5, {0, {128, 7, 118}, 139}}, {6, {3, {133, 4, 107}, 134}},
        {7, {0, {128, 4, 113}, 142}},     {8, {1, {145, 4, 122, 123}, 136}}, {9, {1, {131, 7, 112}, 141}},
    };
    // Used for each venue number without an entry of its own, except 255.
    const Venue other{2, {132, 4, 115}, 144};
    // Takes in both neighbours of the known range, 0 and 10, and large values such as 128 and 254
    // that must still fall to the default.
    for (const uint32_t venue : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 128u, 254u, 255u}) {
        for (const uint8_t mode : {0, 5}) {
            for (const int32_t variant : {0, 1, -1}) {
                for (const uint8_t condition : {0, 1, 2, 3}) {
                    std::vector<uint32_t> expected;
                    int32_t venue_class = 0;
                    if (venue == 255) {
                        // This venue has a fixed list and class 0; mode, variant and condition
                        // change nothing in it.
                        expected = {132, 4, 16, 121, 9};
                    } else {
                        const Venue& v = table.count(venue) ? table.at(venue) : other;
                        venue_class = v.venue_class;
                        // The first step depends on the mode alone, for all venues but 255.
                        expected.push_back(mode == 5 ? 16 : 19);
                        expected.insert(expected.end(), v.steps.begin(), v.steps.end());
                        // Any nonzero variant, negative ones too, replaces the condition's closing
                        // step. Without one, condition 0 adds 10, condition 1 adds 13, and from 2
                        // up the list simply ends.
                        if (variant != 0) {
                            expected.push_back(v.variant_final);
                        } else if (condition < 2) {
                            expected.push_back(condition == 0 ? 10 : 13);
                        }
                    }
                    put_u8(us::kernel::ram::match_mode.addr, mode);
                    // The list builder takes the variant from this word, while the tests that run
                    // loader states plant the byte match_variant.
                    put_u32(ram::match_start_variant.addr, static_cast<uint32_t>(variant));
                    put_u8(us::kernel::ram::match_condition.addr, condition);
                    put_u32(ram::stage_step_index.addr, 0);
                    // With no zero in the filling, the reading loop below can stop only at an end
                    // mark that the routine wrote itself.
                    fill_rdram(ram::stage_step_list.addr, 0xEE, 32);
                    // No venue has class 99, so a class of 0 is seen to be written and not just
                    // left over.
                    put_u32(us::gfx2d::ram::colour_table_row.addr, 99);
                    run(fn::build_stage_step_list, venue);
                    std::vector<uint32_t> list;
                    for (uint32_t i = 0; u16(ram::stage_step_list.addr + 2 * i) != 0; i++) {
                        list.push_back(u16(ram::stage_step_list.addr + 2 * i));
                    }
                    const std::string at = "venue " + std::to_string(venue) + " mode " + std::to_string(mode) +
                                           " variant " + std::to_string(variant) + " condition " +
                                           std::to_string(condition);
                    EXPECT_EQ(list, expected) << at;
                    // The longest lists belong to venue 3: with condition 0 they are 19, 130, 4,
                    // 124, 125, 116 and 10, seven entries before the zero.
                    EXPECT_LE(list.size(), 7u) << at;
                    // Building leaves the index on the closing zero, so it equals the number of
                    // entries.
                    EXPECT_EQ(u32(ram::stage_step_index.addr), expected.size()) << at;
                    EXPECT_EQ(static_cast<int32_t>(u32(us::gfx2d::ram::colour_table_row.addr)), venue_class) << at;
                }
            }
        }
    }
}

// Runs the closing visit of state 5 alone and checks the colours, the fog and the extra effect
// chosen for it.
TEST_F(MatchStartLoader, ViewColoursAndFogFollowVariantAndCondition) {
    struct Case {
        int8_t variant;
        uint8_t condition;
        uint32_t colour[3];
        // The label of the call made right after the view colours, or null when no effect is
        // started there.
        const char* then;
        uint32_t fog_entry;
    };
    // Only variant 1 has its own view colour and starts the lighting; 2 and -1 take the colour and
    // effect of their condition. Fog goes by whether there is a variant at all: the entry is the
    // condition, plus 4 for any nonzero variant, so -1 with condition 2 gives 6.
    const Case cases[] = {
        {0, 0, {50, 50, 170}, nullptr, 0},           {0, 1, {50, 50, 50}, nullptr, 1},
        {0, 2, {90, 90, 90}, "condition_effects", 2}, {0, 3, {70, 70, 70}, "condition_effects", 3},
        {1, 0, {110, 80, 80}, "lighting", 4},          {1, 3, {110, 80, 80}, "lighting", 7},
        {2, 1, {50, 50, 50}, nullptr, 5},             {-1, 2, {90, 90, 90}, "condition_effects", 6},
    };
    for (const Case& c : cases) {
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(c.variant));
        put_u8(us::kernel::ram::match_condition.addr, c.condition);
        put_u32(ram::match_start_state.addr, 5);
        put_u32(ram::stage_step_index.addr, 0);
        // A list that begins with its end mark sends state 5 straight to the closing work.
        put_u16(ram::stage_step_list.addr, 0);
        const size_t before = log.log().size();
        EXPECT_EQ(step(), 3u);
        const strings made(log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end());
        const auto& views = stubs.at("view_colour")->calls();
        for (uint32_t v = 0; v < 2; v++) {
            // The log covers earlier cases as well, so the two views of this case are the last two
            // calls, view 0 before view 1.
            const auto& call = views[views.size() - 2 + v];
            EXPECT_EQ((std::vector<uint32_t>{call.arg(0), call.arg(1), call.arg(2), call.arg(3)}),
                      (std::vector<uint32_t>{v, c.colour[0], c.colour[1], c.colour[2]}))
                << int{c.variant} << " " << int{c.condition};
        }
        // Eight calls come first: the scoreboard, three colours, fog, colour scale and two view
        // colours. Index 8 is therefore the effect, or the goal nets when there is none.
        EXPECT_EQ(made.at(8), c.then ? c.then : "objects_49") << int{c.variant} << " " << int{c.condition};
        EXPECT_EQ((std::vector<uint32_t>{last("fog").arg(0), last("fog").arg(1), last("fog").arg(2)}),
                  (std::vector<uint32_t>{100 + 3 * c.fog_entry, 101 + 3 * c.fog_entry, 102 + 3 * c.fog_entry}));
        // The closing visit goes through the wait as well, with state 7 queued behind it.
        EXPECT_EQ((std::vector<uint32_t>{u32(ram::match_start_state.addr), u32(ram::match_start_next_state.addr)}),
                  (std::vector<uint32_t>{6, 7}));
    }
}

// Sets states 4 and 1 directly, in that order, as neither needs what the other leaves behind for
// these checks.
TEST_F(MatchStartLoader, ParticlesAndWordsFollowTheCondition) {
    for (const uint8_t condition : {0, 1, 2, 3}) {
        for (const int8_t variant : {0, 1}) {
            put_u8(us::kernel::ram::match_condition.addr, condition);
            put_u8(ram::match_variant.addr, static_cast<uint8_t>(variant));
            const size_t particles = stubs.at("particles")->call_count();
            put_u32(ram::match_start_state.addr, 4);
            step();
            // An assertion that stops the test, because last() must not be used when no call was
            // recorded. The difference is taken since the count keeps growing over the cases.
            ASSERT_EQ(stubs.at("particles")->call_count() - particles, condition >= 2 ? 1u : 0u);
            if (condition >= 2) {
                // The argument does not rise with the condition: condition 2 gives 2 and condition
                // 3 gives 1.
                EXPECT_EQ(last("particles").arg(0), condition == 2 ? 2u : 1u);
            }
            put_u32(ram::match_start_state.addr, 1);
            step();
            // A variant outweighs the condition and gives 2. Without one, conditions 2 and 3 give
            // 1 and the lower ones 0.
            EXPECT_EQ(u32(ram::shadow_mode.addr), variant ? 2u : (condition >= 2 ? 1u : 0u));
            EXPECT_EQ(u32(ram::match_lighting_word.addr), variant ? 1u : 0u);
        }
    }
}

// State 7 is the last one known. Anything above it, including -1 read as unsigned, returns the
// ordinary 5, so a caller would go on calling without the loader ever moving.
TEST_F(MatchStartLoader, StatesOutsideTheMachineChangeNothing) {
    for (const uint32_t state : {8u, 100u, 0xFFFFFFFFu}) {
        put_u32(ram::match_start_state.addr, state);
        EXPECT_EQ(step(), 5u);
        EXPECT_EQ(u32(ram::match_start_state.addr), state);
    }
    EXPECT_TRUE(log.log().empty());
}

} // namespace
