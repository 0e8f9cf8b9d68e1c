// Linking mod code: two ahead-of-time mods whose imports, callbacks, hooks and replacements
// bind to the runtime, to themselves, to each other and to an optional dependency that is
// not loaded; and every way linking fails.
#include <dlfcn.h>

#include <cstring>

#include <gtest/gtest.h>

#include <Transmute/context.hpp>

#include "librecomp/functions.hpp"
#include "librecomp/heap.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/code_handle.hpp"
#include "librecomp/mods/mod_hooks.hpp"
#include "librecomp/sections.hpp"
#include "mod_fixture.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"

namespace {

using namespace recomp::mods;

// Game functions that mods replace: kept apart and large enough for the jump written over them.
volatile int g_game_calls;
__attribute__((noinline, aligned(64))) void game_a(uint8_t*, recomp_context* ctx) {
    g_game_calls = g_game_calls + 1;
    // Answering 1000 plus the count here, and 2000 plus it in game_b, marks the native bodies, so
    // a test can tell them from the mod functions that take their place.
    ctx->r2 = 1000 + g_game_calls;
}
__attribute__((noinline, aligned(64))) void game_b(uint8_t*, recomp_context* ctx) {
    g_game_calls = g_game_calls + 2;
    ctx->r2 = 2000 + g_game_calls;
}
// Each entry gives a function, its offset in the section and its size. With the section at ROM
// 0x1000 and address 0x80000400, game_a is found at 0x80000400 and game_b at 0x80000440.
const recomp::FunctionEntry game_functions[] = {{game_a, 0x0, 0x40}, {game_b, 0x40, 0x40}};
const recomp::CodeSection game_sections[] = {{0x1000, 0x80000400, 0x100, game_functions, 2, nullptr, 0, 0}};

// An export that also receives the index of the calling mod. The 500 is added so that the result
// proves which index arrived: alpha's call must give 500 + ia.
void echo_mod_index(uint8_t*, recomp_context* ctx, size_t mod_index) { ctx->r2 = 500 + mod_index; }

// Five functions (the last named "named_func" and exported), as the offline fixture library
// expects, with the dependencies ".", "*", "beta" and "optional".
std::unique_ptr<Transmute::Context> mod_context() {
    auto c = std::make_unique<Transmute::Context>();
    c->functions.resize(5);
    for (uint32_t i = 0; i < 5; ++i) {
        c->functions[i].vram = 4 * i;
    }
    c->functions[4].name = "named_func";
    // Exports are indices into functions, so 4 exports named_func alone.
    c->exports = {4};
    c->sections.resize(1);
    // The order matters: imports and dependency events refer to a dependency by its position here,
    // so 0 is the mod itself, 1 the runtime, 2 beta and 3 the optional mod.
    c->dependency_names = {".", "*", "beta", "optional"};
    c->events.push_back({"ready", 0, 0, false});
    return c;
}

// Puts alpha and beta on disk as prebuilt mods and opens them, then fills in by hand what linking
// needs: code contexts, load addresses, active state, event table and hook slot. Tests shape
// alpha's context and reach linking through link(), without a full load.
class ModLinking : public mods_test::ModsFixture {
protected:
    void SetUp() override {
        ModsFixture::SetUp();
        for (const char* id : {"alpha", "beta"}) {
            const std::string folder = std::string(1, id[0]) + ".offline.nrm";
            nlohmann::json extra = nlohmann::json::object();
            // Only alpha declares dependencies. No mod called "optional" is put in the folder,
            // which is what makes it the unmet one.
            if (id[0] == 'a') {
                extra = {{"dependencies", {"beta"}}, {"optional_dependencies", {"optional"}}};
            }
            zip_mod(mods() / folder, {{"mod.json", manifest(id, extra)}});
            // Each mod needs a library file of its own. The dynamic loader treats one file as one
            // library, so a shared file would give both mods the same imported_funcs table.
            std::filesystem::copy_file(std::filesystem::path(NATIVE_FIXTURE_DIR) / "offline_linked.so",
                                       mods() / (std::string(1, id[0]) + ".offline.so"));
        }
        context = make_context();
        testing::internal::CaptureStdout();
        for (const ModOpenErrorEntry& e : context->scan_mod_folder(mods())) {
            ADD_FAILURE() << e.mod_path << " " << error_to_string(e.error) << " " << e.error_param;
        }
        testing::internal::GetCapturedStdout();
        context->load_mod_list();
        // alpha's index is read back from the context; with exactly two mods opened, beta has the
        // other one.
        ia = context->get_mod_id(0) == "alpha" ? 0 : 1;
        ib = 1 - ia;
        for (size_t i = 0; i < 2; ++i) {
            ModEntry& mod = ModContextTestAccess::entry(*context, i);
            mod.recompiler_context = mod_context();
            // The mod at index 0 is placed at 0x81000000 and the one at index 1 at 0x81001000, so
            // their functions do not overlap in the address lookup.
            mod.section_load_addresses = {0x81000000u + 0x1000u * static_cast<uint32_t>(i)};
            mod.index_exports();
            mod.index_events();
            ModContextTestAccess::activate(*context, mod.manifest.mod_id);
        }
        recomp::register_overlays({{game_sections, 1, 1}, {nullptr, 0}});
        recomp::init_overlays();
        recomp::register_heap_exports();
        recomp::add_context_export("test_echo_mod_index", echo_mod_index);
        recomp::install_mod_service(make_mod_service(*context));
        // Ten events leave room for the base numbers 5 and 6 that link() hands out.
        resize_event_table(10);
        resize_hook_table(1);
        // A hook links only if a slot has the same section, function address and return flag. This
        // slot suits a return hook at 0x80000480 and no other.
        ModContextTestAccess::set_hook_slot(*context, {0x1000, 0x80000480, true}, 0);
    }
    void TearDown() override {
        // Unlinking comes first, while the context and the registered sections are still there,
        // and gives the game functions their own bytes back. The service made from the context is
        // then removed before the context itself is destroyed.
        context->unlink_mods();
        recomp::install_mod_service(nullptr);
        recomp::register_overlays({});
        recomp::init_overlays();
    }

    Transmute::Context& code_of(size_t i) { return *ModContextTestAccess::entry(*context, i).recompiler_context; }
    ModEntry& mod(size_t i) { return ModContextTestAccess::entry(*context, i); }

    // Creates both mods' code (base events 5 for alpha, 6 for beta), then links mod `linked`.
    CodeLoadFailure link(size_t linked, std::string& detail,
                         const std::unordered_map<recomp_func_t*, recomp::PatchFunctionTags>& base_patched = {}) {
        // Both handles are created before either mod is linked, since alpha may import a function
        // from beta's library. EXPECT is used because ASSERT needs a function that returns void.
        for (size_t i = 0; i < 2; ++i) {
            std::string create_detail;
            EXPECT_EQ(context->create_code_handle(mod(i), i == ia ? 5u : 6u, create_detail),
                      CodeLoadFailure::Good)
                << create_detail;
        }
        return context->link_mod_code(mod(linked), linked, base_patched, detail);
    }

    recomp_func_t* imported(size_t i) {
        // RTLD_NOLOAD gives a handle only to a library that is already loaded, so this reads the
        // very table that linking filled. The dlclose below drops just this extra reference; the
        // mod's own handle keeps the library, and with it the returned pointer, in place.
        void* library = dlopen((mods() / "a.offline.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(library, nullptr);
        recomp_func_t* f = static_cast<recomp_func_t**>(dlsym(library, "imported_funcs"))[i];
        dlclose(library);
        return f;
    }

    support::FatalThrowScope fatal;
    std::unique_ptr<ModContext> context;
    size_t ia = 0, ib = 1; // opened indices of alpha and beta
};

TEST_F(ModLinking, ImportsCallbacksHooksAndReplacementsBind) {
    Transmute::Context& a = code_of(ia);
    // The last number of an import is its position in dependency_names. Alpha's own named_func and
    // beta's differ in nothing else.
    a.imports = {{"named_func", 0, 0, true, 0},          // "." : the mod's own export
                 {"recomp_alloc", 0, 0, true, 1},        // "*" : a plain runtime export
                 {"test_echo_mod_index", 0, 0, true, 1}, // "*" : bound to the calling mod
                 {"named_func", 0, 0, true, 2},          // another loaded mod
                 {"missing_fn", 0, 0, true, 3}};         // an optional mod that is not loaded
    // A callback pairs a function with an entry of dependency_events: function 1 runs on alpha's
    // own "ready", and function 2 on an event of the mod that is not loaded.
    a.dependency_events = {{0, "ready"}, {3, "opt_event"}};
    a.callbacks = {{1, 0}, {2, 1}};
    a.hooks = {{3, 0x1000, 0x80000480, Transmute::FunctionHook::at_return}};
    // Function 4 takes over game_a and function 2 takes over game_b. The second needs the forced
    // flag, because link() is told below that game_b is base-patched and would otherwise answer
    // ReplacesBasePatch.
    a.replacements = {{4, 0x1000, 0x80000400, 0}, {2, 0x1000, 0x80000440, Transmute::FunctionReplacement::forced}};
    // Sixteen bytes cover the 12 of the jump and 4 beyond it, so the test can check both that
    // linking writes no further and that unlinking restores everything.
    std::array<uint8_t, 16> before_a, before_b;
    std::memcpy(before_a.data(), reinterpret_cast<void*>(game_a), 16);
    std::memcpy(before_b.data(), reinterpret_cast<void*>(game_b), 16);

    std::string detail;
    ASSERT_EQ(link(ia, detail, {{game_b, {0, 0}}}), CodeLoadFailure::Good) << detail;
    EXPECT_EQ(imported(0), mod(ia).find_export("named_func"));
    EXPECT_EQ(imported(1), recomp::find_base_export("recomp_alloc"));
    EXPECT_EQ(imported(3), mod(ib).find_export("named_func"));
    EXPECT_NE(imported(3), imported(0));
    recomp_context ctx{};
    // This import is called and not compared with the export, because linking binds it through a
    // stub that adds the mod index as a third argument.
    imported(2)(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, 500u + ia) << "the stub passes alpha's index";
    testing::internal::CaptureStderr();
    // An unmet optional import does not stop the linking. It is bound to a handler that ends in a
    // fatal error once the mod calls it.
    EXPECT_FATAL(imported(4)(nullptr, &ctx), 1, "Function unmet_dependency_handler");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Fatal error in mod \"Mod alpha\": Called function \"missing_fn\" in unmet optional dependency "
                  "\"optional\"."),
              std::string::npos);

    // The callback on "ready" runs as global event 5; the optional mod's event was dropped.
    ctx.r2 = 0;
    recomp_trigger_event(nullptr, &ctx, 5);
    // Functions registered at their placed addresses for the lookup.
    EXPECT_EQ(recomp::find_function(static_cast<int32_t>(0x81000000)), mod(ia).code_handle->get_function_handle(0));

    // Both replacements run the mod: game_b's entry is base-patched but the replacement is forced.
    game_a(nullptr, &ctx);
    // The native game_a would answer above 1000, so 4 can only come from the mod.
    EXPECT_EQ(ctx.r2, 4u);
    game_b(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, reinterpret_cast<uint64_t>(runtime_services(0).get_function)) << "mod_func_2 ran";
    const auto* bytes = reinterpret_cast<const uint8_t*>(game_a);
    // Bytes 2 to 9 are not compared: they hold the jump's target, which can differ from run to
    // run.
    EXPECT_EQ(bytes[0], 0x48);
    EXPECT_EQ(bytes[1], 0xB8);
    EXPECT_EQ(bytes[10], 0xFF);
    EXPECT_EQ(bytes[11], 0xE0);
    EXPECT_EQ(std::memcmp(bytes + 12, before_a.data() + 12, 4), 0) << "only the 12 jump bytes change";
    // The return hook runs the mod's function 3 and leaves the caller's registers alone.
    ctx.r2 = 9;
    // A return hook runs when the result is already in r2, so a hook that changed the register
    // would spoil the value the caller gets.
    run_hook(nullptr, &ctx, 0);
    EXPECT_EQ(ctx.r2, 9u);
    // TearDown unlinks once more, so unlink_mods has to accept a context with nothing left to
    // undo.
    context->unlink_mods();
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(game_a), before_a.data(), 16), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(game_b), before_b.data(), 16), 0);
    game_a(nullptr, &ctx);
    EXPECT_GT(ctx.r2, 1000u);
}

TEST_F(ModLinking, FailuresNameWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<void(Transmute::Context&)> shape;
        CodeLoadFailure result;
        const char* detail;
        std::unordered_map<recomp_func_t*, recomp::PatchFunctionTags> base_patched = {};
    };
    // Details name a missing import or event as "dependency:name", a replaced function by section
    // and address, and a conflict by the mod that already holds the function. The section runs
    // from 0x80000400 to 0x800004FF, so 0x800004C0 lies inside it but starts no function. In the
    // unknown-section case a valid replacement comes first, and the detail must still name the
    // second.
    const Case cases[] = {
        {"own export missing", [](auto& c) { c.imports = {{"nope", 0, 0, true, 0}}; }, CodeLoadFailure::ImportMissing,
         ".:nope"},
        {"runtime export missing", [](auto& c) { c.imports = {{"nope", 0, 0, true, 1}}; },
         CodeLoadFailure::ImportMissing, "*:nope"},
        {"undeclared dependency",
         [](auto& c) {
             // "stranger" gets index 4 in the code's list but is not in alpha's manifest. That
             // mismatch is an internal error and not a missing import.
             c.dependency_names.push_back("stranger");
             c.imports = {{"f", 0, 0, true, 4}};
         },
         CodeLoadFailure::InternalError, "Failed to find import dependency while loading code: stranger"},
        {"missing event of a loaded mod",
         [](auto& c) {
             // Dependency 2 is beta, which is loaded, so its missing event is a failure; an event
             // of the absent optional mod is merely dropped.
             c.dependency_events = {{2, "absent"}};
             c.callbacks = {{0, 0}};
         },
         CodeLoadFailure::CallbackEventMissing, "beta:absent"},
        {"hook without a slot", [](auto& c) { c.hooks = {{0, 0x1000, 0x80000440, 0}}; },
         CodeLoadFailure::InternalError, "Failed to register hook"},
        {"no game function there", [](auto& c) { c.replacements = {{0, 0x1000, 0x800004C0, 0}}; },
         CodeLoadFailure::ReplacedFunctionMissing, "section: 0x1000 func: 0x800004c0"},
        {"unknown section", [](auto& c) { c.replacements = {{0, 0x1000, 0x80000400, 0}, {0, 0x2000, 0x400, 0}}; },
         CodeLoadFailure::ReplacedFunctionMissing, "section: 0x2000 func: 0x00000400"},
        {"base-patched", [](auto& c) { c.replacements = {{0, 0x1000, 0x80000440, 0}}; },
         CodeLoadFailure::ReplacesBasePatch, "section: 0x1000 func: 0x80000440", {{game_b, {0, 0}}}},
        {"replaced twice", [](auto& c) { c.replacements = {{0, 0x1000, 0x80000400, 0}, {1, 0x1000, 0x80000400, 0}}; },
         CodeLoadFailure::ReplacementConflict, "alpha"},
    };
    for (const Case& c : cases) {
        // alpha's context is replaced by a fresh one before each shape is applied, so nothing from
        // the previous case stays in it.
        SCOPED_TRACE(c.name);
        *ModContextTestAccess::entry(*context, ia).recompiler_context = *mod_context();
        c.shape(code_of(ia));
        std::string detail;
        EXPECT_EQ(link(ia, detail, c.base_patched), c.result);
        EXPECT_EQ(detail, c.detail);
        // The next case starts from the state SetUp left, so after unlinking the tables, the
        // active mods and the hook slot are set up again.
        context->unlink_mods();
        resize_event_table(10);
        resize_hook_table(1);
        ModContextTestAccess::activate(*context, "alpha");
        ModContextTestAccess::activate(*context, "beta");
        ModContextTestAccess::set_hook_slot(*context, {0x1000, 0x80000480, true}, 0);
    }
}

TEST_F(ModLinking, CodeThatCannotRunIsRefused) {
    code_of(ia).replacements = {{4, 0x1000, 0x80000400, 0}};
    // The slot hooks game_a, the function that alpha replaces. alpha's code is a prebuilt library,
    // so the hook cannot be translated into it and the handle is refused before any linking.
    ModContextTestAccess::set_hook_slot(*context, {0x1000, 0x80000400, false}, 1);
    std::string detail;
    EXPECT_EQ(context->create_code_handle(mod(ia), 5, detail), CodeLoadFailure::OfflineModHooked);

    code_of(ib).imports.resize(6); // the library holds five
    EXPECT_EQ(context->create_code_handle(mod(ib), 6, detail), CodeLoadFailure::OfflineLibraryFailed);
    EXPECT_EQ(detail, (mods() / "b.offline.so").string() + ":imported_funcs");
    EXPECT_EQ(mod(ib).code_handle, nullptr);

    // A function must lie in one of the mod's sections.
    code_of(ia).replacements.clear();
    // The context has one section, so index 1 is the first one out of range.
    code_of(ia).functions[0].section_index = 1;
    EXPECT_EQ(context->create_code_handle(mod(ia), 5, detail), CodeLoadFailure::SymbolParseFailed);

    // Translated live: a syscall has no handler in the mod system.
    mod(ib).manifest.mod_root_path = mods() / "b.nrm";
    Transmute::Context& live = code_of(ib);
    live = Transmute::Context{};
    live.sections.resize(1);
    live.sections[0].ram_addr = 0x81000000;
    // Twelve bytes hold the longer of the two bodies below, which has three words.
    live.sections[0].size = 12;
    live.section_functions = {{0}};
    live.functions.resize(1);
    live.functions[0].vram = 0x81000000;
    live.functions[0].name = "f";
    // Words as the code binary holds them: big-endian.
    live.functions[0].words = {__builtin_bswap32(0x03E00008), 0};
    // The plain return translates, which shows that the hand-made context is sound, so the failure
    // that follows must come from the added syscall.
    EXPECT_EQ(context->create_code_handle(mod(ib), 6, detail), CodeLoadFailure::Good) << detail;
    live.functions[0].words = {__builtin_bswap32(0x0000000C), __builtin_bswap32(0x03E00008), 0};
    EXPECT_EQ(context->create_code_handle(mod(ib), 6, detail), CodeLoadFailure::RecompileFailed);
    EXPECT_EQ(detail, "");
    // The failed attempt also leaves no trace of the handle that the successful call before it
    // created.
    EXPECT_EQ(mod(ib).code_handle, nullptr);
}

} // namespace
