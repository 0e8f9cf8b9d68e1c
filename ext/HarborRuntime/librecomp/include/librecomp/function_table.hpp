#pragma once
// Native functions by address, held in one open-addressed array: an entry costs no allocation of
// its own, so linking a mod's functions in and out allocates only when the table grows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "librecomp/context.hpp"

namespace recomp::detail {

class FunctionTable {
public:
    // The function at vram, or null.
    recomp_func_t* find(uint32_t vram) const {
        if (count_ == 0) {
            return nullptr;
        }
        for (size_t i = home(vram);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.func == nullptr) {
                return nullptr;
            }
            if (slot.vram == vram) {
                return slot.func;
            }
        }
    }

    // Inserts or replaces; func is not null.
    void set(uint32_t vram, recomp_func_t* func) {
        if ((count_ + 1) * 2 > slots_.size()) {
            grow();
        }
        size_t i = home(vram);
        for (; slots_[i].func != nullptr; i = (i + 1) & mask_) {
            if (slots_[i].vram == vram) {
                slots_[i].func = func;
                return;
            }
        }
        slots_[i] = {vram, func};
        count_++;
    }

    // Removes the entry; no effect when absent.
    void erase(uint32_t vram) {
        if (count_ == 0) {
            return;
        }
        size_t i = home(vram);
        for (; slots_[i].vram != vram || slots_[i].func == nullptr; i = (i + 1) & mask_) {
            if (slots_[i].func == nullptr) {
                return;
            }
        }
        // Entries after the hole that would no longer be reached from their home move into it.
        size_t hole = i;
        for (size_t j = (hole + 1) & mask_; slots_[j].func != nullptr; j = (j + 1) & mask_) {
            const size_t h = home(slots_[j].vram);
            const bool reachable = ((j - h) & mask_) < ((j - hole) & mask_);
            if (!reachable) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = {};
        count_--;
    }

    // Calls visit(vram, func) for every entry, in no particular order.
    template <typename Visit>
    void for_each(Visit&& visit) const {
        for (const Slot& slot : slots_) {
            if (slot.func != nullptr) {
                visit(slot.vram, slot.func);
            }
        }
    }

    void clear() {
        slots_.clear();
        mask_ = 0;
        count_ = 0;
    }

    size_t size() const { return count_; }

private:
    struct Slot {
        uint32_t vram = 0;
        recomp_func_t* func = nullptr; // null: free
    };

    size_t home(uint32_t vram) const {
        // Addresses are word-aligned and often close together; the multiply spreads them.
        return static_cast<size_t>((uint64_t{vram} * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t capacity = old.empty() ? 64 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.func != nullptr) {
                set(slot.vram, slot.func);
            }
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

} // namespace recomp::detail
