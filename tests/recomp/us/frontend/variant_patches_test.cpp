// The variant patch overlays on synthetic pointer and value tables.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"

namespace {

namespace fn = us_test::fn;

// The variant sits in the top two bits of this word.
constexpr uint32_t data_variant_word = us::game_state_addr + 0x10;
constexpr uint32_t targets_base = 0x80310000;

// Addresses in emulated memory: a table of target pointers and, for variants 0 and 1, a table of
// the words to write through them, entry for entry.
struct Table {
    uint32_t pointers;
    uint32_t count;
    uint32_t values[2];
};

struct Overlay {
    uint32_t section;
    us::routine_id run;
    us::routine_id apply;
    std::vector<Table> tables;
};

class VariantPatches : public us_test::GameTest {
protected:
    // The routines of both overlay sections are installed by hand, since no overlay load happens
    // here to do it.
    VariantPatches() {
        us::install_routines(us::section_routines(18));
        us::install_routines(us::section_routines(59));
    }
    // Target j of all tables is targets_base + 8 j; its values differ per variant and table.
    uint32_t lay_out(const Overlay& o) {
        uint32_t j = 0;
        for (uint32_t t = 0; t < o.tables.size(); t++) {
            for (uint32_t i = 0; i < o.tables[t].count; i++, j++) {
                put_u32(o.tables[t].pointers + 4 * i, targets_base + 8 * j);
                // A value names its origin: variant plus one in the top digit, then the table,
                // then the entry. Entry 5 of table 1 is 0x10010005 for variant 0.
                put_u32(o.tables[t].values[0] + 4 * i, 0x10000000 | t << 16 | i);
                put_u32(o.tables[t].values[1] + 4 * i, 0x20000000 | t << 16 | i);
            }
        }
        // Filling last, once j counts the targets, gives untouched words the known value
        // 0x55555555.
        fill_rdram(targets_base, 0x55, 8 * j);
        return j;
    }
    // Reads two words per target, the target and the gap behind it, so that a write that is too
    // wide shows.
    std::vector<uint32_t> targets(uint32_t n) {
        std::vector<uint32_t> out;
        for (uint32_t j = 0; j < 2 * n; j++) {
            out.push_back(u32(targets_base + 4 * j));
        }
        return out;
    }
};

TEST_F(VariantPatches, EachVariantWritesItsValuesOnceAndAgainTheSame) {
    // A section's tables lie back to back: 173 pointers from 0x801EFDC0 end at 0x801F0074, where
    // the next six begin. A wrong count would overlap its neighbour.
    const Overlay overlays[] = {
        {18, fn::run_variant_patches_s18, fn::apply_variant_patches_s18,
         {{0x801EFDC0, 173, {0x801F008C, 0x801F0358}}, {0x801F0074, 6, {0x801F0340, 0x801F060C}}}},
        {59, fn::run_variant_patches_s59, fn::apply_variant_patches_s59,
         {{0x803FAA20, 254, {0x803FAEA8, 0x803FB330}},
          {0x803FAE18, 33, {0x803FB2A0, 0x803FB728}},
          {0x803FAE9C, 3, {0x803FB324, 0x803FB7AC}}}},
    };
    for (const Overlay& o : overlays) {
        // Variants 2 and 3 have no values and must write nothing.
        for (uint32_t variant = 0; variant < 4; variant++) {
            SCOPED_TRACE(testing::Message() << "section " << o.section << " variant " << variant);
            const uint32_t n = lay_out(o);
            // The low bits are set to show that they do not affect the choice.
            put_u32(data_variant_word, variant << 30 | 0x00ABCDEF);
            run(o.run);
            std::vector<uint32_t> expected;
            for (uint32_t t = 0; t < o.tables.size(); t++) {
                for (uint32_t i = 0; i < o.tables[t].count; i++) {
                    expected.push_back(variant < 2 ? (variant + 1) << 28 | t << 16 | i : 0x55555555);
                    expected.push_back(0x55555555); // the word after a target stays
                }
            }
            EXPECT_EQ(targets(n), expected);
            run(o.run);
            EXPECT_EQ(targets(n), expected) << "a second load gives the same memory";
        }
    }
    // An address below 0x80000000 as the first pointer must stop the patching with a fatal error.
    put_u32(0x801EFDC0, 0x7FFFFFF0);
    EXPECT_FATAL(run(fn::apply_variant_patches_s18, uint8_t{0}), 1, "apply_variant_patches_s18");
}

} // namespace
