/*
 * Tests the relocation of display lists, first alone and then as part of loading a model. The
 * Relocation tests write short lists into memory, run the routine and compare the decoded
 * commands, the recorded vertex range and the texture slots. The Models tests build a small model
 * file in a synthetic ROM, load it through the model table and check that its part table and lists
 * point into the heap copy. Relocation changes a list in place, so a list has to be written anew
 * before it can be relocated from its original form again.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "cart_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/display_list.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace gfx = recomp::gfx;

constexpr uint32_t list = 0x80330000;

void write_list(uint8_t* rdram, uint32_t at, std::initializer_list<gfx::command> commands) {
    for (const gfx::command& c : commands) {
        recomp::store_u32(rdram, at, c.w0);
        recomp::store_u32(rdram, at + 4, c.w1);
        at += 8;
    }
}

std::vector<std::string> decoded(const uint8_t* rdram, uint32_t at, uint32_t count) {
    return support::describe_display_list(rdram, at, at + 8 * count, 0, 0);
}

// Naming the routine in a base class makes only_live run before the stubs of Relocation are
// constructed.
class OnlyRelocation : public us_test::GameTest {
protected:
    OnlyRelocation() { only_live({fn::relocate_display_list}); }
};

class Relocation : public OnlyRelocation {
protected:
    // Image ids resolve to fixed answers: 2 and 1 are segment references, 0 the list's own
    // segment, anything else an address.
    static uint32_t answer(uint32_t id) {
        switch (id) {
        case 10:
            return 2;
        case 11:
            return 1;
        case 12:
            return 0;
        default:
            return 0x80301230 + id;
        }
    }
    support::RoutineStub images{fn::get_image, [](uint8_t*, recomp_context* c) {
                                    c->r2 = answer(static_cast<uint32_t>(c->r4));
                                }};
    // Both resolvers give the same answers, so only the call counts tell which one was used.
    support::RoutineStub prepared{fn::resolve_image_reference, [](uint8_t*, recomp_context* c) {
                                      c->r2 = answer(static_cast<uint32_t>(c->r4));
                                  }};
};

TEST_F(Relocation, VerticesAreRebasedAndImageReferencesResolved) {
    constexpr uint32_t base = 0x80340000;
    write_list(rdram, list,
               {gfx::vertex(4, 8, 0x00000100), gfx::vertex(2, 2, 0x06000200), gfx::vertex(3, 3, 0x00000040),
                gfx::set_texture_image(0, 2, 32, 0xC000000A), gfx::set_texture_image(0, 2, 32, 0xC000000B),
                gfx::set_texture_image(0, 2, 32, 0xC000000C), gfx::set_texture_image(0, 2, 32, 0xC000000D),
                gfx::set_texture_image(0, 2, 32, 0x8020000E), gfx::noop(0xC000000A), gfx::end_display_list(),
                gfx::vertex(1, 1, 0x00000000)});
    // Image id 13 is remapped with 0x103, whose low digit names slot 3 of the texture slot table.
    put_u16(ram::image_remaps + 2 * 13, 0x103);
    run(fn::relocate_display_list, list, base, 4u, 0x55u);
    // Of the images marked 0xC0, answers 2 and 1 turn into segment addresses 0x0F000000 and
    // 0x05000000, 0 stays 0, and the address 0x8030123D loses its top bit. 0x8020000E carries no
    // mark and is kept.
    EXPECT_EQ(decoded(rdram, list, 11),
              (std::vector<std::string>{
                  "vertex count=0x4 end=0x8 address=0x80340100",
                  "vertex count=0x2 end=0x2 address=0x6000200", // another segment: left alone
                  "vertex count=0x3 end=0x3 address=0x80340040",
                  "set_texture_image format=0x0 texel_size=0x2 width=0x1F address=0xF000000",
                  "set_texture_image format=0x0 texel_size=0x2 width=0x1F address=0x5000000",
                  "set_texture_image format=0x0 texel_size=0x2 width=0x1F address=0x0",
                  "set_texture_image format=0x0 texel_size=0x2 width=0x1F address=0x30123D",
                  "set_texture_image format=0x0 texel_size=0x2 width=0x1F address=0x8020000E",
                  "noop tag=0xA",
                  "end_display_list",
                  "vertex count=0x1 end=0x1 address=0x0", // past the end: untouched
              }));
    EXPECT_EQ(u32(ram::relocated_vertex_low.addr), base + 0x40);
    // The range ends after the last vertex, at 16 bytes each: four vertices from 0x100 end at
    // 0x140. The vertices in segment 6 do not count.
    EXPECT_EQ(u32(ram::relocated_vertex_high.addr), base + 0x100 + 64);
    EXPECT_EQ(u32(ram::texture_slot_table + 4 * 3), 0x8030123Du) << "flag 4 records remapped images in their slot";
    // One call for each of the four marked images; the no-op lost its mark without asking a
    // resolver.
    EXPECT_EQ(images.call_count(), 4u);
    EXPECT_EQ(prepared.call_count(), 0u);
}

TEST_F(Relocation, FlagsChooseTheResolverAndTheSlotWrite) {
    put_u16(ram::image_remaps + 2 * 20, 0x10F);
    struct Case {
        // Bit 0 selects the resolver and bit 2 asks for the slot write; the cases cover all four
        // combinations. Image 20 resolves to 0x80301230 + 20 = 0x80301244, and its remap 0x10F
        // names slot 15.
        uint32_t flags;
        size_t image_calls, prepared_calls;
        uint32_t slot;
    };
    for (const Case& c : {Case{0, 1, 0, 0}, Case{1, 0, 1, 0}, Case{4, 1, 0, 0x80301244}, Case{5, 0, 1, 0x80301244}}) {
        support::RoutineStub img{fn::get_image, [](uint8_t*, recomp_context* x) { x->r2 = answer(static_cast<uint32_t>(x->r4)); }};
        support::RoutineStub pre{fn::resolve_image_reference,
                                 [](uint8_t*, recomp_context* x) { x->r2 = answer(static_cast<uint32_t>(x->r4)); }};
        // The slot and the list are set up again for each case, because the case before may have
        // overwritten them.
        put_u32(ram::texture_slot_table + 4 * 15, 0);
        write_list(rdram, list, {gfx::set_texture_image(0, 2, 32, 0xC0000014), gfx::end_display_list()});
        run(fn::relocate_display_list, list, 0u, c.flags, 0x77u);
        EXPECT_EQ(img.call_count(), c.image_calls) << c.flags;
        ASSERT_EQ(pre.call_count(), c.prepared_calls) << c.flags;
        if (c.prepared_calls != 0) {
            EXPECT_EQ(pre.calls()[0].arg(1), 0x77u) << "the extra argument is passed on";
        }
        EXPECT_EQ(u32(ram::texture_slot_table + 4 * 15), c.slot) << c.flags;
        // The list gets the address without its top bit, while the slot above keeps it whole.
        EXPECT_EQ(u32(list + 4), 0x00301244u);
    }
}

TEST_F(Relocation, BaseZeroKeepsAddressesAndTracksTheirRange) {
    write_list(rdram, list,
               {gfx::vertex(2, 2, 0x00200000), gfx::vertex(5, 5, 0x00100000), gfx::vertex(1, 1, 0x00300000),
                gfx::end_display_list()});
    // 7 lies below every address in the list, so it would survive if the minimum were not started
    // afresh.
    put_u32(ram::relocated_vertex_low.addr, 7);
    run(fn::relocate_display_list, list, 0u, 0u, 0u);
    EXPECT_EQ(u32(list + 4), 0x00200000u);
    EXPECT_EQ(u32(ram::relocated_vertex_low.addr), 0x00100000u);
    EXPECT_EQ(u32(ram::relocated_vertex_high.addr), 0x00300010u);
    write_list(rdram, list, {gfx::end_display_list()});
    // Without vertices the range is 0 to 0, not the one left by the list before.
    run(fn::relocate_display_list, list, 0u, 0u, 0u);
    EXPECT_EQ(u32(ram::relocated_vertex_low.addr), 0u);
    EXPECT_EQ(u32(ram::relocated_vertex_high.addr), 0u);
}

TEST_F(Relocation, BadListsStopTheGame) {
    // Leaves room for just two commands below 0xA0000000, and neither of them ends the list.
    constexpr uint32_t near_end = 0xA0000000 - 16;
    write_list(rdram, near_end, {gfx::noop(), gfx::noop()});
    EXPECT_FATAL(run(fn::relocate_display_list, near_end, 0u, 0u, 0u), 1,
                 "relocate_display_list (0x80033510): the list at 0x9FFFFFF0 leaves game memory without an end command");
    write_list(rdram, list, {gfx::set_texture_image(0, 2, 32, 0xC00008B8), gfx::end_display_list()});
    EXPECT_FATAL(run(fn::relocate_display_list, list, 0u, 0u, 0u), 1, "relocate_display_list (0x80033510): image id 2232");
    // 0x10F is accepted as slot 15 in the test of the flags; one more, 0x110, stops the game when
    // flag 4 asks for the slot write.
    put_u16(ram::image_remaps + 2 * 30, 0x110);
    write_list(rdram, list, {gfx::set_texture_image(0, 2, 32, 0xC000001E), gfx::end_display_list()});
    EXPECT_FATAL(run(fn::relocate_display_list, list, 0u, 4u, 0u), 1, "relocate_display_list");
}

// A model file from a synthetic ROM: a part table at 0x100 naming two lists.
class Models : public us_test::CartTest {
protected:
    static constexpr uint32_t heap = ram::bump_heap_base;
    static constexpr uint32_t model_file = 300;

    Models() {
        put_u32(ram::engine_heap_base.addr, heap);
        put_u32(ram::engine_heap_size.addr, 0xAA000);
        put_u32(ram::engine_heap_top.addr, heap);
        std::vector<uint8_t> file(0x180);
        // Writes words high byte first, the byte order of the console.
        auto word = [&](uint32_t at, uint32_t v) {
            for (int i = 0; i < 4; i++) {
                file[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
            }
        };
        auto command = [&](uint32_t at, gfx::command c) {
            word(at, c.w0);
            word(at + 4, c.w1);
        };
        command(0x10, gfx::vertex(2, 2, 0x00000140));
        command(0x18, gfx::end_display_list());
        command(0x40, gfx::vertex(1, 1, 0x00000150));
        command(0x48, gfx::vertex(1, 1, 0x09000000));
        command(0x50, gfx::end_display_list());
        // Part entries are 0x28 bytes apart and begin with the file offset of a list, here 0x10
        // and 0x40; the third begins with 0.
        word(0x100, 0x10);
        word(0x128, 0x40);
        word(0x150, 0);
        put_file(model_file, 0x30000, file, false, static_cast<uint32_t>(file.size()));
        install_rom();
        // Model 0 is another file; model 1 is this one; model 2 ends the table.
        descriptor(0, 0, 0x10, 12, 0);
        // 0x1180 - 0x1000 = 0x180 is the size of the file, and 0x100 is the offset of its part
        // table.
        descriptor(1, 0x1000, 0x1180, model_file, 0x100);
        put_u32(ram::model_table + 44 * 2 + 8, 0xFFFFFFFF);
    }
    void descriptor(uint32_t m, uint32_t start, uint32_t end, uint32_t file, uint32_t parts) {
        const uint32_t d = ram::model_table + 44 * m;
        put_u32(d + 0x00, start);
        put_u32(d + 0x04, end);
        put_u32(d + 0x08, file);
        put_u32(d + 0x10, parts);
    }
};

TEST_F(Models, AModelLoadsOnceWithItsListsRelocated) {
    const uint32_t d = ram::model_table + 44;
    run(fn::load_model, 1);
    EXPECT_EQ(u32(d + 0x20), 1u);
    EXPECT_EQ(u32(d + 0x24), heap);
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap + 0x180);
    // The table's file offsets have become addresses in the heap copy.
    EXPECT_EQ(u32(heap + 0x100), heap + 0x10);
    EXPECT_EQ(u32(heap + 0x128), heap + 0x40);
    // The heap starts at 0x80356000, so file offset 0x140 shows as 0x80356140. The address in
    // segment 9 is not rebased.
    EXPECT_EQ(decoded(rdram, heap + 0x10, 1), (std::vector<std::string>{"vertex count=0x2 end=0x2 address=0x80356140"}));
    EXPECT_EQ(decoded(rdram, heap + 0x40, 2), (std::vector<std::string>{"vertex count=0x1 end=0x1 address=0x80356150",
                                                                         "vertex count=0x1 end=0x1 address=0x9000000"}));

    const size_t reads = pi_dma.call_count();
    run(fn::load_model, 1);
    EXPECT_EQ(pi_dma.call_count(), reads) << "a loaded model is not read again";
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap + 0x180);
    // Relocating twice would add the heap address to the table entries a second time.
    EXPECT_EQ(u32(heap + 0x100), heap + 0x10) << "nor relocated again";

    put_u32(ram::model_frame_counter.addr, 9);
    put_u32(ram::held_object_table + 36, 5);
    run(fn::reset_model_table);
    EXPECT_EQ(u32(d + 0x20), 0u);
    EXPECT_EQ(u32(d + 0x24), 0u);
    EXPECT_EQ(u32(ram::model_frame_counter.addr), 0u);
    EXPECT_EQ(u32(ram::held_object_table + 36), 0u);
    // The reset clears the loaded state at 0x20 and 0x24 but keeps the mark that ends the table.
    EXPECT_EQ(u32(ram::model_table + 44 * 2 + 8), 0xFFFFFFFFu);
}

TEST_F(Models, ModelsPastTheTableStopTheGame) {
    EXPECT_FATAL(run(fn::load_model, 2), 1, "load_model");
    // The stop comes before any heap space is taken.
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap);
}

} // namespace
