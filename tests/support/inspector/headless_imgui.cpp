/*
 * Runs Dear ImGui frames on the CPU and exposes what they drew in two ways: as text gathered by
 * ImGui's log, and as glyphs matched back from the draw lists. Each frame() clears the text,
 * starts the log after NewFrame, runs the body and flushes the log before Render. Simulated input
 * is written to the IO state beforehand, so it takes effect in the following frame. The static
 * queries read whichever context is current.
 */
#include "headless_imgui.hpp"

#include <gtest/gtest.h>

namespace velmora_test {

namespace {

constexpr int backspaceKey = 8; // any free slot of io.KeysDown

} // namespace

HeadlessImGui::HeadlessImGui(ImVec2 displaySize) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    // NewFrame needs a built atlas; fetching the pixels builds it, and the pixels themselves go
    // unused.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.KeyMap[ImGuiKey_Backspace] = backspaceKey;
    // The log hands its text over through the clipboard when a window ends it.
    io.ClipboardUserData = this;
    // Appends, since one frame can end several logs, each handing over its own piece.
    io.SetClipboardTextFn = [](void* self, const char* text) { static_cast<HeadlessImGui*>(self)->text_ += text; };
}

HeadlessImGui::~HeadlessImGui() { ImGui::DestroyContext(context_); }

void HeadlessImGui::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(context_);
    text_.clear();
    ImGui::NewFrame();
    captureText();
    body();
    ImGui::LogFinish();
    ImGui::Render();
    // The button stays down for exactly one frame; a widget that reacts on release needs one more
    // frame() to see it.
    if (releaseMouse_) {
        ImGui::GetIO().MouseDown[0] = false;
        releaseMouse_ = false;
    }
}

void HeadlessImGui::mouseClick(ImVec2 position) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = position;
    io.MouseDown[0] = true;
    releaseMouse_ = true;
}

void HeadlessImGui::typeInto(ImGuiID field, const std::string& text, const std::function<void()>& frame) {
    ImGui::SetCurrentContext(context_);
    // Activated as keyboard navigation enters a field: for typing, with its text all selected.
    ImGui::ActivateItem(field);
    // Set after ActivateItem, which resets these flags.
    context_->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    frame();
    ImGuiIO& io = ImGui::GetIO();
    // An empty string queues no characters and would leave the old text, so Backspace deletes the
    // selection instead.
    if (text.empty()) {
        io.KeysDown[backspaceKey] = true;
        frame();
        io.KeysDown[backspaceKey] = false;
    } else {
        io.AddInputCharactersUTF8(text.c_str());
        frame();
    }
}

void HeadlessImGui::endTyping(const std::function<void()>& frame) {
    ImGui::SetCurrentContext(context_);
    ImGui::ClearActiveID();
    frame();
}

void HeadlessImGui::captureText() {
    if (!context_->LogEnabled) ImGui::LogToClipboard();
}

std::string HeadlessImGui::drawnGlyphs() {
    // A glyph is a quad whose first corner samples (U0, V0) and whose third samples (U1, V1).
    const ImFont* font = ImGui::GetFont();
    std::string out;
    for (ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active) continue;
        const ImVector<ImDrawVert>& vertices = w->DrawList->VtxBuffer;
        for (int i = 0; i + 3 < vertices.Size;) {
            const ImFontGlyph* found = nullptr;
            for (const ImFontGlyph& glyph : font->Glyphs) {
                if (glyph.Visible && vertices[i].uv.x == glyph.U0 && vertices[i].uv.y == glyph.V0 &&
                    vertices[i + 2].uv.x == glyph.U1 && vertices[i + 2].uv.y == glyph.V1) {
                    found = &glyph;
                    break;
                }
            }
            if (found == nullptr) {
                // Other shapes have varying vertex counts, so a miss moves on one vertex: after a
                // four-vertex rectangle, four misses reach the next glyph's first corner.
                ++i;
                continue;
            }
            char utf8[5] = {};
            ImTextCharToUtf8(utf8, found->Codepoint);
            out += utf8;
            i += 4;
        }
    }
    return out;
}

// "Save as" is searched as "Saveas". Glyphs are joined without separators, so a match can span
// neighbouring labels or windows.
bool HeadlessImGui::drew(std::string_view fragment) const {
    std::string glyphs;
    for (char c : fragment) {
        if (c != ' ') glyphs.push_back(c);
    }
    return drawnGlyphs().find(glyphs) != std::string::npos;
}

// An exact name wins even when a prefix match comes earlier in the list. The list also keeps
// windows no longer drawn, hence the Active check in isOpen.
ImGuiWindow* HeadlessImGui::window(std::string_view name) {
    ImGuiWindow* prefixed = nullptr;
    for (ImGuiWindow* w : GImGui->Windows) {
        std::string_view windowName(w->Name);
        if (windowName == name) return w;
        if (prefixed == nullptr && windowName.substr(0, name.size()) == name) prefixed = w;
    }
    return prefixed;
}

bool HeadlessImGui::isOpen(std::string_view name) {
    ImGuiWindow* w = window(name);
    return w != nullptr && w->Active;
}

ImGuiID HeadlessImGui::itemId(std::string_view windowName, std::initializer_list<std::string_view> scopes,
                              const char* label) {
    ImGuiWindow* w = window(windowName);
    EXPECT_NE(w, nullptr) << "no window " << windowName;
    if (w == nullptr) return 0;
    ImGuiID seed = w->ID;
    // Repeats ImGui's id stack: scopes {"a", "b"} give hash(label, hash("b", hash("a", window
    // id))).
    for (std::string_view scope : scopes) seed = ImHashStr(scope.data(), scope.size(), seed);
    return ImHashStr(label, 0, seed);
}

} // namespace velmora_test
