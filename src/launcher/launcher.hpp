#pragma once
// The launcher window: choose a ROM and display switches, start a local game or set up an online
// match. Runs its own SDL window and loop on the main thread and returns the release to start.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/drawing.hpp"
#include "launcher/settings.hpp"
#include "librecomp/releases.hpp"
#include "file_dialog/file_dialog.hpp"

namespace vlm {

struct LauncherItem {
    std::string label;
    launcher::Rect rect{};
    bool enabled = true;
    launcher::Color color{0, 0, 0, 0};
};

enum class LauncherScreen { Main = 0, Online = 1, Host = 2, Join = 3 };

// The launcher's state and behaviour, apart from its window so that tests can drive it.
class Launcher {
public:
    // `refusal`: why a ROM named on the command line was refused, shown as the first status line.
    // `data_problem`: why the data folder cannot be used, shown before anything else.
    Launcher(std::filesystem::path data_folder, LauncherSettings& settings, std::string refusal = {},
             std::string data_problem = {});
    ~Launcher();

    // Window, renderer, fonts and background; false when SDL cannot give a window.
    bool open_window(int width = 1280, int height = 720);
    void close_window();

    // One pass of the loop: online progress, scale, items, events, the items again, drawing. False once
    // the loop ends.
    bool pass();
    // Waits for events up to the next frame's deadline and handles them; false when none came.
    bool wait_for_events();
    int next_frame_wait_ms() const;
    // Leaves the loop: saves the settings and returns the release to start, or null.
    const VersionRecord* finish();

    // Pieces of a pass, public for tests.
    void update_scale();
    void rebuild_items();
    void handle_event(const SDL_Event& e);
    void activate(int index);
    void online_progress();
    void draw();
    void use_rom_file(const std::filesystem::path& path);

    LauncherScreen screen() const { return screen_; }
    int selected() const { return selected_; }
    const std::vector<LauncherItem>& items() const { return items_; }
    const std::string& status() const { return status_; }
    bool status_is_error() const { return status_error_; }
    const VersionRecord* current_release() const { return current_; }
    SDL_GameController* controller() const { return controller_; }
    const std::string& entry_text() const { return entry_; }
    bool running() const { return running_; }
    bool launching() const { return launch_; }
    float logical_width() const { return W_; }
    float logical_height() const { return H_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    launcher::Fonts& fonts() { return fonts_; }
    void set_dialog(platform::FileDialog* dialog) { dialog_ = dialog; }

private:
    void set_status(std::string text, bool error) {
        status_ = std::move(text);
        status_error_ = error;
    }
    void move_selection(int step);
    void build_main_items();
    void lay_out_row(size_t first, size_t last, float padding, float min_width, float gap, float top, float height);
    void build_online_items();
    void build_host_items();
    void build_join_items();
    void draw_main();
    void draw_online();
    void draw_host();
    void draw_join();
    void choose_rom_by_dialog();
    void start_hosting();
    void start_join();
    void fail_join(bool timed_out);
    void step_launch_timer();
    void append_entry(const char* text);
    void paste_clipboard();
    std::string traversal_host_name() const;
    void handle_key(const SDL_KeyboardEvent& key);
    void activate_online(int index);
    void to_screen(LauncherScreen s, int selected);

    std::filesystem::path data_folder_;
    LauncherSettings& settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* background_ = nullptr;
    launcher::Fonts fonts_;
    platform::FileDialog own_dialog_;
    platform::FileDialog* dialog_ = nullptr;
    SDL_GameController* controller_ = nullptr;

    const VersionRecord* current_ = nullptr;
    std::string status_;
    bool status_error_ = false;
    LauncherScreen screen_ = LauncherScreen::Main;
    int selected_ = 0;
    std::vector<LauncherItem> items_;
    std::string entry_;
    bool connecting_ = false;
    std::chrono::steady_clock::time_point connect_start_{};
    bool launch_timer_armed_ = false;
    std::chrono::steady_clock::time_point launch_timer_start_{};
    bool launch_ = false;
    bool running_ = true;
    float scale_ = 1, mouse_ratio_ = 1, W_ = 1280, H_ = 720;
};

struct LauncherResult {
    const VersionRecord* release = nullptr; // null: closed without a launch, or never shown
    bool shown = false;                     // false: no display (the reason is on standard error)
};
// Shows the launcher until the user starts a game, quits, or an online session connects.
LauncherResult run_launcher(const std::filesystem::path& data_folder, LauncherSettings& settings,
                            const std::string& refusal = {}, const std::string& data_problem = {});

// The main menu's last line: what Online offers with this configuration (a ROM chosen, a traversal
// server named).
std::string main_menu_tip(bool rom, bool traversal_server);

// The ROM item's status line when no desktop file dialog could be reached.
inline constexpr const char* no_file_dialog_status =
    "No file dialog available: drag and drop the ROM file onto this window, or start the program as: velmora PATH";

// Whether the host screen's status line is one whose dots count up.
inline bool animates_dots(const std::string& status) {
    return status.find("Waiting") != std::string::npos || status.find("Connecting") != std::string::npos;
}

} // namespace vlm
