/*
 * Checks how the game finds, loads and caches images, and how it turns image and team ids into the
 * textures of a scene. The tests write the game's tables into emulated memory, call a routine
 * through run() and read back its return value and the memory it changed. FileCache exercises the
 * 210-entry cache by itself, while Images puts the loader on top of it with an archive in a
 * synthetic ROM and an empty heap. The ImageIds and stadium tests stub get_image so that the
 * returned address encodes the requested id, which makes a wrong id visible as a wrong address.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cart_test.hpp"
#include "support/display_list.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Base and initial top of the test heap alike, so the address of the nth block can be worked out
// from the sizes loaded before it.
constexpr uint32_t heap = ram::bump_heap_base;

// The loaded-file cache alone.
class FileCache : public us_test::GameTest {
protected:
    FileCache() {
        only_live({fn::find_file_cache_entry, fn::init_file_cache_entry, fn::reset_file_cache,
                   fn::reset_file_cache_and_slots});
        // The sixteen slots start non-zero, otherwise the check that the reset clears them would
        // pass on untouched memory.
        for (uint32_t s = 0; s < 16; s++) {
            put_u32(ram::texture_slot_table + 4 * s, 0x80300000 + s);
        }
        run(fn::reset_file_cache_and_slots);
    }
    // Returns the address of an eight-byte entry, or 0 when the key is missing and no entry is
    // left.
    uint32_t find(int32_t key) { return run(fn::find_file_cache_entry, key); }
};

TEST_F(FileCache, ResetEmptiesEveryEntryAndTheSlots) {
    // An entry is two words, the key and then the address of the loaded data. A key of -1 marks a
    // free entry.
    for (uint32_t e = 0; e < 210; e++) {
        ASSERT_EQ(u32(ram::file_cache + 8 * e), 0xFFFFFFFFu);
        ASSERT_EQ(u32(ram::file_cache + 8 * e + 4), 0u);
    }
    for (uint32_t s = 0; s < 16; s++) {
        EXPECT_EQ(u32(ram::texture_slot_table + 4 * s), 0u);
    }
    EXPECT_EQ(u32(ram::file_cache_next.addr), ram::file_cache);
    EXPECT_EQ(u32(ram::file_cache_count.addr), 0u);
}

TEST_F(FileCache, MissesHandOutEntriesInOrderUntilAllAreUsed) {
    // Looking up the same new key twice without filling hands out two entries; -1 finds the first.
    EXPECT_EQ(find(5), ram::file_cache);
    EXPECT_EQ(find(5), ram::file_cache + 8);
    // Entry 0 was handed out but its key was not written, so it still holds -1 and matches a
    // search for -1.
    EXPECT_EQ(find(-1), ram::file_cache);
    // The lookup does not store the key; the caller does. Entry 1 now answers to key 5.
    put_u32(ram::file_cache + 8, 5);
    // Two entries are already handed out, so 208 more keys use up the 210. Key 100 gets entry 2
    // and key 307 gets entry 209.
    for (uint32_t key = 100; key < 308; key++) {
        const uint32_t e = find(static_cast<int32_t>(key));
        ASSERT_EQ(e, ram::file_cache + 8 * (key - 98));
        put_u32(e, key);
    }
    EXPECT_EQ(u32(ram::file_cache_count.addr), 210u);
    // A miss on a full cache gives 0, and asking again changes nothing, while the hits below still
    // work.
    EXPECT_EQ(find(9999), 0u);
    EXPECT_EQ(find(9999), 0u);
    EXPECT_EQ(find(5), ram::file_cache + 8);
    EXPECT_EQ(find(307), ram::file_cache + 8 * 209);
}

// The next-entry pointer is checked against the bounds of the cache before an entry is handed out,
// so a zero pointer ends in a fatal error instead of a returned address.
TEST_F(FileCache, AWildNextEntryStopsTheGame) {
    put_u32(ram::file_cache_next.addr, 0);
    EXPECT_FATAL(find(1), 1, "find_file_cache_entry (0x800330C8): the next free entry 0x00000000 lies outside the cache");
}

// Images loaded from archives of a synthetic ROM through the game's own file loader.
class Images : public us_test::CartTest {
protected:
    static constexpr uint32_t archive_at = 0x20000;

    Images() {
        put_u32(ram::engine_heap_base.addr, heap);
        put_u32(ram::engine_heap_size.addr, 0xAA000);
        put_u32(ram::engine_heap_top.addr, heap);
        run(fn::reset_file_cache);
        // Archive 3 (ROM file 569): 0x400 patterned bytes.
        std::vector<uint8_t> archive(0x400);
        // Multiplying by 7 gives 256 different bytes before the pattern repeats, so a copy from a
        // slightly wrong offset cannot match by chance.
        for (uint32_t i = 0; i < archive.size(); i++) {
            archive[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        put_file(569, archive_at, archive, false, static_cast<uint32_t>(archive.size()));
        install_rom();
    }

    // Image `id` of `size` bytes at `offset` in archive 3.
    void image(uint32_t id, uint16_t size, uint32_t offset) {
        // The three tables are indexed by the same id but differ in stride: two bytes for a size,
        // one for an archive number and four for an offset.
        put_u16(ram::image_sizes + 2 * id, size);
        put_u8(ram::image_archives + id, 3);
        put_u32(ram::image_offsets + 4 * id, offset);
    }
    // Repeats the formula used to fill the archive in the constructor; the two must change
    // together.
    uint8_t archive_byte(uint32_t i) const { return static_cast<uint8_t>(i * 7 + 1); }
    // The number of cartridge DMA transfers so far. An unchanged count shows that a request was
    // answered without reading the ROM.
    size_t rom_reads() const { return pi_dma.call_count(); }
};

TEST_F(Images, AnImageLoadsOncePerSceneIntoOneHeapBlock) {
    // The size 0x22 is no multiple of 4 or 8, which separates two roundings: the heap grows by
    // 0x28, the next multiple of 8, but only 0x20 bytes are copied.
    image(1200, 0x22, 0x40);
    const uint32_t a = run(fn::get_image, 1200);
    EXPECT_EQ(a, heap);
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap + 0x28);
    const size_t reads = rom_reads();
    EXPECT_GE(reads, 1u);
    for (uint32_t i = 0; i < 0x20; i++) {
        ASSERT_EQ(u8(a + i), archive_byte(0x40 + i));
    }
    EXPECT_EQ(u8(a + 0x20), 0) << "only whole words are copied";
    // The second request finds the cache entry: same address, no further ROM read and no heap
    // growth.
    EXPECT_EQ(run(fn::get_image, 1200), a);
    EXPECT_EQ(rom_reads(), reads);
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap + 0x28);
    EXPECT_EQ(u32(ram::file_cache), 1200u);
    EXPECT_EQ(u32(ram::file_cache + 4), a);
}

TEST_F(Images, GivenDestinationsAlwaysReloadAndLeaveTheCache) {
    constexpr uint32_t dest = 0x80300000;
    struct Case {
        uint16_t size;
        uint32_t copied;
    };
    // Sizes are cut down to whole words: 6 bytes copy one word, while 3 and 0 copy nothing.
    for (const Case& c : {Case{6, 4}, Case{3, 0}, Case{0, 0}}) {
        // The 0xEE filling shows which destination bytes were left alone.
        fill_rdram(dest, 0xEE, 8);
        image(1300, c.size, 0x10);
        const size_t reads = rom_reads();
        EXPECT_EQ(run(fn::load_image, 1300, dest), dest);
        EXPECT_GT(rom_reads(), reads) << "the archive is loaded every time";
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(u8(dest + i), i < c.copied ? archive_byte(0x10 + i) : 0xEE) << c.size << " byte " << i;
        }
        EXPECT_EQ(run(fn::load_image_to, 1300, dest), dest);
    }
    // Neither the images nor the archive loaded on the way to them leave anything on the heap or
    // in the cache.
    EXPECT_EQ(u32(ram::file_cache_count.addr), 0u);
    EXPECT_EQ(u32(ram::engine_heap_top.addr), heap);
}

TEST_F(Images, AFullCacheLoadsIntoFreshBlocksWithoutCaching) {
    // One image more than the cache has entries. Neighbouring images overlap by four bytes in the
    // archive, yet each starts at its own offset, and the last ends at 848, inside the 0x400
    // bytes.
    for (uint32_t id = 0; id < 211; id++) {
        image(id, 8, 4 * id);
    }
    for (uint32_t id = 0; id < 210; id++) {
        ASSERT_EQ(run(fn::get_image, id), heap + 8 * id);
    }
    // Id 210 finds no free entry, so each request takes a new eight-byte block: the first at 8 *
    // 210, the second at 8 * 211.
    const uint32_t first = run(fn::get_image, 210);
    const uint32_t second = run(fn::get_image, 210);
    EXPECT_EQ(first, heap + 8 * 210);
    EXPECT_EQ(second, heap + 8 * 211) << "a miss on a full cache loads again";
    EXPECT_EQ(u8(second), archive_byte(4 * 210));
    EXPECT_EQ(u32(0x80000000), 0u) << "nothing is written through address 0";
    // Ids cached before the cache filled up are still found without a ROM read; id 5 lies at 5 * 8
    // = 40.
    const size_t reads = rom_reads();
    EXPECT_EQ(run(fn::get_image, 5), heap + 40);
    EXPECT_EQ(run(fn::get_image, 209), heap + 8 * 209);
    EXPECT_EQ(rom_reads(), reads);
}

TEST_F(Images, IdsAboveTheTablesStopTheGame) {
    // 2232 is the first id past the end. The message names load_image although get_image was
    // called, so the bound is enforced in the loader.
    EXPECT_FATAL(run(fn::get_image, 2232), 1, "load_image (0x8003317C): image id 2232 is above 2231");
    EXPECT_FATAL(run(fn::load_image_to, 0xFFFFFFFF, 0x80300000), 1, "load_image_to (0x800332A0): image id 4294967295");
}

// Ids resolved for display lists of prepared entries: the reserved ids patch the entry's mode
// word and stand for texture segments.
class OnlyImageIds : public us_test::GameTest {
protected:
    // A base class is constructed before the members of a derived one, so the live set is fixed
    // before ImageIds creates its stub.
    OnlyImageIds() { only_live({fn::resolve_image_reference}); }
};

class ImageIds : public OnlyImageIds {
protected:
    static constexpr uint32_t entry = 0x80310000;

    // Made after strict mode, so it stays live.
    support::RoutineStub loads{fn::get_image, [](uint8_t*, recomp_context* c) {
                                   c->r2 = 0x80300000 + 16 * static_cast<uint32_t>(c->r4);
                               }};
};

TEST_F(ImageIds, ReservedIdsPatchTheModeWordForEachKind) {
    // Texture field of the mode word per id and kind 0..7.
    struct Row {
        uint32_t id;
        uint32_t v0;
        uint32_t field[8];
    };
    const Row rows[] = {
        {1151, 1, {0, 0x100, 0x200, 0x300, 0x400, 0x500, 0, 0}},
        {1152, 2, {0, 0x100, 0x200, 0x300, 0x400, 0x500, 0, 0}},
        {1984, 1, {0, 0xB00, 0xC00, 0xD00, 0xE00, 0xF00, 0, 0}},
        {1979, 1, {0xA00, 0x600, 0x600, 0x600, 0xA00, 0xA00, 0xA00, 0xA00}},
        {1980, 1, {0xA00, 0x600, 0x600, 0x600, 0xA00, 0xA00, 0xA00, 0xA00}},
    };
    put_u32(ram::current_prepare_entry.addr, entry);
    for (const Row& row : rows) {
        for (uint32_t g = 0; g < 8; g++) {
            // The kind is the low three bits of the mode word. Bits 8 to 19 are replaced and the
            // rest kept: id 1984 with kind 2 turns 0xABCDEF52 into 0xABC00C52.
            put_u32(entry + 4, 0xABCDEF00u | 0x50 | g);
            EXPECT_EQ(run(fn::resolve_image_reference, row.id), row.v0);
            EXPECT_EQ(u32(entry + 4), 0xABC00050u | g | row.field[g]) << row.id << " kind " << g;
        }
    }
    // Id 1136 is reserved as well and returns 1, but it leaves the mode word as it was.
    put_u32(entry + 4, 0xABCDEF03);
    EXPECT_EQ(run(fn::resolve_image_reference, 1136), 1u);
    EXPECT_EQ(u32(entry + 4), 0xABCDEF03u);
    EXPECT_EQ(loads.call_count(), 0u);
}

TEST_F(ImageIds, OtherIdsLoadTheirImageOrTheSharedOneTheyRemapTo) {
    // The remap word is not itself an image id: 0x105 leads to image 1467 and 0x107 to image 1469.
    put_u16(ram::image_remaps + 2 * 1500, 0x105);
    put_u16(ram::image_remaps + 2 * 1151, 0x107); // a remap wins over the reserved meaning
    struct Case {
        uint32_t entry;
        int8_t variant;
        uint32_t id;
        uint32_t loaded;
    };
    const Case cases[] = {
        {0, 0, 1136, 1136},   // no prepared entry: even reserved ids are images
        {0, 0, 1500, 1500},   // the remap applies only to prepared entries
        {entry, 0, 1500, 1467},
        {entry, 0, 1151, 1469},
        {entry, 0, 1700, 1700},
        {entry, 0, 1977, 1977},
        {entry, 1, 1977, 1439}, // the variant's replacement
        {0, -1, 1977, 1439},
    };
    for (const Case& c : cases) {
        put_u32(ram::current_prepare_entry.addr, c.entry);
        // The variant is a signed byte, and -1 counts like 1: id 1977 becomes 1439 for both.
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(c.variant));
        EXPECT_EQ(run(fn::resolve_image_reference, c.id), 0x80300000 + 16 * c.loaded) << c.id;
    }
    put_u32(ram::current_prepare_entry.addr, entry);
    EXPECT_FATAL(run(fn::resolve_image_reference, 2300), 1, "resolve_image_reference (0x80033348): image id 2300 is above 2231");
}

class TeamImages : public us_test::GameTest {};

TEST_F(TeamImages, TeamIdsResolveAndFollowTheSideSwap) {
    only_live({fn::resolve_team_id, fn::set_special_team_offset, fn::get_team_byte0_side0, fn::get_team_byte0_side1,
               fn::get_team_id_side0, fn::get_team_id_side1});
    run(fn::set_special_team_offset, 1, 4);
    EXPECT_EQ(u8(0x800803D5), 4);
    struct Case {
        uint32_t team, resolved;
    };
    // Ids outside the special range pass unchanged, as 50 and 106 do. With 4 stored above, 107
    // resolves to 110, while 109 and -1 give 0.
    for (const Case& c : {Case{107, 110}, Case{109, 0}, Case{50, 50}, Case{106, 106}, Case{0xFFFFFFFF, 0}}) {
        EXPECT_EQ(run(fn::resolve_team_id, c.team), c.resolved) << c.team;
    }
    put_u8(ram::team_records.addr, 12);
    put_u8(0x801A92B4, 107);
    EXPECT_EQ(run(fn::get_team_id_side0), 12u);
    EXPECT_EQ(run(fn::get_team_id_side1), 110u);
    // This word exchanges the sides: side 0 now reads the byte 107, which resolves to 110, and
    // side 1 reads the 12.
    put_u32(0x801A8F74, 8);
    EXPECT_EQ(run(fn::get_team_id_side0), 110u);
    EXPECT_EQ(run(fn::get_team_byte0_side1), 12u);
    EXPECT_FATAL(run(fn::set_special_team_offset, 3, 1), 1, "set_special_team_offset");
}

TEST_F(TeamImages, StadiumImagesFillTheTableInOrder) {
    only_live({fn::load_stadium_images, fn::get_stadium_image});
    std::vector<std::string> order;
    support::RoutineStub side0(fn::get_team_id_side0, [&](uint8_t*, recomp_context* c) {
        order.push_back("side0");
        c->r2 = 20;
    });
    support::RoutineStub side1(fn::get_team_id_side1, [&](uint8_t*, recomp_context* c) {
        order.push_back("side1");
        c->r2 = 30;
    });
    support::RoutineStub images(fn::get_image, [&](uint8_t*, recomp_context* c) {
        order.push_back("image");
        c->r2 = 0x80300000 + static_cast<uint32_t>(c->r4);
    });
    for (uint32_t i = 0; i < 22; i++) {
        put_u16(ram::stadium_fixed_image_ids + 2 * i, static_cast<uint16_t>(900 + i));
    }
    // The end mark follows the 22 halfwords of the fixed list, at byte 2 * 22 = 44.
    put_u16(ram::stadium_fixed_image_ids + 44, 0xFFFF);
    put_u16(ram::team_image_bases + 2 * 20, 1000);
    put_u16(ram::team_image_bases + 2 * 30, 1100);
    // A non-zero shift, so that the reset to 0 by the loader can be seen.
    put_u32(ram::display_scroll_shift.addr, 9);
    run(fn::load_stadium_images);
    EXPECT_EQ(u32(ram::display_scroll_shift.addr), 0u);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 22; i++) {
        expected.push_back(900 + i);
    }
    for (uint32_t i = 0; i < 8; i++) {
        expected.push_back(1000 + i);
    }
    for (uint32_t i = 0; i < 8; i++) {
        expected.push_back(1100 + i);
    }
    for (uint32_t s = 0; s < 38; s++) {
        EXPECT_EQ(u32(ram::stadium_images + 4 * s), 0x80300000 + expected[s]) << s;
    }
    // 22 fixed images, 8 for each of the two teams and the 2 team lookups make 40 calls.
    ASSERT_EQ(order.size(), 40u);
    EXPECT_EQ(order[22], "side0");
    EXPECT_EQ(order[23], "side1") << "both bases are looked up before the team images load";

    struct Case {
        int32_t slot;
        uint32_t image;
    };
    // Slots are clamped to 0..37: -3 reads slot 0, and 40 reads slot 37, the last image of side 1
    // (1100 + 7).
    for (const Case& c : {Case{-3, 900}, Case{0, 900}, Case{21, 921}, Case{37, 1107}, Case{40, 1107}}) {
        EXPECT_EQ(run(fn::get_stadium_image, c.slot), 0x80300000 + c.image) << c.slot;
    }

    put_u16(ram::stadium_fixed_image_ids + 44, 950); // no end mark within 22 ids
    EXPECT_FATAL(run(fn::load_stadium_images), 1, "load_stadium_images (0x80031E44): the fixed image list runs past 22 ids");
}

TEST_F(TeamImages, SegmentCommandsBindPerObjectTextures) {
    constexpr uint32_t list = 0x80320000;
    put_u32(ram::dl_head.addr, list);
    run(fn::emit_segment5, 0x00123450);
    run(fn::emit_segment15, 0x80200000);
    EXPECT_EQ(u32(ram::dl_head.addr), list + 16);
    // Each command takes eight bytes. The low half of its first word is the segment number times
    // four: 5 gives 0x14 and 15 gives 0x3C.
    EXPECT_EQ(u32(list), 0xDB060014u);
    EXPECT_EQ(u32(list + 8), 0xDB06003Cu);
    EXPECT_EQ(support::describe_display_list(rdram, list, list + 16, 0, 0),
              (std::vector<std::string>{"set_segment segment=5 address=0x123450",
                                        "set_segment segment=15 address=0x80200000"}));
}

} // namespace
