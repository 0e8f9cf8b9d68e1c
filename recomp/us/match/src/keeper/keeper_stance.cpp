// The goalkeeper's stance (action 31): the phase animations, the sidestep towards the point where
// the ball crosses his line and the turn against the ball; and the stance step that ends a save,
// a rush or a charge in a dive, a new guard, a block, a break-off or the phase's stance animation.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint16_t action_keeper_break_off = 118;
constexpr uint16_t action_keeper_guard = 38;
constexpr uint16_t action_keeper_block = 115;
constexpr uint16_t action_keeper_dive = 116;
constexpr int16_t guard_phase_again = 12;
constexpr uint16_t planning_held = 0x2;
constexpr uint16_t records_suppressed = 0x8000;
constexpr uint16_t holds_ball = 0x40;
constexpr uint32_t c0_phase_animation = 0x10000000;
constexpr uint32_t shot_in_reach = 0x20000000;
constexpr uint16_t step_reacts = 0x4000;
constexpr uint16_t step_replaced_without_ball = 0x8000;
constexpr uint16_t step_animation_mask = 0x3FFF;
constexpr uint32_t stance_header_pairs = 10;
constexpr float held_ball_speed = 1.6666f; // 0x3FD55326
constexpr float sidestep_z_limit = 513.0f;
constexpr uint32_t dive_check_step = 17;
constexpr uint32_t stance_list_limit = 5;
constexpr uint32_t event_key_frame = 2;
constexpr uint32_t event_shuffle = 6;
constexpr float shuffle_speed = 0.3f;
constexpr int16_t first_side_on_phase = 9;
constexpr int16_t no_turn_phase = 6;

// One record of the stance phase table.
struct stance_phase : record_view<stance_phase> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;
    mem_ref<uint16_t> track() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> first_animation() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> value() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> second_animation() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint32_t> list_word() const { return field<uint32_t, 0x08>(); }
};

stance_phase stance_record(const routine& r, int16_t phase) {
    r.require_index(static_cast<uint32_t>(phase), ram::keeper_stance_phase_count, "stance phase");
    return r.view<stance_phase>(ram::keeper_stance_phase_table + stance_phase::size * static_cast<uint32_t>(phase));
}

mem_ref<float> side_facing(const routine& r, const match_figure& f) {
    return r.at(ram::keeper_side_facing_angles, team_of(r, f).side_index());
}

void stance_step_frame(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    const mem_ref<int16_t>& phase = f.action_half(0);
    const mem_ref<int16_t>& countdown = f.action_half(2);
    const mem_ref<int16_t>& key_frames = f.action_half(4);
    drain_keeper_stamina(r, f);
    const bool toucher = b.last_touch() == f.addr();
    // A keeper who touched the ball last computes no crossing point: he neither sidesteps nor
    // mirrors towards it, and phase 4 stays phase 4.
    keeper_bearing to_crossing{0.0f, 0.0f};
    if (!toucher) {
        int32_t i = crossing_step(r, f) - 1;
        i = i <= 0 ? 0 : i;
        to_crossing = bearing_to_step(r, f, i);
        if (stance_record(r, phase).track() != 0 && uint16_t(f.action_half(3)) == b.possession_team() &&
            to_crossing.distance > 1.0f) {
            sidestep(r, f, to_crossing.angle);
        }
    }
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        r.call(fn::start_opponent_touch_watch, f.addr());
        f.flags_c4() |= c4_keeper_action;
        mirror(r, f, false);
        if (phase >= 4 && !toucher) {
            if (wrapped_difference(r, f.ball_bearing() + pi_f, to_crossing.angle) > 0.0f) {
                mirror(r, f, true);
            }
            if (phase == 4 && to_crossing.distance > 10.0f) {
                phase = 5;
            }
        }
        const stance_phase rec = stance_record(r, phase);
        r.call(fn::set_animation, f.addr(), uint32_t{rec.first_animation()});
        f.flags_c0() |= c0_phase_animation;
        f.action_half(1) = static_cast<int16_t>(rec.value().get());
        const int32_t n = crossing_step(r, f) - 5;
        countdown = static_cast<int16_t>(n < 1 ? 1 : n);
        if (phase >= first_side_on_phase) {
            side_facing(r, f) = f.ball_bearing() + pi_f;
        }
        r.call(fn::turn_keeper_against_ball_direction, f.addr());
        return;
    }
    case 1: {
        const uint32_t event = model_event(r, f);
        if (event == animation_end) {
            set_action(r, f, action_keeper_ready);
            return;
        }
        if (event == event_key_frame) {
            key_frames += 1;
        }
        if (phase < first_side_on_phase) {
            r.call(fn::turn_keeper_against_ball_direction, f.addr());
        } else {
            turn_facing(r, f, side_facing(r, f), turn_pi_5);
        }
        if (event == event_shuffle) {
            r.call(fn::set_velocity_from_heading, f.addr(), shuffle_speed, f.facing().get());
            r.call(fn::move_keeper_within_box, f.addr());
        }
        const stance_phase rec = stance_record(r, phase);
        const bool same_touch = uint16_t(f.action_half(3)) == b.possession_team() &&
                                f.action_params(4) == b.last_touch() && play_phase(r) == open_play;
        if (!same_touch && b.holder() != f.addr() && !toucher && rec.second_animation() != 0) {
            r.call(fn::set_animation, f.addr(), uint32_t{rec.second_animation()});
            f.action_step() = 2;
            return;
        }
        if ((f.control_flags() & records_suppressed) == 0 && key_frames < static_cast<int16_t>(stance_list_limit)) {
            const int16_t before = countdown;
            countdown = static_cast<int16_t>(before - 1);
            if (before > 0 && phase != no_turn_phase) {
                r.call(fn::turn_facing_towards_ball_bearing, f.addr());
            }
            if (rec.list_word() != 0) {
                r.call(fn::append_player_list_record, f.addr(), rec.list_word().get(), 0.0f);
            }
        }
        return;
    }
    default:
        if (model_event(r, f) == animation_end) {
            set_action(r, f, b.holder() == f.addr() ? action_keeper_ready : action_stand);
        }
        return;
    }
}

void step_keeper_stance_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_stance_action);
    stance_step_frame(r, r.arg<match_figure>());
}

void play_stance_animation(const routine& r, const match_figure& f, uint32_t animation, int16_t phase) {
    const uint32_t header = f.animation_buffer();
    r.call(fn::copy_word_pairs, r.at(ram::animation_table, animation).get(), header, stance_header_pairs);
    float speed = held_ball_speed;
    if ((f.flags_e8() & holds_ball) == 0 && play_phase(r) == open_play) {
        speed = keeper_level_speed(r, f);
    }
    r.span<uint32_t>(header + 0x0C, 1)[0] = static_cast<uint32_t>(trunc_w(speed * 65536.0f));
    r.call(fn::set_animation, f.addr(), uint32_t{f.held_animation()});
    if (phase == first_side_on_phase) {
        const bool mirrored = (model_of(r, f).flags() & model_bits::mirrored::mask) != 0;
        f.facing() = f.facing() + (mirrored ? -motion::half_pi_f : motion::half_pi_f);
    }
}

void play_keeper_stance_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_keeper_stance_animation);
    const auto [f, animation, phase] = r.args<match_figure, uint32_t, int32_t>();
    play_stance_animation(r, f, animation, static_cast<int16_t>(phase));
}

// The keeper leaves his stance when an opponent on the ball is about to play it, or when the
// opposing team's designated figure reaches the ball soon enough.
bool check_keeper_stance_break(const routine& r, const match_figure& k) {
    const uint32_t player = r.call(fn::get_current_ball_player);
    if (player != 0) {
        const match_figure p = r.view<match_figure>(player);
        if (p.team() == k.team()) {
            return false;
        }
        if ((p.flags_c8() & 0x8000) == 0 && p.request_timer() == 0) {
            return false;
        }
        return (k.button_events() & 0x8) != 0;
    }
    const uint32_t o = r.view<team_record>(team_of(r, k).opponent_team()).designated_figure();
    if (o == 0) {
        return false;
    }
    const int32_t s = r.call<int32_t>(fn::find_ball_interception_step, o, 0, 0.0f);
    return s >= 0 && s <= ram::keeper_interception_step_limit(r.rdram());
}

uint32_t stance_step(const routine& r, const match_figure& k) {
    const match_ball b = ball(r);
    const mem_ref<int16_t>& phase = k.action_half(0);
    r.require_index(static_cast<uint32_t>(phase.get()), ram::keeper_stance_step_table.count, "stance step phase");
    if ((r.at(ram::keeper_stance_step_table, static_cast<uint32_t>(phase.get())) & step_reacts) != 0) {
        if (b.holder() != k.addr() && (b.flags_a() & shot_in_reach) != 0 &&
            bearing_to_step(r, k, dive_check_step).distance < ram::keeper_dive_distance(r.rdram())) {
            set_action(r, k, action_keeper_dive);
            r.call(fn::step_keeper_dive_action, k.addr());
            return 1;
        }
        const uint16_t kept = k.control_flags();
        k.control_flags() = static_cast<uint16_t>(kept & ~planning_held);
        if (b.last_touch() != k.addr() && r.call(fn::plan_keeper_reaction, k.addr()) != 0) {
            const uint16_t command = team_of(r, k).keeper_command();
            if (command == 5) {
                set_action(r, k, action_keeper_guard);
                phase = guard_phase_again;
                r.call(fn::step_keeper_guard_action, k.addr());
                return 1;
            }
            if (command == 28) {
                set_action(r, k, action_keeper_block);
                r.call(fn::step_keeper_block_action, k.addr());
                return 1;
            }
        }
        k.control_flags() = kept;
        if (check_keeper_stance_break(r, k)) {
            set_action(r, k, action_keeper_break_off);
            return 1;
        }
    }
    const uint16_t w = r.at(ram::keeper_stance_step_table, static_cast<uint32_t>(phase.get()));
    uint32_t animation = w & step_animation_mask;
    if ((w & step_replaced_without_ball) != 0 && (k.flags_e8() & holds_ball) == 0) {
        animation = phase == 14 ? 485 : 449;
    }
    play_stance_animation(r, k, animation, phase);
    return 0;
}

void choose_keeper_stance_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_keeper_stance_step);
    r.ret(stance_step(r, r.arg<match_figure>()));
}

} // namespace

routine_table keeper_stance_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_keeper_stance_action),
        US_ROUTINE(choose_keeper_stance_step),
        US_ROUTINE(play_keeper_stance_animation),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
