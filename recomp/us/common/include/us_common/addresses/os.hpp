#pragma once
// Console OS and console library routines the game calls, at their addresses in the main
// segment. The runtime's adapters and the shell's replacements stand at these addresses.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::os::fn {

// Threads.
US_FN(osCreateThread, 0x8005DAD0);
US_FN(osStartThread, 0x8005DC90);
US_FN(osDestroyThread, 0x80067270);
US_FN(osSetThreadPri, 0x8005DBC0);
US_FN(osGetThreadPri, 0x8005DBA0);
US_FN(osInitialize, 0x80061A90);

// Message queues and events.
US_FN(osCreateMesgQueue, 0x8005D150);
US_FN(osRecvMesg, 0x8005D2C0);
US_FN(osSendMesg, 0x8005D3F0);
US_FN(osJamMesg, 0x8005D180);
US_FN(osSetEventMesg, 0x8005D520);
US_FN(osSetIntMask, 0x80057C90);

// Video.
US_FN(osViSetEvent, 0x8005E6B0);
US_FN(osViSetMode, 0x8005E710);
US_FN(osViSwapBuffer, 0x8005E920);
US_FN(osViBlack, 0x8005EC80);
US_FN(osViSetSpecialFeatures, 0x8005E760);
US_FN(osViGetCurrentFramebuffer, 0x8005E330);
US_FN(osCreateViManager, 0x8005E370);
US_FN(vi_scale_8005E8D0, 0x8005E8D0);

// Coprocessor tasks.
US_FN(osSpTaskStartGo, 0x8005D88C);
US_FN(osSpTaskLoad, 0x8005D680);
US_FN(osSpTaskYield, 0x8005D8C0);
US_FN(osSpTaskYielded, 0x8005D8E0);
US_FN(osDpSetNextBuffer, 0x8005D5D0);

// Time and memory.
US_FN(osGetCount, 0x8005D670);
US_FN(osGetTime, 0x8005DE40);
US_FN(osSetTimer, 0x8005DED0);
US_FN(osGetMemSize, 0x800619F0);
US_FN(osVirtualToPhysical, 0x8005A3D0);

// Cartridge.
US_FN(osCartRomInit, 0x80058150);
US_FN(osEPiStartDma, 0x800580B0);
US_FN(osEPiRawStartDma, 0x80057EC0);
US_FN(osCreatePiManager, 0x80057D30);
// The console's single-word cartridge read.
US_FN(pi_read_io, 0x800587D0);

// Audio interface.
US_FN(osAiSetFrequency, 0x80058830);
US_FN(osAiSetNextBuffer, 0x80058950);
US_FN(osAiGetLength, 0x80058820);

// Controllers and the rumble pak.
US_FN(osContInit, 0x8005A0C0);
US_FN(osContStartReadData, 0x80059EE0);
US_FN(osContGetReadData, 0x80059F68);
US_FN(osContStartQuery, 0x80059E40);
US_FN(osContGetQuery, 0x80059EC0);
US_FN(osMotorAccess, 0x8005EEE0);

// Cache maintenance around a transfer: write-back, then the two invalidations.
US_FN(data_cache_write_back, 0x80059D90);
US_FN(cache_invalidate_first, 0x80059C60);
US_FN(cache_invalidate_second, 0x80059D10);

// Library routines with nothing left to do on this system.
US_FN(noop_80059E10, 0x80059E10);
US_FN(noop_800626F0, 0x800626F0);
US_FN(noop_80062760, 0x80062760);
US_FN(noop_80067020, 0x80067020);
US_FN(zero_80066FB0, 0x80066FB0);

// The console library's zero-fill (a0 = address, a1 = byte count).
US_FN(bzero, 0x8005C5A0);

// The console library's random generator (no arguments; v0 = the next state, below 2^30).
US_FN(sdk_random, 0x8005BD70);

// The console library's trigonometry the 3D engine calls: single-float sine and cosine (f12
// radians, f0), the 16-bit sine and cosine (a0 = u16 angle, 65536 to a turn; v0 = s16 times
// 32767), and the fixed-point matrix to floats (a0 = 16 floats out, a1 = fixed matrix).
US_FN(sinf, 0x8005C080);
US_FN(cosf, 0x8005A430);
US_FN(sins, 0x8005C220);
US_FN(coss, 0x8005A580);
US_FN(fixed_matrix_to_float, 0x8005B448);
// Perspective (a0 fixed matrix, a1 u16 normalisation out, a2 fovy degrees, a3 aspect, then near,
// far and scale on the stack) and the reflection look-at (a0 fixed matrix, a1 32-byte record,
// then eye, looked-at point and up as nine floats from a2).
US_FN(perspective, 0x8005B7E0);
US_FN(reflection_lookat, 0x8005B238);

} // namespace us::os::fn

namespace us::os::ram {

// The console library random generator's state word.
constexpr uint32_t sdk_random_state = 0x8009A9D0;
// The degrees-to-radians factor of the console library's rotation routine.
inline namespace rom_data {
constexpr global<float> rotation_degrees_to_radians{0x8009A9E0};
} // namespace rom_data

} // namespace us::os::ram

// The console library's formatted-output core (a0 = output routine, a1 = its argument,
// a2 = format, a3 = variable arguments).
namespace us::os::fn {
US_FN(format_output, 0x8005C640);
} // namespace us::os::fn

// The 16-bit sine's quarter-wave table, and the print into a memory buffer: the formatted-output
// core with a bounded sink, whose game address is not known, so it stands at a project address.
namespace us::os::ram {
constexpr uint32_t sine_quarter_table = 0x8009A9F0;
} // namespace us::os::ram
namespace us::os::fn {
US_FN(buffer_print_sink, 0xC0020000);
} // namespace us::os::fn
// The console's audio synthesis library (the sound driver's platform).
namespace us::os::fn {
US_FN(synth_heap_init, 0x80058D70);
US_FN(synth_heap_alloc, 0x80058DB0);
US_FN(synth_link, 0x80058D1C);
US_FN(synth_unlink, 0x80058D3C);
US_FN(synth_bank_file_new, 0x80058A30);
US_FN(synth_init, 0x80058CC0);
US_FN(synth_close, 0x80058CEC);
US_FN(synth_audio_frame, 0x800590CC);
US_FN(synth_add_player, 0x80059450);
US_FN(synth_alloc_voice, 0x800594A0);
US_FN(synth_start_voice, 0x80059700);
US_FN(synth_start_voice_params, 0x800597A0);
US_FN(synth_stop_voice, 0x80059680);
US_FN(synth_set_pitch, 0x800598A0);
US_FN(synth_set_volume, 0x80059930);
US_FN(synth_set_pan, 0x80059A90);
US_FN(synth_set_fx_mix, 0x800599F0);
US_FN(synth_get_fx_ref, 0x80059BC0);
US_FN(synth_set_fx_param, 0x80059C30);
} // namespace us::os::fn

namespace us::os::ram {
// The synthesis library's word holding the synthesizer's address.
constexpr uint32_t synth_handle = 0x8009A9A0;
} // namespace us::os::ram

// The console library's formatted print into a memory buffer.
namespace us::os::fn {
US_FN(format_text_into_buffer, 0x8005D090);
} // namespace us::os::fn

// The console library's controller-pak file system, its identity check and repair, the probe
// for the accessory this system never has, and the rumble pak's motor start-up. Those without an
// address in the game's descriptions stand at project addresses.
namespace us::os::fn {
US_FN(osPfsFileState, 0x8005FD00);
US_FN(osPfsFreeBlocks, 0x80060340);
US_FN(osPfsNumFiles, 0x80060450);
US_FN(pfs_check_identity, 0x80060820);
US_FN(pfs_repair_identity, 0x80060FC8);
US_FN(probe_other_accessory, 0x8005ECE0);
US_FN(osPfsInitPak, 0xC0030000);
US_FN(osPfsFindFile, 0xC0030010);
US_FN(osPfsAllocateFile, 0xC0030020);
US_FN(osPfsDeleteFile, 0xC0030030);
US_FN(osPfsReadWriteFile, 0xC0030040);
US_FN(osMotorInit, 0xC0030050);
} // namespace us::os::fn

// The console library's fixed-point matrix routines the match camera's geometry calls: the
// look-at (a0 matrix, a1..a3 eye, stack: target, up), the product (a0 times a1 into a2), a point
// through a matrix (a0 matrix, a1..a3 point, stack: the three result addresses) and the rotation
// (a0 matrix, a1 degrees, a2, a3 and a stack float the axis).
namespace us::os::fn {
US_FN(build_lookat_matrix, 0x8005A930);
US_FN(multiply_fixed_matrices, 0x8005B2B0);
US_FN(transform_point_by_fixed_matrix, 0x8005B324);
US_FN(build_rotation_matrix, 0x8005BEFC);
} // namespace us::os::fn
