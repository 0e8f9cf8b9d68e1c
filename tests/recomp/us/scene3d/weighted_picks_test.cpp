/*
 * Checks the weighted choice over a two-level table and the pickers that select a table and a
 * factor for it. WeightedPicks writes tables into emulated memory and holds a plain reference that
 * the routine must agree with on random input. Pickers then stubs the choice, so that its result
 * encodes the table and factor it was given, and the tests set scene, event and team state to see
 * which pair comes out.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t outer_at = 0x80310000;
constexpr uint32_t inner_at = 0x80311000; // list k at + 0x100 k

// In memory a weight of -1 ends the list, so a test list cannot use it as a real weight.
struct inner_entry {
    uint32_t value;
    int32_t weight;
};
// A repeat count passes over the whole list that many times; -1 in its place ends the table.
struct outer_entry {
    std::vector<inner_entry> list;
    int32_t repeats;
};

class WeightedPicks : public us_test::GameTest {
protected:
    void write_table(uint32_t outer, const std::vector<outer_entry>& table) {
        for (uint32_t k = 0; k < table.size(); k++) {
            // Each list has 0x100 bytes, room for 32 entries of 8 bytes including the end marker.
            // The last term is 0 for outer_at.
            const uint32_t inner = inner_at + 0x100 * k + (outer & 0xF000);
            put_u32(outer + 8 * k, inner);
            put_u32(outer + 8 * k + 4, static_cast<uint32_t>(table[k].repeats));
            for (uint32_t j = 0; j < table[k].list.size(); j++) {
                put_u32(inner + 8 * j, table[k].list[j].value);
                put_u32(inner + 8 * j + 4, static_cast<uint32_t>(table[k].list[j].weight));
            }
            // Only the weight word of the end marker is written; the value word keeps what was
            // there.
            put_u32(inner + 8 * table[k].list.size() + 4, 0xFFFFFFFF);
        }
        put_u32(outer + 8 * table.size() + 4, 0xFFFFFFFF);
    }
    // A weighted choice written plainly: every (entry, repeat, item) as one slice of the total.
    static uint32_t reference(const std::vector<outer_entry>& table, int32_t draw, uint32_t factor) {
        if (table.empty()) {
            return 0;
        }
        std::vector<std::pair<uint32_t, uint32_t>> slices; // value, width
        // Unsigned sums wrap like 32-bit registers, so negative weights lower the total.
        uint32_t total = 0;
        for (const outer_entry& e : table) {
            uint32_t weights = 0;
            for (const inner_entry& i : e.list) {
                weights += static_cast<uint32_t>(i.weight);
            }
            total += static_cast<uint32_t>(e.repeats) * factor * weights;
            for (int32_t rep = 0; rep < e.repeats; rep++) {
                for (const inner_entry& i : e.list) {
                    slices.emplace_back(i.value, factor * static_cast<uint32_t>(i.weight));
                }
            }
        }
        // Covers a factor of 0, repeats of 0 and weights that cancel out, and keeps zero from
        // being the divisor below.
        if (total == 0) {
            return 0;
        }
        // The remainder takes the sign of the draw: -13 with a total of 10 gives -3.
        const int32_t r = draw % static_cast<int32_t>(total);
        int32_t end = 0;
        for (const auto& [value, width] : slices) {
            end += static_cast<int32_t>(width);
            // A slice owns the values below its end, so a draw equal to an end goes to a later
            // slice. A negative r lies below even an end of 0, so it can choose a leading value of
            // weight 0.
            if (r < end) {
                return value;
            }
        }
        return 0;
    }
};

TEST_F(WeightedPicks, TheChoiceMatchesAWeightedReference) {
    // The worked cases: {A: 2, B: 3} once.
    write_table(outer_at, {{{{0xA, 2}, {0xB, 3}}, 1}});
    // Factor 2 makes the total 10 with A ending at 4, so 7 falls to B. Factor 3 makes it 15 with A
    // ending at 6: 7 is still B, while 5 is A.
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 7, 2), 0xBu);
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 7, 3), 0xBu);
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 5, 3), 0xAu);
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, -13, 2), 0xAu) << "a negative draw takes the first value";

    // The fixed seed gives the same tables on each run, so a failing trial number can be repeated.
    std::mt19937 random(168);
    for (int trial = 0; trial < 300; trial++) {
        std::vector<outer_entry> table(random() % 4);
        for (outer_entry& e : table) {
            // Zero repeats, empty lists and empty tables are wanted: they test the skipping and
            // the zero total.
            e.repeats = static_cast<int32_t>(random() % 3);
            e.list.resize(random() % 4);
            for (inner_entry& i : e.list) {
                // Some tables carry negative weights (-1 would end the list).
                const auto w = static_cast<int32_t>(random() % 6);
                // Values start at 1, so a result of 0 can only mean that nothing was chosen. In
                // each seventh trial a weight of 1 becomes -3.
                i = {static_cast<uint32_t>(random() % 1000) + 1, trial % 7 == 0 && w == 1 ? -3 : w};
            }
        }
        write_table(outer_at, table);
        const uint32_t factor = random() % 5;
        // The cast turns about half of the random draws negative.
        for (const int32_t draw : {0, 1, 17, 1000, -1, -999, static_cast<int32_t>(random())}) {
            EXPECT_EQ(run(fn::pick_weighted_value, outer_at, draw, factor), reference(table, draw, factor))
                << "trial " << trial << " draw " << draw << " factor " << factor;
        }
    }
}

TEST_F(WeightedPicks, BrokenDrawsAndListsStop) {
    write_table(outer_at, {}); // the first count is -1
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 5, 1), 0u);
    // The first entry adds 3 * 0 and the second 0 * 9, so both ways of adding nothing meet in one
    // table.
    write_table(outer_at, {{{{0xA, 0}, {0xB, 0}}, 3}, {{{0xC, 9}}, 0}}); // a total of 0
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 5, 1), 0u);
    // A total of 2^32 - 1 divides as -1: the console's break for the lowest draw.
    write_table(outer_at, {{{{0xA, -2}, {0xB, 1}}, 1}});
    EXPECT_FATAL(run(fn::pick_weighted_value, outer_at, INT32_MIN, 1), 1,
                 "Encountered break at original vram 0x8003AEB0");
    // 2048 entries of weight 1 with no end marker among them: the routine must give up on the list
    // and name its address, 0x80311000 + 0x2000.
    for (uint32_t i = 0; i < 2048; i++) {
        put_u32(inner_at + 0x2000 + 8 * i + 4, 1);
    }
    // Only the list pointer changes; the repeat count of 1 and the table's end marker stay from
    // the table above.
    put_u32(outer_at, inner_at + 0x2000);
    EXPECT_FATAL(run(fn::pick_weighted_value, outer_at, 3, 1), 1, "pick_weighted_value (0x8003AEB0): the list at 0x80313000");
}

// A repeat count that walks a list without moving towards the draw (weights of 0, or no entries
// at all) for 2^31 passes: the walk ends the program instead of running for hours.
TEST_F(WeightedPicks, RunawayRepeatCountsEnd) {
    // Both tables total 9, so draw 5 belongs to 0xC in the second entry, and the walk must first
    // get through 0x7FFFFFFF passes that add nothing.
    const std::vector<outer_entry> tables[] = {
        {{{{0xA, 0}, {0xB, 0}}, 0x7FFFFFFF}, {{{0xC, 9}}, 1}},
        {{{}, 0x7FFFFFFF}, {{{0xC, 9}}, 1}},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table[0].list.size());
        write_table(outer_at, table);
        EXPECT_FATAL(run(fn::pick_weighted_value, outer_at, 5, 1), 1,
                     "pick_weighted_value (0x8003AEB0): the pick table at 0x80310000 walks more than");
    }
    // Counts that stay within the walk choose as before: the zero-weight list passed 1000 times.
    write_table(outer_at, {{{{0xA, 0}, {0xB, 0}}, 1000}, {{{0xC, 9}}, 1}});
    EXPECT_EQ(run(fn::pick_weighted_value, outer_at, 5, 1), 0xCu);
}

// Every picker over the side inputs: pick_weighted_value stands in and reports its table and
// factor through its result.
class Pickers : public WeightedPicks {
protected:
    Pickers() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(ram::display_frame_counter.addr, 1234);
        put_u32(ram::scene_focus_figure.addr, 0x80320000);
        // The focus figure's word at + 0xA8 points to its team record, whose + 0xEA8 word the
        // tests set outside the side event scene.
        put_u32(0x80320000 + 0xA8, 0x80321000);
    }
    support::RoutineStub weighted{fn::pick_weighted_value, [](uint8_t*, recomp_context* c) {
                                      // The low 16 bits of the table address sit above an
                                      // eight-bit factor, so one number shows both. choice()
                                      // builds the expected number the same way.
                                      c->r2 = static_cast<int32_t>((static_cast<uint32_t>(c->r4) & 0xFFFF) << 8 |
                                                                   static_cast<uint32_t>(c->r6));
                                  }};
    static uint32_t choice(uint32_t table, uint32_t factor) { return (table & 0xFFFF) << 8 | factor; }
};

TEST_F(Pickers, EachPickerChoosesItsTableAndFactorBySide) {
    struct State {
        uint8_t scene, event, mode;
        uint32_t team_bit, flip_byte; // the event team's +0xEA8 bit 3; the attack flip byte
    };
    // Selectors: none; side 0; side 1.
    const State none{5, 2, 0, 0, 0};
    // In scene 14 the side is the event team's bit, flipped by 0x10 in the event byte: 0x11 with
    // the bit set gives side 0. In scene 3 with mode 10 it is the opposite of the attacking team's
    // bit, flipped again by the flip byte, so a clear bit gives side 1, and side 0 once flipped.
    const std::vector<std::pair<State, int>> states = {
        {none, -1},
        {{14, 0x22, 10, 1, 0}, -1},  // a pending event in the side event scene
        {{14, 0x00, 0, 0, 0}, 0},    {{14, 0x10, 0, 0, 0}, 1},  {{14, 0x01, 0, 1, 0}, 1},
        {{14, 0x11, 0, 1, 0}, 0},    {{3, 2, 10, 1, 0}, 0},     {{3, 2, 10, 0, 0}, 1},
        {{3, 2, 10, 0, 1}, 0},
    };
    struct Picker {
        us::routine_id routine;
        uint32_t tables[3], factors[3]; // default, side 0, side 1
    };
    const uint32_t plain = ram::pick_table_plain, s0 = ram::pick_table_side_0, s1 = ram::pick_table_side_1;
    // The first four change only the factor with the side, the table pickers only the table; b and
    // b2 swap the two side tables of a and a2.
    const Picker pickers[] = {
        {fn::pick_variant_2_6, {plain, plain, plain}, {4, 2, 6}},
        {fn::pick_variant_3_5, {plain, plain, plain}, {4, 3, 5}},
        {fn::pick_variant_5_3, {plain, plain, plain}, {4, 5, 3}},
        {fn::pick_variant_6_2, {plain, plain, plain}, {4, 6, 2}},
        {fn::pick_variant_table_a, {plain, s0, s1}, {3, 3, 3}},
        {fn::pick_variant_table_a2, {plain, s0, s1}, {3, 3, 3}},
        {fn::pick_variant_table_b, {plain, s1, s0}, {3, 3, 3}},
        {fn::pick_variant_table_b2, {plain, s1, s0}, {3, 3, 3}},
        {fn::pick_variant_plain, {plain, plain, plain}, {3, 3, 3}},
    };
    for (const auto& [state, side] : states) {
        put_u8(ram::scene_number.addr, state.scene);
        put_u8(ram::side_event_byte.addr, state.event);
        put_u8(ram::match_scene_mode.addr, state.mode);
        put_u8(ram::own_goal_flag.addr, static_cast<uint8_t>(state.flip_byte));
        // The low four bits of the event byte index the team records, and only 0 and 1 have one. A
        // clear bit is written as 0xFFFFFFF7, with the other 31 bits set, to show that bit 3 alone
        // counts.
        if ((state.event & 0xF) < 2) {
            put_u32(ram::team_records.addr + 4584 * (state.event & 0xFu) + 0xEA8,
                    state.team_bit != 0 ? 0x8 : 0xFFFFFFF7);
        }
        put_u32(0x80321000 + 0xEA8, state.team_bit != 0 ? 0x8 : 0); // the attacking figure's team
        for (const Picker& p : pickers) {
            // Side -1 means no side and lands on the default at index 0.
            const size_t at = static_cast<size_t>(side + 1);
            EXPECT_EQ(run(p.routine), choice(p.tables[at], p.factors[at]))
                << p.routine << " scene " << int{state.scene} << " event " << int{state.event};
            EXPECT_EQ(weighted.calls().back().arg(1), 1234u) << "the frame counter is the draw";
        }
        const bool pending = (state.event & 0x22) != 0;
        // This picker ignores the side: scene 14 looks at bits 1 and 5 of the event byte, other
        // scenes at whether the mode is 10.
        const uint32_t five_six = state.scene == 14 ? (pending ? 6 : 5) : (state.mode == 10 ? 5 : 6);
        EXPECT_EQ(run(fn::pick_variant_5_6), choice(plain, five_six));
    }
    put_u8(ram::side_event_byte.addr, 0x04);
    put_u8(ram::scene_number.addr, 14);
    // Team index 4 has no record.
    EXPECT_FATAL(run(fn::pick_variant_2_6), 1, "pick_variant_2_6");
}

TEST_F(Pickers, ConditionAndPatchedPickers) {
    // Conditions 0 and 2 have their own tables. Condition 3 shares the table of the remaining
    // values but has factor 4, and 200 shows that a large byte falls to the default.
    const std::pair<uint8_t, uint32_t> conditions[] = {
        {0, choice(ram::pick_table_condition_0, 4)},     {1, choice(ram::pick_table_condition_other, 3)},
        {2, choice(ram::pick_table_condition_2, 4)},     {3, choice(ram::pick_table_condition_other, 4)},
        {200, choice(ram::pick_table_condition_other, 3)},
    };
    for (const auto& [condition, expected] : conditions) {
        put_u8(ram::match_condition.addr, condition);
        EXPECT_EQ(run(fn::pick_variant_by_condition), expected) << int{condition};
    }
    struct Case {
        uint8_t scene, mode, flip;
        uint32_t a_list, b_list; // 0: no pick
    };
    // The attacking team's bit is clear, so the attack bit is 1 with the flip byte 0.
    for (const Case c : {Case{22, 10, 0, 0, 0}, Case{3, 0, 0, ram::patched_list_plain, ram::patched_list_plain},
                         Case{3, 10, 0, ram::patched_list_attack_1, ram::patched_list_attack_0},
                         Case{3, 10, 1, ram::patched_list_attack_0, ram::patched_list_attack_1}}) {
        put_u8(ram::scene_number.addr, c.scene);
        put_u8(ram::match_scene_mode.addr, c.mode);
        put_u8(ram::own_goal_flag.addr, c.flip);
        for (const auto& [routine, list] : {std::pair{fn::pick_variant_patched_a, c.a_list},
                                            std::pair{fn::pick_variant_patched_b, c.b_list}}) {
            // These pickers write the chosen list's address into the table's first word before the
            // pick. The preset value shows whether they did: scene 22 must return 0 and leave it
            // alone.
            put_u32(ram::pick_table_patched, 0x11111111);
            EXPECT_EQ(run(routine), list == 0 ? 0 : choice(ram::pick_table_patched, 1)) << routine;
            EXPECT_EQ(u32(ram::pick_table_patched), list == 0 ? 0x11111111 : list) << routine;
        }
    }
}

} // namespace
