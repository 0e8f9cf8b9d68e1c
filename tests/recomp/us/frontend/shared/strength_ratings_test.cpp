// Team strength ratings against a reference written from the game's description, over random
// squads with special-team members and empty slots, with the engine's real item readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <random>

#include "shared_test.hpp"
#include "us_common/player_items.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// The squad stub answers for this team only, and the strength tables are written at this index.
constexpr uint8_t team = 40;
constexpr uint32_t player_address(uint32_t i) { return 0x80350000 + 56 * i; }

// A player as the reference sees it. Empty and special members both count as missing but reach the
// routines differently: for an empty one the stub returns 0, a special one has a record with 107
// at +0x34.
struct Member {
    bool empty = false, special = false;
    std::array<int, 10> items{}; // items 0-9
    int item22 = 0, bits = 0;
    uint32_t skills = 0;
};

int value_a(const Member& m) {
    int w1 = 1, w2 = 0;
    // Bit 0x08 wins when 0x04 is set too. With bits 0x0C, items 0 and 1 adding up to 90 and items
    // 2 to 7 to 100, the value is 6 * 90 + 4 * 100 = 940.
    if (m.bits & 0x08) {
        w1 = 6, w2 = 4;
    } else if (m.bits & 0x04) {
        w1 = 3, w2 = 1;
    }
    int rest = 0;
    for (int n = 2; n <= 7; n++) {
        rest += m.items[n];
    }
    return w1 * (m.items[0] + m.items[1]) + w2 * rest;
}
int value_b(const Member& m) {
    int w1 = 1, w2 = 0;
    // The first matching bit decides, in the order 0x01, 0x02, 0x04. Bits 0x06 thus weigh 3 and 2,
    // and 0x08 alone leaves just item 8 with weight 1.
    if (m.bits & 0x01) {
        w1 = 6, w2 = 6;
    } else if (m.bits & 0x02) {
        w1 = 3, w2 = 2;
    } else if (m.bits & 0x04) {
        w1 = 1, w2 = 1;
    }
    return w1 * m.items[8] + w2 * (m.items[3] + m.items[4] + m.items[5] + m.items[6]);
}
template <typename Value>
int total(const std::array<Member, 22>& squad, Value value) {
    // Missing members are filled in with the average of those present. A sum of 100 from 19
    // players gives 100 / 19 = 5 for each of the 3 missing, so 115.
    int sum = 0, missing = 0;
    for (const Member& m : squad) {
        if (m.empty || m.special) {
            missing++;
        } else {
            sum += value(m);
        }
    }
    // With nobody present the average below would divide by zero.
    if (missing == 22) {
        return 0;
    }
    // The division comes before the multiplication, so its remainder is dropped once per missing
    // member; swapping the two would change the result.
    return missing ? sum + (sum / (22 - missing)) * missing : sum;
}
bool back_only(const Member& m) { return (m.bits & 0x04) && !(m.bits & 0x08); }
// Counts the set bits among the low 23 and stops at 6.
int skills(const Member& m) { return std::min(std::popcount(m.skills & 0x7FFFFFu), 6); }
int rating_cd(const std::array<Member, 22>& squad, bool d) {
    uint32_t v = 0, w = 0, k = 0;
    for (const Member& m : squad) {
        if (m.empty || m.special) {
            continue;
        }
        const auto& i = m.items;
        if (d) {
            // Item 8 is signed here, so 200 counts as -56, while value_b takes the same byte as 0
            // to 255.
            v += 8 * static_cast<int8_t>(i[8]) + 4 * i[6] + (back_only(m) ? 2 * (i[9] + i[7]) : 2 * i[3]) + i[5] + m.item22;
        } else {
            v += 4 * (i[0] + i[1]) + 2 * (i[2] + i[4]) + i[5] + m.item22 + 2 * (back_only(m) ? i[7] + i[9] : i[3]);
        }
        // These are the sums of the item weights above: 16 normally, and 18 for back_only members,
        // who have two items at weight 2 in place of item 3. Dividing by them gives a weighted
        // average.
        w += back_only(m) ? 18 : 16;
        // Skills count only for members with one of the rating's position bits: 0x07 for d, 0x0C
        // for c.
        k += (m.bits & (d ? 0x07 : 0x0C)) ? skills(m) : 0;
    }
    // The sums are taken as unsigned halfwords. A negative sum wraps to a large one: -160 over 352
    // becomes 65376 / 352 = 185, which the cap then turns into 99. With no weight at all the
    // average is 0.
    const uint32_t avg = (w & 0xFFFF) ? (v & 0xFFFF) / (w & 0xFFFF) : 0;
    const uint32_t r = avg + (k & 0xFF) / 3;
    return static_cast<int>(r < 100 ? r : 99);
}

class StrengthRatings : public SharedTest {
protected:
    StrengthRatings() {
        // The stub reads the squad at call time, so a change of empty takes effect at once. Every
        // other field has to go through write() before the routines can see it.
        members_.does([this](uint8_t*, recomp_context* c) {
            const uint32_t i = c->r5 & 0xFF;
            c->r2 = (c->r4 & 0xFF) == team && !squad[i].empty ? player_address(i) : 0;
        });
    }
    void write() {
        for (uint32_t i = 0; i < 22; i++) {
            const Member& m = squad[i];
            const uint32_t d = player_address(i);
            // The record is wiped first so that no byte outlives the round before. Empty members
            // get a record too, but the stub never hands out its address.
            fill_rdram(d, 0, 56);
            put_u32(d, m.skills);
            for (uint32_t n = 0; n < 10; n++) {
                put_u8(d + 0x20 + n, static_cast<uint8_t>(m.items[n]));
            }
            put_u8(d + 0x32, static_cast<uint8_t>(m.item22));
            put_u8(d + 0x33, static_cast<uint8_t>(m.bits));
            put_u8(d + 0x34, m.special ? 107 : 12);
        }
    }
    std::array<Member, 22> squad{};
    support::RoutineStub members_{fn::get_squad_member_data};
};

TEST_F(StrengthRatings, RatingsAgreeWithTheReferenceOverRandomSquads) {
    std::mt19937 random(115);
    for (int round = 0; round < 150; round++) {
        // Every fifth round makes all members special, which reaches the case with nobody present.
        const int special_share = round % 5 == 0 ? 100 : 15;
        for (Member& m : squad) {
            m = Member{};
            m.empty = random() % 100 < 8;
            m.special = random() % 100 < static_cast<unsigned>(special_share);
            for (int& v : m.items) {
                v = static_cast<int>(random() % 100);
            }
            // Drawn over the whole byte, so that the signed and the unsigned reading of item 8
            // come apart.
            m.items[8] = static_cast<int>(random() % 256);
            m.item22 = static_cast<int>(random() % 100);
            m.bits = static_cast<int>(random() % 16);
            m.skills = static_cast<uint32_t>(random());
        }
        write();
        const int base_a = static_cast<int>(random() % 100), base_b = static_cast<int>(random() % 100);
        put_u8(ram::strength_table_a + team, static_cast<uint8_t>(base_a));
        put_u8(ram::strength_table_b + team, static_cast<uint8_t>(base_b));
        const int ta = total(squad, value_a), tb = total(squad, value_b);
        // The totals are asserted first because the expected ratings below are built on them.
        ASSERT_EQ(run<int32_t>(sh::fn::sum_squad_value_a, team), ta) << round;
        ASSERT_EQ(run<int32_t>(sh::fn::sum_squad_value_b, team), tb) << round;
        // One rating point is worth 300 and the division drops the remainder towards zero: a
        // difference of 299 either way changes nothing, 300 gives one point and 3000 ten.
        for (const int delta : {0, -299, -300, 299, 300, 3000, -3000}) {
            // The reference is a halfword, so a difference below zero wraps. With a total of 0 and
            // a delta of 300 it becomes 65236, the quotient is -217 and the rating ends at 20. The
            // expected value uses the wrapped number for that reason.
            const uint32_t reference_a = static_cast<uint16_t>(ta - delta);
            const int want_a = std::clamp(base_a + (ta - static_cast<int>(reference_a)) / 300, 20, 99);
            EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_a, team, reference_a), want_a) << round << " " << delta;
            const uint32_t reference_b = static_cast<uint16_t>(tb - delta);
            const int want_b = std::clamp(base_b + (tb - static_cast<int>(reference_b)) / 300, 20, 99);
            EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_b, team, reference_b), want_b) << round << " " << delta;
        }
        EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_c, team), rating_cd(squad, false)) << round;
        EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_d, team), rating_cd(squad, true)) << round;
    }
}

TEST_F(StrengthRatings, TheDescriptionsCases) {
    // 21 special-team members and one of value 40: 40 * 22.
    for (Member& m : squad) {
        m = Member{};
        m.special = true;
    }
    squad[9].special = false;
    // With no position bits the weights are 1 and 0, so this member is worth 40. The 21 missing
    // ones add 40 each, which makes 880.
    squad[9].items[0] = 40;
    write();
    EXPECT_EQ(run<int32_t>(sh::fn::sum_squad_value_a, team), 880);
    squad[9].special = true;
    write();
    EXPECT_EQ(run<int32_t>(sh::fn::sum_squad_value_a, team), 0);
    // A base of 10 with an unchanged total is clamped to 20; all missing weights give 0 plus skills.
    put_u8(ram::strength_table_a + team, 10);
    EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_a, team, 0u), 20);
    EXPECT_EQ(run<int32_t>(sh::fn::compute_team_rating_c, team), 0);
    // A missing member answers -1, which keeps it apart from a present member whose value is 0.
    // Its weight is 0, so it leaves the averages of c and d alone.
    EXPECT_EQ(run<int32_t>(sh::fn::get_member_value_a, team, 9u), -1);
    EXPECT_EQ(run<int32_t>(sh::fn::get_member_weight, team, 9u), 0);
}

// The member chain runs its own routines' bodies straight; a routine a mod or a test put at one
// of their addresses is called instead, and what it gives is what the totals use.
TEST_F(StrengthRatings, TotalsUseTheRoutinesTheLookupGives) {
    std::mt19937 random(40);
    // Nobody is empty or special here, so a replaced routine's answer simply counts 22 times.
    for (Member& m : squad) {
        for (int& v : m.items) {
            v = static_cast<int>(random() % 100);
        }
        m.bits = static_cast<int>(random() % 16);
    }
    write();
    struct Case {
        recomp::fn_addr replaced;
        int32_t v0;
        std::optional<int> a, b; // none: as the rule gives with nothing replaced
    };
    // The last row answers -1 for each member, so the whole squad counts as missing and total B is
    // 0.
    const Case cases[] = {
        // Every item 1, position bits 1 included: A weighs 1 * (1 + 1), B 6 * 1 + 6 * 4.
        {fn::get_player_item, 1, 22 * 2, 22 * 30},
        {sh::fn::weigh_member_attrs_a, 7, 22 * 7, std::nullopt},
        {sh::fn::weigh_member_attrs_b, 3, std::nullopt, 22 * 3},
        {sh::fn::get_member_value_a, 5, 22 * 5, std::nullopt},
        {sh::fn::get_member_value_b, -1, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // The stub lives for one pass of the loop, so just one routine is replaced at a time and
        // the total it does not touch can be held against the reference.
        support::RoutineStub stub(c.replaced);
        stub.returns(static_cast<uint32_t>(c.v0));
        EXPECT_EQ(run<int32_t>(sh::fn::sum_squad_value_a, team), c.a.value_or(total(squad, value_a))) << std::hex << c.replaced.vram;
        EXPECT_EQ(run<int32_t>(sh::fn::sum_squad_value_b, team), c.b.value_or(total(squad, value_b))) << std::hex << c.replaced.vram;
        // Shows that the stub was really reached and the chain did not run its own body past it.
        EXPECT_GT(stub.call_count(), 0u) << std::hex << c.replaced.vram;
    }
}

// With the engine's own member chain, the totals run every member's routines straight after one
// look at the lookup per squad; a routine put at one of the chain's addresses that does what the
// own one does sends every call through the lookup again. Both give the same totals and ratings
// over random player data, squads drawn from every database team and the default players.
class MemberChain : public SharedTest {
protected:
    void write_random(std::mt19937& random) {
        for (uint32_t p = 0; p < us::database_teams * us::squad_members; p++) {
            // Fills the whole player database, since the squads below may draw on any team in it.
            const uint32_t at = us::ram::player_database.address_of(p);
            fill_rdram(at, 0, 56);
            for (uint32_t n = 0; n < 13; n++) {
                put_u8(at + 0x20 + n, static_cast<uint8_t>(random()));
            }
            put_u8(at + 0x33, static_cast<uint8_t>(random() % 16));
            // Now and then a member from a special team (106-108), who counts as missing.
            put_u8(at + 0x34, static_cast<uint8_t>(random() % 10 == 0 ? 106 + random() % 3 : p / us::squad_members));
        }
        for (uint32_t n = 0; n < 13; n++) {
            put_u8(us::ram::default_player_data + 0x20 + n, static_cast<uint8_t>(random()));
        }
        put_u8(us::ram::default_player_data + 0x33, static_cast<uint8_t>(random() % 16));
        // The default player counts as missing in about half of the rounds, so both outcomes get
        // their turn.
        put_u8(us::ram::default_player_data + 0x34, static_cast<uint8_t>(random() % 2 == 0 ? 107 : 3));
        for (uint32_t t = 0; t < 100; t++) {
            for (uint32_t i = 0; i < us::squad_members; i++) {
                const uint32_t entry = us::ram::squad_table.address_of(t) + 2 * i;
                // A squad entry is a pair of bytes: a team from 0 to 108, which takes in the
                // special ones, and a player index below squad_members.
                put_u8(entry, static_cast<uint8_t>(random() % 109));
                put_u8(entry + 1, static_cast<uint8_t>(random() % us::squad_members));
            }
            put_u8(ram::strength_table_a + t, static_cast<uint8_t>(random() % 100));
            put_u8(ram::strength_table_b + t, static_cast<uint8_t>(random() % 100));
        }
    }
    // Both totals and both ratings of teams 0-99, against references drawn per team.
    std::vector<int32_t> results(const std::vector<uint16_t>& references) {
        std::vector<int32_t> out;
        // Four results per team, always in this order, so two runs can be compared element by
        // element. Team t uses references 2t and 2t + 1, which takes 200 entries for 100 teams.
        for (uint32_t t = 0; t < 100; t++) {
            const auto team = static_cast<uint8_t>(t);
            out.push_back(run<int32_t>(sh::fn::sum_squad_value_a, team));
            out.push_back(run<int32_t>(sh::fn::sum_squad_value_b, team));
            out.push_back(run<int32_t>(sh::fn::compute_team_rating_a, team, uint32_t{references[2 * t]}));
            out.push_back(run<int32_t>(sh::fn::compute_team_rating_b, team, uint32_t{references[2 * t + 1]}));
        }
        return out;
    }
};

TEST_F(MemberChain, StraightRunsGiveWhatTheLookedUpCallsGive) {
    const recomp::fn_addr chain[] = {
        fn::get_squad_member_data,  fn::get_player_data,          fn::get_player_item,          sh::fn::get_member_value_a,
        sh::fn::get_member_value_b, sh::fn::weigh_member_attrs_a, sh::fn::weigh_member_attrs_b,
    };
    std::mt19937 random(2027);
    for (int round = 0; round < 6; round++) {
        write_random(random);
        std::vector<uint16_t> references(200);
        for (uint16_t& r : references) {
            r = static_cast<uint16_t>(random() % 12000);
        }
        // Taken before any stub is in place; this is the result that each replaced chain must
        // reproduce from the same memory and references.
        const std::vector<int32_t> straight = results(references);
        for (const recomp::fn_addr replaced : chain) {
            // The routine the engine registered there, reached through a function of its own.
            recomp_func_t* own = recomp::get_function(static_cast<int32_t>(replaced.vram));
            // The stub only passes the call on to the engine's routine. That pointer has to be
            // fetched before the stub goes in, or the lookup would give the stub itself and it
            // would call itself without end.
            support::RoutineStub stub(replaced, [own](uint8_t* rdram, recomp_context* c) { own(rdram, c); });
            ASSERT_EQ(results(references), straight) << round << " " << std::hex << replaced.vram;
            // Equal results alone would not show that the looked-up path was taken; the call count
            // does.
            EXPECT_GT(stub.call_count(), 0u) << std::hex << replaced.vram;
        }
    }
}

} // namespace
