/*
 * Supplies a renderer context that reports successful setup and accepts every call without
 * drawing, so code that needs a renderer can run without a window or graphics device. It answers
 * with fixed values, such as 60 frames per second and a scale of 1.0, and the factory ignores its
 * arguments.
 */
#include "support/fake_renderer.hpp"

namespace support {
namespace {

class FakeRenderer final : public solstice::renderer::RendererContext {
public:
    bool valid() override { return true; }
    int32_t get_setup_result() override { return solstice::renderer::setup_success; }
    int32_t get_chosen_api() override { return 2; }
    bool update_config(const solstice::renderer::GraphicsConfig&, const solstice::renderer::GraphicsConfig&) override {
        return true;
    }
    void enable_instant_present() override {}
    void send_dl(const solstice::OSTask*) override {}
    void send_dummy_workload(uint32_t) override {}
    void update_screen() override {}
    void shutdown() override {}
    uint32_t get_display_framerate() override { return 60; }
    float get_resolution_scale() override { return 1.0f; }
};

} // namespace

std::unique_ptr<solstice::renderer::RendererContext> create_fake_renderer(uint8_t*, solstice::WindowHandle, bool) {
    return std::make_unique<FakeRenderer>();
}

} // namespace support
