/*
 * Gives every caller the same ShellSettings object, built on first use.
 */
#include "shell/shell_state.hpp"

namespace vlm {

ShellSettings& shell_settings() {
    static ShellSettings settings;
    return settings;
}

} // namespace vlm
