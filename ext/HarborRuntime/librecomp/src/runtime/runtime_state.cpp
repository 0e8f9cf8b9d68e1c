/*
 * Holds the one Runtime object, built on first use, and stores a new graphics configuration in it
 * before announcing the change to solstice.
 */
#include "runtime_state.hpp"

#include "librecomp/runtime.hpp"
#include "solstice/graphics.hpp"

namespace recomp {

Runtime& runtime_state() {
    static Runtime runtime;
    return runtime;
}

void set_graphics_config(const solstice::renderer::GraphicsConfig& config) {
    runtime_state().graphics.set(config);
    solstice::graphics_config_changed();
}

solstice::renderer::GraphicsConfig graphics_config() { return runtime_state().graphics.get(); }

} // namespace recomp
