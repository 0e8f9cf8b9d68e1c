#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessera {

// Values filed under 32-bit keys, each key's values in the order they were added. Made for lists
// that are cleared and filled again every frame: once it has grown to a frame's size, filling it
// allocates nothing. Entries live in one array; an open-addressed table holds each key's first and
// last entry, and every entry links to the next one of its key.
class KeyedList {
public:
    void emplace(uint32_t key, uint32_t value) {
        if (2 * (entries_.size() + 1) > slots_.size()) rebuild(slots_.empty() ? 64 : 2 * slots_.size());
        const uint32_t index = uint32_t(entries_.size());
        entries_.push_back({key, value, 0});
        link(index);
    }

    // Calls f(value) for every value of the key, in the order they were added.
    template <typename F>
    void forEach(uint32_t key, F&& f) const {
        if (slots_.empty()) return;
        for (uint32_t e = slots_[find(key)].head; e != 0; e = entries_[e - 1].next) f(entries_[e - 1].value);
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    void clear() {
        entries_.clear();
        for (Slot& slot : slots_) slot = {};
    }

private:
    struct Entry {
        uint32_t key, value;
        uint32_t next;  // the key's next entry + 1, 0 for none
    };
    struct Slot {
        uint32_t head = 0, tail = 0;  // entry + 1, 0 for an empty slot
    };

    size_t find(uint32_t key) const {
        const size_t mask = slots_.size() - 1;
        // Fibonacci hashing: keys are addresses, whose low bits are mostly equal.
        size_t h = size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (slots_[h].head != 0 && entries_[slots_[h].head - 1].key != key) h = (h + 1) & mask;
        return h;
    }

    void link(uint32_t index) {
        Slot& slot = slots_[find(entries_[index].key)];
        if (slot.head == 0) slot.head = index + 1;
        else entries_[slot.tail - 1].next = index + 1;
        slot.tail = index + 1;
    }

    void rebuild(size_t slotCount) {
        slots_.assign(slotCount, {});
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            entries_[i].next = 0;
            link(i);
        }
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

} // namespace Tessera
