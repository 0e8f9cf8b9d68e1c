// The knockout bracket's display: the line slot of every line index for both halves and both
// bracket sizes against a model, the stage rules, the connectors and tie-break numbers by the
// bracket tables, a category 4 and a category 6 bracket run frame by frame (plates, emblems,
// trophy), the heading gates, the view slide and the element chains the save menu shares.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;
namespace sh = us::frontend::shared;

constexpr uint32_t entries = ram::competition_team_records.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t entrants = ram::bracket_slots.addr;
constexpr uint32_t sprites = 0x80320000;
constexpr uint32_t motions = 0x80324000;
constexpr uint32_t tasks = 0x80328000;
constexpr uint32_t elements = 0x8032C000;
constexpr uint32_t objects = 0x80330000;
constexpr uint32_t group51 = 0x80338000;
constexpr uint32_t group10 = 0x8033C000;

// The front-end library installed before the fixture's stubs replace some of its routines.
class WithFrontEndLibrary : public us_test::ScreensTest {
protected:
    WithFrontEndLibrary() { us::install_routines(us::section_routines(22)); }
};

// Entry e has team 60 + e; the first user team is entry 5's, team 65.
class KnockoutDisplay : public WithFrontEndLibrary {
protected:
    KnockoutDisplay() {
        for (uint32_t e = 0; e < 40; e++) {
            put_u8(entries + 434 * e, static_cast<uint8_t>(60 + e));
        }
        put_u8(us::ram::participant_records.addr, 5);
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
        put_u32(us::engine::ram::image_group_table + 4 * 10, group10);
        fill_rdram(entrants, 0xFF, 64);
        category_.returns(4);
        out_.does([this](uint8_t*, recomp_context* c) {
            const uint32_t e = static_cast<uint8_t>(c->r4), round = static_cast<uint8_t>(c->r5);
            c->r2 = round < rounds.size() && rounds[round].count(e) != 0 ? 0 : 1;
        });
        grid_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(objects + 0x100 * created_++); });
        image10_.does([this](uint8_t* rdram, recomp_context* c) {
            recomp::store_u32(rdram, static_cast<uint32_t>(c->r4) + 0x14, 0x1000u + static_cast<uint8_t>(c->r5));
        });
    }
    // Sprite i with its motion record, parameter and task (whose element word is element i).
    uint32_t sprite(uint32_t i, uint16_t parameter) {
        const uint32_t s = sprites + 0x40 * i, m = motions + 0x48 * i, t = tasks + 0x80 * i;
        put_u32(s + 0x38, m);
        put_u16(m + 0x20, parameter);
        put_u32(m + 4, t);
        put_u32(t + 0x14, s);
        put_u32(t + 0x5C, elements + 0x40 * i);
        return s;
    }
    uint32_t task_of(uint32_t s) { return u32(u32(s + 0x38) + 4); }
    void step(const us::routine_id& routine, uint32_t s) { run(routine, task_of(s), s); }
    // The bracket as the screen's set-up leaves it.
    void set_up(uint8_t heading, uint8_t current) {
        put_u8(s40::ram::knockout_heading.addr, heading);
        put_u8(s40::ram::knockout_round_current.addr, current);
        put_u8(header + 1, current);
        run(s40::fn::prepare_knockout_view_state);
        run(s40::fn::build_knockout_bracket);
    }

    std::vector<std::set<uint32_t>> rounds;
    uint32_t created_ = 0;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub out_{fn::is_team_out_of_round};
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub grid_{us::scene3d::fn::create_grid_scene_object};
    support::RoutineStub bind_{us::scene3d::fn::bind_object_data54};
    support::RoutineStub image10_{sh::fn::set_sprite_image_group10};
    support::RoutineStub end_{fn::end_current_task};
    support::RoutineStub colours_{sh::fn::set_user_team_colours};
};

// The line slot of index L as the bracket lays its rounds out.
uint32_t model_line_slot(uint32_t l, uint32_t half, uint32_t n) {
    if (l < 8) {
        return half * 8 + l;
    }
    if (l < 12) {
        return n + half * 4 + (l - 8);
    }
    if (l < 14) {
        return n + n / 2 + half * 2 + (l - 12);
    }
    return n + n / 2 + n / 4 + (l - 14);
}

TEST_F(KnockoutDisplay, LineIndicesReachTheirRoundsSlotsForBothHalvesAndSizes) {
    for (uint32_t slot = 0; slot < 62; slot++) {
        put_u8(s40::ram::knockout_results_tiebreak.addr + slot, static_cast<uint8_t>(slot + 1));
        put_u8(s40::ram::knockout_results.addr + slot, slot % 3 == 0 ? 0x80 + slot : slot);
        put_u8(s40::ram::knockout_advanced.addr + slot, slot % 2);
    }
    const uint32_t e = elements;
    for (uint32_t n : {16u, 8u}) {
        category_.returns(n == 16 ? 4 : 7);
        run(s40::fn::prepare_knockout_view_state);
        for (uint32_t half = 0; half < 2; half++) {
            put_u16(s40::ram::knockout_half.addr, static_cast<uint16_t>(half));
            for (uint32_t l = 0; l < 16; l++) {
                SCOPED_TRACE("n " + std::to_string(n) + " half " + std::to_string(half) + " L " + std::to_string(l));
                const uint32_t slot = model_line_slot(l, half, n);
                EXPECT_EQ(run(s40::fn::line_slot_tiebreak, l), slot + 1);
                run(s40::fn::show_line_when_played, e, l);
                EXPECT_EQ(u8(e + 4), slot % 3 == 0 ? 0 : 2) << "a line shows only a played fixture";
                run(s40::fn::colour_line_by_advance, e, l);
                EXPECT_EQ(u8(e + 0x12), slot % 2 == 1 ? 10 : 5);
            }
        }
    }
}

TEST_F(KnockoutDisplay, StageRulesOfBothBracketForms) {
    for (uint8_t kind = 12; kind <= 18; kind++) {
        put_u8(header, kind);
        for (uint32_t p = 0; p < 32; p++) {
            bool four = false, three = false;
            switch (kind) {
            case 14: four = three = p < 8; break;
            case 15: four = three = (p & 0xFC) < 12; break;
            case 16: four = (p & 0xFE) < 14; break;
            case 17: four = three = true; break;
            default: break;
            }
            EXPECT_EQ(run(s40::fn::func_802CC670_ovl_448DB0, p), four ? 1u : 0u) << int(kind) << "/" << p;
            EXPECT_EQ(run(s40::fn::stage_shows_line_three_rounds, p), three ? 1u : 0u) << int(kind) << "/" << p;
        }
    }
    // The step picks the rule by the bracket's category.
    put_u8(header, 16);
    const uint32_t s = sprite(0, 12);
    category_.returns(4);
    step(s40::fn::show_line_by_stage, s);
    EXPECT_EQ(u8(s + 4), 1);
    category_.returns(6);
    step(s40::fn::show_line_by_stage, s);
    EXPECT_EQ(u8(s + 4), 0);
}

TEST_F(KnockoutDisplay, ConnectorsShowWhoWentThrough) {
    const uint32_t words[] = {::us::screens::s40::ram::round1_connector_words, ::us::screens::s40::ram::round2_connector_words, ::us::screens::s40::ram::round3_connector_words, ::us::screens::s40::ram::late_connector_words, ::us::screens::s40::ram::final_connector_words};
    for (uint32_t k = 0; k < 5; k++) {
        put_u32(words[k], 0xA000 + k);
        put_u32(words[k] + 4, 0xB000 + k);
    }
    struct Case {
        us::routine_id step;
        int16_t category, half;
        uint32_t p, slot, kind;
    };
    const Case cases[] = {
        {s40::fn::draw_round1_connector, 4, 0, 3, 6, 0},  {s40::fn::draw_round1_connector, 4, 1, 1, 10, 0},
        {s40::fn::draw_round2_connector, 4, 1, 1, 22, 1}, {s40::fn::draw_round2_connector, 6, 0, 1, 10, 1},
        {s40::fn::draw_round3_connector, 4, 1, 0, 26, 2}, {s40::fn::draw_round3_connector, 6, 0, 0, 12, 2},
        {s40::fn::draw_late_connector, 4, 0, 2, 60, 3},   {s40::fn::draw_final_connector, 4, 0, 0, 28, 4},
        {s40::fn::draw_final_connector, 6, 0, 1, 12, 4},
    };
    for (const Case& c : cases) {
        category_.returns(static_cast<uint32_t>(c.category));
        run(s40::fn::prepare_knockout_view_state);
        put_u16(s40::ram::knockout_half.addr, static_cast<uint16_t>(c.half));
        for (uint8_t through : {0, 1}) {
            fill_rdram(s40::ram::knockout_advanced.addr, static_cast<uint8_t>(1 - through), 62);
            put_u8(s40::ram::knockout_advanced.addr + c.slot, through);
            const uint32_t s = sprite(0, static_cast<uint16_t>(c.p));
            step(c.step, s);
            EXPECT_EQ(u32(s + 0x30), (through ? 0xA000u : 0xB000u) + c.kind) << c.step << " slot " << c.slot;
        }
    }
}

TEST_F(KnockoutDisplay, TiebreakNumbersShowOnlyLevelFixtures) {
    put_u16(::us::screens::s40::ram::number_x + 2 * 3, 77);
    put_u8(::us::screens::s40::ram::number_y + 3, 99);
    put_u8(s40::ram::knockout_advanced.addr + 3, 1);
    run(s40::fn::prepare_knockout_view_state);
    const uint32_t s = sprite(1, 3), e = elements + 0x40;
    for (uint8_t second : {uint8_t{0xFF}, uint8_t{4}}) {
        put_u8(s40::ram::knockout_results_tiebreak.addr + 3, second);
        put_u8(e + 4, 7);
        step(s40::fn::draw_tiebreak_number, s);
        if (second == 0xFF) {
            EXPECT_EQ(u8(e + 4), 0);
            continue;
        }
        EXPECT_EQ(u8(e + 4), 2);
        EXPECT_EQ(static_cast<int16_t>(u16(e + 0x0E)), 77);
        EXPECT_EQ(u16(e + 0x10), 99);
        EXPECT_EQ(u32(e + 0x18), 4u) << "the second result is the number shown";
        EXPECT_EQ(u8(e + 0x24), 2);
        EXPECT_EQ(u8(e + 0x12), 3) << "the entrant that went through";
    }
    // The pair's marker shows from the first slot of the pair.
    put_u8(s40::ram::knockout_results_tiebreak.addr + 6, 0xFF);
    const uint32_t marker = sprite(2, 3);
    step(s40::fn::show_if_tiebreak, marker);
    EXPECT_EQ(u8(marker + 4), 0);
    put_u8(s40::ram::knockout_results_tiebreak.addr + 6, 1);
    step(s40::fn::show_if_tiebreak, marker);
    EXPECT_EQ(u8(marker + 4), 1);
    // An eight-entrant bracket's numbers past the twelfth end their tasks.
    category_.returns(6);
    step(s40::fn::draw_tiebreak_number, sprite(3, 12));
    step(s40::fn::draw_bracket_line, sprite(4, 12));
    EXPECT_EQ(end_.call_count(), 2u);
    step(s40::fn::draw_bracket_line, sprite(5, 11));
    EXPECT_EQ(end_.call_count(), 2u);
}

struct PlateFrame {
    uint8_t marker, frame_b, frame_alpha, name_alpha, emblem_shown;
    uint32_t image;
    int16_t name_x, name_y;
};

// Category 4: entrants 0-15 with slot 6 empty; 16-23 and 24-27 through; 28 and 29 in the final.
// Category 6: entrants 0-7, then 8-11, 12-13.
TEST_F(KnockoutDisplay, BracketsRunFrameByFrame) {
    const uint8_t plate_b_x = 40;
    put_u8(::us::screens::s40::ram::plate_b_x, plate_b_x);
    for (uint32_t p = 0; p < 8; p++) {
        put_u8(::us::screens::s40::ram::plate_b_y + p, static_cast<uint8_t>(30 + 20 * p));
    }
    put_u8(::us::screens::s40::ram::final_plate_b_x, 200);
    put_u8(::us::screens::s40::ram::final_plate_b_y, 100);
    put_u8(0x802CE941, 140);
    recomp::store_f64(rdram, ::us::screens::s40::ram::trophy_place_scale.addr, 0.5); // the trophy's place scale
    support::RoutineStub screen_position(fn::set_object_screen_position);
    support::RoutineStub camera(us::scene3d::fn::set_camera_lookat);
    support::RoutineStub sine(us::scene3d::fn::load_sine_table);
    support::RoutineStub models(us::scene3d::fn::reset_model_instances);
    const uint32_t trophy = objects + 0x4000;
    support::RoutineStub model23(us::scene3d::fn::create_model_object_23, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(trophy);
    });
    for (int16_t category : {4, 6}) {
        SCOPED_TRACE("category " + std::to_string(category));
        category_.returns(static_cast<uint32_t>(category));
        fill_rdram(entrants, 0xFF, 64);
        rounds.assign(5, {});
        const std::vector<std::vector<uint8_t>> laid =
            category == 4 ? std::vector<std::vector<uint8_t>>{{0, 1, 2, 3, 4, 5, 0xFF, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                                              {0, 3, 5, 7, 8, 11, 12, 15},
                                                              {0, 5, 8, 12},
                                                              {5, 8}}
                          : std::vector<std::vector<uint8_t>>{{0, 1, 2, 3, 4, 5, 6, 7}, {0, 3, 5, 7}, {0, 5}};
        uint32_t slot = 0;
        for (uint32_t round = 0; round < laid.size(); round++) {
            for (uint8_t e : laid[round]) {
                put_u8(entrants + slot++, e);
                rounds[round].insert(e);
            }
        }
        const uint8_t current = category == 4 ? 3 : 2;
        put_u8(us::ram::team_records.address_of(0), 65);
        set_up(category == 4 ? 8 : 9, current);
        ASSERT_EQ(u16(s40::ram::knockout_half.addr), 0);
        created_ = 0;
        const uint32_t maker = sprite(40, 0);
        step(s40::fn::create_bracket_emblems, maker);
        ASSERT_EQ(created_, 20u);
        const uint32_t trophy_sprite = sprite(41, 0);
        put_u16(trophy_sprite + 0x20, 200);
        put_u16(trophy_sprite + 0x24, 60);
        run(s40::fn::setup_trophy_model, trophy_sprite, u32(trophy_sprite + 0x38));
        EXPECT_EQ(u32(task_of(trophy_sprite) + 0x60), trophy);
        EXPECT_EQ(u32(trophy + 0x28) & 0x4000, 0u);
        EXPECT_EQ(u16(trophy + 0x94), 255);
        EXPECT_FLOAT_EQ(f32(trophy + 0x0C), 0.075f);
        ASSERT_GE(camera.call_count(), 1u);
        // Camera 0 at the origin looking along -z (the eye's three floats, the target's x and y,
        // then its z of -1 in the stack words).
        const auto& look = camera.calls().back();
        EXPECT_EQ(look.arg(0), 0u);
        for (unsigned i = 1; i <= 5; i++) {
            EXPECT_EQ(look.arg(i), 0u) << i;
        }
        EXPECT_EQ(look.arg(6), 0xBF800000u);
        EXPECT_EQ(look.arg(7), 0u);
        // Plate sprites 0-7 (name, frame, marker, emblem), final plates 8-9 (name, emblem).
        for (uint32_t p = 0; p < 8; p++) {
            for (uint32_t k = 0; k < 4; k++) {
                sprite(4 * p + k, static_cast<uint16_t>(p));
            }
            run(s40::fn::place_plate_emblem, sprites + 0x40 * (4 * p + 3), motions + 0x48 * (4 * p + 3));
        }
        for (uint32_t p = 0; p < 2; p++) {
            sprite(32 + 2 * p, static_cast<uint16_t>(p));
            sprite(33 + 2 * p, static_cast<uint16_t>(p));
        }
        for (int frame = 1; frame <= 60; frame++) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // From frame 31 the other half of a sixteen-entrant bracket is on screen.
            const uint32_t half = category == 4 && frame > 30 ? 1 : 0;
            put_u16(s40::ram::knockout_half.addr, static_cast<uint16_t>(half));
            for (uint32_t p = 0; p < 8; p++) {
                const uint32_t name = sprites + 0x40 * (4 * p), frame_sprite = name + 0x40, marker = name + 0x80,
                               emblem_sprite = name + 0xC0;
                step(s40::fn::show_plate_name, name);
                step(s40::fn::colour_plate_frame, frame_sprite);
                step(s40::fn::show_plate_if_user_team, marker);
                put_u16(emblem_sprite + 0x20, static_cast<uint16_t>(100 + p));
                put_u16(emblem_sprite + 0x24, static_cast<uint16_t>(50 + p));
                screen_position.calls();
                const size_t placed = screen_position.call_count();
                step(s40::fn::follow_plate_emblem, emblem_sprite);
                const uint32_t e = half * 8 + p;
                const uint8_t entrant = u8(entrants + e);
                const bool empty = entrant == 0xFF;
                const uint8_t team = empty ? 0xFF : static_cast<uint8_t>(60 + entrant);
                const bool out = rounds[current].count(entrant) == 0;
                const PlateFrame want{
                    team == 65 ? uint8_t{1} : uint8_t{0},
                    empty ? uint8_t{0} : uint8_t{164},
                    empty ? uint8_t{205} : uint8_t{255},
                    empty || out ? uint8_t{128} : uint8_t{255},
                    empty ? uint8_t{0} : uint8_t{1},
                    empty ? group10 + 12 * 45 : 0x1000u + team,
                    static_cast<int16_t>(plate_b_x - (empty ? 20 : 0)),
                    static_cast<int16_t>(30 + 20 * p - (empty ? 2 : 0)),
                };
                SCOPED_TRACE("plate " + std::to_string(p));
                EXPECT_EQ(u8(marker + 4), want.marker);
                EXPECT_EQ(u8(frame_sprite + 0x10), want.frame_b);
                EXPECT_EQ(u8(frame_sprite + 0x11), want.frame_alpha);
                EXPECT_EQ(u8(name + 0x11), want.name_alpha);
                EXPECT_EQ(u32(name + 0x14), want.image);
                if (!empty) {
                    EXPECT_EQ(colours_.calls().back().arg(0), name);
                    EXPECT_EQ(colours_.calls().back().arg(1), team) << "the name in the team's colours";
                }
                EXPECT_EQ(static_cast<int16_t>(u16(name + 0x20)), want.name_x);
                EXPECT_EQ(static_cast<int16_t>(u16(name + 0x24)), want.name_y);
                const uint32_t emblem = u32(s40::ram::knockout_emblems_first.addr + 4 * p);
                EXPECT_EQ((u32(emblem + 0x28) & 0x4000) != 0, want.emblem_shown != 0);
                EXPECT_FLOAT_EQ(f32(emblem + 0x0C), 0.0042f);
                if (!empty) {
                    ASSERT_EQ(screen_position.call_count(), placed + 1);
                    const auto [object, x, y] = screen_position.calls().back().args<uint32_t, int32_t, int32_t>();
                    EXPECT_EQ(object, emblem);
                    EXPECT_EQ(x, static_cast<int32_t>(100 + p));
                    EXPECT_EQ(y, static_cast<int32_t>(50 + p));
                    EXPECT_EQ(bind_.calls().back().arg(1), team);
                } else {
                    EXPECT_EQ(screen_position.call_count(), placed) << "an empty slot's emblem is not moved";
                }
            }
            // The final plates: slots 28-29 (12-13 in category 6).
            for (uint32_t p = 0; p < 2; p++) {
                const uint32_t name = sprites + 0x40 * (32 + 2 * p);
                step(s40::fn::show_final_plate_name, name);
                const uint8_t entrant = u8(entrants + (category == 6 ? 12 : 28) + p);
                EXPECT_EQ(u32(name + 0x14), 0x1000u + 60 + entrant);
                EXPECT_EQ(u16(name + 0x20), 200);
                EXPECT_EQ(u16(name + 0x24), p == 0 ? 100 : 140);
                EXPECT_EQ(u8(name + 0x11), 255);
                EXPECT_EQ(colours_.calls().back().arg(1), 60u + entrant);
            }
            // The trophy turns two degrees a frame.
            step(s40::fn::turn_trophy_model, trophy_sprite);
            EXPECT_EQ(static_cast<int16_t>(u16(s40::ram::knockout_trophy_angle.addr)), 2 * frame);
            EXPECT_FLOAT_EQ(f32(trophy + 0x64), static_cast<float>(2 * frame));
            EXPECT_EQ(u32(trophy + 0x7C), 0u);
            EXPECT_NE(u32(trophy + 0x28) & 0x4000, 0u);
            EXPECT_FLOAT_EQ(f32(trophy + 0x00), 20.0f);
            EXPECT_FLOAT_EQ(f32(trophy + 0x04), 30.0f);
        }
    }
    // The angle wraps into 0-360: one past 360 is 0.
    const uint32_t trophy_sprite = sprites + 0x40 * 41;
    put_u16(s40::ram::knockout_trophy_angle.addr, 356);
    std::vector<int16_t> angles;
    for (int i = 0; i < 4; i++) {
        step(s40::fn::turn_trophy_model, trophy_sprite);
        angles.push_back(static_cast<int16_t>(u16(s40::ram::knockout_trophy_angle.addr)));
    }
    EXPECT_EQ(angles, (std::vector<int16_t>{358, 360, 1, 3}));
}

TEST_F(KnockoutDisplay, LaterEmblemsAppearFromTheirHeadingsAndHideEmptySlots) {
    rounds.assign(5, {});
    for (uint32_t s = 0; s < 30; s++) {
        put_u8(entrants + s, static_cast<uint8_t>(s % 20));
    }
    put_u8(entrants + 17, 0xFF);
    put_u8(entrants + 57, 0xFF);
    set_up(0, 0);
    created_ = 0;
    step(s40::fn::create_bracket_emblems, sprite(30, 0));
    support::RoutineStub plane(fn::screen_to_plane_xy_offset);
    support::RoutineStub next(fn::set_next_step);
    struct Gate {
        us::routine_id gate, follow;
        uint8_t first_heading;
    };
    for (const Gate& g : {Gate{s40::fn::gate_round2_emblem, s40::fn::follow_round2_emblem, 1},
                          Gate{s40::fn::gate_round3_emblem, s40::fn::follow_round3_emblem, 3},
                          Gate{s40::fn::gate_late_emblem, s40::fn::follow_late_emblem, 5},
                          Gate{s40::fn::gate_final_emblem, s40::fn::follow_final_emblem, 7}}) {
        for (uint8_t h = 0; h <= 9; h++) {
            put_u8(s40::ram::knockout_heading.addr, h);
            const size_t ended = end_.call_count(), stepped = next.call_count();
            step(g.gate, sprite(0, 0));
            const bool passes = h >= g.first_heading;
            EXPECT_EQ(end_.call_count() - ended, passes ? 0u : 1u) << g.gate << " heading " << int(h);
            EXPECT_EQ(next.call_count() - stepped, passes ? 1u : 0u) << g.gate << " heading " << int(h);
            if (passes) {
                EXPECT_EQ(next.calls().back().arg(0), g.follow.addr.vram);
            }
        }
    }
    // Round 2's emblem p of half 1 binds slot 16 + 4 + p; the late ones slots 56 and on, where an
    // empty entrant hides its emblem instead of binding team 0xFF.
    put_u16(s40::ram::knockout_half.addr, 1);
    struct Follow {
        us::routine_id follow;
        uint32_t p, slot, emblem;
    };
    put_u8(entrants + 56, 3);
    for (const Follow& f : {Follow{s40::fn::follow_round2_emblem, 1, 21, 1}, Follow{s40::fn::follow_round3_emblem, 0, 26, 4},
                            Follow{s40::fn::follow_late_emblem, 0, 56, 6}, Follow{s40::fn::follow_late_emblem, 1, 57, 7},
                            Follow{s40::fn::follow_final_emblem, 1, 29, 11}, Follow{s40::fn::follow_round2_emblem, 1, 17, 1}}) {
        if (f.slot == 17) {
            put_u16(s40::ram::knockout_half.addr, 0);
            put_u8(entrants + 21, 0xFF);
            put_u8(entrants + 17, 0xFF);
        }
        const uint32_t s = sprite(1, static_cast<uint16_t>(f.p));
        put_u16(s + 0x20, 120);
        put_u16(s + 0x24, 80);
        const uint32_t emblem = u32(s40::ram::knockout_emblems_later.addr + 4 * f.emblem);
        const size_t bound = bind_.call_count();
        put_u32(emblem + 0x28, 0x4000);
        step(f.follow, s);
        const uint8_t entrant = u8(entrants + f.slot);
        SCOPED_TRACE(std::string(f.follow.name) + " slot " + std::to_string(f.slot));
        if (entrant == 0xFF) {
            EXPECT_EQ(bind_.call_count(), bound);
            EXPECT_EQ(u32(emblem + 0x28) & 0x4000, 0u);
            continue;
        }
        ASSERT_EQ(bind_.call_count(), bound + 1);
        EXPECT_EQ(bind_.calls().back().arg(0), emblem);
        EXPECT_EQ(bind_.calls().back().arg(1), 60u + entrant);
        EXPECT_FLOAT_EQ(f32(emblem + 0x0C), 0.0056f);
        EXPECT_EQ(plane.calls().back().arg(0), emblem);
        EXPECT_EQ(plane.calls().back().arg(1), 120u);
        EXPECT_EQ(plane.calls().back().arg(2), 80u);
    }
}

TEST_F(KnockoutDisplay, HeadingsTitlesAndRoundNumbers) {
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    const uint32_t calendar = 0x80336000;
    put_u8(calendar, 7);
    put_u8(calendar + 1, 23);
    support::RoutineStub mode_entry(fn::get_mode_entry, [&](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(calendar); });
    put_u8(::us::screens::s40::ram::round_number_y, 12);
    put_u8(::us::screens::s40::ram::round_units_a_x, 150);
    put_u8(::us::screens::s40::ram::round_tens_b_x, 160);
    put_u8(::us::screens::s40::ram::round_units_b_x, 170);
    const uint32_t s = sprite(0, 0), m = u32(s + 0x38);
    const auto last_entry = [&] { return entry.calls().back().arg(2); };
    // Titles: four rounds (category 4) and three (category 6).
    struct Title {
        int16_t category;
        uint8_t round;
        uint32_t want; // 0: unchanged
    };
    for (const Title& t : {Title{4, 0, 54}, Title{4, 1, 53}, Title{4, 2, 51}, Title{4, 3, 52}, Title{4, 4, 0}, Title{6, 0, 54},
                           Title{6, 1, 51}, Title{6, 2, 52}, Title{6, 3, 0}}) {
        category_.returns(static_cast<uint32_t>(t.category));
        put_u8(s40::ram::knockout_round_shown.addr, t.round);
        put_u16(s + 0x24, 40);
        const size_t before = entry.call_count();
        run(s40::fn::set_round_title, s, m);
        EXPECT_EQ(entry.call_count() - before, t.want == 0 ? 0u : 1u);
        if (t.want != 0) {
            EXPECT_EQ(entry.calls().back().arg(1), 54u);
            EXPECT_EQ(last_entry(), t.want);
        }
        EXPECT_EQ(u16(s + 0x24), t.round == 0 ? 41 : 40);
    }
    category_.returns(4);
    put_u8(s40::ram::knockout_round_shown.addr, 2);
    run(s40::fn::set_round_name, s, m);
    EXPECT_EQ(last_entry(), 64u);
    run(s40::fn::set_round_units_a, s, m);
    EXPECT_EQ(u32(s + 0x14), u32(0x800796C8) + 960 + 12 * 7);
    EXPECT_EQ(u16(s + 0x20), 146) << "a one-digit number stands 4 pixels left";
    EXPECT_EQ(u16(s + 0x24), 12);
    run(s40::fn::set_round_units_b, s, m);
    EXPECT_EQ(u32(s + 0x14), u32(0x800796C8) + 960 + 12 * 3);
    EXPECT_EQ(u16(s + 0x20), 170);
    put_u8(s + 4, 0);
    run(s40::fn::set_round_tens_b, s, m);
    EXPECT_EQ(u8(s + 4), 1);
    EXPECT_EQ(u32(s + 0x14), u32(0x800796C8) + 960 + 12 * 2);
    put_u8(calendar + 1, 9);
    run(s40::fn::set_round_tens_b, s, m);
    EXPECT_EQ(u8(s + 4), 0);
    run(s40::fn::set_heading_frame, s, m);
    EXPECT_EQ(last_entry(), 15u);
    put_u8(s + 4, 1);
    run(s40::fn::set_heading_label, s, m);
    EXPECT_EQ(u8(s + 4), 0) << "only the first round has the label";
    category_.returns(7);
    run(s40::fn::set_heading_frame, s, m);
    EXPECT_EQ(last_entry(), 43u);
    run(s40::fn::set_round_units_a, s, m);
    EXPECT_EQ(u8(s + 4), 0);
    // Heading markers.
    struct Marker {
        us::routine_id routine;
        bool (*rule)(uint8_t);
    };
    const Marker markers[] = {
        {s40::fn::show_if_heading_0, [](uint8_t h) { return h == 0; }},
        {s40::fn::show_if_heading_below_3, [](uint8_t h) { return h < 3; }},
        {s40::fn::show_if_heading_not_0, [](uint8_t h) { return h != 0; }},
        {s40::fn::show_if_heading_above_2, [](uint8_t h) { return h > 2; }},
        {s40::fn::show_if_heading_below_5, [](uint8_t h) { return h < 5; }},
        {s40::fn::show_if_heading_above_4, [](uint8_t h) { return h > 4; }},
        {s40::fn::show_if_heading_below_7, [](uint8_t h) { return h < 7; }},
        {s40::fn::show_if_heading_above_6, [](uint8_t h) { return h > 6; }},
    };
    for (const Marker& mk : markers) {
        for (uint8_t h = 0; h <= 9; h++) {
            put_u8(s40::ram::knockout_heading.addr, h);
            EXPECT_EQ(run(mk.routine, s, m), 0u);
            EXPECT_EQ(u8(s + 4), mk.rule(h) ? 1 : 0) << mk.routine << " heading " << int(h);
        }
    }
}

TEST_F(KnockoutDisplay, ArrowsAndTheViewSlide) {
    support::RoutineStub motion(fn::start_sprite_motion_script);
    support::RoutineStub palette(fn::set_sprite_palette);
    const uint32_t s = sprite(0, 0);
    for (int16_t category : {4, 6, 7}) {
        category_.returns(static_cast<uint32_t>(category));
        for (uint16_t half : {0, 1}) {
            put_u16(s40::ram::knockout_half.addr, half);
            step(s40::fn::show_up_arrow, s);
            EXPECT_EQ(u8(s + 4), category == 4 && half == 1 ? 1 : 0);
            step(s40::fn::show_down_arrow, s);
            EXPECT_EQ(u8(s + 4), category == 4 && half == 0 ? 1 : 0);
        }
    }
    category_.returns(4);
    step(s40::fn::draw_half_marker, s);
    EXPECT_EQ(u32(s + 0x14), u32(us::engine::ram::image_group_table + 4 * 57) + 12 * 7);
    EXPECT_EQ(palette.calls().back().arg(2), 0x91u);
    // A request is consumed by the slide, which starts the script of the view asked for.
    for (uint16_t request : {0, 1, 2}) {
        put_u16(s40::ram::knockout_view_switch.addr, request);
        const size_t before = motion.call_count();
        step(s40::fn::slide_between_views, s);
        EXPECT_EQ(u16(s40::ram::knockout_view_switch.addr), 0);
        ASSERT_EQ(motion.call_count() - before, request == 0 ? 0u : 1u);
        if (request != 0) {
            EXPECT_EQ(motion.calls().back().arg(1), request == 1 ? ::us::screens::s40::ram::slide_to_first_view : ::us::screens::s40::ram::slide_to_second_view);
        }
    }
    put_u8(s40::ram::knockout_view.addr, 1);
    run(s40::fn::force_second_view, s, u32(s + 0x38));
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 1);
    put_u8(s40::ram::knockout_view.addr, 0);
    run(s40::fn::force_second_view, s, u32(s + 0x38));
    EXPECT_EQ(u8(s40::ram::knockout_view.addr), 2);
    EXPECT_EQ(u16(s40::ram::knockout_view_switch.addr), 2);
}

TEST_F(KnockoutDisplay, ElementChainsFollowTheirParent) {
    for (uint32_t count = 1; count <= 3; count++) {
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t e = elements + 0x40 * i;
            put_u32(e, i == 3 ? 0xFFFFFFFFu : e + 0x40);
            put_u16(e + 0x0C, 0x0104);
            put_u32(e + 0x1C, 0);
        }
        run(s40::fn::mark_element_chain, 0x80321234u, elements, count);
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t e = elements + 0x40 * i;
            const bool marked = i < count;
            EXPECT_EQ(u16(e + 0x0C), marked ? 0x011B : 0x0104) << count << "/" << i;
            EXPECT_EQ(u32(e + 0x1C), marked ? 0x80321234u : 0u) << count << "/" << i;
        }
    }
}

} // namespace
