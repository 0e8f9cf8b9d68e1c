// The renderer tools' dialogs against a scripted portal on a private session bus: what the portal
// is asked, what each answer hands the callback, and the dialogs inside the preset inspector.
#include "tessera/tools/file_dialog.hpp"
#include "tessera/tools/preset_scene.hpp"

#include "fake_portal.hpp"
#include "headless_imgui.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Tessera;
using velmora_test::FakePortal;
namespace fs = std::filesystem;

// Ties the dialogs' lifetime to the portal's. The portal member is built before the constructor
// body runs initialize(), and finish() runs in the destructor body before the portal is destroyed,
// so the dialogs never outlive the service they talk to. Sessions must not overlap, because
// FileDialog's state is static.
struct DialogSession {
    explicit DialogSession(bool withService = true) : portal(withService) { FileDialog::initialize(); }
    ~DialogSession() { FileDialog::finish(); }
    FakePortal portal;
};

TEST(FileDialogPortal, FiltersAndFolderRequestsReachThePortal) {
    DialogSession session;
    ASSERT_TRUE(session.portal.running());
    // One scripted answer serves all three dialogs below; only the recorded requests matter here,
    // so the callbacks ignore their path.
    session.portal.respond(1, "");
    auto ignore = [](const fs::path&) {};
    FileDialog::openFile({{"Image Files", "dds,png"}}, ignore);
    FileDialog::saveFile({{"JSON", "json"}, {"BIN Files", "bin"}}, ignore);
    FileDialog::pickFolder(ignore);

    using Filters = std::vector<FakePortal::Filter>;
    struct Expected {
        const char* method;
        Filters filters;
        bool directory;
    };
    // A comma-separated extension list becomes one filter with a pattern for each extension:
    // "dds,png" gives "*.dds" and "*.png". Picking a folder has no method of its own; it is an
    // OpenFile request with the directory flag set and no filters.
    const Expected expected[] = {
        {"OpenFile", Filters{{"Image Files", {{0, "*.dds"}, {0, "*.png"}}}}, false},
        {"SaveFile", Filters{{"JSON", {{0, "*.json"}}}, {"BIN Files", {{0, "*.bin"}}}}, false},
        {"OpenFile", Filters{}, true},
    };
    const std::vector<FakePortal::Request> requests = session.portal.requests();
    // Stops here on a wrong count, since the loop indexes expected by the position of the request.
    ASSERT_EQ(requests.size(), std::size(expected));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, expected[i].method) << i;
        EXPECT_EQ(requests[i].filters, expected[i].filters) << i;
        EXPECT_EQ(requests[i].directory, expected[i].directory) << i;
    }
}

// Open, save and folder dialogs must treat an answer alike: only code 0 with a file URI yields a
// path, with %20 decoded to a space. Other codes yield the empty path even when a URI comes along,
// and so does a session without the portal service.
TEST(FileDialogPortal, AnswersBecomeAPathOrNothing) {
    struct Case {
        bool portal;
        uint32_t code;
        const char* uri;
        fs::path path;
    };
    const Case cases[] = {
        {true, 0, "file:///tmp/a%20b.png", "/tmp/a b.png"},
        {true, 1, "file:///tmp/cancelled.png", ""},
        {true, 2, "file:///tmp/failed.png", ""},
        {true, 0, "", ""}, // chosen, but no file named
        {false, 0, "", ""},
    };
    for (const Case& c : cases) {
        DialogSession session(c.portal);
        session.portal.respond(c.code, c.uri);
        for (int dialog = 0; dialog < 3; ++dialog) {
            // This value tells a callback that never ran from one that received the empty path.
            fs::path got = "untouched";
            bool openInside = false;
            auto callback = [&](const fs::path& path) {
                got = path;
                // The callback runs before the dialog call returns, while isOpen is still true;
                // the flag is down again by the time the caller continues.
                openInside = FileDialog::isOpen;
            };
            if (dialog == 0) FileDialog::openFile({{"PNG Files", "png"}}, callback);
            if (dialog == 1) FileDialog::saveFile({{"PNG Files", "png"}}, callback);
            if (dialog == 2) FileDialog::pickFolder(callback);
            EXPECT_EQ(got, c.path) << c.code << " " << c.uri << " dialog " << dialog;
            EXPECT_TRUE(openInside);
            EXPECT_FALSE(FileDialog::isOpen);
        }
    }
}

// Several items in one dialog: each local item in the portal's order, then the empty path that
// ends the selection; items that are not local files are left out.
TEST(FileDialogPortal, SeveralItemsArriveInOrderThenTheEnd) {
    struct Case {
        uint32_t code;
        std::vector<std::string> uris;
        std::vector<fs::path> paths; // before the closing empty path
    };
    // In the first case the https item is dropped and the callback sees "/tmp/one.tsz", "/tmp/a
    // b.tsz" and then the empty path. When nothing local was chosen, or the dialog was cancelled
    // or failed, the empty path is the only call.
    const Case cases[] = {
        {0, {"file:///tmp/one.tsz", "https://example.invalid/two.tsz", "file:///tmp/a%20b.tsz"},
         {"/tmp/one.tsz", "/tmp/a b.tsz"}},
        {0, {"file:///tmp/only"}, {"/tmp/only"}},
        {0, {"https://example.invalid/remote.tsz"}, {}},
        {1, {"file:///tmp/cancelled.tsz"}, {}},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
        DialogSession session;
        session.portal.respond(c.code, c.uris);
        for (int dialog = 0; dialog < 2; ++dialog) {
            std::vector<fs::path> got;
            auto callback = [&](const fs::path& path) { got.push_back(path); };
            if (dialog == 0) FileDialog::openFiles({{"TSZ Files", "tsz"}}, callback);
            if (dialog == 1) FileDialog::pickFolders(callback);
            std::vector<fs::path> expected = c.paths;
            expected.emplace_back();
            EXPECT_EQ(got, expected) << c.code << " dialog " << dialog;
        }
        const std::vector<FakePortal::Request> requests = session.portal.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(requests[0].multiple && !requests[0].directory);
        EXPECT_TRUE(requests[1].multiple && requests[1].directory);
    }
    // A dialog for one file takes the first item even if the portal answers with two, and its
    // request does not ask for several.
    DialogSession single;
    single.portal.respond(0, std::vector<std::string>{"file:///tmp/first", "file:///tmp/second"});
    fs::path got;
    FileDialog::openFile({}, [&](const fs::path& path) { got = path; });
    EXPECT_EQ(got, "/tmp/first");
    EXPECT_FALSE(single.portal.requests().at(0).multiple);
}

// "Load library" and "Save library" complete inside inspectBottom, whose lock their callbacks take
// again on the same thread.
TEST(FileDialogPortal, LibraryButtonsLoadAndSaveThroughThePortal) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("velmora-dialog-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path good = folder / "good.json", bad = folder / "bad.json", saved = folder / "saved.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // library reads it. The second file breaks off inside its array and cannot be parsed.
    std::ofstream(good) << R"({"presets": [{"name": "from file", "enabled": true}]})";
    std::ofstream(bad) << R"({"presets": [)";

    DialogSession session;
    velmora_test::HeadlessImGui ui;
    PresetSceneLibrary library;
    // A preset that exists only in memory: it must survive the failed load and be gone after the
    // good one.
    library.presetMap["unsaved"] = PresetScene();
    PresetSceneInspector inspector;
    bool changed = false;
    auto draw = [&] {
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(800, 600));
            ImGui::Begin("Scenes");
            changed = inspector.inspect(library, nullptr);
            ImGui::End();
        });
    };
    draw();
    auto button = [](const char* label) { return velmora_test::HeadlessImGui::itemId("Scenes", {}, label); };

    session.portal.respond(0, "file://" + bad.string());
    ::testing::internal::CaptureStderr();
    // ActivateItem only queues the press; the button reacts in the next frame, so the dialog, its
    // answer and the load all happen inside the draw() that follows.
    ImGui::ActivateItem(button("Load library"));
    draw();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(bad.string()), std::string::npos);
    // The inspector reports a change once a file was chosen, even though loading it failed.
    EXPECT_TRUE(changed);
    EXPECT_EQ(library.presetMap.count("unsaved"), 1u) << "a file that cannot be read keeps the presets";

    session.portal.respond(0, "file://" + good.string());
    ImGui::ActivateItem(button("Load library"));
    draw();
    // Loading replaces the whole map and does not merge: "unsaved" is gone and the preset's name
    // from the file is its key.
    ASSERT_EQ(library.presetMap.size(), 1u);
    EXPECT_EQ(library.presetMap.begin()->first, "from file");

    session.portal.respond(0, "file://" + saved.string());
    ImGui::ActivateItem(button("Save library"));
    draw();
    EXPECT_TRUE(changed);
    // Reads the file into a fresh library, so the check rests on what was written to disk and not
    // on the presets still in memory.
    PresetSceneLibrary reread;
    EXPECT_TRUE(reread.load(saved));
    EXPECT_EQ(reread.presetMap.count("from file"), 1u);

    // A cancelled dialog hands back nothing, and nothing happens.
    session.portal.respond(1, "");
    ImGui::ActivateItem(button("Load library"));
    draw();
    EXPECT_FALSE(changed);
    // Three loads and one save: the failed and the cancelled dialog reached the portal too, and
    // changing the scripted answer does not clear the record.
    EXPECT_EQ(session.portal.requests().size(), 4u);
    EXPECT_EQ(session.portal.requests()[0].filters, (std::vector<FakePortal::Filter>{{"JSON", {{0, "*.json"}}}}));
    fs::remove_all(folder);
}

} // namespace
