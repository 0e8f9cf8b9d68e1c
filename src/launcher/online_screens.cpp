// The launcher's online menu, host screen and join screen.
#include <cctype>

#include "launcher/launcher.hpp"
#include "net/endpoint.hpp"
#include "net/pass_phrase.hpp"
#include "net/session.hpp"

namespace vlm {

using launcher::ButtonStyle;
using launcher::Color;
using Clock = std::chrono::steady_clock;

namespace {

// The order of this array is the order the region button steps through; a tag that is missing here
// could never be reached with that button.
constexpr const char* region_cycle[] = {"EU", "NA", "SA", "ASIA", "OC", "AF"};

// Steps to the tag after the given one and wraps at the end: "EU" gives "NA", and "AF" at index 5
// gives (5 + 1) % 6 = 0, so "EU" again. The comparison is exact, and a tag that is not in the
// cycle also restarts it at "EU".
std::string next_region(const std::string& region) {
    const size_t n = std::size(region_cycle);
    for (size_t i = 0; i < n; i++) {
        if (region == region_cycle[i]) {
            return region_cycle[(i + 1) % n];
        }
    }
    return "EU";
}

bool accepted_entry_char(unsigned char c) {
    if (c < 128 && std::isalnum(c) != 0) {
        return true;
    }
    return c == ' ' || c == '-' || c == '.' || c == ':' || c == '_';
}

// The traversal server the user named (command line or environment), as "host[:port]".
net::NetplayConfig launcher_config(const LauncherSettings& s, net::NetplayMode mode) {
    net::NetplayConfig c;
    c.mode = mode;
    // The user's region counts only when hosting through the traversal server; a joiner's config
    // gets the fixed "EU", whatever the settings hold.
    c.region = mode == net::NetplayMode::HostTraversal ? s.region : "EU";
    // With no server named, the config keeps whatever its own defaults say.
    if (!s.traversal_server.empty()) {
        net::set_traversal_server(c, s.traversal_server);
    }
    return c;
}

} // namespace

std::string Launcher::traversal_host_name() const {
    if (settings_.traversal_server.empty()) {
        return "not configured";
    }
    // Shows the host without its port: "example.org:9099" becomes "example.org". Without a colon,
    // find gives npos and substr returns the whole string.
    return settings_.traversal_server.substr(0, settings_.traversal_server.find(':'));
}

// The order of the entries in this and the two build functions below is a contract with
// activate_online, which knows a button only by its index on the current screen. Moving or
// inserting an entry means changing the matching branch there.
void Launcher::build_online_items() {
    // Pass phrases come only from a traversal server: without one the button says so.
    const bool server = !settings_.traversal_server.empty();
    items_ = {
        {server ? "Host 1vs1 Match (Get Soccer Words)" : "Host 1vs1 Match (needs a traversal server)", {}, true,
         {22, 135, 65, 245}},
        {"Join 1vs1 Match (Enter Soccer Words)", {}, true, {25, 95, 195, 245}},
        {"Back to Main Menu", {}, true, {75, 80, 95, 220}},
    };
    lay_out_row(0, items_.size() - 1, 40, 220, 18, H_ - 165, 52);
}

void Launcher::build_host_items() {
    items_ = {
        {"Region: " + settings_.region + " (Change)", {}, true, {65, 75, 95, 220}},
        {"Copy Pass Phrase", {}, net::has_room_code(), {25, 95, 195, 240}},
        {"New Pass Phrase", {}, true, {65, 75, 95, 220}},
        {"Back to Online Menu", {}, true, {140, 45, 45, 220}},
    };
    lay_out_row(0, items_.size() - 1, 36, 160, 16, H_ - 85, 46);
}

void Launcher::build_join_items() {
    items_ = {
        {"Connect & Play", {}, true, {22, 135, 65, 245}},
        {"Paste Clipboard", {}, true, {25, 95, 195, 240}},
        {"Clear", {}, true, {65, 75, 95, 220}},
        {"Back to Online Menu", {}, true, {140, 45, 45, 220}},
    };
    lay_out_row(0, items_.size() - 1, 32, 135, 14, H_ - 85, 46);
}

// Carries out the button at this index of the current screen's items. The Main screen falls to the
// default case and does nothing here.
void Launcher::activate_online(int index) {
    switch (screen_) {
    case LauncherScreen::Online:
        if (index == 0) {
            start_hosting();
        } else if (index == 1) {
            to_screen(LauncherScreen::Join, 0);
            // Clearing this keeps online_progress from polling or timing out an attempt left over
            // from an earlier visit; only a successful start_join sets it again.
            connecting_ = false;
            launch_timer_armed_ = false;
            set_status("Paste the Host code or enter an IP address / hostname.", false);
            // SDL delivers typed characters as text input events only while text input is on.
            // Leaving by the back button turns it off again.
            SDL_StartTextInput();
        } else if (index == 2) {
            to_screen(LauncherScreen::Main, 1);
            status_ = "Ready to play.";
        }
        break;
    case LauncherScreen::Host:
        if (index == 0) {
            // The region is part of the config a session starts with, so changing it means
            // starting a new session, which also drops the old pass phrase.
            settings_.region = next_region(settings_.region);
            start_hosting();
        } else if (index == 1) {
            // Nothing to copy until the server has given the phrase: a disabled button copies nothing.
            if (net::has_room_code() && !settings_.room_words.empty()) {
                SDL_SetClipboardText(settings_.room_words.c_str());
                status_ = "Soccer pass phrase copied to clipboard! Share it with your opponent.";
            }
        } else if (index == 2) {
            start_hosting();
        } else if (index == 3) {
            // The session ends before the screen changes, because online_progress polls a hosted
            // session only while the Host screen is up.
            net::reset_session();
            to_screen(LauncherScreen::Online, 0);
            status_ = "Choose Host to get soccer words, or Join to connect.";
        }
        break;
    case LauncherScreen::Join:
        if (index == 0) {
            start_join();
        } else if (index == 1) {
            paste_clipboard();
        } else if (index == 2) {
            entry_.clear();
        } else if (index == 3) {
            net::reset_session();
            SDL_StopTextInput();
            // Selects entry 1, the Join button that led here. connecting_ may still be set at this
            // point, but it is looked at only on the Join screen, and entering that screen clears
            // it.
            to_screen(LauncherScreen::Online, 1);
            status_ = "Choose Host to get soccer words, or Join to connect.";
        }
        break;
    default:
        break;
    }
}

// Serves the first start as well as "New Pass Phrase" and a change of region, so it must leave
// nothing of the previous session behind.
void Launcher::start_hosting() {
    // An old phrase must not be shown or copied while the new one is on its way: draw_host and the
    // copy button both require this string to be non-empty. online_progress fills it in again.
    settings_.room_words.clear();
    settings_.online_mode = static_cast<uint32_t>(net::NetplayMode::HostTraversal);
    net::start_session(launcher_config(settings_, net::NetplayMode::HostTraversal),
                       current_ != nullptr ? current_->short_id : "");
    to_screen(LauncherScreen::Host, 1);
    set_status("Connecting to STUN server & waiting for opponent...", false);
    // A timer still armed from an earlier connection would make the next one launch without its
    // half second of notice.
    launch_timer_armed_ = false;
}

void Launcher::start_join() {
    // An entry that normalizes to nothing is refused before the settings or the session are
    // touched, so the phrase remembered from last time survives.
    if (net::normalize_pass_phrase(entry_).empty()) {
        set_status("Enter a region-tagged Host code, four soccer words, or an IP/hostname.", true);
        return;
    }
    // Remembered for the next start, and used by fail_join to name the address that did not
    // answer.
    settings_.room_words = entry_;
    settings_.online_mode = static_cast<uint32_t>(net::NetplayMode::Join);
    net::NetplayConfig c = launcher_config(settings_, net::NetplayMode::Join);
    c.room_words = entry_;
    if (net::start_session(c, current_ != nullptr ? current_->short_id : "")) {
        // Set only when the session started, since it is what makes online_progress poll on this
        // screen. The time taken next starts the 25 second limit.
        connecting_ = true;
        connect_start_ = Clock::now();
        // The session's own words for what it does: a plain address is joined directly, and a
        // pass phrase without a traversal server is only looked for on the local network.
        set_status(net::get_status_text(), false);
    } else {
        set_status(net::get_status_text(), true);
    }
}

// Ends an attempt and reports why. The session's text and mode are read before reset_session,
// since they describe the session being dropped. The entry stays as typed, so the user can correct
// it and connect again.
void Launcher::fail_join(bool timed_out) {
    connecting_ = false;
    // A session that failed says why; one that ran out of time still reads as progress, so it gets
    // a text of its own.
    std::string text = timed_out ? std::string() : net::get_status_text();
    if (timed_out && net::get_mode() == net::NetplayMode::JoinDirect) {
        text = "No answer from " + settings_.room_words + ". Check the address and that the host is waiting.";
    }
    net::reset_session();
    // The general text covers a pass phrase that ran out of time and a failed session that gave no
    // reason.
    set_status(text.empty() ? "Could not connect to room. Check soccer words and ensure Host is waiting." : text, true);
}

// Called on each pass while connected: the first call arms the timer, and a later one ends the
// loop once more than 500 ms have gone by, which leaves the "connected" status on screen for a
// moment. Armed at 0 ms, a pass at 500 ms still waits and one at 516 ms launches.
void Launcher::step_launch_timer() {
    const auto now = Clock::now();
    if (!launch_timer_armed_) {
        launch_timer_armed_ = true;
        launch_timer_start_ = now;
    } else if (now - launch_timer_start_ > std::chrono::milliseconds(500)) {
        // Both flags are needed: running_ ends the loop, and launch_ tells a launch from a plain
        // quit.
        launch_ = true;
        running_ = false;
    }
}

// Moves the session on by one poll for each pass of the loop. Nothing is polled on the Main and
// Online screens, on the Host screen while no session is online, or on the Join screen before an
// attempt has started.
void Launcher::online_progress() {
    if (screen_ == LauncherScreen::Host && net::is_online()) {
        net::NetplayState state = net::poll_connection();
        std::string words = net::get_room_words();
        // An empty answer means no phrase yet and must not overwrite one already received.
        if (!words.empty()) {
            settings_.room_words = words;
        }
        if (state == net::NetplayState::Connected) {
            set_status("Opponent connected! Launching 1vs1 match...", false);
            step_launch_timer();
        } else if (state == net::NetplayState::Failed) {
            set_status(net::get_status_text(), true);
        } else {
            std::string text = net::get_status_text();
            if (!text.empty()) status_ = text;
        }
    } else if (screen_ == LauncherScreen::Join && connecting_) {
        net::NetplayState state = net::poll_connection();
        if (state == net::NetplayState::Failed) {
            fail_join(false);
        } else if (state == net::NetplayState::Connected) {
            set_status("Connected to Host! Launching 1vs1 match...", false);
            // This branch stands before the time limit, so a connection made just short of 25
            // seconds still gets its half second and is not failed while waiting to launch.
            step_launch_timer();
        } else if (Clock::now() - connect_start_ > std::chrono::seconds(25)) {
            fail_join(true);
        }
    }
}

// Filters and upper-cases byte by byte, so "na-winger" followed by a line break is added as
// "NA-WINGER". The text must be non-null and end in a zero byte.
void Launcher::append_entry(const char* text) {
    for (const char* p = text; *p != 0; p++) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (accepted_entry_char(c)) {
            entry_.push_back(static_cast<char>(std::toupper(c)));
        }
    }
}

// Adds to what has already been typed instead of replacing it; the Clear button empties the entry.
void Launcher::paste_clipboard() {
    if (!SDL_HasClipboardText()) {
        return;
    }
    char* text = SDL_GetClipboardText();
    if (text != nullptr) {
        append_entry(text);
        // SDL allocates the clipboard text for the caller, who must give it back with SDL_free.
        SDL_free(text);
    }
}

void Launcher::draw_online() {
    launcher::draw_text_centered(renderer_, fonts_.medium, "1vs1 ONLINE MULTIPLAYER (P2P)", {50, 230, 120}, W_ / 2,
                                 H_ - 270);
    launcher::draw_text_centered(
        renderer_, fonts_.small,
        settings_.traversal_server.empty()
            ? "No traversal server is configured: join a host by its IP address or hostname, or on the local network."
            : "Play online with friends worldwide using unique soccer pass phrases (no port forwarding needed):",
        {220, 220, 230}, W_ / 2, H_ - 235);
    for (size_t i = 0; i < items_.size(); i++) {
        launcher::draw_button(renderer_, fonts_, ButtonStyle::Online, items_[i].rect, items_[i].label, items_[i].color,
                              items_[i].enabled, static_cast<int>(i) == selected_);
    }
    launcher::draw_text_centered(renderer_, fonts_.small, status_,
                                 status_error_ ? Color{255, 110, 110} : Color{140, 230, 160}, W_ / 2, H_ - 80);
    launcher::draw_text_centered(renderer_, fonts_.small,
                                 "Online Traversal: " + traversal_host_name() + "  |  LAN Broadcast: Port 9099",
                                 {130, 135, 150}, W_ / 2, H_ - 28);
}

void Launcher::draw_host() {
    launcher::draw_text_centered(renderer_, fonts_.medium, "HOST 1vs1 ONLINE MATCH", {50, 230, 120}, W_ / 2, H_ - 275);
    launcher::draw_text_centered(renderer_, fonts_.small, "Share this region-tagged pass phrase with your friend:",
                                 {220, 220, 230}, W_ / 2, H_ - 245);
    const bool failed = net::get_state() == net::NetplayState::Failed;
    // The same two conditions as for copying, so a phrase on screen is one the button can copy.
    // After a failure neither the phrase nor the request line appears, and the status line alone
    // gives the reason.
    if (net::has_room_code() && !settings_.room_words.empty() && !failed) {
        // A phrase that would fill 90% of the width or more takes the medium font; at a width of
        // 1280 the limit is 1152.
        const bool large = launcher::text_width(fonts_.large, settings_.room_words) < 0.9f * W_;
        launcher::draw_text_centered(renderer_, large ? fonts_.large : fonts_.medium, settings_.room_words,
                                     {255, 235, 75}, W_ / 2, large ? H_ - 210 : H_ - 204);
    } else if (!failed) {
        launcher::draw_text_centered(renderer_, fonts_.medium, "REQUESTING SOCCER WORDS FROM STUN...", {180, 200, 220},
                                     W_ / 2, H_ - 204);
    }
    // The dots go onto a copy, as appending to status_ itself would make it grow with each frame.
    std::string shown = status_;
    if (animates_dots(shown)) {
        // Adds 0 to 3 dots, one more every 400 ms: at 1000 ms it is 2, and at 1600 ms it is back
        // to 0.
        shown.append((SDL_GetTicks() / 400) % 4, '.');
    }
    // A failed session's reason in the error colour, not in the colour of progress.
    launcher::draw_text_centered(renderer_, fonts_.medium, shown,
                                 status_error_ ? Color{255, 110, 110} : Color{130, 230, 150}, W_ / 2, H_ - 138);
    for (size_t i = 0; i < items_.size(); i++) {
        launcher::draw_button(renderer_, fonts_, ButtonStyle::Online, items_[i].rect, items_[i].label, items_[i].color,
                              items_[i].enabled, static_cast<int>(i) == selected_);
    }
    launcher::draw_text_centered(renderer_, fonts_.small,
                                 "STUN Traversal: " + traversal_host_name() + "  |  LAN Broadcast: Active",
                                 {130, 135, 150}, W_ / 2, H_ - 22);
}

void Launcher::draw_join() {
    launcher::draw_text_centered(renderer_, fonts_.medium, "JOIN 1vs1 ONLINE MATCH", {70, 180, 255}, W_ / 2, H_ - 275);
    launcher::draw_text_centered(
        renderer_, fonts_.small,
        "Enter the Host code (e.g. NA-WINGER-TACKLE-BRACE-SWITCH) or direct IP/hostname:", {220, 220, 230}, W_ / 2,
        H_ - 245);
    // Centred by taking half of 720 from the middle: at a width of 1280 the box runs from x = 280
    // to 1000.
    const launcher::Rect box{W_ / 2 - 360, H_ - 215, 720, 52};
    launcher::fill_rect(renderer_, box, {15, 20, 32, 230});
    launcher::draw_rect_outline(renderer_, box, connecting_ ? Color{255, 200, 50} : Color{80, 180, 255}, 2.5f);
    if (!entry_.empty()) {
        std::string text = entry_;
        // The cursor shows for 450 ms and hides for 450 ms; it is left out while connecting.
        if (!connecting_ && (SDL_GetTicks() / 450) % 2 == 0) {
            text += "|";
        }
        // Leaves 12 units free at each side of the box: text 690 wide keeps the large font, and
        // text 700 wide takes the medium one, which is drawn lower to sit in the middle.
        const bool large = launcher::text_width(fonts_.large, text) < 720 - 24;
        launcher::draw_text_centered(renderer_, large ? fonts_.large : fonts_.medium, text, {255, 255, 255}, W_ / 2,
                                     box.y + (large ? 6 : 13));
    } else {
        launcher::draw_text_centered(renderer_, fonts_.medium, "type or paste Host code, IP, or hostname...",
                                     {120, 130, 145}, W_ / 2, box.y + 13);
    }
    launcher::draw_text_centered(renderer_, fonts_.medium, status_,
                                 status_error_ ? Color{255, 110, 110} : Color{140, 230, 160}, W_ / 2, H_ - 138);
    for (size_t i = 0; i < items_.size(); i++) {
        launcher::draw_button(renderer_, fonts_, ButtonStyle::Online, items_[i].rect, items_[i].label, items_[i].color,
                              items_[i].enabled, static_cast<int>(i) == selected_);
    }
    launcher::draw_text_centered(renderer_, fonts_.small,
                                 "STUN Traversal: " + traversal_host_name() + "  |  Direct IP & LAN: Supported",
                                 {130, 135, 150}, W_ / 2, H_ - 22);
}

} // namespace vlm
