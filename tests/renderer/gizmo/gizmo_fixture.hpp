#pragma once
// A fresh gizmo context made current for the length of one test.

#include <gizmo/gizmo.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace gizmo_test {

class GizmoTest : public ::testing::Test {
protected:
    GizmoTest() : saved_(Gizmo::activeContext) { Gizmo::activeContext = &ctx; }
    ~GizmoTest() override { Gizmo::activeContext = saved_; }

    // The vertices of one list of layer 0 (or the given layer index).
    std::vector<Gizmo::Vertex> listed(std::uint32_t set, Gizmo::ListKind kind, std::uint32_t layer = 0) const {
        const Gizmo::VertexList& list = *ctx.primitiveLists[set][3 * layer + std::uint32_t(kind)];
        return {list.begin(), list.end()};
    }

    Gizmo::Context ctx;

private:
    Gizmo::Context* saved_;
};

inline Gizmo::Vec3 positionOf(const Gizmo::Vertex& v) { return {v.x, v.y, v.z}; }

}  // namespace gizmo_test
