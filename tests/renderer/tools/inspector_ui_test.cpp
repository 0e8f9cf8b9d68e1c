// The interface layer without a window or a GPU: the layout file is read when it is named and
// written back from memory, in one piece, when the inspector closes.
#include "tessera/tools/inspector_ui.hpp"
#include "tessera/tools/plot_context.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Tessera;
namespace fs = std::filesystem;

// The plotting context lives exactly as long as the Dear ImGui context, bound to it.
TEST(InspectorContexts, PlotContextFollowsTheInterfaceContext) {
    InspectorUI ui;
    for (int round = 0; round < 2; round++) {
        ui.setup(nullptr, nullptr, InspectorUI::GraphicsAPI::Automatic, nullptr);
        ASSERT_NE(plot::currentContext(), nullptr);
        EXPECT_EQ(plot::currentContext()->imgui, ImGui::GetCurrentContext());
        ui.shutdown();
        EXPECT_EQ(plot::currentContext(), nullptr);
        EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    }
}

TEST(InspectorLayout, IsReadWhenNamedAndWrittenBackAtShutdown) {
    const fs::path path = fs::temp_directory_path() / ("velmora-layout-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path) << "[Window][Tools]\nPos=15,25\nSize=300,200\nCollapsed=0\n\n";

    InspectorUI ui;
    ui.setup(nullptr, nullptr, InspectorUI::GraphicsAPI::Automatic, nullptr);
    ui.setIniFilename(path.string());
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    ui.newFrame();
    ImGui::Begin("Tools");
    EXPECT_EQ(ImGui::GetWindowPos().x, 15.0f);
    EXPECT_EQ(ImGui::GetWindowPos().y, 25.0f);
    ImGui::End();
    ImGui::Begin("Second");
    ImGui::End();
    ui.endFrame();
    ui.shutdown();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Window][Tools]\nPos=15,25\nSize=300,200"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[Window][Second]"), std::string::npos) << text.str();
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        EXPECT_EQ(entry.path().string().rfind(path.string() + ".tmp", 0), std::string::npos) << "scratch file left";
    }
    fs::remove(path);
}

// What may stand in the layout file's place: each is refused on its line, without a hang, and the
// inspector keeps its default layout.
TEST(InspectorLayout, AFileThatIsNoLayoutIsRefusedByName) {
    const fs::path folder = fs::temp_directory_path() / ("velmora-layouts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    const int writer = ::open((folder / "fifo.ini").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    fs::create_symlink("/dev/zero", folder / "zero.ini");
    std::ofstream(folder / "sparse.ini").close();
    fs::resize_file(folder / "sparse.ini", uint64_t(2) << 30);
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"fifo.ini", "is not a regular file"},
        {"zero.ini", "is not a regular file"},
        {"sparse.ini", "has 2147483648 bytes, over the limit of 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InspectorUI ui;
        ui.setup(nullptr, nullptr, InspectorUI::GraphicsAPI::Automatic, nullptr);
        testing::internal::CaptureStderr();
        ui.setIniFilename((folder / c.name).string());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "The inspector layout " + (folder / c.name).string() + " " + c.problem +
                      "; the inspector starts with its default layout.\n");
        ui.setIniFilename("");
        ui.shutdown();
    }
    ::close(writer);
    fs::remove_all(folder);
}

} // namespace
