// One whole game frame during a synthetic match: the logic step of 22 figures with the outfield's
// behaviour steps and both teams' positioning live, the 3D scene of 22 skinned figures, 40 static
// objects and 300 filed records drawn into a display list, the renderer's interpreter walking
// that list, and one audio task of sixteen voices, all on one emulated memory.
#include <cstdint>
#include <string>

#include "bench_support/game_frame.hpp"
#include "bench_support/match_step_setup.hpp"
#include "bench_support/scene_frame_setup.hpp"
#include "bench_support/sound_chain_setup.hpp"
#include "librecomp/rdram.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

// Every model the scene draws (each figure node, the prop, the static objects and the filed
// records) names an 8-byte slot; each slot branches to one small mesh of eight vertices and four
// triangles, so the renderer has geometry to transform, clip and file.
constexpr uint32_t mesh_list = 0x80450000;
constexpr uint32_t mesh_vertices = 0x80450100;
constexpr uint32_t physical(uint32_t a) { return a & 0x1FFFFFFF; }

void put_mesh(uint8_t* rdram) {
    bench_support::put_stand_in_mesh(rdram, mesh_list, mesh_vertices);
    const auto branch = [&](uint32_t slot) { bench_support::branch_to(rdram, slot, mesh_list); };
    using Scene = bench_support::SceneFrameSetup;

    for (uint32_t j = 1; j < 19; j++) {
        branch(0x80460000 + 8 * j);
    }
    branch(0x80470000);
    for (uint32_t i = 0; i < Scene::static_objects; i++) {
        branch(0x80470100 + 8 * i);
    }
    for (uint32_t i = 0; i < Scene::records; i++) {
        branch(Scene::lists + 8 * i);
    }
}

struct SyntheticMatch {
    using Scene = bench_support::SceneFrameSetup;
    // The match sections first (loading them empties the lookup), then the sound chain, whose
    // fixture starts from zeroed memory, then the scene and the match's records.
    bool loaded = (bench_support::MatchStepSetup::load_sections(), true);
    bench_support::SixteenVoiceChain sound;
    bench_support::SceneFrameSetup scene;
    bench_support::MatchStepSetup match{true, true, loaded};
    bench_support::ListInterpreter renderer{scene.rdram, 0x800000};
    uint32_t skipped = 0;

    SyntheticMatch() {
        put_mesh(scene.rdram);
        sound.build();
        stand_in_rom_lists();
    }

    // The render set-up lists and the viewport the scene's list calls in the main segment come
    // with the cartridge ROM: with none here, each is an empty list and a full-screen viewport.
    void stand_in_rom_lists() {
        scene.frame();
        bench_support::close_frame_list(scene.rdram, recomp::load_u32(scene.rdram, us::kernel::ram::dl_head.addr));
        bench_support::RomListStandIns(scene.rdram).fill(Scene::list_buffer);
    }

    bench_support::GameFrameStages stages() {
        return {
            [this] {
                skipped |= recomp::call<uint32_t>(match.rdram, &match.ctx, us::match::fn::run_match_logic_step);
                ++us::ram::match_frame_counter(match.rdram);
            },
            [this] {
                scene.frame();
                bench_support::close_frame_list(scene.rdram, recomp::load_u32(scene.rdram, us::kernel::ram::dl_head.addr));
                return physical(Scene::list_buffer);
            },
            [this] {
                sound.execute();
                sound.build();
            },
            [this]() -> std::string {
                if (skipped != 0) {
                    return "the match step ended a frame early";
                }
                if (recomp::load_u32(scene.rdram, us::kernel::ram::dl_head.addr) <= Scene::list_buffer) {
                    return "the scene drew nothing";
                }
                // The voices attack together and start each note from silence, so the frame the
                // check lands on may be a silent one: all sixteen must sound within a few frames.
                for (int frame = 0; sound.voices_on() != 16 || !(sound.level() > 0); frame++) {
                    if (frame == 8) {
                        return "the sixteen voices are not all sounding";
                    }
                    sound.execute();
                    sound.build();
                }
                return {};
            },
        };
    }
};

} // namespace

int main(int argc, char** argv) {
    static SyntheticMatch m;
    bench_support::GameFrameStages stages = m.stages();
    return bench_support::run_game_frame_main(argc, argv, "synthetic match frame", stages, m.renderer);
}
