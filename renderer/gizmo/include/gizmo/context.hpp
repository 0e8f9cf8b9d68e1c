#pragma once
// The gizmo library's context: per-frame inputs, state stacks, layers, ids and the lists that
// drawing fills. Every operation works on the context that activeContext points to.

#include <gizmo/array.hpp>
#include <gizmo/math.hpp>

#include <cstdint>

namespace Gizmo {

using HashId = std::uint32_t;

enum class InputKey : std::uint32_t { Grab = 0, ToggleLocal = 1, PickRotation = 2, PickScale = 3, PickTranslation = 4 };
inline constexpr int inputKeyCount = 5;

enum class GizmoKind : std::uint32_t { Translation = 0, Rotation = 1, Scale = 2 };

enum class ListKind : std::uint32_t { Triangles = 0, Lines = 1, Points = 2, None = 3 };

enum class BeginMode : std::uint32_t {
    None = 0,
    Points = 1,
    Lines = 2,
    LineStrip = 3,
    LineLoop = 4,
    Triangles = 5,
    TriangleStrip = 6,
};

struct Vertex {
    float x, y, z;
    float size;
    Rgba color;
};

struct DrawBatch {
    HashId layer;
    ListKind type;
    const Vertex* vertices;
    std::uint32_t count;
};

struct Label {
    float x, y, z;
    float size;
    Rgba color;
    std::uint32_t flags;
    std::uint32_t length;
    std::uint32_t offset;
};

struct LabelBatch {
    HashId layer;
    const Label* labels;
    std::uint32_t count;
    const char* chars;
};

inline constexpr float largestFloat = 3.4028235e38f;
inline constexpr HashId idSeedBasis = 0x811c9dc5u;

struct FrameInputs {
    // Planes in the order near, far, top, right, bottom, left: (normal, offset); p is on the
    // visible side when dot(normal, p) - offset >= 0. An infinite offset means no plane.
    enum Plane { Near, Far, Top, Right, Bottom, Left, PlaneCount };

    bool keysHeld[inputKeyCount] = {};
    Vec4 frustumPlanes[PlaneCount] = {};
    Vec3 pickRayOrigin;
    Vec3 pickRayDirection;
    Vec3 upVector{0, 1, 0};
    Vec3 cameraPosition;
    Vec3 cameraForward;
    Vec2 viewportPixels;
    float heightAtUnitDistance = 1.0f;
    bool orthographic = false;
    float translationSnapStep = 0;
    float rotationSnapStep = 0;
    float scaleSnapStep = 0;
    bool flipAxesToViewer = true;
    void (*batchHandler)(const DrawBatch*) = nullptr;

    FrameInputs();
    // From a view-projection matrix; depthMinusOneToOne tells the depth range of its clip space.
    void setFrustumFromMatrix(const Mat4& viewProjection, bool depthMinusOneToOne);
};

using VertexList = Array<Vertex>;
using LabelList = Array<Label>;

struct SortEntry {
    float key;
    const Vertex* first;
};

struct Context {
    bool localSpace = false;
    GizmoKind gizmoKind = GizmoKind::Translation;
    HashId draggedHandle = 0;
    HashId hoveredHandle = 0;
    float hoveredDepth = largestFloat;
    HashId currentGizmo = 0;
    HashId draggedGizmo = 0;
    HashId hoveredGizmo = 0;
    Vec3 dragVector;
    Mat3 dragMatrix;
    float dragValue = 0;
    float handleLengthPixels = 64.0f;
    float handleThicknessPixels = 5.0f;
    Array<Rgba> vertexColors;
    Array<float> alphaFactors;
    Array<float> vertexSizes;
    Array<bool> sortFlags;
    Array<Mat4> transforms;
    Array<HashId> idSeeds;
    Array<HashId> layerStack;
    // Set 0 unsorted, set 1 sorted; three lists per layer at 3 x layer + ListKind. Each list is
    // allocated on its own so that it stays put when these pointer arrays grow.
    Array<VertexList*> primitiveLists[2];
    std::uint32_t activeListSet = 0;
    Array<HashId> knownLayers;
    std::int32_t currentLayer = -1;
    Array<DrawBatch> outputBatches;
    bool sortedListsMerged = false;
    Array<LabelList*> layerLabels;
    Array<char> labelChars;
    Array<LabelBatch> outputLabels;
    BeginMode openMode = BeginMode::None;
    ListKind openKind = ListKind::None;
    std::uint32_t openFirstVertex = 0;
    std::uint32_t openVertexCount = 0;
    FrameInputs inputs;
    bool keysNow[inputKeyCount] = {};
    bool keysBefore[inputKeyCount] = {};
    Vec4 clipPlanes[FrameInputs::PlaneCount] = {};
    std::uint32_t clipPlaneCount = 0;
    // Scratch arrays of the back-to-front sort, one per list type, kept from frame to frame.
    Array<SortEntry> sortScratch[3];

    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

extern Context* activeContext;
Context& context();

void beginFrame();

void colorPush(Rgba c);
void colorPush();
void colorPop();
void colorSet(Rgba c);
Rgba colorTop();

void alphaPush(float a);
void alphaPush();
void alphaPop();
void alphaSet(float a);
float alphaTop();

void sizePush(float s);
void sizePush();
void sizePop();
void sizeSet(float s);
float sizeTop();

void sortingPush(bool on);
void sortingPush();
void sortingPop();
void sortingSet(bool on);
bool sortingTop();

void matrixPush(const Mat4& m);
void matrixPush();
void matrixPop();
void matrixSet(const Mat4& m);
const Mat4& matrixTop();
void matrixSetIdentity();

void idPush(HashId id);
void idPop();
HashId idTop();

void layerPush(HashId id);
void layerPop();
HashId layerTop();
std::int32_t layerFind(HashId id);

// FNV-1a seeded by the top of the id stack; bytes are widened as signed.
HashId hashId(const char* text);
HashId hashId(const void* pointer);
HashId hashId(std::int32_t value);

float worldSizeForPixels(Vec3 position, float pixels);
float pixelsForWorldSize(Vec3 position, float worldSize);

}  // namespace Gizmo
