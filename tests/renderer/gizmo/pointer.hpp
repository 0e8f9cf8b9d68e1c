#pragma once
// A scripted pointer: a camera turns a cursor position in pixels into the frame's pick ray and
// view inputs, and each frame runs the gizmo calls between beginFrame and finishFrame.

#include "gizmo_fixture.hpp"

#include <cmath>

namespace gizmo_test {

struct Camera {
    Gizmo::Vec3 position{0, 0, 10};
    Gizmo::Vec3 target{0, 0, 0};
    Gizmo::Vec3 up{0, 1, 0};
    float fovY = 1.0f;
    bool orthographic = false;
    float orthographicHeight = 10;
    Gizmo::Vec2 viewport{800, 600};

    Gizmo::Vec3 forward() const { return Gizmo::normalize(target - position); }
    Gizmo::Vec3 right() const { return Gizmo::normalize(Gizmo::cross(forward(), up)); }
    Gizmo::Vec3 trueUp() const { return Gizmo::cross(right(), forward()); }
    float aspect() const { return viewport.x / viewport.y; }
    float halfHeight() const { return orthographic ? orthographicHeight / 2 : std::tan(fovY / 2); }

    // Cursor pixels (x right, y down) to the normalised (-1..1, -1..1) screen position.
    Gizmo::Vec2 screen(Gizmo::Vec2 pixel) const {
        return {pixel.x / viewport.x * 2 - 1, 1 - pixel.y / viewport.y * 2};
    }

    Gizmo::Ray ray(Gizmo::Vec2 pixel) const {
        Gizmo::Vec2 s = screen(pixel);
        Gizmo::Vec3 across = right() * (s.x * halfHeight() * aspect()) + trueUp() * (s.y * halfHeight());
        if (orthographic) return Gizmo::Ray(position + across, forward());
        return Gizmo::Ray(position, Gizmo::normalize(forward() + across));
    }

    Gizmo::Vec2 pixelOf(Gizmo::Vec3 world) const {
        Gizmo::Vec3 d = world - position;
        float depth = orthographic ? 1.0f : Gizmo::dot(d, forward());
        float sx = Gizmo::dot(d, right()) / depth / (halfHeight() * aspect());
        float sy = Gizmo::dot(d, trueUp()) / depth / halfHeight();
        return {(sx + 1) / 2 * viewport.x, (1 - sy) / 2 * viewport.y};
    }

    void apply(Gizmo::FrameInputs& in, Gizmo::Vec2 cursor) const {
        Gizmo::Ray r = ray(cursor);
        in.pickRayOrigin = r.origin;
        in.pickRayDirection = r.direction;
        in.cameraPosition = position;
        in.cameraForward = forward();
        in.viewportPixels = viewport;
        in.upVector = {0, 1, 0};
        in.orthographic = orthographic;
        in.heightAtUnitDistance = 2 * halfHeight();
    }
};

class PointerTest : public GizmoTest {
protected:
    Camera camera;

    // One frame with the cursor over a world point.
    template <typename Run>
    auto frameAt(Gizmo::Vec3 aim, bool grab, Run&& run, bool extraKey = false,
                 Gizmo::InputKey key = Gizmo::InputKey::PickRotation) {
        return frameAtPixel(camera.pixelOf(aim), grab, run, extraKey, key);
    }

    template <typename Run>
    auto frameAtPixel(Gizmo::Vec2 cursor, bool grab, Run&& run, bool extraKey = false,
                      Gizmo::InputKey key = Gizmo::InputKey::PickRotation) {
        camera.apply(ctx.inputs, cursor);
        for (bool& held : ctx.inputs.keysHeld) held = false;
        ctx.inputs.keysHeld[std::size_t(Gizmo::InputKey::Grab)] = grab;
        if (extraKey) ctx.inputs.keysHeld[std::size_t(key)] = true;
        Gizmo::beginFrame();
        auto result = run();
        Gizmo::finishFrame();
        return result;
    }

    // Handle ids of a gizmo, made the way the gizmo makes them.
    static Gizmo::HashId handleId(Gizmo::HashId gizmo, const char* name) {
        Gizmo::idPush(gizmo);
        Gizmo::HashId id = Gizmo::hashId(name);
        Gizmo::idPop();
        return id;
    }

    // World height of a gizmo at p: 64 pixels there.
    float gizmoHeight(Gizmo::Vec3 p) {
        camera.apply(ctx.inputs, {0, 0});
        return Gizmo::worldSizeForPixels(p, ctx.handleLengthPixels);
    }
};

}  // namespace gizmo_test
