/*
 * Draws the editor window for the inspector and passes changed settings on to the state shared
 * with the other threads. draw copies the three configurations, lets the tabs edit the live ones
 * in place, then compares both versions, and handOver copies the changed groups under configMutex.
 * File dialogs run one at a time on a helper thread, and texturesTab collects their results from
 * the shared results object, holding its mutex. One-shot flags carry requests, such as selecting
 * the debugger tab, from one frame to the next.
 */
#include "tessera/app/game_editor.hpp"

#include "tessera/app/application_window.hpp"
#include "tessera/app/present_queue.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/present/video_interface_pass.hpp"
#include "tessera/state/editor_dialogs.hpp"
#include "tessera/state/state.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/tools/inspector_ui.hpp"
#include "tessera/tools/plot.hpp"
#include "tessera/workload/workload_queue.hpp"

#include <imgui.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Tessera {

namespace {

bool sameEmulator(const EmulatorConfiguration& a, const EmulatorConfiguration& b) {
    return a.postBlendNoise == b.postBlendNoise && a.postBlendNoiseNegative == b.postBlendNoiseNegative &&
           a.renderToRAM == b.renderToRAM && a.copyWithGPU == b.copyWithGPU;
}

// These four fields alone trigger the enhancement copy. When it happens the whole struct is
// assigned, so the other enhancement fields travel with it.
bool sameTrackedEnhancements(const EnhancementConfiguration& a, const EnhancementConfiguration& b) {
    return a.presentationMode == b.presentationMode && a.removeBlackBorders == b.removeBlackBorders &&
           a.fixRectLR == b.fixRectLR && a.scaleLOD == b.scaleLOD;
}

// The controls whose change makes the framebuffers another size.
bool sameFramebufferControls(const UserConfiguration& a, const UserConfiguration& b) {
    return a.resolution == b.resolution && a.resolutionMultiplier == b.resolutionMultiplier &&
           a.aspectRatio == b.aspectRatio && a.aspectTarget == b.aspectTarget;
}

// The fields the window has a control for; displayBuffering and developerMode have none.
bool sameUserControls(const UserConfiguration& a, const UserConfiguration& b) {
    // Including the framebuffer comparison means that a framebuffer change is also a user change.
    // handOver relies on this, since it writes discardFramebuffers only when the user settings are
    // copied.
    return sameFramebufferControls(a, b) && a.graphicsAPI == b.graphicsAPI &&
           a.downsampleMultiplier == b.downsampleMultiplier && a.antialiasing == b.antialiasing &&
           a.filtering == b.filtering && a.extAspectRatio == b.extAspectRatio &&
           a.extAspectTarget == b.extAspectTarget && a.upscale2D == b.upscale2D && a.refreshRate == b.refreshRate &&
           a.refreshRateTarget == b.refreshRateTarget && a.internalColorFormat == b.internalColorFormat &&
           a.hardwareResolve == b.hardwareResolve && a.threePointFiltering == b.threePointFiltering &&
           a.idleWorkActive == b.idleWorkActive;
}

// A combo over the values of an enumeration named in order; true when a value was chosen.
template <typename E>
bool enumCombo(const char* label, E& value, std::initializer_list<const char*> names) {
    // ImGui needs a contiguous array of pointers, which has to live only for the duration of the
    // call.
    const std::vector<const char*> items(names);
    // The enumerators must run from 0 without gaps in the order of the names, because the list
    // position is cast to the value and back. With {"None", "Half"}, choosing the second entry
    // stores the enumerator whose value is 1.
    int index = int(value);
    if (!ImGui::Combo(label, &index, items.data(), int(items.size()))) return false;
    value = E(index);
    return true;
}

const char* graphicsAPIName(UserConfiguration::GraphicsAPI api) {
    switch (api) {
    case UserConfiguration::GraphicsAPI::D3D12:
        return "Graphics API: D3D12";
    case UserConfiguration::GraphicsAPI::Vulkan:
        return "Graphics API: Vulkan";
    case UserConfiguration::GraphicsAPI::Metal:
        return "Graphics API: Metal";
    // Automatic also ends here, so callers should pass a resolved API rather than the user's
    // choice.
    default:
        return "Graphics API: Unknown";
    }
}

// The format must hold two floating-point conversions: the average in milliseconds first, then the
// rate derived from it. An average of 20 ms prints a rate of 1000 / 20 = 50. A missing timer
// prints no line at all.
void averageLine(const char* format, const ProfilingTimer* timer) {
    if (timer == nullptr) return;
    const double average = timer->average();
    ImGui::Text(format, average, 1000.0 / average);
}

} // namespace

// Works only on the two snapshots and touches no shared state, so the decision can be made without
// a lock. One edit may set several flags: another resolution multiplier sets both copyUser and
// discardFramebuffers, while another filtering mode sets copyUser alone.
ConfigurationHandOver decideHandOver(const EditorConfigurations& before, const EditorConfigurations& after) {
    ConfigurationHandOver result;
    // Compared by resulting sample count rather than by the setting, as the count is what the
    // multisampled resources depend on.
    result.rebuildMultisampling = before.user.sampleCount() != after.user.sampleCount();
    result.copyUser = !sameUserControls(before.user, after.user);
    result.discardFramebuffers = !sameFramebufferControls(before.user, after.user);
    result.copyEnhancement = !sameTrackedEnhancements(before.enhancement, after.enhancement);
    result.copyEmulator = !sameEmulator(before.emulator, after.emulator);
    return result;
}

void State::inspect() {
    if (gameEditor != nullptr) gameEditor->draw(*this);
}

GameEditor::~GameEditor() {
    // Destroying a joinable std::thread ends the program, and the dialog thread uses this object.
    // The join therefore blocks until an open dialog has been closed.
    if (dialogThread_.joinable()) dialogThread_.join();
}

// Starts the dialog on its own thread and returns at once. While another dialog is still running
// it returns false and drops the request, so a caller that must not lose one has to ask again. The
// test and the set of dialogRunning_ are separate steps, so calls have to come from a single
// thread.
bool GameEditor::runDialog(std::function<void()> dialog) {
    if (dialogRunning_.load()) return false;
    // A finished dialog leaves its thread joinable, and assigning a new thread over a joinable one
    // would end the program. The flag is already false here, so this join waits only for the
    // thread's last instructions.
    if (dialogThread_.joinable()) dialogThread_.join();
    // Set before the thread starts. If the thread set it, a second call could slip in first and
    // then block in the join above for as long as the dialog is open.
    dialogRunning_ = true;
    dialogThread_ = std::thread([this, dialog = std::move(dialog)] {
        setCurrentThreadName("Tessera Dialog");
        dialog();
        // Must stay the last step, as a false flag tells runDialog that joining will not block.
        dialogRunning_ = false;
    });
    return true;
}

// Runs one editor frame. Both inspector pointers are required, while a missing configuration
// pointer only leaves out its group of controls.
void GameEditor::draw(State& state) {
    if (targets.inspectorMutex == nullptr || targets.inspector == nullptr) return;
    // A group without a target keeps its default value in both snapshots, so it compares equal and
    // is never handed over.
    EditorConfigurations before;
    if (targets.userConfig) before.user = *targets.userConfig;
    if (targets.emulatorConfig) before.emulator = *targets.emulatorConfig;
    if (targets.enhancementConfig) before.enhancement = *targets.enhancementConfig;
    {
        // Keeps the inspector alive for the whole frame. The raw pointer taken below is valid only
        // inside this block, and whoever replaces or resets the inspector has to hold the same
        // mutex.
        std::lock_guard lock(*targets.inspectorMutex);
        InspectorUI* ui = targets.inspector->get();
        // With no inspector open there were no controls to edit, so leaving without the comparison
        // loses nothing.
        if (ui == nullptr) return;
        ui->newFrame();
        drawWindow(state);
        ui->endFrame();
    }
    // The comparison and hand-over come after inspectorMutex is released, so the multisampling
    // callback does not run with it held and the present thread is not kept from drawing the
    // inspector meanwhile.
    EditorConfigurations after = before;
    if (targets.userConfig) after.user = *targets.userConfig;
    if (targets.emulatorConfig) after.emulator = *targets.emulatorConfig;
    if (targets.enhancementConfig) after.enhancement = *targets.enhancementConfig;
    handOver(state, decideHandOver(before, after));
}

// Applies the decision in a fixed order: multisampling first, then each changed group under its
// own short hold of configMutex. The live configurations are the source, so they must not be
// edited between the comparison and this call.
void GameEditor::handOver(State& state, const ConfigurationHandOver& handOver) {
    if (handOver.rebuildMultisampling && targets.updateMultisampling) targets.updateMultisampling();
    if (handOver.copyUser && targets.userConfig != nullptr) {
        // Only a request to save; the writing is left to whoever reads the flag. The emulator and
        // enhancement groups set no such request, which is why the window labels them as not
        // persistent.
        state.saveConfigurationRequested = true;
        // Validation changes the live configuration before it is copied, so the other threads
        // receive the validated values and the window shows them on the next frame.
        targets.userConfig->validate();
        if (targets.shared != nullptr) {
            std::lock_guard lock(targets.shared->configMutex);
            targets.shared->userConfig = *targets.userConfig;
            // The flags are written under the same lock as the values, so a reader holding
            // configMutex sees the new settings together with the notice that they changed.
            targets.shared->userConfigChanged = true;
            targets.shared->discardFramebuffers = handOver.discardFramebuffers;
            targets.shared->userConfigApplied = false;
        }
    }
    // Tested only here because the user settings above are validated and marked for saving even
    // when there is no shared state to copy them to.
    if (targets.shared == nullptr) return;
    if (handOver.copyEnhancement && targets.enhancementConfig != nullptr) {
        std::lock_guard lock(targets.shared->configMutex);
        targets.shared->enhancementConfig = *targets.enhancementConfig;
    }
    if (handOver.copyEmulator && targets.emulatorConfig != nullptr) {
        std::lock_guard lock(targets.shared->configMutex);
        targets.shared->emulatorConfig = *targets.emulatorConfig;
    }
}

// Must run between newFrame and endFrame, as draw does, and needs a debugger inspector in the
// state, which is dereferenced without a test.
void GameEditor::drawWindow(State& state) {
    DebuggerInspector& debugger = *state.debuggerInspector;
    // The exchange reads and clears the flag in one step, so each opening is handled once. On that
    // frame the free camera is switched off and not updated; on later frames it follows the mouse
    // as long as it is enabled.
    if (targets.inspectorOpened != nullptr && targets.inspectorOpened->exchange(false)) {
        debugger.freeCamera.enabled = false;
    } else if (debugger.freeCamera.enabled) {
        const ImGuiIO& io = ImGui::GetIO();
        cameraController_.update(debugger.freeCamera, float2{io.MousePos.x, io.MousePos.y},
                                 float2{io.DisplaySize.x, io.DisplaySize.y});
    }
    pickAtCursor(state);

    if (ImGui::Begin("Game editor")) {
        if (ImGui::BeginTabBar("##tabs")) {
            if (ImGui::BeginTabItem("Configuration")) {
                configurationTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Textures")) {
                texturesTab(state);
                ImGui::EndTabItem();
            }
            // Cleared before the debugger tab is drawn, since debuggerTab may set it again for the
            // next frame. Clearing it afterwards would lose that request, and not clearing it
            // would force the user back to this tab on every frame.
            const ImGuiTabItemFlags debuggerFlags = selectDebuggerTab_ ? ImGuiTabItemFlags_SetSelected : 0;
            selectDebuggerTab_ = false;
            if (ImGui::BeginTabItem("Debugger", nullptr, debuggerFlags)) {
                debuggerTab(state);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Render")) {
                renderTab(state);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui requires End after Begin even when Begin returned false for a collapsed window. The
    // tab bar and tab items differ: their End calls belong only to a Begin that returned true.
    ImGui::End();
}

// Turns a right click on the game picture into a position on the emulated screen and asks the
// debugger which draw calls lie there.
void GameEditor::pickAtCursor(State& state) {
    if (state.workload == nullptr) return;
    Workload& workload = *state.workload;
    const ImGuiIO& io = ImGui::GetIO();
    // WantCaptureMouse is set while the mouse is over an ImGui window, so clicks on the editor
    // itself do not pick draw calls.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !io.WantCaptureMouse) {
        // These defaults stand for an unscaled picture and are used when there is no shared state
        // to read.
        float4 resolutionScale{1.0f, 1.0f, 0.0f, 0.0f};
        uint32_t downsample = 1;
        bool removeBlackBorders = false;
        // The values are copied out under configMutex so that the rectangle and the picking are
        // worked out without holding it.
        if (targets.shared != nullptr) {
            std::lock_guard lock(targets.shared->configMutex);
            const float* scale = targets.shared->resolutionScale;
            resolutionScale = float4(scale[0], scale[1], scale[2], scale[3]);
            // Raised to at least 1 before the cast: a value of -1 would otherwise turn into
            // 4294967295.
            downsample = uint32_t(std::max(targets.shared->userConfig.downsampleMultiplier, 1));
            removeBlackBorders = targets.shared->enhancementConfig.removeBlackBorders;
        }
        const VideoInterfacePass::ScreenRect rect = VideoInterfacePass::computeScreenRect(
            uint32_t(io.DisplaySize.x), uint32_t(io.DisplaySize.y), state.lastVI, resolutionScale, downsample,
            removeBlackBorders);
        const VI::Size size = state.lastVI.screenSize();
        // Besides rejecting an invalid rectangle, this keeps the divisions below from dividing by
        // zero.
        if (rect.valid && rect.viewport.width > 0.0f && rect.viewport.height > 0.0f) {
            // Position as a fraction of the shown picture. With a viewport starting at 160 and 960
            // wide, a mouse at 640 gives (640 - 160) / 960 = 0.5, which becomes 160 on a screen
            // 320 wide. Clicks outside the viewport give fractions below 0 or above 1 and are
            // passed on as they are.
            const float x = (io.MousePos.x - rect.viewport.x) / rect.viewport.width;
            const float y = (io.MousePos.y - rect.viewport.y) / rect.viewport.height;
            state.debuggerInspector->pickDrawCalls(workload, float2{x * float(size.width), y * float(size.height)});
        }
    }
    // Outside the click test on purpose: ImGui popups have to be submitted on each frame to stay
    // open, not just on the frame that opened them.
    state.debuggerInspector->callIndicesPopup(workload);
}

// Edits the live configurations directly. Most controls report nothing, because draw finds the
// changes by comparing snapshots. A new control therefore also needs its field added to the
// matching comparison above, or changing it alone triggers no copy.
void GameEditor::configurationTab() {
    using U = UserConfiguration;
    ImGui::TextUnformatted("User Configuration (persistent)");
    if (targets.userConfig != nullptr) {
        U& user = *targets.userConfig;
        enumCombo("Graphics API", user.graphicsAPI, {"D3D12", "Vulkan", "Metal", "Automatic"});
        if (!U::isGraphicsAPISupported(user.graphicsAPI)) {
            ImGui::TextUnformatted("This API is not available on this platform!");
        } else if (U::resolveGraphicsAPI(user.graphicsAPI) != targets.graphicsAPI) {
            ImGui::TextUnformatted("You must restart the application for this change to be applied.");
        }
        enumCombo("Resolution Mode", user.resolution, {"Original", "Window Integer Scale", "Manual"});
        // The multiplier is shown only in manual mode but keeps its value in the other modes, so
        // it is back when the user returns.
        if (user.resolution == U::Resolution::Manual) {
            ImGui::InputDouble("Resolution Multiplier", &user.resolutionMultiplier, 0.0, 0.0, "%.6f");
        }
        ImGui::InputInt("Downsample Multiplier", &user.downsampleMultiplier, 1, 100);

        static constexpr const char* antialiasingNames[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
        // A mask with one bit for each supported sample count. The starting value holds no
        // multisampling bit, so without a device None is the only option offered.
        uint32_t supportedCounts = 1;
        bool sampleLocations = false;
        if (targets.device != nullptr) {
            sampleLocations = targets.device->getCapabilities().sampleLocations;
            const bool hdr = targets.shaderLibrary != nullptr && targets.shaderLibrary->usesHDR;
            // A count must work for both colour and depth buffers, hence the intersection. If
            // colour supports 2, 4 and 8 but depth only 2 and 4, the 8 bit drops out and its
            // option is left out of the list.
            supportedCounts = targets.device->getSampleCountsSupported(RenderTarget::colorBufferFormat(hdr)) &
                              targets.device->getSampleCountsSupported(RenderTarget::depthBufferFormat());
        }
        // Without sample locations the whole combo is greyed out, but it still shows the current
        // setting.
        ImGui::BeginDisabled(!sampleLocations);
        // The value indexes the array of four names, so anything outside 0 to 3 would read past
        // it.
        const int current = std::clamp(int(user.antialiasing), 0, 3);
        if (ImGui::BeginCombo("Antialiasing", antialiasingNames[current])) {
            for (int option = 0; option < 4; option++) {
                const U::Antialiasing value = U::Antialiasing(option);
                // None is always listed, so there is a valid choice even when the mask allows no
                // multisampling.
                if (option != 0 && (U::sampleCount(value) & supportedCounts) == 0) continue;
                if (ImGui::Selectable(antialiasingNames[option], option == current)) user.antialiasing = value;
            }
            ImGui::EndCombo();
        }
        ImGui::EndDisabled();

        enumCombo("Filtering", user.filtering, {"Nearest", "Linear", "Pixel Scaling"});
        enumCombo("Aspect Ratio Mode", user.aspectRatio, {"Original", "Expand", "Manual"});
        if (user.aspectRatio == U::AspectRatio::Manual) {
            ImGui::InputDouble("Aspect Ratio", &user.aspectTarget, 0.0, 0.0, "%.6f");
        }
        enumCombo("Extended GBI Aspect Ratio Mode", user.extAspectRatio, {"Original", "Expand", "Manual"});
        if (user.extAspectRatio == U::AspectRatio::Manual) {
            ImGui::InputDouble("Extended GBI Aspect Ratio", &user.extAspectTarget, 0.0, 0.0, "%.6f");
        }
        enumCombo("Upscale 2D Mode", user.upscale2D, {"Original", "Scaled Only", "All"});
        enumCombo("Refresh Rate Mode", user.refreshRate, {"Original", "Display", "Manual"});
        if (user.refreshRate == U::RefreshRate::Manual) {
            ImGui::InputInt("Refresh Rate Target", &user.refreshRateTarget, 1, 100);
        }
        // Remembers the format found when this tab was first drawn; anything outside 0 to 2 means
        // not recorded yet. Picking another format then shows the restart message, and picking the
        // first one again removes it.
        if (firstColorFormat_ < 0 || firstColorFormat_ > 2) firstColorFormat_ = int32_t(user.internalColorFormat);
        enumCombo("Color Format", user.internalColorFormat, {"Standard", "High", "Automatic"});
        if (int32_t(user.internalColorFormat) != firstColorFormat_) {
            ImGui::TextUnformatted("You must restart the application for this change to be applied.");
        }
        // The combo has to stay on the left of the test, because the short circuit would otherwise
        // hide it when there is no shader library.
        if (enumCombo("Hardware Resolve", user.hardwareResolve, {"Disabled", "Enabled", "Automatic"}) &&
            targets.shaderLibrary != nullptr) {
            // Applied to the shader library at once, apart from the hand-over. Automatic counts as
            // on here; only Disabled turns it off.
            targets.shaderLibrary->usesHardwareResolve = user.hardwareResolve != U::HardwareResolve::Disabled;
        }
        ImGui::Checkbox("Three-Point Filtering", &user.threePointFiltering);
        ImGui::Checkbox("High Performance State", &user.idleWorkActive);
    }

    ImGui::Separator();
    ImGui::TextUnformatted("Emulator Configuration (not persistent)");
    if (targets.emulatorConfig != nullptr) {
        EmulatorConfiguration& emulator = *targets.emulatorConfig;
        ImGui::TextUnformatted("Dither");
        ImGui::Checkbox("Post Blend Noise", &emulator.postBlendNoise);
        ImGui::Checkbox("Post Blend Noise Negative", &emulator.postBlendNoiseNegative);
        ImGui::TextUnformatted("Framebuffer");
        ImGui::Checkbox("Render to RAM", &emulator.renderToRAM);
        ImGui::Checkbox("Copy with GPU", &emulator.copyWithGPU);
    }

    ImGui::Separator();
    ImGui::TextUnformatted("Enhancement Configuration (not persistent)");
    if (targets.enhancementConfig != nullptr) {
        EnhancementConfiguration& enhancement = *targets.enhancementConfig;
        ImGui::TextUnformatted("Framebuffer");
        ImGui::Checkbox("Reinterpretation Fix ULS", &enhancement.reinterpretationFixULS);
        ImGui::TextUnformatted("Presentation");
        // ImGui does not display the part after ## but uses it for the control's identity, which
        // keeps a short label such as Mode unique.
        enumCombo("Mode##Presentation", enhancement.presentationMode, {"Console", "Skip Buffering", "Present Early"});
        ImGui::Checkbox("Remove Black Borders", &enhancement.removeBlackBorders);
        ImGui::TextUnformatted("Rect");
        ImGui::Checkbox("Fix LR with Scissor", &enhancement.fixRectLR);
        ImGui::TextUnformatted("F3DEX");
        ImGui::Checkbox("Force Branch", &enhancement.forceBranch);
        ImGui::TextUnformatted("S2DEX");
        ImGui::Checkbox("Fix Bilerp Mismatch", &enhancement.fixBilerpMismatch);
        ImGui::Checkbox("Framebuffer Fast Path", &enhancement.framebufferFastPath);
        ImGui::TextUnformatted("Textures");
        ImGui::Checkbox("Scale LOD", &enhancement.scaleLOD);
    }
}

// Shows the loaded replacement packs and drives the dialogs that load, save or dump textures. A
// button only starts a dialog; its outcome is handled by a later call of this method, once the
// dialog thread has delivered it.
void GameEditor::texturesTab(State& state) {
    TextureCache* cache = targets.textureCache;
    if (cache == nullptr) {
        ImGui::TextUnformatted("No texture cache.");
        return;
    }
    State::FileDialogResults& results = *state.fileDialogResults;
    // Held until the method returns, covering the result fields and the request flags used further
    // down. Dialogs must go through runDialog: opened directly here, one would keep this mutex
    // locked until the user closed it.
    std::lock_guard lock(results.mutex);

    struct PackFacts {
        std::vector<std::string> paths;
        bool singleDirectory = false;
        ReplacementShift shift = ReplacementShift::None;
        ReplacementOperation operation = ReplacementOperation::Stream;
    };
    // Only plain copies leave the callback, so no reference into the replacement map is used while
    // the controls are drawn.
    const PackFacts packs = cache->withTextureMap([](TextureMap& map) {
        const ReplacementMap& replacements = map.replacementMap;
        PackFacts facts;
        for (const ReplacementDirectory& directory : replacements.directories) facts.paths.push_back(directory.path.string());
        facts.singleDirectory = replacements.databaseLoaded && !replacements.resolvedMaps.empty();
        facts.shift = replacements.database.config.defaultShift;
        facts.operation = replacements.database.config.defaultOperation;
        return facts;
    });
    for (const std::string& path : packs.paths) ImGui::Text("Texture replacement path: %s", path.c_str());
    const bool loaded = !packs.paths.empty();
    if (loaded) {
        ImGui::BeginDisabled(!packs.singleDirectory);
        // The combos edit local copies, and the cache learns of a choice through its own setters,
        // so the snapshot in packs stays as it was read.
        ReplacementShift shift = packs.shift;
        if (enumCombo("Default Shift", shift, {"None", "Half"})) cache->setReplacementDefaultShift(shift);
        ReplacementOperation operation = packs.operation;
        if (enumCombo("Default Operation", operation, {"Preload", "Stream", "Stall"})) {
            cache->setReplacementDefaultOperation(operation);
        }
        ImGui::EndDisabled();
        // Uses the value read before the combo, so the warning follows a new choice one frame
        // later.
        if (packs.operation != ReplacementOperation::Stream) {
            ImGui::TextUnformatted("Operation modes other than 'Stream' are not good for performance.");
            ImGui::TextUnformatted("Only set this if you know what you're doing!");
        }
        if (!packs.singleDirectory) {
            ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
        }
    }

    const std::shared_ptr<State::FileDialogResults>& shared = state.fileDialogResults;
    const std::vector<FileFilter> packFilter{{"TSZ Files", "tsz"}};
    ImGui::PushID("##textureReplacements");
    if (ImGui::Button("Load pack")) {
        runDialog([packFilter, done = editorDialogCallback(shared, EditorDialog::LoadPack)] {
            FileDialog::openFile(packFilter, done);
        });
    }
    ImGui::SameLine();
    if (ImGui::Button("Load directory")) {
        runDialog([done = editorDialogCallback(shared, EditorDialog::LoadDirectory)] { FileDialog::pickFolder(done); });
    }
    ImGui::SameLine();
    // Only remembered here. takeSingleResult weighs it together with the finished dialogs, so that
    // a frame carries out at most one of these actions.
    const bool saveDirectory = ImGui::Button("Save directory");
    ImGui::SameLine();
    if (!state.textureDumpPath.empty()) {
        if (ImGui::Button("Stop dumping textures")) {
            // The path stored by the dialog is cleared along with the active one, so the earlier
            // choice does not linger in the results.
            state.textureDumpPath.clear();
            results.dumpPath.clear();
        }
    } else if (ImGui::Button("Start dumping textures")) {
        // Dumping does not start with this click but when the chosen folder comes back as a Dump
        // result below. A cancelled dialog thus leaves it off.
        runDialog([done = editorDialogCallback(shared, EditorDialog::DumpFolder)] { FileDialog::pickFolder(done); });
    }
    ImGui::PopID();

    const EditorDialogResult result = takeSingleResult(results, saveDirectory);
    switch (result.kind) {
    case EditorDialogResult::Kind::Pack:
        cache->loadReplacementDirectories({ReplacementDirectory{result.path, std::string()}});
        break;
    case EditorDialogResult::Kind::Directory:
        cache->loadReplacementDirectory(ReplacementDirectory{result.path, std::string()});
        break;
    case EditorDialogResult::Kind::Save:
        cache->saveReplacementDatabase();
        break;
    case EditorDialogResult::Kind::Dump:
        state.textureDumpPath = result.path;
        // A new folder starts with an empty record of what was dumped, so textures written to an
        // earlier folder do not count as done.
        state.textureHashes.dumped.clear();
        break;
    case EditorDialogResult::Kind::None:
        break;
    }

    // Both conditions come from the snapshot taken at the top. A pack loaded by the switch above
    // brings up these buttons on the next frame.
    if (packs.singleDirectory && ImGui::Button("Remove unused entries")) cache->removeUnusedReplacements();
    if (loaded && ImGui::Button("Unload textures")) cache->clearReplacements();

    if (ImGui::Button("Load packs")) results.openPacksDialog = true;
    ImGui::SameLine();
    if (ImGui::Button("Load directories")) results.openDirectoriesDialog = true;
    // The flags outlive the frame because runDialog refuses while another dialog is open; as long
    // as one is set, each frame tries again. If both are set, the pack dialog goes first.
    if (results.openPacksDialog) {
        runDialog([packFilter, done = editorDialogCallback(shared, EditorDialog::LoadPacks)] {
            FileDialog::openFiles(packFilter, done);
        });
    } else if (results.openDirectoriesDialog) {
        runDialog([done = editorDialogCallback(shared, EditorDialog::LoadDirectories)] {
            FileDialog::pickFolders(done);
        });
    } else {
        // Locations are collected only when neither request is pending. Their strings are moved
        // out, since the taken list is not needed afterwards.
        std::vector<ReplacementDirectory> directories;
        for (State::FileDialogResults::PackLocation& location : takePackLocations(results)) {
            directories.push_back({std::move(location.path), std::move(location.relativePath)});
        }
        // Most frames have nothing to load, and without this test the cache would be asked to load
        // an empty list on every one of them.
        if (!directories.empty()) cache->loadReplacementDirectories(directories);
    }
}

// Shows the draw call debugger and, once a modification has been requested, the preset library
// windows. It needs both a workload and a texture cache, as they are passed on by reference.
void GameEditor::debuggerTab(State& state) {
    if (state.workload == nullptr || targets.textureCache == nullptr) {
        ImGui::TextUnformatted("No workload to show yet.");
        return;
    }
    SDL_Window* window = targets.window != nullptr ? targets.window->windowHandle : nullptr;
    state.debuggerInspector->inspect(targets.framebufferWorker, state.lastVI, *state.workload, state.framebufferManager,
                                     *targets.textureCache, drawCallKey_, createDrawCallMod_, window);
    // The key and the flag were handed to inspect just above and are read straight after it. On a
    // request the draw call library is pointed at that key and its windows open in this same
    // frame.
    if (createDrawCallMod_) {
        state.drawCallLibraryInspector.setFromKey(drawCallKey_);
        showPresetLibraries_ = true;
        // Takes effect on the next frame, as drawWindow has already chosen the tab for this one.
        selectDebuggerTab_ = true;
    }
    // One flag serves all four library windows, so closing any of them closes the whole set. It is
    // tested once, here, so the others disappear on the next frame.
    if (!showPresetLibraries_) return;

    if (ImGui::Begin(state.drawCallLibraryInspector.windowName, &showPresetLibraries_)) {
        state.drawCallLibraryInspector.inspect(state.drawCallLibrary, window);
        ImGui::Separator();
        state.drawCallLibraryInspector.inspectSelected(state.drawCallLibrary, state.materialLibrary);
    }
    ImGui::End();
    if (ImGui::Begin("Material library", &showPresetLibraries_)) {
        state.materialLibraryInspector.inspect(state.materialLibrary, window);
        ImGui::Separator();
        // A true result leads to the material being passed on to the draw call library, so that
        // presets there do not keep an outdated copy.
        if (state.materialLibraryInspector.inspectSelected(state.materialLibrary, state.lightsLibrary)) {
            const std::string& name = state.materialLibraryInspector.selectedPresetName;
            // The selected name need not be in the map, for example when nothing is selected.
            // Using find avoids the empty entry that operator[] would insert.
            auto found = state.materialLibrary.presetMap.find(name);
            if (found != state.materialLibrary.presetMap.end()) state.drawCallLibrary.updateMaterial(name, found->second);
        }
    }
    ImGui::End();
    if (ImGui::Begin("Lights library", &showPresetLibraries_)) {
        state.lightsLibraryInspector.inspect(state.lightsLibrary, window);
        ImGui::Separator();
        state.lightsLibraryInspector.inspectSelected(state.lightsLibrary);
    }
    ImGui::End();
    if (ImGui::Begin("Scene library", &showPresetLibraries_)) {
        state.sceneLibraryInspector.inspect(state.sceneLibrary, window);
        ImGui::Separator();
        state.sceneLibraryInspector.inspectSelected(state.sceneLibrary);
    }
    ImGui::End();
}

// Shows timings, texture pool use and device facts. Each source may be missing, and its lines are
// then left out or its plot line stays empty.
void GameEditor::renderTab(State& state) {
    struct History {
        const char* label;
        const char* averageFormat;
        const ProfilingTimer* timer;
    };
    const PresentQueue* present = targets.presentQueue;
    const WorkloadQueue* workloads = targets.workloadQueue;
    // One table feeds both the plot and the list of averages, so a new timer needs only a row
    // here. Each format must take the average and the rate, as averageLine passes exactly these
    // two.
    const History histories[] = {
        {"Present", "Average Present (OS): %fms (%.1f FPS)\n", present ? &present->presentTimes : nullptr},
        {"Renderer (CPU)", "Average Renderer (CPU): %fms (%.1f FPS)\n", workloads ? &workloads->rendererCpuTimes : nullptr},
        {"Renderer (GPU)", "Average Renderer (GPU): %fms (%.1f FPS)\n", workloads ? &workloads->rendererGpuTimes : nullptr},
        {"Matching", "Average Matching (CPU): %fms (%.1f FPS)\n", workloads ? &workloads->matchingTimes : nullptr},
        {"Workload", "Average Workload: %fms (%.1f FPS)\n", workloads ? &workloads->workloadTimes : nullptr},
        {"Display List (API)", "Average Display List (API): %fms (%.1f FPS)\n", targets.displayListTimes},
        {"Display List (CPU)", "Average Display List (CPU): %fms (%.1f FPS)\n", &state.displayListTimes},
        {"Update Screen (API)", "Average Update Screen (API): %fms (%.1f FPS)\n", targets.screenUpdateTimes},
        {"Update Screen (VI Changed)", "Average Update Screen (VI Changed): %fms (%.1f FPS)\n", &state.viChangeTimes},
        {"Update Screen (CPU)", "Average Update Screen (CPU): %fms (%.1f FPS)\n", &state.screenUpdateTimes},
    };
    plot::LinePlot frametimes("Frametimes", "ms");
    for (const History& history : histories) {
        if (history.timer == nullptr) {
            // A missing timer is still added as a line without points, so its label keeps its
            // place in the plot.
            frametimes.line(history.label, nullptr, 0, 0);
        } else {
            frametimes.line(history.label, history.timer->historyData(), int(history.timer->historySize()),
                            int(history.timer->historyIndex()));
        }
    }
    frametimes.draw();
    for (const History& history : histories) averageLine(history.averageFormat, history.timer);

    if (targets.textureCache != nullptr) {
        uint64_t used = 0, cached = 0, limit = 0;
        targets.textureCache->getPoolStatistics(used, cached, limit);
        // Byte counts are divided by 1024 * 1024, so 268435456 bytes show as 256.0.
        ImGui::Text("Texture Pool Used: %.1f MB\n", double(used) / 1048576.0);
        ImGui::Text("Texture Pool Cached: %.1f MB\n", double(cached) / 1048576.0);
        ImGui::Text("Texture Pool Limit: %1.f MB\n", double(limit) / 1048576.0);
        ImGui::Text("Average Texture Stream: %fms\n", double(targets.textureCache->getAverageStreamLoadTime()) / 1000.0);
    }
    if (targets.rasterShaderCache != nullptr) ImGui::Text("Specialized Shaders: %u", targets.rasterShaderCache->shaderCount());
    if (targets.workloadQueue != nullptr) {
        for (auto [label, flag] : {std::pair{"Ubershaders Only", &targets.workloadQueue->ubershadersOnly},
                                   std::pair{"Ubershaders Visible", &targets.workloadQueue->ubershadersVisible}}) {
            // The checkbox works on a copy of the atomic. A click flips the lowest bit instead of
            // storing the copy, which is a plain toggle as long as the flag holds 0 or 1.
            bool value = flag->load() != 0;
            if (ImGui::Checkbox(label, &value)) flag->fetch_xor(1);
        }
    }

    ImGui::TextUnformatted(graphicsAPIName(targets.graphicsAPI));
    if (targets.window != nullptr) ImGui::Text("Display Refresh Rate (OS): %d\n", int(targets.window->displayRate()));
    // Everything below reads the device, while the lines above also work without one.
    if (targets.device == nullptr) return;
    const strata::RenderDeviceCapabilities& capabilities = targets.device->getCapabilities();
    const strata::RenderDeviceDescription& description = targets.device->getDescription();
    if (capabilities.displayTiming && targets.swapChain != nullptr) {
        ImGui::Text("Display Refresh Rate (RHI): %d\n", int(targets.swapChain->getRefreshRate()));
    }
    ImGui::Text("Vendor ID: 0x%08x", description.vendor);
    ImGui::Text("Driver Version: 0x%016lx", static_cast<unsigned long>(description.driverVersion));
    ImGui::Text("Raytracing: %d", int(capabilities.raytracing));
    ImGui::Text("Raytracing State Update: %d", int(capabilities.raytracingStateUpdate));
    ImGui::Text("Sample Locations: %d", int(capabilities.sampleLocations));
    ImGui::Text("Descriptor Indexing: %d", int(capabilities.descriptorIndexing));
    ImGui::Text("Scalar Block Layout: %d", int(capabilities.scalarBlockLayout));
    ImGui::Text("Sampler Mirror Clamp To Edge: %d", int(capabilities.samplerMirrorClampToEdge));
    ImGui::Text("Present Wait: %d", int(capabilities.presentWait));
    ImGui::Text("Display Timing: %d", int(capabilities.displayTiming));
    ImGui::Text("Prefer HDR: %d", int(capabilities.preferHDR));
}

} // namespace Tessera
