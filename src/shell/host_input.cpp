/*
 * Merges keyboard, SDL controllers and an optional script file into buttons and a stick for two
 * console controllers. Offline, get_input reads the devices at the moment it is called. Online,
 * poll_input packs the local input and hands it to the installed link, and get_input unpacks what
 * the link returns for either player. If the session is online but the link's functions are unset,
 * poll_input does nothing and get_input returns false.
 */
#include "shell/host_input.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "librecomp/env.hpp"
#include "librecomp/runtime.hpp"
#include "regular_files/regular_file.hpp"
#include "shell/pak_images.hpp"
#include "shell/shell_state.hpp"
#include "solstice/run_state.hpp"

namespace vlm {
namespace {

OnlineInputLink g_link;

// Compared with x * x + y * y, so the radius is 0.2 and no square root is needed.
constexpr float dead_zone_squared = 0.04f;
constexpr float trigger_threshold = 0.5f;

struct KeyButton {
    SDL_Scancode key;
    uint16_t button;
};

constexpr KeyButton player0_keys[] = {
    {SDL_SCANCODE_X, button::a},      {SDL_SCANCODE_C, button::b},      {SDL_SCANCODE_Z, button::z},
    {SDL_SCANCODE_RETURN, button::start}, {SDL_SCANCODE_Q, button::l},  {SDL_SCANCODE_E, button::r},
    {SDL_SCANCODE_I, button::c_up},   {SDL_SCANCODE_K, button::c_down}, {SDL_SCANCODE_J, button::c_left},
    {SDL_SCANCODE_L, button::c_right}, {SDL_SCANCODE_T, button::d_up},  {SDL_SCANCODE_G, button::d_down},
    {SDL_SCANCODE_F, button::d_left}, {SDL_SCANCODE_H, button::d_right},
};

constexpr KeyButton player1_keys[] = {
    {SDL_SCANCODE_KP_1, button::a},     {SDL_SCANCODE_KP_0, button::b}, {SDL_SCANCODE_KP_ENTER, button::start},
    {SDL_SCANCODE_KP_7, button::z},     {SDL_SCANCODE_KP_9, button::r},
};

struct PadButton {
    SDL_GameControllerButton pad;
    uint16_t button;
};

constexpr PadButton pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, button::a},
    {SDL_CONTROLLER_BUTTON_X, button::b},
    {SDL_CONTROLLER_BUTTON_START, button::start},
    {SDL_CONTROLLER_BUTTON_BACK, button::l},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, button::z},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, button::r},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, button::d_up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, button::d_down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, button::d_left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button::d_right},
    {SDL_CONTROLLER_BUTTON_Y, button::c_left},
    {SDL_CONTROLLER_BUTTON_B, button::c_down},
};

// Buttons are OR-ed together, so several keys may be held at once and opposite directions are both
// reported.
uint16_t keys_to_buttons(KeyboardView keyboard, const KeyButton* map, size_t n) {
    uint16_t b = 0;
    for (size_t i = 0; i < n; i++) {
        if (keyboard.down(map[i].key)) {
            b |= map[i].button;
        }
    }
    return b;
}

// SDL's range is -32768 to 32767, so full negative deflection comes out slightly below -1.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    return SDL_GameControllerGetAxis(pad, a) / 32767.0f;
}

uint16_t pad_to_buttons(SDL_GameController* pad) {
    uint16_t b = 0;
    for (const PadButton& m : pad_buttons) {
        if (SDL_GameControllerGetButton(pad, m.pad)) {
            b |= m.button;
        }
    }
    // The triggers double the shoulder buttons, and pressing both is the same as pressing one.
    if (axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > trigger_threshold) {
        b |= button::z;
    }
    if (axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > trigger_threshold) {
        b |= button::r;
    }
    // The right stick acts as four C buttons. Each axis is judged alone, so a diagonal can press
    // two, but never left with right or up with down. SDL's y axis grows downwards, hence c_up for
    // negative values.
    const float rx = axis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    const float ry = axis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    if (rx < -trigger_threshold) {
        b |= button::c_left;
    } else if (rx > trigger_threshold) {
        b |= button::c_right;
    }
    if (ry < -trigger_threshold) {
        b |= button::c_up;
    } else if (ry > trigger_threshold) {
        b |= button::c_down;
    }
    return b;
}

// The left stick with +y up, when it leaves the dead zone.
std::optional<std::pair<float, float>> pad_stick(SDL_GameController* pad) {
    const float x = axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const float y = -axis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    // The dead zone is round: x = y = 0.15 gives 0.045 and passes, though neither axis reaches
    // 0.2. Values outside it are passed on unscaled, so the stick starts at about 0.2 and not at
    // 0.
    if (x * x + y * y > dead_zone_squared) {
        return std::make_pair(x, y);
    }
    return std::nullopt;
}

struct FileToken {
    const char* name;
    uint16_t button;
};

constexpr FileToken file_tokens[] = {
    {"A", button::a},         {"B", button::b},          {"Z", button::z},        {"START", button::start},
    {"L", button::l},         {"R", button::r},          {"UP", button::d_up},    {"DOWN", button::d_down},
    {"LEFT", button::d_left}, {"RIGHT", button::d_right}, {"CU", button::c_up},   {"CD", button::c_down},
    {"CL", button::c_left},   {"CR", button::c_right},
};

// The whole file when it is a regular one within the cap; else why not, in `refusal` (empty for
// a file that is missing or cannot be opened). The cap also holds for a file that grows while it
// is read.
std::optional<std::string> read_input_file(const std::string& path, std::string& refusal) {
    std::string text;
    const FileRead r = read_regular_file(path, max_input_file_size, text);
    switch (r.problem) {
    case FileProblem::none:
        return text;
    case FileProblem::folder:
    case FileProblem::not_regular:
        refusal = "is not a regular file";
        break;
    case FileProblem::too_large:
        refusal = describe_file_problem(r, max_input_file_size);
        break;
    // A missing or unreadable file leaves refusal empty, which the callers take as nothing to
    // report.
    case FileProblem::missing:
    case FileProblem::unreadable:
        break;
    }
    return std::nullopt;
}

} // namespace

PackedInput pack_input(const ConsoleInput& in) {
    // The clamp comes before the cast because converting a float outside the int8_t range is
    // undefined. The cast truncates towards zero: 0.5 becomes 63, and 1.0 becomes 127.
    auto pack_axis = [](float v) { return static_cast<int8_t>(std::clamp(v * 127.0f, -128.0f, 127.0f)); };
    return {in.buttons, pack_axis(in.x), pack_axis(in.y)};
}

// The round trip loses precision: 0.5 packs to 63 and returns as about 0.496. Full deflection,
// 127, returns as exactly 1.
ConsoleInput unpack_input(const PackedInput& in) { return {in.buttons, in.x / 127.0f, in.y / 127.0f}; }

void set_online_input_link(const OnlineInputLink& link) { g_link = link; }
const OnlineInputLink& online_input_link() { return g_link; }

ControllerSlots& controller_slots() {
    static ControllerSlots slots;
    return slots;
}

std::string apply_input_file(const std::string& path, ConsoleInput& live) {
    std::string refusal;
    std::optional<std::string> text = read_input_file(path, refusal);
    if (!text) {
        return refusal;
    }
    // scanf's rules decide the tokens: at most 31 characters each, and "nan" or "inf" read as numbers.
    FILE* f = text->empty() ? nullptr : ::fmemopen(text->data(), text->size(), "r");
    // An empty file ends here too and counts as read, with no refusal.
    if (f == nullptr) {
        return {};
    }
    uint16_t buttons = 0;
    float sx = 0.0f;
    float sy = 0.0f;
    char token[32];
    // The width of 31 leaves room for the closing zero in token; a longer word is read in pieces,
    // each treated as a token.
    while (std::fscanf(f, "%31s", token) == 1) {
        if (std::strcmp(token, "STICK") == 0) {
            float x = 0.0f;
            float y = 0.0f;
            // scanf also reads "nan" and "inf", which are no stick position; the stick
            // shaping and the online packing have no answer for them.
            if (std::fscanf(f, "%f %f", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y)) {
                // A bad STICK ends the reading, but the buttons and the stick gathered before it
                // still apply.
                break;
            }
            sx = x;
            sy = y;
            continue;
        }
        // Names match exactly, case included, and a token that matches none is skipped.
        for (const FileToken& t : file_tokens) {
            if (std::strcmp(token, t.name) == 0) {
                buttons |= t.button;
            }
        }
    }
    // f reads directly from text's buffer, so text has to outlive it.
    std::fclose(f);
    live.buttons |= buttons;
    // A file stick replaces the live one outright, while "STICK 0 0" counts as no stick and leaves
    // the live position alone. If a file has several STICK entries, the last one decides.
    if (sx != 0.0f || sy != 0.0f) {
        live.x = sx;
        live.y = sy;
    }
    return {};
}

void InputFile::apply(ConsoleInput& live) {
    std::string refusal = apply_input_file(path_, live);
    if (!refusal.empty() && refusal != reported_) {
        std::fprintf(stderr, "[input] The input file %s %s; it adds no input.\n", path_.c_str(), refusal.c_str());
    }
    // Stored on success as well: an empty refusal clears the memory, so the same problem is
    // reported again if it returns after a good read.
    reported_ = std::move(refusal);
}

ConsoleInput read_local_input(int player, KeyboardView keyboard, SDL_GameController* first,
                              SDL_GameController* second, InputFile* input_file) {
    ConsoleInput in;
    if (player == 0) {
        in.buttons = keys_to_buttons(keyboard, player0_keys, std::size(player0_keys));
        const bool left = keyboard.down(SDL_SCANCODE_LEFT) || keyboard.down(SDL_SCANCODE_A);
        const bool right = keyboard.down(SDL_SCANCODE_RIGHT) || keyboard.down(SDL_SCANCODE_D);
        const bool up = keyboard.down(SDL_SCANCODE_UP) || keyboard.down(SDL_SCANCODE_W);
        const bool down = keyboard.down(SDL_SCANCODE_DOWN) || keyboard.down(SDL_SCANCODE_S);
        // The bools subtract as integers to -1, 0 or 1, so opposite keys cancel out.
        in.x = static_cast<float>(right - left);
        in.y = static_cast<float>(up - down);
        if (first != nullptr) {
            in.buttons |= pad_to_buttons(first);
            if (auto stick = pad_stick(first)) {
                // A controller stick outside its dead zone replaces the keyboard's direction;
                // inside it, the keys keep theirs.
                std::tie(in.x, in.y) = *stick;
            }
        }
        // Applied last, so a stick from the file overrides both keyboard and controller.
        if (input_file != nullptr) {
            input_file->apply(in);
        }
        return in;
    }
    // With no second controller, the first one serves this player as well, so a single pad then
    // drives both.
    SDL_GameController* pad = second != nullptr ? second : first;
    if (pad != nullptr) {
        in.buttons = pad_to_buttons(pad);
        if (auto stick = pad_stick(pad)) {
            std::tie(in.x, in.y) = *stick;
        }
    }
    // The keypad is added to the stick here, not replaced by it, so the sum can pass 1: a stick at
    // 0.8 with keypad 6 held gives 1.8.
    in.x += static_cast<float>(keyboard.down(SDL_SCANCODE_KP_6) - keyboard.down(SDL_SCANCODE_KP_4));
    in.y += static_cast<float>(keyboard.down(SDL_SCANCODE_KP_8));
    // Keypad 2 and 5 both mean down and count once, even when held together.
    if (keyboard.down(SDL_SCANCODE_KP_2) || keyboard.down(SDL_SCANCODE_KP_5)) {
        in.y -= 1.0f;
    }
    in.buttons |= keys_to_buttons(keyboard, player1_keys, std::size(player1_keys));
    return in;
}

ConsoleInput read_local_input(int player) {
    // The path is looked up on the first call and then kept, but the file itself is read again at
    // each call for player 0.
    static std::optional<InputFile> input_file = [] {
        std::optional<std::string> path = recomp::env::input_file();
        return path ? std::optional<InputFile>(std::in_place, std::move(*path)) : std::nullopt;
    }();
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    ControllerSlots& slots = controller_slots();
    // Held until the read below has returned, because the handles taken from the slots are used
    // throughout it.
    std::lock_guard lock(slots.mutex());
    return read_local_input(player, {keys, count}, slots.slot(0), slots.slot(1),
                            input_file ? &*input_file : nullptr);
}

void poll_input() {
    if (!session_is_online() || g_link.exchange == nullptr) {
        return;
    }
    // Online, the local player uses the controls of player 0 whichever side is hosting; the link
    // decides which player that input belongs to.
    g_link.exchange(pack_input(read_local_input(0)));
    // Checked after the exchange, so a loss noticed while waiting for the peer ends the run in the
    // same poll.
    if (g_link.connection_lost != nullptr && g_link.connection_lost()) {
        recomp::request_exit();
    }
}

// On false the three outputs are left untouched, so the caller must look at the result before
// using them.
bool get_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller < 0 || controller > 1) {
        return false;
    }
    ConsoleInput in;
    if (session_is_online()) {
        if (g_link.frame_input == nullptr) {
            return false;
        }
        in = unpack_input(g_link.frame_input(controller));
    } else if (controller == 0 || session_has_second_player()) {
        in = read_local_input(controller);
    } else {
        return false;
    }
    *buttons = in.buttons;
    *x = in.x;
    *y = in.y;
    return true;
}

// Rumble requests are accepted and ignored.
void host_set_rumble(int, bool) {}

solstice::ConnectedDeviceInfo get_connected_device_info(int controller) {
    // Controller 0 is reported as present even with no SDL controller, as the keyboard can drive
    // it.
    if (controller == 0) {
        return {1, pak_present(0) ? 1u : 0u};
    }
    // A pak in the second slot is enough to report controller 1, even without a second player.
    if (controller == 1 && (session_has_second_player() || pak_present(1))) {
        return {1, pak_present(1) ? 1u : 0u};
    }
    return {0, 0};
}

} // namespace vlm
