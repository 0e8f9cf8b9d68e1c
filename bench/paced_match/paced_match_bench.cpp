// What a player's match costs the machine: the friendly the synthetic image of release A reaches
// through the program's start path, played as the program plays it for a player (retraces at
// the console's rate from the clock, no flat-out mode, no core of its own), with the recording
// renderer and the sound going out through the program's own audio output to an SDL device. Over
// a minute of the match, the processor time that the OS layer's threads take (every game
// thread's host thread, the VI, Timer, SP Task and Cleanup Threads) and the audio device's thread take,
// against what the game's own work in that minute cost: every match frame's list build (the
// match logic runs inside it), every audio frame's synthesis and every audio task's microcode,
// each timed on the thread that ran it. A hand-off, a message wait and a controller read inside
// that work are the OS layer's, not the game's: they are taken out of it.
// The boot and the front end run at the whole-game runs' fast retrace rate, so they pass in
// seconds; the rate becomes the console's at the match's kick-off, and the minute starts a
// second after.
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_support/load_average.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "boot_run.hpp"
#include "librecomp/rsp_task.hpp"
#include "release_a_start.hpp"
#include "restart_taker.hpp"
#include "shell/audio_output.hpp"
#include "solstice/video.hpp"
#include "support/fatal.hpp"
#include "synthetic_boot.hpp"
#include "synthetic_friendly_run.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace run_script = synthetic_friendly_run;
using run_script::scene_match_frame;
using run_script::scene_match_world;

constexpr int frame_limit = 6000;               // frame sequences before the run gives up on the match
constexpr uint32_t console_retrace_rate = 60;   // retraces a second of release A's video mode
constexpr auto settle = std::chrono::seconds(1); // from the rate's change to the minute's start
constexpr auto played = std::chrono::seconds(60);
// The aim: the threads take at most twice the work they serve.
constexpr double threads_aim = 2.0;

int64_t thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

int host_thread_id() { return static_cast<int>(syscall(SYS_gettid)); }

// The processor time of every thread of the process, by thread id, with its name.
struct ThreadTime {
    std::string name;
    int64_t ns = 0;
    // Times it was switched in after a sleep or a wait of its own, and after it was preempted.
    int64_t woken = 0, preempted = 0;
};
std::map<int, ThreadTime> thread_times() {
    std::map<int, ThreadTime> times;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ThreadTime t;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, t.name);
        // The first field of schedstat is the time on a processor, in nanoseconds.
        std::ifstream schedstat(task.path() / "schedstat");
        if (!(schedstat >> t.ns)) {
            continue;
        }
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            for (auto [key, into] : {std::pair{"voluntary_ctxt_switches:", &t.woken},
                                     std::pair{"nonvoluntary_ctxt_switches:", &t.preempted}}) {
                if (line.rfind(key, 0) == 0) {
                    *into = std::stoll(line.substr(std::char_traits<char>::length(key)));
                }
            }
        }
        times[std::stoi(task.path().filename().string())] = t;
    }
    return times;
}

// The game's work in the minute, on whichever thread ran it. A piece of work nested in another
// counts once (the outer); a wait of the OS layer inside a piece is taken out of it.
struct Work {
    std::atomic<bool> measuring{false};
    std::atomic<int64_t> frame_ns{0}, synth_ns{0}, microcode_ns{0};
    // The audio output's share of an audio frame (its samples converted into the device's stream),
    // printed beside the work but not counted in it.
    std::atomic<int64_t> output_ns{0};
    std::atomic<int64_t> frames{0}, synth_frames{0}, tasks{0};
    std::atomic<int> main_thread{0}, audio_thread{0};
};
Work g_work;

thread_local int t_work_depth = 0;
thread_local int t_wait_depth = 0;
thread_local int64_t t_waited_ns = 0;

template <class Body>
void timed_work(std::atomic<int64_t>& into, Body&& body) {
    if (!g_work.measuring.load() || t_work_depth > 0) {
        body();
        return;
    }
    t_work_depth++;
    t_waited_ns = 0;
    const int64_t start = thread_cpu_ns();
    body();
    into += thread_cpu_ns() - start - t_waited_ns;
    t_work_depth--;
}

template <class Body>
void waiting(Body&& body) {
    if (t_work_depth == 0 || t_wait_depth > 0) {
        body();
        return;
    }
    t_wait_depth++;
    const int64_t start = thread_cpu_ns();
    body();
    t_waited_ns += thread_cpu_ns() - start;
    t_wait_depth--;
}

// One of the game's routines run through one of the bench's own wrappers while it lives; the routine
// it replaced comes back after. Unlike a test's routine stub, which keeps a copy of every call it
// receives, a wrapper keeps nothing: the message calls it wraps come a thousand and more a second,
// and each copy (a whole context, into storage that only grows) was the bench's cost paid by the
// very threads it measures.
class Wrapped {
public:
    Wrapped(recomp::fn_addr routine, recomp_func_t* wrapper)
        : vram_(static_cast<int32_t>(routine.vram)), previous_(recomp::find_function(vram_)) {
        recomp::add_function(vram_, wrapper);
    }
    ~Wrapped() {
        if (previous_ != nullptr) {
            recomp::add_function(vram_, previous_);
        } else {
            recomp::remove_function(vram_);
        }
    }
    Wrapped(const Wrapped&) = delete;
    Wrapped& operator=(const Wrapped&) = delete;

private:
    int32_t vram_;
    recomp_func_t* previous_;
};

struct PacedRun : boot_run::Run {
    std::vector<std::string> errors;
    std::atomic<int> kernel_scene{-1};
    std::atomic<int> match_world_scene{-1};
    std::atomic<bool> side_0_restart{false};
    std::atomic<int> goal_phase_frames{0};
    int other_scene_frames = 0; // frames of the minute in the match world's scenes other than the match frame
    bool kicked_off = false;
    std::chrono::steady_clock::time_point rate_changed, minute_started, minute_ended;
    std::map<int, ThreadTime> before, after;
    std::string load_before, load_after;
    std::string fault; // why the minute is not one of match, when it is not
    bool measured = false;
    recomp_func_t* real_build = nullptr;
    recomp_func_t* real_synth = nullptr;
    std::vector<std::unique_ptr<Wrapped>> wrapped;
};
PacedRun* g_run = nullptr;

uint8_t kernel_scene_of(uint8_t* rdram) { return recomp::load_u8(rdram, us::game_state_addr + 0x2E); }
uint8_t match_world_scene_of(uint8_t* rdram) { return us::game_state(rdram, us::game_state_addr, "bench").scene_index(3); }

void start_minute(PacedRun& run) {
    run.load_before = bench_support::load_average();
    run.before = thread_times();
    run.minute_started = std::chrono::steady_clock::now();
    g_work.measuring.store(true);
}

void end_minute(PacedRun& run) {
    g_work.measuring.store(false);
    run.after = thread_times();
    run.minute_ended = std::chrono::steady_clock::now();
    run.load_after = bench_support::load_average();
    run.measured = true;
    boot_run::end_run(run);
}

void watching_scene(uint8_t* rdram, recomp_context* ctx) {
    PacedRun& run = *g_run;
    const int frame = run.frame++;
    run.kernel_scene = kernel_scene_of(rdram);
    run.match_world_scene = match_world_scene_of(rdram);
    const bool in_match = run.kernel_scene == scene_match_world && run.match_world_scene == scene_match_frame;
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    run.side_0_restart = restart_taker::stands_ready(rdram, 0) || restart_taker::throws_in(rdram, 0);
    run.goal_phase_frames = in_match && phase == run_script::play_phase_goal ? run.goal_phase_frames + 1 : 0;
    run.other_scene_frames += g_work.measuring.load() && !in_match ? 1 : 0;
    const auto now = std::chrono::steady_clock::now();
    if (!run.kicked_off) {
        if (in_match && phase == run_script::play_phase_kick_off) {
            run.kicked_off = true;
            run.rate_changed = now;
            solstice::set_vi_rate(console_retrace_rate);
        } else if (frame >= frame_limit) {
            run.fault = "the run did not reach the friendly's kick-off in " + std::to_string(frame_limit) + " frames";
            boot_run::end_run(run);
            return;
        }
    } else if (run.kernel_scene != scene_match_world) {
        // The match world's other scenes (a goal's replay, the half-time break) are the match's.
        run.fault = "the game left the match world for kernel scene " + std::to_string(run.kernel_scene.load());
        end_minute(run);
        return;
    } else if (!g_work.measuring.load() && now - run.rate_changed >= settle) {
        start_minute(run);
    } else if (g_work.measuring.load() && now - run.minute_started >= played) {
        end_minute(run);
        return;
    }
    run.real_scene_handler(rdram, ctx);
}

void frame_build(uint8_t* rdram, recomp_context* ctx) {
    g_work.main_thread.store(host_thread_id());
    timed_work(g_work.frame_ns, [&] { g_run->real_build(rdram, ctx); });
    g_work.frames += g_work.measuring.load() ? 1 : 0;
}

void audio_synthesis(uint8_t* rdram, recomp_context* ctx) {
    g_work.audio_thread.store(host_thread_id());
    timed_work(g_work.synth_ns, [&] { g_run->real_synth(rdram, ctx); });
    g_work.synth_frames += g_work.measuring.load() ? 1 : 0;
}

int32_t timed_audio_microcode(uint8_t* rdram, recomp::RspDataMemory& dmem, uint32_t ucode_addr) {
    int32_t result = 0;
    timed_work(g_work.microcode_ns, [&] { result = recomp::aspMain(rdram, dmem, ucode_addr); });
    g_work.tasks += g_work.measuring.load() ? 1 : 0;
    return result;
}

void timed_queue_samples(int16_t* samples, std::size_t count) {
    timed_work(g_work.output_ns, [&] { vlm::queue_samples(samples, count); });
}

// The game's routines that wait in the OS layer or read the controllers: their time inside the
// work is the OS layer's.
constexpr std::array<recomp::fn_addr, 5> wait_routines = {us::os::fn::osRecvMesg.addr, us::os::fn::osSendMesg.addr,
                                                          us::os::fn::osJamMesg.addr, us::os::fn::osContStartReadData.addr,
                                                          us::kernel::fn::read_controllers.addr};
std::array<recomp_func_t*, wait_routines.size()> g_real_waits{};

template <size_t I>
void timed_wait(uint8_t* rdram, recomp_context* ctx) {
    waiting([&] { g_real_waits[I](rdram, ctx); });
}

template <size_t... I>
void wrap_waits(PacedRun& run, std::index_sequence<I...>) {
    ((g_real_waits[I] = recomp::get_function(static_cast<int32_t>(wait_routines[I].vram)),
      run.wrapped.push_back(std::make_unique<Wrapped>(wait_routines[I], timed_wait<I>))),
     ...);
}

void paced_entry(uint8_t* rdram, recomp_context* ctx) {
    PacedRun& run = *g_run;
    run.real_build = recomp::get_function(static_cast<int32_t>(us::kernel::fn::build_frame_display_list.addr.vram));
    run.real_synth = recomp::get_function(static_cast<int32_t>(us::os::fn::synth_audio_frame.addr.vram));
    run.wrapped.push_back(std::make_unique<Wrapped>(us::kernel::fn::build_frame_display_list.addr, frame_build));
    run.wrapped.push_back(std::make_unique<Wrapped>(us::os::fn::synth_audio_frame.addr, audio_synthesis));
    wrap_waits(run, std::make_index_sequence<wait_routines.size()>{});
    boot_run::boot_entry<&g_run, watching_scene>(rdram, ctx);
}

bool script_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller > 1 || g_run == nullptr) {
        return false;
    }
    const int frame = g_run->frame;
    *buttons = run_script::scripted_buttons(controller, g_run->kernel_scene, g_run->match_world_scene, frame);
    // The player of side 0 takes his side's restarts and ends a goal's wait, as a player does.
    if (controller == 0 && g_run->side_0_restart && run_script::in_press_window(frame)) {
        *buttons |= run_script::a_button;
    }
    *buttons |= run_script::goal_confirm_buttons(controller, g_run->goal_phase_frames, frame);
    *x = 0;
    *y = 0;
    return true;
}

void remember_error(const std::string& text) {
    std::lock_guard lock(g_run->mutex);
    g_run->errors.push_back(text);
    recomp::request_exit();
}

// The threads' time in the minute, by the part each plays.
struct Shares {
    int64_t main = 0, audio = 0, other_game = 0, vi = 0, timer = 0, sp = 0, cleanup = 0, sound_out = 0;
    // Not counted against the aim: the Gfx Thread (the renderer's work, which the work above does
    // not count), the save writer (the runtime's) and the program's main thread.
    int64_t gfx = 0, save = 0, rest = 0;
    int64_t counted() const { return main + audio + other_game + vi + timer + sp + cleanup + sound_out; }
    // Times the counted threads were switched in, after a wait or a preemption.
    int64_t counted_switch_ins = 0;
};

Shares shares(const PacedRun& run) {
    Shares s;
    for (const auto& [id, t] : run.after) {
        const auto was = run.before.find(id);
        const bool seen = was != run.before.end();
        const int64_t ns = t.ns - (seen ? was->second.ns : 0);
        const int64_t switch_ins = t.woken + t.preempted - (seen ? was->second.woken + was->second.preempted : 0);
        const int64_t counted_before = s.counted();
        if (id == g_work.main_thread.load()) {
            s.main += ns;
        } else if (id == g_work.audio_thread.load()) {
            s.audio += ns;
        } else if (t.name.rfind("Game Thread", 0) == 0) {
            s.other_game += ns;
        } else if (t.name == "VI Thread") {
            s.vi += ns;
        } else if (t.name == "Timer Thread") {
            s.timer += ns;
        } else if (t.name == "SP Task Thread") {
            s.sp += ns;
        } else if (t.name == "Cleanup Thread") {
            s.cleanup += ns;
        } else if (t.name == "Save Writer") {
            s.save += ns;
        } else if (t.name.rfind("SDLAudio", 0) == 0) {
            s.sound_out += ns;
        } else if (t.name == "Gfx Thread") {
            s.gfx += ns;
        } else {
            s.rest += ns;
        }
        if (s.counted() != counted_before) {
            s.counted_switch_ins += switch_ins;
        }
    }
    return s;
}

// What a switch-in costs a thread of this machine in processor time, the thread doing nothing else:
// two threads on one core handing each other the turn, each sleeping until handed it, as the game's
// host threads do on their shared core. With no `pause`, the turn goes straight back and the core
// never idles; with one, each thread holds the turn that long (asleep) before it hands it on, so
// every hand-off wakes the core from idle, as the retrace and the audio tasks wake a paced match's
// threads. Each switch-in of the threads above costs at least the first, and as a rule the second.
double switch_in_us(int rounds, std::chrono::microseconds pause) {
    sem_t turn[2];
    sem_init(&turn[0], 0, 0);
    sem_init(&turn[1], 0, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    std::atomic<int64_t> ns{0};
    const auto player = [&](int me) {
        sched_setaffinity(0, sizeof one, &one);
        const int64_t start = thread_cpu_ns();
        for (int i = 0; i < rounds; i++) {
            if (me == 1 || i > 0) {
                sem_wait(&turn[me]);
            }
            if (pause.count() > 0) {
                std::this_thread::sleep_for(pause);
            }
            sem_post(&turn[1 - me]);
        }
        ns += thread_cpu_ns() - start;
    };
    std::thread first(player, 0), second(player, 1);
    first.join();
    second.join();
    sem_destroy(&turn[0]);
    sem_destroy(&turn[1]);
    // A paused hand-off is two switch-ins: the thread's own, after its sleep, and the other's.
    return static_cast<double>(ns.load()) / 1e3 / (2.0 * rounds) / (pause.count() > 0 ? 2.0 : 1.0);
}

constexpr const char* aim_name = "paced match's threads / the game's work";

// Whether a --benchmark_filter among the arguments leaves this program's one run out, as it would
// a benchmark of the name BM_PacedMatch (a filter starting with '-' leaves out what it matches).
bool filtered_out(int argc, char** argv) {
    const std::string flag = "--benchmark_filter=";
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) != 0) {
            continue;
        }
        std::string filter = arg.substr(flag.size());
        const bool negative = !filter.empty() && filter[0] == '-';
        if (negative) {
            filter.erase(0, 1);
        }
        const bool matches = std::regex_search("BM_PacedMatch", std::regex(filter.empty() ? "." : filter));
        return negative ? matches : !matches;
    }
    return false;
}

// The run's outcome: its ratio, or "not run" where it could not be measured.
int failed(const char* why, const std::string& detail = {}) {
    std::fprintf(stderr, "paced match: %s%s\n", why, detail.c_str());
    bench_support::RatioReporter::print_not_run(aim_name);
    return 1;
}

int report(const PacedRun& run) {
    const double seconds = std::chrono::duration<double>(run.minute_ended - run.minute_started).count();
    const auto per_second = [&](int64_t ns) { return static_cast<double>(ns) / 1e6 / seconds; };
    const Shares s = shares(run);
    const int64_t work = g_work.frame_ns + g_work.synth_ns + g_work.microcode_ns;
    std::printf("paced match: %.1f s of the friendly at %u retraces a second, %lld match frames, %lld audio frames, %lld audio "
                "tasks; load average %s before, %s after\n",
                seconds, console_retrace_rate, static_cast<long long>(g_work.frames.load()),
                static_cast<long long>(g_work.synth_frames.load()), static_cast<long long>(g_work.tasks.load()),
                run.load_before.c_str(), run.load_after.c_str());
    std::printf("paced match: %d of the minute's frame sequences in the match world's other scenes (replays, breaks)\n",
                run.other_scene_frames);
    std::printf("paced match: the game's work, ms a second of play: match frames %.2f, audio synthesis %.2f, audio microcode "
                "%.2f; in all %.2f (not counted: the audio output's conversion %.2f)\n",
                per_second(g_work.frame_ns), per_second(g_work.synth_ns), per_second(g_work.microcode_ns), per_second(work),
                per_second(g_work.output_ns));
    std::printf("paced match: the threads, ms a second of play: main game thread %.2f, audio game thread %.2f, other game "
                "threads %.2f, VI %.2f, Timer %.2f, SP Task %.2f, Cleanup %.2f, audio device %.2f; in all %.2f (not "
                "counted: Gfx %.2f, save writer %.2f, others %.2f)\n",
                per_second(s.main), per_second(s.audio), per_second(s.other_game), per_second(s.vi), per_second(s.timer),
                per_second(s.sp), per_second(s.cleanup), per_second(s.sound_out), per_second(s.counted()), per_second(s.gfx),
                per_second(s.save), per_second(s.rest));
    std::string each;
    for (const auto& [id, t] : run.after) {
        const auto was = run.before.find(id);
        char one[96];
        const bool seen = was != run.before.end();
        const auto rate = [&](int64_t now, int64_t then) { return static_cast<double>(now - then) / seconds; };
        std::snprintf(one, sizeof one, "%s%s %.2f (%.0f+%.0f)", each.empty() ? "" : ", ", t.name.c_str(),
                      per_second(t.ns - (seen ? was->second.ns : 0)), rate(t.woken, seen ? was->second.woken : 0),
                      rate(t.preempted, seen ? was->second.preempted : 0));
        each += one;
    }
    std::printf("paced match: each thread, ms a second of play (switch-ins a second after a wait + after a preemption): %s\n", each.c_str());
    const double hot_us = switch_in_us(2000, {});
    const double idle_us = switch_in_us(60, std::chrono::microseconds(1000000 / console_retrace_rate / 2));
    const double switch_ins = static_cast<double>(s.counted_switch_ins) / seconds;
    const auto with_floor = [&](double us) { return (per_second(work) + switch_ins * us / 1e3) / per_second(work); };
    std::printf("paced match: the machine's floor: two threads of one core handing each other the turn take %.1f us a "
                "switch-in, %.1f us when the core idles in between; the counted threads were switched in %.0f times a second "
                "(%.1f us each beyond the work); the work with each floor: %.2fx, %.2fx the work\n",
                hot_us, idle_us, switch_ins, switch_ins > 0 ? (per_second(s.counted()) - per_second(work)) * 1e3 / switch_ins : 0.0,
                work > 0 ? with_floor(hot_us) : 0.0, work > 0 ? with_floor(idle_us) : 0.0);
    if (work <= 0 || g_work.frames == 0 || g_work.tasks == 0) {
        return failed("the minute ran no match frame or no audio task");
    }
    bench_support::print_ratio_start(aim_name, static_cast<double>(s.counted()) / work, threads_aim);
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (filtered_out(argc, argv)) {
        bench_support::RatioReporter::print_not_run(aim_name);
        return 0;
    }
    // The boot and the front end at the whole-game runs' fast retrace rate; the match at the
    // console's. The sound goes to SDL's device without a sound card where none is named.
    setenv("VLM_VI_RATE", "1000", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const support::TempDir data;
    synthetic_boot::ReleaseSetting release;
    release.enter(data.path());
    recomp::set_audio_microcode(timed_audio_microcode);
    PacedRun run;
    g_run = &run;
    recomp::Configuration c = run_script::quiet_configuration(script_input, remember_error);
    c.audio = {timed_queue_samples, vlm::get_frames_remaining, vlm::set_frequency};
    if (!vlm::audio_output().open_device(false)) {
        return failed("no audio device: ", SDL_GetError());
    }
    {
        const support::FatalThrowScope fatal_throws;
        us_test::start_release_a(data, synthetic_image::release_a().build(), paced_entry, c);
    }
    vlm::audio_output().close_device();
    run.wrapped.clear();
    run.scene.reset();
    run.frame_stub.reset();
    run.audio_thread_stub.reset();
    g_run = nullptr;
    release.leave();
    if (!run.errors.empty()) {
        return failed("", run.errors.front());
    }
    if (!run.fatal.empty()) {
        return failed("the game ended in ", run.fatal);
    }
    if (!run.fault.empty() || !run.measured) {
        return failed(run.fault.empty() ? "the minute was not played" : run.fault.c_str());
    }
    return report(run);
}
