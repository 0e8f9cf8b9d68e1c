// bps_encode <source> <target> <patch>: writes a BPS patch that turns source into target.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "bps_encoder.hpp"

static bool read_file(const char* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return static_cast<bool>(in) || in.eof();
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <source> <target> <patch>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> source, target;
    if (!read_file(argv[1], source) || !read_file(argv[2], target)) {
        std::fprintf(stderr, "cannot read the source or the target\n");
        return 1;
    }
    bps_tool::EncodeStats stats;
    std::vector<uint8_t> patch = bps_tool::encode(source, target, {}, &stats);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(patch.data()), static_cast<std::streamsize>(patch.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%zu bytes: %zu source reads, %zu target reads, %zu source copies, %zu target copies\n", patch.size(),
                stats.source_reads, stats.target_reads, stats.source_copies, stats.target_copies);
    return 0;
}
