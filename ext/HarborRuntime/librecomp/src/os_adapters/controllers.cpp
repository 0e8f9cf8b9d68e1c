/*
 * Serves the game's controller, rumble and audio calls through the host's optional callbacks.
 * Status and pad results are written into records in game memory, whose range is checked before
 * the first access. The controller count and the audio rate are atomics shared by the routines
 * below. Rumble keeps its state in the game's own record: osMotorInit must succeed on it before
 * osMotorAccess will drive the motor.
 */
#include "librecomp/controllers.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/video.hpp"

#include "game_records.hpp"

namespace recomp {
namespace {

using os_adapters::require_records;

// Starts at the maximum and bounds the loops over ports and the size of the arrays the game must
// supply.
std::atomic<uint32_t> g_controller_count{max_controllers};

// Byte layout of the game's records: a status entry takes 4 bytes and a pad entry 6, with the
// 16-bit field first in both.
constexpr uint32_t status_size = 4;
constexpr uint32_t status_type = 0;
constexpr uint32_t status_pak = 2;
constexpr uint32_t status_error = 3;
constexpr uint32_t pad_size = 6;
constexpr uint32_t pad_buttons = 0;
constexpr uint32_t pad_stick_x = 2;
constexpr uint32_t pad_stick_y = 3;
constexpr uint32_t pad_error = 4;
constexpr uint16_t standard_controller = 0x0005;
constexpr uint8_t no_response = 8;

} // namespace

// Maps a round host stick onto the eight-sided gate of the console's stick. Full tilt along an
// axis gives a radius of about 82; full tilt on a diagonal gives about 98.4, or 69 on each axis
// after truncation, so results fit a signed byte.
StickPosition shape_stick(float x, float y) {
    // Input outside the unit circle is pulled back to its edge: (1, 1) has length 1.41 and counts
    // as 1.
    const float m = std::min(1.0f, std::sqrt(x * x + y * y));
    const float a = std::atan2(y, x);
    // atan2 may be negative and fmod keeps the sign, so a full turn is added before reducing to a
    // quarter turn.
    float f = std::fmod(a + 6.2831855f, 1.5707964f);
    if (f > 0.7853982f) {
        // The gate is symmetric about its diagonals, so 60 degrees is folded to 30 and one edge
        // serves all eight.
        f = 1.5707964f - f;
    }
    // Law of sines: the triangle of centre, gate corner and edge point has angles f and 1.3941457,
    // and this is the third. The constant below divided by its sine is the distance to the edge.
    const float gate_angle = 3.1415927f - f - 1.3941457f;
    const float r = static_cast<float>(80.72390081142709 / std::sin(static_cast<double>(gate_angle))) * m;
    return {static_cast<int8_t>(static_cast<int32_t>(std::cos(a) * r)),
            static_cast<int8_t>(static_cast<int32_t>(std::sin(a) * r))};
}

// The cap keeps port numbers below max_controllers, whatever count the game asks for.
void set_controller_count(uint32_t count) { g_controller_count = std::min(count, max_controllers); }
uint32_t controller_count() { return g_controller_count.load(); }

// Fills the status array; returns the presence bits.
static uint8_t fill_statuses(uint8_t* rdram, uint32_t status_array, const char* routine) {
    // The whole array is checked up front, so a bad address stops the program before any entry is
    // written.
    require_records(status_array, uint64_t{controller_count()} * status_size, routine);
    const auto info = solstice::callbacks().input.get_connected_device_info;
    uint8_t bits = 0;
    for (uint32_t i = 0; i < controller_count(); i++) {
        const uint32_t at = status_array + i * status_size;
        if (info == nullptr) {
            // Only the error byte is written for an absent controller; type and pak keep what the
            // game had there.
            store_u8(rdram, at + status_error, no_response);
            continue;
        }
        const solstice::ConnectedDeviceInfo d = info(static_cast<int>(i));
        if (d.device == 0) {
            store_u8(rdram, at + status_error, no_response);
            continue;
        }
        // A connected device other than kind 1 reports type 0, yet still counts as present.
        store_u16(rdram, at + status_type, d.device == 1 ? standard_controller : 0);
        store_u8(rdram, at + status_pak, d.pak != 0 ? 1 : 0);
        store_u8(rdram, at + status_error, 0);
        // The shift binds before the or: controllers on ports 0 and 2 give 0x05.
        bits = static_cast<uint8_t>(bits | 1u << i);
    }
    return bits;
}

} // namespace recomp

namespace solstice {

using namespace recomp;

int32_t osContInit(uint8_t* rdram, uint32_t, uint8_t* presence_bits, uint32_t status_array) {
    // Undoes a smaller count set earlier through osContSetCh, so the status array must have room
    // for every port.
    set_controller_count(max_controllers);
    *presence_bits = 0;
    *presence_bits = fill_statuses(rdram, status_array, "osContInit");
    return 0;
}

int32_t osContStartReadData(uint8_t*, uint32_t) {
    // Input is polled before the event is posted, so a game woken by it reads fresh values. The
    // event is posted even without a poll callback, or a waiting game would hang.
    if (auto poll = callbacks().input.poll_input) {
        poll();
    }
    post_si_event();
    return 0;
}

int32_t osContGetReadData(uint8_t* rdram, uint32_t pad_array) {
    const auto get_input = callbacks().input.get_input;
    require_records(pad_array, uint64_t{controller_count()} * pad_size, "osContGetReadData");
    for (uint32_t i = 0; i < controller_count(); i++) {
        uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        if (get_input == nullptr || !get_input(static_cast<int>(i), &buttons, &x, &y)) {
            continue; // the game's entry keeps what it held
        }
        const StickPosition stick = shape_stick(x, y);
        const uint32_t at = pad_array + i * pad_size;
        store_u16(rdram, at + pad_buttons, buttons);
        // The signed value is stored as its raw byte, so -5 becomes 0xFB.
        store_u8(rdram, at + pad_stick_x, static_cast<uint8_t>(stick.x));
        store_u8(rdram, at + pad_stick_y, static_cast<uint8_t>(stick.y));
        store_u8(rdram, at + pad_error, 0);
    }
    return 0;
}

int32_t osContStartQuery(uint8_t*, uint32_t) {
    // Nothing is sampled here; the devices are looked up when osContGetQuery fills the array.
    post_si_event();
    return 0;
}

int32_t osContGetQuery(uint8_t* rdram, uint32_t status_array) {
    fill_statuses(rdram, status_array, "osContGetQuery");
    return 0;
}

namespace {

constexpr uint32_t pfs_status = 0x00;
constexpr uint32_t pfs_queue = 0x04;
constexpr uint32_t pfs_channel = 0x08;
constexpr uint32_t pfs_active_bank = 0x65;
constexpr uint32_t motor_initialised = 0x8;
constexpr uint32_t rumble_pak = 1;

// These numbers are returned to the game as they stand, so they must not be renumbered.
enum MotorResult : int32_t { motor_ok = 0, no_pak = 1, no_controller = 4, motor_not_ready = 5, other_pak = 11 };

} // namespace

int32_t osMotorInit(uint8_t* rdram, uint32_t mq, uint32_t pfs, int32_t channel) {
    // The last byte touched is the bank at 0x65, so the record must span 0x66 bytes.
    require_records(pfs, pfs_active_bank + 1, "osMotorInit");
    store_u32(rdram, pfs + pfs_queue, mq);
    store_u32(rdram, pfs + pfs_channel, static_cast<uint32_t>(channel));
    store_u8(rdram, pfs + pfs_active_bank, 0xFF);
    // Cleared before the device is examined and set only on success, so after a failed init
    // osMotorAccess answers motor_not_ready.
    store_u32(rdram, pfs + pfs_status, 0);
    const auto info = callbacks().input.get_connected_device_info;
    if (info == nullptr) {
        return no_controller;
    }
    const ConnectedDeviceInfo d = info(channel);
    if (d.device != 1) {
        return no_controller;
    }
    if (d.pak == 0) {
        return no_pak;
    }
    if (d.pak != rumble_pak) {
        return other_pak;
    }
    store_u32(rdram, pfs + pfs_status, motor_initialised);
    return motor_ok;
}

int32_t osMotorAccess(uint8_t* rdram, uint32_t pfs, uint32_t on) {
    // Access needs the record only up to the end of the channel, 12 bytes.
    require_records(pfs, pfs_channel + 4, "osMotorAccess");
    if ((load_u32(rdram, pfs + pfs_status) & motor_initialised) == 0) {
        return motor_not_ready;
    }
    // Without a rumble callback the call still succeeds; the motor just does nothing.
    if (auto rumble = callbacks().input.host_set_rumble) {
        rumble(load_s32(rdram, pfs + pfs_channel), on != 0);
    }
    return motor_ok;
}

int32_t osMotorStart(uint8_t* rdram, uint32_t pfs) { return osMotorAccess(rdram, pfs, 1); }
int32_t osMotorStop(uint8_t* rdram, uint32_t pfs) { return osMotorAccess(rdram, pfs, 0); }

} // namespace solstice

namespace recomp {
namespace {

std::atomic<uint32_t> g_ai_rate{48000};
constexpr float ai_buffer_offset = 0.5f;

} // namespace

void init_ai() {
    if (auto set_frequency = solstice::callbacks().audio.set_frequency) {
        set_frequency(48000);
    }
    // The stored rate follows the one given to the host, because get_ai_remaining computes with
    // it.
    g_ai_rate = 48000;
}

void set_ai_frequency(uint32_t rate) {
    if (auto set_frequency = solstice::callbacks().audio.set_frequency) {
        set_frequency(rate);
    }
    g_ai_rate = rate;
}

uint32_t get_ai_frequency() { return g_ai_rate.load(); }

void queue_ai_buffer(uint8_t* rdram, uint32_t address, uint32_t size) {
    // Less than one 16-bit sample is dropped before the address check, so an empty buffer with a
    // bad address does no harm.
    if (size < 2) {
        return;
    }
    const auto queue_samples = solstice::callbacks().audio.queue_samples;
    if (queue_samples == nullptr) {
        return;
    }
    // The samples stay as they lie in emulated memory; the host callback undoes the swizzle.
    require_records(address, size, "queue_ai_buffer");
    // The host takes a count of 16-bit samples, not bytes: 1600 bytes are 800 samples, and an odd
    // last byte is left out.
    queue_samples(reinterpret_cast<int16_t*>(rdram + host_offset(address)), size / 2);
}

uint32_t get_ai_remaining() {
    const auto frames_remaining = solstice::callbacks().audio.get_frames_remaining;
    // A frame is two 16-bit samples, hence 4 bytes; without a callback a fixed 100 stands in.
    const int64_t n = frames_remaining != nullptr ? int64_t{frames_remaining()} * 4 : 100;
    const uint32_t vi = solstice::get_vi_rate();
    // Holds back an amount worked out from one video interval, so the game sees less queued than
    // there is. At 48000 and 60 per second that is 800: 1000 frames make 4000 bytes and 3200 are
    // reported.
    const int64_t held = static_cast<int64_t>(static_cast<float>(g_ai_rate.load() / vi) * (2 * ai_buffer_offset));
    // The difference is taken in signed 64 bits and stops at 0; unsigned arithmetic would wrap to
    // a huge length.
    return n > held ? static_cast<uint32_t>(n - held) : 0;
}

} // namespace recomp
