#pragma once
// One whole game frame of a match, stage by stage, against the 16.7 ms frame on one core: the
// match logic step, the 3D scene's display-list build, the renderer's CPU-side walk of that list
// into a workload, and one audio task. Whoever owns the match (a synthetic one, or the booted game
// at a match frame) hands the stages over; the renderer side is the same for both, reading the
// list where the game left it in emulated memory.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"

namespace bench_support {

// A texture service that knows every texture once asked for it: the GPU upload is not CPU work of
// the frame.
class KnownTextures final : public Tessera::TextureService {
public:
    bool hasTexture(uint64_t hash) override { return known_.count(hash) != 0; }
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { known_.insert(hash); }
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }

private:
    std::unordered_set<uint64_t> known_;
};

// The renderer's interpreter on the second-generation command table over emulated memory.
class ListInterpreter {
public:
    ListInterpreter(uint8_t* rdram, uint64_t bytes) : state_(rdram, bytes, &interrupts_, no_interrupt_check), rdram_(rdram) {
        workload_.reset();
        state_.setWorkload(&workload_);
        state_.setTextureService(&textures_);
        interpreter_.setState(&state_);
        table_.ucode = uint32_t(Tessera::GBIUcode::F3DEX2);
        interpreter_.manager.familySetups[size_t(Tessera::GBIUcode::F3DEX2)](table_);
        interpreter_.currentGBI = &table_;
        state_.rsp->setGBI(table_);
    }

    // Walks the list at physical address `list` into a fresh workload.
    void run(uint32_t list) {
        workload_.reset();
        interpreter_.runDisplayList(list, reinterpret_cast<const Tessera::GBIInstruction*>(rdram_ + list));
        state_.flush();
    }
    size_t triangles() const { return workload_.drawData.faceIndices.size() / 3; }

private:
    static void no_interrupt_check() {}

    uint32_t interrupts_ = 0;
    Tessera::Workload workload_;
    Tessera::State state_;
    Tessera::Interpreter interpreter_;
    Tessera::GBI table_;
    KnownTextures textures_;
    uint8_t* rdram_;
};

// What the owner of the match provides. `build_scene_list` returns the physical address of the
// frame's list; `check` says what is wrong with the frame just run, or nothing.
struct GameFrameStages {
    std::function<void()> match_step;
    std::function<uint32_t()> build_scene_list;
    std::function<void()> audio_task;
    std::function<std::string()> check;
};

// Registers one benchmark per stage and one for the whole frame, runs them, and prints each
// stage's share of the frame beside the whole frame's against the aim.
inline int run_game_frame_main(int argc, char** argv, const char* label, GameFrameStages& stages,
                               ListInterpreter& renderer, double aim = 0.05) {
    // A skip after the timed loop crashes this benchmark library's statistics over the
    // repetitions: the first fault a stage's frames show is reported once all have run.
    std::string fault;
    const auto once = [&stages, &fault](benchmark::State&) {
        if (fault.empty()) {
            fault = stages.check();
        }
    };
    uint32_t list = stages.build_scene_list();
    struct Stage {
        const char* name;
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Stage> parts = {
        {"BM_MatchLogicStep", "match logic step, 22 figures", stages.match_step},
        {"BM_SceneListBuild", "3D scene display-list build", [&] { list = stages.build_scene_list(); }},
        {"BM_RendererCpu", "renderer CPU walk of that list", [&] { renderer.run(list); }},
        {"BM_AudioTask", "16-voice audio frame and its task", stages.audio_task},
        {"BM_WholeFrame", "whole frame",
         [&] {
             stages.match_step();
             list = stages.build_scene_list();
             renderer.run(list);
             stages.audio_task();
         }},
    };
    for (const Stage& s : parts) {
        benchmark::RegisterBenchmark(s.name, [&s, &once](benchmark::State& state) {
            timed_frames(state, [&] {
                s.run();
                benchmark::ClobberMemory();
            });
            once(state);
        })->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", label, fault.c_str());
        return 1;
    }
    renderer.run(list);
    std::printf("%s: %zu triangles in the frame's list\n", label, renderer.triangles());
    for (const Stage& s : parts) {
        if (const auto seconds = reporter.seconds(s.name)) {
            const double us = *seconds * 1e6;
            const bool whole = &s == &parts.back();
            std::printf("%s %-34s %9.1f us  %6.3f%% of the 16.7 ms frame", whole ? "ratio" : "share", s.what, us,
                        100 * us / frame_budget_us);
            if (whole) {
                std::printf(" (aim %.0f%% or less: %s)", 100 * aim, us / frame_budget_us <= aim ? "met" : "missed");
            }
            std::printf("\n");
        }
    }
    return 0;
}

} // namespace bench_support
