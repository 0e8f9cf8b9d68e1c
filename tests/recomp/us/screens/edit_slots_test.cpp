// The edit teams' slots of the player register: deleting a slot's player against a model of
// the squads' reference chains, the bad chains that end the program, storing the work player,
// leaving the screen, the slot lookups and the trait roll with scripted draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s29 = us::screens::s29;
namespace s48 = us::screens::s48;
namespace fn = us_test::fn;
using support::RoutineStub;

// Each squad entry is two bytes, the team and the position it refers to, so a squad of 22
// positions takes 44 bytes and the table of 114 teams 5016.
constexpr uint32_t squads = us::ram::squad_table.addr;
constexpr uint32_t work = 0x80130AE8;
constexpr uint32_t teams = 114, positions = 22;

using entry = std::pair<uint32_t, uint32_t>; // {team, position}

// Runs the register's routines on real tables in game memory and stubs the routine that writes a
// player to its slot. A test picks the slot with cursor(), runs a routine, then looks at the squad
// table and at the slot numbers the stub collected.
class EditSlots : public us_test::GameTest {
protected:
    EditSlots() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s29::section));
    }
    // The team is the edit team's own number, 0 to 4. In the squad table the same teams are 109 to
    // 113, so the tests add 109 wherever a squad entry is meant.
    void cursor(uint8_t team, uint8_t slot) {
        put_u8(s29::ram::edit_team_cursor.addr, team);
        put_u8(s29::ram::edit_slot_cursor.addr, slot);
    }
    // Entry {112, 9} lies at 44 * 112 + 2 * 9 = 4946 bytes into the table, its team in the first
    // byte and its position in the second.
    entry ref(entry e) {
        const uint32_t a = squads + 44 * e.first + 2 * e.second;
        return {u8(a), u8(a + 1)};
    }
    void set_ref(entry e, entry to) {
        const uint32_t a = squads + 44 * e.first + 2 * e.second;
        put_u8(a, static_cast<uint8_t>(to.first));
        put_u8(a + 1, static_cast<uint8_t>(to.second));
    }
    // Copies the whole table, so a comparison before and after also catches a write to an entry
    // the test did not name.
    std::vector<uint8_t> table() {
        std::vector<uint8_t> t(teams * 44);
        for (uint32_t i = 0; i < t.size(); i++)
            t[i] = u8(squads + i);
        return t;
    }
    std::vector<uint32_t> stored;
    // The slot arrives in the second argument register as one running number, 22 to a team. The
    // stub also checks that the first argument is the work player, whichever routine made the
    // call.
    RoutineStub store{us::frontend::shared::fn::store_edit_team_player_swapped, [this](uint8_t*, recomp_context* ctx) {
                          EXPECT_EQ(static_cast<uint32_t>(ctx->r4), work);
                          stored.push_back(static_cast<uint32_t>(ctx->r5));
                      }};
};

TEST_F(EditSlots, DeleteTakesTheSlotOutOfItsChainAgainstAModel) {
    // The fixed seed gives the same cycles and the same deletions on every run, so a failing round
    // can be repeated.
    std::mt19937 rng(152176);
    // Cells that may take part in a cycle: 105 teams of 22 positions, 2310 in all. Sixty cycles of
    // at most 6 cells use up to 360, so the index below stays inside the pool.
    std::vector<entry> pool;
    for (uint32_t t = 0; t < teams; t++) {
        if (t < 100 || t >= 109) {
            for (uint32_t p = 0; p < positions; p++)
                pool.push_back({t, p});
        }
    }
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        // Every entry refers to itself, then random closed cycles through teams 0-99 and 109-113.
        std::map<entry, entry> model;
        for (uint32_t t = 0; t < teams; t++)
            for (uint32_t p = 0; p < positions; p++)
                model[{t, p}] = {t, p};
        std::shuffle(pool.begin(), pool.end(), rng);
        size_t at = 0;
        // Each cycle takes the next unused stretch of the shuffled pool, so no cell is in two
        // cycles and every entry keeps exactly one referrer. A length of 1 gives a cell that
        // refers to itself.
        for (int c = 0; c < 60; c++) {
            const size_t len = 1 + rng() % 6;
            for (size_t i = 0; i < len; i++)
                model[pool[at + i]] = pool[at + (i + 1) % len];
            at += len;
        }
        for (const auto& [e, to] : model)
            set_ref(e, to);
        for (int d = 0; d < 40; d++) {
            // The braces fix the order of the two draws, team first and then position, which keeps
            // the sequence repeatable.
            const entry slot{109 + rng() % 5, rng() % positions};
            cursor(static_cast<uint8_t>(slot.first - 109), static_cast<uint8_t>(slot.second));
            // The model: the slot's referrer takes over its reference, the slot refers to itself.
            for (auto& [e, to] : model) {
                // With A referring to the slot and the slot to B, A now refers to B. One hit is
                // enough because an entry has a single referrer, and a slot that refers to itself
                // finds none. The slot's own reference is read here, so it may only be reset after
                // the loop.
                if (to == slot && e != slot) {
                    to = model[slot];
                    break;
                }
            }
            model[slot] = slot;
            // Any value other than 255 would do; it shows that the deletion itself marks the
            // header empty before storing it.
            put_u8(work + 1, 7);
            EXPECT_EQ(run(s29::fn::delete_edit_slot_player), 1u);
            for (const auto& [e, to] : model)
                ASSERT_EQ(ref(e), to) << "entry " << e.first << "/" << e.second;
            EXPECT_EQ(u8(work + 1), 255) << "the slot's header is stored empty";
            // For squad entry {112, 9} the stored number is 3 * 22 + 9 = 75.
            EXPECT_EQ(stored.back(), (slot.first - 109) * 22 + slot.second);
        }
    }
    // A slot that refers to itself leaves the table as it is.
    cursor(3, 9);
    set_ref({112, 9}, {112, 9});
    const std::vector<uint8_t> before = table();
    run(s29::fn::delete_edit_slot_player);
    EXPECT_EQ(table(), before);
}

TEST_F(EditSlots, ASquadChainThatDoesNotCloseEndsTheProgramUnwritten) {
    // With this scope in place EXPECT_FATAL can take a fatal end and check its code and the
    // routine it names, and the loop goes on to the next case.
    support::FatalThrowScope fatal;
    for (uint32_t t = 0; t < teams; t++)
        for (uint32_t p = 0; p < positions; p++)
            set_ref({t, p}, {t, p});
    cursor(0, 4);
    // In the first case the walk goes 109/4, 5/1, 6/2, 5/1 and so on without meeting 109/4 again,
    // so waiting for the slot alone would not end it. Team 114 is the first past the table.
    // Position 22 of team 5 would fall on the same bytes as position 0 of team 6, so it has to be
    // refused by its number.
    struct Case {
        const char* name;
        std::vector<std::pair<entry, entry>> refs;
    } cases[] = {
        {"a loop that misses the slot", {{{109, 4}, {5, 1}}, {{5, 1}, {6, 2}}, {{6, 2}, {5, 1}}}},
        {"a reference past the table", {{{109, 4}, {5, 1}}, {{5, 1}, {114, 0}}}},
        {"a position past the squad", {{{109, 4}, {5, 22}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [e, to] : c.refs)
            set_ref(e, to);
        const std::vector<uint8_t> before = table();
        put_u8(work + 1, 7);
        // The chain has to be checked to its end before anything is written: the table, the work
        // header and the store routine are all untouched when the program ends.
        EXPECT_FATAL(run(s29::fn::delete_edit_slot_player), 1, "delete_edit_slot_player");
        EXPECT_EQ(table(), before);
        EXPECT_EQ(u8(work + 1), 7);
        EXPECT_TRUE(stored.empty());
        // Puts the changed entries back to referring to themselves, so the next case starts from a
        // table with no chains.
        for (const auto& [e, to] : c.refs)
            set_ref(e, e);
    }
}

TEST_F(EditSlots, StoreMarksTheWorkPlayersTeamAndSlot) {
    // The corners of the range and one slot between: team 2, slot 5 is stored as 2 * 22 + 5 = 49,
    // and team 4, slot 21 as 109, the highest number.
    for (const auto& [team, slot] : std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}, {2, 5}, {4, 21}}) {
        cursor(team, slot);
        EXPECT_EQ(run(s29::fn::store_work_player_to_slot), 1u);
        EXPECT_EQ(u8(us::screens::ram::name_target_slot.addr), 109 + team);
        EXPECT_EQ(u8(us::screens::ram::name_target_player.addr), slot);
        EXPECT_EQ(stored.back(), team * 22u + slot);
    }
}

TEST_F(EditSlots, LeavingStoresSquadsOrCountsTheNewPlayer) {
    std::vector<std::string> log;
    RoutineStub clear{s48::fn::clear_once_bits, [&](uint8_t*, recomp_context*) { log.push_back("clear"); }};
    RoutineStub squads_saved{fn::store_squads_to_save, [&](uint8_t*, recomp_context* ctx) {
                                 log.push_back("squads " + std::to_string(static_cast<uint32_t>(ctx->r4)));
                             }};
    RoutineStub options{fn::store_options_to_save, [&](uint8_t*, recomp_context*) { log.push_back("options"); }};
    struct Case {
        uint8_t variant;
        int16_t counter, counted;
        std::vector<std::string> log;
        // Variant 4 saves the squads. Variant 3 counts the new player and saves the options, but
        // the count stops at 110 and then nothing is saved; it also sets the match mode to 5
        // either way. Variant 0 does no more than the clearing that comes first in every case.
        uint8_t mode;
    } cases[] = {
        {4, 3, 3, {"clear", "squads 0"}, 1},
        {3, 109, 110, {"clear", "options"}, 5},
        {3, 110, 110, {"clear"}, 5},
        {0, 3, 3, {"clear"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        log.clear();
        put_u8(s48::ram::group_r_path.addr, c.variant);
        put_u16(us::frontend::ram::option_counter.addr, static_cast<uint16_t>(c.counter));
        // The mode starts at 1, so a 5 afterwards comes from the routine and a 1 means it was left
        // alone.
        put_u8(us::kernel::ram::match_mode.addr, 1);
        run(s29::fn::leave_edit_team_player_screen);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(static_cast<int16_t>(u16(us::frontend::ram::option_counter.addr)), c.counted);
        EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), c.mode);
    }
}

TEST_F(EditSlots, SlotLookupsOfTheShownEditTeam) {
    cursor(3, 7);
    // Each edit team's record is 1300 bytes and holds one kind byte per slot from its start. The
    // lookup is asked for slot 5 while the cursor is on slot 7, so the argument must decide and
    // the cursor gives just the team.
    put_u8(us::ram::edit_teams_image0.addr + 1300 * 3 + 5, 0x42);
    put_u8(us::ram::squad_source_byte.addr, 0);
    EXPECT_EQ(run(s29::fn::get_edit_slot_kind, 5u), 0x42u);
    EXPECT_EQ(u8(us::ram::squad_source_byte.addr), 2);
    EXPECT_EQ(run(s29::fn::get_current_edit_team_record), us::ram::edit_teams_image0.addr + 1300 * 3);
    // The stub folds both arguments into its result, so one number shows team and slot together:
    // 112 * 100 + 7 = 11207.
    RoutineStub source{s48::fn::get_player_data_source2, [](uint8_t*, recomp_context* ctx) {
                           recomp::write_result(ctx, static_cast<uint32_t>(ctx->r4) * 100 + static_cast<uint32_t>(ctx->r5));
                       }};
    EXPECT_EQ(run(s29::fn::get_current_slot_player), 112u * 100 + 7);
}

TEST_F(EditSlots, TraitRollWithScriptedDraws) {
    std::deque<uint32_t> draws;
    size_t drawn = 0;
    // Hands out the scripted draws in order and checks that each is asked for below 100. Once the
    // list is used up it answers 99, the highest possible draw, and still counts, so a draw too
    // many shows up in the total.
    RoutineStub random{fn::get_random_below_u16, [&](uint8_t*, recomp_context* ctx) {
                           EXPECT_EQ(static_cast<uint32_t>(ctx->r4), 100u);
                           const uint32_t n = draws.empty() ? 99 : draws.front();
                           if (!draws.empty())
                               draws.pop_front();
                           drawn++;
                           recomp::write_result(ctx, n);
                       }};
    // Thresholds of the classes by the kind byte's eighth: below 4, 8, 12 and 16.
    for (uint32_t i = 0; i < 4; i++)
        put_u8(s29::ram::trait_class_thresholds.addr + i, static_cast<uint8_t>(4 * (i + 1)));
    // The player's own data begins 0x18 bytes into the work player; the kind byte is in front of
    // it, at +1.
    constexpr uint32_t r = work + 0x18;
    struct Case {
        const char* name;
        uint8_t kind, role, build;
        uint16_t position_bits;
        uint8_t a23, a24, a27, a29;
        uint32_t word;
        std::vector<uint32_t> draws;
        uint16_t traits;
        // Kind 40 gives 40 / 8 = 5, which is under 8 and so class 1; 70 gives 8 and class 2; 100
        // gives 12 and class 3. The low two bits of the expected traits follow from that: 2, 1 and
        // 3. A kind of 255 or 0x80 fits no threshold, so a first extra draw chooses. The later
        // cases sit on the limits of the chances: 19 and 29 hit where 20 and 30 miss, and 15 hits
        // where 16 misses.
        size_t drawn;
    } cases[] = {
        {"class 1", 40, 0, 0, 0, 0, 0, 0, 0, 0, {0}, 0x2, 1},
        {"class 2", 70, 0, 0, 0, 0, 0, 0, 0, 0, {99}, 0x1, 1},
        {"class 3", 100, 0, 0, 0, 0, 0, 0, 0, 0, {50}, 0x3, 1},
        {"empty kind: drawn class 1", 255, 0, 0, 0, 0, 0, 0, 0, 0, {67, 0}, 0x1, 2},
        {"negative kind past the thresholds: drawn class 2", 0x80, 0, 0, 0, 0, 0, 0, 0, 0, {34, 0}, 0x2, 2},
        {"drawn class 3", 255, 0, 0, 0, 0, 0, 0, 0, 0, {33, 0}, 0x3, 2},
        {"role 2, slight build", 100, 0x02, 80, 0x08, 0, 0, 0, 0, 0, {0, 19, 29}, 0x87, 3},
        {"role 2, chance missed", 100, 0x02, 80, 0x08, 0, 0, 0, 0, 0, {0, 20, 30}, 0x03, 3},
        {"role 2, strong build", 70, 0x02, 81, 0, 0, 0, 0, 0, 0, {0, 49}, 0x81, 2},
        {"role 4, low +0x27 draws nothing", 40, 0x04, 0, 0, 86, 86, 69, 86, 0, {0, 0, 30, 29}, 0x4A, 4},
        {"role 8, chance 0 still draws", 40, 0x08, 0, 0, 85, 90, 70, 90, 1, {0, 0}, 0x02, 2},
        {"role 8, +0x27 86", 40, 0x08, 0, 0, 0, 0, 86, 0, 1, {0, 15, 10}, 0x16, 3},
        {"role 8, 16 misses", 40, 0x08, 0, 0, 0, 0, 86, 0, 0, {0, 16, 30, 0}, 0x22, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(work + 1, c.kind);
        // All bits start set, so bits left over from the old value would show in the comparison.
        put_u16(r + 0x0C, 0xFFFF);
        put_u8(r + 0x33, c.role);
        put_u8(r + 0x2E, c.build);
        put_u16(r + 0x08, c.position_bits);
        put_u8(r + 0x23, c.a23);
        put_u8(r + 0x24, c.a24);
        put_u8(r + 0x27, c.a27);
        put_u8(r + 0x29, c.a29);
        put_u32(r + 0x00, c.word);
        draws.assign(c.draws.begin(), c.draws.end());
        // The count is per case and is compared exactly, because a chance that is drawn for
        // without need would shift every later draw of the sequence.
        drawn = 0;
        run(s29::fn::roll_work_player_traits, work);
        EXPECT_EQ(u16(r + 0x0C), c.traits);
        EXPECT_EQ(drawn, c.drawn);
    }
}

} // namespace
