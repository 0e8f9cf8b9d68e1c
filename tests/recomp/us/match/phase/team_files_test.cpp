// The match team files: the file of each side by its team id (the database table up to 105, the
// selector table from 106 with the selector by match mode), the file list queued first, match
// mode 5 clearing both buffers and nothing past them, and a file too big for its buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t buffer_0 = us::match::ram::side_0_team_file;
constexpr uint32_t buffer_1 = us::match::ram::side_1_team_file;
constexpr uint32_t extents = us::kernel::ram::unpacked_extent_table;

class TeamFiles : public us_test::MatchTest {
protected:
    TeamFiles() {
        for (uint32_t i = 0; i < 106; i++) {
            put_u16(us::match::ram::database_team_files.addr + 2 * i, static_cast<uint16_t>(100 + i));
        }
        for (uint32_t i = 0; i < 256; i++) {
            put_u16(us::match::ram::selected_team_files.addr + 2 * i, static_cast<uint16_t>(400 + i));
        }
        for (uint32_t id = 0; id < 742; id++) {
            put_u32(extents + 8 * id, 0x1000);
            put_u32(extents + 8 * id + 4, 0x1000 + 384);
        }
    }
    void team(uint32_t side, uint8_t id) { match.side(side).team_id() = id; }
    void run_it() { run(fn::load_match_team_files); }

    std::vector<std::string> log;
    RoutineStub queue{us::kernel::fn::queue_file_list, [this](uint8_t*, recomp_context* ctx) {
                          log.push_back("queue " + std::to_string(static_cast<uint32_t>(ctx->r4)));
                      }};
    RoutineStub load{us::kernel::fn::load_rom_file, [this](uint8_t*, recomp_context* ctx) {
                         log.push_back("load " + std::to_string(static_cast<uint32_t>(ctx->r4)) + " to " +
                                       std::to_string(static_cast<uint32_t>(ctx->r5)));
                     }};
};

TEST_F(TeamFiles, EachSideLoadsTheFileOfItsTeam) {
    const std::string list = "queue " + std::to_string(us::match::ram::match_file_list);
    const std::string to_0 = " to " + std::to_string(buffer_0), to_1 = " to " + std::to_string(buffer_1);
    struct file_case {
        uint8_t mode;
        uint8_t id0, id1;
        std::vector<std::string> log;
    };
    // Selector bytes: per side in modes 0 and 2, per team in the others; file = entry (s + 209) % 256.
    put_u8(us::scene3d::ram::special_team_per_side, 50); // side 0, modes 0 and 2
    put_u8(0x80130FEF, 10);             // side 1, modes 0 and 2
    put_u8(0x801302A1 + 26 * 107, 47);  // side 0, team 107
    put_u8(0x801303D9 + 26 * 110, 200); // side 1, team 110
    const file_case cases[] = {
        {0, 105, 0, {list, "load 205" + to_0, "load 100" + to_1}},
        {0, 106, 107, {list, "load " + std::to_string(400 + 3) + to_0, "load " + std::to_string(400 + 219) + to_1}},
        {2, 107, 3, {list, "load " + std::to_string(400 + 3) + to_0, "load 103" + to_1}},
        {1, 107, 110, {list, "load " + std::to_string(400 + 0) + to_0, "load " + std::to_string(400 + 153) + to_1}},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.mode);
        match.mode(c.mode);
        team(0, c.id0);
        team(1, c.id1);
        log.clear();
        run_it();
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(TeamFiles, MatchMode5ClearsBothBuffersAndNothingPastThem) {
    fill_rdram(buffer_0, 0xAB, 384 * 3);
    match.mode(5);
    run_it();
    EXPECT_EQ(log, (std::vector<std::string>{"queue " + std::to_string(us::match::ram::match_file_list)}));
    for (uint32_t i = 0; i < 768; i++) {
        ASSERT_EQ(u8(buffer_0 + i), 0) << i;
    }
    for (uint32_t i = 768; i < 3 * 384; i++) {
        ASSERT_EQ(u8(buffer_0 + i), 0xAB) << i;
    }
}

TEST_F(TeamFiles, AFileBiggerThanItsBufferIsFatal) {
    match.mode(0);
    team(0, 4);
    put_u32(extents + 8 * 104 + 4, 0x1000 + 385);
    EXPECT_FATAL(run_it(), 1, "load_match_team_files");
}

} // namespace
