/*
 * Implements the storage behind a Context: a bump arena for instruction words, an index from
 * address to functions, and the lists of dependencies, imports and events. The index keeps its
 * entries in a dense array and finds them through a separate table of slots. The add_ methods keep
 * lists and name maps in step, so a dependency must be added before its imports and events.
 */
#include "Transmute/context.hpp"

#include <bit>
#include <stdexcept>

namespace Transmute {

// Null means sealed or too full, and the allocator then turns to the heap. Comparing the room left
// avoids overflow in used_ + count.
uint32_t* WordArena::take(size_t count) {
    if (sealed_ || size_ - used_ < count)
        return nullptr;
    uint32_t* p = words_.get() + used_;
    used_ += count;
    return p;
}

uint32_t* WordsAllocator::allocate(size_t count) {
    if (arena_)
        if (uint32_t* p = arena_->take(count))
            return p;
    return std::allocator<uint32_t>().allocate(count);
}

// One allocator can hand out both arena and heap memory, so each pointer must be sorted by origin.
void WordsAllocator::deallocate(uint32_t* p, size_t count) noexcept {
    // The arena's room goes back with the arena.
    if (arena_ && arena_->holds(p))
        return;
    std::allocator<uint32_t>().deallocate(p, count);
}

// A single index needs no vector. Pushing 7 sets first_; pushing 9 then makes more_ {7, 9}, the
// full list.
void FunctionIndices::push_back(uint64_t index) {
    if (size_ == 0) {
        first_ = index;
    } else {
        if (size_ == 1)
            more_.push_back(first_);
        more_.push_back(index);
    }
    ++size_;
}

// Needs a power-of-two table with an empty slot, or the probe might never stop.
size_t FunctionsByVram::slot_of(uint32_t vram) const {
    const size_t mask = slots_.size() - 1;
    // Addresses are word-aligned and often close together: the multiply spreads them over the
    // table's top bits.
    size_t slot = size_t((uint64_t(vram) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[slot] != kEmpty && entries_[slots_[slot]].first != vram)
        slot = (slot + 1) & mask;
    return slot;
}

// Nine entries ask for bit_ceil(18), so 32 slots. Growing moves slots, hence the refill.
void FunctionsByVram::grow_table(size_t count) {
    // At most half full.
    const size_t wanted = std::bit_ceil(std::max<size_t>(16, 2 * count));
    if (wanted <= slots_.size())
        return;
    slots_.assign(wanted, kEmpty);
    for (size_t i = 0; i < entries_.size(); ++i)
        slots_[slot_of(entries_[i].first)] = static_cast<uint32_t>(i);
}

void FunctionsByVram::reserve(size_t count) {
    entries_.reserve(count);
    grow_table(count);
}

void FunctionsByVram::clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), kEmpty);
}

FunctionsByVram::const_iterator FunctionsByVram::find(uint32_t vram) const {
    if (slots_.empty())
        return end();
    const uint32_t index = slots_[slot_of(vram)];
    return index == kEmpty ? end() : entries_.data() + index;
}

const FunctionIndices& FunctionsByVram::at(uint32_t vram) const {
    const_iterator it = find(vram);
    if (it == end())
        throw std::out_of_range("no function at the address");
    return it->second;
}

// Grows first, since a slot found earlier would be stale. A later insertion may move the entries
// and invalidate the reference.
FunctionIndices& FunctionsByVram::operator[](uint32_t vram) {
    grow_table(entries_.size() + 1);
    const size_t slot = slot_of(vram);
    if (slots_[slot] == kEmpty) {
        slots_[slot] = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back(vram, FunctionIndices{});
    }
    return entries_[slots_[slot]].second;
}

// All three lists share one index; a repeated name changes nothing.
void Context::add_dependency(std::string_view name) {
    auto [it, added] = dependencies_by_name.try_emplace(std::string(name), dependency_names.size());
    if (!added)
        return;
    dependency_names.emplace_back(name);
    dependency_events_by_name.resize(dependency_names.size());
    imports_by_name.resize(dependency_names.size());
}

void Context::add_import(std::string_view name, uint64_t dependency_index) {
    imports.push_back({std::string(name), section_index_import, 0, true, dependency_index});
    // A repeated name maps to the newest import.
    imports_by_name[dependency_index].insert_or_assign(std::string(name), imports.size() - 1);
}

// For a known name, out_index receives the existing event.
bool Context::add_dependency_event(std::string_view name, uint64_t dependency_index, uint64_t& out_index) {
    if (dependency_index >= dependency_names.size())
        return false;
    auto [it, added] =
        dependency_events_by_name[dependency_index].try_emplace(std::string(name), dependency_events.size());
    if (added)
        dependency_events.push_back({dependency_index, std::string(name)});
    out_index = it->second;
    return true;
}

bool Context::add_callback(uint64_t dependency_event_index, uint64_t function_index) {
    callbacks.push_back({function_index, dependency_event_index});
    return true;
}

void Context::add_event(std::string_view name) { events.push_back({std::string(name), section_index_event, 0, true}); }

} // namespace Transmute
