// Loading a 16 MiB DEFLATE entry from a pack archive, against zlib inflating the same raw stream
// from memory to memory: the floor of the job. Reading a stored 64 KiB entry through the pack's
// guarded mapping, against the same read from a plain mapping with no size check or fault guard. Loading a folder pack of 20,000 images into a
// texture cache, against parsing its database and asking the size of every image once.
#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "strata/vulkan.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/packs/file_system.hpp"
#include "tessera/packs/replacement_database.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// 16,777,216 bytes, the uncompressed size; source and both output buffers use it.
constexpr size_t entrySize = size_t{16} << 20;

// An archive of one DEFLATE entry of texture-like bytes (runs and repeats among noise), and that
// entry's raw stream as stored.
struct Pack {
    std::filesystem::path path;
    // source is the expected result of a load; rawStream holds the entry's compressed bytes alone,
    // without the archive's headers.
    std::vector<uint8_t> source, rawStream;
    std::unique_ptr<Tessera::FileSystem> fileSystem;

    Pack() : source(entrySize) {
        std::mt19937 rng(16);
        // Three times in four a byte repeats the one four places back, otherwise it is random, so
        // the data compresses but not trivially. The i >= 4 test comes first to keep the index
        // from going below zero. The fixed seed gives the same bytes on each run.
        for (size_t i = 0; i < entrySize; ++i) source[i] = i >= 4 && rng() % 4 != 0 ? source[i - 4] : uint8_t(rng());
        // The process id keeps two runs at the same time from writing to one file.
        path = std::filesystem::temp_directory_path() / ("tessera-bench-" + std::to_string(getpid()) + ".tsz");
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // The last argument, 0, leaves ownership with the caller: libzip reads straight from
        // source, which must stay unchanged until zip_close has written the archive.
        zip_source_t* data = zip_source_buffer(archive, source.data(), source.size(), 0);
        const zip_int64_t index = zip_file_add(archive, "textures/big.dds", data, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        // The compression and the writing happen here, so the compressed size can only be read
        // after reopening the file.
        zip_close(archive);
        archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        zip_stat_t stat;
        zip_stat_index(archive, 0, 0, &stat);
        rawStream.resize(stat.comp_size);
        // ZIP_FL_COMPRESSED returns the bytes as they lie in the archive, not inflated, which
        // gives the zlib benchmark the very stream the pack has to decode.
        zip_file_t* file = zip_fopen_index(archive, 0, ZIP_FL_COMPRESSED);
        zip_fread(file, rawStream.data(), rawStream.size());
        zip_fclose(file);
        zip_discard(archive);
        // The pack is opened last, once the finished archive is on disk.
        fileSystem = Tessera::FileSystemZip::create(path, "");
    }
    // This body runs before fileSystem is destroyed; on POSIX systems, removing a file that is
    // still open or mapped takes away only its name.
    ~Pack() { std::filesystem::remove(path); }
};

Pack& pack() {
    static Pack instance;
    return instance;
}

void BM_ZipLoadDeflate16MiB(benchmark::State& state) {
    Pack& p = pack();
    // Allocated and zero-filled outside the loop, so the cost of first touching the pages is not
    // timed.
    std::vector<uint8_t> out(entrySize);
    for (auto _ : state) {
        // A pack that could not be created leaves a null pointer and is reported the same way as a
        // failed load.
        if (!p.fileSystem || !p.fileSystem->load("textures/big.dds", out.data(), out.size())) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    // The comparison is outside the timed loop and sees the result of the last iteration only.
    if (out != p.source) state.SkipWithError("loaded bytes differ");
    // Counts uncompressed bytes, as the zlib benchmark does, so the two throughputs compare
    // directly.
    state.SetBytesProcessed(int64_t(entrySize) * state.iterations());
}
BENCHMARK(BM_ZipLoadDeflate16MiB)->Unit(benchmark::kMillisecond);

void BM_InflateRawStream16MiB(benchmark::State& state) {
    Pack& p = pack();
    std::vector<uint8_t> out(entrySize);
    for (auto _ : state) {
        // Zeroed fields select zlib's default allocator. A new stream is set up and torn down in
        // each iteration, and that is part of the measured time.
        z_stream stream{};
        // A negative window size tells zlib to expect raw DEFLATE data with no zlib header or
        // checksum, the form in which zip archives hold it.
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = p.rawStream.data();
        stream.avail_in = uInt(p.rawStream.size());
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        // The output buffer has room for the whole entry, so one call finishes the stream, and any
        // status other than Z_STREAM_END is a failure.
        const int status = inflate(&stream, Z_FINISH);
        // Called before the status is tested, so the stream's memory is released on the failure
        // path too.
        inflateEnd(&stream);
        if (status != Z_STREAM_END) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(entrySize) * state.iterations());
}
BENCHMARK(BM_InflateRawStream16MiB)->Unit(benchmark::kMillisecond);

constexpr size_t storedSize = size_t{64} << 10;

// A pack of 64 stored 64 KiB entries, read one after another.
struct StoredPack {
    std::filesystem::path path;
    std::vector<std::vector<uint8_t>> sources;
    std::unique_ptr<Tessera::FileSystem> fileSystem;

    StoredPack() {
        std::mt19937 rng(64);
        path = std::filesystem::temp_directory_path() / ("tessera-bench-stored-" + std::to_string(getpid()) + ".tsz");
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < 64; ++i) {
            // libzip keeps pointers into these buffers until zip_close. Growing the outer vector
            // moves the inner ones, which leaves their heap storage where it is, so earlier
            // pointers stay valid.
            sources.emplace_back(storedSize);
            for (uint8_t& b : sources.back()) b = uint8_t(rng());
            zip_source_t* data = zip_source_buffer(archive, sources.back().data(), storedSize, 0);
            const zip_int64_t index = zip_file_add(archive, name(i).c_str(), data, 0);
            // A stored entry is kept byte for byte, so reading it involves no decompression.
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        zip_close(archive);
        fileSystem = Tessera::FileSystemZip::create(path, "");
    }
    ~StoredPack() { std::filesystem::remove(path); }
    // The writer and both readers build their names here, so they cannot drift apart; entry 7 is
    // textures/7.dds.
    static std::string name(int i) { return "textures/" + std::to_string(i) + ".dds"; }
};

StoredPack& storedPack() {
    static StoredPack instance;
    return instance;
}

void BM_GuardedMappingStoredEntry64KiB(benchmark::State& state) {
    StoredPack& p = storedPack();
    std::vector<uint8_t> out(storedSize);
    int i = 0;
    for (auto _ : state) {
        if (!p.fileSystem || !p.fileSystem->load(StoredPack::name(i), out.data(), out.size())) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::ClobberMemory();
        i = (i + 1) % 64;
    }
    // i has already moved on from the last entry read, and adding 63 modulo 64 steps back by one:
    // 5 gives 4, and 0 gives 63.
    if (out != p.sources[(i + 63) % 64]) state.SkipWithError("loaded bytes differ");
    state.SetBytesProcessed(int64_t(storedSize) * state.iterations());
}
BENCHMARK(BM_GuardedMappingStoredEntry64KiB);

// The read as it was before the guard: the library over a plain mapping, one handle kept open.
void BM_PlainMappingStoredEntry64KiB(benchmark::State& state) {
    StoredPack& p = storedPack();
    // The mapping, the archive handle and the index table are all made before the loop, so only
    // the lookup name, opening the entry, reading and closing are timed.
    const int descriptor = ::open(p.path.c_str(), O_RDONLY | O_CLOEXEC);
    const size_t size = size_t(std::filesystem::file_size(p.path));
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 means libzip does not free the buffer; it reads from the mapping, which must therefore
    // outlive the archive.
    zip_source_t* source = zip_source_buffer_create(mapped, size, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    std::vector<zip_uint64_t> indices;
    for (int i = 0; i < 64; ++i) indices.push_back(zip_uint64_t(zip_name_locate(archive, StoredPack::name(i).c_str(), 0)));
    std::vector<uint8_t> out(storedSize);
    int i = 0;
    for (auto _ : state) {
        // A name lookup as the pack's table makes one.
        benchmark::DoNotOptimize(StoredPack::name(i));
        // For a stored entry the compressed form is the data itself, so this raw read yields the
        // original bytes.
        zip_file_t* file = zip_fopen_index(archive, indices[i], ZIP_FL_COMPRESSED);
        // A short read counts as a failure, not only a missing entry.
        if (file == nullptr || zip_fread(file, out.data(), storedSize) != zip_int64_t(storedSize)) {
            state.SkipWithError("read failed");
            break;
        }
        zip_fclose(file);
        benchmark::ClobberMemory();
        i = (i + 1) % 64;
    }
    if (out != p.sources[(i + 63) % 64]) state.SkipWithError("read bytes differ");
    // The archive goes first because it still refers to the mapping. It took over the source when
    // it was opened, so the source needs no release of its own.
    zip_discard(archive);
    zip_error_fini(&error);
    munmap(mapped, size);
    ::close(descriptor);
    state.SetBytesProcessed(int64_t(storedSize) * state.iterations());
}
BENCHMARK(BM_PlainMappingStoredEntry64KiB);

constexpr uint32_t packImages = 20000;

// A folder pack: 20,000 small PNG files in 100 folders, each with its database entry, streamed.
struct FolderPack {
    std::filesystem::path root;

    FolderPack() {
        root = std::filesystem::temp_directory_path() / ("tessera-bench-pack-" + std::to_string(getpid()));
        static const uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};  // the size is what counts
        nlohmann::json textures = nlohmann::json::array();
        for (uint32_t i = 0; i < packImages; ++i) {
            // Each of the 100 folders gets 200 images; image 12345 becomes textures/45/12345.png.
            const std::string path = "textures/" + std::to_string(i % 100) + "/" + std::to_string(i) + ".png";
            std::filesystem::create_directories((root / path).parent_path());
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the next one is started.
            std::ofstream(root / path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
            // Adding i gives each image a hash of its own, so no two entries share one. The path
            // is stored without its four-character .png ending, which the stat benchmark puts
            // back.
            textures.push_back({{"hashes", {{"tessera", Tessera::hashToString(0x1000000 + i)}}},
                                {"path", path.substr(0, path.size() - 4)}});
        }
        // The indented output makes the database larger, and both benchmarks have to read that
        // extra whitespace.
        std::ofstream(root / "tessera.json") << nlohmann::json{{"textures", textures}}.dump(4);
    }
    ~FolderPack() { std::filesystem::remove_all(root); }
};

FolderPack& folderPack() {
    static FolderPack instance;
    return instance;
}

void BM_LoadFolderPack20000(benchmark::State& state) {
    FolderPack& pack = folderPack();
    auto renderInterface = strata::CreateVulkanInterface(nullptr);
    // Without a Vulkan interface the device stays null too, so one test covers both cases and the
    // benchmark is skipped.
    auto device = renderInterface ? renderInterface->createDevice("") : nullptr;
    if (!device) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        // The order of these locals matters: the cache is given pointers to the library and the
        // workers, so it is declared last and destroyed first, and all of them go before the
        // device.
        Tessera::ShaderLibrary library(false, true);
        library.setupCommonShaders(renderInterface.get(), device.get());
        Tessera::RenderWorker directWorker(device.get(), "Texture Direct", strata::RenderCommandListType::DIRECT);
        Tessera::RenderWorker copyWorker(device.get(), "Texture Copy", strata::RenderCommandListType::COPY);
        Tessera::TextureCache cache(&directWorker, &copyWorker, &library, 1);
        for (auto _ : state) {
            // The same cache takes the pack in each iteration; building the device, shaders and
            // workers is not timed.
            if (!cache.loadReplacementDirectory({pack.root, ""})) {
                state.SkipWithError("the pack did not load");
                break;
            }
        }
        // Shows how many replacements were resolved, to be held against the 20,000 in the pack; a
        // much lower count would mean the timing covers less work than intended.
        state.counters["found"] = double(cache.withTextureMap(
            [](Tessera::TextureMap& map) { return map.replacementMap.resolvedMaps.at(0).size(); }));
    }
}
BENCHMARK(BM_LoadFolderPack20000)->Unit(benchmark::kMillisecond);

void BM_ParseDatabaseAndStat20000(benchmark::State& state) {
    FolderPack& pack = folderPack();
    for (auto _ : state) {
        // The file is reopened and parsed in each iteration because reading the database is part
        // of the baseline.
        std::ifstream in(pack.root / "tessera.json");
        const Tessera::ReplacementDatabase database = nlohmann::json::parse(in).get<Tessera::ReplacementDatabase>();
        uint64_t sizes = 0;
        for (const Tessera::ReplacementTexture& texture : database.textures) {
            std::error_code ec;
            // The error_code overload reports a missing file through ec instead of throwing. The
            // sum is not checked; it only gives the size queries a result to keep.
            sizes += std::filesystem::file_size(pack.root / (texture.path + ".png"), ec);
        }
        benchmark::DoNotOptimize(sizes);
    }
}
BENCHMARK(BM_ParseDatabaseAndStat20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios come from finished runs, so they are printed after the benchmarks. The first name
    // is the numerator and the second the baseline, and both strings must match the registered
    // functions.
    reporter.print_ratio("zip load, 16 MiB DEFLATE entry / zlib inflate of its stream", "BM_ZipLoadDeflate16MiB",
                         "BM_InflateRawStream16MiB", 1.1);
    reporter.print_ratio("stored 64 KiB entry, guarded mapping / plain mapping", "BM_GuardedMappingStoredEntry64KiB",
                         "BM_PlainMappingStoredEntry64KiB", 1.1);
    reporter.print_ratio("folder pack load, 20,000 images / parse database + stat each image",
                         "BM_LoadFolderPack20000", "BM_ParseDatabaseAndStat20000", 2.0);
    benchmark::Shutdown();
    return 0;
}
