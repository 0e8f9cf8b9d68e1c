#include "librecomp/mods/manifest.hpp"

#include "librecomp/mods/crc32.hpp"
#include "regular_files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

namespace recomp::mods {
namespace {

constexpr size_t MiB = size_t{1} << 20;

struct FileSizeCap {
    const char* name;
    size_t max_size;
};

// A mod's manifest is a few kilobytes and its thumbnail a small image; a ROM patch can rewrite
// a whole 64 MiB cartridge image with its own data; code and symbol files fill at most the
// emulated memory a mod can be loaded into.
constexpr FileSizeCap file_size_caps[] = {
    {"mod.json", 1 * MiB},
    {"thumb.dds", 16 * MiB},
    {"thumb.png", 16 * MiB},
    {"patch.bps", 80 * MiB},
};
constexpr size_t default_file_size_cap = 64 * MiB;

// Every archive ends with its 22-byte directory end record, so anything shorter is not one. The
// archive library would take empty input for an empty archive; a mod file of no bytes is a
// damaged archive, not a mod without files.
constexpr uint64_t min_archive_size = 22;

// Archives up to this size are held in memory while open; larger ones (a mod with a big ROM
// patch) are read from their file as entries are asked for.
constexpr uint64_t max_held_archive_size = 8 * MiB;

// Reads `size` bytes from the start of the file; false when it has fewer or a read fails.
bool read_whole(int fd, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// Deflate's densest code spends two bits on a match of 258 bytes: packed bytes that would have to
// yield more than this many bytes each are not the file the directory declares.
constexpr uint64_t max_deflate_ratio = 1032;

// What the library reads of an entry grows by at most this much before its bytes have come.
constexpr size_t library_read_step = 1 * MiB;

std::string over_the_limit(const std::string& filepath, uint64_t size) {
    return filepath + " has " + std::to_string(size) + " bytes, over the limit of " +
           std::to_string(max_mod_file_size(filepath)) + " bytes";
}

// Reads `size` bytes of the open entry into `out`; false when it has fewer.
bool read_all(zip_file_t* entry, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const zip_int64_t n = zip_fread(entry, out + got, size - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// The whole entry as the library reads it, `size` bytes and no more. The buffer grows as the bytes
// come, not at once to the size the directory declares: a few packed bytes may claim megabytes.
std::optional<std::vector<uint8_t>> read_through_library(zip_file_t* entry, uint64_t size) {
    std::vector<uint8_t> data;
    size_t got = 0;
    while (got < size) {
        if (got == data.size()) {
            data.resize(static_cast<size_t>(std::min<uint64_t>(size, got + std::max(got, library_read_step))));
        }
        const zip_int64_t n = zip_fread(entry, data.data() + got, data.size() - got);
        if (n <= 0) {
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    // Reading to the end is what makes the library check the entry's CRC.
    uint8_t extra;
    if (zip_fread(entry, &extra, 1) != 0) {
        return std::nullopt;
    }
    return data;
}

// A deflated, unencrypted file read as its packed bytes and inflated here, its CRC checked
// against the directory's: the archive library's own reading passes the bytes through its layers
// and checks the CRC a byte table at a time. (A stored file's bytes the library checks itself.)
// Empty for any other file (the library reads it), and `bad` set for a file whose bytes are not
// what the directory says. The caller has checked that the packed bytes can hold the file.
std::optional<std::vector<uint8_t>> read_deflated(zip_t* archive, zip_int64_t index, const zip_stat_t& st, bool& bad) {
    bad = false;
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                                    ZIP_STAT_ENCRYPTION_METHOD;
    // Deflate's stored blocks add 5 bytes to every 65535; packed data much longer than the file,
    // which no deflater writes, is left to the library rather than held in memory here.
    if ((st.valid & needed) != needed || st.size == 0 || st.encryption_method != ZIP_EM_NONE ||
        st.comp_method != ZIP_CM_DEFLATE || st.comp_size > st.size + st.size / 8 + 1024) {
        return std::nullopt;
    }
    zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const size_t packed_size = static_cast<size_t>(st.comp_size);
    const std::unique_ptr<uint8_t[]> packed(new uint8_t[packed_size]); // read over whole, so not cleared
    uint8_t extra;
    bool ok = read_all(entry, packed.get(), packed_size) && zip_fread(entry, &extra, 1) == 0;
    ok = zip_fclose(entry) == 0 && ok;
    std::vector<uint8_t> data(static_cast<size_t>(st.size));
    if (ok) {
        z_stream z{};
        ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
        if (ok) {
            z.next_in = packed.get();
            z.avail_in = static_cast<uInt>(packed_size);
            z.next_out = data.data();
            z.avail_out = static_cast<uInt>(data.size());
            ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == data.size();
            inflateEnd(&z);
        }
    }
    bad = !ok || archive_crc32(0, data.data(), data.size()) != st.crc;
    if (bad) {
        return std::nullopt;
    }
    return data;
}

} // namespace

size_t max_mod_file_size(const std::string& filepath) {
    for (const FileSizeCap& cap : file_size_caps) {
        if (filepath == cap.name) {
            return cap.max_size;
        }
    }
    return default_file_size_cap;
}

ZipModFileHandle::ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error) {
    // Without blocking, and a regular file only: the folder was listed a moment ago, and a FIFO
    // may stand under the name by now.
    const vlm::RegularFile opened = vlm::open_regular_file(path, UINT64_MAX);
    if (opened.fd < 0) {
        error = opened.problem == vlm::FileProblem::not_regular || opened.problem == vlm::FileProblem::folder
                    ? ModOpenError::InvalidZipFile
                    : ModOpenError::FileReadError;
        return;
    }
    const int fd = opened.fd;
    if (opened.size < min_archive_size) {
        ::close(fd);
        error = ModOpenError::InvalidZipFile;
        return;
    }
    const uint64_t size = opened.size;
    archive_size_ = size;
    if (size <= max_held_archive_size) {
        // Read whole, so the archive library seeks and reads in memory rather than through the
        // file. A file that ends early reads as the damaged archive it then is.
        held_.reset(new uint8_t[size]);
        const bool whole = read_whole(fd, held_.get(), static_cast<size_t>(size));
        ::close(fd);
        if (!whole) {
            held_.reset();
            error = ModOpenError::InvalidZipFile;
            return;
        }
        open_buffer(held_.get(), static_cast<size_t>(size), error);
        if (archive_ == nullptr) {
            held_.reset();
        }
        return;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        error = ModOpenError::FileReadError;
        return;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The source takes the stream over and closes it when the archive (or the source) is freed.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &zerr);
    if (source == nullptr) {
        std::fclose(file);
        zip_error_fini(&zerr);
        error = ModOpenError::InvalidZipFile;
        return;
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    if (archive_ == nullptr) {
        zip_source_free(source);
    }
    zip_error_fini(&zerr);
    error = archive_ == nullptr ? ModOpenError::InvalidZipFile : ModOpenError::Good;
}

ZipModFileHandle::ZipModFileHandle(const void* data, size_t size, ModOpenError& error) {
    if (size < min_archive_size) {
        error = ModOpenError::InvalidZipFile;
        return;
    }
    archive_size_ = size;
    open_buffer(data, size, error);
}

void ZipModFileHandle::open_buffer(const void* data, size_t size, ModOpenError& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &zerr);
    if (source != nullptr) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &zerr);
        if (archive_ == nullptr) {
            zip_source_free(source);
        }
    }
    zip_error_fini(&zerr);
    error = archive_ == nullptr ? ModOpenError::InvalidZipFile : ModOpenError::Good;
}

ZipModFileHandle::~ZipModFileHandle() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

std::vector<uint8_t> ZipModFileHandle::read_file(const std::string& filepath, bool& exists,
                                                 std::string& refusal) const {
    exists = false;
    refusal.clear();
    if (archive_ == nullptr) {
        return {};
    }
    // Exact, case-sensitive match on the whole stored name: "MyMod/mod.json" is not "mod.json".
    zip_int64_t index = zip_name_locate(archive_, filepath.c_str(), 0);
    if (index < 0) {
        return {};
    }
    // From here on the file is there, so a failure says why rather than call it missing.
    zip_stat_t st;
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
        refusal = filepath + " has no size in the archive's directory";
        return {};
    }
    if (st.size > max_mod_file_size(filepath)) {
        refusal = over_the_limit(filepath, st.size);
        return {};
    }
    // What the directory entry declares is checked against what the archive can hold before the
    // file's bytes are allocated.
    const std::string damaged = filepath + " is damaged: its entry declares ";
    const bool packed_size_known = (st.valid & ZIP_STAT_COMP_SIZE) != 0;
    if (packed_size_known && st.comp_size > archive_size_) {
        refusal = damaged + std::to_string(st.comp_size) + " packed bytes, more than the whole archive of " +
                  std::to_string(archive_size_) + " bytes";
        return {};
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 && st.comp_method == ZIP_CM_STORE && st.size > archive_size_) {
        refusal = damaged + std::to_string(st.size) + " bytes, more than the whole archive of " +
                  std::to_string(archive_size_) + " bytes";
        return {};
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 && st.comp_method == ZIP_CM_DEFLATE && packed_size_known &&
        st.size / max_deflate_ratio > st.comp_size) {
        refusal = damaged + std::to_string(st.size) + " bytes, more than its " + std::to_string(st.comp_size) +
                  " packed bytes can hold";
        return {};
    }
    bool bad = false;
    std::optional<std::vector<uint8_t>> data = read_deflated(archive_, index, st, bad);
    if (!data && !bad) {
        zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (entry == nullptr) {
            refusal = filepath + " is encrypted or packed by a method that cannot be read";
            return {};
        }
        data = read_through_library(entry, st.size);
        if (zip_fclose(entry) != 0) {
            data.reset();
        }
    }
    if (!data) {
        refusal = filepath + " is damaged: its bytes are not the ones the archive's directory declares";
        return {};
    }
    exists = true;
    return std::move(*data);
}

bool ZipModFileHandle::file_exists(const std::string& filepath) const {
    return archive_ != nullptr && zip_name_locate(archive_, filepath.c_str(), 0) >= 0;
}

uint64_t ZipModFileHandle::file_size(const std::string& filepath) const {
    if (archive_ == nullptr) {
        return 0;
    }
    const zip_int64_t index = zip_name_locate(archive_, filepath.c_str(), 0);
    zip_stat_t st;
    if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        (st.valid & ZIP_STAT_SIZE) == 0) {
        return 0;
    }
    return st.size;
}

LooseModFileHandle::LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error) : root_path_(path) {
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec) {
        error = ModOpenError::FileReadError;
    } else if (!std::filesystem::is_directory(st)) {
        error = ModOpenError::NotAFileOrFolder;
    } else {
        error = ModOpenError::Good;
    }
}

std::vector<uint8_t> LooseModFileHandle::read_file(const std::string& filepath, bool& exists,
                                                   std::string& refusal) const {
    refusal.clear();
    // Opened without blocking: a FIFO in a file's place must not hang the scan.
    const size_t cap = max_mod_file_size(filepath);
    std::vector<uint8_t> data;
    const vlm::FileRead r = vlm::read_regular_file(root_path_ / filepath, cap, data);
    exists = r.ok();
    // A folder is no file of the mod, and neither is what is missing.
    if (!exists && r.problem != vlm::FileProblem::missing && r.problem != vlm::FileProblem::folder) {
        refusal = filepath + " " + vlm::describe_file_problem(r, cap);
    }
    return data;
}

bool LooseModFileHandle::file_exists(const std::string& filepath) const {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(root_path_ / filepath, ec);
    return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

uint64_t LooseModFileHandle::file_size(const std::string& filepath) const {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(root_path_ / filepath, ec);
    return ec ? 0 : size;
}

} // namespace recomp::mods
