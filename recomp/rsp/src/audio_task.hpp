#pragma once
// The machine that every audio command runs on: data-memory map, scalar registers with their
// fixed roles, the vector unit, DMA and segment addresses.
#include <cstdint>

#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

// Data-memory map of the audio program.
namespace dm {
constexpr uint32_t constants = 0x000;
constexpr uint32_t handler_table = 0x010;
constexpr uint32_t nibble_masks = 0x030;
constexpr uint32_t nibble_multipliers = 0x038;
constexpr uint32_t resample_lane_offsets = 0x040;
constexpr uint32_t lane_weights = 0x050;
constexpr uint32_t resample_scalars = 0x060;
constexpr uint32_t resample_merge_masks = 0x070;
constexpr uint32_t envelope_step_fractions = 0x0B0;
constexpr uint32_t resample_filter_table = 0x0C0;
constexpr uint32_t segment_table = 0x320;
constexpr uint32_t command_buffer = 0x380;
constexpr uint32_t codebook = 0x4C0;
constexpr uint32_t sample_area = 0x5C0;
constexpr uint32_t state_scratch = 0xF90;
constexpr uint32_t task_data_ptr = 0xFF0;
constexpr uint32_t task_data_size = 0xFF4;

// Buffer parameters written by the parameter commands.
constexpr uint32_t input = 0x360;
constexpr uint32_t output = 0x362;
constexpr uint32_t count = 0x364;
constexpr uint32_t left_start_volume = 0x366;
constexpr uint32_t right_start_volume = 0x368;
constexpr uint32_t dry_right = 0x36A;
constexpr uint32_t wet_left = 0x36C;
constexpr uint32_t wet_right = 0x36E;
constexpr uint32_t envelope_parameters = 0x370; // also the 32-bit loop state address
constexpr uint32_t left_rate = 0x372;
constexpr uint32_t right_target = 0x376;
constexpr uint32_t right_rate = 0x378;
constexpr uint32_t dry_amount = 0x37C;
constexpr uint32_t wet_amount = 0x37E;
} // namespace dm

// Instruction addresses that a jump may reach: the handler table names them, and the DMA
// routines return to them.
namespace entry {
constexpr uint32_t start_continuation = 0x10C0;
constexpr uint32_t dispatch_head = 0x1118;
constexpr uint32_t later_block_continuation = 0x1130;
constexpr uint32_t block_load_return = 0x1178;
constexpr uint32_t clearbuff = 0x11DC;
constexpr uint32_t loadbuff = 0x1214;
constexpr uint32_t loadbuff_return = 0x1240;
constexpr uint32_t savebuff = 0x1254;
constexpr uint32_t savebuff_return = 0x1280;
constexpr uint32_t loadadpcm = 0x1294;
constexpr uint32_t loadadpcm_return = 0x12BC;
constexpr uint32_t segment = 0x12D0;
constexpr uint32_t setbuff = 0x12EC;
constexpr uint32_t setvol = 0x1328;
constexpr uint32_t interleave = 0x138C;
constexpr uint32_t dmemmove = 0x140C;
constexpr uint32_t setloop = 0x144C;
constexpr uint32_t adpcm = 0x1470;
constexpr uint32_t adpcm_state_loaded = 0x14FC;
constexpr uint32_t adpcm_state_saved = 0x16F8;
constexpr uint32_t polef = 0x170C;
constexpr uint32_t polef_state_loaded = 0x1790;
constexpr uint32_t polef_state_saved = 0x1868;
constexpr uint32_t resample = 0x187C;
constexpr uint32_t resample_state_loaded = 0x18C8;
constexpr uint32_t resample_state_saved = 0x1B24;
constexpr uint32_t envmixer = 0x1B38;
constexpr uint32_t envmixer_state_loaded = 0x1B8C;
constexpr uint32_t envmixer_state_saved = 0x1E10;
constexpr uint32_t mixer = 0x1E24;
} // namespace entry

// Command flags in bits 16-23 of w0.
namespace flag {
constexpr uint32_t init = 0x01;
constexpr uint32_t loop = 0x02;
constexpr uint32_t left = 0x02;
constexpr uint32_t restore_history = 0x02;
constexpr uint32_t volume = 0x04;
constexpr uint32_t aux = 0x08;
} // namespace flag

// Where a stateful command starts: at its entry, or at the return point of its state load (a
// handler-table entry may name either).
enum class Start { entry, state_loaded };

class AudioTask {
public:
    AudioTask(uint8_t* rdram, RspDataMemory& dmem) : dmem(dmem), rdram_(rdram) {}

    // Runs the task's command list; the exit reason.
    int32_t run();

    uint32_t w0() const { return r_[26]; }
    uint32_t w1() const { return r_[25]; }
    uint32_t flags() const { return (w0() >> 16) & 0xFF; }

    // RDRAM address of a segment address word.
    uint32_t resolve(uint32_t segment_address) const;

    // Transfers of length_value + 1 bytes (none for -1); the RDRAM side is a physical address
    // cut to 24 bits and aligned down to 8, the data-memory side wraps at 4 KiB.
    void dma_read(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to);
    void dma_write(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to);

    // The task's data memory, which the runner filled.
    RspDataMemory& dmem;
    VectorUnit vu;
    // The two registers the interleave reads with lone quad loads: lanes a load does not reach
    // keep what the previous step or command left there.
    Vec interleave_left{}, interleave_right{};

private:
    void transfer(uint32_t dmem_addr, uint32_t ram_addr, int32_t length_value, uint32_t return_to, bool to_dmem);
    void load_block();
    uint32_t fetch();
    int32_t unhandled_jump(uint32_t target, int line) const;

    uint8_t* rdram_;
    uint32_t r_[32] = {};
};

void run_clearbuff(AudioTask& t);
void run_loadbuff(AudioTask& t);
void run_savebuff(AudioTask& t);
void run_loadadpcm(AudioTask& t);
void run_segment(AudioTask& t);
void run_setbuff(AudioTask& t);
void run_setvol(AudioTask& t);
void run_interleave(AudioTask& t);
void run_dmemmove(AudioTask& t);
void run_setloop(AudioTask& t);
void run_adpcm(AudioTask& t, Start start);
void run_polef(AudioTask& t, Start start);
void run_resample(AudioTask& t, Start start);
void run_envmixer(AudioTask& t, Start start);
void run_mixer(AudioTask& t);

// Data-memory words as the commands read them.
inline uint16_t param_u16(const RspDataMemory& m, uint32_t addr) { return m.load_u16(addr); }
inline int16_t param_s16(const RspDataMemory& m, uint32_t addr) { return static_cast<int16_t>(m.load_u16(addr)); }

// DMEM address of a buffer offset in a command word (a 16-bit addition).
inline uint32_t sample_address(uint32_t offset) { return (offset + dm::sample_area) & 0xFFFF; }

} // namespace recomp::rsp
