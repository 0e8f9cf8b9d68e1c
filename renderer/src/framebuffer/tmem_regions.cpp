/*
 * Keeps the list of TMEM word ranges that loads have filled, as half-open [start, end) regions.
 * Adding only appends, so older regions under a new load go away through the discard calls, which
 * trim, split or drop whatever overlaps. Both sides fold the address with a mask and split a
 * wrapping load in two, so a discard meant to match a load needs the same mask and word count.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <algorithm>

namespace Tessera {

namespace {

bool overlaps(const TmemRegion& region, uint32_t start, uint32_t end) {
    return region.start < end && start < region.end;
}

} // namespace

void FramebufferManager::discardTmemRange(uint32_t start, uint32_t end) {
    if (start >= end) return;
    const size_t count = tmemRegions.size();
    // Tails pushed during the loop lie past the discarded range, so the count taken beforehand can
    // leave them out.
    for (size_t i = 0; i < count; i++) {
        TmemRegion& region = tmemRegions[i];
        if (!overlaps(region, start, end)) continue;
        if (start <= region.start && region.end <= end) {
            region.end = region.start;  // removed below
            continue;
        }
        // Discarding [20, 30) from [10, 50) leaves [10, 20) here and appends [30, 50). Both pieces
        // lose their `region` value, which went with the old extent.
        if (region.start < start && end < region.end) {
            TmemRegion tail = region;
            tail.start = end;
            tail.region = {};
            region.end = start;
            region.region = {};
            tmemRegions.push_back(tail);  // may move the vector; `region` is not used after this
            continue;
        }
        if (region.start < start) region.end = start;
        else region.start = end;
        region.region = {};
    }
    // Erasing shifts later elements down, so indices handed out by addTmemRegions may not survive
    // a discard.
    std::erase_if(tmemRegions, [](const TmemRegion& region) { return region.start >= region.end; });
}

void FramebufferManager::discardTmemRegions(uint32_t tmem, uint32_t words, uint32_t mask) {
    const uint64_t limit = uint64_t(mask) + 1;
    const uint64_t start = tmem & mask;
    const uint64_t end = start + words;
    // Only rgba32 loads address a half of TMEM, and they fill the upper half at the same offsets.
    const bool bothHalves = limit == TmemUpperHalfWords;
    auto discard = [&](uint64_t begin, uint64_t finish) {
        discardTmemRange(uint32_t(begin), uint32_t(finish));
        if (bothHalves) discardTmemRange(uint32_t(begin + TmemUpperHalfWords), uint32_t(finish + TmemUpperHalfWords));
    };
    if (end > limit) {
        discard(start, limit);
        // With a limit of 256, start 250 and 10 words, this removes [0, 4) after [250, 256). A
        // count above the limit stops at `start`, where the first piece began.
        discard(0, std::min(end - limit, start));
    } else {
        discard(start, end);
    }
}

void FramebufferManager::addTmemRegions([[maybe_unused]] uint32_t framebufferAddress, uint32_t tmem, uint32_t words, uint32_t mask,
                                        bool rgba32, bool fromFramebuffer, std::vector<size_t>* newRegions) {
    if (newRegions) newRegions->clear();
    if (words == 0) return;
    const uint32_t limit = mask + 1;
    // A load never fills more than its half of TMEM; a longer count would wrap onto its own start.
    words = std::min(words, limit);
    const uint32_t start = tmem & mask;
    auto append = [&](uint32_t begin, uint32_t end) {
        TmemRegion region;
        region.start = begin;
        region.end = end;
        region.fromFramebuffer = fromFramebuffer;
        // The size before the push is the index the new region gets.
        if (newRegions) newRegions->push_back(tmemRegions.size());
        tmemRegions.push_back(region);
    };
    auto appendWrapped = [&](uint32_t offset) {
        if (start + words > limit) {
            append(start + offset, limit + offset);
            append(offset, start + words - limit + offset);
        } else {
            append(start + offset, start + words + offset);
        }
    };
    appendWrapped(0);
    if (rgba32) appendWrapped(TmemUpperHalfWords);
}

void FramebufferManager::clearRegionFlags() {
    for (TmemRegion& region : tmemRegions) region.fromFramebuffer = false;
}

} // namespace Tessera
