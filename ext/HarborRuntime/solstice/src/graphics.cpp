#include "solstice/graphics.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "solstice/messages.hpp"
#include "solstice/run_state.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

template <class... F>
struct Visitor : F... {
    using F::operator()...;
};
template <class... F>
Visitor(F...) -> Visitor<F...>;

std::unique_ptr<renderer::RendererContext> create_render_context(uint8_t* rdram, WindowHandle window,
                                                                 bool developer_mode) {
    auto factory = callbacks().renderer.create_render_context;
    if (factory == nullptr) {
        recomp::show_error(missing_render_factory_message);
        recomp::fatal_exit("solstice/src/graphics.cpp", __LINE__, "create_render_context", 1);
    }
    return factory(rdram, window, developer_mode);
}

bool early_dp(State& s) {
    std::call_once(s.early_dp_once, [&s] {
        const char* v = std::getenv("VLM_EARLY_DP");
        s.early_dp = v != nullptr && std::strcmp(v, "1") == 0;
    });
    return s.early_dp;
}

void trigger_deferred(State& s, uint32_t display_list, uint32_t stage) {
    std::lock_guard lock(s.deferred_mutex);
    std::erase_if(s.deferred, [&](const DeferredMessage& d) {
        if (d.display_list != display_list || d.stage != stage) {
            return false;
        }
        post_os_message(d.queue, d.message, false, MessageKind::sp);
        return true;
    });
}

void run_graphics_task(State& s, renderer::RendererContext& ctx, const OSTask& task) {
    post_event(s, s.sp_event, MessageKind::sp);
    trigger_deferred(s, task.data_ptr, 0);
    bool early = early_dp(s);
    if (early) {
        post_event(s, s.dp_event, MessageKind::dp);
    }
    ctx.send_dl(&task);
    if (!early) {
        post_event(s, s.dp_event, MessageKind::dp);
    }
    trigger_deferred(s, task.data_ptr, 1);
    trigger_deferred(s, task.data_ptr, 2);
}

void gfx_thread_body(State& s, uint8_t* rdram, WindowHandle window) {
    name_thread("Gfx Thread");
    renderer::GraphicsConfig current = get_graphics_config();
    std::unique_ptr<renderer::RendererContext> ctx = create_render_context(rdram, window, current.developer_mode);
    s.chosen_api.store(ctx->get_chosen_api());
    if (!ctx->valid()) {
        s.setup_result.store(ctx->get_setup_result());
        s.gfx_ready.signal();
        return;
    }
    if (auto init = callbacks().events.gfx_init_callback) {
        init();
    }
    if (auto init = callbacks().rsp.rsp_init) {
        init();
    }
    s.gfx_ready.signal();

    while (!stopping(s)) {
        GfxAction action;
        if (!spin_until([&] { return s.gfx_actions.try_dequeue(action); }) &&
            !s.gfx_actions.wait_dequeue_timed(action, 1000)) {
            continue;
        }
        std::visit(Visitor{
                       [&](const SpTaskAction& a) { run_graphics_task(s, *ctx, a.task); },
                       [&](const ScreenUpdateAction& a) {
                           s.renderer_vi_registers = a.registers;
                           ctx->update_screen();
                           s.display_framerate.store(ctx->get_display_framerate());
                           s.resolution_scale.store(ctx->get_resolution_scale());
                       },
                       [&](const UpdateConfigAction&) {
                           renderer::GraphicsConfig changed = get_graphics_config();
                           if (ctx->update_config(current, changed)) {
                               current = changed;
                           }
                       },
                       [&](const DummyWorkloadAction& a) { ctx->send_dummy_workload(a.framebuffer); },
                   },
                   action);
        work_ends(s);
    }
    s.graphics_shutdown.wait();
    ctx->shutdown();
}

// Runs one task that is not a graphics task through the microcode runner and sends its end (the
// SP event); false when the program ends on it. Only one runs at a time, on the data memory the
// runner keeps between tasks.
bool run_sp_task(State& s, uint8_t* rdram, const OSTask* task) {
    std::lock_guard lock(s.sp_task_mutex);
    auto run = callbacks().rsp.run_rsp_task;
    bool ran = false;
    // A task's microcode runs game data: what it throws ends the program as on a game thread.
    try {
        ran = run != nullptr && run(rdram, s.sp_dmem, task);
    } catch (const std::exception& e) {
        end_on_exception(s, e);
        return false;
    }
    if (!ran) {
        std::fprintf(stderr, "Failed to execute task type: %u\n", task->type);
        recomp::fatal_exit("solstice/src/graphics.cpp", __LINE__, "task_thread_func", 1);
    }
    post_event(s, s.sp_event, MessageKind::sp);
    work_ends(s);
    return true;
}

void sp_task_thread_body(State& s, uint8_t* rdram) {
    name_thread("SP Task Thread");
    const OnSharedCore on_core(s, OnWake::interrupts);
    s.sp_ready.signal();
    for (;;) {
        const OSTask* task = nullptr;
        if (!spin_until([&] { return s.sp_tasks.try_dequeue(task); })) {
            s.sp_tasks.wait_dequeue(task);
        }
        if (task == nullptr || !run_sp_task(s, rdram, task)) {
            return;
        }
        s.sp_tasks_handed.fetch_sub(1);
    }
}

std::string setup_error_message(int32_t result) {
    static const std::string update_hint = "\nPlease make sure your GPU drivers and your OS are up to date.";
    std::string api = get_graphics_api_name(state().chosen_api.load());
    switch (result) {
    case renderer::setup_dynamic_libraries_not_found:
        return "Failed to load dynamic libraries. Make sure the DLLs are next to the recomp executable.";
    case renderer::setup_invalid_graphics_api:
        return api + " is not supported on this platform. Please select a different graphics API.";
    case renderer::setup_graphics_api_not_found:
        return "Unable to initialize " + api + "." + update_hint;
    case renderer::setup_graphics_device_not_found:
        return "Unable to find compatible graphics device." + update_hint;
    default:
        return "Unknown renderer set-up result " + std::to_string(result) + ".";
    }
}

} // namespace

void start_event_threads(State& s, uint8_t* rdram, WindowHandle window) {
    s.rdram = rdram;
    if (callbacks().renderer.create_render_context == nullptr) {
        // Checked here as well so that nothing is started without a renderer.
        create_render_context(rdram, window, false);
    }
    s.gfx_thread = std::thread(gfx_thread_body, std::ref(s), rdram, window);
    s.sp_thread = std::thread(sp_task_thread_body, std::ref(s), rdram);
    s.gfx_ready.wait();
    s.sp_ready.wait();
    if (int32_t result = s.setup_result.load(); result != renderer::setup_success) {
        recomp::show_error("An error has been encountered on startup: " + setup_error_message(result));
        std::fputs("Failed to initialize the renderer\n", stderr);
        recomp::fatal_exit("solstice/src/graphics.cpp", __LINE__, "start_event_threads", 1);
    }
    start_vi_thread(s);
}

void join_event_threads(State& s) {
    if (s.gfx_thread.joinable()) {
        s.gfx_thread.join();
    }
    if (s.vi_thread.joinable()) {
        s.vi_thread.join();
    }
    if (s.sp_thread.joinable()) {
        s.sp_tasks.enqueue(nullptr);
        s.sp_thread.join();
    }
}

} // namespace detail

using namespace detail;

void osSpTaskStartGo(uint8_t* rdram, uint32_t task) {
    State& s = state();
    require_record("osSpTaskStartGo", task, sizeof(OSTask));
    const auto* record = reinterpret_cast<const OSTask*>(rdram + recomp::host_offset(task));
    work_begins(s);
    if (record->type == task_type_graphics) {
        s.gfx_actions.enqueue(SpTaskAction{*record});
    } else if (on_shared_core() && s.sp_tasks_handed.load() == 0) {
        // The SP Task Thread shares the caller's core: handed the task, it takes the core from
        // the caller, runs the task, sends its end and sleeps again, two switches for what the
        // caller does here in the same order. (A task handed to the thread earlier, by a host
        // thread off the core, ends first.)
        run_sp_task(s, rdram, record);
    } else {
        s.sp_tasks_handed.fetch_add(1);
        s.sp_tasks.enqueue(record);
    }
}

std::string get_graphics_api_name(int32_t api) {
    if (auto name = callbacks().renderer.get_graphics_api_name) {
        return name(api);
    }
    static const char* const names[] = {"Auto", "D3D12", "Vulkan", "Metal"};
    return api >= 0 && api < 4 ? names[api] : "[Unknown graphics API]";
}

void set_graphics_config(const renderer::GraphicsConfig& config) {
    if (State* s = active_state()) {
        s->graphics.set(config);
        graphics_config_changed();
    }
}

void graphics_config_changed() {
    if (State* s = active_state()) {
        work_begins(*s);
        s->gfx_actions.enqueue(UpdateConfigAction{});
    }
}

renderer::GraphicsConfig get_graphics_config() {
    State* s = active_state();
    return s != nullptr ? s->graphics.get() : renderer::GraphicsConfig{};
}

uint32_t get_display_framerate() {
    State* s = active_state();
    return s != nullptr ? s->display_framerate.load() : 60;
}

float get_resolution_scale() {
    State* s = active_state();
    return s != nullptr ? s->resolution_scale.load() : 1.0f;
}

uint32_t get_target_framerate(uint32_t original) {
    renderer::GraphicsConfig config = get_graphics_config();
    switch (config.refresh_rate_mode) {
    case 1: return get_display_framerate();
    case 2: return static_cast<uint32_t>(config.manual_refresh_rate);
    default: return original;
    }
}

const ViRegisters* get_vi_registers() { return &state().renderer_vi_registers; }

void add_deferred_message(uint32_t mq, uint32_t msg, uint32_t display_list, uint32_t stage) {
    State& s = state();
    std::lock_guard lock(s.deferred_mutex);
    s.deferred.push_back(DeferredMessage{mq, msg, display_list, stage});
}

size_t pending_deferred_messages() {
    State& s = state();
    std::lock_guard lock(s.deferred_mutex);
    return s.deferred.size();
}

} // namespace solstice
