/*
 * Runs the launcher window from the first status line to the chosen release. Each pass fits the
 * layout to the window, rebuilds the buttons, handles events and draws. Buttons have no identity
 * beyond their position in the list: building, hit testing, drawing and activation share those
 * indices, so they have to change together. Actions change state such as the current ROM, the
 * settings or the flags that end the loop, and the next rebuild turns that state into labels.
 * Closing the window, saving the settings and naming the release to start come after the loop.
 */
#include "launcher/launcher.hpp"

#include <cstdio>

#include "launcher/rom_choice.hpp"
#include "net/session.hpp"
#include "shell/video_driver.hpp"

namespace vlm {

using launcher::ButtonStyle;
using launcher::Color;

Launcher::Launcher(std::filesystem::path data_folder, LauncherSettings& settings, std::string refusal,
                   std::string data_problem)
    : data_folder_(std::move(data_folder)), settings_(settings) {
    current_ = find_stored_version(settings_);
    if (!data_problem.empty()) {
        // Nothing chosen here can be kept: that comes before any word about a ROM.
        set_status(std::move(data_problem), true);
    } else if (!refusal.empty()) {
        // A ROM named on the command line was refused: say why, as for a file chosen here.
        set_status(std::move(refusal), true);
    } else if (current_ != nullptr) {
        set_status(std::string("Loaded: ") + current_->long_name, false);
    } else {
        set_status("Select your Velmora ROM to begin.", true);
    }
    // Item 0 is Play and item 2 is ROM selection. Without a ROM, items 0 and 1 are disabled, so 2
    // is the first that can be used.
    selected_ = current_ != nullptr ? 0 : 2;
    entry_ = settings_.room_words;
}

Launcher::~Launcher() { close_window(); }

bool Launcher::open_window(int width, int height) {
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    window_ = SDL_CreateWindow("Orvell Velmora - v1.6", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        return false;
    }
    launcher::set_window_icon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        // Tried when no accelerated renderer with vsync can be made. Without vsync, the wait in
        // wait_for_events is what still paces the loop.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    background_ = launcher::load_background(renderer_);
    launcher::bake_font_atlas(fonts_.large, renderer_, 38);
    launcher::bake_font_atlas(fonts_.medium, renderer_, 22);
    launcher::bake_font_atlas(fonts_.small, renderer_, 17);
    // A dialog already supplied is kept. If the launcher's own one fails to start, dialog_ stays
    // null and choose_rom_by_dialog reports that when asked; the window opens all the same.
    if (dialog_ == nullptr && own_dialog_.init()) {
        dialog_ = &own_dialog_;
    }
    return true;
}

void Launcher::close_window() {
    if (controller_ != nullptr) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    own_dialog_.shutdown();
    // Textures go first, then the renderer that made them, then the window it draws to. Destroying
    // the renderer frees its textures, so the reverse order would destroy them twice.
    for (launcher::BakedFont* f : {&fonts_.large, &fonts_.medium, &fonts_.small}) {
        launcher::destroy_font(*f);
    }
    if (background_ != nullptr) {
        SDL_DestroyTexture(background_);
        background_ = nullptr;
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

bool Launcher::pass() {
    online_progress();
    // The scale comes before the items because the layout needs W_ and H_, and the items have to
    // exist before events arrive because clicks are tested against their rectangles.
    update_scale();
    rebuild_items();
    wait_for_events();
    if (!running_) {
        return false;
    }
    // Again after the events: a click's new label and the positions it moves the row to are
    // drawn in this frame, not the next one, which may be a whole redraw interval away; a second
    // click then meets the buttons it sees.
    rebuild_items();
    draw();
    SDL_RenderPresent(renderer_);
    return true;
}

// Until the next thing on screen changes by itself: the session is polled every 10 ms while it
// can progress, blinking text wakes the loop when it blinks, and otherwise only events do (with
// a slow redraw as a safety net).
int Launcher::next_frame_wait_ms() const {
    const Uint32 now = SDL_GetTicks();
    const bool session_moving = (screen_ == LauncherScreen::Host && net::is_online() &&
                                 net::get_state() != net::NetplayState::Failed) ||
                                (screen_ == LauncherScreen::Join && connecting_) || launch_timer_armed_;
    if (session_moving) {
        return 10;
    }
    if (screen_ == LauncherScreen::Join) {
        // Waits to the next multiple of 450 ms instead of a fixed 450, so wake-ups stay in step
        // with the clock: at now = 1000 the remainder is 100 and the wait 350. The result is 1 to
        // 450, never 0, so the loop does not spin.
        return static_cast<int>(450 - now % 450);
    }
    if (screen_ == LauncherScreen::Host && animates_dots(status_)) {
        return static_cast<int>(400 - now % 400);
    }
    return 1000;
}

// Waits for the first event, then takes the others already queued, so a burst of mouse movement
// costs one redraw. The result is false on a timeout; pass goes on to draw in both cases.
bool Launcher::wait_for_events() {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, next_frame_wait_ms()) == 0) {
        return false;
    }
    handle_event(e);
    while (SDL_PollEvent(&e)) {
        handle_event(e);
    }
    return true;
}

// Null means the user left without starting a game. The settings are saved then too, but the
// version is noted only on a launch, and a failed save is reported without stopping the game.
const VersionRecord* Launcher::finish() {
    close_window();
    if (launch_ && current_ != nullptr) {
        settings_.version = current_->short_id;
    }
    std::string error;
    // The empty path is no folder: the file would land in the working folder.
    if (data_folder_.empty()) {
        std::fprintf(stderr, "Launcher: %s is not saved: no data folder is set\n", launcher_settings_file_name);
    } else if (!save_launcher_settings(data_folder_, settings_, &error)) {
        std::fprintf(stderr, "Launcher: could not save %s: %s\n", launcher_settings_file_name, error.c_str());
    }
    return launch_ ? current_ : nullptr;
}

void Launcher::update_scale() {
    if (renderer_ == nullptr) {
        return;
    }
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse positions come in window units and drawing is in output pixels. On a high-DPI display,
    // 1280 units over 2560 pixels give a ratio of 2.
    mouse_ratio_ = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    // The tighter side decides, so the layout area is at least 1280 x 720 units: an output of 2560
    // x 1080 gives min(1.5, 2) = 1.5, hence W_ about 1706.7 and H_ 720.
    scale_ = std::min(static_cast<float>(oh) / 720.0f, static_cast<float>(ow) / 1280.0f);
    // An output size of zero would otherwise lead to a division by zero below and in handle_event.
    if (scale_ <= 0) {
        scale_ = 1;
    }
    SDL_RenderSetScale(renderer_, scale_, scale_);
    W_ = static_cast<float>(ow) / scale_;
    H_ = static_cast<float>(oh) / scale_;
}

void Launcher::rebuild_items() {
    items_.clear();
    switch (screen_) {
    case LauncherScreen::Main: build_main_items(); break;
    case LauncherScreen::Online: build_online_items(); break;
    case LauncherScreen::Host: build_host_items(); break;
    case LauncherScreen::Join: build_join_items(); break;
    }
}

void Launcher::build_main_items() {
    const bool rom = current_ != nullptr;
    auto on_off = [](bool v) { return std::string(v ? "On" : "Off"); };
    // Alpha 0 asks for the default fill of the main-menu style.
    const Color no_colour{0, 0, 0, 0};
    // The order is a contract with activate, the ranges given to lay_out_row and the mouse code,
    // which all use positions: 0 is Play, 1 Online, 8 Quit. The empty rectangles are filled in
    // below, once the labels that set their widths are known.
    items_ = {
        {"Play", {}, rom, {25, 65, 175, 240}},
        {"Online", {}, rom, {22, 135, 65, 245}},
        {rom ? "Change ROM..." : "Select ROM...", {}, true, no_colour},
        {rom ? current_->short_name : "Version", {}, rom && stored_version_count() > 1, no_colour},
        {"Fullscreen: " + on_off(settings_.fullscreen), {}, true, no_colour},
        {"Widescreen: " + on_off(settings_.widescreen), {}, true, no_colour},
        {std::string("Detail: ") + (settings_.full_detail ? "Full" : "Original"), {}, true, no_colour},
        {"Player shadows: " + on_off(settings_.player_shadows), {}, true, no_colour},
        {"Quit", {}, true, no_colour},
    };
    lay_out_row(0, 4, 28, 115, 11, H_ - 235, 52);
    lay_out_row(5, 8, 28, 115, 11, H_ - 170, 52);
}

void Launcher::lay_out_row(size_t first, size_t last, float padding, float min_width, float gap, float top,
                           float height) {
    std::vector<std::string> labels;
    for (size_t i = first; i <= last; i++) labels.push_back(items_[i].label);
    auto rects = launcher::row_layout(fonts_.medium, labels, padding, min_width, gap, top, height, W_);
    for (size_t i = first; i <= last; i++) items_[i].rect = rects[i - first];
}

void Launcher::move_selection(int step) {
    const int n = static_cast<int>(items_.size());
    for (int k = 0; k < n; k++) {
        // Adding n keeps the left side of % from going negative: from 0 with step -1 in 9 items,
        // (0 + 9 - 1) % 9 = 8. Without a ROM, a step up from 2 passes the disabled 1 and 0 and
        // lands on 8. If nothing is enabled, n steps end where they began.
        selected_ = (selected_ + n + step) % n;
        if (items_[static_cast<size_t>(selected_)].enabled) {
            return;
        }
    }
}

void Launcher::to_screen(LauncherScreen s, int selected) {
    screen_ = s;
    selected_ = selected;
    // Rebuilt at once, because further events of the same batch are tested against items_ before
    // pass rebuilds it.
    rebuild_items();
}

void Launcher::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_KEYDOWN:
        handle_key(e.key);
        break;
    case SDL_TEXTINPUT:
        if (screen_ == LauncherScreen::Join && !connecting_) {
            append_entry(e.text.text);
        }
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP: {
        const bool click = e.type == SDL_MOUSEBUTTONUP;
        if (click && e.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        const float x = static_cast<float>(click ? e.button.x : e.motion.x) * mouse_ratio_ / scale_;
        const float y = static_cast<float>(click ? e.button.y : e.motion.y) * mouse_ratio_ / scale_;
        // The hits are taken from the items the pointer was over: an action that switches the
        // screen must not go on to activate the new screen's button under the same spot.
        std::vector<int> hits;
        for (size_t i = 0; i < items_.size(); i++) {
            if (items_[i].enabled && items_[i].rect.contains(x, y)) {
                hits.push_back(static_cast<int>(i));
            }
        }
        // A click on Online without a ROM says what is missing instead of doing nothing.
        if (click && hits.empty() && screen_ == LauncherScreen::Main && items_.size() > 1 && !items_[1].enabled &&
            items_[1].rect.contains(x, y)) {
            hits.push_back(1);
        }
        const LauncherScreen screen = screen_;
        for (int i : hits) {
            if (screen_ != screen) {
                break;
            }
            if (click) {
                activate(i);
            } else {
                selected_ = i;
            }
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            activate(selected_);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (screen_ != LauncherScreen::Main) {
                // The same items as Escape in handle_key: 2 on Online, 3 on Host and Join. Unlike
                // Escape, B on the main menu does not end the launcher.
                activate(screen_ == LauncherScreen::Online ? 2 : 3);
            }
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            move_selection(-1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            move_selection(1);
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // The first controller is kept and later ones are ignored. Here which is a device index,
        // not the instance id that a removal carries.
        if (controller_ == nullptr) {
            controller_ = SDL_GameControllerOpen(e.cdevice.which);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The removed device's instance id; another controller still plugged in takes over.
        if (controller_ != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
            for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; i++) {
                // The removed device's id is skipped in case it is still listed, and the loop
                // stops at the first controller that opens.
                if (SDL_IsGameController(i) && SDL_JoystickGetDeviceInstanceID(i) != e.cdevice.which) {
                    controller_ = SDL_GameControllerOpen(i);
                }
            }
        }
        break;
    case SDL_DROPFILE:
        if (e.drop.file != nullptr) {
            use_rom_file(e.drop.file);
            // SDL allocates the name and leaves freeing it to the receiver, which has to wait
            // until use_rom_file is done with it.
            SDL_free(e.drop.file);
        }
        break;
    default:
        break;
    }
}

void Launcher::handle_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    switch (screen_) {
    case LauncherScreen::Main:
    case LauncherScreen::Online:
        if (k == SDLK_TAB || k == SDLK_RIGHT || k == SDLK_DOWN) {
            move_selection(1);
        } else if (k == SDLK_LEFT || k == SDLK_UP) {
            move_selection(-1);
        } else if (k == SDLK_RETURN || k == SDLK_SPACE || k == SDLK_KP_ENTER) {
            activate(selected_);
        } else if (k == SDLK_ESCAPE) {
            if (screen_ == LauncherScreen::Main) {
                running_ = false;
            } else {
                activate(2);
            }
        }
        break;
    case LauncherScreen::Host:
        if (k == SDLK_ESCAPE) {
            activate(3);
        } else if (k == SDLK_c && ctrl) {
            activate(1);
        }
        break;
    case LauncherScreen::Join:
        // Typed characters arrive as SDL_TEXTINPUT instead, so only editing and command keys are
        // handled here; Space is text on this screen and activates nothing.
        if (k == SDLK_v && ctrl) {
            paste_clipboard();
        } else if (k == SDLK_BACKSPACE) {
            if (!entry_.empty()) entry_.pop_back();
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
            start_join();
        } else if (k == SDLK_ESCAPE) {
            activate(3);
        }
        break;
    }
}

// index is a position in items_. A disabled item can arrive here, as a click on Online without a
// ROM does, so the cases that need a ROM test for it themselves.
void Launcher::activate(int index) {
    if (screen_ == LauncherScreen::Main) {
        const bool rom = current_ != nullptr;
        // Checked before the switch so that neither Play nor Online goes ahead with a release that
        // can_start refuses. The other buttons keep working, so another ROM can be chosen.
        if (rom && (index == 0 || index == 1) && !can_start(*current_)) {
            set_status(release_not_in_build, true);
            std::fprintf(stderr, "%s (%s)\n", release_not_in_build, current_->long_name);
            return;
        }
        switch (index) {
        case 0:
            if (rom) {
                settings_.online_mode = 0;
                // Only marks the choice: pass returns false once running_ is cleared, and finish
                // then hands current_ to the caller.
                launch_ = true;
                running_ = false;
            }
            break;
        case 1:
            if (rom) {
                to_screen(LauncherScreen::Online, 0);
                set_status("Choose Host to get soccer words, or Join to connect.", false);
            } else {
                set_status("Please select a ROM first.", true);
            }
            break;
        case 2: choose_rom_by_dialog(); break;
        case 3:
            if (rom) current_ = next_stored_version(current_);
            break;
        case 4: settings_.fullscreen = !settings_.fullscreen; break;
        case 5: settings_.widescreen = !settings_.widescreen; break;
        case 6: settings_.full_detail = !settings_.full_detail; break;
        case 7: settings_.player_shadows = !settings_.player_shadows; break;
        case 8: running_ = false; break;
        default: break;
        }
        return;
    }
    activate_online(index);
}

void Launcher::use_rom_file(const std::filesystem::path& path) {
    RomChoice choice = select_rom_for_versions(path);
    // A refusal that brings no release leaves current_ as it was, so a ROM chosen earlier stays in
    // use beside the error line.
    if (choice.release != nullptr) {
        current_ = choice.release;
    }
    set_status(rom_status_line(choice.code, choice.release), choice.code != 0);
    if (choice.code != 0) {
        // The status line keeps to a few words; the path and why go to standard error.
        std::fprintf(stderr, "%s\n", rom_refusal_report(choice, path).c_str());
    }
    if (current_ != nullptr) {
        selected_ = 0;
    }
}

void Launcher::choose_rom_by_dialog() {
    if (dialog_ == nullptr || !dialog_->available()) {
        set_status(no_file_dialog_status, true);
        return;
    }
    std::string path;
    switch (dialog_->open_file("Select ROM", {{"Cartridge ROM", {"z64", "n64", "v64"}}}, path)) {
    case platform::DialogResult::Okay:
        use_rom_file(path);
        break;
    case platform::DialogResult::Cancel:
        break;
    case platform::DialogResult::Error:
        set_status("File dialog failed: " + dialog_->last_error(), true);
        break;
    }
}

void Launcher::draw() {
    launcher::draw_common_frame(renderer_, fonts_, background_, W_, H_);
    switch (screen_) {
    case LauncherScreen::Main: draw_main(); break;
    case LauncherScreen::Online: draw_online(); break;
    case LauncherScreen::Host: draw_host(); break;
    case LauncherScreen::Join: draw_join(); break;
    }
}

// Heights count up from the bottom edge, inside the 330-unit panel. At H_ = 720 the panel starts
// at 390, the title at 405, the subtitle at 455, the button rows at 485 and 550, the status at 630
// and the tip at 675.
void Launcher::draw_main() {
    std::string subtitle = "Widescreen build  -  native PC recompilation of the cartridge version";
    if (current_ != nullptr) {
        subtitle += std::string(": ") + current_->long_name;
    }
    launcher::draw_text_centered(renderer_, fonts_.small, subtitle, {255, 205, 80}, W_ / 2, H_ - 265);
    for (size_t i = 0; i < items_.size(); i++) {
        const LauncherItem& it = items_[i];
        launcher::draw_button(renderer_, fonts_, ButtonStyle::MainMenu, it.rect, it.label, it.color, it.enabled,
                              static_cast<int>(i) == selected_);
    }
    launcher::draw_text_centered(renderer_, fonts_.small, status_,
                                 status_error_ ? Color{255, 110, 110} : Color{140, 235, 140}, W_ / 2, H_ - 90);
    launcher::draw_text_centered(renderer_, fonts_.small,
                                 main_menu_tip(current_ != nullptr, !settings_.traversal_server.empty()),
                                 {160, 170, 190}, W_ / 2, H_ - 45);
}

std::string main_menu_tip(bool rom, bool traversal_server) {
    if (rom) {
        return traversal_server
                   ? "Tip: Click 'Online' to play 1vs1 P2P with friends worldwide by sharing unique soccer pass phrases."
                   : "Tip: 'Online' joins 1vs1 by IP address or hostname; pass phrases need a traversal server.";
    }
    return traversal_server ? "Tip: Select your ROM to enable 'Online': 1vs1 P2P worldwide by sharing soccer pass phrases."
                            : "Tip: Select your ROM to enable 'Online': 1vs1 by IP address or hostname.";
}

LauncherResult run_launcher(const std::filesystem::path& data_folder, LauncherSettings& settings,
                            const std::string& refusal, const std::string& data_problem) {
    // Without a window the user sees, there is nothing to choose with: end at once rather than
    // run invisible or start a game nobody asked for.
    if (!init_visible_video("Launcher")) {
        // false in the second field says the launcher could not be shown; a user who quits gives a
        // null release with true.
        return {nullptr, false};
    }
    // Released when the launcher ends, so that a return to it after a game finds SDL as the
    // first start did.
    struct VideoHeld {
        ~VideoHeld() { quit_visible_video(); }
    } const video;
    // Declared after video, so it is destroyed first and its window and textures are gone before
    // quit_visible_video runs.
    Launcher launcher(data_folder, settings, refusal, data_problem);
    if (!launcher.open_window()) {
        // Reported before close_window, whose SDL calls could replace the error text. finish is
        // not called on this path, so no settings are saved.
        std::fprintf(stderr, "Launcher: could not open its window: %s\n", SDL_GetError());
        launcher.close_window();
        return {nullptr, false};
    }
    while (launcher.pass()) {
    }
    return {launcher.finish(), true};
}

} // namespace vlm
