/*
 * Exercises the immediate-mode drawing calls and checks what they leave in the context: vertices
 * in lists, label text in a shared buffer, and draw batches after the frame is finished. A vertex
 * list is found by its set, 0 for unsorted and 1 for sorted, and by 3 * layer + kind. The tests
 * open a frame with beginFrame, draw, and then read either the raw lists or the output that
 * finishFrame builds from them. Positions and colours serve as labels that lead from a stored
 * vertex back to the call that made it.
 */
#include "gizmo_fixture.hpp"

#include <cwchar>
#include <map>
#include <random>
#include <string>

namespace {

using namespace Gizmo;
using gizmo_test::GizmoTest;
using gizmo_test::positionOf;

// Vertices are told apart by their x coordinate: P = 1, Q = 2, R = 3, S = 4.
std::string names(const std::vector<Vertex>& vertices) {
    std::string out;
    for (const Vertex& v : vertices) out += char('P' + int(v.x) - 1);
    return out;
}

TEST_F(GizmoTest, ModesStoreWholePrimitives) {
    struct Case {
        BeginMode mode;
        int vertices;
        ListKind kind;
        const char* stored;
    };
    // Each row gives the mode, the number of vertices fed in, the list they should reach and the
    // expected letters. A loop of two vertices still closes, giving the lines PQ and QP, and a
    // strip repeats the last two vertices for each new triangle.
    const Case cases[] = {
        {BeginMode::Points, 2, ListKind::Points, "PQ"},
        {BeginMode::Lines, 4, ListKind::Lines, "PQRS"},
        {BeginMode::LineStrip, 3, ListKind::Lines, "PQQR"},
        {BeginMode::LineLoop, 3, ListKind::Lines, "PQQRRP"},
        {BeginMode::LineLoop, 2, ListKind::Lines, "PQQP"},
        {BeginMode::Triangles, 3, ListKind::Triangles, "PQR"},
        {BeginMode::TriangleStrip, 4, ListKind::Triangles, "PQRQRS"},
        // Incomplete primitives are dropped whole.
        {BeginMode::Lines, 3, ListKind::Lines, "PQ"},
        {BeginMode::LineStrip, 1, ListKind::Lines, ""},
        {BeginMode::LineLoop, 1, ListKind::Lines, ""},
        {BeginMode::Triangles, 2, ListKind::Triangles, ""},
        {BeginMode::TriangleStrip, 2, ListKind::Triangles, ""},
        {BeginMode::None, 3, ListKind::Lines, ""},
    };
    for (const Case& c : cases) {
        beginFrame();
        putPoint({9, 9, 9}, 1, Rgba(0u));  // an earlier primitive that closing must not touch
        openPrimitive(c.mode);
        for (int i = 1; i <= c.vertices; ++i) addVertex({float(i), 0, 0});
        closePrimitive();
        std::vector<Vertex> points = listed(0, ListKind::Points);
        // The extra point is first in the list, so it has to go before the letters are compared.
        if (c.kind == ListKind::Points) {
            points.erase(points.begin());
        } else {
            // For the other kinds the extra point must be the only one left, which shows that
            // dropping an incomplete primitive took nothing from before it.
            EXPECT_EQ(points.size(), 1u);
        }
        std::string stored = names(c.kind == ListKind::Points ? points : listed(0, c.kind));
        EXPECT_EQ(stored, c.stored) << "mode " << int(c.mode) << " with " << c.vertices << " vertices";
        // Points are not part of this sum. The letters are divided by the vertices in a primitive,
        // so PQRQRS counts as 6 / 3 = 2 triangles.
        EXPECT_EQ(countPrimitives(ListKind::Triangles) + countPrimitives(ListKind::Lines),
                  c.kind == ListKind::Points ? 0u : std::uint32_t(std::strlen(c.stored)) / (c.kind == ListKind::Lines ? 2 : 3));
    }
}

TEST_F(GizmoTest, VertexTakesTopsAlphaAndPushedMatrixOnly) {
    beginFrame();
    alphaPush(0.5f);
    sizePush(3.0f);
    colorPush(Rgba(0x00ff00ffu));
    // This replaces the bottom matrix itself, so the translation must not show until a push puts a
    // copy above it.
    matrixSet(offsetMat4({10, 0, 0}));
    openPrimitive(BeginMode::Points);
    // An explicit size and colour override the stacks, but the alpha factor still applies: 0xff *
    // 0.5 truncates to 0x7f.
    addVertex({1, 2, 3}, 2.0f, Rgba(0xff0000ffu));
    addVertex({1, 2, 3});
    // The push copies the translation to the second level, where it takes effect: x goes from 1 to
    // 11.
    matrixPush();
    addVertex({1, 2, 3}, Rgba(0x0000ffffu));
    closePrimitive();
    std::vector<Vertex> points = listed(0, ListKind::Points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].color, Rgba(0xff00007fu));
    EXPECT_EQ(points[0].size, 2.0f);
    // The bottom matrix is never applied, even after it was replaced by a translation.
    EXPECT_EQ(positionOf(points[0]), (Vec3{1, 2, 3}));
    EXPECT_EQ(points[1].color, Rgba(0x00ff007fu));
    EXPECT_EQ(points[1].size, 3.0f);
    EXPECT_EQ(positionOf(points[2]), (Vec3{11, 2, 3}));
    EXPECT_EQ(points[2].size, 3.0f);
}

TEST_F(GizmoTest, LabelsShareOneTextBuffer) {
    beginFrame();
    alphaSet(0.5f);
    label({1, 0, 0}, 2.0f, Rgba(0xffffffffu), 5, "%s", "abc");
    matrixPush(offsetMat4({0, 1, 0}));
    const char* later = label({1, 0, 0}, 9, "n=%03d", 7);
    matrixPop();
    // The returned pointer is the start of the whole buffer, not of the new text. Labels hold
    // offsets, which stay valid when the buffer moves as it grows.
    EXPECT_EQ(later, ctx.labelChars.data());
    // Each text keeps its terminator: "abc" takes 4 characters and "n=007" takes 6, so the second
    // label starts at 4 and the buffer holds 10.
    ASSERT_EQ(ctx.labelChars.size(), 10u);
    EXPECT_EQ(ctx.labelChars.capacity(), 10u);
    EXPECT_STREQ(ctx.labelChars.data(), "abc");
    EXPECT_STREQ(ctx.labelChars.data() + 4, "n=007");
    const LabelList& labels = currentLabelList();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].offset, 0u);
    EXPECT_EQ(labels[0].length, 3u);
    EXPECT_EQ(labels[0].flags, 5u);
    EXPECT_EQ(labels[0].color, Rgba(0xffffff7fu));
    EXPECT_EQ(labels[1].offset, 4u);
    EXPECT_EQ(labels[1].length, 5u);
    // The pushed matrix moved y from 0 to 1. The short form of label takes no size, so the size is
    // 1 and the 9 passed above does not change it.
    EXPECT_EQ(labels[1].y, 1.0f);
    EXPECT_EQ(labels[1].size, 1.0f);

    const char range[] = "xyzzy";
    // The text range is half open: from index 1 up to but not including index 3, it covers "yz".
    // It needs no terminator of its own, yet one is stored.
    labelText({0, 0, 0}, 1, Rgba(0u), 0, range + 1, range + 3);
    EXPECT_STREQ(ctx.labelChars.data() + 10, "yz");
    EXPECT_EQ(countLabels(), 3u);
}

TEST_F(GizmoTest, LabelWhoseFormattingFailsStoresEmptyText) {
    beginFrame();
    // A wide character the C locale cannot encode makes the formatting fail.
    const wchar_t unencodable[] = {0x20ac, 0};
    // A program runs in the C locale until it calls setlocale, so %ls cannot convert the character
    // here.
    label({0, 0, 0}, 0, "before %ls after", unencodable);
    ASSERT_EQ(currentLabelList().size(), 1u);
    EXPECT_EQ(currentLabelList()[0].length, 0u);
    // One terminator is stored even after the failure, so the label's offset still leads to a
    // valid empty string.
    EXPECT_EQ(ctx.labelChars.size(), 1u);
    EXPECT_EQ(ctx.labelChars[0], '\0');
}

// A triangle, line or point whose vertices all lie at the given distance from the origin.
void primitiveAt(ListKind kind, float distance, Rgba tag) {
    // The first corner lies on the x axis, so the x of a primitive's first vertex equals its
    // distance. Seen from the origin, all corners have the same squared distance, and so does
    // their mean: 25 for a distance of 5.
    const Vec3 corners[3] = {{distance, 0, 0}, {0, distance, 0}, {0, 0, distance}};
    const BeginMode modes[3] = {BeginMode::Triangles, BeginMode::Lines, BeginMode::Points};
    openPrimitive(modes[int(kind)]);
    for (int i = 0; i < 3 - int(kind); ++i) addVertex(corners[i], 1.0f, tag);
    closePrimitive();
}

// The count is in vertices, not primitives. firstX gives the distance of the batch's first
// primitive when primitiveAt drew it.
struct BatchSummary {
    ListKind type;
    std::uint32_t count;
    float firstX;
};

// Reads the first vertex of each batch, so it relies on no batch being empty.
std::vector<BatchSummary> summarise(const Context& ctx) {
    std::vector<BatchSummary> out;
    for (const DrawBatch& b : ctx.outputBatches) out.push_back({b.type, b.count, b.vertices[0].x});
    return out;
}

TEST_F(GizmoTest, SortedSetMergesBackToFrontAcrossTypes) {
    struct Case {
        const char* name;
        std::vector<std::pair<ListKind, float>> primitives;
        std::vector<BatchSummary> batches;
    };
    // Primitives are listed in drawing order, batches in the expected output order. In the first
    // case the line at 3 lies between the triangles at 5 and 1, so the triangles cannot share a
    // batch. When keys tie, a line goes before a point at the start, but a run already under way
    // goes on: the points at 3, 2 and 2 all precede the line at 2.
    const Case cases[] = {
        {"triangles at 5 and 1, line at 3",
         {{ListKind::Triangles, 5}, {ListKind::Triangles, 1}, {ListKind::Lines, 3}},
         {{ListKind::Triangles, 3, 5}, {ListKind::Lines, 2, 3}, {ListKind::Triangles, 3, 1}}},
        {"equal keys: line before point", {{ListKind::Points, 2}, {ListKind::Lines, 2}}, {{ListKind::Lines, 2, 2}, {ListKind::Points, 1, 2}}},
        {"a run of points keeps an equal line waiting",
         {{ListKind::Points, 3}, {ListKind::Points, 2}, {ListKind::Points, 2}, {ListKind::Lines, 2}},
         {{ListKind::Points, 3, 3}, {ListKind::Lines, 2, 2}}},
        {"nearest first into one run", {{ListKind::Lines, 1}, {ListKind::Lines, 4}, {ListKind::Lines, 2}}, {{ListKind::Lines, 6, 4}}},
    };
    for (const Case& c : cases) {
        beginFrame();
        sortingPush(true);
        for (auto [kind, distance] : c.primitives) primitiveAt(kind, distance, Rgba(0xffffffffu));
        sortingPop();
        finishFrame();
        std::vector<BatchSummary> got = summarise(ctx);
        ASSERT_EQ(got.size(), c.batches.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.batches[i].type) << c.name << " batch " << i;
            EXPECT_EQ(got[i].count, c.batches[i].count) << c.name << " batch " << i;
            EXPECT_EQ(got[i].firstX, c.batches[i].firstX) << c.name << " batch " << i;
        }
    }
}

TEST_F(GizmoTest, RandomScenesMergeEverySortedPrimitiveOnce) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-20, 20);
    const HashId layers[3] = {0, 77, 5};
    for (int scene = 0; scene < 30; ++scene) {
        // The camera is placed before the frame begins, and the same position is used below to
        // recompute the sort keys.
        ctx.inputs.cameraPosition = {coordinate(rng), coordinate(rng), coordinate(rng)};
        beginFrame();
        std::map<std::uint32_t, std::pair<HashId, ListKind>> sortedTags;
        std::uint32_t tag = 1;
        int primitives = int(rng() % 60);
        for (int i = 0; i < primitives; ++i, ++tag) {
            HashId layer = layers[rng() % 3];
            bool sorted = rng() % 3 != 0;
            auto kind = ListKind(rng() % 3);
            layerPush(layer);
            sortingPush(sorted);
            const BeginMode modes[3] = {BeginMode::Triangles, BeginMode::Lines, BeginMode::Points};
            openPrimitive(modes[int(kind)]);
            // The tag fills the upper 24 bits of the colour and alpha stays at 255, so shifting
            // right by 8 gives the tag back.
            for (int v = 0; v < 3 - int(kind); ++v)
                addVertex({coordinate(rng), coordinate(rng), coordinate(rng)}, 1.0f, Rgba(tag << 8 | 0xff));
            closePrimitive();
            sortingPop();
            layerPop();
            // Unsorted primitives are not recorded, so one that turns up in a sorted batch fails
            // the lookup below.
            if (sorted) sortedTags[tag] = {layer, kind};
        }
        finishFrame();

        std::map<std::uint32_t, int> seen;
        bool sortedStarted = false;
        const DrawBatch* previous = nullptr;
        float lastKey = 0;
        for (const DrawBatch& b : ctx.outputBatches) {
            const VertexList& unsortedList = *ctx.primitiveLists[0][3 * std::uint32_t(layerFind(b.layer)) + std::uint32_t(b.type)];
            // An unsorted batch points straight at its list's storage in set 0, so comparing
            // addresses tells it apart from merged output.
            bool unsorted = b.vertices == unsortedList.data();
            ASSERT_FALSE(unsorted && sortedStarted) << "unsorted batches come first";
            if (unsorted) continue;
            // Depth order holds within one layer only and starts afresh at the next. While
            // sortedStarted is false, previous is still null, so the order of the two conditions
            // matters.
            bool newLayer = !sortedStarted || previous->layer != b.layer;
            if (!newLayer) {
                // Two neighbours of one type in the same layer should have been merged into one
                // run.
                EXPECT_NE(previous->type, b.type) << "neighbouring batches of one type";
            }
            sortedStarted = true;
            std::uint32_t n = 3 - std::uint32_t(b.type);
            ASSERT_EQ(b.count % n, 0u);
            for (std::uint32_t p = 0; p < b.count; p += n) {
                float key = 0;
                // The sort key is the mean squared distance of the primitive's vertices from the
                // camera.
                for (std::uint32_t v = 0; v < n; ++v) key += length2(positionOf(b.vertices[p + v]) - ctx.inputs.cameraPosition);
                key /= float(n);
                if (!newLayer || p > 0) {
                    // Keys may not grow from one primitive to the next, also across batches of the
                    // layer. The small factor absorbs rounding differences between this sum and
                    // the library's.
                    EXPECT_LE(key, lastKey * (1 + 1e-6f));
                }
                lastKey = key;
                std::uint32_t id = b.vertices[p].color.value >> 8;
                ++seen[id];
                ASSERT_TRUE(sortedTags.count(id));
                EXPECT_EQ(sortedTags[id].first, b.layer);
                EXPECT_EQ(sortedTags[id].second, b.type);
            }
            previous = &b;
        }
        // Equal sizes show that no sorted primitive was lost, and the counts of 1 that none was
        // drawn twice.
        EXPECT_EQ(seen.size(), sortedTags.size());
        for (auto [id, times] : seen) EXPECT_EQ(times, 1) << "primitive " << id;
    }
}

TEST_F(GizmoTest, FinishFrameListsUnsortedBatchesByLayerAndType) {
    beginFrame();
    sortingPush(true);
    primitiveAt(ListKind::Triangles, 1, Rgba(0u));
    sortingPop();
    layerPush(9);
    primitiveAt(ListKind::Points, 1, Rgba(0u));
    primitiveAt(ListKind::Triangles, 1, Rgba(0u));
    label({0, 0, 0}, 0, "nine");
    layerPop();
    layerPush(4);  // a layer without vertices adds no batch
    layerPop();
    primitiveAt(ListKind::Lines, 1, Rgba(0u));
    finishFrame();
    ASSERT_EQ(ctx.outputBatches.size(), 4u);
    // Unsorted batches come first, by layer and then by type: the triangles of layer 9 precede its
    // points although they were drawn later. The sorted triangles come last although they were
    // drawn first.
    const std::pair<HashId, ListKind> expected[4] = {
        {0, ListKind::Lines}, {9, ListKind::Triangles}, {9, ListKind::Points}, {0, ListKind::Triangles}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ctx.outputBatches[std::uint32_t(i)].layer, expected[i].first) << i;
        EXPECT_EQ(ctx.outputBatches[std::uint32_t(i)].type, expected[i].second) << i;
    }
    // Layers 0 and 4 have no labels and so add no entry.
    ASSERT_EQ(ctx.outputLabels.size(), 1u);
    EXPECT_EQ(ctx.outputLabels[0].layer, 9u);
    EXPECT_EQ(ctx.outputLabels[0].count, 1u);
    EXPECT_STREQ(ctx.outputLabels[0].chars, "nine");
}

// recordBatch receives nothing but the batch, so it reports through this shared vector, which the
// test must clear. It keeps addresses, not copies, so that they can be compared with
// outputBatches.
std::vector<const DrawBatch*> handed;
void recordBatch(const DrawBatch* batch) { handed.push_back(batch); }

TEST_F(GizmoTest, SubmitBatchesFinishesAnUnfinishedFrame) {
    handed.clear();
    beginFrame();
    submitBatches();  // no handler installed: nothing to call
    primitiveAt(ListKind::Lines, 1, Rgba(0u));
    primitiveAt(ListKind::Points, 1, Rgba(0u));
    ctx.inputs.batchHandler = recordBatch;
    // No finishFrame was called, so the batches must be built here. The submit above, made before
    // anything was drawn, must not keep these two primitives out.
    submitBatches();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], &ctx.outputBatches[0]);
    EXPECT_EQ(handed[1], &ctx.outputBatches[1]);
    beginFrame();
    handed.clear();
    // The new frame has nothing drawn in it, so the handler must not be given the batches of the
    // last one.
    submitBatches();
    EXPECT_TRUE(handed.empty());
}

TEST_F(GizmoTest, AbsorbContextAppendsListsAndRebasesLabels) {
    Context source;
    // Drawing calls write to the active context, so source is filled by making it active for a
    // while.
    activeContext = &source;
    beginFrame();
    layerPush(3);
    primitiveAt(ListKind::Lines, 2, Rgba(0x1u));
    sortingPush(true);
    primitiveAt(ListKind::Triangles, 2, Rgba(0x2u));
    sortingPop();
    label({0, 0, 0}, 0, "src");
    layerPop();
    activeContext = &ctx;

    beginFrame();
    label({0, 0, 0}, 0, "dest");
    primitiveAt(ListKind::Lines, 1, Rgba(0x3u));
    // Neither frame has been finished: absorbing works on the raw lists and builds no batches.
    absorbContext(ctx, source);
    // Layer 3 is new to the destination and gets index 1, after layer 0. The stack of open layers
    // stays as it was.
    ASSERT_EQ(layerFind(3), 1);
    EXPECT_EQ(ctx.layerStack.size(), 1u);
    EXPECT_EQ(names(listed(0, ListKind::Lines, 1)).size(), 2u);
    EXPECT_EQ(listed(0, ListKind::Lines, 1)[0].color, Rgba(0x1u));
    EXPECT_EQ(listed(1, ListKind::Triangles, 1).size(), 3u);
    EXPECT_EQ(listed(0, ListKind::Lines, 0).size(), 2u);
    const LabelList& absorbed = *ctx.layerLabels[1];
    ASSERT_EQ(absorbed.size(), 1u);
    // "dest" takes 5 characters with its terminator, so "src", at offset 0 in the source, must be
    // found at 5 after the merge.
    EXPECT_STREQ(ctx.labelChars.data() + absorbed[0].offset, "src");
    EXPECT_STREQ(ctx.labelChars.data() + (*ctx.layerLabels[0])[0].offset, "dest");
    EXPECT_TRUE(ctx.outputBatches.empty());
    // The source keeps its layers and text, as absorbing only reads from it.
    EXPECT_EQ(source.knownLayers.size(), 2u);
    EXPECT_EQ(source.labelChars.size(), 4u);
}

// Everything a steady frame may not reallocate: stacks, unsorted lists, labels, batches.
std::vector<std::pair<const void*, std::uint32_t>> steadyStorage(const Context& c) {
    std::vector<std::pair<const void*, std::uint32_t>> out;
    // The address reveals a reallocation even when the capacity ends up the same.
    auto add = [&](const auto& array) { out.push_back({array.data(), array.capacity()}); };
    add(c.vertexColors), add(c.alphaFactors), add(c.vertexSizes), add(c.sortFlags), add(c.transforms);
    add(c.idSeeds), add(c.layerStack), add(c.knownLayers), add(c.primitiveLists[0]), add(c.primitiveLists[1]);
    add(c.outputBatches), add(c.layerLabels), add(c.labelChars), add(c.outputLabels);
    // For set 1 only the array of list pointers is recorded above, not the lists, so sorted
    // vertices may be reallocated freely.
    for (const VertexList* list : c.primitiveLists[0]) add(*list);
    for (const LabelList* list : c.layerLabels) add(*list);
    for (const auto& scratch : c.sortScratch) add(scratch);
    return out;
}

TEST_F(GizmoTest, SteadySceneAllocatesOnlyTheSortedLists) {
    ctx.inputs.viewportPixels = {800, 600};
    ctx.inputs.cameraPosition = {0, 2, 10};
    std::vector<std::pair<const void*, std::uint32_t>> previous;
    for (int frame = 0; frame < 4; ++frame) {
        beginFrame();
        for (int i = 0; i < 10; ++i) {
            layerPush(HashId(i % 3));
            colorPush(Rgba(0x80808080u));
            matrixPush();
            matrixTranslate(float(i), 0, 0);
            outlineSphere({0, 0, 0}, 1.0f);
            fillBox({0, 0, 0}, {1, 1, 1});
            arrow({0, 0, 0}, {0, 1, 0});
            label({0, 0, 0}, 0, "item %d", i);
            matrixPop();
            colorPop();
            layerPop();
        }
        finishFrame();
        std::vector<std::pair<const void*, std::uint32_t>> storage = steadyStorage(ctx);
        // Frames 0 and 1 may still grow the storage. Frame 2 is compared with frame 1, and frame 3
        // with frame 2.
        if (frame >= 2) {
            EXPECT_EQ(storage, previous) << "frame " << frame;
        }
        previous = storage;
    }
}

}  // namespace
