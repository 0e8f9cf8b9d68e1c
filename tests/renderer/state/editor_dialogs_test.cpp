/*
 * Checks how file dialog callbacks fill a shared results record and how the editor empties it.
 * Dialogs for one path overwrite their field, while those for several append locations until an
 * empty path ends the selection. The editor takes at most one single result per call, and gets the
 * locations only once the selection of packs has ended. The last test runs both sides on separate
 * threads, with the record's mutex held around each read.
 */
#include "tessera/state/editor_dialogs.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tessera;
using Results = State::FileDialogResults;
using Kind = EditorDialogResult::Kind;

// Reduces locations to their paths for comparison, and checks on the way that none carries a
// relative path.
std::vector<std::string> locationPaths(const std::vector<Results::PackLocation>& locations) {
    std::vector<std::string> paths;
    for (const Results::PackLocation& location : locations) {
        EXPECT_TRUE(location.relativePath.empty());
        paths.push_back(location.path.string());
    }
    return paths;
}

TEST(EditorDialogs, CallbacksFillTheRecord) {
    struct Case {
        const char* name;
        EditorDialog dialog;
        std::vector<std::string> paths; // in call order; "" ends a selection
        bool packsRequested, directoriesRequested;
        std::string packPath, directoryPath, dumpPath;
        std::vector<std::string> locations;
        bool packsRequestAfter, directoriesRequestAfter;
    };
    // An end clears only the request of its own kind: after three packs the directories request is
    // still true, and after the folders the packs request is. An end with nothing before it clears
    // the request too and adds no location.
    const Case cases[] = {
        {"a second pack replaces the first", EditorDialog::LoadPack, {"a.tsz", "b.tsz"}, false, false,
         "b.tsz", "", "", {}, false, false},
        {"directory", EditorDialog::LoadDirectory, {"/packs/dir"}, false, false, "", "/packs/dir", "", {}, false, false},
        {"dump folder", EditorDialog::DumpFolder, {"/dump"}, false, false, "", "", "/dump", {}, false, false},
        {"three packs then the end", EditorDialog::LoadPacks, {"1.tsz", "2.tsz", "3.tsz", ""}, true, true,
         "", "", "", {"1.tsz", "2.tsz", "3.tsz"}, false, true},
        {"an empty selection of packs", EditorDialog::LoadPacks, {""}, true, false, "", "", "", {}, false, false},
        {"folders then the end", EditorDialog::LoadDirectories, {"/a", "/b", ""}, true, true, "", "", "",
         {"/a", "/b"}, true, false},
        {"an empty selection of folders", EditorDialog::LoadDirectories, {""}, false, true, "", "", "", {}, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto results = std::make_shared<Results>();
        results->openPacksDialog = c.packsRequested;
        results->openDirectoriesDialog = c.directoriesRequested;
        const FileDialogCallback callback = editorDialogCallback(results, c.dialog);
        for (const std::string& path : c.paths) callback(path);
        EXPECT_EQ(results->packPath, c.packPath);
        EXPECT_EQ(results->directoryPath, c.directoryPath);
        EXPECT_EQ(results->dumpPath, c.dumpPath);
        EXPECT_EQ(locationPaths(results->packLocations), c.locations);
        EXPECT_EQ(results->openPacksDialog, c.packsRequestAfter);
        EXPECT_EQ(results->openDirectoriesDialog, c.directoriesRequestAfter);
    }
}

TEST(EditorDialogs, TheEditorTakesOneSingleResultAFrame) {
    Results results;
    results.packPath = "p.tsz";
    results.directoryPath = "/d";
    results.dumpPath = "/dump";
    // First match wins; a save click comes before the dump folder.
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Pack, "p.tsz"}, {Kind::Directory, "/d"}, {Kind::Save, ""}, {Kind::Dump, "/dump"}, {Kind::None, ""}};
    for (const auto& [kind, path] : expected) {
        // The save click is passed in only on the third call, while the dump path is already
        // waiting. It must win with an empty path and leave the dump path for the fourth call, so
        // taking a result clears just the field it came from.
        const EditorDialogResult result = takeSingleResult(results, kind == Kind::Save);
        EXPECT_EQ(result.kind, kind);
        EXPECT_EQ(result.path.string(), path);
    }
    EXPECT_TRUE(results.packPath.empty() && results.directoryPath.empty() && results.dumpPath.empty());

    // Locations wait while a selection is still under way.
    results.packLocations = {{"x.tsz", ""}};
    results.openPacksDialog = true;
    EXPECT_TRUE(takePackLocations(results).empty());
    results.openPacksDialog = false;
    EXPECT_EQ(locationPaths(takePackLocations(results)), std::vector<std::string>{"x.tsz"});
    EXPECT_TRUE(results.packLocations.empty());
}

// Dialogs complete on their own thread while the editor reads the record frame after frame: every
// location arrives once and in order, and the last pack chosen is the one left.
TEST(EditorDialogs, ResultsFromAnotherThreadReachTheEditor) {
    auto results = std::make_shared<Results>();
    constexpr int selections = 200;
    {
        std::lock_guard lock(results->mutex);
        // Set before the thread starts; otherwise the loop below could find the request already
        // false and stop before a single location arrives.
        results->openPacksDialog = true;
    }
    std::thread dialogs([results] {
        const FileDialogCallback pack = editorDialogCallback(results, EditorDialog::LoadPack);
        const FileDialogCallback packs = editorDialogCallback(results, EditorDialog::LoadPacks);
        for (int i = 0; i < selections; i++) {
            pack("pack" + std::to_string(i) + ".tsz");
            packs("many" + std::to_string(i) + ".tsz");
        }
        // The empty path clears the request, and that is what lets the reading loop end.
        packs(std::filesystem::path());
    });
    std::vector<std::string> locations;
    std::vector<std::string> packs;
    bool done = false;
    while (!done) {
        // One lock covers both takes and the look at the request, so no callback can change the
        // record between them.
        std::lock_guard lock(results->mutex);
        const EditorDialogResult single = takeSingleResult(*results, false);
        if (single.kind == Kind::Pack) packs.push_back(single.path.string());
        // Read before the locations are taken and under the same lock: once the request is false
        // the list is complete, so this last pass picks up all of it. Until then takePackLocations
        // returns nothing.
        done = !results->openPacksDialog;
        for (const std::string& path : locationPaths(takePackLocations(*results))) locations.push_back(path);
    }
    dialogs.join();
    // After the join no callback can still write, so a pack left in the record is the last one.
    std::lock_guard lock(results->mutex);
    const EditorDialogResult last = takeSingleResult(*results, false);
    if (last.kind == Kind::Pack) packs.push_back(last.path.string());

    ASSERT_EQ(locations.size(), size_t(selections));
    for (int i = 0; i < selections; i++) EXPECT_EQ(locations[size_t(i)], "many" + std::to_string(i) + ".tsz");
    ASSERT_FALSE(packs.empty());
    EXPECT_EQ(packs.back(), "pack" + std::to_string(selections - 1) + ".tsz");
    // A pack that is replaced before the editor looks is never seen, so the numbers may have gaps
    // but must rise. substr(4) cuts off "pack" and stoi stops at the dot, so "pack17.tsz" gives
    // 17.
    for (size_t i = 1; i < packs.size(); i++) EXPECT_LT(std::stoi(packs[i - 1].substr(4)), std::stoi(packs[i].substr(4)));
}

} // namespace
