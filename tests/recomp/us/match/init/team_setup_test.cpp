// The team and figure set-up: the per-side match fields with the level byte and the trailing flag,
// figure activation by scene and fitness, model numbering and the skip flag, stamina, the score
// adjustment, the lateral and order lists against std::stable_sort references and the choice
// byte check.
#include <algorithm>
#include <random>
#include <vector>

#include "init_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace init_test {
namespace {

// Seeds console memory with sides, players, formation slots and figures, runs one set-up routine,
// then reads back the fields it left. MatchTeamSetup supplies the writers for formation and
// line-up data, and MatchFigureSetup builds on it with a complete legal line-up and stubs for the
// calls that figure set-up makes. Fields are often filled with wrong values first, so a field the
// routine fails to write shows up. The ordering tests draw random input from fixed seeds and
// compare the result with a reference computed here, so a failing trial repeats on the next run.
constexpr uint32_t control_setup = us::match::ram::control_layout.addr;
constexpr uint32_t level_option = us::engine::ram::computer_level_option.addr;
constexpr uint32_t setup_flags = us::scene3d::ram::engine_flag_half.addr;
constexpr uint32_t model_counter = us::scene3d::ram::model_instance_counter.addr;
constexpr uint32_t model_pool = us::scene3d::ram::model_instances;
constexpr uint32_t role_table = us::match::ram::side_player_positions.addr;
constexpr uint32_t outfield_model_word = us::frontend::ram::short_model_word.addr;
constexpr uint32_t role_masks = us::match::ram::line_position_bits.addr;
constexpr uint32_t position_masks = us::match::ram::position_code_masks.addr;

class MatchTeamSetup : public InitTest {
protected:
    // Formation row `row` slot i of the side: {z base, x, role byte, position code}.
    void slot_record(uint32_t side, uint32_t row, uint32_t i, int16_t x, uint8_t role, uint8_t code) {
        // The record is a view onto memory, so these assignments write straight to the side's
        // formation table. A row takes effect only when the side's formation index selects it.
        const us::position_record p(rdram, team(side).formation_entry(row, i), "test");
        p.formation_x() = x;
        p.flags() = role;
        p.position_index() = code;
    }
    // Maps a pitch slot to a squad index; the figure tests expect indices 0 to 21 to be accepted
    // and 22 to be refused.
    void lineup(uint32_t side, uint32_t slot, uint8_t player) { team(side).order(slot) = player; }
};

TEST_F(MatchTeamSetup, MatchStateLevelByteAndTrailingFlag) {
    RoutineStub block{fn::reset_team_block_ec8};
    // 7 differs from the fixed level 2 in the table below, so each expected byte shows whether it
    // came from this option.
    put_u8(level_option, 7);
    struct level_case {
        uint8_t setup;
        uint8_t side0;
        uint8_t side1;
    };
    // Setup 8 gives both sides the option's level, 0 and 3 give it to side 1 only, and 4 and 7
    // give both sides level 2.
    for (const level_case c : {level_case{8, 7, 7}, {3, 2, 7}, {0, 2, 7}, {4, 2, 2}, {7, 2, 2}}) {
        put_u8(control_setup, c.setup);
        run(fn::init_team_match_state);
        EXPECT_EQ(team(0).level(), c.side0) << int(c.setup);
        EXPECT_EQ(team(1).level(), c.side1) << int(c.setup);
        // Control lists are 10 bytes apart and indexed by the setup byte, so setup 3 points 30
        // bytes into each side's table.
        EXPECT_EQ(team(0).control_list(), us::match::ram::control_lists_side0 + 10 * c.setup);
        EXPECT_EQ(team(1).control_list(), us::match::ram::control_lists_side1 + 10 * c.setup);
    }
    // Five runs, with one block reset per side in each.
    EXPECT_EQ(block.call_count(), 10u);
    struct goal_case {
        uint16_t goals0;
        uint16_t goals1;
        bool trailing0;
        bool trailing1;
    };
    // Only a deficit of one or two goals counts as trailing: 0:2 marks side 0 and 3:1 marks side
    // 1, but 0:3 and 4:0 mark nobody.
    for (const goal_case c : {goal_case{0, 1, true, false}, {0, 2, true, false}, {0, 3, false, false}, {2, 2, false, false},
                              {3, 1, false, true}, {4, 0, false, false}}) {
        team(0).goals() = c.goals0;
        team(1).goals() = c.goals1;
        // Every bit is set beforehand to prove the word is replaced and not merged. At 0:2, side 0
        // must end with exactly 0x600000 and side 1 with 0x400000.
        team(0).flags_ea4() = 0xFFFFFFFF;
        run(fn::init_team_match_state);
        EXPECT_EQ(team(0).flags_ea4(), 0x400000u | (c.trailing0 ? 0x200000u : 0u)) << c.goals0 << ":" << c.goals1;
        EXPECT_EQ(team(1).flags_ea4(), 0x400000u | (c.trailing1 ? 0x200000u : 0u)) << c.goals0 << ":" << c.goals1;
    }
    // Side 0 plays towards +z: its own goal line is -509.
    EXPECT_EQ(team(0).reference_z(), -509);
    // This line lies 100 units infield of the goal line. The cast matters because the halfword is
    // read unsigned: -409 would otherwise appear as 65127.
    EXPECT_EQ(int16_t(u16(team(0).addr() + 0xE92)), -409);
    EXPECT_EQ(team(1).reference_z(), 509);
    EXPECT_EQ(int16_t(u16(team(1).addr() + 0xE92)), 409);
    put_u8(control_setup, 9);
    EXPECT_FATAL(run(fn::init_team_match_state), 1, "init_team_match_state");
}

// Starts with every figure inactive and unmarked, so any activation seen afterwards comes from the
// routine under test.
class MatchFigureSetup : public MatchTeamSetup {
protected:
    MatchFigureSetup() {
        for (uint32_t s = 0; s < us::sides; s++) {
            // Must name the same row that slot_record fills below, or the routine would read
            // formation data the fixture never wrote.
            team(s).formation_index() = 2;
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                fig(s, i).active() = 0;
                fig(s, i).flags_c8() = 0;
                // The line-up runs backwards, slot 0 holding player 21 and slot 10 player 11, so
                // code that confuses a slot with a player index gives a visibly wrong result.
                lineup(s, i, static_cast<uint8_t>(21 - i));
                slot_record(s, 2, i, 0, static_cast<uint8_t>(i % 4), 0);
            }
        }
        // In scene 4 the player's fitness bytes are ignored, so all figures activate unless a test
        // picks another scene.
        put_u8(scene_byte, 4);
    }
    // The fraction is deliberately close to 38: the expected strength of 37 shows that the result
    // is truncated and not rounded.
    RoutineStub percent{fn::map_percent_to_value, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 37.9f; }};
    RoutineStub instance{fn::setup_model_instance};
};

TEST_F(MatchFigureSetup, BindsPlayersSlotsAndNumberedModels) {
    // The player in slot 5 has index 16, so this byte must reach figure 5 as its body size, not
    // figure 16 or player 5.
    player(0, 21 - 5).byte(0x2D) = 30;
    team(0).designated_slot_4() = 4;
    put_u32(outfield_model_word, 2);
    team(1).match_word() |= 0x200;
    run(fn::init_team_figures_from_players);
    EXPECT_EQ(u16(model_counter), 22);
    for (uint32_t s = 0; s < us::sides; s++) {
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f = fig(s, i);
            SCOPED_TRACE(testing::Message() << "side " << s << " slot " << i);
            EXPECT_EQ(f.player(), MatchState::member(s, 21 - i));
            // A formation row is 66 bytes, eleven slots of 6 bytes. Row 2, slot 3 therefore lies
            // 132 + 18 bytes past the table's start at 0x7F4.
            EXPECT_EQ(f.position_record(), team(s).addr() + 0x7F4 + 66 * 2 + 6 * i);
            EXPECT_EQ(f.shoulder_strength(), 37);
            EXPECT_EQ(f.active(), 1);
            // Model records are 256 bytes and numbered across both sides, so side 1's slot 0 takes
            // record 11.
            EXPECT_EQ(f.model(), model_pool + 256 * (11 * s + i));
            EXPECT_EQ(u32(f.model() + 0x80), 167u);
            // Roles are stored by player index, 22 bytes per side. Slot 3 on side 0 holds player
            // 18, so its role 3 lands at byte 18.
            EXPECT_EQ(u8(role_table + 22 * s + 21 - i), i % 4);
        }
    }
    EXPECT_FLOAT_EQ(fig(0, 5).body_size(), 13.0f);
    // {instance, side, player index, flags}: the keeper's model flag 4, the others' word, side 1's bit 0x200.
    const auto& calls = instance.calls();
    // Calls come in side order, then slot order: call 0 is side 0's keeper, call 11 is side 1's
    // keeper and call 12 is side 1's first outfield figure.
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls[0].arg(0), model_pool);
    EXPECT_EQ(calls[0].arg(2), 21u);
    EXPECT_EQ(calls[0].arg(3), 0x20000004u);
    EXPECT_EQ(calls[1].arg(3), 0x20000002u);
    EXPECT_EQ(calls[11].arg(1), 1u);
    EXPECT_EQ(calls[11].arg(3), 0x20000005u);
    // Built from 0x20000000, the outfield word 2, and 1 for side 1's match word bit.
    EXPECT_EQ(calls[12].arg(3), 0x20000003u);
    EXPECT_EQ(model_of(fig(0, 4)).flags() & 0x3000, 0x1000u) << "the captain's band";

    // With the skip flag the figures are numbered but their models are not set up; the flag clears.
    put_u16(setup_flags, 0x3);
    run(fn::init_team_figures_from_players);
    EXPECT_EQ(instance.call_count(), 22u);
    EXPECT_EQ(u16(setup_flags), 0x2);
    EXPECT_EQ(u16(model_counter), 22);
}

TEST_F(MatchFigureSetup, FitnessScenesAndAbsentSides) {
    struct fitness {
        uint32_t slot;
        uint8_t bits_3a;
        uint8_t byte_3c;
        uint8_t byte_3d;
        bool marked;
        bool active;
    };
    // A byte_3c of 95 still activates but 96 does not, though both are marked. Bits 0x08, 0x80 and
    // 0x30 in bits_3a, or a nonzero byte_3d, prevent both the mark and activation, while 0x10
    // alone does no harm.
    const fitness cases[] = {
        {1, 0x00, 0x40, 0, true, true},  {2, 0x00, 96, 0, true, false},  {3, 0x30, 0x40, 0, false, false},
        {4, 0x08, 0x40, 0, false, false}, {5, 0x80, 0x40, 0, false, false}, {6, 0x00, 0x40, 1, false, false},
        {7, 0x10, 95, 0, true, true},
    };
    for (const uint8_t scene : {3, 13, 15, 4}) {
        for (const fitness& c : cases) {
            const us::team_player p = player(0, 21 - c.slot);
            p.unavailable_bits() = c.bits_3a;
            p.level_byte() = c.byte_3c;
            p.marks() = c.byte_3d;
            // Each scene needs a fresh start: a figure left active by the previous pass would hide
            // one that this pass should have left off.
            fig(0, c.slot).active() = 0;
            fig(0, c.slot).flags_c8() = 0;
        }
        put_u8(scene_byte, scene);
        run(fn::init_team_figures_from_players);
        const bool tested = scene != 4;
        for (const fitness& c : cases) {
            SCOPED_TRACE(testing::Message() << "scene " << int(scene) << " slot " << c.slot);
            // The condition groups as (!tested || c.active), so a scene without the fitness test
            // expects 1 for every case.
            EXPECT_EQ(fig(0, c.slot).active(), !tested || c.active ? 1 : 0);
            EXPECT_EQ((fig(0, c.slot).flags_c8() & 0x800000) != 0, tested && c.marked);
        }
    }
    // The scene loop left side 1 active, so it is switched off here to show that scene 17 does not
    // switch it on.
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        fig(1, i).active() = 0;
    }
    put_u8(scene_byte, 17);
    run(fn::init_team_figures_from_players);
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        EXPECT_EQ(fig(1, i).active(), 0) << "scene 17 leaves side 1 off, slot " << i;
        EXPECT_EQ(fig(0, i).active(), 1);
    }
    // Practice mode 4 with drill 1 or 2 keeps side 1's slots 9 and 10 off.
    put_u8(scene_byte, 4);
    match.mode(4);
    put_u8(us::match::ram::practice_drill.addr, 2);
    run(fn::init_team_figures_from_players);
    EXPECT_EQ(fig(1, 8).active(), 1);
    EXPECT_EQ(fig(1, 9).active(), 0);
    EXPECT_EQ(fig(1, 10).active(), 0);
}

TEST_F(MatchFigureSetup, BadLineUpsAndFormationRowsEndTheProgram) {
    lineup(1, 6, 22);
    EXPECT_FATAL(run(fn::init_team_figures_from_players), 1, "init_team_figures_from_players");
    // Restores a valid index, so the second failure can come only from formation row 17.
    lineup(1, 6, 3);
    team(0).formation_index() = 17;
    EXPECT_FATAL(run(fn::init_team_figures_from_players), 1, "init_team_figures_from_players");
}

TEST_F(MatchTeamSetup, StaminaFromTheStaminaRating) {
    // (rating + 1) x 64000000 / 13 in the console's 32-bit signed product, the quotient truncated.
    const auto expected = [](uint8_t rating) {
        // The product is formed unsigned because signed overflow is undefined in C++, then
        // reinterpreted as signed before dividing. For 255, 256 x 64000000 wraps to -795869184,
        // which gives -61220706.
        return static_cast<int32_t>(static_cast<uint32_t>(rating + 1) * 64000000u) / 13;
    };
    // 30 still fits a signed word. 66 and 67 sit either side of the 32-bit wrap: 66 gives a
    // negative product and 67 a small positive one.
    const uint8_t ratings[] = {0, 12, 30, 66, 67, 255};
    for (uint32_t s = 0; s < us::sides; s++) {
        for (uint32_t k = 0; k < us::squad_members; k++) {
            const us::team_player p = player(s, k);
            // The offset by side gives the same player index different ratings on the two sides,
            // which exposes a mix-up between them.
            p.byte(0x39) = ratings[(k + s) % 6];
            // This value must be copied to byte 0x48, while the 9s written below must be cleared.
            p.byte(0x38) = static_cast<uint8_t>(k + 1);
            p.byte(0x44) = 9;
            put_u16(p.addr() + 0x46, 9);
        }
    }
    run(fn::reset_team_player_bytes);
    EXPECT_EQ(player(0, 0).stamina(), 4923076);
    EXPECT_EQ(player(0, 1).stamina(), 64000000);
    EXPECT_EQ(expected(255), -61220706);
    for (uint32_t s = 0; s < us::sides; s++) {
        for (uint32_t k = 0; k < us::squad_members; k++) {
            const us::team_player p = player(s, k);
            EXPECT_EQ(p.stamina(), expected(ratings[(k + s) % 6])) << s << "/" << k;
            EXPECT_EQ(p.byte(0x44), 0);
            EXPECT_EQ(u16(p.addr() + 0x46), 0);
            EXPECT_EQ(p.byte(0x48), k + 1);
        }
    }
}

TEST_F(MatchTeamSetup, TeamByteFollowsTheScore) {
    struct score_case {
        uint16_t own;
        uint16_t other;
        uint8_t old;
        uint32_t bound;
        uint32_t draw;
        uint8_t expected;
    };
    // The byte falls when leading and rises when trailing, by a base plus a random draw, and is
    // held within 0 to 255. At 3:0, 100 - (50 + 29) = 21; at 0:2, 100 + (30 + 29) = 159. At 5:0,
    // 40 - 50 stops at 0, and at 1:7, 230 + 35 stops at 255.
    const score_case cases[] = {
        {3, 0, 100, 30, 29, 21},  {5, 0, 40, 30, 0, 0},     {2, 0, 100, 25, 24, 41}, {1, 0, 100, 20, 3, 77},
        {1, 1, 100, 0, 0, 100},   {0, 1, 100, 20, 19, 139}, {0, 2, 100, 30, 29, 159}, {0, 3, 100, 35, 34, 169},
        {1, 7, 230, 35, 0, 255},  {0, 1, 20, 20, 0, 40},
    };
    for (const score_case& c : cases) {
        team(0).goals() = c.own;
        team(1).goals() = c.other;
        team(0).chance() = c.old;
        // Checks the bound the routine asks for and returns the case's draw, often the largest
        // allowed, so the arithmetic is exact. A level score must not ask for a draw.
        RoutineStub below{fn::get_random_below, [&](uint8_t*, recomp_context* ctx) {
                              EXPECT_EQ(static_cast<uint32_t>(ctx->r4), c.bound);
                              recomp::write_result(ctx, c.draw);
                          }};
        run(fn::adjust_team_byte_0a_by_score, team(0).addr());
        EXPECT_EQ(team(0).chance(), c.expected) << c.own << ":" << c.other;
        EXPECT_EQ(below.call_count(), c.bound == 0 ? 0u : 1u);
    }
}

struct keyed {
    uint32_t index;
    float key;
};
// Equal keys keep their insertion order. The tests insert by ascending slot, so a tie goes to the
// lower slot.
std::vector<keyed> stable_sorted(std::vector<keyed> v) {
    std::stable_sort(v.begin(), v.end(), [](const keyed& a, const keyed& b) { return a.key < b.key; });
    return v;
}

TEST_F(MatchTeamSetup, LateralOrdersMatchAStableSort) {
    std::mt19937 random(154);
    for (int trial = 0; trial < 40; trial++) {
        std::vector<keyed> defenders[2], wide[2], others[2];
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                // 0x41 has low bits 1, so it counts as role 1 for the defender test although the
                // whole byte is not 1.
                const uint8_t role = static_cast<uint8_t>(random() % 6 == 0 ? 0x41 : random() % 4);
                const uint8_t code = static_cast<uint8_t>(random() % 6);
                // Few distinct values, so ties are common.
                const auto x = static_cast<int16_t>(static_cast<int32_t>(random() % 5) * 40 - 80);
                const us::position_record p(rdram, MatchState::position(s, i), "test");
                p.formation_x() = x;
                p.flags() = role;
                p.position_index() = code;
                const bool on = random() % 5 != 0;
                fig(s, i).active() = on ? 1 : 0;
                fig(s, i).set_piece_slot() = 0xEE;
                // Only this list requires an active figure; the two lists below take inactive ones
                // as well.
                if (on && (role & 3) == 1 && code != 1 && code != 4) {
                    defenders[s].push_back({i, float(x)});
                }
                if (role == 3) {
                    wide[s].push_back({i, float(x)});
                }
                if (role != 0 && role != 3) {
                    others[s].push_back({i, float(x)});
                }
            }
        }
        run(fn::compute_lateral_orders);
        for (uint32_t s = 0; s < us::sides; s++) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " side " << s);
            const std::vector<keyed> d = stable_sorted(defenders[s]);
            // The depth is the smallest x among the qualifying defenders, or 0 when the side has
            // none.
            EXPECT_EQ(team(s).reference_depth(), d.empty() ? 0 : int16_t(d[0].key));
            const std::vector<keyed> w = stable_sorted(wide[s]);
            const std::vector<keyed> o = stable_sorted(others[s]);
            for (uint32_t k = 0; k < w.size(); k++) {
                EXPECT_EQ(fig(s, w[k].index).set_piece_slot(), k);
            }
            for (uint32_t k = 0; k < o.size(); k++) {
                // Numbering continues from the role 3 group: with three of those, the first of the
                // others gets 3. Since the field starts as 0xEE, a skipped figure fails.
                EXPECT_EQ(fig(s, o[k].index).set_piece_slot(), w.size() + k);
            }
        }
    }
}

TEST_F(MatchTeamSetup, OrderListsMatchAStableSort) {
    // Role masks by role and position masks by position code, as the overlay's tables hold them.
    for (uint32_t k = 0; k < 4; k++) {
        // One bit per index makes the expected masks easy to compute below: role 2 becomes bit
        // value 4.
        put_u16(role_masks + 2 * k, static_cast<uint16_t>(1u << k));
    }
    for (uint32_t k = 0; k < 11; k++) {
        put_u16(position_masks + 2 * k, static_cast<uint16_t>(1u << k));
    }
    std::mt19937 random(1540);
    for (int trial = 0; trial < 40; trial++) {
        const us::team_record t = team(0);
        std::vector<keyed> entries;
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f = fig(0, i);
            f.flags_c0() = 0;
            f.flags_f2() = 0;
            const us::position_record p(rdram, f.position_record(), "test");
            p.flags() = static_cast<uint8_t>(random() % 4);
            p.position_index() = static_cast<uint8_t>(random() % 11);
            const us::team_player pl(rdram, f.player(), "test");
            pl.byte(0x26) = static_cast<uint8_t>(60 + random() % 4);
            pl.byte(0x33) = static_cast<uint8_t>(random() % 16);
            put_u16(pl.addr() + 0x08, static_cast<uint16_t>(random() % 2048));
            if (i > 0) {
                // Subtracting from 99 turns an ascending sort into highest rating first: 63 gives
                // key 36, ahead of 60 with key 39. Slot 0 is left out because it never takes a
                // sorted place.
                entries.push_back({i, float(99 - int32_t{pl.byte(0x26)})});
            }
        }
        const uint8_t e43 = static_cast<uint8_t>(random() % 11);
        const uint8_t e44 = static_cast<uint8_t>(random() % 11);
        // Forces the two chosen slots to coincide in at least a third of the trials, since that
        // changes how many sorted entries fit.
        const uint8_t e45 = random() % 3 == 0 ? e44 : static_cast<uint8_t>(random() % 11);
        t.byte(0xE43) = e43;
        t.byte(0xE44) = e44;
        t.byte(0xE45) = e45;
        for (uint32_t k = 0; k < 22; k++) {
            // Covers both 11-byte lists, so an entry that the routine leaves unwritten can be told
            // from a written 0.
            t.byte(0xE29 + k) = 0xAA;
        }
        run(fn::build_player_order_lists);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        std::vector<uint8_t> first(11, 0xAA);
        uint32_t n = 0;
        for (const keyed& e : stable_sorted(entries)) {
            if (e.index != e44 && e.index != e45) {
                first[n++] = static_cast<uint8_t>(e.index);
            }
        }
        // With distinct nonzero choices, eight sorted entries fill places 0 to 7 and this fills
        // place 8. When they are equal, a ninth sorted entry keeps that place. If only e44 is 0,
        // the 0 overwrites the ninth entry.
        if (e44 != e45) {
            first[8] = e44;
        }
        first[9] = e45;
        first[10] = 0;
        std::vector<uint8_t> second(11, 0xAA);
        n = 0;
        // The second list keeps the first one's order without zeros and e43, which moves to place
        // 9. A place that nothing fills stays 0xAA in the expectation too.
        for (const uint8_t b : first) {
            if (b != 0 && b != e43) {
                second[n++] = b;
            }
        }
        second[9] = e43;
        second[10] = 0;
        for (uint32_t k = 0; k < 11; k++) {
            EXPECT_EQ(t.byte(0xE29 + k), first[k]) << "first list " << k;
            EXPECT_EQ(t.byte(0xE34 + k), second[k]) << "second list " << k;
        }
        // Slot 0 carries this bit whatever its position code and mask say, so it is checked apart
        // from the others.
        EXPECT_NE(fig(0, 0).flags_c0() & 0x1000000, 0u);
        for (uint32_t i = 1; i < us::pitch_slots; i++) {
            const us::match_figure f = fig(0, i);
            const us::position_record p(rdram, f.position_record(), "test");
            const us::team_player pl(rdram, f.player(), "test");
            // The two flags have opposite senses: this one is set when the role's bit is missing
            // from the player's mask, the next when the position's bit is present. Role 2 with
            // mask 0x3 sets it, since 4 & 3 is 0.
            EXPECT_EQ((f.flags_f2() & 4) != 0, ((1u << (p.flags() & 3)) & pl.byte(0x33)) == 0) << i;
            EXPECT_EQ((f.flags_c0() & 0x1000000) != 0, ((1u << p.position_index()) & u16(pl.addr() + 8)) != 0) << i;
        }
    }
}

TEST_F(MatchTeamSetup, ChoiceByteMustBeOneOfTheTeamsSix) {
    RoutineStub block{fn::reset_team_block_ec8};
    struct choice_case {
        uint8_t choice;
        bool kept;
    };
    // 0 is kept although it is not among the six values, 5 and 9 are kept because they are, and 7
    // and 200 are rejected.
    for (const choice_case c : {choice_case{0, true}, {5, true}, {9, true}, {7, false}, {200, false}}) {
        const us::team_record t = team(1);
        const uint8_t allowed[] = {1, 5, 3, 9, 2, 4};
        for (uint32_t k = 0; k < 6; k++) {
            t.strategy_value(k) = allowed[k];
        }
        t.tactic_code() = c.choice;
        t.byte(0x05) = 8;
        t.tactic_slot() = 1;
        // Bit 0x10000 is cleared in either case, but 0x2000 survives only when the choice is kept.
        // The match word likewise loses 0x40 only on rejection.
        t.flags_ea4() = 0x12000;
        t.match_word() = 0x41;
        // The stub counts across all cases, so each case compares against the count before its own
        // run.
        const size_t before = block.call_count();
        run(fn::check_team_choice_byte, t.addr());
        EXPECT_EQ(t.byte(0x05), 0);
        EXPECT_EQ(t.tactic_code(), c.kept ? c.choice : 0) << int(c.choice);
        EXPECT_EQ(t.tactic_slot(), c.kept ? 1 : 0xFF);
        EXPECT_EQ(t.flags_ea4(), c.kept ? 0x2000u : 0u);
        EXPECT_EQ(t.match_word(), c.kept ? 0x41u : 0x1u);
        EXPECT_EQ(block.call_count() - before, c.kept ? 0u : 1u);
    }
}

TEST_F(MatchTeamSetup, BallRestsOnItsSpot) {
    const us::match_ball b = ball();
    // The fields are given nonzero values first, so the zeros expected below must come from the
    // reset.
    b.kick_type() = 4;
    b.state() = 2;
    b.holder() = addr(0, 3);
    b.possessor() = addr(0, 3);
    b.flags_b() = 0xFF;
    put_u32(b.addr() + 0x10C, 5);
    run(fn::reset_match_ball_state);
    EXPECT_EQ(b.kick_type(), 0);
    EXPECT_EQ(b.state(), 0);
    EXPECT_EQ(b.holder(), 0u);
    EXPECT_EQ(b.possessor(), 0u);
    EXPECT_EQ(b.flags_b(), 0u);
    EXPECT_EQ(b.flags_a(), 128u);
    EXPECT_EQ(u32(b.addr() + 0x10C), 0u);
    // A quarter turn, minus pi / 2, in radians.
    EXPECT_FLOAT_EQ(f32(b.addr() + 0x58), -1.5707964f);
    EXPECT_FLOAT_EQ(b.pos_y(), 1.4f);
}

} // namespace
} // namespace init_test
