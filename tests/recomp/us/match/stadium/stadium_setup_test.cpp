// The stadium set-up: the entry's builder, kind bits, bounds flag and shade circle per set-up id;
// each builder's file, block and part table; the corner objects; the team objects of both sides
// with the teams fetched per object; the listed objects; and a file or block that does not fit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stadium_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace stadium_test;

// Both words are globals the entry sets up for a builder. The tests read them at two moments:
// inside a builder's stub, and again after the entry has returned.
constexpr uint32_t kind_bits = us::scene3d::ram::prepare_mode_bits.addr,
                   bounds_flag = us::scene3d::ram::record_grid_bounds.addr;
constexpr uint32_t centre_x = us::scene3d::ram::fade_centre_x.addr, falloff = us::scene3d::ram::fade_range.addr,
                   radius_sq = us::scene3d::ram::fade_radius_squared.addr;

// ---- the entry ----

struct built {
    // Points at one of the string literals in the constructor's table, so a copied record stays
    // valid. The two words after it are the values found at the moment of the call.
    const char* builder;
    uint32_t kind;
    uint32_t bounds;
};

// Puts a recording stub in place of the builders of files 488 to 530, so a run of the entry shows
// which builder it chose and under which globals, without loading a file. The entry itself and
// get_distance_fade run for real.
class StadiumEntry : public StadiumTest {
protected:
    StadiumEntry() {
        // 493 and 511 are stubbed too, although no row of the id table names them: if an id
        // reached one of them it would show up in `seen` and fail the comparison.
        const std::pair<us::routine_id, const char*> builders[] = {
            {fn::load_stadium_model_488, "488"}, {fn::load_stadium_model_489, "489"}, {fn::load_stadium_model_490, "490"},
            {fn::load_stadium_model_491, "491"}, {fn::load_stadium_model_492, "492"}, {fn::load_stadium_model_493, "493"},
            {fn::load_stadium_model_494, "494"}, {fn::load_stadium_model_495, "495"}, {fn::load_stadium_model_496, "496"},
            {fn::load_stadium_model_497, "497"}, {fn::load_stadium_model_498, "498"}, {fn::load_stadium_model_499, "499"},
            {fn::load_stadium_model_500, "500"}, {fn::load_stadium_model_501, "501"}, {fn::load_stadium_model_502, "502"},
            {fn::build_corner_objects_503, "503"}, {fn::build_corner_objects_504, "504"},
            {fn::build_corner_objects_505, "505"}, {fn::load_stadium_model_506, "506"},
            {fn::build_team_objects_507, "507"}, {fn::build_team_objects_508, "508"}, {fn::build_team_objects_509, "509"},
            {fn::build_team_objects_510, "510"}, {fn::load_stadium_model_511, "511"}, {fn::build_team_objects_512, "512"},
            {fn::build_team_objects_513, "513"}, {fn::build_team_objects_514, "514"}, {fn::build_team_objects_515, "515"},
            {fn::load_stadium_model_516, "516"}, {fn::build_team_objects_517, "517"}, {fn::build_team_objects_518, "518"},
            {fn::load_stadium_model_519, "519"}, {fn::load_stadium_model_520, "520"},
            {fn::build_listed_objects_521, "521"}, {fn::build_listed_objects_522, "522"},
            {fn::build_listed_objects_523, "523"}, {fn::build_listed_objects_524, "524"},
            {fn::build_listed_objects_525, "525"}, {fn::build_listed_objects_526, "526"},
            {fn::build_listed_objects_527, "527"}, {fn::build_listed_objects_528, "528"},
            {fn::build_listed_objects_529, "529"}, {fn::build_listed_objects_530, "530"},
        };
        for (const auto& [routine, name] : builders) {
            // The lambda is called long after this loop has ended, so it captures a plain pointer
            // by value. The pointer leads to a string literal, which outlives the fixture.
            const char* const label = name;
            stubs.push_back(std::make_unique<RoutineStub>(routine, [this, label](uint8_t*, recomp_context*) {
                // The globals have to be sampled here, during the call. The bounds flag is back at
                // 0 once the entry returns, so a later read could not tell whether it was raised
                // for the builder.
                seen.push_back({label, u32(kind_bits), u32(bounds_flag)});
            }));
        }
    }
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    // Grows with each stubbed builder call. A test that runs the entry repeatedly clears it first,
    // so that its size is the number of builders run for one id.
    std::vector<built> seen;
    RoutineStub walk{fn::walk_grid_lists};
};

// What the entry does per id: the builder (by its file), the kind bits it runs under (0 when the
// entry leaves them clear), whether the bounds flag is raised, and the shade set after it.
struct id_row {
    int id;
    const char* builder; // nullptr: none
    // Expected twice: in the word while the builder runs, and still there after the entry returns.
    // This is unlike the bounds flag, which is lowered again.
    uint32_t kind;
    // Compared at the builder's call, so it has no effect in a row whose builder is nullptr, such
    // as 111.
    bool bounds;
    // Counts from 1, with 0 for no shade set: a row with shade 3 is checked against shade_bits[2].
    int shade;
};
// Several ids may share a builder or a shade: 9 and 12 both run 497, 130 and 145 both run 492, and
// 9, 12 and 15 leave shade 2. An id must appear once at most. An id without a row is expected to
// run no builder and to leave the kind bits at 0.
constexpr id_row handled[] = {
    {4, "494", 2, false, 0},   {7, "495", 2, false, 0},   {8, "496", 4, false, 1},   {9, "497", 4, false, 2},
    {10, "498", 4, false, 3},  {11, "499", 4, false, 4},  {12, "497", 4, false, 2},  {13, "500", 4, false, 3},
    {14, "501", 4, false, 4},  {15, "502", 4, false, 2},  {16, "503", 0, false, 0},  {17, "504", 0, false, 0},
    {19, "505", 0, false, 0},  {107, "507", 0, true, 0},  {109, "508", 0, true, 0},  {110, "509", 0, true, 0},
    {111, nullptr, 0, true, 0}, {112, "512", 0, true, 0}, {113, "513", 0, true, 0},  {114, nullptr, 0, true, 0},
    {115, "515", 0, true, 0},  {116, "520", 0, true, 0},  {117, "514", 0, true, 0},  {118, "510", 0, true, 0},
    {121, "506", 0, true, 0},  {122, "516", 0, true, 0},  {123, "517", 0, true, 0},  {124, "518", 0, true, 0},
    {125, "519", 0, true, 0},  {128, "490", 1, false, 0}, {130, "492", 1, false, 0}, {131, "488", 1, false, 0},
    {132, "489", 1, false, 0}, {133, "491", 1, false, 0}, {134, "521", 0, false, 0}, {136, "522", 0, false, 0},
    {137, "523", 0, false, 0}, {138, "524", 0, false, 0}, {139, "525", 0, false, 0}, {140, "526", 0, false, 0},
    {141, "527", 0, false, 0}, {142, "528", 0, false, 0}, {143, "529", 0, false, 0}, {144, "530", 0, false, 0},
    {145, "492", 1, false, 0},
};
// The shade sets' centre x, fall-off and squared radius as bit patterns.
constexpr uint32_t shade_bits[4][3] = {
    {0xC5403C32, 0x49239604, 0x4B26C410},
    {0xC95AF045, 0x4D4BA6EB, 0x533B54A5},
    {0xC4F2AF65, 0x47BD95B8, 0x4A9A7F3D},
    {0xC4F2AF52, 0x47BD95AB, 0x4A9A7F29},
};

TEST_F(StadiumEntry, EachIdRunsItsBuilderUnderItsBitsAndLeavesItsShade) {
    // A marker that is in none of the shade sets. Finding it unchanged after a run proves that the
    // entry did not write the fall-off.
    constexpr uint32_t stale_falloff = 0x12345678;
    // The range passes both ends of the table, whose ids run from 4 to 145, and includes the gaps.
    // The id -1 reaches the entry as 0xFFFFFFFF.
    for (int id = -1; id <= 150; id++) {
        SCOPED_TRACE(id);
        const id_row* row = nullptr;
        for (const id_row& h : handled) {
            row = h.id == id ? &h : row;
        }
        seen.clear();
        // The globals start with values that no row expects afterwards, so a write the entry
        // leaves out shows up instead of passing on what the id before left. 0x40000000 is 2.0 as
        // a float, neither the default centre nor the default radius.
        put_u32(kind_bits, 0xFF);
        put_u32(bounds_flag, 1);
        put_u32(centre_x, 0x40000000);
        put_u32(radius_sq, 0x40000000);
        put_u32(falloff, stale_falloff);
        // The stub's count runs on over all the ids, so the check is made against the count just
        // before this run.
        const size_t walks = walk.call_count();
        run(fn::build_stadium_piece, static_cast<uint32_t>(id), 0u);
        EXPECT_EQ(walk.call_count(), walks + 1) << "the display chains are walked for every id";
        EXPECT_EQ(u32(bounds_flag), 0u);
        if (row == nullptr || row->builder == nullptr) {
            EXPECT_TRUE(seen.empty());
        } else {
            // Stops the test when there is no record, since the next lines read seen[0]. It also
            // catches an id that runs two builders.
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_STREQ(seen[0].builder, row->builder);
            EXPECT_EQ(seen[0].kind, row->kind);
            EXPECT_EQ(seen[0].bounds, row->bounds ? 1u : 0u);
        }
        EXPECT_EQ(u32(kind_bits), row != nullptr ? row->kind : 0u);
        if (row != nullptr && row->shade != 0) {
            const uint32_t* s = shade_bits[row->shade - 1];
            EXPECT_EQ(u32(centre_x), s[0]);
            EXPECT_EQ(u32(falloff), s[1]);
            EXPECT_EQ(u32(radius_sq), s[2]);
        } else {
            // Without a shade set the entry still resets the circle: centre x at 0 and a squared
            // radius of 400000000, which is 20000 squared. The 2.0 put in above must be gone from
            // both words.
            EXPECT_EQ(f32(centre_x), 0.0f);
            EXPECT_EQ(f32(radius_sq), 400000000.0f);
            EXPECT_EQ(u32(falloff), stale_falloff) << "only a shade set writes the fall-off";
        }
    }
}

// Joins the two halves: the entry writes the circle for id 10, then the real get_distance_fade
// reads it. Set three has its centre near x = -1941.5 and a radius near 2250, so along z = 0 the
// edge lies at about 308.5.
TEST_F(StadiumEntry, ShadeSetThreeDarkensBeyondItsEdgeNearXOf308) {
    run(fn::build_stadium_piece, 10u, 0u);
    const float cx = std::bit_cast<float>(shade_bits[2][0]);
    const float fo = std::bit_cast<float>(shade_bits[2][1]);
    const float r2 = std::bit_cast<float>(shade_bits[2][2]);
    // The factor of the shade rule: 1 inside, 0.6 past 0.4 of the fall-off, a ramp between.
    const auto rule = [&](float x, float z) {
        // All terms are squared distances, so the fall-off is measured in squared units as well,
        // not in units along the ground. The circle's centre lies on z = 0, which is why z is
        // squared without an offset.
        const float d = (x - cx) * (x - cx) + z * z - r2;
        // The ramp meets the floor without a step: at d = 0.4 * fo it gives 1 - 0.4 = 0.6. At x =
        // 312, d is about 15600 against a fall-off of about 97000, so the factor is near 0.84.
        return d <= 0.0f ? 1.0f : d >= 0.4f * fo ? 0.6f : 1.0f - d / fo;
    };
    // The points cover the three branches: 0 and 308.3 lie inside, 308.8 and 312 on the ramp, and
    // 330 on the floor, where d is about 97000 and the floor begins near 38800.
    for (const float x : {0.0f, 308.3f, 308.8f, 312.0f, 330.0f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(run<float>(fn::get_distance_fade, x, 0.0f), rule(x, 0.0f));
    }
    // These three checks use plain numbers instead of the lambda, so an error in the rule as
    // written above cannot hide a matching error in the routine.
    EXPECT_EQ(run<float>(fn::get_distance_fade, 308.3f, 0.0f), 1.0f);
    EXPECT_LT(run<float>(fn::get_distance_fade, 308.8f, 0.0f), 1.0f);
    EXPECT_EQ(run<float>(fn::get_distance_fade, 330.0f, 0.0f), 0.6f);
    // After an id with no shade set, the whole ground within 20000 units is lit.
    run(fn::build_stadium_piece, 144u, 0u);
    // Both points are just inside the default circle: 19990 squared is 399600100, and 14000
    // squared taken twice is 392000000, each below 400000000.
    EXPECT_EQ(run<float>(fn::get_distance_fade, 19990.0f, 0.0f), 1.0f);
    EXPECT_EQ(run<float>(fn::get_distance_fade, -14000.0f, 14000.0f), 1.0f);
}

// ---- the load step of every builder ----

class StadiumLoad : public StadiumTest {
protected:
    // The builders run for real here and the routines they call are stubbed. With this stub no
    // file data arrives, so the tests judge the builders by the calls they make, the heap's top
    // and the words they write into objects.
    RoutineStub load{fn::load_rom_file};
    RoutineStub prepare{fn::prepare_model_display_lists};
    RoutineStub relocate{fn::relocate_display_list};
    // Hands out made-up objects 0x100 apart from 0x80300000, so the k-th object created is found
    // at 0x80300000 + 0x100 * k. The word at 0x28 gets a starting value because the corner
    // builders are expected to turn it into 0xD000E003.
    RoutineStub create{fn::create_scene_object, [this](uint8_t*, recomp_context* c) {
                           const uint32_t o = 0x80300000 + 0x100 * created++;
                           put_u32(o + 0x28, 0xC0004012);
                           recomp::write_result(c, o);
                       }};
    RoutineStub grid{fn::spawn_grid_object_at};
    RoutineStub compound{fn::spawn_compound_object_at};
    RoutineStub listed{fn::spawn_listed_object_at};
    RoutineStub side0{fn::get_team_byte0_side0};
    RoutineStub side1{fn::get_team_byte0_side1};
    // Decides the next object's address. A test that runs several builders sets it back to 0
    // before each of them so that the addresses start over.
    uint32_t created = 0;
};

struct file_row {
    us::routine_id builder;
    // `size` is how far the heap's top must move, in bytes, and `table` is the part table's offset
    // from the start of the block. The listed-object builders have offset 0, so their table is the
    // block's start itself.
    uint32_t file, size, table;
};
const file_row file_map[] = {
    {fn::load_stadium_model_488, 488, 2464, 0x900},      {fn::load_stadium_model_489, 489, 2464, 0x900},
    {fn::load_stadium_model_490, 490, 2464, 0x900},      {fn::load_stadium_model_491, 491, 2320, 0x870},
    {fn::load_stadium_model_492, 492, 2464, 0x900},      {fn::load_stadium_model_493, 493, 2320, 0x870},
    {fn::load_stadium_model_494, 494, 7104, 0x1990},     {fn::load_stadium_model_495, 495, 12448, 0x2DA0},
    {fn::load_stadium_model_496, 496, 448, 0x180},       {fn::load_stadium_model_497, 497, 320, 0x100},
    {fn::load_stadium_model_498, 498, 576, 0x208},       {fn::load_stadium_model_499, 499, 720, 0x298},
    {fn::load_stadium_model_500, 500, 576, 0x208},       {fn::load_stadium_model_501, 501, 720, 0x298},
    {fn::load_stadium_model_502, 502, 320, 0x100},       {fn::build_corner_objects_503, 503, 14944, 0x3940},
    {fn::build_corner_objects_504, 504, 21728, 0x5210},  {fn::build_corner_objects_505, 505, 21808, 0x5260},
    {fn::load_stadium_model_506, 506, 18256, 0x4390},    {fn::build_team_objects_507, 507, 51328, 0xBD40},
    {fn::build_team_objects_508, 508, 78672, 0x12580},   {fn::build_team_objects_509, 509, 81632, 0x12EA0},
    {fn::build_team_objects_510, 510, 72224, 0x10910},   {fn::load_stadium_model_511, 511, 4224, 0xE50},
    {fn::build_team_objects_512, 512, 83792, 0x136B0},   {fn::build_team_objects_513, 513, 60560, 0xE098},
    {fn::build_team_objects_514, 514, 83136, 0x13418},   {fn::build_team_objects_515, 515, 82160, 0x130A8},
    {fn::load_stadium_model_516, 516, 46592, 0xAEA8},    {fn::build_team_objects_517, 517, 35856, 0x84A8},
    {fn::build_team_objects_518, 518, 77408, 0x11FF0},   {fn::load_stadium_model_519, 519, 8384, 0x1E60},
    {fn::load_stadium_model_520, 520, 6000, 0x1560},     {fn::build_listed_objects_521, 521, 48, 0},
    {fn::build_listed_objects_522, 522, 48, 0},          {fn::build_listed_objects_523, 523, 48, 0},
    {fn::build_listed_objects_524, 524, 48, 0},          {fn::build_listed_objects_525, 525, 48, 0},
    {fn::build_listed_objects_526, 526, 48, 0},          {fn::build_listed_objects_527, 527, 48, 0},
    {fn::build_listed_objects_528, 528, 48, 0},          {fn::build_listed_objects_529, 529, 48, 0},
    {fn::build_listed_objects_530, 530, 48, 0},
};

TEST_F(StadiumLoad, EveryBuilderReservesLoadsAndPreparesItsFile) {
    // Each from an empty heap: the stadiums' files together are more than it holds.
    for (const file_row& f : file_map) {
        SCOPED_TRACE(f.file);
        // Starting 8 above the base keeps the heap's top and its base apart: a builder that loaded
        // to the base would pass a wrong address and be caught.
        uint32_t top = heap_base + 8;
        put_u32(ram::engine_heap_top.addr, top);
        const size_t n = load.call_count();
        run(f.builder);
        ASSERT_EQ(load.call_count(), n + 1);
        // The first argument is the file number and the second the destination, which must be the
        // heap's top as it was before the block was reserved.
        EXPECT_EQ(us_test::a0(load.calls().back()), f.file);
        EXPECT_EQ(us_test::a1(load.calls().back()), top);
        // The preparation takes the table's address and the block's start. For file 491 that is
        // top + 0x870 and top.
        EXPECT_EQ(us_test::a0(prepare.calls().back()), top + f.table);
        EXPECT_EQ(us_test::a1(prepare.calls().back()), top);
        // The sizes are multiples of 8: the heap's top moves by the size itself.
        top += f.size;
        EXPECT_EQ(u32(ram::engine_heap_top.addr), top);
    }
    EXPECT_EQ(load.call_count(), 43u) << "the files 488 to 530, one builder each";
}

TEST_F(StadiumTest, APartTableThatStartsWithItsEndIsReservedAndLoadedButPreparesNothing) {
    // Takes StadiumTest instead of StadiumLoad so that the real prepare_model_display_lists runs.
    // The stub plays the loaded file: r5 carries the second argument, the destination, and 0x870
    // is where file 491 has its part table.
    RoutineStub load{fn::load_rom_file, [this](uint8_t*, recomp_context* c) {
                         put_u32(static_cast<uint32_t>(c->r5) + 0x870, 0xFFFFFFFF);
                     }};
    RoutineStub relocate{fn::relocate_display_list};
    run(fn::load_stadium_model_491);
    EXPECT_EQ(load.call_count(), 1u);
    EXPECT_EQ(relocate.call_count(), 0u) << "the engine's preparation stops at the end entry";
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap_base + 2320);
}

// The mended load step: a file that loads more than its block, or a block past the heap.
TEST_F(StadiumLoad, AFileLargerThanItsBlockOrABlockPastTheHeapEndsTheProgram) {
    // Both tables hold two words per file, a start and an end, hence the step of 8 bytes. A start
    // word with its top bit set marks the unpacked case tested first; without it the file counts
    // as plain.
    constexpr uint32_t rom_table = us::kernel::ram::rom_file_table, extents = us::kernel::ram::unpacked_extent_table;
    // File 497 unpacks to 328 bytes, 8 more than its 320-byte block.
    put_u32(rom_table + 8 * 497, 0x80001000);
    // The ROM length here is 0x100, or 256 bytes, which would fit the 320-byte block. The refusal
    // can therefore come only from the unpacked extent of 328.
    put_u32(rom_table + 8 * 497 + 4, 0x80001100);
    put_u32(extents + 8 * 497, 0x1000);
    put_u32(extents + 8 * 497 + 4, 0x1000 + 328);
    EXPECT_FATAL(run(fn::load_stadium_model_497), 1, "load_stadium_model_497 (0x803EB384): ROM file 497");
    // A plain file is copied by its ROM length: 321 bytes for the same block.
    put_u32(rom_table + 8 * 497, 0x00001000);
    put_u32(rom_table + 8 * 497 + 4, 0x00001000 + 321);
    // Now the extent is 300 and would fit, so the 321 in the message shows that a plain file is
    // measured by its ROM words and not by this table.
    put_u32(extents + 8 * 497 + 4, 0x1000 + 300);
    EXPECT_FATAL(run(fn::load_stadium_model_497), 1, "ROM file 497 loads 321 bytes");
    // Exactly its block is fine.
    put_u32(rom_table + 8 * 497 + 4, 0x00001000 + 320);
    run(fn::load_stadium_model_497);
    // A count of 1 covers the two refused runs as well: both ended before the load was called.
    EXPECT_EQ(load.call_count(), 1u);
    // A block that would pass the heap's end, with nothing reserved or loaded.
    put_u32(ram::engine_heap_top.addr, heap_base + heap_bytes - 16);
    EXPECT_FATAL(run(fn::build_listed_objects_521), 1, "ROM file 521");
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap_base + heap_bytes - 16);
    EXPECT_EQ(load.call_count(), 1u);
}

// ---- corner objects ----

TEST_F(StadiumLoad, CornerObjectsStandAtTheCornersWithTheirOwnLists) {
    struct corner {
        uint32_t list;
        float x, z;
    };
    // In the order of creation, which the loop relies on: entry k is compared with the k-th
    // object. The first two corners are diagonal to each other, and the lists lie 0x128 apart.
    const corner corners[] = {{0x2850, 350, 508}, {0x2978, -350, -508}, {0x2AA0, 350, -508}, {0x2BC8, -350, 508}};
    for (const us::routine_id b : {fn::build_corner_objects_503, fn::build_corner_objects_504, fn::build_corner_objects_505}) {
        SCOPED_TRACE(b.name);
        created = 0;
        // The heap is not reset between the three builders, so each block starts where the one
        // before ended and its base has to be read before the run.
        const uint32_t base = u32(ram::engine_heap_top.addr);
        const size_t relocated = relocate.call_count();
        run(b);
        ASSERT_EQ(created, 4u);
        for (uint32_t k = 0; k < 4; k++) {
            SCOPED_TRACE(k);
            const uint32_t o = 0x80300000 + 0x100 * k;
            // The stub keeps the calls of the earlier builders too, so `relocated` skips those and
            // k counts within this builder's own four.
            const support::RecordedCall& rel = relocate.calls()[relocated + k];
            EXPECT_EQ(rel.arg(0), base + corners[k].list);
            EXPECT_EQ(rel.arg(1), base);
            EXPECT_EQ(rel.arg(2), 1u);
            EXPECT_EQ(rel.arg(3), 0u);
            EXPECT_EQ(f32(o), corners[k].x);
            EXPECT_EQ(f32(o + 4), 0.0f);
            EXPECT_EQ(f32(o + 8), corners[k].z);
            for (uint32_t a = 0; a < 3; a++) {
                // 0x3DCCCCCD is the single-precision 0.1. Comparing the bits avoids any rounding
                // question.
                EXPECT_EQ(u32(o + 0x0C + 4 * a), 0x3DCCCCCDu);
            }
            EXPECT_EQ(u32(o + 0x24), base + corners[k].list);
            // Against the 0xC0004012 that the create stub put there, the bits 0x1000A001 are
            // added, 0x10 is gone and the rest is kept.
            EXPECT_EQ(u32(o + 0x28), 0xD000E003u);
            const int16_t extents[6] = {0, 0, 6, 9, 0, 0};
            for (uint32_t e = 0; e < 6; e++) {
                EXPECT_EQ(static_cast<int16_t>(u16(o + 0x6C + 2 * e)), extents[e]);
            }
            EXPECT_EQ(u32(o + 0x7C), us::scene3d::fn::set_object_board_image.addr.vram);
        }
    }
}

TEST_F(StadiumLoad, AFullObjectPoolSkipsThatCornerAndBuildsTheOthers) {
    create.does([this](uint8_t*, recomp_context* c) {
        const uint32_t k = created++;
        // Only the second creation fails, with 0 as its result. The counter still moves on, so the
        // later objects keep the addresses they would have had.
        const uint32_t o = k == 1 ? 0 : 0x80300000 + 0x100 * k;
        if (o != 0) {
            put_u32(o + 0x28, 0xC0004012);
        }
        recomp::write_result(c, o);
    });
    run(fn::build_corner_objects_505);
    EXPECT_EQ(created, 4u);
    // The skipped corner's display list is relocated all the same; only the writes to its object
    // are left out.
    EXPECT_EQ(relocate.call_count(), 4u);
    // Objects 2 and 3 must hold corners 2 and 3. If the builder had moved the later corners up by
    // one after the failure, object 2 would have x = -350 instead of 350.
    EXPECT_EQ(f32(0x80300000 + 0x200), 350.0f);
    EXPECT_EQ(f32(0x80300000 + 0x300), -350.0f);
    EXPECT_EQ(u32(0x80300000 + 0x300 + 0x28), 0xD000E003u);
}

} // namespace
