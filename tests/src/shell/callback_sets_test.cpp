// The shell's callbacks must fit the runtime's callback sets exactly as start-up installs them.
#include <gtest/gtest.h>

#include "shell/audio_output.hpp"
#include "shell/host_input.hpp"
#include "shell/window.hpp"
#include "solstice/callbacks.hpp"

// The real check happens at compile time: each set is filled by position, so a callback whose
// signature does not fit its slot stops the build. When a signature or the order of a set changes,
// this test has to change together with the start-up code.
TEST(CallbackSets, ShellCallbacksFitTheRuntimeSets) {
    const solstice::audio_callbacks_t audio{vlm::queue_samples, vlm::get_frames_remaining, vlm::set_frequency};
    const solstice::input_callbacks_t input{vlm::poll_input, vlm::get_input, vlm::host_set_rumble,
                                            vlm::get_connected_device_info};
    const solstice::gfx_callbacks_t gfx{vlm::create_gfx, vlm::create_window, vlm::update_gfx};
    // The second events callback is left empty; the shell supplies only the first.
    const solstice::events_callbacks_t events{vlm::vi_callback, nullptr};
    const solstice::error_callbacks_t error{vlm::show_error_message};
    EXPECT_NE(audio.queue_samples, nullptr);
    EXPECT_NE(input.get_input, nullptr);
    EXPECT_NE(gfx.update_gfx, nullptr);
    EXPECT_NE(events.vi_callback, nullptr);
    EXPECT_NE(error.show_error_message, nullptr);
}
