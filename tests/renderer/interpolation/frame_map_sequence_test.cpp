// Long random sequences of frames through the frame matching: objects of every pairing kind come,
// move, jump, mirror and go; identifiers repeat; calls of one shape recur so that scores decide.
// Everything the matching records is folded into one digest a sequence, which must stay the
// digest of the matching as it was first written: a faster matching has to give the same bits.
#include "workload_ring.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

namespace {

using namespace tessera_test;

constexpr uint32_t Automatic = 0xFFFFFFFFu, LightingAndTexgen = 0x00060000;

// 64-bit FNV-1a over what the matching records.
struct Digest {
    uint64_t value = 0xcbf29ce484222325ull;
    // The word is folded lowest byte first by shifting, so the digest does not depend on the
    // machine's byte order: add(1) folds 1, 0, 0, 0. An int or size_t argument would be ambiguous
    // between the overloads, hence the casts to uint32_t at the calls.
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xFF;
            value *= 0x100000001b3ull;
        }
    }
    // The bits are folded, not the value, so 0.0 and -0.0 are told apart although they compare
    // equal.
    void add(float f) { add(std::bit_cast<uint32_t>(f)); }
    void add(bool b) { add(uint32_t(b)); }
    void add(const float4& v) {
        for (int i = 0; i < 4; ++i) add(v[i]);
    }
    void add(const DecomposedTransform& d) {
        for (const float4& v : {d.rotation, d.scale, d.skew, d.translation, d.perspective}) add(v);
        add(d.negative);
        add(d.valid);
    }
    void add(const TransformInterpolation& r) {
        add(r.decompositions[0]);
        add(r.decompositions[1]);
        add(r.translationDelta);
        add(r.rotationAngle);
        add(uint32_t(r.currentSlot));
        for (bool b : {r.interpolateTranslation, r.interpolateRotation, r.interpolateScale, r.interpolateSkew,
                       r.interpolatePerspective, r.decompose, r.matched})
            add(b);
        add(r.previousIndex);
    }
    void add(const std::vector<float>& v) {
        // The length goes in ahead of the elements, so {1, 2} followed by {3} is told apart from
        // {1} followed by {2, 3}.
        add(uint32_t(v.size()));
        for (float f : v) add(f);
    }
    void add(const std::vector<bool>& v) {
        add(uint32_t(v.size()));
        for (bool b : v) add(b);
    }
};

// Uniform in [lo, hi) from the generator's bits alone, the same with every standard library.
float uniform(std::mt19937& g, float lo, float hi) { return lo + (hi - lo) * float(g() >> 8) * 0x1p-24f; }
bool chance(std::mt19937& g, uint32_t percent) { return g() % 100 < percent; }

// For row vectors: the rows are the images of the axes. q must have unit length. A quarter turn
// about z has z = w = 0.7071, which makes row 0 {0, 1, 0}, so x turns onto y.
float4x4 rotationFrom(const quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
             {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0},
             {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
             {0, 0, 0, 1}}};
}

// w is 1 before normalizing, so the length cannot be zero and size bounds the turn: the half
// angle's tangent is the length of the xyz part. Size 0.05 stays under 10 degrees, size 2 under
// 148. The braces fix the order of the three draws.
quaternion randomTurn(std::mt19937& g, float size) {
    const quaternion q{uniform(g, -size, size), uniform(g, -size, size), uniform(g, -size, size), 1.0f};
    return normalize(q);
}

// What an object carries from frame to frame. move changes the pose and the phases; modes, camera
// and combine stay as first drawn, so the object keeps its identity and the shape of its calls.
struct Object {
    uint32_t id = 0;
    uint8_t order = 0;
    TransformGroup modes;
    uint32_t camera = 0;
    uint32_t combine = 0;
    quaternion rotation{0, 0, 0, 1};
    float3 scale{1, 1, 1};
    float skew = 0.0f;
    float3 position;
    float perspective = 0.0f;
    uint32_t vertices = 0;
    float vertexPhase = 0.0f;
    bool moveVertices = true;
    bool tile = false, lookAt = false;
    float tileScroll = 0.0f;
    bool pair = false;  // drawn in one call with the transform after it
};

Object randomObject(std::mt19937& g) {
    Object o;
    switch (g() % 5) {
    case 0:
    case 1: o.id = 5 + g() % 3; break;  // identifiers shared by several objects
    case 2:
        o.id = 40;
        o.order = 1;
        break;
    case 3: o.id = Automatic; break;
    default: o.id = chance(g, 50) ? 0 : Automatic; break;
    }
    o.modes.id = o.id;
    o.modes.order = o.order;
    o.modes.decompose = uint8_t(chance(g, 80));
    // Mode 2 comes out 80 percent of the time: 70 directly and a third of the remaining 30.
    for (uint8_t* m : {&o.modes.posMode, &o.modes.rotMode, &o.modes.scaMode, &o.modes.skewMode, &o.modes.perspMode})
        *m = uint8_t(chance(g, 70) ? 2 : g() % 3);
    o.modes.vertMode = uint8_t(g() % 2);
    o.modes.tcMode = uint8_t(g() % 3);
    o.modes.tileMode = uint8_t(g() % 3);
    o.camera = g() % 3;
    o.combine = g() % 4;
    o.rotation = randomTurn(g, 2.0f);
    o.scale = {uniform(g, 0.5f, 2.0f), uniform(g, 0.5f, 2.0f), uniform(g, 0.5f, 2.0f)};
    if (chance(g, 15)) o.scale.y = -o.scale.y;
    if (chance(g, 20)) o.skew = uniform(g, -0.3f, 0.3f);
    o.position = {uniform(g, -50, 50), uniform(g, -20, 20), uniform(g, 20, 80)};
    if (chance(g, 10)) o.perspective = uniform(g, -0.01f, 0.01f);
    o.vertices = g() % 4 == 0 ? 0 : 1 + g() % 6;
    o.vertexPhase = uniform(g, 0, 6);
    o.moveVertices = chance(g, 70);
    o.tile = chance(g, 40);
    o.lookAt = chance(g, 25);
    o.tileScroll = float(g() % 3);
    o.pair = chance(g, 15);
    return o;
}

// One step of an object's life: small motion mostly, now and then a cut or a flip.
void move(std::mt19937& g, Object& o) {
    if (chance(g, 8)) {
        o.position = o.position + float3{uniform(g, -400, 400), 0, uniform(g, -400, 400)};
    } else {
        o.position = o.position + float3{uniform(g, -1, 1), uniform(g, -1, 1), uniform(g, -1, 1)};
    }
    // q refers to the rotation being replaced, but the product q * h is complete before the
    // assignment, so it reads old values throughout. Normalizing stops rounding from building up
    // over the frames, since rotationFrom needs a unit quaternion.
    const quaternion& q = o.rotation;
    const quaternion h = randomTurn(g, chance(g, 10) ? 3.0f : 0.05f);
    o.rotation = normalize(quaternion{q.w * h.x + q.x * h.w + q.y * h.z - q.z * h.y,
                                      q.w * h.y - q.x * h.z + q.y * h.w + q.z * h.x,
                                      q.w * h.z + q.x * h.y - q.y * h.x + q.z * h.w,
                                      q.w * h.w - q.x * h.x - q.y * h.y - q.z * h.z});
    if (chance(g, 5)) o.scale.x = -o.scale.x;
    if (chance(g, 20)) o.scale = o.scale * uniform(g, 0.9f, 1.1f);
    o.vertexPhase += o.moveVertices ? 0.25f : 0.0f;
    o.tileScroll += 1.0f;
}

float4x4 matrixOf(const Object& o) {
    float4x4 m = rotationFrom(o.rotation);
    // The order of the steps matters: row 1 takes its skew from the already scaled row 0, and the
    // perspective term goes into row 0 last, because before the skew it would leak into m[1].w.
    for (int r = 0; r < 3; ++r) m[r] = m[r] * o.scale[r];
    m[1] = m[1] + o.skew * m[0];
    m[3] = float4(o.position, 1.0f);
    m[0].w = o.perspective;
    return m;
}

float4x4 perspectiveProjection() {
    return {{{1.5f, 0, 0, 0}, {0, 2.0f, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -2.0f, 0}}};
}

// Objects are written camera by camera, so the listing order holds within a camera and not over
// the whole frame. Camera 0 stands still, the others slide by 0.1 times their number a frame.
void buildFrame(std::mt19937& g, Workload& w, const std::vector<Object>& objects, uint32_t frame) {
    DrawData& d = w.drawData;
    for (uint32_t camera = 0; camera < 3; ++camera) {
        const float4x4 view = translated(0.1f * float(frame) * float(camera), 0, -5.0f * float(camera));
        const float4x4 projection = camera == 2 ? float4x4::identity() : perspectiveProjection();
        const uint32_t v = WorkloadRing::addView(w, view, projection, WorkloadRing::addGroup(w, group(Automatic)));
        WorkloadRing::addProjection(w, v, camera == 2 ? Projection::Orthographic : Projection::Perspective);
        for (size_t k = 0; k < objects.size(); ++k) {
            const Object& o = objects[k];
            if (o.camera != camera) continue;
            const uint32_t groupIndex = WorkloadRing::addGroup(w, o.modes);
            std::vector<float3> positions;
            std::vector<float2> texcoords;
            for (uint32_t i = 0; i < o.vertices; ++i) {
                const float a = o.vertexPhase + float(i);
                positions.push_back({std::sin(a), std::cos(a), float(i)});
                // Coordinates that wrap around the workload's 8092 range.
                texcoords.push_back({std::fmod(8000.0f + 40.0f * a, 8092.0f), float(i)});
            }
            const uint32_t first = WorkloadRing::addWorld(w, matrixOf(o), groupIndex, positions, texcoords);
            uint32_t last = first;
            // The second transform shares the first one's group and brings no vertices. The call
            // spans first to last, so it then holds two transforms of one identifier.
            if (o.pair) last = WorkloadRing::addWorld(w, mul(translated(1, 0, 0), matrixOf(o)), groupIndex);
            uint32_t tileStart = 0, tileCount = 0;
            if (o.tile) {
                RDPTile t;
                t.masks = t.maskt = 32;
                t.uls = std::fmod(4.0f * o.tileScroll, 128.0f);
                t.ult = float(k % 7);
                t.lrs = t.uls + 31.0f;
                t.lrt = t.ult + 31.0f;
                tileStart = WorkloadRing::addTile(w, t, 100 + o.combine);
                tileCount = 1;
            }
            DrawCall& call = WorkloadRing::addDraw(w, uint16_t(first), uint16_t(last), tileStart, tileCount);
            // The triangle count follows from combine, 1 for 0 and 2, 2 for 1 and 3, so all the
            // objects share four combinations of the two.
            call.combine = {o.combine, 0};
            call.triangleCount = 1 + o.combine % 2;
            // A look-at is reached from the call's first face index through that vertex to
            // lookAtIndices, so a transform without vertices cannot carry one.
            if (o.lookAt && o.vertices != 0) {
                call.geometryMode = LightingAndTexgen;
                call.faceIndexStart = uint32_t(d.faceIndices.size());
                const uint32_t vertex = d.worldVertexStarts[first];
                d.faceIndices.push_back(vertex);
                // size() is read before the push_back and is therefore the index of the entry
                // added below. It is stored above two low bits: entry 3 becomes 12.
                d.lookAtIndices[vertex] = uint16_t(d.rspLookAts.size() << 2);
                const float a = o.vertexPhase;
                d.rspLookAts.push_back({{std::cos(a), std::sin(a), 0}, {0, 1, 0}});
            }
        }
    }
    (void)g;
}

// Two maps take turns as current and previous while the workloads go round four slots. Frame 5
// rebuilds slot 1, writes maps[1] and reads what frame 4 left in maps[0]. In frame 0 the previous
// map is still empty.
uint64_t sequenceDigest(uint32_t seed) {
    std::mt19937 g(seed);
    WorkloadRing ring;
    std::array<FrameMap, 2> maps;
    std::vector<Object> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(randomObject(g));
    Digest digest;
    for (uint32_t frame = 0; frame < 12; ++frame) {
        const uint32_t slot = frame % 4;
        FrameMap& current = maps[frame % 2];
        const FrameMap& previous = maps[(frame + 1) % 2];
        Workload& w = ring.begin(slot);
        buildFrame(g, w, objects, frame);
        ring.sink.calls = 0;
        ring.match(current, previous, slot);
        digest.add(ring.uploadsQueued);
        digest.add(ring.tilesChanged);
        digest.add(ring.lookAtsChanged);
        digest.add(uint32_t(ring.sink.calls));
        const WorkloadInterpolation& s = current.workloadInterpolations[slot];
        digest.add(s.valid);
        digest.add(s.previousWorkloadIndex);
        for (const std::vector<TransformInterpolation>* records : {&s.viewInterpolations, &s.worldInterpolations}) {
            digest.add(uint32_t(records->size()));
            for (const TransformInterpolation& r : *records) digest.add(r);
        }
        for (const TileInterpolation& t : s.tileInterpolations) {
            digest.add(t.delta);
            digest.add(t.previousCoordinates);
            digest.add(t.valid);
        }
        for (const LookAtInterpolation& l : s.lookAtInterpolations) {
            digest.add(l.deltaX);
            digest.add(l.deltaY);
            digest.add(l.valid);
        }
        digest.add(s.previousWorldUsed);
        digest.add(s.previousTilesUsed);
        digest.add(s.previousLookAtsUsed);
        // These deltas lie in the workload and not in the map, so they are read before the ring
        // takes the slot again.
        digest.add(w.drawData.velocities);
        digest.add(w.drawData.texcoordVelocities);

        // The next frame: some objects go, some come, the rest move; the listing order changes.
        std::vector<Object> next;
        for (Object& o : objects) {
            if (chance(g, 10)) continue;
            move(g, o);
            next.push_back(o);
        }
        while (chance(g, 60)) next.push_back(randomObject(g));
        // The swaps run up the list, so an object swapped back may be carried on by the next swap,
        // while one moving forward gains a single place.
        for (size_t i = 0; i + 1 < next.size(); ++i)
            if (chance(g, 10)) std::swap(next[i], next[i + 1]);
        objects = std::move(next);
    }
    return digest.value;
}

// A seed is one stream of numbers, so a draw added, dropped or reordered in the helpers above
// changes the digests without any change in the matching. On a mismatch the message plays the
// sequence again to print its digest, which works because sequenceDigest starts from fresh state.
TEST(FrameMapSequences, RecordsStayBitForBitThoseOfTheFirstMatching) {
    struct Case {
        uint32_t seed;
        uint64_t digest;
    };
    // Digests of the matching as first written, before any of it was made faster.
    for (const Case& c : {Case{1, 0xab1a4bb194e7e047}, Case{2, 0x1c23e7f65688674c}, Case{3, 0x1383b2b5fa6dda54},
                          Case{4, 0xf7b681467b58c900}})
        EXPECT_EQ(sequenceDigest(c.seed), c.digest) << "seed " << c.seed << std::hex << " digest 0x" << sequenceDigest(c.seed);
}

} // namespace
