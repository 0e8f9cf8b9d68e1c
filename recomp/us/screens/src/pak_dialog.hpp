#pragma once
// The front end's three-choice pak dialog (fix the pak, try again, give up) as the screens drive
// it through the front end's menu level byte and the dialog bytes the shared windows read: the
// choice, its yes/no confirmation and, for the fix, a second confirmation. What the outcome does
// is the screen's own.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::screens::pak_dialog {

constexpr uint8_t choose = 50, confirm = 51, act = 52, message = 53, second_confirm = 54;
constexpr uint8_t choice_fix = 0, choice_retry = 1, choice_give_up = 2, answer_yes = 0, answer_no = 1;
constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_left = 0x0200, button_right = 0x0100;
constexpr uint16_t move_sound = 257;

// The front end's pak windows: the status message and the three-choice dialog.
constexpr uint32_t message_window = frontend::shared::ram::pak_message_window;
constexpr uint32_t dialog_window = frontend::shared::ram::pak_fix_window;

constexpr global<uint8_t> state{frontend::ram::menu_level_1.addr};
constexpr global<uint8_t> choice{frontend::shared::ram::option_value_46.addr};
constexpr global<uint8_t> answer{frontend::shared::ram::option_value_47.addr};

// A yes/no question: left takes yes, right no, each only from the other; A answers (yes going to
// `on_yes`), B goes back to the choice. Returns whether the frame ends.
inline bool ask(const routine& r, uint16_t b, uint8_t on_yes) {
    uint8_t* rdram = r.rdram();
    const mem_ref<uint8_t> a = answer(rdram);
    if ((b & button_left) != 0) {
        if (a == answer_no) {
            r.call(sound::fn::request_sound, move_sound);
            a = answer_yes;
        }
    } else if ((b & button_right) != 0) {
        if (a == answer_yes) {
            r.call(sound::fn::request_sound, move_sound);
            a = answer_no;
        }
    } else if ((b & button_a) != 0) {
        r.call(frontend::fn::request_sound_256);
        state(rdram) = a == answer_no ? choose : on_yes;
        return true;
    } else if ((b & button_b) != 0) {
        state(rdram) = choose;
        a = answer_no;
        return true;
    }
    return false;
}

// One frame of the choice and its confirmations with the buttons b: the three choices wrap,
// A confirms, and the fix asks twice. Returns whether the frame ends; else the state may be
// `act`, set in an earlier frame, whose outcome the caller runs.
inline bool choose_and_confirm(const routine& r, uint16_t b) {
    uint8_t* rdram = r.rdram();
    const mem_ref<uint8_t> s = state(rdram);
    const mem_ref<uint8_t> c = choice(rdram);
    if (s == choose) {
        if ((b & button_left) != 0) {
            r.call(sound::fn::request_sound, move_sound);
            c = c == 0 ? choice_give_up : static_cast<uint8_t>(c - 1);
        } else if ((b & button_right) != 0) {
            r.call(sound::fn::request_sound, move_sound);
            c = c == choice_give_up ? 0 : static_cast<uint8_t>(c + 1);
        } else if ((b & button_a) != 0) {
            r.call(frontend::fn::request_sound_256);
            s = confirm;
            return true;
        }
    }
    if (s == confirm) {
        const bool fixing = c == choice_fix;
        if (ask(r, b, fixing ? second_confirm : act)) {
            if (s == second_confirm) {
                answer(rdram) = answer_no;
            }
            return true;
        }
    }
    return s == second_confirm && ask(r, b, act);
}

} // namespace us::screens::pak_dialog
