// The "Game editor" window without a window or a GPU: its tabs, the hand-over of its edits to the
// worker threads, and what it shows.
#include "tessera/app/game_editor.hpp"

#include "editor_rig.hpp"
#include "headless_imgui.hpp"
#include "tools/debugger_support.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tessera;
using velmora_test::HeadlessImGui;
using U = UserConfiguration;

// Compares two sets of configurations with decideHandOver alone, so no editor, state or shared
// resources are needed. An expected value of {} has all five flags false, meaning the edit stays
// with the graphics thread.
TEST(GameEditorHandOver, FollowsWhatChanged) {
    struct Case {
        const char* name;
        void (*edit)(EditorConfigurations&);
        ConfigurationHandOver expected; // rebuild, copy user, discard, copy enhancement, copy emulator
    };
    // Every edit is applied to freshly constructed defaults, so a row that expects a true flag
    // must set a value that differs from the default. If a default changes to the value used here,
    // the row compares equal configurations and fails.
    const Case cases[] = {
        {"nothing", [](EditorConfigurations&) {}, {}},
        {"filtering alone", [](EditorConfigurations& c) { c.user.filtering = U::Filtering::Nearest; },
         {false, true, false, false, false}},
        {"resolution mode", [](EditorConfigurations& c) { c.user.resolution = U::Resolution::Manual; },
         {false, true, true, false, false}},
        {"resolution multiplier", [](EditorConfigurations& c) { c.user.resolutionMultiplier = 3.0; },
         {false, true, true, false, false}},
        {"aspect ratio mode", [](EditorConfigurations& c) { c.user.aspectRatio = U::AspectRatio::Expand; },
         {false, true, true, false, false}},
        {"aspect ratio", [](EditorConfigurations& c) { c.user.aspectTarget = 4.0 / 3.0; },
         {false, true, true, false, false}},
        {"extended aspect ratio", [](EditorConfigurations& c) { c.user.extAspectTarget = 2.0; },
         {false, true, false, false, false}},
        {"MSAA 4X", [](EditorConfigurations& c) { c.user.antialiasing = U::Antialiasing::MSAA4X; },
         {true, true, false, false, false}},
        {"high performance state", [](EditorConfigurations& c) { c.user.idleWorkActive = false; },
         {false, true, false, false, false}},
        {"a field without a control", [](EditorConfigurations& c) { c.user.displayBuffering = 1; }, {}},
        {"Force Branch alone", [](EditorConfigurations& c) { c.enhancement.forceBranch = true; }, {}},
        {"an untracked enhancement", [](EditorConfigurations& c) { c.enhancement.reinterpretationFixULS = false; }, {}},
        {"presentation mode",
         [](EditorConfigurations& c) {
             c.enhancement.presentationMode = EnhancementConfiguration::PresentationMode::Console;
         },
         {false, false, false, true, false}},
        {"scale LOD", [](EditorConfigurations& c) { c.enhancement.scaleLOD = true; }, {false, false, false, true, false}},
        {"copy with GPU", [](EditorConfigurations& c) { c.emulator.copyWithGPU = false; },
         {false, false, false, false, true}},
        {"all three at once",
         [](EditorConfigurations& c) {
             // The resolution change sets both the user copy and the discard, and the other two
             // edits add one copy flag each. The rebuild flag stays false because antialiasing was
             // not touched, which shows that the decisions are combined without spilling over.
             c.user.resolution = U::Resolution::Original;
             c.enhancement.removeBlackBorders = false;
             c.emulator.postBlendNoise = false;
         },
         {false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorConfigurations before, after;
        c.edit(after);
        // The whole record is compared, so a flag set needlessly fails the row just as a missing
        // one does.
        EXPECT_EQ(decideHandOver(before, after), c.expected);
    }
}

// Joins the rig to an inspector slot that starts empty. Tests that call openInspector go through
// the interface layer; the others see a null inspector. The slot is handed to the base class
// before it is constructed, which works because the rig stores just its address.
class GameEditorTest : public ::testing::Test, protected editor_test::EditorRig {
protected:
    GameEditorTest() : EditorRig(inspector) {
        // Records the antialiasing held by the shared resources at the moment of the call, so a
        // test can tell whether the rebuild ran before or after the user configuration was copied.
        targets.updateMultisampling = [this] {
            // What the workers hold when multisampling is rebuilt.
            rebuiltWith.push_back(shared.userConfig.antialiasing);
        };
        // The three flags start opposite to what a plain user copy leaves behind: changed becomes
        // true, discard false and applied false. Starting discard at true shows that a copy
        // needing no discard writes false instead of leaving the flag alone.
        shared.userConfigChanged = false;
        shared.discardFramebuffers = true;
        shared.userConfigApplied = true;
    }
    ~GameEditorTest() override {
        // Tests that never open the inspector leave the slot null, hence the check. Shutdown has
        // to come before the slot's own destructor, which runs after this body.
        if (inspector) inspector->shutdown();
    }

    void openInspector() {
        inspector = std::make_unique<InspectorUI>();
        // Null device objects and the Automatic API set the inspector up without a backend. The
        // ImGui settings below need a current context, so they follow this call.
        inspector->setup(nullptr, nullptr, InspectorUI::GraphicsAPI::Automatic, nullptr);
        // With no window to report a size, the display size is given by hand.
        ImGui::GetIO().DisplaySize = ImVec2(1024, 768);
        // A null file name stops ImGui from loading or saving a layout file, so earlier runs
        // cannot influence the windows.
        ImGui::GetIO().IniFilename = nullptr;
        // Stands for a fresh opening, which the next inspect call is expected to consume by
        // clearing the flag.
        inspectorOpened = true;
    }

    std::unique_ptr<InspectorUI> inspector;
    std::vector<U::Antialiasing> rebuiltWith;
};

TEST_F(GameEditorTest, WithTheInspectorClosedTheCallReturnsAtOnce) {
    GameEditor editor(targets);
    state.gameEditor = &editor;
    inspectorOpened = true;
    state.inspect();
    // The flag serves as a probe: inspect clears it when it draws, so finding it still set shows
    // that the call returned earlier.
    EXPECT_TRUE(inspectorOpened); // never looked at
    EXPECT_FALSE(state.saveConfigurationRequested);
    // Nor does a state without an editor draw anything.
    state.gameEditor = nullptr;
    state.inspect();
}

// The whole call over the inspector's interface layer: the window with its tabs, then edits made
// through the controls and what of them reaches the shared resources.
TEST_F(GameEditorTest, EditsReachTheWorkersAsTheyShould) {
    openInspector();
    GameEditor editor(targets);
    state.gameEditor = &editor;
    // Turned on before the first draw to show that opening the inspector switches the free camera
    // off again.
    state.debuggerInspector->freeCamera.enabled = true;
    state.inspect();
    EXPECT_FALSE(inspectorOpened);
    EXPECT_FALSE(state.debuggerInspector->freeCamera.enabled);
    EXPECT_EQ(editor_test::editorTabNames(),
              (std::vector<std::string>{"Configuration", "Textures", "Debugger", "Render"}));
    EXPECT_FALSE(state.saveConfigurationRequested);

    auto press = [&](const char* label) {
        // ActivateItem queues the activation for the next ImGui frame, so the inspect call after
        // it is what really flips the switch. The id is built from the window, the tab bar and the
        // tab, and a control moved to another tab is no longer found.
        ImGui::ActivateItem(HeadlessImGui::itemId("Game editor", {"##tabs", "Configuration"}, label));
        state.inspect();
    };
    // An untracked switch stays with the graphics thread's copy.
    press("Force Branch");
    // The edit has landed in the editor's own configuration, while the shared one keeps its old
    // value until some tracked enhancement changes.
    EXPECT_TRUE(enhancement.forceBranch);
    EXPECT_FALSE(shared.enhancementConfig.forceBranch);
    EXPECT_FALSE(state.saveConfigurationRequested);
    EXPECT_FALSE(shared.userConfigChanged);

    press("Remove Black Borders");
    EXPECT_FALSE(shared.enhancementConfig.removeBlackBorders);
    EXPECT_TRUE(shared.enhancementConfig.forceBranch); // the whole record goes over

    press("Copy with GPU");
    EXPECT_FALSE(shared.emulatorConfig.copyWithGPU);
    // Enhancement and emulator edits do not ask for a save; the request first appears with the
    // user configuration edit below.
    EXPECT_FALSE(state.saveConfigurationRequested);

    press("Three-Point Filtering");
    EXPECT_TRUE(state.saveConfigurationRequested);
    // The control toggles a switch that was on, so the worker's copy now reads false. Filtering
    // needs neither a discard nor a multisampling rebuild, and applied is cleared because the
    // workers have yet to take up the new values.
    EXPECT_FALSE(shared.userConfig.threePointFiltering);
    EXPECT_TRUE(shared.userConfigChanged);
    EXPECT_FALSE(shared.discardFramebuffers);
    EXPECT_FALSE(shared.userConfigApplied);
    EXPECT_TRUE(rebuiltWith.empty());
}

// A full synchronisation draws the editor in developer mode only.
TEST_F(GameEditorTest, FullSynchronisationDrawsTheEditorInDeveloperMode) {
    openInspector();
    GameEditor editor(targets);
    state.gameEditor = &editor;
    Workload workload;
    state.setWorkload(&workload);
    for (const bool developer : {false, true}) {
        state.developerMode = developer;
        // Set again in each round, since the drawn editor clears it. It stays true in the first
        // round, without developer mode, and becomes false in the second.
        inspectorOpened = true;
        state.fullSync();
        EXPECT_EQ(inspectorOpened.load(), !developer);
    }
}

TEST_F(GameEditorTest, MultisamplingIsRebuiltBeforeTheConfigurationIsCopied) {
    GameEditor editor(targets);
    // Taken before the edits below, because decideHandOver needs the old values to find what
    // changed.
    const EditorConfigurations before{user, emulator, enhancement};
    user.antialiasing = U::Antialiasing::MSAA4X;
    user.resolution = U::Resolution::Manual;
    user.resolutionMultiplier = 1000.0; // out of range: the copy is the validated one
    // Both edits together give a rebuild, a user copy and a discard. handOver is called directly,
    // so the order of its steps is tested without an inspector or any drawing.
    editor.handOver(state, decideHandOver(before, {user, emulator, enhancement}));
    // One entry holding None means a single rebuild that still saw the old shared value. Had the
    // copy come first, the entry would be MSAA4X.
    EXPECT_EQ(rebuiltWith, std::vector<U::Antialiasing>{U::Antialiasing::None});
    EXPECT_EQ(shared.userConfig.antialiasing, U::Antialiasing::MSAA4X);
    EXPECT_TRUE(shared.discardFramebuffers);
    EXPECT_TRUE(state.saveConfigurationRequested);
    // Validating a copy again must change nothing. The last two comparisons show that the editor's
    // own configuration was corrected as well as the shared one, so both sides hold the same
    // multiplier.
    UserConfiguration validated = user;
    validated.validate();
    EXPECT_EQ(shared.userConfig, validated);
    EXPECT_EQ(user, validated);
}

// One dialog at a time runs on the editor's own thread; the game goes on meanwhile, and the editor
// leaves no thread behind.
TEST(GameEditorDialogs, RunOneAtATimeOffTheGraphicsThread) {
    // Holds the first dialog open until the test answers, so the refusal of the second one does
    // not depend on timing. These locals are declared outside the editor's scope because the
    // dialog thread uses them by reference.
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<int> ran{0};
    std::thread::id dialogThread;
    {
        GameEditor editor(GameEditorTargets{});
        EXPECT_TRUE(editor.runDialog([&] {
            dialogThread = std::this_thread::get_id();
            answered.wait();
            ++ran;
        }));
        // The refused function must not be queued either: run later, it would raise the final
        // count to 3.
        EXPECT_FALSE(editor.runDialog([&] { ++ran; })); // the first is still on screen
        answer.set_value();
        while (ran.load() == 0) std::this_thread::yield();
        while (!editor.runDialog([&] { ++ran; })) std::this_thread::yield();
    }
    // An accepted dialog may still be running when the scope ends. The count is certain to be 2
    // here because destroying the editor waits for its thread, which also makes dialogThread
    // readable without a lock.
    EXPECT_EQ(ran.load(), 2);
    EXPECT_NE(dialogThread, std::this_thread::get_id());
}

TEST(GameEditorTabs, ShowTheirTextsWithoutTheApplicationsObjects) {
    std::vector<uint8_t> ram(0x100);
    uint32_t interrupts = 0;
    State state(ram.data(), ram.size(), &interrupts, editor_test::noInterruptCheck);
    UserConfiguration user;
    user.graphicsAPI = U::GraphicsAPI::D3D12;
    user.internalColorFormat = U::InternalColorFormat::Standard;
    // Apart from the user configuration every target stays null, so each tab has to draw without
    // the device, caches and shared resources.
    GameEditorTargets targets;
    targets.userConfig = &user;
    GameEditor editor(targets);
    HeadlessImGui ui;
    auto frame = [&] { ui.frame([&] { editor.drawWindow(state); }); };
    frame();
    EXPECT_TRUE(ui.shows("User Configuration (persistent)"));
    EXPECT_TRUE(ui.shows("This API is not available on this platform!"));
    EXPECT_FALSE(ui.shows("You must restart the application"));
    EXPECT_FALSE(ui.shows("Resolution Multiplier")); // only in Manual

    // The colour format remembered at the first draw: another one needs a restart.
    user.graphicsAPI = U::GraphicsAPI::Automatic;
    user.internalColorFormat = U::InternalColorFormat::High;
    user.resolution = U::Resolution::Manual;
    frame();
    EXPECT_FALSE(ui.shows("This API is not available"));
    EXPECT_TRUE(ui.shows("You must restart the application for this change to be applied."));
    EXPECT_TRUE(ui.shows("Resolution Multiplier"));

    for (const char* tab : {"Textures", "Debugger", "Render"}) {
        // The first frame handles the queued activation and the second draws the newly selected
        // tab, so its texts are there to be checked.
        ImGui::ActivateItem(HeadlessImGui::itemId("Game editor", {"##tabs"}, tab));
        frame();
        frame();
    }
    EXPECT_TRUE(ui.drew("Frametimes"));
    EXPECT_TRUE(ui.drew("Update Screen (VI Changed)")); // a legend entry
    // No display list has been timed, so the average is zero and the frame rate derived from it is
    // infinite.
    EXPECT_TRUE(ui.shows("Average Display List (CPU): 0.000000ms (inf FPS)"));
    EXPECT_TRUE(ui.shows("Graphics API: Vulkan"));
}

// A right click over the game picture picks what lies under it, in the console's display pixels;
// a click over the window itself does not.
TEST(GameEditorTabs, ARightClickOnThePicturePicksTheCallsUnderIt) {
    std::vector<uint8_t> ram(0x100);
    uint32_t interrupts = 0;
    State state(ram.data(), ram.size(), &interrupts, editor_test::noInterruptCheck);
    // A 320 x 240 picture filling a 640 x 480 display.
    state.lastVI.status = 2;
    state.lastVI.width = 320;
    // The picture spans 748 - 108 = 640 display pixels, and a scale of 0x200, half of 0x400, turns
    // them into 320 picture pixels. A cursor position is therefore halved to reach the game's
    // coordinates.
    state.lastVI.hStart = (108u << 16) | 748u;
    state.lastVI.vStart = (37u << 16) | 511u;
    state.lastVI.xScale = 0x200;
    state.lastVI.yScale = 0x400;
    Workload workload;
    FramebufferPair& pair = debugger_test::addPair(workload, 0x100000, 0);
    Projection& raw = debugger_test::addProjection(pair, Projection::Triangle);
    debugger_test::addRawTriangle(workload, debugger_test::addCall(workload, raw),
                                  {{290, 210, 0.5f, 1}, {310, 210, 0.5f, 1}, {290, 230, 0.5f, 1}});
    state.setWorkload(&workload);
    GameEditor editor(GameEditorTargets{});
    HeadlessImGui ui(ImVec2(640, 480));
    auto frame = [&] { ui.frame([&] { editor.drawWindow(state); }); };
    frame();
    const ImGuiWindow* window = HeadlessImGui::window("Game editor");
    ASSERT_NE(window, nullptr);
    const ImVec2 overWindow(window->Pos.x + 10.0f, window->Pos.y + 40.0f);
    // The cursor at 596, 436 falls on 298, 218 in the picture. That is 8 right of and 8 below the
    // triangle's corner at 290, 210, and 8 + 8 is under its side of 20, so it hits. The cursor at
    // 20, 20 falls on 10, 10 and misses. The hit comes last because the list of picked calls is
    // not emptied between rounds.
    for (const ImVec2 cursor : {overWindow, ImVec2(20.0f, 20.0f), ImVec2(596.0f, 436.0f)}) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = cursor;
        frame(); // hovering
        // Press and release get separate frames so that ImGui sees a complete click, and the
        // button is up again before the cursor moves on.
        io.MouseDown[1] = true;
        frame();
        io.MouseDown[1] = false;
        frame();
        const bool picked = !state.debuggerInspector->callIndices.empty();
        EXPECT_EQ(picked, cursor.x == 596.0f) << cursor.x << ", " << cursor.y;
    }
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 1); // the debugger's list of what was picked
}

} // namespace
