/*
 * Runs the game's draw-record routines on emulated memory and checks the records, per-kind lists
 * and display-list commands they leave there. A record is registered under a display list and a
 * kind, tested against the query camera's view, queued on its kind's list and drawn after that
 * kind's opening commands. The fixtures build on one another: one resets the pool and sets up a
 * camera, the next adds colours and an output buffer. Registering comes before queueing and
 * queueing before drawing, because the later steps read what the earlier ones stored.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using recomp::gfx::command;
using List = std::vector<command>;

constexpr uint32_t records = ram::draw_records;
constexpr uint32_t entries = 0x80300000; // dl_entry i at + 20 i
constexpr uint32_t list_buffer = 0x80310000;

// A record is seven 32-bit words, 28 bytes, so record(2) starts 56 bytes into the pool. The index
// is not checked: record(400) is the address just past the last record.
uint32_t record(uint32_t i) { return records + 28 * i; }

class OnlyRecords : public us_test::GameTest {
protected:
    OnlyRecords() {
        only_live({fn::clear_draw_record, fn::find_draw_record, fn::append_draw_record, fn::transform_to_view,
                   fn::is_draw_record_visible, fn::init_draw_records, fn::reset_draw_record_pool,
                   fn::begin_draw_record_pass, fn::register_draw_record, fn::queue_draw_record,
                   fn::walk_draw_records, fn::walk_draw_record_lists, fn::is_draw_record_key,
                   fn::draw_records_of_kind});
    }
};

class Records : public OnlyRecords {
protected:
    Records() {
        // Resetting the pool here lets the tests count their records from record(0).
        run(fn::reset_draw_record_pool);
        // Camera 1 at (0, 0, 0) looking along +z: view space is world space.
        set_camera(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
        put_u32(ram::grid_query_camera.addr, 1);
        put_f32(ram::near_clip.addr, 1.0f);
        put_f32(ram::far_clip.addr, 1000.0f);
        // The slopes are the half extent of the view per unit of depth: at z 100 it reaches 50 up
        // and down and 100 to either side. The sphere cases depend on these values and on the clip
        // distances 1 and 1000.
        put_f32(ram::frustum_slope_vertical.addr, 0.5f);
        put_f32(ram::frustum_slope_horizontal.addr, 1.0f);
    }
    void set_camera(uint32_t c, std::array<float, 3> eye, std::array<float, 3> right, std::array<float, 3> up,
                    std::array<float, 3> back) {
        for (uint32_t a = 0; a < 3; a++) {
            put_f32(ram::cameras.eye[a] + 4 * c, eye[a]);
            put_f32(ram::cameras.right[a] + 4 * c, right[a]);
            put_f32(ram::cameras.up[a] + 4 * c, up[a]);
            put_f32(ram::cameras.back[a] + 4 * c, back[a]);
        }
    }
    // A record of list `list` and kind byte `kind` whose sphere is (x, y, z) and r.
    uint32_t sphere_record(uint32_t list, uint32_t mode, int16_t x, int16_t y, int16_t z, int16_t r) {
        // The low byte of the list address picks the 20-byte entry, so list 0x80405008 uses entry
        // 8 at entries + 160. The record keeps a pointer to its entry, not a copy, so lists used
        // in one test need different low bytes or their records would share the sphere written
        // last.
        const uint32_t e = entries + 20 * (list & 0xFF);
        put_u16(e + 0x08, static_cast<uint16_t>(x));
        put_u16(e + 0x0A, static_cast<uint16_t>(r));
        put_u16(e + 0x0C, static_cast<uint16_t>(y));
        put_u16(e + 0x10, static_cast<uint16_t>(z));
        put_u32(ram::current_prepare_entry.addr, e);
        return run(fn::register_draw_record, list, 0x80400000, mode);
    }
    // Reads from the start of list_buffer up to the current head, so dl_head must have been
    // pointed at list_buffer before drawing, as KindDrawer does.
    List emitted() const { return support::read_display_list(rdram, list_buffer, u32(ram::dl_head.addr)); }
};

TEST_F(Records, RegistrationFindsTheFirstRecordOfAListAndKind) {
    put_u32(ram::relocated_vertex_low.addr, 0x80401000);
    put_u32(ram::relocated_vertex_high.addr, 0x80402000);
    put_u32(ram::current_prepare_entry.addr, entries);
    const uint32_t first = run(fn::register_draw_record, 0x80405000, 0x80400000, 0x40000105);
    EXPECT_EQ(first, record(0));
    // In order: the mode word, the list, the second argument, the two relocated vertex addresses
    // and the current entry, these three read from globals during the call, and last the link to
    // the next record of the same kind, still null.
    const uint32_t words[7] = {0x40000105, 0x80405000, 0x80400000, 0x80401000, 0x80402000, entries, 0};
    for (uint32_t i = 0; i < 7; i++) {
        EXPECT_EQ(u32(first + 4 * i), words[i]) << "word " << i;
    }
    // Only the low byte of the mode takes part in the lookup: 0x40000105 and 0x00002205 both end
    // in 05, so the existing record comes back and its second argument is not replaced.
    EXPECT_EQ(run(fn::register_draw_record, 0x80405000, 0x80500000, 0x00002205), first) << "same list and kind";
    EXPECT_EQ(u32(first + 8), 0x80400000u) << "left as it was";
    EXPECT_EQ(run(fn::register_draw_record, 0x80405000, 0x80400000, 0x40000106), record(1)) << "another kind";
    EXPECT_EQ(u32(ram::draw_record_end.addr), record(2));
    // List addresses 8 bytes apart never match an earlier record, so each call takes a new one
    // until the 400 are used up.
    for (uint32_t i = 2; i < 400; i++) {
        ASSERT_EQ(run(fn::register_draw_record, 0x80500000 + 8 * i, 0, 1), record(i));
    }
    EXPECT_FATAL(run(fn::register_draw_record, 0x80600000, 0, 1), 1, "register_draw_record (0x80026480): all 400 draw records are registered");
    EXPECT_EQ(u32(ram::draw_record_end.addr), records + 28 * 400) << "nothing past the pool";
}

TEST_F(Records, SpheresAreTestedAgainstTheQueryCamera) {
    struct Case {
        int16_t x, y, z, r;
        bool visible;
        const char* what;
    };
    // Worked edges: z -1 with radius 2 reaches exactly 1, the near plane, and counts as visible,
    // while z -2 reaches only 0. At the far end 1003 - 5 = 998 is inside 1000 and 1006 - 5 = 1001
    // is not. At z 100, x 105 - 10 = 95 is inside the half width of 100, and y 55 - 10 = 45 inside
    // the half height of 50.
    const Case cases[] = {
        {0, 0, 100, 5, true, "ahead"},
        {0, 0, -100, 5, false, "behind"},
        {0, 0, 0, 2, true, "straddling the near plane"},
        {0, 0, -1, 2, true, "touching the near plane from behind"},
        {0, 0, -2, 2, false, "just behind the near plane"},
        {0, 0, 1003, 5, true, "straddling the far plane"},
        {0, 0, 1006, 5, false, "beyond the far plane"},
        {-120, 0, 100, 10, false, "left of the view"},
        {105, 0, 100, 10, true, "reaching into the view from the right"},
        {0, -70, 100, 10, false, "below the view"},
        {0, 55, 100, 10, true, "reaching down into the view"},
    };
    uint32_t list = 0x80405000;
    for (const Case& c : cases) {
        const uint32_t r = sphere_record(list++, 0, c.x, c.y, c.z, c.r);
        EXPECT_EQ(run(fn::is_draw_record_visible, r), c.visible ? 1u : 0u) << c.what;
    }
    // The camera of the query counts: camera 0 looks the other way.
    set_camera(0, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // With camera 0 looking along -z, record 0 at z 100 falls behind it and record 1 at z -100
    // comes into view, so the two answers swap.
    put_u32(ram::grid_query_camera.addr, 0);
    EXPECT_EQ(run(fn::is_draw_record_visible, record(0)), 0u);
    EXPECT_EQ(run(fn::is_draw_record_visible, record(1)), 1u);
    put_u32(record(0) + 0x14, 0);
    EXPECT_EQ(run(fn::is_draw_record_visible, record(0)), 0u) << "no sphere";
}

TEST_F(Records, RecordsAreFiledOncePerPassByKind) {
    const uint32_t a = sphere_record(0x80405000, 4, 0, 0, 100, 5);
    const uint32_t b = sphere_record(0x80405008, 7, 0, 0, -100, 5);
    const uint32_t c = sphere_record(0x80405010, 4, 0, 0, 200, 5);
    // a and b come up twice and the last call passes null. Repeats must not link a record again,
    // which could close the list into a loop, and null must be accepted without effect.
    for (uint32_t q : {a, b, a, c, b, 0u}) {
        run(fn::queue_draw_record, q);
    }
    EXPECT_EQ(u32(ram::kind_first_records + 16), a);
    EXPECT_EQ(u32(a + 0x18), c);
    EXPECT_EQ(u32(c + 0x18), 0u);
    EXPECT_EQ(u32(ram::kind_last_records + 16), c);
    EXPECT_EQ(u32(ram::kind_first_records + 28), b);
    // Bit 0x80000000 marks a record as queued in this pass and 0x20000000 as outside the view. A
    // hidden record is still linked into its kind's list.
    EXPECT_EQ(u32(b), 0x80000000u | 0x20000000u | 7) << "queued, outside the view";
    EXPECT_EQ(u32(a), 0x80000000u | 4);
    // A new pass empties the lists and clears the queued bit, without which a record could not be
    // queued again. The outside-the-view bit stays as it was.
    run(fn::begin_draw_record_pass);
    EXPECT_EQ(u32(ram::kind_first_records + 16), 0u);
    EXPECT_EQ(u32(a), 4u);
    EXPECT_EQ(u32(b), 0x20000000u | 7);
    // A record without a sphere is never queued.
    put_u32(a + 0x14, 0);
    run(fn::queue_draw_record, a);
    EXPECT_EQ(u32(ram::kind_first_records + 16), 0u);
    // A kind past the 14 lists ends the game.
    const uint32_t bad = sphere_record(0x80405018, 14, 0, 0, 100, 5);
    EXPECT_FATAL(run(fn::queue_draw_record, bad), 1, "queue_draw_record (0x80026510): draw-record kind 14 is above 13");
    EXPECT_FATAL(run(fn::draw_records_of_kind, 20), 1, "draw_records_of_kind (0x80026638): draw-record kind 20 is above 13");
}

TEST_F(Records, InitialisationBindsTheKindKeys) {
    for (uint32_t k = 0; k < 14; k++) {
        put_u32(ram::record_kind_keys + 4 * k, 3 + 18 * k);
    }
    // Replaces the 237 written by the loop, so the bound keys are 3, 21, 39 and so on up to 219,
    // plus 255, the highest key the set can hold.
    put_u32(ram::record_kind_keys + 4 * 13, 255);
    // The key set is one bit per key, 256 bits in 32 bytes. Starting with each bit set shows that
    // initialisation clears the old keys before binding the new ones.
    fill_rdram(ram::record_key_set, 0xFF, 32);
    sphere_record(0x80405000, 4, 0, 0, 100, 5);
    run(fn::queue_draw_record, record(0));
    run(fn::init_draw_records);
    EXPECT_EQ(u32(ram::draw_record_end.addr), records);
    EXPECT_EQ(u32(ram::kind_first_records + 16), 0u);
    EXPECT_EQ(u32(record(0)), 0u);
    for (uint32_t key = 0; key < 256; key++) {
        const bool bound = key == 255 || (key >= 3 && (key - 3) % 18 == 0 && (key - 3) / 18 < 13);
        EXPECT_EQ(run(fn::is_draw_record_key, key) != 0, bound) << key;
    }
    EXPECT_EQ(run(fn::walk_draw_record_lists), 56u);
}

class KindDrawer : public Records {
protected:
    KindDrawer() {
        put_u32(ram::dl_head.addr, list_buffer);
        // The first value does not fit a byte: 0x123 must appear as 0x23 in the colour command,
        // which shows that only the low byte is used.
        const uint32_t env[3] = {0x123, 0x45, 0x67};
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(ram::colour_scale[i], env[i]);
            put_u32(ram::fog_colour[i], 0x10 + i);
            for (uint32_t k = 0; k < 3; k++) {
                put_u32(ram::kind_fog_colours[k][i], 0x20 * (k + 1) + i);
            }
        }
    }
    void set_fog(uint32_t sum_part, uint8_t condition, int8_t variant) {
        put_u32(ram::fog_reference_words, 255);
        put_u32(0x8009A8E0, 255);
        put_u32(0x8009A8E4, sum_part);
        put_u8(ram::match_condition.addr, condition);
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(variant));
    }
};

TEST_F(KindDrawer, ProloguesFollowTheKindAndTheFogSwitch) {
    const command env{0xFB000000, 0x234567FF};
    const command fog_4{0xF8000000, 0x101112FF};
    // Packs three colour bytes above a full alpha byte; kind 0 gives 0x202122FF and kind 2 gives
    // 0x606162FF.
    const auto kind_fog = [](uint32_t k) { return command{0xF8000000, (0x20 * (k + 1)) << 24 | (0x20 * (k + 1) + 1) << 16 | (0x20 * (k + 1) + 2) << 8 | 0xFF}; };
    const command close{0xE3000A01, 0};
    struct Fog {
        uint32_t sum_part;
        uint8_t condition;
        int8_t variant;
        bool on;
    };
    // The first three cases lie on both sides of a total of 765: 255 + 255 + 254 = 764 turns fog
    // on, given a nonzero condition or variant, and 765 does not. The last has a low total, but
    // condition and variant are both 0, so fog stays off.
    for (const Fog& fog : {Fog{254, 1, 0, true}, Fog{254, 0, -1, true}, Fog{255, 3, 1, false}, Fog{0, 0, 0, false}}) {
        set_fog(fog.sum_part, fog.condition, fog.variant);
        for (uint32_t kind = 0; kind < 14; kind++) {
            // Rewinding the head makes each kind's commands start at list_buffer again.
            put_u32(ram::dl_head.addr, list_buffer);
            run(fn::draw_records_of_kind, kind);
            List expected = {env};
            switch (kind) {
            case 0:
            case 1:
                expected.insert(expected.end(), {{0xDE000000, 0x8007A420}, {0xDB080000, 0x1900E800}, kind_fog(kind)});
                break;
            case 2:
                expected.insert(expected.end(), {kind_fog(2), {0xDE000000, 0x8007A460}, {0xDB080000, 0x1900E800}, {0xFA000000, 0x96969664}});
                break;
            case 3:
                expected.push_back({0xDE000000, 0x8007A520});
                break;
            case 13:
                expected.push_back({0xDE000000, 0x8007A620});
                break;
            default:
                if (fog.on) {
                    expected.insert(
                        expected.end(),
                        {fog_4, {0xDE000000, kind == 12 ? ram::fog_on_list : 0x8007A4A0u}, {0xDB080000, 0x64009D00}});
                } else {
                    expected.push_back({0xDE000000, kind == 12 ? ram::fog_off_list : 0x8007A5A0u});
                }
            }
            expected.push_back(close);
            EXPECT_EQ(emitted(), expected) << "kind " << kind << " fog " << fog.on;
            // Kind 0 runs first after each set_fog, so the switch has to be worked out even for
            // kinds whose commands do not depend on it.
            EXPECT_EQ(u32(ram::fog_switch.addr), fog.on ? 1u : 0u);
        }
    }
}

TEST_F(KindDrawer, VisibleRecordsAreCalledAfterTheirPreDrawRoutine) {
    set_fog(0, 0, 0);
    support::RoutineStub pre(recomp::fn_addr{0x80700000});
    put_u32(ram::pre_draw_routines + 4 * 0x123, 0x80700000);
    // The bits above the kind byte index the pre-draw routines: 0x12303 is kind 3 with routine
    // 0x123. The record c, with mode 3, has index 0, where no routine was put.
    const uint32_t a = sphere_record(0x80405000, 0x12303, 0, 0, 100, 5);
    const uint32_t hidden = sphere_record(0x80405008, 0x12303, 0, 0, -100, 5);
    const uint32_t c = sphere_record(0x80405010, 3, 0, 0, 300, 5);
    // Records are drawn in the order they were queued, not registered, so c's list is expected
    // before a's.
    for (uint32_t q : {c, hidden, a}) {
        run(fn::queue_draw_record, q);
    }
    run(fn::draw_records_of_kind, 3);
    const List expected = {{0xFB000000, 0x234567FF}, {0xDE000000, 0x8007A520}, {0xDE000000, 0x80405010},
                           {0xDE000000, 0x80405000}, {0xE3000A01, 0}};
    EXPECT_EQ(emitted(), expected);
    ASSERT_EQ(pre.call_count(), 1u) << "only the visible record's routine";
    EXPECT_EQ(pre.calls()[0].arg(0), a);
}

} // namespace
