#pragma once
// The base fixture of the audio-task tests.
#include <gtest/gtest.h>

#include "support/audio_task_fixture.hpp"

namespace rsp_test {

// Every audio-task test starts from cleared memories and the usual image.
class AudioTaskTest : public ::testing::Test {
protected:
    void SetUp() override { reset_memories(); }
    int32_t run(const std::vector<Cmd>& list, std::optional<int32_t> data_size = std::nullopt) {
        return run_task(image, list, data_size);
    }

    DataImage image = DataImage::usual();
};

} // namespace rsp_test
