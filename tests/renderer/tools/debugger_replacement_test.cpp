// The texture replacement panel against folder and archive packs loaded into a texture cache of the
// software device, with the image chosen through a scripted open dialog.
#include "tessera/tools/debugger/replacement_panel.hpp"

#include "debugger_support.hpp"
#include "debugger_texture_fixture.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

namespace {

using namespace Tessera;
using namespace debugger_test;
using namespace tessera_test;
namespace fs = std::filesystem;

// Closes whatever popup a case opened; one that failed to open leaves nothing to close, and the
// library asserts on closing an empty popup stack.
void closePopups() {
    // Level 0 keeps no popup on the stack, so nested ones go as well, and false leaves the focus
    // where it is.
    if (!ImGui::GetCurrentContext()->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, false);
}

TEST(DebuggerReplacementShift, AutoUnlessPointSampledOrCopied) {
    // Each case states the two fields as small numbers. None is expected when filter is 0 or cycle
    // is 2; cycle 3 still gives Auto, so a test for "2 or more" would be wrong.
    struct Case {
        uint32_t filter, cycle;
        ReplacementShift expected;
    };
    const Case cases[] = {{0, 0, ReplacementShift::None}, {2, 0, ReplacementShift::Auto}, {3, 1, ReplacementShift::Auto},
                          {2, 2, ReplacementShift::None}, {2, 3, ReplacementShift::Auto}, {1, 0, ReplacementShift::Auto}};
    // The filter sits from bit 12 and the cycle from bit 20 of the word: {2, 2} becomes 0x2000 |
    // 0x200000 = 0x202000.
    for (const Case& c : cases)
        EXPECT_EQ(tileReplacementShift(c.filter << 12 | c.cycle << 20), c.expected) << c.filter << " " << c.cycle;
}

// A folder pack with one PNG image and a database of the given hash version and entries.
fs::path folderPack(const fs::path& root, uint32_t hashVersion, const std::string& entries) {
    // This makes the root too, so a case can name a folder that does not exist yet.
    fs::create_directories(root / "sub");
    // Four texels of four channels each, written as a 2 by 2 image; the 8 passed last below is the
    // row stride, 2 texels × 4 bytes.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    stbi_write_png((root / "sub" / "image.png").c_str(), 2, 2, 4, pixels, 8);
    // The entries go between the brackets as they are: an empty string gives an empty list, and
    // several entries would need their own commas.
    writeFile(root / "tessera.json",
              textBytes(R"({"configuration": {"configurationVersion": 3, "hashVersion": )" +
                        std::to_string(hashVersion) + R"(}, "textures": [)" + entries + "]}"));
    return root;
}

std::string entry(uint64_t hash, const char* path) {
    // The path is given without its extension, the form in which the panel also records an image;
    // the panel's text shows it with ".png".
    return R"({"hashes": {"tessera": ")" + hashToString(hash) + R"("}, "path": ")" + path + R"("})";
}

class ReplacementPanelTest : public DebuggerTextureTest {
protected:
    // Draws one frame with a newly built panel, so nothing held in the panel object carries over
    // from one frame to the next. The dialog results are locked for as long as the panel uses
    // them.
    void draw(uint64_t hash, ReplacementShift shift) {
        drawWindow([&] {
            std::lock_guard lock(inspector.fileDialogResults->mutex);
            ReplacementPanel panel(*cache, inspector.fileDialogResults);
            panel.draw(hash, shift);
        });
    }
    void press(uint64_t hash, const char* label, ReplacementShift shift = ReplacementShift::Auto) {
        // Activation is queued and takes effect in the frame drawn next. The id is hashed from the
        // window's own, so the window must have been drawn once before.
        ImGui::ActivateItem(item(window(), {}, label));
        draw(hash, shift);
    }
    ReplacementTexture databaseEntry(uint64_t hash) {
        // The lambda returns by value, so the record stays usable after the map is released. A
        // hash without a record comes back with empty hash text, which the cases below test for.
        return cache->withTextureMap([hash](TextureMap& map) { return map.replacementMap.database.getReplacement(hash); });
    }
};

TEST_F(ReplacementPanelTest, RefusalsOpenTheirPopups) {
    // The pack is a function so that its files are written when its case runs, right before they
    // are loaded.
    struct Case {
        const char* what;
        std::function<ReplacementDirectory()> pack;
        const char* popup;
    };
    const fs::path root = scratch.path();
    const Case cases[] = {
        {"archive pack",
         [&] {
             writeFile(root / "pack.zip", writeZip({storedEntry("tessera.json", textBytes("{}"))}));
             return ReplacementDirectory{root / "pack.zip", ""};
         },
         ReplacementPanel::directoryOnlyPopup},
        {"hash version 4", [&] { return ReplacementDirectory{folderPack(root / "old", 4, ""), ""}; },
         ReplacementPanel::outdatedPopup},
    };
    for (const Case& c : cases) {
        // Both packs must load: the refusal belongs to the Replace button and not to loading.
        ASSERT_TRUE(cache->loadReplacementDirectory(c.pack())) << c.what;
        draw(withBytes, ReplacementShift::Auto);
        press(withBytes, "Replace");
        EXPECT_TRUE(HeadlessImGui::isOpen(c.popup)) << c.what;
        // The pack is judged before a file is asked for, so the portal must not have heard a
        // request.
        EXPECT_TRUE(session.portal.requests().empty()) << c.what << ": no dialog";
        closePopups();
    }

    // An image outside the pack folder, then one whose path climbs out through the pack.
    ASSERT_TRUE(cache->loadReplacementDirectory({folderPack(root / "new", 5, ""), ""}));
    for (const fs::path& outside : {root / "old" / "sub" / "image.png", root / "new" / ".." / "old" / "sub" / "image.png"}) {
        // The answer is scripted ahead of the press because the popup is expected within the
        // single frame that press draws. Both images exist, written by the "old" case above, so
        // they are refused for where they lie. The second path begins with the pack folder's own
        // text, which a plain prefix comparison would accept.
        session.portal.respond(0, uri(outside));
        press(withBytes, "Replace");
        EXPECT_TRUE(HeadlessImGui::isOpen(ReplacementPanel::errorPopup)) << outside;
        // A refused path is cleared as well, so a later frame does not find it waiting.
        EXPECT_TRUE(inspector.fileDialogResults->replacementPath.empty());
        EXPECT_TRUE(databaseEntry(withBytes).hashes.tessera.empty()) << "nothing recorded for " << outside;
        closePopups();
    }
    EXPECT_EQ(session.portal.requests()[0].filters, (std::vector<FakePortal::Filter>{{"Image Files", {{0, "*.dds"}, {0, "*.png"}}}}));
}

TEST_F(ReplacementPanelTest, AnImageInsideThePackBecomesTheReplacement) {
    const fs::path pack = folderPack(scratch.path() / "pack", 5, "");
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    struct Case {
        uint64_t hash;
        ReplacementShift shift;
    };
    // The two textures use different shifts, which shows that the record takes the shift handed to
    // the panel.
    for (const Case c : {Case{withBytes, ReplacementShift::Auto}, Case{withoutBytes, ReplacementShift::None}}) {
        draw(c.hash, c.shift);
        EXPECT_FALSE(ui.shows("Replacement:")) << "no record yet";
        session.portal.respond(0, uri(pack / "sub" / "image.png"));
        press(c.hash, "Replace", c.shift);
        const ReplacementTexture recorded = databaseEntry(c.hash);
        // The recorded path is relative to the pack and loses its extension: pack/sub/image.png
        // becomes "sub/image".
        EXPECT_EQ(recorded.path, "sub/image");
        EXPECT_EQ(recorded.shift, c.shift);
        draw(c.hash, c.shift);
        EXPECT_TRUE(ui.shows("Replacement: sub/image.png")) << ui.text();
    }

    // The record's shift and operation are edited through their combos.
    auto choose = [&](const char* combo, int index, const char* option) {
        press(withBytes, combo);
        // ImGui names a combo's list window by its nesting depth, so both combos open under this
        // name.
        ImGuiWindow* list = HeadlessImGui::window("##Combo_00");
        // A failed assertion here leaves the lambda alone; the test goes on to the checks after
        // it.
        ASSERT_NE(list, nullptr);
        // Options are scoped by their position in the list, so the index must fit the label: 1 for
        // "Half", 2 for "Stall".
        ImGui::ActivateItem(item(list, {index}, option));
        draw(withBytes, ReplacementShift::Auto);
        draw(withBytes, ReplacementShift::Auto);
    };
    choose("Shift", 1, "Half");
    choose("Operation", 2, "Stall");
    EXPECT_EQ(databaseEntry(withBytes).shift, ReplacementShift::Half);
    EXPECT_EQ(databaseEntry(withBytes).operation, ReplacementOperation::Stall);

    // "Copy hash" puts the sixteen digits on the clipboard: the frame's log is ended first, so the
    // clipboard hears only the panel.
    std::string copied;
    ImGuiIO& io = ImGui::GetIO();
    // The function and its user data are saved and swapped together, since each function casts the
    // pointer to its own type.
    const auto logToFixture = io.SetClipboardTextFn;
    void* fixture = io.ClipboardUserData;
    ImGui::ActivateItem(item(window(), {}, "Copy hash"));
    drawWindow([&] {
        // Ending the log hands its text to the clipboard function, so this must run while the
        // fixture's is still in place.
        ImGui::LogFinish();
        io.ClipboardUserData = &copied;
        io.SetClipboardTextFn = [](void* out, const char* text) { *static_cast<std::string*>(out) += text; };
        std::lock_guard lock(inspector.fileDialogResults->mutex);
        ReplacementPanel(*cache, inspector.fileDialogResults).draw(withBytes, ReplacementShift::Auto);
    });
    // Restored before another frame can run, as the user data points at a local string.
    io.SetClipboardTextFn = logToFixture;
    io.ClipboardUserData = fixture;
    // The hash 0xa1 is padded to sixteen lowercase digits and carries no "0x", unlike the panel's
    // own hash line.
    EXPECT_EQ(copied, "00000000000000a1");
}

TEST_F(ReplacementPanelTest, TheLastLoadedPackIsShownAndOnlyAFolderPackEdits) {
    const fs::path first = folderPack(scratch.path() / "first", 5, entry(withBytes, "sub/image"));
    const fs::path second = folderPack(scratch.path() / "second", 5, entry(withBytes, "sub/other"));
    // The second database names sub/other, which folderPack does not write, so the image is copied
    // under that name.
    fs::copy_file(second / "sub" / "image.png", second / "sub" / "other.png");
    // Both packs answer for the same hash, and the later one in the list must win.
    ASSERT_TRUE(cache->loadReplacementDirectories({{first, ""}, {second, ""}}));
    draw(withBytes, ReplacementShift::Auto);
    EXPECT_TRUE(ui.shows("Replacement: sub/other.png")) << ui.text();
    EXPECT_TRUE(ui.shows("Properties can only be edited when loading a texture pack as a single directory."));
    EXPECT_FALSE(ui.shows("Replacement: sub/image.png"));

    // Loading a single folder drops the earlier pair of packs: the same hash now resolves to the
    // first pack's image and editing is allowed.
    ASSERT_TRUE(cache->loadReplacementDirectory({first, ""}));
    draw(withBytes, ReplacementShift::Auto);
    EXPECT_TRUE(ui.shows("Replacement: sub/image.png"));
    EXPECT_FALSE(ui.shows("Properties can only be edited"));
    draw(0xB0B, ReplacementShift::Auto);
    EXPECT_FALSE(ui.shows("Replacement:")) << "a hash without a record shows only its line and buttons";
    EXPECT_TRUE(ui.shows("Hash: 0x0000000000000b0b"));
}

} // namespace
