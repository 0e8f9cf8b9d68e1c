// The front-end library's lookups over the competition block for its league of match mode 8.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Searches as many participant records as the competition has teams; not found answers that
// count.
void find_1240_record_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_1240_record_by_id);
    const int8_t id = r.arg<int8_t>();
    const int32_t n = r.at(us::ram::competition_headers, 0).team_count();
    int32_t i = 0;
    while (i < n && r.at(us::ram::participant_records, static_cast<uint32_t>(i)).id() != id) {
        i++;
    }
    r.ret(i);
}

} // namespace

routine_table mode8_league_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_1240_record_by_id),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
