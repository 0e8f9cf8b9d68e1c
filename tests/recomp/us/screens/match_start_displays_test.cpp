// The match start screen's displays: the mode classes of the colour and word tables, the
// settings' tens and units, the round marker and digits over (category, round), the figures'
// turn against a model written from the turning rule, the stick and D-pad that steer a figure,
// and a figure without an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/prematch_screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us::screens::s35;

// The element address is planted at task + 0x5C and must come back as the first argument of each
// logged number, so a routine that takes its element from elsewhere fails on the first value of
// the string.
constexpr uint32_t element = 0x80370000, settings = us::ram::settings_block,
                   round_byte = us::engine::ram::competition_stage.addr;

// The fixture turns calls into strings: the stubs log what a display routine asks for, and a test
// compares the whole ordered list. An extra call, a missing one or two calls in the wrong order
// therefore fail as well as a wrong argument.
class MatchStartDisplays : public us_test::PrematchSpriteTest {
protected:
    MatchStartDisplays() {
        put_u32(task + 0x5C, element);
        // The digits and the value travel on the stack.
        numbers_.does([this](uint8_t*, recomp_context* c) {
            // The first four arguments arrive in registers r4 to r7. The fifth and sixth lie above
            // the 16 bytes the calling convention reserves for those four, hence sp + 16 and sp +
            // 20.
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            log_.note("num(" + std::to_string(int32_t(c->r4)) + "," + std::to_string(int32_t(c->r5)) + "," +
                      std::to_string(int32_t(c->r6)) + "," + std::to_string(int32_t(c->r7)) + "," +
                      std::to_string(int32_t(u32(sp + 16))) + "," + std::to_string(int32_t(u32(sp + 20))) + ")");
        });
        log_.add_with_args(fn::show_sprite, "show", 1);
        log_.add_with_args(fn::hide_sprite, "hide", 1);
        // The lambda reads the member when the routine under test calls it, so a test can change
        // the category between runs without installing the stub again.
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint64_t>(category); });
    }
    // Builds the string the number stub logs, so its order must match the stub's: element, x, y,
    // the constant 9 from r7, then the two stack values. num(240, 196, 1, 4) stands for one digit,
    // value 4, at (240, 196).
    static std::string num(int32_t x, int32_t y, int32_t digits, int32_t value) {
        return "num(" + std::to_string(int32_t(element)) + "," + std::to_string(x) + "," + std::to_string(y) + ",9," +
               std::to_string(digits) + "," + std::to_string(value) + ")";
    }
    int32_t category = 9;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub numbers_{fn::init_element_style14};
};

TEST_F(MatchStartDisplays, ModesTwelveAndThirteenSwapTheirClassesBetweenColourAndWord) {
    log_.add_with_args(fn::set_sprite_rgb, "rgb", 4);
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    for (uint32_t k = 0; k < 8; k++) {
        // The first byte of colour row k is k itself, and word k ends in k, so the logged
        // arguments name the row that was read. The 100 and 200 check that the other two bytes
        // follow from the same row.
        put_u8(s35::ram::mode_colours + 3 * k, static_cast<uint8_t>(k));
        put_u8(s35::ram::mode_colours + 3 * k + 1, 100);
        put_u8(s35::ram::mode_colours + 3 * k + 2, 200);
        put_u32(s35::ram::mode_words.addr + 4 * k, 0x80620000 + k);
    }
    struct class_case {
        uint8_t mode;
        int32_t colour, word;
    };
    // Colour and word rows agree except in three modes: 7 takes colour 3 but word 6, 12 takes
    // colour 6 but word 0, and 13 takes colour 0 but word 7. Mode 5 lands on row 0 in both tables,
    // as mode 0 does.
    const class_case cases[] = {{0, 0, 0},  {3, 4, 4},  {6, 1, 1},  {7, 3, 6},  {8, 2, 2},
                                {10, 5, 5}, {11, 5, 5}, {12, 6, 0}, {13, 0, 7}, {5, 0, 0}};
    for (const class_case& c : cases) {
        put_u8(match_mode, c.mode);
        EXPECT_EQ(script(s35::fn::func_802BCD70_ovl_404940), (std::vector<std::string>{s("rgb", {c.colour, 100, 200})}))
            << "mode " << int(c.mode);
        EXPECT_EQ(script(s35::fn::func_802BCE18_ovl_404940),
                  (std::vector<std::string>{s("word", {int32_t(0x80620000) + c.word})}))
            << "mode " << int(c.mode);
    }
}

TEST_F(MatchStartDisplays, TheSettingsTensAndUnitsOfTheSignedHalfword) {
    put_u8(match_mode, 0);
    struct digit_case {
        int16_t h;
        std::string tens, units;
    };
    // The tens' x depends on the value: 240 for 0 to 9, 236 for a two-digit 10 and 244 for a
    // negative one. Units come from the magnitude, so -25 gives -2 and 5. At -9 the tens are a
    // plain 0 and the sign is gone. At -120 the tens stop at -9, while +100 is shown as 10 and 0.
    const digit_case cases[] = {
        {-25, num(244, 196, 1, -2), num(255, 196, 1, 5)},  {-9, num(240, 196, 1, 0), num(255, 196, 1, 9)},
        {9, num(240, 196, 1, 0), num(255, 196, 1, 9)},     {10, num(240, 196, 1, 1), num(255, 196, 1, 0)},
        {99, num(240, 196, 1, 9), num(255, 196, 1, 9)},    {100, num(236, 196, 2, 10), num(255, 196, 1, 0)},
        {-120, num(244, 196, 1, -9), num(255, 196, 1, 0)},
    };
    for (const digit_case& c : cases) {
        // The cast keeps the two's complement bits, so -25 is stored as 0xFFE7 and the routine has
        // to sign-extend the halfword to get the expected tens.
        put_u16(settings + 2, static_cast<uint16_t>(c.h));
        EXPECT_EQ(script(s35::fn::show_settings_tens), std::vector<std::string>{c.tens}) << c.h;
        EXPECT_EQ(script(s35::fn::show_settings_units), std::vector<std::string>{c.units}) << c.h;
    }
    // Outside modes 0 and 12 the match set-up's copy holds the settings.
    put_u8(match_mode, 3);
    // The settings block still holds -120 from the last case, so reading the wrong source would
    // give -9 at x 244 instead of 4 at x 240.
    put_u16(us::scene3d::ram::setting_value.addr, 42);
    EXPECT_EQ(script(s35::fn::show_settings_tens), std::vector<std::string>{num(240, 196, 1, 4)});
}

TEST_F(MatchStartDisplays, TheRoundMarkerAndDigitsByCategoryAndRound) {
    for (uint32_t row = 0; row < 2; row++) {
        // Row 0 is (100, 50) and row 1 is (110, 60), so the position in the logged number tells
        // which row was used.
        put_u16(s35::ram::round_marker_x.addr + 2 * row, static_cast<uint16_t>(100 + 10 * row));
        put_u16(s35::ram::round_marker_y.addr + 2 * row, static_cast<uint16_t>(50 + 10 * row));
    }
    struct marker_case {
        int32_t category;
        uint8_t round;
        bool shown;
        uint32_t row;
        int32_t count;
    };
    // Categories 4 and 6 use row 1 and count from round 0; category 0 uses row 0 and counts from
    // round 30, so round 31 gives 2. Category 1 at round 30 stays hidden, which shows that the
    // round alone does not decide.
    const marker_case markers[] = {{4, 0, true, 1, 1},   {4, 1, true, 1, 2},  {6, 0, true, 1, 1},
                                   {6, 1, false, 0, 0},  {0, 30, true, 0, 1}, {0, 31, true, 0, 2},
                                   {0, 29, false, 0, 0}, {7, 0, false, 0, 0}, {1, 30, false, 0, 0}};
    for (const marker_case& c : markers) {
        category = c.category;
        put_u8(round_byte, c.round);
        // The marker is shown first and hidden afterwards where it does not apply. The number is
        // written in both cases: a hidden marker still gets a 0 at row 0's place.
        std::vector<std::string> expected{s("show")};
        if (!c.shown) {
            expected.push_back(s("hide"));
        }
        expected.push_back(num(100 + 10 * int32_t(c.row), 50 + 10 * int32_t(c.row), 1, c.count));
        EXPECT_EQ(script(s35::fn::show_round_marker), expected) << c.category << "/" << int(c.round);
    }

    // The digits: the entry's bytes 12 and 5 in category 4 (pairs from 8): the tens of 5 is
    // hidden and its units take its place.
    constexpr uint32_t entry = 0x80380800;
    // The stub returns this entry whatever it is asked for, so the digits depend only on the two
    // bytes written below, and the category and round only select the places.
    support::RoutineStub mode_entry(fn::get_mode_entry, [](uint8_t*, recomp_context* c) { c->r2 = entry; });
    for (uint32_t pair = 0; pair < 12; pair++) {
        // Pair p sits at (p, 200 + p), which makes the x of a logged digit the index of the pair
        // it used.
        put_u16(s35::ram::round_digit_places + 4 * pair, static_cast<uint16_t>(pair));
        put_u16(s35::ram::round_digit_places + 4 * pair + 2, static_cast<uint16_t>(200 + pair));
    }
    struct digit_case {
        int32_t category;
        uint8_t round, e0, e1;
        std::vector<std::vector<std::string>> digits;
    };
    // In category 0 the pairs start at 4. Bytes 3 and 25 give digits 0, 3, 2 and 5, and the
    // leading 0 is hidden. Here the 3 keeps its own pair 5: only the second byte's units move into
    // the place of a hidden tens, as the 5 of the first case does from pair 11 to pair 10.
    const digit_case digit_cases[] = {
        {4,
         2,
         12,
         5,
         {{num(8, 208, 1, 1), s("show")},
          {num(9, 209, 1, 2), s("show")},
          {num(10, 210, 1, 0), s("show"), s("hide")},
          {num(10, 210, 1, 5), s("show")}}},
        {0,
         31,
         3,
         25,
         {{num(4, 204, 1, 0), s("show"), s("hide")},
          {num(5, 205, 1, 3), s("show")},
          {num(6, 206, 1, 2), s("show")},
          {num(7, 207, 1, 5), s("show")}}},
    };
    for (const digit_case& c : digit_cases) {
        category = c.category;
        put_u8(round_byte, c.round);
        put_u8(entry, c.e0);
        put_u8(entry + 1, c.e1);
        for (int16_t j = 0; j < 4; j++) {
            number(j);
            EXPECT_EQ(script(s35::fn::show_round_digit), c.digits[static_cast<size_t>(j)]) << "digit " << j;
        }
    }
    support::FatalThrowScope fatal;
    // Digits are numbered 0 to 3, two for each byte; 4 is the first number out of range and must
    // end in the fatal error.
    number(4);
    EXPECT_FATAL(run(s35::fn::show_round_digit, sprite, motion), 1, "show_round_digit");
}

// The round number and the leg images count the half by the league size (header +0x16); the
// byte before it is side 1's team of the coming match and changes nothing.
TEST_F(MatchStartDisplays, RoundNumberAndLegImagesCountTheHalfByTheLeagueSize) {
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    constexpr uint32_t header = us::ram::competition_block;
    put_u8(header + 0x18, 1); // every pairing twice: two halves
    struct half_case {
        uint8_t size, round;
        int32_t value; // the round's number within its half
        bool second;
    };
    // A half is one round short of the number of teams: 15 rounds for 16 teams, 31 for 32. With
    // size 1, round 40 is 40 - 31 + 1 = 10 of the second half. Rounds 14 and 15, then 30 and 31,
    // sit on either side of the two boundaries.
    const half_case cases[] = {{0, 0, 1, false},  {0, 14, 15, false}, {0, 15, 1, true},   {0, 29, 15, true},
                               {1, 14, 15, false}, {1, 15, 16, false}, {1, 30, 31, false}, {1, 31, 1, true},
                               {1, 40, 10, true},  {1, 61, 31, true}};
    // Team 1 under size 0 and team 0 under size 1 are the telling pairs: a routine that read the
    // byte at +0x15 as the size would split the halves at the wrong round.
    for (const uint8_t side1_team : {0, 1, 23}) {
        put_u8(header + 0x15, side1_team);
        for (const half_case& c : cases) {
            SCOPED_TRACE(std::to_string(c.size ? 32 : 16) + " teams, round " + std::to_string(c.round) +
                         ", side 1's team " + std::to_string(side1_team));
            put_u8(header + 0x16, c.size);
            category = c.size; // the league categories 0 and 1 of mode 6
            put_u8(round_byte, c.round);
            // A one-digit number is placed at x 188 and a two-digit one at x 183, so the case with
            // value 10 checks the change of place as well as the count.
            EXPECT_EQ(script(s35::fn::show_round_number),
                      std::vector<std::string>{num(c.value <= 9 ? 188 : 183, 166, c.value <= 9 ? 1 : 2, c.value)});
            EXPECT_EQ(script(s35::fn::set_leg_image_a), std::vector<std::string>{s("image", {51, c.second ? 82 : 81})});
            EXPECT_EQ(script(s35::fn::set_leg_image_b), std::vector<std::string>{s("image", {51, c.second ? 93 : 92})});
        }
    }
}

// The slots show the presentation bytes the team selection stores (a flag byte, the emblem
// kind, and six runs of pairs a side): the badges runs 2 to 5, the emblems runs 1 and 0, placed
// by the kind of the side the slot shows.
TEST_F(MatchStartDisplays, SlotBadgesAndEmblemsShowTheStoredPresentationBytes) {
    namespace s41 = us::screens::s41;
    // The test runs section 41's two store routines on the planted bytes instead of writing their
    // results by hand, so it covers both the writing and the reading side of the layout.
    us::install_routines(us::section_routines(41));
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    constexpr uint32_t slot_places[2] = {::us::screens::s35::ram::slot0_emblem_places, ::us::screens::s35::ram::slot1_emblem_places};
    for (uint32_t slot = 0; slot < 2; slot++) {
        for (uint32_t p = 0; p < 5; p++) {
            // Place p of slot n is (100(n + 1) + p, 50(n + 1) + p). Slot 1's place 3 is therefore
            // (203, 103), and no two places of the two slots coincide.
            put_u16(slot_places[slot] + 4 * p, static_cast<uint16_t>(100 * (slot + 1) + p));
            put_u16(slot_places[slot] + 4 * p + 2, static_cast<uint16_t>(50 * (slot + 1) + p));
        }
    }
    // The team selection's pairs: run k of side s at 0x802B113C + 4k + 2s.
    auto pair_of = [](uint32_t run, uint32_t side) {
        // Each run and side gets its own pair of values: run 2 of side 1 is (49, 50). The largest,
        // 110 for run 5 of side 1, still fits a byte.
        return std::pair<int32_t, int32_t>(int32_t(20 * run + 8 * side + 1), int32_t(20 * run + 8 * side + 2));
    };
    for (uint32_t run = 0; run < 6; run++) {
        for (uint32_t side = 0; side < 2; side++) {
            put_u8(::us::screens::s41::ram::presentation_pairs + 4 * run + 2 * side, static_cast<uint8_t>(pair_of(run, side).first));
            put_u8(::us::screens::s41::ram::presentation_pairs + 4 * run + 2 * side + 1, static_cast<uint8_t>(pair_of(run, side).second));
        }
    }
    struct slot_case {
        uint32_t slot, side;
        uint8_t kind;
    };
    // The first four cases show the opposite side in a slot and the last two the slot's own side,
    // so a routine that used the slot number as the side would fail.
    for (const slot_case& c : {slot_case{0, 1, 0}, slot_case{0, 1, 2}, slot_case{1, 0, 0}, slot_case{1, 0, 2},
                               slot_case{0, 0, 1}, slot_case{1, 1, 1}}) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " showing side " + std::to_string(c.side) + ", kind " +
                     std::to_string(c.kind));
        put_u8(::us::screens::s41::ram::presentation_flags.addr + c.side, c.kind);
        // The other side gets a kind 5 higher, so taking the kind from the wrong side gives a
        // different place or word. The store routines must run after both flag bytes are written,
        // or they would copy the kinds of the previous case.
        put_u8(::us::screens::s41::ram::presentation_flags.addr + (1 - c.side), static_cast<uint8_t>(c.kind + 5));
        run(s41::fn::store_presentation_bytes_a);
        run(s41::fn::store_presentation_bytes_b);
        put_u8(s35::ram::ms_slot_side.addr + c.slot, static_cast<uint8_t>(c.side));
        put_u8(s35::ram::ms_slot_side.addr + (1 - c.slot), static_cast<uint8_t>(1 - c.side));
        number(static_cast<int16_t>(c.slot));
        auto image = [&](uint32_t run) { return s("image", {pair_of(run, c.side).first, pair_of(run, c.side).second}); };
        auto palette = [&](uint32_t run) {
            return s("palette", {pair_of(run, c.side).first, pair_of(run, c.side).second});
        };
        // A badge takes its image from one run and its palette from the next. The side shown
        // selects the pair in the run, while the word depends on the slot alone.
        EXPECT_EQ(script(s35::fn::set_slot_badge_a),
                  (std::vector<std::string>{image(2), palette(3), s("word", {int32_t(c.slot ? ::us::screens::s35::ram::slot1_badge_a_word : ::us::screens::s35::ram::slot0_badge_a_word)})}));
        EXPECT_EQ(script(s35::fn::set_slot_badge_b),
                  (std::vector<std::string>{image(4), palette(5), s("word", {int32_t(c.slot ? ::us::screens::s35::ram::slot1_badge_b_word : ::us::screens::s35::ram::slot0_badge_b_word)})}));
        auto at = [&](uint32_t pair) {
            return s("at", {int32_t(100 * (c.slot + 1) + pair), int32_t(50 * (c.slot + 1) + pair)});
        };
        // Kind 0 puts both emblems on place 0. Otherwise emblem a uses place kind + 2 and emblem b
        // place kind, so kind 2 in slot 1 gives (204, 104) and (202, 102). The word for kind 0 is
        // 0 for emblem a but differs by slot for emblem b.
        const bool kind = c.kind != 0;
        const auto plain_b = int32_t(c.slot ? 0x801C0B94u : 0x801C0B88u);
        // Cleared before each run so that the 10 expected below must have been written by emblem
        // a's routine in this case.
        put_u8(sprite + 5, 0);
        EXPECT_EQ(script(c.slot ? s35::fn::place_slot1_emblem_a : s35::fn::place_slot0_emblem_a),
                  (std::vector<std::string>{image(1), s("word", {kind ? int32_t(0x801C14F4u) : 0}), at(kind ? c.kind + 2u : 0)}));
        EXPECT_EQ(u8(sprite + 5), 10);
        EXPECT_EQ(script(c.slot ? s35::fn::place_slot1_emblem_b : s35::fn::place_slot0_emblem_b),
                  (std::vector<std::string>{image(0), s("word", {kind ? int32_t(0x801C14E8u) : plain_b}), at(kind ? c.kind : 0)}));
    }
}

// The turning rule written out on its own: wrap, remember the target and its change, hold
// within 15 degrees, the long way round against a moving target, at most 20 degrees.
struct turn_model {
    float last[5] = {}, change[5] = {};
    static float wrap(float v) {
        while (v > 180.0f) {
            v -= 360.0f;
        }
        while (v < -180.0f) {
            v += 360.0f;
        }
        return v;
    }
    float turn(uint32_t k, float t, float h) {
        // Figures past the fifth share the last entry, so a call for figure 6 changes what figure
        // 4 sees as its previous target.
        k = std::min<uint32_t>(k, 4);
        if (t > 180.0f) {
            t -= 360.0f;
        } else if (t < -180.0f) {
            t += 360.0f;
        }
        // The change has to be taken before the target is overwritten, or it would be 0 on each
        // call and the long way round would never be chosen.
        change[k] = wrap(t - last[k]);
        last[k] = t;
        float e = wrap(t - h);
        if (std::fabs(e) <= 15.0f) {
            return 0.0f;
        }
        // The long way needs a target that moved by more than 1 degree, an error over 30, and the
        // two in opposite directions. With the target going from 40 to 50 and the heading at 100,
        // the change is +10 and the error -50; the error becomes 310 and the result is +20 instead
        // of -20.
        if (std::fabs(change[k]) > 1.0f && std::fabs(e) > 30.0f && change[k] * e < 0.0f) {
            e += e > 0.0f ? -360.0f : 360.0f;
        }
        return std::clamp(e, -20.0f, 20.0f);
    }
};

TEST_F(MatchStartDisplays, FiguresTurnAsTheTurningRuleSays) {
    turn_model model;
    std::mt19937 random(179);
    std::uniform_real_distribution<float> angle(-350.0f, 350.0f);
    // The range runs two past the last entry, so figures 5 and 6 exercise the clamp.
    std::uniform_int_distribution<uint32_t> figure(0, 6);
    for (int n = 0; n < 2000; n++) {
        const uint32_t k = figure(random);
        const float t = angle(random), h = angle(random);
        // Model and routine both carry the last target from call to call, so each input goes to
        // both exactly once and in the same order. An extra call to either would shift the later
        // results.
        const float expected = model.turn(k, t, h);
        EXPECT_FLOAT_EQ(run<float>(s35::fn::figure_turn_amount, k, t, h), expected) << k << " " << t << " " << h;
    }
    // Comparing the stored state catches a wrong table entry that the returned angles might hide,
    // and shows that calls for figures 5 and 6 ended up in entry 4.
    for (uint32_t k = 0; k < 5; k++) {
        EXPECT_FLOAT_EQ(std::bit_cast<float>(u32(s35::ram::figure_last_target.addr + 4 * k)), model.last[k]);
        EXPECT_FLOAT_EQ(std::bit_cast<float>(u32(s35::ram::figure_last_change.addr + 4 * k)), model.change[k]);
    }
    // Target 170 and heading -170: one frame of -20 (the short way), then it holds.
    put_u32(s35::ram::figure_last_target.addr, std::bit_cast<uint32_t>(170.0f));
    EXPECT_FLOAT_EQ(run<float>(s35::fn::figure_turn_amount, 0, 170.0f, -170.0f), -20.0f);
    EXPECT_FLOAT_EQ(run<float>(s35::fn::figure_turn_amount, 0, 170.0f, -190.0f), 0.0f);
}

TEST_F(MatchStartDisplays, AStickTooShortTurnsNothingUntilTheDPadHelps) {
    constexpr uint32_t model = 0x80390000, object = 0x80391000, parent = 0x80392000;
    // The stub takes y in f12 and x in f14 and returns radians in f0, as std::atan2 does, so the
    // test needs no table data for angles.
    support::RoutineStub atan2(fn::atan2_by_table,
                               [](uint8_t*, recomp_context* c) { c->f0.fl = std::atan2(c->f12.fl, c->f14.fl); });
    support::RoutineStub rotation(fn::make_rotation_axes_degrees);
    support::RoutineStub update(fn::update_sprite);
    const double degrees = 180.0 / 3.14159265358979323846;
    // The double is written as two words with the high half first, the order in which the
    // big-endian code loads it.
    const uint64_t bits = std::bit_cast<uint64_t>(degrees);
    put_u32(s35::ram::degrees_per_radian, static_cast<uint32_t>(bits >> 32));
    put_u32(s35::ram::degrees_per_radian + 4, static_cast<uint32_t>(bits));
    // The figure's own object hangs off the task, a second one off the task's parent. The heading
    // the step turns is the float at + 0x64 of the figure's object.
    put_u32(task + 0x60, model);
    put_u32(task + 0x08, parent);
    put_u32(parent + 0x60, object);
    put_u32(model + 0x64, std::bit_cast<uint32_t>(90.0f));
    number(1);
    // Controller 1's record: held buttons +2, stick x +6, stick y +8 (up is negative on screen).
    constexpr uint32_t pad = us::ram::pad_records + 10;
    put_u16(pad + 6, 20);
    put_u16(pad + 8, 20);
    run(s35::fn::turn_figure_step, task, sprite);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(u32(model + 0x64)), 90.0f) << "length 28.3: no turn";
    EXPECT_FLOAT_EQ(std::bit_cast<float>(u32(model + 0x08)), 2000.0f) << "out of view until shown";
    // The held button brings x to 128 with the stick still at 20, which makes the vector long
    // enough to count. The target is far from 90 degrees, so the 20-degree limit sets the step: 90
    // becomes 70.
    put_u16(pad + 2, 0x0100);
    run(s35::fn::turn_figure_step, task, sprite);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(u32(model + 0x64)), 70.0f) << "toward (128, -20), 20 degrees a frame";
    // The rotation is built on both steps, also on the one that leaves the heading alone.
    EXPECT_EQ(rotation.call_count(), 2u);
}

TEST_F(MatchStartDisplays, FiguresArePresentByTheConfigurationAndEndPastTheFifth) {
    // Configuration 2's row of figure bytes: figures 0 and 3 present.
    put_u8(settings, 2);
    // A row has five bytes, one for each figure, so configuration 2 starts at 2 * 5 = 10 and
    // figure 3 is byte 13.
    put_u8(us::engine::ram::config_rows + 10, 1);
    put_u8(us::engine::ram::config_rows + 13, 1);
    for (int16_t i = 0; i < 5; i++) {
        number(i);
        EXPECT_EQ(run<int32_t>(s35::fn::figure_present, sprite, motion), i == 0 || i == 3 ? 1 : 0) << "figure " << i;
    }
    support::FatalThrowScope fatal;
    // Without the range check, figure 5 would read the first byte of configuration 3's row.
    number(5);
    EXPECT_FATAL(run(s35::fn::figure_present, sprite, motion), 1, "figure_present");
}

TEST_F(MatchStartDisplays, AFigureWithoutAnObjectKeepsItsWord) {
    support::RoutineStub create(fn::create_preview_marker);
    support::RoutineStub scale(fn::set_object_scale);
    put_u32(task + 0x60, 0x1234);
    number(2);
    // The creation stub has been given no object to return yet. The word at + 0x60 must keep its
    // old value and the scale must not be set, since there is nothing to scale.
    script(s35::fn::create_figure_object);
    EXPECT_EQ(u32(task + 0x60), 0x1234u);
    EXPECT_EQ(scale.call_count(), 0u);
    // Now there is an object: its address replaces the word and the scale is set once, which shows
    // that the first run stopped because of the missing object.
    create.returns(0x80393000);
    script(s35::fn::create_figure_object);
    EXPECT_EQ(u32(task + 0x60), 0x80393000u);
    EXPECT_EQ(scale.call_count(), 1u);
}

} // namespace
