/*
 * Checks the tools and the texture service of a State that is constructed over 256 bytes of memory
 * and never set up. Debugger fields are written directly and read back through the free functions
 * that turn them into workload values. Texture requests go through the state, which notes the
 * hashes it has asked for and passes new ones to the installed service; a fake service records
 * what arrives. An eviction reported by that service makes a hash eligible for another request.
 */
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// A texture cache reduced to its set of hashes, recording what it was asked for.
class HashSetTextures final : public TextureService {
public:
    bool hasTexture(uint64_t hash) override { return held.count(hash) != 0; }
    // Records the hash without adding it to the held set, so a request never changes what
    // hasTexture answers.
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { requests.push_back(hash); }
    // Replaces the caller's list and leaves its own as it is, so repeated calls report the same
    // evictions until a test changes them.
    bool evictedHashes(uint64_t, std::vector<uint64_t>& hashes) override {
        hashes = evicted;
        return !evicted.empty();
    }

    std::set<uint64_t> held;
    std::vector<uint64_t> requests;
    std::vector<uint64_t> evicted;
};

class StateServicesTest : public ::testing::Test {
protected:
    StateServicesTest() : ram(0x100), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {}

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    // Declared last because its constructor takes the data pointer and size of ram, which must
    // already be built.
    State state;
};

TEST_F(StateServicesTest, ToolsBehaveAsFreshlyConstructed) {
    const DebuggerInspector& debugger = *state.debuggerInspector;
    EXPECT_FALSE(debugger.paused);
    // The order is depth flag, framebuffer index, framebuffer address, draw call index; both
    // indices start at -1.
    EXPECT_EQ(debuggerDrawingLimits(debugger), (std::array<int32_t, 4>{0, -1, 0, -1}));
    EXPECT_EQ(debuggerPresentationWeight(debugger), 1.0f);
    EXPECT_EQ(debuggerFreeCamera(debugger).enabled, 0u);
    EXPECT_TRUE(state.drawCallLibrary.presetMap.empty());
    EXPECT_TRUE(state.lightsLibrary.presetMap.empty());
    EXPECT_TRUE(state.materialLibrary.presetMap.empty());
    EXPECT_TRUE(state.sceneLibrary.presetMap.empty());

    // No preset matches a draw call.
    const DrawCallKey key = DrawCallKey::fromDrawCall(state.drawCall, Workload().drawData);
    EXPECT_TRUE(state.drawCallLibrary.findMaterials(key, state.materialLibrary).empty());

    // Generic so that one body serves all four library inspectors. A failed ASSERT_NE returns from
    // the lambda alone, which is enough to protect the two dereferences after it.
    auto checkEditor = [](const auto& inspector) {
        EXPECT_STREQ(inspector.namePopupId, "New preset name");
        EXPECT_STREQ(inspector.deletePopupId, "Delete preset");
        EXPECT_TRUE(inspector.selectedPresetName.empty());
        EXPECT_TRUE(inspector.deletePresetName.empty());
        EXPECT_EQ(inspector.nameBuffer[0], 0);
        ASSERT_NE(inspector.fileDialogResults, nullptr);
        EXPECT_TRUE(inspector.fileDialogResults->loadPath.empty());
        EXPECT_TRUE(inspector.fileDialogResults->savePath.empty());
    };
    checkEditor(state.drawCallLibraryInspector);
    checkEditor(state.lightsLibraryInspector);
    checkEditor(state.materialLibraryInspector);
    checkEditor(state.sceneLibraryInspector);
    // Each editor has its own dialog record.
    EXPECT_NE(static_cast<const void*>(state.drawCallLibraryInspector.fileDialogResults.get()),
              static_cast<const void*>(state.lightsLibraryInspector.fileDialogResults.get()));
    ASSERT_NE(state.fileDialogResults, nullptr);
    EXPECT_FALSE(state.fileDialogResults->openPacksDialog);
    EXPECT_FALSE(state.fileDialogResults->openDirectoriesDialog);
    EXPECT_TRUE(state.fileDialogResults->packLocations.empty());
}

TEST_F(StateServicesTest, DebuggerSettingsReachTheWorkloadFields) {
    DebuggerInspector& debugger = *state.debuggerInspector;
    debugger.viewDepthBuffer = true;
    debugger.viewFramebufferIndex = 2;
    debugger.viewFramebufferAddress = 0x80100000u;
    debugger.viewDrawCallIndex = 7;
    debugger.interpolationWeight = 0.25f;
    // The address does not fit a positive int32_t, so it is carried as the same 32 bits and reads
    // as a negative number.
    EXPECT_EQ(debuggerDrawingLimits(debugger), (std::array<int32_t, 4>{1, 2, int32_t(0x80100000u), 7}));
    EXPECT_EQ(debuggerPresentationWeight(debugger), 0.25f);

    // The record carries the camera's matrices and their product, view first.
    DebuggerCamera& camera = debugger.freeCamera;
    camera.enabled = true;
    camera.targetIndex = 3;
    camera.viewMatrix = float4x4::identity();
    // Row 3 holds the translation, as vectors are rows here.
    camera.viewMatrix[3] = float4(1.0f, 2.0f, 3.0f, 1.0f);
    camera.projectionMatrix = float4x4::identity();
    camera.projectionMatrix[0].x = 2.0f;
    const FreeCameraRecord record = debuggerFreeCamera(debugger);
    EXPECT_EQ(record.enabled, 1u);
    EXPECT_EQ(record.groupIndex, 3u);
    // Tells the order of the product: view first gives x = 1 * 2 = 2, while projection first would
    // leave the translation's x at 1.
    EXPECT_EQ(record.viewProjection[3].x, 2.0f);
    EXPECT_EQ(record.viewProjection[3].y, 2.0f);
    EXPECT_EQ(record.view[3].z, 3.0f);
}

TEST_F(StateServicesTest, TexturesAreRequestedOnceUntilEvicted) {
    // Without a texture service nothing is held and requests go nowhere.
    EXPECT_FALSE(state.textureService->hasTexture(7));
    // The hash is the last argument, and it is noted as requested even though no service receives
    // it.
    state.requestTextureByHash(0, 8, 8, 7);
    EXPECT_EQ(state.textureHashes.requested, (std::set<uint64_t>{7}));

    HashSetTextures textures;
    textures.held = {0x11};
    state.setTextureService(&textures);
    state.textureHashes.requested.clear();
    EXPECT_TRUE(state.textureService->hasTexture(0x11));

    // This hash is held by the service and is still passed on: the state filters by its own
    // requested set, not by hasTexture.
    state.requestTextureByHash(1, 8, 8, 0x11);
    state.requestTextureByHash(1, 8, 8, 0x22);
    // A different first argument does not make the hash new, so this request is dropped.
    state.requestTextureByHash(2, 8, 8, 0x11);
    EXPECT_EQ(textures.requests, (std::vector<uint64_t>{0x11, 0x22}));

    textures.evicted = {0x11};
    // Fetches the evicted hashes and takes them out of the requested set. 0x11 can then be asked
    // for again, while 0x22 stays blocked.
    state.forgetEvictedTextures();
    EXPECT_EQ(state.evictedTextureHashes, (std::vector<uint64_t>{0x11}));
    state.requestTextureByHash(3, 8, 8, 0x11);
    state.requestTextureByHash(3, 8, 8, 0x22);
    EXPECT_EQ(textures.requests, (std::vector<uint64_t>{0x11, 0x22, 0x11}));

    // The fake is a local that dies before the fixture's state, so it is detached here. Null
    // brings back a service that holds nothing, and the pointer stays usable.
    state.setTextureService(nullptr);
    EXPECT_FALSE(state.textureService->hasTexture(0x11));
}

} // namespace
