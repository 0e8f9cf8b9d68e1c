#pragma once
// The two save images the controller pak's note is read into and written from: a header of
// damage and CRC words and fourteen numbered items, each checked on its own so that a damaged
// item is rebuilt without losing the rest. `save_items` is the one table of where every item
// lies; the item routines and their tests read it.
#include <array>
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// How an item's CRC word is made: CRC-32/BZIP2 of its bytes, the constant 0 (no data to
// check), or never (item 6 has a word but nothing writes or checks it).
enum class save_crc : uint8_t { crc32, zero, none };

struct save_item_info {
    uint8_t number;
    uint32_t offset;
    uint32_t size;
    bool image0_only;
    save_crc crc;
};

constexpr uint32_t save_item_count = 14;

// In item-number order; the items do not lie in that order in the image.
constexpr std::array<save_item_info, save_item_count> save_items{{
    {1, 0x0044, 5016, false, save_crc::crc32},  // squad table, 114 teams x 22 entries
    {2, 0x13DC, 6500, false, save_crc::crc32},  // five 1300-byte edit teams
    {3, 0x2D40, 32, true, save_crc::crc32},     // settings block
    {4, 0x2D60, 1088, false, save_crc::crc32},  // sixteen 68-byte formation records
    {5, 0x31A0, 10720, true, save_crc::crc32},  // competition record (mirrored into image 1)
    {6, 0x0000, 0, false, save_crc::none},      // unused
    {7, 0x5B80, 40, true, save_crc::crc32},     // entry counters, record 0
    {8, 0x5BA8, 40, true, save_crc::crc32},     // entry counters, record 1
    {9, 0x6518, 4960, false, save_crc::crc32},  // name store, 32 x 155 bytes
    {10, 0x5BD0, 720, false, save_crc::crc32},  // eight 90-byte records
    {11, 0x5EA6, 1650, false, save_crc::crc32}, // squad byte table, 6 bits a value
    {12, 0x5EA0, 3, true, save_crc::zero},      // 3-byte entry 0
    {13, 0x5EA3, 3, true, save_crc::zero},      // 3-byte entry 1
    {14, 0x0000, 0, false, save_crc::zero},     // empty
}};

constexpr const save_item_info& save_item(uint32_t number) { return save_items[number - 1]; }

struct save_slot_image : record_view<save_slot_image> {
    static constexpr uint32_t size = 0x7900;
    // The rebuild clears this far; the bytes after it belong to no item.
    static constexpr uint32_t cleared_bytes = 0x787C;
    static constexpr uint32_t item4_record_size = 68;
    static constexpr uint32_t item10_record_size = 90;
    static constexpr uint32_t record40_size = 40;
    static constexpr uint32_t name_entry_size = 155;
    using record_view::record_view;

    // Random number the note is stamped with; 0 = unstamped.
    mem_ref<uint32_t> stamp() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> stamp_offset() const { return field<uint32_t, 0x04>(); }
    // Non-zero in a read note: rebuild the whole image.
    mem_ref<uint32_t> damage_word() const { return field<uint32_t, 0x08>(); }
    // CRC word of item k, k = 1 to 14.
    mem_ref<uint32_t> crc_word(uint32_t k) const {
        require_index(k - 1, save_item_count, "save item", who());
        return element<uint32_t, 0x0C, save_item_count>(k - 1);
    }
    uint32_t item_addr(uint32_t k) const {
        require_index(k - 1, save_item_count, "save item", who());
        return addr() + save_item(k).offset;
    }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
};

namespace detail {
constexpr bool save_items_fit() {
    for (const save_item_info& a : save_items) {
        if (a.number != static_cast<uint32_t>(&a - save_items.data()) + 1 ||
            a.offset + a.size > save_slot_image::cleared_bytes || (a.size > 0 && a.offset < 0x44)) {
            return false;
        }
        for (const save_item_info& b : save_items) {
            if (&a != &b && a.size > 0 && b.size > 0 && a.offset < b.offset + b.size && b.offset < a.offset + a.size) {
                return false;
            }
        }
    }
    return true;
}
} // namespace detail
static_assert(detail::save_items_fit(), "save items overlap, leave the header or pass the cleared area");

namespace ram {
constexpr record_pool<save_slot_image, 2> save_images{0x80168CD0};
static_assert(save_images.address_of(1) == 0x801705D0);
// Image 1's copy of the competition record: the controller pak's file step may use these bytes
// as work space, so the screens that run it keep them aside around it.
constexpr uint32_t kept_competition_record = 0x80173770;
constexpr uint32_t kept_competition_record_bytes = 10720;
static_assert(kept_competition_record == save_images.address_of(1) + save_item(5).offset);
static_assert(kept_competition_record_bytes == save_item(5).size);
// Bit k: item k of image 0 changed since the note was last written.
constexpr global<uint32_t> changed_save_items{0x8013106C};
// The name store: 32 team ids (0xFF free) and 32 x 22 eight-byte texts.
constexpr global_array<uint8_t, 32> name_store_ids{0x800D1380};
constexpr uint32_t edited_name_table = 0x800CAD90;
constexpr uint32_t name_store_entries = 32;
// The edit teams' marker lists: 5 x 22 bytes.
constexpr uint32_t edit_team_lists = 0x800CAAE0;
} // namespace ram

} // namespace us
