#pragma once
// Helpers shared by the library's sources that act on a named context.

#include <gizmo/context.hpp>

#include <cassert>

namespace Gizmo::detail {

inline constexpr std::uint32_t verticesPerPrimitive[3] = {3, 2, 1};

inline VertexList& listOf(Context& ctx, std::uint32_t set, std::uint32_t layer, ListKind kind) {
    return *ctx.primitiveLists[set][3 * layer + std::uint32_t(kind)];
}

void layerPushOn(Context& ctx, HashId id);
void layerPopOn(Context& ctx);
std::int32_t layerFindIn(const Context& ctx, HashId id);

// Distance from the camera that turns pixels into world sizes: 1 for an orthographic view.
float viewDistance(const Context& ctx, Vec3 position);

template <typename T, std::size_t A>
void popAboveBottom(Array<T, A>& stack) {
    assert(stack.size() > 1 && "popping a stack's bottom entry");
    stack.pop_back();
}

}  // namespace Gizmo::detail
