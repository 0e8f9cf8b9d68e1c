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
#include "librecomp/display_list.hpp"
#include "librecomp/rdram.hpp"
#include "support/box_mesh.hpp"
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
    // A second-generation microcode the list loads, told by the fingerprints of its code and data.
    void know_microcode(uint32_t bytes, uint64_t text_hash, uint64_t data_hash) {
        interpreter_.manager.addMicrocode(
            {{"known microcode", Tessera::GBIUcode::F3DEX2, false, false, false}, {bytes, text_hash}, {bytes, data_hash}, true});
    }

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

// The lists and viewports a frame's list calls (the render set-up lists, the models' parts) come
// with the cartridge ROM: where a synthetic image leaves one out, memory there is zeros, which the
// renderer would run as no-ops to its command limit. Each such list reached from `list` (its calls followed, segments as the
// list sets them) stands in as an empty list, each such viewport as a full-screen one.
class RomListStandIns {
public:
    explicit RomListStandIns(uint8_t* rdram) : rdram_(rdram) {}

    void fill(uint32_t list) { walk(list, 0); }
    // Where set, called for each list reached that already is an empty list (its first command
    // the end), with its address, before any zero list is stood in.
    std::function<void(uint32_t list)> on_empty_list;
    // Where set, called for every call or branch the walk meets, with the address it goes to and
    // whether it is a branch.
    std::function<void(uint32_t list, bool branch)> on_call;
    uint32_t calls() const { return calls_; }
    uint32_t empty_lists() const { return empty_; }

private:
    static constexpr uint32_t max_commands = 0x10000, max_depth = 18;
    static constexpr uint32_t viewport_movemem = 0xDC080008;

    uint32_t address(uint32_t segmented) const {
        return 0x80000000 | ((segments_[(segmented >> 24) & 0xF] + (segmented & 0xFFFFFF)) & 0x7FFFFF);
    }

    void walk(uint32_t at, uint32_t depth) {
        namespace op = recomp::gfx::opcodes;
        if (depth > max_depth || !walked_.insert(at).second) {
            return;
        }
        for (uint32_t n = 0; n < max_commands; n++, at += 8) {
            const uint32_t w0 = recomp::load_u32(rdram_, at), w1 = recomp::load_u32(rdram_, at + 4);
            const uint8_t code = static_cast<uint8_t>(w0 >> 24);
            if (code == op::end_display_list) {
                return;
            }
            if (code == op::move_word && ((w0 >> 16) & 0xFF) == recomp::gfx::move_word_segment) {
                segments_[(w0 & 0xFFFF) / 4 & 0xF] = w1 & 0x7FFFFF;
            } else if (code == op::call_display_list) {
                const uint32_t target = address(w1);
                calls_++;
                if (on_call) {
                    on_call(target, (w0 & 0x00FF0000) != 0);
                }
                if (recomp::load_u32(rdram_, target) == 0) {
                    recomp::store_u32(rdram_, target, uint32_t{op::end_display_list} << 24);
                    recomp::store_u32(rdram_, target + 4, 0);
                } else if (static_cast<uint8_t>(recomp::load_u32(rdram_, target) >> 24) == op::end_display_list) {
                    if (walked_.insert(target).second) {
                        empty_++;
                        if (on_empty_list) {
                            on_empty_list(target);
                        }
                    }
                } else {
                    walk(target, depth + 1);
                }
                if ((w0 & 0x00FF0000) != 0) {
                    return; // a branch: the list goes on there
                }
            } else if (w0 == viewport_movemem) {
                const uint32_t target = address(w1);
                if (recomp::load_u32(rdram_, target) == 0) {
                    const uint32_t viewport[4] = {640u << 16 | 480, 511u << 16, 640u << 16 | 480, 511u << 16};
                    for (uint32_t i = 0; i < 4; i++) {
                        recomp::store_u32(rdram_, target + 4 * i, viewport[i]);
                    }
                }
            }
        }
    }

    uint8_t* rdram_;
    uint32_t segments_[16] = {};
    std::unordered_set<uint32_t> walked_;
    uint32_t calls_ = 0, empty_ = 0;
};

// The small box mesh a model's list can draw where the image gives it no geometry: its list at
// `list` and its vertices at `vertices`.
inline void put_stand_in_mesh(uint8_t* rdram, uint32_t list, uint32_t vertices) {
    const support::BoxMesh mesh = support::box_mesh(vertices & 0x1FFFFFFF);
    for (uint32_t i = 0; i < mesh.list.size(); i++) {
        recomp::store_u32(rdram, list + 4 * i, mesh.list[i]);
    }
    for (uint32_t i = 0; i < mesh.vertices.size(); i++) {
        recomp::store_u32(rdram, vertices + 4 * i, mesh.vertices[i]);
    }
}

// Makes the list at `slot` a branch to the list at `to`.
inline void branch_to(uint8_t* rdram, uint32_t slot, uint32_t to) {
    recomp::store_u32(rdram, slot, 0xDE010000);
    recomp::store_u32(rdram, slot + 4, to & 0x1FFFFFFF);
}

// Ends a frame's list at `end`. The kernel puts a full sync in front when it hands the list to the
// scheduler; the interpreter would hand its workload on at that sync, before the frame's triangles
// could be counted, so the list here ends without it.
inline void close_frame_list(uint8_t* rdram, uint32_t end) {
    const recomp::gfx::command c = recomp::gfx::end_display_list();
    recomp::store_u32(rdram, end, c.w0);
    recomp::store_u32(rdram, end + 4, c.w1);
}

// What the owner of the match provides. `build_scene_list` returns the physical address of the
// frame's list; `check` says what is wrong with the frame just run, or nothing. Where the game
// runs its match step inside the frame's list build, `frame_list` builds the list that way for the
// whole frame (`build_scene_list` then leaves the step out); without it the whole frame runs the
// step, then the scene's list. The names say what each stage's work is. Where the match can go on
// for only so many frames, `frames_per_run` fixes the frames each repetition times (otherwise the
// benchmark library chooses).
struct GameFrameStages {
    std::function<void()> match_step;
    std::function<uint32_t()> build_scene_list;
    std::function<void()> audio_task;
    std::function<std::string()> check;
    std::function<uint32_t()> frame_list = {};
    const char* match_step_what = "match logic step, 22 figures";
    const char* audio_task_what = "16-voice audio frame and its task";
    int64_t frames_per_run = 0;
    // What the frames timed are, where one program times frames of several kinds: added to each
    // stage's line ("whole frame" then reads "whole frame of a restart"), so that each kind's
    // figures have lines of their own. Empty for a program that times one kind.
    std::string frames_of = {};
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
        std::string what;
        std::function<void()> run;
    };
    const std::string of = stages.frames_of.empty() ? std::string{} : " " + stages.frames_of;
    const std::vector<Stage> parts = {
        {"BM_MatchLogicStep", stages.match_step_what + of, stages.match_step},
        {"BM_SceneListBuild", "3D scene display-list build" + of, [&] { list = stages.build_scene_list(); }},
        {"BM_RendererCpu", "renderer CPU walk of that list" + of, [&] { renderer.run(list); }},
        {"BM_AudioTask", stages.audio_task_what + of, stages.audio_task},
        {"BM_WholeFrame", "whole frame" + of,
         [&] {
             if (stages.frame_list) {
                 list = stages.frame_list();
             } else {
                 stages.match_step();
                 list = stages.build_scene_list();
             }
             renderer.run(list);
             stages.audio_task();
         }},
    };
    for (const Stage& s : parts) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(s.name, [&s, &once](benchmark::State& state) {
            timed_frames(state, [&] {
                s.run();
                benchmark::ClobberMemory();
            });
            once(state);
        });
        b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
        if (stages.frames_per_run > 0) {
            b->Iterations(stages.frames_per_run);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The stages' benchmarks hold this call's stages: a program that times another kind of frame
    // registers its own.
    benchmark::ClearRegisteredBenchmarks();
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", label, fault.c_str());
        return 1;
    }
    // The frame's list is there to walk once the whole frame ran.
    if (reporter.seconds(parts.back().name)) {
        renderer.run(list);
        if (renderer.triangles() == 0) {
            std::fprintf(stderr, "%s: the renderer's walk of the frame's list drew no triangle\n", label);
            return 1;
        }
        std::printf("%s: %zu triangles in the frame's list\n", label, renderer.triangles());
    }
    for (const Stage& s : parts) {
        if (const auto seconds = reporter.seconds(s.name)) {
            const double us = *seconds * 1e6;
            const bool whole = &s == &parts.back();
            std::printf("%s %-34s %9.1f us  %6.3f%% of the 16.7 ms frame", whole ? "ratio" : "share", s.what.c_str(), us,
                        100 * us / frame_budget_us);
            if (whole) {
                std::printf(" (aim %g%% or less: %s)", 100 * aim, us / frame_budget_us <= aim ? "met" : "missed");
            }
            std::printf("\n");
            if (whole) {
                // The same whole frame as a rate, to set beside a soak job's match frame sequences a second.
                std::printf("%s: %.0f match frames a second on one core, sound included\n", label, 1e6 / us);
            }
        } else if (stages.frames_of.empty()) {
            RatioReporter::print_not_run(s.what.c_str());
        } else {
            // A kind of frame the run comes to only as its play brings it is no aim of its own:
            // its lines say they were not timed, which the list of aims does not count.
            std::printf("%s: not timed\n", s.what.c_str());
        }
    }
    return 0;
}

} // namespace bench_support
