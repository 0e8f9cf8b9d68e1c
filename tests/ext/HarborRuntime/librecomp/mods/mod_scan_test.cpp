// The scan of the mods folder and the opening of single mods, on a folder built by each test.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <Transmute/context.hpp>

#include "mod_fixture.hpp"

namespace {

using namespace recomp::mods;
using mods_test::Files;
using mods_test::read_text;

class ModScan : public mods_test::ModsFixture {};

std::string thumbnail_text(const ModContext& context, const std::string& id) {
    const std::vector<uint8_t>& bytes = context.get_mod_thumbnail(id);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(ModScan, OpensEveryModPrintsEachEntryAndCollectsEachFailure) {
    zip_mod(mods() / "a_first.nrm", {{"mod.json", manifest("dup")},
                                     {"thumb.dds", "DDS"},
                                     {"thumb.png", "PNG"},
                                     {"mod_syms.bin", "syms"}});
    folder_mod(mods() / "b_second", {{"mod.json", manifest("dup")}});
    zip_mod(mods() / "c_other_game.nrm", {{"mod.json", manifest("stranger", {{"game_id", "other"}})}});
    folder_mod(mods() / "d_same_as_stranger", {{"mod.json", manifest("stranger")}});
    zip_mod(mods() / "e_no_manifest.nrm", {{"readme.txt", "hello"}});
    zip_mod(mods() / "extra.data.pack", {{"notes.txt", "notes"}, {"mod_syms.bin", "syms"}});
    // Named after its file, this one would get the id ".".
    zip_mod(mods() / "..pack", {{"notes.txt", "notes"}});
    ASSERT_EQ(mkfifo((mods() / "f_pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", mods() / "g_broken");
    folder_mod(dir / "elsewhere", {{"mod.json", manifest("linked")}});
    std::filesystem::create_directory_symlink(dir / "elsewhere", mods() / "h_link");
    std::filesystem::create_symlink(mods() / "i_loop", mods() / "i_loop");
    folder_mod(mods() / "j_png_only", {{"mod.json", manifest("png_only")}, {"thumb.png", "PNG"}});
    mods_test::write_file(mods() / "x.zip", read_text(mods() / "a_first.nrm"));

    auto context = make_context();
    context->register_mod_game("rally");
    const ModContentTypeId notes = context->register_content_type({"notes.txt", true, {}, {}, {}});
    ASSERT_TRUE(context->register_container_type("pack", {notes}, false));
    testing::internal::CaptureStdout();
    const std::vector<ModOpenErrorEntry> errors = context->scan_mod_folder(mods());
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out,
              "Opening mod .\n"
              "Opening mod a_first\n"
              "Opening mod b_second\n"
              "Opening mod c_other_game\n"
              "Opening mod d_same_as_stranger\n"
              "Opening mod e_no_manifest\n"
              "Opening mod extra.data\n"
              "Skipping non-mod f_pipe\n"
              "Skipping non-mod g_broken\n"
              "Opening mod h_link\n"
              "Skipping non-mod i_loop\n"
              "Opening mod j_png_only\n"
              "Skipping non-mod x.zip\n");

    struct Expected {
        const char* entry;
        ModOpenError error;
        const char* param;
    };
    const Expected expected[] = {
        {"..pack", ModOpenError::InvalidFileNameInManifest, "id"},
        {"b_second", ModOpenError::DuplicateMod, "dup"},
        {"c_other_game.nrm", ModOpenError::WrongGame, "other"},
        // The refused mod's id stays taken.
        {"d_same_as_stranger", ModOpenError::DuplicateMod, "stranger"},
        {"e_no_manifest.nrm", ModOpenError::MissingManifest, ""},
    };
    ASSERT_EQ(errors.size(), std::size(expected));
    for (size_t i = 0; i < errors.size(); i++) {
        EXPECT_EQ(errors[i].mod_path, mods() / expected[i].entry);
        EXPECT_EQ(errors[i].error, expected[i].error) << expected[i].entry;
        EXPECT_EQ(errors[i].error_param, expected[i].param) << expected[i].entry;
    }

    ASSERT_EQ(context->get_mod_count(), 4u);
    const char* ids[] = {"dup", "extra.data", "linked", "png_only"};
    for (size_t i = 0; i < std::size(ids); i++) {
        EXPECT_EQ(context->get_mod_id(i), ids[i]);
    }
    EXPECT_EQ(context->get_mod_path(0), mods() / "a_first.nrm");
    EXPECT_EQ(context->get_mod_id_by_file_name("h_link"), "linked");
    EXPECT_EQ(context->get_mod_id_by_file_name("b_second"), "");
    EXPECT_EQ(context->get_mod_path_by_id("png_only"), mods() / "j_png_only");
    EXPECT_EQ(thumbnail_text(*context, "dup"), "DDS");
    EXPECT_EQ(thumbnail_text(*context, "png_only"), "PNG");
    EXPECT_EQ(thumbnail_text(*context, "linked"), "");

    // The code content type cannot be switched while a game runs.
    EXPECT_FALSE(context->get_mod_details("dup")->runtime_toggleable);
    EXPECT_TRUE(context->get_mod_details("linked")->runtime_toggleable);

    // The "pack" container allows only notes (so not the code it holds) and needs no manifest.
    const std::optional<ModDetails> pack = context->get_mod_details("extra.data");
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->display_name, "extra.data");
    EXPECT_EQ(pack->authors, std::vector<std::string>{"Unknown"});
    EXPECT_EQ(pack->version.to_string(), "0.0.0");
    EXPECT_TRUE(pack->enabled_by_default);
    EXPECT_FALSE(pack->custom_gamemode);
    EXPECT_TRUE(pack->runtime_toggleable);
    EXPECT_TRUE(pack->dependencies.empty());
    EXPECT_EQ(context->get_all_mod_details("rally").size(), 1u); // every registered game
    EXPECT_EQ(context->get_all_mod_details("soccer").size(), 4u);
    EXPECT_TRUE(context->get_all_mod_details("nothing").empty());
    EXPECT_EQ(context->get_all_mod_details("").size(), 4u);
}

TEST_F(ModScan, AMissingFolderHasNoModsAndNoFailures) {
    auto context = make_context();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(context->scan_mod_folder(dir / "absent").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(context->get_mod_count(), 0u);
}

TEST_F(ModScan, ARescanForgetsEveryEarlierMod) {
    folder_mod(mods() / "one", {{"mod.json", manifest("one")}});
    auto context = make_context();
    open_all(*context, mods());
    ASSERT_TRUE(context->is_mod_enabled("one"));
    std::filesystem::remove_all(mods() / "one");
    folder_mod(mods() / "two", {{"mod.json", manifest("two")}});
    open_all(*context, mods());
    EXPECT_EQ(context->get_mod_count(), 1u);
    EXPECT_FALSE(context->get_mod_details("one").has_value());
    EXPECT_FALSE(context->is_mod_enabled("one"));
    EXPECT_TRUE(context->is_mod_enabled("two"));
}

TEST_F(ModScan, BuiltInModsOpenUnlessAFolderModHasTheirNameAsId) {
    zip_mod(dir / "built_in.nrm", {{"mod.json", manifest("built_in")}});
    zip_mod(dir / "replaced.nrm", {{"mod.json", manifest("replaced", {{"display_name", "Built in"}})}});
    const std::string built_in = read_text(dir / "built_in.nrm");
    const std::string replaced = read_text(dir / "replaced.nrm");
    const std::string garbage(64, 'x');
    folder_mod(mods() / "on_disk", {{"mod.json", manifest("replaced", {{"display_name", "On disk"}})}});

    auto context = make_context();
    auto span = [](const std::string& s) { return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    context->register_builtin_mod("built_in", span(built_in));
    context->register_builtin_mod("replaced", span(replaced));
    context->register_builtin_mod("broken", span(garbage));
    testing::internal::CaptureStdout();
    const std::vector<ModOpenErrorEntry> errors = context->scan_mod_folder(mods());
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_path, "broken");
    EXPECT_EQ(errors[0].error, ModOpenError::InvalidZipFile);
    EXPECT_EQ(context->get_mod_count(), 2u);
    EXPECT_EQ(context->get_mod_details("replaced")->display_name, "On disk");
    EXPECT_EQ(context->get_mod_path_by_id("built_in"), "");
}

TEST_F(ModScan, OpeningAPathThatIsNoModAnswersWithoutOpeningIt) {
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", dir / "broken");
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    folder_mod(dir / "empty_folder", {{"readme.txt", "no manifest"}});
    mods_test::write_file(dir / "not_a_zip.nrm", std::string(100, 'z'));
    const std::string socket_path = (dir / "sock").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof addr.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::filesystem::path path;
        ModOpenError error;
    };
    const Case cases[] = {
        {dir / "absent", ModOpenError::ModDoesNotExist},
        {dir / "broken", ModOpenError::ModDoesNotExist},
        {dir / "loop", ModOpenError::ModDoesNotExist},
        {dir / "pipe", ModOpenError::NotAFileOrFolder},
        {dir / "sock", ModOpenError::NotAFileOrFolder},
        {"/dev/null", ModOpenError::NotAFileOrFolder},
        {dir / "empty_folder", ModOpenError::MissingManifest},
        {dir / "not_a_zip.nrm", ModOpenError::InvalidZipFile},
    };
    auto context = make_context();
    for (const Case& c : cases) {
        std::string param = "stale";
        EXPECT_EQ(context->open_mod_from_path(c.path, param, {}, true), c.error) << c.path;
        EXPECT_EQ(param, "") << c.path;
    }
    ::close(sock);
    EXPECT_EQ(context->get_mod_count(), 0u);
}

TEST_F(ModScan, AManifestThatIsThereButRefusedIsNotCalledMissing) {
    const size_t cap = recomp::mods::max_mod_file_size("mod.json");
    const std::string big = manifest("big") + std::string(cap, ' ');
    const std::string over =
        "mod.json has " + std::to_string(big.size()) + " bytes, over the limit of " + std::to_string(cap) + " bytes";
    zip_mod(mods() / "big.nrm", {{"mod.json", big}});
    folder_mod(mods() / "big_folder", {{"mod.json", big}});
    std::filesystem::create_directories(mods() / "fifo_folder");
    ASSERT_EQ(::mkfifo((mods() / "fifo_folder" / "mod.json").c_str(), 0600), 0);
    std::filesystem::create_directories(mods() / "device_folder");
    std::filesystem::create_symlink("/dev/zero", mods() / "device_folder" / "mod.json");
    const std::pair<const char*, std::string> cases[] = {
        {"big.nrm", over},
        {"big_folder", over},
        {"fifo_folder", "mod.json is not a regular file"},
        {"device_folder", "mod.json is not a regular file"},
    };
    auto context = make_context();
    for (const auto& [entry, param_text] : cases) {
        std::string param;
        EXPECT_EQ(context->open_mod_from_path(mods() / entry, param, {}, true), ModOpenError::FileReadError) << entry;
        EXPECT_EQ(param, param_text) << entry;
    }
}

TEST_F(ModScan, AStoredConfigurationIsLoadedOnlyWhenItNamesTheMod) {
    const nlohmann::json schema = {
        {"options", {{{"id", "label"}, {"name", "Label"}, {"type", "String"}, {"default", "plain"}}}}};
    folder_mod(mods() / "mine", {{"mod.json", manifest("mine", {{"config_schema", schema}})}});
    folder_mod(mods() / "theirs", {{"mod.json", manifest("theirs", {{"config_schema", schema}})}});
    mods_test::write_file(dir / "mod_config" / "mine.json",
                          R"({"mod_id": "mine", "storage": {"label": "stored"}})");
    mods_test::write_file(dir / "mod_config" / "theirs.json",
                          R"({"mod_id": "mine", "storage": {"label": "stored"}})");
    auto context = make_context();
    open_all(*context, mods());
    EXPECT_EQ(std::get<std::string>(context->get_mod_config_value("mine", "label")), "stored");
    EXPECT_EQ(std::get<std::string>(context->get_mod_config_value("theirs", "label")), "plain");
    EXPECT_EQ(context->get_mod_config_options("mine").options.size(), 1u);
    EXPECT_TRUE(context->get_mod_config_options("nobody").options.empty());
    EXPECT_FALSE(context->get_mod_config("nobody").has_value());
    EXPECT_EQ(context->get_mod_config("mine")->get_mod_version(), "1.0.0");
}

TEST_F(ModScan, ContainerTypesAreRefusedWhenTakenDottedOrOfUnknownContent) {
    auto context = make_context();
    EXPECT_FALSE(context->register_container_type("nrm", {}, true));
    EXPECT_FALSE(context->register_container_type("a.b", {}, true));
    EXPECT_FALSE(context->register_container_type("pak", {99}, true));
    EXPECT_TRUE(context->register_container_type("pak", {context->get_code_content_type()}, true));
    EXPECT_FALSE(context->register_container_type("pak", {}, false));
}

TEST_F(ModScan, AnEntryIndexesWhatItsRecompilerContextHolds) {
    folder_mod(mods() / "coder", {{"mod.json", manifest("coder")}});
    auto context = make_context();
    open_all(*context, mods());
    ModEntry& entry = ModContextTestAccess::entry(*context, 0);
    Transmute::Context& code = *entry.recompiler_context;
    EXPECT_EQ(entry.count_exports(), 0u);
    code.functions.resize(3);
    code.functions[1].name = "exported_one";
    code.functions[2].name = "exported_two";
    code.exports = {2, 1};
    code.add_event("on_goal");
    code.add_event("on_whistle");
    code.add_dependency("core");
    code.add_import("core_helper", 0);
    entry.index_exports();
    entry.index_events();

    EXPECT_EQ(entry.count_exports(), 2u);
    EXPECT_EQ(entry.count_events(), 2u);
    EXPECT_EQ(entry.exports_by_name, (std::unordered_map<std::string, size_t>{{"exported_one", 1}, {"exported_two", 2}}));
    EXPECT_EQ(entry.events_by_name, (std::unordered_map<std::string, size_t>{{"on_goal", 0}, {"on_whistle", 1}}));
    EXPECT_EQ(context->get_mod_import(0, 0), (std::pair<std::string, std::string>{"core", "core_helper"}));
}

} // namespace
