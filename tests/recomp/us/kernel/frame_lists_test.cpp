/*
 * Runs the routines that build the game's display lists and compares the emitted commands with
 * expected listings. The fixture points the game's globals at a frame record and an empty list;
 * emitted() notes the list head, runs a routine and describes just the commands added since.
 * Neighbouring routines are replaced by markers that append a tagged no-op to the same list, so
 * call order and arguments show up among the real commands. The reset-screen test goes further: it
 * rasterises the fill rectangles and compares the resulting picture.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/call_log.hpp"
#include "support/display_list.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace gfx = recomp::gfx;
using Listing = std::vector<std::string>;

constexpr uint32_t frame = ram::gfx_frame_0;
constexpr uint32_t list_at = frame + 8;
constexpr uint32_t gs = us::game_state_addr;

class FrameLists : public GameTest {
protected:
    FrameLists() {
        put_u32(ram::game_state_pointer.addr, gs);
        put_u32(ram::current_gfx_frame.addr, frame);
        // The word at +0x1005C is the cursor of a table that starts at +0x1000C. The table has
        // room for 0x50 / 4 = 20 entries and ends exactly where the cursor is stored.
        put_u32(frame + 0x1005C, frame + 0x1000C);
        put_u32(ram::dl_head.addr, list_at);
        set_resolution(false);
        put_u32(ram::segment_3_base.addr, 0x80123400);
    }
    // The flag, width, height and depth image address are separate fields of the game state, so
    // they have to change together to describe one resolution.
    void set_resolution(bool high) {
        put_u8(gs + 0x12, high ? 1 : 0);
        put_u16(gs + 0x14, high ? 640 : 320);
        put_u16(gs + 0x16, high ? 480 : 240);
        put_u32(gs + 0x18, high ? 0x80700000 : 0x802E2000);
    }
    // The list head is not rewound, so repeated calls append to the same list while each returns
    // only its own commands.
    Listing emitted(us::routine_id routine) {
        const uint32_t from = u32(ram::dl_head.addr);
        run(routine);
        return support::describe_display_list(rdram, from, u32(ram::dl_head.addr), 0, 0);
    }
    // A neighbour that leaves a marker command in the list, so its place among the commands shows.
    // The tag shows a0 in bits 8-11 and, for two-argument routines, a1 from bit 12.
    support::RoutineStub& marker(recomp::fn_addr routine, uint32_t tag, bool two_arguments = false) {
        // Holding each stub by pointer keeps its address fixed while the vector grows, so
        // references returned earlier stay valid. The callback copies tag and two_arguments
        // because it runs after marker() has returned.
        stubs.push_back(std::make_unique<support::RoutineStub>(routine, [=](uint8_t* m, recomp_context* c) {
            // Layer group 32 with tag 0x20 becomes 0x20 | 32 << 12 = 0x20020.
            const uint32_t a1 = two_arguments ? (static_cast<uint32_t>(c->r5) & 0xFF) << 12 : 0;
            gfx::append(m, ram::dl_head.addr, {gfx::noop(tag | (static_cast<uint32_t>(c->r4) & 0xF) << 8 | a1)},
                        "marker");
        }));
        return *stubs.back();
    }
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
};

TEST_F(FrameLists, FixedEmittersWriteTheirCommandsForEachResolution) {
    // Addresses come out in physical form: 0x802E2000 loses its top bit and is listed as 0x2E2000.
    EXPECT_EQ(emitted(fn::emit_segment_setup),
              (Listing{"set_segment segment=1 address=0x2E2000", "set_segment segment=3 address=0x123400", "set_segment segment=7 address=0x205C40"}));
    EXPECT_EQ(emitted(fn::emit_frame_setup_call), (Listing{"call 0x8006C598"}));
    // Depth is cleared by drawing: the depth buffer becomes the colour image and is filled with
    // 0xFFFC, twice per fill word. The corner (319,239) is inclusive, so this covers all 320 by
    // 240 pixels.
    EXPECT_EQ(emitted(fn::emit_depth_clear),
              (Listing{"pipe_sync", "set_color_image format=0 size=2 width=320 address=0x002E2000",
                       "set_depth_image 0x000000 0x002E2000", "pipe_sync", "set_other_mode_h 0x000A01 0x00300000",
                       "set_fill_color 0xFFFCFFFC", "fill_rectangle (0,0)-(319,239)", "pipe_sync"}));
    EXPECT_EQ(emitted(fn::emit_frame_list_call),
              (Listing{"pipe_sync", "set_other_mode_h 0x000A01 0x00000000",
                       "set_color_image format=0 size=2 width=320 address=0x00000000", "call 0x8006C600"}));

    set_resolution(true);
    put_u32(gs + 0x18, 0x80712340); // the high-resolution depth segment follows the record's word
    EXPECT_EQ(emitted(fn::emit_segment_setup)[0], "set_segment segment=1 address=0x712340");
    EXPECT_EQ(emitted(fn::emit_frame_setup_call), (Listing{"call 0x8006C5C0"}));
    EXPECT_EQ(emitted(fn::emit_depth_clear)[1], "set_color_image format=0 size=2 width=640 address=0x00712340");
    EXPECT_EQ(emitted(fn::emit_depth_clear)[6], "fill_rectangle (0,0)-(639,479)");
    EXPECT_EQ(emitted(fn::emit_frame_list_call)[3], "call 0x8006C650");
}

TEST_F(FrameLists, ClearColourPacksTheStateHalfwordsIntoFiveFiveFiveOne) {
    struct Case {
        uint16_t red, green, blue, alpha;
        const char* fill;
    };
    // A channel loses its low three bits: 255 >> 3 = 31 in the red field is 0xF800, and alpha 1
    // makes it 0xF801. The pixel appears twice because a fill word covers two 16-bit pixels. In
    // the last row 0x1FF >> 3 = 63 keeps five bits, again 31, and alpha 2 has its low bit clear,
    // which gives 0xFFFE.
    const Case cases[] = {
        {255, 0, 0, 1, "set_fill_color 0xF801F801"},
        {0, 255, 0, 0, "set_fill_color 0x07C007C0"},
        {0, 0, 255, 0, "set_fill_color 0x003E003E"},
        {0x1FF, 0x1FF, 0x1FF, 2, "set_fill_color 0xFFFEFFFE"}, // bits past each field are dropped
    };
    for (const Case& c : cases) {
        put_u16(gs + 0x06, c.red);
        put_u16(gs + 0x08, c.green);
        put_u16(gs + 0x0A, c.blue);
        put_u16(gs + 0x0C, c.alpha);
        EXPECT_EQ(emitted(fn::build_blank_frame),
                  (Listing{"pipe_sync", "set_other_mode_h 0x000A01 0x00300000",
                           "set_color_image format=0 size=2 width=320 address=0x00000000", c.fill,
                           "fill_rectangle (0,0)-(319,239)", "pipe_sync", "set_other_mode_h 0x000A01 0x00000000"}));
    }
}

TEST_F(FrameLists, ColourImagePlaceholdersAreRecordedUpToTwenty) {
    // One call more than the table holds. The last one must add neither a command nor an entry,
    // because a twenty-first entry would land on the cursor itself.
    for (uint32_t i = 0; i < 21; i++) {
        run(fn::append_set_color_image_command);
    }
    EXPECT_EQ(u32(ram::dl_head.addr), list_at + 20 * 8);
    EXPECT_EQ(u32(frame + 0x1005C), frame + 0x1005C);
    for (uint32_t i = 0; i < 20; i++) {
        EXPECT_EQ(u32(frame + 0x1000C + 4 * i), list_at + 8 * i);
        // The low bits hold the width minus one: 0x13F = 319.
        EXPECT_EQ(u32(list_at + 8 * i), 0xFF10013Fu);
    }
}

TEST_F(FrameLists, SingleViewPassesChangeMicrocodeBetweenLayerGroups) {
    marker(fn::process_frustum_slices, 0x10);
    marker(fn::emit_view_draw, 0x20, true);
    const Listing micro_a = {"rdp_half_1 0x000000 0x8009C8E0", "load_ucode 0x0007FF 0x80069250"};
    const Listing micro_b = {"rdp_half_1 0x000000 0x8009CD00", "load_ucode 0x0007FF 0x8006A5E0"};
    // 0xFFFD is -3 as a 16-bit value, so the four words set the limits 3 and -3. They follow each
    // load of microcode B in the expected list.
    const Listing clip = {"move_word index=0x4 offset=0x4 address=0x3", "move_word index=0x4 offset=0xC address=0x3",
                          "move_word index=0x4 offset=0x14 address=0xFFFD", "move_word index=0x4 offset=0x1C address=0xFFFD"};
    // Group 0 draws before any load, group 32 under microcode B and group 64 under A again. The
    // list ends with B loaded and its clip words set, with no drawing after them.
    Listing expected = {"noop tag=0x10", "noop tag=0x20"};
    for (const Listing& part : {micro_b, clip, Listing{"noop tag=0x20020"}, micro_a, Listing{"noop tag=0x40020"},
                                micro_b, clip}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(emitted(fn::draw_scene), expected);
}

TEST_F(FrameLists, MultiViewPassesRecordEachGroupOnceAndCallItFromBothViews) {
    for (const bool group_96_draws : {true, false}) {
        SCOPED_TRACE(group_96_draws);
        // Removes the stubs of the previous case before the same routines are stubbed again.
        stubs.clear();
        put_u32(ram::dl_head.addr, list_at);
        // Each group draws one command; group 96 draws only in the first case.
        stubs.push_back(std::make_unique<support::RoutineStub>(
            fn::emit_draw_lists, [group_96_draws](uint8_t* m, recomp_context* c) {
                // r4 is the first layer of the group. Drawing nothing for 96 leaves that group
                // empty, and its list pointer is then expected to be 0.
                if (c->r4 != 96 || group_96_draws) {
                    gfx::append(m, ram::dl_head.addr, {gfx::noop(0x1000 + static_cast<uint32_t>(c->r4))}, "layers");
                }
            }));
        marker(fn::process_frustum_slices, 0x10);
        support::RoutineStub setup(fn::emit_view_setup);
        // A view's rectangle takes four words and its colour three, so offsets 16 and 12 are the
        // first words of view 1.
        put_u32(ram::view_rects + 16, 10);
        put_u32(ram::view_rects + 20, 20);
        put_u32(ram::view_rects + 24, 100);
        put_u32(ram::view_rects + 28, 80);
        put_u32(ram::view_colours + 12, 0x11);
        put_u32(ram::view_colours + 16, 0x22);
        put_u32(ram::view_colours + 20, 0x33);

        const Listing main = emitted(fn::draw_scene_views);
        // The groups are recorded 0xC000 bytes past the start of the main list. Each one here is a
        // no-op and an end command, two times 8 bytes, which puts the groups 16 bytes apart.
        const uint32_t groups = list_at + 0xC000;
        EXPECT_EQ(u32(ram::layer_group_0_list.addr), groups);
        EXPECT_EQ(u32(ram::layer_group_32_list.addr), groups + 16);
        EXPECT_EQ(u32(ram::layer_group_64_list.addr), groups + 32);
        EXPECT_EQ(u32(ram::layer_group_96_list.addr), group_96_draws ? groups + 48 : 0u);
        EXPECT_EQ(support::describe_display_list(rdram, groups, groups + 16, 0, 0),
                  (Listing{"noop tag=0x1000", "end_display_list"}));

        // View set-ups: view, first layer, group list; four per view with group 96, three without.
        std::vector<std::vector<uint32_t>> setups;
        for (const auto& call : setup.calls()) {
            setups.push_back({call.arg(0), call.arg(1), call.arg(2)});
        }
        std::vector<std::vector<uint32_t>> expected;
        for (uint32_t view : {0u, 1u}) {
            expected.push_back({view, 0, groups});
            expected.push_back({view, 32, groups + 16});
            expected.push_back({view, 64, groups + 32});
            if (group_96_draws) {
                expected.push_back({view, 96, groups + 48});
            }
        }
        EXPECT_EQ(setups, expected);

        // The second view's backdrop in its own colour over its rectangle, then the last microcode A.
        const Listing backdrop = {"set_other_mode_h 0x000A01 0x00000000", "set_other_mode_l 0x00001C 0x0F0A4000",
                                  "set_combine 0xFFFFFF 0xFFFDF6FB", "pipe_sync", "set_prim_color 0x112233FF",
                                  "fill_rectangle (10,20)-(100,80)", "pipe_sync",
                                  "set_other_mode_h 0x000A01 0x00000000", "noop tag=0x110"};
        // The search needs the whole run without gaps. It ends in tag 0x110, the slice marker 0x10
        // with view 1 in bits 8-11, so the backdrop has to come directly before the second view's
        // slices.
        const auto at = std::search(main.begin(), main.end(), backdrop.begin(), backdrop.end());
        EXPECT_NE(at, main.end());
        EXPECT_EQ(main.back(), "load_ucode 0x0007FF 0x80069250");
        // Microcode B before each of group 32 and (when drawn) group 96, per view: plus the B of no other.
        EXPECT_EQ(std::count(main.begin(), main.end(), "load_ucode 0x0007FF 0x8006A5E0"), group_96_draws ? 4 : 2);
    }
}

TEST_F(FrameLists, ResetFramesDrawWideningBandsAroundTheGridLines) {
    support::RoutineStub copy(fn::copy_bytes);
    support::RoutineStub scale(fn::vi_scale_8005E8D0);
    support::SoundRequestLog sounds(fn::request_sound);
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high);
        set_resolution(high);
        // Restarts the sequence for each resolution. Within the loop below the counter must be
        // left alone, since the width of the bands depends on it.
        put_u16(ram::reset_frame_count.addr, 0);
        put_u32(ram::framebuffer_slots + 4, 0x80500000);
        put_u32(ram::framebuffer_slots + 12, 0x80596000);
        const uint32_t width = high ? 640 : 320;
        const uint32_t height = high ? 480 : 240;
        for (uint32_t n = 1; n <= 31; n++) {
            SCOPED_TRACE(n);
            // The table cursor and the list head go back to their starts, so the commands read
            // afterwards belong to this frame alone.
            put_u32(frame + 0x1005C, frame + 0x1000C);
            put_u32(ram::dl_head.addr, list_at);
            run(fn::build_reset_frame);
            const auto commands = support::read_display_list(rdram, list_at, u32(ram::dl_head.addr));
            // The first frame draws no bands yet; its list is a single pipe sync.
            if (n == 1) {
                ASSERT_EQ(commands.size(), 1u);
                EXPECT_EQ(commands[0], gfx::pipe_sync());
                continue;
            }
            // Rasterise the black rectangles as the fill mode draws them: both corners inclusive.
            std::vector<uint8_t> picture(width * height, 0);
            for (const gfx::command& c : commands) {
                if (gfx::fields::opcode.get(c) != gfx::opcodes::fill_rectangle) {
                    continue;
                }
                // Rectangle corners are stored in quarter pixels, hence the division by 4.
                const uint32_t x0 = gfx::fields::rect_x0.get(c) / 4, x1 = gfx::fields::rect_x1.get(c) / 4;
                const uint32_t y0 = gfx::fields::rect_y0.get(c) / 4, y1 = gfx::fields::rect_y1.get(c) / 4;
                // The loops below include x1 and y1, so both must lie inside the picture before it
                // is indexed.
                ASSERT_LT(x1, width);
                ASSERT_LT(y1, height);
                for (uint32_t y = y0; y <= y1; y++) {
                    for (uint32_t x = x0; x <= x1; x++) {
                        picture[y * width + x] = 1;
                    }
                }
            }
            // Half-width of the bands, growing by one every second frame. At n = 2 it is 1, so the
            // band around 8 covers 7 to 9. No pixel is more than 8 away from a line, so from n =
            // 16 on the whole screen is expected to be covered.
            const uint32_t h = n / 2;
            auto near_line = [h](uint32_t v) {
                const uint32_t from_centre = (v + 8) % 16; // distance pattern around 8, 24, 40, ...
                return (from_centre <= h) || (16 - from_centre <= h);
            };
            // Mismatches are counted so that a bad frame gives one failure instead of one for each
            // pixel.
            uint32_t wrong = 0;
            for (uint32_t y = 0; y < height; y++) {
                for (uint32_t x = 0; x < width; x++) {
                    wrong += picture[y * width + x] != ((near_line(x) || near_line(y)) ? 1 : 0);
                }
            }
            EXPECT_EQ(wrong, 0u);
            // Index 6 with offset 4 is the raw form of setting segment 1, here to the physical
            // address of the depth image.
            EXPECT_EQ(commands.front(), gfx::move_word(6, 0x04, high ? 0x00700000 : 0x002E2000));
        }
        // The stub lives across both resolutions, so its count adds up: one copy for each run of
        // 31 frames.
        ASSERT_EQ(copy.call_count(), high ? 2u : 1u);
        const auto& call = copy.calls().back();
        EXPECT_EQ(call.arg(0), 0x80596000u);
        EXPECT_EQ(call.arg(1), 0x80500000u);
        // Size of a whole framebuffer at two bytes per pixel: 640 * 480 * 2 = 614400 and 320 * 240
        // * 2 = 153600.
        EXPECT_EQ(call.arg(2), high ? 614400u : 153600u);
    }
    EXPECT_EQ(scale.call_count(), 2u);
    EXPECT_FLOAT_EQ(scale.calls()[0].arg_f12(), 1.0f);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{1, 1}));
}

} // namespace
