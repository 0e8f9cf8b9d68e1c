/*
 * Keeps one process-wide choice of command form, made on first use from the environment and
 * processor, and lets wide in only where supported.
 */
#include "recomp_rsp/command_form.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace recomp::rsp {

namespace {

CommandForm initial_form() {
    // Only the exact value "plain" counts; any other, even "wide", leaves the choice to the
    // processor check.
    const char* asked = std::getenv("VLM_AUDIO_FORM");
    if (asked != nullptr && std::strcmp(asked, "plain") == 0) {
        return CommandForm::plain;
    }
    return wide_form_supported() ? CommandForm::wide : CommandForm::plain;
}

std::atomic<CommandForm>& current_form() {
    static std::atomic<CommandForm> form{initial_form()};
    return form;
}

} // namespace

bool wide_form_supported() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = [] {
        // Also true only where the OS saves the 256-bit registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
#else
    return false;
#endif
}

// Relaxed order is enough, since the value publishes no other data.
CommandForm command_form() { return current_form().load(std::memory_order_relaxed); }

// Returns the form it replaces, so a caller can restore it; unsupported wide becomes plain
// silently.
CommandForm set_command_form(CommandForm form) {
    if (form == CommandForm::wide && !wide_form_supported()) {
        form = CommandForm::plain;
    }
    return current_form().exchange(form, std::memory_order_relaxed);
}

} // namespace recomp::rsp
