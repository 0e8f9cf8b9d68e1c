#pragma once
// The OS layer's renderer context over the renderer's application: it describes the console to the
// renderer, turns the runtime's graphics settings into the renderer's user configuration, and
// wraps each graphics task with the program's display-list diagnostics and frame pacing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "solstice/callbacks.hpp"
#include "solstice/renderer.hpp"
#include "tessera/config/configuration.hpp"

namespace Tessera {
class Application;
}

namespace vlm::renderer {

// The graphics-API numbers of the runtime (0 automatic, 1 D3D12, 2 Vulkan, 3 Metal) and of the
// renderer's configuration (0 D3D12, 1 Vulkan, 2 Metal, 3 automatic). The renderer's number of an
// unknown runtime value is -1; an unknown renderer value ends the program.
int32_t renderer_api_number(int32_t runtime_api);
int32_t runtime_api_number(int32_t renderer_api);

// The settings the runtime's graphics configuration decides; "VLM_BUFFERING" is read at every call.
void apply_graphics_config(Tessera::UserConfiguration& user, const solstice::renderer::GraphicsConfig& config);

// The scale the game's HUD is drawn at: the manual multiplier, or in window-integer-scale mode the
// whole number of 240-line pictures the output height holds (rounded up).
float resolution_scale(const Tessera::UserConfiguration& user, uint32_t output_height);

// The display list at `data_ptr` as text, one line per command of interest, following calls and
// branches through the segment table. Offsets are kept in the first 8 MiB and the walk stops after
// 200000 commands, so a list that calls itself ends. `rdram_size` bytes from `rdram` are readable.
std::string dump_display_list(const uint8_t* rdram, uint64_t rdram_size, uint32_t data_ptr);
inline constexpr uint32_t dump_command_limit = 200000;

// When a file exists at `trigger`, removes it and writes the dump to `trigger` + ".txt".
void dump_display_list_on_request(const std::filesystem::path& trigger, const uint8_t* rdram, uint64_t rdram_size,
                                  uint32_t data_ptr);

class TesseraContext final : public solstice::renderer::RendererContext {
public:
    // `config` is the session's graphics configuration and `vi` the VI register snapshot the OS
    // layer publishes; both are what the factory below passes.
    TesseraContext(uint8_t* rdram, solstice::WindowHandle window, bool developer_mode,
                   const solstice::renderer::GraphicsConfig& config, const solstice::ViRegisters* vi);
    ~TesseraContext() override;

    bool valid() override;
    int32_t get_setup_result() override;
    int32_t get_chosen_api() override;
    bool update_config(const solstice::renderer::GraphicsConfig& old_config,
                       const solstice::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override;
    void send_dl(const solstice::OSTask* task) override;
    void send_dummy_workload(uint32_t framebuffer) override;
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() override;
    float get_resolution_scale() override;

    // Null when set-up failed.
    Tessera::Application* application() { return app_.get(); }

private:
    // Blocks and registers of the console that only the renderer reads, owned here.
    std::array<uint8_t, 64> header_{};
    std::array<uint8_t, 4096> dmem_{};
    std::array<uint8_t, 4096> imem_{};
    std::array<uint32_t, 9> registers_{};
    uint8_t* rdram_;
    int32_t setup_result_ = 0;
    int32_t chosen_api_ = 0;
    std::unique_ptr<Tessera::Application> app_;
};

std::unique_ptr<solstice::renderer::RendererContext> create_tessera_context(uint8_t* rdram,
                                                                            solstice::WindowHandle window,
                                                                            bool developer_mode);

} // namespace vlm::renderer
