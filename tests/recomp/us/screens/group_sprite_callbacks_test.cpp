// The section-48 sprite callbacks through the group's loader: the blink's 24 values, the tints by
// match mode, the rating bands, the plate by the display selector, and the two team models that
// follow the shown-team bytes frame by frame on one object each.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// The sprite and its motion record are linked by the constructor. A second object is used at
// object + 0x200, so the space after the first must stay free.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, object = 0x80302000;

class GroupSpriteCallbacks : public us_test::ScreenHarness {
protected:
    // Loading through the group's own loader puts section 48 in place beside the other sections of
    // the group, and the callbacks can then be run by their routine ids.
    GroupSpriteCallbacks() {
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        put_u32(sprite + 0x38, motion);
    }
    // Writes the motion record's index halfword, from which the callbacks learn which side or
    // table entry they serve.
    void index(uint16_t n) { put_u16(motion + 0x20, n); }
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub s60_{us::frontend::fn::s60_init};
};

TEST_F(GroupSpriteCallbacks, BlinkRunsItsTwentyFourValues) {
    run(s48::fn::start_blink_pulse);
    // The value rises in groups of three to a single 4 and falls the same way. The cycle ends on
    // three zeros and begins on two, so five zeros stand together where it wraps.
    const std::vector<int> expected = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    std::vector<int> seen;
    // 48 steps after a single start cover two full cycles, so the counter must return to its
    // beginning by itself.
    for (int i = 0; i < 48; i++) {
        run(s48::fn::step_blink_pulse);
        seen.push_back(u8(s48::ram::editor_blink.addr));
    }
    std::vector<int> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(seen, twice);
}

TEST_F(GroupSpriteCallbacks, TintsAndImages) {
    struct Tint {
        uint8_t mode;
        uint8_t r, g, b;
    } tints[] = {{1, 64, 208, 48}, {5, 48, 88, 255}, {2, 7, 8, 9}, {0, 7, 8, 9}};
    for (const Tint& t : tints) {
        SCOPED_TRACE(int(t.mode));
        // The colour is reset to 7, 8, 9 before each case. Modes 2 and 0 expect exactly these
        // values, which shows that the routine writes nothing for them.
        put_u8(sprite + 0x0E, 7);
        put_u8(sprite + 0x0F, 8);
        put_u8(sprite + 0x10, 9);
        put_u8(ram::match_mode.addr, t.mode);
        run(s48::fn::tint_by_match_mode, sprite);
        EXPECT_EQ(u8(sprite + 0x0E), t.r);
        EXPECT_EQ(u8(sprite + 0x0F), t.g);
        EXPECT_EQ(u8(sprite + 0x10), t.b);
    }
    // Both edges of each band are tested: 0 to 33, 34 to 65, and 66 up to 255. The last case also
    // catches a rating read as a signed byte, which would fall into the lowest band.
    struct Band {
        uint8_t rating;
        uint32_t image;
    } bands[] = {{0, 0x802B9F58}, {33, 0x802B9F58}, {34, 0x802B9F70}, {65, 0x802B9F70}, {66, 0x802B9F40}, {255, 0x802B9F40}};
    for (const Band& b : bands) {
        put_u8(us::screens::ram::shown_rating.addr, b.rating);
        run(s48::fn::set_rating_band_image, sprite);
        EXPECT_EQ(u32(sprite + 0x30), b.image) << int(b.rating);
    }
    // The team table's image by the motion index's low byte.
    put_u32(::us::screens::s48::ram::team_table_images.addr + 4 * 0x23, 0x80123450);
    // The high byte is set on purpose. Index 0x0123 must select entry 0x23, the one filled above,
    // so a lookup with the whole halfword would miss it.
    index(0x0123);
    EXPECT_EQ(run(s48::fn::set_image_by_index_byte, sprite), 0u);
    EXPECT_EQ(u32(sprite + 0x30), 0x80123450u);
}

TEST_F(GroupSpriteCallbacks, PlateBySelector) {
    support::CallLog log;
    log.add_with_args(us::frontend::shared::fn::show_player_plate, "player plate", 3);
    log.add_with_args(us::frontend::shared::fn::apply_team_plate_to_sprite, "team plate", 2);
    // Three different ids, so the logged arguments tell which byte was read: the player plate
    // takes 12 and 21, and the team plate takes 40.
    put_u8(us::screens::ram::picked_team_id.addr, 12);
    put_u8(us::screens::ram::name_target_player.addr, 21);
    put_u8(us::screens::ram::shown_squad_team_id.addr, 40);
    const int32_t s = static_cast<int32_t>(sprite);
    struct Case {
        uint8_t selector;
        std::vector<std::string> calls;
    } cases[] = {
        {1, {"player plate(" + std::to_string(s) + ",12,21)"}},
        {0, {"team plate(" + std::to_string(s) + ",40)"}},
        {3, {"team plate(" + std::to_string(s) + ",40)"}},
        {2, {}},
        {4, {}},
    };
    // Selector 1 shows the player's plate, 0 and 3 the team's, and 2 and 4 make no call. take()
    // empties the log, so each case is compared with its own calls.
    for (const Case& c : cases) {
        put_u8(s48::ram::group_r_path.addr, c.selector);
        run(s48::fn::show_edit_player_plate, sprite);
        EXPECT_EQ(log.take(), c.calls) << int(c.selector);
    }
}

TEST_F(GroupSpriteCallbacks, CodeIconAndNameTextReadTheCallersBytes) {
    support::CallLog log;
    log.add_with_args(s48::fn::set_sprite_code_icon, "icon", 2);
    // The stub is kept because the log prints just the first four arguments, and the style is the
    // fifth, arg(4).
    const RoutineStub& text = log.add_with_args(s48::fn::init_text_element_at, "text", 4);
    put_u8(us::screens::ram::shown_code.addr, 17);
    EXPECT_EQ(run(s48::fn::set_current_code_icon, sprite), 0u);
    run(s48::fn::init_name_text_element);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"icon(" + std::to_string(int32_t(sprite)) + ",17)",
                                        "text(" + std::to_string(int32_t(us::game_state_addr + 0x2A174)) + "," +
                                            std::to_string(int32_t(us::screens::ram::entered_name.addr)) + ",70,46)"}));
    EXPECT_EQ(text.calls().back().arg(4), 7u) << "the text's style";
}

TEST_F(GroupSpriteCallbacks, ModelViewLoadsAFreshBlockAndLooksDownMinusZ) {
    support::CallLog log;
    log.add_with_args(us::gfx2d::fn::set_colour_scale, "scale", 3);
    log.add_with_args(us::scene3d::fn::reset_model_instances, "reset", 0);
    // The model file loads anew only when the block pointer is 0.
    log.add_with_args(us::scene3d::fn::load_model_file_457, "load", 0, 0, [this, &log](recomp_context*) {
        log.note("block " + std::to_string(u32(us::scene3d::ram::body_block.addr)));
    });
    log.add_with_args(us::scene3d::fn::set_base_lod_level, "detail", 1);
    std::vector<uint32_t> camera;
    // The routine takes ten words. Under the MIPS o32 convention the first four arrive in r4 to r7
    // and the others on the stack, after the 16 bytes reserved for those registers.
    support::RoutineStub lookat(fn::set_camera_lookat, [&camera, &log](uint8_t* rdram, recomp_context* c) {
        log.note("camera");
        for (uint32_t i = 0; i < 4; i++)
            camera.push_back(static_cast<uint32_t>(i == 0 ? c->r4 : i == 1 ? c->r5 : i == 2 ? c->r6 : c->r7));
        for (uint32_t i = 0; i < 6; i++)
            camera.push_back(recomp::load_u32(rdram, static_cast<uint32_t>(c->r29) + 16 + 4 * i));
    });
    // A block is already present, so "block 0" in the log shows that the set-up clears the pointer
    // before it calls the loader.
    put_u32(us::scene3d::ram::body_block.addr, 0x80390000);
    run(s48::fn::setup_model_view);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"scale(255,255,255)", "reset", "load", "block 0", "detail(0)", "camera"}));
    const uint32_t minus_one = std::bit_cast<uint32_t>(-1.0f), one = std::bit_cast<uint32_t>(1.0f);
    // After the first word come three triples in look-at order: the eye at the origin, the target
    // at 0, 0, -1 and the up vector 0, 1, 0. The floats are compared as bit patterns.
    EXPECT_EQ(camera, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, minus_one, 0, one, 0}));
}

TEST_F(GroupSpriteCallbacks, ModelsFollowTheShownTeamsOnOneObjectEach) {
    support::CallLog log;
    uint32_t made = 0;
    // The stub returns the address held in made, sign-extended because a MIPS register keeps a
    // 32-bit value that way. made is captured by reference, so each anchor can supply its own
    // object.
    log.add_with_args(fn::create_screen_object, "create", 3, 0,
                      [&made](recomp_context* c) { c->r2 = recomp::sext64(made); });
    log.add_with_args(us::engine::fn::set_object_scale, "scale", 1);
    log.add_with_args(us::engine::fn::clear_object_flag_4000, "show", 1);
    log.add_with_args(us::frontend::shared::fn::raise_level_94, "raise", 1);
    log.add_with_args(us::engine::fn::add_to_slot_table, "hold", 1);
    log.add_with_args(fn::screen_to_plane_xy, "place", 3);
    log.add_with_args(us::engine::fn::set_object_flag_4000, "flag", 1);
    log.add_with_args(us::engine::fn::attach_object_model, "attach", 2);
    log.add_with_args(fn::update_sprite, "update", 2);
    // Stub 1 is the second one added, the scale routine, so the order of the add calls above
    // matters. It is kept for the three scale values, which the log line leaves out.
    const RoutineStub& scale = log.stub(1);
    const int32_t sp = static_cast<int32_t>(sprite), mo = static_cast<int32_t>(motion);
    // A sprite step runs as its task's step, with that task current.
    put_u32(ram::current_task.addr, root_task);
    // The two anchors of scene V, each with its own object; the other side's word stays.
    struct Anchor {
        uint16_t n;
        int16_t x;
        uint32_t object;
        uint8_t first, next;
    } anchors[] = {{0, 113, object, 0x05, 0x6E}, {1, 186, object + 0x200, 0xF0, 0x21}};
    // The team bytes 0xF0 and 0x6E matter for their sign: ids are passed on as signed bytes, so
    // 0xF0 must arrive as -16 and 0x6E as 110.
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.n);
        const std::string on = std::to_string(static_cast<int32_t>(a.object)), x = std::to_string(a.x);
        made = a.object;
        // A marker in the other side's slot. It must still be 0x99 after the create step, which
        // may store its object in its own slot alone.
        put_u32(s48::ram::team_model_objects.addr + 4 * (1 - a.n), 0x99);
        put_u8(s48::ram::shown_team_ids.addr + a.n, a.first);
        put_u16(sprite + 0x20, static_cast<uint16_t>(a.x));
        put_u16(sprite + 0x24, 141);
        index(a.n);
        run(s48::fn::create_team_model, root_task, sprite);
        EXPECT_EQ(log.take(), (std::vector<std::string>{"create(" + std::to_string(int8_t(a.first)) + "," + x + ",141)",
                                                        "scale(" + on + ")", "show(" + on + ")", "raise(" + on + ")",
                                                        "hold(" + on + ")"}));
        for (unsigned k = 1; k <= 3; k++)
            EXPECT_EQ(scale.calls().back().arg(k), 0x3C1374BCu) << "scale 0.009 on each axis";
        EXPECT_EQ(u32(s48::ram::team_model_objects.addr + 4 * a.n), a.object);
        EXPECT_EQ(u32(s48::ram::team_model_objects.addr + 4 * (1 - a.n)), 0x99u);
        // The create step makes the frame step the task's next one, so the object is made once and
        // then reused.
        EXPECT_EQ(u32(root_task + 0x0C), s48::fn::team_model_frame.addr.vram);
        // A new shown team is attached from the next frame on, to the same object.
        for (uint8_t team : {a.first, a.next}) {
            put_u8(s48::ram::shown_team_ids.addr + a.n, team);
            run(s48::fn::team_model_frame, root_task, sprite);
            // The first pass keeps the team and the second changes it, yet both give the same four
            // calls in the same order. With no "create" among them, the new model goes onto the
            // existing object.
            EXPECT_EQ(log.take(), (std::vector<std::string>{"place(" + on + "," + x + ",141)", "flag(" + on + ")",
                                                            "attach(" + on + "," + std::to_string(int8_t(team)) + ")",
                                                            "update(" + std::to_string(sp) + "," + std::to_string(mo) + ")"}));
        }
    }
}

} // namespace
