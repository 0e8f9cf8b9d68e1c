// The 3D engine's per-frame instance pass: 22 built instances (a root and eighteen nodes each)
// playing linear animations from a warm animation cache, with their poses applied, against a
// plain loop of the same 22 x 41 interpolations and 19 node writes on host arrays. Prints the
// ratio after the runs.
#include <array>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us::scene3d::fn;
namespace ram = us::scene3d::ram;

constexpr uint32_t instances = 22;
// Vector records in one key. Each packs into 5 bytes, which gives the 205 bytes per key used
// below.
constexpr uint32_t records = 41;
constexpr uint32_t anim_id = 40;
constexpr uint32_t rom_offset = 0x100;
constexpr uint32_t pool = 0x801A305C;

std::vector<uint8_t> g_rom;

// The ROM copy the animation cache asks for, from the bench's own image.
void rom_copy(uint8_t* rdram, recomp_context* ctx) {
    // The ROM argument is an offset from the start of g_rom, so Setup must size g_rom to cover
    // whatever the animation cache requests.
    const auto [rom, dest, size] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    recomp::copy_to_rdram(rdram, dest, g_rom.data() + rom, size, "bench");
}
void no_props(uint8_t*, recomp_context*) {}

// Holds the scene twice: in emulated memory for the translated engine, and in host arrays for the
// plain loop. Both benchmarks share one instance, so the constructor has to leave the two sides
// with the same key values.
struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        recomp::add_function(static_cast<int32_t>(us::kernel::fn::dma_rom_to_ram.addr.vram), rom_copy);
        recomp::add_function(static_cast<int32_t>(fn::update_instance_props.addr.vram), no_props);

        // One linear animation: keys 0 and 30, 41 vector records each.
        g_rom.assign(0xA1200 + rom_offset + 4 + 2 * 205, 0);
        // The offset table filled in below holds only rom_offset, so the data itself lies 0xA1200
        // further into the image.
        uint8_t* at = g_rom.data() + 0xA1200 + rom_offset;
        // Key frame numbers are big-endian 16-bit values. Only their low bytes are written, as the
        // buffer starts zeroed; the two make up the 4-byte key index.
        at[1] = 0;
        at[3] = 30;
        for (uint32_t k = 0; k < 2; k++) {
            for (uint32_t i = 0; i < records; i++) {
                uint8_t* rec = at + 4 + 205 * k + 5 * i;
                // Packs a and b into 12 bits each and c into 16. For k = 1 and i = 40 the values
                // are 90, 120 and 60, stored as 05 A0 78 00 3C.
                const uint32_t a = i + 50 * k, b = 3 * i, c = 100 - i;
                rec[0] = static_cast<uint8_t>(a >> 4);
                rec[1] = static_cast<uint8_t>(((a & 0xF) << 4) | (b >> 8));
                rec[2] = static_cast<uint8_t>(b);
                rec[3] = static_cast<uint8_t>(c >> 8);
                rec[4] = static_cast<uint8_t>(c);
            }
        }
        recomp::store_u32(rdram, ram::anim_rom_offsets + 4 * anim_id, rom_offset);
        // These table entries describe the bytes built above: a 4-byte index, 205 bytes per key
        // and a last frame of 30. Change them together with the image.
        recomp::store_u16(rdram, ram::anim_key_index_sizes + 2 * anim_id, 4);
        recomp::store_u16(rdram, ram::anim_pose_sizes + 2 * anim_id, 205);
        recomp::store_u8(rdram, ram::anim_modes + anim_id, 1);
        recomp::store_u16(rdram, ram::anim_last_frames + 2 * anim_id, 30);

        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        recomp::store_u32(rdram, ram::engine_heap_base.addr, ram::bump_heap_base);
        recomp::store_u32(rdram, ram::engine_heap_size.addr, ram::bump_heap_bytes);
        // Top equals base, so the heap starts out empty. This is set before the engine's init
        // routines run.
        recomp::store_u32(rdram, ram::engine_heap_top.addr, ram::bump_heap_base);
        recomp::store_u32(rdram, ram::lod_near.addr, 100);
        recomp::store_u32(rdram, ram::lod_far.addr, 500);
        call(fn::init_anim_cache);
        call(fn::rebuild_object_free_stack);
        call(fn::rebuild_node_free_stack);
        call(fn::init_object_block_pool);
        call(fn::reset_anim_states);
        recomp::store_u32(rdram, ram::sine_table_pointer.addr, ram::sine_table);

        // One shadow object serves all 22 instances; each stores the same address at 0x4C.
        const uint32_t shadow = call(fn::create_scene_object);
        call(fn::attach_object_block, shadow);
        for (uint32_t n = 0; n < instances; n++) {
            const uint32_t m = pool + 256 * n;
            const uint32_t root = call(fn::create_scene_object);
            recomp::store_u32(rdram, m, root);
            // The OR keeps the flags that create_scene_object has already set.
            recomp::store_u32(rdram, root + 0x28, recomp::load_u32(rdram, root + 0x28) | 0x400000);
            recomp::store_u16(rdram, root + 0x20, static_cast<uint16_t>(150 + 10 * n));
            // The root is at offset 0 and the other eighteen nodes fill 4 to 0x48, right up to the
            // shadow's slot at 0x4C.
            for (uint32_t j = 1; j < 19; j++) {
                recomp::store_u32(rdram, m + 4 * j, call(fn::create_scene_object_b));
            }
            recomp::store_u32(rdram, m + 0x4C, shadow);
            recomp::store_u32(rdram, m + 0xC8, call(fn::alloc_anim_state));
            recomp::store_u32(rdram, m + 0x74, 0x4 | 0x100);
            recomp::store_u32(rdram, m + 0x78, 0x4 | 0x100);
            recomp::store_u32(rdram, m + 0x80, anim_id);
        }
        frame(0.0f);
        call(fn::update_model_instances); // warms the cache and applies every level once

        // The same numbers as the packed records, unpacked to floats, so that both benchmarks
        // interpolate between equal keys.
        for (uint32_t k = 0; k < 2; k++) {
            for (uint32_t i = 0; i < records; i++) {
                host_keys[k][i] = {static_cast<float>(i + 50 * k), static_cast<float>(3 * i), static_cast<float>(100 - i)};
            }
        }
    }
    uint32_t call(recomp::fn_addr f, uint32_t a0 = 0) { return recomp::call<uint32_t>(rdram, &ctx, f, a0); }
    // Sets each instance's animation time, 0.1 frame apart, so that no two share a pose. With f at
    // most 25, the last instance reaches 27.1 and stays below the final key at 30.
    void frame(float f) {
        for (uint32_t n = 0; n < instances; n++) {
            recomp::store_f32(rdram, pool + 256 * n + 0x84, f + 0.1f * static_cast<float>(n));
        }
    }

    uint8_t* rdram;
    recomp_context ctx;
    struct Vec {
        float x, y, z;
    };
    std::array<std::array<Vec, records>, 2> host_keys;
    std::array<std::array<Vec, records>, instances> host_poses;
    std::array<std::array<std::array<float, 9>, 19>, instances> host_nodes;
};

// Built on first use. Both benchmarks fetch it before their loops, so the construction is not
// timed.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_InstancePassPlainLoop(benchmark::State& state) {
    Setup& s = setup();
    float f = 0.0f;
    for (auto _ : state) {
        for (uint32_t n = 0; n < instances; n++) {
            // The same times as Setup::frame, divided by the 30 frames between the keys. At f = 15
            // and n = 0, t is 0.5, and x of record 10 lies midway between 10 and 60, at 35.
            const float t = (f + 0.1f * static_cast<float>(n)) / 30.0f;
            for (uint32_t i = 0; i < records; i++) {
                const Setup::Vec a = s.host_keys[0][i], b = s.host_keys[1][i];
                s.host_poses[n][i] = {(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z};
            }
            for (uint32_t j = 0; j < 19; j++) {
                // Copies two neighbouring records, 24 bytes, into six of the node's nine floats.
                // The cap keeps the second record inside the pose: j = 18 starts at 39 and ends
                // with record 40, the last.
                std::memcpy(s.host_nodes[n][j].data(), &s.host_poses[n][std::min(2 * j + 3, records - 2)], 24);
            }
        }
        benchmark::DoNotOptimize(s.host_nodes);
        // Runs from 0 to 25 in half-frame steps and then starts over. The other benchmark steps
        // the same way, so both see the same sequence of times.
        f = f < 25.0f ? f + 0.5f : 0.0f;
    }
}
BENCHMARK(BM_InstancePassPlainLoop);

void BM_UpdateModelInstances(benchmark::State& state) {
    Setup& s = setup();
    float f = 0.0f;
    for (auto _ : state) {
        // Writing the 22 times is part of the measured work.
        s.frame(f);
        s.call(fn::update_model_instances);
        f = f < 25.0f ? f + 0.5f : 0.0f;
    }
}
BENCHMARK(BM_UpdateModelInstances);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("update_model_instances (22 posed instances) / plain loop", "BM_UpdateModelInstances",
                         "BM_InstancePassPlainLoop");
    benchmark::Shutdown();
    return 0;
}
