// What steps once per video field during online play: the audio thread's frames and steps, and
// the scheduler's per-field counters.
#include "hooks/hooks.hpp"

#include <optional>

#include "hooks/hook_support.hpp"

#include "librecomp/controllers.hpp"
#include "librecomp/mips.hpp"
#include "net/session.hpp"
#include "solstice/clock.hpp"

namespace vlm {

uint32_t deterministic_audio_pairs(uint32_t frame, uint32_t rate, uint32_t fields_per_second) {
    if (fields_per_second == 0) {
        return 0;
    }
    const auto due = [&](uint64_t frames) { return frames * rate / fields_per_second / 16 * 16; };
    return static_cast<uint32_t>(due(uint64_t{frame} + 1) - due(frame));
}

namespace {

// The lockstep count runs in the console's time, one input frame to two of its fields, whatever
// rate the host's video interrupts are paced at: the audio thread's frames and steps are counted
// in the console's fields, 50 or 60 a second as the release is PAL or not.
uint32_t console_fields_per_second(const char* hook) { return hook_support::running_release(hook).pal ? 50 : 60; }

// The fields the lockstep time had reached at the last controller read of an online match, or
// none outside one. Only the game thread, which reads the controllers, touches it.
std::optional<uint64_t> g_fields_reached;

} // namespace

uint32_t lockstep_fields_since(std::optional<uint64_t>& reached, uint64_t counts, uint32_t fields_per_second) {
    const uint64_t now = counts / (solstice::counts_per_millisecond * 1000) * fields_per_second +
                         counts % (solstice::counts_per_millisecond * 1000) * fields_per_second /
                             (solstice::counts_per_millisecond * 1000);
    const uint64_t before = reached.value_or(now);
    reached = now;
    return static_cast<uint32_t>(now - before);
}

void field_counters_hook(uint8_t*, recomp_context* ctx) {
    const bool online = net::default_session().deterministic_time_applies();
    if (ctx->r4 == 0) {
        ctx->r2 = online ? 0 : 1;
        return;
    }
    if (!online) {
        g_fields_reached.reset();
        ctx->r2 = 0;
        return;
    }
    ctx->r2 = lockstep_fields_since(g_fields_reached, net::default_session().deterministic_time_peek(),
                                    console_fields_per_second("field_counters_hook"));
}

void audio_frame_pairs_hook(uint8_t*, recomp_context* ctx) {
    const auto asked = static_cast<uint32_t>(ctx->r4);
    const auto frame = static_cast<uint32_t>(ctx->r5);
    // Match code waits on the driver's busy flags, which its player sets while a frame is built:
    // both peers must step it the same number of times per frame.
    const bool online = net::default_session().deterministic_time_applies();
    ctx->r2 = recomp::sext64(online ? deterministic_audio_pairs(frame, recomp::get_ai_frequency(),
                                                                      console_fields_per_second("audio_frame_pairs_hook"))
                                    : asked);
}

void audio_step_hook(uint8_t* rdram, recomp_context* ctx) {
    switch (static_cast<uint32_t>(ctx->r4)) {
    case 0: solstice::start_counted_steps(rdram, console_fields_per_second("audio_step_hook")); break;
    case 1: solstice::begin_counted_step(); break;
    case 2: solstice::end_counted_step(); break;
    default: break;
    }
}

} // namespace vlm
