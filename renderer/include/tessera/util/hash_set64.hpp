#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessera {

// A set of 64-bit hashes in one open-addressed table (linear probing, erasing by shifting the run
// back), for sets that meet thousands of new values a frame: no allocation per value, and a lookup
// reads one or two neighbouring words instead of walking a tree.
class HashSet64 {
public:
    // True when the value was not in the set.
    bool insert(uint64_t value) {
        if (value == 0) {
            if (hasZero_) return false;
            hasZero_ = true;
            ++size_;
            return true;
        }
        if (2 * (size_ + 1) > slots_.size()) rehash(slots_.empty() ? 1024 : 2 * slots_.size());
        size_t i = home(value);
        while (slots_[i] != 0) {
            if (slots_[i] == value) return false;
            i = (i + 1) & mask();
        }
        slots_[i] = value;
        ++size_;
        return true;
    }

    bool contains(uint64_t value) const {
        if (value == 0) return hasZero_;
        if (slots_.empty()) return false;
        for (size_t i = home(value); slots_[i] != 0; i = (i + 1) & mask())
            if (slots_[i] == value) return true;
        return false;
    }

    void erase(uint64_t value) {
        if (value == 0) {
            if (hasZero_) --size_;
            hasZero_ = false;
            return;
        }
        if (slots_.empty()) return;
        size_t i = home(value);
        while (slots_[i] != value) {
            if (slots_[i] == 0) return;
            i = (i + 1) & mask();
        }
        // Later members of the run whose home is not between the hole and them move into it.
        for (size_t j = (i + 1) & mask(); slots_[j] != 0; j = (j + 1) & mask()) {
            const size_t h = home(slots_[j]);
            const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = 0;
        --size_;
    }

    void clear() {
        for (uint64_t& slot : slots_) slot = 0;
        hasZero_ = false;
        size_ = 0;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    size_t mask() const { return slots_.size() - 1; }
    // Values are hashes, but a multiply spreads any that are not.
    size_t home(uint64_t value) const { return size_t((value * 0x9E3779B97F4A7C15ull) >> 32) & mask(); }

    void rehash(size_t slotCount) {
        std::vector<uint64_t> old = std::move(slots_);
        slots_.assign(slotCount, 0);
        for (uint64_t value : old) {
            if (value == 0) continue;
            size_t i = home(value);
            while (slots_[i] != 0) i = (i + 1) & mask();
            slots_[i] = value;
        }
    }

    std::vector<uint64_t> slots_;
    size_t size_ = 0;
    bool hasZero_ = false;
};

} // namespace Tessera
