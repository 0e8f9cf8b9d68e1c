#pragma once
// One 60 Hz frame of 48 kHz stereo output from 16 ADPCM voices, built the way the synthesis
// library builds it: per chunk of 160 samples the buses are cleared, every voice is decoded,
// resampled to its pitch and envelope-mixed into the dry and wet buses, the wet buses are mixed
// into the dry ones, and the interleaved result is saved to emulated memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/audio_task_fixture.hpp"
#include "support/scalar_models.hpp"

namespace rsp_test {

class VoiceFrame {
public:
    static constexpr int voices = 16;
    static constexpr int chunks = 5;
    static constexpr int chunk_samples = 160;
    static constexpr std::size_t output_samples = 2 * chunks * chunk_samples;
    static constexpr uint32_t output_vaddr = data_vaddr + 0x100000;

    VoiceFrame();

    // The voices' sample data and codebooks, the command list and the task record.
    void write() const;
    // The same frame through the scalar models.
    std::vector<int16_t> scalar() const;

private:
    struct Scene;
    std::shared_ptr<Scene> scene_;
    rsp_model::FilterTable table_ = usual_filter_table();
};

} // namespace rsp_test
