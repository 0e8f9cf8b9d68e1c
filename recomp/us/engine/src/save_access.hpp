#pragma once
// What every save-item routine does the same way: reach an image, compute and compare an
// item's CRC word through the item's own checksum routine, and the store and load patterns.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"

namespace us::engine {

// Only images 0 and 1 exist: any other number is bad game data.
inline save_slot_image save_image(const routine& r, uint32_t slot) {
    if (slot > 1) [[unlikely]] {
        r.fatal("save image %u does not exist\n", slot);
    }
    return r.at(ram::save_images, slot);
}

inline save_slot_image image0(const routine& r) { return r.at(ram::save_images, 0); }

// CRC-32 of the item's bytes in the image, by the engine's checksum routine.
inline uint32_t crc_of_item(const routine& r, const save_slot_image& image, uint32_t item) {
    const save_item_info& info = save_item(item);
    return r.call<uint32_t>(fn::crc32_bytes, image.item_addr(item), info.size);
}

// The item's CRC word as its own checksum routine computes it: items of image 0 only are
// addressed by record or entry number, not by image.
inline uint32_t item_checksum(const routine& r, uint32_t slot, uint32_t item) {
    switch (item) {
    case 1: return r.call<uint32_t>(fn::checksum_save_item1, slot);
    case 2: return r.call<uint32_t>(fn::checksum_save_item2, slot);
    case 3: return r.call<uint32_t>(fn::crc_save_item3);
    case 4: return r.call<uint32_t>(fn::checksum_save_item4, slot);
    case 5: return r.call<uint32_t>(fn::crc_save_item5, 0u);
    case 7:
    case 8: return r.call<uint32_t>(fn::crc_save_record40, item - 7);
    case 9: return r.call<uint32_t>(fn::checksum_save_item9, slot);
    case 10: return r.call<uint32_t>(fn::checksum_save_item10, slot);
    case 11: return r.call<uint32_t>(fn::checksum_save_item11, slot);
    case 12:
    case 13: return r.call<uint32_t>(fn::checksum_save_items_12_13, item - 12);
    case 14: return r.call<uint32_t>(fn::checksum_save_item14, slot);
    default: r.fatal("save item %u has no checksum\n", item);
    }
}

inline void write_item_crc(const routine& r, uint32_t slot, uint32_t item) {
    const uint32_t crc = item_checksum(r, slot, item);
    save_image(r, slot).crc_word(item) = crc;
}

inline bool item_matches(const routine& r, uint32_t slot, uint32_t item) {
    const uint32_t crc = item_checksum(r, slot, item);
    return crc == save_image(r, slot).crc_word(item);
}

inline void mark_changed(const routine& r, uint32_t item) { r.call(fn::mark_save_item_changed, item); }
inline void clear_changed(const routine& r, uint32_t item) { r.call(fn::clear_save_item_changed, item); }
inline void clear_damage(const routine& r, uint32_t slot) { r.call(fn::clear_save_slot_word, slot); }

// The end of every store: the item marked changed, its CRC word written, the image consistent.
inline void finish_store(const routine& r, uint32_t slot, uint32_t item) {
    mark_changed(r, item);
    write_item_crc(r, slot, item);
    clear_damage(r, slot);
}

// The end of every reset: the fresh CRC word, the image consistent.
inline void finish_reset(const routine& r, uint32_t slot, uint32_t item) {
    write_item_crc(r, slot, item);
    clear_damage(r, slot);
}

// The load pattern: a matching item is copied into the working data (0); a damaged one is
// reset and, when asked, loaded once more (1). The second look is the last: a reset that
// cannot mend the item (item 1 of image 1) leaves the working data as they were.
template <typename Copy, typename Reset>
uint32_t load_item(const routine& r, uint32_t slot, uint32_t item, Copy copy, Reset reset, bool load_after_reset = true) {
    clear_changed(r, item);
    if (item_matches(r, slot, item)) {
        copy();
        return 0;
    }
    reset();
    if (load_after_reset && item_matches(r, slot, item)) {
        copy();
    }
    return 1;
}

// Whole images and spans inside them are copied a byte at a time.
inline void copy_rdram(const routine& r, uint32_t src, uint32_t dst, uint32_t n) {
    const mem_span<uint8_t> from = r.span<uint8_t>(src, n);
    const mem_span<uint8_t> to = r.span<uint8_t>(dst, n);
    for (uint32_t i = 0; i < n; i++) {
        to[i] = from[i];
    }
}

} // namespace us::engine
