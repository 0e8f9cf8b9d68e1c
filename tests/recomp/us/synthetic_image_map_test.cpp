// The synthetic image's map of which builder writes each byte. No two builders may write one byte
// with different values (the later write hides the earlier, so the table has two places and one
// of them is dead or wrong), except the clashes listed below with their reason, which must go as
// the builders are mended (a listed clash that no longer happens fails too). A test's named change
// over the image may write only bytes some builder writes; a fixture's data of its own beside the
// image may change none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "synthetic_friendly_run.hpp"
#include "synthetic_image/map.hpp"
#include "synthetic_image/release_a.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"

namespace {

namespace si = synthetic_image;

// The clashes the image still holds, by the two builders, the earlier first, with the reason.
struct known_clash {
    const char* earlier;
    const char* later;
    const char* reason;
};
const known_clash known_clashes[] = {
    {"demo::put_match_tables", "celebration::put_celebration_data",
     "the action table's and the behaviour table's default routine for every id, then the goal scenes' "
     "handlers and the celebration's behaviour codes of their own ids; the live-match fixtures write the "
     "defaults alone"},
    {"demo::put_match_tables", "contact_records::put_contact_records",
     "the title demo's match data (which the title demo's image holds alone) gives its contact records; the "
     "contact records' builder gives the jump types, the charge, the side tackle and the first-time strike "
     "their own"},
    {"demo::put_match_tables", "reception_rows::put_reception_rows",
     "the title demo's match data gives the reception rows their record word and the lunges' timing; the "
     "reception rows' builder writes each row's frames and heights"},
    {"open_play_constants::put_width_flags", "control_camera_ball::put_control_constants",
     "the width flags (six words from 0x801DBBF4) lie inside the aerial run's points (12-byte records from "
     "0x801DBBE8) as their addresses are given; which holds is not settled"},
    {"control_camera_ball::put_control_constants", "kicks_and_restarts::put_kick_constants",
     "the juggling tricks' nine 12-byte records from 0x801DBBDC hold the aerial run's points (0x801DBBE8) "
     "as their addresses are given; which holds is not settled"},
    {"open_play_constants::put_width_flags", "kicks_and_restarts::put_kick_constants",
     "the juggling tricks' records from 0x801DBBDC hold the width flags (0x801DBBF4) as their addresses are "
     "given; which holds is not settled"},
};

bool is_known(const si::ImageMap::clash& c) {
    for (const known_clash& k : known_clashes) {
        if (std::string(k.earlier) == c.earlier && std::string(k.later) == c.later) {
            return true;
        }
    }
    return false;
}

TEST(SyntheticImageMap, NoTwoBuildersWriteOneByteWithDifferentValuesButTheListedOnes) {
    const si::ImageMap& map = si::release_a_map();
    std::set<std::pair<std::string, std::string>> seen;
    for (const si::ImageMap::clash& c : map.clashes()) {
        seen.insert({c.earlier, c.later});
        EXPECT_TRUE(is_known(c)) << si::where(c.offset) << " (" << c.bytes << " bytes) is written by " << c.earlier
                                 << " and then with other values by " << c.later;
    }
    for (const known_clash& k : known_clashes) {
        EXPECT_EQ(seen.count({k.earlier, k.later}), 1u)
            << k.earlier << " and " << k.later << " no longer write one byte differently: the row goes";
    }
}

TEST(SyntheticImageMap, TheMapsImageIsTheEntrysImage) {
    EXPECT_TRUE(si::release_a_map().image() == si::release_a().bytes());
}

// Builders of a small image: two that write one byte with different values, and one that writes
// the same value again.
void put_first(support::RomBuilder& rom) { rom.put(0x2000, {0x11, 0x22, 0x33}); }
void put_second(support::RomBuilder& rom) { rom.put(0x2001, {0x44, 0x33}); }
void put_same_again(support::RomBuilder& rom) { rom.put(0x2002, {0x33}); }
void put_elsewhere(support::RomBuilder& rom) { rom.put_u32(0x3000, 0x01020304); }
const si::builder small_builders[] = {
    {"put_first", put_first}, {"put_second", put_second}, {"put_same_again", put_same_again}, {"put_elsewhere", put_elsewhere}};

TEST(SyntheticImageMap, TwoBuildersWritingOneByteDifferentlyAreBothNamed) {
    const si::ImageMap map(small_builders);
    ASSERT_EQ(map.clashes().size(), 1u) << "a write of the same value is no clash";
    const si::ImageMap::clash& c = map.clashes()[0];
    EXPECT_EQ(c.offset, 0x2001u);
    EXPECT_EQ(c.bytes, 1u);
    EXPECT_STREQ(c.earlier, "put_first");
    EXPECT_STREQ(c.later, "put_second");
    EXPECT_STREQ(map.writer(0x2000), "put_first");
    EXPECT_STREQ(map.writer(0x2002), "put_same_again");
    EXPECT_STREQ(map.writer(0x3003), "put_elsewhere");
    EXPECT_EQ(map.writer(0x2003), nullptr);
}

TEST(SyntheticImageMap, AChangeOfAByteNoBuilderWritesIsNamed) {
    const si::ImageMap map(small_builders);
    support::RomBuilder rom;
    map.apply(rom, "the written table", [](support::RomBuilder& r) { r.put(0x2000, {0x55, 0x66}); });
    try {
        map.apply(rom, "the stray word", [](support::RomBuilder& r) { r.put_u32(0x2FFE, 0); });
        ADD_FAILURE() << "a change of bytes no builder writes is refused";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the stray word"), std::string::npos) << what;
        // The boot copies ROM 0x1000 on to 0x80000400: ROM 0x2FFE is the main segment's 0x800023FE.
        EXPECT_NE(what.find("main segment 0x800023FE"), std::string::npos) << what;
    }
}

// A fixture's data of its own beside the image may lie where no builder writes, or write a
// builder's byte with the builder's value; another value over a builder's byte is a change of the
// image, refused naming the data, the place and the builder.
TEST(SyntheticImageMap, AFixturesOwnDataOverAByteABuilderWritesWithAnotherValueIsNamed) {
    const si::ImageMap map(small_builders);
    support::RomBuilder rom;
    EXPECT_NO_THROW(map.add(rom, "a table beside the image", [](support::RomBuilder& r) { r.put_u32(0x2800, 0xAABBCCDD); }));
    // Two bytes beside the image, then put_elsewhere's first two with its values.
    EXPECT_NO_THROW(map.add(rom, "a word reaching the image's", [](support::RomBuilder& r) { r.put_u32(0x2FFE, 0x00000102); }));
    try {
        map.add(rom, "the other word", [](support::RomBuilder& r) { r.put_u32(0x3000, 0x01020305); });
        ADD_FAILURE() << "a fixture's data over a builder's byte with another value is refused";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the other word"), std::string::npos) << what;
        // Only the fourth byte differs: ROM 0x3003, which the boot copies to 0x80002403.
        EXPECT_NE(what.find("main segment 0x80002403"), std::string::npos) << what;
        EXPECT_NE(what.find("put_elsewhere"), std::string::npos) << what;
    }
}

// The tests' named changes over the image write only what a builder writes.
TEST(SyntheticImageMap, TheImagesWithoutTacklesChangesOnlyWhatABuilderWrites) {
    EXPECT_NO_THROW(synthetic_friendly_run::image_without_tackles());
}

// The tables the code only reads come with the ROM image's data, and so do the records they name:
// a record a table of the image names lies in the data of the main segment or of an overlay, which
// the boot or the overlay's loader copies in, and a builder writes every byte of it (memory past
// every section, which the boot clears, holds none of the image's data).
class NamedRecords {
public:
    NamedRecords() : map_(si::release_a_map()), image_(map_.image()) {}

    // The word at a ROM offset of the image (the cartridge's byte order, high byte first).
    uint32_t word(uint32_t rom_at) const {
        return uint32_t{image_.at(rom_at)} << 24 | uint32_t{image_.at(rom_at + 1)} << 16 |
               uint32_t{image_.at(rom_at + 2)} << 8 | image_.at(rom_at + 3);
    }

    // The record of `bytes` bytes the word at `rom_at` names, checked; its game address.
    uint32_t named(const std::string& what, uint32_t rom_at, uint32_t bytes) const {
        const uint32_t record = word(rom_at);
        for (const uint32_t place : si::rom_places(record)) {
            bool written = true;
            for (uint32_t i = 0; i < bytes && written; i++) {
                written = map_.writer(place + i) != nullptr;
            }
            if (written) {
                return record;
            }
        }
        ADD_FAILURE() << what << " (at " << si::where(rom_at) << ") names 0x" << std::hex << record << std::dec
                      << ", whose " << bytes << " bytes no builder writes in any section's data";
        return record;
    }

private:
    const si::ImageMap& map_;
    const std::vector<uint8_t>& image_;
};

TEST(SyntheticImageMap, TheRecordsTheImagesTablesNameAreImageData) {
    const NamedRecords r;
    namespace sram = us::sound::ram;
    // Palette bank 0: its table of blocks, and the block its codes name (16 palettes of 32 bytes).
    const uint32_t blocks = r.named("palette bank 0", si::in_main(us::gfx2d::ram::palette_bank_table), 64);
    r.named("palette bank 0's block 0", si::in_main(blocks), 16 * 32);
    // The sound effects: each block's table (its first entry's priority and bank bytes; bytes +2
    // and +3 of an entry are not read), its entry of the image's effect, its part table and script.
    for (uint32_t block = 0; block < si::demo::sound_blocks; block++) {
        SCOPED_TRACE("effect block " + std::to_string(block));
        const uint32_t entries = r.named("the effect table", si::in_main(sram::effect_tables + 4 * block), 2);
        const uint32_t entry = si::in_main(entries + 8 * (si::effect_id & 0xFF));
        if (block == si::demo::front_end_sound_block) {
            const uint32_t parts = r.named("the effect's part table", entry + 4, 4);
            r.named("the effect's part", si::in_main(parts), std::size(si::effect_bytes));
        } else {
            r.named("the effect's script", entry + 4, std::size(si::effect_bytes));
        }
    }
    r.named("bank 0's instrument records", si::in_main(sram::instrument_records), 7);
    for (const uint32_t id : {si::stoppage_whistle, si::restart_whistle}) {
        r.named("the whistle's script", si::in_main(sram::ambient_table + 8 * (id - si::first_ambient) + 4), 1);
    }
    // The name banks' file lists (the shared library's data): each its end entry and destination.
    namespace fram = us::frontend::shared::ram;
    for (uint32_t bank = 0; bank < fram::name_banks; bank++) {
        r.named("name bank " + std::to_string(bank) + "'s file list",
                si::in_section(si::title::library_section, fram::bank_file_lists.addr + 4 * bank), 8);
    }
    // The match's animation scripts (the match data's table), each at least its first play step,
    // and the record the figures walk off with at a period's end (the scene module's data).
    namespace mram = us::match::ram;
    for (uint32_t id = 0; id < mram::animation_count; id++) {
        r.named("animation " + std::to_string(id) + "'s script", si::data_rom(mram::animation_table.addr + 4 * id), 8);
    }
    for (uint32_t period = 0; period < mram::period_break_records.count; period++) {
        r.named("period " + std::to_string(period) + "'s break record",
                si::in_section(si::demo::scene_module_section, mram::period_break_records.addr + 4 * period), 6);
    }
}

} // namespace
