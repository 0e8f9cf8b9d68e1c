// The match team set-up of the team selection on the call-order log: a first entry, re-entries
// with and without a team change, the teams without edit data asking for pak data, a side on
// its pak save slot, match mode 2; the kit bit among the record's other bits, the copied
// choices, sources and presentation bytes; and the stadium against a model of the tables over
// every team id, both halves and all four kit pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace shared = us::frontend::shared;

constexpr uint32_t team_list = ::us::frontend::shared::ram::team_id_list;
// The two sides' records lie team_bytes apart, so side s is at team0 + team_bytes * s. match_word
// is an offset inside a record, and the kit bit is in the word found there.
constexpr uint32_t team0 = us::ram::team_records.addr, team_bytes = 4584, match_word = 0xEA8;
constexpr uint32_t venues = us::frontend::ram::team_venues, custom_blocks = shared::ram::special_team_records;
constexpr uint32_t stadium_setting = 0x80136148;
// Each of these is the first of two consecutive bytes, indexed by side, into which the set-up
// copies the player's choices.
constexpr uint32_t kept_item = shared::ram::match_option_bytes, kept_category = 0x80130B4F,
                   kept_pak = us::frontend::ram::saved_squad_flags.addr,
                   kept_kit = us::frontend::ram::second_colour_bytes;

using Log = std::vector<std::string>;
// Spells a call as the log does: call("pairs", {0, 2}) gives "pairs(0,2)", and an empty list gives
// the bare name. The cast to a signed 32-bit number matters for addresses: a record address from
// 0x80000000 up is printed as a negative number.
std::string call(const char* name, std::initializer_list<int64_t> args) {
    std::string line = name;
    const char* sep = "(";
    for (int64_t a : args) {
        line += sep + std::to_string(static_cast<int32_t>(a));
        sep = ",";
    }
    return args.size() == 0 ? line : line + ")";
}
void append(Log& to, const Log& more) { to.insert(to.end(), more.begin(), more.end()); }

class TeamSelectMatchSetup : public us_test::GroupSTest {
protected:
    TeamSelectMatchSetup() {
        log_.add_with_args(fn::copy_default_formation, "formation", 1);
        log_.add_with_args(fn::apply_team_formation, "apply", 1);
        log_.add_with_args(fn::reset_team_pair_bytes_and_notify, "pairs", 2);
        log_.add_with_args(fn::reset_team_order, "order", 1);
        log_.add(fn::reset_match_setup_state, "reset");
        log_.add(fn::copy_team_orders_to_lineups, "orders");
        log_.add(fn::set_player_levels_both_sides, "levels");
        log_.add(fn::set_member_byte_39_both, "f5506");
        log_.add_with_args(fn::set_team_slot_bytes, "slots", 1);
        log_.add_with_args(fn::test_byte_100_to_105, "test100", 1, 0, [](recomp_context* c) {
            const auto t = static_cast<uint8_t>(c->r4);
            c->r2 = t >= 100 && t <= 105 ? 1 : 0;
        });
        log_.add_with_args(fn::build_squad_byte_pairs, "default", 2);
        log_.add_with_args(shared::fn::refresh_side_team_players, "refresh", 1);
        // Notes the source byte at the moment of the load, right after the "slot" line. It must
        // name the side being loaded at that point, and it has changed to 2 by the end of the
        // set-up, so a check afterwards could not see it.
        log_.add_with_args(shared::fn::load_save_slot_items, "slot", 1, 0, [this](recomp_context*) {
            log_.note("source " + std::to_string(u8(us::ram::squad_source_byte.addr)));
        });
        log_.add_with_args(fn::load_team_squad, "squad", 1);
        log_.add_with_args(fn::fill_team_player_lists, "lists", 1);
        log_.add_with_args(fn::set_squad_half10_low_bits, "half10", 1);
        log_.add_with_args(s41::fn::apply_custom_kit_part2_0, "kit0", 2);
        log_.add_with_args(s41::fn::apply_custom_kit_part2_1, "kit1", 2);
        log_.add(shared::fn::mark_special_squad_members, "marks");
        log_.add(fn::store_lineups_to_teams, "lineups");
        log_.add(shared::fn::load_save_slot0_items, "slot0", 0);
        log_.add(fn::run_side_setup_both, "side setup");
        log_.add_with_args(fn::clear_byte_80130b3c_plus, "clear", 1);
        log_.add(s41::fn::choose_match_stadium, "stadium");
        // List index and team id are equal except at 40 and 41, which give the custom teams 106
        // and 108. Those two rows show that the id is read through the list and not taken from the
        // index.
        for (uint32_t i = 0; i < 106; i++) {
            put_u8(team_list + i, static_cast<uint8_t>(i));
        }
        put_u8(team_list + 40, 106);
        put_u8(team_list + 41, 108);
    }
    // Side s chooses list index `index` (category 2, item 4 for side 0; category 10, item 1 for
    // side 1) with the kit and pak-data flag; its record held `old` before.
    void choose(uint32_t s, uint8_t index, uint8_t kit, uint8_t pak, uint8_t old) {
        const uint8_t category = s == 0 ? 2 : 10;
        put_u8(::us::screens::s41::ram::side_category.addr + s, category);
        // category_items holds 11 bytes per side. Side 0's item is at offset 2 and side 1's at 11
        // + 10 = 21, the last byte of its row, so a wrong row length or side would miss it.
        put_u8(::us::screens::s41::ram::category_items.addr + 11 * s + category, s == 0 ? 4 : 1);
        put_u8(::us::screens::s41::ram::team_list_index.addr + s, index);
        put_u8(::us::screens::s41::ram::side_kit.addr + s, kit);
        put_u8(::us::screens::s41::ram::side_pak_data.addr + s, pak);
        put_u8(team0 + team_bytes * s, old);
    }
    // These four calls are expected for a side on a first entry, or on a re-entry when its team
    // differs from the one its record held.
    static Log formation(uint32_t s) {
        return {call("formation", {s}), call("apply", {s}), call("pairs", {s, 2}), call("order", {s})};
    }
    // The team test comes first on both roads. The default road then builds the squad straight
    // into the side's record at offset 0x6B0, while the pak road loads the save slot first and
    // fills the lists after the refresh.
    static Log squad(uint32_t s, uint8_t team, bool from_pak) {
        if (!from_pak) {
            return {call("test100", {team}), call("default", {int64_t(team0 + team_bytes * s + 0x6B0), team}), call("refresh", {s})};
        }
        return {call("test100", {team}), call("slot", {s}), "source " + std::to_string(s), call("squad", {s}),
                call("refresh", {s}), call("lists", {s}), call("half10", {s})};
    }
    support::CallLog log_;
};

struct SetupCase {
    const char* what;
    uint8_t entry_kind, mode;
    // Per side: list index (the team id unless 40 or 41), kit, pak-data flag, the team before.
    uint8_t index[2], kit[2], pak[2], old[2];
    // These are the expected outcomes, not inputs. formation[s] is true when entry_kind is 0 or
    // the team changed, and from_pak[s] when the pak flag is set and the team is outside 100 to
    // 105.
    bool formation[2], from_pak[2];
};

TEST_F(TeamSelectMatchSetup, CallOrderByEntryTeamsAndPakData) {
    const SetupCase cases[] = {
        {"first entry, side 1 on its pak data", 0, 0, {20, 30}, {1, 0}, {0, 1}, {20, 30}, {true, true}, {false, true}},
        {"re-entry, side 0 unchanged, side 1 changed, mode 2", 2, 2, {20, 31}, {0, 1}, {0, 0}, {20, 30}, {false, true},
         {false, false}},
        {"re-entry, both unchanged, the teams without edit data ask for pak data", 2, 0, {100, 105}, {0, 0}, {1, 1},
         {100, 105}, {false, false}, {false, false}},
        {"first entry with the team unchanged still resets", 0, 3, {7, 7}, {0, 0}, {1, 0}, {7, 7}, {true, true},
         {true, false}},
        {"custom teams on pak data", 2, 0, {40, 41}, {1, 1}, {1, 1}, {106, 0}, {false, true}, {true, true}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(::us::screens::s41::ram::entry_kind.addr, c.entry_kind);
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        put_u8(shared::ram::screen_layer_flags.addr, 3);
        for (uint32_t s = 0; s < 2; s++) {
            choose(s, c.index[s], c.kit[s], c.pak[s], c.old[s]);
        }
        // The kit is bit 9 (0x200): 0x5C01 has it clear and 0x5E01 has it set. Side 0 starts with
        // the opposite of its kit, so the bit has to change in every case. Side 1 starts with the
        // other 31 bits set, which shows that they are kept.
        put_u32(team0 + match_word, c.kit[0] ? 0x12345C01u : 0x12345E01u);
        put_u32(team0 + team_bytes + match_word, 0xFFFFFDFFu);
        for (uint32_t i = 0; i < 26; i++) {
            // The values 0x40 to 0x59 are all different, so a byte copied to the wrong place is
            // noticed.
            put_u8(::us::screens::s41::ram::presentation_flags.addr + i, static_cast<uint8_t>(0x40 + i));
        }
        run(s41::fn::setup_match_teams);
        const uint8_t teams[2] = {u8(team_list + c.index[0]), u8(team_list + c.index[1])};
        Log expected;
        // The order matters here: both sides' formations come before the shared reset, and the
        // squads are built after it, side 0 first.
        for (uint32_t s = 0; s < 2; s++) {
            if (c.formation[s]) {
                append(expected, formation(s));
            }
        }
        append(expected, {"reset", "orders", "levels", "f5506", "slots(0)", "slots(1)"});
        for (uint32_t s = 0; s < 2; s++) {
            append(expected, squad(s, teams[s], c.from_pak[s]));
        }
        // The kit calls get the pak flag as chosen, not the road the squad took: team 100 with its
        // flag set has a default squad but is still logged as kit0(100,1).
        append(expected, {call("kit0", {teams[0], c.pak[0]}), call("kit1", {teams[1], c.pak[1]}), "marks", "lineups", "slot0"});
        // Match mode 2 adds one call, placed between the slot 0 load and the clearing of the two
        // bytes.
        if (c.mode == 2) {
            expected.push_back("side setup");
        }
        append(expected, {"clear(0)", "clear(1)", "stadium"});
        EXPECT_EQ(log_.take(), expected);
        EXPECT_EQ(u8(us::ram::squad_source_byte.addr), 2);
        EXPECT_EQ(u8(shared::ram::screen_layer_flags.addr), 0);
        for (uint32_t s = 0; s < 2; s++) {
            SCOPED_TRACE(s);
            EXPECT_EQ(u8(team0 + team_bytes * s), teams[s]);
            EXPECT_EQ(u8(kept_category + s), s == 0 ? 2 : 10);
            EXPECT_EQ(u8(kept_item + s), s == 0 ? 4 : 1);
            EXPECT_EQ(u8(kept_kit + s), c.kit[s]);
            EXPECT_EQ(u8(kept_pak + s), c.pak[s]);
            // The pak flag is also stored in the selectors, which choose_match_stadium later reads
            // to pick the half of a custom team's block.
            EXPECT_EQ(u8(us::engine::ram::special_team_selectors.addr + s), c.pak[s]);
        }
        EXPECT_EQ(u32(team0 + match_word), c.kit[0] ? 0x12345E01u : 0x12345C01u);
        EXPECT_EQ(u32(team0 + team_bytes + match_word), c.kit[1] ? 0xFFFFFFFFu : 0xFFFFFDFFu);
        EXPECT_EQ(bytes(us::frontend::ram::presentation_bytes, 26), bytes(::us::screens::s41::ram::presentation_flags.addr, 26))
            << "the presentation bytes in the same order";
    }
}

// Kept apart from the fixture above, which replaces choose_match_stadium with a log entry; here
// the routine itself has to run.
class StadiumChoice : public us_test::GroupSTest {};

TEST_F(StadiumChoice, AgainstTheTablesOverEveryTeamHalfAndKits) {
    for (uint32_t i = 0; i < 106; i++) {
        // Gives each of the 106 teams its own venue, from 200 for team 0 down to 95 for team 105.
        put_u8(venues + i, static_cast<uint8_t>(200 - i));
    }
    // Each byte of both custom-team blocks and past them tells its own address.
    for (uint32_t a = custom_blocks; a < custom_blocks + 2 * 312 + 26 * 8; a++) {
        put_u8(a, static_cast<uint8_t>(a * 7 + (a >> 8)));
    }
    // Teams up to 105 use the venue table and ignore the half. Custom teams use their side's
    // 312-byte block, made of two halves of 156 bytes with 26 bytes per team. For side 1, team 107
    // and half 1 the byte is at 0x80130EB4 + 156 + 26.
    const auto model = [this](uint32_t side, uint8_t team, uint32_t half) -> uint8_t {
        if (team <= 105) {
            return u8(venues + team);
        }
        const uint32_t first = side == 0 ? 0x80130D7C : 0x80130EB4;
        return u8(first + 156 * half + 26 * (team - 106));
    };
    for (uint32_t team = 0; team <= 108; team++) {
        for (uint32_t half = 0; half < 2; half++) {
            for (uint32_t kits = 0; kits < 4; kits++) {
                SCOPED_TRACE(testing::Message() << "team " << team << " half " << half << " kits " << kits);
                // The opponent counts down while the team counts up, so both sides pass through
                // every id from 0 to 108, and a custom team on one side meets a team from the
                // venue table on the other.
                const uint8_t other = static_cast<uint8_t>(108 - team);
                put_u8(team0, static_cast<uint8_t>(team));
                put_u8(team0 + team_bytes, other);
                // The two sides get opposite halves, so using the other side's selector leads to a
                // different address in the block.
                put_u8(us::engine::ram::special_team_selectors.addr, static_cast<uint8_t>(half));
                put_u8(0x8013100C, static_cast<uint8_t>(1 - half));
                put_u8(kept_kit, static_cast<uint8_t>(kits & 1));
                put_u8(kept_kit + 1, static_cast<uint8_t>(kits >> 1));
                run(s41::fn::choose_match_stadium);
                // Bit 0 of kits is side 0's kit and bit 1 is side 1's. The stadium comes from side
                // 1 just for kits = 1, where side 0 has its kit set and side 1 does not. With both
                // set (kits = 3) it stays with side 0.
                const bool side1 = (kits & 1) != 0 && (kits >> 1) == 0;
                EXPECT_EQ(u8(stadium_setting), side1 ? model(1, other, 1 - half) : model(0, uint8_t(team), half));
            }
        }
    }
}

} // namespace
