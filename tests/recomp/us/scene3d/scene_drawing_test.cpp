/*
 * Runs the routines that turn filed scene objects and effect records into display list commands
 * and compares the result, word for word, with hand-written lists. A test writes objects and their
 * links into emulated memory, runs a routine, then reads back what lies between list_buffer and
 * the current dl_head. The helpers for render state, fading, billboards and record drawing are
 * stubbed, so their work shows up as known mode bits or as marker commands. The comparison covers
 * order too, so a command in the wrong place fails like a wrong one.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "list_markers.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using recomp::gfx::command;
using List = std::vector<command>;

constexpr uint32_t list_buffer = 0x80310000;
constexpr uint32_t nodes = ram::draw_nodes;
constexpr uint32_t mode = 0x00550033; // m1 | m2 from the stubbed render state
// Object 5 below carries just 0x80004000, without the 0x00400000 bit, and is left out of the list.
constexpr uint32_t drawn = 0x80000000 | 0x00404000;

uint32_t object(uint32_t i) { return ram::object_pool + 152 * i; }
uint32_t node(uint32_t i) { return ram::node_pool + 96 * i; }

// The only_live call sits in a base class because C++ constructs a base before the derived class's
// members, so it has finished by the time Drawing's stub members are constructed.
class OnlyDrawing : public us_test::GameTest {
protected:
    OnlyDrawing() {
        only_live({fn::emit_draw_lists, fn::emit_effect_lists, fn::emit_draw_list, fn::emit_effect_list,
                   fn::emit_object_segment5, fn::is_draw_record_key});
    }
};

class Drawing : public OnlyDrawing {
protected:
    Drawing() {
        put_u32(ram::dl_head.addr, list_buffer);
        // Buffer 1 selects the matrix word at 0x18 + 4 * 1 = 0x1C, the one object_at fills.
        put_u32(ram::frame_buffer_index.addr, 1);
    }
    // Files the objects in list `key`, in order.
    void file(uint32_t key, std::initializer_list<uint32_t> objects) {
        // A link is 8 bytes: the object, then the address of the next link, with 0 ending the
        // chain. The first link goes into the key's head slot, later ones into the link before
        // them, so an empty list leaves the old head in place.
        uint32_t previous = 0;
        for (uint32_t o : objects) {
            const uint32_t n = next_node;
            // next_node only grows during a test, so filing a key a second time points its head at
            // fresh links.
            next_node += 8;
            put_u32(n, o);
            put_u32(n + 4, 0);
            if (previous == 0) {
                put_u32(ram::draw_list_first + 4 * key, n);
            } else {
                put_u32(previous + 4, n);
            }
            previous = n;
        }
    }
    // An object drawn this frame with its world matrix for buffer 1 and a display list.
    void object_at(uint32_t o, uint32_t flags, uint32_t list) {
        put_u32(o + 0x28, flags);
        // The matrix address is built from the object's low 16 bits, so world() can compute it
        // again without reading memory. Two objects with equal low halves would share one.
        put_u32(o + 0x1C, 0x00200000 + (o & 0xFFFF));
        put_u32(o + 0x24, list);
    }
    static uint32_t world(uint32_t o) { return 0x00200000 + (o & 0xFFFF); }
    List emitted() const { return support::read_display_list(rdram, list_buffer, u32(ram::dl_head.addr)); }

    uint32_t next_node = nodes;
    // Answers through the pointers in r5 and r6, the second and third arguments. The routine under
    // test has to OR the two words to arrive at mode: 0x00550000 | 0x00000033 = 0x00550033.
    support::RoutineStub state{fn::emit_render_state, [](uint8_t* mem, recomp_context* c) {
                                   recomp::store_u32(mem, static_cast<uint32_t>(c->r5), 0x00550000);
                                   recomp::store_u32(mem, static_cast<uint32_t>(c->r6), 0x00000033);
                               }};
    // Marker n appears in the list as 0xEEEE000n followed by the call's first argument, which
    // shows both where the helper was called and for what.
    support::RoutineStub fade{fn::emit_fade_state, us_test::list_marker(1)};
    support::RoutineStub billboard{fn::emit_billboard_matrix, us_test::list_marker(2)};
    support::RoutineStub kinds{fn::draw_records_of_kind, us_test::list_marker(3)};
};

TEST_F(Drawing, ObjectsKeepingTheRenderModeShareTheListsHead) {
    const List head = {{0xE3000A01, 0}, {0xE200001C, mode}};
    // With bit 0x2000 the head appears once, giving 2 + 3 * 2 = 8 commands. Without it the head is
    // also repeated before each object, giving 2 + 3 * 4 = 14.
    for (const bool keep : {true, false}) {
        // Rewinding the head makes emitted() cover the current round alone.
        put_u32(ram::dl_head.addr, list_buffer);
        for (uint32_t i = 1; i <= 3; i++) {
            object_at(object(i), drawn | 0x12 | (keep ? 0x2000 : 0), 0x80400000 + i);
        }
        file(0x12, {object(1), object(2), object(3)});
        run(fn::emit_draw_list, 0x12);
        List expected = head;
        for (uint32_t i = 1; i <= 3; i++) {
            if (!keep) {
                expected.insert(expected.end(), head.begin(), head.end());
            }
            expected.push_back({0xDA380003, world(object(i))});
            expected.push_back({0xDE000000, 0x80400000 + i});
        }
        EXPECT_EQ(emitted(), expected) << "keep " << keep;
        EXPECT_EQ(state.calls().back().arg(0), 0x12u);
    }
}

TEST_F(Drawing, EachKindOfObjectAddsItsSegments) {
    const uint32_t band = object(9);
    put_u32(ram::band_prop_0.addr, band);
    // A model node with skin links to two other nodes.
    object_at(node(1), 0x80100000 | 0x01800000 | 0x00800000, 0x80401000);
    put_u16(node(1) + 0x22, 2);
    put_u32(node(1) + 0x5C, 0x80402000);
    // The links name nodes, but the segments get the matrix word stored in them: 0x54 leads to
    // node(2), whose word at 0x1C is 0x00212340.
    put_u32(node(1) + 0x54, node(2));
    put_u32(node(1) + 0x58, node(3));
    put_u32(node(2) + 0x1C, 0x00212340);
    put_u32(node(3) + 0x1C, 0x00212380);
    // A model node without a list is skipped; an object not reached this frame too.
    put_u16(node(4) + 0x22, 2);
    object_at(object(5), 0x80004000, 0x80405000);
    // An object with segments 11, 15 and 6, a second list and a grey colour.
    object_at(object(6), drawn | 0x100, 0x80406000);
    // Objects have the top address bit removed on the way out, so 0x80460000 is emitted as
    // 0x00460000, while the model node's 0x80402000 stays as it is.
    put_u32(object(6) + 0x84, 0x80460000);
    put_u32(object(6) + 0x88, 0x80470000);
    put_u32(object(6) + 0x8C, 0x80480000);
    put_u32(object(6) + 0x78, 0x80406100);
    // The colour repeats the low byte of the grey three times and ends with the half at 0x94:
    // 0x1C0 gives C0 and 0x80 gives 80, so 0xC0C0C080.
    put_u16(object(6) + 0x94, 0x80);
    put_u16(object(6) + 0x96, 0x1C0);
    // Segment 5 set twice; a billboard; a fading object with alpha compare.
    object_at(object(7), drawn | 0x800, 0x80407000);
    put_u32(object(7) + 0x5C, 0x80470000);
    object_at(object(8), drawn | 0x8000 | 0x08000000, 0x80408000);
    // The band: segment 6 after its list, never segment 15 before it.
    object_at(band, drawn | 0x1, 0x80409000);
    put_u32(band + 0x88, 0x80490000);
    file(0x30, {node(1), node(4), object(5), object(6), object(7), object(8), band});
    run(fn::emit_draw_list, 0x30);
    // The low byte of a segment command is 4 times the segment number: 0x14 is segment 5 and 0x3C
    // is segment 15.
    const List expected = {
        {0xE3000A01, 0},
        {0xE200001C, mode},
        // model node: segment 5 as stored, segments 8, 9 and 12 with matrix words as stored
        {0xDB060014, 0x80402000},
        {0xDB060020, world(node(1))},
        {0xDB060024, 0x00212340},
        {0xDB060030, 0x00212380},
        {0xDE000000, 0x80401000},
        // object 6
        {0xE3000A01, 0},
        {0xE200001C, mode},
        {0xFB000000, 0xC0C0C080},
        {0xDA380003, world(object(6))},
        {0xDB06002C, 0x00460000},
        {0xDB06003C, 0x00470000},
        {0xDB060018, 0x00480000},
        {0xDE000000, 0x80406100},
        {0xDE000000, 0x80406000},
        // object 7: segment 5 twice
        {0xE3000A01, 0},
        {0xE200001C, mode},
        {0xDB060014, 0x00470000},
        {0xDA380003, world(object(7))},
        {0xDB060014, 0x00470000},
        {0xDE000000, 0x80407000},
        // object 8: fade state, alpha compare off, the billboard
        {0xEEEE0001, object(8)},
        {0xE2001E01, 0},
        {0xDA380003, world(object(8))},
        {0xEEEE0002, object(8)},
        {0xDE000000, 0x80408000},
        // the band
        {0xE3000A01, 0},
        {0xE200001C, mode},
        {0xE2001E01, 1},
        {0xDA380003, world(band)},
        {0xDE000000, 0x80409000},
        {0xDB060018, 0x00490000},
    };
    EXPECT_EQ(emitted(), expected);
    // The fade helper receives the two mode words apart, not their OR.
    EXPECT_EQ(fade.calls()[0].arg(1), 0x00550000u);
    EXPECT_EQ(fade.calls()[0].arg(2), 0x00000033u);
    EXPECT_EQ(billboard.calls()[0].arg(1), drawn | 0x8000 | 0x08000000);
    EXPECT_EQ(billboard.calls()[0].arg(2), world(object(8)));
}

TEST_F(Drawing, PassesCoverTheirKeysAndEmptyListsEmitNothing) {
    support::RoutineStub list(fn::emit_draw_list);
    support::RoutineStub effect(fn::emit_effect_list);
    struct Case {
        uint32_t pass, first, last;
    };
    for (const Case& c : {Case{0, 0, 31}, Case{64, 64, 95}, Case{96, 96, 127}, Case{128, 128, 255}}) {
        const size_t before = list.call_count();
        run(fn::emit_draw_lists, c.pass);
        run(fn::emit_effect_lists, c.pass);
        // An assertion that ends the test, because the next line indexes the calls from before and
        // needs them to exist.
        ASSERT_EQ(list.call_count() - before, c.last - c.first + 1);
        EXPECT_EQ(list.calls()[before].arg(0), c.first);
        EXPECT_EQ(list.calls().back().arg(0), c.last);
        EXPECT_EQ(effect.calls().back().arg(0), c.last);
    }
    // The stubbed list routines add nothing, so four passes leave four syncs, one for each pair of
    // calls.
    const List syncs(4, command{0xE7000000, 0});
    EXPECT_EQ(emitted(), syncs);
}

TEST_F(Drawing, EffectListsDrawTheKindsBoundToTheirKey) {
    for (uint32_t k = 0; k < 14; k++) {
        // Key 200 keeps the other twelve kinds out of both keys queried below.
        put_u32(ram::record_kind_keys + 4 * k, k == 2 || k == 5 ? 7 : 200);
    }
    put_u32(ram::record_key_set, 1u << 7);
    run(fn::emit_effect_list, 8);
    EXPECT_TRUE(emitted().empty());
    run(fn::emit_draw_list, 7);
    EXPECT_TRUE(emitted().empty()) << "no object filed";
    run(fn::emit_effect_list, 7);
    // The mode is set before the records and once more after them, and the kinds come in ascending
    // order.
    const List expected = {{0xE200001C, mode}, {0xDA380003, ram::record_scale_matrix},
                           {0xF9000000, 0x14}, {0xEEEE0003, 2},
                           {0xEEEE0003, 5},    {0xE200001C, mode}};
    EXPECT_EQ(emitted(), expected);
}

} // namespace
