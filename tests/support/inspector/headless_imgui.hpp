// Dear ImGui without a window or a GPU: a context with a built font atlas and a fixed display,
// frames run around a test's drawing code with the frame's text captured, items found by window
// and label and pressed through ImGui::ActivateItem, and open-state queries.
//
// Dear ImGui's log stops at the end of every top-level window or popup: text drawn after a popup
// closed within a frame is captured only once the drawing code calls captureText() again.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora_test {

class HeadlessImGui {
public:
    explicit HeadlessImGui(ImVec2 displaySize = ImVec2(1024.0f, 768.0f));
    ~HeadlessImGui();
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // One frame around `body`; the text it drew (windows and popups alike) is kept.
    void frame(const std::function<void()>& body);
    // (Re)starts capturing the frame's text.
    void captureText();
    const std::string& text() const { return text_; }
    bool shows(std::string_view fragment) const { return text_.find(fragment) != std::string::npos; }
    // The glyphs every window drew last frame, read back from the draw lists (spaces draw no
    // glyph and are left out): what shows even where the log had stopped.
    static std::string drawnGlyphs();
    bool drew(std::string_view fragment) const;

    // The window drawn last frame whose name is `name`, or whose name starts with it (child
    // windows are named after their parent, their id and a hash); null when there is none.
    static ImGuiWindow* window(std::string_view name);
    // True when the window (a popup's id is its window name) was drawn in the last frame.
    static bool isOpen(std::string_view name);
    // A left click at the position in the next frame, released after it.
    void mouseClick(ImVec2 position);
    // Makes the text field active (its text all selected) and types `text` over it, or erases it
    // when `text` is empty; `frame` runs one frame and is run once per step.
    void typeInto(ImGuiID field, const std::string& text, const std::function<void()>& frame);
    // Leaves the active text field, keeping what was typed, and runs a frame.
    void endTyping(const std::function<void()>& frame);
    // The id of the item `label` in the window, under the pushed id scopes.
    static ImGuiID itemId(std::string_view windowName, std::initializer_list<std::string_view> scopes,
                          const char* label);

private:
    ImGuiContext* context_ = nullptr;
    std::string text_;
    bool releaseMouse_ = false;
};

} // namespace velmora_test
