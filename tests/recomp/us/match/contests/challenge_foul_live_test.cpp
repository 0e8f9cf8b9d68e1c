// A challenge on the ball holder in the live match world, with every match routine live on the
// synthetic image: the contest selection meets the holder through a challenge's contact record,
// and the referee, by the image's facing windows of a challenge from behind, gives a challenge
// from straight behind as a foul and one far off his facing or from the front as none.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace ram = us_test::ram;

constexpr uint16_t foul_given = 0x1;
constexpr uint16_t human = 0x1, guarding = 0x4000;          // figure +0xE6
constexpr uint16_t just_gained = 0x40, challenged = 0x2000; // figure +0xE8
constexpr uint32_t met = 0x200;                             // figure +0xC0: a challenge met him
// Figure +0xC4: off the screen (the frame's camera step sets it; the referee judges no contest of
// a figure off it).
constexpr uint32_t off_screen = 0x800;
constexpr uint32_t challenger_slot = 5;
constexpr float behind = 6.0f; // the challenger's distance from the holder
// A challenge's contact record, in the test's own memory: a poke (contact kind 1) that challenges
// an opponent (flag 0x40) and does not touch the ball itself, reach 8, radius 12, at the feet with a
// tolerance of 8.
constexpr uint32_t challenge_record = 0x8070F400;
constexpr uint8_t challenge_bytes[8] = {8, 0, 12, 0, 8, 1, 0x40, 0};

class ChallengeFoulLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    ChallengeFoulLive() { install_rom_with_main_segment(); }
};

// Side 0's centre forward holds the ball in open play, with fouls given; side 1's figure 5 stands 6 behind him and
// lists the challenge's contact record. From behind the holder, facing within the
// referee's window of the way he faces, the challenge is a foul: the foul flags say a free kick is
// given, and the foul record names the challenger and the holder. Facing 60 degrees off (outside
// the most lenient referee's 30), or challenging him from the front, it is none.
TEST_F(ChallengeFoulLive, AChallengeFromBehindOnTheHolderIsAFoulAndOneFromTheFrontIsNot) {
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(300, n));
    // The referee gives fouls (the rule byte the front end sets).
    put_u8(us::match::ram::fouls_off.addr, 0);
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::match_figure holder(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
    const us::match_figure challenger(rdram, us::ram::match_figures.address_of(us::figures_per_side + challenger_slot),
                                      "test");
    const us::restart_state record(rdram, us::ram::restart_state_addr, "test");
    for (uint32_t i = 0; i < sizeof(challenge_bytes); i++) {
        put_u8(challenge_record + i, challenge_bytes[i]);
    }
    struct Case {
        const char* what;
        float z;      // the challenger's place; the holder stands at z 0 facing 0 (+z)
        float facing; // the challenger's facing
        bool foul;
    };
    constexpr float pi = static_cast<float>(M_PI);
    const Case cases[] = {
        {"from straight behind", -behind, 0.0f, true},
        {"from behind, 20 degrees off his facing", -behind, pi / 9.0f, true},
        {"from behind, 60 degrees off his facing", -behind, pi / 3.0f, false},
        {"from the front, facing him", behind, pi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holder.pos_z() = 0.0f;
        holder.pos_x() = 100.0f;
        holder.pos_y() = 0.0f;
        holder.facing() = 0.0f;
        holder.control_flags() |= human;
        holder.flags_e8() &= static_cast<uint16_t>(~just_gained);
        holder.ball_distance() = 3.0f;
        holder.flags_c0() &= ~met;
        // Both figures stand where the camera looks.
        holder.flags_c4() &= ~off_screen;
        challenger.pos_z() = c.z;
        challenger.pos_x() = 100.0f;
        challenger.pos_y() = 0.0f;
        challenger.facing() = c.facing;
        challenger.control_flags() = static_cast<uint16_t>((challenger.control_flags() | human) & ~guarding);
        challenger.flags_e8() &= static_cast<uint16_t>(~challenged);
        challenger.flags_c4() &= ~0x820u;
        ball.pos_z() = c.z > 0.0f ? -3.0f : 3.0f;
        ball.pos_x() = 100.0f;
        ball.pos_y() = 1.4f;
        ball.holder() = holder.addr();
        ball.possessor() = holder.addr();
        ball.last_touch() = holder.addr();
        ball.kicker() = 0;
        ball.contact_lock() = 0;
        ball.foul_flags() = 0;
        record.offender() = 0;
        record.fouled() = 0;
        // The frame's contact list holds the challenge alone.
        us::match::ram::contact_list_end(rdram) = us::match::ram::contact_list;
        put_u32(us::match::ram::contact_list, 0);
        run(us::match::fn::append_player_list_record, challenger.addr(), challenge_record, 0.0f);
        run(us::match::fn::find_ball_contact_entry);
        EXPECT_NE(holder.flags_c0() & met, 0u) << "the challenge did not meet the holder";
        if (c.foul) {
            EXPECT_EQ(ball.foul_flags() & foul_given, foul_given);
            EXPECT_EQ(record.offender(), challenger.addr());
            EXPECT_EQ(record.fouled(), holder.addr());
        } else {
            EXPECT_EQ(ball.foul_flags() & foul_given, 0);
            EXPECT_EQ(record.offender(), 0u);
        }
    }
}

} // namespace
