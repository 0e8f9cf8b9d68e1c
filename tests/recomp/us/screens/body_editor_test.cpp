// The body editor of scene group R through its group's loader, with the 3D engine's build curves
// on weight triples the test writes: first visits by path, steps against the bounds with their
// sounds, the build kept across height changes, the stored bytes and the way back; the model's
// ease between the views and its turn; the measure digits, markers and frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s28 = us::screens::s28;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// The measures are three consecutive floats: height in centimetres, weight in kilograms and the
// variant number. The cursor byte uses the same order, 0 to 2.
constexpr uint32_t record = ram::player23_data, measures = ::us::screens::s28::ram::body_measures.addr, cursor = ::us::screens::s28::ram::body_cursor.addr, gauge = ::us::screens::s28::ram::build_gauge_x.addr;
constexpr uint32_t model = ram::model_instances, sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;

// Weight triples (lightest, middle, heaviest) at 150, 175 and 200 cm, straight lines between.
const double rows[3][3] = {{50.0, 60.0, 75.0}, {60.0, 72.0, 90.0}, {70.0, 84.0, 105.0}};

// The expected values are worked out here, apart from the engine's curves. Both branches meet at
// the 175 cm row, so there is no jump. At 180 cm the middle weight is 72 + 12 * 5 / 25 = 74.4.
double anchor(double h, int j) {
    return h >= 175.0 ? rows[1][j] + (rows[2][j] - rows[1][j]) * (h - 175.0) / 25.0
                      : rows[0][j] + (rows[1][j] - rows[0][j]) * (h - 150.0) / 25.0;
}
// The weight of a build percentage: the lightest to the middle over 0-50, on to the heaviest.
double weight_at(double h, double p) {
    // Each half of the range has its own slope because the middle weight is not halfway between
    // the ends. At 180 cm, 0, 50 and 100 percent give 62, 74.4 and 93 kg.
    return p < 50.0 ? anchor(h, 0) + p / 50.0 * (anchor(h, 1) - anchor(h, 0))
                    : anchor(h, 1) + (p - 50.0) / 50.0 * (anchor(h, 2) - anchor(h, 1));
}
// Linear in weight, not in percent: 169 at the lightest and 266 at the heaviest. In these triples
// the middle lies at 0.4 of the range at every height (12 of 30 at 175 cm), so one build has the
// same gauge position at all heights, 207.8 for 50 percent.
double gauge_of(double h, double w) {
    return (w - weight_at(h, 0)) * 97.0 / (weight_at(h, 100) - weight_at(h, 0)) + 169.0;
}

// Unlike a test of single routines, this one brings the screen up through its group and drives it
// with pad presses, so handlers, entry and frame routine work on the same measures, cursor and
// gauge.
class BodyEditor : public us_test::ScreenHarness {
protected:
    // A handler's place in the list is its slot in the table, so changing the order changes which
    // input it answers.
    BodyEditor() {
        // Up and down move the cursor, left and right step by one, L and R by five.
        put_handlers(s28::section, s28::ram::body_handlers.addr,
                     {
                         s28::fn::body_editor_confirm,
                         s28::fn::body_editor_back,
                         s28::fn::body_editor_prev,
                         s28::fn::body_editor_next,
                         s28::fn::body_editor_lower,
                         s28::fn::body_editor_raise,
                         s28::fn::body_editor_lower_five,
                         s28::fn::body_editor_ignore_input_802b8db8,
                         s28::fn::body_editor_raise_five,
                         s28::fn::body_editor_ignore_input_802b8dc0,
                         s28::fn::body_editor_ignore_input_802b8db8,
                         s28::fn::body_editor_ignore_input_802b8dc0,
                         s28::fn::body_editor_ignore_input_802b8db8,
                         s28::fn::body_editor_ignore_input_802b8dc0,
                         s28::fn::body_editor_ignore_input_802b8db8,
                     });
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Members are built before the constructor body, so a plain member would already replace
        // this routine while the group loads. Held by pointer, the stub takes effect only from
        // here on.
        files_ = std::make_unique<RoutineStub>(s48::fn::queue_file_lists_0_1_2_3_8);
        // Stands in for the role routine by returning the low three bits of byte 0x13 of the
        // record passed in r4: 0xF5 yields 5. The result goes to r2, where the caller expects it.
        variant_bits_.does(
            [this](uint8_t*, recomp_context* c) { c->r2 = u8(static_cast<uint32_t>(c->r4) + 0x13) & 7; });
        // The rows lie downwards in memory: the 150 cm triple at the given address, the 175 cm one
        // 12 bytes below and the 200 cm one 24 below, each with its three floats ascending. These
        // values must agree with anchor(), which supplies the expected results.
        for (uint32_t i = 0; i < 3; i++)
            for (uint32_t j = 0; j < 3; j++)
                put_f32(us::scene3d::ram::anchor_row_lower - 12 * i + 4 * j, static_cast<float>(rows[i][j]));
        put_f64(us::scene3d::ram::curve_lower_anchor.addr, 150.0);
        put_f64(us::scene3d::ram::curve_lower_slope.addr, 0.04);
        put_f64(us::scene3d::ram::curve_upper_slope.addr, 0.02);
    }
    float measure(uint32_t m) const { return f32(measures + 4 * m); }
    int8_t s8(uint32_t a) const { return static_cast<int8_t>(u8(a)); }
    // Leaves the gauge alone, so after this call it may not match the weight until a handler or
    // the entry recomputes it.
    void put_measures(float h, float w, float v) {
        put_f32(measures, h);
        put_f32(measures + 4, w);
        put_f32(measures + 8, v);
    }
    void enter_editor() { enter_until(s28::fn::body_editor_entry, s28::fn::body_editor_frame); }
    // Takes the ids from position before onwards. The list is held in one local copy so that both
    // iterators belong to the same vector.
    std::vector<uint32_t> heard_since(size_t before) const {
        const std::vector<uint32_t> ids = sounds_.ids();
        return {ids.begin() + static_cast<long>(before), ids.end()};
    }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub s60_{us::frontend::fn::s60_init};
    RoutineStub requeue_{fn::queue_alternate_file_list};
    RoutineStub palette_ramp_{us::scene3d::fn::apply_palette_ramp_to_instance};
    RoutineStub variant_bits_{s48::fn::player_role_low_bits};
    support::SoundRequestLog sounds_{fn::request_sound};
    std::unique_ptr<RoutineStub> files_;
};

TEST_F(BodyEditor, FirstVisitsSetTheMeasuresByPathAndLaterVisitsKeepThem) {
    put_measures(160.0f, 61.0f, 3.0f);
    // Path 2: the section's measures stand.
    put_u8(s48::ram::group_r_path.addr, 2);
    // Clearing the bits makes the next entry count as a first visit. Entering marks the visit
    // again, so each first-visit case has to clear them anew.
    put_u16(s48::ram::once_bits.addr, 0);
    enter_editor();
    EXPECT_EQ(u8(ram::match_mode.addr), 1);
    EXPECT_EQ(measure(0), 160.0f);
    EXPECT_NEAR(f32(gauge), gauge_of(160.0, 61.0), 1e-3);
    // Path 0: a new player's 175 cm, 68 kg and variant 0.
    put_u8(s48::ram::group_r_path.addr, 0);
    put_u16(s48::ram::once_bits.addr, 0);
    enter_editor();
    EXPECT_EQ(measure(0), 175.0f);
    EXPECT_EQ(measure(1), 68.0f);
    EXPECT_EQ(measure(2), 0.0f);
    EXPECT_EQ(s8(cursor), 0);
    EXPECT_NEAR(f32(gauge), gauge_of(175.0, 68.0), 1e-3);
    // Path 1: the record's height and build; out of range bytes taken at their bounds.
    struct Stored {
        // The record holds the height as centimetres above 100: 80 means 180, while 30 and 120
        // would mean 130 and 220 and are held to 150 and 200. A build above 100 is taken as 100,
        // and of the variant byte only the low three bits count.
        uint8_t height, build, variant_byte;
        double cm, percent;
        float variant;
    } stored[] = {
        {80, 50, 0xF5, 180.0, 50.0, 5.0f}, {30, 0, 0x00, 150.0, 0.0, 0.0f}, {120, 200, 0x07, 200.0, 100.0, 7.0f}};
    put_u8(s48::ram::group_r_path.addr, 1);
    for (const Stored& s : stored) {
        SCOPED_TRACE(int(s.height));
        put_u8(record + 0x2D, s.height);
        put_u8(record + 0x2E, s.build);
        put_u8(record + 0x13, s.variant_byte);
        put_u16(s48::ram::once_bits.addr, 0);
        enter_editor();
        EXPECT_EQ(measure(0), static_cast<float>(s.cm));
        EXPECT_NEAR(measure(1), weight_at(s.cm, s.percent), 1e-3);
        EXPECT_EQ(measure(2), s.variant);
    }
    // A later visit keeps what was there, also changes abandoned with back.
    put_measures(191.0f, 80.0f, 6.0f);
    // The bits are left set from the last round, so this is a later visit. The record still holds
    // bytes that would give 200 cm, 105 kg and variant 7; none of them may show up.
    enter_editor();
    EXPECT_EQ(measure(0), 191.0f);
    EXPECT_EQ(measure(1), 80.0f);
    EXPECT_EQ(measure(2), 6.0f);
}

TEST_F(BodyEditor, StepsStayWithinTheBoundsAndAHeightChangeKeepsTheBuild) {
    put_u8(s48::ram::group_r_path.addr, 2);
    enter_editor();
    struct Step {
        int8_t on;
        float from;
        uint16_t pad;
        double to;
        // The sound follows a real change, not the press: from 198 a step of five is cut to 200
        // and heard, while a press at 200 changes nothing and stays silent.
        bool heard;
    } steps[] = {
        {0, 198.0f, us_test::pad_r, 200.0, true},      {0, 200.0f, us_test::pad_r, 200.0, false},
        {0, 200.0f, us_test::pad_right, 200.0, false}, {0, 199.0f, us_test::pad_right, 200.0, true},
        {0, 152.0f, us_test::pad_l, 150.0, true},      {0, 150.0f, us_test::pad_left, 150.0, false},
        {0, 170.0f, us_test::pad_left, 169.0, true},   {0, 170.0f, us_test::pad_r, 175.0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << " pad " << std::hex << s.pad);
        put_u8(cursor, 0);
        const double build = 30.0;
        // The weight starts at 30 percent for the old height and must end at 30 percent for the
        // new one. From 170 to 175 cm it goes from 64.96 to 67.2 kg.
        put_measures(s.from, static_cast<float>(weight_at(s.from, build)), 2.0f);
        // Lies outside the gauge's range of 169 to 266, so any recalculation during a height
        // change would be noticed.
        put_f32(gauge, 123.0f);
        const size_t before = sounds_.ids().size();
        press(s.pad);
        EXPECT_EQ(measure(0), static_cast<float>(s.to));
        EXPECT_NEAR(measure(1), weight_at(s.to, build), 1e-3) << "the weight follows the height";
        EXPECT_EQ(f32(gauge), 123.0f) << "the build, and so the gauge, stay";
        EXPECT_EQ(heard_since(before), s.heard ? std::vector<uint32_t>{727} : std::vector<uint32_t>{});
    }
    // The weight between the height's lightest and heaviest.
    const double h = 180.0, lightest = weight_at(h, 0), heaviest = weight_at(h, 100);
    struct Weight {
        double from;
        uint16_t pad;
        double to;
        // The bounds at 180 cm are 62 and 93 kg, so 91 plus five stops at 93. Each case at a bound
        // follows the one that reached it; the gauge therefore already has the expected value even
        // if a press without effect does not write it.
        bool heard;
    } weights[] = {{heaviest - 2, us_test::pad_r, heaviest, true},
                   {heaviest, us_test::pad_right, heaviest, false},
                   {lightest + 1, us_test::pad_l, lightest, true},
                   {lightest, us_test::pad_left, lightest, false},
                   {70.0, us_test::pad_right, 71.0, true}};
    for (const Weight& w : weights) {
        SCOPED_TRACE(w.from);
        put_u8(cursor, 1);
        put_measures(static_cast<float>(h), static_cast<float>(w.from), 2.0f);
        const size_t before = sounds_.ids().size();
        press(w.pad);
        EXPECT_NEAR(measure(1), w.to, 1e-3);
        // 71 kg at 180 cm gives 9 * 97 / 31 + 169, about 197.16. One kilogram is worth over three
        // gauge units here, which also enlarges rounding errors in the weight, so the tolerance is
        // wider than for the weight itself.
        EXPECT_NEAR(f32(gauge), gauge_of(h, w.to), 1e-2);
        EXPECT_EQ(heard_since(before), w.heard ? std::vector<uint32_t>{727} : std::vector<uint32_t>{});
    }
    // The variant wraps and always sounds; the model's palette follows.
    struct Variant {
        float from;
        uint16_t pad;
        // Counts modulo 8: 7 plus five is 12 and becomes 4, 3 minus five is -2 and becomes 6. With
        // no bound to stop at, each press changes the value.
        float to;
    } variants[] = {{0.0f, us_test::pad_left, 7.0f},
                    {7.0f, us_test::pad_r, 4.0f},
                    {3.0f, us_test::pad_l, 6.0f},
                    {7.0f, us_test::pad_right, 0.0f}};
    for (const Variant& v : variants) {
        put_u8(cursor, 2);
        put_measures(180.0f, 70.0f, v.from);
        const size_t before = sounds_.ids().size();
        press(v.pad);
        EXPECT_EQ(measure(2), v.to) << v.from;
        EXPECT_EQ(palette_ramp_.calls().back().arg(0), model);
        EXPECT_EQ(palette_ramp_.calls().back().arg(1), static_cast<uint32_t>(v.to));
        EXPECT_EQ(heard_since(before), std::vector<uint32_t>{727});
    }
    // The cursor wraps over the three measures.
    put_u8(cursor, 0);
    press(us_test::pad_up);
    EXPECT_EQ(s8(cursor), 2);
    press(us_test::pad_down);
    EXPECT_EQ(s8(cursor), 0);
}

TEST_F(BodyEditor, ConfirmStoresTheMeasuresAndBackLeavesByPath) {
    put_u8(s48::ram::group_r_path.addr, 1);
    // All bits set makes this entry a later visit, so path 1 does not load the record over the
    // measures.
    put_u16(s48::ram::once_bits.addr, 0xFFFF);
    enter_editor();
    // The middle weight of 185 cm, as the 3D engine gives it, stores build 50.
    put_measures(185.0f, run<float>(us::scene3d::fn::map_percent_to_value, 185.0f, 50.0f), 5.0f);
    // The upper five bits are set and the variant bits are clear. Storing variant 5 must give
    // 0xFD, which shows that the rest of the byte survives; the height is stored as 185 - 100 =
    // 85.
    put_u8(record + 0x13, 0xF8);
    // Drops what entering the screen logged, so that the first event left is the exit. Its text is
    // compared only up to the '@'.
    events.clear();
    press(us_test::pad_a);
    frames(2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 0");
    EXPECT_EQ(u8(record + 0x2D), 85);
    EXPECT_EQ(u8(record + 0x2E), 50);
    EXPECT_EQ(u8(record + 0x13), 0xFD);
    for (const auto& [path, exit] :
         std::vector<std::pair<uint8_t, std::string>>{{0, "exit 1"}, {1, "exit 2"}, {2, ""}}) {
        put_u8(s48::ram::group_r_path.addr, path);
        // A back press that worked has left the screen, so each path needs a fresh entry.
        enter_editor();
        events.clear();
        const size_t before = sounds_.ids().size();
        press(us_test::pad_b);
        frames(2);
        if (exit.empty()) {
            EXPECT_TRUE(events.empty()) << "path 2: back does nothing";
        } else {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front().substr(0, events.front().find('@')), exit);
        }
        // Holds for all three paths: leaving with back asks for no sound, and neither does the
        // press that path 2 ignores.
        EXPECT_TRUE(heard_since(before).empty());
    }
}

TEST_F(BodyEditor, TheModelEasesBetweenTheViewsAndTurnsWithTheCButtons) {
    // The fixed seed repeats the same trials on each run, so a failing one can be reproduced with
    // the same standard library.
    std::mt19937 random(216);
    std::uniform_real_distribution<float> place(-50.0f, 200.0f);
    for (int trial = 0; trial < 40; trial++) {
        const float start = place(random), target = place(random);
        // Every fourth trial uses 0.5, the others range from 0.02 to 0.62, so both slow and fast
        // eases are covered.
        const double factor = trial % 4 == 0 ? 0.5 : 0.02 + 0.1 * (trial % 7);
        put_f64(s28::ram::body_ease_factor.addr, factor);
        float at = start;
        int frames_taken = 0;
        // Exact float comparison is intended: the ease has to land on the target itself, not close
        // to it. The limit of 1000 frames turns an ease that never arrives into a failed check
        // instead of an endless loop.
        while (at != target && frames_taken < 1000) {
            const float next = run<float>(s28::fn::ease_toward, at, start, target);
            ASSERT_TRUE(target >= start ? next <= target && next > at : next >= target && next < at)
                << "no overshoot, always on";
            at = next;
            frames_taken++;
        }
        EXPECT_EQ(at, target) << "stops exactly on the target";
        // Back along the same line, in as many frames give or take the last one.
        float back = target;
        int frames_back = 0;
        while (back != start && frames_back < 1000) {
            // The last two arguments are the ends of the line in the direction of travel, so they
            // are swapped for the way back.
            back = run<float>(s28::fn::ease_toward, back, target, start);
            frames_back++;
        }
        EXPECT_EQ(back, start);
        EXPECT_LE(std::abs(frames_back - frames_taken), 1);
    }
    // Through the frame routine: the model heads for the variant's view and turns up to 2.0.
    RoutineStub proportions{us::scene3d::fn::set_instance_body_proportions};
    put_f64(s28::ram::body_ease_factor.addr, 0.25);
    const float presets[6] = {0.0f, 10.0f, 100.0f, 40.0f, -10.0f, 140.0f};
    // Two views of three coordinates each. The model starts on the first; with the cursor on the
    // variant it heads for the second, where the middle coordinate falls from 10 to -10 while the
    // others rise.
    for (uint32_t i = 0; i < 6; i++)
        put_f32(s28::ram::body_view_presets.addr + 4 * i, presets[i]);
    put_f64(s28::ram::body_turn_steps.addr, 0.75);
    // Either step is large enough for the frame counts below: four frames at 0.5 make 2.0, and
    // nine make 4.5, more than the 4.0 from one end to the other. The turn must therefore stop
    // exactly at 2.0 and -2.0.
    put_f64(s28::ram::body_turn_steps.addr + 8, 0.5);
    put_measures(180.0f, static_cast<float>(weight_at(180.0, 50.0)), 1.0f);
    put_u8(cursor, 2);
    for (uint32_t a = 0; a < 3; a++)
        put_f32(model + 0x50 + 4 * a, presets[a]);
    put_f32(model + 0x5C, 0.0f);
    put_u16(ram::input_repeat_records.addr, 0x0003); // C-left and C-right held: as C-right alone
    for (int f = 0; f < 4; f++)
        run(s28::fn::drive_body_model, task, sprite);
    for (uint32_t a = 0; a < 3; a++)
        EXPECT_EQ(f32(model + 0x50 + 4 * a), presets[3 + a]) << a;
    EXPECT_EQ(f32(model + 0x5C), 2.0f);
    EXPECT_EQ(proportions.calls().back().arg(0), model);
    EXPECT_EQ(proportions.calls().back().arg(1), 180u);
    EXPECT_EQ(proportions.calls().back().arg(2), 50u);
    // Bit 1 alone is C-left. The turn starts from the 2.0 reached above, so this run crosses the
    // whole range.
    put_u16(ram::input_repeat_records.addr, 0x0002);
    for (int f = 0; f < 9; f++)
        run(s28::fn::drive_body_model, task, sprite);
    EXPECT_EQ(f32(model + 0x5C), -2.0f);
}

TEST_F(BodyEditor, DigitsMarkersAndFrameShowTheMeasures) {
    constexpr uint32_t digits = 0x80304000;
    for (uint32_t d = 0; d < 10; d++)
        put_u32(digits + 4 * d, 0x80350000 + d);
    put_u32(s48::ram::sprite_word_table.addr, digits);
    put_u32(sprite + 0x38, motion);
    RoutineStub palette{fn::set_sprite_palette}, position{fn::set_fe_sprite_position};
    struct Digit {
        float h, w, v;
        // Items 0 to 2 are the height's digits, 3 to 5 the weight's, 6 and 7 the variant's. The
        // variant is shown one higher than stored: 7 appears as 8, and 9 as 10, which needs the
        // tens digit.
        uint16_t item;
        uint32_t digit;
        int visible; // -1: left as it was
        // The remaining digits shift when a leading one is hidden: the weight's last two stand at
        // 110 and 122 for 104 kg but at 105 and 116 for 72 kg.
        int x;       // -1: left as it was
    } cases[] = {
        {183.0f, 104.0f, 0.0f, 0, 1, -1, -1},  {183.0f, 104.0f, 0.0f, 1, 8, -1, -1},
        {183.0f, 104.0f, 0.0f, 2, 3, -1, -1},  {183.0f, 104.0f, 0.0f, 3, 1, 1, -1},
        {183.0f, 104.0f, 0.0f, 4, 0, -1, 110}, {183.0f, 104.0f, 0.0f, 5, 4, -1, 122},
        {183.0f, 72.0f, 0.0f, 3, 0, 0, -1},    {183.0f, 72.0f, 0.0f, 4, 7, -1, 105},
        {183.0f, 72.0f, 0.0f, 5, 2, -1, 116},  {183.0f, 72.0f, 0.0f, 6, 0, 0, -1},
        {183.0f, 72.0f, 0.0f, 7, 1, -1, 110},  {183.0f, 72.0f, 7.0f, 7, 8, -1, 110},
        {183.0f, 72.0f, 9.0f, 6, 1, 1, -1},    {183.0f, 72.0f, 9.0f, 7, 0, -1, 116},
    };
    for (const Digit& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " weight " << c.w << " variant " << c.v);
        put_measures(c.h, c.w, c.v);
        put_u16(motion + 0x20, c.item);
        // 9 and 999 are values the routine does not produce here, so a field it leaves alone can
        // be told from one it writes. Only the leading digits of weight and variant have their
        // visibility set.
        put_u8(sprite + 4, 9);
        put_u16(sprite + 0x20, 999);
        run(s28::fn::func_802B7D6C_ovl_3C9B50, task, sprite);
        EXPECT_EQ(u32(sprite + 0x30), 0x80350000 + c.digit);
        EXPECT_EQ(u8(sprite + 4), c.visible < 0 ? 9 : c.visible);
        EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), c.x < 0 ? 999 : c.x);
        EXPECT_EQ(palette.calls().back().arg(1), 130u);
        EXPECT_EQ(palette.calls().back().arg(2), 2u);
    }
    // The height marker from y 186 at 150 cm to 76 at 200; the build marker at the gauge.
    for (const auto& [h, y] :
         std::vector<std::pair<float, int>>{{150.0f, 186}, {200.0f, 76}, {175.0f, 131}, {163.0f, 158}}) {
        put_measures(h, 70.0f, 0.0f);
        put_u16(motion + 0x20, 0);
        run(s28::fn::measure_marker_step, task, sprite);
        // The marker climbs 110 units over 50 cm, 2.2 per centimetre. At 163 cm that is 28.6, and
        // the expected 158 is 186 less the whole 28; cutting 157.4 at the end would give 157
        // instead.
        EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x24)), y) << h;
    }
    // The fraction is dropped, not rounded: 217.9 becomes 217. Item 1 moves along x, while the
    // height marker above moves along y.
    put_f32(gauge, 217.9f);
    put_u16(motion + 0x20, 1);
    run(s28::fn::measure_marker_step, task, sprite);
    EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), 217);
    // The frame as wide as the chosen measure's number.
    for (uint32_t i = 0; i < 3; i++)
        put_u16(s28::ram::measure_digit_y.addr + 2 * i, static_cast<uint16_t>(60 + 20 * i));
    struct Frame {
        int8_t on;
        float v;
        // Three digits start at 92, two at 98 and one at 104, with one image for each width.
        // Variant 9 is shown as 10 and so takes the same two-digit image as 72 kg. The y comes
        // from the digit rows written above, by cursor.
        uint32_t image, x, y;
    } frames_[] = {{0, 183.0f, 0x802BCFA0, 92, 60},
                   {1, 72.0f, 0x802BCBBC, 98, 80},
                   {2, 0.0f, 0x802BCFD0, 104, 100},
                   {2, 9.0f, 0x802BCBBC, 98, 100}};
    for (const Frame& f : frames_) {
        // The measures not under the cursor get fillers of other widths: with 72 kg chosen, the
        // height has three digits and the variant one. A frame sized by the wrong measure would
        // show up.
        put_measures(f.on == 0 ? f.v : 180.0f, f.on == 1 ? f.v : 70.0f, f.on == 2 ? f.v : 0.0f);
        put_u8(cursor, static_cast<uint8_t>(f.on));
        run(s28::fn::measure_frame_step, task, sprite);
        EXPECT_EQ(u32(sprite + 0x30), f.image) << int(f.on) << " " << f.v;
        EXPECT_EQ(position.calls().back().arg(1), f.x);
        EXPECT_EQ(position.calls().back().arg(2), f.y);
    }
}

} // namespace
