// Prints the XXH3-64 hash of each image the tests build from the synthetic image's builders, and
// of the memory the first frame finds written: a rearrangement of the builders that must leave the
// image as it is shows the same lines before and after. With a folder argument it also writes
// each image there, to compare byte by byte.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <xxhash.h>

#include "synthetic_friendly_run.hpp"
#include "synthetic_release_a.hpp"

namespace {

// The first frame's records lie in the low 8 MiB of memory.
constexpr uint32_t memory_bytes = 0x800000;

void print(const char* name, const std::vector<uint8_t>& bytes, const char* folder) {
    std::printf("%016llx  %-28s %zu bytes\n", static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())),
                name, bytes.size());
    if (folder != nullptr) {
        std::ofstream(std::string(folder) + "/" + name + ".bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

std::vector<uint8_t> first_frame(void (*put)(uint8_t*)) {
    std::vector<uint8_t> memory(memory_bytes);
    put(memory.data());
    return memory;
}

} // namespace

int main(int argc, char** argv) {
    const char* folder = argc > 1 ? argv[1] : nullptr;
    print("boot_image", synthetic_release_a::image(), folder);
    print("friendly_image", synthetic_friendly_run::image().build(), folder);
    print("friendly_without_tackles", synthetic_friendly_run::image_without_tackles().build(), folder);
    print("boot_first_frame", first_frame(synthetic_release_a::put_first_frame_records), folder);
    print("friendly_first_frame", first_frame(synthetic_friendly_run::put_first_frame_records), folder);
    // The time one build of the whole image takes, over a few builds.
    constexpr int builds = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < builds; i++) {
        (void)synthetic_friendly_run::image().build();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f ms a build of the friendly image\n", took.count() / builds);
    return 0;
}
