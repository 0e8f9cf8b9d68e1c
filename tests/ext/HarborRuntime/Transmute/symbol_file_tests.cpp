#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Transmute/symbol_file.hpp"

namespace Transmute {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes load(const char* name) {
    std::ifstream in(std::string(TRANSMUTE_FIXTURE_DIR "/") + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The host as the fixture mod sees it: one code section at ROM 0x1000, index 7.
const SectionVromMap kHostSections = {{0x1000, 7}};

struct ReadResult {
    SymbolFileResult result;
    std::string output;
};

ReadResult read(const Bytes& syms, const Bytes& binary, Context& ctx) {
    testing::internal::CaptureStdout();
    SymbolFileResult r = read_mod_symbol_file(syms.empty() ? nullptr : syms.data(), syms.size(), binary.data(),
                                              binary.size(), kHostSections, ctx);
    return {r, testing::internal::GetCapturedStdout()};
}

bool context_is_empty(const Context& ctx) {
    return ctx.sections.empty() && ctx.functions.empty() && ctx.functions_by_vram.empty() &&
           ctx.dependency_names.empty() && ctx.imports.empty() && ctx.dependency_events.empty() &&
           ctx.replacements.empty() && ctx.exports.empty() && ctx.callbacks.empty() && ctx.events.empty() &&
           ctx.hooks.empty();
}

uint32_t be_word(const Bytes& binary, size_t offset) {
    return uint32_t(binary[offset]) << 24 | uint32_t(binary[offset + 1]) << 16 | uint32_t(binary[offset + 2]) << 8 |
           binary[offset + 3];
}

uint32_t as_big_endian(uint32_t stored) {
    uint8_t b[4];
    std::memcpy(b, &stored, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

TEST(ModSymbolFile, ReadsAModBuiltFromAssembledCode) {
    Bytes syms = load("mod_syms.bin"), binary = load("mod_binary.bin");
    ASSERT_FALSE(syms.empty());
    Context ctx;
    ReadResult r = read(syms, binary, ctx);
    ASSERT_EQ(r.result, SymbolFileResult::Ok) << r.output;
    EXPECT_EQ(r.output, "");

    ASSERT_EQ(ctx.sections.size(), 2u);
    EXPECT_EQ(ctx.sections[0].name, "mod_section_0");
    EXPECT_EQ(ctx.sections[1].name, "mod_section_1");
    EXPECT_TRUE(ctx.sections[1].relocatable);
    EXPECT_EQ(ctx.sections[0].ram_addr, 0x80000000u);
    EXPECT_EQ(ctx.sections[1].ram_addr, 0x80001000u);

    ASSERT_EQ(ctx.functions.size(), 3u);
    const uint32_t vrams[] = {0x80000000, 0x8000003c, 0x80000044};
    const size_t lengths[] = {15, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        const Function& f = ctx.functions[i];
        EXPECT_EQ(f.vram, vrams[i]);
        EXPECT_EQ(f.section_index, 0u);
        ASSERT_EQ(f.words.size(), lengths[i]);
        for (size_t w = 0; w < f.words.size(); ++w)
            EXPECT_EQ(as_big_endian(f.words[w]), be_word(binary, f.rom + 4 * w));
        EXPECT_EQ(ctx.functions_by_vram.at(f.vram), std::vector<uint64_t>{i});
    }
    EXPECT_EQ(as_big_endian(ctx.functions[0].words[0]), 0x27bdffe8u); // addiu sp,sp,-24
    EXPECT_EQ(ctx.functions[0].name, "mod_main");
    EXPECT_EQ(ctx.functions[1].name, "");
    EXPECT_EQ(ctx.functions[2].name, "callback_fn");
    EXPECT_EQ(ctx.exports, (std::vector<uint64_t>{0, 2}));

    // jal helper, jal dep_func, jal host_func, lui/addiu of counter, jal on_ready, and the
    // callback's hi/lo pair into the table.
    const std::vector<Reloc>& relocs = ctx.sections[0].relocs;
    ASSERT_EQ(relocs.size(), 8u);
    auto expect_reloc = [](const Reloc& r, uint32_t address, uint8_t type, uint16_t target, uint32_t offset,
                           uint32_t symbol, bool reference) {
        EXPECT_EQ(r.address, address);
        EXPECT_EQ(r.type, type);
        EXPECT_EQ(r.target_section, target);
        EXPECT_EQ(r.target_section_offset, offset);
        EXPECT_EQ(r.symbol_index, symbol);
        EXPECT_EQ(r.is_reference, reference);
    };
    expect_reloc(relocs[0], 0x80000008, 4, 0, 0x3c, 0, false);
    expect_reloc(relocs[1], 0x80000010, 4, section_index_import, 0, 0, true);
    expect_reloc(relocs[2], 0x80000018, 4, 7, 0x40, 0, true);
    expect_reloc(relocs[3], 0x80000020, 5, 1, 0, 0, false);
    expect_reloc(relocs[4], 0x80000024, 6, 1, 0, 0, false);
    expect_reloc(relocs[5], 0x80000028, 4, section_index_event, 0, 0, true);
    expect_reloc(relocs[6], 0x80000044, 5, 1, 8, 0, false);
    ASSERT_EQ(ctx.sections[1].relocs.size(), 2u);
    expect_reloc(ctx.sections[1].relocs[1], 0x80001008, 2, 0, 0x3c, 0, false);

    EXPECT_EQ(ctx.dependency_names, (std::vector<std::string>{"core_mod", "*"}));
    ASSERT_EQ(ctx.imports.size(), 1u);
    EXPECT_EQ(ctx.imports[0].name, "dep_func");
    ASSERT_EQ(ctx.dependency_events.size(), 1u);
    EXPECT_EQ(ctx.dependency_events[0].event_name, "core_started");
    ASSERT_EQ(ctx.callbacks.size(), 1u);
    EXPECT_EQ(ctx.callbacks[0].function_index, 2u);
    ASSERT_EQ(ctx.events.size(), 1u);
    EXPECT_EQ(ctx.events[0].name, "on_ready");
    ASSERT_EQ(ctx.replacements.size(), 1u);
    EXPECT_EQ(ctx.replacements[0].func_index, 1u);
    EXPECT_EQ(ctx.replacements[0].original_vram, 0x80001234u);
    ASSERT_EQ(ctx.hooks.size(), 1u);
    EXPECT_EQ(ctx.hooks[0].flags, FunctionHook::at_return);
}

// What the writer writes, compared field by field.
void expect_same_written_content(const Context& a, const Context& b) {
    ASSERT_EQ(a.sections.size(), b.sections.size());
    for (size_t i = 0; i < a.sections.size(); ++i) {
        const Section &x = a.sections[i], &y = b.sections[i];
        EXPECT_EQ(std::tie(x.rom_addr, x.ram_addr, x.size, x.bss_size, x.fixed_address, x.globally_loaded),
                  std::tie(y.rom_addr, y.ram_addr, y.size, y.bss_size, y.fixed_address, y.globally_loaded));
        ASSERT_EQ(x.relocs.size(), y.relocs.size());
        for (size_t k = 0; k < x.relocs.size(); ++k) {
            const Reloc &r = x.relocs[k], &s = y.relocs[k];
            EXPECT_EQ(
                std::tie(r.address, r.type, r.target_section, r.target_section_offset, r.symbol_index, r.is_reference),
                std::tie(s.address, s.type, s.target_section, s.target_section_offset, s.symbol_index, s.is_reference));
        }
    }
    ASSERT_EQ(a.functions.size(), b.functions.size());
    for (size_t i = 0; i < a.functions.size(); ++i) {
        EXPECT_EQ(a.functions[i].vram, b.functions[i].vram);
        EXPECT_EQ(a.functions[i].rom, b.functions[i].rom);
        EXPECT_EQ(a.functions[i].words, b.functions[i].words);
        EXPECT_EQ(a.functions[i].name, b.functions[i].name);
    }
    EXPECT_EQ(a.dependency_names, b.dependency_names);
    EXPECT_EQ(a.exports, b.exports);
    ASSERT_EQ(a.imports.size(), b.imports.size());
    ASSERT_EQ(a.callbacks.size(), b.callbacks.size());
    ASSERT_EQ(a.events.size(), b.events.size());
    ASSERT_EQ(a.dependency_events.size(), b.dependency_events.size());
    ASSERT_EQ(a.replacements.size(), b.replacements.size());
    ASSERT_EQ(a.hooks.size(), b.hooks.size());
    for (size_t i = 0; i < a.replacements.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.replacements[i], &b.replacements[i], sizeof(FunctionReplacement)), 0);
    for (size_t i = 0; i < a.hooks.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.hooks[i], &b.hooks[i], sizeof(FunctionHook)), 0);
}

TEST(ModSymbolFile, WritesBackWhatItReadOnceTheFunctionsAreListed) {
    Bytes syms = load("mod_syms.bin"), binary = load("mod_binary.bin");
    Context ctx;
    ASSERT_EQ(read(syms, binary, ctx).result, SymbolFileResult::Ok);

    // The host map sends ROM 0x1000 to index 7; the writer names it back through the context's
    // reference sections.
    ctx.reference_sections.resize(8, ReferenceSection{0, 0, 0, false});
    ctx.reference_sections[7].rom_addr = 0x1000;

    // Straight from the reader no section lists its functions, so none are written; the
    // replacement (checked first) and the exports then name functions the file does not have.
    Bytes bare = write_mod_symbol_file(ctx);
    Context bare_ctx;
    ReadResult bare_read = read(bare, binary, bare_ctx);
    EXPECT_EQ(bare_read.result, SymbolFileResult::Corrupt);
    EXPECT_EQ(bare_read.output, "Replacement 0 uses function 1, but only 0 functions were specified\n");

    ctx.section_functions.resize(ctx.sections.size());
    for (size_t i = 0; i < ctx.functions.size(); ++i)
        ctx.section_functions[ctx.functions[i].section_index].push_back(i);
    Bytes written = write_mod_symbol_file(ctx);
    // The fixture generator lays the file out the way the writer does.
    EXPECT_EQ(written, syms);

    Context again;
    ASSERT_EQ(read(written, binary, again).result, SymbolFileResult::Ok);
    expect_same_written_content(ctx, again);
}

TEST(ModSymbolFile, WriterRefusesAbsoluteTargets) {
    Context ctx;
    ctx.sections.resize(1);
    ctx.sections[0].relocs.push_back({0, 0, 0, section_index_absolute, 5, true});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(write_mod_symbol_file(ctx).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Internal error: reloc 0 in section 0 references an absolute symbol and should have "
              "been relocated already. Please report this issue.\n");
}

// A symbol file assembled word by word.
struct File {
    Bytes bytes;
    File& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    File& words(std::initializer_list<uint32_t> vs) {
        for (uint32_t v : vs)
            u32(v);
        return *this;
    }
    File& text(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

// Counts in header order: sections, dependencies, imports, dependency events, replacements,
// exports, callbacks, events, hooks, string data size.
File header(std::array<uint32_t, 10> counts) {
    File f;
    f.text("TMUTSYMS").u32(1);
    for (uint32_t c : counts)
        f.u32(c);
    return f;
}

// One section at ROM 0 / RAM 0x80000000 with a function of `size` bytes at offset 0.
File& section(File& f, uint32_t flags, uint32_t num_relocs = 0, uint32_t func_size = 8) {
    return f.words({flags, 0, 0x80000000, func_size, 0, 1, num_relocs, 0, func_size});
}

struct CorruptionCase {
    const char* name;
    std::function<Bytes()> file;
    SymbolFileResult result;
    std::string output;
    size_t binary_size = 16;
};

const Bytes kCode(16, 0);

// `count` empty sections (flags 0, no functions, no relocations).
Bytes many_sections(uint32_t count) {
    Bytes b = header({count}).bytes;
    b.resize(b.size() + size_t(count) * 28, 0);
    return b;
}

std::vector<CorruptionCase> corruption_cases() {
    using R = SymbolFileResult;
    return {
        {"empty file with every count 0", [] { return header({}).bytes; }, R::Ok, ""},
        {"one trailing byte", [] { return header({}).text("x").bytes; }, R::Corrupt, ""},
        {"no file", [] { return Bytes{}; }, R::NotSymbolFile, ""},
        {"11 bytes",
         [] {
             Bytes b = header({}).bytes;
             b.resize(11);
             return b;
         },
         R::NotSymbolFile, ""},
        {"other magic",
         [] {
             Bytes b = header({}).bytes;
             b[0] = 'X';
             return b;
         },
         R::NotSymbolFile, ""},
        {"version 2",
         [] {
             Bytes b = header({}).bytes;
             b[8] = 2;
             return b;
         },
         R::UnknownVersion, ""},
        {"header cut at 51 bytes",
         [] {
             Bytes b = header({}).bytes;
             b.pop_back();
             return b;
         },
         R::Corrupt, ""},
        {"string data size 6",
         [] {
             return header({0, 0, 0, 0, 0, 0, 0, 0, 0, 6}).text("abcdef").bytes;
         },
         R::Corrupt, "String data size of 6 is not a multiple of 4\n"},
        {"string data longer than the file",
         [] {
             return header({0, 0, 0, 0, 0, 0, 0, 0, 0, 8}).bytes;
         },
         R::Corrupt, ""},
        {"fixed address without global load",
         [] {
             File f = header({1});
             return section(f, 1).bytes;
         },
         R::Corrupt, "Fixed address sections that aren't globally loaded aren't currently supported\n"},
        {"global load without fixed address",
         [] {
             File f = header({1});
             return section(f, 2).bytes;
         },
         R::Corrupt, "A globally loaded section must have a fixed address\n"},
        {"fixed and globally loaded",
         [] {
             File f = header({1});
             return section(f, 3).bytes;
         },
         R::Ok, ""},
        {"function ends at the end of the binary",
         [] {
             File f = header({1});
             return section(f, 0, 0, 16).bytes;
         },
         R::Ok, ""},
        {"function one word past the binary",
         [] {
             File f = header({1});
             return section(f, 0, 0, 20).bytes;
         },
         R::FunctionOutsideBinary, ""},
        {"binary one byte short",
         [] {
             File f = header({1});
             return section(f, 0, 0, 16).bytes;
         },
         R::FunctionOutsideBinary, "", 15},
        {"function size not a multiple of 4",
         [] {
             File f = header({1});
             return section(f, 0, 0, 6).bytes;
         },
         R::Corrupt, "Function 0 in section 0 size is not a multiple of 4\n"},
        {"function offset not a multiple of 4",
         [] {
             return header({1}).words({0, 2, 0x80000000, 8, 0, 1, 0, 0, 4}).bytes;
         },
         R::Corrupt, "Function 0 in section 0 file offset is not a multiple of 4\n"},
        {"section header cut short",
         [] {
             return header({1}).words({0, 0, 0}).bytes;
         },
         R::Corrupt, ""},
        {"function table cut short",
         [] {
             return header({1}).words({0, 0, 0, 8, 0, 3, 0, 0, 8}).bytes;
         },
         R::Corrupt, "Failed to read funcs (count: 3)\n"},
        {"relocation table cut short",
         [] {
             File f = header({1});
             return section(f, 0, 1).bytes;
         },
         R::Corrupt, "Failed to read relocs (count: 1)\n"},
        {"local target beyond the sections",
         [] {
             File f = header({2});
             section(f, 0, 1).words({0, 4, 0, 0x80000002});
             return section(f, 0).bytes;
         },
         R::Corrupt, "Reloc 0 in section 0 references local section 2, but only 2 exist\n"},
        {"target 0xFFFFFFFF is local section 65535",
         [] {
             File f = header({2});
             section(f, 0, 1).words({0, 4, 0, 0xFFFFFFFF});
             return section(f, 0).bytes;
         },
         R::Corrupt, "Reloc 0 in section 0 references local section 65535, but only 2 exist\n"},
        {"local target in a later section",
         [] {
             File f = header({2});
             section(f, 0, 1).words({0, 4, 0, 0x80000001});
             return section(f, 0).bytes;
         },
         R::Ok, ""},
        {"unknown host section",
         [] {
             File f = header({1});
             return section(f, 0, 1).words({0, 5, 0, 0x2000}).bytes;
         },
         R::Corrupt,
         "Reloc 0 in section 0 has a target section vrom (00002000) that doesn't match any original section\n"},
        {"name start plus size wraps",
         [] {
             return header({0, 1, 0, 0, 0, 0, 0, 0, 0, 4}).text("core").words({0, 0xFFFFFFFF, 2}).bytes;
         },
         R::Corrupt,
         "Dependency 0 has a name start of 4294967295 and size of 2, which extend beyond the string data's total size "
         "of 4\n"},
        {"dependency listed twice counts once",
         [] {
             return header({0, 2, 1, 0, 0, 0, 0, 0, 0, 4}).text("core").words({0, 0, 4, 0, 0, 4, 0, 4, 1}).bytes;
         },
         R::Corrupt, "Import 0 belongs to dependency 1, but only 1 dependencies were specified\n"},
        {"dependency event of an unknown dependency is skipped",
         [] {
             return header({0, 1, 0, 1, 0, 0, 0, 0, 0, 4}).text("core").words({0, 0, 4, 0, 4, 3}).bytes;
         },
         R::Ok, ""},
        {"export of a missing function",
         [] {
             File f = header({1, 0, 0, 0, 0, 1, 0, 0, 0, 4}).text("name");
             return section(f, 0).words({1, 0, 4}).bytes;
         },
         R::Corrupt, "Export 0 has a function index of 1, but the symbol file only has 1 functions\n"},
        {"function exported twice",
         [] {
             File f = header({1, 0, 0, 0, 0, 2, 0, 0, 0, 4}).text("a_bc");
             return section(f, 0).words({0, 0, 1, 0, 1, 3}).bytes;
         },
         R::Corrupt, "Function 0 is exported twice (a and _bc)\n"},
        {"second export after an empty name",
         [] {
             File f = header({1, 0, 0, 0, 0, 2, 0, 0, 0, 4}).text("abcd");
             return section(f, 0).words({0, 0, 0, 0, 0, 4}).bytes;
         },
         R::Ok, ""},
        {"callback of a missing dependency event",
         [] {
             File f = header({1, 0, 0, 0, 0, 0, 1});
             return section(f, 0).words({0, 0}).bytes;
         },
         R::Corrupt, "Callback 0 is connected to dependency event 0, but only 0 dependency events were specified\n"},
        {"callback of a missing function",
         [] {
             File f = header({1, 1, 0, 1, 0, 0, 1, 0, 0, 4}).text("core");
             return section(f, 0).words({0, 0, 4, 0, 4, 0, 0, 5}).bytes;
         },
         R::Corrupt, "Callback 0 uses function 5, but only 1 functions were specified\n"},
        {"events table cut short",
         [] {
             return header({0, 0, 0, 0, 0, 0, 0, 2}).words({0, 0}).bytes;
         },
         R::Corrupt, "Failed to read events (count: 2)\n"},
        // Mended: counts that the remaining bytes cannot hold size nothing and fail at their table.
        {"billions of replacements in 52 bytes",
         [] {
             return header({0, 0, 0, 0, 0xFFFFFFFF}).bytes;
         },
         R::Corrupt, "Failed to read replacements (count: 4294967295)\n"},
        {"billions of exports in 52 bytes",
         [] {
             return header({0, 0, 0, 0, 0, 0xFFFFFFFF}).bytes;
         },
         R::Corrupt, "Failed to read exports (count: 4294967295)\n"},
        {"billions of sections in 52 bytes",
         [] {
             return header({0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF}).bytes;
         },
         R::Corrupt, "Symbol file lists 4294967295 sections, but at most 65500 are supported\n"},
        // Mended: neither the reader nor the body parser sizes a function before it is known to lie
        // within the binary.
        {"4 GiB function in a small binary",
         [] {
             File f = header({1});
             return section(f, 0, 0, 0xFFFFFFFC).bytes;
         },
         R::FunctionOutsideBinary, ""},
        {"function offset wraps past 4 GiB",
         [] {
             return header({1}).words({0, 0xFFFFFFF0, 0x80000000, 8, 0, 1, 0, 0x20, 8}).bytes;
         },
         R::Corrupt, "Function 0 in section 0 file offset is beyond 4 GiB\n"},
        // Mended: section indices are 16-bit with the top reserved, so no more sections than that.
        {"every real section index used", [] { return many_sections(0xFFDC); }, R::Ok, ""},
        {"more sections than real indices", [] { return many_sections(0xFFDD); }, R::Corrupt,
         "Symbol file lists 65501 sections, but at most 65500 are supported\n"},
        {"replacement of a missing function",
         [] {
             File f = header({1, 0, 0, 0, 1});
             return section(f, 0).words({1, 0x1000, 0x80001000, 0}).bytes;
         },
         R::Corrupt, "Replacement 0 uses function 1, but only 1 functions were specified\n"},
        // Mended: overlapping functions may cover the binary four times over, no more.
        {"four functions over the whole binary",
         [] {
             return header({1}).words({0, 0, 0x80000000, 16, 0, 4, 0, 0, 16, 0, 16, 0, 16, 0, 16}).bytes;
         },
         R::Ok, ""},
        {"five functions over the whole binary",
         [] {
             return header({1}).words({0, 0, 0x80000000, 16, 0, 5, 0, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16}).bytes;
         },
         R::Corrupt, "Functions cover 80 bytes, more than 4 times the code binary's 16 bytes\n"},
        // Mended: event and import relocations name an entry of their table.
        {"relocation of a missing import",
         [] {
             File f = header({1});
             return section(f, 0, 1).words({0, 4, 0, 0xFFFFFFFE}).bytes;
         },
         R::Corrupt, "Reloc 0 in section 0 references import 0, but only 0 exist\n"},
        {"relocation of a missing event",
         [] {
             File f = header({1, 0, 0, 0, 0, 0, 0, 1, 0, 4}).text("tick");
             return section(f, 0, 1).words({0, 4, 1, 0xFFFFFFFD, 0, 4}).bytes;
         },
         R::Corrupt, "Reloc 0 in section 0 references event 1, but only 1 exist\n"},
        {"relocation of an event",
         [] {
             File f = header({1, 0, 0, 0, 0, 0, 0, 1, 0, 4}).text("tick");
             return section(f, 0, 1).words({0, 4, 0, 0xFFFFFFFD, 0, 4}).bytes;
         },
         R::Ok, ""},
        {"hook of a missing function",
         [] {
             File f = header({1, 0, 0, 0, 0, 0, 0, 0, 1});
             return section(f, 0).words({9, 0x1000, 0x80001000, 1}).bytes;
         },
         R::Corrupt, "Hook 0 uses function 9, but only 1 functions were specified\n"},
    };
}

// Every field the writer lays out, including the string padding, both section flags, the bss
// size and the reduction of replacement and hook flags to bit 0.
TEST(ModSymbolFile, WriterLaysOutEveryFieldLittleEndian) {
    Context ctx;
    Section& s = ctx.sections.emplace_back();
    s.rom_addr = 0x10;
    s.ram_addr = 0x80000000;
    s.size = 8;
    s.bss_size = 0x20;
    s.fixed_address = s.globally_loaded = true;
    s.relocs = {{0x80000004, 8, 0, 0, 6, false},
                {0x80000000, 0x40, 0, 0, 5, true},
                {0x80000008, 0, 0, section_index_import, 4, true},
                {0x8000000C, 0, 0, section_index_event, 2, true}};
    ctx.reference_sections.push_back({0x1234, 0, 0, false});
    ctx.functions.push_back({0x80000004, 0x14, {0}, "f", 0, false, {}, {}});
    ctx.section_functions = {{0}};
    ctx.exports = {0};
    ctx.add_dependency("ab");
    ctx.add_import("xyz", 0);
    uint64_t event_index;
    ASSERT_TRUE(ctx.add_dependency_event("e", 0, event_index));
    ctx.add_event("ev");
    ctx.add_callback(0, 0);
    ctx.replacements.push_back({0, 0x1234, 0x80001000, 0xFF});
    ctx.hooks.push_back({0, 0x1234, 0x80002000, 6});

    File expected = header({1, 1, 1, 1, 1, 1, 1, 1, 1, 12});
    expected.text("abxyzefev")
        .text(std::string_view("\0\0\0", 3))
        .words({3, 0x10, 0x80000000, 8, 0x20, 1, 4})
        .words({4, 4})
        .words({4, 6, 8, 0x80000000, 0, 5, 0x40, 0x1234, 8, 4, 0, 0xFFFFFFFE, 0xC, 2, 0, 0xFFFFFFFD})
        .words({0, 0, 2})
        .words({2, 3, 0})
        .words({5, 1, 0})
        .words({0, 0x1234, 0x80001000, 1})
        .words({0, 6, 1})
        .words({0, 0})
        .words({7, 2})
        .words({0, 0x1234, 0x80002000, 0});
    Bytes written = write_mod_symbol_file(ctx);
    EXPECT_EQ(written, expected.bytes);

    Context again;
    testing::internal::CaptureStdout();
    const Bytes code(0x18, 0); // the function's word ends the binary
    SymbolFileResult r =
        read_mod_symbol_file(written.data(), written.size(), code.data(), code.size(), {{0x1234, 0}}, again);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(r, SymbolFileResult::Ok);
    EXPECT_TRUE(again.sections[0].fixed_address && again.sections[0].globally_loaded);
    EXPECT_EQ(again.sections[0].bss_size, 0x20u);
    EXPECT_EQ(again.functions[0].rom, 0x14u);
    EXPECT_EQ(again.replacements[0].flags, FunctionReplacement::forced);
    EXPECT_EQ(again.hooks[0].flags, 0u);
}

TEST(ModSymbolFile, EveryMalformedFileGivesItsCodeAndLeavesTheContextEmpty) {
    for (const CorruptionCase& c : corruption_cases()) {
        SCOPED_TRACE(c.name);
        Context ctx;
        ctx.dependency_names.push_back("left over");
        Bytes binary(kCode.begin(), kCode.begin() + c.binary_size);
        const Bytes file = c.file();
        ReadResult r = read(file, binary, ctx);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.output, c.output);
        if (r.result != SymbolFileResult::Ok) {
            EXPECT_TRUE(context_is_empty(ctx));
        }
        // The body parser alone (as after the header checks) agrees, bounded by the same binary.
        if (c.result != SymbolFileResult::NotSymbolFile && c.result != SymbolFileResult::UnknownVersion) {
            Context body;
            testing::internal::CaptureStdout();
            EXPECT_EQ(parse_symbol_file_body(file.data(), file.size(), binary.size(), kHostSections, body),
                      c.result == SymbolFileResult::Ok);
            testing::internal::GetCapturedStdout();
        }
    }
}

} // namespace
} // namespace Transmute

namespace Transmute {
namespace {

// Every cut of a real file fails cleanly, and scrambled words never read outside the file.
TEST(ModSymbolFile, TruncatedOrScrambledFilesNeverReadOutOfBounds) {
    Bytes syms = load("mod_syms.bin"), binary = load("mod_binary.bin");
    for (size_t size = 0; size < syms.size(); ++size) {
        Bytes cut(syms.begin(), syms.begin() + size);
        Context ctx;
        ReadResult r = read(cut, binary, ctx);
        EXPECT_NE(r.result, SymbolFileResult::Ok) << size;
        EXPECT_TRUE(context_is_empty(ctx)) << size;
    }
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        Bytes scrambled = syms;
        size_t word = 3 + next() % (scrambled.size() / 4 - 3);
        uint32_t value = next() % 4 == 0 ? 0xFFFFFFFFu - next() % 16 : next();
        std::memcpy(&scrambled[word * 4], &value, 4);
        Context ctx;
        ReadResult r = read(scrambled, binary, ctx);
        if (r.result != SymbolFileResult::Ok) {
            EXPECT_TRUE(context_is_empty(ctx));
        }
    }
}

} // namespace
} // namespace Transmute
