// Tile and shader dumps of the debugger's call view through a scripted save dialog, on a texture
// cache of the software device.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "debugger_texture_fixture.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/raster/raster_shader.hpp"
#include "tessera/tools/decode_tile.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/vi/vi.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace Tessera;
using namespace debugger_test;
using namespace tessera_test;
namespace fs = std::filesystem;

// One perspective call whose two tiles share a texture, and a third tile whose texture has no
// TMEM bytes.
class DebuggerDumpTest : public DebuggerTextureTest {
protected:
    void SetUp() override {
        DebuggerTextureTest::SetUp();
        // A fatal failure or a skip in the base set-up returns to here without ending this
        // function, so the check must come before the tiles are built and the first frame is
        // drawn.
        if (HasFatalFailure() || IsSkipped()) return;
        TextureTile first;
        first.tile = tile();
        first.hash = withBytes;
        TextureTile bare = first;
        bare.hash = withoutBytes;
        // The order matters: the tests address tiles by index, with 0 and 1 equal and 2 carrying
        // the hash without bytes.
        w.drawData.textureTiles = {first, first, bare};
        DrawCall& call = addCall(w, addProjection(addPair(w, 0x100, 0x200), Projection::Perspective));
        call.tileCount = 3;
        call.otherMode.H = 0x8000 | 0x2000; // an RGBA16 palette; bits outside 0xC000 are not the mode
        call.renderParams = {0x11, 0x22, 0x33, 0x44, 0};
        // The first frame creates the window whose storage open() writes to; the last one draws
        // the opened nodes so that their buttons can be activated.
        frame();
        open({0}, "Framebuffers #0");
        open({0, 0}, "Perspective #0");
        open({0, 0, 0}, "Call #0");
        frame();
    }
    void frame() {
        drawWindow([&] {
            inspector.inspect(nullptr, vi, w, framebuffers, *cache, key, createMod, nullptr);
        });
    }
    ImGuiWindow* tree() { return HeadlessImGui::window("Debugger/##debugger"); }
    // Sets the stored open state directly instead of clicking; the header shows it the next time
    // it is drawn.
    void open(std::initializer_list<int> scopes, const std::string& label) {
        tree()->StateStorage.SetInt(treeHeaderId(tree(), scopes, label), 1);
    }
    void press(std::initializer_list<int> scopes, const char* label) {
        // Activation is queued for the next frame, so the button reports its press only inside the
        // frame() that follows.
        ImGui::ActivateItem(item(tree(), scopes, label));
        frame();
    }
    // A button of tile n of the call, inside its open node.
    void pressTile(int n, const char* label) {
        // The button's id hangs on the index scope and on the node's full label, colon included; a
        // changed label in the tree breaks the lookup.
        const std::string node = "Texture tile #" + std::to_string(n) + ":";
        ImGui::ActivateItem(item(tree(), {0, 0, 0, n}, label, node.c_str()));
        frame();
    }

    Workload w;
    VI vi;
    FramebufferManager framebuffers;
    DrawCallKey key;
    bool createMod = false;
};

TEST_F(DebuggerDumpTest, PngAndTmemDumpsWriteTheTexture) {
    const fs::path png = scratch.path() / "tile.png", bin = scratch.path() / "tile.bin";
    // The answer must be scripted before the press, because pressTile itself runs the frame that
    // asks for the file.
    session.portal.respond(0, uri(png));
    pressTile(1, "Dump PNG");
    int width = 0, height = 0, channels = 0;
    // Four channels are requested whatever the file holds, so each loaded pixel lines up with one
    // uint32_t of the decoded tile.
    stbi_uc* pixels = stbi_load(png.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "no PNG was written";
    std::vector<uint32_t> expected;
    decodeTile(tmem.data(), tile(), 8, 4, 0x8000, expected);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 4);
    // 8 × 4 texels of 4 bytes make 128 bytes; the size assertions above come first so that the
    // comparison stays inside the loaded image.
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size() * 4), 0);
    stbi_image_free(pixels);
    {
        // The dialog results are shared under this mutex; the block releases it before the next
        // press draws a frame.
        std::lock_guard lock(inspector.fileDialogResults->mutex);
        EXPECT_TRUE(inspector.fileDialogResults->dumpPngPath.empty());
        // The call's mode word is 0xA000, and 0xA000 & 0xC000 leaves 0x8000. An empty path means
        // the request was consumed, while the mode stays readable.
        EXPECT_EQ(inspector.fileDialogResults->dumpTlutMode, 0x8000u);
    }

    session.portal.respond(0, uri(bin));
    pressTile(0, "Dump TMEM");
    // The TMEM dump is the raw bytes, undecoded and without a header, so the whole array must
    // match.
    EXPECT_EQ(readFile(bin), std::vector<uint8_t>(tmem.begin(), tmem.end()));

    const std::vector<FakePortal::Request> requests = session.portal.requests();
    // Asserted rather than expected, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "SaveFile");
    EXPECT_EQ(requests[0].filters, (std::vector<FakePortal::Filter>{{"PNG Files", {{0, "*.png"}}}}));
    EXPECT_EQ(requests[1].filters, (std::vector<FakePortal::Filter>{{"BIN Files", {{0, "*.bin"}}}}));
}

TEST_F(DebuggerDumpTest, APendingRequestIsTakenByTheFirstOpenTileOfItsHash) {
    const fs::path png = scratch.path() / "once.png";
    {
        std::lock_guard lock(inspector.fileDialogResults->mutex);
        // Filing the request by hand skips the dialog: a non-empty path is what marks it as
        // pending, and the hash matches tiles 0 and 1 alike.
        inspector.fileDialogResults->dumpPngPath = png;
        inspector.fileDialogResults->dumpTile = tile();
        inspector.fileDialogResults->dumpTmemHash = withBytes;
    }
    frame();
    EXPECT_TRUE(fs::exists(png));
    EXPECT_TRUE(inspector.fileDialogResults->dumpPngPath.empty());
    // Deleting the file makes a repeat visible, as only a new write could bring it back in the
    // next frame.
    fs::remove(png);
    frame();
    EXPECT_FALSE(fs::exists(png)) << "written again by the second tile or a later frame";
}

TEST_F(DebuggerDumpTest, CancelledOrImpossibleDumpsWriteNothing) {
    // A non-zero response with an empty path plays the cancelled dialog; this one script serves
    // the three presses below.
    session.portal.respond(1, "");
    pressTile(0, "Dump PNG");
    pressTile(0, "Dump TMEM");
    press({0, 0, 0}, "Dump Pixel Shader");
    // Checking the whole folder also catches a file written under an unexpected name.
    EXPECT_TRUE(fs::is_empty(scratch.path()));

    // A texture filed without its TMEM bytes is not decoded.
    const fs::path bare = scratch.path() / "bare.png";
    // The dialog succeeds this time, so the refusal has to come from the tile's missing bytes, and
    // the error must name the chosen path.
    session.portal.respond(0, uri(bare));
    ::testing::internal::CaptureStderr();
    pressTile(2, "Dump PNG");
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(bare));
    EXPECT_NE(errors.find(bare.string()), std::string::npos) << errors;

    // A folder that does not exist: one line naming the path, no file.
    const fs::path lost = scratch.path() / "missing" / "tile.bin";
    session.portal.respond(0, uri(lost));
    ::testing::internal::CaptureStderr();
    pressTile(0, "Dump TMEM");
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(lost.string()), std::string::npos) << errors;
    // Counting newlines pins the report to a single line, which a search for the path alone would
    // not.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

TEST_F(DebuggerDumpTest, ShaderDumpsHoldTheGeneratedText) {
    // The reference is generated from the parameters stored in the workload, so the test follows
    // changes in the generator and checks just the dump.
    const RasterShaderText text = RasterShader::generateHLSL(w.fbPairs[0].projections[0].drawCalls[0].renderParams);
    const fs::path pixel = scratch.path() / "pixel.hlsl", vertex = scratch.path() / "vertex.hlsl";
    session.portal.respond(0, uri(pixel));
    press({0, 0, 0}, "Dump Pixel Shader");
    // A new path before the second press keeps the vertex text from landing in the pixel shader's
    // file.
    session.portal.respond(0, uri(vertex));
    press({0, 0, 0}, "Dump Vertex Shader");
    EXPECT_EQ(readFile(pixel), textBytes(text.pixel));
    EXPECT_EQ(readFile(vertex), textBytes(text.vertex));
    ASSERT_EQ(session.portal.requests().size(), 2u);
    EXPECT_EQ(session.portal.requests()[0].filters, (std::vector<FakePortal::Filter>{{"HLSL", {{0, "*.hlsl"}}}}));
}

} // namespace
