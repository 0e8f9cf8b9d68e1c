#pragma once
// Typed access to emulated memory for translated game code: one value at an address
// (`mem_ref`), a global at a fixed address (`global`), checked arrays (`mem_span`) and views
// on records with named fields (`record_view`). Everything goes through the runtime's
// swizzled accessors.
#include <cstdint>
#include <type_traits>

#include "librecomp/calling_convention.hpp"
#include "librecomp/memory.hpp"

namespace us {

// Globals of the records every area shares; each area's own `ram` namespace reaches them too.
namespace ram {}

template <typename T>
inline T load(const uint8_t* rdram, uint32_t a) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        return recomp::load_u8(rdram, a);
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return recomp::load_s8(rdram, a);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return recomp::load_u16(rdram, a);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return recomp::load_s16(rdram, a);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return recomp::load_u32(rdram, a);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return recomp::load_s32(rdram, a);
    } else if constexpr (std::is_same_v<T, float>) {
        return recomp::load_f32(rdram, a);
    } else if constexpr (std::is_same_v<T, recomp::fn_addr>) {
        // A routine address stored in game data becomes a routine address where it is read.
        return recomp::fn_addr{recomp::load_u32(rdram, a)};
    } else {
        static_assert(std::is_same_v<T, double>, "no console access of this width");
        return recomp::load_f64(rdram, a);
    }
}

template <typename T>
inline void store(uint8_t* rdram, uint32_t a, std::type_identity_t<T> v) {
    if constexpr (sizeof(T) == 1) {
        recomp::store_u8(rdram, a, static_cast<uint8_t>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        recomp::store_f32(rdram, a, v);
    } else if constexpr (std::is_same_v<T, double>) {
        recomp::store_f64(rdram, a, v);
    } else if constexpr (std::is_same_v<T, recomp::fn_addr>) {
        recomp::store_u32(rdram, a, v.vram);
    } else if constexpr (sizeof(T) == 2) {
        recomp::store_u16(rdram, a, static_cast<uint16_t>(v));
    } else {
        static_assert(sizeof(T) == 4, "no console access of this width");
        recomp::store_u32(rdram, a, static_cast<uint32_t>(v));
    }
}

[[noreturn, gnu::cold]] void range_outside_memory(uint32_t addr, uint64_t len, const char* who);

// Ends the program naming the routine when [addr, addr + len) is not in emulated memory:
// a null or wild game pointer must never reach the host's memory. An empty range is fine.
// Inlined: every record view and span checks its range when made, and with a fixed address and
// size the check folds away.
inline void require_range(uint32_t addr, uint64_t len, const char* who) {
    if (len != 0 && !recomp::rdram_range_ok(addr, len)) [[unlikely]] {
        range_outside_memory(addr, len, who);
    }
}

// Ends the program naming the routine when an index read from game data lies past its table.
[[noreturn]] void index_outside_table(uint32_t index, uint32_t count, const char* what, const char* who);
inline void require_index(uint32_t index, uint32_t count, const char* what, const char* who) {
    if (index >= count) [[unlikely]] {
        index_outside_table(index, count, what, who);
    }
}

// One value of type T at a console address; reads convert, assignments store. It is a place,
// not a value: it cannot be copied or moved, so `auto old = s.x();` does not compile (a value
// is `const uint32_t old = s.x();`) and a reference is only ever kept on purpose, spelled as
// one (`const mem_ref<uint32_t>& word = ...`).
template <typename T>
class mem_ref {
public:
    mem_ref(uint8_t* rdram, uint32_t addr) : rdram_(rdram), addr_(addr) {}
    mem_ref(const mem_ref&) = delete;
    operator T() const { return load<T>(rdram_, addr_); }
    T get() const { return load<T>(rdram_, addr_); }
    const mem_ref& operator=(std::type_identity_t<T> v) const {
        store<T>(rdram_, addr_, v);
        return *this;
    }
    const mem_ref& operator=(const mem_ref& other) const { return *this = other.get(); }
    uint32_t addr() const { return addr_; }

    // Read, combine, store: integers wrap at their width as the console's registers do.
    template <typename V>
    const mem_ref& operator+=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a + b; }); }
    template <typename V>
    const mem_ref& operator-=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a - b; }); }
    template <typename V>
    const mem_ref& operator*=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a * b; }); }
    template <typename V>
    const mem_ref& operator|=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a | b; }); }
    template <typename V>
    const mem_ref& operator&=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a & b; }); }
    template <typename V>
    const mem_ref& operator^=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a ^ b; }); }
    template <typename V>
    const mem_ref& operator<<=(V v) const { return *this = combine(get(), v, [](auto a, auto b) { return a << b; }); }
    template <typename V>
    const mem_ref& operator>>=(V v) const {
        // Signed values shift arithmetically, as sra does.
        if constexpr (std::is_signed_v<T>) {
            return *this = static_cast<T>(get() >> v);
        } else {
            return *this = combine(get(), v, [](auto a, auto b) { return a >> b; });
        }
    }
    const mem_ref& operator++() const { return *this += 1; }
    const mem_ref& operator--() const { return *this -= 1; }

private:
    template <typename V, typename Op>
    static T combine(T a, V b, Op op) {
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(op(a, static_cast<T>(b)));
        } else {
            using U = std::make_unsigned_t<std::conditional_t<(sizeof(T) < 4), uint32_t, T>>;
            return static_cast<T>(op(static_cast<U>(a), static_cast<U>(b)));
        }
    }

    uint8_t* rdram_;
    uint32_t addr_;
};

// Count values of type T from a console address, checked once when made and by index on
// every access: `r.span<uint16_t>(array, n)[i] = 0`.
template <typename T>
class mem_span {
public:
    mem_span(uint8_t* rdram, uint32_t addr, uint32_t count, const char* who)
        : rdram_(rdram), addr_(addr), count_(count), who_(who) {
        require_range(addr, uint64_t{count} * sizeof(T), who);
    }
    mem_ref<T> operator[](uint32_t i) const {
        require_index(i, count_, "array element", who_);
        return {rdram_, addr_ + i * static_cast<uint32_t>(sizeof(T))};
    }
    uint32_t addr() const { return addr_; }
    uint32_t size() const { return count_; }

private:
    uint8_t* rdram_;
    uint32_t addr_;
    uint32_t count_;
    const char* who_;
};

// A game global of type T at a fixed address: `random_state_word(rdram) = 1`.
template <typename T>
struct global {
    uint32_t addr;
    mem_ref<T> operator()(uint8_t* rdram) const { return {rdram, addr}; }
};

// A fixed table of Count values of type T: `angle_table(rdram, i)`, the index checked.
template <typename T, uint32_t Count>
struct global_array {
    uint32_t addr;
    static constexpr uint32_t count = Count;
    mem_ref<T> operator()(uint8_t* rdram, uint32_t i, const char* who) const {
        require_index(i, Count, "table entry", who);
        return {rdram, addr + i * static_cast<uint32_t>(sizeof(T))};
    }
};

// The entry type of a table of routine addresses in the game's data: each entry a routine the
// function lookup knows, or 0 where the game leaves a slot empty.
using routine_address = uint32_t;

// A table of Count records of EntryBytes bytes each in the game's data, which its readers index
// by hand: it stands for its address wherever one is wanted.
template <uint32_t EntryBytes, uint32_t Count>
struct rom_table {
    uint32_t addr;
    static constexpr uint32_t entry_bytes = EntryBytes;
    static constexpr uint32_t count = Count;
    static constexpr uint32_t bytes = EntryBytes * Count;
    constexpr operator uint32_t() const { return addr; }
    constexpr uint32_t address_of(uint32_t i) const { return addr + i * EntryBytes; }
};

// Base of a view on one record in emulated memory. The derived type names the record's
// fields with field<T, offset>() and gives its size; offsets are checked against that size
// at compile time, and the record's place in memory once when the view is made.
template <typename Record>
class record_view {
public:
    record_view(uint8_t* rdram, uint32_t addr, const char* who) : rdram_(rdram), addr_(addr), who_(who) {
        require_range(addr, Record::size, who);
    }
    uint32_t addr() const { return addr_; }
    uint8_t* rdram() const { return rdram_; }

protected:
    template <typename T, uint32_t Offset>
    mem_ref<T> field() const {
        static_assert(Offset + sizeof(T) <= Record::size, "field lies past the end of the record");
        static_assert(Offset % (sizeof(T) > 4 ? 4 : sizeof(T)) == 0, "misaligned field");
        return {rdram_, addr_ + Offset};
    }

    // Element i of an array field of Count values.
    template <typename T, uint32_t Offset, uint32_t Count>
    mem_ref<T> element(uint32_t i) const {
        static_assert(Offset + Count * sizeof(T) <= Record::size, "array lies past the end of the record");
        static_assert(Offset % (sizeof(T) > 4 ? 4 : sizeof(T)) == 0, "misaligned array");
        require_index(i, Count, "array element", who_);
        return {rdram_, addr_ + Offset + i * static_cast<uint32_t>(sizeof(T))};
    }

    const char* who() const { return who_; }

private:
    uint8_t* rdram_;
    uint32_t addr_;
    const char* who_;
};

// A fixed pool of Count records of type Record; routines reach an entry with `r.at(pool, i)`.
template <typename Record, uint32_t Count>
struct record_pool {
    uint32_t addr;
    static constexpr uint32_t count = Count;
    static constexpr uint32_t bytes = Count * Record::size;
    constexpr uint32_t end() const { return addr + bytes; }
    constexpr uint32_t address_of(uint32_t i) const { return addr + i * Record::size; }
    Record operator()(uint8_t* rdram, uint32_t i, const char* who) const {
        require_index(i, Count, "pool record", who);
        return Record(rdram, address_of(i), who);
    }
};

} // namespace us
