/*
 * Holds the library's working state in a context and prepares it for each frame. Push, pop, set
 * and top calls edit stacks of drawing settings, layers and id seeds, whose bottom entries the
 * constructor puts in place. beginFrame empties the vertex, label and batch lists and takes its
 * snapshot of the held keys and clip planes, so those inputs must be filled in before it runs. Ids
 * are hashed from the top seed, and pixel sizes are converted through the camera distance.
 */
#include <gizmo/context.hpp>

#include "internal.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace Gizmo {

namespace {
Context globalContext;
}  // namespace

Context* activeContext = &globalContext;

Context& context() { return *activeContext; }

// Infinity marks a plane as unset: beginFrame leaves out planes with an infinite w, so without a
// frustum nothing is added to the clip planes.
FrameInputs::FrameInputs() {
    float inf = std::numeric_limits<float>::infinity();
    for (Vec4& plane : frustumPlanes) plane = {inf, inf, inf, inf};
}

void FrameInputs::setFrustumFromMatrix(const Mat4& m, bool depthMinusOneToOne) {
    Vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = m.getRow(r);
    // With column vectors, row r times the point is clip coordinate r, so x <= w becomes (row 3 -
    // row 0) >= 0. The order matters, since beginFrame picks out the Near entry by index.
    const Vec4 combos[PlaneCount] = {
        depthMinusOneToOne ? row[3] + row[2] : row[2],
        row[3] - row[2],
        row[3] - row[1],
        row[3] - row[0],
        row[3] + row[1],
        row[3] + row[0],
    };
    for (int i = 0; i < PlaneCount; ++i) {
        Vec4 c = combos[i];
        float len = length(Vec3{c.x, c.y, c.z});
        // The offset is stored negated to suit a signed distance of dot(normal, p) - offset,
        // positive inside. For an identity matrix row 3 - row 0 gives (-1, 0, 0, -1): x = 0 lies
        // at +1, x = 2 at -1.
        frustumPlanes[i] = Vec4{c.x, c.y, c.z, -c.w} * (1.0f / len);
    }
}

// Every stack needs a bottom entry, because the top calls read back() unchecked and the pops
// assert that one entry remains.
Context::Context() {
    transforms.push_back(Mat4(1.0f));
    vertexColors.push_back(Rgba(0xffffffffu));
    alphaFactors.push_back(1.0f);
    vertexSizes.push_back(1.0f);
    activeListSet = 0;
    sortFlags.push_back(false);
    detail::layerPushOn(*this, 0);
    idSeeds.push_back(idSeedBasis);
}

Context::~Context() {
    for (auto& set : primitiveLists)
        for (VertexList* list : set) delete list;
    for (LabelList* list : layerLabels) delete list;
}

namespace detail {

std::int32_t layerFindIn(const Context& ctx, HashId id) {
    for (std::uint32_t i = 0; i < ctx.knownLayers.size(); ++i)
        if (ctx.knownLayers[i] == id) return std::int32_t(i);
    return -1;
}

// An id seen before gets its old layer back; a new one is appended to knownLayers, and its
// position there is the layer index.
void layerPushOn(Context& ctx, HashId id) {
    std::int32_t index = layerFindIn(ctx, id);
    if (index < 0) {
        ctx.knownLayers.push_back(id);
        // Each set gains three lists per layer, which keeps listOf's index 3 * layer + kind valid:
        // layer 2 owns entries 6 to 8.
        for (int kind = 0; kind < 3; ++kind)
            for (auto& set : ctx.primitiveLists) set.push_back(new VertexList);
        ctx.layerLabels.push_back(new LabelList);
        index = std::int32_t(ctx.knownLayers.size() - 1);
    }
    ctx.layerStack.push_back(id);
    ctx.currentLayer = index;
}

// Only the stack shrinks. The layer stays known and keeps its lists, so what was drawn into it
// survives until the next beginFrame.
void layerPopOn(Context& ctx) {
    popAboveBottom(ctx.layerStack);
    ctx.currentLayer = layerFindIn(ctx, ctx.layerStack.back());
}

float viewDistance(const Context& ctx, Vec3 position) {
    return ctx.inputs.orthographic ? 1.0f : length(position - ctx.inputs.cameraPosition);
}

}  // namespace detail

namespace {

// True only in the first frame of a press, so a key held down does not toggle or reset again.
bool pressed(const Context& ctx, InputKey key) {
    auto k = std::size_t(key);
    return ctx.keysNow[k] && !ctx.keysBefore[k];
}

void resetHandles(Context& ctx) {
    ctx.draggedHandle = 0;
    ctx.hoveredHandle = 0;
    ctx.draggedGizmo = 0;
    ctx.hoveredGizmo = 0;
    ctx.hoveredDepth = largestFloat;
}

}  // namespace

void beginFrame() {
    Context& ctx = context();
    ctx.openMode = BeginMode::None;
    ctx.openKind = ListKind::None;

    for (auto& set : ctx.primitiveLists)
        for (VertexList* list : set) list->clear();
    for (LabelList* list : ctx.layerLabels) list->clear();
    ctx.outputBatches.clear();
    ctx.outputLabels.clear();
    ctx.labelChars.clear();
    ctx.sortedListsMerged = false;

    ctx.inputs.cameraForward = normalize(ctx.inputs.cameraForward);

    // The old state must be saved before the new one overwrites it, or pressed would never see a
    // change.
    std::memcpy(ctx.keysBefore, ctx.keysNow, sizeof ctx.keysNow);
    std::memcpy(ctx.keysNow, ctx.inputs.keysHeld, sizeof ctx.keysNow);

    ctx.clipPlaneCount = 0;
    for (int i = 0; i < FrameInputs::PlaneCount; ++i) {
        if (i == FrameInputs::Near && ctx.inputs.orthographic) continue;
        Vec4 plane = ctx.inputs.frustumPlanes[i];
        if (std::isinf(plane.w)) continue;
        ctx.clipPlanes[ctx.clipPlaneCount++] = plane;
    }

    // If several of these keys go down together, translation wins over rotation and rotation over
    // scale. The handles are reset because a handle still marked as dragged would make claimHot
    // refuse all others.
    if (pressed(ctx, InputKey::PickTranslation)) {
        ctx.gizmoKind = GizmoKind::Translation;
        resetHandles(ctx);
    } else if (pressed(ctx, InputKey::PickRotation)) {
        ctx.gizmoKind = GizmoKind::Rotation;
        resetHandles(ctx);
    } else if (pressed(ctx, InputKey::PickScale)) {
        ctx.gizmoKind = GizmoKind::Scale;
        resetHandles(ctx);
    }
    if (pressed(ctx, InputKey::ToggleLocal)) {
        ctx.localSpace = !ctx.localSpace;
        resetHandles(ctx);
    }
}

namespace {

// Duplicating the top lets a caller change it with the matching set call and recover the old value
// by the pop.
template <typename T, std::size_t A>
void pushCopyOfTop(Array<T, A>& stack) {
    stack.push_back(stack.back());
}

}  // namespace

void colorPush(Rgba c) { context().vertexColors.push_back(c); }
void colorPush() { pushCopyOfTop(context().vertexColors); }
void colorPop() { detail::popAboveBottom(context().vertexColors); }
void colorSet(Rgba c) { context().vertexColors.back() = c; }
Rgba colorTop() { return context().vertexColors.back(); }

void alphaPush(float a) { context().alphaFactors.push_back(a); }
void alphaPush() { pushCopyOfTop(context().alphaFactors); }
void alphaPop() { detail::popAboveBottom(context().alphaFactors); }
void alphaSet(float a) { context().alphaFactors.back() = a; }
float alphaTop() { return context().alphaFactors.back(); }

void sizePush(float s) { context().vertexSizes.push_back(s); }
void sizePush() { pushCopyOfTop(context().vertexSizes); }
void sizePop() { detail::popAboveBottom(context().vertexSizes); }
void sizeSet(float s) { context().vertexSizes.back() = s; }
float sizeTop() { return context().vertexSizes.back(); }

// activeListSet mirrors the top flag, 1 for sorted and 0 for unsorted, so each call that changes
// the flag stack must update it too.
void sortingPush(bool on) {
    Context& ctx = context();
    ctx.sortFlags.push_back(on);
    ctx.activeListSet = on ? 1 : 0;
}
void sortingPush() { sortingPush(sortingTop()); }
void sortingPop() {
    Context& ctx = context();
    detail::popAboveBottom(ctx.sortFlags);
    ctx.activeListSet = ctx.sortFlags.back() ? 1 : 0;
}
void sortingSet(bool on) {
    Context& ctx = context();
    ctx.sortFlags.back() = on;
    ctx.activeListSet = on ? 1 : 0;
}
bool sortingTop() { return context().sortFlags.back(); }

void matrixPush(const Mat4& m) { context().transforms.push_back(m); }
void matrixPush() { pushCopyOfTop(context().transforms); }
void matrixPop() { detail::popAboveBottom(context().transforms); }
void matrixSet(const Mat4& m) { context().transforms.back() = m; }
// Refers to the stack entry itself, so a later matrixSet or matrixMultiply shows through it; copy
// the matrix to keep its value.
const Mat4& matrixTop() { return context().transforms.back(); }
void matrixSetIdentity() { context().transforms.back() = Mat4(1.0f); }

void idPush(HashId id) { context().idSeeds.push_back(id); }
void idPop() { detail::popAboveBottom(context().idSeeds); }
HashId idTop() { return context().idSeeds.back(); }

void layerPush(HashId id) { detail::layerPushOn(context(), id); }
void layerPop() { detail::layerPopOn(context()); }
HashId layerTop() { return context().layerStack.back(); }
std::int32_t layerFind(HashId id) { return detail::layerFindIn(context(), id); }

namespace {

// Starting from the top seed gives equal bytes different ids under different seeds. With n = 0 the
// seed itself comes back.
HashId hashBytes(const unsigned char* bytes, std::size_t n) {
    HashId h = idTop();
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes widen as signed chars do, so 0x80..0xff mix in as 0xffffff80..0xffffffff.
        h = (h ^ std::uint32_t(std::int32_t(std::int8_t(bytes[i])))) * 16777619u;
    }
    return h;
}

// Shifting the bytes out makes the id independent of the machine's byte order: 0x01020304 is
// hashed as 04, 03, 02, 01.
template <typename T>
HashId hashLittleEndian(T value) {
    unsigned char bytes[sizeof(T)];
    auto bits = std::uint64_t(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return hashBytes(bytes, sizeof bytes);
}

}  // namespace

HashId hashId(const char* text) {
    return hashBytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}
// Hashes the address, not what it points at, whereas the const char* overload hashes the
// characters.
HashId hashId(const void* pointer) { return hashLittleEndian(reinterpret_cast<std::uintptr_t>(pointer)); }
HashId hashId(std::int32_t value) { return hashLittleEndian(std::uint32_t(value)); }

// The visible height grows linearly with distance. With 1000 pixels of viewport height, a height
// of 1 at unit distance and d = 5, 20 pixels are 20 / 1000 * 5 = 0.1 units.
float worldSizeForPixels(Vec3 position, float pixels) {
    const Context& ctx = context();
    float d = detail::viewDistance(ctx, position);
    return pixels / ctx.inputs.viewportPixels.y * (d * ctx.inputs.heightAtUnitDistance);
}

// The inverse of worldSizeForPixels: in the same view, 0.1 units at distance 5 give 0.1 * 1000 / 5
// = 20 pixels.
float pixelsForWorldSize(Vec3 position, float worldSize) {
    const Context& ctx = context();
    float d = detail::viewDistance(ctx, position);
    return worldSize * ctx.inputs.viewportPixels.y / d / ctx.inputs.heightAtUnitDistance;
}

}  // namespace Gizmo
