// Read-only views of a texture pack: a host folder or one zip archive. A file system is built once
// when its pack loads and is afterwards only read, by the loader and the stream threads at once,
// so no operation but iteration changes anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Tessera {

class FileSystemIteratorImplementation {
public:
    virtual ~FileSystemIteratorImplementation() = default;
    // Name of the current entry relative to the root, "/"-separated; valid until `advance`.
    virtual const std::string& current() = 0;
    virtual void advance() = 0;
    // Same position; `other` belongs to the same file system.
    virtual bool equals(const FileSystemIteratorImplementation& other) const = 0;
};

// Copies share one position: advancing one copy moves them all.
using FileSystemIterator = std::shared_ptr<FileSystemIteratorImplementation>;

// No image or cache a pack maker writes comes near this; a larger entry (or a sparse file that
// claims to be one) is refused rather than allocated whole.
constexpr uint64_t MaxEntrySize = uint64_t(1) << 30;

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The whole entry into `bytes`. False for a missing, empty or unreadable entry, and for one
    // larger than `limit`, which is reported with its name.
    virtual bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit = MaxEntrySize) const;
    virtual FileSystemIterator begin() = 0;
    virtual FileSystemIterator end() = 0;
    // Reads the whole entry into `destination`, which holds `size` bytes.
    virtual bool load(const std::string& path, uint8_t* destination, size_t size) const = 0;
    // 0 when the entry is missing or cannot be read.
    virtual size_t getSize(const std::string& path) const = 0;
    virtual bool exists(const std::string& path) const = 0;
    // The name under which this file system knows the entry; empty when it cannot tell.
    virtual std::string makeCanonical(const std::string& path) const = 0;
    // The canonical name of an existing entry; empty when it is missing or cannot be named. A pass
    // that looks up many entries keeps one `CanonicalFolders` for them all, so each folder is
    // resolved once per pass and a folder changed between passes is never answered from an old one.
    using CanonicalFolders = std::unordered_map<std::string, std::string>;
    virtual std::string findCanonical(const std::string& path, CanonicalFolders& folders) const;
};

class FileSystemDirectory : public FileSystem {
public:
    // The caller has made sure that `root` is a folder.
    explicit FileSystemDirectory(const std::filesystem::path& root);
    // Through the capped reader: a FIFO or a device in an image's place is refused with its name.
    bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit = MaxEntrySize) const override;
    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    bool load(const std::string& path, uint8_t* destination, size_t size) const override;
    size_t getSize(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::string makeCanonical(const std::string& path) const override;
    std::string findCanonical(const std::string& path, CanonicalFolders& folders) const override;

private:
    // root / path, or nothing for an absolute path or one that climbs above the root.
    bool resolve(const std::string& path, std::filesystem::path& out) const;

    std::filesystem::path root;
    std::filesystem::path canonicalRoot;  // empty when the root could not be resolved at construction
    FileSystemIterator endIterator;

public:
    // A walk passes over what is not a regular file; each such name is reported once per pack.
    struct Skipped {
        std::mutex mutex;
        std::set<std::string> reported;
    };

private:
    std::shared_ptr<Skipped> skipped;
};

// A whole file mapped read-only and private. The file may shrink under the mapping (a pack
// replaced while the game runs, a removable or network disk), and a byte past its new end, or one
// the disk cannot deliver, faults; reads from the mapping are made under `guarded`, which turns
// such a fault into a failed read.
class MappedFile {
public:
    // No pack comes near this; it only keeps a sparse giant from the address space.
    static constexpr uint64_t MaxSize = uint64_t(64) << 30;

    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
    // Empty when mapped; else what is wrong with the file, for a line that names it.
    std::string open(const std::filesystem::path& path);
    bool isOpen() const;
    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }
    // The file's size on disk now; -1 when it cannot be asked.
    int64_t currentSize() const;

    // Runs `read`, which reads from this mapping; false when a read of the mapping faulted. The
    // fault leaves `read` where it stood: it must not hold a lock or be inside an allocation then.
    template <typename Read> bool guarded(Read&& read) const {
        return runGuarded([](void* context) { (*static_cast<std::remove_reference_t<Read>*>(context))(); }, &read);
    }

private:
    void close();
    bool runGuarded(void (*read)(void*), void* context) const;

    int descriptor = -1;
    uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};

struct ZipArchiveHandle;

class FileSystemZip : public FileSystem {
public:
    enum class Compression : uint32_t { Stored = 0, Deflate = 1, Zstd = 2 };

    struct Entry {
        uint64_t index = 0;  // position in the central directory
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        uint32_t crc32 = 0;  // kept, never checked
        Compression compression = Compression::Stored;
        // False when the sizes cannot be believed: such an entry has size 0 and never loads.
        bool readable = true;
    };

    // Null when the archive cannot be mapped or its central directory read; `problem`, when
    // given, then says why in a few words.
    static std::unique_ptr<FileSystem> create(const std::filesystem::path& archivePath,
                                              const std::string& baseDirectory, std::string* problem = nullptr);
    FileSystemZip(const std::filesystem::path& archivePath, const std::string& baseDirectory);
    ~FileSystemZip() override;
    bool isOpen() const { return open; }
    // Why the archive did not open; empty when it did.
    const std::string& problem() const { return openProblem; }
    // Whether a read found the archive changed under its mapping; nothing loads from it since.
    bool dropped() const { return droppedFlag.load(std::memory_order_relaxed); }

    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    bool load(const std::string& path, uint8_t* destination, size_t size) const override;
    size_t getSize(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::string makeCanonical(const std::string& path) const override;

    using EntryMap = std::unordered_map<std::string, Entry>;

private:
    // An archive handle reads one entry at a time, so each concurrent reader takes its own from
    // the pool; handles share the one mapping and are only made when all are busy.
    ZipArchiveHandle* acquireHandle() const;
    void releaseHandle(ZipArchiveHandle* handle) const;
    bool readEntry(ZipArchiveHandle* handle, const Entry& entry, uint8_t* destination) const;
    // The entry table from the central directory; `open` false when it cannot be read whole.
    void readDirectory(ZipArchiveHandle* handle);
    // False, after the one line that names the pack and the reason, once the file is found shorter
    // than its mapping or a read of the mapping faulted.
    bool intact() const;
    void drop(const std::string& reason) const;

    EntryMap entries;
    FileSystemIterator endIterator;
    std::filesystem::path archivePath;
    MappedFile mapping;
    std::string baseDirectory;
    bool open = false;
    std::string openProblem;
    mutable std::atomic<bool> droppedFlag{false};
    mutable std::mutex handlesMutex;
    mutable std::vector<ZipArchiveHandle*> idleHandles;
};

} // namespace Tessera
