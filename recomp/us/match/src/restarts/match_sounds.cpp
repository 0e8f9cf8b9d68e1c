// The rules around the match's sound requests: a zero id plays nothing, the practice modes get
// their own variant of a sound, a sound is panned by a value in [-1, 1] or by where a point lies
// on the screen, and a team can be barred from triggering one.
#include "us_match/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

constexpr uint8_t practice_mode_a = 4;
// Mode 5 counts as a practice mode only while the match venue is 0xFF, so it is kept out of
// practice_pair_mode and tested on its own.
constexpr uint8_t featured_player_mode = 5;
constexpr uint8_t practice_mode_b = 9;
constexpr uint8_t unassigned = 0xFF;
// In modes 4 and 9 request_sound_with_pan drops this id altogether. Mode 5 is not covered, even
// when check_match_mode_4_5_9 returns 1 for it.
constexpr uint16_t unpanned_in_practice = 567;
constexpr float pan_scale = 63.0f;
constexpr float pan_centre = 64.0f;
constexpr int32_t pan_right = 127;
constexpr int32_t pan_left = 1;
constexpr uint32_t barred_by_team = 0x8;

uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
bool practice_pair_mode(uint8_t mode) { return mode == practice_mode_a || mode == practice_mode_b; }

// Makes the choice through the check_match_mode_4_5_9 routine, so the venue condition on mode 5
// applies to each caller that offers an ordinary and a practice id.
uint16_t mode_dependent_id(const routine& r, uint16_t ordinary, uint16_t practice) {
    return r.call(fn::check_match_mode_4_5_9) != 0 ? practice : ordinary;
}

void check_match_mode_4_5_9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_match_mode_4_5_9);
    const uint8_t mode = match_mode(r);
    const bool practice =
        practice_pair_mode(mode) || (mode == featured_player_mode && scene3d::ram::match_venue(rdram) == unassigned);
    r.ret(practice ? 1 : 0);
}

// Either id of a pair may be zero to mean silence in that mode, because the mode-dependent
// unpanned requests end here after the choice is made.
void request_sound_if_nonzero(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_if_nonzero);
    const uint16_t id = r.arg<uint16_t>();
    if (id != 0) {
        r.call(sound::fn::request_sound, id);
    }
}

void request_mode_dependent_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mode_dependent_sound);
    const auto [ordinary, practice] = r.args<uint16_t, uint16_t>();
    r.call(fn::request_sound_if_nonzero, mode_dependent_id(r, ordinary, practice));
}

// Tests mode 5 directly and ignores the venue. With a venue assigned, mode 5 takes the featured id
// here, while request_mode_dependent_sound would still take its ordinary one.
void request_mode_5_dependent_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mode_5_dependent_sound);
    const auto [ordinary, featured] = r.args<uint16_t, uint16_t>();
    r.call(fn::request_sound_if_nonzero, match_mode(r) == featured_player_mode ? featured : ordinary);
}

void request_sound_with_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_with_pan);
    const auto [id, pan] = r.args<uint16_t, float>();
    if (practice_pair_mode(match_mode(r)) && id == unpanned_in_practice) {
        return;
    }
    // Maps -1 to 1, 0 to 64 and 1 to 127; the fraction is cut off, so a pan of 0.5 gives 95.5 and
    // then 95.
    const int32_t q = trunc_w(pan * pan_scale + pan_centre);
    // The limits must be applied before the cast to eight bits. A pan of 4 gives 316, which is
    // held at 127 here but would wrap to 60 if narrowed directly.
    const int32_t byte = q >= pan_right + 1 ? pan_right : q < pan_left + 1 ? pan_left : q;
    r.call(sound::fn::request_sound_panned, id, static_cast<uint8_t>(byte));
}

void request_mode_dependent_sound_with_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mode_dependent_sound_with_pan);
    const auto [ordinary, practice, pan] = r.args<uint16_t, uint16_t, float>();
    r.call(fn::request_sound_with_pan, mode_dependent_id(r, ordinary, practice), pan);
}

// The point's screen x over w; 0 (centred) for a point behind the camera.
float screen_pan(const routine& r, float c1, float c2, float c3) {
    // Room for three four-byte results of the projection. Only the first is used, and it has to be
    // read while this frame is still in scope.
    const recomp::StackFrame local(r.ctx(), 12);
    r.call(fn::project_point_to_screen, c1, c2, c3, local.addr(0), local.addr(4), local.addr(8));
    return r.span<float>(local.addr(), 1)[0];
}

void request_sound_at_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_at_point);
    const auto [id, c1, c2, c3] = r.args<uint16_t, float, float, float>();
    // The point serves only to work out the pan, so the limits and the dropped id of
    // request_sound_with_pan apply here too.
    r.call(fn::request_sound_with_pan, id, screen_pan(r, c1, c2, c3));
}

void request_mode_dependent_sound_at_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_mode_dependent_sound_at_point);
    const auto [ordinary, practice, c1, c2, c3] = r.args<uint16_t, uint16_t, float, float, float>();
    // The id is settled before the point is projected, and a single id then goes down the same
    // path as a request that has no practice variant.
    r.call(fn::request_sound_at_point, mode_dependent_id(r, ordinary, practice), c1, c2, c3);
}

// Returns 0 when the figure's team is barred and 1 otherwise. The 1 reports that the team was
// allowed, not that something played: an id of zero still returns 1.
void request_sound_unless_team_flag_8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_unless_team_flag_8);
    const auto [f, id] = r.args<match_figure, uint16_t>();
    if ((team_of(r, f).match_word() & barred_by_team) != 0) {
        r.ret(0);
        return;
    }
    r.call(fn::request_sound_if_nonzero, id);
    r.ret(1);
}

} // namespace

// The routines above have internal linkage, so this table is what exposes them outside the file.
// Its entries are static and outlive the call.
routine_table match_sound_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_match_mode_4_5_9),
        US_ROUTINE(request_sound_if_nonzero),
        US_ROUTINE(request_mode_dependent_sound),
        US_ROUTINE(request_mode_5_dependent_sound),
        US_ROUTINE(request_sound_with_pan),
        US_ROUTINE(request_mode_dependent_sound_with_pan),
        US_ROUTINE(request_sound_at_point),
        US_ROUTINE(request_mode_dependent_sound_at_point),
        US_ROUTINE(request_sound_unless_team_flag_8),
    };
    return {match_motion_section, table};
}

} // namespace us::match
