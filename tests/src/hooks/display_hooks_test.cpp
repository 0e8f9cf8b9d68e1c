// Display and detail hooks on synthetic game words, for each release.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "hooks/hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"
#include "shell/shell_state.hpp"
#include "support/display_list.hpp"
#include "support/emulated_memory.hpp"
#include "hooks/child_run.hpp"

namespace {

// Calls the picture, detail, television and video mode hooks directly on emulated memory and
// registers, then checks which words they changed. The DisplayHooks tests run once for each of
// three releases, whose records supply the addresses, and cover behaviour with the switches unset.
// Set switches need a fresh process: DisplaySwitches starts a filtered child with an environment,
// the child-only test prints one result line, and the parent searches for it. Aspect, detail level
// and current release are process-wide state, so the fixture sets them before and restores them
// after each test.
constexpr uint32_t display_list = 0x80120000;

class DisplayHooks : public support::EmulatedMemoryTest, public ::testing::WithParamInterface<size_t> {
protected:
    DisplayHooks() : release(vlm::releases[GetParam()]) {
        // A game start earlier in the process leaves its picture and detail choices behind.
        vlm::shell_settings().aspect_value.store(1.0f);
        vlm::set_full_detail(false);
        vlm::set_current_version(&release);
        // Both values are exact in binary and differ in size and sign, so a mix-up of the two
        // addresses would show in the comparisons.
        recomp::store_f32(rdram, release.projection_value_1, 2.0f);
        recomp::store_f32(rdram, release.projection_value_2, -3.5f);
        recomp::store_u32(rdram, release.dl_head, display_list);
    }
    ~DisplayHooks() override {
        vlm::shell_settings().aspect_value.store(1.0f);
        vlm::set_full_detail(false);
        vlm::set_current_version(nullptr);
    }

    // The begin hook must come before the end hook, as both append at the list head and the
    // expected words depend on that order. scale_projection_b is left out because it scales the
    // second value once more, which the tests check separately.
    void run_picture_hooks() {
        vlm::scale_projection(rdram, &ctx);
        vlm::hud_wide_begin(rdram, &ctx);
        vlm::hud_wide_end(rdram, &ctx);
    }

    const vlm::VersionRecord& release;
};

// The aspect is relative to 4:3, so 1.0 means no widening. The extra factor of 1.05 must not be
// applied then either, and the list head must stay where it was.
TEST_P(DisplayHooks, FourThreePictureLeavesProjectionAndDisplayListAlone) {
    vlm::shell_settings().aspect_value.store(1.0f);
    run_picture_hooks();
    vlm::scale_projection_b(rdram, &ctx);
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_1), 2.0f);
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_2), -3.5f);
    EXPECT_EQ(recomp::load_u32(rdram, release.dl_head), display_list);
    EXPECT_EQ(recomp::load_u32(rdram, display_list), 0u);
}

TEST_P(DisplayHooks, WidePictureScalesProjectionAndMarksTheHudDraw) {
    // 16:9 relative to 4:3 is 1.3333, and times 1.05 the factor is 1.4: the values go from 2.0 to
    // 2.8 and from -3.5 to -4.9.
    const float aspect = 16.0f / 9.0f / (4.0f / 3.0f);
    vlm::shell_settings().aspect_value.store(aspect);
    const float factor = aspect * 1.05f;
    run_picture_hooks();
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_1), 2.0f * factor);
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_2), -3.5f * factor);
    // The b variant touches the second value only and multiplies what is already there: -4.9
    // becomes -6.86, while the first value stays at 2.8.
    vlm::scale_projection_b(rdram, &ctx);
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_1), 2.0f * factor);
    EXPECT_EQ(recomp::load_f32(rdram, release.projection_value_2), -3.5f * factor * factor);

    const uint32_t announce = 0xE0000000u | vlm::extended_command_signature;
    // Each hook appends four words, and the two groups differ only in the last one: 1 switches the
    // mark on before the HUD draw, 0 switches it off after it.
    const uint32_t expected[8] = {announce, 0x10000064, 0x64000033, 1, announce, 0x10000064, 0x64000033, 0};
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(recomp::load_u32(rdram, display_list + 4 * i), expected[i]) << "word " << i;
    }
    // Eight words of 4 bytes move the head by 32; without that step the next command would
    // overwrite the marks.
    EXPECT_EQ(recomp::load_u32(rdram, release.dl_head), display_list + 32);
    EXPECT_EQ(support::describe_display_list(rdram, display_list, display_list + 32, vlm::extended_command_signature,
                                             0x64),
              (std::vector<std::string>{"extended_set action=0x1 parameter=0x64", "extended_byte_1 value=0x1",
                                        "extended_set action=0x1 parameter=0x64", "extended_byte_1 value=0x0"}));
}

TEST_P(DisplayHooks, OnlinePictureWidensByAboutOnePointEightFour) {
    vlm::shell_settings().aspect_value.store(1.7499999f);
    vlm::scale_projection(rdram, &ctx);
    // 1.7499999 * 1.05 is about 1.8375, so 2.0 becomes about 3.675; the aspect is not a round
    // value, hence the tolerance.
    EXPECT_NEAR(recomp::load_f32(rdram, release.projection_value_1), 2.0f * 1.8375f, 1e-5);
}

TEST_P(DisplayHooks, DisplayListOutsideEmulatedMemoryEndsTheProgram) {
    // The aspect must differ from 1.0 here: for a 4:3 picture the hook leaves the display list
    // alone and would not notice the bad head.
    vlm::shell_settings().aspect_value.store(1.5f);
    recomp::store_u32(rdram, release.dl_head, 0);
    EXPECT_FATAL(vlm::hud_wide_begin(rdram, &ctx), 1, "hud_wide_begin");
}

// The switches are unset in the test's environment.
TEST_P(DisplayHooks, UnsetSwitchesKeepLowResolutionAndTheGamesDetail) {
    recomp::store_u8(rdram, release.resolution_byte, 0x5A);
    vlm::force_res_hook(rdram, &ctx);
    EXPECT_EQ(recomp::load_u8(rdram, release.resolution_byte), 0x5A);

    ctx.r4 = 2;
    vlm::allow_hires_hook(rdram, &ctx);
    EXPECT_EQ(ctx.r4, 0u);

    ctx.r5 = 3;
    vlm::player_lod_hook(rdram, &ctx);
    EXPECT_EQ(ctx.r5, 3u);
    // Full detail replaces the game's level 3 with 0, but only while no level is set by switch.
    vlm::set_full_detail(true);
    vlm::player_lod_hook(rdram, &ctx);
    EXPECT_EQ(ctx.r5, 0u);

    recomp::store_u32(rdram, recomp::tv_type_vaddr, 1);
    vlm::tv_type_hook(rdram, &ctx);
    EXPECT_EQ(recomp::load_u32(rdram, recomp::tv_type_vaddr), 0u);
}

TEST_P(DisplayHooks, ViModePatchWritesNtscTimingIntoTheEuropeanRecord) {
    const uint32_t record = release.vi_mode_record;
    if (record == 0) {
        vlm::patch_vi_mode(rdram, &ctx); // the USA release has none: nothing to write
        SUCCEED();
        return;
    }
    recomp::store_u8(rdram, record, 0x1C);
    // A guard word directly behind the last patched word checked below, at 0x4C; it and the
    // record's first byte must survive the patch.
    recomp::store_u32(rdram, record + 0x50, 0xAAAAAAAA);
    vlm::patch_vi_mode(rdram, &ctx);
    EXPECT_EQ(recomp::load_u8(rdram, record), 0x1C);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x04), 0x0000311Eu);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x08), 320u);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x10), 0x20Du);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x30), 0x002501FFu);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x4C), 2u);
    EXPECT_EQ(recomp::load_u32(rdram, record + 0x50), 0xAAAAAAAAu);
}

INSTANTIATE_TEST_SUITE_P(Releases, DisplayHooks, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, which short_id has to satisfy.
                             return std::string(vlm::releases[info.param].short_id);
                         });

TEST(DisplaySwitchesChildOnly, ApplySwitchesFromTheEnvironment) {
    if (!hook_tests::in_child()) {
        GTEST_SKIP() << "runs as a child of DisplaySwitches";
    }
    // A plain TEST has no fixture, so memory, release and registers are prepared by hand. The
    // zeroed memory is what makes res=0 mean that the resolution byte was not written.
    uint8_t* rdram = support::shared_rdram();
    support::rezero_rdram();
    vlm::set_current_version(&vlm::releases[0]);
    recomp_context ctx;
    support::reset_test_context(ctx);
    // Only the variable's presence counts; whatever value it has turns full detail on.
    vlm::set_full_detail(std::getenv("VELMORA_FULL_DETAIL") != nullptr);
    ctx.r4 = 2;
    ctx.r5 = 3;
    recomp::store_u32(rdram, recomp::tv_type_vaddr, 1);
    vlm::force_res_hook(rdram, &ctx);
    vlm::allow_hires_hook(rdram, &ctx);
    vlm::player_lod_hook(rdram, &ctx);
    vlm::tv_type_hook(rdram, &ctx);
    std::printf("result: res=%d hires=%d lod=%d tv=%u\n", recomp::load_u8(rdram, vlm::releases[0].resolution_byte),
                static_cast<int>(ctx.r4), static_cast<int>(ctx.r5), recomp::load_u32(rdram, recomp::tv_type_vaddr));
}

struct SwitchCase {
    const char* name; // the test's name: stable from build to build
    const char* environment;
    const char* expected;
};

class DisplaySwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(DisplaySwitches, ChangeWhatTheHooksWrite) {
    std::string output;
    ASSERT_EQ(hook_tests::run_child("DisplaySwitchesChildOnly.*", GetParam().environment, output), 0) << output;
    // The search runs from the prefix to the line end, so the whole result must match. It also
    // catches a child that skipped its test, which would exit with 0 but print no result.
    EXPECT_NE(output.find(std::string("result: ") + GetParam().expected + "\n"), std::string::npos) << output;
}

// The values probe the limits. 257 does not fit the resolution byte and leaves its low byte, 1;
// detail level 9 is cut to 6 and -3 is raised to 0. The word "game" keeps the game's level 3 even
// though full detail alone would give 0.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplaySwitches,
    ::testing::Values(
        SwitchCase{"EverySwitchSet", "VLM_FORCE_RES=257 VLM_ALLOW_HIRES=1 VLM_TV_NTSC=1 VLM_PLAYER_LOD=9",
                   "res=1 hires=2 lod=6 tv=1"},
        SwitchCase{"NegativeDetailLevel", "VLM_PLAYER_LOD=-3", "res=0 hires=0 lod=0 tv=0"},
        SwitchCase{"GameDetailWithFullDetail", "VLM_PLAYER_LOD=game VELMORA_FULL_DETAIL=1",
                   "res=0 hires=0 lod=3 tv=0"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

} // namespace
