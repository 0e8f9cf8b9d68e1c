/*
 * Locates an item of a save slot and its stored CRC word, and recomputes the CRC from the item's
 * bytes in game memory. A test can thus compare what a routine stored with an independent result,
 * or start from random contents.
 */
#pragma once
// Fixture for the save-image routines: where the images and their items lie, the CRC written
// reference (support::crc32_msb_first), and random working data.
#include <cstdint>
#include <random>
#include <vector>

#include "game_test.hpp"
#include "support/crc32_msb_first.hpp"
#include "us_common/save_image.hpp"

namespace us_test {

class SaveTest : public GameTest {
protected:
    static uint32_t image(uint32_t slot) { return us::ram::save_images.address_of(slot); }
    static uint32_t item_addr(uint32_t slot, uint32_t item) { return image(slot) + us::save_item(item).offset; }
    // The CRC words start 0x08 into the image, four bytes apart: item 3 has its word at 0x14.
    static uint32_t crc_word_addr(uint32_t slot, uint32_t item) { return image(slot) + 0x08 + 4 * item; }

    uint32_t crc_word(uint32_t slot, uint32_t item) const { return u32(crc_word_addr(slot, item)); }
    // Shares its address with crc_word(slot, 0).
    uint32_t damage_word(uint32_t slot) const { return u32(image(slot) + 0x08); }
    std::vector<uint8_t> item_bytes(uint32_t slot, uint32_t item) const {
        return bytes(item_addr(slot, item), us::save_item(item).size);
    }
    // Items of kind zero count as valid with a stored word of 0, whatever their bytes hold.
    uint32_t reference_crc(uint32_t slot, uint32_t item) const {
        return us::save_item(item).crc == us::save_crc::zero ? 0 : support::crc32_msb_first(item_bytes(slot, item));
    }
    bool item_valid(uint32_t slot, uint32_t item) const { return crc_word(slot, item) == reference_crc(slot, item); }

    void randomise(uint32_t addr, uint32_t n, uint32_t mask = 0xFF) {
        for (uint32_t i = 0; i < n; i++) {
            put_u8(addr + i, static_cast<uint8_t>(rng() & mask));
        }
    }
    void fill_images_random() {
        randomise(image(0), 2 * us::save_slot_image::size);
    }

    std::mt19937 rng{2026};
};

} // namespace us_test
