/*
 * Checks how a microcode is recognised by fingerprints of its text and data segments in emulated
 * memory. The fixture fills an image with repeatable noise, swaps the family setup functions for a
 * counter and adds rows whose hashes are taken from ranges of that image, so an address pair
 * matches exactly the rows built from it. The identification tests then look up address pairs and
 * compare the chosen record, the number of setups and the printed messages. One test goes through
 * an Interpreter with its own manager, and the last reads the built-in rows without identifying
 * anything.
 */
#include "tessera/gbi/gbi_manager.hpp"
#include "tessera/gbi/interpreter.hpp"

#include "tessera/state/state.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// The hooks carry no state of their own, so they report through these globals. The fixture's
// constructor zeroes both, which keeps the counts of one test out of the next.
int setups = 0;
void countSetup(GBI&) { setups++; }
int resets = 0;
void countReset(State*) { resets++; }
// Counts as a setup and also leaves a reset hook in the record, so a test can tell the filling of
// a record apart from the resets that follow when it is selected.
void installResetHook(GBI& gbi) {
    setups++;
    gbi.resetFromTask = countReset;
}

// Segment starts inside the 0x10000-byte image, spaced so that the ranges hashed from them do not
// overlap. The longest, 0x1200 bytes at OtherText, ends at 0x4200, below Data.
constexpr uint32_t Text = 0x1000, OtherText = 0x3000, Data = 0x6000, OtherData = 0x7000;

class GBIManagerTest : public ::testing::Test {
protected:
    GBIManagerTest() : ram(0x10000) {
        // A fixed seed gives the same bytes on each run, since the standard defines the output of
        // std::mt19937.
        std::mt19937 random(58);
        for (uint8_t& b : ram) b = uint8_t(random());
        setups = resets = 0;
        // countSetup leaves the record untouched, so a `ucode` that a test reads back was written
        // by the manager and not by a family's setup.
        manager.familySetups.fill(countSetup);
    }

    // The fingerprint of `size` bytes at `address` of the image, computed as the tables hold them.
    GBIManager::Fingerprint fingerprint(uint32_t address, uint32_t size) const {
        // Hashes the bytes as they lie in the image, with no swapping within words. A lookup that
        // read them in another order would match none of these rows.
        return {size, XXH3_64bits(&ram[address], size)};
    }
    void add(const char* name, GBIUcode family, GBIManager::Fingerprint text, GBIManager::Fingerprint data,
             bool special1Merge = false) {
        manager.addMicrocode({{name, family, false, special1Merge, false}, text, data, true});
    }
    // Looks the pair up in the fixture's own image; a null result means that no row matched both
    // segments.
    GBI* identify(uint32_t text, uint32_t data) { return manager.identifyGBI(ram.data(), ram.size(), text, data); }

    std::vector<uint8_t> ram;
    GBIManager manager;
};

// Three rows share one text fingerprint, so the text alone leaves three candidates and only the
// data segment can pick one. The rows are looked up in a different order from the one they were
// added in.
TEST_F(GBIManagerTest, DataSegmentsDecideBetweenRowsSharingText) {
    const auto text = fingerprint(Text, 0x400);
    add("shared text A", GBIUcode::F3D, text, fingerprint(Data, 0x100));
    add("shared text B", GBIUcode::F3DEX, text, fingerprint(OtherData, 0x100));
    add("shared text C", GBIUcode::F3DEX2, text, fingerprint(Data + 0x800, 0x100));
    EXPECT_EQ(identify(Text, OtherData)->ucode, uint32_t(GBIUcode::F3DEX));
    EXPECT_EQ(identify(Text, Data + 0x800)->ucode, uint32_t(GBIUcode::F3DEX2));
    EXPECT_EQ(identify(Text, Data)->ucode, uint32_t(GBIUcode::F3D));
    // Three families were chosen once each, and each has its own record to fill.
    EXPECT_EQ(setups, 3);

    // Where a short and a long fingerprint both match, the long one's row is chosen.
    add("short", GBIUcode::S2DEX, fingerprint(OtherText, 0x80), fingerprint(Data + 0x1800, 0x40));
    // Both rows hash from OtherText and share the data fingerprint, so 0x80 and 0x1200 bytes both
    // match. The short row was added first, so taking the first match would give S2DEX.
    add("long", GBIUcode::S2DEX2, fingerprint(OtherText, 0x1200), fingerprint(Data + 0x1800, 0x40));
    EXPECT_EQ(identify(OtherText, Data + 0x1800)->ucode, uint32_t(GBIUcode::S2DEX2));
}

// Two rows of one family share a single record, so the flags in it have to be written again at
// each identification, although the family's setup runs only once.
TEST_F(GBIManagerTest, FlagsFollowTheLastIdentification) {
    add("2.08", GBIUcode::F3DEX2, fingerprint(Text, 0x400), fingerprint(Data, 0x100));
    add("2.04H", GBIUcode::F3DEX2, fingerprint(OtherText, 0x400), fingerprint(OtherData, 0x100), true);
    GBI* first = identify(Text, Data);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->special1Merge);
    GBI* second = identify(OtherText, OtherData);
    // The same pointer comes back, so a caller that kept `first` now sees the flags of the second
    // row through it.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->special1Merge);
    EXPECT_FALSE(identify(Text, Data)->special1Merge);
    EXPECT_EQ(setups, 1);

    // The unsupported family's record is filled again whenever it is chosen.
    add("unsupported", GBIUcode::Unsupported, fingerprint(Text + 0x800, 0x100), fingerprint(Data + 0x800, 0x100));
    EXPECT_EQ(identify(Text + 0x800, Data + 0x800)->ucode, 0u);
    EXPECT_EQ(identify(Text + 0x800, Data + 0x800)->ucode, 0u);
    // One setup for F3DEX2 plus one for each of the two unsupported identifications makes three.
    EXPECT_EQ(setups, 3);
}

TEST_F(GBIManagerTest, FailuresExplainThemselves) {
    add("text only", GBIUcode::F3DEX2, fingerprint(Text, 0x400), fingerprint(Data, 0x100));
    add("other", GBIUcode::F3DEX, fingerprint(OtherText, 0x400), fingerprint(OtherData, 0x100));
    // The data segment names itself and, for a second-generation 3D microcode, its sizes.
    const std::string name = "RSP Gfx ucode F3DEX       fifo 2.08";
    // The segment is composed here in its logical byte order and swapped only when it is copied
    // into the image.
    std::vector<uint8_t> data(2048, 0);
    std::memcpy(data.data() + 0x20, name.data(), name.size());
    // The byte 10 is a newline directly behind the name; the expected message still has just one
    // line break there.
    data[0x20 + name.size()] = 10;
    // At 0x412 and 0x414 this places the big-endian values 0x1200 and 0x018F. 0x1200 + 0x18F + 1
    // is the 0x1390 that the message must report.
    const uint8_t sizes[] = {0x00, 0x00, 0x12, 0x00, 0x01, 0x8F};
    std::memcpy(data.data() + 0x410, sizes, sizeof(sizes));
    // The two bytes read 0x0420 in big-endian order, the data size that the message must report.
    data[0x380] = 0x04;
    data[0x381] = 0x20;
    // Emulated memory keeps each 32-bit word with its bytes reversed, so logical byte n lies at n
    // ^ 3: the first letter of the name, at 0x20, goes to 0x8023.
    for (uint32_t n = 0; n < 2048; n++) ram[0x8000 + (n ^ 3)] = data[n];

    testing::internal::CaptureStderr();
    // The text matches a row but the data at 0x8000 matches none, so the message adds what the
    // segment says about itself.
    EXPECT_EQ(identify(Text, 0x8000), nullptr);
    // Both segments are known, but from different rows, which has a message of its own.
    EXPECT_EQ(identify(Text, OtherData), nullptr);
    // Only 8 bytes remain from 0xFFF8 to the end of the image, fewer than the 0x100 that the data
    // fingerprints cover.
    EXPECT_EQ(identify(Text, 0xFFF8), nullptr);  // a data segment at the end of memory names nothing
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n"
              "Detected name in data: " + name + "\n"
              "Detected text size is 0x1390\n"
              "Estimated data size is 0x420\n"
              "Unable to find a GBI that is shared between the text and data segment. Is the GBI database "
              "configured incorrectly?\n"
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");

    // A placeholder prints what it would have needed.
    add("placeholder", GBIUcode::F3DEX2, {0x10, GBIManager::PlaceholderHash}, fingerprint(Data, 0x100));
    testing::internal::CaptureStdout();
    identify(Text, Data);
    char expected[64];
    // The hash is padded to 16 digits, so the line has a fixed length of 39 characters and fits
    // the buffer.
    std::snprintf(expected, sizeof(expected), "HASH: 0x%016llXULL SIZE: 0x10\n",
                  (unsigned long long)XXH3_64bits(&ram[Text], 0x10));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST_F(GBIManagerTest, TheInterpreterIdentifiesOncePerAddressPair) {
    // The interpreter reads a copy with the same bytes, so fingerprints taken from the fixture's
    // image match there as well.
    std::vector<uint8_t> memory = ram;
    uint32_t interrupts = 0;
    State state(memory.data(), memory.size(), &interrupts, noInterruptCheck);
    Interpreter interpreter;
    interpreter.setState(&state);
    interpreter.manager.familySetups.fill(installResetHook);
    interpreter.manager.addMicrocode(
        {{"noN", GBIUcode::F3DEX2, true, false, false}, fingerprint(Text, 0x400), fingerprint(Data, 0x100), true});
    // 0x80001003 has to resolve to 0x1000, or no row would match. The two resets counted below
    // show that this call succeeded as well as the next.
    interpreter.selectMicrocode(Text | 0x80000003, Data, true);
    interpreter.selectMicrocode(Text, Data, true);
    ASSERT_NE(interpreter.currentGBI, nullptr);
    EXPECT_EQ(setups, 1);
    // The reset hook runs at each of the two selections, although the record was filled only once.
    EXPECT_EQ(resets, 2);
    // The row's noN flag has to travel from the record into the RSP state.
    EXPECT_TRUE(state.rsp->noNearClip);

    // A failed identification is not retried for the same pair, and walks nothing.
    testing::internal::CaptureStderr();
    interpreter.selectMicrocode(OtherText, Data, true);
    interpreter.selectMicrocode(OtherText, Data, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
    // A failed selection clears the microcode chosen before it instead of leaving it active, and
    // no reset hook runs.
    EXPECT_EQ(interpreter.currentGBI, nullptr);
    EXPECT_EQ(resets, 2);
}

TEST(MicrocodeDatabase, SecondGenerationRowsCarryTheirFingerprints) {
    struct Case {
        const char* name;
        GBIUcode family;
        bool noN, special1Merge, pointLighting, fingerprinted;
    };
    // The cases cover each flag both set and clear, an unsupported family, and rows that are
    // listed without a fingerprint.
    const Case cases[] = {
        {"F3DEX2.fifo 2.04H", GBIUcode::F3DEX2, false, true, false, true},
        {"F3DZEX2.NoN.fifo 2.08J", GBIUcode::F3DZEX2, true, false, true, true},
        {"F3DAM2.fifo 2.05", GBIUcode::Unsupported, false, false, false, true},
        {"S2DEX2.fifo 2.08", GBIUcode::S2DEX2, false, false, false, true},
        {"F3DEX 1.23", GBIUcode::F3DEX, false, false, false, false},
        {"L3DEX2.fifo 2.05", GBIUcode::L3DEX2, false, false, false, false},
    };
    const auto& rows = GBIManager::builtInMicrocodes();
    for (const Case& c : cases) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.info.name == c.name; });
        // This has to be an ASSERT, because the lines below dereference the row.
        ASSERT_NE(row, rows.end()) << c.name;
        EXPECT_EQ(row->info.ucode, c.family) << c.name;
        EXPECT_EQ(row->info.noN, c.noN) << c.name;
        EXPECT_EQ(row->info.special1Merge, c.special1Merge) << c.name;
        EXPECT_EQ(row->info.pointLighting, c.pointLighting) << c.name;
        EXPECT_EQ(row->fingerprinted, c.fingerprinted) << c.name;
    }
    // No built-in row uses the placeholder, which would print at every identification.
    for (const auto& row : rows) {
        EXPECT_NE(row.text.hash, GBIManager::PlaceholderHash);
        EXPECT_NE(row.data.hash, GBIManager::PlaceholderHash);
    }
}

} // namespace
