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
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { requests.push_back(hash); }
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
    State state;
};

TEST_F(StateServicesTest, ToolsBehaveAsFreshlyConstructed) {
    EXPECT_FALSE(state.debuggerInspector->paused());
    EXPECT_EQ(state.debuggerInspector->drawingLimits(), (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(state.debuggerInspector->presentationWeight(), 1.0f);
    EXPECT_EQ(state.debuggerInspector->freeCamera().enabled, 0u);
    EXPECT_TRUE(state.lightsLibrary.empty());
    EXPECT_TRUE(state.materialLibrary.empty());
    EXPECT_TRUE(state.sceneLibrary.empty());

    std::vector<services::DrawCallPresetMatch> matches(2);
    state.drawCallLibrary->match(state.drawCall, Workload().drawData, state.materialLibrary, matches);
    EXPECT_TRUE(matches.empty());

    for (const services::PresetLibraryInspector* inspector :
         {&state.drawCallLibraryInspector, &state.lightsLibraryInspector, &state.materialLibraryInspector,
          &state.sceneLibraryInspector}) {
        EXPECT_EQ(std::string(inspector->newPresetName.data()), "New preset name");
        EXPECT_EQ(std::string(inspector->deletePresetName.data()), "Delete preset");
        EXPECT_EQ(inspector->filter[0], 0);
        ASSERT_NE(inspector->fileDialogResults, nullptr);
    }
    // Each editor has its own dialog record.
    EXPECT_NE(state.drawCallLibraryInspector.fileDialogResults, state.lightsLibraryInspector.fileDialogResults);
    ASSERT_NE(state.fileDialogResults, nullptr);
    EXPECT_FALSE(state.fileDialogResults->openPacksDialog);
}

TEST_F(StateServicesTest, TexturesAreRequestedOnceUntilEvicted) {
    // Without a texture service nothing is held and requests go nowhere.
    EXPECT_FALSE(state.textureService->hasTexture(7));
    state.requestTextureByHash(0, 8, 8, 7);
    EXPECT_EQ(state.textureHashes.requested, (std::set<uint64_t>{7}));

    HashSetTextures textures;
    textures.held = {0x11};
    state.setTextureService(&textures);
    state.textureHashes.requested.clear();
    EXPECT_TRUE(state.textureService->hasTexture(0x11));

    state.requestTextureByHash(1, 8, 8, 0x11);
    state.requestTextureByHash(1, 8, 8, 0x22);
    state.requestTextureByHash(2, 8, 8, 0x11);
    EXPECT_EQ(textures.requests, (std::vector<uint64_t>{0x11, 0x22}));

    textures.evicted = {0x11};
    state.forgetEvictedTextures();
    EXPECT_EQ(state.evictedTextureHashes, (std::vector<uint64_t>{0x11}));
    state.requestTextureByHash(3, 8, 8, 0x11);
    state.requestTextureByHash(3, 8, 8, 0x22);
    EXPECT_EQ(textures.requests, (std::vector<uint64_t>{0x11, 0x22, 0x11}));

    state.setTextureService(nullptr);
    EXPECT_FALSE(state.textureService->hasTexture(0x11));
}

} // namespace
