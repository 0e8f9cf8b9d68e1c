/*
 * Collects points, lines, triangles and labels in per-layer lists and turns them into draw
 * batches. openPrimitive picks a list, addVertex appends transformed vertices and splits strips
 * and loops into separate primitives, and closePrimitive trims the remainder, so the three must
 * run in that order. Label records go to a list per layer and share one character buffer.
 * finishFrame emits the lists of set 0 as they stand, then sorts and merges those of set 1 by
 * distance from the camera. Batches point into the lists, which must not change until the batches
 * have been used.
 */
#include <gizmo/primitives.hpp>

#include "internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Gizmo {

using detail::verticesPerPrimitive;

// Looks the list up afresh on every call, so layer and list set must stay the same from
// openPrimitive to closePrimitive: otherwise the close would trim another list with this one's
// start index.
VertexList& openList() {
    Context& ctx = context();
    assert(ctx.openKind != ListKind::None && ctx.currentLayer >= 0);
    return detail::listOf(ctx, ctx.activeListSet, std::uint32_t(ctx.currentLayer), ctx.openKind);
}

LabelList& currentLabelList() {
    Context& ctx = context();
    assert(ctx.currentLayer >= 0);
    return *ctx.layerLabels[std::uint32_t(ctx.currentLayer)];
}

void openPrimitive(BeginMode mode) {
    Context& ctx = context();
    ctx.openMode = mode;
    ctx.openVertexCount = 0;
    switch (mode) {
    case BeginMode::Points: ctx.openKind = ListKind::Points; break;
    case BeginMode::Lines:
    case BeginMode::LineStrip:
    case BeginMode::LineLoop: ctx.openKind = ListKind::Lines; break;
    case BeginMode::Triangles:
    case BeginMode::TriangleStrip: ctx.openKind = ListKind::Triangles; break;
    default:
        ctx.openMode = BeginMode::None;
        ctx.openKind = ListKind::None;
        return;
    }
    // An index survives the list moving its storage as it grows. openKind has to be set before
    // this, since openList depends on it.
    ctx.openFirstVertex = openList().size();
}

namespace {

Vec3 placed(const Context& ctx, Vec3 p) {
    // The bottom matrix is never applied, whatever it holds: only pushed transforms count.
    return ctx.transforms.size() > 1 ? transformPoint(ctx.transforms.back(), p) : p;
}

}  // namespace

void addVertex(Vec3 position, float size, Rgba colour) {
    Context& ctx = context();
    if (ctx.openMode == BeginMode::None) {
        ++ctx.openVertexCount;
        return;
    }
    Vec3 p = placed(ctx, position);
    Vertex vertex{p.x, p.y, p.z, size, fadeAlpha(colour, ctx.alphaFactors.back())};
    VertexList& list = openList();
    switch (ctx.openMode) {
    case BeginMode::LineStrip:
    case BeginMode::LineLoop:
        // From the third point on, the previous end is repeated: A, B, C, D are stored as AB BC
        // CD. openVertexCount includes the copies, so it is 6 here, not 4.
        if (ctx.openVertexCount >= 2) {
            list.push_back(list.back());
            ctx.openVertexCount += 1;
        }
        break;
    case BeginMode::TriangleStrip:
        // After A, B, C the first push copies B. The list is then one longer, so the same index
        // expression picks C, and D completes the triangle BCD.
        if (ctx.openVertexCount >= 3) {
            list.push_back(list[list.size() - 2]);
            list.push_back(list[list.size() - 2]);
            ctx.openVertexCount += 2;
        }
        break;
    default: break;
    }
    list.push_back(vertex);
    ++ctx.openVertexCount;
}

void addVertex(Vec3 position) {
    const Context& ctx = context();
    addVertex(position, ctx.vertexSizes.back(), ctx.vertexColors.back());
}
void addVertex(Vec3 position, float size) { addVertex(position, size, context().vertexColors.back()); }
void addVertex(Vec3 position, Rgba colour) { addVertex(position, context().vertexSizes.back(), colour); }

void closePrimitive() {
    Context& ctx = context();
    if (ctx.openKind != ListKind::None) {
        VertexList& list = openList();
        // A one-vertex loop has no segment to close; it is dropped below with other fragments.
        if (ctx.openMode == BeginMode::LineLoop && ctx.openVertexCount >= 2) {
            // Adds the segment from the last point back to the first: A, B, C, stored as AB BC,
            // gain CA.
            list.push_back(list.back());
            list.push_back(list[ctx.openFirstVertex]);
        }
        // The back-to-front sort walks whole primitives: drop what an incomplete one left.
        std::uint32_t n = verticesPerPrimitive[std::uint32_t(ctx.openKind)];
        // Counts only vertices added since openPrimitive: five in a triangle list leave 5 % 3 = 2,
        // which are cut off.
        std::uint32_t partial = (list.size() - ctx.openFirstVertex) % n;
        if (partial != 0) list.resize(list.size() - partial);
    }
    ctx.openMode = BeginMode::None;
    ctx.openKind = ListKind::None;
}

namespace {

// Appends a label record and makes room for its n characters plus a NUL; returns where they go.
char* appendLabel(Vec3 position, float size, Rgba colour, std::uint32_t flags, std::uint32_t n) {
    Context& ctx = context();
    Vec3 p = placed(ctx, position);
    // Labels keep an offset because later text can move the buffer. Five characters at offset 0
    // take six with the NUL, so the next label starts at 6.
    std::uint32_t offset = ctx.labelChars.size();
    currentLabelList().push_back(
        Label{p.x, p.y, p.z, size, fadeAlpha(colour, ctx.alphaFactors.back()), flags, n, offset});
    // The text buffer grows to exactly what is needed, not by half.
    ctx.labelChars.reserve(offset + n + 1);
    ctx.labelChars.resize(offset + n + 1);
    ctx.labelChars[offset + n] = '\0';
    return ctx.labelChars.data() + offset;
}

}  // namespace

// Measures first, then writes into the space appendLabel made. A format error yields an empty
// label. The result is the start of the whole text buffer, not of this label, and adding another
// label can invalidate it.
const char* labelVa(Vec3 position, Rgba colour, std::uint32_t flags, const char* format, va_list args, float size) {
    va_list measure;
    // vsnprintf uses up its argument list, so measuring works on a copy and args stays fresh for
    // the writing pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::uint32_t n = length > 0 ? std::uint32_t(length) : 0;
    char* text = appendLabel(position, size, colour, flags, n);
    if (n > 0) std::vsnprintf(text, std::size_t(n) + 1, format, args);
    return context().labelChars.data();
}

const char* label(Vec3 position, float size, Rgba colour, std::uint32_t flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* chars = labelVa(position, colour, flags, format, args, size);
    va_end(args);
    return chars;
}

const char* label(Vec3 position, std::uint32_t flags, const char* format, ...) {
    const Context& ctx = context();
    va_list args;
    va_start(args, format);
    const char* chars = labelVa(position, ctx.vertexColors.back(), flags, format, args, ctx.vertexSizes.back());
    va_end(args);
    return chars;
}

const char* labelText(Vec3 position, float size, Rgba colour, std::uint32_t flags, const char* begin,
                      const char* end) {
    // The text needs no NUL of its own, but end must not come before begin, as the length is
    // unsigned.
    auto n = std::uint32_t(end - begin);
    char* text = appendLabel(position, size, colour, flags, n);
    if (n > 0) std::memcpy(text, begin, n);
    return context().labelChars.data();
}

namespace {

// Averages squared distances. A line with ends at distances 1 and 3 gets (1 + 9) / 2 = 5, so it
// counts as farther than a point at distance 2, whose key is 4.
float distanceKey(const Context& ctx, const Vertex* first, std::uint32_t n) {
    float sum = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += length2(Vec3{first[i].x, first[i].y, first[i].z} - ctx.inputs.cameraPosition);
    float key = sum / float(n);
    // A NaN key would break the sort's ordering: such primitives count as nearest.
    return std::isnan(key) ? -std::numeric_limits<float>::infinity() : key;
}

// Rebuilds the sorted list of one type farthest first; returns its primitive count.
std::uint32_t sortFarthestFirst(Context& ctx, VertexList& list, Array<SortEntry>& scratch, std::uint32_t n) {
    scratch.clear();
    std::uint32_t primitives = list.size() / n;
    if (primitives == 0) return 0;
    for (std::uint32_t k = 0; k < primitives; ++k)
        scratch.push_back(SortEntry{distanceKey(ctx, &list[k * n], n), &list[k * n]});
    std::sort(scratch.begin(), scratch.end(), [](const SortEntry& a, const SortEntry& b) { return a.key > b.key; });
    VertexList rebuilt;
    rebuilt.reserve(list.size());
    for (const SortEntry& entry : scratch) rebuilt.append(entry.first, n);
    // From here on only the keys in scratch are of use. They stand in the same order as the
    // rebuilt primitives, which lets the merge walk both with one cursor.
    list.swap(rebuilt);
    return primitives;
}

// Merges the layer's three sorted lists from far to near. Point keys 9 and 4 with a triangle key 6
// give a point batch, a triangle batch and another point batch.
void mergeSortedLayer(Context& ctx, std::uint32_t layer) {
    std::uint32_t total[3], cursor[3] = {0, 0, 0};
    const Vertex* vertices[3];
    for (std::uint32_t t = 0; t < 3; ++t) {
        VertexList& list = detail::listOf(ctx, 1, layer, ListKind(t));
        total[t] = sortFarthestFirst(ctx, list, ctx.sortScratch[t], verticesPerPrimitive[t]);
        vertices[t] = list.data();
    }
    auto hasLeft = [&](std::uint32_t t) { return cursor[t] < total[t]; };
    auto nextKey = [&](std::uint32_t t) { return ctx.sortScratch[t][cursor[t]].key; };

    std::uint32_t current = 0;
    bool firstStep = true;
    while (hasLeft(0) || hasLeft(1) || hasLeft(2)) {
        while (!hasLeft(current)) current = (current + 1) % 3;
        // Starting from the kind used last and asking for a strictly greater key keeps ties in the
        // current batch, so fewer batches result.
        std::uint32_t best = current;
        for (std::uint32_t step = 1; step < 3; ++step) {
            std::uint32_t other = (current + step) % 3;
            if (hasLeft(other) && nextKey(other) > nextKey(best)) best = other;
        }
        std::uint32_t n = verticesPerPrimitive[best];
        // Successive primitives of one kind are neighbours in their sorted list, so the batch can
        // simply grow. firstStep keeps a layer from extending a batch that was there before it
        // began.
        if (firstStep || ctx.outputBatches.back().type != ListKind(best)) {
            ctx.outputBatches.push_back(
                DrawBatch{ctx.knownLayers[layer], ListKind(best), vertices[best] + cursor[best] * n, 0});
            firstStep = false;
        }
        ctx.outputBatches.back().count += n;
        ++cursor[best];
        current = best;
    }
}

}  // namespace

void finishFrame() {
    Context& ctx = context();
    Array<VertexList*>& unsorted = ctx.primitiveLists[0];
    // A layer's three lists lie in a row: index 7 is kind 1 of layer 2.
    for (std::uint32_t i = 0; i < unsorted.size(); ++i) {
        const VertexList& list = *unsorted[i];
        if (!list.empty())
            ctx.outputBatches.push_back(DrawBatch{ctx.knownLayers[i / 3], ListKind(i % 3), list.data(), list.size()});
    }
    if (!ctx.sortedListsMerged) {
        for (std::uint32_t layer = 0; layer < ctx.knownLayers.size(); ++layer) mergeSortedLayer(ctx, layer);
        ctx.sortedListsMerged = true;
    }
    for (std::uint32_t layer = 0; layer < ctx.knownLayers.size(); ++layer) {
        const LabelList& labels = *ctx.layerLabels[layer];
        if (!labels.empty())
            ctx.outputLabels.push_back(
                LabelBatch{ctx.knownLayers[layer], labels.data(), labels.size(), ctx.labelChars.data()});
    }
}

void submitBatches() {
    Context& ctx = context();
    if (ctx.outputBatches.empty()) finishFrame();
    // Nothing in this system installs a handler; without one there is nobody to hand batches to.
    if (ctx.outputBatches.empty() || ctx.inputs.batchHandler == nullptr) return;
    for (const DrawBatch& batch : ctx.outputBatches) ctx.inputs.batchHandler(&batch);
}

void absorbContext(Context& d, const Context& s) {
    // Has to run before the lookups below, which convert the found index straight to unsigned and
    // so rely on d knowing each id.
    for (HashId id : s.knownLayers) {
        detail::layerPushOn(d, id);
        detail::layerPopOn(d);
    }
    for (std::uint32_t set = 0; set < 2; ++set) {
        const Array<VertexList*>& lists = s.primitiveLists[set];
        for (std::uint32_t i = 0; i < lists.size(); ++i) {
            if (lists[i]->empty()) continue;
            // Layers are matched by id, since the same layer can have a different index in d and
            // s.
            auto layer = std::uint32_t(detail::layerFindIn(d, s.knownLayers[i / 3]));
            detail::listOf(d, set, layer, ListKind(i % 3)).append(*lists[i]);
        }
    }
    for (std::uint32_t i = 0; i < s.knownLayers.size(); ++i) {
        // The whole text of s is appended once per layer, and that layer's labels shift by the
        // start of their own copy: with 10 characters already in d, offset 4 becomes 14.
        std::uint32_t offset = d.labelChars.size();
        d.labelChars.append(s.labelChars);
        LabelList& into = *d.layerLabels[std::uint32_t(detail::layerFindIn(d, s.knownLayers[i]))];
        std::uint32_t first = into.size();
        into.append(*s.layerLabels[i]);
        for (std::uint32_t k = first; k < into.size(); ++k) into[k].offset += offset;
    }
}

std::uint32_t countPrimitives(ListKind kind) {
    const Context& ctx = context();
    std::uint32_t vertices = 0;
    for (const auto& set : ctx.primitiveLists)
        for (std::uint32_t i = std::uint32_t(kind); i < set.size(); i += 3) vertices += set[i]->size();
    return vertices / verticesPerPrimitive[std::uint32_t(kind)];
}

std::uint32_t countLabels() {
    std::uint32_t labels = 0;
    for (const LabelList* list : context().layerLabels) labels += list->size();
    return labels;
}

}  // namespace Gizmo
