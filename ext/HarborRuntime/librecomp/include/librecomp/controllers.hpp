#pragma once
// The console's serial interface (controllers, rumble paks) and audio interface, answered from
// the host's input and audio callback sets.
#include <cstdint>

namespace recomp {

// The console stick's octagonal gate: full deflection gives 82 on an axis, 69 and 69 on a
// diagonal.
struct StickPosition {
    int8_t x;
    int8_t y;
};
StickPosition shape_stick(float x, float y);

constexpr uint32_t max_controllers = 4;
// osContSetCh: at most 4.
void set_controller_count(uint32_t count);
uint32_t controller_count();

// The audio interface; init_ai runs at OS start (installed with solstice::set_init_ai_hook).
void init_ai();
void set_ai_frequency(uint32_t rate);
uint32_t get_ai_frequency();
void queue_ai_buffer(uint8_t* rdram, uint32_t address, uint32_t size);
uint32_t get_ai_remaining();

} // namespace recomp

namespace solstice {

// Console records in emulated memory: controller status 4 bytes each, pad 6 bytes each.
int32_t osContInit(uint8_t* rdram, uint32_t mq, uint8_t* presence_bits, uint32_t status_array);
int32_t osContStartReadData(uint8_t* rdram, uint32_t mq);
int32_t osContGetReadData(uint8_t* rdram, uint32_t pad_array);
int32_t osContStartQuery(uint8_t* rdram, uint32_t mq);
int32_t osContGetQuery(uint8_t* rdram, uint32_t status_array);

// Rumble through the pak record at pfs: 0 ready, 1 no pak, 4 no controller, 11 another pak;
// access before a successful init gives 5.
int32_t osMotorInit(uint8_t* rdram, uint32_t mq, uint32_t pfs, int32_t channel);
int32_t osMotorAccess(uint8_t* rdram, uint32_t pfs, uint32_t on);
int32_t osMotorStart(uint8_t* rdram, uint32_t pfs);
int32_t osMotorStop(uint8_t* rdram, uint32_t pfs);

} // namespace solstice
