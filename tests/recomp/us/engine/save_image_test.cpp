/*
 * Checks the save image as a whole: where its items lie, how each is checksummed, and what
 * verifying, resetting, loading and storing do to it. Most tests fill both images with random
 * bytes, which leaves the CRC words wrong, run one routine, and then look at item validity, the
 * damage word and the changed bits. Image 0 holds items that image 1 does not use, so the two are
 * often expected to behave differently. An independent bitwise CRC serves as the reference.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "save_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::SaveTest;
namespace fn = us_test::fn;

constexpr uint32_t changed_bits = us::ram::changed_save_items.addr;
constexpr uint32_t squad_table = us::ram::squad_table.addr;

// The routine that computes each item's CRC word, and its argument for image s.
struct checksum_case {
    uint32_t item;
    recomp::fn_addr routine;
    bool by_image;
    uint32_t arg;
};
const checksum_case checksums[] = {
    {1, fn::checksum_save_item1, true, 0},         {2, fn::checksum_save_item2, true, 0},
    {3, fn::crc_save_item3, false, 0},             {4, fn::checksum_save_item4, true, 0},
    {5, fn::crc_save_item5, false, 0},             {7, fn::crc_save_record40, false, 0},
    {8, fn::crc_save_record40, false, 1},          {9, fn::checksum_save_item9, true, 0},
    {10, fn::checksum_save_item10, true, 0},       {11, fn::checksum_save_item11, true, 0},
    {12, fn::checksum_save_items_12_13, false, 0}, {13, fn::checksum_save_items_12_13, false, 1},
    {14, fn::checksum_save_item14, true, 0},
};

class SaveImage : public SaveTest {};

TEST_F(SaveImage, ItemTableLiesInsideTheImageWithoutOverlaps) {
    for (const us::save_item_info& a : us::save_items) {
        // Items must end at or before +0x787C, and those with a size must begin at +0x44 or later.
        // Items of size 0 are exempt from the lower limit and from the overlap check.
        EXPECT_LE(a.offset + a.size, 0x787Cu) << "item " << int(a.number);
        EXPECT_TRUE(a.size == 0 || a.offset >= 0x44) << "item " << int(a.number);
        for (const us::save_item_info& b : us::save_items) {
            if (a.number != b.number && a.size && b.size) {
                // The ranges are half open, so an item may begin at the very byte where another
                // ends.
                EXPECT_TRUE(a.offset + a.size <= b.offset || b.offset + b.size <= a.offset) << int(a.number) << "/" << int(b.number);
            }
        }
    }
    // Items 7, 8, 10, 12, 13, 11 and 9 follow each other without a gap; item 9 ends where the
    // unused tail begins.
    EXPECT_EQ(us::save_item(9).offset + us::save_item(9).size, 0x7878u);
    // Items 12 and 13 take 3 bytes each, which puts item 11 six bytes after the start of item 12.
    EXPECT_EQ(us::save_item(12).offset + 6, us::save_item(11).offset);
}

TEST_F(SaveImage, EveryChecksumRoutineIsTheBitwiseCrcOfItsItem) {
    fill_images_random();
    for (uint32_t slot : {0u, 1u}) {
        for (const checksum_case& c : checksums) {
            // These routines have no image argument, so a second pass with image 1 would have
            // nothing to compare.
            if (!c.by_image && slot == 1) {
                continue;
            }
            const uint32_t arg = c.by_image ? slot : c.arg;
            EXPECT_EQ(run(c.routine, arg), reference_crc(slot, c.item)) << "item " << c.item << " image " << slot;
        }
    }
}

TEST_F(SaveImage, AnAllZeroSettingsItemHasTheCrcOfItsZeroBytes) {
    run(fn::store_settings_to_save);
    EXPECT_EQ(crc_word(0, 3), support::crc32_msb_first(std::vector<uint8_t>(32, 0)));
    // The CRC of 32 zero bytes is not 0, so a blank item 3 with a blank CRC word does not pass as
    // valid.
    EXPECT_NE(crc_word(0, 3), 0u);
}

TEST_F(SaveImage, ChangedBitsOnlyForItemsUpTo14) {
    EXPECT_EQ(run(fn::mark_save_item_changed, 14), 1u);
    EXPECT_EQ(u32(changed_bits), 1u << 14);
    // Item 15 is refused with 0 and must leave the mask as it was; item 14 is the last one that
    // has a bit.
    EXPECT_EQ(run(fn::mark_save_item_changed, 15), 0u);
    EXPECT_EQ(u32(changed_bits), 1u << 14);
    run(fn::mark_save_item_changed, 3);
    // Clearing takes out one bit and leaves the others, here the one of item 3.
    run(fn::clear_save_item_changed, 14);
    EXPECT_EQ(u32(changed_bits), 1u << 3);
}

TEST_F(SaveImage, VerifyRebuildsTheItemsOfAnAllZeroImage) {
    struct verify_case {
        uint32_t slot;
        int16_t rebuilt;
    };
    // Image 0 has 13 items to check, and 12 to 14 pass with a zero word, which leaves 10. For
    // image 1 the count of 6 is items 1, 2, 4, 9, 10 and 11.
    for (auto [slot, rebuilt] : {verify_case{0, 10}, verify_case{1, 6}}) {
        // Both images are blanked in each pass, so whatever the pass for image 0 rebuilt cannot
        // hide a stray write in the pass for image 1.
        fill_rdram(image(0), 0, 2 * us::save_slot_image::size);
        EXPECT_EQ(run<int16_t>(fn::verify_save_slot, slot), rebuilt) << "image " << slot;
        // Items 12, 13 and 14 count as valid with a zero word and are left alone.
        EXPECT_EQ(u8(item_addr(0, 12)), 0);
        for (uint32_t item : {2u, 4u, 9u, 10u, 11u, 14u}) {
            EXPECT_TRUE(item_valid(slot, item)) << "item " << item << " image " << slot;
        }
        // Image 1's squads are not rebuilt, so they stay the one bad item there.
        EXPECT_EQ(run<int16_t>(fn::verify_save_slot, slot), slot == 0 ? 0 : 1);
        // Item 5 exists in image 0 alone. Verifying image 1 must leave its first byte at 0,
        // whereas a rebuild sets it to 0xFF.
        EXPECT_EQ(u8(item_addr(0, 5)), slot == 0 ? 0xFF : 0);
        EXPECT_EQ(u8(item_addr(slot, 4) + 0x42), 17);
    }
}

TEST_F(SaveImage, RebuildingImage1LeavesImage0Untouched) {
    fill_images_random();
    const std::vector<uint8_t> image0 = bytes(image(0), us::save_slot_image::size);
    // The bytes past the cleared part are kept from before the reset, so an overlong clear shows
    // up.
    const std::vector<uint8_t> tail1 = bytes(image(1) + 0x787C, 0x84);
    run(fn::reset_save_slot_defaults, 1);
    EXPECT_EQ(bytes(image(0), us::save_slot_image::size), image0);
    EXPECT_EQ(damage_word(1), 0u);
    // Item 1 is missing from this list because a reset of image 1 does not rebuild the squads.
    for (uint32_t item : {2u, 4u, 9u, 10u, 11u, 14u}) {
        EXPECT_TRUE(item_valid(1, item)) << "item " << item;
    }
    // Cleared up to +0x787B, not further.
    EXPECT_EQ(bytes(image(1) + 0x7878, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(bytes(image(1) + 0x787C, 0x84), tail1);
}

TEST_F(SaveImage, RebuildOfImage0ResetsEveryItem) {
    fill_images_random();
    // A nonzero damage word makes the check rebuild the image and answer 1. The rebuild sets the
    // word back to 0, so the same check at the end of the test answers 0.
    put_u32(image(0) + 8, 1);
    EXPECT_EQ(run(fn::check_save_slot_word, 0), 1u);
    EXPECT_EQ(damage_word(0), 0u);
    for (uint32_t item = 1; item <= 14; item++) {
        if (item != 6) {
            EXPECT_TRUE(item_valid(0, item)) << "item " << item;
        }
    }
    EXPECT_EQ(u8(item_addr(0, 12)), 0xFF);
    EXPECT_EQ(run(fn::check_save_slot_word, 0), 0u);
}

// A damaged item: its load resets it and answers 1 (items 7 and 8: 0); the working data take
// the defaults, except for items 3 and 5, which leave them as they were.
TEST_F(SaveImage, ADamagedItemIsResetByItsLoad) {
    // Both copy routines are stubbed, so the loads run without carrying formations on into other
    // working data.
    support::RoutineStub formations(fn::copy_default_formations_both_sides);
    support::RoutineStub rebuild(fn::copy_formations_to_participants);
    struct load_case {
        uint32_t item;
        recomp::fn_addr load;
        std::vector<uint32_t> args;
        uint32_t result;
        uint32_t working; // a working byte the load writes
        int32_t default_value; // -1: left as it was
    };
    const uint32_t dest = 0x80300000;
    const load_case cases[] = {
        {3, fn::load_settings_from_save, {}, 1, us::engine::ram::difficulty_setting.addr, -1},
        {4, fn::load_save_item4, {0, 2, dest}, 1, dest + 3, 0},
        {5, fn::load_save_item5, {0}, 1, us::engine::ram::competition_stage.addr, -1},
        {7, fn::load_save_record40, {0}, 0, us::frontend::ram::grid_round_counts, 0},
        {8, fn::load_save_record40, {1}, 0, 0x80130AE0, 0},
        {9, fn::load_save_item9, {0}, 1, us::ram::name_store_ids.addr, 0xFF},
        {10, fn::load_item10_record, {0, 1, dest}, 1, dest + 1, 17},
        {11, fn::load_save_item11, {0}, 1, us::engine::ram::squad_byte_table, 0},
    };
    for (const load_case& c : cases) {
        // Random bytes leave the stored CRC word not matching the item, which is the damage each
        // load has to notice.
        fill_images_random();
        // 0x77 differs from the defaults in the table, 0, 17 and 0xFF, so a byte left alone can be
        // told from one that was reset.
        put_u8(c.working, 0x77);
        put_u32(changed_bits, 0xFFFF);
        uint32_t result = 0;
        // The number of arguments is fixed when run is compiled, so the list is spread out by its
        // length. The table holds lists of none, one or three.
        switch (c.args.size()) {
        case 0: result = run(c.load); break;
        case 1: result = run(c.load, c.args[0]); break;
        default: result = run(c.load, c.args[0], c.args[1], c.args[2]); break;
        }
        EXPECT_EQ(result, c.result) << "item " << c.item;
        EXPECT_TRUE(item_valid(0, c.item)) << "item " << c.item;
        EXPECT_EQ(u8(c.working), c.default_value < 0 ? 0x77 : c.default_value) << "item " << c.item;
        // The mask began with the item's bit set, so a clear bit proves that the load's reset
        // removed it.
        EXPECT_EQ(u32(changed_bits) & (1u << c.item), 0u) << "item " << c.item;
    }
}

TEST_F(SaveImage, DamagedSquadsOfImage1AreLeftAfterOneMoreLook) {
    fill_images_random();
    randomise(squad_table, 5016);
    const std::vector<uint8_t> squads = bytes(squad_table, 5016);
    // Image 1 answers 1 for damaged squads and writes no defaults, so the working table must stay
    // byte for byte the same.
    EXPECT_EQ(run(fn::load_squads_from_save, 1), 1u);
    EXPECT_EQ(bytes(squad_table, 5016), squads);

    EXPECT_EQ(run(fn::load_squads_from_save, 0), 1u);
    // The table is 114 teams of 22 entries with 2 bytes each, 5016 bytes. The default entry is the
    // team number followed by the member number; first, middle and last team are sampled.
    for (uint32_t t : {0u, 57u, 113u}) {
        for (uint32_t m : {0u, 21u}) {
            EXPECT_EQ(u8(squad_table + 44 * t + 2 * m), t);
            EXPECT_EQ(u8(squad_table + 44 * t + 2 * m + 1), m);
        }
    }
    EXPECT_TRUE(item_valid(0, 1));
}

TEST_F(SaveImage, LoadAndStoreEveryItemInOrder) {
    struct order_case {
        recomp::fn_addr routine;
        uint32_t slot;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> shared_loads = {"squads", "edit", "9", "11", "14"};
    std::vector<std::string> loads0 = shared_loads;
    // Image 0 goes on with the six calls for its own items after the five that both images share.
    // A number after the colon is the argument passed, so "40:1" is the second record of the
    // shared routine.
    loads0.insert(loads0.end(), {"3", "5:0", "40:0", "40:1", "12:0", "12:1"});
    const std::vector<std::string> shared_stores = {"squads", "edit", "9", "11", "14"};
    std::vector<std::string> stores0 = shared_stores;
    stores0.insert(stores0.end(), {"3", "5:0", "40:0", "40:1", "12:0", "12:1"});
    const order_case cases[] = {
        {fn::load_all_save_items, 0, loads0},
        {fn::load_all_save_items, 1, shared_loads},
        {fn::store_all_save_items, 0, stores0},
        {fn::store_all_save_items, 1, shared_stores},
    };
    for (const order_case& c : cases) {
        std::vector<std::string> log;
        // The stubs are declared after the log, so at the end of each case they go first and no
        // handler is left with a reference to a dead log. Keeping them by pointer means they stay
        // at one address while the vector grows.
        std::vector<std::unique_ptr<support::RoutineStub>> stubs;
        auto add = [&](recomp::fn_addr f, std::string name, bool with_arg) {
            stubs.push_back(std::make_unique<support::RoutineStub>(f, [&log, name, with_arg](uint8_t*, recomp_context* ctx) {
                // r4 holds the first integer argument. The name is captured by value because add's
                // parameter is gone when the routine runs.
                log.push_back(with_arg ? name + ":" + std::to_string(ctx->r4) : name);
            }));
        };
        const bool load = c.routine.vram == fn::load_all_save_items.addr.vram;
        add(load ? fn::load_squads_from_save : fn::store_squads_to_save, "squads", false);
        add(load ? fn::load_edit_team_lists_from_save : fn::finish_edit_teams_save, "edit", false);
        add(load ? fn::load_save_item9 : fn::store_save_item9, "9", false);
        add(load ? fn::load_save_item11 : fn::store_save_item11, "11", false);
        // For item 14 the load calls a routine that just returns zero; its place in the order is
        // still checked.
        add(load ? fn::return_zero : fn::store_save_item14, "14", false);
        add(load ? fn::load_settings_from_save : fn::store_settings_to_save, "3", false);
        add(load ? fn::load_save_item5 : fn::store_save_item5, "5", true);
        add(load ? fn::load_save_record40 : fn::store_save_record40, "40", true);
        add(load ? fn::check_save_item_12_13 : fn::store_save_item_12_13, "12", true);
        run(c.routine, c.slot);
        EXPECT_EQ(log, c.calls) << (load ? "load " : "store ") << c.slot;
    }
}

TEST_F(SaveImage, ImagesOtherThan0And1EndTheProgram) {
    const std::pair<recomp::fn_addr, const char*> routines[] = {
        {fn::verify_save_slot, "verify_save_slot"},
        {fn::reset_save_slot_defaults, "reset_save_slot_defaults"},
        {fn::load_all_save_items, "load_all_save_items"},
        {fn::checksum_save_item9, "checksum_save_item9"},
        {fn::load_save_item11, "load_save_item11"},
        {fn::store_squads_to_save, "store_squads_to_save"},
    };
    for (auto [routine, name] : routines) {
        // The fatal message must name the routine that was called, not a helper below it.
        EXPECT_FATAL(run(routine, 2), 1, name);
    }
    // Where an answer is defined for other numbers, it is given.
    fill_images_random();
    const std::vector<uint8_t> both = bytes(image(0), 2 * us::save_slot_image::size);
    // These two accept image 2 and do nothing, and the reset answers 0. The comparison covers both
    // images, so a write to either would be seen.
    run(fn::copy_squads_to_save_slot, 2);
    EXPECT_EQ(run(fn::reset_save_item1, 2), 0u);
    EXPECT_EQ(bytes(image(0), 2 * us::save_slot_image::size), both);
}

TEST_F(SaveImage, ClearingBuffersZeroesBothImagesAndThePakBookkeeping) {
    fill_images_random();
    // Random bytes are put in first, so the zeros found afterwards must come from the routine.
    randomise(us::pak_save_state::block, 660);
    run(fn::clear_save_buffers);
    EXPECT_EQ(bytes(image(0), 2 * us::save_slot_image::size), std::vector<uint8_t>(2 * us::save_slot_image::size, 0));
    EXPECT_EQ(bytes(us::pak_save_state::block, 660), std::vector<uint8_t>(660, 0));
}

} // namespace
