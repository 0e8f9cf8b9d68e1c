// A texture pack archive: opened from a file as the pack loader opens one, walked, and every
// entry read that claims a size a caller would allocate.
#include "fuzz_support.hpp"
#include "tessera/packs/file_system.hpp"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = fuzz::scratch_folder() / "pack.tsz";
    fuzz::write_bytes(path, data, size);
    auto fileSystem = Tessera::FileSystemZip::create(path, "");
    if (!fileSystem) return 0;
    auto end = fileSystem->end();
    for (auto it = fileSystem->begin(); !it->equals(*end); it->advance()) {
        const std::string name = it->current();
        const size_t entrySize = fileSystem->getSize(name);
        if (entrySize > (size_t(1) << 30)) std::abort();
        std::vector<uint8_t> bytes(std::min<size_t>(entrySize, size_t(64) << 20));
        (void)fileSystem->load(name, bytes.data(), bytes.size());
    }
    return 0;
}
