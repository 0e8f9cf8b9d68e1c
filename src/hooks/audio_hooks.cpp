// The audio thread's frame size during online play.
#include "hooks/hooks.hpp"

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

} // namespace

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
