// Player form after knocks: a knock either records a lasting mark of severity 1 to 5 in the
// squad data, or drops the player's form status to 5 for a number of open-play frames, after
// which the normal status returns. A timer of 0xFFFF never runs out.
#include "us_match/routines.hpp"

#include "rating_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

using namespace ratings;

constexpr uint8_t no_knock_mode = 4;
constexpr uint16_t permanent = 0xFFFF;
constexpr uint16_t longest_timer = 0xFFFE;
constexpr uint8_t knocked_status = 5;
constexpr int32_t worst_severity = 5;
constexpr uint8_t severely_marked = 31;
constexpr uint8_t tired_level = 2;
constexpr int32_t many_active = 8;

constexpr uint32_t strength_byte = 0x44;
constexpr uint32_t timer_offset = 0x46;
constexpr uint32_t normal_status = 0x48;
constexpr uint32_t resistance_byte = 0x0F;
constexpr uint32_t team_byte = 0x08;

using knock_may_last = flag_bit<8>;
using severity_10000 = flag_bit<16>;
using severity_20000 = flag_bit<17>;
using no_lasting_mark = flag_bit<0, uint16_t>;

// Returns a reference into the player's record, so changing the result changes the stored timer.
mem_ref<uint16_t> form_timer(const team_player& p) { return mem_ref<uint16_t>(p.rdram(), p.addr() + timer_offset); }

void count_down_condition_timers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_down_condition_timers);
    const team_record t = r.arg<team_record>();
    // Timers run only in scene mode 0; in other modes they stand still.
    if (kernel::ram::match_scene_mode(rdram) != 0) {
        return;
    }
    for (uint32_t i = 0; i < squad_members; i++) {
        const team_player p = t.member(i);
        const mem_ref<uint16_t> timer = form_timer(p);
        // A timer at 0 must be skipped: one more step down would wrap it to 0xFFFF, the value that
        // never runs out.
        if (timer == 0 || timer == permanent) {
            continue;
        }
        --timer;
        // Only the step from 1 to 0 restores the status, so it is written back once for each knock
        // period.
        if (timer == 0) {
            p.byte(form_level) = p.byte(normal_status).get();
        }
    }
}

// Returns 1 when a lasting mark was recorded and 0 otherwise, also when only the form status
// dropped.
void apply_player_knock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_player_knock);
    const match_figure f = r.arg<match_figure>();
    if (kernel::ram::match_mode(rdram) == no_knock_mode) {
        r.ret(0);
        return;
    }
    const team_player p = player_of(r, f);
    const int32_t active = r.call<int32_t>(fn::count_active_team_figures, f.team().get());
    // The tables are indexed by the normal status, not by the 5 that an earlier knock may have
    // set, so a running knock does not alter the lookups.
    const uint8_t normal = p.byte(normal_status);
    const uint32_t flags = p.match_flags();
    global_array<int8_t, ram::knock_statuses> severity_table = s24::ram::knock_severity;
    // With both flags set, the 0x20000 table wins.
    if (severity_20000::get(flags)) {
        severity_table = ram::knock_severity_20000;
    } else if (severity_10000::get(flags)) {
        severity_table = ram::knock_severity_10000;
    }
    const int32_t s = p.byte(strength_byte) >> 4;
    // Stamina levels of 0 to 12 add 0 to 2 here, so a fresher player is a little harder to mark.
    const int32_t o = p.byte(stamina_level) / 6 + r.at(severity_table, normal);
    const uint16_t drawn = r.view<restart_state>(ram::restart_state_addr).drawn_value();
    if (o < s && !no_lasting_mark::get(drawn)) {
        // With s at 9, o at 4 and a table entry of 0 the range is 5, so d is drawn from 1 to 5.
        // Larger draws are cut to 5.
        const int32_t range = s + r.at(ram::knock_range, normal) - o;
        int32_t d = static_cast<int32_t>(r.call(scene3d::fn::get_random_below, static_cast<uint32_t>(range))) + 1;
        if (d > worst_severity) {
            d = worst_severity;
        }
        const uint8_t team_id = p.byte(team_byte);
        const uint8_t slot = f.squad_slot();
        // The worst severity the squad data can take and the rules allow, walking down.
        for (; d >= 1; d--) {
            if (static_cast<uint8_t>(r.call(engine::fn::test_injury_is_critical, team_id, slot, d)) != 0) {
                continue;
            }
            // Without enough active figures, or with fouls off, the old and new marks together
            // must stay below 3. A form_drop of 40 counts as 1, so only d = 1 passes. If no
            // severity passes, the knock falls through to the timed drop.
            if ((active >= many_active && ram::fouls_off(rdram) == 0) || p.byte(form_drop) / 32 + d < 3) {
                r.call(engine::fn::apply_lineup_player_injury, team_id, slot, d);
                r.ret(1);
                return;
            }
        }
    }
    // A form_drop of 32 or more already gives the fixed penalty in get_player_form_bonus, so no
    // timer is started.
    if (p.byte(form_drop) > severely_marked) {
        r.ret(0);
        return;
    }
    // Only the low six bits count. The floor of 1 makes a knock worth at least 5 frames.
    int32_t c = (p.byte(resistance_byte) & 0x3F) - r.at(ram::knock_resistance, normal);
    if (c < 1) {
        c = 1;
    }
    const mem_ref<uint16_t> timer = form_timer(p);
    // Added in 32 bits, so the sum cannot wrap past 0xFFFF. A timer of 100 with c at 20 becomes
    // 200.
    const int32_t lengthened = timer + 5 * c;
    // Knocks add up, but never to the permanent timer.
    timer = lengthened >= permanent ? longest_timer : static_cast<uint16_t>(lengthened);
    p.byte(form_level) = knocked_status;
    // Comes after the sum, so the permanent value replaces whatever was just stored.
    if (knock_may_last::get(flags) && p.byte(stamina_level) <= tired_level) {
        timer = permanent;
    }
    r.ret(0);
}

} // namespace

routine_table knock_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(count_down_condition_timers),
        US_ROUTINE(apply_player_knock),
    };
    return {match_motion_section, table};
}

} // namespace us::match
