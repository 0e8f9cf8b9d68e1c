// The synthetic image's map of which builder writes each byte. No two builders may write one byte
// with different values (the later write hides the earlier, so the table has two places and one
// of them is dead or wrong), except the clashes listed below with their reason, which must go as
// the builders are mended (a listed clash that no longer happens fails too). A test's named change
// over the image may write only bytes some builder writes.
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

// The tests' named changes over the image write only what a builder writes.
TEST(SyntheticImageMap, TheImagesWithoutTacklesChangesOnlyWhatABuilderWrites) {
    EXPECT_NO_THROW(synthetic_friendly_run::image_without_tackles());
}

} // namespace
