/*
 * Moves the debugger's free camera with the middle mouse button and sets it up from a projection
 * of the workload. Each frame update collects the ImGui state into a CameraInput, and step alone
 * applies it, using the cursor remembered from the previous valid frame. The view matrix and its
 * inverse are kept as a pair: whichever one is edited, the other is recomputed from it straight
 * away.
 */
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "base/saturate.hpp"
#include "tessera/math/helpers.hpp"

#include <SDL2/SDL_scancode.h>
#include <imgui.h>

namespace Tessera {

namespace {

// Plain row by column product, so the order of the arguments matters. The result is built in its
// own matrix, which leaves the inputs intact while they are still being read.
float3x3 mul3(const float3x3& a, const float3x3& b) {
    float3x3 r{};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
    return r;
}

// The pan and dolly move the world under a fixed camera: the translation applies after the view.
void translateView(DebuggerCamera& camera, const float3& t) {
    camera.viewMatrix = mul(camera.viewMatrix, translationMatrix(t));
    camera.inverseViewMatrix = inverse(camera.viewMatrix);
}

} // namespace

void DebuggerCameraController::update(DebuggerCamera& camera, float2 cursor, float2 displaySize) {
    const ImGuiIO& io = ImGui::GetIO();
    CameraInput input;
    input.cursor = cursor;
    input.displaySize = displaySize;
    const ImVec2 position(cursor.x, cursor.y);
    input.cursorValid = ImGui::IsMousePosValid(&position);
    // True while ImGui itself uses the mouse, so dragging inside a debugger window does not move
    // the camera.
    input.overInterface = io.WantCaptureMouse;
    input.middleDown = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    // Keys are looked up by SDL scancode, which requires the ImGui backend to number its keys the
    // same way.
    input.leftCtrl = ImGui::IsKeyDown(SDL_SCANCODE_LCTRL);
    input.leftAlt = ImGui::IsKeyDown(SDL_SCANCODE_LALT);
    step(camera, input);
}

// Middle drag pans, with left Ctrl it dollies and with left Alt it turns the camera; Ctrl wins if
// both are held.
void DebuggerCameraController::step(DebuggerCamera& camera, const CameraInput& input) {
    // Dear ImGui reports -FLT_MAX while the window has neither focus nor the mouse: such a frame
    // is no cursor position at all.
    if (!input.cursorValid) return;
    const int32_t cursor[2] = {saturatingCast<int32_t>(input.cursor.x), saturatingCast<int32_t>(input.cursor.y)};
    const int32_t display[2] = {saturatingCast<int32_t>(input.displaySize.x),
                                saturatingCast<int32_t>(input.displaySize.y)};
    // A minimised window has a display of size 0, which would turn the drag into infinities.
    const bool hasDisplay = display[0] != 0 && display[1] != 0;
    if (camera.enabled && !input.overInterface && input.middleDown && hasDisplay) {
        // Ties the speed to the depth range. With planes at 10 and 1010, s is 200, so a drag
        // across a quarter of the display width pans by 50 units.
        const float s = (camera.farPlane - camera.nearPlane) / 5.0f;
        // Subtracting in 64 bits cannot overflow, even if the two positions lie at opposite ends
        // of the int32_t range.
        const float dx = float(int64_t{cursor[0]} - previousCursor[0]) / float(display[0]);
        const float dy = float(int64_t{cursor[1]} - previousCursor[1]) / float(display[1]);
        if (input.leftCtrl) {
            translateView(camera, {0.0f, 0.0f, s * (dx + dy)});
        } else if (input.leftAlt) {
            // Pitch about the camera's own X axis, yaw about the world's Y axis.
            const float3x3 turned = mul3(mul3(rotationX(5.0f * dy), upperLeft3x3(camera.inverseViewMatrix)),
                                         rotationY(5.0f * dx));
            // Only the rotation part is replaced. The rest of the inverse view holds the camera's
            // position, so the camera turns on the spot.
            for (int r = 0; r < 3; r++) {
                camera.inverseViewMatrix[r].x = turned[r].x;
                camera.inverseViewMatrix[r].y = turned[r].y;
                camera.inverseViewMatrix[r].z = turned[r].z;
            }
            camera.viewMatrix = inverse(camera.inverseViewMatrix);
        } else {
            translateView(camera, {s * dx, -s * dy, 0.0f});
        }
    }
    // Updated on every valid frame, dragging or not, so that a new drag starts from the current
    // cursor and not from where the last one ended.
    previousCursor[0] = cursor[0];
    previousCursor[1] = cursor[1];
}

// All indices are checked before the first write, so a bad one leaves the camera as it was.
void DebuggerInspector::setCameraFromProjection(const Workload& workload, uint32_t pairIndex,
                                                uint32_t projectionIndex) {
    if (pairIndex >= workload.fbPairCount) return;
    const FramebufferPair& pair = workload.fbPairs[pairIndex];
    if (projectionIndex >= pair.projectionCount) return;
    const uint32_t t = pair.projections[projectionIndex].transformsIndex;
    const DrawData& data = workload.drawData;
    if (t >= data.viewTransforms.size() || t >= data.projTransforms.size()) return;
    freeCamera.enabled = true;
    freeCamera.targetIndex = 0;
    freeCamera.viewMatrix = data.viewTransforms[t];
    freeCamera.inverseViewMatrix = inverse(freeCamera.viewMatrix);
    freeCamera.projectionMatrix = data.projTransforms[t];
    // The planes are recovered from the matrix because step derives its speed from them.
    freeCamera.nearPlane = projectionNear(freeCamera.projectionMatrix);
    freeCamera.farPlane = projectionFar(freeCamera.projectionMatrix);
    freeCamera.fieldOfView = projectionFieldOfView(freeCamera.projectionMatrix);
}

void DebuggerInspector::enableFreeCamera(const Workload& workload) {
    // Set even if no perspective projection is found; the camera then keeps the matrices it
    // already had.
    freeCamera.enabled = true;
    // The last pair with a perspective projection wins, through its first one.
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        const FramebufferPair& pair = workload.fbPairs[i];
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            if (pair.projections[j].kind == Projection::Perspective) {
                setCameraFromProjection(workload, i, j);
                // Leaves only the inner loop, so later pairs can still replace this choice.
                break;
            }
        }
    }
}

} // namespace Tessera
