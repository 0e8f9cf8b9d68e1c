// The competition draws: the league's teams drawn from pots and placed in random order, and the
// seeded group draws of the 48-team tournaments, in which pots go to fixed places of twelve
// groups of four. The user's team always plays and, after a group draw, heads its group.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"

namespace us::frontend {
namespace {

using namespace competition;

constexpr uint32_t drawn_teams = 48;
constexpr uint32_t group_size = 4;
constexpr int32_t not_found = -1;

uint8_t user_team(const routine& r) { return side0_team(r).team_id(); }

mem_span<uint16_t> entries_of(const routine& r, const ram::pot_table& pot) { return r.span<uint16_t>(pot.addr, pot.entries); }

void shuffle(const routine& r, const ram::pot_table& pot) {
    r.call(engine::fn::shuffle_halfwords, static_cast<int32_t>(pot.entries), pot.addr);
}

// Whether one of the entries from `from` on of a pot or list names the user's team (an entry's
// low byte is its team id).
bool listed(const routine& r, const ram::pot_table& list, uint32_t from = 0) {
    const mem_span<uint16_t> entries = entries_of(r, list);
    const uint8_t user = user_team(r);
    for (uint32_t k = from; k < list.entries; k++) {
        if ((entries[k] & 0xFF) == user) {
            return true;
        }
    }
    return false;
}

void set_team(const routine& r, uint32_t t, uint32_t entry) { team(r, t).team_id() = static_cast<int8_t>(entry & 0xFF); }

void clear_teams_from(const routine& r, uint32_t n) {
    for (uint32_t t = n; t < drawn_teams; t++) {
        team(r, t).team_id() = static_cast<int8_t>(none);
    }
}

void draw_competition_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_competition_teams);
    const competition_header h = header(r);
    const int32_t n = h.team_count();
    // The records from n on are emptied, so a negative count would reach before the first.
    if (n < 0 || n > static_cast<int32_t>(engine::ram::draw_order.count)) {
        r.fatal("%d teams, the draw list holds %u\n", n, engine::ram::draw_order.count);
    }
    r.call(engine::fn::seed_random_from_time);
    r.call(engine::fn::make_shuffled_sequence, n, engine::ram::draw_order.addr);
    switch (mode_category(r)) {
    case 0:
    case 1:
        if (h.team_list_preset() == 0) {
            r.call(fn::draw_league_teams_from_pots);
        }
        for (int32_t i = 0; i < n; i++) {
            const uint32_t t = r.at(engine::ram::draw_order, static_cast<uint32_t>(i));
            team(r, t).team_id() = static_cast<int8_t>(h.team_list(static_cast<uint32_t>(i)).get());
        }
        clear_teams_from(r, static_cast<uint32_t>(n));
        break;
    case 7:
        team(r, 7).team_id() = 0;
        clear_teams_from(r, static_cast<uint32_t>(n));
        break;
    default:
        break;
    }
}

void draw_league_teams_from_pots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_league_teams_from_pots);
    const bool large = mode_category(r) != 0;
    const uint32_t total = large ? league_32_teams : league_16_teams;
    const competition_header h = header(r);
    uint32_t place = 0;
    for (const ram::league_pot& pot : ram::league_pots) {
        shuffle(r, pot.pot);
        const mem_span<uint16_t> entries = entries_of(r, pot.pot);
        for (uint32_t k = 0; k < (large ? pot.taken_32 : pot.taken_16); k++) {
            h.team_list(place++) = static_cast<uint8_t>(entries[k] & 0xFF);
        }
    }
    const uint8_t user = user_team(r);
    for (uint32_t i = 0; i < total; i++) {
        if (h.team_list(i) == user) {
            return;
        }
    }
    h.team_list(total - 1) = user;
}

// Shuffles a pot and writes its first `taken` entries to the teams a place list names.
void take_to_places(const routine& r, const ram::pot_table& pot, uint32_t taken, const ram::pot_table& places) {
    shuffle(r, pot);
    const mem_span<uint16_t> entries = entries_of(r, pot);
    const mem_span<uint16_t> to = entries_of(r, places);
    for (uint32_t k = 0; k < taken; k++) {
        set_team(r, to[k], entries[k]);
    }
}

// Shuffles a pot and writes all of it to the teams from `first` on, every `step`.
void take_spaced(const routine& r, const ram::pot_table& pot, uint32_t first, uint32_t step) {
    shuffle(r, pot);
    const mem_span<uint16_t> entries = entries_of(r, pot);
    for (uint32_t k = 0; k < pot.entries; k++) {
        set_team(r, first + step * k, entries[k]);
    }
}

void shuffle_groups(const routine& r, uint32_t groups) {
    for (uint32_t g = 0; g < groups; g++) {
        for (uint32_t p = 0; p < group_size; p++) {
            r.at(engine::ram::draw_order, p) = static_cast<uint16_t>(team(r, group_size * g + p).team_id().get());
        }
        r.call(engine::fn::shuffle_halfwords, static_cast<int32_t>(group_size), engine::ram::draw_order.addr);
        for (uint32_t p = 0; p < group_size; p++) {
            set_team(r, group_size * g + p, r.at(engine::ram::draw_order, p));
        }
    }
}

// A user team the draw did not bring in has no record to move.
void move_user_to_group_head(const routine& r) {
    const int32_t j = r.call<int32_t>(engine::fn::find_434_record_by_byte0, user_team(r));
    if (j == not_found) {
        return;
    }
    const int32_t l = r.call<int32_t>(engine::fn::mod_by_mode_setting, j);
    if (l != 0) {
        const competition_team_record user = team(r, static_cast<uint32_t>(j));
        const competition_team_record head = team(r, static_cast<uint32_t>(j - l));
        const int8_t held = user.team_id();
        user.team_id() = head.team_id().get();
        head.team_id() = held;
    }
}

void draw_groups_of_48(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_groups_of_48);
    take_spaced(r, ram::group_pot_1, 0, group_size);
    take_to_places(r, ram::group_pot_2, ram::group_pot_2.entries, ram::group_pot_2_places);
    take_to_places(r, ram::group_pot_3, ram::group_pot_3_places.entries, ram::group_pot_3_places);
    if (listed(r, ram::group_pot_3, ram::group_pot_3_places.entries) || listed(r, ram::group_pot_3_users)) {
        team(r, 19).team_id() = static_cast<int8_t>(user_team(r));
    }
    shuffle_groups(r, 5);
    // Pots 4-7 fill teams 20-47 in turn; each pot's last place is the user's when it is listed.
    const struct {
        const ram::pot_table& pot;
        const ram::pot_table& users;
        uint32_t first;
    } later[] = {{ram::group_pot_4, ram::group_pot_4_users, 20},
                 {ram::group_pot_5, ram::group_pot_5_users, 28},
                 {ram::group_pot_6, ram::group_pot_6_users, 32},
                 {ram::group_pot_7, ram::group_pot_7_users, 40}};
    for (const auto& step : later) {
        take_spaced(r, step.pot, step.first, 1);
        if (listed(r, step.users)) {
            team(r, step.first + step.pot.entries - 1).team_id() = static_cast<int8_t>(user_team(r));
        }
    }
    move_user_to_group_head(r);
}

void draw_groups_of_48_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_groups_of_48_b);
    take_spaced(r, ram::group_b_pot_1, 0, group_size);
    take_to_places(r, ram::group_b_pot_2, ram::group_b_pot_2.entries, ram::group_b_pot_2_places);
    take_to_places(r, ram::group_b_pot_3, ram::group_b_pot_3_places.entries, ram::group_b_pot_3_places);
    if (listed(r, ram::group_b_pot_3, ram::group_b_pot_3_places.entries)) {
        team(r, 47).team_id() = static_cast<int8_t>(user_team(r));
    }
    shuffle_groups(r, drawn_teams / group_size);
    move_user_to_group_head(r);
}

} // namespace

routine_table competition_draw_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_competition_teams),
        US_ROUTINE(draw_groups_of_48),
        US_ROUTINE(draw_groups_of_48_b),
        US_ROUTINE(draw_league_teams_from_pots),
    };
    return {section, table};
}

} // namespace us::frontend
