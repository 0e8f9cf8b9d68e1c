// The progress screen's result grid: the league cross-table of every team against every
// opponent up to a matchday, the tournament block of four teams over its completed matchdays,
// and a team's place in the bracket order. Cells are marked from the row team's side: 1 won,
// 2 lost, 3 drawn, -1 empty. A cell that a pair would put outside the 16 x 8 grid, and a pair
// whose team stands at no bracket position, are left out: the grid's neighbours in the work area
// (scroll positions, the match count) are never written.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "progress_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/screen_records.hpp"

namespace us::screens::s42 {
namespace {

constexpr int16_t empty = -1, won = 1, lost = 2, drawn = 3;
constexpr int16_t opposite(int16_t v) { return v == won ? lost : v == lost ? won : drawn; }

result_grid_view grid(const routine& r) { return r.at(ram::result_grid, 0); }

// Writes the cell when it lies in the grid.
void mark(const result_grid_view& g, int32_t row, int32_t column, int16_t v) {
    if (result_grid_view::holds(row, column)) {
        g.cell(static_cast<uint32_t>(row), static_cast<uint32_t>(column)) = v;
    }
}

struct cell_pair {
    int32_t home_row, home_column, away_row, away_column;
    bool any_in_grid() const {
        return result_grid_view::holds(home_row, home_column) || result_grid_view::holds(away_row, away_column);
    }
};

// Goals (v 0) and second score (v 1) of team t in matchday r.
int8_t score(const routine& r, int32_t t, int32_t matchday, uint32_t v) {
    return team_entry(r, t).result(static_cast<uint32_t>(matchday), v);
}

void mark_pair(const result_grid_view& g, const cell_pair& c, int16_t home) {
    mark(g, c.home_row, c.home_column, home);
    mark(g, c.away_row, c.away_column, opposite(home));
}

void build_league_result_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_league_result_grid);
    const int32_t last = r.arg<int32_t>();
    const competition_header h = header(r);
    const int32_t rows_per_team = h.league_size() + 1;
    const int32_t away_offset = rows_per_team != 1 ? 1 : 0;
    const result_grid_view g = grid(r);
    for (uint32_t row = 0; row < result_grid_view::rows; row++) {
        for (uint32_t column = 0; column < result_grid_view::columns; column++) {
            g.cell(row, column) = empty;
        }
    }
    for (int32_t day = 0; day <= last; day++) {
        r.call(frontend::fn::build_round_pairings, day);
        for (int32_t m = 0; m < h.team_count() / 2; m++) {
            const int8_t home = pairing(r, 2 * m), away = pairing(r, 2 * m + 1);
            const cell_pair c{home * rows_per_team, away, away * rows_per_team + away_offset, home};
            if (!c.any_in_grid()) {
                continue;
            }
            const int8_t gh = score(r, home, day, 0), ga = score(r, away, day, 0);
            if (gh == -1 || ga == -1) {
                continue;
            }
            const int8_t sh = score(r, home, day, 1), sa = score(r, away, day, 1);
            const int16_t outcome = gh > ga ? won : gh < ga ? lost : sh > sa ? won : sh < sa ? lost : drawn;
            mark_pair(g, c, outcome);
        }
    }
}

constexpr uint32_t bracket_positions = 32;

// The first of the list's 32 positions that holds x, or -1.
int32_t first_position(const routine& r, int32_t x) {
    for (uint32_t i = 0; i < bracket_positions; i++) {
        if (static_cast<int8_t>(r.at(engine::ram::bracket_slots, i).get()) == x) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Where a pair's team stands, or -1: an empty position (0xFF) holds no team, so a negative index
// has none.
int32_t bracket_position(const routine& r, int32_t x) { return x < 0 ? -1 : first_position(r, x); }

void find_bracket_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_bracket_position);
    const int32_t at = first_position(r, r.arg<int16_t>());
    r.ret(at < 0 ? 0 : at);
}

void build_cup_result_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_cup_result_grid);
    const auto [matchdays, s] = r.args<int16_t, int16_t>();
    const bool groups = mode_category(r) == 2;
    const int32_t limit = groups ? 48 : kernel::ram::match_mode(rdram) == 13 ? 16 : 32;
    if (s < 0 || s >= limit) {
        return;
    }
    const result_grid_view g = grid(r);
    for (uint32_t row = 0; row < 8; row++) {
        for (uint32_t column = 0; column < 4; column++) {
            g.cell(row, column) = empty;
        }
    }
    for (int32_t day = 0; day < matchdays; day++) {
        r.call(frontend::fn::call_func_801F551C_on_130a6e, day);
        for (int32_t j = 0; j < 2; j++) {
            const int8_t home = pairing(r, s + 2 * j), away = pairing(r, s + 2 * j + 1);
            cell_pair c{};
            if (groups) {
                constexpr int32_t rows_per_team = 2;
                c = {rows_per_team * (home - s), away - s, rows_per_team * (away - s) + 1, home - s};
            } else {
                const int32_t ph = bracket_position(r, home), pa = bracket_position(r, away);
                if (ph < 0 || pa < 0) {
                    continue;
                }
                c = {ph - s, pa - s, pa - s, ph - s};
            }
            if (!c.any_in_grid()) {
                continue;
            }
            const int8_t gh = score(r, home, day, 0), ga = score(r, away, day, 0);
            mark_pair(g, c, gh > ga ? won : gh < ga ? lost : drawn);
        }
    }
}

} // namespace

routine_table result_grid_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_league_result_grid),
        US_ROUTINE(build_cup_result_grid),
        US_ROUTINE(find_bracket_position),
    };
    return {section, table};
}

} // namespace us::screens::s42
