// The front-end library's participant lookup: the first participant record among as many as
// the competition has teams, or that count when none matches.
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;

class ParticipantLookup : public us_test::GameTest {
protected:
    ParticipantLookup() { us::install_routines(us::section_routines(22)); }
};

TEST_F(ParticipantLookup, SearchesAsManyRecordsAsTheCompetitionHasTeams) {
    const int8_t ids[] = {4, 9, 4, -1, 12};
    for (uint32_t i = 0; i < 5; i++) {
        put_u8(us::ram::participant_records.address_of(i), static_cast<uint8_t>(ids[i]));
    }
    const struct {
        int8_t team_count;
        int32_t id, want;
    } cases[] = {{5, 4, 0}, {5, 9, 1}, {5, 12, 4}, {5, 7, 5}, {4, 12, 4}, {5, -1, 3}, {0, 4, 0}, {-3, 4, 0}};
    for (const auto& c : cases) {
        put_u8(us::ram::competition_block + 0x0A, static_cast<uint8_t>(c.team_count));
        EXPECT_EQ(run<int32_t>(fn::find_1240_record_by_id, c.id), c.want) << int(c.team_count) << ", " << c.id;
    }
}

} // namespace
