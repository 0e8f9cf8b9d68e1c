#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Transmute {

// Real section indices stay below this; the translation treats every index from here up as
// naming no section of the code.
constexpr uint16_t section_index_first_reserved = 0xFFDC;
constexpr uint16_t section_index_event = 0xFFFC;
constexpr uint16_t section_index_import = 0xFFFD;
constexpr uint16_t section_index_absolute = 0xFFFE;

// How a direct call's target was found.
enum class FunctionSearchResult : uint32_t {
    NotFound,
    Found,
    Static,    // inside the searched section, where no function of it starts
    Ambiguous, // left to the run-time lookup
};

struct Reloc {
    uint32_t address;
    uint32_t target_section_offset;
    uint32_t symbol_index;
    uint16_t target_section;
    uint8_t type; // MIPS ELF: 2 R_MIPS_32, 4 R_MIPS_26, 5 R_MIPS_HI16, 6 R_MIPS_LO16
    bool is_reference;
};

struct Section {
    uint32_t rom_addr = 0;
    uint32_t ram_addr = 0;
    uint32_t size = 0;
    uint32_t bss_size = 0;
    std::vector<Reloc> relocs;
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
    std::optional<uint32_t> got_ram_addr;
};

// Room for the words of every function of one symbol file, handed out in turn as each
// function's list is sized. Once sealed it hands out nothing: a list grown later, and anything
// that does not fit, goes to the heap.
class WordArena {
public:
    explicit WordArena(size_t words) : words_(new uint32_t[words]), size_(words) {}
    // Null when sealed or out of room.
    uint32_t* take(size_t count);
    bool holds(const uint32_t* p) const { return p >= words_.get() && p < words_.get() + size_; }
    void seal() { sealed_ = true; }

private:
    std::unique_ptr<uint32_t[]> words_;
    size_t size_;
    size_t used_ = 0;
    bool sealed_ = false;
};

// A function's words come from its file's arena, when it has one, or the heap. The arena lives
// as long as any list that took room from it; a copy of a list takes its own from the heap.
class WordsAllocator {
public:
    using value_type = uint32_t;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;
    // Word lists only.
    template <typename U>
    struct rebind {
        static_assert(std::is_same_v<U, uint32_t>);
        using other = WordsAllocator;
    };

    WordsAllocator() noexcept = default;
    explicit WordsAllocator(std::shared_ptr<WordArena> arena) noexcept : arena_(std::move(arena)) {}

    uint32_t* allocate(size_t count);
    void deallocate(uint32_t* p, size_t count) noexcept;
    WordsAllocator select_on_container_copy_construction() const { return {}; }
    friend bool operator==(const WordsAllocator& a, const WordsAllocator& b) noexcept { return a.arena_ == b.arena_; }

private:
    std::shared_ptr<WordArena> arena_;
};

using FunctionWords = std::vector<uint32_t, WordsAllocator>;

struct Function {
    uint32_t vram = 0;
    uint32_t rom = 0;
    FunctionWords words; // big-endian, as in the code binary
    std::string name;
    uint16_t section_index = 0;
    bool body_omitted = false;
    std::unordered_map<int32_t, std::string> text_insertions; // -1: at function entry
    // Code that runs on past its last word into the routine at this address, which it then
    // reaches as a tail call through the lookup.
    std::optional<uint32_t> falls_into;
};

struct ReferenceSection {
    uint32_t rom_addr;
    uint32_t ram_addr;
    uint32_t size;
    bool relocatable;
};

struct ReferenceSymbol {
    std::string name;
    uint16_t section_index;
    uint32_t section_offset;
    bool is_function;
};

using EventSymbol = ReferenceSymbol;

struct ImportSymbol {
    std::string name;
    uint16_t section_index;
    uint32_t section_offset;
    bool is_function;
    uint64_t dependency_index;
};

struct DependencyEvent {
    uint64_t dependency_index;
    std::string event_name;
};

struct Callback {
    uint64_t function_index;
    uint64_t dependency_event_index;
};

struct FunctionReplacement {
    static constexpr uint32_t forced = 1;
    uint32_t func_index;
    uint32_t original_section_vrom;
    uint32_t original_vram;
    uint32_t flags;
};

struct FunctionHook {
    static constexpr uint32_t at_return = 1;
    uint32_t func_index;
    uint32_t original_section_vrom;
    uint32_t original_vram;
    uint32_t flags;
};

// The functions at one address in the order they were added: nearly always one, which is kept
// in place; the list moves to the heap only when a second comes.
class FunctionIndices {
public:
    using value_type = uint64_t;
    using const_iterator = const uint64_t*;
    using iterator = const_iterator;

    void push_back(uint64_t index);
    const uint64_t* begin() const { return size_ > 1 ? more_.data() : &first_; }
    const uint64_t* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const FunctionIndices& a, const FunctionIndices& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const FunctionIndices& a, const std::vector<uint64_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    uint64_t first_ = 0;
    size_t size_ = 0;
    std::vector<uint64_t> more_; // every index, once there are two or more
};

// Functions by address: the addresses and their lists in one array, found through one
// open-addressed table, so an address costs no allocation of its own. A reference from
// operator[] lasts until the next address is added.
class FunctionsByVram {
public:
    using value_type = std::pair<uint32_t, FunctionIndices>;
    using const_iterator = const value_type*;
    using iterator = const_iterator;

    FunctionIndices& operator[](uint32_t vram);
    // Throws std::out_of_range for an address that has no functions.
    const FunctionIndices& at(uint32_t vram) const;
    const_iterator find(uint32_t vram) const;
    size_t count(uint32_t vram) const { return find(vram) != end() ? 1 : 0; }
    const_iterator begin() const { return entries_.data(); }
    const_iterator end() const { return entries_.data() + entries_.size(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(size_t count);
    void clear();

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    // The slot that holds `vram`, or the empty slot where it would go; the table is never full.
    size_t slot_of(uint32_t vram) const;
    void grow_table(size_t count);

    std::vector<value_type> entries_;
    std::vector<uint32_t> slots_; // an index into entries_, or kEmpty; a power of two long
};

// One body of MIPS code and a mod's link declarations. Indices are positions in the vectors;
// entries are only appended, so an index stays valid once handed out.
struct Context {
    std::vector<ReferenceSection> reference_sections;
    std::vector<ReferenceSymbol> reference_symbols;
    bool treat_reference_sections_as_relocatable = false;
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<std::vector<uint64_t>> section_functions;
    FunctionsByVram functions_by_vram;
    std::unordered_map<uint16_t, uint16_t> section_index_remap;
    std::vector<uint8_t> binary;
    bool skip_r26_addend_check = true;
    bool lookup_every_call = false;
    // Where the translation's notes go. Code translated while the game runs (its calls looked up
    // then) writes them with the runtime's other diagnostics, never into the user's output.
    std::FILE* notes() const { return lookup_every_call ? stderr : stdout; }
    std::vector<std::string> dependency_names;
    std::unordered_map<std::string, uint64_t> dependencies_by_name;
    std::vector<ImportSymbol> imports;
    std::vector<DependencyEvent> dependency_events;
    std::vector<std::unordered_map<std::string, uint64_t>> dependency_events_by_name;
    std::vector<std::unordered_map<std::string, uint64_t>> imports_by_name;
    std::vector<FunctionReplacement> replacements;
    std::vector<uint64_t> exports;
    std::vector<Callback> callbacks;
    std::vector<EventSymbol> events;
    std::vector<FunctionHook> hooks;
    bool emit_trace = false;

    // A name already held is ignored.
    void add_dependency(std::string_view name);
    // The caller guarantees dependency_index names a held dependency.
    void add_import(std::string_view name, uint64_t dependency_index);
    bool add_dependency_event(std::string_view name, uint64_t dependency_index, uint64_t& out_index);
    bool add_callback(uint64_t dependency_event_index, uint64_t function_index);
    void add_event(std::string_view name);

    // The function a direct call to `vram` reaches when the call names section `section_index`.
    FunctionSearchResult find_function_by_vram_section(uint16_t section_index, uint32_t vram,
                                                       uint64_t& function_index) const;
};

} // namespace Transmute
