// Formation repair for computer-managed teams: when players can no longer fill their positions,
// the formation's line profile is compared with the profile of its fit players, the role that
// most needs a fit player is chosen, and the unfit player of that role is paired with the best
// fit player of a chosen line.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;
namespace at = tactics::profile;

// Decides whether a side needs a repair and, if so, returns one pair of slots packed into an int,
// or -1; carrying out the exchange is left to the caller. find_formation_repair asks repair_needed
// first and then choose_formation_repair, which writes two line profiles to fixed addresses. The
// attack, midfield and defence rules read their counts from those addresses, so both profiles must
// be built for the same side before a rule runs. The rules run in order of urgency, and the first
// one whose conditions hold picks the role and the line that find_unfit_in_role and
// find_best_line_player search.
constexpr uint8_t no_match_mode_repair = 3;
constexpr uint32_t available_attribute = 11;
// Either of the two bits, 0x80 or 0x08, is enough to make a player unavailable.
constexpr uint8_t unavailable_bits = 0x88;
constexpr uint32_t fatigue_attribute = 5;
// The limit is inclusive: a value of 2 still passes as fresh and 3 does not.
constexpr uint8_t most_fatigue = 2;

// Fills the profile from slots 1-10 of a layout; `counts(slot)` says whether a slot counts.
template <typename Counts>
void profile_layout(const routine& r, uint32_t layout, uint32_t address, Counts counts) {
    const line_profile p = r.view<line_profile>(address);
    // The profiles live at fixed addresses and are filled by adding, so counts from an earlier run
    // have to be cleared first.
    for (uint32_t i = 0; i < line_profile::size; i++) {
        p.at(i) = 0;
    }
    // The counters are signed bytes. Ten slots add at most 10 each to the weight, so it tops out
    // at 100 and cannot overflow.
    auto add = [&](uint32_t offset, int32_t n) { p.at(offset) = static_cast<int8_t>(p.at(offset) + n); };
    for (uint32_t slot = 1; slot < pitch_slots; slot++) {
        if (!counts(slot)) {
            continue;
        }
        const formation_position position = layout_entry(r, layout, slot);
        const int32_t role = position.role_code();
        const bool flagged = position.flagged();
        switch (position.line()) {
        case attack_line:
            // The line total goes up before the role is looked at, so an entry with a role outside
            // 8-10 counts towards the line but not towards a role or the weight.
            add(at::attack, 1);
            if (role >= 8 && role <= 10) {
                // The attack counters run downwards from role 10: role 10 goes to offset 0, role 9
                // to 1 and role 8 to 2. The defence counters further down run upwards from role 1.
                add(at::attack_role_10 + static_cast<uint32_t>(10 - role), 1);
                add(at::weight, 10);
            }
            break;
        case midfield_line: {
            add(at::midfield, 1);
            if (flagged) {
                add(at::midfield_flagged, 1);
            }
            constexpr uint32_t by_role[] = {at::midfield_role_5, at::midfield_role_6, at::midfield_role_7};
            if (role >= 5 && role <= 7) {
                add(by_role[role - 5], 1);
                // The weight grows towards the attack, and a flagged entry counts 2 more in
                // midfield and defence. An unflagged 442 whose roles all fit their lines weighs 4
                // * 2 + 4 * 5 + 2 * 10 = 48.
                add(at::weight, flagged ? 7 : 5);
            }
            break;
        }
        case defence_line:
            add(at::defence, 1);
            if (flagged) {
                add(at::defence_flagged, 1);
            }
            if (role >= 1 && role <= 4) {
                add(at::defence_role_1 + static_cast<uint32_t>(role - 1), 1);
                add(at::weight, flagged ? 4 : 2);
            }
            break;
        default: break;
        }
    }
}

bool eligible(const routine& r, int16_t side, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::test_player_eligible_attrs, side, static_cast<uint8_t>(slot)) != 0;
}

void profile_formation_lines(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::profile_formation_lines);
    const auto [layout, address] = r.args<uint32_t, uint32_t>();
    // Counts all ten outfield slots whoever fills them, which gives the target that the fit
    // profile is measured against.
    profile_layout(r, layout, address, [](uint32_t) { return true; });
}

void profile_fit_positions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::profile_fit_positions);
    const auto [side, address] = r.args<int16_t, uint32_t>();
    // Reads the same current layout that choose_formation_repair profiles in full, but skips slots
    // whose player is not eligible. A fit count can therefore not exceed the formation's count,
    // and a lower one means that a position has lost its player.
    profile_layout(r, current_layout(side_team(r, side)), address, [&, side = side](uint32_t slot) { return eligible(r, side, slot); });
}

void find_unfit_in_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_unfit_in_role);
    const auto [side, role] = r.args<int16_t, int8_t>();
    const uint32_t layout = current_layout(side_team(r, side));
    // Slots are searched upwards, so the lowest unfit slot wins when several share the role. The
    // goalkeeper in slot 0 is never reported.
    for (uint32_t slot = 1; slot < pitch_slots; slot++) {
        if (layout_entry(r, layout, slot).role_code() == role && !eligible(r, side, slot)) {
            r.ret(slot);
            return;
        }
    }
    r.ret(-1);
}

// Roles up to 4 belong to the defence, 5-7 to midfield and the rest to the attack, matching the
// role ranges that profile_layout counts.
uint32_t natural_line(int32_t role) { return role <= 4 ? defence_line : role <= 7 ? midfield_line : attack_line; }

// Which position roles of its own line may give up a player to the asked role.
bool role_accepts(int32_t asked, int32_t held, bool flag) {
    switch (asked) {
    case 1: return held != 1;
    case 2: return held == 3 || held == 4;
    case 3: return held == 4;
    // The flag decides which of roles 6 and 7 has priority. When it is set, role 6 may take a
    // player from 7 or 5 while role 7 takes from 5 alone; when it is clear, the two change places.
    // midfield_repair passes the flag that suits the role it fills first.
    case 6: return flag ? held != 6 : held == 5;
    case 7: return flag ? held == 5 : held != 7;
    case 9: return held != 9;
    case 10: return held == 8;
    // Roles 4, 5 and 8 end here: they give up players to the other roles of their line but take
    // none from it.
    default: return false;
    }
}

// The best fit player holding a position of the line, rated for the asked role; a rating of 0
// or below never wins.
void find_best_line_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_best_line_player);
    const auto [side, role, line, flag] = r.args<int16_t, int8_t, int8_t, uint8_t>();
    const team_record team = side_team(r, side);
    const uint32_t layout = current_layout(team);
    // role_accepts applies within the role's own line. When the player comes from another line,
    // the position he holds there does not matter.
    const bool own_line = natural_line(role) == static_cast<uint32_t>(line);
    int32_t best = 0;
    int32_t chosen = -1;
    for (uint32_t slot = 1; slot < pitch_slots; slot++) {
        if (!eligible(r, side, slot)) {
            continue;
        }
        const formation_position position = layout_entry(r, layout, slot);
        if (position.line() != static_cast<uint32_t>(line) || (own_line && !role_accepts(role, position.role_code(), flag != 0))) {
            continue;
        }
        const uint32_t player = team.member(team.order(slot)).addr();
        // The player is rated for the asked role, not for the one he holds now.
        const int32_t rating = r.call<int16_t>(engine::fn::get_position_rating, player, role);
        // The comparison is strict, so on equal ratings the player in the lower slot stays chosen.
        if (rating > best) {
            best = rating;
            chosen = static_cast<int32_t>(slot);
        }
    }
    r.ret(chosen);
}

// The profiles the last choice built: the formation's (F) and its fit positions' (P).
struct profiles {
    line_profile formation;
    line_profile fit;

    int32_t f(uint32_t offset) const { return formation.at(offset); }
    int32_t p(uint32_t offset) const { return fit.at(offset); }
    // The minimum is worked out from the formation's own count for the line, not from the fit
    // count, so it does not sink as players drop out.
    int32_t minimum_for(const routine& r, uint32_t offset) const { return line_minimum(r, f(offset)); }
};

// Both views point at the fixed profile addresses, so they show whichever side was profiled last.
profiles built_profiles(const routine& r) {
    return {r.view<line_profile>(ram::formation_profile), r.view<line_profile>(ram::fit_profile)};
}

// The unfit player of the role (high half) and the fit player of the line (low half); either
// half is 0xFFFF when nobody qualifies.
int32_t swap_pair(const routine& r, int16_t side, int32_t role, uint32_t line, uint8_t flag) {
    const int32_t out = r.call<int32_t>(fn::find_unfit_in_role, side, static_cast<int8_t>(role));
    const int32_t in = r.call<int32_t>(fn::find_best_line_player, side, static_cast<int8_t>(role),
                                       static_cast<int8_t>(line), flag);
    // The mask keeps a missing fit player, -1, from overwriting the high half. Slots 5 and 9 give
    // 0x00050009, and no unfit player with slot 9 gives 0xFFFF0009. When both are missing the
    // result is -1, the same value the rules return when none of them applies.
    return static_cast<int32_t>(static_cast<uint32_t>(out) << 16 | (static_cast<uint32_t>(in) & 0xFFFF));
}

// The first of the asked roles whose fit count lies below the formation's, else the last.
int32_t short_role(const profiles& x, std::initializer_list<std::pair<uint32_t, int32_t>> roles, int32_t otherwise) {
    for (const auto& [offset, role] : roles) {
        if (x.p(offset) < x.f(offset)) {
            return role;
        }
    }
    return otherwise;
}

int32_t attack_repair(const routine& r, int16_t side, uint8_t flag) {
    const profiles x = built_profiles(r);
    // The second condition makes sure that the line still has a fit player outside role 9 who can
    // move over. With one 9 and one 10 in the formation and just the 10 fit, 0 < 1 holds twice and
    // the 10 is considered for role 9.
    if (x.p(at::attack_role_9) < x.f(at::attack_role_9) && x.p(at::attack_role_9) < x.p(at::attack)) {
        return swap_pair(r, side, 9, attack_line, flag);
    }
    // Asks for a fit role 8 because that is the one role role_accepts lets give a player to role
    // 10.
    if (x.p(at::attack_role_10) < x.f(at::attack_role_10) && x.p(at::attack_role_8) > 0) {
        return swap_pair(r, side, 10, attack_line, flag);
    }
    // Reached when moves inside the attack do not apply. The line must have dropped below its
    // minimum, and midfield or defence must have a fit player above its own minimum, so that
    // filling one gap does not simply open another.
    if (x.p(at::attack) < x.minimum_for(r, at::attack) &&
        (x.p(at::midfield) > x.minimum_for(r, at::midfield) || x.p(at::defence) > x.minimum_for(r, at::defence))) {
        const int32_t role = short_role(x, {{at::attack_role_9, 9}, {at::attack_role_10, 10}}, 8);
        return swap_pair(r, side, role, midfield_line, flag);
    }
    return -1;
}

int32_t defence_repair(const routine& r, int16_t side, uint8_t flag) {
    const profiles x = built_profiles(r);
    // The four role counters lie next to each other in role order, as profile_layout fills them,
    // so roles 2 and 3 are reached by adding to the first.
    constexpr uint32_t role_1 = at::defence_role_1, role_2 = role_1 + 1, role_3 = role_1 + 2, role_4 = at::defence_role_4;
    if (x.p(role_1) < x.f(role_1) && x.p(role_1) < x.p(at::defence)) {
        return swap_pair(r, side, 1, defence_line, flag);
    }
    // These conditions mirror role_accepts: role 2 can be filled from 3 or 4, and role 3 below
    // from 4 alone. Without a fit player in those roles the search inside the line would come back
    // empty.
    if (x.p(role_2) < x.f(role_2) && x.p(role_3) + x.p(role_4) > 0) {
        return swap_pair(r, side, 2, defence_line, flag);
    }
    if (x.p(role_3) < x.f(role_3) && x.p(role_4) > 0) {
        return swap_pair(r, side, 3, defence_line, flag);
    }
    // The mirror image of the attack's last rule: the surplus may lie in midfield or attack, role
    // 4 is the fallback, and the incoming player is looked for in midfield.
    if (x.p(at::defence) < x.minimum_for(r, at::defence) &&
        (x.p(at::midfield) > x.minimum_for(r, at::midfield) || x.p(at::attack) > x.minimum_for(r, at::attack))) {
        const int32_t role = short_role(x, {{role_1, 1}, {role_2, 2}, {role_3, 3}}, 4);
        return swap_pair(r, side, role, midfield_line, flag);
    }
    return -1;
}

void repair_attack_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::repair_attack_line);
    const auto [side, flag] = r.args<int16_t, uint8_t>();
    // Reads the profiles as they stand in memory, so choose_formation_repair has to have built
    // them for this side.
    r.ret(attack_repair(r, side, flag));
}

void repair_defence_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::repair_defence_line);
    const auto [side, flag] = r.args<int16_t, uint8_t>();
    r.ret(defence_repair(r, side, flag));
}

// Midfield rules of both branches: a midfielder of role 6 or 7 first, then a move between the
// lines; the branch sets which line goes first and the flag of every pair.
int32_t midfield_repair(const routine& r, int16_t side, bool defensive) {
    const profiles x = built_profiles(r);
    const uint8_t flag = defensive ? 1 : 0;
    // The defensive branch puts role 6 before role 7 and the other branch does the reverse.
    const uint32_t first = defensive ? at::midfield_role_6 : at::midfield_role_7;
    const uint32_t second = defensive ? at::midfield_role_7 : at::midfield_role_6;
    const int32_t first_role = defensive ? 6 : 7;
    const int32_t second_role = defensive ? 7 : 6;
    // As long as some fit midfielder plays another role, the first role can be filled from inside
    // the line.
    if (x.p(first) < x.f(first) && x.p(first) < x.p(at::midfield)) {
        return swap_pair(r, side, first_role, midfield_line, flag);
    }
    // The second role may take from role 5 alone, so that this move does not strip the role with
    // priority.
    if (x.p(second) < x.f(second) && x.p(at::midfield_role_5) > 0) {
        return swap_pair(r, side, second_role, midfield_line, flag);
    }
    // A midfield below its minimum takes from the line the branch favours.
    const uint32_t donor = defensive ? at::attack : at::defence;
    const uint32_t donor_line = defensive ? attack_line : defence_line;
    if (x.p(at::midfield) < x.minimum_for(r, at::midfield) && x.p(donor) > x.minimum_for(r, donor)) {
        // When neither preferred role is short, the missing midfielder must be a role 5, which is
        // why 5 is the fallback.
        const int32_t role = short_role(x, {{first, first_role}, {second, second_role}}, 5);
        return swap_pair(r, side, role, donor_line, flag);
    }
    // The branch's first line below its minimum takes from the other end through midfield.
    const uint32_t weak = defensive ? at::attack : at::defence;
    const uint32_t other = defensive ? at::defence : at::attack;
    if (x.p(weak) < x.minimum_for(r, weak) && x.p(at::midfield) < x.f(at::midfield) &&
        x.p(other) > x.minimum_for(r, other)) {
        const int32_t role = short_role(x, {{at::midfield_role_7, 7}, {at::midfield_role_6, 6}}, 5);
        return swap_pair(r, side, role, defensive ? defence_line : attack_line, flag);
    }
    return -1;
}

void choose_formation_repair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_formation_repair);
    const auto side = r.arg<int16_t>();
    // Both profiles have to be written before the rules below run, because those find them through
    // the fixed addresses and not through arguments.
    r.call(fn::profile_formation_lines, current_layout(side_team(r, side)), ram::formation_profile);
    r.call(fn::profile_fit_positions, side, ram::fit_profile);
    const profiles x = built_profiles(r);
    // Fewer attack positions than defence positions: the defence is repaired first.
    const bool defensive = x.f(at::attack) < x.f(at::defence);
    const uint8_t flag = defensive ? 1 : 0;
    const routine_id& first = defensive ? fn::repair_defence_line : fn::repair_attack_line;
    const routine_id& last = defensive ? fn::repair_attack_line : fn::repair_defence_line;
    int32_t pair = r.call<int32_t>(first, side, flag);
    // The next group gets its turn just when the whole value is -1. A pair with one half missing,
    // such as 0x0005FFFF, ends the search and is returned as it is.
    if (pair == -1) {
        pair = midfield_repair(r, side, defensive);
    }
    if (pair == -1) {
        pair = r.call<int32_t>(last, side, flag);
    }
    r.ret(pair);
}

bool outfield_passes(const routine& r, uint8_t side, uint32_t attribute, bool (*passes)(uint8_t)) {
    // Covers slots 1-10 and stops at the first player who fails, so the goalkeeper's condition has
    // no say in the result.
    for (uint8_t slot = 1; slot < pitch_slots; slot++) {
        const uint32_t player = r.call<uint32_t>(engine::fn::get_player_by_team_order, side, slot);
        if (!passes(r.call<uint8_t>(engine::fn::get_player_attribute, player, static_cast<uint8_t>(attribute)))) {
            return false;
        }
    }
    return true;
}

void outfield_all_available(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::outfield_all_available);
    r.ret(outfield_passes(r, r.arg<uint8_t>(), available_attribute, [](uint8_t v) { return (v & unavailable_bits) == 0; })
              ? 1u
              : 0u);
}

void outfield_all_fresh(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::outfield_all_fresh);
    r.ret(outfield_passes(r, r.arg<uint8_t>(), fatigue_attribute, [](uint8_t v) { return v <= most_fatigue; }) ? 1u : 0u);
}

// In a match under way (not in match mode 3) an unavailable player, or an exhausted one when
// no substitution is left, starts a repair; a side fielding fewer than eleven repairs whenever
// its outfield is fresh.
bool repair_needed(const routine& r, uint8_t side) {
    if (kernel::ram::match_mode(r.rdram()) != no_match_mode_repair &&
        r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0) {
        // Availability comes first because it calls for a repair whether or not substitutions are
        // left.
        if (r.call<uint32_t>(fn::outfield_all_available, side) == 0) {
            return true;
        }
        if (r.call<uint32_t>(fn::outfield_all_fresh, side) == 0 &&
            r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side) == 0) {
            return true;
        }
    }
    // Also reached outside a match and when the checks above found no reason. A tired outfield
    // with substitutions left ends up here too and gives false, since the freshness test then
    // returns 0.
    return side_team(r, side).byte_e3f() < pitch_slots && r.call<uint32_t>(fn::outfield_all_fresh, side) == 1;
}

void find_formation_repair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_formation_repair);
    const auto [side, working] = r.args<uint8_t, uint8_t>();
    // The two copies frame the whole decision: the first must run before a player is examined and
    // the second after the pair is known. There is no early return in between, so a working call
    // runs both even when no repair is needed.
    if (working != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_a, side);
    }
    const int32_t pair = repair_needed(r, side) ? r.call<int32_t>(fn::choose_formation_repair, int16_t{side}) : -1;
    if (working != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_b, side);
    }
    r.ret(pair);
}

} // namespace

routine_table formation_repair_routines() {
    // Besides the entry point, the single steps are listed too, because the code above calls them
    // through their routine ids and not as plain functions.
    static constexpr routine_entry table[] = {
        US_ROUTINE(profile_formation_lines),
        US_ROUTINE(profile_fit_positions),
        US_ROUTINE(find_unfit_in_role),
        US_ROUTINE(find_best_line_player),
        US_ROUTINE(repair_attack_line),
        US_ROUTINE(repair_defence_line),
        US_ROUTINE(choose_formation_repair),
        US_ROUTINE(outfield_all_available),
        US_ROUTINE(outfield_all_fresh),
        US_ROUTINE(find_formation_repair),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
