// The debugger's texture tests share this: a texture cache of the software device holding one
// texture with its TMEM bytes and one without, a scripted file-chooser portal, a scratch folder and
// a headless interface with an inspector.
#pragma once

#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "../packs/pack_fixtures.hpp"
#include "../textures/texture_cache_fixture.hpp"
#include "fake_portal.hpp"
#include "headless_imgui.hpp"
#include "tessera/tools/file_dialog.hpp"

#include <functional>
#include <initializer_list>
#include <string>

namespace debugger_test {

using Tessera::LoadTile;
using velmora_test::FakePortal;
using velmora_test::HeadlessImGui;

inline std::string uri(const std::filesystem::path& path) { return "file://" + path.string(); }

struct DialogSession {
    DialogSession() { Tessera::FileDialog::initialize(); }
    ~DialogSession() { Tessera::FileDialog::finish(); }
    FakePortal portal;
};

// The id of an item under index scopes of a window and, when given, inside an open tree node.
inline ImGuiID item(ImGuiWindow* window, std::initializer_list<int> scopes, const char* label,
                    const char* node = nullptr) {
    ImGuiID seed = window->ID;
    for (int scope : scopes) seed = ImHashData(&scope, sizeof(scope), seed);
    if (node) seed = ImHashStr(node, 0, seed);
    return ImHashStr(label, 0, seed);
}

class DebuggerTextureTest : public tessera_test::TextureCacheTest {
protected:
    static constexpr uint64_t withBytes = 0xA1, withoutBytes = 0xA2;

    void SetUp() override {
        TextureCacheTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        makeCache();
        cache->queueTextureUpload(withBytes, 1, tmem.data(), 4096, 8, 4, 0, tile(), true);
        cache->queueTextureUpload(withoutBytes, 1, nullptr, 0, 8, 4, 0, tile(), false);
        cache->waitForUploadQueue();
    }
    static LoadTile tile() {
        LoadTile t;
        t.siz = 2;
        t.line = 2;
        return t;
    }
    void drawWindow(const std::function<void()>& body) {
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 700));
            ImGui::Begin("Debugger");
            body();
            ImGui::End();
        });
    }
    ImGuiWindow* window() { return HeadlessImGui::window("Debugger"); }

    tessera_test::ScratchFolder scratch;
    DialogSession session;
    HeadlessImGui ui;
    Tessera::DebuggerInspector inspector;
};

} // namespace debugger_test
