// The match initialisation's asset loaders: a snapshot the goal scene wrote applied back (ball,
// camera and poses to their steps), a snapshot file loaded by index and one too large for its
// area, the face textures of each group file copied once per load, and the sides' colour blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "../section_swap.hpp"
#include "init_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace init_test;

constexpr uint32_t goal_snapshot = us::match::ram::goal_snapshot, snapshot_area = us::scene3d::ram::overlay_55_bss;
constexpr uint32_t heading_scale = us::match::ram::snapshot_heading_scale.addr,
                   snapshot_files = us::match::ram::scene_snapshot_files;
constexpr uint32_t camera_record = us::gfx2d::ram::camera_eye, ball_root_word = ::us::scene3d::ram::ball_object.addr, ball_root = 0x80310000;
constexpr uint32_t rom_table = us::kernel::ram::rom_file_table, extents = us::kernel::ram::unpacked_extent_table;

class SceneAssets : public InitTest {
protected:
    SceneAssets() {
        put_f64(heading_scale, 180.0 / std::numbers::pi);
        put_u32(ball_root_word, ball_root);
    }
    // The size the ROM file loader writes for `file`: a packed file of `bytes` unpacked bytes.
    void file_size(uint32_t file, uint32_t bytes) {
        put_u32(rom_table + 8 * file, 0x80100000);
        put_u32(rom_table + 8 * file + 4, 0x00100010);
        put_u32(extents + 8 * file, 0x1000);
        put_u32(extents + 8 * file + 4, 0x1000 + bytes);
    }
    RoutineStub officials{fn::place_officials_from_entries};
    RoutineStub scene_figures{fn::func_802408D0_ovl_4A9360};
    // The camera and its eye, back and up vectors of each look-at.
    std::vector<std::vector<float>> looks;
    RoutineStub look_at{fn::set_camera_lookat, [this](uint8_t* rdram, recomp_context* c) {
                            const auto [cam, ex, ey, ez, bx, by, bz, ux, uy, uz] =
                                recomp::read_args<uint32_t, float, float, float, float, float, float, float, float, float>(
                                    rdram, c);
                            looks.push_back({static_cast<float>(cam), ex, ey, ez, bx, by, bz, ux, uy, uz});
                        }};
    RoutineStub rotate{fn::make_rotation_axes_degrees};
};

// The goal scene (section 9) writes the snapshot from the pitch.
class SnapshotRoundTrip : public SceneAssets {
protected:
    SnapshotRoundTrip() {
        us_test::load_section_over(rdram, 9, {4, 6});
    }
};

TEST_F(SnapshotRoundTrip, AWrittenPitchComesBackToItsSteps) {
    struct pose {
        float x, y, z, frame, look[3], facing;
        uint32_t flags, animation;
    };
    std::vector<pose> poses;
    for (uint32_t j = 0; j < 27; j++) {
        const float k = static_cast<float>(j);
        poses.push_back({-3.3f * k + 0.01f, 0.37f + 0.05f * k, 7.07f * k - 90.0f, 1.55f * k, {0.3f, -0.7f * k, 2.2f},
                         0.2f * k - 2.5f, 0x00104001u + j, 40 + j});
    }
    const auto has_model = [](uint32_t j) { return j % 14 < 11; };
    for (uint32_t j = 0; j < 27; j++) {
        const us::match_figure f{rdram, us_test::ram::match_figures.address_of(j), "test"};
        if (!has_model(j)) {
            put_u32(f.addr() + 0x9C, 0); // the substitutes' records have no model
            continue;
        }
        const us::match_model m{rdram, f.model(), "test"};
        const pose& p = poses[j];
        m.position(0) = p.x;
        m.position(1) = p.y;
        m.position(2) = p.z;
        m.current_frame() = p.frame;
        for (uint32_t i = 0; i < 3; i++) {
            m.look(i) = p.look[i];
        }
        m.flags() = p.flags;
        m.base_animation() = p.animation;
        f.facing() = p.facing;
    }
    put_f32(ram::ball_addr, 12.34f);
    put_f32(ram::ball_addr + 4, 1.9f);
    put_f32(ram::ball_addr + 8, 250.5f);
    put_f32(camera_record + 0x10, -4.7f); // the target height the goal scene keeps
    run(fn::goal_scene_bonus_event);
    // Everything the snapshot names is lost before it is applied back.
    for (uint32_t j = 0; j < 27; j++) {
        if (has_model(j)) {
            fill_rdram(u32(us_test::ram::match_figures.address_of(j) + 0x9C) + 0x50, 0, 0x44);
        }
    }
    fill_rdram(ram::ball_addr, 0, 12);
    run(fn::apply_resident_scene_snapshot);

    // The ball and its sprite root at the ball's place, in 1/32 steps.
    for (uint32_t a = 0; a < 3; a++) {
        const float was[] = {12.34f, 1.9f, 250.5f};
        EXPECT_NEAR(f32(ram::ball_addr + 4 * a), was[a], 1.0f / 32) << a;
        EXPECT_EQ(f32(ball_root + 4 * a), f32(ram::ball_addr + 4 * a)) << a;
    }
    // The camera the header names: the eye 800 units behind the goal the ball is nearer, 20 up;
    // the target 450 along, at the kept height.
    EXPECT_EQ(f32(camera_record + 0x00), 0.0f);
    EXPECT_EQ(f32(camera_record + 0x04), 800.0f);
    EXPECT_EQ(f32(camera_record + 0x08), 20.0f);
    EXPECT_EQ(f32(camera_record + 0x0C), 0.0f);
    EXPECT_NEAR(f32(camera_record + 0x10), -4.7f, 1.0f / 32);
    EXPECT_EQ(f32(camera_record + 0x14), 450.0f);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0], std::vector<float>({0.0f, 0.0f, 20.0f, 800.0f, 0.0f, 20.0f - f32(camera_record + 0x10), 350.0f,
                                            0.0f, 1.0f, 0.0f}));

    // Each figure with a model gets its pose back to the record's steps; the frame no longer
    // advances by itself.
    uint32_t rotated = 0;
    for (uint32_t j = 0; j < 27; j++) {
        SCOPED_TRACE(j);
        if (!has_model(j)) {
            continue;
        }
        const pose& p = poses[j];
        const us::match_model m{rdram, u32(us_test::ram::match_figures.address_of(j) + 0x9C), "test"};
        EXPECT_NEAR(m.position(0), p.x, 1.0f / 32);
        EXPECT_NEAR(m.position(1), p.y, 1.0f / 1024);
        EXPECT_NEAR(m.position(2), p.z, 1.0f / 32);
        EXPECT_NEAR(m.current_frame(), p.frame, 1.0f / 64);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_NEAR(m.look(i), p.look[i], 1.0f / 64);
        }
        EXPECT_EQ(m.flags(), p.flags & ~1u);
        EXPECT_EQ(m.base_animation(), p.animation);
        const support::RecordedCall& c = rotate.calls().at(rotated++);
        EXPECT_EQ(c.arg_f12(), 0.0f);
        EXPECT_NEAR(c.arg_f14(), p.facing * 180.0f / std::numbers::pi_v<float>, 180.0 / std::numbers::pi / 4096 + 1e-4);
        EXPECT_EQ(c.ctx.r6, 0) << "no turn about z";
        EXPECT_EQ(static_cast<uint32_t>(c.ctx.r7), m.addr() + 0x5C);
    }
    EXPECT_EQ(rotated, rotate.call_count()) << "a figure without a model is skipped";
    ASSERT_EQ(officials.call_count(), 1u);
    EXPECT_EQ(us_test::a0(officials.calls()[0]), goal_snapshot);
    ASSERT_EQ(scene_figures.call_count(), 1u);
    EXPECT_EQ(us_test::a0(scene_figures.calls()[0]), goal_snapshot);
}

TEST_F(SceneAssets, ASnapshotFileIsLoadedByIndexIntoItsAreaAndMustFitIt) {
    put_u16(snapshot_files + 2 * 5, 612);
    RoutineStub load{fn::load_rom_file, [this](uint8_t*, recomp_context* c) {
                         const uint32_t at = static_cast<uint32_t>(c->r5);
                         for (uint32_t i = 0; i < 6; i++) {
                             put_u16(at + 2 * i, static_cast<uint16_t>(32 * (i + 1)));
                         }
                         put_u16(at + 12, static_cast<uint16_t>(-64));
                         put_u16(at + 14, 96);
                         put_u16(at + 16, 3200);
                     }};
    file_size(612, 740);
    run(fn::load_scene_file_by_index, 5u);
    ASSERT_EQ(load.call_count(), 1u);
    EXPECT_EQ(us_test::a0(load.calls()[0]), 612u);
    EXPECT_EQ(us_test::a1(load.calls()[0]), snapshot_area);
    EXPECT_EQ(std::vector<float>({f32(ram::ball_addr), f32(ram::ball_addr + 4), f32(ram::ball_addr + 8)}),
              std::vector<float>({-2.0f, 3.0f, 100.0f}));
    EXPECT_EQ(std::vector<float>({f32(camera_record), f32(camera_record + 4), f32(camera_record + 8)}),
              std::vector<float>({1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(us_test::a0(officials.calls().at(0)), snapshot_area);
    // 816 bytes fit the area; one more would run over the face slots after it.
    file_size(612, 816);
    run(fn::load_scene_file_by_index, 5u);
    file_size(612, 817);
    EXPECT_FATAL(run(fn::load_scene_file_by_index, 5u), 1, "load_scene_file_by_index (0x8022B4F8): ROM file 612 loads 817 bytes");
    EXPECT_EQ(load.call_count(), 2u);
}

// ---- face textures ----

constexpr uint32_t face_slots = us::match::ram::face_slots, substitute_slots = us::match::ram::substitute_face_slots,
                   staging = us::frontend::shared::ram::plate_scratch;
constexpr uint32_t group_files = us::match::ram::face_group_files.addr, group_word = us::game_state_addr + 0x24;
constexpr uint32_t players = 0x80320000;

class FaceTextures : public InitTest {
protected:
    FaceTextures() {
        for (uint32_t g = 0; g < 6; g++) {
            put_u16(group_files + 2 * g, static_cast<uint16_t>(600 + g));
            size(600 + g, 23 * 768);
        }
        size(455, 768);
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(group_word, u32(group_word) & ~0x80u);
        fill_rdram(face_slots, 0xAA, 22 * 768);
        fill_rdram(substitute_slots, 0xAA, 6 * 768);
        for (uint32_t k = 0; k < 28; k++) {
            const uint32_t f = us_test::ram::match_figures.address_of(k);
            put_u32(f + 0xC8, 0);
            put_u32(f + 0xB0, players + 76 * k);
            put_u8(players + 76 * k + 0x14, 255);
            put_u8(players + 76 * k + 0x34, 0);
        }
    }
    void size(uint32_t file, uint32_t bytes) {
        put_u32(us::kernel::ram::rom_file_table + 8 * file, 0x80100000);
        put_u32(us::kernel::ram::rom_file_table + 8 * file + 4, 0x00100010);
        put_u32(us::kernel::ram::unpacked_extent_table + 8 * file, 0);
        put_u32(us::kernel::ram::unpacked_extent_table + 8 * file + 4, bytes);
    }
    void takes_part(uint32_t k, uint8_t face, uint8_t mark = 0) {
        put_u32(us_test::ram::match_figures.address_of(k) + 0xC8, 0x800000);
        put_u8(players + 76 * k + 0x14, face);
        put_u8(players + 76 * k + 0x34, mark);
    }
    // Each loaded file's staging words say which file and which word they are.
    RoutineStub load{fn::load_rom_file, [this](uint8_t*, recomp_context* c) {
                         const uint32_t file = static_cast<uint32_t>(c->r4);
                         loads.push_back(file);
                         for (uint32_t w = 0; w < 23 * 192; w++) {
                             put_u32(static_cast<uint32_t>(c->r5) + 4 * w, (file << 16) | w);
                         }
                     }};
    std::vector<uint32_t> loads;
    // What the slot holds: {file, entry} from its first word, after checking the whole copy.
    std::pair<uint32_t, uint32_t> slot(uint32_t at) const {
        const uint32_t first = u32(at);
        for (uint32_t w = 0; w < 192; w++) {
            EXPECT_EQ(u32(at + 4 * w), first + w) << "word " << w;
        }
        return {first >> 16, (first & 0xFFFF) / 192};
    }
};

TEST_F(FaceTextures, EachFaceNumberTakesItsGroupFilesEntryIntoItsFiguresSlot) {
    takes_part(0, 109);          // side 0 slot 0
    takes_part(10, 110);         // side 0 slot 10
    takes_part(12, 111);         // side 0 substitute record 12: extra slot 1
    takes_part(14, 0);           // side 1 slot 0: main slot 11
    takes_part(24, 43);          // side 1 slot 10: main slot 21; group 1 entry 21
    takes_part(27, 255, 114);    // side 1 substitute record 27: extra slot 5, file 455 only
    takes_part(20, 21, 114);     // side 1 slot 6: group 0 entry 21, then file 455 over it
    put_u8(players + 76 * 5 + 0x14, 88); // figure 5 does not take part: its slot stays empty
    run(fn::load_figure_textures_once);
    EXPECT_EQ(slot(face_slots + 768 * 0), std::make_pair(604u, 21u));
    EXPECT_EQ(slot(face_slots + 768 * 10), std::make_pair(604u, 22u));
    EXPECT_EQ(slot(substitute_slots + 768 * 1), std::make_pair(605u, 0u));
    EXPECT_EQ(slot(face_slots + 768 * 11), std::make_pair(600u, 0u));
    EXPECT_EQ(slot(face_slots + 768 * 21), std::make_pair(601u, 21u));
    EXPECT_EQ(slot(substitute_slots + 768 * 5), std::make_pair(455u, 0u));
    EXPECT_EQ(slot(face_slots + 768 * 17), std::make_pair(455u, 0u));
    for (const uint32_t empty : {face_slots + 768 * 5, substitute_slots}) {
        EXPECT_EQ(bytes(empty, 768), std::vector<uint8_t>(768, 0));
    }
    // Each needed group file once, in group order, then the special file once.
    EXPECT_EQ(loads, (std::vector<uint32_t>{600, 601, 604, 605, 455}));
    EXPECT_NE(u32(group_word) & 0x80u, 0u);
    // A second call in the same load does nothing.
    fill_rdram(face_slots, 0x55, 4);
    run(fn::load_figure_textures_once);
    EXPECT_EQ(loads.size(), 5u);
    EXPECT_EQ(u8(face_slots), 0x55);
}

TEST_F(FaceTextures, AnEntryPastItsLoadedFileEndsTheProgram) {
    size(604, 22 * 768); // entries 0 to 21
    takes_part(3, 109);
    run(fn::load_figure_textures_once);
    EXPECT_EQ(slot(face_slots + 768 * 3), std::make_pair(604u, 21u));
    put_u32(group_word, u32(group_word) & ~0x80u);
    takes_part(4, 110);
    EXPECT_FATAL(run(fn::load_figure_textures_once), 1, "face entry 22 lies past the 16896 bytes of ROM file 604");
}

// ---- colour blocks ----

TEST_F(SceneAssets, ASidesColourBlockComesFromItsTeamsOffset) {
    constexpr uint32_t offsets = us::match::ram::colour_block_offsets, blocks = us::kernel::ram::font_image;
    constexpr uint32_t database_source = us::frontend::shared::ram::squad_plate_scratch,
                       special_source = us::match::ram::special_colour_blocks;
    struct colour_case {
        uint32_t side;
        uint8_t team, mode;
        uint32_t selector_at; // the special team's selector byte, 0 for a database team
        uint32_t index;       // into the offset table
        uint32_t source_base;
    };
    const colour_case cases[] = {
        {0, 5, 0, 0, 5, database_source},
        {1, 105, 1, 0, 105, database_source},
        {1, 107, 0, us::scene3d::ram::special_team_per_side + 26, 3 + 59, special_source},
        {0, 108, 2, us::scene3d::ram::special_team_per_side, 3 + 59, special_source},
        {1, 108, 6, us::scene3d::ram::special_team_per_team + 312 + 26 * 2, 3 + 59, special_source},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.team));
        put_u8(ram::team_records.address_of(c.side), c.team);
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        fill_rdram(us::scene3d::ram::special_team_per_side, 0, 52);
        fill_rdram(us::scene3d::ram::special_team_per_team, 0, 700);
        if (c.selector_at != 0) {
            put_u8(c.selector_at, 3);
        }
        put_u16(offsets + 2 * c.index, 0x40);
        for (uint32_t w = 0; w < 256; w++) {
            put_u32(c.source_base + 0x100 + 4 * w, 0xC0000000 | (c.team << 16) | w);
        }
        run(fn::copy_team_palette_block, c.side);
        for (uint32_t w = 0; w < 256; w += 51) {
            EXPECT_EQ(u32(blocks + 1024 * c.side + 4 * w), 0xC0000000 | (c.team << 16) | w) << w;
        }
        EXPECT_EQ(u32(blocks + 1024 * c.side + 1020), 0xC0000000 | (c.team << 16) | 255);
    }
}

} // namespace
