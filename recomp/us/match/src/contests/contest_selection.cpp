// The ball contest of a match frame: which contact window the ball lies in, which player meets
// the loose ball on its way (the ball is moved onto his meeting point), the list of figures that
// may meet it, the challenges a contact window makes, and the reach rules both searches use.
#include <algorithm>
#include <cmath>

#include "contests_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace contests;

constexpr uint32_t ball_out_of_play = 0x200;
// The out-of-play bit 0x200 together with 0x8, so the loose-ball search gives up in one more case
// than the contact search.
constexpr uint32_t ball_not_loose = 0x208;
constexpr uint32_t ball_taken = 0x40;
constexpr uint16_t toucher_blocks = 0x400;
constexpr uint32_t meeting_off = 0x20000;
constexpr uint32_t not_meeting = 0x01;
constexpr uint8_t kick_type_possessing = 0x01;
constexpr uint8_t kick_type_refuses_early = 0x10;
constexpr uint16_t early_flight_steps = 7;
constexpr uint16_t action_kicking = 51;
constexpr uint8_t kind_plain = 0;
constexpr uint8_t kind_reach_shortened = 37;
constexpr uint8_t kind_aerial = 32;
constexpr float half_pi = 1.5707964f;
constexpr float quarter_pi = 0.7853982f;
// Bounds both the slots enlisted for the loose ball and the opponents scanned for a challenge.
constexpr uint32_t enlisted_slots = 11;

bool open_play(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()) == 0; }

// The zero test has to come first, because last_touch is an address and 0 stands for nobody.
bool toucher_blocks_contests(const routine& r, const match_ball& b) {
    return b.last_touch() != 0 && (r.view<match_figure>(b.last_touch()).flags_f2() & toucher_blocks) != 0;
}

uint8_t kick_type_bits(const routine& r, const match_ball& b) { return r.at(ram::kick_type_flags, b.kick_type()); }

bool ball_height_between(const routine& r, float high, float low) {
    return r.call(fn::is_ball_height_between, high, low) != 0;
}

bool ball_passes_point(const routine& r, float z, float x, float radius, uint32_t record) {
    return r.call(fn::intersect_ball_line_with_circle, z, x, radius, record) != 0;
}

// The low 16 bits are read as signed, so 0xFFFF becomes -1; callers take any negative value as no
// meeting.
int32_t nearest_meeting(const routine& r, uint32_t records) {
    return static_cast<int16_t>(r.call<uint32_t>(fn::find_nearest_point_to_ball_reference, records));
}

// Whether the entry may touch the ball at all (step 7 of the search, in the game's order).
bool contact_accepted(const routine& r, const match_ball& b, const contact_params& p, float d, float h, float z,
                      float x, uint32_t record) {
    const uint8_t flags = p.flags();
    // A coarse test before the calls: the ball must be closer than the radius plus 10. With a
    // radius of 8, a distance of 17 goes on and 18 is refused.
    if (!contact_flags::touches_ball::get(flags) || !(d < static_cast<float>(p.radius() + 10))) {
        return false;
    }
    if (!ball_height_between(r, h + static_cast<float>(p.tolerance()), h - static_cast<float>(p.tolerance()))) {
        return false;
    }
    // The record is handed over here, before the last refusals. A refused entry does no harm to
    // the list, since the caller fills in the figure only on success.
    if (!ball_passes_point(r, z, x, static_cast<float>(p.radius()), record)) {
        return false;
    }
    if ((b.flags_b() & ball_taken) != 0 || (b.last_touch() != 0 && r.view<match_figure>(b.last_touch()).action_id() == action_kicking) ||
        b.kicker() != 0) {
        return false;
    }
    if (b.holder() != 0 && !contact_flags::touches_held_ball::get(flags)) {
        return false;
    }
    // All three must hold to refuse: the kick type's bit, the entry's bit and fewer than 7 steps
    // since the kick. Step 6 is refused, step 7 is not.
    return !((kick_type_bits(r, b) & kick_type_refuses_early) != 0 && contact_flags::refused_early::get(flags) &&
             b.steps_since_kick() < early_flight_steps);
}

// Step 6: an entry that may not touch a ball its own side has.
bool refused_for_team(const routine& r, const match_ball& b, const match_figure& f) {
    // The possessor decides if there is one. The last toucher stands in only for kick types that
    // carry the possessing bit, and with neither nobody is refused.
    uint32_t reference = b.possessor();
    if (reference == 0 && (kick_type_bits(r, b) & kick_type_possessing) != 0) {
        reference = b.last_touch();
    }
    return reference != 0 && r.view<match_figure>(reference).team() == f.team();
}

// Returns the address of the winning contact entry, or 0. Each listed entry has its contact point
// worked out, makes its challenge if it has one, and is then tested against the ball; the accepted
// ones compete at the end.
void find_ball_contact_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_contact_entry);
    const match_ball b = ball(r);
    if ((b.flags_a() & ball_out_of_play) != 0 || b.contact_lock() != 0 || toucher_blocks_contests(r, b) || !open_play(r)) {
        r.ret(0);
        return;
    }
    const mem_span<uint32_t> candidates = r.span<uint32_t>(ram::contact_candidates, contact_candidate_room);
    // A zero figure ends the meeting list, so this makes it empty before anything is accepted.
    r.view<meeting_record>(ram::contact_meetings).figure() = 0;
    uint32_t count = 0;
    // A list the handlers filled past its room ends at its last entry that fits.
    for (uint32_t i = 0; i < contact_list_room; i++) {
        // The list also ends at the first entry without a figure, so a short list needs no count.
        const contact_entry e = r.view<contact_entry>(ram::contact_list + i * contact_entry::size);
        if (e.figure() == 0) {
            break;
        }
        const match_figure f = r.view<match_figure>(e.figure());
        const contact_params p = r.view<contact_params>(e.params());
        const float s = size_factor(f);
        double extra = static_cast<double>(p.extra_angle()) * ram::contact_angle_unit(rdram);
        // A mirrored model swings to the other side, so its extra angle changes sign while the
        // entry's own offset does not.
        if (model_bits::mirrored::get(r.view<match_model>(f.model()).flags())) {
            extra = -extra;
        }
        const float c = static_cast<float>(static_cast<double>(f.facing() + e.angle_offset()) + extra);
        float reach = static_cast<float>(p.reach()) * s;
        // Only these two kinds lose reach behind the holder, and they lose it after the scaling by
        // body size.
        if (p.kind() == kind_reach_shortened || p.kind() == kind_plain) {
            reach = r.call<float>(fn::shorten_reach_behind_holder, f.addr(), reach);
        }
        const float h = f.pos_y() + static_cast<float>(p.height()) * s;
        // Cosine goes with z and sine with x, so angle 0 points along positive z. The same pairing
        // is used for the meeting points further down.
        const float z = f.pos_z() + reach * console_cos(r, c);
        const float x = f.pos_x() + reach * console_sin(r, c);
        // Each difference is cut to a whole number before the distance is taken: 3.9 and 4.9
        // become 3 and 4 and give exactly 5.
        const int32_t dz = trunc_w(b.pos_z() - z);
        const int32_t dx = trunc_w(b.pos_x() - x);
        const float d = std::sqrt(static_cast<float>(dz * dz + dx * dx));
        // Comes before the team and ball tests, so an entry that may not play the ball can still
        // challenge an opponent.
        if (contact_flags::challenges::get(p.flags())) {
            r.call(fn::resolve_contact_challenge, f.addr(), z, x, static_cast<float>(p.radius()), e.addr());
        }
        if (contact_flags::refused_for_team::get(p.flags()) && refused_for_team(r, b, f)) {
            continue;
        }
        // Both arrays are full: the entries after the 23rd accepted one go unheard.
        if (count == contact_candidate_room) {
            // Moves on rather than leaving the loop, because later entries still have challenges
            // to make.
            continue;
        }
        const meeting_record m = r.view<meeting_record>(ram::contact_meetings + count * meeting_record::size);
        if (contact_accepted(r, b, p, d, h, z, x, m.addr())) {
            m.figure() = f.addr();
            // The end mark moves along with each accepted record, so the meeting array needs room
            // for one record more than the candidates.
            r.view<meeting_record>(m.addr() + meeting_record::size).figure() = 0;
            // Candidate and meeting record share the same index, which is why an index from either
            // search below can be used on this array.
            candidates[count++] = e.addr();
        }
    }
    // A jumper takes precedence; the nearest meeting point is consulted only when no jumper is
    // found.
    int32_t chosen = r.call<int32_t>(fn::find_best_jumper_in_list, ram::contact_candidates, count);
    if (chosen < 0) {
        chosen = nearest_meeting(r, ram::contact_meetings);
    }
    // Also covers the empty case: with a count of 0 every index is out of range and the result is
    // 0.
    if (chosen < 0 || static_cast<uint32_t>(chosen) >= count) {
        r.ret(0);
        return;
    }
    r.ret(uint32_t{candidates[static_cast<uint32_t>(chosen)]});
}

// Gives the reach back unchanged when nobody holds the ball or the figure is not behind the
// holder. Otherwise a random amount comes off, larger on average the better the holder is rated
// against him.
void shorten_reach_behind_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shorten_reach_behind_holder);
    const auto [f, reach] = r.args<match_figure, float>();
    const match_ball b = ball(r);
    if (b.holder() == 0) {
        r.ret(reach);
        return;
    }
    const match_figure h = r.view<match_figure>(b.holder());
    const float towards = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), h.pos_z().get(),
                                        h.pos_x().get());
    const float off = wrapped_difference(r, h.facing(), towards);
    // The angle runs from the figure to the holder, so a small difference from the holder's facing
    // means the figure is behind him.
    if (std::fabs(off) > half_pi) {
        r.ret(reach);
        return;
    }
    const int32_t rh = rating_of(r, h, 0x27, 0x80);
    const int32_t rf = rating_of(r, f, 0x28, 0x100);
    int32_t m = (player_of(r, h).skill_flags() & 0x800) != 0 ? 70 : 30;
    // Kept at 1 or more because it is the divisor below. Ratings of 60 for the holder and 50 for
    // the figure, without the skill bit, give 30 + 60 - 50 = 40.
    m = std::max(m + rh - rf, 1);
    const int32_t k = r.rem(static_cast<int32_t>(h.random_bits().get()), m);
    // With a divisor of 40, random bits of 79 leave 39, which takes 3.9 off the reach from
    // straight behind. The cosine fades the loss towards nothing at the holder's side.
    const float shortened = reach - static_cast<float>(k) * 0.1f * console_cos(r, off);
    r.ret(std::max(shortened, 0.0f));
}

// The opponents near a contact point, nearest first, as {index, squared distance} pairs.
struct nearest_opponent {
    bool found;
    uint32_t figure;
    // Squared, so it may only be compared with a squared radius.
    float distance;
};

nearest_opponent nearest_challenged(const routine& r, const match_figure& f, float z, float x, bool aerial) {
    const team_record other = r.view<team_record>(team_of(r, f).opponent_team());
    // The pairs lie in a frame of the emulated stack because the sort routine works on addresses
    // there. It has room for every slot and one more.
    const recomp::StackFrame pairs(r.ctx(), (enlisted_slots + 1) * keyed_pair::size);
    uint32_t n = 0;
    for (uint32_t i = 0; i < enlisted_slots; i++) {
        const match_figure o = team_figure(r, other, i);
        if (o.active() == 0) {
            continue;
        }
        // An aerial challenge needs an opponent off the ground with request bit 0x1000; any other
        // needs one at height exactly 0. Bit 0x8000 rules him out in both.
        const bool eligible = aerial ? (o.flags_c4() & 0x8800) == 0 && o.pos_y() > 0.001f && (o.request_flags() & 0x1000) != 0
                                     : (o.flags_c4() & 0x8000) == 0 && o.pos_y() == 0.0f;
        if (!eligible) {
            continue;
        }
        const float dz = o.pos_z() - z;
        const float dx = o.pos_x() - x;
        const float d = dz * dz + dx * dx;
        // 2500 is 50 squared, so a contact radius above 50 finds no further opponents.
        if (d < 2500.0f) {
            const keyed_pair p = r.view<keyed_pair>(pairs.addr(n * keyed_pair::size));
            // Sorting moves the pairs about, so each carries its slot to lead back to the figure.
            p.index() = static_cast<uint16_t>(i);
            p.key() = d;
            n++;
        }
    }
    if (n == 0) {
        return {false, 0, 0.0f};
    }
    // The bounds are inclusive, hence n - 1; the early return above keeps that from wrapping round
    // when nobody is near.
    r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(n - 1), pairs.addr(0));
    const keyed_pair first = r.view<keyed_pair>(pairs.addr(0));
    return {true, team_figure(r, other, first.index()).addr(), first.key()};
}

// Chooses whom a contact challenges and calls the dispatcher at most once. With a possessor and a
// kind that is not aerial, only that case is considered; otherwise the nearest eligible opponent
// is sought.
void resolve_contact_challenge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_contact_challenge);
    const auto [f, z, x, radius, entry] = r.args<match_figure, float, float, float, uint32_t>();
    // Bit 0x20, part of this mask, is set by the dispatcher, so a figure that has challenged is
    // turned away here while it stands.
    if (!open_play(r) || (f.flags_c4() & 0x820) != 0) {
        return;
    }
    const contact_params p = r.view<contact_params>(r.view<contact_entry>(entry).params());
    const match_ball b = ball(r);
    const float reach2 = radius * radius;
    const bool aerial = p.kind() == kind_aerial;
    if (!aerial && b.possessor() != 0) {
        const match_figure o = r.view<match_figure>(b.possessor());
        if (!figure_e6::human::get(f.control_flags()) || static_cast<int32_t>(o.flags_c4().get()) < 0 || o.action_id() == 127) {
            return;
        }
        // Measured from the figure himself, whereas the search below measures from the contact
        // point z, x.
        const float dz = o.pos_z() - f.pos_z();
        const float dx = o.pos_x() - f.pos_x();
        if (dz * dz + dx * dx < reach2) {
            r.call(fn::func_801D3558_ovl_25D3D0, f.addr(), b.last_touch().get(), p.addr());
        }
        // Returns even when out of reach, so a possessor who is too far away is not replaced by
        // another opponent.
        return;
    }
    const nearest_opponent o = nearest_challenged(r, f, z, x, aerial);
    if (o.found && reach2 > o.distance) {
        r.call(fn::func_801D3558_ovl_25D3D0, f.addr(), o.figure, p.addr());
    }
}

// Adds the figure to the list that find_loose_ball_receiver walks. The countdown runs first, so it
// also drops for figures who are then not enlisted.
void enlist_figure_for_ball_meeting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enlist_figure_for_ball_meeting);
    const match_figure f = r.arg<match_figure>();
    if (f.touch_countdown() != 0) {
        f.touch_countdown() = static_cast<uint16_t>(f.touch_countdown() - 1);
    }
    if ((f.flags_c4() & not_meeting) != 0 || f.slot() >= enlisted_slots) {
        return;
    }
    // may_meet_loose_ball refuses figures with this bit, so enlisting lifts an earlier refusal.
    f.flags_c0() &= ~meeting_off;
    const uint32_t at = ram::meeting_list_end(rdram);
    // Writes the figure and a zero end mark, but the end advances by one word only, so the next
    // figure overwrites the mark.
    const mem_span<uint32_t> words = r.span<uint32_t>(at, 2);
    words[0] = f.addr();
    words[1] = 0;
    ram::meeting_list_end(rdram) = at + 4;
}

// Both limits are included, and the upper one is the first argument.
void is_ball_height_between(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_height_between);
    const auto [high, low] = r.args<float, float>();
    const float y = ball(r).pos_y();
    r.ret(low <= y && y <= high ? 1 : 0);
}

// The limits may come in either order, and both count as inside.
void is_value_between(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_value_between);
    const auto [v, a, b] = r.args<float, float, float>();
    r.ret((a <= v && v <= b) || (b <= v && v <= a) ? 1 : 0);
}

// Looks a few steps ahead on the ball's path for a header. The result is 1 only for a ball last
// touched by a team mate; for any other it may start action 30 and still return 0.
void try_head_ball_on_path(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_head_ball_on_path);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if (r.call(fn::ball_escapes_receiver, f.addr()) == 0 || f.slot() == 0 || !(b.speed() >= 6.0f)) {
        r.ret(0);
        return;
    }
    if ((f.control_flags() & 0x2) != 0 || f.action_id() == 30) {
        r.ret(0);
        return;
    }
    for (uint32_t step : {3u, 4u}) {
        const ball_path_step s = r.at(ram::ball_path_table, step);
        const float dz = s.z() - f.pos_z();
        const float dx = s.x() - f.pos_x();
        // The step has to be strictly between heights 10 and 17 and less than 8 units away, 64
        // being the square.
        if (!(s.height() > 10.0f && s.height() < 17.0f) || !(dz * dz + dx * dx < 64.0f)) {
            continue;
        }
        b.flags_b() |= 0x1;
        // A ball nobody has touched counts as not from a mate and leads to action 30.
        const bool mate = b.last_touch() != 0 && same_team(r, b.last_touch(), f.addr());
        set_action(r, f, mate ? 65 : 30);
        r.ret(mate ? 1 : 0);
        return;
    }
    r.ret(0);
}

// Moves from a rating-based value v at time 30 up to 6 at time 0. For own 50, rival 65, time 15
// and base 4, the lead of 15 halves the base to v = 2, and halfway to 6 gives 4.
float blend(float own, float rival, float time, float base) {
    const float d = std::clamp(rival - own, 0.0f, 30.0f);
    const float v = std::max((1.0f - d * 0.033333335f) * base, 1.0f);
    const float w = 1.0f - time * 0.033333335f;
    return w * (6.0f - v) + v;
}

void blend_reach_by_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blend_reach_by_rating);
    const auto [own, rival, time, base] = r.args<int32_t, int32_t, int32_t, float>();
    r.ret(blend(static_cast<float>(own), static_cast<float>(rival), static_cast<float>(time), base));
}

float blended_reach(const routine& r, int32_t own, int32_t rival, int32_t time, float base) {
    return r.call<float>(fn::blend_reach_by_rating, own, rival, time, base);
}

// The first case that applies decides, so their order is part of the rule. With no last toucher
// both mate and opponent are false, and the cases that need one are passed over.
float meeting_reach(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    if (b.named_figure(0) == f.addr()) {
        return 6.0f;
    }
    const uint32_t toucher = b.last_touch();
    const bool mate = toucher != 0 && same_team(r, toucher, f.addr());
    const bool opponent = toucher != 0 && !mate;
    const uint16_t steps = b.steps_since_kick();
    if (b.kick_type() == 31 && steps < 15 && toucher != f.addr()) {
        if (mate) {
            // A mate's reach grows with each step, from 2 at the kick to about 5.7 at step 14,
            // close to the usual 6.
            return static_cast<float>(steps) * 0.26666668f + 2.0f;
        }
        if (opponent) {
            const match_figure l = r.view<match_figure>(toucher);
            // The time shrinks by 2 a step, from 30 at the kick to 2 at step 14, so the opponent's
            // reach also opens up towards 6.
            return blended_reach(r, rating_of(r, f, 0x27, 0x100), rating_of(r, l, 0x28, 0x200), 30 - 2 * steps, 2.0f);
        }
    }
    if ((b.flags_a() & 0x2000000) != 0) {
        return toucher == f.addr() ? 6.0f : 2.0f;
    }
    if ((ram::play_state(r.rdram()) & 0x4) != 0) {
        // Everyone but the marked runner starts with a reach of 1 and gains 0.2 a step, so step 10
        // gives 3.
        return ram::marked_runner(r.rdram()) != f.addr() && steps < 35 ? static_cast<float>(steps) * 0.2f + 1.0f : 6.0f;
    }
    if (opponent) {
        const match_figure l = r.view<match_figure>(toucher);
        if (b.possessor() != 0) {
            return 4.0f;
        }
        // The pass counter is looked at before the kick counter, and the two use different ratings
        // of the last toucher. With both at zero an opponent ends up with the plain 6.
        if (const uint16_t t = ram::pass_meeting_frames(r.rdram()); t != 0) {
            return blended_reach(r, rating_of(r, f, 0x28, 0x100), rating_of(r, l, 0x29, 0x200), t, 4.0f);
        }
        if (const uint16_t t = ram::kick_meeting_frames(r.rdram()); t != 0) {
            const int32_t base = rating_of(r, l, 0x20, 1);
            const int32_t rk = r.call<int32_t>(fn::apply_rating_modifiers, l.addr(), base);
            return blended_reach(r, rating_of(r, f, 0x28, 0x100), rk, t, 4.0f);
        }
    }
    if (mate && (b.named_figure(0) == f.addr() || team_of(r, f).designated_receiver() == f.addr())) {
        const float to_ball = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), b.pos_z().get(),
                                            b.pos_x().get());
        const bool facing_away = r.call<float>(fn::get_abs_angle_difference, f.facing().get(), to_ball) > quarter_pi;
        // to_ball points from the figure to the ball, so a difference above a quarter turn means
        // the ball travels back towards his side. Only together with facing away does this cut the
        // reach to 3.
        const bool coming_across = r.call<float>(fn::get_abs_angle_difference, b.direction().get(), to_ball) > half_pi;
        return facing_away && coming_across ? 3.0f : 6.0f;
    }
    return 6.0f;
}

void get_ball_meeting_reach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_ball_meeting_reach);
    r.ret(meeting_reach(r, r.arg<match_figure>()));
}

// Compares the ball's present distance c with the distance p of its reference point, around a
// circle of 6. With c = 5 and p = 7 the change is under 3 and it counts at once; c = 3 and p = 8
// goes on to the facing test.
void is_ball_crossing_reach_facing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_crossing_reach_facing);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float c = std::hypot(b.pos_x() - f.pos_x(), b.pos_z() - f.pos_z());
    const float p = std::hypot(b.reference_x() - f.pos_x(), b.reference_z() - f.pos_z());
    if (c < 6.0f && std::fabs(p - c) < 3.0f) {
        r.ret(1);
        return;
    }
    if ((p > 6.0f && 6.0f > c) || (p < 6.0f && 6.0f < c)) {
        const float to_figure = r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(), f.pos_z().get(),
                                              f.pos_x().get());
        // The angle runs from ball to figure, so a difference of a quarter turn or more means he
        // is facing the ball.
        r.ret(r.call<float>(fn::get_abs_angle_difference, f.facing().get(), to_figure) >= half_pi ? 1 : 0);
        return;
    }
    r.ret(0);
}

// Steps 1 to 3 of the loose-ball search: whether the figure may meet the ball at all.
bool may_meet_loose_ball(const routine& r, const match_ball& b, const match_figure& f, int32_t g) {
    if (f.touch_countdown() != 0 || (f.flags_c4() & not_meeting) != 0 || (f.flags_c0() & meeting_off) != 0) {
        return false;
    }
    // Tried from 50 units, well before the limit of 15 below, since a header is planned ahead.
    // Only a result of 1 takes the figure out of the search.
    if (f.ball_distance() < 50.0f && r.call(fn::try_head_ball_on_path, f.addr()) == 1) {
        return false;
    }
    if (!(f.ball_distance() < 15.0f)) {
        return false;
    }
    if (b.possessor() != 0 && b.possessor() != f.addr() && same_team(r, b.possessor(), f.addr())) {
        return false;
    }
    // Beyond a goal line only from the ball's side of both posts.
    if (g > 504) {
        for (float post : {37.5f, -37.5f}) {
            // The product is negative when figure and ball are on opposite sides of a post: at
            // 37.5, a figure at 30 and a ball at 40 give 7.5 times -2.5.
            if ((post - f.pos_x()) * (post - b.pos_x()) < 0.0f) {
                return false;
            }
        }
    }
    return true;
}

// Steps 5 to 7: the meeting point written into the record; false when the figure misses the ball.
bool meets_loose_ball(const routine& r, const match_ball& b, const match_figure& f, const meeting_record& m) {
    float q = f.body_size() - 2.0f;
    // Taken before the extra 3 for slot 0, so the higher band further down starts from the plain
    // body height less 2.
    const float top = f.pos_y() + q;
    if (f.slot() == 0 &&
        r.call(fn::classify_point_against_other_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) == 0) {
        q += 3.0f;
    }
    const float reach = r.call<float>(fn::get_ball_meeting_reach, f.addr());
    // A low or freshly kicked ball is tested along its line, and that call receives the record to
    // fill. A higher ball later in flight uses the crossing test, and the point is worked out
    // below.
    if (b.pos_y() <= 10.0f || b.steps_since_kick() < 11) {
        return ball_passes_point(r, f.pos_z(), f.pos_x(), reach, m.addr()) &&
               ball_height_between(r, f.pos_y() + q, f.pos_y());
    }
    float ahead = 0.0f;
    if (r.call(fn::is_ball_crossing_reach_facing, f.addr()) != 0 && ball_height_between(r, f.pos_y() + q, f.pos_y())) {
        ahead = 5.0f;
    } else if (r.call(fn::is_ball_crossing_reach_facing, f.addr()) != 0 && ball_height_between(r, top + 2.0f, top)) {
        // For a body size of 15, heights up to 13 above the feet put the point 5 ahead, and those
        // from there to 15 only 1.5 ahead.
        ahead = 1.5f;
    } else {
        return false;
    }
    m.z() = static_cast<int16_t>(trunc_w(f.pos_z() + ahead * console_cos(r, f.facing())));
    m.x() = static_cast<int16_t>(trunc_w(f.pos_x() + ahead * console_sin(r, f.facing())));
    return true;
}

// Returns the figure who meets the loose ball, or 0, and moves the ball onto his meeting point. It
// relies on the list built by enlist_figure_for_ball_meeting.
void find_loose_ball_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_loose_ball_receiver);
    const match_ball b = ball(r);
    if (b.holder() != 0 || (b.flags_a() & ball_not_loose) != 0 || !open_play(r) || b.contact_lock() != 0 ||
        toucher_blocks_contests(r, b)) {
        r.ret(0);
        return;
    }
    r.view<meeting_record>(ram::loose_ball_meetings).figure() = 0;
    // Cut to a whole number, so a ball at 504.9 is not yet treated as beyond the goal line.
    const int32_t g = trunc_w(std::fabs(b.pos_z().get()));
    uint32_t count = 0;
    for (uint32_t at = ram::meeting_list;; at += 4) {
        const uint32_t figure = r.span<uint32_t>(at, 1)[0];
        if (figure == 0) {
            break;
        }
        const match_figure f = r.view<match_figure>(figure);
        // The slot advances only after a success, so whatever a figure who misses leaves in the
        // record is overwritten by the next one.
        const meeting_record m = r.view<meeting_record>(ram::loose_ball_meetings + count * meeting_record::size);
        if (may_meet_loose_ball(r, b, f, g) && meets_loose_ball(r, b, f, m)) {
            m.figure() = f.addr();
            r.view<meeting_record>(m.addr() + meeting_record::size).figure() = 0;
            count++;
        }
    }
    const int32_t chosen = nearest_meeting(r, ram::loose_ball_meetings);
    if (chosen < 0) {
        r.ret(0);
        return;
    }
    const meeting_record m = r.view<meeting_record>(ram::loose_ball_meetings + static_cast<uint32_t>(chosen) * meeting_record::size);
    const match_figure f = r.view<match_figure>(m.figure());
    // Keeps where the ball really was; this has to happen before the next two lines overwrite its
    // position.
    ram::unmoved_ball_z(rdram) = b.pos_z().get();
    ram::unmoved_ball_x(rdram) = b.pos_x().get();
    b.pos_z() = static_cast<float>(m.z());
    b.pos_x() = static_cast<float>(m.x());
    // For action 67 close to the reference point, the ball goes to that exact point instead of the
    // whole-number meeting point.
    if (f.action_id() == 67 && std::hypot(f.pos_x() - b.reference_x(), f.pos_z() - b.reference_z()) < 5.0f) {
        b.pos_z() = b.reference_z().get();
        b.pos_x() = b.reference_x().get();
    }
    r.ret(f.addr());
}

} // namespace

routine_table contest_selection_routines() {
    // Registered under the same section as the challenge routines, whose dispatcher this search
    // calls.
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_ball_contact_entry),
        US_ROUTINE(shorten_reach_behind_holder),
        US_ROUTINE(resolve_contact_challenge),
        US_ROUTINE(enlist_figure_for_ball_meeting),
        US_ROUTINE(is_ball_height_between),
        US_ROUTINE(is_value_between),
        US_ROUTINE(try_head_ball_on_path),
        US_ROUTINE(blend_reach_by_rating),
        US_ROUTINE(get_ball_meeting_reach),
        US_ROUTINE(is_ball_crossing_reach_facing),
        US_ROUTINE(find_loose_ball_receiver),
    };
    return {match_player_section, table};
}

} // namespace us::match
