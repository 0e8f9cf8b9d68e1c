/*
 * Collects the draw data of one workload on the CPU, works out which part of it is new, and asks
 * for uploads into GPU buffers. Counted arrays have a DrawRange whose start marks what was already
 * sent and whose count is the current size, so an upload covers the elements between the two.
 * After the arrays grow, updateDrawRanges has to run before uploadDrawData and uploadTransforms,
 * and markRangesUploaded after them, because marking first would leave the ranges empty. Both
 * uploads build their requests in the same list. Output buffers are sized separately, from the
 * vertex and index counts, and keep their storage across a reset.
 */
#include "tessera/workload/workload.hpp"

namespace Tessera {

namespace {

using namespace strata;

// Draw-data array numbers whose element counts are tracked, in range order.
constexpr std::array<uint8_t, DrawRangeCount> CountedArrays = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                               10, 11, 12, 15, 16, 17, 20, 27, 31, 33,
                                                               34, 35, 38, 39, 40, 42, 43, 44, 45};

// Inverts CountedArrays at compile time, so looking up a range is one table read. Array 15 is the
// fourteenth entry and maps to range 13, while arrays 13 and 14 are not listed and stay at -1.
constexpr std::array<int8_t, DrawData::ArrayCount> makeRangeOfArray() {
    std::array<int8_t, DrawData::ArrayCount> table{};
    // Value initialisation leaves zeros, and 0 is a valid range, so unlisted arrays need an
    // explicit -1.
    for (auto& entry : table) entry = -1;
    for (size_t range = 0; range < CountedArrays.size(); range++) table[CountedArrays[range]] = int8_t(range);
    return table;
}
constexpr std::array<int8_t, DrawData::ArrayCount> RangeOfArray = makeRangeOfArray();

// Formatted views for arrays the vertex pass reads as typed elements; the colours carry the same
// bytes as unsigned colours and signed normals.
enum class Views : uint8_t { None, Float, UInt8, ColorsNormals, UInt16, UInt32 };

// Ties a draw-data array to the drawBuffers slot that receives it. The two numbers agree up to 12
// and then part: array 15 goes to slot 13.
struct UploadEntry {
    uint8_t array;
    uint8_t slot;
    uint32_t flags;
    Views views;
};

constexpr uint32_t Formatted = RenderBufferFlag::FORMATTED;
constexpr uint32_t FormattedRW = RenderBufferFlag::FORMATTED | RenderBufferFlag::UNORDERED_ACCESS;
constexpr uint32_t RW = RenderBufferFlag::UNORDERED_ACCESS;
constexpr uint32_t Vertex = RenderBufferFlag::VERTEX;
constexpr uint8_t FaceIndicesArray = 11;

// Any array listed here must also be in CountedArrays, since uploadDrawData uses its range number
// as an index without testing for -1. The row count has to match Workload::UploadListSize, and
// slots 23 and 24 are left to the transforms.
constexpr std::array<UploadEntry, Workload::UploadListSize> UploadTable = {{
    {0, 0, Formatted, Views::Float},         {1, 1, Formatted, Views::Float},
    {2, 2, Formatted, Views::Float},         {3, 3, Formatted, Views::Float},
    {4, 4, FormattedRW, Views::ColorsNormals}, {5, 5, FormattedRW, Views::UInt16},
    {6, 6, FormattedRW, Views::UInt16},      {7, 7, FormattedRW, Views::UInt16},
    {8, 8, FormattedRW, Views::UInt16},      {9, 9, FormattedRW, Views::UInt8},
    {10, 10, FormattedRW, Views::UInt16},
    {FaceIndicesArray, 11, RenderBufferFlag::INDEX | RenderBufferFlag::UNORDERED_ACCESS, Views::None},
    {12, 12, Formatted, Views::UInt32},      {15, 13, RW, Views::None},
    {17, 16, RW, Views::None},               {31, 17, RW, Views::None},
    {35, 19, RW, Views::None},               {38, 20, RW, Views::None},
    {39, 21, RW, Views::None},               {40, 22, RW, Views::None},
    {43, 27, Vertex, Views::None},           {44, 28, Vertex, Views::None},
    {45, 29, Vertex, Views::None},
}};

// The transforms have no row in UploadTable and go through uploadTransforms. Their slots run
// opposite to their array numbers: 20 goes to slot 24 and 27 to slot 23.
constexpr uint8_t ViewProjTransformsArray = 20, WorldTransformsArray = 27;
constexpr uint8_t ViewProjTransformsSlot = 24, WorldTransformsSlot = 23;

// The rows follow the order of the Views enumerators, so a new enumerator needs its row at the
// same position. ColorsNormals is 3 and yields two formats over the same bytes. The table is
// static, so the returned reference stays valid.
const std::vector<uint32_t>& viewFormats(Views views) {
    auto format = [](RenderFormat f) { return uint32_t(f); };
    static const std::vector<uint32_t> table[] = {
        {},
        {format(RenderFormat::R32_FLOAT)},
        {format(RenderFormat::R8_UINT)},
        {format(RenderFormat::R8_UINT), format(RenderFormat::R8_SINT)},
        {format(RenderFormat::R16_UINT)},
        {format(RenderFormat::R32_UINT)},
    };
    return table[size_t(views)];
}

// Buffer bytes for `needed`: half again, rounded up to 256.
uint64_t grownCapacity(uint64_t needed) { return (needed + needed / 2 + 255) & ~uint64_t(255); }

} // namespace

// Gives -1 both for a number past the table and for an array that is not counted. Test for it
// before using the result as an index.
int drawRangeOf(size_t arrayNumber) { return arrayNumber < RangeOfArray.size() ? RangeOfArray[arrayNumber] : -1; }

// Brings the workload back to its starting state, which is not an empty one: after the clear,
// several arrays receive a first element, so index 0 of the transform arrays is an identity
// matrix. Containers are cleared rather than replaced.
void Workload::reset() {
    startNumber = 0;
    fbPairCount = 0;
    endedPairCount = 0;
    drawCallCount = 0;
    countedLoadOperations = 0;
    rate = 0;
    workloadId = 0;
    indexCount = 0;
    renderFactor = 1.0f;

    messages.clear();
    s2dCommands.clear();
    drawCallGroups.clear();
    presetLights.clear();
    presetLightsPlaced = false;
    texturePool.releaseAll();
    fbChanges.clear();
    transformMap.clear();
    transformIdMap.clear();

    // Keeps fbPairs[0] valid even though fbPairCount is 0. Pairs beyond the first are left as they
    // were, which is why addFramebufferPair resets the slot it takes.
    if (fbPairs.capacity() == 0) fbPairs.reserve(2);
    if (fbPairs.empty()) fbPairs.resize(1);
    fbPairs[0].reset();

    drawData.forEachArray([](size_t, auto& array) { array.clear(); });
    drawData.viewportClipRatios.insert(drawData.viewportClipRatios.end(), {1, 1, -1, -1});
    drawData.rspViewports.emplace_back();
    drawData.viewTransforms.push_back(float4x4::identity());
    drawData.projTransforms.push_back(float4x4::identity());
    drawData.viewProjTransforms.push_back(float4x4::identity());
    // The world arrays are parallel, so the group, addresses and vertex start below each get one
    // element to match this transform.
    drawData.worldTransforms.push_back(float4x4::identity());
    drawData.transformGroups.emplace_back();
    drawData.worldGroups.push_back(0);
    drawData.viewProjGroups.push_back(0);
    drawData.worldSegmentedAddresses.push_back(0);
    drawData.worldPhysicalAddresses.push_back(0);
    drawData.worldVertexStarts.push_back(0);
    drawData.viewportOrigins.push_back(0);

    // Old marks would make the next upload skip the start of the refilled arrays.
    drawRanges = {};
    // The index output keeps its use until it is next sized.
    for (size_t i = 0; i < 6; i++) outputBuffers[i].used = 0;
}

// The number is stored after the reset, which would otherwise zero it.
void Workload::begin(uint64_t number) {
    reset();
    startNumber = number;
}

// Opens a new pair, or takes over the last one if nothing was put in it. Two calls in a row with
// no drawing between them therefore leave one pair, described by the second call.
void Workload::addFramebufferPair(uint32_t colorAddress, uint8_t fmt, uint8_t siz, uint16_t width,
                                  uint32_t depthAddress) {
    // The zero test comes first so that the index fbPairCount - 1 cannot wrap.
    if (fbPairCount == 0 || !fbPairs[fbPairCount - 1].isEmpty()) fbPairCount++;
    FramebufferPair& pair = storageSlot(fbPairs, fbPairCount - 1);
    pair.reset();
    pair.colorAddress = colorAddress;
    pair.colorFmt = fmt;
    pair.colorSiz = siz;
    pair.colorWidth = width;
    pair.depthAddress = depthAddress;
}

// Changes the counts alone and leaves start where the last upload put it. With start at 40 and an
// array grown to 64, the next upload covers elements 40 to 63.
void Workload::updateDrawRanges() {
    drawData.forEachArray([this](size_t number, auto& array) {
        const int range = drawRangeOf(number);
        if (range >= 0) drawRanges[size_t(range)].count = array.size();
    });
}

// Call this once the uploads have been requested; until the arrays grow again, begin and end are
// then equal.
void Workload::markRangesUploaded() {
    for (DrawRange& range : drawRanges) range.start = range.count;
}

// Covers the three vertex streams, while the secondary variant covers outputs 3 to 5. Neither
// touches the index output, and both leave buffers and capacities alone.
void Workload::clearOutputUsage() {
    for (size_t i = 0; i < 3; i++) outputBuffers[i].used = 0;
}

void Workload::clearSecondaryOutputUsage() {
    for (size_t i = 3; i < 6; i++) outputBuffers[i].used = 0;
}

void Workload::submitUploads(RenderWorker* worker, BufferUploadSink& uploader) {
    uploader.queueUploads(worker, uploadList_);
}

// Gathers a plain pointer and element size per array first, because the arrays differ in type and
// the table addresses them by number. The requests point into the vectors themselves, so these
// must not grow until the sink has read them.
void Workload::uploadDrawData(RenderWorker* worker, BufferUploadSink& uploader) {
    const bool rayTracing = worker->device->getCapabilities().raytracing;
    std::array<std::pair<const void*, size_t>, DrawData::ArrayCount> arrays{};
    drawData.forEachArray([&](size_t number, auto& array) {
        arrays[number] = {array.data(), sizeof(typename std::decay_t<decltype(array)>::value_type)};
    });
    uploadList_.resize(UploadTable.size());
    for (size_t i = 0; i < UploadTable.size(); i++) {
        const UploadEntry& entry = UploadTable[i];
        const DrawRange& range = drawRanges[size_t(drawRangeOf(entry.array))];
        BufferUploadRequest& request = uploadList_[i];
        request.data = arrays[entry.array].first;
        // Begin and end count elements, not bytes, and data points at element 0 rather than at
        // begin.
        request.begin = range.start;
        request.end = range.count;
        request.stride = arrays[entry.array].second;
        request.usageFlags = entry.flags;
        // Acceleration structures are built from the face indices, and the flag is added just for
        // devices that report ray tracing.
        if (entry.array == FaceIndicesArray && rayTracing)
            request.usageFlags |= RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT;
        request.viewFormats = viewFormats(entry.views);
        request.target = &drawBuffers[entry.slot];
    }
    submitUploads(worker, uploader);
}

void Workload::uploadTransforms(RenderWorker* worker, BufferUploadSink& uploader) {
    uploadList_.resize(2);
    const std::pair<std::vector<float4x4>*, std::pair<uint8_t, uint8_t>> transforms[2] = {
        {&drawData.viewProjTransforms, {ViewProjTransformsArray, ViewProjTransformsSlot}},
        {&drawData.worldTransforms, {WorldTransformsArray, WorldTransformsSlot}}};
    for (size_t i = 0; i < 2; i++) {
        const DrawRange& range = drawRanges[size_t(drawRangeOf(transforms[i].second.first))];
        BufferUploadRequest& request = uploadList_[i];
        request.data = transforms[i].first->data();
        request.begin = range.start;
        request.end = range.count;
        request.stride = sizeof(float4x4);
        request.usageFlags = RenderBufferFlag::UNORDERED_ACCESS;
        // The list entries are reused, and after uploadDrawData the first two still carry float
        // view formats.
        request.viewFormats.clear();
        request.target = &drawBuffers[transforms[i].second.second];
    }
    submitUploads(worker, uploader);
}

// Grows outputs that are too small and leaves the others as they are. For 1000 vertices the first
// output needs 16000 bytes and gets 24064, half again rounded up to 256. A needed size of zero
// passes the capacity test, so no buffer is made for it.
void Workload::ensureOutputBuffers(RenderWorker* worker) {
    const uint64_t vertices = drawData.worldIndices.size();
    const uint32_t common = RenderBufferFlag::UNORDERED_ACCESS | OutputBufferExtraFlag;
    const uint32_t interpolationInput = worker->device->getCapabilities().raytracing
                                            ? uint32_t(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT)
                                            : 0;
    const struct {
        uint64_t needed;
        uint32_t flags;
    } outputs[7] = {
        {16 * vertices, common | RenderBufferFlag::VERTEX},
        {8 * vertices, common | RenderBufferFlag::VERTEX},
        // Processed colours are the third vertex stream of the framebuffer renderer's draws.
        {16 * vertices, common | RenderBufferFlag::VERTEX},
        {16 * vertices, common | interpolationInput},
        {16 * vertices, common},
        {16 * vertices, common},
        {4 * uint64_t(indexCount), common | RenderBufferFlag::INDEX},
    };
    for (size_t i = 0; i < outputBuffers.size(); i++) {
        OutputBuffer& output = outputBuffers[i];
        if (output.capacity >= outputs[i].needed) continue;
        RenderBufferDesc desc;
        desc.size = grownCapacity(outputs[i].needed);
        desc.heapType = RenderHeapType::DEFAULT;
        desc.flags = outputs[i].flags;
        // Releasing the old buffer first avoids holding both at once. Its contents are not carried
        // over, hence used goes back to 0.
        output.buffer.reset();
        output.buffer = worker->device->createBuffer(desc);
        // A failed creation records capacity 0, so the next call with a nonzero need tries again.
        output.capacity = output.buffer ? desc.size : 0;
        output.used = 0;
    }
}

} // namespace Tessera
