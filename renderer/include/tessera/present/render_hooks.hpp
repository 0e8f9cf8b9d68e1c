// Callbacks through which the program hosting the renderer takes part in its use of the GPU: when
// the device is ready, on every presented frame (after the video image is drawn) and at shutdown.
// Set once before the renderer starts; an empty slot is skipped.
#pragma once

#include "strata/rhi.hpp"

#include <functional>

namespace Tessera {

using RenderHookInit = std::function<void(strata::RenderInterface*, strata::RenderDevice*)>;
using RenderHookDraw = std::function<void(strata::RenderCommandList*, strata::RenderFramebuffer*)>;
using RenderHookDeinit = std::function<void()>;

void setRenderHooks(RenderHookInit init, RenderHookDraw draw, RenderHookDeinit deinit);
const RenderHookInit& getRenderHookInit();
const RenderHookDraw& getRenderHookDraw();
const RenderHookDeinit& getRenderHookDeinit();

} // namespace Tessera
