// The rumble motors of the four controllers: requests become one continuous run or a train of
// one-frame pulses, each ending with two further stops; a reset re-detects the paks and stops
// every motor for the next frames. A failed motor command is tried again the next frame.
#include "us_gfx2d/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/rumble_record.hpp"

namespace us::gfx2d {
namespace {

constexpr uint32_t controllers = 4;
// Counted down by step_rumble_stop, so after a reset three successive update_rumble calls send the
// stop command.
constexpr uint8_t start_stop_frames = 3;
constexpr uint8_t doubling_flag = 0x08;
constexpr uint8_t no_rumble_scene = 4, no_rumble_configuration = 8;
constexpr uint32_t scene_byte_offset = 0x2E;

// A request enters at starting. A continuous run goes starting, running, stopping, stopping_again;
// a pulsed one alternates between running and pausing before the same two stops. A zeroed record
// reads as pausing, but without the active flag it is not stepped.
enum motor_state : uint8_t { pausing, starting, running, stopping, stopping_again };

rumble_record record(const routine& r, uint32_t controller) { return r.at(us::ram::rumble_records, controller); }

// 0 when the motor took the command; anything else leaves the step to be tried again.
uint32_t motor(const routine& r, uint32_t controller, uint32_t on) {
    return r.call<uint32_t>(os::fn::osMotorAccess, kernel::ram::pak_handles + ram::pak_handle_size * controller, on);
}

void clear_rumble_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_rumble_records);
    // The four records are cleared as one block of bytes, flags included, so update_rumble steps
    // no motor until init_rumble_records has marked the paks ready again and a new request has
    // come in.
    const auto bytes = r.span<uint8_t>(us::ram::rumble_records.addr, rumble_record::size * controllers);
    for (uint32_t i = 0; i < bytes.size(); i++) {
        bytes[i] = 0;
    }
}

void clear_rumble_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_rumble_flags);
    for (uint32_t c = 0; c < controllers; c++) {
        // 0xF9 clears bits 1 and 2 and keeps the others: 0x07 becomes 0x01.
        record(r, c).flags() &= 0xF9;
    }
}

void init_rumble_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_rumble_records);
    const uint32_t ready = r.call<uint32_t>(kernel::fn::init_rumble_paks);
    for (uint32_t c = 0; c < controllers; c++) {
        // Bit c of the result belongs to controller c: a result of 0x5 gives controllers 0 and 2
        // the value 1, and 1 and 3 the value 0. The whole byte is overwritten, so a request in
        // progress is dropped too.
        record(r, c).flags() = static_cast<uint8_t>((ready >> c) & 1);
    }
}

void stop_all_rumble_motors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_all_rumble_motors);
    for (uint32_t c = 0; c < controllers; c++) {
        if ((record(r, c).flags() & rumble_record::pak_ready) != 0) {
            // The result is not looked at. After a reset the command is repeated by the stop
            // frames instead of being retried on failure.
            motor(r, c, 0);
        }
    }
}

void reset_rumble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_rumble);
    r.call(fn::clear_rumble_flags);
    r.call(fn::init_rumble_records);
    // Set after the paks have been detected again, since stop_all_rumble_motors goes by the ready
    // flags that init_rumble_records has just written.
    ram::rumble_stop_frames(rdram) = start_stop_frames;
}

void step_rumble_stop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_rumble_stop);
    if (ram::rumble_stop_frames(rdram) != 0) {
        r.call(fn::stop_all_rumble_motors);
        ram::rumble_stop_frames(rdram) -= 1;
    }
}

void set_rumble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, match::fn::set_rumble);
    const auto [controller, asked_run, asked_pause] = r.args<uint32_t, uint32_t, uint32_t>();
    const game_state gs = game_state::current(r);
    // In this scene or with this control layout the request is dropped before the record is
    // touched; a run already going on is left to finish.
    if (r.span<uint8_t>(gs.addr() + scene_byte_offset, 1)[0] == no_rumble_scene ||
        match::ram::control_layout(rdram) == no_rumble_configuration) {
        return;
    }
    uint16_t run = static_cast<uint16_t>(asked_run), pause = static_cast<uint16_t>(asked_pause);
    // The doubling applies to both lengths, so the ratio of run to pause stays the same: 10 and 5
    // become 20 and 10.
    if ((kernel::ram::global_flags(rdram) & doubling_flag) != 0) {
        run = static_cast<uint16_t>(run << 1);
        pause = static_cast<uint16_t>(pause << 1);
    }
    const rumble_record rec = record(r, controller & 0xFF);
    // Equal pause lengths mean the same kind of request, as a continuous one has pause 0. State
    // and flags are left alone, so the motor is not started afresh. A different pause length falls
    // through and begins again from starting.
    if ((rec.flags() & rumble_record::active) != 0 && rec.pause_length() == pause) {
        // The same kind of request goes on with a new remaining time.
        rec.run_timer() = static_cast<int16_t>(run);
        return;
    }
    rec.flags() |= rumble_record::active | rumble_record::continuous;
    if (pause != 0) {
        rec.flags() &= static_cast<uint8_t>(~rumble_record::continuous);
    }
    // The timer is not loaded here: step_rumble_motor copies run_length into it once the motor has
    // accepted the start.
    rec.state() = starting;
    rec.pause_length() = pause;
    rec.run_length() = run;
}

// Advances one record by at most one state per call. Each change of state waits for the motor to
// accept its command, so a failed command leaves the state as it was and the next call repeats it.
// The timers are loaded and tested here but not counted down.
void step_rumble_motor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_rumble_motor);
    const auto [controller, at] = r.args<uint32_t, uint32_t>();
    if (controller >= controllers) {
        r.fatal("controller %u has no rumble record\n", controller);
    }
    const rumble_record rec = r.view<rumble_record>(at);
    switch (rec.state()) {
    case pausing:
        // The timer is tested first, so no command goes out during the pause.
        if (rec.pause_timer() <= 0 && motor(r, controller, 1) == 0) {
            rec.state() = running;
        }
        break;
    case starting:
        if (motor(r, controller, 1) == 0) {
            // Loading the timer after the successful start keeps failed attempts from using up the
            // run time.
            rec.run_timer() = static_cast<int16_t>(rec.run_length().get());
            rec.state() = running;
        }
        break;
    case running:
        // A continuous run leaves the motor alone until the timer is below zero; a timer of
        // exactly 0 still runs. A pulsed run switches the motor off on the first call after it was
        // switched on, whatever the timer says, and then chooses between another pause and the
        // final stops.
        if ((rec.flags() & rumble_record::continuous) != 0) {
            if (rec.run_timer() < 0 && motor(r, controller, 0) == 0) {
                rec.state() = stopping;
            }
        } else if (motor(r, controller, 0) == 0) {
            // One frame on, then the pause, until the run time has gone.
            if (rec.run_timer() < 0) {
                rec.state() = stopping;
            } else {
                rec.pause_timer() = static_cast<int16_t>(rec.pause_length().get());
                rec.state() = pausing;
            }
        }
        break;
    case stopping:
        if (motor(r, controller, 0) == 0) {
            rec.state() = stopping_again;
        }
        break;
    case stopping_again:
        if (motor(r, controller, 0) == 0) {
            // With active cleared, update_rumble no longer steps this record, and the next
            // set_rumble starts it from the beginning even if its pause length is the same.
            rec.flags() &= static_cast<uint8_t>(~rumble_record::active);
        }
        break;
    default:
        break;
    }
}

void update_rumble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_rumble);
    // The stop frames come before the records are stepped, so a start command sent below is not
    // cancelled by a stop within the same call.
    r.call(fn::step_rumble_stop);
    constexpr uint8_t stepped = rumble_record::pak_ready | rumble_record::active;
    for (uint32_t c = 0; c < controllers; c++) {
        const rumble_record rec = record(r, c);
        // Both bits must be set: a request for a controller without a ready pak stays in its
        // record but sends no commands.
        if ((rec.flags() & stepped) == stepped) {
            r.call(fn::step_rumble_motor, c, rec.addr());
        }
    }
}

} // namespace

routine_table rumble_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_rumble_records),
        US_ROUTINE(clear_rumble_flags),
        US_ROUTINE(init_rumble_records),
        US_ROUTINE(stop_all_rumble_motors),
        US_ROUTINE(reset_rumble),
        US_ROUTINE(step_rumble_stop),
        {match::fn::set_rumble.addr.vram, &set_rumble, match::fn::set_rumble.name},
        US_ROUTINE(step_rumble_motor),
        US_ROUTINE(update_rumble),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
