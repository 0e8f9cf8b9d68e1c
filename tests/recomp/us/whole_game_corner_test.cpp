// A corner by its variant, in one run of the whole game on the synthetic image of release A started
// the way the program starts it: from the title the player's controller script chooses practice
// and its corner drill, which starts the match world at a corner of side 0 against side 1 (both
// built from side 0's team; the drill's teams take no part in the corner-variant reaction, so the
// defence keeps its own variant). While side 0's taker stands ready the player steps his team's
// set-piece variant with C-down until it is the variant the row wants, and after a while takes the
// corner with A. In every frame of the corner each side's set-up sends its players to the spots of
// the list the image's variant table names for the side's variant and the attacking team's id.
// Read from the game's own state before each frame, on an image whose spot codes keep the spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/release_a.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace spd = synthetic_image::prematch;
namespace practice_run = whole_game_practice_run;

constexpr uint8_t corner_drill = 2, corner_phase = 4;
constexpr uint16_t c_down = 0x0004;
constexpr int corner_frame_limit = 6000;
// Frames the player leaves the corner standing once his side holds the wanted variant, so that
// the set-ups place their players on it, before he takes it.
constexpr int frames_on_the_variant = 60;
// The set-ups' codes for a player sent to a corner spot to stand there: the attackers' 40 and
// 41, the defence's zone players' 41 (its markers, 31, go with the attacker they mark).
constexpr uint8_t attack_codes[] = {40, 41}, defence_codes[] = {41, 41};
constexpr int32_t goal_line = 509;

struct FigureSeen {
    int16_t target_z, target_x;
    uint8_t behaviour;
};
struct CornerFrame {
    int frame;
    uint8_t team_id[2], variant[2];
    bool same_z_sign, negate_x;
    std::vector<FigureSeen> sides[2];
};

struct CornerRun {
    practice_run::ToDrill way;
    uint8_t wanted = 0;
    bool steering = false;
    int last_step_frame = -100;
    int on_variant_since = -1;
    bool taken = false, open_play_after = false;
    std::vector<CornerFrame> frames;
};
CornerRun g_corner;

CornerFrame read_corner(uint8_t* rdram, int frame) {
    const us::match_ball ball(rdram, us::ram::ball_addr, "corner");
    CornerFrame c{frame, {}, {}, (ball.stoppage_end() & 0x1) != 0, ball.stoppage_x() > 0, {}};
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(side), "corner");
        c.team_id[side] = team.team_id();
        c.variant[side] = team.set_piece_variant();
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, team.first_figure() + us::match_figure::size * i, "corner");
            if (f.active() != 0) {
                c.sides[side].push_back({f.target_z(), f.target_x(), f.behaviour()});
            }
        }
    }
    return c;
}

// Before each frame: the way to the corner drill; at the corner, C-down (a fresh press every
// eighth frame) until side 0's variant is the wanted one, then, once `frames_on_the_variant` have
// passed on it, A every 40th frame until play goes on.
void steer(uint8_t* rdram, int frame) {
    CornerRun& c = g_corner;
    c.steering = c.way.steer(rdram, frame);
    const uint8_t kernel_scene = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
    const uint8_t world_scene = us::game_state(rdram, us::game_state_addr, "test").scene_index(3);
    if (!c.way.option_confirmed || world_scene != synthetic_friendly_run::scene_match_frame ||
        kernel_scene != synthetic_friendly_run::scene_match_world) {
        return;
    }
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    if (phase != corner_phase) {
        c.open_play_after = c.open_play_after || (!c.frames.empty() && phase == open_play_phase);
        return;
    }
    c.frames.push_back(read_corner(rdram, frame));
    const CornerFrame& now = c.frames.back();
    if (now.variant[0] != c.wanted) {
        c.on_variant_since = -1;
        if (frame - c.last_step_frame >= 8) {
            c.way.press = c_down;
            c.last_step_frame = frame;
        }
        return;
    }
    if (c.on_variant_since < 0) {
        c.on_variant_since = frame;
    }
    if (frame - c.on_variant_since >= frames_on_the_variant && frame % 40 < 3) {
        c.way.press = practice_run::a_button;
        c.taken = true;
    }
}

void corner_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_corner.steering) {
        buttons = controller == 0 ? g_corner.way.press : 0;
    } else if (controller == 0 && g_corner.way.press != 0) {
        buttons = g_corner.way.press;
    }
}

bool after_the_corner(uint8_t*) { return g_corner.open_play_after; }

// The point a spot record {depth from the goal line, x, bit 0x80: x negated} names: z turned to
// the goal of the restart's end, x away from the restart's side.
std::pair<int16_t, int16_t> spot_point(const uint8_t* spot, const CornerFrame& c) {
    const int32_t z = goal_line - spot[0];
    const int32_t x = (spot[2] & 0x80) != 0 ? -spot[1] : spot[1];
    return {static_cast<int16_t>(c.same_z_sign ? z : -z), static_cast<int16_t>(c.negate_x ? -x : x)};
}

// The row's image's attackers' spots: the image's own lists, each spot 13 or more from the goal
// line. During the corner an attacker's target nearer the line than 13 is drawn back to 496, so a
// spot there would not be the place he makes for.
constexpr uint8_t row_attack_spots[spd::corner_lists][3 * spd::corner_attack_spot_count] = {
    {16, 10, 0x00, 14, 10, 0x80, 20, 0, 0x00, 30, 20, 0x00, 18, 25, 0x80},
    {18, 30, 0x00, 14, 22, 0x00, 16, 36, 0x00, 22, 12, 0x00, 28, 28, 0x80},
    {18, 30, 0x80, 14, 22, 0x80, 16, 36, 0x80, 22, 12, 0x80, 28, 28, 0x00}};
static_assert(sizeof(row_attack_spots[0]) <= synthetic_image::match_tables::corner_attack_list_bytes);

// What breaks the rule in one frame, for one side (empty when it holds): every player the side's
// set-up sends to a corner spot targets a point of the list the image's variant table names for
// (attacking team's id, the side's own variant byte), no two the same point. The attackers' list
// holds 3-byte records, the defence's 4-byte ones.
std::string side_fault(const CornerFrame& c, uint32_t side, uint32_t& sent) {
    const bool attack = side == 0;
    const uint32_t list = spd::corner_list_of(spd::corner_variant_of(c.team_id[0], c.variant[side]));
    const uint8_t* records = attack ? row_attack_spots[list] : spd::corner_defence_spots[list];
    const uint32_t count = attack ? spd::corner_attack_spot_count : spd::corner_defence_spot_count;
    const uint32_t stride = attack ? 3 : 4;
    std::set<std::pair<int16_t, int16_t>> points, taken;
    for (uint32_t k = 0; k < count; k++) {
        points.insert(spot_point(records + stride * k, c));
    }
    const uint8_t* codes = attack ? attack_codes : defence_codes;
    std::string fault;
    for (const FigureSeen& f : c.sides[side]) {
        if (f.behaviour != codes[0] && f.behaviour != codes[1]) {
            continue;
        }
        sent++;
        const std::pair<int16_t, int16_t> target{f.target_z, f.target_x};
        if (points.count(target) == 0) {
            fault += " side " + std::to_string(side) + " sent a player to " + std::to_string(f.target_z) + "," +
                     std::to_string(f.target_x) + ", no spot of list " + std::to_string(list) + ";";
        } else if (!taken.insert(target).second) {
            fault += " side " + std::to_string(side) + " sent two players to one spot;";
        }
    }
    return fault;
}

// The rule above in every frame of the corner, for both sides, once the side's variant has stood a
// frame: the first frame that breaks it, or a side that never sent two players while side 0 held
// the `wanted` variant, or empty.
std::string corner_fault(const std::vector<CornerFrame>& frames, uint8_t wanted) {
    uint32_t most[2] = {0, 0};
    for (size_t i = 1; i < frames.size(); i++) {
        // A side's set-up places its players on the variant it holds from the frame after a step.
        const CornerFrame& c = frames[i];
        for (uint32_t side = 0; side < 2; side++) {
            if (c.variant[side] != frames[i - 1].variant[side]) {
                continue;
            }
            uint32_t sent = 0;
            const std::string fault = side_fault(c, side, sent);
            if (!fault.empty()) {
                return "frame " + std::to_string(c.frame) + " (variants " + std::to_string(c.variant[0]) + "," +
                       std::to_string(c.variant[1]) + "):" + fault;
            }
            if (c.variant[0] == wanted) {
                most[side] = std::max(most[side], sent);
            }
        }
    }
    for (uint32_t side = 0; side < 2; side++) {
        if (most[side] < 2) {
            return "side " + std::to_string(side) + " sent fewer than two players to corner spots on variant " +
                   std::to_string(wanted);
        }
    }
    return "";
}

// The image whose behaviour codes 40 and 41, the corner's spots, keep the target their giver set,
// as codes 30 and 151 do (the image's own routines for them put the player on a lane or on the
// ball's circle every frame, whatever spot the set-up gave), with the row's attackers' spots.
support::RomBuilder image_whose_spot_codes_keep_their_target() {
    constexpr uint32_t set_piece_section = 50;
    support::RomBuilder rom = synthetic_image::release_a();
    synthetic_image::release_a_map().apply(rom, "spot_codes_keep_their_target", [](support::RomBuilder& r) {
        for (const uint32_t code : {40u, 41u}) {
            r.put_u32(synthetic_image::in_section(set_piece_section, us::match::ram::behaviour_table.addr + 4 * code),
                      us::match::fn::do_nothing_behaviour.addr.vram);
        }
        for (uint32_t v = 0; v < spd::corner_lists; v++) {
            r.put(synthetic_image::data_rom(synthetic_image::match_tables::corner_attack_list(v)),
                  {std::begin(row_attack_spots[v]), std::end(row_attack_spots[v])});
        }
    });
    return rom;
}

class WholeGameCorner : public WholeGameRun, public ::testing::WithParamInterface<uint8_t> {};

// The practice corner, its variant stepped by the player to the row's: in every frame of the
// corner the players each side sends to a spot make for spots, each his own, of the list the
// side's variant names through the image's variant table (variant 3, which only a player's step
// reaches, reads the next team's row of the table).
TEST_P(WholeGameCorner, ThePlayersOfEachSideTakeTheSpotsOfTheListTheSteppedVariantNames) {
    g_corner = {};
    g_corner.way.drill = corner_drill;
    g_corner.wanted = GetParam();
    GameRun run;
    run.stop_when = after_the_corner;
    run.frame_limit = corner_frame_limit;
    run.before_frame = steer;
    run.extra_input = corner_input;
    start(run, image_whose_spot_codes_keep_their_target().build());

    const CornerRun& c = g_corner;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(c.way.option_confirmed) << "the corner drill was never confirmed" << scenes_text(run);
    ASSERT_FALSE(c.frames.empty()) << "no corner was played" << scenes_text(run);
    ASSERT_TRUE(c.taken) << "side 0's variant never reached " << int{c.wanted} << "; last "
                         << int{c.frames.back().variant[0]};
    EXPECT_TRUE(c.open_play_after) << "play never went on after the corner";
    EXPECT_EQ(corner_fault(c.frames, c.wanted), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, WholeGameCorner, ::testing::Values(uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{0}));

} // namespace
