// The plotting layer's context. No plotting library is packaged for this system and nothing draws
// a plot yet, so this is the least of one: a context bound to the Dear ImGui context it was made
// under, which the inspector layer creates after that context and destroys before it, so that plot
// widgets added later find it in place.
#pragma once

struct ImGuiContext;

namespace Tessera::plot {

struct Context {
    ImGuiContext* imgui = nullptr;
};

// Creates a context bound to the current Dear ImGui context and makes it current.
Context* createContext();
// Destroys the context; when it was current, none is current afterwards.
void destroyContext(Context* context);
Context* currentContext();

} // namespace Tessera::plot
