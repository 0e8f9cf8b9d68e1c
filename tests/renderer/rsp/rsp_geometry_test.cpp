/*
 * Builds matrices, viewports, vertices and lights as console data in a block of emulated memory,
 * passes their addresses to the RSP, and checks what lands in the workload's draw data. Transforms
 * happen while vertices load, so matrices, viewport and geometry mode have to be set before the
 * load that should use them. The loaded slots then feed triangle drawing, culling, vertex edits,
 * depth tests and branches. Reference values come from double arithmetic, from the scalar unpack
 * and transform functions, or from numbers worked out by hand. Draw data, slots and modes persist
 * within a test, so many checks look at the newest entry or at growth since a saved size.
 */
#include "tessera/rsp/vertex_transform.hpp"
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// The RSP is told these values through the fixture's GBI constants, so the table and the arguments
// passed in the tests have to agree. CullBoth is the union of the two cull bits.
constexpr uint8_t ProjectionFlag = 1, LoadFlag = 2, PushFlag = 4;
constexpr uint32_t CullFront = 0x200, CullBack = 0x400, CullBoth = 0x600;
constexpr uint32_t Lighting = RSP::LightingBit, TextureGen = RSP::TextureGenBit, Fog = RSP::FogBit;

using Matrix = std::array<std::array<double, 4>, 4>;

struct Vertex {
    int16_t x = 0, y = 0, z = 0, s = 0, t = 0;
    std::array<uint8_t, 4> color{};
};

class RspGeometryTest : public ::testing::Test {
public:
    // The state receives a pointer into the memory block and the address of the interrupt word, so
    // both must already exist and the block must not be resized afterwards.
    RspGeometryTest() : ram(0x40000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        gbi.constants = {{uint32_t(GBIConstant::MatrixProjection), ProjectionFlag},
                         {uint32_t(GBIConstant::MatrixLoad), LoadFlag},
                         {uint32_t(GBIConstant::MatrixPush), PushFlag},
                         {uint32_t(GBIConstant::CullFront), CullFront},
                         {uint32_t(GBIConstant::CullBack), CullBack},
                         {uint32_t(GBIConstant::CullBoth), CullBoth}};
        rsp().setGBI(gbi);
        workload.reset();
        state.setWorkload(&workload);
        state.rdp->setColorImage(0, 2, 320, 0x30000);
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
        // Scale and translation of 160 by 120 map clip coordinates from -1 to 1 onto a 320 by 240
        // screen.
        setViewport(160, 120, 160, 120);
        rsp().setTexture(0, 0, 1, 0x8000, 0x8000);
    }

    RSP& rsp() { return *state.rsp; }
    DrawData& data() { return workload.drawData; }
    // Looks the pair up on each call, so it follows the current index after a workload reset.
    // Holding the reference across a reset would not.
    FramebufferPair& pair() { return workload.fbPairs[workload.currentFramebufferPairIndex()]; }

    // Memory holds 32-bit words in host order, so on a little-endian host the half-word at console
    // address 0x1000 sits at 0x1002. The address must be even.
    void putHalf(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    // Same word layout for single bytes: console byte 0x1003 is stored at offset 0x1000.
    // Forgetting the exclusive-or reverses the bytes within each word.
    void putByte(uint32_t address, uint8_t value) { ram[address ^ 3] = value; }
    // An aligned word needs no address change, because the value is already copied in host order.
    void putWord(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }
    // Writes a 16-byte entry: x, y, z, a zero flag half-word, s and t, then the four colour bytes
    // from offset 12.
    void putVertex(uint32_t address, const Vertex& v) {
        const int16_t halves[6] = {v.x, v.y, v.z, 0, v.s, v.t};
        for (uint32_t i = 0; i < 6; i++) putHalf(address + 2 * i, uint16_t(halves[i]));
        for (uint32_t i = 0; i < 4; i++) putByte(address + 12 + i, v.color[i]);
    }
    // Splits each 16.16 element into two blocks: sixteen integer halves first, then sixteen
    // fraction halves 32 bytes later. For example -0.5 becomes -32768, stored as 0xFFFF and
    // 0x8000. Elements must stay below 32768 in magnitude to fit the 32-bit value.
    void putMatrix(uint32_t address, const Matrix& m) {
        for (uint32_t i = 0; i < 16; i++) {
            const int32_t fixed = int32_t(std::lround(m[i / 4][i % 4] * 65536.0));
            putHalf(address + 2 * i, uint16_t(uint32_t(fixed) >> 16));
            putHalf(address + 32 + 2 * i, uint16_t(fixed));
        }
    }
    // The matrix as the console holds it after the 16.16 round trip.
    static Matrix quantized(const Matrix& m) {
        Matrix q;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) q[r][c] = double(std::lround(m[r][c] * 65536.0)) / 65536.0;
        return q;
    }
    void setViewport(int16_t sx, int16_t sy, int16_t tx, int16_t ty) {
        // Scale and translation are stored in quarter pixels, so 160 is written as 640. The depth
        // fields are both 511, which puts a clip z of 0 at 511 / 1024 on screen.
        const int16_t fields[8] = {int16_t(sx * 4), int16_t(sy * 4), 511, 0, int16_t(tx * 4), int16_t(ty * 4), 511, 0};
        for (uint32_t i = 0; i < 8; i++) putHalf(0x3F00 + 2 * i, uint16_t(fields[i]));
        rsp().setViewport(0x3F00);
    }
    // Both loads carry the load flag, so repeated calls replace the earlier matrices instead of
    // multiplying onto them. The two 64-byte matrices lie back to back at 0x3000 and 0x3040.
    void loadMatrices(const Matrix& modelView, const Matrix& projection) {
        putMatrix(0x3000, projection);
        rsp().loadMatrix(0x3000, ProjectionFlag | LoadFlag);
        putMatrix(0x3040, modelView);
        rsp().loadMatrix(0x3040, LoadFlag);
    }
    void loadTriangleVertices(std::initializer_list<std::array<int16_t, 2>> points, uint32_t firstSlot = 0) {
        uint32_t i = 0;
        // Gives each point z = 0, s = 32 and t = 64. With the fixture's texture scale of 0x8000
        // these come out as 0.5 and 1.0, which several tests rely on.
        for (const auto& p : points) putVertex(0x1000 + 16 * i++, {p[0], p[1], 0, 32, 64, {1, 2, 3, 4}});
        rsp().loadVertices(0x1000, i, firstSlot);
    }

    // Declaration order matters here: members are initialised in this order, and the state's
    // constructor uses the memory and interrupt word above it.
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
    GBI gbi;
};

Matrix identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

// Points are row vectors in these tests, so the product applies the left matrix first and the
// right one second.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++) r[i][j] += a[i][k] * b[k][j];
    return r;
}

TEST_F(RspGeometryTest, VerticesTransformLikeTheReference) {
    std::mt19937 random(123);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> coordinate(-400, 400);
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        // A random rigid motion with scale, and a perspective projection looking down -z.
        const double a = unit(random) * 3.14, scale = 0.5 + unit(random) * 0.25;
        // Rotated points reach at most 0.75 x 400 x sqrt(2), about 424, towards the viewer, while
        // the translation is at least 500 away. With w = -z, w stays above 75 and the divisions
        // below are never near zero.
        Matrix modelView = {{{std::cos(a) * scale, 0, -std::sin(a) * scale, 0},
                             {0, scale, 0, 0},
                             {std::sin(a) * scale, 0, std::cos(a) * scale, 0},
                             {unit(random) * 50, unit(random) * 50, -600 + unit(random) * 100, 1}}};
        const double f = 1.0 + unit(random) * 0.5;
        const Matrix projection = {{{f * 0.75, 0, 0, 0}, {0, f, 0, 0}, {0, 0, -1.02, -1}, {0, 0, -20.2, 0}}};
        loadMatrices(modelView, projection);
        // A different viewport each round also checks that a new one takes effect on the next
        // load.
        const int16_t sx = int16_t(100 + round), sy = int16_t(80 + round);
        setViewport(sx, sy, 160, 120);

        std::vector<Vertex> vertices(32);
        for (uint32_t i = 0; i < 32; i++) {
            vertices[i] = {int16_t(coordinate(random)), int16_t(coordinate(random)), int16_t(coordinate(random)),
                           0, 0, {}};
            putVertex(0x1000 + 16 * i, vertices[i]);
        }
        // Draw data grows across rounds, so this load's vertices are addressed relative to the
        // size before it.
        const size_t first = data().clipPositions.size();
        rsp().loadVertices(0x1000, 32, 0);
        ASSERT_EQ(data().clipPositions.size(), first + 32);
        // The reference has to start from the elements as rounded by putMatrix. Using the
        // unrounded ones would add an error that grows with the vertex coordinates.
        const Matrix mvp = product(quantized(modelView), quantized(projection));
        for (uint32_t i = 0; i < 32; i++) {
            const double p[4] = {double(vertices[i].x), double(vertices[i].y), double(vertices[i].z), 1.0};
            double c[4] = {};
            for (int col = 0; col < 4; col++)
                for (int k = 0; k < 4; k++) c[col] += p[k] * mvp[k][col];
            const float4& clip = data().clipPositions[first + i];
            const float4& screen = data().screenPositions[first + i];
            // Leaves room for single-precision rounding and grows with depth: at w = 600 it allows
            // 0.16.
            const double tolerance = 1e-4 * (std::abs(c[3]) + 1000.0);
            EXPECT_NEAR(clip.x, c[0], tolerance);
            EXPECT_NEAR(clip.y, c[1], tolerance);
            EXPECT_NEAR(clip.z, c[2], tolerance);
            EXPECT_NEAR(clip.w, c[3], tolerance);
            EXPECT_NEAR(screen.x, 160.0 + sx * c[0] / c[3], 1e-2);
            EXPECT_NEAR(screen.y, 120.0 - sy * c[1] / c[3], 1e-2);  // y points down
            // A slot holds the draw data index of its vertex, so reloading slot i in a later round
            // must point it at the new entry.
            EXPECT_EQ(rsp().vertexIndices[i], first + i);
        }
    }
}

TEST_F(RspGeometryTest, RecordsAreAppendedOncePerChange) {
    loadMatrices(identity(), identity());
    loadTriangleVertices({{0, 0}, {10, 0}, {0, 10}});
    loadTriangleVertices({{0, 0}, {10, 0}, {0, 10}});
    // Index 0 holds the workload's default; the two loads share one world transform.
    EXPECT_EQ(data().worldTransforms.size(), 2u);
    EXPECT_EQ(data().viewTransforms.size(), 2u);
    putMatrix(0x3080, identity());
    // The matrix is equal to the one in use but loaded again from another address. A record is
    // therefore added per load, without comparing contents.
    rsp().loadMatrix(0x3080, LoadFlag);
    loadTriangleVertices({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(data().worldTransforms.size(), 3u);
    EXPECT_EQ(data().worldIndices.back(), 2);
    EXPECT_EQ(data().worldPhysicalAddresses.back(), 0x3080u);
    // Two loads of three vertices came before, so the new transform first applies at vertex 6.
    EXPECT_EQ(data().worldVertexStarts.back(), 6u);

    // Lights: a count of 2 appends three records, the last the ambient light.
    for (uint32_t i = 0; i < 3; i++) {
        for (uint32_t n = 0; n < 16; n++) putByte(0x2000 + 16 * i + n, uint8_t(10 * i + n));
        putByte(0x2000 + 16 * i + 3, 0);  // directional
        rsp().setLight(uint8_t(i), 0x2000 + 16 * i);
    }
    rsp().setLightCount(2);
    rsp().setGeometryMode(Lighting | Fog);
    loadTriangleVertices({{0, 0}});
    ASSERT_EQ(data().rspLights.size(), 3u);
    EXPECT_EQ(data().lightCounts.back(), 3);
    // Byte n of light i holds 10 * i + n, so light 1 has red 10 at byte 0 and direction x 18 at
    // byte 8. The colour is scaled to 0..1, the direction is not.
    EXPECT_EQ(data().rspLights[1].col.x, 10 / 255.0f);
    EXPECT_EQ(data().rspLights[1].posDir.x, 18.0f);
    // Fog indices are one-based: the single fog record gives index 1, and 0 stands for no fog.
    EXPECT_EQ(data().fogIndices.back(), 1);
    // Nothing changed since the last load, so it must reuse the light and fog records instead of
    // appending copies.
    loadTriangleVertices({{0, 0}});
    EXPECT_EQ(data().rspLights.size(), 3u);
    EXPECT_EQ(data().rspFogs.size(), 1u);

    // Light counts past the table read no more than its eight entries.
    rsp().setLightCount(200);
    loadTriangleVertices({{0, 0}});
    // The three earlier records remain and one full table of eight is added.
    EXPECT_EQ(data().rspLights.size(), 3u + 8u);
    EXPECT_EQ(data().lightCounts.back(), 8);
    // Indices 8 and 255 lie outside the table of eight. Both calls must be ignored and must not
    // raise the changed flag, which would make the next load append lights again.
    rsp().setLight(8, 0x2000);
    rsp().setLightColor(255, 0xFFFFFFFF);
    EXPECT_FALSE(rsp().lightsChanged);
}

// Every vertex of a load carries the load's indices, whatever the count (short loads and counts
// past a multiple of eight included), and earlier loads keep theirs.
TEST_F(RspGeometryTest, EveryVertexOfALoadCarriesItsIndices) {
    loadMatrices(identity(), identity());
    for (uint32_t n = 0; n < 16; n++) putByte(0x2000 + n, 0);
    rsp().setLight(0, 0x2000);
    // A count of 2 means three records per vertex including ambient, hence the 3 in the lit cases
    // below.
    rsp().setLightCount(2);
    // A load size and geometry mode, with the fog index, light count and look-at index expected on
    // each vertex of that load.
    struct Case {
        uint32_t count, mode;
        uint16_t fog;
        uint8_t lights;
        uint16_t lookAt;
    };
    // The order matters as well as the sizes: the last case has everything off again, so values
    // left over from a lit or fogged load would show. Light and fog records are shared between
    // cases, so their indices do not advance.
    const Case cases[] = {{1, 0, 0, 0, 0},   {7, Fog, 1, 0, 0},   {8, Lighting, 0, 3, 0},
                          {9, Lighting | Fog, 1, 3, 0}, {33, Lighting | TextureGen, 0, 3, 1}, {17, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Setting a mode adds bits, so those of the previous case have to be cleared first.
        rsp().clearGeometryMode(Lighting | Fog | TextureGen);
        rsp().setGeometryMode(c.mode);
        for (uint32_t i = 0; i < c.count; i++) putVertex(0x1000 + 16 * i, {int16_t(i), 0, 0, 32, 64, {}});
        const size_t start = data().worldIndices.size();
        rsp().loadVertices(0x1000, c.count, 0);
        ASSERT_EQ(data().worldIndices.size(), start + c.count);
        // These arrays run parallel to the vertices and must grow in step, even when lighting, fog
        // or texture generation is off.
        for (const size_t size : {data().viewProjIndices.size(), data().fogIndices.size(), data().lightIndices.size(),
                                  data().lightCounts.size(), data().lookAtIndices.size()})
            EXPECT_EQ(size, start + c.count);
        // The totals cover every vertex so far: three floats each for position velocity and two
        // for texture coordinates, present even without motion data.
        EXPECT_EQ(data().velocities.size(), 3 * (start + c.count));
        EXPECT_EQ(data().texcoordVelocities.size(), 2 * (start + c.count));
        for (size_t v = start; v < start + c.count; v++) {
            SCOPED_TRACE(testing::Message() << "count " << c.count << " vertex " << v - start);
            // The load's transforms are the last recorded: the matrices are loaded once.
            EXPECT_EQ(data().worldIndices[v], data().worldTransforms.size() - 1);
            EXPECT_EQ(data().viewProjIndices[v], data().viewTransforms.size() - 1);
            EXPECT_EQ(data().fogIndices[v], c.fog);
            EXPECT_EQ(data().lightCounts[v], c.lights);
            EXPECT_EQ(data().lookAtIndices[v], c.lookAt);
            EXPECT_EQ(data().lightIndices[v], 0);
            for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(data().velocities[3 * v + k], 0.0f);
            for (uint32_t k = 0; k < 2; k++) EXPECT_EQ(data().texcoordVelocities[2 * v + k], 0.0f);
            // The x coordinate was set to the vertex's place in the load, so this also catches
            // vertices stored out of order.
            EXPECT_EQ(data().positions[3 * v], float(v - start));
            // With generation on, the coordinate holds the raw texture scale 0x8000 as a float.
            // Otherwise it is 32 x 0x8000 / 2^21 = 0.5.
            EXPECT_EQ(data().texcoords[2 * v], (c.mode & TextureGen) ? 32768.0f : 0.5f);
            EXPECT_EQ(data().texcoords[2 * v + 1], (c.mode & TextureGen) ? 32768.0f : 1.0f);
        }
    }
}

// A load's positions, texture coordinates, colours and clip and screen positions are, to the bit,
// what the one-vertex-at-a-time unpacking and transform make of its entries, at the load's place in
// the draw data, with lighting, fog and texture generation on and off; random entries, matrices with
// large, small and negative elements, viewports and load sizes (whole groups of eight and not).
TEST_F(RspGeometryTest, LoadsMatchTheScalarFormsToTheBit) {
    std::mt19937 random(4242);
    // The largest slot plus the largest count is 192 + 64 = 256, exactly the slot table's size.
    // Raising either limit would produce loads that are ignored, and the size check below would
    // fail.
    std::uniform_int_distribution<uint32_t> byte(0, 255), count(1, 64), slot(0, 192), kind(0, 2);
    std::uniform_int_distribution<int> viewport(1, 320);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // 16.16 elements: near the largest, below one, and a few steps of the smallest.
    auto element = [&] {
        const uint32_t k = kind(random);
        // 32767 x 65536 is 2147418112, just inside the signed 32-bit range that putMatrix converts
        // to.
        return k == 0 ? unit(random) * 32767.0 : k == 1 ? unit(random) : unit(random) * 8.0 / 65536.0;
    };
    // With 120 rounds each of the six modes gets 20. Texture generation without lighting is
    // included because it must behave like plain texture coordinates.
    const uint32_t modes[] = {0, Lighting, Fog, TextureGen, Lighting | TextureGen, Lighting | Fog | TextureGen};
    for (int round = 0; round < 120; round++) {
        SCOPED_TRACE(round);
        Matrix modelView, projection;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) {
                modelView[r][c] = element();
                projection[r][c] = element();
            }
        loadMatrices(modelView, projection);
        setViewport(int16_t(viewport(random)), int16_t(viewport(random)), int16_t(viewport(random)),
                    int16_t(viewport(random)));
        const uint32_t mode = modes[round % 6];
        rsp().clearGeometryMode(Lighting | Fog | TextureGen);
        rsp().setGeometryMode(mode);
        rsp().setTexture(0, 0, 1, uint16_t(byte(random) << 8 | byte(random)), uint16_t(byte(random) << 8 | byte(random)));
        const uint32_t n = count(random), firstSlot = slot(random);
        // The bytes are random, so the word layout that putByte respects makes no difference here.
        for (uint32_t i = 0; i < 16 * n; i++) ram[0x1000 + i] = uint8_t(byte(random));
        const size_t v = data().clipPositions.size();
        rsp().loadVertices(0x1000, n, firstSlot);
        ASSERT_EQ(data().clipPositions.size(), v + n);

        // The scalar forms over the entries as loaded.
        std::vector<float> positions(3 * n), x(n), y(n), z(n), texcoords(2 * n);
        std::vector<uint8_t> colors(4 * n);
        // Coordinates are generated only when both bits are set.
        const bool generated = (mode & (Lighting | TextureGen)) == (Lighting | TextureGen);
        // Reads the entries back from the RSP's own slots, so it has to run after the load. It
        // also uses the RSP's texture scale instead of repeating the set-up values.
        unpackVerticesScalar({rsp().vertices[firstSlot].data(), n, rsp().textureScaleS, rsp().textureScaleT, generated,
                              positions.data(), x.data(), y.data(), z.data(), colors.data(), texcoords.data()});
        std::vector<float4> clip(n), screen(n);
        // Takes the combined matrix and the top of the viewport stack from the RSP, so this test
        // compares only the per-vertex work and not how the matrices were multiplied.
        transformVerticesScalar({x.data(), y.data(), z.data(), n, rsp().modelViewProj,
                                 rsp().viewportStack[size_t(rsp().viewportStackSize - 1)], clip.data(), screen.data()});
        // Bytes are compared instead of floats: equal NaNs then match, while 0 and -0 count as
        // different.
        EXPECT_EQ(std::memcmp(data().positions.data() + 3 * v, positions.data(), positions.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(data().texcoords.data() + 2 * v, texcoords.data(), texcoords.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(data().colorsNormals.data() + 4 * v, colors.data(), colors.size()), 0);
        EXPECT_EQ(std::memcmp(data().clipPositions.data() + v, clip.data(), n * sizeof(float4)), 0);
        EXPECT_EQ(std::memcmp(data().screenPositions.data() + v, screen.data(), n * sizeof(float4)), 0);
        for (uint32_t i = 0; i < n; i++) EXPECT_EQ(rsp().vertexIndices[firstSlot + i], v + i);
    }
}

TEST_F(RspGeometryTest, PointLightsNeedTheBitAndTheMicrocode) {
    loadMatrices(identity(), identity());
    for (uint32_t n = 0; n < 16; n++) putByte(0x2000 + n, 0);
    putByte(0x2000 + 3, 5);   // kc
    putByte(0x2000 + 7, 6);   // kl
    putHalf(0x2000 + 8, 300); // position x, or direction bytes 1 and 44 read as a direction
    putByte(0x2000 + 14, 7);  // kq
    rsp().setLight(0, 0x2000);
    rsp().setLightCount(1);
    // The two conditions for a point light and the expected result, which is true only when both
    // hold.
    struct Case {
        bool bit, microcode, point;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        rsp().pointLighting = c.microcode;
        rsp().clearGeometryMode(RSP::PointLightingBit);
        rsp().setGeometryMode(Lighting | (c.bit ? RSP::PointLightingBit : 0));
        // The light's bytes stay the same between cases, so the flag is raised by hand to make the
        // next load decode them again under the new settings.
        rsp().lightsChanged = 1;
        loadTriangleVertices({{0, 0}});
        // The index on a vertex names the first of its light records. The ambient record follows
        // it.
        const RSPLight& light = data().rspLights[data().lightIndices.back()];
        EXPECT_EQ(light.kc, c.point ? 5u : 0u);
        EXPECT_EQ(light.kl, c.point ? 6u : 0u);
        EXPECT_EQ(light.kq, c.point ? 7u : 0u);
        // As a point light the half-word at offset 8 is the position, 300 = 0x012C. As a
        // directional light only its first byte, 1, is x.
        EXPECT_EQ(light.posDir.x, c.point ? 300.0f : 1.0f);
    }
}

TEST_F(RspGeometryTest, TextureCoordinatesVelocitiesAndOverrides) {
    loadMatrices(identity(), identity());
    loadTriangleVertices({{0, 0}});
    EXPECT_EQ(data().texcoords[0], 0.5f);  // 32 x 0x8000 / 2^21
    EXPECT_EQ(data().texcoords[1], 1.0f);
    rsp().setGeometryMode(Lighting | TextureGen);
    loadTriangleVertices({{0, 0}});
    // Index 2 is the s coordinate of the second vertex loaded in this test.
    EXPECT_EQ(data().texcoords[2], 32768.0f);
    EXPECT_EQ(data().lookAtIndices.back(), 1 + 4 * 0);
    rsp().clearGeometryMode(Lighting | TextureGen);

    // A 24-byte vertex moving from (4, 0, 0) to (10, 0, 0).
    putVertex(0x1800, {10, 0, 0, 0, 0, {}});
    // The previous position occupies the six bytes after the ordinary 16-byte vertex. Velocity is
    // current minus previous, here 10 - 4 = 6.
    putHalf(0x1800 + 16, 4);
    putHalf(0x1800 + 18, 0);
    putHalf(0x1800 + 20, 0);
    rsp().loadVerticesWithPrevious(0x1800, 1, 0);
    const size_t v = data().worldIndices.size() - 1;
    EXPECT_EQ(data().velocities[3 * v], 6.0f);
    EXPECT_EQ(data().velocities.size(), data().positions.size());
    EXPECT_EQ(data().texcoordVelocities.size(), data().texcoords.size());

    // Position override: vertex k of a load at base + 16k takes element k of the array.
    const float replacement[3] = {7.0f, 8.0f, 9.0f};
    std::memcpy(&ram[0x2800 + 12 * 2], replacement, 12);
    // The base lies 32 bytes, or two vertices, below the load at 0x1000, so its first vertex is k
    // = 2. That is why the replacement was written at element 2, 24 bytes into the array.
    rsp().setVertexOverride(true, 0, 0x2800, 0x1000 - 32);
    loadTriangleVertices({{0, 0}});
    EXPECT_EQ(data().positions[data().positions.size() - 3], 7.0f);
    // The replacement is applied before the transform, so it also reaches the clip position, which
    // equals it under identity matrices.
    EXPECT_EQ(data().clipPositions.back(), (float4{7.0f, 8.0f, 9.0f, 1.0f}));
    // A load below the base keeps its vertices; slots past the two are ignored.
    rsp().setVertexOverride(true, 0, 0x2800, 0x1100);
    loadTriangleVertices({{3, 0}});
    EXPECT_EQ(data().positions[data().positions.size() - 3], 3.0f);
    rsp().setVertexOverride(true, 2, 0x2800, 0);
    EXPECT_EQ(rsp().overrideEnabled[1], 0);

    // Loads past the table's end append nothing.
    const size_t before = data().positions.size();
    // 225 + 32 = 257 exceeds the 256 slots by one. The load is rejected whole, not shortened.
    rsp().loadVertices(0x1000, 32, 225);
    rsp().loadVertices(0x1000, 1, 256);
    EXPECT_EQ(data().positions.size(), before);
    // 224 + 32 = 256 just fits, adding 32 vertices of three floats.
    rsp().loadVertices(0x1000, 32, 224);
    EXPECT_EQ(data().positions.size(), before + 96);
}

TEST_F(RspGeometryTest, TrianglesCullAndWidenTheDrawnArea) {
    // One culling set-up with its expected results. The index count and the drawn area are
    // separate because a face dropped by one-sided culling still appends its indices.
    struct Case {
        const char* name;
        uint32_t cull;
        bool front;  // slots 4, 6, 5, which pass the winding test; else 4, 5, 6
        int16_t clipRatio;
        bool nullScissor;
        size_t faceIndices;
        uint32_t firstIndex;  // after the front-cull exchange
        FixedRect drawn;
    };
    // The triangle spans (160, 20)-(480, 340); the viewport's guard band at ratio 1 is
    // (160, 100)-(320, 260), at ratio 2 (80, 20)-(400, 340).
    const FixedRect band = FixedRect::fromCoordinates(160 * 4, 100 * 4, 320 * 4, 260 * 4);
    const FixedRect none = FixedRect::makeEmpty();
    // Slots 4, 5 and 6 hold vertices 0, 1 and 2. A front face is passed as 0, 2, 1, and front
    // culling swaps its ends to 1, 2, 0, so the first index is 1. A back face 0, 1, 2 becomes 2,
    // 1, 0 and starts with 2. Only culling both faces appends nothing.
    const Case cases[] = {
        {"both faces culled", CullBoth, true, 1, false, 0, 0, none},
        {"no culling", 0, false, 1, false, 3, 0, band},
        {"back culling drops the area of a back face", CullBack, false, 1, false, 3, 0, none},
        {"back culling keeps a front face", CullBack, true, 1, false, 3, 0, band},
        {"front culling exchanges the ends and drops a front face", CullFront, true, 1, false, 3, 1, none},
        {"front culling keeps a back face", CullFront, false, 1, false, 3, 2, band},
        {"clip ratio 2 reaches past the viewport", 0, true, 2, false, 3, 0,
         FixedRect::fromCoordinates(160 * 4, 20 * 4, 400 * 4, 340 * 4)},
        {"a null scissor counts the triangle only", 0, true, 1, true, 3, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh workload makes vertex indices start at 0 again, which the expected first index
        // depends on. The RSP reset is followed by the same GBI and texture set-up as in the
        // fixture.
        workload.reset();
        rsp().reset();
        rsp().setGBI(gbi);
        state.resetDrawCall();
        rsp().setTexture(0, 0, 1, 0x8000, 0x8000);
        // Left and top of 100 lie past right and bottom of 0, so this rectangle is empty. The
        // other one reaches beyond both guard bands in x and y and leaves the clipping to them.
        if (c.nullScissor) state.rdp->setScissor(0, 100, 100, 0, 0);
        else state.rdp->setScissor(0, 0, 0, 480 * 4, 480 * 4);
        loadMatrices(identity(), identity());
        setViewport(80, 80, 240, 180);
        rsp().setClipRatio(c.clipRatio);
        // Identity projection: screen = (240 + 80 x, 180 - 80 y).
        putVertex(0x1000, {-1, 2, 0, 0, 0, {}});
        putVertex(0x1010, {3, -2, 0, 0, 0, {}});
        putVertex(0x1020, {-1, -2, 0, 0, 0, {}});
        // Loading at slot 4 keeps slot numbers and draw data indices different, so mixing them up
        // would show.
        rsp().loadVertices(0x1000, 3, 4);
        rsp().setGeometryMode(c.cull);
        // The order 4, 6, 5 runs counter-clockwise with y up, and 4, 5, 6 clockwise.
        if (c.front) rsp().drawTriangleSlots(4, 6, 5);
        else rsp().drawTriangleSlots(4, 5, 6);
        ASSERT_EQ(data().faceIndices.size(), c.faceIndices);
        EXPECT_EQ(state.drawCall.triangleCount, c.faceIndices / 3);
        if (c.faceIndices) {
            EXPECT_EQ(data().faceIndices[0], c.firstIndex);
        }
        EXPECT_EQ(pair().drawRect, c.drawn);
    }
}

TEST_F(RspGeometryTest, GuardBandFollowsTheViewportAndClipRatioBetweenTriangles) {
    // One workload, one triangle at a time: the band is the viewport's translation plus or minus
    // its scale times the clip ratio, whatever the triangles before it met.
    rsp().setTexture(0, 0, 1, 0x8000, 0x8000);
    state.rdp->setScissor(0, 0, 0, 480 * 4, 480 * 4);
    loadMatrices(identity(), identity());
    // Draws the same model triangle under a given viewport and clip ratio and returns the area it
    // adds. The viewport is set before the load because screen positions are computed there.
    const auto drawUnder = [&](int16_t scale, int16_t ratio) {
        setViewport(scale, scale, 240, 180);
        rsp().setClipRatio(ratio);
        // Screen = (240 + scale x, 180 - scale y).
        putVertex(0x1000, {-1, 2, 0, 0, 0, {}});
        putVertex(0x1010, {3, -2, 0, 0, 0, {}});
        putVertex(0x1020, {-1, -2, 0, 0, 0, {}});
        rsp().loadVertices(0x1000, 3, 4);
        // The area grows with each triangle, so it is emptied first. Otherwise a smaller result
        // would be hidden inside the one before it.
        pair().drawRect = FixedRect::makeEmpty();
        rsp().drawTriangleSlots(4, 6, 5);
        return pair().drawRect;
    };
    EXPECT_EQ(drawUnder(80, 1), FixedRect::fromCoordinates(160 * 4, 100 * 4, 320 * 4, 260 * 4));
    EXPECT_EQ(drawUnder(80, 2), FixedRect::fromCoordinates(160 * 4, 20 * 4, 400 * 4, 340 * 4));
    // Drawn (200, 100)-(360, 260) against the band (200, 140)-(280, 220).
    EXPECT_EQ(drawUnder(40, 1), FixedRect::fromCoordinates(200 * 4, 140 * 4, 280 * 4, 220 * 4));
    // Returns to the first settings after a smaller band. A band kept from the previous triangle
    // would give the wrong area here.
    EXPECT_EQ(drawUnder(80, 1), FixedRect::fromCoordinates(160 * 4, 100 * 4, 320 * 4, 260 * 4));
}

TEST_F(RspGeometryTest, VerticesAtZeroWStayInsideTheGuardBand) {
    // w = -z: a vertex at z = 0 maps to infinity, or to NaN at the origin.
    const Matrix projection = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, 0, 0}}};
    loadMatrices(identity(), projection);
    setViewport(80, 80, 240, 180);
    putVertex(0x1000, {0, 0, 0, 0, 0, {}});
    putVertex(0x1010, {5, -5, 0, 0, 0, {}});
    // Here w = 2, so x = 240 - 80 x 5 / 2 = 40 and y = 180 + 80 x 1 / 2 = 220.
    putVertex(0x1020, {-5, -1, -2, 0, 0, {}});
    rsp().loadVertices(0x1000, 3, 0);
    // The drawn area below only means something if the screen positions really are not finite, so
    // these checks stop the test otherwise.
    ASSERT_TRUE(std::isnan(data().screenPositions[0].x));
    ASSERT_TRUE(std::isinf(data().screenPositions[1].x));
    // The triangle is still counted. In x the area runs from 40 to infinity and is cut to the
    // band, 160 to 320. In y it runs from 220 to the scissor at 240, which lies inside the band's
    // 260.
    rsp().drawTriangleSlots(0, 1, 2);
    EXPECT_EQ(state.drawCall.triangleCount, 1u);
    // Vertex 2 lies at (40, 220); vertex 1 at (+inf, +inf) reaches the scissor and the guard band's
    // edges; vertex 0 widens nothing.
    EXPECT_EQ(pair().drawRect, FixedRect::fromCoordinates(160 * 4, 220 * 4, 320 * 4, 240 * 4));
}

TEST_F(RspGeometryTest, ModifiedVerticesCopyOnceUsed) {
    loadMatrices(identity(), identity());
    loadTriangleVertices({{0, 0}, {10, 0}, {0, 10}});
    rsp().modifyVertex(1, 16, 0x11223344);  // not used yet: in place
    EXPECT_EQ(data().worldIndices.size(), 3u);
    EXPECT_EQ(data().colorsNormals[4], 0x11);
    rsp().drawTriangleSlots(0, 1, 2);
    // The half-words are s = 0x40 and t = 0x20. The value is divided by 32 without the texture
    // scale, so s becomes 64 / 32 = 2.0.
    rsp().modifyVertex(1, 20, 0x00400020);  // used: copied
    ASSERT_EQ(data().worldIndices.size(), 4u);
    // The slot moves on to the copy, so later triangles see the edit while indices already written
    // still name vertex 1.
    EXPECT_EQ(rsp().vertexIndices[1], 3u);
    EXPECT_EQ(data().texcoords[6], 2.0f);
    EXPECT_EQ(data().texcoords[2], 0.5f);  // the triangle keeps the old vertex
    // The copy takes over the earlier colour edit, so it starts from the vertex's current state
    // and not from the loaded data.
    EXPECT_EQ(data().colorsNormals[12], 0x11);
    rsp().modifyVertex(1, 24, 0xFFF80010);  // the copy again, in place
    EXPECT_EQ(data().worldIndices.size(), 4u);
    // The halves are signed quarter pixels: 0xFFF8 is -8, giving -2, and 0x0010 is 16, giving 4.
    EXPECT_EQ(data().screenPositions[3].x, -2.0f);
    EXPECT_EQ(data().screenPositions[3].y, 4.0f);
    rsp().modifyVertex(1, 28, 0x18000);
    // Depth is 16.16 fixed point: 0x18000 / 65536 = 1.5.
    EXPECT_EQ(data().screenPositions[3].z, 1.5f);
    // Each screen edit is logged as a key and the raw value. The key is twice the vertex index,
    // plus one for depth, so vertex 3 gives 6 and 7.
    EXPECT_EQ(data().modifyPositions, (std::vector<uint32_t>{6, 0xFFF80010, 7, 0x18000}));
    rsp().modifyVertex(300, 16, 0);  // past the table
    EXPECT_EQ(data().worldIndices.size(), 4u);
}

TEST_F(RspGeometryTest, BranchesAndStaleSlots) {
    loadMatrices(identity(), identity());
    loadTriangleVertices({{0, 0}});  // screen z = 511 / 1024 + 0
    ram[0x3800] = 0xAA;
    const GBIInstruction start{};
    const GBIInstruction* cursor = &start;
    // A taken branch leaves the cursor one instruction before the destination, so the expected
    // pointer is one less than the address.
    const GBIInstruction* target = reinterpret_cast<const GBIInstruction*>(&ram[0x3800]) - 1;
    rsp().branchZ(0x3800, 0, 0x100 << 16, &cursor);  // 256 < 1024 x 0.499
    EXPECT_EQ(cursor, &start);
    rsp().branchZ(0x3800, 0, 0x200 << 16, &cursor);  // 512 > 511
    EXPECT_EQ(cursor, target);
    cursor = &start;
    rsp().branchZ(0x3800, 2047, 0xFFFFFFFF, &cursor);  // an 11-bit slot past the table
    EXPECT_EQ(cursor, &start);
    state.forceBranch = true;
    // A limit of 0 lies below the vertex's depth of about 0.499, so only the force flag can make
    // this branch happen.
    rsp().branchZ(0x3800, 0, 0, &cursor);
    EXPECT_EQ(cursor, target);
    state.forceBranch = false;
    cursor = &start;
    // The limit is compared as a plain number here, not as 16.16 like the depth limit.
    rsp().branchW(0x3800, 0, 2, &cursor);  // w = 1
    EXPECT_EQ(cursor, target);

    // A new workload: slot 0 names a vertex that is not in it.
    workload.reset();
    const size_t faces = data().faceIndices.size();
    // A slot keeps its old index after the reset, so each call has to check that the index exists
    // in the current workload before using it.
    rsp().drawTriangleSlots(0, 0, 0);
    rsp().modifyVertex(0, 16, 0);
    rsp().testVertexZ(0);
    cursor = &start;
    state.forceBranch = true;
    // Forcing does not get past the slot check: the cursor stays where it was.
    rsp().branchZ(0x3800, 0, 0, &cursor);
    EXPECT_EQ(cursor, &start);
    EXPECT_EQ(data().faceIndices.size(), faces);
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
}

TEST_F(RspGeometryTest, VertexDepthTestDrawsMarkedCalls) {
    loadMatrices(identity(), identity());
    loadTriangleVertices({{0, 0}, {10, 0}, {0, 10}});
    // Starts a separate marked draw call holding a degenerate triangle of the tested vertex.
    // Ending the test adds another one, so the real triangle sits between two marked calls.
    rsp().testVertexZ(2);
    rsp().drawTriangleSlots(0, 1, 2);
    rsp().endVertexTestZ();
    // Calls are recorded when they are closed, so the last one has to be flushed before the
    // projection is inspected.
    state.flush();
    const Projection& projection = pair().projections[pair().projectionCount - 1];
    ASSERT_EQ(projection.drawCallCount, 3u);
    EXPECT_EQ(projection.drawCalls[0].vertexTestZ, 1);
    EXPECT_EQ(projection.drawCalls[0].vertexTestZIndex, 2u);
    EXPECT_EQ(projection.drawCalls[1].vertexTestZ, 0);
    EXPECT_EQ(projection.drawCalls[2].vertexTestZ, 2);
    // The tested vertex three times, the real triangle, then the tested vertex again.
    EXPECT_EQ(data().faceIndices, (std::vector<uint32_t>{2, 2, 2, 0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(workload.indexCount, 3u);
}

} // namespace

namespace {

TEST_F(RspGeometryTest, ColorIndexedVerticesAndLookAt) {
    loadMatrices(identity(), identity());
    // Two 12-byte vertices, the second coloured from entry 4 of the table.
    const int16_t halves[2][6] = {{1, 2, 3, 0, 64, 32}, {-4, 5, -6, 0, 0, 0}};
    for (uint32_t i = 0; i < 2; i++) {
        for (uint32_t n = 0; n < 3; n++) putHalf(0x1400 + 12 * i + 2 * n, uint16_t(halves[i][n]));
        putHalf(0x1400 + 12 * i + 8, uint16_t(halves[i][4]));
        putHalf(0x1400 + 12 * i + 10, uint16_t(halves[i][5]));
        // The colour index is a byte offset into the table, so 4 selects the second 32-bit colour.
        putByte(0x1400 + 12 * i + 7, uint8_t(4 * i));
    }
    putWord(0x1600, 0x11223344);
    putWord(0x1604, 0xAABBCCDD);
    // The 12-byte format has no flag half-word, so the one already in the slot must survive the
    // load. The marker goes into byte 6 of the entry, in the same word layout as memory.
    rsp().vertices[1][6 ^ 3] = 0x5A;  // the flag half-word is kept
    rsp().setColorTable(0x1600);
    rsp().loadVerticesColorIndexed(0x1400, 2, 0);
    EXPECT_EQ(std::vector<float>(data().positions.end() - 6, data().positions.end()),
              (std::vector<float>{1, 2, 3, -4, 5, -6}));
    EXPECT_EQ(std::vector<uint8_t>(data().colorsNormals.end() - 8, data().colorsNormals.end()),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD}));
    // Two vertices add four floats, so this is s of the first one: 64 x 0x8000 / 2^21 = 1.0.
    EXPECT_EQ(data().texcoords[data().texcoords.size() - 4], 1.0f);
    EXPECT_EQ(rsp().vertices[1][6 ^ 3], 0x5A);

    for (uint32_t n = 0; n < 16; n++) putByte(0x1700 + n, 0);
    putByte(0x1700 + 8, 3);
    // Direction bytes are signed. The vector (3, 0, -4) has length 5 and normalises to (0.6, 0,
    // -0.8).
    putByte(0x1700 + 10, uint8_t(-4));
    rsp().setLookAt(1, 0x1700);
    EXPECT_EQ(rsp().lookAt[1], (float3{0.6f, 0.0f, -0.8f}));
    putByte(0x1700 + 8, 0);
    putByte(0x1700 + 10, 0);
    // A zero direction has no length to divide by and must stay zero instead of turning into NaN.
    rsp().setLookAt(0, 0x1700);
    EXPECT_EQ(rsp().lookAt[0], (float3{0, 0, 0}));
}

} // namespace
