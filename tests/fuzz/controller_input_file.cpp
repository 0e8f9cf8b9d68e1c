// The controller input file (VLM_INPUT_FILE), read on every input poll.
#include "fuzz_support.hpp"
#include "shell/host_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::scratch_folder() / "input.txt";
    fuzz::write_bytes(file, data, size);
    vlm::ConsoleInput live;
    vlm::apply_input_file(file.string(), live);
    return 0;
}
