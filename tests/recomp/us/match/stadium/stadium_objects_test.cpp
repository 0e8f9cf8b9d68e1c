// The stadium's team and listed objects: the two team-object tables and the two listed-object
// tables the game gives in full, the teams fetched per object and swapped with the sides'
// records, and the other stadiums' objects against the extents, counts, hooks and scales given
// for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "stadium_test.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace stadium_test;

// The tests that care which team a side gets write this whole word first: 8 sets bit 3 and
// exchanges the two sides' team records for the builders, 0 leaves each side its own.
constexpr uint32_t team_flags_0 = 0x801A8F74;
// A hook is compared as a plain virtual address, because the builders hand it to the spawners as
// their second argument. Grid objects use one routine per side in every stadium.
constexpr uint32_t side0_grid = us::scene3d::fn::show_display_screen_1.addr.vram,
                   side1_grid = us::scene3d::fn::show_display_screen_2.addr.vram;
// Compound objects come with one of two pairs of routines. This pair is the first kind, which the
// tables of 507 and the rows of extent_cases with second_kind false expect.
constexpr uint32_t side0_compound = us::scene3d::fn::show_cloth_still.addr.vram,
                   side1_compound = us::scene3d::fn::scroll_cloth_a.addr.vram;
// The second kind, expected where second_kind is true, as for builders 510, 512 and 517.
constexpr uint32_t side0_compound_b = us::scene3d::fn::scroll_cloth_b.addr.vram,
                   side1_compound_b = us::scene3d::fn::scroll_cloth_c.addr.vram;

// One recorded call of a team-object spawner. The flag says which of the two spawners was called,
// since both take the same arguments and one list keeps their calls in order.
struct spawned {
    bool grid;
    uint32_t team, hook;
    // Three values each, so position is v[0] to v[2], forward v[3] to v[5], up v[6] to v[8] and
    // scale v[9] to v[11]. The checks below index by these offsets.
    float v[12]; // position, forward, up, scale
};

// Runs the real builders with the three spawners below them replaced by recorders, so a test sees
// which objects were asked for without one being made. The two lists only grow, so a test that
// runs several builders has to clear them between runs.
class StadiumObjects : public StadiumTest {
protected:
    StadiumObjects() {
        // One handler body serves both spawners. The flag is captured by value, so each stub keeps
        // its own after the loop has moved on.
        for (const bool is_grid : {true, false}) {
            stubs.push_back(std::make_unique<RoutineStub>(
                is_grid ? fn::spawn_grid_object_at : fn::spawn_compound_object_at,
                [this, is_grid](uint8_t* rdram, recomp_context* c) {
                    // The types must match the spawner's signature in order, since they decide
                    // where each argument is read from: two words for team and hook, then twelve
                    // floats.
                    const auto a = recomp::read_args<uint32_t, uint32_t, float, float, float, float, float, float, float,
                                                     float, float, float, float, float>(rdram, c);
                    // The empty braces zero all of v before the floats are copied in.
                    spawned s{is_grid, std::get<0>(a), std::get<1>(a), {}};
                    // The first two parameters drop team and hook, so the pack holds just the
                    // floats. The comma fold runs left to right, which puts the third argument in
                    // v[0] and the fourteenth in v[11]. Twelve floats fill v exactly; reading one
                    // more would write past its end.
                    std::apply([&s](auto, auto, auto... f) {
                        uint32_t i = 0;
                        ((s.v[i++] = f), ...);
                    }, a);
                    objects.push_back(s);
                }));
        }
        // Listed objects have no team, hook or axes, just a position and three scales, so they are
        // kept as a row of six floats in a list of their own.
        stubs.push_back(std::make_unique<RoutineStub>(fn::spawn_listed_object_at, [this](uint8_t* rdram, recomp_context* c) {
            const auto [x, y, z, sx, sy, sz] = recomp::read_args<float, float, float, float, float, float>(rdram, c);
            listed.push_back({x, y, z, sx, sy, sz});
        }));
    }
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    // File loads and display list preparation are stubbed without a handler, as the tests here
    // look at placement and not at models.
    RoutineStub load{fn::load_rom_file};
    RoutineStub prepare{fn::prepare_model_display_lists};
    std::vector<spawned> objects;
    std::vector<std::vector<float>> listed;
};

// An expected call. It names a side and not a team, because the team depends on the records and on
// the swap flag, while the hook goes with the side.
struct table_row {
    bool grid;
    uint32_t side;
    uint32_t hook;
    float v[12];
};

// Rows stand in the order the builder makes its calls, as the test compares them index by index:
// compounds of side 1, then of side 0, then the grids in the same side order. Values are compared
// exactly, so 0.099999905f must not be tidied to 0.1f. Each forward axis points back towards z =
// 0: the first row stands at z -788 and looks along +0.89.
const table_row objects_507[] = {
    {false, 1, side1_compound, {69.32868f, 18.41469f, -788.05695f, -0.15868805f, -0.42261854f, 0.8923069f, -0.07399751f, 0.90630764f, 0.4160899f, 0.099999905f, 0.1f, 0.1f}},
    {false, 1, side1_compound, {3.26895f, 18.41469f, -790.2533f, 0, -0.4226183f, 0.90630776f, 0, 0.90630776f, 0.4226183f, 0.1f, 0.1f, 0.1f}},
    {false, 1, side1_compound, {-73.62025f, 18.41469f, -787.0042f, 0.18183172f, -0.42261833f, 0.88788f, 0.08478954f, 0.90630776f, 0.41402534f, 0.1f, 0.1f, 0.1f}},
    {false, 0, side0_compound, {69.32868f, 18.41469f, 788.057f, -0.18715595f, -0.4226185f, -0.88677293f, -0.08727231f, 0.9063077f, -0.4135093f, 0.0999998f, 0.1f, 0.099999905f}},
    {false, 0, side0_compound, {3.26895f, 18.41469f, 790.33844f, -2.3689904e-07f, -0.4226183f, -0.90630776f, -1.1046785e-07f, 0.90630776f, -0.4226183f, 0.1f, 0.1f, 0.1f}},
    {false, 0, side0_compound, {-73.62025f, 18.41469f, 786.9459f, 0.18538247f, -0.42261845f, -0.8871454f, 0.08644531f, 0.9063077f, -0.4136829f, 0.099999905f, 0.1f, 0.1f}},
    {true, 1, side1_grid, {156.18579f, 52.9882f, -820.2823f, -0.14243399f, 0.8478933f, 0.51067555f, 0.22779395f, 0.5301669f, -0.81672084f, 0.05999988f, 0.05999988f, 0.05999994f}},
    {true, 1, side1_grid, {-154.5626f, 55.40489f, -825.5033f, 0.14345591f, 0.84789336f, 0.5103893f, -0.22942838f, 0.5301668f, -0.8162633f, 0.059999578f, 0.059999697f, 0.05999994f}},
    {true, 0, side0_grid, {156.18578f, 52.40299f, 820.282f, -0.13994938f, 0.8479648f, -0.5112434f, 0.22388753f, 0.53005254f, 0.8178745f, 0.05999916f, 0.05999928f, 0.059999578f}},
    {true, 0, side0_grid, {-164.16264f, 54.85759f, 820.7029f, 0.14345615f, 0.84789336f, -0.51038927f, -0.22942875f, 0.5301668f, 0.8162632f, 0.059999578f, 0.059999697f, 0.05999994f}},
};
// This stadium has grid objects alone, two a side, again with side 1 first.
const table_row objects_518[] = {
    {true, 1, side1_grid, {156.33183f, 73.19986f, -695.0338f, -1.0176895e-07f, 0.79801935f, 0.60263187f, 1.6372663e-07f, 0.60263187f, -0.79801935f, 0.048f, 0.048f, 0.048f}},
    {true, 1, side1_grid, {-156.332f, 72.51122f, -696.66785f, 3.6741062e-07f, 0.8028143f, 0.59622914f, -5.5325893e-07f, 0.59622914f, -0.8028143f, 0.048f, 0.048f, 0.048f}},
    {true, 0, side0_grid, {164.64703f, 69.32918f, 682.6785f, 0.0002654021f, 0.8257782f, -0.563995f, -0.00038859076f, 0.56399506f, 0.82577807f, 0.048f, 0.047999937f, 0.048f}},
    {true, 0, side0_grid, {-156.33199f, 69.12716f, 683.85986f, -0.0011019034f, 0.8260135f, -0.5636493f, -0.0013161292f, 0.5636479f, 0.8260141f, 0.048f, 0.047999937f, 0.047999937f}},
};

TEST_F(StadiumObjects, TheTwoFullTablesPlaceEveryObjectForItsSidesTeam) {
    struct full_case {
        us::routine_id builder;
        const table_row* rows;
        size_t count;
    };
    const full_case cases[] = {{fn::build_team_objects_507, objects_507, std::size(objects_507)},
                               {fn::build_team_objects_518, objects_518, std::size(objects_518)}};
    // Team 41 plays as side 0 and team 77 as side 1; with bit 3 of side 0's flags the engine
    // swaps the records it reads.
    const uint32_t team0 = ram::team_records.address_of(0), team1 = ram::team_records.address_of(1);
    // The team number is the first byte of a side's record. Two different numbers are needed, or a
    // swap could not be seen.
    put_u8(team0, 41);
    put_u8(team1, 77);
    for (const bool swapped : {false, true}) {
        put_u32(team_flags_0, swapped ? 0x8u : 0u);
        for (const full_case& c : cases) {
            SCOPED_TRACE(c.builder.name);
            SCOPED_TRACE(swapped);
            objects.clear();
            run(c.builder);
            // An assertion and not an expectation, because the loop below indexes objects up to
            // the table's count.
            ASSERT_EQ(objects.size(), c.count);
            for (size_t i = 0; i < c.count; i++) {
                SCOPED_TRACE(i);
                const table_row& row = c.rows[i];
                EXPECT_EQ(objects[i].grid, row.grid);
                EXPECT_EQ(objects[i].hook, row.hook);
                // The swap changes the team and leaves the hook. For a side 0 row, true != false
                // gives 41 unswapped and true != true gives 77 swapped; a side 1 row goes the
                // other way round.
                const uint32_t side_team = (row.side == 0) != swapped ? 41 : 77;
                EXPECT_EQ(objects[i].team, side_team);
                for (uint32_t k = 0; k < 12; k++) {
                    EXPECT_EQ(objects[i].v[k], row.v[k]) << k;
                }
            }
        }
    }
}

TEST_F(StadiumObjects, TheTeamIsFetchedAnewForEveryObject) {
    std::vector<int> order;
    uint32_t next = 0;
    // Each getter notes its side and gives the next number from a shared counter, so a team value
    // tells which fetch it came from.
    RoutineStub s0{fn::get_team_byte0_side0, [&](uint8_t*, recomp_context* c) {
                       order.push_back(0);
                       recomp::write_result(c, 100 + next++);
                   }};
    RoutineStub s1{fn::get_team_byte0_side1, [&](uint8_t*, recomp_context* c) {
                       order.push_back(1);
                       recomp::write_result(c, 100 + next++);
                   }};
    run(fn::build_team_objects_518);
    EXPECT_EQ(order, (std::vector<int>{1, 1, 0, 0}));
    ASSERT_EQ(objects.size(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        // Teams 100, 101, 102 and 103 in turn show one fetch per object. A builder that kept a
        // side's team for its second object would repeat a number.
        EXPECT_EQ(objects[i].team, 100 + i);
        EXPECT_TRUE(objects[i].grid) << "no compound object";
    }
    // The counter is not reset, so the teams of this second run go on from 104; just the order of
    // the fetches is checked for it.
    order.clear();
    objects.clear();
    run(fn::build_team_objects_507);
    // Ten fetches for ten objects: three compounds for each side, then two grids for each side,
    // matching the rows of objects_507.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1, 0, 0}));
}

// The stadiums the game describes by extent: x, y and z from and to, grid scale, and whether the
// compound objects take the second kind of hook.
struct extent_case {
    // The builder to run; its name labels failures and its address picks out 508 at the end of the
    // test.
    us::routine_id builder;
    float x0, x1, y0, y1, z0, z1;
    // The scale expected on all three axes of a grid object, except for the wide ones of 508,
    // which keep it on the middle axis alone.
    float grid_scale;
    bool second_kind;
};
// The bounds are compared without slack, so each must enclose the outermost object of its stadium.
const extent_case extent_cases[] = {
    {fn::build_team_objects_508, -139.2f, 121.4f, 19.8f, 50.2f, -627.3f, 627.1f, 0.06f, false},
    {fn::build_team_objects_509, -156.8f, 165.2f, 18.4f, 46.1f, -748.8f, 745.4f, 0.048f, false},
    {fn::build_team_objects_510, -107.2f, 104.0f, 12.4f, 44.0f, -1019.1f, 1023.4f, 0.048f, true},
    {fn::build_team_objects_512, -170.7f, 170.7f, 27.9f, 55.2f, -1086.2f, 1086.2f, 0.048f, true},
    {fn::build_team_objects_513, -156.3f, 164.6f, 18.4f, 44.4f, -735.9f, 735.9f, 0.048f, false},
    {fn::build_team_objects_514, -156.8f, 165.2f, 18.4f, 25.4f, -615.3f, 615.1f, 0.048f, false},
    {fn::build_team_objects_515, -183.5f, 165.3f, 18.4f, 53.7f, -904.0f, 905.0f, 0.06f, false},
    {fn::build_team_objects_517, -134.8f, 149.9f, 25.9f, 45.8f, -779.8f, 781.7f, 0.048f, true},
};

TEST_F(StadiumObjects, TheOtherStadiumsPlaceTheirObjectsWithinTheirExtents) {
    const uint32_t team0 = ram::team_records.address_of(0), team1 = ram::team_records.address_of(1);
    // The teams serve as side markers: with the swap flag clear, 12 can come just from side 0's
    // record and 34 from side 1's.
    put_u8(team0, 12);
    put_u8(team1, 34);
    put_u32(team_flags_0, 0);
    for (const extent_case& c : extent_cases) {
        SCOPED_TRACE(c.builder.name);
        objects.clear();
        run(c.builder);
        ASSERT_EQ(objects.size(), 10u);
        uint32_t grids[2] = {}, compounds[2] = {}, wide = 0;
        for (const spawned& o : objects) {
            // Anything but 12 counts as side 1 here, so the next check is what catches a stray
            // team number.
            const uint32_t side = o.team == 12 ? 0 : 1;
            EXPECT_TRUE(o.team == 12 || o.team == 34);
            EXPECT_GE(o.v[0], c.x0);
            EXPECT_LE(o.v[0], c.x1);
            EXPECT_GE(o.v[1], c.y0);
            EXPECT_LE(o.v[1], c.y1);
            EXPECT_GE(o.v[2], c.z0);
            EXPECT_LE(o.v[2], c.z1);
            EXPECT_EQ(o.v[2] > 0.0f, side == 0) << "side 1 at negative z, side 0 at positive z";
            // Unit axes at right angles.
            const float* f = o.v + 3;
            // Forward starts at v[3] and up at v[6]. Two squared lengths near 1 and a dot product
            // near 0 show that the pair makes a proper orientation without giving the angles
            // themselves.
            const float* u = o.v + 6;
            EXPECT_NEAR(f[0] * f[0] + f[1] * f[1] + f[2] * f[2], 1.0f, 1e-4f);
            EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1.0f, 1e-4f);
            EXPECT_NEAR(f[0] * u[0] + f[1] * u[1] + f[2] * u[2], 0.0f, 1e-4f);
            if (o.grid) {
                grids[side]++;
                EXPECT_EQ(o.hook, side == 0 ? side0_grid : side1_grid);
                // v[10], the middle scale, is the stadium's grid scale for normal and wide grids
                // alike.
                EXPECT_FLOAT_EQ(o.v[10], c.grid_scale);
                // The comparison is exact: a first scale that differs at all from the grid scale
                // counts as wide and must then be 0.054.
                if (o.v[9] != c.grid_scale) {
                    wide++;
                    EXPECT_FLOAT_EQ(o.v[9], 0.054f);
                    EXPECT_FLOAT_EQ(o.v[11], 0.054f);
                }
            } else {
                compounds[side]++;
                const uint32_t hook = c.second_kind ? (side == 0 ? side0_compound_b : side1_compound_b)
                                                    : (side == 0 ? side0_compound : side1_compound);
                EXPECT_EQ(o.hook, hook);
                for (uint32_t k = 9; k < 12; k++) {
                    EXPECT_FLOAT_EQ(o.v[k], 0.1f);
                }
            }
        }
        // Two grids and three compounds a side add up to the ten objects asserted above.
        EXPECT_EQ(grids[0], 2u);
        EXPECT_EQ(grids[1], 2u);
        EXPECT_EQ(compounds[0], 3u);
        EXPECT_EQ(compounds[1], 3u);
        // Two grids of 508 are wide, 0.054 by 0.06 by 0.054; the other stadiums have none.
        EXPECT_EQ(wide, c.builder.addr.vram == fn::build_team_objects_508.addr.vram ? 2u : 0u);
    }
}

// ---- listed objects ----

TEST_F(StadiumObjects, TheTwoFullListedTablesPlaceEachObject) {
    // Each row is x, y, z and the three scales. Comparing the nested vectors checks the number of
    // objects, their order and each float exactly.
    const std::vector<std::vector<float>> objects_521 = {
        {558.05096f, 214.89323f, -626.8262f, 0.024999999f, 0.024999999f, 0.0099999895f},
        {-558.0506f, 214.89323f, -626.8262f, 0.024999999f, 0.024999999f, 0.0099999895f},
        {-559.10004f, 215.61266f, 625.0743f, 0.024999999f, 0.024999999f, 0.01f},
        {562.2739f, 215.61266f, 632.33246f, 0.024999999f, 0.024999999f, 0.01f},
    };
    const std::vector<std::vector<float>> objects_525 = {
        {-763.06793f, 400.21042f, -803.1261f, 0.01585038f, 0.0129237f, 0.01f},
        {559.56885f, 330.61627f, -752.4343f, 0.01585038f, 0.0129237f, 0.01f},
        {532.63586f, 339.75366f, 761.1606f, 0.01585038f, 0.0129237f, 0.01f},
        {-764.3333f, 400.21042f, 802.22156f, 0.01585038f, 0.0129237f, 0.01f},
    };
    run(fn::build_listed_objects_521);
    EXPECT_EQ(listed, objects_521);
    listed.clear();
    run(fn::build_listed_objects_525);
    EXPECT_EQ(listed, objects_525);
}

// A count and bounds for one builder. The pair s0 and s1 bounds all three scales together.
struct listed_case {
    us::routine_id builder;
    size_t count;
    float x0, x1, y0, y1, z0, z1, s0, s1;
};
// Equal bounds mean a fixed value up to the slack: the objects of 523 all stand at height 192.5,
// with every scale at 0.01.
const listed_case listed_cases[] = {
    {fn::build_listed_objects_522, 16, -623.6f, 623.6f, 370.9f, 382.6f, -787.6f, 787.6f, 0.01f, 0.01f},
    {fn::build_listed_objects_523, 18, -429.0f, 429.0f, 192.5f, 192.5f, -569.0f, 569.0f, 0.01f, 0.01f},
    {fn::build_listed_objects_524, 20, -606.2f, 606.2f, 265.3f, 265.7f, -415.5f, 452.5f, 0.01f, 0.01f},
    {fn::build_listed_objects_526, 20, -413.2f, 413.2f, 370.7f, 370.9f, -605.3f, 605.3f, 0.01f, 0.01f},
    {fn::build_listed_objects_527, 19, -1108.7f, 795.4f, 218.3f, 494.7f, -1009.2f, 1207.9f, 0.01f, 0.02f},
    {fn::build_listed_objects_528, 18, -842.4f, 842.4f, 304.0f, 304.0f, -524.3f, 552.9f, 0.01f, 0.01f},
    {fn::build_listed_objects_529, 8, -412.4f, 411.0f, 398.3f, 401.0f, -578.4f, 579.5f, 0.01f, 0.01f},
    {fn::build_listed_objects_530, 8, -509.6f, 509.6f, 327.9f, 327.9f, -552.3f, 551.2f, 0.01f, 0.03f},
};

TEST_F(StadiumObjects, TheOtherListedObjectsStandWithinTheirStadiumsExtent) {
    constexpr float slack = 0.05f; // the extents are given to a tenth of a unit
    for (const listed_case& c : listed_cases) {
        SCOPED_TRACE(c.builder.name);
        listed.clear();
        run(c.builder);
        ASSERT_EQ(listed.size(), c.count);
        // Both arrays follow the order of a recorded row, so index k means the same value in lo,
        // hi and o.
        const float lo[] = {c.x0, c.y0, c.z0, c.s0, c.s0, c.s0};
        const float hi[] = {c.x1, c.y1, c.z1, c.s1, c.s1, c.s1};
        for (const std::vector<float>& o : listed) {
            for (uint32_t k = 0; k < 6; k++) {
                // Positions get 0.05 and scales 0.0005, because a position's slack would swamp a
                // scale: bounds of 0.01 and 0.03 accept 0.0095 to 0.0305.
                EXPECT_GE(o[k], lo[k] - (k < 3 ? slack : 0.0005f)) << k;
                EXPECT_LE(o[k], hi[k] + (k < 3 ? slack : 0.0005f)) << k;
            }
        }
    }
}

TEST_F(StadiumObjects, Stadium1sObjectsFormARectangleAndStadiums2And7AreMirrorImages) {
    run(fn::build_listed_objects_523);
    // Objects are counted per edge by adding the comparisons as 0 or 1. The ends must match z
    // exactly, while the long sides allow x to be up to one unit off 429.
    uint32_t near = 0, far = 0, right = 0, left = 0;
    for (const std::vector<float>& o : listed) {
        EXPECT_EQ(o[1], 192.5f);
        near += o[2] == -569.0f;
        far += o[2] == 569.0f;
        right += std::fabs(o[0] - 429.0f) < 1.0f;
        left += std::fabs(o[0] + 429.0f) < 1.0f;
    }
    // Three at each end and six along each side sum to 18, the count listed_cases gives for 523.
    EXPECT_EQ(near, 3u);
    EXPECT_EQ(far, 3u);
    EXPECT_EQ(right, 6u);
    EXPECT_EQ(left, 6u);
    for (const us::routine_id b : {fn::build_listed_objects_524, fn::build_listed_objects_528}) {
        SCOPED_TRACE(b.name);
        listed.clear();
        run(b);
        for (const std::vector<float>& o : listed) {
            // A twin has the opposite x and the same y, z and scales. An object at x = 0 would be
            // its own twin. An empty list would pass this loop, but the counts for both builders
            // are checked in the test before.
            const bool twin = std::any_of(listed.begin(), listed.end(), [&o](const std::vector<float>& t) {
                return std::fabs(t[0] + o[0]) < 0.001f && t[1] == o[1] && t[2] == o[2] && t[3] == o[3] &&
                       t[4] == o[4] && t[5] == o[5];
            });
            EXPECT_TRUE(twin) << "no twin for x " << o[0] << " z " << o[2];
        }
    }
}

} // namespace

// With the object pool full the object makers give 0: each spawner then gives 0 and writes
// nothing, and the builders go on to their next object instead of writing through it.
class StadiumFullPool : public StadiumTest {
protected:
    // The spawners are not replaced in this fixture: they run as built, down to the object maker.
    RoutineStub load{fn::load_rom_file};
    RoutineStub prepare{fn::prepare_model_display_lists};
    int created = 0;
    // The result goes in r2, the MIPS return register, where 0 means that no object was made. The
    // counter shows that the maker was reached.
    RoutineStub full{fn::create_scene_object, [this](uint8_t*, recomp_context* c) {
                         created++;
                         c->r2 = 0;
                     }};
};

TEST_F(StadiumFullPool, SpawnersGiveNothingAndBuildersSkipTheObject) {
    const float at[3] = {10.0f, 20.0f, 30.0f};
    // Passes a float as its raw bits in an integer argument, for places where the calling
    // convention does not use a float register.
    const auto b = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const us::routine_id& spawner : {fn::spawn_grid_object_at, fn::spawn_compound_object_at}) {
        SCOPED_TRACE(spawner.name);
        // The first argument is an integer, so all the floats after it travel as words. They are
        // the position, forward (0, 0, 1), up (0, 1, 0) and a scale of 1 on each axis.
        EXPECT_EQ(run(spawner, 41u, 0x80001000u, b(at[0]), b(at[1]), b(at[2]), b(0.0f), b(0.0f), b(1.0f), b(0.0f),
                      b(1.0f), b(0.0f), b(1.0f), b(1.0f), b(1.0f)),
                  0u);
    }
    // Here the first two arguments are floats and go in float registers, so they are passed as
    // they are; from the third on they travel as words.
    EXPECT_EQ(run(fn::spawn_listed_object_at, at[0], at[1], b(at[2]), b(1.0f), b(1.0f), b(1.0f)), 0u);
    created = 0;
    for (const us::routine_id& builder :
         {fn::build_team_objects_507, fn::build_team_objects_518, fn::build_listed_objects_521, fn::build_listed_objects_525}) {
        SCOPED_TRACE(builder.name);
        // The counter runs on over the builders, so each one is judged by its growth from here.
        const int before = created;
        EXPECT_NO_THROW(run(builder));
        EXPECT_GT(created, before) << "every object is asked for";
    }
}
