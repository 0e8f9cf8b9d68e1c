/*
 * Wraps the Tessera renderer as the runtime's renderer context: it binds game memory and registers
 * to it, translates settings, and passes on display lists and screen updates. The constructor
 * configures and sets up the application; if setup fails the application is dropped, so a caller
 * checks valid() before sending work. Each display list goes through send_dl, which runs the
 * optional debugging aids around the actual processing, while update_screen handles presentation.
 * Both share one process-wide timing record, which lets a list's arrival be measured against the
 * last screen update.
 */
#include "gfx/tessera_context.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "atomic_files/atomic_file.hpp"
#include "hooks/overlay_tracker.hpp"
#include "librecomp/env.hpp"
#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/graphics.hpp"
#include "tessera/app/application.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/rsp/rsp.hpp"
#include "tessera/state/state.hpp"

namespace vlm::renderer {
namespace {

using Clock = std::chrono::steady_clock;
using Tessera::UserConfiguration;

// Also the initial value of last_screen_update, so an arrival reported before the first screen
// update is measured from program start.
const Clock::time_point program_start = Clock::now();

// Process-wide and never reset: a second run in the same process goes on counting.
struct TimingState {
    Clock::time_point last_screen_update = program_start;
    uint32_t fps_count = 0;
    std::optional<Clock::time_point> fps_period_start;
    // Earliest time the next capped frame may go on; unset until the cap is first applied.
    std::optional<Clock::time_point> cap_deadline;
    uint32_t display_lists = 0;
    std::optional<Clock::time_point> timing_first_use;
};

// The fields are plain values without a lock, so their users must not run at the same time.
TimingState& timing_state() {
    static TimingState s;
    return s;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The timing report speaks only while the game has settled, between 25 and 28 s after its first use.
bool in_timing_window(Clock::time_point now) {
    // Whichever of send_dl and update_screen asks first starts the clock, and both then share it.
    // Since they ask only while timing is switched on, the wait counts from that moment and not
    // from program start.
    TimingState& t = timing_state();
    if (!t.timing_first_use) {
        t.timing_first_use = now;
    }
    const double seconds = std::chrono::duration<double>(now - *t.timing_first_use).count();
    return seconds > 25.0 && seconds < 28.0;
}

// Sleeps until the stored deadline, then moves it on by one period. cap must be above zero because
// it is a divisor; a cap of 30 gives a period of 33,333,333 ns.
void frame_cap(int64_t cap) {
    TimingState& t = timing_state();
    const auto period = std::chrono::nanoseconds(1000000000 / cap);
    if (!t.cap_deadline) {
        t.cap_deadline = Clock::now();
    }
    std::this_thread::sleep_until(*t.cap_deadline);
    const Clock::time_point now = Clock::now();
    // Adding to the old deadline, not to the wake-up time, keeps small oversleeps from adding up.
    // The lower bound limits the backlog to one period: after a long stall the game does not rush
    // through all the frames it missed.
    t.cap_deadline = std::max(*t.cap_deadline + period, now - period);
}

void report_fps(Clock::time_point arrival) {
    TimingState& t = timing_state();
    t.fps_count++;
    if (!t.fps_period_start) {
        t.fps_period_start = arrival;
    }
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - *t.fps_period_start).count();
    // The rate divides by the time really elapsed, since a window closes on the first frame at or
    // after two seconds: 125 frames in 2.5 s print as 50.0.
    if (seconds >= 2.0) {
        std::printf("[fps] %.1f frames/s, last renderer time %.2f ms\n", t.fps_count / seconds,
                    milliseconds(now - arrival));
        std::fflush(stdout);
        t.fps_count = 0;
        t.fps_period_start = now;
    }
}

[[noreturn]] void unhandled(const char* what) {
    recomp::terminate_printf(1, recomp::FatalStream::standard_error, "Unhandled `%s` ?\n", what);
}

// Reads of the dump: a word past the readable bytes reads as zero.
uint32_t word_at(const uint8_t* rdram, uint64_t size, uint64_t offset) {
    uint32_t w = 0;
    if (offset + 4 <= size) {
        std::memcpy(&w, rdram + offset, 4);
    }
    return w;
}

// Keeps every program counter within the first 8 MiB and drops the segment number or address-space
// bits above it.
constexpr uint32_t dump_mask = 0x7FFFFF;

// Extracts width bits starting at bit shift. width must stay below 32, or the shift that builds
// the mask is undefined.
uint32_t bits(uint32_t w, int shift, int width) { return (w >> shift) & ((1u << width) - 1); }

void append(std::string& out, const char* fmt, auto... args) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, fmt, args...);
    // snprintf returns the length it wanted, not what it stored, and a negative value on error.
    // The clamp turns 120 into the 95 characters really in the buffer, and an error into an empty
    // line.
    out.append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
    out += '\n';
}

} // namespace

// Runtime numbers 0, 1, 2, 3 become renderer numbers 3, 0, 1, 2. Anything else gives -1, which the
// constructor takes as leaving the renderer's own default in place.
int32_t renderer_api_number(int32_t runtime_api) {
    static constexpr int32_t table[] = {3, 0, 1, 2};
    return runtime_api >= 0 && runtime_api < 4 ? table[runtime_api] : -1;
}

// The inverse of renderer_api_number, so the two tables must change together. An unknown number
// here comes from the renderer itself and ends the program.
int32_t runtime_api_number(int32_t renderer_api) {
    static constexpr int32_t table[] = {1, 2, 3, 0};
    if (renderer_api < 0 || renderer_api > 3) {
        unhandled("Tessera::UserConfiguration::GraphicsAPI");
    }
    return table[renderer_api];
}

// Writes only into user; the caller must have the renderer take it up. The graphics API is not set
// here, so a change to it through update_config does not reach the renderer.
void apply_graphics_config(UserConfiguration& user, const solstice::renderer::GraphicsConfig& c) {
    const int32_t downsampling = std::max(c.downsampling, 1);
    switch (c.resolution_mode) {
    case 0:
        user.resolution = UserConfiguration::Resolution::Manual;
        user.resolutionMultiplier = downsampling;
        user.downsampleMultiplier = downsampling;
        break;
    case 1:
        user.resolution = UserConfiguration::Resolution::Manual;
        // The render scale grows with the downsampling factor, so the size after downsampling
        // stays the same: a factor of 2 renders at 4 and divides by 2, leaving twice the base
        // size.
        user.resolutionMultiplier = 2.0 * downsampling;
        user.downsampleMultiplier = downsampling;
        break;
    default:
        // The scale follows the window here, so the configured downsampling is ignored.
        user.resolution = UserConfiguration::Resolution::WindowIntegerScale;
        user.downsampleMultiplier = 1;
        break;
    }
    switch (c.hud_ratio_mode) {
    case 1:
        user.extAspectRatio = UserConfiguration::AspectRatio::Manual;
        user.extAspectTarget = 16.0 / 9.0;
        break;
    case 2: user.extAspectRatio = UserConfiguration::AspectRatio::Expand; break;
    default: user.extAspectRatio = UserConfiguration::AspectRatio::Original; break;
    }
    // These casts have no range check: the configuration's numbers must match the renderer's
    // enumerations value for value.
    user.aspectRatio = static_cast<UserConfiguration::AspectRatio>(c.aspect_mode);
    user.antialiasing = static_cast<UserConfiguration::Antialiasing>(c.msaa_mode);
    user.refreshRate = static_cast<UserConfiguration::RefreshRate>(c.refresh_rate_mode);
    user.refreshRateTarget = c.manual_refresh_rate;
    static constexpr int32_t color_formats[] = {2, 1, 0, 3};
    const int32_t hp = c.high_precision_framebuffer;
    // Settings 0 and 2 swap places in the renderer's numbering; 1 and 3 keep theirs, and values
    // outside the table pass through unchanged.
    user.internalColorFormat =
        static_cast<UserConfiguration::InternalColorFormat>(hp >= 0 && hp < 4 ? color_formats[hp] : hp);
    user.displayBuffering = recomp::env::double_buffering() ? 0 : 1;
}

float resolution_scale(const UserConfiguration& user, uint32_t output_height) {
    switch (user.resolution) {
    case UserConfiguration::Resolution::Manual: return static_cast<float>(user.resolutionMultiplier);
    case UserConfiguration::Resolution::WindowIntegerScale:
        // Rounds up to whole multiples of 240 lines: 720 gives 3 and 1080 gives 5. A height of
        // zero, as when no swap chain height is known, gives 1.
        return output_height == 0 ? 1.0f : static_cast<float>(std::max(1u, (output_height + 239) / 240));
    default: return 1.0f;
    }
}

// Walks the list as the game's commands would run, following calls and segment changes, and prints
// only the drawing-related ones. The step limit ends the walk even when a list loops back on
// itself.
std::string dump_display_list(const uint8_t* rdram, uint64_t rdram_size, uint32_t data_ptr) {
    std::string out;
    uint32_t segments[16] = {};
    std::vector<uint32_t> stack;
    uint32_t pc = data_ptr & dump_mask;
    for (uint32_t step = 0; step < dump_command_limit; step++) {
        const uint32_t w0 = word_at(rdram, rdram_size, pc);
        const uint32_t w1 = word_at(rdram, rdram_size, uint64_t{pc} + 4);
        uint32_t next = (pc + 8) & dump_mask;
        switch (w0 >> 24) {
        case 0xDB:
            if (bits(w0, 16, 8) == 6) {
                // The low bits of w0 hold a byte offset into the segment table, four bytes per
                // entry: 0x18 selects segment 6.
                segments[(w0 & 0x3C) / 4] = w1 & 0x00FFFFFF;
            }
            break;
        case 0xDE: {
            const bool branch = (w0 & 0x10000) != 0;
            append(out, "DL   %08X%s", w1, branch ? " (branch)" : "");
            if (!branch && stack.size() < 32) {
                stack.push_back(next);
            }
            // Resolves a segmented address. With segment 6 at 0x200000, 0x06001000 becomes
            // 0x06201000, and the mask removes the segment number to leave 0x201000. The printed
            // address is the unresolved one.
            next = (w1 + segments[(w1 >> 24) & 0xF]) & dump_mask;
            break;
        }
        case 0xDF:
            if (stack.empty()) {
                // An end command with no caller left finishes the whole list.
                return out;
            }
            next = stack.back();
            stack.pop_back();
            break;
        case 0xE4:
        case 0xE5:
            // Coordinates carry two fraction bits, so a raw 1280 prints as 320.0. The upper-left
            // corner is in w1 and the lower-right in w0.
            append(out, "TRCT (%.1f,%.1f)-(%.1f,%.1f)", bits(w1, 12, 12) / 4.0, bits(w1, 0, 12) / 4.0,
                   bits(w0, 12, 12) / 4.0, bits(w0, 0, 12) / 4.0);
            // The rectangle's texture coordinates and steps fill the next 16 bytes; without the
            // longer skip they would be read as commands.
            next = (pc + 24) & dump_mask;
            break;
        case 0xED:
            // Shifting by 14 instead of 12 drops the two fraction bits, leaving whole pixels.
            append(out, "SCIS (%u,%u)-(%u,%u)", bits(w0, 14, 10), bits(w0, 2, 10), bits(w1, 14, 10), bits(w1, 2, 10));
            break;
        case 0xF6:
            append(out, "FILL (%u,%u)-(%u,%u)", bits(w1, 14, 10), bits(w1, 2, 10), bits(w0, 14, 10), bits(w0, 2, 10));
            break;
        case 0xF7: append(out, "FCOL %08X", w1); break;
        case 0xFD: append(out, "TIMG %08X @%08X", w1, pc); break;
        // The width is stored less one, so 319 prints as 320.
        case 0xFF: append(out, "CIMG fmt %X width %u addr %08X", bits(w0, 19, 5), (w0 & 0xFFF) + 1, w1); break;
        default: break;
        }
        pc = next;
    }
    return out;
}

void dump_display_list_on_request(const std::filesystem::path& trigger, const uint8_t* rdram, uint64_t rdram_size,
                                  uint32_t data_ptr) {
    std::error_code ec;
    // Removing the trigger first makes each one produce a single dump. If it cannot be removed
    // nothing is written, since otherwise every display list would dump again.
    if (!std::filesystem::exists(trigger, ec) || !std::filesystem::remove(trigger, ec)) {
        return;
    }
    std::filesystem::path target = trigger;
    target += ".txt";
    const FileWriteResult written = write_file_atomic(target, dump_display_list(rdram, rdram_size, data_ptr));
    if (!written.ok) {
        std::fprintf(stderr, "[debug] Could not write the display-list dump %s: %s\n", target.c_str(),
                     written.error.c_str());
    }
}

TesseraContext::TesseraContext(uint8_t* rdram, solstice::WindowHandle window, bool developer_mode,
                               const solstice::renderer::GraphicsConfig& config, const solstice::ViRegisters* vi)
    : rdram_(rdram) {
    Tessera::ConsoleBindings b;
    // The bindings hold pointers into this object and into the runtime's memory and VI registers,
    // so neither may move or go away while the application uses them.
    b.window = static_cast<SDL_Window*>(window);
    b.headerBlock = header_.data();
    b.rdram = rdram;
    b.rdramSize = recomp::rdram_rw_size;
    b.dataMemory = dmem_.data();
    b.instructionMemory = imem_.data();
    for (size_t i = 0; i < registers_.size(); i++) {
        b.registers[i] = &registers_[i];
    }
    // The order is the register order the renderer indexes by, so entries must not be rearranged.
    // vi must not be null.
    const uint32_t* vi_words[] = {&vi->status, &vi->origin,  &vi->width,   &vi->v_intr,  &vi->v_current,
                                  &vi->burst,  &vi->v_sync,  &vi->h_sync,  &vi->leap,    &vi->h_start,
                                  &vi->v_start, &vi->v_burst, &vi->x_scale, &vi->y_scale};
    std::copy(std::begin(vi_words), std::end(vi_words), b.viRegisters.begin());
    // The renderer's interrupts reach the game through the OS layer's events, not this register.
    b.checkInterrupts = [] {};

    Tessera::StartupOptions options;
    options.applicationName = "tessera";
    options.findUserDataPath = true;
    // The host hands the renderer its settings; the renderer's own file is neither read nor written.
    options.persistConfiguration = false;
    app_ = std::make_unique<Tessera::Application>(b, options);

    // The settings go in before setup, so that the device is created with them.
    apply_graphics_config(app_->userConfig, config);
    app_->userConfig.developerMode = developer_mode;
    app_->enhancementConfig.forceBranch = true;
    app_->enhancementConfig.scaleLOD = true;
    if (const int32_t api = renderer_api_number(config.graphics_api); api >= 0) {
        app_->userConfig.graphicsAPI = static_cast<UserConfiguration::GraphicsAPI>(api);
    }

    const auto result = static_cast<int32_t>(app_->setup(0));
    if (result < 0 || result > 4) {
        unhandled("Tessera::Application::SetupResult");
    }
    setup_result_ = result;
    // Read before the application is released below, so the chosen API stays available even after
    // a failed setup.
    chosen_api_ = runtime_api_number(static_cast<int32_t>(app_->chosenAPI));
    if (result != 0) {
        // Zero is success. For the other results the stored code remains for get_setup_result, and
        // the null pointer makes valid() return false.
        app_.reset();
        return;
    }
    if (const recomp::env::PresentMode mode = recomp::env::present_mode(); mode != recomp::env::PresentMode::renderer_default) {
        using Mode = Tessera::EnhancementConfiguration::PresentationMode;
        app_->enhancementConfig.presentationMode = mode == recomp::env::PresentMode::early  ? Mode::PresentEarly
                                                   : mode == recomp::env::PresentMode::skip ? Mode::SkipBuffering
                                                                                            : Mode::Console;
        app_->updateEnhancementConfig();
    }
    app_->setFullscreen(config.window_mode == 1);
}

TesseraContext::~TesseraContext() = default;

bool TesseraContext::valid() { return app_ != nullptr; }

int32_t TesseraContext::get_setup_result() { return setup_result_; }

int32_t TesseraContext::get_chosen_api() { return chosen_api_; }

// Needs a context that is valid(). Returns false without touching the renderer when nothing
// differs; otherwise it applies everything, but switches the window mode and rebuilds
// multisampling only when those settings changed.
bool TesseraContext::update_config(const solstice::renderer::GraphicsConfig& old_config,
                                   const solstice::renderer::GraphicsConfig& new_config) {
    if (old_config == new_config) {
        return false;
    }
    if (old_config.window_mode != new_config.window_mode) {
        app_->setFullscreen(new_config.window_mode == 1);
    }
    apply_graphics_config(app_->userConfig, new_config);
    app_->updateUserConfig(true);
    if (old_config.msaa_mode != new_config.msaa_mode) {
        app_->updateMultisampling();
    }
    return true;
}

// Replaces any presentation mode the constructor took from the environment. Needs a valid()
// context.
void TesseraContext::enable_instant_present() {
    app_->enhancementConfig.presentationMode = Tessera::EnhancementConfiguration::PresentationMode::PresentEarly;
    app_->updateEnhancementConfig();
}

void TesseraContext::send_dl(const solstice::OSTask* task) {
    if (const std::optional<std::string> trigger = recomp::env::dl_dump(); trigger && !trigger->empty()) {
        dump_display_list_on_request(*trigger, rdram_, recomp::rdram_rw_size, task->data_ptr);
    }
    TimingState& t = timing_state();
    // Taken before the cap and the delay, so the arrival time is the game's own, while the
    // duration in the timing line includes both waits.
    const Clock::time_point arrival = Clock::now();
    if (recomp::env::fps_report()) {
        report_fps(arrival);
    }
    // The cap applies only while the overlay tracker reports gating code loaded; elsewhere lists
    // pass at full speed.
    if (const int64_t cap = recomp::env::max_fps(); cap > 0 && overlay_tracker().gating_loaded()) {
        frame_cap(cap);
    }
    if (const int64_t delay = recomp::env::dl_delay_ms(); delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    t.display_lists++;
    // Prints for lists 1, 61, 121 and so on, so the very first list is reported.
    if (recomp::env::debug() && t.display_lists % 60 == 1) {
        std::printf("[gfx] display list #%u (ucode %08X)\n", t.display_lists, task->ucode);
        std::fflush(stdout);
    }

    app_->state->rsp->reset();
    // The masks turn the task's virtual addresses into offsets in memory: 0x80123400 becomes
    // 0x00123400. The RSP state is reset first so that nothing carries over from the previous
    // list.
    app_->interpreter->selectMicrocode(task->ucode & 0x3FFFFFF, task->ucode_data & 0x3FFFFFF, true);
    app_->processDisplayList(rdram_, task->data_ptr & 0x3FFFFFF, 0, true);

    if (recomp::env::timing()) {
        const Clock::time_point now = Clock::now();
        if (in_timing_window(now)) {
            std::printf("[timing] DL arrives +%.2f ms after VI, Tessera took %.2f ms\n",
                        milliseconds(arrival - t.last_screen_update), milliseconds(now - arrival));
            std::fflush(stdout);
        }
    }
}

void TesseraContext::send_dummy_workload(uint32_t) {}

void TesseraContext::update_screen() {
    const Clock::time_point start = Clock::now();
    app_->updateScreen();
    if (recomp::env::timing()) {
        const Clock::time_point now = Clock::now();
        if (in_timing_window(now)) {
            std::printf("[timing] VI: screen update took %.2f ms\n", milliseconds(now - start));
            std::fflush(stdout);
        }
    }
    // Stores the time the update began, not when it ended, so send_dl's arrival offset includes
    // the update itself.
    timing_state().last_screen_update = start;
}

void TesseraContext::shutdown() {
    // After a failed setup there is no application to end. The object itself is kept until the
    // context is destroyed.
    if (app_) {
        app_->end();
    }
}

// Zero means the rate is not known, because there is no application or it has no shared resources.
uint32_t TesseraContext::get_display_framerate() {
    return app_ && app_->sharedResources ? app_->sharedResources->displayRefreshRate.load() : 0;
}

// Without shared resources the height counts as zero, which gives 1 in window-scaled mode; a
// manual multiplier does not depend on the height.
float TesseraContext::get_resolution_scale() {
    const uint32_t height = app_ && app_->sharedResources ? app_->sharedResources->swapChainHeight.load() : 0;
    return app_ ? resolution_scale(app_->userConfig, height) : 1.0f;
}

// Returns a context even when the renderer's setup failed, so the caller must ask valid() and can
// read the reason from get_setup_result.
std::unique_ptr<solstice::renderer::RendererContext> create_tessera_context(uint8_t* rdram,
                                                                            solstice::WindowHandle window,
                                                                            bool developer_mode) {
    return std::make_unique<TesseraContext>(rdram, window, developer_mode, solstice::get_graphics_config(),
                                            solstice::get_vi_registers());
}

} // namespace vlm::renderer
