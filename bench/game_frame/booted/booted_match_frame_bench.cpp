// One whole game frame of the friendly the synthetic image of release A reaches through the
// program's start path: the boot, the title, the front end with scripted controllers, the
// pre-match scene and the kick-off. At the first frame of each kind of match frame, open play, a
// restart (the ball out of play, its taker to take it) and a goal (the wait after it, before its
// replay), in the order the match comes to them, the game's main thread, before it builds that
// frame's list, times the game's own frames where they are: the match world's scene
// handler (the match logic), the frame's list build around it, the renderer's interpreter walking
// the list the game left in the graphics frame, and one audio frame of the game's synthesizer run
// as its audio task. The OS layer hands its one processor to one game thread at a time, so while
// the main thread runs these frames no other game thread touches the game's memory; the
// controllers are not read during them (their reads would hand the processor on), and nobody
// presses anything in a match. What a cartridge holds and the synthetic image leaves out stands in
// where these frames meet it: the image's microcodes are told to the interpreter by their
// fingerprints, and every list the frame calls must be in the image (a list left as zeros fails
// the run with its address); the sound heard is the image's own, the crowd's held note and the
// match's effects (the image's chants are silent). Every model the frame draws has its geometry
// from the image, a small box mesh: the body block's at every body node of the 22 figures and for
// the captain's band, the heads' graphics files, the stadium's corner objects, the cloth objects'
// file and the goal nets, each loaded and relocated by the game's own loaders; the ball sprite's
// objects and the receiver's marker draw a square, the radar its pitch as a rectangle.
// Restart and goal frames draw the stadium screens' grid objects too, whose lists call the grids'
// set-up lists. Each kind's figures print under their own lines, the restart's and the goal's
// ending "of a restart" and "of a goal", and the program names the kinds it timed, with the play
// phase it timed each in.
// The frame measured must be that scene: every timed stage is followed by a check that the match
// is still in the kind of frame timed with its 22 figures, that the frame's list draws triangles and at least
// one whole figure's body, that no model list it draws is empty, that the match HUD's panels,
// score and clock were drawn and the list holds the 2D layers' textured rectangles, and that
// voices sound.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_support/game_frame.hpp"
#include "boot_run.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/rsp_task.hpp"
#include "release_a_start.hpp"
#include "solstice/video.hpp"
#include "support/fatal.hpp"
#include "support/rom_builder.hpp"
#include "sound_test.hpp"
#include "support/routine_stub.hpp"
#include "synthetic_friendly_run.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/sections.hpp"
#include "us_common/seq_channel.hpp"
#include "us_common/teams.hpp"

namespace {

namespace run_script = synthetic_friendly_run;
using run_script::scene_match_frame;
using run_script::scene_match_world;
constexpr uint8_t kick_off_phase = 1, open_play_phase = 0, goal_phase = 10;
// Frame sequences before the run gives up on the frames it times: the boot and the front end take
// some 2,300, each half some 3,500 of play and restarts, and a goal's wait, replay and stadium
// reload some 1,000 more.
constexpr int frame_limit = 20000;
// After a goal the match waits until the side due to go on confirms: once the goal's frames are
// timed, controller 0 presses START (3 frames in every 40) while the match waits in the goal's
// phase, as a player does, so that play goes on to its next restart.
constexpr uint16_t start_button = 0x1000;
constexpr int start_every = 40, start_frames = 3;
// The kinds of match frame timed: open play, a restart (the play phases from the kick-off's to the
// goal's, which stop play for a throw-in, a goal kick, a corner, a free kick or a penalty) and the
// wait after a goal; the words each kind's lines end with.
enum frame_kind { open_play_frames, restart_frames, goal_frames, frame_kinds, no_kind = -1 };
constexpr const char* kind_words[frame_kinds] = {"", "of a restart", "of a goal"};
constexpr const char* kind_names[frame_kinds] = {"open play", "a restart", "a goal"};
int kind_of_phase(uint8_t phase) {
    if (phase == open_play_phase) {
        return open_play_frames;
    }
    if (phase == goal_phase) {
        return goal_frames;
    }
    return phase > kick_off_phase && phase < goal_phase ? restart_frames : no_kind;
}
constexpr uint32_t physical(uint32_t a) { return a & 0x1FFFFFFF; }
constexpr uint64_t memory_bytes = 0x800000; // the console's memory with its expansion
constexpr uint32_t console_retrace_rate = 60; // retraces a second of release A's video mode
// Both sides play: within some 400 frames of the first frame of open play the ball goes out or
// into a goal, and the frames timed must stay in the kind of frame timed. The frames the match goes on by are the
// scene handler's and the list builds' (the list's build moves the match on too, without the
// handler): the match logic, the list build and the whole frame, five repetitions each, and the
// check after every repetition of every stage (a frame each) come to some 340.
constexpr int64_t frames_per_run = 20;
// The booted whole frame's aim: its share of the 16.7 ms frame.
constexpr double booted_frame_aim = 0.025;

struct BootedRun : boot_run::Run {
    int argc = 0;
    char** argv = nullptr;
    std::vector<std::string> errors; // the program's error messages
    std::atomic<int> kernel_scene{-1};
    std::atomic<int> match_world_scene{-1};
    bool kicked_off = false;
    int kind = no_kind; // the kind of match frame the match is in, once it has kicked off
    uint8_t phase = 0;
    bool timed[frame_kinds] = {};
    uint8_t timed_phase[frame_kinds] = {};
    int kind_status[frame_kinds] = {}; // each timed kind's result: 1 when its frames failed their check
    // While the frames are timed the scene handler runs unwatched, and not at all in the frame's
    // list build while `logic_off` is set.
    bool timing = false, logic_off = false;
    int status = 0; // the timings' result: 1 when one failed
    recomp_func_t* real_build = nullptr;
    std::unique_ptr<support::RoutineStub> build_stub;
};
BootedRun* g_run = nullptr;

uint8_t kernel_scene_of(uint8_t* rdram) { return recomp::load_u8(rdram, us::game_state_addr + 0x2E); }
uint8_t match_world_scene_of(uint8_t* rdram) { return us::game_state(rdram, us::game_state_addr, "bench").scene_index(3); }

// Around the game's scene handler: follows the scenes for the controller script and notes the
// friendly's open play once it has kicked off.
void watching_scene(uint8_t* rdram, recomp_context* ctx) {
    BootedRun& run = *g_run;
    if (run.timing) {
        if (!run.logic_off) {
            run.real_scene_handler(rdram, ctx);
        }
        return;
    }
    const int frame = run.frame++;
    run.kernel_scene = kernel_scene_of(rdram);
    run.match_world_scene = match_world_scene_of(rdram);
    if (run.kernel_scene == scene_match_world && run.match_world_scene == scene_match_frame) {
        const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
        run.kicked_off = run.kicked_off || phase == kick_off_phase;
        run.kind = run.kicked_off ? kind_of_phase(phase) : no_kind;
        run.phase = phase;
    } else {
        run.kind = no_kind;
    }
    if (frame >= frame_limit) {
        boot_run::end_run(run);
        return;
    }
    run.real_scene_handler(rdram, ctx);
}

// One audio frame as the audio thread makes it: the synthesizer's command list for the frame's
// sample pairs into the current list buffer, sent as the audio task of the frame's info record,
// which here runs at once with the audio microcode.
class AudioFrame {
public:
    bool run(uint8_t* rdram, recomp_context* ctx) {
        namespace sr = us::sound::ram;
        frames_++;
        const uint32_t info = recomp::load_u32(rdram, sr::audio_infos + 4 * (sr::audio_frame_count(rdram) % info_count));
        const uint32_t buffer = physical(recomp::load_u32(rdram, info + sample_buffer_offset));
        const int32_t pairs = static_cast<int16_t>(recomp::load_u16(rdram, info + pairs_offset));
        const uint32_t list = recomp::load_u32(rdram, sr::command_lists + 4 * (sr::command_list_index(rdram) & 1));
        recomp::call<void>(rdram, ctx, us::sound::fn::clear_sample_dma);
        uint32_t end = 0, commands = 0;
        {
            const recomp::StackFrame frame(ctx, 8);
            recomp::store_u32(rdram, frame.addr(0), 0);
            end = recomp::call<uint32_t>(rdram, ctx, us::os::fn::synth_audio_frame, list, frame.addr(0), buffer, pairs);
            commands = recomp::load_u32(rdram, frame.addr(0));
        }
        if (commands == 0) {
            return true; // the audio thread sends no task for an empty list
        }
        last_buffer_ = buffer;
        last_pairs_ = pairs;
        const uint32_t task = info + task_offset;
        recomp::store_u32(rdram, task + task_data_offset, list);
        recomp::store_u32(rdram, task + task_data_size_offset, (end - list) & ~7u);
        tasks_++;
        return recomp::run_rsp_task(rdram, dmem_, recomp::RspTask::read(rdram, task));
    }
    uint64_t tasks() const { return tasks_; }
    // The level of the last task's samples on `channel` (0 left, 1 right).
    double level(const uint8_t* rdram, int channel) const {
        std::vector<int16_t> samples(2 * static_cast<size_t>(std::max(last_pairs_, 0)));
        for (size_t i = 0; i < samples.size(); i++) {
            samples[i] = static_cast<int16_t>(recomp::load_u16(rdram, 0x80000000u | (last_buffer_ + 2 * static_cast<uint32_t>(i))));
        }
        return samples.empty() ? 0.0 : us_test::rms(samples, channel, 0, samples.size() / 2);
    }
    uint64_t frames() const { return frames_; }

private:
    // The audio thread's info records: the sample buffer, the frame's pairs, then the OS task.
    static constexpr uint32_t info_count = 3, sample_buffer_offset = 0x00, pairs_offset = 0x04, task_offset = 0x18;
    static constexpr uint32_t task_data_offset = 0x30, task_data_size_offset = 0x34;
    recomp::RspDataMemory dmem_{};
    uint64_t tasks_ = 0, frames_ = 0;
    uint32_t last_buffer_ = 0;
    int32_t last_pairs_ = 0;
};

// The script the ambient table gives the crowd's chant, the last one the driver accepted (the
// ambient sounds' ids begin at 2304).
constexpr uint32_t first_ambient_sound = 2304;
uint32_t chant_script(uint8_t* rdram) {
    const uint32_t chant = us::sound::ram::chant_id(rdram);
    return recomp::load_u32(rdram, us::sound::ram::ambient_table + 8 * (chant - first_ambient_sound) + 4);
}

constexpr uint32_t sequence_channels = 16; // the channels that own a voice

uint32_t voices_sounding(uint8_t* rdram) {
    uint32_t voices = 0;
    for (uint32_t c = 0; c < sequence_channels; c++) {
        voices += us::seq_channel(rdram, us::ram::seq_channels.address_of(c), "bench").voice_on() != 0 ? 1 : 0;
    }
    return voices;
}

// The textured rectangles among the commands of the frame's own list from `list` to `end`: the
// 2D layers' sprites and the HUD's glyphs are drawn so.
uint32_t texture_rectangles(uint8_t* rdram, uint32_t list, uint32_t end) {
    uint32_t rectangles = 0;
    for (uint32_t at = list; at < end; at += 8) {
        rectangles += static_cast<uint8_t>(recomp::load_u32(rdram, at) >> 24) == recomp::gfx::opcodes::texture_rectangle ? 1 : 0;
    }
    return rectangles;
}

// One frame of the match with what it draws watched: the match HUD's panels, its score and its
// clock are each drawn by their routine, which runs the game's own and counts its calls; then the
// frame's list is walked for its textured rectangles and the model lists it draws.
struct WatchedFrame {
    uint32_t panels = 0, score = 0, clock = 0, rectangles = 0, models = 0, bodies = 0, heads = 0, pieces = 0;
    uint8_t hud_mode = 0; // the match HUD's mode in the frame
    std::vector<uint32_t> empty_models; // model lists drawn that draw nothing
    std::set<uint32_t> missing;         // lists the frame calls that are zeros: the image lacks them

    template <typename Frame>
    WatchedFrame(uint8_t* rdram, uint32_t list, Frame&& frame) {
        namespace mfn = us::match::fn;
        const auto counted = [](recomp::fn_addr routine, uint32_t& calls) {
            recomp_func_t* real = recomp::get_function(static_cast<int32_t>(routine.vram));
            return std::make_unique<support::RoutineStub>(routine, [real, &calls](uint8_t* r, recomp_context* c) {
                calls++;
                real(r, c);
            });
        };
        {
            const auto panels_stub = counted(mfn::draw_match_hud_panels, panels);
            const auto score_stub = counted(mfn::draw_score_panel, score);
            const auto clock_stub = counted(mfn::draw_clock_panel, clock);
            frame();
        }
        hud_mode = us::match::ram::hud_mode(rdram);
        rectangles = texture_rectangles(rdram, list, us::kernel::ram::dl_head(rdram));
        bench_support::RomListStandIns walk(rdram);
        // A model list drawn is a list the frame calls outside the main segment, in the memory the
        // models are loaded into or in the match overlays' data; one that begins with its end
        // draws nothing. The figures' body lists are the body block's, their heads' lists the
        // head table's.
        const uint32_t body_list = us::scene3d::ram::body_block(rdram) + synthetic_image::demo::body_list;
        std::set<uint32_t> head_lists; // every head's list at every detail level
        for (uint32_t w = 0; w < us::scene3d::ram::head_count * us::scene3d::ram::lod_levels; w++) {
            head_lists.insert(recomp::load_u32(rdram, us::scene3d::ram::head_display_lists + 4 * w));
        }
        // The stadium pieces' lists are those of the static geometry's draw records.
        std::set<uint32_t> piece_lists;
        constexpr uint32_t draw_record_bytes = 28, record_list = 4;
        for (uint32_t r = us::scene3d::ram::draw_records; r < us::scene3d::ram::draw_record_end(rdram); r += draw_record_bytes) {
            piece_lists.insert(recomp::load_u32(rdram, r + record_list));
        }
        walk.on_call = [&](uint32_t target, bool branch) {
            if (recomp::load_u32(rdram, target) == 0) {
                missing.insert(target);
                return;
            }
            if (us::section(us::main_segment).holds(target)) {
                return;
            }
            bodies += !branch && target == body_list ? 1 : 0;
            heads += !branch && head_lists.count(target) != 0 ? 1 : 0;
            pieces += !branch && piece_lists.count(target) != 0 ? 1 : 0;
            models += !branch ? 1 : 0;
        };
        walk.on_empty_list = [&](uint32_t empty) {
            if (!us::section(us::main_segment).holds(empty)) {
                empty_models.push_back(empty);
            }
        };
        walk.fill(list);
    }
    std::string fault() const {
        if (!missing.empty()) {
            std::string at;
            for (const uint32_t m : missing) {
                char one[16];
                std::snprintf(one, sizeof one, " 0x%08X", m);
                at += one;
            }
            return "the frame calls " + std::to_string(missing.size()) + " lists the image lacks (zeros at" + at + ")";
        }
        // The HUD's mode says what it draws: in ordinary play (mode 0) its panels, score and clock;
        // while an event's banner runs (mode 1, as at a restart) its panels and clock; in the other
        // modes (a goal's score sequence among them) the screen it shows owns the frame.
        const bool whole_hud = hud_mode == 0, banner_hud = hud_mode == 1;
        if ((whole_hud || banner_hud) && (panels == 0 || clock == 0 || (whole_hud && score == 0))) {
            return "the match HUD (its mode " + std::to_string(hud_mode) + ") was not drawn (panels " +
                   std::to_string(panels) + ", score " + std::to_string(score) + ", clock " + std::to_string(clock) +
                   " calls)";
        }
        if (rectangles == 0) {
            return "the frame's list holds no textured rectangle of the 2D layers or the HUD";
        }
        // Whatever the camera shows of the pitch, a figure in view draws the lists of its whole
        // body but the head.
        if (bodies < us::model_instance::node_count - 1) {
            return "the frame draws " + std::to_string(bodies) + " of the figures' body lists, not one figure's body";
        }
        if (heads == 0) {
            return "the frame draws no figure's head list";
        }
        if (pieces == 0) {
            return "the frame draws none of the stadium pieces' lists";
        }
        if (!empty_models.empty()) {
            char at[16];
            std::snprintf(at, sizeof at, "0x%08X", empty_models.front());
            return "the frame draws " + std::to_string(empty_models.size()) +
                   " model lists that hold no geometry (the first at " + at + ")";
        }
        return {};
    }
};

// The retrace rate set while it lives, the one before restored after.
class RetraceRate {
public:
    explicit RetraceRate(uint32_t rate) : before_(solstice::get_vi_rate()) { solstice::set_vi_rate(rate); }
    ~RetraceRate() { solstice::set_vi_rate(before_); }
    RetraceRate(const RetraceRate&) = delete;
    RetraceRate& operator=(const RetraceRate&) = delete;

private:
    uint32_t before_;
};

// Times the game's frames at the state the booted game is in, frames of `kind`, and returns the
// timing's status.
int time_frames(uint8_t* rdram, recomp_context* ctx, int kind) {
    BootedRun& run = *g_run;
    const support::RoutineStub no_read_start{us::os::fn::osContStartReadData};
    const support::RoutineStub no_read{us::kernel::fn::read_controllers};
    // The boot runs at the whole-game runs' fast retrace rate; the frames timed see the console's
    // own, so the scheduler's retrace work takes the processor from them as often as in a match
    // on the console, not sixteen times as often.
    const RetraceRate console_rate(console_retrace_rate);
    const us::gfx_frame frame(rdram, us::kernel::ram::current_gfx_frame(rdram), "bench");
    const uint32_t list = frame.list();
    auto renderer = std::make_unique<bench_support::ListInterpreter>(rdram, memory_bytes);
    // The image's microcodes are synthetic words, told by their fingerprints as the program's
    // renderer is in the whole-game runs on the window.
    for (uint32_t code = 0; code < std::size(synthetic_image::frame_microcodes); code++) {
        renderer->know_microcode(synthetic_game::microcode_bytes, synthetic_game::microcode_hash(code, true),
                                 synthetic_game::microcode_hash(code, false));
    }
    auto audio = std::make_unique<AudioFrame>();
    bool audio_ok = true;
    // The frame's list from its start, as the frame loop sets it up, and its end.
    const auto build = [&] {
        us::kernel::ram::dl_head(rdram) = list;
        run.real_build(rdram, ctx);
        bench_support::close_frame_list(rdram, us::kernel::ram::dl_head(rdram));
        return physical(list);
    };
    // The list's build without the scene handler, and one frame's logic and list as the frame
    // loop runs them: the scene handler, then the rest of the list's build.
    const auto list_only = [&] {
        run.logic_off = true;
        const uint32_t built = build();
        run.logic_off = false;
        return built;
    };
    const auto logic_and_list = [&] {
        run.real_scene_handler(rdram, ctx);
        list_only();
    };
    build();
    // A list the frame calls that the image lacks is zeros, which the renderer would run as no-ops
    // to its command limit: the run stops there, naming it.
    if (const WatchedFrame first(rdram, list, [] {}); !first.missing.empty()) {
        std::fprintf(stderr, "booted friendly frame: %s\n", first.fault().c_str());
        return 1;
    }
    bench_support::GameFrameStages stages{
        [&] { run.real_scene_handler(rdram, ctx); },
        list_only,
        [&] { audio_ok = audio->run(rdram, ctx) && audio_ok; },
        [&]() -> std::string {
            if (kernel_scene_of(rdram) != scene_match_world || match_world_scene_of(rdram) != scene_match_frame) {
                return "the game left the match frame";
            }
            if (const uint8_t phase = us::kernel::ram::match_scene_mode(rdram); kind_of_phase(phase) != kind) {
                return std::string("the match left ") + kind_names[kind] + " (its scene mode " + std::to_string(phase) + ")";
            }
            uint32_t active = 0;
            for (uint32_t k = 0; k < us::match_figure_count; k++) {
                active += us::match_figure(rdram, us::ram::match_figures.address_of(k), "bench").active() != 0 ? 1 : 0;
            }
            if (active != 2 * us::pitch_slots) {
                return "the match has " + std::to_string(active) + " figures on the pitch";
            }
            if (us::kernel::ram::dl_head(rdram) <= list) {
                return "the frame drew nothing";
            }
            if (chant_script(rdram) == 0) {
                return "the crowd's chant " + std::to_string(us::sound::ram::chant_id(rdram).get()) +
                       " has no script in the ambient table";
            }
            if (!audio_ok || (audio->frames() > 0 && audio->tasks() == 0)) {
                return audio_ok ? "the synthesizer made no audio task" : "an audio task did not end normally";
            }
            // One more frame with what it draws watched, then its sound: the crowd's held note
            // sounds through every frame but the few of a note's restart, so some voice must sound
            // with a level above silence within a few frames.
            if (const std::string fault = WatchedFrame(rdram, list, logic_and_list).fault(); !fault.empty()) {
                return fault;
            }
            for (int frame = 0;; frame++) {
                audio_ok = audio->run(rdram, ctx) && audio_ok;
                if (voices_sounding(rdram) > 0 && audio->level(rdram, 0) > 0 && audio->level(rdram, 1) > 0) {
                    break;
                }
                if (frame == 8) {
                    return "no voice sounds: the match is silent";
                }
            }
            return audio_ok ? std::string{} : "an audio task did not end normally";
        },
        build,
        "match logic (the scene handler)",
        "the game's audio frame and task",
        frames_per_run,
    };
    stages.frames_of = kind_words[kind];
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    std::printf("booted friendly frame: timing frames of %s (play phase %u)\n", kind_names[kind], unsigned{phase});
    const int status = bench_support::run_game_frame_main(run.argc, run.argv, "booted friendly frame", stages,
                                                          *renderer, booted_frame_aim);
    const WatchedFrame seen(rdram, list, logic_and_list);
    audio->run(rdram, ctx);
    std::printf("booted friendly frame: the HUD's panels, score and clock drawn (%u, %u, %u calls), %u textured rectangles in "
                "the frame's list, %u model lists drawn, %u of them the figures' body lists, %u their heads', %u the stadium "
                "pieces', %zu empty\n",
                seen.panels, seen.score, seen.clock, seen.rectangles, seen.models, seen.bodies, seen.heads, seen.pieces,
                seen.empty_models.size());
    std::printf("booted friendly frame: %u of %u sequence channels sounding, last audio frame's level %.1f left, %.1f right\n",
                voices_sounding(rdram), sequence_channels, audio->level(rdram, 0), audio->level(rdram, 1));
    return status;
}

// In place of the frame's list build: at the first frame of a kind of match frame not yet timed,
// the timing runs first; once every kind is timed, or one timing has failed, the run ends. Every
// frame still builds its list.
void frame_build(uint8_t* rdram, recomp_context* ctx) {
    BootedRun& run = *g_run;
    if (run.kind != no_kind && !run.timed[run.kind] && run.status == 0 && run.exits.load() == 0) {
        run.timed[run.kind] = true;
        run.timed_phase[run.kind] = run.phase;
        run.timing = true;
        const int kind = run.kind;
        run.kind_status[kind] = time_frames(rdram, ctx, kind);
        run.status = run.kind_status[kind];
        run.timing = false;
        if (run.status != 0 || std::all_of(std::begin(run.timed), std::end(run.timed), [](bool t) { return t; })) {
            boot_run::end_run(run);
        }
    }
    run.real_build(rdram, ctx);
}

void booted_entry(uint8_t* rdram, recomp_context* ctx) {
    BootedRun& run = *g_run;
    run.real_build = recomp::get_function(static_cast<int32_t>(us::kernel::fn::build_frame_display_list.addr.vram));
    run.build_stub = std::make_unique<support::RoutineStub>(us::kernel::fn::build_frame_display_list, frame_build);
    boot_run::boot_entry<&g_run, watching_scene>(rdram, ctx);
}

bool script_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller > 1 || g_run == nullptr) {
        return false;
    }
    *buttons = run_script::scripted_buttons(controller, g_run->kernel_scene, g_run->match_world_scene, g_run->frame);
    if (controller == 0 && g_run->timed[goal_frames] && g_run->kind == goal_frames && g_run->frame % start_every < start_frames) {
        *buttons = start_button;
    }
    *x = 0;
    *y = 0;
    return true;
}
void remember_error(const std::string& text) {
    std::lock_guard lock(g_run->mutex);
    g_run->errors.push_back(text);
    recomp::request_exit();
}

} // namespace

int main(int argc, char** argv) {
    // The retrace rate the whole-game runs use, so the boot and the front end pass in seconds.
    setenv("VLM_VI_RATE", "1000", 1);
    const support::TempDir data;
    synthetic_boot::ReleaseSetting release;
    release.enter(data.path());
    BootedRun run;
    run.argc = argc;
    run.argv = argv;
    g_run = &run;
    const recomp::Configuration c = run_script::quiet_configuration(script_input, remember_error);
    {
        const support::FatalThrowScope fatal_throws;
        us_test::start_release_a(data, synthetic_image::release_a().build(), booted_entry, c);
    }
    run.build_stub.reset();
    run.scene.reset();
    run.frame_stub.reset();
    g_run = nullptr;
    release.leave();
    if (!run.errors.empty()) {
        std::fprintf(stderr, "booted friendly frame: %s\n", run.errors.front().c_str());
        return 1;
    }
    if (!run.fatal.empty()) {
        std::fprintf(stderr, "booted friendly frame: the game ended in %s", run.fatal.c_str());
        return 1;
    }
    // What the run covered: each kind of frame timed, in its play phase, whose frames met their
    // check or failed it, and the kinds the run did not come to.
    std::string covered;
    for (int k = 0; k < frame_kinds; k++) {
        covered += std::string(k == 0 ? "" : "; ") + kind_names[k] + ": ";
        covered += !run.timed[k] ? "not reached"
                                 : std::string(run.kind_status[k] == 0 ? "timed" : "its frames failed their check") +
                                       " (play phase " + std::to_string(run.timed_phase[k]) + ")";
    }
    std::printf("booted friendly frame: covers %s\n", covered.c_str());
    // Open play comes in every run and its frames must meet their check. A restart and a goal come
    // where play brings them, which nothing steers: whichever comes first, after the other the run
    // goes on only as far as play does (a goal's wait ends with the START press, a restart with
    // play), so their figures are printed as the run covers them and do not end it failing.
    if (!run.timed[open_play_frames]) {
        std::fprintf(stderr, "booted friendly frame: the run did not reach the friendly's open play in %d frames\n",
                     frame_limit);
        return 1;
    }
    return run.kind_status[open_play_frames];
}
