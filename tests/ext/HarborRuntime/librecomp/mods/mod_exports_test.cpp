// The functions exported to mods, called as mod code calls them: arguments in the context's
// registers, strings and words in emulated memory, the calling mod's index bound by the linker.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/mod_exports.hpp"
#include "librecomp/save.hpp"
#include "librecomp/sections.hpp"
#include "mod_fixture.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"

namespace {

using namespace recomp::mods;

// Looks up mod exports by name, calls them on a hand-filled register context, and checks the
// registers, emulated memory, heap and save path they leave. Exports from find_context_export also
// take the calling mod's index, while those from find_base_export do not. The fixture opens two
// mods, installs a service over their context, starts the emulated heap and registers the exports,
// in that order. Results come back in v0 or f0, and strings as emulated addresses in v0.
constexpr uint32_t kText = 0x80100000; // where the tests put strings for the exports

class ModExports : public mods_test::ModsFixture {
protected:
    // The mod folders must exist before open_all scans them, and the context before the service is
    // built from it. Memory is zeroed before the heap is set up in it, so the heap starts on
    // cleared memory.
    void SetUp() override {
        ModsFixture::SetUp();
        support::rezero_rdram();
        support::reset_test_context(ctx);
        // One option of each kind, so a getter can be tried on matching and non-matching values.
        const nlohmann::json schema = {
            {"options",
             {{{"id", "number"}, {"name", "N"}, {"type", "Number"}, {"min", -10}, {"max", 10}, {"step", 0.1},
               {"precision", 1}, {"percent", false}, {"default", 0}},
              {{"id", "choice"}, {"name", "C"}, {"type", "Enum"}, {"options", {"a", "b", "c", "d"}}, {"default", "a"}},
              {{"id", "flag"}, {"name", "F"}, {"type", "Bool"}, {"default", true}},
              {{"id", "text"}, {"name", "T"}, {"type", "String"}, {"default", ""}}}}};
        folder_mod(mods() / "example", {{"mod.json", manifest("example.mod", {{"config_schema", schema}})}});
        folder_mod(mods() / "other", {{"mod.json", manifest("other.mod")}});
        context = make_context();
        open_all(*context, mods());
        // Tests pass mod indices directly: 0 must be example.mod, which leaves 1 for other.mod.
        ASSERT_EQ(context->get_mod_id(0), "example.mod");
        recomp::install_mod_service(make_mod_service(*context));
        testing::internal::CaptureStderr();
        recomp::init_recomp_heap(rdram, 0x81000000);
        testing::internal::GetCapturedStderr();
        register_mod_api_exports();
    }
    // Runs before the fixture's members are destroyed, so the installed service never outlasts the
    // context it was made from.
    void TearDown() override { recomp::install_mod_service(nullptr); }

    void put_string(uint32_t address, const std::string& text) {
        // The bound is <= so that the last pass writes the terminating zero: "flag" takes five
        // bytes, kText to kText + 4.
        for (size_t i = 0; i <= text.size(); ++i) {
            recomp::store_u8(rdram, address + static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
        }
    }
    std::string get_string(uint32_t address) {
        std::string text;
        for (uint8_t c; (c = recomp::load_u8(rdram, address)) != 0; ++address) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    // Calls a mod-bound export as mod 0 with a0 pointing at `argument`.
    void call(const char* name, const std::string& argument, size_t mod_index = 0) {
        put_string(kText, argument);
        // Registers hold 32-bit addresses sign-extended to 64 bits: 0x80100000 becomes
        // 0xFFFFFFFF80100000.
        ctx.r4 = recomp::sext64(kText);
        recomp::ContextExport fn = recomp::find_context_export(name);
        ASSERT_NE(fn, nullptr) << name;
        fn(rdram, &ctx, mod_index);
    }
    uint32_t allocated() { return recomp::heap_diagnostics(*recomp::recomp_heap()).allocated; }

    support::FatalThrowScope fatal;
    uint8_t* rdram = support::shared_rdram();
    recomp_context ctx{};
    std::unique_ptr<ModContext> context;
};

TEST_F(ModExports, ConfigGettersConvertEachKindOfValue) {
    struct Case {
        const char* option;
        recomp::config::ConfigValueVariant value;
        uint64_t u32_result;
        double double_result;
    };
    // Numbers are cut towards zero for u32: -2.9 becomes -2, which sign-extended is ~1, where
    // rounding down would give -3. An enum reads as its position, so 3 is "d". Strings and unknown
    // options read as 0 from both getters.
    const Case cases[] = {
        {"number", 2.9, 2, 2.9},
        {"number", -2.9, ~uint64_t{1}, -2.9},
        {"choice", uint32_t{3}, 3, 3.0},
        {"flag", true, 1, 1.0},
        {"flag", false, 0, 0.0},
        {"text", std::string("words"), 0, 0.0},
        {"missing", {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // monostate marks the option that does not exist, so there is nothing to set.
        if (!std::holds_alternative<std::monostate>(c.value)) {
            context->set_mod_config_value(size_t{0}, c.option, c.value);
        }
        // The 99 makes sure that an expected 0 was written by the getter and not left over.
        ctx.r2 = 99;
        call("recomp_get_config_u32", c.option);
        EXPECT_EQ(ctx.r2, c.u32_result);
        ctx.f0.u64 = 99;
        call("recomp_get_config_double", c.option);
        EXPECT_EQ(ctx.f0.d, c.double_result);
    }
    // An unknown mod reads no value.
    call("recomp_get_config_u32", "flag", 7);
    EXPECT_EQ(ctx.r2, 0u);
}

TEST_F(ModExports, StringsComeBackInHeapBlocksWithRoomForTheirEnd) {
    struct Case {
        std::string value;
        uint32_t block;
    };
    // In growing order, so the heap's largest request so far is this case's.
    const Case cases[] = {{"", 16}, {std::string(15, 'x'), 16}, {std::string(16, 'y'), 32}};
    for (const Case& c : cases) {
        context->set_mod_config_value(size_t{0}, "text", c.value);
        const uint32_t before = allocated();
        call("recomp_get_config_string", "text");
        const uint32_t address = static_cast<uint32_t>(ctx.r2);
        ASSERT_NE(address, 0u);
        EXPECT_EQ(ctx.r2, recomp::sext64(address));
        EXPECT_GT(allocated(), before);
        EXPECT_EQ(recomp::heap_diagnostics(*recomp::recomp_heap()).peak_request_size, c.block) << c.value.size();
        EXPECT_EQ(get_string(address), c.value);
        // The returned address goes back as a0, and the caller frees the block; the allocated
        // total must then return to its earlier value.
        ctx.r4 = ctx.r2;
        recomp::find_base_export("recomp_free_config_string")(rdram, &ctx);
        EXPECT_EQ(allocated(), before);
    }
    const uint32_t before = allocated();
    // A boolean option has no string, so the result is a null address and nothing is allocated.
    call("recomp_get_config_string", "flag");
    EXPECT_EQ(ctx.r2, 0u);
    EXPECT_EQ(allocated(), before);
    ctx.r4 = 0;
    recomp::find_base_export("recomp_free_config_string")(rdram, &ctx); // 0 is ignored
}

TEST_F(ModExports, VersionPathsAndDependencies) {
    // a0 to a2 point at three words for the version parts; the manifest's default "1.0.0" arrives
    // as 1, 0, 0.
    ctx.r4 = recomp::sext64(0x80100100);
    ctx.r5 = recomp::sext64(0x80100104);
    ctx.r6 = recomp::sext64(0x80100108);
    recomp::find_context_export("recomp_get_mod_version")(rdram, &ctx, 0);
    EXPECT_EQ(recomp::load_u32(rdram, 0x80100100), 1u);
    EXPECT_EQ(recomp::load_u32(rdram, 0x80100104), 0u);
    EXPECT_EQ(recomp::load_u32(rdram, 0x80100108), 0u);

    recomp::find_context_export("recomp_get_mod_file_path")(rdram, &ctx, 0);
    EXPECT_EQ(get_string(static_cast<uint32_t>(ctx.r2)), std::filesystem::absolute(mods() / "example").string());
    recomp::find_base_export("recomp_get_mod_folder_path")(rdram, &ctx);
    EXPECT_EQ(get_string(static_cast<uint32_t>(ctx.r2)), std::filesystem::absolute(mods()).string());

    // other.mod is opened but not a declared dependency of example.mod.
    call("recomp_is_dependency_met", "other.mod");
    EXPECT_EQ(ctx.r2, 1u);
}

TEST_F(ModExports, ASaveFileOfTheModsOwn) {
    recomp::set_save_type(recomp::SaveType::eeprom_4k);
    recomp::save_init("game");
    call("recomp_change_save_file", "second");
    // The path is built from the calling mod's id and the given name, so "second" from mod 0
    // becomes saves/example.mod/second.bin.
    EXPECT_EQ(recomp::save_memory().file(), dir.path() / "saves" / "example.mod" / "second.bin");
    recomp::find_base_export("recomp_get_save_file_path")(rdram, &ctx);
    EXPECT_EQ(get_string(static_cast<uint32_t>(ctx.r2)), (dir.path() / "saves" / "example.mod" / "second.bin").string());
    // A name that is not a single plain name keeps the current file.
    testing::internal::CaptureStderr();
    call("recomp_change_save_file", "../escape");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(recomp::save_memory().file(), dir.path() / "saves" / "example.mod" / "second.bin");
    // The same name from mod 1 lands in that mod's own folder, so mods cannot share a file by
    // picking equal names.
    call("recomp_change_save_file", "second", 1);
    EXPECT_EQ(recomp::save_memory().file(), dir.path() / "saves" / "other.mod" / "second.bin");
    // The writer is joined before the save type changes. The type is global, so it is set back to
    // none for the tests that follow.
    recomp::join_save_writer();
    recomp::set_save_type(recomp::SaveType::none);
}

TEST_F(ModExports, AddressesOutsideEmulatedMemoryEndTheProgramNamingTheExport) {
    // A string that runs to the end of the writable window without a zero byte.
    for (uint32_t a = 0x9FFFFFF0; a != 0xA0000000; ++a) {
        recomp::store_u8(rdram, a, 'x');
    }
    // a0 is set by hand here, because call() would point it at a valid string at kText.
    ctx.r4 = recomp::sext64(0x9FFFFFF0);
    EXPECT_FATAL(recomp::find_context_export("recomp_get_config_u32")(rdram, &ctx, 0), 1, "recomp_get_config_u32");
    ctx.r4 = 0x1000; // below emulated memory
    EXPECT_FATAL(recomp::find_context_export("recomp_is_dependency_met")(rdram, &ctx, 0), 1,
                 "recomp_is_dependency_met");

    // The first row has a misaligned first address. In the second row the first address is good
    // and the second lies just past the end.
    const uint32_t bad_words[][3] = {{0x80100101, 0x80100104, 0x80100108}, {0x80100100, 0xA0000000, 0x80100108}};
    for (const auto& words : bad_words) {
        ctx.r4 = recomp::sext64(words[0]);
        ctx.r5 = recomp::sext64(words[1]);
        ctx.r6 = recomp::sext64(words[2]);
        EXPECT_FATAL(recomp::find_context_export("recomp_get_mod_version")(rdram, &ctx, 0), 1, "recomp_get_mod_version");
        // SetUp zeroed this word, so if the second row's call had stored the major version before
        // checking the other addresses, it would read 1.
        EXPECT_EQ(recomp::load_u32(rdram, 0x80100100), 0u) << "nothing is written before the check";
    }
}

} // namespace
