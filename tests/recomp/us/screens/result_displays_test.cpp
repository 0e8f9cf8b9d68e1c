// The match result screen's display routines: the score and period numbers per final period,
// the six elements of a goal row with the rule marks, the pool running dry, the fades' and
// animation C's frame timing, the rows and arrows of the goal list, the side colours and the
// final-period banner.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;

constexpr uint32_t sprite = 0x80320000;
constexpr uint32_t motion = 0x80320100;
constexpr uint32_t task = 0x80320200;
constexpr uint32_t elements = 0x80321000;
// Ends a chain of elements, and is also what the allocator returns when it has none to give.
constexpr uint32_t no_element = 0xFFFFFFFF;

// The displays build number elements out of a shared pool, so the fixture replaces the allocator
// with one that hands out known addresses. A test sets the sprite's parameter, runs a routine,
// then reads the elements by their order of allocation. pool_left and handed are the state shared
// between stub and test; resetting handed to 0 makes the next chain start at element 0 again.
class ResultDisplays : public us_test::ScreensTest {
protected:
    ResultDisplays() {
        // Routines are given the sprite and motion, and the row routines also need the task, which
        // they reach through motion +0x04.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        // The pool hands out 40-byte elements from `elements`, as many as `pool_left` says.
        alloc_.does([this](uint8_t*, recomp_context* c) {
            // Only the low byte of the first argument is the count, so whatever the caller left in
            // the upper bits is ignored.
            const uint32_t n = static_cast<uint8_t>(c->r4);
            // All or nothing: a request for six with three left returns the end marker and leaves
            // pool_left at 3.
            if (pool_left < n || n == 0) {
                c->r2 = static_cast<int32_t>(no_element);
                return;
            }
            const uint32_t first = elements + 40 * handed;
            for (uint32_t i = 0; i < n; i++) {
                // The first word of an element links to the next. Three elements become +0 to +40
                // to +80, and the last one holds the end marker.
                put_u32(first + 40 * i, i + 1 == n ? no_element : first + 40 * (i + 1));
            }
            handed += n;
            pool_left -= n;
            // The cast sign-extends the address, the form in which a MIPS register holds a 32-bit
            // value.
            c->r2 = static_cast<int32_t>(first);
        });
    }
    // Counts elements in the order handed out, across separate requests, so the second request's
    // first element follows directly on the first request's last.
    uint32_t element(uint32_t i) const { return elements + 40 * i; }
    // The parameter says which side, row or plate the sprite stands for, depending on the routine
    // that reads it.
    void param(uint16_t p) { put_u16(motion + 0x20, p); }

    // Element fields: style, x, y, colour, value, hung on, digits, +0x0C and +0x26 flags.
    struct El {
        uint8_t style;
        int16_t x, y;
        uint8_t colour;
        int32_t value;
        uint8_t digits;
        uint16_t flags_0c;
    };
    // Decodes one element from memory. x and y are signed halfwords. The owner at +0x1C and the
    // flags at +0x26 are not part of the result, so tests that need them read them directly.
    El read(uint32_t i) {
        const uint32_t e = element(i);
        return {u8(e + 5), static_cast<int16_t>(u16(e + 0x0E)), static_cast<int16_t>(u16(e + 0x10)), u8(e + 0x12),
                static_cast<int32_t>(u32(e + 0x18)), u8(e + 0x24), u16(e + 0x0C)};
    }

    // More than any one test takes in a single build; tests of a dry pool lower it.
    uint32_t pool_left = 64;
    uint32_t handed = 0;
    support::RoutineStub alloc_{fn::alloc_block_chain};
};

// The result query as the displays see it, by (side, code).
struct QueryStub {
    // A pair that is not listed answers 0, so a test sets just the queries whose answers matter to
    // it.
    std::map<std::pair<int, int>, int32_t> values;
    // The handler keeps a pointer to this object, so a QueryStub has to stay where it was built
    // and outlive the runs that use it.
    support::RoutineStub stub{s31::fn::func_8028419C_ovl_3E61C0, [this](uint8_t*, recomp_context* c) {
                                  // Side and code are each taken from the low byte as signed
                                  // values, the same way for every caller.
                                  const auto key = std::make_pair(static_cast<int>(static_cast<int8_t>(c->r4)),
                                                                  static_cast<int>(static_cast<int8_t>(c->r5)));
                                  const auto it = values.find(key);
                                  c->r2 = it == values.end() ? 0 : it->second;
                              }};
};

TEST_F(ResultDisplays, ScoreNumbersFollowTheFinalPeriodAndTheShootOut) {
    // Five places for each side: four periods and, last, the shoot-out. y is stored as x + 1, so
    // swapped coordinates would be caught.
    constexpr int16_t px[2][5] = {{10, 20, 30, 40, 50}, {110, 120, 130, 140, 150}};
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t k = 0; k < 5; k++) {
            // A side takes 20 bytes, five pairs of halfwords. Side 1, period 2 is at offset 20 + 8
            // = 28, with its y two bytes further on.
            put_u16(::us::screens::s31::ram::period_number_positions + 20 * s + 4 * k, static_cast<uint16_t>(px[s][k]));
            put_u16(::us::screens::s31::ram::period_number_positions + 20 * s + 4 * k + 2, static_cast<uint16_t>(px[s][k] + 1));
        }
    }
    // -1 is the case with no period number at all, and 3 the case with all four.
    for (int period = -1; period <= 3; period++) {
        for (int shootout = 0; shootout <= 1; shootout++) {
            for (int side = 0; side <= 1; side++) {
                SCOPED_TRACE("period " + std::to_string(period) + " shoot-out " + std::to_string(shootout) + " side " +
                             std::to_string(side));
                QueryStub q;
                for (int s = 0; s < 2; s++) {
                    q.values[{s, 10}] = period;
                    q.values[{s, 11}] = shootout;
                    // Score, period and shoot-out values differ between the sides, so a query made
                    // for the wrong side gives a wrong number.
                    q.values[{s, 12}] = 7 + s;
                    for (int k = 0; k < 4; k++) {
                        q.values[{s, 13 + k}] = 20 * s + k;
                        // The colour flags alternate by period and are opposite for the two sides,
                        // so each period is checked in both colours.
                        q.values[{s, 27 + k}] = (k + s) % 2;
                    }
                    q.values[{s, 17}] = 5 + s;
                    q.values[{s, 26}] = s == 1;
                    q.values[{s, 31}] = s == 0;
                }
                // Rewinds the pool for each combination, so that read(0) is again the score.
                // Clearing the elements keeps flags set by the previous build from satisfying the
                // checks.
                handed = 0;
                pool_left = 64;
                fill_rdram(elements, 0, 40 * 8);
                // The high byte holds filler: the side must be taken from the low byte alone, and
                // 0x5A01 still means side 1.
                param(static_cast<uint16_t>(0x5A00 | side));
                run(s31::fn::build_score_numbers, sprite, motion);
                // The final period is counted from 0, so period 1 shows two numbers and -1 shows
                // none.
                const uint32_t periods = period < 0 ? 0 : static_cast<uint32_t>(period + 1);
                // One element is for the score. Period 3 with a shoot-out gives 1 + 4 + 1 = 6. It
                // asserts because the reads below rely on that order.
                ASSERT_EQ(handed, 1 + periods + static_cast<uint32_t>(shootout));
                const El score = read(0);
                EXPECT_EQ(score.style, 11);
                EXPECT_EQ(score.value, 7 + side);
                EXPECT_EQ(score.digits, 2);
                EXPECT_EQ(score.colour, side == 1 ? 9 : 0) << "9 for the side with more goals";
                EXPECT_EQ(score.flags_0c & 3, 3);
                EXPECT_EQ(u32(element(0) + 0x1C), sprite);
                for (uint32_t k = 0; k < periods; k++) {
                    const El e = read(1 + k);
                    EXPECT_EQ(e.style, 15) << k;
                    EXPECT_EQ(e.x, px[side][k]) << k;
                    EXPECT_EQ(e.y, px[side][k] + 1) << k;
                    EXPECT_EQ(e.value, 20 * side + static_cast<int32_t>(k)) << k;
                    // Query codes 27 to 30 choose the colour of each period number: 3 where the
                    // answer is 1, otherwise 4.
                    EXPECT_EQ(e.colour, (k + side) % 2 == 1 ? 3 : 4) << k;
                    EXPECT_EQ(e.flags_0c & 19, 19) << k;
                }
                if (shootout != 0) {
                    // The shoot-out number is the next element after the periods, but its place is
                    // the fixed fifth one. With final period 0 it is element 2 and still stands at
                    // px[side][4].
                    const El e = read(1 + periods);
                    EXPECT_EQ(e.x, px[side][4]);
                    EXPECT_EQ(e.value, 5 + side);
                    EXPECT_EQ(e.colour, side == 0 ? 3 : 4);
                }
            }
        }
    }
}

TEST_F(ResultDisplays, ADryPoolBuildsNoNumberAndWritesNothing) {
    QueryStub q;
    q.values[{0, 10}] = 3;
    q.values[{0, 11}] = 1;
    q.values[{0, 12}] = 4;
    pool_left = 0;
    // A pattern that is neither zero nor a link, so even one stray store into the elements shows.
    fill_rdram(elements, 0xAB, 40 * 8);
    param(0);
    // Sets the script register to query code 12, which build_stat_number takes as the number to
    // show.
    run(fn::set_script_register, uint16_t{12});
    run(s31::fn::build_score_numbers, sprite, motion);
    run(s31::fn::build_stat_number, sprite, motion);
    // One request for the score, four for the periods, one for the shoot-out and one for the stat
    // number. A refused request therefore does not stop the later ones.
    EXPECT_EQ(alloc_.call_count(), 7u);
    EXPECT_EQ(bytes(elements, 40 * 8), std::vector<uint8_t>(40 * 8, 0xAB));
    // With one element left the stat number is built: query code from the script register.
    pool_left = 1;
    // The refused requests did not advance handed, so this number lands in element 0. Its digit
    // count follows the value: 321 gives 3.
    q.values[{0, 12}] = 321;
    run(s31::fn::build_stat_number, sprite, motion);
    const El e = read(0);
    EXPECT_EQ(e.style, 14);
    EXPECT_EQ(e.value, 321);
    EXPECT_EQ(e.digits, 3);
    EXPECT_EQ(e.flags_0c & 19, 19);
}


// A goal row over one goal of the list: team 0's scorer 5 and second player 9 at 12:07 with the
// value 18.3; the fields the table names for elements 2-5 are minutes, seconds, whole and tenths.
class GoalRow : public ResultDisplays {
protected:
    // Fills the one goal record and the tables that lay out a row, each with recognisable values.
    // Tests then allocate the chain with alloc_row_elements before building the row, because the
    // builder walks the chain whose head is kept at task +0x5C.
    GoalRow() {
        put_u8(s31::ram::match_result_tables.addr + 3, 0);
        put_u16(s31::ram::result_goal_count.addr, 1);
        const uint32_t g = us::ram::goal_records.addr;
        put_u8(g, 0x20);
        put_u8(g + 1, 5);
        put_u8(g + 2, 9);
        // The time is stored in seconds: 12 * 60 + 7 = 727.
        put_u16(g + 4, 727);
        // The value is stored in tenths, so 183 shows as 18 and 3 in two elements.
        put_u16(g + 6, 183);
        const uint8_t fields[] = {4, 5, 7, 8};
        // Elements 0 and 1 are the two names and take no entry here. Table entries are 4 bytes;
        // element 2 is placed at (120, 62) and element 5 at (150, 65).
        for (uint32_t k = 2; k < 6; k++) {
            put_u8(::us::screens::s31::ram::row_element_fields + 4 * k, fields[k - 2]);
            put_u16(::us::screens::s31::ram::row_element_positions + 4 * k, static_cast<uint16_t>(100 + 10 * k));
            put_u16(::us::screens::s31::ram::row_element_positions + 4 * k + 2, static_cast<uint16_t>(60 + k));
        }
        // Normal colours are 1 to 6 and failed ones 21 to 26, so a colour read back tells both its
        // table and its element.
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(::us::screens::s31::ram::row_element_colours + i, static_cast<uint8_t>(1 + i));
            put_u8(::us::screens::s31::ram::row_element_failed_colours + i, static_cast<uint8_t>(21 + i));
        }
        put_u32(us::screens::ram::no_scorer_image_word, 0x80330000);
        // Answers for one rule, whose number is the second argument: 0 when it is in `failing`,
        // otherwise 1. The set is read at call time, so a test can change it between two builds.
        rules_.does([this](uint8_t*, recomp_context* c) {
            c->r2 = failing.count(static_cast<uint8_t>(c->r5)) != 0 ? 0 : 1;
        });
        // Row parameter 1 shows the first goal of the list.
        param(1);
    }
    // One bit for each element that broke a rule, with bit 0 for element 0. The builder writes it
    // and colour_failed_row_elements reads it.
    uint32_t failures() { return u8(task + 0x24); }

    std::set<uint8_t> failing;
    support::RoutineStub rules_{s31::fn::func_80284AC4_ovl_3E61C0};
    support::RoutineStub names_{fn::init_team_player_element};
    support::RoutineStub image_{fn::init_element_with_image};
};

TEST_F(GoalRow, SixElementsShowTheGoalAndMarkTheRulesItBreaks) {
    // Rule 1 covers the time, elements 2 and 3; rule 3 covers the scorer's name, element 0.
    failing = {1, 3};
    run(s31::fn::alloc_row_elements, sprite, motion);
    // The name routine is stubbed and sets no colour, so 0x77 remains unless the builder's rule
    // mark replaces it. Element 1 relies on this to show that it was left alone.
    put_u8(element(0) + 0x12, 0x77);
    put_u8(element(1) + 0x12, 0x77);
    EXPECT_EQ(u32(task + 0x5C), element(0));
    run(s31::fn::build_goal_row, sprite, motion);
    ASSERT_EQ(names_.call_count(), 2u);
    EXPECT_EQ(names_.calls()[0].arg(0), element(0));
    EXPECT_EQ(names_.calls()[0].arg(1), 0u);
    EXPECT_EQ(names_.calls()[0].arg(2), 5u);
    EXPECT_EQ(names_.calls()[1].arg(0), element(1));
    EXPECT_EQ(names_.calls()[1].arg(2), 9u);
    EXPECT_EQ(image_.call_count(), 0u);
    // Minutes and seconds have style 14 and stand 8 to the left of the table's x; the whole and
    // tenths keep it. The tenths are a single digit, the others two. Colour 13 marks the elements
    // of the failed rule 1, and 3 is the ordinary one.
    const struct {
        uint8_t style;
        int16_t x;
        int32_t value;
        uint8_t digits;
        uint16_t flags_26;
        uint8_t colour;
    } want[] = {{14, 120 - 8, 12, 2, 3, 13}, {14, 130 - 8, 7, 2, 2, 13}, {4, 140, 18, 2, 5, 3}, {4, 150, 3, 1, 4, 3}};
    for (uint32_t k = 2; k < 6; k++) {
        const El e = read(k);
        EXPECT_EQ(e.style, want[k - 2].style) << k;
        EXPECT_EQ(e.x, want[k - 2].x) << k;
        EXPECT_EQ(e.y, static_cast<int16_t>(60 + k)) << k;
        EXPECT_EQ(e.value, want[k - 2].value) << k;
        EXPECT_EQ(e.digits, want[k - 2].digits) << k;
        EXPECT_EQ(u16(element(k) + 0x26), want[k - 2].flags_26) << k;
        EXPECT_EQ(e.colour, want[k - 2].colour) << k;
    }
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(u32(element(k) + 0x1C), sprite) << k;
        EXPECT_EQ(u16(element(k) + 0x0C) & 3, 3) << k;
        // Of the bits under the mask 0x4F0, exactly 0x400 and 0x40 must be set; bits outside the
        // mask are not checked.
        EXPECT_EQ(u16(element(k) + 0x0A) & 0x4F0, 0x440) << k;
    }
    EXPECT_EQ(read(0).colour, 0) << "rule 3: the scorer's name";
    EXPECT_EQ(read(1).colour, 0x77) << "rule 4 kept";
    // 0x0D is binary 001101: elements 0, 2 and 3, which are the scorer's name and the two halves
    // of the time.
    EXPECT_EQ(failures(), 0x0Du);

    // Puts the normal colours on all six elements, over the rule marks as well, but leaves the
    // failure byte for the next call.
    run(s31::fn::colour_row_elements, sprite, motion);
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(read(k).colour, 1 + k) << k;
    }
    // Recolours just the elements whose bit is set. Elements 1, 4 and 5 keep the 2, 5 and 6 from
    // the call before, so the order of these two calls matters.
    run(s31::fn::colour_failed_row_elements, sprite, motion);
    const uint8_t failed[] = {21, 2, 23, 24, 5, 6};
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(read(k).colour, failed[k]) << k;
    }

    // Rules 2 and 4: the value numbers and the second player's name.
    failing = {2, 4};
    run(s31::fn::build_goal_row, sprite, motion);
    // 0x32 is binary 110010: elements 1, 4 and 5. The bits of the first build are gone, so the
    // builder starts the byte afresh and does not add to it.
    EXPECT_EQ(failures(), 0x32u);
    EXPECT_EQ(read(4).colour, 13);
    EXPECT_EQ(read(5).colour, 13);
    EXPECT_EQ(read(1).colour, 0);
}

TEST_F(GoalRow, NoScorerShowsTheFixedImageAndNoSecondPlayerLeavesItsElementEmpty) {
    // 255 in a player byte of the record means that there is no such player.
    put_u8(us::ram::goal_records.addr + 1, 255);
    put_u8(us::ram::goal_records.addr + 2, 255);
    run(s31::fn::alloc_row_elements, sprite, motion);
    // Makes the element look drawn beforehand, so the 0 expected after the build must have been
    // written by the builder.
    put_u8(element(1) + 4, 2);
    run(s31::fn::build_goal_row, sprite, motion);
    ASSERT_EQ(image_.call_count(), 1u);
    EXPECT_EQ(image_.calls()[0].arg(0), element(0));
    EXPECT_EQ(image_.calls()[0].arg(4), 0x80330000u);
    EXPECT_EQ(names_.call_count(), 0u);
    EXPECT_EQ(u8(element(1) + 4), 0) << "nothing drawn";
    // The empty element still belongs to the sprite, like the others in the row.
    EXPECT_EQ(u32(element(1) + 0x1C), sprite);
}

TEST_F(GoalRow, AShortOrMissingChainStopsAtItsEnd) {
    // The row asks for six at once, so three left in the pool gives it nothing, not a short chain.
    pool_left = 3;
    run(s31::fn::alloc_row_elements, sprite, motion);
    EXPECT_EQ(u32(task + 0x5C), no_element) << "a dry pool";
    // The builder and the colouring start from the stored head. With the end marker there they
    // must do nothing, since following it would read outside the elements.
    run(s31::fn::build_goal_row, sprite, motion);
    run(s31::fn::colour_row_elements, sprite, motion);
    EXPECT_EQ(names_.call_count(), 0u);

    // Three elements chained: the row keeps those.
    pool_left = 3;
    handed = 0;
    // Makes a short chain by hand and stores its head where the row routines look for it, which
    // alloc_row_elements would not do with so few left.
    put_u32(task + 0x5C, run(fn::alloc_block_chain, uint8_t{3}));
    // This is the memory where a fourth element would be. A routine that counted to six instead of
    // following the links would overwrite the pattern.
    fill_rdram(element(3), 0x55, 40);
    run(s31::fn::build_goal_row, sprite, motion);
    // The third element shows the minutes, so the row is filled up to the chain's last link.
    EXPECT_EQ(read(2).value, 12);
    EXPECT_EQ(bytes(element(3), 40), std::vector<uint8_t>(40, 0x55));
    run(s31::fn::colour_row_elements, sprite, motion);
    EXPECT_EQ(read(2).colour, 3);
}

// Runs a fade or animation task step by step: the step it names with set_next_step runs from
// the next frame on. Flag word A is set for the frame only.
class DisplaySteps : public ResultDisplays {
protected:
    DisplaySteps() {
        // Records the step the task asks for, without running it. The next call of frame() picks
        // it up.
        next_.does([this](uint8_t*, recomp_context* c) { step = static_cast<uint32_t>(c->r4); });
    }
    // Runs one frame of the current step. A test must set `step` to a wait step first, since it
    // begins at 0. Flag word A is rewritten on each call, so a flag passed once does not linger
    // into the next frame.
    void frame(uint32_t flags_a = 0) {
        put_u32(ram::fe_flags_a.addr, flags_a);
        run(recomp::fn_addr{step}, task, sprite);
    }
    uint32_t step = 0;
    support::RoutineStub next_{fn::set_next_step};
};

TEST_F(DisplaySteps, FadesShowStepZeroFiveFramesThenEachStepFour) {
    // Seventeen alphas, 10 to 26, each different, so the alpha seen on the sprite tells which
    // table step is showing.
    for (uint32_t i = 0; i < 17; i++) {
        put_u8(::us::screens::s31::ram::fade_alpha_steps.addr + i, static_cast<uint8_t>(10 + i));
    }
    // Both fades follow the same course from wait to run to hold and back. They differ in their
    // timer and in whether opening also needs a cue.
    struct Fade {
        us::routine_id wait, run, hold;
        uint32_t timer;
        bool needs_cue;
    };
    const Fade fades[] = {{s31::fn::fade_a_wait, s31::fn::fade_a_run, s31::fn::fade_a_hold, ::us::screens::s31::ram::fade_a_timer.addr, false},
                          {s31::fn::fade_b_wait, s31::fn::fade_b_run, s31::fn::fade_b_hold, ::us::screens::s31::ram::fade_b_timer.addr, true}};
    for (const Fade& f : fades) {
        SCOPED_TRACE(f.wait.name);
        step = f.wait.addr.vram;
        put_u8(sprite + 4, 0);
        // Bit 0x10 has nothing to do with the fade. It is set so the later check can tell that
        // taking the cue clears bit 0x02 and nothing else.
        put_u32(ram::fe_flags_b.addr, 0x10);
        // Flag 0x01 opens the display. Fade A starts on it alone, while fade B stays in its wait
        // step until bit 0x02 of flag word B is set too.
        frame(0x01);
        if (f.needs_cue) {
            EXPECT_EQ(step, f.wait.addr.vram) << "fade B waits for flag B's cue";
            put_u32(ram::fe_flags_b.addr, 0x12);
            frame(0x01);
            EXPECT_EQ(u32(ram::fe_flags_b.addr), 0x10u) << "the cue is taken";
        }
        EXPECT_EQ(step, f.run.addr.vram);
        EXPECT_EQ(u8(sprite + 4), 1);
        // The frame that leaves the wait step already shows the first alpha, so it counts as the
        // first of the five.
        std::vector<uint8_t> alphas{u8(sprite + 0x11)};
        // The limit of 100 ends the loop if the run step never hands over, so that the test fails
        // and does not hang.
        while (step == f.run.addr.vram && alphas.size() < 100) {
            frame();
            alphas.push_back(u8(sprite + 0x11));
        }
        // Five frames of step 0, sixteen steps of four frames and the closing frame make 5 + 64 +
        // 1 = 70 entries.
        std::vector<uint8_t> want(5, 10);
        for (uint8_t k = 1; k < 17; k++) {
            want.insert(want.end(), 4, static_cast<uint8_t>(10 + k));
        }
        want.push_back(26); // the frame that chooses the hold step changes nothing
        EXPECT_EQ(alphas, want);
        EXPECT_EQ(step, f.hold.addr.vram);
        // Without a flag the hold step keeps itself; flag 0x02 then closes the display and hides
        // the sprite.
        frame();
        EXPECT_EQ(step, f.hold.addr.vram);
        frame(0x02);
        EXPECT_EQ(step, f.wait.addr.vram);
        EXPECT_EQ(u8(sprite + 4), 0);
        // Closing while it runs hides it too.
        put_u32(ram::fe_flags_b.addr, 0x02);
        frame(0x01);
        // One frame of the run step, so the close below arrives in the middle of the fade and not
        // in the hold step.
        frame();
        frame(0x02);
        EXPECT_EQ(step, f.wait.addr.vram);
        EXPECT_EQ(u8(sprite + 4), 0);
    }
}

TEST_F(DisplaySteps, AnimationCRunsItsEightPicturesOverFortyFramesAndCuesFadeB) {
    // The counts add up to 39. The first picture shows one frame longer than its count, because
    // the frame that leaves the wait step shows it too, which makes 40.
    const uint8_t counts[] = {4, 5, 5, 5, 5, 5, 5, 5};
    // The -1 checks that a picture number is read as signed: its descriptor lies 12 bytes before
    // the start of the table.
    const int8_t images[] = {3, -1, 0, 7, 2, 5, 1, 4};
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(::us::screens::s31::ram::anim_c_frames.addr + i, counts[i]);
        put_u8(::us::screens::s31::ram::anim_c_images.addr + i, static_cast<uint8_t>(images[i]));
    }
    const uint32_t descriptors = 0x80340000;
    // The routine finds the descriptor table through this word. A descriptor is 12 bytes, so
    // picture 3 is at +36, and dividing the sprite's pointer offset by 12 gives the number back.
    put_u32(0x80079640, descriptors);
    step = s31::fn::anim_c_wait.addr.vram;
    frame();
    EXPECT_EQ(step, s31::fn::anim_c_wait.addr.vram);
    // Starts with the flags clear, so bit 0x02 seen later can only have been set by the animation.
    // It is the same bit that fade B waits for.
    put_u32(ram::fe_flags_b.addr, 0);
    frame(0x01);
    std::vector<int> shown{static_cast<int>(u32(sprite + 0x14) - descriptors) / 12};
    int cue_frame = -1;
    while (step == s31::fn::anim_c_run.addr.vram && shown.size() < 100) {
        frame();
        if (cue_frame < 0 && (u32(ram::fe_flags_b.addr) & 0x02) != 0) {
            // Taken before the frame is added to the list, the size is that frame's own index,
            // counted from 0.
            cue_frame = static_cast<int>(shown.size());
        }
        shown.push_back(static_cast<int>(static_cast<int32_t>(u32(sprite + 0x14) - descriptors)) / 12);
    }
    std::vector<int> want;
    // Builds the expected sequence: picture 3 five times, then the others five times each.
    for (uint32_t i = 0; i < 8; i++) {
        want.insert(want.end(), i == 0 ? counts[0] + 1 : counts[i], images[i]);
    }
    want.push_back(images[7]);
    EXPECT_EQ(shown.size(), 41u) << "40 frames of pictures and the one that chooses the hold step";
    EXPECT_EQ(shown, want);
    // Frames 0 to 4 show the first picture and 5 to 9 the second, so the cue comes at index 10.
    EXPECT_EQ(cue_frame, 5 + 5) << "the third picture's first frame";
    EXPECT_EQ(step, s31::fn::anim_c_hold.addr.vram);
    frame(0x02);
    EXPECT_EQ(step, s31::fn::anim_c_wait.addr.vram);
    EXPECT_EQ(u8(sprite + 4), 0);
}

TEST_F(ResultDisplays, GoalRowsAndScrollArrowsFollowTheGoalCount) {
    for (uint32_t i = 0; i < 4; i++) {
        // The four words are told apart by their low digit, so the word found on the sprite shows
        // which arrow image was chosen.
        put_u32(::us::screens::s31::ram::scroll_arrow_words.addr + 4 * i, 0xA0 + i);
    }
    // Rows 1 to 3 appear as goals fill them, and row 0 joins from four goals on. The arrow index
    // is 3 when the list cannot scroll, 0 at the top, 1 at the limit and 2 in between: six goals
    // with limit 3 and scroll 1 give 2.
    struct Case {
        int16_t goals, limit, scroll;
        uint8_t rows_visible; // bits 1-3
        uint32_t arrows;
    };
    const Case cases[] = {
        {0, 0, 0, 0b0000, 3}, {2, 0, 0, 0b0110, 3}, {3, 0, 0, 0b1110, 3}, {4, 1, 0, 0b1111, 0},
        {4, 1, 1, 0b1111, 1}, {6, 3, 0, 0b1111, 0}, {6, 3, 1, 0b1111, 2}, {6, 3, 3, 0b1111, 1},
    };
    for (const Case& c : cases) {
        put_u16(s31::ram::result_goal_count.addr, static_cast<uint16_t>(c.goals));
        put_u16(s31::ram::result_scroll_limit.addr, static_cast<uint16_t>(c.limit));
        put_u16(s31::ram::result_scroll.addr, static_cast<uint16_t>(c.scroll));
        uint8_t visible = 0;
        for (uint16_t p = 0; p <= 3; p++) {
            param(p);
            // The routine's result is shifted as it stands, so it has to be exactly 0 or 1. Two
            // goals set bits 1 and 2, giving 0b0110.
            visible |= static_cast<uint8_t>(run(s31::fn::goal_row_visible, sprite, motion) << p);
        }
        EXPECT_EQ(visible, c.rows_visible) << c.goals << " goals";
        run(s31::fn::set_scroll_arrows_image, sprite);
        EXPECT_EQ(u32(sprite + 0x30), 0xA0 + c.arrows) << c.goals << " goals, scroll " << c.scroll;
    }
}

TEST_F(ResultDisplays, GoalRowsSlideOnOpenCloseAndScroll) {
    support::RoutineStub script(fn::start_sprite_motion_script);
    support::RoutineStub update(fn::update_sprite);
    // An entry is an x and a y halfword, four bytes together, so row parameter 2 reads offsets 8
    // and 10.
    put_u16(::us::screens::s31::ram::goal_row_start_positions + 8, 11);
    put_u16(::us::screens::s31::ram::goal_row_start_positions + 10, 12);
    put_u16(::us::screens::s31::ram::goal_row_target_positions + 8, 21);
    put_u16(::us::screens::s31::ram::goal_row_target_positions + 10, 22);
    param(2);
    // Opening (0x01) starts from the row's start position and closing (0x02) from its target
    // position, both with the page slide. Scrolling (0x04 and 0x08) starts its own script and
    // leaves the position alone, hence the zeros. With no flag, no script starts.
    const struct {
        uint32_t flags;
        uint32_t script;
        int16_t start_x, start_y;
    } cases[] = {{0x01, ::us::screens::s31::ram::goal_page_slide_script, 11, 12}, {0x02, ::us::screens::s31::ram::goal_page_slide_script, 21, 22}, {0x04, ::us::screens::s31::ram::goal_list_down_script, 0, 0}, {0x08, ::us::screens::s31::ram::goal_list_up_script, 0, 0},
                 {0x00, 0, 0, 0}};
    for (const auto& c : cases) {
        // Clears the position left by the case before, so that a scroll case which wrongly moved
        // the row would show.
        put_u16(motion + 0x22, 0);
        put_u16(motion + 0x24, 0);
        put_u32(ram::fe_flags_a.addr, c.flags);
        const size_t before = script.call_count();
        run(s31::fn::goal_row_step, task, sprite);
        // Compares the growth of the call count, so the case without a flag can prove that nothing
        // was started.
        EXPECT_EQ(script.call_count() - before, c.script != 0 ? 1u : 0u) << c.flags;
        if (c.script != 0) {
            EXPECT_EQ(script.calls().back().arg(1), c.script) << c.flags;
        }
        EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x22)), c.start_x) << c.flags;
        EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x24)), c.start_y) << c.flags;
        // The sprite update runs in every case, also when no script starts.
        EXPECT_EQ(update.calls().back().arg(1), motion);
    }
    // Opening also sets the target position.
    put_u32(ram::fe_flags_a.addr, 0x01);
    run(s31::fn::goal_row_step, task, sprite);
    EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x14)), 21);
    EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x18)), 22);
}

TEST_F(ResultDisplays, SideColoursSwapInSceneModes13And15) {
    // `red` is the colour expected. Side word 1 gives red in scenes 0 and 16, and scenes 13 and 15
    // turn the answer round. 0x10000 counts as 0, so the upper half of the word is not looked at.
    struct Case {
        uint8_t scene;
        uint32_t side_word;
        bool red;
    };
    const Case cases[] = {{0, 1, true}, {0, 0x10000, false}, {15, 1, false}, {13, 0, true}, {16, 1, true}};
    for (const Case& c : cases) {
        put_u8(ram::match_scene_mode.addr, c.scene);
        run(s31::fn::set_side_colour_alpha, sprite, c.side_word);
        // Red, green, blue and alpha lie in a row from sprite +0x0E, which puts the alpha at
        // +0x11, the byte the fades step through.
        EXPECT_EQ(bytes(sprite + 0x0E, 4), c.red ? (std::vector<uint8_t>{250, 0, 35, 153}) : (std::vector<uint8_t>{0, 20, 250, 179}))
            << int(c.scene) << " " << c.side_word;
        // The dark variant is checked on its three colour bytes alone; the alpha is not part of
        // the comparison.
        run(s31::fn::set_side_colour_dark, sprite, c.side_word);
        EXPECT_EQ(bytes(sprite + 0x0E, 3), c.red ? (std::vector<uint8_t>{200, 0, 50}) : (std::vector<uint8_t>{0, 0, 200}));
    }
    // The left plate takes team 1's side word.
    put_u8(ram::match_scene_mode.addr, 0);
    put_u32(us::ram::team_records.address_of(1) + 0xEA8, 1);
    // Heights are halfwords, so plate parameter 3 reads offset 6.
    put_u16(::us::screens::s31::ram::plate_heights + 2 * 3, 77);
    param(3);
    run(s31::fn::place_plate_left, sprite, motion);
    EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), -205);
    EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x24)), 77);
    // 250 is the red component of the lighter pair: team 1's side word is 1 and scene 0 does not
    // swap.
    EXPECT_EQ(u8(sprite + 0x0E), 250);
}

TEST_F(ResultDisplays, ThePeriodBannerNamesTheFinalPeriod) {
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    // The order of precedence the cases pin down: a shoot-out gives 89 even in scene 13; scenes 13
    // and 15 give 43 even with an override; then a non-zero override period replaces the match
    // period, so override 3 with period 1 gives 91. Periods beyond the known ones, 4 or an
    // override of 5, leave the sprite unchanged.
    struct Case {
        uint16_t shootout;
        uint8_t scene, override_period, period;
        int entry; // -1: unchanged
    };
    const Case cases[] = {{1, 13, 0, 0, 89}, {0, 13, 0, 0, 43}, {0, 15, 2, 0, 43}, {0, 0, 0, 0, 75}, {0, 0, 0, 1, 76},
                          {0, 0, 0, 2, 88}, {0, 0, 3, 1, 91}, {0, 0, 0, 4, -1}, {0, 0, 5, 0, -1}};
    for (const Case& c : cases) {
        // The shoot-out value is a halfword in the record of team 1, so it is written there and
        // not through a query stub.
        put_u16(us::ram::team_records.address_of(1) + 0x0E, c.shootout);
        put_u8(ram::match_scene_mode.addr, c.scene);
        put_u8(us::screens::ram::final_period_override.addr, c.override_period);
        put_u8(us::ram::match_period.addr, c.period);
        // The stub is shared by all cases, so each one measures its calls against this count.
        const size_t before = entry.call_count();
        run(s31::fn::set_period_banner, sprite, motion);
        if (c.entry < 0) {
            EXPECT_EQ(entry.call_count(), before) << int(c.period);
            // With no banner to show there is no new call, and back() would return an earlier
            // case's arguments or find the list empty.
            continue;
        }
        ASSERT_EQ(entry.call_count(), before + 1);
        EXPECT_EQ(entry.calls().back().arg(1), 16u);
        EXPECT_EQ(entry.calls().back().arg(2), static_cast<uint32_t>(c.entry)) << int(c.scene) << int(c.period);
    }
}

}  // namespace
