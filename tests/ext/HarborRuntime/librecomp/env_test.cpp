#include <gtest/gtest.h>

#include <cstdlib>

#include "librecomp/env.hpp"

namespace env = recomp::env;

namespace {

// Sets a variable for the scope and restores what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(EnvSwitches, ParsesLeadingDigits) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {{"42", 42}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {" 5", 0}, {"12.9", 12},
                 {"99999999999999999999999", INT64_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(env::parse_int(c.text), c.value) << c.text;
    }
    ScopedEnv empty("VLM_TEST_EMPTY", "");
    EXPECT_EQ(env::env_string("VLM_TEST_EMPTY", "fallback"), "");
    EXPECT_EQ(env::env_string("VLM_TEST_UNSET", "fallback"), "fallback");
}

TEST(EnvSwitches, DisplaySwitchesPerPass) {
    const struct {
        const char* res;
        const char* fullscreen;
        const char* aspect;
        const char* msaa;
        bool launcher_full;
        bool launcher_wide;
        int32_t resolution, window, aspect_mode, msaa_mode;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false, false, 2, 0, 0, 2},
        {nullptr, nullptr, nullptr, nullptr, true, true, 2, 1, 1, 2},
        {"original", "1", "original", "0", false, true, 0, 1, 0, 0},
        {"2x", "yes", "wide", "2", true, false, 1, 0, 1, 1},
        {"2X", "0", "", "8", true, false, 2, 0, 1, 3},
        {"auto", "1", "Original", "16", false, false, 2, 1, 1, 2},
        {"", "", "original", "", false, false, 2, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.res ? c.res : "-") << " " << (c.msaa ? c.msaa : "-"));
        ScopedEnv res("VLM_RES", c.res), full("VLM_FULLSCREEN", c.fullscreen), aspect("VLM_ASPECT", c.aspect),
            msaa("VLM_MSAA", c.msaa);
        const env::DisplaySwitches s = env::read_display_switches({false, c.launcher_full, c.launcher_wide});
        EXPECT_EQ(s.resolution_mode, c.resolution);
        EXPECT_EQ(s.window_mode, c.window);
        EXPECT_EQ(s.aspect_mode, c.aspect_mode);
        EXPECT_EQ(s.hud_ratio_mode, c.aspect_mode);
        EXPECT_EQ(s.msaa_mode, c.msaa_mode);
    }
}

TEST(EnvSwitches, ViRateOutsideItsRangeKeepsTheDefault) {
    const struct {
        const char* text;
        bool pal;
        int32_t rate;
        bool warns;
    } cases[] = {
        {nullptr, false, 60, false}, {nullptr, true, 50, false}, {"55", true, 55, false},
        {"0", false, 60, true},      {"-60", true, 50, true},   {"abc", false, 60, true},
        {"9", false, 60, true},      {"1001", true, 50, true},  {"99999999999999999999", false, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "unset");
        ScopedEnv rate("VLM_VI_RATE", c.text);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(env::vi_rate(c.pal), c.rate);
        EXPECT_EQ(env::read_display_switches({c.pal, false, false}).vi_rate, c.rate);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("[WARN] VLM_VI_RATE") != std::string::npos, c.warns) << err;
    }
}

TEST(EnvSwitches, PlayerShadowsAreOverwritten) {
    ScopedEnv shadows("VLM_PLAYER_SHADOWS", "0");
    env::write_player_shadows(true);
    EXPECT_STREQ(std::getenv("VLM_PLAYER_SHADOWS"), "1");
}

TEST(EnvSwitches, ReadAtEveryUse) {
    {
        ScopedEnv b("VLM_BUFFERING", "double");
        ScopedEnv p("VLM_PRESENT", "skip");
        EXPECT_TRUE(env::double_buffering());
        EXPECT_EQ(env::present_mode(), env::PresentMode::skip);
    }
    ScopedEnv b("VLM_BUFFERING", "Double");
    ScopedEnv p("VLM_PRESENT", "late");
    EXPECT_FALSE(env::double_buffering());
    EXPECT_EQ(env::present_mode(), env::PresentMode::console);
}

// Switches read once are checked in a child process each, where nothing has read them yet.
#define EXPECT_ONCE(name, value, expression)                                                        \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::setenv(name, value, 1);                                                              \
            const bool ok_first = (expression);                                                   \
            ::setenv(name, "5", 1);                                                                \
            std::_Exit(ok_first && (expression) ? 0 : 1);                                          \
        },                                                                                         \
        ::testing::ExitedWithCode(0), "")

TEST(EnvSwitchesOnce, ClampedAndKeptForTheProcess) {
    EXPECT_ONCE("VLM_PAKS", "9", env::paks() == 4);
    EXPECT_ONCE("VLM_PAKS", "-1", env::paks() == 0);
    EXPECT_ONCE("VLM_PLAYER_LOD", "9", env::player_lod(false) == 6);
    EXPECT_ONCE("VLM_PLAYER_LOD", "-3", env::player_lod(false) == 0);
    EXPECT_ONCE("VLM_PLAYER_LOD", "game", !env::player_lod(true).has_value());
    EXPECT_ONCE("VLM_FORCE_RES", "257", env::force_res() == 1);
    EXPECT_ONCE("VLM_MAX_FPS", "-30", env::max_fps() == 0);
    EXPECT_ONCE("VLM_AUDIO_CUSHION", "4", env::audio_cushion(true) == 4);
    // Out of range: refused, so the queue limit never overflows on the product.
    EXPECT_ONCE("VLM_AUDIO_CUSHION", "-1", env::audio_cushion(false) == 2);
    EXPECT_ONCE("VLM_AUDIO_CUSHION", "99999999999999999999", env::audio_cushion(true) == 6);
    EXPECT_ONCE("VLM_MEMDUMP_AT", "2.5:/tmp/dump:3",
                env::memdump_at() && env::memdump_at()->path == "/tmp/dump" && env::memdump_at()->count == 3 &&
                    !env::memdump_at()->interval_seconds);
    EXPECT_ONCE("VLM_SWITCH_RES_AT", "4.0", env::switch_res_at() && env::switch_res_at()->mode == 1);
    EXPECT_ONCE("VLM_EARLY_DP", "yes", !env::early_dp());
}

TEST(EnvSwitchesOnce, Defaults) {
    EXPECT_EXIT(
        {
            for (const char* v : {"VLM_PAKS", "VLM_PLAYER_LOD", "VLM_AUDIO_CUSHION", "VLM_MAX_FPS"}) {
                ::unsetenv(v);
            }
            std::_Exit(env::paks() == 1 && env::player_lod(true) == 0 && !env::player_lod(false) &&
                               env::audio_cushion(false) == 2 && env::audio_cushion(true) == 6 && env::max_fps() == 0
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
