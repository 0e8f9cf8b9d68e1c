// The crowd: its level follows the match situation and goes out as a volume modulation of the
// crowd ambience every fourth step; a shot-like moment fires the crowd effect; and the chant the
// crowd sings is chosen from the two sides' chant groups.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include <cmath>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/shootout.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::sound {
namespace {

constexpr uint32_t crowd_ambience = 262;
constexpr uint32_t crowd_effect = 265;
// Both limits apply to the result of get_ball_owner_team_value: above 524 the camera distance
// counts towards the level, and above 609 an attack can be reported.
constexpr float quiet_team_value = 524.0f, attack_team_value = 609.0f;
constexpr int32_t loud_closeness = 338;

team_record side_team(const routine& r, uint32_t side) { return r.at(ram::team_records, side); }

// Expects a figure that has a team record, so pass the word through followed first.
team_record figure_team(const routine& r, uint32_t figure) {
    return r.view<team_record>(r.view<match_figure>(figure).team());
}

match_ball ball(const routine& r) { return r.view<match_ball>(ram::ball_addr); }

// The ball's holder, possessor or last toucher as the crowd follows it: a figure word that names
// a figure with a team record. The crowd ambience may still play in the front end after a match,
// while the match set-up there has zero-filled the figure records the ball's words still name: such
// a figure has no team, and counts as no figure.
uint32_t followed(const routine& r, uint32_t figure) {
    return figure != 0 && r.view<match_figure>(figure).team() != 0 ? figure : 0;
}

int32_t truncated_distance(float coordinate) { return static_cast<int32_t>(std::fabs(coordinate)); }

// In follow_play these kicks close the latch, so the crowd effect is not requested while they are
// the ball's current kick type.
bool kick_excites(uint16_t kick) { return kick == 1 || kick == 19 || kick == 21 || kick == 22; }

// Tries the holder, then the possessor, then the last toucher, and answers for the first one with
// a team. With none of them the result is 0, below both crowd thresholds, so the play counts as
// quiet.
void get_ball_owner_team_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_ball_owner_team_value);
    const match_ball b = ball(r);
    for (const uint32_t word : {b.holder().get(), b.possessor().get(), b.last_touch().get()}) {
        if (const uint32_t figure = followed(r, word); figure != 0) {
            r.ret(figure_team(r, figure).reference_ball_distance().get());
            return;
        }
    }
    r.ret(0.0f);
}

// Returns 1 only for a ball without a holder whose possessor's side was the last one noted, with a
// value above both the stored one and 609. From a stored 600, a value of 605 is stored and returns
// 0; a following 610 returns 1. That path does not store the value, so the answer stays 1 on later
// steps while the conditions hold.
void check_attack_zone_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_attack_zone_entry);
    const match_ball b = ball(r);
    const auto note_side = [&](uint8_t side) {
        // The idle count restarts only on a change of side, not when the same side is noted again.
        if (side != ram::attack_last_side(rdram)) {
            ram::attack_idle_steps(rdram) = 0;
        }
        ram::attack_last_side(rdram) = side;
    };
    const uint32_t holder = followed(r, b.holder()), possessor = followed(r, b.possessor());
    // A held ball updates the side but leaves attack_last_value as it was.
    if (holder != 0) {
        note_side(figure_team(r, holder).side_index());
        r.ret(0);
        return;
    }
    if (possessor == 0) {
        ram::attack_idle_steps(rdram) += 1;
        r.ret(0);
        return;
    }
    const uint8_t side = figure_team(r, possessor).side_index();
    // No holder counts here, so the lookup falls through to the possessor and the value belongs to
    // the same figure as the side above.
    const float value = r.call<float>(fn::get_ball_owner_team_value);
    // The same side carrying the ball further into the attack is the moment the crowd rises.
    if (side == ram::attack_last_side(rdram) && value > ram::attack_last_value(rdram) && value > attack_team_value) {
        r.ret(1);
        return;
    }
    ram::attack_last_value(rdram) = value;
    note_side(side);
    r.ret(0);
}

// Compares against the count that follow_play stored on its last run in scene mode 0.
// update_crowd_level uses the answer directly as a side index: 1, for unchanged goals, picks side
// 1, and 0 picks side 0.
void side0_goals_unchanged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side0_goals_unchanged);
    r.ret(side_team(r, 0).goals() == ram::play_goals_side0(rdram) ? 1 : 0);
}

void step_crowd_flag_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_crowd_flag_state);
    const uint32_t flags = match::ram::match_state_flags(rdram);
    // Returning 0 tells update_crowd_level to run its own states. While the flag is set the result
    // is 1 and those states stand still.
    if ((flags & 0x08) == 0) {
        r.ret(0);
        return;
    }
    const mem_ref<uint8_t> state = ram::crowd_flag_state(rdram);
    // The state reference is live and the switch may change it. The test after the switch needs
    // the value from before, so the step that goes from 0 to 1 does not yet force the level.
    const uint8_t entered = state;
    switch (entered) {
    case 0:
        state = 1;
        ram::crowd_counter(rdram) = 0;
        break;
    case 1: {
        const uint16_t was = ram::crowd_counter(rdram);
        ram::crowd_counter(rdram) = static_cast<uint16_t>(was + 1);
        // This tests the count before the increment, so state 1 lasts 50 steps: the 50th finds 49
        // and moves on.
        if (was > 48) {
            state = 2;
        }
        break;
    }
    case 2:
        if ((flags & 0x80) != 0) {
            ram::crowd_counter(rdram) = 0;
            // Clearing crowd_state makes the states in update_crowd_level begin again from 0 once
            // flag 0x08 is gone.
            ram::crowd_state(rdram) = 0;
            state = 3;
        }
        break;
    default:
        break;
    }
    if (entered >= 1 && entered <= 3) {
        ram::crowd_level(rdram) = 400;
        ram::crowd_closeness(rdram) = 80;
    }
    r.ret(1);
}

void get_chant_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_chant_id);
    const uint32_t group = r.arg<uint32_t>();
    // The range test comes before the table read; a group beyond the table gets the fallback
    // chant.
    r.ret(group < ram::chant_groups ? uint32_t{r.span<uint16_t>(ram::chant_table, ram::chant_groups)[group]}
                                    : uint32_t{ram::fallback_chant});
}

uint32_t chant_of(const routine& r, uint32_t side) {
    return r.call<uint32_t>(fn::get_chant_id, uint32_t{side_team(r, side).sound_index()});
}

// Only returns the chant and does not store it. At 2-1 it is side 0's. At 1-1 it is side 0's if
// that one is being sung, and side 1's otherwise, even when the current chant belongs to neither
// side.
void choose_leading_team_chant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_leading_team_chant);
    const uint16_t goals0 = side_team(r, 0).goals(), goals1 = side_team(r, 1).goals();
    uint32_t side = goals0 > goals1 ? 0 : 1;
    if (goals0 == goals1) {
        // A draw keeps the chant that is being sung.
        side = chant_of(r, 0) == ram::chant_id(rdram) ? 0 : 1;
    }
    r.ret(chant_of(r, side));
}

void set_chant(const routine& r, uint32_t side) {
    ram::chant_id(r.rdram()) = chant_of(r, side);
    r.ret(ram::chant_id(r.rdram()).get());
}

void set_chant_from_match_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_chant_from_match_side);
    set_chant(r, shootout_state::at(rdram, r.who()).winner());
}

void set_chant_from_home_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_chant_from_home_flag);
    // Bit 0x08 in side 0's match word selects side 1; when it is clear, side 0 is used.
    // start_crowd runs this before the ambience starts.
    set_chant(r, (side_team(r, 0).match_word() & 0x08) != 0 ? 1 : 0);
}

// Scene mode 0: the crowd follows how close the play is to a goal.
void follow_play(const routine& r) {
    uint8_t* rdram = r.rdram();
    const match_ball b = ball(r);
    // Refreshed on each step in mode 0, so the count stands still once the scene leaves play.
    // side0_goals_unchanged relies on that in mode 10.
    ram::play_goals_side0(rdram) = side_team(r, 0).goals().get();
    // Both state machines are held at 0 during play, so the later scene modes enter them from the
    // beginning.
    ram::crowd_state(rdram) = 0;
    ram::crowd_flag_state(rdram) = 0;
    const float value = r.call<float>(fn::get_ball_owner_team_value);
    int32_t raw = value > quiet_team_value ? truncated_distance(ram::crowd_camera_z(rdram)) : 0;
    // Up to 338 the distance counts for a quarter, above that in full: 338 gives 84 and 339 gives
    // 339.
    int32_t level = raw > loud_closeness ? raw : raw >> 2;
    const int32_t x = truncated_distance(ram::crowd_camera_x(rdram));
    const bool ball_flag = (b.flags_b() & 0x40) != 0;
    // The latch opens below 169 and the effect can fire only from 300 up. Distances between the
    // two leave it alone, so hovering around one limit does not fire the effect repeatedly.
    if (raw < 169) {
        ram::crowd_effect_latch(rdram) = 0;
    } else if (raw >= 300) {
        if (kick_excites(b.kick_type())) {
            ram::crowd_effect_latch(rdram) = 1;
        }
        if (x < 346 && !ball_flag && ram::crowd_effect_latch(rdram) == 0) {
            // handle_effect_request takes its id from this word, so it must be stored before the
            // call. The latch closes even if the effect turns out to be sounding already.
            ram::current_sound_request(rdram) = crowd_effect;
            ram::crowd_effect_latch(rdram) = 1;
            if (r.call<uint32_t>(fn::is_sound_on_channels_1_13, crowd_effect) == 0) {
                r.call(fn::handle_effect_request, 0u);
            }
        }
    }
    if (raw < 175 || x > 174) {
        level += 32;
    } else if (!ball_flag) {
        // The addition grows towards the middle: x = 174 gives 708 and x = 0 gives 1404. With raw
        // and level at 400 and x = 100, both become 1404, and the closeness after the shift below
        // is 87.
        const int32_t d = 1404 - 4 * x;
        raw += d;
        level += d;
    } else {
        ram::close_situation(rdram) = 0;
        raw = 0;
        level = 0;
    }
    // The shift must come before the swell block, because the 80 set there is already on the
    // reduced scale.
    raw >>= 4;
    const mem_ref<uint32_t> swell = match::ram::match_state_flags_b(rdram);
    if ((swell & 0x4000) != 0) {
        ram::swell_counter(rdram) += 1;
        // The swell lasts 41 steps. The 41st clears the flag and the counter but still gets the
        // raised level.
        if (ram::swell_counter(rdram) > 40) {
            swell &= ~0x4000u;
            ram::swell_counter(rdram) = 0;
        }
        level = 600;
        raw = 80;
    }
    ram::crowd_level(rdram) = static_cast<int16_t>(level);
    ram::crowd_closeness(rdram) = static_cast<int16_t>(raw);
    // This runs last because its result overrides the level, even one set by a swell. It is called
    // on each step of play, which keeps its record of side and value current.
    if (r.call<uint32_t>(fn::check_attack_zone_entry) == 1) {
        ram::crowd_level(rdram) = 600;
        ram::crowd_closeness(rdram) = 80;
    }
}

// A mode that does not write the level leaves the earlier one in force, and the call at the end
// sends it out again. The counter is shared with step_crowd_flag_state, which sets it to 0 when
// its own sequence begins.
void update_crowd_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_crowd_level);
    const mem_ref<int16_t> level = ram::crowd_level(rdram);
    const mem_ref<uint8_t> flags = ram::seq_control_flags(rdram);
    const mem_ref<uint8_t> state = ram::crowd_state(rdram);
    const mem_ref<uint16_t> counter = ram::crowd_counter(rdram);
    switch (kernel::ram::match_scene_mode(rdram)) {
    case 0:
        follow_play(r);
        break;
    case 1:
        level = 600;
        break;
    case 2:
    case 3:
    case 8:
    case 14:
        level = 0;
        // The net effect is to clear bit 0 and set bit 4 while keeping the other bits: 0x03
        // becomes 0x12.
        flags = static_cast<uint8_t>((flags & 0xEE) | 0x10);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        flags |= 0x10;
        if (r.call<uint32_t>(fn::step_crowd_flag_state) == 1) {
            break;
        }
        if (state == 0) {
            state = 1;
            counter = 0;
        } else if (state == 1) {
            counter += 1;
            // The count is tested after the increment, so the 601st step in state 1 moves on and
            // the step after it sets the level to 100. State 3 then holds.
            if (counter > 600) {
                state = 2;
            }
        } else if (state == 2) {
            level = 100;
            state = 3;
        }
        break;
    case 9:
        level = 100;
        flags |= 1;
        break;
    case 10:
        if (state == 0) {
            state = 1;
            counter = 0;
        } else if (state == 1) {
            // Here the test comes before the increment, so state 1 lasts 12 steps: the 12th finds
            // 11.
            if (counter > 10) {
                state = 2;
            }
            counter += 1;
        } else if (state == 2) {
            // The side whose goals did not change since play last ran gets its chant.
            const uint32_t side = r.call<uint32_t>(fn::side0_goals_unchanged);
            ram::chant_id(rdram) = chant_of(r, side);
            state = 3;
        } else if (state == 3) {
            // The level drops to 0 on the step after the chant was chosen, and stays there while
            // mode 10 lasts.
            level = 0;
        }
        break;
    case 11:
    case 12:
        level = 0;
        flags |= 1;
        break;
    case 13:
    case 15:
        level = 50;
        flags |= 1;
        break;
    default:
        break;
    }
    r.call(fn::queue_channel_modulation, crowd_ambience, 1u, static_cast<int32_t>(level.get()));
}

} // namespace

routine_table crowd_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_crowd_level),
        US_ROUTINE(check_attack_zone_entry),
        US_ROUTINE(get_ball_owner_team_value),
        US_ROUTINE(side0_goals_unchanged),
        US_ROUTINE(choose_leading_team_chant),
        US_ROUTINE(get_chant_id),
        US_ROUTINE(step_crowd_flag_state),
        US_ROUTINE(set_chant_from_match_side),
        US_ROUTINE(set_chant_from_home_flag),
    };
    return {main_segment, table};
}

} // namespace us::sound
