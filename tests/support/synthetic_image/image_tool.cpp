// The synthetic image's tool for developers.
//   synthetic_image_tool                the XXH3-64 hash of each image the tests build from the
//                                       builders, and the time a build of the whole image takes
//                                       (a rearrangement of the builders must leave every line as
//                                       it was)
//   synthetic_image_tool --save DIR     the same, and each image written to DIR to compare bytes
//   synthetic_image_tool --map          every run of bytes the image writes: its ROM offset, its
//                                       place (main segment or section and game address), its
//                                       length and the builder that writes it
//   synthetic_image_tool --who ADDR...  for each game address (or ROM offset below 0x80000000),
//                                       each ROM place that holds it and the builder writing it
//   synthetic_image_tool --clashes      two builders writing one byte with different values
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <xxhash.h>

#include "synthetic_friendly_run.hpp"
#include "synthetic_image/map.hpp"
#include "synthetic_image/release_a.hpp"

namespace {

void print_hash(const char* name, const std::vector<uint8_t>& bytes, const char* folder) {
    std::printf("%016llx  %-28s %zu bytes\n", static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())),
                name, bytes.size());
    if (folder != nullptr) {
        std::ofstream(std::string(folder) + "/" + name + ".bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

int hashes(const char* folder) {
    print_hash("friendly_image", synthetic_image::release_a().build(), folder);
    print_hash("friendly_without_tackles", synthetic_friendly_run::image_without_tackles().build(), folder);
    // The time one build of the whole image takes, over a few builds.
    constexpr int builds = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < builds; i++) {
        (void)synthetic_image::release_a().build();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f ms a build of the friendly image\n", took.count() / builds);
    return 0;
}

int map() {
    for (const auto& run : synthetic_image::release_a_map().runs()) {
        std::printf("0x%06X\t%s\t%u\t%s\n", run.offset, synthetic_image::where(run.offset).c_str(), run.bytes, run.builder);
    }
    return 0;
}

int who(int count, char** addresses) {
    const synthetic_image::ImageMap& m = synthetic_image::release_a_map();
    for (int i = 0; i < count; i++) {
        const auto address = static_cast<uint32_t>(std::strtoul(addresses[i], nullptr, 16));
        const std::vector<uint32_t> places =
            address >= 0x80000000u ? synthetic_image::rom_places(address) : std::vector<uint32_t>{address};
        if (places.empty()) {
            std::printf("%s: in no section's ROM image\n", addresses[i]);
        }
        for (const uint32_t at : places) {
            const char* writer = m.writer(at);
            std::printf("%s: %s (ROM 0x%06X): %s\n", addresses[i], synthetic_image::where(at).c_str(), at,
                        writer != nullptr ? writer : "no builder");
        }
    }
    return 0;
}

int clashes() {
    for (const auto& c : synthetic_image::release_a_map().clashes()) {
        std::printf("%s, %u bytes: %s, then %s\n", synthetic_image::where(c.offset).c_str(), c.bytes, c.earlier, c.later);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode.empty()) {
        return hashes(nullptr);
    }
    if (mode == "--save" && argc == 3) {
        return hashes(argv[2]);
    }
    if (mode == "--map" && argc == 2) {
        return map();
    }
    if (mode == "--who" && argc > 2) {
        return who(argc - 2, argv + 2);
    }
    if (mode == "--clashes" && argc == 2) {
        return clashes();
    }
    std::fprintf(stderr, "usage: %s [--save DIR | --map | --who ADDRESS... | --clashes]\n", argv[0]);
    return 2;
}
