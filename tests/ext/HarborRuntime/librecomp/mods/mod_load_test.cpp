// Loading a game's mods: which mods are active, the ROM patch, dependencies and versions, the
// placement of code mods' sections with their relocations, events and hook slots, every failure
// the load reports, and the undoing of a load.
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <Transmute/context.hpp>
#include <Transmute/symbol_file.hpp>

#include "bps_encoder.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "mod_fixture.hpp"
#include "support/emulated_memory.hpp"

namespace {

using namespace recomp::mods;

// One section of a test mod: the address its code was made for, its bytes and the size of the
// zeroed area after them. A fixed section keeps that address; the others are moved when the mod is
// loaded.
struct SectionSpec {
    uint32_t ram;
    std::vector<uint8_t> bytes;
    uint32_t bss = 0;
    bool fixed = false;
    std::vector<Transmute::Reloc> relocs = {};
};

// A mod's symbol file and code binary: sections laid out one after another in the binary.
struct CodeSpec {
    std::vector<SectionSpec> sections;
    size_t events = 0;
    // Hooks, events and replacements do not refer to it, but relocations and imports would name a
    // dependency by its position in this list.
    std::vector<std::string> dependencies = {"*"};
    std::vector<Transmute::FunctionHook> hooks = {};
    std::vector<Transmute::FunctionReplacement> replacements = {};
    // (offset, size) of functions in section 0; one function of 8 bytes at 0 when empty.
    std::vector<std::pair<uint32_t, uint32_t>> functions = {};
};

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Builds a code context from the spec and writes it as a symbol file. Returns the symbols first
// and the binary second, as strings, the form in which mod files are passed to the fixture.
std::pair<std::string, std::string> code_files(const CodeSpec& spec) {
    Transmute::Context c;
    std::vector<uint8_t> binary;
    for (const SectionSpec& s : spec.sections) {
        Transmute::Section section;
        // Taken before the bytes are appended, so it is the offset at which this section starts in
        // the binary.
        section.rom_addr = static_cast<uint32_t>(binary.size());
        section.ram_addr = s.ram;
        section.size = static_cast<uint32_t>(s.bytes.size());
        section.bss_size = s.bss;
        section.fixed_address = s.fixed;
        section.globally_loaded = s.fixed;
        section.relocs = s.relocs;
        c.sections.push_back(section);
        // One list of functions per section: the two vectors must stay the same length, even for a
        // section with no functions.
        c.section_functions.emplace_back();
        binary.insert(binary.end(), s.bytes.begin(), s.bytes.end());
        // Pads each section to 16 bytes: 8 bytes of code give a binary of 0x10, and 0x133 are
        // padded to 0x140. Section sizes keep the unpadded value.
        binary.resize((binary.size() + 15) & ~size_t{15});
    }
    c.dependency_names = spec.dependencies;
    for (size_t i = 0; i < c.dependency_names.size(); ++i) {
        // Keeps the lookup by name in step with the list it indexes.
        c.dependencies_by_name[c.dependency_names[i]] = i;
    }
    for (size_t i = 0; i < spec.events; ++i) {
        c.events.push_back({"event" + std::to_string(i), 0, 0, false});
    }
    c.hooks = spec.hooks;
    c.replacements = spec.replacements;
    if (!c.hooks.empty() || !c.replacements.empty()) {
        // Hooks and replacements need a function of the mod to run.
        const std::vector<std::pair<uint32_t, uint32_t>> functions =
            spec.functions.empty() ? std::vector<std::pair<uint32_t, uint32_t>>{{0, 8}} : spec.functions;
        for (const auto& [offset, size] : functions) {
            Transmute::Function f;
            // Address and file offset grow together, so a function at offset 32 starts 32 bytes
            // into section 0 in memory and in the binary.
            f.vram = c.sections[0].ram_addr + offset;
            f.rom = c.sections[0].rom_addr + offset;
            // Only the number of words is set; the instructions themselves are in the binary. The
            // size is in bytes and is divided by the 4 bytes of a word.
            f.words.resize(size / 4);
            f.name = "function" + std::to_string(c.functions.size());
            // The index is recorded before the function is appended, while the list's size still
            // equals the index it will get.
            c.section_functions[0].push_back(c.functions.size());
            c.functions.push_back(f);
        }
    }
    const std::vector<uint8_t> symbols = Transmute::write_mod_symbol_file(c);
    // An empty result means that the context could not be written as a symbol file.
    EXPECT_FALSE(symbols.empty());
    return {text(symbols), text(binary)};
}

// "jr $ra; nop": a function body hooks can run.
const std::vector<uint8_t> returns = {0x03, 0xE0, 0x00, 0x08, 0, 0, 0, 0};

// Counts upwards from `first` and wraps after 255, so filled(0x133, 1) holds 1 again at offset
// 0x100.
std::vector<uint8_t> filled(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(first + i);
    }
    return v;
}

// Each test writes mod folders and calls load(), which opens them in a new context and loads them
// for the game "soccer" into the shared emulated memory.
class ModLoad : public mods_test::ModsFixture {
protected:
    void SetUp() override {
        ModsFixture::SetUp();
        // The emulated memory is shared between tests, so it is cleared to keep bytes placed by an
        // earlier test from passing for new ones.
        support::rezero_rdram();
        rdram = support::shared_rdram();
        rom = filled(0x2000, 7);
        recomp::set_rom(rom);
        game.mod_game_id = "soccer";
    }
    void TearDown() override {
        // The context is null if a test ends before its first load. Closing the mods here keeps
        // redirected functions and a patched ROM from reaching the next test.
        if (context) {
            context->close_mods();
        }
    }

    // A mod folder "<id>" with its manifest and files.
    void mod(const std::string& id, mods_test::Files files, const nlohmann::json& extra = nlohmann::json::object()) {
        // The manifest is built from the id and the extra fields here, so it replaces a "mod.json"
        // given among the files.
        files["mod.json"] = manifest(id, extra);
        folder_mod(mods() / id, files);
    }
    void code_mod(const std::string& id, const CodeSpec& spec, const nlohmann::json& extra = nlohmann::json::object()) {
        const auto [symbols, binary] = code_files(spec);
        mod(id, {{"mod_syms.bin", symbols}, {"mod_binary.bin", binary}}, extra);
    }

    std::vector<ModLoadFailure> load(const std::string& mode = {}) {
        // The new context is made before the old one is destroyed. Tests that load in a loop
        // therefore close or unload the mods first, so that two loads are not in force at once.
        context = make_context();
        open_all(*context, mods());
        testing::internal::CaptureStdout();
        // Mod code is placed from mod_code_vaddr upwards, and `used` receives the number of bytes
        // taken. What the load prints is kept in `output` for the tests.
        std::vector<ModLoadFailure> failures = context->load_mods(game, mode, rdram, recomp::mod_code_vaddr, used);
        output = testing::internal::GetCapturedStdout();
        return failures;
    }

    // Finds a mod by its id, so that tests need not know the order in which the mods were opened.
    // An unknown id throws, which ends the test as failed.
    ModEntry& entry(const std::string& id) {
        for (size_t i = 0; i < context->get_mod_count(); ++i) {
            if (context->get_mod_id(i) == id) {
                return ModContextTestAccess::entry(*context, i);
            }
        }
        throw std::runtime_error("no mod " + id);
    }

    uint8_t* rdram = nullptr;
    std::vector<uint8_t> rom;
    recomp::GameEntry game;
    std::unique_ptr<ModContext> context;
    uint32_t used = 0;
    std::string output;
};

// One line per failure, used as the message when a load that should succeed does not.
std::string describe(const std::vector<ModLoadFailure>& failures) {
    std::string out;
    for (const ModLoadFailure& f : failures) {
        out += f.mod_id + ": " + error_to_string(f.code) + " (" + f.detail + ")\n";
    }
    return out;
}

TEST_F(ModLoad, NoModsLoadWithNothingUsed) {
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(used, 0u);
    // Having loaded nothing is still a completed load, unlike a failed one, after which this is
    // false.
    EXPECT_TRUE(context->mods_loaded());
}

TEST_F(ModLoad, SectionsArePlacedWithBssGapsAndRelocatedWords) {
    // Section 0 holds a word pointing at 0x10 into section 1; section 2 is fixed-address.
    const std::vector<uint8_t> data = {0x80, 0x20, 0x00, 0x10, 0xAA, 0xBB, 0xCC};
    // The relocated word is at offset 0x100 of section 0, and its target is in section 1, which
    // has a displacement of its own.
    code_mod("a", {{{0x80100000, filled(0x133, 1), 0x10, false, {{0x80100100, 0, 0, 1, 2, false}}},
                    {0x80200000, data},
                    {0x80300000, filled(8, 9), 0, true}}});
    code_mod("b", {{{0x80400000, filled(0x20, 3)}}});
    const std::vector<ModLoadFailure> failures = load();
    ASSERT_TRUE(failures.empty()) << describe(failures);
    const ModEntry& a = entry("a");
    ASSERT_EQ(a.section_load_addresses.size(), 3u);
    EXPECT_EQ(a.section_load_addresses[0], 0x81000000u);
    EXPECT_EQ(a.section_load_addresses[1], 0x81000550u); // 0x143 -> 0x150, plus the 0x400 gap
    EXPECT_EQ(a.section_load_addresses[2], 0x80300000u); // fixed: its own address, no room taken
    // Section 1 has 7 bytes, rounded up to 0x10; with the gap of 0x400 it takes 0x410, so b starts
    // at 0x81000960.
    EXPECT_EQ(entry("b").section_load_addresses[0], 0x81000550u + 0x410u);
    // The gap after the last section counts as well: b takes 0x20 + 0x400, which makes 0xD80 in
    // all.
    EXPECT_EQ(used, 0x550u + 0x410u + 0x420u);
    EXPECT_EQ(recomp::load_u8(rdram, 0x81000000), 1);
    // The last data byte, 0x133, is cut to 0x33 by the wrap of filled().
    EXPECT_EQ(recomp::load_u8(rdram, 0x81000132), static_cast<uint8_t>(1 + 0x132));
    // The zeroed area starts right after the data, at 0x133, with no alignment in between.
    for (uint32_t b = 0; b < 0x10; ++b) {
        EXPECT_EQ(recomp::load_u8(rdram, 0x81000133 + b), 0);
    }
    EXPECT_EQ(recomp::load_u8(rdram, 0x81000550 + 4), 0xAA);
    EXPECT_EQ(recomp::load_u8(rdram, 0x80300000), 0); // a fixed-address section is not copied
    // The word at 0x100 moved by section 1's displacement (0x81000550 - 0x80200000).
    const uint32_t original = 0x01020304; // filled bytes 0x101.. wrap to 0x01..
    // The displacement is 0x00E00550, so the word 0x01020304 becomes 0x01E20854.
    EXPECT_EQ(recomp::load_u32(rdram, 0x81000100), original + (0x81000550u - 0x80200000u));
}

TEST_F(ModLoad, EventsAreNumberedAfterTheRuntimesAndMods) {
    // The list of names ends with a null pointer, so it adds three events, numbered 0 to 2.
    static const char* const base[] = {"r0", "r1", "r2", nullptr};
    recomp::add_base_events(base);
    // a and b may be made for the same address, because each is moved to a place of its own when
    // it is loaded.
    code_mod("a", {{{0x80100000, filled(4, 0)}}, 2});
    code_mod("b", {{{0x80100000, filled(4, 0)}}, 4});
    mod("c", {});
    ASSERT_TRUE(load().empty());
    // a's two events follow the runtime's three as 3 and 4, and b's four continue with 5 to 8. c
    // has no code and takes no number.
    EXPECT_EQ(entry("a").find_event("event0"), 3u);
    EXPECT_EQ(entry("a").find_event("event1"), 4u);
    EXPECT_EQ(entry("b").find_event("event0"), 5u);
    EXPECT_EQ(entry("b").find_event("event3"), 8u);
}

TEST_F(ModLoad, ActiveModsFollowGameModesAndEnabledState) {
    mod("plain", {});
    mod("mode", {}, {{"custom_gamemode", true}});
    mod("other", {}, {{"game_id", "other_game"}});
    for (const std::string game_mode : {"", "mode"}) {
        ASSERT_TRUE(load(game_mode).empty());
        // A normal mod loads whether or not a mode is chosen. The mode's own mod loads only when
        // it is the chosen one, and a mod for another game does not load at all.
        EXPECT_NE(output.find("Loading mod plain\n"), std::string::npos) << game_mode;
        EXPECT_EQ(output.find("Loading mod mode\n") != std::string::npos, game_mode == "mode");
        EXPECT_EQ(output.find("Loading mod other"), std::string::npos);
        context->close_mods();
    }
}

TEST_F(ModLoad, DependencyVersionsCompareNumerically) {
    struct Case {
        std::string required;
        std::string present;
        // Compared as text, "1.10.0" would come before "1.9.0" and the first case would fail. A
        // newer major version also satisfies the requirement.
        bool ok;
    } cases[] = {{"1.9.0", "1.10.0", true}, {"2.0.0", "1.9.9", false}, {"1.5.0", "2.0.0", true}};
    for (const Case& c : cases) {
        // Removes the previous case's folders, so that only this pair of mods is opened.
        std::filesystem::remove_all(mods());
        mod("dep", {}, {{"version", c.present}});
        // The optional dependency is absent in every case and must not add a failure of its own.
        mod("user", {}, {{"dependencies", {"dep:" + c.required}}, {"optional_dependencies", {"absent"}}});
        const std::vector<ModLoadFailure> failures = load();
        if (c.ok) {
            EXPECT_TRUE(failures.empty()) << describe(failures);
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].code, LoadFailure::WrongDependencyVersion);
            EXPECT_EQ(failures[0].detail, "requires mod \"dep\" " + c.required + ", got " + c.present);
            // One failing mod undoes the whole load, so dep is not left loaded either.
            EXPECT_FALSE(context->mods_loaded());
        }
        context->close_mods();
    }
}

TEST_F(ModLoad, DependencyCyclesLoad) {
    mod("a", {}, {{"dependencies", {"b"}}});
    mod("b", {}, {{"dependencies", {"a"}}});
    // a needs b and b needs a, so the dependency check must not wait for one of them to be
    // finished before the other.
    EXPECT_TRUE(load().empty());
    EXPECT_FALSE(entry("a").runtime_toggleable);
}

TEST_F(ModLoad, RomPatchReplacesTheImage) {
    std::vector<uint8_t> target = rom;
    // A single changed byte is enough to tell the patched image from the original.
    target[0x100] ^= 0xFF;
    mod("patch", {{"patch.bps", text(bps_tool::encode(rom, target))}});
    ASSERT_TRUE(load().empty());
    EXPECT_EQ(std::vector<uint8_t>(recomp::get_rom().begin(), recomp::get_rom().end()), target);
}

// One case per failure the load can reach, with the files of the failing mod "bad" (and of its
// helpers) and the expected record.
TEST_F(ModLoad, FailuresNameTheModAndTheCause) {
    const auto [symbols, binary] = code_files({{{0x80100000, filled(8, 0)}}});
    // The code names "stranger" as a dependency, and the manifest of "bad" does not declare it.
    const auto [foreign_symbols, foreign_binary] = code_files({{{0x80100000, filled(8, 0)}}, 0, {"*", "stranger"}});
    // These symbols describe a section of 0x20 bytes but are used with the first binary, whose 8
    // bytes are padded to 0x10.
    const auto [outside_symbols, outside_binary] = code_files({{{0x80100000, filled(0x20, 0)}}});
    // The section covers 0x80100000 to 0x8010000F, so the relocation is at the first address after
    // it.
    const auto [reloc_symbols, reloc_binary] =
        code_files({{{0x80100000, filled(0x10, 0), 0, false, {{0x80100010, 0, 0, 0, 2, false}}}}});
    // Here the relocation lies inside its section. The section is fixed and is not moved, so its
    // own address outside emulated memory is what fails.
    const auto [fixed_symbols, fixed_binary] =
        code_files({{{0x70000000, filled(0x10, 0), 0, true, {{0x70000004, 0, 0, 0, 2, false}}}}});
    // The file is small, but the zeroed area makes the section 0x20000010 bytes in memory, so the
    // size check has to include it.
    const auto [huge_symbols, huge_binary] = code_files({{{0x80100000, filled(0x10, 0), 0x20000000}}});
    const auto [hook_symbols, hook_binary] = code_files({{{0x80100000, returns}}, 0, {"*"}, {{0, 0x1000, 0x80000400, 0}}});
    std::vector<uint8_t> other_rom = rom;
    // One byte more than the test ROM, so a patch made from this image cannot belong to the loaded
    // one.
    other_rom.push_back(1);
    std::vector<uint8_t> other_target = other_rom;
    other_target[3] ^= 1;
    const std::string foreign_patch = text(bps_tool::encode(other_rom, other_target));
    // Turns the ROM into itself. The conflict case can then apply a first patch while the check
    // that the ROM is unchanged still holds.
    const std::string good_patch = text(bps_tool::encode(rom, rom));

    struct Case {
        const char* name;
        mods_test::Files files;
        nlohmann::json extra;
        LoadFailure code;
        std::string detail;
        bool compressed = false;
    };
    const Case cases[] = {
        {"symbols alone", {{"mod_syms.bin", symbols}}, {}, LoadFailure::CodeLoadFailed,
         "Mod has a symbol file but no binary file"},
        {"not a symbol file", {{"mod_syms.bin", "junk"}, {"mod_binary.bin", binary}}, {}, LoadFailure::CodeLoadFailed,
         "Failed to parse mod symbol file"},
        {"undeclared dependency", {{"mod_syms.bin", foreign_symbols}, {"mod_binary.bin", foreign_binary}}, {},
         LoadFailure::CodeLoadFailed, "Dependency is present in mod symbols but not in the manifest"},
        {"section outside the code file", {{"mod_syms.bin", outside_symbols}, {"mod_binary.bin", binary}}, {},
         LoadFailure::CodeLoadFailed,
         "Failed to parse mod symbol file:section 0 (0x20 bytes from 0x0) lies outside the code file of 0x10 bytes"},
        {"relocation outside its section", {{"mod_syms.bin", reloc_symbols}, {"mod_binary.bin", reloc_binary}}, {},
         LoadFailure::CodeLoadFailed,
         "Failed to parse mod symbol file:a relocation of section 0 at 0x80100010 lies outside it"},
        {"fixed section outside memory", {{"mod_syms.bin", fixed_symbols}, {"mod_binary.bin", fixed_binary}}, {},
         LoadFailure::CodeLoadFailed,
         "Failed to parse mod symbol file:a relocation of section 0 at 0x70000004 lies outside emulated memory"},
        {"past writable memory", {{"mod_syms.bin", huge_symbols}, {"mod_binary.bin", huge_binary}}, {},
         LoadFailure::CodeLoadFailed,
         "Failed to parse mod symbol file:section 0 (0x20000010 bytes) does not fit in writable memory at 0x81000000"},
        {"hooks without game code", {{"mod_syms.bin", hook_symbols}, {"mod_binary.bin", hook_binary}}, {},
         LoadFailure::CodeLoadFailed, "Function hooks are currently unavailable in this project", true},
        {"runtime too old", {}, {{"minimum_recomp_version", "99.0.0"}}, LoadFailure::RuntimeTooOld, "99.0.0"},
        {"missing dependency", {}, {{"dependencies", {"nowhere"}}}, LoadFailure::MissingDependency, "nowhere"},
        {"patch for another image", {{"patch.bps", foreign_patch}}, {}, LoadFailure::InvalidRomPatch, ""},
        {"second patch", {{"patch.bps", good_patch}}, {}, LoadFailure::RomPatchConflict, "conflicts with Mod a_patch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mods());
        // The helper's patch has to be there first, so that the one in "bad" is the second and
        // gets the blame.
        if (c.code == LoadFailure::RomPatchConflict) {
            mod("a_patch", {{"patch.bps", good_patch}});
        }
        mod("bad", c.files, c.extra);
        // Set for every case, so that the one case with compressed code does not affect the next.
        game.has_compressed_code = c.compressed;
        const std::vector<ModLoadFailure> failures = load();
        // Exactly one record: a cause must not bring further failures with it.
        ASSERT_EQ(failures.size(), 1u) << describe(failures);
        EXPECT_EQ(failures[0].mod_id, "bad");
        EXPECT_EQ(failures[0].code, c.code);
        EXPECT_EQ(failures[0].detail, c.detail);
        EXPECT_FALSE(context->mods_loaded());
        // After a failed load the ROM must be the original image, even where a patch had a part in
        // the load.
        EXPECT_EQ(std::vector<uint8_t>(recomp::get_rom().begin(), recomp::get_rom().end()), rom);
        context->close_mods();
    }
}

// Records `size` as the size of the archive's entry `name`, in its directory entry and its local
// header, as a damaged or hostile archive might.
void declare_entry_size(const std::filesystem::path& zip, const std::string& name, uint32_t size) {
    std::string bytes = mods_test::read_text(zip);
    // Reads two bytes, low byte first, the order used for numbers in a zip file. at() throws if a
    // damaged offset points past the end.
    const auto field = [&bytes](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at))) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + 1))) << 8;
    };
    const auto put = [&bytes, size](size_t at) {
        for (int i = 0; i < 4; ++i) {
            bytes.at(at + i) = static_cast<char>(size >> (8 * i));
        }
    };
    bool found = false;
    // Walks the directory entries by their signature and goes on 4 bytes after each match. The
    // signature could also turn up inside file data, so the name is compared before anything is
    // written.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        // The length is compared too, so that an entry whose name is only the start of `name` does
        // not match.
        if (bytes.compare(at + 46, field(at + 28), name) == 0 && field(at + 28) == name.size()) {
            put(at + 24);
            // The offset of the local header is a four-byte number, read here as two halves. Its
            // copy of the size is 22 bytes into that header; both copies are changed so that they
            // agree with each other.
            put((field(at + 42) | field(at + 44) << 16) + 22);
            found = true;
        }
    }
    ASSERT_TRUE(found) << name;
    mods_test::write_file(zip, bytes);
}

// Code files that are there but refused fail the load with the reason, not as missing files.
TEST_F(ModLoad, RefusedCodeFilesAreNotCalledMissing) {
    const auto [symbols, binary] = code_files({{{0x80100000, filled(8, 0)}}});
    // Taken from the runtime's own limit, so the case stays one byte over it if the limit changes.
    const size_t cap = max_mod_file_size("mod_binary.bin");
    const std::filesystem::path folder = mods() / "bad";
    // A stored archive whose binary declares 60 MiB, which the archive cannot hold.
    const std::filesystem::path zipped = dir / "zipped" / "bad.nrm";
    // Built outside the mods folder, so that only the case that copies the archive there gets to
    // open it.
    folder_mod(dir / "zipped_src", {{"mod.json", manifest("bad")}, {"mod_syms.bin", symbols}, {"mod_binary.bin", binary}});
    std::filesystem::create_directories(zipped.parent_path());
    // With -0 the files are stored uncompressed, so no entry can honestly be larger than the
    // archive.
    mods_test::run_in(dir / "zipped_src", "zip -q -X -0 '" + zipped.string() + "' mod.json mod_syms.bin mod_binary.bin");
    declare_entry_size(zipped, "mod_binary.bin", 60u << 20);
    struct Case {
        const char* name;
        // Runs after a working mod folder has been written and damages one thing in it, so the
        // damage is the only possible cause of the failure.
        std::function<void()> spoil;
        std::string detail;
    };
    const Case cases[] = {
        {"a binary over the cap", [&] { std::filesystem::resize_file(folder / "mod_binary.bin", cap + 1); },
         "Failed to parse mod symbol file:mod_binary.bin has " + std::to_string(cap + 1) +
             " bytes, over the limit of " + std::to_string(cap) + " bytes"},
        {"a symbol file that is a FIFO",
         [&] {
             // The name must be free before a FIFO can take it. Opening a FIFO to read waits for a
             // writer, so the load has to refuse it by its file type and not try to read it.
             std::filesystem::remove(folder / "mod_syms.bin");
             ASSERT_EQ(::mkfifo((folder / "mod_syms.bin").c_str(), 0600), 0);
         },
         "Failed to parse mod symbol file:mod_syms.bin is not a regular file"},
        {"a zipped binary declared larger than its archive",
         [&] {
             // The archive has the same id as the folder, so the folder is removed to leave one
             // mod called "bad".
             std::filesystem::remove_all(folder);
             std::filesystem::copy_file(zipped, mods() / "bad.nrm");
         },
         "Failed to parse mod symbol file:mod_binary.bin is damaged: its entry declares " + std::to_string(60u << 20) +
             " bytes, more than the whole archive of " + std::to_string(std::filesystem::file_size(zipped)) +
             " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mods());
        mod("bad", {{"mod_syms.bin", symbols}, {"mod_binary.bin", binary}});
        c.spoil();
        const std::vector<ModLoadFailure> failures = load();
        ASSERT_EQ(failures.size(), 1u) << describe(failures);
        EXPECT_EQ(failures[0].code, LoadFailure::CodeLoadFailed);
        EXPECT_EQ(failures[0].detail, c.detail);
        EXPECT_FALSE(context->mods_loaded());
        context->close_mods();
    }
}

TEST_F(ModLoad, AnUnknownGameIsRefusedAndASecondLoadChangesNothing) {
    game.mod_game_id = "nothing";
    std::vector<ModLoadFailure> failures = load();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, LoadFailure::InvalidGame);
    // No mod is at fault here, so the record carries the game's id in place of a mod's.
    EXPECT_EQ(failures[0].mod_id, "nothing");

    game.mod_game_id = "soccer";
    code_mod("a", {{{0x80100000, filled(4, 0)}}});
    ASSERT_TRUE(load().empty());
    testing::internal::CaptureStdout();
    // Loading again while loaded is not a failure: the list is empty and only the printed line
    // tells that nothing was done.
    EXPECT_TRUE(context->load_mods(game, "", rdram, recomp::mod_code_vaddr, used).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mods already loaded!\n");
    context->unload_mods();
    EXPECT_FALSE(context->mods_loaded());
    // Unloading keeps the mod opened, so its entry can still be found, but its code is gone.
    EXPECT_FALSE(entry("a").code_handle);
}

// A game function that a mod replaces: kept apart and large enough for the jump written over it.
__attribute__((noinline, aligned(64))) void game_function(uint8_t*, recomp_context* ctx) { ctx->r2 = 77; }
const recomp::FunctionEntry game_functions[] = {{game_function, 0x0, 0x40}};
const recomp::CodeSection game_sections[] = {{0x1000, 0x80000400, 0x40, game_functions, 1, nullptr, 0, 0}};

// Game functions whose MIPS code lies in the test ROM: "jr $ra; addiu $v0, $zero, N" at 0x1000
// (N 5), 0x1010 (N 6) and 0x1800 (N 7); the natives answer differently, so a call shows which
// code ran. One more is native only (no MIPS).
__attribute__((noinline, aligned(64))) void hooked_a(uint8_t*, recomp_context* ctx) { ctx->r2 = 50; }
__attribute__((noinline, aligned(64))) void hooked_b(uint8_t*, recomp_context* ctx) { ctx->r2 = 60; }
__attribute__((noinline, aligned(64))) void hooked_c(uint8_t*, recomp_context* ctx) { ctx->r2 = 70; }
__attribute__((noinline, aligned(64))) void native_only(uint8_t*, recomp_context* ctx) { ctx->r2 = 80; }
// A game function the base patches replaced: its native is the patch's, whose MIPS ("N" 9) lies
// in the patch image.
__attribute__((noinline, aligned(64))) void base_patched(uint8_t*, recomp_context* ctx) { ctx->r2 = 90; }
// Offsets count from the section's ROM address 0x1000 and from 0x80000400, so hooked_b is at
// 0x1010 and 0x80000410. native_only has size 0: there is no code to translate for it.
const recomp::FunctionEntry first_functions[] = {
    {hooked_a, 0x0, 8}, {hooked_b, 0x10, 8}, {native_only, 0x20, 0}, {base_patched, 0x30, 8}};
// The same native function as in the game's table above. This shared pointer is what ties the
// game's entry to the MIPS code in the patch image.
const recomp::FunctionEntry patch_functions[] = {{base_patched, 0x0, 8}};
const recomp::CodeSection patch_sections[] = {{0x0, 0x80900000, 0x10, patch_functions, 1, nullptr, 0, 0}};
// The cast is needed because 0xE0 does not fit a signed char and would be a narrowing error in the
// braces.
const char patch_code[] = {0x03, static_cast<char>(0xE0), 0x00, 0x08, 0x24, 0x02, 0x00, 0x09};
const recomp::FunctionEntry second_functions[] = {{hooked_c, 0x0, 8}};
const recomp::CodeSection hooked_sections[] = {{0x1000, 0x80000400, 0x40, first_functions, 4, nullptr, 0, 0},
                                               {0x1800, 0x80000800, 0x10, second_functions, 1, nullptr, 0, 1}};

class ModHooks : public ModLoad {
protected:
    void SetUp() override {
        ModLoad::SetUp();
        // The body at 0x1030 is what the game itself had for base_patched. It returns 4, so a
        // translation taken from the ROM instead of the patch image would show.
        const std::pair<uint32_t, uint8_t> bodies[] = {{0x1000, 5}, {0x1010, 6}, {0x1030, 4}, {0x1800, 7}};
        for (const auto& [at, n] : bodies) {
            const uint8_t words[] = {0x03, 0xE0, 0x00, 0x08, 0x24, 0x02, 0x00, n};
            std::memcpy(rom.data() + at, words, sizeof words);
        }
        // The base SetUp already handed over the ROM before these bodies were written, so it is
        // set again.
        recomp::set_rom(rom);
        recomp::register_overlays({{hooked_sections, 2, 2}, {nullptr, 0}});
        recomp::init_overlays();
    }
    void TearDown() override {
        // Closing the mods comes first, while the game's sections are still registered, and the
        // sections are removed afterwards.
        ModLoad::TearDown();
        recomp::register_overlays({});
        recomp::init_overlays();
    }
    static int32_t call(recomp_func_t* f) {
        // Starts from a fresh context on each call, so that no register value from an earlier call
        // can pass for a result.
        recomp_context ctx{};
        support::reset_test_context(ctx);
        // Through an opaque pointer: the compiler must not assume what the native function
        // clobbers, as its entry now jumps into generated code.
        recomp_func_t* volatile target = f;
        target(support::shared_rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }
    // Describes a hook that runs function 0 of the mod. `rom` is the address of the section that
    // holds the hooked function, and `vram` the function's own address.
    static Transmute::FunctionHook hook(uint32_t rom, uint32_t vram, bool at_return = false) {
        return {0, rom, vram, at_return ? Transmute::FunctionHook::at_return : 0u};
    }
};

TEST_F(ModHooks, HookedFunctionsRunTranslatedCopiesUntilUnloaded) {
    code_mod("a", {{{0x80100000, returns}}, 0, {"*"}, {hook(0x1000, 0x80000400)}});
    // hooked_a is hooked by both mods, and by b at its entry and its return, so one translated
    // copy has to serve three hooks. The hook functions only return and do not change the results.
    code_mod("b", {{{0x80100000, returns}}, 0, {"*"},
                   {hook(0x1000, 0x80000400), hook(0x1000, 0x80000400, true), hook(0x1000, 0x80000410),
                    hook(0x1800, 0x80000800, true)}});
    const std::vector<ModLoadFailure> failures = load();
    ASSERT_TRUE(failures.empty()) << describe(failures);
    // 5 is the number in the MIPS code and 50 the native's answer, so this shows that the call
    // reached the translated copy.
    EXPECT_EQ(call(hooked_a), 5);
    EXPECT_EQ(call(hooked_b), 6);
    EXPECT_EQ(call(hooked_c), 7);
    // Not hooked, so its native code still runs.
    EXPECT_EQ(call(native_only), 80);
    context->close_mods();
    EXPECT_EQ(call(hooked_a), 50);
    EXPECT_EQ(call(hooked_b), 60);
    EXPECT_EQ(call(hooked_c), 70);
}

// Each hook shifts the word at 0x80600000 left by 4 and adds its own number, so the word shows
// which hooks ran and in what order.
std::vector<uint8_t> marking_hook(uint8_t mark) {
    std::vector<uint8_t> code;
    // The last byte of the fourth word is the mark. A uint8_t added to the zero low half cannot
    // carry into the rest of the instruction.
    for (uint32_t word : {0x3C088060u, 0x8D090000u, 0x00094900u, 0x25290000u + mark, 0xAD090000u, 0x03E00008u, 0u}) {
        // Writes the highest byte first, the big-endian order in which the code binary holds its
        // words.
        for (int shift = 24; shift >= 0; shift -= 8) {
            code.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    // The seven words take 28 bytes; four more let the next hook function start at a multiple of
    // 16.
    code.resize(32);
    return code;
}

TEST_F(ModHooks, EntryHooksRunBeforeTheBodyAndReturnHooksAfter) {
    std::vector<uint8_t> code = marking_hook(1);
    const std::vector<uint8_t> second = marking_hook(2);
    code.insert(code.end(), second.begin(), second.end());
    // The return hook is listed before the entry hook, so running them in list order would give
    // the wrong mark.
    CodeSpec spec{{{0x80100000, code}}, 0, {"*"}, {hook(0x1000, 0x80000400, true), hook(0x1000, 0x80000400)}};
    // The return hook runs function 1, which marks 2, and the entry hook keeps function 0, which
    // marks 1.
    spec.hooks[0].func_index = 1;
    // Offsets and sizes of the two functions: 28 bytes of code each, the second one after the
    // padding.
    spec.functions = {{0, 28}, {32, 28}};
    code_mod("a", spec);
    const std::vector<ModLoadFailure> failures = load();
    ASSERT_TRUE(failures.empty()) << describe(failures);
    EXPECT_EQ(call(hooked_a), 5);
    // The word starts at 0. The entry hook makes it 0x1, and the return hook shifts that and adds
    // 2, which gives 0x12; the other order would give 0x21.
    EXPECT_EQ(recomp::load_u32(support::shared_rdram(), 0x80600000), 0x12u);
}

TEST_F(ModHooks, BasePatchedFunctionsAreTranslatedFromThePatchImage) {
    recomp::register_patches(patch_code, sizeof patch_code, patch_sections, 1);
    code_mod("a", {{{0x80100000, returns}}, 0, {"*"}, {hook(0x1000, 0x80000430), hook(0x1000, 0x80000430, true)}});
    const std::vector<ModLoadFailure> failures = load();
    ASSERT_TRUE(failures.empty()) << describe(failures);
    // 9 is in the patch image; 4 would mean the ROM's old body, and 90 the native one.
    EXPECT_EQ(call(base_patched), 9);
    EXPECT_EQ(call(hooked_a), 50); // not hooked, not redirected
    context->close_mods();
    EXPECT_EQ(call(base_patched), 90);
    // The patches are registered globally, so they are removed again for the tests that follow.
    recomp::register_patches(nullptr, 0, nullptr, 0);
}

TEST_F(ModHooks, UnhookablePlacesFailTheLoadNamingThem) {
    struct Case {
        Transmute::FunctionHook hook;
        size_t rom_size;
        std::string detail;
    } cases[] = {
        {hook(0x1000, 0x80000404), 0x2000, "Function to be hooked does not exist:section: 0x1000 func: 0x80000404"},
        {hook(0x1400, 0x80000400), 0x2000, "Function to be hooked does not exist:section: 0x1400 func: 0x80000400"},
        {hook(0x1000, 0x80000420), 0x2000, "Function is not hookable:section: 0x1000 func: 0x80000420"},
        {hook(0x1800, 0x80000800), 0x1804, "Function is not hookable:section: 0x1800 func: 0x80000800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        std::filesystem::remove_all(mods());
        // Hands over a shortened copy and leaves `rom` whole for the next case.
        recomp::set_rom(std::vector<uint8_t>(rom.begin(), rom.begin() + static_cast<std::ptrdiff_t>(c.rom_size)));
        // The first hook is a good one, so each case also shows that one bad place stops the hooks
        // that would have worked.
        code_mod("a", {{{0x80100000, returns}}, 0, {"*"}, {hook(0x1000, 0x80000410), c.hook}});
        const std::vector<ModLoadFailure> failures = load();
        ASSERT_EQ(failures.size(), 1u) << describe(failures);
        // The failure concerns a place in the game that several mods may hook, so it carries no
        // mod id.
        EXPECT_EQ(failures[0].mod_id, "");
        EXPECT_EQ(failures[0].code, LoadFailure::CodeLoadFailed);
        EXPECT_EQ(failures[0].detail, c.detail);
        EXPECT_FALSE(context->mods_loaded());
        // Nothing was redirected, not even the function that could be translated.
        EXPECT_EQ(call(hooked_b), 60);
        context->close_mods();
    }
}

TEST_F(ModLoad, ClosingOrUnloadingGivesReplacedFunctionsTheirCodeBack) {
    // ModLoad itself registers no game sections, so this test does it, and removes them again at
    // its end.
    recomp::register_overlays({{game_sections, 1, 1}, {nullptr, 0}});
    recomp::init_overlays();
    code_mod("a", {{{0x80100000, returns}}, 0, {"*"}, {}, {{0, 0x1000, 0x80000400, 0}}});
    std::array<uint8_t, 16> original;
    std::memcpy(original.data(), reinterpret_cast<const void*>(game_function), original.size());
    // Linking overwrites the start of the native function, so the test watches the function's own
    // bytes.
    auto entry_bytes = [] {
        std::array<uint8_t, 16> now;
        std::memcpy(now.data(), reinterpret_cast<const void*>(game_function), now.size());
        return now;
    };
    // The first run undoes the load by unloading and the second by closing. The second load also
    // shows that the first one was undone completely enough to be repeated.
    for (int run = 0; run < 2; ++run) {
        const std::vector<ModLoadFailure> failures = load();
        ASSERT_TRUE(failures.empty()) << describe(failures);
        EXPECT_EQ(output, "Loading mod a\n"); // a second run loads again
        EXPECT_NE(entry_bytes(), original);
        // The mod's only function is at the start of its section, which is placed at 0x81000000.
        ASSERT_NE(recomp::find_function(0x81000000), nullptr);
        if (run == 0) {
            context->unload_mods();
        } else {
            context->close_mods();
        }
        EXPECT_EQ(entry_bytes(), original);
        // The lookup must forget the address as well, or a call through it would go to code that
        // is no longer there.
        EXPECT_EQ(recomp::find_function(0x81000000), nullptr);
    }
    recomp::register_overlays({});
    recomp::init_overlays();
}

} // namespace
