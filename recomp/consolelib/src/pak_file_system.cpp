/*
 * Carries out the console's pak file calls on a pak image reached through game hooks, one 32-byte
 * block at a time. A file call makes a pak_access for the handle's channel, then open() matches
 * the pak against the handle and loads the table and directory into a fresh file_system. The call
 * answers from that copy, or changes it and writes the changed parts back. Between calls only the
 * guest's handle keeps state (queue, channel, status and identity), so osPfsInitPak has to run
 * first.
 */
#include "consolelib/pak_file_system.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "librecomp/calling_convention.hpp"
#include "librecomp/error.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"

namespace consolelib {
namespace {

using namespace pfs;
using recomp::GameHook;

// On the image: 32-byte blocks, eight to a page. Page 0 holds the identity block and its
// copies, pages 1 and 2 the page-use table and its copy, pages 3 and 4 the directory, and the
// notes take pages 5 to 127.
constexpr uint32_t block_bytes = 32;
constexpr uint32_t blocks_per_page = page_bytes / block_bytes;
constexpr uint32_t identity_block = 1;
// Blocks within page 0, tried in this order when the identity block has to be restored.
constexpr uint32_t identity_copies[] = {3, 4, 6};
constexpr uint32_t table_first_block = 1 * blocks_per_page;
constexpr uint32_t table_copy_first_block = 2 * blocks_per_page;
constexpr uint32_t directory_first_block = 3 * blocks_per_page;
// Note pages start at 5, so the marks 3 and 1 cannot be mistaken for a link to a following page.
constexpr uint16_t page_free = 0x0003;
constexpr uint16_t page_last = 0x0001;
// The identity block's first 14 halfwords sum to its word +28; that and +30 add to this.
constexpr uint16_t identity_total = 0xFFF2;

// A directory entry: game code, company code, first page (0 = free), extension and name.
constexpr uint32_t entry_game = 0x00;
constexpr uint32_t entry_company = 0x04;
constexpr uint32_t entry_start = 0x06;
// Bytes 8 to 11 of an entry have no name here; osPfsAllocateFile writes them as zero.
constexpr uint32_t entry_extension = 0x0C;
constexpr uint32_t entry_name = 0x10;
constexpr uint32_t extension_bytes = 4;
constexpr uint32_t name_bytes = 16;

using block = std::array<uint8_t, block_bytes>;

// Pak fields are big-endian whatever the host's order, so these helpers work byte by byte: 0x12,
// 0x34 reads as 0x1234.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(be16(p)) << 16 | be16(p + 2); }
void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void put_be32(uint8_t* p, uint32_t v) {
    put_be16(p, static_cast<uint16_t>(v >> 16));
    put_be16(p + 2, static_cast<uint16_t>(v));
}

// The sum wraps at 16 bits. If the halfwords add up to 0x1234, +28 must hold 0x1234 and +30 must
// hold 0xEDBE. A block of zeros fails, because its total is 0 and not 0xFFF2.
bool identity_good(const block& b) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 14; i++) {
        sum = static_cast<uint16_t>(sum + be16(b.data() + 2 * i));
    }
    return be16(b.data() + 28) == sum && static_cast<uint16_t>(sum + be16(b.data() + 30)) == identity_total;
}

// Checks the whole handle once, so that later loads and stores at its field offsets need no check
// of their own. Returns the handle so that callers can wrap the argument read.
uint32_t checked_handle(uint32_t handle, const char* routine) {
    if (handle == 0 || !recomp::rdram_range_ok(handle, handle_size)) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "%s: the pak handle at 0x%08X lies outside emulated memory\n", routine, handle);
    }
    return handle;
}

// One operation's access to the pak of a handle's channel: blocks pass through a 32-byte
// scratch area on the emulated stack, and an operation that wrote flushes once at its end.
class pak_access {
public:
    // The channel is read from the handle here, once, so it must already be stored there when the
    // object is made.
    pak_access(uint8_t* rdram, recomp_context* ctx, uint32_t handle, const char* routine)
        : rdram_(rdram), frame_(ctx, block_bytes), handle_(handle),
          port_(recomp::load_s32(rdram, handle + handle_channel)), routine_(routine) {}
    // Runs after the caller has set its result. The hook works on a separate register context, so
    // the flush cannot disturb that result, and its own status is dropped.
    ~pak_access() {
        if (wrote_) {
            hook(GameHook::pak_flush, 0, 0);
        }
    }
    // A copy would share the scratch frame and flush a second time.
    pak_access(const pak_access&) = delete;
    pak_access& operator=(const pak_access&) = delete;

    uint8_t* rdram() const { return rdram_; }
    uint32_t handle() const { return handle_; }
    const char* routine() const { return routine_; }

    int32_t present() { return hook(GameHook::pak_status, 0, 0); }
    // On failure out is left as it was, so callers must look at the result before using the block.
    int32_t read(uint32_t number, block& out) {
        const int32_t r = read_to(number, frame_.addr());
        if (r == ok) {
            recomp::copy_from_rdram(rdram_, out.data(), frame_.addr(), block_bytes, routine_);
        }
        return r;
    }
    int32_t write(uint32_t number, const block& in) {
        recomp::copy_to_rdram(rdram_, frame_.addr(), in.data(), block_bytes, routine_);
        return write_from(number, frame_.addr());
    }
    // These two move a block directly between the pak and a guest address, without the scratch
    // area. osPfsReadWriteFile uses them on the game's own buffer.
    int32_t read_to(uint32_t number, uint32_t addr) { return hook(GameHook::pak_read_block, number, addr); }
    int32_t write_from(uint32_t number, uint32_t addr) {
        // Set before the hook runs, so a failed write still leads to a flush of whatever blocks
        // went out earlier.
        wrote_ = true;
        return hook(GameHook::pak_write_block, number, addr);
    }
    template <size_t N>
    int32_t read_run(uint32_t first, std::array<uint8_t, N>& out) {
        // N has to be a multiple of 32, since only whole blocks are moved: a 256-byte page takes
        // eight reads. The first failure ends the run with out partly filled.
        for (uint32_t i = 0; i < N / block_bytes; i++) {
            block b;
            if (const int32_t r = read(first + i, b); r != ok) {
                return r;
            }
            std::copy(b.begin(), b.end(), out.begin() + i * block_bytes);
        }
        return ok;
    }
    template <size_t N>
    int32_t write_run(uint32_t first, const std::array<uint8_t, N>& in) {
        // Stops at the first failure; the blocks before it have already been written.
        for (uint32_t i = 0; i < N / block_bytes; i++) {
            block b;
            std::copy_n(in.begin() + i * block_bytes, block_bytes, b.begin());
            if (const int32_t r = write(first + i, b); r != ok) {
                return r;
            }
        }
        return ok;
    }

private:
    int32_t hook(GameHook h, uint32_t number, uint32_t addr) {
        recomp_context c{};
        // The hook finds the channel in r5, the block number in r6 and the guest address in r7,
        // and leaves its status in r2. The address is sign-extended, the form a 32-bit address has
        // in a 64-bit MIPS register.
        c.r5 = port_;
        c.r6 = number;
        c.r7 = static_cast<int32_t>(addr);
        // Set beforehand so that this is the answer when nothing handles the hook.
        c.r2 = no_pak; // no shell, no pak
        recomp::run_game_hook(h, rdram_, &c);
        return static_cast<int32_t>(c.r2);
    }

    uint8_t* rdram_;
    recomp::StackFrame frame_;
    uint32_t handle_;
    int32_t port_;
    const char* routine_;
    bool wrote_ = false;
};

// The page-use table, the directory and the note each used page belongs to.
struct file_system {
    // One halfword for each page, with page p at byte 2 * p. The value is the next page of the
    // note or one of the two marks.
    std::array<uint8_t, page_bytes> table{};
    std::array<uint8_t, 2 * page_bytes> directory{};
    // Filled by follow_chains, in chain order, and complete only after load has returned ok.
    std::array<std::vector<uint8_t>, note_count> pages;

    uint16_t page(uint32_t p) const { return be16(table.data() + 2 * p); }
    void set_page(uint32_t p, uint16_t v) { put_be16(table.data() + 2 * p, v); }
    uint8_t* entry(uint32_t n) { return directory.data() + n * note_state_size; }
    // A start page of zero marks a free entry, which is why clearing an entry deletes its note.
    bool used(uint32_t n) const { return be16(directory.data() + n * note_state_size + entry_start) != 0; }

    // The low byte of the sum of the note pages' entries, in byte 1 of the table.
    uint8_t checksum() const {
        // Starting at byte 10 leaves out the system pages' entries, and with them byte 1 itself,
        // so storing the checksum does not change it. With all 123 note pages free the sum is 369,
        // or 0x171, and the checksum is 0x71.
        uint32_t sum = 0;
        for (uint32_t i = 2 * first_note_page; i < page_bytes; i++) {
            sum += table[i];
        }
        return static_cast<uint8_t>(sum);
    }
    uint32_t free_pages() const {
        uint32_t n = 0;
        for (uint32_t p = first_note_page; p < page_count; p++) {
            n += page(p) == page_free;
        }
        return n;
    }
    uint32_t used_notes() const {
        uint32_t n = 0;
        for (uint32_t i = 0; i < note_count; i++) {
            n += used(i);
        }
        return n;
    }

    // Every used note's pages: a chain of note pages, none free, none shared, ending in the
    // last-page mark.
    bool follow_chains() {
        // Shared by all notes, so it catches a page claimed by two of them as well as a chain that
        // loops: 5, 6, 5 fails at the second 5.
        std::array<bool, page_count> owned{};
        for (uint32_t n = 0; n < note_count; n++) {
            pages[n].clear();
            if (!used(n)) {
                continue;
            }
            uint32_t p = be16(entry(n) + entry_start);
            while (true) {
                // The range tests come first because p then indexes owned and the table. They also
                // reject a start page or link that points into the system area.
                if (p < first_note_page || p >= page_count || owned[p] || pages[n].size() >= page_count) {
                    return false;
                }
                owned[p] = true;
                pages[n].push_back(static_cast<uint8_t>(p));
                const uint16_t next = page(p);
                if (next == page_last) {
                    break;
                }
                if (next == page_free) {
                    return false;
                }
                p = next;
            }
        }
        return true;
    }

    int32_t load(pak_access& pak) {
        std::array<uint8_t, page_bytes> copy{};
        if (const int32_t r = pak.read_run(table_first_block, table); r != ok) {
            return r;
        }
        if (const int32_t r = pak.read_run(table_copy_first_block, copy); r != ok) {
            return r;
        }
        // The two tables must match byte for byte, so a store that stopped between them shows up
        // here. The directory is read only once the table has passed.
        if (copy != table || table[1] != checksum()) {
            return inconsistent;
        }
        if (const int32_t r = pak.read_run(directory_first_block, directory); r != ok) {
            return r;
        }
        // The chains need both the table and the directory, so they are followed last.
        return follow_chains() ? ok : inconsistent;
    }

    int32_t store_table(pak_access& pak) {
        // Call this after the last set_page, because the checksum is taken here. The main table
        // goes out first and its copy second.
        table[0] = 0;
        table[1] = checksum();
        if (const int32_t r = pak.write_run(table_first_block, table); r != ok) {
            return r;
        }
        return pak.write_run(table_copy_first_block, table);
    }
    int32_t store_entry(pak_access& pak, uint32_t n) {
        block b;
        std::copy_n(entry(n), note_state_size, b.begin());
        // Relies on an entry being exactly one block long: entry 2 is block 24 + 2 = 26. Other
        // entries are not rewritten.
        return pak.write(directory_first_block + n, b);
    }
};

block handle_identity_of(const pak_access& pak) {
    block b;
    recomp::copy_from_rdram(pak.rdram(), b.data(), pak.handle() + handle_identity, block_bytes, pak.routine());
    return b;
}

// Records which pak the handle belongs to; open() compares the pak's identity block with these
// bytes on later calls.
void adopt_identity(const pak_access& pak, const block& identity) {
    recomp::copy_to_rdram(pak.rdram(), pak.handle() + handle_identity, identity.data(), block_bytes, pak.routine());
}

uint32_t status_of(const pak_access& pak) { return recomp::load_u32(pak.rdram(), pak.handle() + handle_status); }
void set_status(const pak_access& pak, uint32_t v) { recomp::store_u32(pak.rdram(), pak.handle() + handle_status, v); }

// What every file operation checks first: an opened handle, the pak it was opened on, and a
// consistent page-use table and directory.
int32_t open(pak_access& pak, file_system& fs) {
    const uint32_t status = status_of(pak);
    // Tested before the initialised bit, because osPfsInitPak sets the damaged bit alone. The
    // other order would answer invalid for a damaged pak.
    if ((status & status_identity_damaged) != 0) {
        return id_damaged;
    }
    if ((status & status_initialised) == 0) {
        return invalid;
    }
    if (const int32_t r = pak.present(); r != ok) {
        return r;
    }
    block identity;
    if (const int32_t r = pak.read(identity_block, identity); r != ok) {
        return r;
    }
    // All 32 bytes must match. After a change of pak, file calls get new_pak until the handle
    // takes on the new identity.
    if (identity != handle_identity_of(pak)) {
        return new_pak;
    }
    return fs.load(pak);
}

// The note naming arguments as the game passes them: company, game code, name and extension.
struct note_name {
    uint16_t company;
    uint32_t game;
    std::array<uint8_t, name_bytes> name;
    std::array<uint8_t, extension_bytes> extension;

    // Copies the name and extension out of guest memory, so the comparisons below work on host
    // bytes.
    note_name(const uint8_t* rdram, uint16_t c, uint32_t g, uint32_t name_addr, uint32_t extension_addr,
              const char* routine)
        : company(c), game(g) {
        recomp::copy_from_rdram(rdram, name.data(), name_addr, name_bytes, routine);
        recomp::copy_from_rdram(rdram, extension.data(), extension_addr, extension_bytes, routine);
    }

    // Compares all 16 name bytes and all 4 extension bytes; a zero does not end the comparison, so
    // padding counts too. The used test keeps a cleared entry from matching a request made of
    // zeros.
    bool names(file_system& fs, uint32_t n) const {
        const uint8_t* e = fs.entry(n);
        return fs.used(n) && be16(e + entry_company) == company && be32(e + entry_game) == game &&
               std::equal(name.begin(), name.end(), e + entry_name) &&
               std::equal(extension.begin(), extension.end(), e + entry_extension);
    }
    // Gives the lowest matching entry number, or nothing.
    std::optional<uint32_t> find(file_system& fs) const {
        for (uint32_t n = 0; n < note_count; n++) {
            if (names(fs, n)) {
                return n;
            }
        }
        return std::nullopt;
    }
};

void put_word(uint8_t* rdram, uint32_t addr, uint32_t v, const char* routine) {
    // Most significant byte first: 0x12345678 is written as 12 34 56 78.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    recomp::copy_to_rdram(rdram, addr, bytes, sizeof bytes, routine);
}

} // namespace

void osPfsInitPak(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t queue = recomp::arg_u32(ctx, 0);
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 1), "osPfsInitPak");
    const int32_t channel = recomp::arg_s32(ctx, 2);
    // These fields go in before pak_access is made, since it reads the channel from the handle. A
    // status of zero means that a failure in the steps below leaves the handle unopened.
    recomp::store_u32(rdram, handle + handle_queue, queue);
    recomp::store_u32(rdram, handle + handle_channel, static_cast<uint32_t>(channel));
    recomp::store_u32(rdram, handle + handle_status, 0);
    pak_access pak(rdram, ctx, handle, "osPfsInitPak");
    int32_t r = pak.present();
    block identity;
    if (r == ok) {
        r = pak.read(identity_block, identity);
    }
    if (r == ok) {
        if (!identity_good(identity)) {
            // The identity is not taken over here, and with the initialised bit clear, file calls
            // answer id_damaged until the handle passes pfs_check_identity_at.
            set_status(pak, status_identity_damaged);
            r = id_damaged;
        } else {
            // The handle is marked open before the table is checked. An inconsistent table is
            // reported but leaves the handle initialised, and open() loads and checks the table
            // again each time.
            adopt_identity(pak, identity);
            set_status(pak, status_initialised);
            file_system fs;
            r = fs.load(pak);
        }
    }
    recomp::ret_s32(ctx, r);
}

// Restores the identity block from the first copy that passes identity_good. Only the pak is
// changed; the handle's identity and status are left to the caller.
void pfs_repair_identity(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 0), "pfs_repair_identity");
    pak_access pak(rdram, ctx, handle, "pfs_repair_identity");
    std::optional<block> good;
    for (uint32_t copy : identity_copies) {
        block b;
        if (const int32_t r = pak.read(copy, b); r != ok) {
            recomp::ret_s32(ctx, r);
            return;
        }
        if (identity_good(b)) {
            good = b;
            break;
        }
    }
    // With no good copy to work from, nothing is written.
    if (!good) {
        recomp::ret_s32(ctx, id_damaged);
        return;
    }
    // The main block is written first, then only those copies that fail the check. Once r is not
    // ok, the remaining reads and writes are skipped.
    int32_t r = pak.write(identity_block, *good);
    for (uint32_t copy : identity_copies) {
        block b;
        if (r == ok) {
            r = pak.read(copy, b);
        }
        // b holds data only after a successful read, so r has to be tested first.
        if (r == ok && !identity_good(b)) {
            r = pak.write(copy, *good);
        }
    }
    recomp::ret_s32(ctx, r);
}

// Checks the pak's identity and, if it is damaged, calls the guest function at address repair with
// the handle. On success the handle is left initialised with the identity just read.
void pfs_check_identity_at(uint8_t* rdram, recomp_context* ctx, uint32_t repair) {
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 0), "pfs_check_identity");
    int32_t r = ok;
    block identity;
    {
        // The inner scope ends this access, and its frame on the emulated stack, before the guest
        // call below.
        pak_access pak(rdram, ctx, handle, "pfs_check_identity");
        // A handle marked damaged is accepted, since mending it is the point of the call; one with
        // neither bit set was never opened.
        if ((status_of(pak) & (status_initialised | status_identity_damaged)) == 0) {
            recomp::ret_s32(ctx, invalid);
            return;
        }
        r = pak.present();
        if (r == ok) {
            r = pak.read(identity_block, identity);
        }
    }
    if (r == ok && !identity_good(identity)) {
        r = recomp::call<int32_t>(rdram, ctx, recomp::fn_addr{repair}, handle);
        if (r == ok) {
            // Read again because the local block still holds the damaged bytes from before the
            // repair.
            pak_access pak(rdram, ctx, handle, "pfs_check_identity");
            r = pak.read(identity_block, identity);
            if (r == ok && !identity_good(identity)) {
                r = id_damaged;
            }
        }
    }
    if (r == ok) {
        pak_access pak(rdram, ctx, handle, "pfs_check_identity");
        // The old identity is not compared, so a different pak is accepted here and open() stops
        // answering new_pak for it.
        adopt_identity(pak, identity);
        // Changes just these two bits and keeps the rest of the status word.
        set_status(pak, (status_of(pak) | status_initialised) & ~status_identity_damaged);
    }
    recomp::ret_s32(ctx, r);
}

void osPfsNumFiles(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 0), "osPfsNumFiles");
    const uint32_t max_word = recomp::arg_u32(ctx, 1);
    const uint32_t used_word = recomp::arg_u32(ctx, 2);
    pak_access pak(rdram, ctx, handle, "osPfsNumFiles");
    file_system fs;
    const int32_t r = open(pak, fs);
    // Both words stay untouched on failure.
    if (r == ok) {
        put_word(rdram, max_word, note_count, "osPfsNumFiles");
        put_word(rdram, used_word, fs.used_notes(), "osPfsNumFiles");
    }
    recomp::ret_s32(ctx, r);
}

void osPfsFileState(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 0), "osPfsFileState");
    const int32_t number = recomp::arg_s32(ctx, 1);
    const uint32_t state = recomp::arg_u32(ctx, 2);
    // Tested while still signed, before the number is cast and used as an index.
    if (number < 0 || number >= static_cast<int32_t>(note_count)) {
        recomp::ret_s32(ctx, invalid);
        return;
    }
    pak_access pak(rdram, ctx, handle, "osPfsFileState");
    file_system fs;
    int32_t r = open(pak, fs);
    const uint32_t n = static_cast<uint32_t>(number);
    if (r == ok && !fs.used(n)) {
        r = not_found;
    }
    if (r == ok) {
        // Size, game code, company code, extension, name: the note descriptor's layout after the
        // size word.
        std::array<uint8_t, note_state_size> out{};
        const uint8_t* e = fs.entry(n);
        // Sizes are counted in whole pages, so a note allocated with 300 bytes reports 512.
        put_be32(out.data(), static_cast<uint32_t>(fs.pages[n].size()) * page_bytes);
        put_be32(out.data() + 0x04, be32(e + entry_game));
        put_be16(out.data() + 0x08, be16(e + entry_company));
        // The extension fills 0x0A to 0x0D and the name 0x0E to 0x1D; the bytes after that stay
        // zero.
        std::copy_n(e + entry_extension, extension_bytes, out.begin() + 0x0A);
        std::copy_n(e + entry_name, name_bytes, out.begin() + 0x0E);
        recomp::copy_to_rdram(rdram, state, out.data(), out.size(), "osPfsFileState");
    }
    recomp::ret_s32(ctx, r);
}

void osPfsFreeBlocks(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t handle = checked_handle(recomp::arg_u32(ctx, 0), "osPfsFreeBlocks");
    const uint32_t bytes_word = recomp::arg_u32(ctx, 1);
    pak_access pak(rdram, ctx, handle, "osPfsFreeBlocks");
    file_system fs;
    const int32_t r = open(pak, fs);
    if (r == ok) {
        // Counts whole pages: 123 free pages give 123 * 256 = 31488 bytes.
        put_word(rdram, bytes_word, fs.free_pages() * page_bytes, "osPfsFreeBlocks");
    }
    recomp::ret_s32(ctx, r);
}

void osPfsFindFile(uint8_t* rdram, recomp_context* ctx) {
    const auto [handle_word, company, game, name, extension, number_word] =
        recomp::read_args<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const uint32_t handle = checked_handle(handle_word, "osPfsFindFile");
    const note_name wanted(rdram, company, game, name, extension, "osPfsFindFile");
    pak_access pak(rdram, ctx, handle, "osPfsFindFile");
    file_system fs;
    int32_t r = open(pak, fs);
    if (r == ok) {
        const std::optional<uint32_t> n = wanted.find(fs);
        if (n) {
            put_word(rdram, number_word, *n, "osPfsFindFile");
        } else {
            // The number word is written only when a note matches.
            r = not_found;
        }
    }
    recomp::ret_s32(ctx, r);
}

void osPfsAllocateFile(uint8_t* rdram, recomp_context* ctx) {
    const auto [handle_word, company, game, name, extension, size, number_word] =
        recomp::read_args<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t, int32_t, uint32_t>(rdram, ctx);
    const uint32_t handle = checked_handle(handle_word, "osPfsAllocateFile");
    const note_name wanted(rdram, company, game, name, extension, "osPfsAllocateFile");
    // A note needs at least one page: its entry must hold a non-zero start page, and the chain
    // below must have a front.
    if (size <= 0) {
        recomp::ret_s32(ctx, invalid);
        return;
    }
    pak_access pak(rdram, ctx, handle, "osPfsAllocateFile");
    file_system fs;
    int32_t r = open(pak, fs);
    if (r != ok) {
        recomp::ret_s32(ctx, r);
        return;
    }
    if (wanted.find(fs)) {
        recomp::ret_s32(ctx, exists);
        return;
    }
    uint32_t n = 0;
    // Picks the lowest free entry; reaching note_count means there is none.
    while (n < note_count && fs.used(n)) {
        n++;
    }
    if (n == note_count) {
        recomp::ret_s32(ctx, directory_full);
        return;
    }
    // Rounds up to whole pages: 256 bytes need one page and 257 need two. The unsigned sum cannot
    // overflow for any positive size.
    const uint32_t needed = (static_cast<uint32_t>(size) + page_bytes - 1) / page_bytes;
    // Checked before anything is changed, so the search below is certain to find enough pages.
    if (needed > fs.free_pages()) {
        recomp::ret_s32(ctx, no_room);
        return;
    }
    // The lowest free pages, chained in order.
    std::vector<uint32_t> chain;
    for (uint32_t p = first_note_page; p < page_count && chain.size() < needed; p++) {
        if (fs.page(p) == page_free) {
            chain.push_back(p);
        }
    }
    for (size_t i = 0; i < chain.size(); i++) {
        // Pages 5, 6 and 9 become 5 to 6, 6 to 9, and 9 with the last-page mark.
        fs.set_page(chain[i], i + 1 < chain.size() ? static_cast<uint16_t>(chain[i + 1]) : page_last);
    }
    uint8_t* e = fs.entry(n);
    std::fill_n(e, note_state_size, 0);
    put_be32(e + entry_game, wanted.game);
    put_be16(e + entry_company, wanted.company);
    put_be16(e + entry_start, static_cast<uint16_t>(chain.front()));
    std::copy(wanted.extension.begin(), wanted.extension.end(), e + entry_extension);
    std::copy(wanted.name.begin(), wanted.name.end(), e + entry_name);
    // The table before the entry: a note is never listed on pages the table calls free.
    r = fs.store_table(pak);
    if (r == ok) {
        r = fs.store_entry(pak, n);
    }
    if (r == ok) {
        // The number is reported only after both the table and the entry have been written.
        put_word(rdram, number_word, n, "osPfsAllocateFile");
    }
    recomp::ret_s32(ctx, r);
}

void osPfsDeleteFile(uint8_t* rdram, recomp_context* ctx) {
    const auto [handle_word, company, game, name, extension] =
        recomp::read_args<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    const uint32_t handle = checked_handle(handle_word, "osPfsDeleteFile");
    const note_name wanted(rdram, company, game, name, extension, "osPfsDeleteFile");
    pak_access pak(rdram, ctx, handle, "osPfsDeleteFile");
    file_system fs;
    int32_t r = open(pak, fs);
    // The search runs only on a loaded directory; after a failed open() its contents may be
    // partial.
    const std::optional<uint32_t> n = r == ok ? wanted.find(fs) : std::nullopt;
    if (r == ok && !n) {
        r = not_found;
    }
    if (r == ok) {
        // The entry before the table: pages are never free while a note still lists them.
        std::fill_n(fs.entry(*n), note_state_size, 0);
        r = fs.store_entry(pak, *n);
        // The page list was built by load, so it survives clearing the entry. These changes stay
        // in memory unless the entry was written and the table is stored below.
        for (uint8_t p : fs.pages[*n]) {
            fs.set_page(p, page_free);
        }
        if (r == ok) {
            r = fs.store_table(pak);
        }
    }
    recomp::ret_s32(ctx, r);
}

void osPfsReadWriteFile(uint8_t* rdram, recomp_context* ctx) {
    const auto [handle_word, number, flag, offset, size, buffer] =
        recomp::read_args<uint32_t, int32_t, uint8_t, int32_t, int32_t, uint32_t>(rdram, ctx);
    const uint32_t handle = checked_handle(handle_word, "osPfsReadWriteFile");
    constexpr int32_t read_flag = 0;
    constexpr int32_t write_flag = 1;
    // Transfers work in whole blocks, so offset and size must both be multiples of 32. A size of
    // zero is allowed and moves nothing.
    if (number < 0 || number >= static_cast<int32_t>(note_count) || (flag != read_flag && flag != write_flag) ||
        offset < 0 || size < 0 || offset % block_bytes != 0 || size % block_bytes != 0) {
        recomp::ret_s32(ctx, invalid);
        return;
    }
    // The whole buffer is checked once, here, because the loop below hands its addresses straight
    // to the hook.
    if (size != 0 && !recomp::rdram_range_ok(buffer, static_cast<uint32_t>(size))) [[unlikely]] {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "osPfsReadWriteFile: the buffer at 0x%08X (%d bytes) lies outside emulated memory\n",
                                 buffer, size);
    }
    pak_access pak(rdram, ctx, handle, "osPfsReadWriteFile");
    file_system fs;
    int32_t r = open(pak, fs);
    const uint32_t n = static_cast<uint32_t>(number);
    if (r == ok && !fs.used(n)) {
        r = not_found;
    }
    // Added in 64 bits so the sum cannot wrap. The transfer must fit the pages the note already
    // has; writing does not extend it.
    if (r == ok && static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > fs.pages[n].size() * page_bytes) {
        r = invalid;
    }
    const uint32_t first = static_cast<uint32_t>(offset) / block_bytes;
    const uint32_t count = static_cast<uint32_t>(size) / block_bytes;
    for (uint32_t i = 0; r == ok && i < count; i++) {
        const uint32_t b = first + i;
        // Turns a block of the note into a block of the pak. With pages 5 and 9, offset 288 is
        // block 9 of the note: the second page, block 1, so pak block 9 * 8 + 1 = 73.
        const uint32_t number_on_pak = fs.pages[n][b / blocks_per_page] * blocks_per_page + b % blocks_per_page;
        const uint32_t at = buffer + i * block_bytes;
        // The first failing block ends the loop, and blocks already moved stay moved.
        r = flag == write_flag ? pak.write_from(number_on_pak, at) : pak.read_to(number_on_pak, at);
    }
    recomp::ret_s32(ctx, r);
}

// Reads no arguments and runs no hook, so the answer is the same for every handle.
void probe_other_accessory(uint8_t*, recomp_context* ctx) {
    // Only controller paks and rumble paks exist as images here: this accessory is never in.
    recomp::ret_s32(ctx, no_pak);
}

} // namespace consolelib
