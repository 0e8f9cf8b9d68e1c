// The hub record: the career's names as ready texts and the record's set-up and setters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expansion/career_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// The constructor stores both blanks in the game's memory as bytes. The compacted text drops a
// cell equal to either one, while the raw copy keeps it.
constexpr uint16_t space = 0x0F;
constexpr uint16_t filler = 0x0E;

// `cells` holds one entry more than the name has characters, because a lead byte in the last place
// may take the halfword after it. `compact` includes the end code 0xFF 0x11.
struct row {
    std::string what;
    std::vector<uint16_t> cells; // the name and the halfword after it
    std::vector<uint8_t> compact;
};

class HubRecord : public CareerTest {
protected:
    HubRecord() {
        load_career();
        put_u8(us::gfx2d::ram::one_byte_blank.addr, space);
        put_u8(us::frontend::ram::name_blank_byte.addr, filler);
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
    }
    void put_name(uint32_t at, const std::vector<uint16_t>& cells) {
        for (size_t i = 0; i < cells.size(); i++) {
            put_u16(at + 2 * static_cast<uint32_t>(i), cells[i]);
        }
    }
    // The name's halfwords at `name`, its compacted text at +`compact`, its raw copy of `chars`
    // and end code at +`raw`; the byte after the raw copy belongs to the next field.
    void check(const us::routine_id& copy, uint32_t name, uint32_t chars, uint32_t compact, uint32_t raw,
               const std::vector<row>& rows) {
        for (const row& c : rows) {
            // Refilled for every row, so a byte the routine leaves alone reads 0xAA and not the
            // text of the row before.
            fill_rdram(xram::hub_record_data, 0xAA, 104);
            put_name(name, c.cells);
            run(copy);
            // Nothing is written past the end code within the compacted area.
            std::vector<uint8_t> area = c.compact;
            // The area is the characters plus the two end bytes: 0x0C - 0x02 = 10 for eight
            // characters, 0x24 - 0x16 = 14 for twelve. Eight spaces thus give 0xFF, 0x11 and eight
            // times 0xAA.
            area.resize(raw - compact, 0xAA);
            EXPECT_EQ(bytes(xram::hub_record_data + compact, raw - compact), area) << c.what;
            std::vector<uint8_t> want;
            for (size_t i = 0; i < chars; i++) {
                want.push_back(static_cast<uint8_t>(c.cells[i]));
            }
            // For the first name the end code lies at 0x14 and 0x15, so the 0xAA is at 0x16, where
            // the second name's compacted text starts.
            want.insert(want.end(), {0xFF, 0x11, 0xAA});
            EXPECT_EQ(bytes(xram::hub_record_data + raw, chars + 3), want) << c.what;
        }
    }
};

TEST_F(HubRecord, NamesCompactedWithinTheirAreasAndCopiedRaw) {
    // A second byte is never tested as a blank: 0xFE 0x0F stays whole although 0x0F alone is
    // dropped. Conversely 0x010F is no blank as a halfword, so its low byte 0x0F is kept.
    const std::vector<row> first = {
        {"eight spaces", {space, space, space, space, space, space, space, space, 0}, {0xFF, 0x11}},
        {"fillers, 0xFF and 0xF5 dropped", {0x41, space, 0x42, 0xFF, 0xF5, filler, 0x43, space, 0}, {0x41, 0x42, 0x43, 0xFF, 0x11}},
        {"whole halfwords compared", {0x010F, 0x0141, space, space, space, space, space, space, 0}, {0x0F, 0x41, 0xFF, 0x11}},
        {"two-byte characters", {0xF6, 0x12, 0x41, 0xFE, 0x0F, space, space, space, 0}, {0xF6, 0x12, 0x41, 0xFE, 0x0F, 0xFF, 0x11}},
        {"a last lead takes the next halfword", {0x41, space, space, space, space, space, space, 0xF7, 0x33}, {0x41, 0xF7, 0x33, 0xFF, 0x11}},
        {"a last lead with no room is dropped", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xF7, 0x33},
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF, 0x11}},
        {"eight characters fill the area", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0},
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0xFF, 0x11}},
    };
    // Room is counted in bytes already written, not in cells read. Eleven letters and a pair would
    // need 13 of 12 bytes, so the lead is dropped; with two blanks gone, nine letters and the pair
    // take 11 and fit.
    const std::vector<row> second = {
        {"twelve characters", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0},
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0xFF, 0x11}},
        {"a last lead with no room", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0xF8, 0x20},
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0xFF, 0x11}},
        {"a last lead that fits", {space, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, filler, 0xF8, 0x20},
         {0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0xF8, 0x20, 0xFF, 0x11}},
    };
    check(xfn::copy_name_to_hub_record, record, 8, 0x02, 0x0C, first);
    check(xfn::copy_second_name_to_hub_record, record + 0x14, 12, 0x16, 0x24, second);
}

TEST_F(HubRecord, SetUpBuildsTheRecordAndTheSettersReachItThroughItsWord) {
    fill_rdram(xram::hub_record_data, 0xAA, 104);
    // Cleared to undo the constructor's value, so the address read back below must come from the
    // set-up itself.
    put_u32(xram::hub_record_pointer.addr, 0);
    put_name(record, {0x41, space, space, space, space, space, space, space});
    put_name(record + 0x14, std::vector<uint16_t>(12, space));
    run(xfn::init_hub_record);
    EXPECT_EQ(u32(xram::hub_record_pointer.addr), xram::hub_record_data);
    EXPECT_EQ(bytes(xram::hub_record_data + 2, 3), std::vector<uint8_t>({0x41, 0xFF, 0x11}));
    EXPECT_EQ(bytes(xram::hub_record_data + 0x16, 2), std::vector<uint8_t>({0xFF, 0x11}));
    // From 0x32 to the end of the 104 bytes, 54 in all, the set-up must replace the 0xAA fill with
    // zeros.
    EXPECT_EQ(bytes(xram::hub_record_data + 0x32, 104 - 0x32), std::vector<uint8_t>(104 - 0x32, 0));
    EXPECT_EQ(u16(record + 0x47C), 99);

    run(xfn::set_hub_byte_46, 1);
    run(xfn::set_hub_byte_58, 3);
    // This setter and the next are passed no value; each leaves 1 in its field, and the next also
    // returns 0.
    run(xfn::set_hub_half_5a);
    EXPECT_EQ(run<int32_t>(xfn::set_hub_byte_4e), 0);
    EXPECT_EQ(hub().raised_layout(), 1);
    EXPECT_EQ(hub().byte_58(), 3);
    EXPECT_EQ(hub().half_5a(), 1);
    EXPECT_EQ(hub().byte_4e(), 1);
}

} // namespace
