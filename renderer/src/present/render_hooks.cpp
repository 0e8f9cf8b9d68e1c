/*
 * Keeps one process-wide set of three render callbacks. setRenderHooks replaces the set, and the
 * getters return references into it, so they see later changes.
 */
#include "tessera/present/render_hooks.hpp"

#include <utility>

namespace Tessera {

namespace {

struct RenderHooks {
    RenderHookInit init;
    RenderHookDraw draw;
    RenderHookDeinit deinit;
};

RenderHooks& hooks() {
    // Built on first use, so static initializers elsewhere can call in early.
    static RenderHooks slots;
    return slots;
}

} // namespace

void setRenderHooks(RenderHookInit init, RenderHookDraw draw, RenderHookDeinit deinit) {
    hooks() = {std::move(init), std::move(draw), std::move(deinit)};
}

const RenderHookInit& getRenderHookInit() { return hooks().init; }
const RenderHookDraw& getRenderHookDraw() { return hooks().draw; }
const RenderHookDeinit& getRenderHookDeinit() { return hooks().deinit; }

} // namespace Tessera
