#include "tessera/packs/file_system.hpp"

#include "regular_files/regular_file.hpp"

#include <zip.h>
#include <zlib.h>
#include <zstd.h>

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace fs = std::filesystem;

bool FileSystem::readWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) const {
    const size_t size = getSize(path);
    if (size == 0) return false;
    if (size > limit) {
        std::fprintf(stderr, "The texture pack file %s has %zu bytes, over the limit of %llu bytes; it was not read.\n",
                     path.c_str(), size, (unsigned long long)limit);
        return false;
    }
    bytes.resize(size);
    return load(path, bytes.data(), size);
}

std::string FileSystem::findCanonical(const std::string& path, CanonicalFolders&) const {
    std::string canonical = makeCanonical(path);
    return !canonical.empty() && exists(canonical) ? canonical : std::string();
}

// ---------------------------------------------------------------------------------------------
// Folders

namespace {

class FileSystemDirectoryIterator : public FileSystemIteratorImplementation {
public:
    FileSystemDirectoryIterator() = default;
    FileSystemDirectoryIterator(const fs::path& root_, std::shared_ptr<FileSystemDirectory::Skipped> skipped_)
        : root(root_), skipped(std::move(skipped_)) {
        std::error_code ec;
        // Subfolders the host will not list are passed over; an unlistable root walks empty.
        walk = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
        if (ec) walk = {};
        else settle();
    }

    const std::string& current() override {
        if (!named) {
            name = walk->path().lexically_relative(root).generic_string();
            named = true;
        }
        return name;
    }

    void advance() override {
        named = false;
        if (walk == fs::recursive_directory_iterator()) return;
        step();
        settle();
    }

    bool equals(const FileSystemIteratorImplementation& other) const override {
        return walk == static_cast<const FileSystemDirectoryIterator&>(other).walk;
    }

private:
    void step() {
        std::error_code ec;
        walk.increment(ec);
        if (ec) walk = {};
    }

    // Moves on to a regular file. A link counts as what it points at, so a link to a file is
    // listed, while a link to a folder is neither listed nor entered and a broken one is skipped.
    // Anything else (a FIFO, a device, a link to one) is passed over with a line naming it.
    void settle() {
        while (walk != fs::recursive_directory_iterator()) {
            std::error_code ec;
            const fs::file_status status = walk->status(ec);
            if (!ec && fs::is_regular_file(status)) return;
            if (!ec && status.type() != fs::file_type::directory && status.type() != fs::file_type::not_found)
                reportSkipped(walk->path());
            step();
        }
    }

    void reportSkipped(const fs::path& path) {
        if (skipped == nullptr) return;
        std::lock_guard lock(skipped->mutex);
        if (skipped->reported.insert(path.native()).second)
            std::fprintf(stderr, "The texture pack file %s is not a regular file; it was skipped.\n", path.c_str());
    }

    fs::recursive_directory_iterator walk;
    fs::path root;
    std::shared_ptr<FileSystemDirectory::Skipped> skipped;
    std::string name;
    bool named = false;
};

} // namespace

FileSystemDirectory::FileSystemDirectory(const fs::path& root_)
    : root(root_), endIterator(std::make_shared<FileSystemDirectoryIterator>()),
      skipped(std::make_shared<Skipped>()) {
    std::error_code ec;
    canonicalRoot = fs::canonical(root, ec);
}

FileSystemIterator FileSystemDirectory::begin() { return std::make_shared<FileSystemDirectoryIterator>(root, skipped); }

FileSystemIterator FileSystemDirectory::end() { return endIterator; }

bool FileSystemDirectory::resolve(const std::string& path, fs::path& out) const {
    const fs::path relative(path);
    if (relative.has_root_name() || relative.has_root_directory()) return false;
    int depth = 0;
    for (const fs::path& component : relative) {
        if (component == "..") {
            if (--depth < 0) return false;
        } else if (component != "." && !component.empty()) {
            ++depth;
        }
    }
    out = root / relative;
    return true;
}

bool FileSystemDirectory::readWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) const {
    bytes.clear();
    fs::path file;
    if (!resolve(path, file)) return false;
    const vlm::FileRead read = vlm::read_regular_file(file, limit, bytes);
    if (read.problem != vlm::FileProblem::none && read.problem != vlm::FileProblem::missing)
        std::fprintf(stderr, "The texture pack file %s %s; it was not read.\n", file.c_str(),
                     vlm::describe_file_problem(read, limit).c_str());
    return read.ok() && !bytes.empty();
}

bool FileSystemDirectory::load(const std::string& path, uint8_t* destination, size_t size) const {
    fs::path file;
    if (!resolve(path, file)) return false;
    // A shorter file is read to its end; of a longer one only the first `size` bytes.
    size_t got = 0;
    return vlm::read_regular_file_start(file, destination, size, got).ok();
}

size_t FileSystemDirectory::getSize(const std::string& path) const {
    fs::path file;
    if (!resolve(path, file)) return 0;
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size_t(size);
}

bool FileSystemDirectory::exists(const std::string& path) const {
    fs::path file;
    if (path.empty() || !resolve(path, file)) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    return status.type() != fs::file_type::none && status.type() != fs::file_type::not_found;
}

namespace {

// The kernel resolves the whole path in one step and names what it opened: three calls where
// resolving component by component costs one per component. False when /proc cannot tell, so
// the library's own resolution is used; true with an empty result for a missing path.
bool kernelCanonical(const std::string& path, std::string& canonical) {
    canonical.clear();
    const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor == -1) return errno == ENOENT || errno == ENOTDIR;
    char link[64], target[PATH_MAX + 1];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = ::readlink(link, target, PATH_MAX);
    ::close(descriptor);
    if (length <= 0 || target[0] != '/') return false;
    canonical.assign(target, size_t(length));
    return true;
}

} // namespace

std::string FileSystemDirectory::makeCanonical(const std::string& path) const {
    const std::string joined = root.native() + "/" + path;
    std::string canonical;
    if (!canonicalRoot.empty() && kernelCanonical(joined, canonical)) {
        // Both forms are canonical: the name lies inside the root exactly when the root's form
        // and a separator begin it.
        const std::string& base = canonicalRoot.native();
        if (canonical.empty()) return {};
        if (canonical == base) return ".";
        const size_t prefix = base == "/" ? 1 : base.size() + 1;
        if (canonical.size() <= prefix || canonical.compare(0, base.size(), base) != 0 ||
            (base != "/" && canonical[base.size()] != '/'))
            return {};
        return canonical.substr(prefix);
    }
    std::error_code ec;
    const fs::path resolved = fs::canonical(joined, ec);
    if (ec) return {};
    const fs::path base = canonicalRoot.empty() ? fs::canonical(root, ec) : canonicalRoot;
    if (ec) return {};
    const fs::path relative = resolved.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative.generic_string();
}

std::string FileSystemDirectory::findCanonical(const std::string& path, CanonicalFolders& folders) const {
    // A pack lists thousands of images in a few folders: resolve each folder once, then one lstat
    // per name tells whether it exists and whether it is a link. Links and odd last components
    // take the full resolution.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                             : std::string_view(path).substr(slash + 1);
    if (canonicalRoot.empty() || name.empty() || name == "." || name == "..")
        return FileSystem::findCanonical(path, folders);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    auto known = folders.find(folder);
    if (known == folders.end()) known = folders.emplace(folder, folder.empty() ? "." : makeCanonical(folder)).first;
    const std::string& folderName = known->second;
    if (folderName.empty()) return {};
    struct stat status;
    if (::lstat((root.native() + "/" + path).c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) return FileSystem::findCanonical(path, folders);
    return folderName == "." ? std::string(name) : folderName + "/" + std::string(name);
}

// ---------------------------------------------------------------------------------------------
// Mapped files

namespace {

// The guard of the read this thread is making from a mapping. Initial-exec, so that the signal
// handler reaches it without a call that could allocate.
struct MappingGuard {
    sigjmp_buf jump;
    const uint8_t* begin;
    const uint8_t* end;
    MappingGuard* outer;
};
__attribute__((tls_model("initial-exec"))) thread_local MappingGuard* activeGuard = nullptr;

struct sigaction previousBusAction;

void onBusError(int signal, siginfo_t* info, void* context) {
    // A fault the kernel raised on a page of a mapping this thread reads under a guard: that
    // guard's read fails, and those inside it with it.
    const auto* address = static_cast<const uint8_t*>(info->si_addr);
    for (MappingGuard* guard = activeGuard; guard != nullptr && info->si_code > 0; guard = guard->outer) {
        if (address >= guard->begin && address < guard->end) {
            activeGuard = guard->outer;
            siglongjmp(guard->jump, 1);
        }
    }
    // Not a read of a guarded mapping: as whoever handled the signal before would have it.
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &fallback, nullptr);
    raise(SIGBUS);
}

void installBusHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // Not deferred: the handler leaves by a jump, and the signal must not stay blocked after it.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
}

} // namespace

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
    if (data_ != nullptr) munmap(data_, size_);
    if (descriptor != -1) ::close(descriptor);
    data_ = nullptr;
    descriptor = -1;
    size_ = 0;
}

std::string MappedFile::open(const fs::path& path) {
    close();
    // Without blocking, and only a regular file: a FIFO in a pack's place must not hang the load.
    const vlm::RegularFile file = vlm::open_regular_file(path, MaxSize);
    if (file.fd < 0) return vlm::describe_file_problem(file.problem, file.size, MaxSize, file.error);
    descriptor = file.fd;
    if (file.size == 0) {
        close();
        return "is empty";
    }
    void* mapped = mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        close();
        return std::string("cannot be mapped: ") + std::strerror(error);
    }
    installBusHandler();
    data_ = static_cast<uint8_t*>(mapped);
    size_ = file.size;
    return {};
}

bool MappedFile::isOpen() const { return data_ != nullptr; }

int64_t MappedFile::currentSize() const {
    struct stat status;
    if (descriptor == -1 || ::fstat(descriptor, &status) != 0) return -1;
    return int64_t(status.st_size);
}

bool MappedFile::runGuarded(void (*read)(void*), void* context) const {
    // A fault can come from any byte of the mapping's last page.
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    MappingGuard guard;
    guard.begin = data_;
    guard.end = data_ + (size_ + page - 1) / page * page;
    guard.outer = activeGuard;
    // The mask need not be saved: the handler runs with the signal unblocked.
    if (sigsetjmp(guard.jump, 0) != 0) return false;
    activeGuard = &guard;
    read(context);
    activeGuard = guard.outer;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Zip archives

struct ZipArchiveHandle {
    zip_t* archive = nullptr;
};

namespace {

// DEFLATE cannot expand data by more than this: one 258-byte match per two bits at best.
constexpr uint64_t maxDeflateRatio = 1032;
constexpr uint16_t zipMethodStored = 0, zipMethodDeflate = 8, zipMethodZstd = 93;
constexpr uint32_t dosDirectoryAttribute = 0x10;

ZipArchiveHandle* openHandle(const MappedFile& mapping, std::string& problem) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(mapping.data(), mapping.size(), 0, &error);
    zip_t* archive = nullptr;
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive == nullptr) zip_source_free(source);
    }
    if (archive == nullptr) problem = zip_error_strerror(&error);
    zip_error_fini(&error);
    return archive != nullptr ? new ZipArchiveHandle{archive} : nullptr;
}

void closeHandle(ZipArchiveHandle* handle) {
    zip_discard(handle->archive);
    delete handle;
}

// Whether the central directory's sizes are believable before anyone allocates them.
bool sizesReadable(const FileSystemZip::Entry& entry) {
    if (entry.uncompressedSize > MaxEntrySize) return false;
    switch (entry.compression) {
    case FileSystemZip::Compression::Stored: return entry.compressedSize == entry.uncompressedSize;
    case FileSystemZip::Compression::Deflate:
        return entry.compressedSize >= (entry.uncompressedSize + maxDeflateRatio - 1) / maxDeflateRatio;
    case FileSystemZip::Compression::Zstd: return true;
    }
    return false;
}

class FileSystemZipIterator : public FileSystemIteratorImplementation {
public:
    explicit FileSystemZipIterator(FileSystemZip::EntryMap::const_iterator position_) : position(position_) {}
    const std::string& current() override { return position->first; }
    void advance() override { ++position; }
    bool equals(const FileSystemIteratorImplementation& other) const override {
        return position == static_cast<const FileSystemZipIterator&>(other).position;
    }

private:
    FileSystemZip::EntryMap::const_iterator position;
};

// Raw entry data arrives in pieces of this size; the decoders write straight to the caller.
constexpr size_t readChunk = 64 * 1024;

bool inflateEntry(zip_file_t* file, uint8_t* destination, uint64_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    uint8_t chunk[readChunk];
    stream.next_out = destination;
    stream.avail_out = uInt(size);
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got <= 0) break;
            stream.next_in = chunk;
            stream.avail_in = uInt(got);
        }
        status = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    // Only a stream that ends inside the entry's size counts; a shorter output is accepted.
    return status == Z_STREAM_END;
}

bool zstdEntry(zip_file_t* file, uint8_t* destination, uint64_t size) {
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (context == nullptr) return false;
    uint8_t chunk[readChunk];
    ZSTD_outBuffer output{destination, size_t(size), 0};
    size_t pending = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        ZSTD_inBuffer input{chunk, size_t(got), 0};
        while (ok && input.pos < input.size) {
            const size_t before = input.pos, written = output.pos;
            pending = ZSTD_decompressStream(context, &output, &input);
            if (ZSTD_isError(pending) || (input.pos == before && output.pos == written)) ok = false;
        }
        if (!ok) break;
    }
    ZSTD_freeDCtx(context);
    // Every frame complete and exactly the entry's size, as a one-shot decode would demand.
    return ok && pending == 0 && output.pos == size;
}

} // namespace

std::unique_ptr<FileSystem> FileSystemZip::create(const fs::path& archivePath, const std::string& baseDirectory,
                                                  std::string* problem) {
    auto fileSystem = std::make_unique<FileSystemZip>(archivePath, baseDirectory);
    if (!fileSystem->isOpen()) {
        if (problem != nullptr) *problem = fileSystem->problem();
        return nullptr;
    }
    return fileSystem;
}

FileSystemZip::FileSystemZip(const fs::path& archivePath_, const std::string& baseDirectory_)
    : archivePath(archivePath_) {
    endIterator = std::make_shared<FileSystemZipIterator>(entries.cend());
    openProblem = mapping.open(archivePath);
    if (!openProblem.empty()) return;
    baseDirectory = baseDirectory_.empty() ? std::string() : baseDirectory_ + "/";
    ZipArchiveHandle* handle = nullptr;
    std::string notArchive;
    if (!mapping.guarded([&] { handle = openHandle(mapping, notArchive); })) {
        openProblem = "could not be read to its end: it shrank, or the disk failed";
        return;
    }
    if (handle == nullptr) {
        openProblem = "is not a zip archive (" + notArchive + ")";
        return;
    }
    // The library holds the central directory in memory from here on.
    readDirectory(handle);
    if (open) idleHandles.push_back(handle);
    else {
        openProblem = "has a central directory that cannot be read";
        closeHandle(handle);
    }
    // The table is final; the end position must be taken from it as it now stands.
    endIterator = std::make_shared<FileSystemZipIterator>(entries.cend());
}

void FileSystemZip::readDirectory(ZipArchiveHandle* handle) {
    open = true;
    const zip_int64_t count = zip_get_num_entries(handle->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(handle->archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & needed) != needed ||
            zip_file_get_external_attributes(handle->archive, zip_uint64_t(i), 0, &opsys, &attributes) != 0) {
            open = false;
            break;
        }
        std::string name(stat.name);
        if ((!name.empty() && name.back() == '/') || (attributes & dosDirectoryAttribute) != 0) continue;
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        if (!baseDirectory.empty()) {
            if (name.compare(0, baseDirectory.size(), baseDirectory) != 0) continue;
            name.erase(0, baseDirectory.size());
        }
        Entry entry;
        switch (stat.comp_method) {
        case zipMethodStored: entry.compression = Compression::Stored; break;
        case zipMethodDeflate: entry.compression = Compression::Deflate; break;
        case zipMethodZstd: entry.compression = Compression::Zstd; break;
        default: continue;
        }
        entry.index = zip_uint64_t(i);
        entry.compressedSize = stat.comp_size;
        entry.uncompressedSize = stat.size;
        entry.crc32 = (stat.valid & ZIP_STAT_CRC) != 0 ? stat.crc : 0;
        entry.readable = sizesReadable(entry);
        entries.insert_or_assign(std::move(name), entry);
    }
}

FileSystemZip::~FileSystemZip() {
    for (ZipArchiveHandle* handle : idleHandles) closeHandle(handle);
}

FileSystemIterator FileSystemZip::begin() { return std::make_shared<FileSystemZipIterator>(entries.cbegin()); }

FileSystemIterator FileSystemZip::end() { return endIterator; }

ZipArchiveHandle* FileSystemZip::acquireHandle() const {
    {
        std::lock_guard lock(handlesMutex);
        if (!idleHandles.empty()) {
            ZipArchiveHandle* handle = idleHandles.back();
            idleHandles.pop_back();
            return handle;
        }
    }
    std::string problem;
    return openHandle(mapping, problem);
}

void FileSystemZip::releaseHandle(ZipArchiveHandle* handle) const {
    std::lock_guard lock(handlesMutex);
    idleHandles.push_back(handle);
}

bool FileSystemZip::readEntry(ZipArchiveHandle* handle, const Entry& entry, uint8_t* destination) const {
    // Raw data in every case: the decoders bound their output by the entry's size themselves, and
    // the CRC, which the format keeps but never checks, is not computed.
    zip_file_t* file = zip_fopen_index(handle->archive, entry.index, ZIP_FL_COMPRESSED);
    if (file == nullptr) return false;
    bool ok = false;
    switch (entry.compression) {
    case Compression::Stored:
        ok = entry.uncompressedSize == 0 ||
             zip_fread(file, destination, entry.uncompressedSize) == zip_int64_t(entry.uncompressedSize);
        break;
    case Compression::Deflate: ok = inflateEntry(file, destination, entry.uncompressedSize); break;
    case Compression::Zstd: ok = zstdEntry(file, destination, entry.uncompressedSize); break;
    }
    zip_fclose(file);
    return ok;
}

bool FileSystemZip::intact() const {
    if (dropped()) return false;
    const int64_t now = mapping.currentSize();
    if (now == -1) {
        drop(std::string("its size can no longer be asked: ") + std::strerror(errno));
        return false;
    }
    if (uint64_t(now) < mapping.size()) {
        drop("it now has " + std::to_string(now) + " bytes, where it had " + std::to_string(mapping.size()) +
             " when it was loaded");
        return false;
    }
    return true;
}

void FileSystemZip::drop(const std::string& reason) const {
    if (droppedFlag.exchange(true)) return;
    std::fprintf(stderr, "The texture pack %s was dropped: %s; its images that are loaded stay.\n",
                 archivePath.c_str(), reason.c_str());
}

bool FileSystemZip::load(const std::string& path, uint8_t* destination, size_t size) const {
    const auto found = entries.find(path);
    if (found == entries.end() || !found->second.readable || size < found->second.uncompressedSize) return false;
    if (!intact()) return false;
    ZipArchiveHandle* handle = nullptr;
    bool ok = false;
    const bool whole = mapping.guarded([&] {
        handle = acquireHandle();
        if (handle != nullptr) ok = readEntry(handle, found->second, destination);
    });
    if (!whole) {
        // The handle and the entry it had open are left as the fault found them: the little they
        // hold is not worth a cleanup that might touch the mapping again.
        if (intact()) drop("a read of it failed at the disk");
        return false;
    }
    if (handle != nullptr) releaseHandle(handle);
    return ok;
}

size_t FileSystemZip::getSize(const std::string& path) const {
    if (dropped()) return 0;
    const auto found = entries.find(path);
    return found != entries.end() && found->second.readable ? size_t(found->second.uncompressedSize) : 0;
}

bool FileSystemZip::exists(const std::string& path) const { return entries.count(path) != 0; }

std::string FileSystemZip::makeCanonical(const std::string& path) const { return path; }

} // namespace Tessera
