// Front-end sound cues: one small routine per sound, so every screen plays the same cursor,
// confirm and cancel sounds; the looping effect 2306 is started and stopped once.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

// Forwards fixed sound numbers to request_sound. Plain cues keep no state and send their number at
// each call. The start and stop routines for 2306 share the sound_2306_playing flag in game
// memory: the start sets it and the stop clears it, so repeated calls of either send nothing.
constexpr uint16_t looping_effect = 2306;
constexpr uint16_t stop_effect_command = 7;

// The id names the routine being run, while the sound number is the sole argument passed on.
void cue(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint16_t sound) {
    routine(rdram, ctx, id).call<void>(sound::fn::request_sound, sound);
}

// The number is pasted into the function name and the routine id and is also passed as the value,
// so the three cannot disagree. SOUND_CUE(256) defines request_sound_256, which sends 256.
#define SOUND_CUE(sound) \
    void request_sound_##sound(uint8_t* rdram, recomp_context* ctx) { cue(rdram, ctx, fn::request_sound_##sound, sound); }
SOUND_CUE(256)
SOUND_CUE(310)
SOUND_CUE(337)
SOUND_CUE(309)
SOUND_CUE(257)
SOUND_CUE(311)
SOUND_CUE(258)
SOUND_CUE(727)
SOUND_CUE(728)
SOUND_CUE(5)
SOUND_CUE(6)
SOUND_CUE(1)
SOUND_CUE(7)
SOUND_CUE(8)
SOUND_CUE(9)
SOUND_CUE(10)
SOUND_CUE(2306)
SOUND_CUE(26)
SOUND_CUE(24)
#undef SOUND_CUE

void request_sound_2306_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_2306_once);
    // A value other than 1 counts as not playing. The plain request_sound_2306 neither tests nor
    // sets this flag.
    if (ram::sound_2306_playing(rdram) != 1) {
        r.call<void>(sound::fn::request_sound, looping_effect);
        ram::sound_2306_playing(rdram) = 1;
    }
}

void stop_sound_2306_with_7(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_sound_2306_with_7);
    // Without a start through request_sound_2306_once the flag is not 1 and no command goes out.
    // request_sound_7 sends the same number unconditionally and leaves the flag alone.
    if (ram::sound_2306_playing(rdram) == 1) {
        r.call<void>(sound::fn::request_sound, stop_effect_command);
        // Clearing the flag lets the next start request go through.
        ram::sound_2306_playing(rdram) = 0;
    }
}

// Four routines of the group that return at once; screens still call them.
void empty_sound_cue_routine_a(uint8_t*, recomp_context*) {}
void empty_sound_cue_routine_b(uint8_t*, recomp_context*) {}
void empty_sound_cue_routine_c(uint8_t*, recomp_context*) {}
void empty_sound_cue_routine_d(uint8_t*, recomp_context*) {}

} // namespace

// Lists the empty routines as well, since they are called like the others.
routine_table sound_cue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(request_sound_256),
        US_ROUTINE(request_sound_310),
        US_ROUTINE(request_sound_337),
        US_ROUTINE(request_sound_309),
        US_ROUTINE(request_sound_257),
        US_ROUTINE(request_sound_311),
        US_ROUTINE(request_sound_258),
        US_ROUTINE(request_sound_727),
        US_ROUTINE(request_sound_728),
        US_ROUTINE(request_sound_5),
        US_ROUTINE(request_sound_6),
        US_ROUTINE(request_sound_1),
        US_ROUTINE(request_sound_2306_once),
        US_ROUTINE(stop_sound_2306_with_7),
        US_ROUTINE(request_sound_7),
        US_ROUTINE(request_sound_8),
        US_ROUTINE(request_sound_9),
        US_ROUTINE(request_sound_10),
        US_ROUTINE(empty_sound_cue_routine_a),
        US_ROUTINE(empty_sound_cue_routine_b),
        US_ROUTINE(empty_sound_cue_routine_c),
        US_ROUTINE(empty_sound_cue_routine_d),
        US_ROUTINE(request_sound_2306),
        US_ROUTINE(request_sound_26),
        US_ROUTINE(request_sound_24),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
