// Code handles: ahead-of-time libraries through their symbol contract, the mod's own native
// libraries, live translation of a fixture mod, and the jump written over native functions.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <Transmute/context.hpp>
#include <Transmute/symbol_file.hpp>

#include "librecomp/functions.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/sections.hpp"
#include "support/emulated_memory.hpp"
#include "temp_dir.hpp"

namespace {

using namespace recomp::mods;

const std::filesystem::path kNative = NATIVE_FIXTURE_DIR;

uint64_t v0_of(recomp_func_t* f) {
    recomp_context ctx{};
    f(nullptr, &ctx);
    return ctx.r2;
}

void set_v0_to_7(uint8_t*, recomp_context* ctx) { ctx->r2 = 7; }
void game_function(uint8_t*, recomp_context*) {}

// Five functions (the last named), two imports, two sections, and of three relocations the one
// that takes a reference slot.
Transmute::Context offline_context(uint16_t reference_section = recomp::manual_patch_symbol_row,
                                   uint32_t reference_offset = 0x8F000010) {
    Transmute::Context c;
    c.functions.resize(5);
    c.functions[4].name = "named_func";
    c.imports.resize(2);
    c.sections.resize(2);
    c.sections[0].relocs = {
        {0, reference_offset, 0, reference_section, 4, true},
        {4, 0, 0, Transmute::section_index_import, 4, true},
        {8, 0x10, 0, recomp::manual_patch_symbol_row, 5, true},
    };
    return c;
}

// The value of a library variable, through a handle of our own on the same library.
template <typename T>
T library_value(const std::filesystem::path& library, const char* name) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << library;
    T value = *static_cast<T*>(dlsym(handle, name));
    dlclose(handle);
    return value;
}

TEST(LibraryCodeHandle, WiresTheContractAndRunsTheLibrary) {
    static const recomp::ManualPatchSymbol symbols[] = {{0x8F000010, set_v0_to_7}, {0, nullptr}};
    recomp::register_manual_patch_symbols(symbols);
    const RuntimeServices services = runtime_services(40);
    const Transmute::Context context = offline_context();
    DynamicLibraryCodeHandle handle(kNative / "offline_good.so", context, services);
    ASSERT_TRUE(handle.good());
    EXPECT_EQ(handle.get_api_version(), 1);
    EXPECT_EQ(handle.get_base_event_index(), 40u);
    EXPECT_EQ(v0_of(handle.get_function_handle(1)), 40u);
    EXPECT_EQ(v0_of(handle.get_function_handle(2)), reinterpret_cast<uint64_t>(services.get_function));
    EXPECT_EQ(v0_of(handle.get_function_handle(4)), 4u) << "a named function is found by its name only";

    std::string detail;
    EXPECT_EQ(handle.populate_reference_symbols(context, detail), CodeLoadFailure::Good);
    handle.set_imported_function(1, game_function);
    handle.set_local_section_address(1, 0x81000400);
    EXPECT_EQ(v0_of(handle.get_function_handle(0)), 0x81000400u);
    recomp::unregister_manual_patch_symbols();
}

TEST(LibraryCodeHandle, AnIncompleteLibraryIsNotGoodAndNothingIsWritten) {
    struct Case {
        const char* library;
        const char* bad_symbol;
    };
    const Case cases[] = {
        {"offline_no_func3.so", ""},
        {"offline_no_do_break.so", ""},
        {"offline_small.so", "imported_funcs"}, // built for one import, the context has two
    };
    for (const Case& c : cases) {
        DynamicLibraryCodeHandle handle(kNative / c.library, offline_context(), runtime_services(40));
        EXPECT_FALSE(handle.good()) << c.library;
        EXPECT_EQ(handle.bad_symbol(), c.bad_symbol);
        EXPECT_EQ(library_value<uint32_t>(kNative / c.library, "base_event_index"), 0xFFFFFFFFu) << c.library;
        EXPECT_EQ(library_value<void*>(kNative / c.library, "get_function"), nullptr) << c.library;
    }
    DynamicLibraryCodeHandle missing(kNative / "absent.so", offline_context(), runtime_services(0));
    EXPECT_FALSE(missing.good());
}

TEST(LibraryCodeHandle, AMissingReferenceNamesItsSectionAndOffset) {
    const Transmute::Context context = offline_context(10, 0x1A0);
    DynamicLibraryCodeHandle handle(kNative / "offline_good.so", context, runtime_services(0));
    ASSERT_TRUE(handle.good());
    std::string detail;
    EXPECT_EQ(handle.populate_reference_symbols(context, detail), CodeLoadFailure::ReferenceSymbolMissing);
    EXPECT_EQ(detail, "section: a func offset: 0x1a0");
}

TEST(LibraryCodeHandle, ApiVersions) {
    struct Case {
        const char* library;
        int32_t version;
        CodeLoadFailure result;
        const char* detail;
    };
    const Case cases[] = {
        {"offline_good.so", 1, CodeLoadFailure::Good, ""},
        {"offline_no_version.so", -1, CodeLoadFailure::ApiVersionMissing, ""},
        {"offline_v2.so", 2, CodeLoadFailure::ApiVersionUnsupported, "2"},
        {"offline_vm2.so", -2, CodeLoadFailure::ApiVersionUnsupported, "4294967294"},
    };
    for (const Case& c : cases) {
        DynamicLibraryCodeHandle handle(kNative / c.library, offline_context(), runtime_services(0));
        EXPECT_EQ(handle.get_api_version(), c.version) << c.library;
        std::string detail;
        EXPECT_EQ(check_mod_api_version(handle.get_api_version(), detail), c.result) << c.library;
        EXPECT_EQ(detail, c.detail) << c.library;
    }
}

TEST(NativeLibraries, OpenBesideTheModAndGatherTheirExports) {
    mods_test::TempDir dir;
    for (const char* name : {"extras.so", "extras_init_only.so", "offline_no_version.so", "offline_v2.so"}) {
        std::filesystem::copy_file(kNative / name, dir / name);
    }
    mods_test::write_file(dir / "x.so", "not a library");
    struct Case {
        NativeLibraryManifest library;
        CodeLoadFailure result;
        const char* detail;
    };
    const Case cases[] = {
        {{"extras", {"init", "extra_one"}}, CodeLoadFailure::Good, ""},
        {{"extras_init_only", {"init"}}, CodeLoadFailure::DuplicateExports, "init"},
        {{"extras", {"absent"}}, CodeLoadFailure::NativeExportMissing, "extras:absent"},
        {{"x", {}}, CodeLoadFailure::LibraryFailed, "x.so"},
        {{"missing", {}}, CodeLoadFailure::LibraryFailed, "missing.so"},
        {{"offline_no_version", {}}, CodeLoadFailure::ApiVersionMissing, "offline_no_version.so"},
        {{"offline_v2", {}}, CodeLoadFailure::ApiVersionUnsupported, "offline_v2.so:2"},
    };
    ModManifest manifest;
    manifest.mod_root_path = dir / "a_mod.nrm"; // an archive: its libraries lie beside it
    ModEntry mod(std::move(manifest), {}, {}, {}, {}, true);
    for (const Case& c : cases) {
        std::string detail;
        EXPECT_EQ(open_native_library(mod, c.library, detail), c.result) << c.library.name;
        EXPECT_EQ(detail, c.detail) << c.library.name;
    }
    EXPECT_EQ(mod.native_libraries.size(), std::size(cases));
    EXPECT_NE(mod.native_exports_by_name.at("extra_one"), nullptr);
}

// The fixture mod's symbol file and code, read into a context.
bool read_fixture_mod(Transmute::Context& context) {
    auto read = [](const char* name) {
        std::ifstream in(std::filesystem::path(CODE_MOD_DIR) / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<uint8_t> symbols = read("mod_syms.bin"), binary = read("mod_binary.bin");
    testing::internal::CaptureStdout();
    const Transmute::SymbolFileResult result = Transmute::read_mod_symbol_file(
        symbols.data(), symbols.size(), binary.data(), binary.size(), {{0x1000, 10}}, context);
    testing::internal::GetCapturedStdout();
    return result == Transmute::SymbolFileResult::Ok;
}

// The access the process's mapping holding `address` allows ("r-x", "---"), empty when none
// holds it; and how many of the process's mappings are not writable.
struct Mappings {
    std::string access;
    size_t count = 0;
};
Mappings mappings(const void* address) {
    Mappings m;
    std::ifstream maps("/proc/self/maps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t start = 0, end = 0;
        char access[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, access) != 3) continue;
        // Only mappings generated code can lie in, never writable while it does: the heap's own
        // growth (a sanitizer's allocator maps as it goes) is not the code's.
        if (access[1] != 'w') ++m.count;
        if (at >= start && at < end) m.access.assign(access, 3);
    }
    return m;
}

TEST(LiveCodeHandle, TranslatesTheFixtureModAndResolvesItsReferences) {
    Transmute::Context context;
    ASSERT_TRUE(read_fixture_mod(context));

    LiveRecompilerCodeHandle handle(context, runtime_services(3), {}, {}, {}, false);
    ASSERT_TRUE(handle.good());
    EXPECT_EQ(handle.get_api_version(), 1);
    EXPECT_EQ(handle.get_base_event_index(), 3u);
    recomp_context ctx{};
    handle.get_function_handle(0)(support::shared_rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 42u);
    std::string detail;
    EXPECT_EQ(handle.populate_reference_symbols(context, detail), CodeLoadFailure::ReferenceSymbolMissing);
    EXPECT_EQ(detail, "section: a func offset: 0x1a0");

    Transmute::Context empty;
    LiveRecompilerCodeHandle nothing(empty, runtime_services(0), {}, {}, {}, false);
    EXPECT_TRUE(nothing.good());
}

// Code translated at run time names itself when its call misses; the message cannot be thrown
// through that code's frames, so the program's own ending is watched.
TEST(LiveCodeHandle, AMissFromTranslatedCodeNamesTheRoutineMakingTheCall) {
    constexpr uint32_t caller = 0x80200000;
    constexpr uint32_t words[] = {0x0C000000 | (0x00123450 >> 2), 0, 0x03E00008, 0}; // jal 0x80123450; jr $ra
    Transmute::Context context;
    context.lookup_every_call = true;
    Transmute::Section section;
    section.ram_addr = caller;
    section.size = sizeof words;
    context.sections.push_back(section);
    Transmute::Function function;
    function.vram = caller;
    function.name = "miss_caller";
    for (uint32_t w : words) {
        function.words.push_back(__builtin_bswap32(w));
    }
    context.functions.push_back(std::move(function));
    context.functions_by_vram[caller].push_back(0);
    context.section_functions.push_back({0});
    LiveRecompilerCodeHandle handle(context, runtime_services(0), {}, {}, {}, true);
    ASSERT_TRUE(handle.good());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            recomp::clear_functions();
            recomp_context ctx{};
            handle.get_function_handle(0)(support::shared_rdram(), &ctx);
        },
        ::testing::ExitedWithCode(1), "Failed to find function at 0x80123450 \\(called from miss_caller 0x80200000\\)");
}

// An unloaded mod's code cannot be called any more, and the next load of the mod takes the
// mapping it held instead of a new one.
TEST(LiveCodeHandle, AnUnloadedModsCodeIsGoneAndTheNextLoadReusesItsMapping) {
    Transmute::Context context;
    ASSERT_TRUE(read_fixture_mod(context));
    auto load_and_run = [&](void*& entry) {
        LiveRecompilerCodeHandle handle(context, runtime_services(3), {}, {}, {}, false);
        ASSERT_TRUE(handle.good());
        recomp_func_t* f = handle.get_function_handle(0);
        entry = reinterpret_cast<void*>(f);
        EXPECT_EQ(mappings(entry).access, "r-x");
        recomp_context ctx{};
        f(support::shared_rdram(), &ctx);
        EXPECT_EQ(ctx.r2, 42u);
    };
    void* first = nullptr;
    load_and_run(first);
    EXPECT_EQ(mappings(first).access, "---") << "the unloaded code is neither readable nor executable";

    void* second = nullptr;
    load_and_run(second);
    EXPECT_EQ(second, first);
    const size_t before = mappings(first).count;
    for (int i = 0; i < 20; i++) {
        void* again = nullptr;
        load_and_run(again);
        EXPECT_EQ(again, first);
    }
    EXPECT_EQ(mappings(first).count, before) << "loads and unloads leave no mapping behind";
}

TEST(NativeCodePatch, AFunctionNearAPageEndIsPatchedAndRestored) {
    const size_t page = static_cast<size_t>(getpagesize());
    auto* code = static_cast<uint8_t*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(code, MAP_FAILED);
    std::memset(code, 0xCC, 2 * page);
    ASSERT_EQ(mprotect(code, 2 * page, PROT_READ | PROT_EXEC), 0);
    uint8_t* start = code + page - 4; // the jump crosses into the next page
    std::array<uint8_t, saved_code_size> saved;
    std::memcpy(saved.data(), start, saved.size());

    auto* function = reinterpret_cast<recomp_func_t*>(start);
    patch_native_function(function, set_v0_to_7);
    const uint64_t target = reinterpret_cast<uint64_t>(&set_v0_to_7);
    uint8_t expected[patch_size] = {0x48, 0xB8};
    std::memcpy(expected + 2, &target, 8);
    expected[10] = 0xFF;
    expected[11] = 0xE0;
    EXPECT_EQ(std::memcmp(start, expected, patch_size), 0);
    EXPECT_EQ(v0_of(function), 7u);

    restore_native_code(function, saved);
    EXPECT_EQ(std::memcmp(start, saved.data(), saved.size()), 0);
    munmap(code, 2 * page);
}

// Other threads keep running whatever else lies on the page of a patched function (the main
// loop's own code sits beside the game's routines): the page never stops being executable while
// the jump is written or taken away again.
TEST(NativeCodePatch, CodeBesideAPatchedFunctionKeepsRunningOnAnotherThread) {
    const size_t page = static_cast<size_t>(getpagesize());
    auto* code = static_cast<uint8_t*>(mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(code, MAP_FAILED);
    std::memset(code, 0xC3, page); // every byte a return
    ASSERT_EQ(mprotect(code, page, PROT_READ | PROT_EXEC), 0);
    auto* patched = reinterpret_cast<recomp_func_t*>(code);
    auto* neighbour = reinterpret_cast<recomp_func_t*>(code + page / 2);
    std::array<uint8_t, saved_code_size> saved;
    std::memcpy(saved.data(), code, saved.size());

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> calls{0};
    std::thread runner([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            neighbour(nullptr, nullptr);
            calls.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (calls.load() == 0) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 2000; i++) {
        patch_native_function(patched, set_v0_to_7);
        restore_native_code(patched, saved);
    }
    stop = true;
    runner.join();
    patch_native_function(patched, set_v0_to_7);
    EXPECT_EQ(v0_of(patched), 7u);
    munmap(code, page);
}

} // namespace
