// The emblem that covers the changes into and out of the replay viewer: the 3D engine creates it
// in front of the camera and hands it here, where one of five motions is picked at random and
// flies it off the screen frame by frame. Its state lives in the overlay's words, so one emblem
// flies at a time: 0 set-up, 1 and 2 the motion's phases, 3 and above done, -2 being removed,
// -1 removed.
#include "us_match/routines.hpp"

#include <cmath>

#include "librecomp/functions.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::match {
namespace {

// The handlers store this as their last act; step_transition_emblem tests for it before it
// dispatches, so a handler is not run again while the removal is pending.
constexpr int32_t removing = -2;
constexpr int32_t removed = -1;
constexpr uint32_t variants = 5;

// The state is the word named frame_hook_request. The start routine, the step routine and the five
// handlers all go through this one word, so a write by one of them decides what the next step
// does.
mem_ref<int32_t> state(const routine& r) { return ram::frame_hook_request(r.rdram()); }
int32_t choice_1(const routine& r) { return ram::emblem_choice_1(r.rdram()); }

float interpolate(const routine& r, float x0, float x1, float x, float y0, float y1) {
    return r.call<float>(fn::interpolate_linear, x0, x1, x, y0, y1);
}

// The emblem's rotation angles about x, y and z, in degrees.
mem_ref<float> rot_x(const scene_object& o) { return o.word_60_float(); }
mem_ref<float> rot_y(const scene_object& o) { return o.word_64_float(); }
mem_ref<float> rot_z(const scene_object& o) { return o.word_68_float(); }

// Picks the motion and its two random choices. It leaves the motion's own counters alone: state 0
// makes the chosen handler set those up on its first call, which moves nothing.
void start_transition_emblem_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, scene3d::fn::start_transition_emblem_motion);
    state(r) = 0;
    ram::emblem_removal_delay(rdram) = 0;
    const uint32_t variant = r.call(scene3d::fn::get_random_below, variants);
    ram::emblem_variant(rdram) = static_cast<int32_t>(variant);
    if (variant >= variants) {
        r.fatal("motion variant %u past the %u motions\n", variant, variants);
    }
    // The bounds table holds two entries per motion, so motion 3 reads entries 6 and 7. The
    // variant check above has to come first, since the variant is the index here.
    const uint32_t bound_1 = r.at(ram::emblem_choice_bounds, 2 * variant);
    const uint32_t bound_2 = r.at(ram::emblem_choice_bounds, 2 * variant + 1);
    ram::emblem_choice_1(rdram) = static_cast<int32_t>(r.call(scene3d::fn::get_random_below, bound_1));
    ram::emblem_choice_2(rdram) = static_cast<int32_t>(r.call(scene3d::fn::get_random_below, bound_2));
}

// Runs one frame: either the countdown to removal or one call of the chosen handler. A handler
// that ends its motion only changes the state; the object is freed on a later call.
void step_transition_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, scene3d::fn::step_transition_emblem);
    const uint32_t emblem = r.arg<uint32_t>();
    // With the delay of 0 that the start routine sets, the first call in this state frees the
    // object. A delay of 2 would use two calls to count down and free it on the third.
    if (state(r) == removing) {
        const mem_ref<int32_t> delay = ram::emblem_removal_delay(rdram);
        if (delay > 0) {
            delay = delay - 1;
        } else {
            r.call(scene3d::fn::free_overlay_display_object, emblem);
            state(r) = removed;
        }
        return;
    }
    const auto variant = static_cast<uint32_t>(ram::emblem_variant(rdram).get());
    if (variant >= variants) {
        r.fatal("motion variant %d past the %u motions\n", static_cast<int32_t>(variant), variants);
    }
    const uint32_t handler = r.at(ram::emblem_handlers, variant);
    // The handler comes from a table as an address in the game's memory, so it is looked up among
    // the loaded routines. The lambda stops with a message when that lookup fails.
    r.call_entry(
        handler, [&] { r.fatal("the handler 0x%08X of motion variant %u is not a loaded routine\n", handler, variant); },
        emblem);
}

// Depth and sideways travel are worked out from t alone, not added up, so the motion takes a start
// depth of -110 for granted and overwrites whatever z the object had.
void emblem_motion_tilt_and_fall(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_motion_tilt_and_fall);
    const auto o = r.arg<scene_object>();
    const mem_ref<float> t = ram::emblem_fall_time(rdram);
    switch (state(r).get()) {
    case 0:
        t = 0.0f;
        state(r) = 1;
        return;
    case 1:
        break;
    case 2:
    default:
        state(r) = removing;
        return;
    }
    // The first moving frame has t = 2, which gives c = 0.27 and z = -112. At t = 52 z is -1462,
    // and at t = 54, the 27th moving frame, it is -1568 and passes the limit of -1500.
    t = t + 2.0f;
    const float c = t * t * 0.06666667f;
    const float z = -110.0f - t * t * 0.5f;
    // Choices 0 and 1 turn about x and travel along y; 2 and 3 turn about y and travel along x. An
    // angle that starts at 0 reaches 85 degrees after 17 frames and stays there while the travel
    // goes on.
    switch (choice_1(r)) {
    case 0:
        if (rot_x(o) > -85.0f) {
            rot_x(o) = rot_x(o) - 5.0f;
        }
        o.y() = c;
        break;
    case 1:
        if (rot_x(o) < 85.0f) {
            rot_x(o) = rot_x(o) + 5.0f;
        }
        o.y() = -c;
        break;
    case 2:
        if (rot_y(o) > -85.0f) {
            rot_y(o) = rot_y(o) - 5.0f;
        }
        o.x() = static_cast<float>(-c * ram::emblem_fall_factor_1(rdram));
        break;
    case 3:
        if (rot_y(o) < 85.0f) {
            rot_y(o) = rot_y(o) + 5.0f;
        }
        o.x() = static_cast<float>(c * ram::emblem_fall_factor_2(rdram));
        break;
    // An unknown choice still gets the new z below, then the next call turns state 2 into the
    // removal.
    default:
        state(r) = 2;
        break;
    }
    o.z() = z;
    if (z < -1500.0f) {
        state(r) = 2;
    }
}

// Phase 1 leans the emblem over by up to 60 degrees with a slowing turn; phase 2 sends it off with
// a growing step. The same two counters serve both phases with different meanings.
void emblem_motion_swing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_motion_swing);
    const auto o = r.arg<scene_object>();
    const mem_ref<float> a = ram::emblem_swing_counter(rdram);
    const mem_ref<float> b = ram::emblem_swing_travel(rdram);
    const int32_t s1 = choice_1(r);
    // Tested before the state, so a choice outside 0 to 3 ends the motion even on the set-up call.
    if (s1 < 0 || s1 > 3) {
        state(r) = removing;
        return;
    }
    switch (state(r).get()) {
    case 0:
        ram::emblem_swing_spare(rdram) = 0.0f;
        a = 0.0f;
        b = 0.0f;
        state(r) = 1;
        return;
    case 1: {
        // The gain uses a before it is raised, so b runs 11, 21, 30, 38, 45, 51, 56, 60 and the
        // phase ends on its eighth frame.
        b = b + 11.0f - a;
        a = a + 1.0f;
        // Both values follow b, not the frame count. At b = 30 the sideways shift is 1.5 or 2.5
        // and z is -130.
        const float p = interpolate(r, 0.0f, 60.0f, b, 0.0f, s1 == 0 || s1 == 2 ? 3.0f : 5.0f);
        o.z() = -interpolate(r, 0.0f, 60.0f, b, 110.0f, 150.0f);
        switch (s1) {
        case 0:
            o.y() = -p;
            rot_x(o) = -b;
            break;
        case 1:
            o.x() = -p;
            rot_y(o) = b.get();
            break;
        case 2:
            o.y() = p;
            rot_x(o) = b.get();
            break;
        default:
            o.x() = p;
            rot_y(o) = -b;
            break;
        }
        // Phase 2 needs both counters at zero, because there a is the growth of the step and b the
        // step itself.
        if (b >= 60.0f) {
            a = 0.0f;
            b = 0.0f;
            state(r) = 2;
        }
        return;
    }
    case 2: {
        // The step grows faster each frame: 0.5, 1.5, 3, 5, 7.5 and so on.
        a = a + 0.5f;
        b = b + a;
        const float step = b;
        // The side coordinate the motion moves, and the sense it moves in.
        const mem_ref<float> side = s1 == 0 || s1 == 2 ? o.y() : o.x();
        // The sense is opposite to the lean of phase 1: choice 0 leaned to y = -3, so its sense is
        // +1. With choice_2 set the emblem crosses back over the centre and z falls; otherwise it
        // goes on the way it leaned and z rises.
        const float sense = s1 <= 1 ? 1.0f : -1.0f;
        if (ram::emblem_choice_2(rdram) != 0) {
            if (s1 <= 1 ? side < 60.0f : side > -60.0f) {
                side = side + sense * step;
                o.z() = o.z() - 2.0f * step;
                return;
            }
        } else if (o.z() < -50.0f) {
            side = side - sense * step;
            o.z() = o.z() + 2.0f * step;
            return;
        }
        // Reached on the first call that finds the limit already passed. The call after it asks
        // for the removal.
        state(r) = 3;
        return;
    }
    default:
        state(r) = removing;
        return;
    }
}

// Nothing is clamped: an x outside x0 to x1 gives a value beyond y0 or y1. Equal x0 and x1 return
// y0, which avoids a division by zero.
void interpolate_linear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::interpolate_linear);
    const auto [x0, x1, x, y0, y1] = r.args<float, float, float, float, float>();
    if (x0 == x1) {
        r.ret(y0);
        return;
    }
    r.ret(y0 + (x - x0) * (y1 - y0) / (x1 - x0));
}

// Turn and retreat both grow by half each frame. They start at 5 but are multiplied before use, so
// the first moving frame uses 7.5. From z = -110 the limit of -2500 is passed on the 13th.
void emblem_motion_spin_away(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_motion_spin_away);
    const auto o = r.arg<scene_object>();
    const mem_ref<float> spin = ram::emblem_spin(rdram);
    const mem_ref<float> recede = ram::emblem_recede(rdram);
    switch (state(r).get()) {
    case 0:
        spin = 5.0f;
        recede = 5.0f;
        state(r) = 1;
        return;
    case 1: {
        spin = spin * 1.5f;
        recede = recede * 1.5f;
        // An odd choice turns one way and an even one the other. At most one full turn is taken
        // off per frame, so 380 is stored as 20.
        float angle = (choice_1(r) & 1) != 0 ? rot_z(o) + spin : rot_z(o) - spin;
        if (angle > 360.0f) {
            angle -= 360.0f;
        } else if (angle < -360.0f) {
            angle += 360.0f;
        }
        rot_z(o) = angle;
        o.z() = o.z() - recede;
        if (o.z() < -2500.0f) {
            state(r) = 2;
        }
        return;
    }
    default:
        state(r) = removing;
        return;
    }
}

// Phase 1 spins slower and slower while z falls; phase 2 spins the other way at first and slides
// off along x or y.
void emblem_motion_spin_and_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_motion_spin_and_slide);
    const auto o = r.arg<scene_object>();
    const mem_ref<float> spin = ram::emblem_slide_spin(rdram);
    const mem_ref<float> slide = ram::emblem_slide(rdram);
    const mem_ref<int32_t> count = ram::emblem_slide_count(rdram);
    const int32_t s1 = choice_1(r);
    const float d = (s1 & 1) != 0 ? 1.0f : -1.0f;
    switch (state(r).get()) {
    case 0:
        spin = 50.0f * d;
        state(r) = 1;
        return;
    case 1:
        // The size of the spin runs 47, 44 and so on down to 2, reached on the 16th frame with z
        // lowered by 400. Steps of 3 cannot jump over the band from -3 to 3, so the test below is
        // sure to be met.
        spin = spin - 3.0f * d;
        o.z() = o.z() - 25.0f;
        rot_z(o) = rot_z(o) + spin;
        if (std::fabs(spin.get()) <= 3.0f) {
            spin = -50.0f * d;
            slide = 0.0f;
            count = 0;
            state(r) = 2;
        }
        return;
    case 2: {
        spin = spin + 3.0f * d;
        rot_z(o) = rot_z(o) + spin;
        // Choice 0 goes towards -x, 1 towards +x, 2 towards +y and 3 towards -y, as slide carries
        // the sign of d.
        if (s1 >= 2) {
            o.y() = o.y() - slide;
        } else {
            o.x() = o.x() + slide;
        }
        // Raised after the move, so the first frame of the slide moves nothing. The test uses the
        // count before the increment, so the phase lasts 32 frames and covers 992.
        slide = slide + 2.0f * d;
        const int32_t before = count;
        count = before + 1;
        if (before > 30) {
            state(r) = 3;
        }
        return;
    }
    default:
        state(r) = removing;
        return;
    }
}

void emblem_motion_tip_and_fly(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emblem_motion_tip_and_fly);
    const auto o = r.arg<scene_object>();
    const int32_t s1 = choice_1(r);
    if (s1 != 0 && s1 != 1) {
        state(r) = removing;
        return;
    }
    // Mirrors the motion left to right: h turns the y rotation in phase 1 and the x travel in
    // phase 2.
    const float h = s1 == 1 ? -1.0f : 1.0f;
    const mem_ref<float> t = ram::emblem_tip_time(rdram);
    const mem_ref<float> w = ram::emblem_tip_travel(rdram);
    switch (state(r).get()) {
    case 0:
        ram::emblem_tip_spare(rdram) = 0.0f;
        t = 0.0f;
        w = 0.0f;
        state(r) = 1;
        return;
    case 1: {
        // The angle b runs 14, 26, 36, 44, 50, so the limit of 45 is passed on the fifth frame.
        const float b = 14.0f - 2.0f * t + w;
        w = b;
        t = t + 1.0f;
        o.z() = o.z() - 10.0f;
        rot_x(o) = -b;
        rot_y(o) = h * b;
        if (b >= 45.0f) {
            t = 0.0f;
            w = 0.0f;
            state(r) = 2;
        }
        return;
    }
    case 2:
        t = t + 0.25f;
        w = w + t;
        // The angle enters at -50 and drops by 5 a frame. At -80 it still passes the test, so it
        // comes to rest at -85.
        if (rot_x(o) >= -80.0f && rot_x(o) <= 80.0f) {
            rot_x(o) = rot_x(o) - 5.0f;
        }
        o.z() = o.z() - 20.0f;
        o.y() = o.y() + w;
        o.x() = o.x() - h * w;
        if (o.z() < -500.0f) {
            state(r) = 3;
        }
        return;
    default:
        state(r) = removing;
        return;
    }
}

} // namespace

// No call here names the motions, which are reached by address through emblem_handlers, so each
// needs its entry. The swing motion calls interpolate_linear through its routine id too.
routine_table transition_emblem_routines() {
    static constexpr routine_entry table[] = {
        {scene3d::fn::start_transition_emblem_motion.addr.vram, &start_transition_emblem_motion,
         scene3d::fn::start_transition_emblem_motion.name},
        {scene3d::fn::step_transition_emblem.addr.vram, &step_transition_emblem,
         scene3d::fn::step_transition_emblem.name},
        US_ROUTINE(emblem_motion_tilt_and_fall),
        US_ROUTINE(emblem_motion_swing),
        US_ROUTINE(interpolate_linear),
        US_ROUTINE(emblem_motion_spin_away),
        US_ROUTINE(emblem_motion_spin_and_slide),
        US_ROUTINE(emblem_motion_tip_and_fly),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
