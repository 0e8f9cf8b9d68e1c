// The runtime's mod service over a real context: mod indices from mod code are checked, and
// values reach the runtime in its own types.
#include <gtest/gtest.h>

#include "mod_fixture.hpp"

namespace {

using namespace recomp::mods;

class ModServiceAdapter : public mods_test::ModsFixture {};

TEST_F(ModServiceAdapter, AnswersByOpenedIndexAndRefusesUnknownIndices) {
    const nlohmann::json schema = {
        {"options",
         {{{"id", "on"}, {"name", "On"}, {"type", "Bool"}, {"default", true}},
          {{"id", "speed"}, {"name", "Speed"}, {"type", "Number"}, {"min", 0}, {"max", 9}, {"step", 1},
           {"precision", 1}, {"percent", false}, {"default", 2.5}}}}};
    folder_mod(mods() / "a", {{"mod.json", manifest("user", {{"version", "1.2.3-rc"},
                                                             {"dependencies", {"core:2.0.0"}},
                                                             {"config_schema", schema}})}});
    folder_mod(mods() / "b", {{"mod.json", manifest("core", {{"custom_gamemode", true}})}});
    auto context = make_context();
    std::unique_ptr<recomp::ModService> service = make_mod_service(*context);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(service->scan_mod_folder(mods()).empty());
    testing::internal::GetCapturedStdout();
    service->load_mod_list();

    EXPECT_EQ(service->mod_id(1), "core");
    EXPECT_EQ(service->mod_version(0).to_string(), "1.2.3-rc");
    EXPECT_EQ(service->mod_file_path(0), mods() / "a");
    const std::optional<recomp::ModDependency> dependency = service->dependency_details(0, 0);
    ASSERT_TRUE(dependency.has_value());
    EXPECT_EQ(dependency->id, "core");
    EXPECT_EQ(dependency->version, "2.0.0");
    EXPECT_FALSE(service->dependency_details(0, 1).has_value());
    EXPECT_EQ(service->dependency_check(0, "core"), 2);  // not loaded
    EXPECT_EQ(service->dependency_check(0, "other"), 1); // not declared
    EXPECT_EQ(std::get<uint32_t>(service->config_value(0, "on")), 1u);
    EXPECT_EQ(std::get<double>(service->config_value(0, "speed")), 2.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(service->config_value(0, "absent")));
    EXPECT_EQ(service->mod_display_name("core"), "Mod core");
    EXPECT_FALSE(service->mod_display_name("ghost").has_value());
    const std::vector<recomp::GameModeMod> modes = service->game_mode_mods("soccer");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].mode_id, "core");
    EXPECT_TRUE(modes[0].enabled_or_auto_enabled);

    const size_t unknown = 2;
    EXPECT_FALSE(service->mod_id(unknown).has_value());
    EXPECT_EQ(service->mod_version(unknown).major, -1);
    EXPECT_FALSE(service->mod_file_path(unknown).has_value());
    EXPECT_FALSE(service->dependency_details(unknown, 0).has_value());
    EXPECT_EQ(service->dependency_check(unknown, "core"), 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(service->config_value(unknown, "on")));
}

} // namespace
