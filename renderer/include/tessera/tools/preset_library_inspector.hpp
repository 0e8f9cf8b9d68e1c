// The editor shared by every preset library: the rows of the list with their Rename and Delete
// buttons, and the bottom bar ("New preset", "Load library", "Save library") with the name and
// delete popups. Drawn with Dear ImGui on the thread that builds the inspector's frame.
#pragma once

#include "tessera/tools/file_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Window;

namespace Tessera {

// A combo box choosing a preset of another library by name: "Clear" first (empties the name),
// then every name in order, the current one selected and focused. True when a choice was made.
template <typename Map>
bool inspectPresetNameCombo(const char* label, std::string& name, const Map& presets) {
    bool changed = false;
    if (ImGui::BeginCombo(label, name.c_str())) {
        if (ImGui::Selectable("Clear", false)) {
            name.clear();
            changed = true;
        }
        for (const auto& entry : presets) {
            const bool selected = !name.empty() && name == entry.first;
            if (ImGui::Selectable(entry.first.c_str(), selected)) {
                name = entry.first;
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return changed;
}

template <typename Preset, typename Library>
class PresetLibraryInspector {
public:
    // The dialogs complete inside the button handler, on the thread that holds `mutex` already.
    struct FileDialogResults {
        std::recursive_mutex mutex;
        std::filesystem::path loadPath;
        std::filesystem::path savePath;
    };
    using Entry = typename Library::Map::value_type;

    char namePopupId[32] = "New preset name";
    char deletePopupId[32] = "Delete preset";
    std::string selectedPresetName; // also the preset the name popup renames; empty: the popup creates
    std::string deletePresetName;   // confirmed deletion, consumed by the next inspectBottom
    char nameBuffer[256] = {};
    bool openNamePopup = false;
    std::shared_ptr<FileDialogResults> fileDialogResults = std::make_shared<FileDialogResults>();

    // Rename and Delete of one row, inside the row's ID scope. True when Rename or a confirmed
    // Delete was clicked.
    bool inspectRowButtons(Library&, const Entry& entry, SDL_Window*) {
        bool result = false;
        ImGui::SameLine(ImGui::GetWindowWidth() - 130.0f);
        if (ImGui::Button("Rename##preset")) {
            openNamePopup = true;
            selectedPresetName = entry.first;
            const size_t length = std::min(entry.first.size(), sizeof(nameBuffer) - 1);
            std::memcpy(nameBuffer, entry.first.data(), length);
            nameBuffer[length] = '\0';
            result = true;
        }
        ImGui::SameLine();
        if (ImGui::Button("Delete##preset")) ImGui::OpenPopup(deletePopupId);
        if (ImGui::BeginPopupModal(deletePopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextUnformatted("Are you sure you want to delete this preset?");
            if (ImGui::Button("OK##deletePopup")) {
                ImGui::CloseCurrentPopup();
                deletePresetName = entry.first;
                result = true;
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel##deletePopup")) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return result;
    }

    // The bottom bar and the popups. True when the library changed (deletion, load, save,
    // creation or rename).
    bool inspectBottom(Library& library, SDL_Window*, const Preset& templatePreset) {
        std::lock_guard lock(fileDialogResults->mutex);
        bool result = false;
        if (!deletePresetName.empty()) {
            library.presetMap.erase(deletePresetName);
            if (selectedPresetName == deletePresetName) selectedPresetName.clear();
            deletePresetName.clear();
            result = true;
        }

        ImGui::NewLine();
        const bool newPreset = ImGui::Button("New preset");
        ImGui::SameLine();
        if (ImGui::Button("Load library")) {
            FileDialog::openFile({jsonFilter()}, [results = fileDialogResults](const std::filesystem::path& path) {
                std::lock_guard resultsLock(results->mutex);
                results->loadPath = path;
            });
        }
        ImGui::SameLine();
        if (ImGui::Button("Save library")) {
            FileDialog::saveFile({jsonFilter()}, [results = fileDialogResults](const std::filesystem::path& path) {
                std::lock_guard resultsLock(results->mutex);
                results->savePath = path;
            });
        }
        if (newPreset) {
            ImGui::OpenPopup(namePopupId);
            selectedPresetName.clear();
            nameBuffer[0] = '\0';
        }
        if (openNamePopup) {
            ImGui::OpenPopup(namePopupId);
            openNamePopup = false;
        }
        // A file that cannot be read keeps the presets the user has not saved yet.
        if (!fileDialogResults->loadPath.empty()) {
            library.load(fileDialogResults->loadPath);
            fileDialogResults->loadPath.clear();
            result = true;
        }
        if (!fileDialogResults->savePath.empty()) {
            library.save(fileDialogResults->savePath);
            fileDialogResults->savePath.clear();
            result = true;
        }

        if (ImGui::BeginPopupModal(namePopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::InputText("##newPresetName", nameBuffer, sizeof(nameBuffer));
            const std::string name(nameBuffer);
            const bool invalid = name.empty();
            const bool inUse = name != selectedPresetName && library.presetMap.count(name) != 0;
            // Keyboard navigation can still press a disabled button: the checks hold either way.
            ImGui::BeginDisabled(invalid || inUse);
            if (ImGui::Button("OK") && !invalid && !inUse) {
                if (selectedPresetName.empty()) {
                    library.presetMap.insert_or_assign(name, templatePreset);
                    result = true;
                } else if (name != selectedPresetName) {
                    auto node = library.presetMap.extract(selectedPresetName);
                    if (node) {
                        node.key() = name;
                        library.presetMap.insert(std::move(node));
                        selectedPresetName = name;
                        result = true;
                    }
                }
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndDisabled();
            ImGui::SameLine();
            if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
            if (invalid) {
                ImGui::TextUnformatted("Please enter a valid name.");
            } else if (inUse) {
                ImGui::TextUnformatted("That name is already being used.");
            }
            ImGui::EndPopup();
        }
        return result;
    }

protected:
    // One row per preset in name order inside the list's child region: the enabled checkbox, the
    // selectable name and the row buttons. With `scrollToSelected` set, the selected row is
    // scrolled to the top and the flag cleared. True when a checkbox or a row button changed.
    bool inspectRows(Library& library, const char* childId, SDL_Window* window, bool* scrollToSelected = nullptr) {
        bool changed = false;
        ImGui::BeginChild(childId, ImVec2(0.0f, -64.0f));
        for (Entry& entry : library.presetMap) {
            ImGui::PushID(entry.first.data(), entry.first.data() + entry.first.size());
            changed |= ImGui::Checkbox("##enabled", &entry.second.enabled);
            ImGui::SameLine();
            const bool selected = entry.first == selectedPresetName;
            if (ImGui::Selectable(entry.first.c_str(), selected, ImGuiSelectableFlags_AllowItemOverlap)) {
                selectedPresetName = entry.first;
            }
            if (selected && scrollToSelected != nullptr && *scrollToSelected) {
                ImGui::SetScrollHereY(0.0f);
                *scrollToSelected = false;
            }
            changed |= inspectRowButtons(library, entry, window);
            ImGui::PopID();
        }
        ImGui::EndChild();
        return changed;
    }

private:
    static FileFilter jsonFilter() { return {"JSON", "json"}; }
};

} // namespace Tessera
