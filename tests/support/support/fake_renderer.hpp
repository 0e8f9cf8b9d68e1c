#pragma once
// A renderer that accepts everything and draws nothing, for starts of the runtime in tests
// (this build has no renderer of its own yet).
#include <cstdint>
#include <memory>

#include "solstice/callbacks.hpp"
#include "solstice/renderer.hpp"

namespace support {

std::unique_ptr<solstice::renderer::RendererContext> create_fake_renderer(uint8_t* rdram, solstice::WindowHandle window,
                                                                          bool developer_mode);

} // namespace support
