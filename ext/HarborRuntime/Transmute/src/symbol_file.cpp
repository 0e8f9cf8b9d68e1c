#include "Transmute/symbol_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "byte_io/byte_reader.hpp"

namespace Transmute {
namespace {

using vlm::ByteReader;

constexpr char kMagic[8] = {'T', 'M', 'U', 'T', 'S', 'Y', 'M', 'S'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 52;
constexpr uint32_t kTargetEvent = 0xFFFFFFFD;
constexpr uint32_t kTargetImport = 0xFFFFFFFE;
constexpr uint32_t kTargetLocal = 0x80000000;

struct Header {
    uint32_t num_sections, num_dependencies, num_imports, num_dependency_events, num_replacements, num_exports,
        num_callbacks, num_events, num_hooks, string_data_size;
};

// Record sizes of the file's tables.
constexpr uint64_t kSectionHeaderSize = 28, kFuncEntrySize = 8, kRelocEntrySize = 16, kDependencySize = 12,
                   kImportSize = 12, kDependencyEventSize = 12, kReplacementSize = 16, kExportSize = 12,
                   kCallbackSize = 8, kEventSize = 8, kHookSize = 16;

// A count from the header sizes nothing until the bytes it needs are known to be there; a
// reservation is therefore capped by what the rest of the file could hold.
size_t capped(uint32_t count, const ByteReader& reader, uint64_t record_size) {
    return static_cast<size_t>(std::min<uint64_t>(count, reader.remaining() / record_size));
}

class BodyParser {
public:
    BodyParser(const uint8_t* data, size_t size, const SectionVromMap& map, Context& ctx,
               std::vector<uint32_t>& word_counts)
        : reader_(data, size), map_(map), ctx_(ctx), word_counts_(word_counts) {}

    bool parse() {
        if (reader_.remaining() < kHeaderSize)
            return false;
        reader_.skip(12);
        uint32_t* fields[] = {&h_.num_sections,     &h_.num_dependencies, &h_.num_imports,   &h_.num_dependency_events,
                              &h_.num_replacements, &h_.num_exports,      &h_.num_callbacks, &h_.num_events,
                              &h_.num_hooks,        &h_.string_data_size};
        for (uint32_t* f : fields)
            *f = reader_.u32_le();
        if (h_.string_data_size % 4 != 0) {
            std::printf("String data size of %zu is not a multiple of 4\n", size_t(h_.string_data_size));
            return false;
        }
        if (!reader_.has(h_.string_data_size))
            return false;
        strings_ = reader_.text(h_.string_data_size);
        // Section indices are 16-bit and the top of that range names no section, so a larger count
        // would wrap function section indices and let local targets alias the reserved ones.
        if (h_.num_sections > section_index_first_reserved) {
            std::printf("Symbol file lists %u sections, but at most %u are supported\n", h_.num_sections,
                        unsigned(section_index_first_reserved));
            return false;
        }

        ctx_.sections.reserve(capped(h_.num_sections, reader_, kSectionHeaderSize));
        ctx_.dependency_names.reserve(capped(h_.num_dependencies, reader_, kDependencySize));
        ctx_.dependencies_by_name.reserve(capped(h_.num_dependencies, reader_, kDependencySize));
        ctx_.imports.reserve(capped(h_.num_imports, reader_, kImportSize));
        ctx_.dependency_events.reserve(capped(h_.num_dependency_events, reader_, kDependencyEventSize));
        ctx_.callbacks.reserve(capped(h_.num_callbacks, reader_, kCallbackSize));
        ctx_.events.reserve(capped(h_.num_events, reader_, kEventSize));
        ctx_.replacements.reserve(capped(h_.num_replacements, reader_, kReplacementSize));
        ctx_.exports.reserve(capped(h_.num_exports, reader_, kExportSize));
        ctx_.hooks.reserve(capped(h_.num_hooks, reader_, kHookSize));

        for (uint32_t i = 0; i < h_.num_sections; ++i)
            if (!parse_section(i))
                return false;
        return parse_dependencies() && parse_imports() && parse_dependency_events() && parse_replacements() &&
               parse_exports() && parse_callbacks() && parse_events() && parse_hooks() && reader_.at_end();
    }

private:
    bool name_at(const char* what, size_t index, uint32_t start, uint32_t size, std::string& out) {
        if (uint64_t(start) + size > strings_.size()) {
            std::printf(
                "%s %zu has a name start of %u and size of %u, which extend beyond the string "
                "data's total size of %zu\n",
                what, index, start, size, strings_.size());
            return false;
        }
        out.assign(strings_, start, size);
        return true;
    }

    bool function_index_valid(const char* what, size_t index, uint32_t func_index) {
        if (func_index < ctx_.functions.size())
            return true;
        std::printf("%s %zu uses function %u, but only %zu functions were specified\n", what, index, func_index,
                    ctx_.functions.size());
        return false;
    }

    bool parse_section(uint32_t i) {
        if (!reader_.has(kSectionHeaderSize))
            return false;
        uint32_t flags = reader_.u32_le();
        Section& s = ctx_.sections.emplace_back();
        s.rom_addr = reader_.u32_le();
        s.ram_addr = reader_.u32_le();
        s.size = reader_.u32_le();
        s.bss_size = reader_.u32_le();
        uint32_t num_funcs = reader_.u32_le();
        uint32_t num_relocs = reader_.u32_le();
        s.name = "mod_section_" + std::to_string(i);
        s.relocatable = true;
        s.fixed_address = flags & 1;
        s.globally_loaded = flags & 2;
        if (s.fixed_address && !s.globally_loaded) {
            std::printf("Fixed address sections that aren't globally loaded aren't currently supported\n");
            return false;
        }
        if (s.globally_loaded && !s.fixed_address) {
            std::printf("A globally loaded section must have a fixed address\n");
            return false;
        }
        if (!reader_.has(num_funcs, kFuncEntrySize)) {
            std::printf("Failed to read funcs (count: %d)\n", static_cast<int>(num_funcs));
            return false;
        }
        if (!reader_.has(uint64_t(num_funcs) * kFuncEntrySize + uint64_t(num_relocs) * kRelocEntrySize)) {
            std::printf("Failed to read relocs (count: %d)\n", static_cast<int>(num_relocs));
            return false;
        }
        // The file holds every entry counted, so the lists can take them all at once.
        ctx_.functions.reserve(ctx_.functions.size() + num_funcs);
        word_counts_.reserve(word_counts_.size() + num_funcs);
        ctx_.functions_by_vram.reserve(ctx_.functions_by_vram.size() + num_funcs);
        for (uint32_t j = 0; j < num_funcs; ++j) {
            uint32_t offset = reader_.u32_le();
            uint32_t size = reader_.u32_le();
            uint64_t rom = uint64_t(s.rom_addr) + offset;
            if (rom > UINT32_MAX) {
                std::printf("Function %zu in section %zu file offset is beyond 4 GiB\n", size_t(j), size_t(i));
                return false;
            }
            if (rom % 4 != 0) {
                std::printf("Function %zu in section %zu file offset is not a multiple of 4\n", size_t(j), size_t(i));
                return false;
            }
            if (size % 4 != 0) {
                std::printf("Function %zu in section %zu size is not a multiple of 4\n", size_t(j), size_t(i));
                return false;
            }
            Function& f = ctx_.functions.emplace_back();
            f.vram = s.ram_addr + offset;
            f.rom = static_cast<uint32_t>(rom);
            f.section_index = static_cast<uint16_t>(i);
            word_counts_.push_back(size / 4);
            ctx_.functions_by_vram[f.vram].push_back(ctx_.functions.size() - 1);
        }
        s.relocs.resize(num_relocs);
        for (uint32_t k = 0; k < num_relocs; ++k) {
            Reloc& r = s.relocs[k];
            r.address = reader_.u32_le() + s.ram_addr;
            r.type = static_cast<uint8_t>(reader_.u32_le());
            uint32_t third = reader_.u32_le();
            uint32_t target = reader_.u32_le();
            r.target_section_offset = third;
            r.symbol_index = 0;
            if (target == kTargetEvent || target == kTargetImport) {
                // Checked against the header's counts: the event and import tables come later.
                const bool event = target == kTargetEvent;
                const uint32_t count = event ? h_.num_events : h_.num_imports;
                if (third >= count) {
                    std::printf("Reloc %zu in section %zu references %s %u, but only %zu exist\n", size_t(k), size_t(i),
                                event ? "event" : "import", third, size_t(count));
                    return false;
                }
                r.target_section = event ? section_index_event : section_index_import;
                r.symbol_index = third;
                r.target_section_offset = 0;
                r.is_reference = true;
            } else if (!(target & kTargetLocal)) {
                auto it = map_.find(target);
                if (it == map_.end()) {
                    std::printf(
                        "Reloc %zu in section %zu has a target section vrom (%08X) that doesn't match "
                        "any original section\n",
                        size_t(k), size_t(i), target);
                    return false;
                }
                r.target_section = it->second;
                r.is_reference = true;
            } else {
                uint32_t index = target & 0xFFFF;
                // Checked against the header's count: a relocation may target a section read later.
                if (index >= h_.num_sections) {
                    std::printf("Reloc %zu in section %zu references local section %u, but only %zu exist\n", size_t(k),
                                size_t(i), index, size_t(h_.num_sections));
                    return false;
                }
                r.target_section = static_cast<uint16_t>(index);
                r.is_reference = false;
            }
        }
        return !reader_.failed();
    }

    // Reads one table: its presence is checked as a whole, then `entry` runs for each index and
    // may refuse it.
    template <typename Entry>
    bool each_entry(const char* table, uint32_t count, uint64_t record_size, Entry&& entry) {
        if (!reader_.has(count, record_size)) {
            std::printf("Failed to read %s (count: %zu)\n", table, size_t(count));
            return false;
        }
        for (uint32_t i = 0; i < count; ++i)
            if (!entry(size_t(i)))
                return false;
        return true;
    }

    bool parse_dependencies() {
        std::string name;
        return each_entry("dependencies", h_.num_dependencies, kDependencySize, [&](size_t d) {
            reader_.u32_le();
            uint32_t start = reader_.u32_le(), size = reader_.u32_le();
            if (!name_at("Dependency", d, start, size, name))
                return false;
            ctx_.add_dependency(name);
            return true;
        });
    }

    bool parse_imports() {
        std::string name;
        return each_entry("imports", h_.num_imports, kImportSize, [&](size_t m) {
            uint32_t start = reader_.u32_le(), size = reader_.u32_le(), dependency = reader_.u32_le();
            if (!name_at("Import", m, start, size, name))
                return false;
            if (dependency >= ctx_.dependency_names.size()) {
                std::printf("Import %zu belongs to dependency %u, but only %zu dependencies were specified\n", m,
                            dependency, ctx_.dependency_names.size());
                return false;
            }
            ctx_.add_import(name, dependency);
            return true;
        });
    }

    bool parse_dependency_events() {
        std::string name;
        return each_entry("dependency events", h_.num_dependency_events, kDependencyEventSize, [&](size_t e) {
            uint32_t start = reader_.u32_le(), size = reader_.u32_le(), dependency = reader_.u32_le();
            if (!name_at("Dependency event", e, start, size, name))
                return false;
            uint64_t unused;
            // An event of an unknown dependency is skipped, not refused.
            ctx_.add_dependency_event(name, dependency, unused);
            return true;
        });
    }

    bool parse_replacements() {
        return each_entry("replacements", h_.num_replacements, kReplacementSize, [&](size_t n) {
            FunctionReplacement r{reader_.u32_le(), reader_.u32_le(), reader_.u32_le(), reader_.u32_le()};
            if (!function_index_valid("Replacement", n, r.func_index))
                return false;
            ctx_.replacements.push_back(r);
            return true;
        });
    }

    bool parse_exports() {
        std::string name;
        return each_entry("exports", h_.num_exports, kExportSize, [&](size_t x) {
            uint32_t func = reader_.u32_le(), start = reader_.u32_le(), size = reader_.u32_le();
            if (func >= ctx_.functions.size()) {
                std::printf("Export %zu has a function index of %u, but the symbol file only has %zu functions\n", x,
                            func, ctx_.functions.size());
                return false;
            }
            if (!name_at("Export", x, start, size, name))
                return false;
            Function& f = ctx_.functions[func];
            if (!f.name.empty()) {
                std::printf("Function %u is exported twice (%s and %s)\n", func, f.name.c_str(), name.c_str());
                return false;
            }
            ctx_.exports.push_back(func);
            f.name = name;
            return true;
        });
    }

    bool parse_callbacks() {
        return each_entry("callbacks", h_.num_callbacks, kCallbackSize, [&](size_t c) {
            uint32_t event = reader_.u32_le(), func = reader_.u32_le();
            if (event >= ctx_.dependency_events.size()) {
                std::printf(
                    "Callback %zu is connected to dependency event %u, but only %zu dependency "
                    "events were specified\n",
                    c, event, ctx_.dependency_events.size());
                return false;
            }
            if (!function_index_valid("Callback", c, func))
                return false;
            return ctx_.add_callback(event, func);
        });
    }

    bool parse_events() {
        std::string name;
        return each_entry("events", h_.num_events, kEventSize, [&](size_t e) {
            uint32_t start = reader_.u32_le(), size = reader_.u32_le();
            if (!name_at("Event", e, start, size, name))
                return false;
            ctx_.add_event(name);
            return true;
        });
    }

    bool parse_hooks() {
        return each_entry("hooks", h_.num_hooks, kHookSize, [&](size_t k) {
            FunctionHook hook{reader_.u32_le(), reader_.u32_le(), reader_.u32_le(), reader_.u32_le()};
            if (!function_index_valid("Hook", k, hook.func_index))
                return false;
            ctx_.hooks.push_back(hook);
            return true;
        });
    }

    ByteReader reader_;
    const SectionVromMap& map_;
    Context& ctx_;
    std::vector<uint32_t>& word_counts_;
    Header h_{};
    std::string strings_;
};

// Functions may overlap, but all of them together may cover the code binary only this many
// times over: a small file naming one large range again and again must not cost gigabytes.
constexpr uint64_t kMaxBinaryCoverage = 4;

enum class Extent { Fits, OutsideBinary, TooMuchCoverage };

// Function words are sized only once this has accepted their counts.
Extent check_function_extents(const Context& ctx, const std::vector<uint32_t>& word_counts, size_t binary_size) {
    uint64_t covered = 0;
    for (size_t i = 0; i < ctx.functions.size(); ++i) {
        const uint64_t bytes = uint64_t(word_counts[i]) * 4;
        if (ctx.functions[i].rom + bytes > binary_size)
            return Extent::OutsideBinary;
        covered += bytes;
    }
    if (covered > kMaxBinaryCoverage * binary_size) {
        std::printf("Functions cover %llu bytes, more than %u times the code binary's %zu bytes\n",
                    static_cast<unsigned long long>(covered), unsigned(kMaxBinaryCoverage), binary_size);
        return Extent::TooMuchCoverage;
    }
    return Extent::Fits;
}

bool parse_body(const uint8_t* data, size_t size, const SectionVromMap& map, Context& ctx,
                std::vector<uint32_t>& word_counts) {
    if (data == nullptr)
        return false;
    return BodyParser(data, size, map, ctx, word_counts).parse();
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    append_bytes(out, b);
}

void put_u32s(std::vector<uint8_t>& out, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        put_u32(out, v);
}

struct NameRef {
    uint32_t start, size;
};

// Names stored back to back; each remembers where it starts.
class StringData {
public:
    NameRef add(std::string_view name) {
        NameRef ref{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(name.size())};
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        return ref;
    }
    std::vector<uint8_t> padded() const {
        std::vector<uint8_t> out = bytes_;
        out.resize((out.size() + 3) / 4 * 4, 0);
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
};

bool write_sections(const Context& ctx, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < ctx.sections.size(); ++i) {
        const Section& s = ctx.sections[i];
        static const std::vector<uint64_t> kNone;
        const std::vector<uint64_t>& funcs = i < ctx.section_functions.size() ? ctx.section_functions[i] : kNone;
        put_u32s(out, {uint32_t(s.fixed_address) | uint32_t(s.globally_loaded) << 1, s.rom_addr, s.ram_addr, s.size,
                       s.bss_size, static_cast<uint32_t>(funcs.size()), static_cast<uint32_t>(s.relocs.size())});
        for (uint64_t index : funcs) {
            if (index >= ctx.functions.size()) {
                std::printf(
                    "Internal error: section %zu lists function %zu, but only %zu exist. Please "
                    "report this issue.\n",
                    i, size_t(index), ctx.functions.size());
                return false;
            }
            const Function& f = ctx.functions[index];
            put_u32s(out, {f.vram - s.ram_addr, static_cast<uint32_t>(f.words.size() * 4)});
        }
        for (size_t k = 0; k < s.relocs.size(); ++k) {
            const Reloc& r = s.relocs[k];
            uint32_t third, target;
            if (r.target_section == section_index_event || r.target_section == section_index_import) {
                third = r.symbol_index;
                target = r.target_section == section_index_event ? kTargetEvent : kTargetImport;
            } else if (r.target_section == section_index_absolute) {
                std::printf(
                    "Internal error: reloc %zu in section %zu references an absolute symbol and "
                    "should have been relocated already. Please report this issue.\n",
                    k, i);
                return false;
            } else if (r.is_reference) {
                if (r.target_section >= ctx.reference_sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references reference section %u, "
                        "but only %zu exist. Please report this issue.\n",
                        k, i, unsigned(r.target_section), ctx.reference_sections.size());
                    return false;
                }
                third = r.target_section_offset;
                target = ctx.reference_sections[r.target_section].rom_addr;
            } else {
                if (r.target_section >= ctx.sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references section %u, but only "
                        "%zu exist. Please report this issue.\n",
                        k, i, unsigned(r.target_section), ctx.sections.size());
                    return false;
                }
                third = r.target_section_offset;
                target = kTargetLocal + r.target_section;
            }
            put_u32s(out, {r.address - s.ram_addr, r.type, third, target});
        }
    }
    return true;
}

} // namespace

void append_bytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool parse_symbol_file_body(const uint8_t* symbols, size_t symbols_size, size_t binary_size,
                            const SectionVromMap& section_vrom_map, Context& context) {
    std::vector<uint32_t> word_counts;
    if (!parse_body(symbols, symbols_size, section_vrom_map, context, word_counts))
        return false;
    if (check_function_extents(context, word_counts, binary_size) != Extent::Fits)
        return false;
    for (size_t i = 0; i < word_counts.size(); ++i)
        context.functions[i].words.assign(word_counts[i], 0);
    return true;
}

SymbolFileResult read_mod_symbol_file(const uint8_t* symbols, size_t symbols_size, const uint8_t* binary,
                                      size_t binary_size, const SectionVromMap& section_vrom_map, Context& out) {
    out = Context{};
    if (symbols == nullptr || symbols_size < 12 || std::memcmp(symbols, kMagic, sizeof(kMagic)) != 0)
        return SymbolFileResult::NotSymbolFile;
    ByteReader version_reader(symbols + 8, 4);
    if (version_reader.u32_le() != kVersion)
        return SymbolFileResult::UnknownVersion;

    // The words are sized only after their extent is checked against the binary, so a file that
    // claims huge functions cannot make us allocate them.
    std::vector<uint32_t> word_counts;
    if (!parse_body(symbols, symbols_size, section_vrom_map, out, word_counts)) {
        out = Context{};
        return SymbolFileResult::Corrupt;
    }
    switch (check_function_extents(out, word_counts, binary_size)) {
    case Extent::Fits:
        break;
    case Extent::OutsideBinary:
        out = Context{};
        return SymbolFileResult::FunctionOutsideBinary;
    case Extent::TooMuchCoverage:
        out = Context{};
        return SymbolFileResult::Corrupt;
    }
    // Every function's words in one block.
    size_t total = 0;
    for (uint32_t count : word_counts)
        total += count;
    const std::shared_ptr<WordArena> arena = std::make_shared<WordArena>(total);
    for (size_t i = 0; i < out.functions.size(); ++i) {
        Function& f = out.functions[i];
        f.words = FunctionWords(word_counts[i], WordsAllocator(arena));
        if (!f.words.empty())
            std::memcpy(f.words.data(), binary + f.rom, f.words.size() * 4);
    }
    arena->seal();
    return SymbolFileResult::Ok;
}

std::vector<uint8_t> write_mod_symbol_file(const Context& ctx) {
    StringData strings;
    std::vector<NameRef> dependency_names, import_names, dependency_event_names, export_names, event_names;
    for (const std::string& name : ctx.dependency_names)
        dependency_names.push_back(strings.add(name));
    for (const ImportSymbol& imp : ctx.imports)
        import_names.push_back(strings.add(imp.name));
    for (const DependencyEvent& ev : ctx.dependency_events)
        dependency_event_names.push_back(strings.add(ev.event_name));
    for (uint64_t index : ctx.exports) {
        if (index >= ctx.functions.size()) {
            std::printf(
                "Internal error: an export names function %zu, but only %zu exist. Please "
                "report this issue.\n",
                size_t(index), ctx.functions.size());
            return {};
        }
        export_names.push_back(strings.add(ctx.functions[index].name));
    }
    for (const EventSymbol& ev : ctx.events)
        event_names.push_back(strings.add(ev.name));
    std::vector<uint8_t> string_data = strings.padded();

    std::vector<uint8_t> out;
    append_bytes(out, std::span(reinterpret_cast<const uint8_t*>(kMagic), sizeof(kMagic)));
    put_u32s(out, {kVersion, uint32_t(ctx.sections.size()), uint32_t(ctx.dependencies_by_name.size()),
                   uint32_t(ctx.imports.size()), uint32_t(ctx.dependency_events.size()),
                   uint32_t(ctx.replacements.size()), uint32_t(ctx.exports.size()), uint32_t(ctx.callbacks.size()),
                   uint32_t(ctx.events.size()), uint32_t(ctx.hooks.size()), uint32_t(string_data.size())});
    append_bytes(out, string_data);
    if (!write_sections(ctx, out))
        return {};

    for (NameRef n : dependency_names)
        put_u32s(out, {0, n.start, n.size});
    for (size_t i = 0; i < ctx.imports.size(); ++i)
        put_u32s(out, {import_names[i].start, import_names[i].size, uint32_t(ctx.imports[i].dependency_index)});
    for (size_t i = 0; i < ctx.dependency_events.size(); ++i)
        put_u32s(out, {dependency_event_names[i].start, dependency_event_names[i].size,
                       uint32_t(ctx.dependency_events[i].dependency_index)});
    for (const FunctionReplacement& r : ctx.replacements)
        put_u32s(out, {r.func_index, r.original_section_vrom, r.original_vram, r.flags & FunctionReplacement::forced});
    for (size_t i = 0; i < ctx.exports.size(); ++i)
        put_u32s(out, {uint32_t(ctx.exports[i]), export_names[i].start, export_names[i].size});
    for (const Callback& c : ctx.callbacks)
        put_u32s(out, {uint32_t(c.dependency_event_index), uint32_t(c.function_index)});
    for (NameRef n : event_names)
        put_u32s(out, {n.start, n.size});
    for (const FunctionHook& h : ctx.hooks)
        put_u32s(out, {h.func_index, h.original_section_vrom, h.original_vram, h.flags & FunctionHook::at_return});
    return out;
}

} // namespace Transmute
