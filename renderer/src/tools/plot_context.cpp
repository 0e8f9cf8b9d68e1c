/*
 * Keeps one process-wide current plot context: createContext makes its new context current, and
 * destroying that one clears the pointer.
 */
#include "tessera/tools/plot_context.hpp"

#include <imgui.h>

namespace Tessera::plot {
namespace {

Context* g_current = nullptr;

} // namespace

Context* createContext() {
    g_current = new Context{ImGui::GetCurrentContext()};
    return g_current;
}

void destroyContext(Context* context) {
    if (context == g_current) g_current = nullptr;
    delete context;
}

Context* currentContext() { return g_current; }

} // namespace Tessera::plot
