// Controller paks and rumble paks by port: one console pak handle per port, the console
// library's file system behind thin wrappers, and a per-port mark of an unusable pak that makes
// the file wrappers answer at once without touching the pak.
#include "us_kernel/routines.hpp"

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

// Lets game code set up, query and use the paks in four controller ports, each entry point working
// through a routine object that supplies its arguments and takes its result. A port number is
// range-checked, then turned into the address of that port's handle, which the library calls work
// on. init_paks and init_pak write the unusable marks and the file wrappers read them, so an init
// has to run before the marks mean anything. A marked port is answered from a new controller
// query, and the mark stays until an init changes it. The rumble probes and pak_recheck_id ignore
// the marks.
constexpr uint32_t port_count = 4;
constexpr uint32_t status_size = 4;
constexpr uint32_t status_pak_byte = 2;
constexpr uint8_t pak_inserted = 0x01;
// Only this result marks a port unusable; other errors leave it open, so later file calls still
// reach the library and return its own code.
constexpr int32_t no_pak = 1;
constexpr int32_t new_pak = 2;

// The note descriptor's fields the library takes one by one.
constexpr uint32_t desc_game = 0x04;
constexpr uint32_t desc_company = 0x08;
constexpr uint32_t desc_extension = 0x0A;
constexpr uint32_t desc_name = 0x0E;
constexpr uint32_t desc_size = 0x1E;

// The range test runs on the signed value, because after the cast -1 would be 0xFFFFFFFF and index
// far outside the handles and marks. Code below relies on a result of 0 to 3.
uint32_t checked_port(const routine& r, int32_t port) {
    if (port < 0 || port >= static_cast<int32_t>(port_count)) [[unlikely]] {
        r.fatal("controller port %d does not exist\n", port);
    }
    return static_cast<uint32_t>(port);
}

uint32_t handle(uint32_t port) { return ram::pak_handles + ram::pak_handle_size * port; }

// The controller status array after a fresh query: the pak-inserted bit of each port.
uint8_t inserted_mask(const routine& r) {
    // The query has to come before the read, since it refills the array; otherwise the mask would
    // describe an earlier query.
    r.call(fn::query_controller_status, ram::query_controller_status_array);
    const auto status = r.span<uint8_t>(ram::query_controller_status_array, port_count * status_size);
    uint8_t mask = 0;
    for (uint32_t p = 0; p < port_count; p++) {
        // Port p's flag byte is at 4 * p + 2, so port 3 is read from byte 14. Paks in ports 0 and
        // 2 give the mask 0b0101.
        if ((status[status_size * p + status_pak_byte] & pak_inserted) != 0) {
            mask = static_cast<uint8_t>(mask | 1u << p);
        }
    }
    return mask;
}

// A marked port answers without the library.
bool refused(const routine& r, uint32_t port) {
    if (r.at(ram::pak_unusable, port) == 0) {
        return false;
    }
    // The result is set here, so a caller that gets true must return at once and leave it alone.
    // It is 1 or 2, never 0, so a refusal cannot look like success.
    r.ret(r.call<int32_t>(fn::pak_absent_result, port));
    return true;
}

int32_t init_port(const routine& r, uint32_t port) {
    return r.call<int32_t>(os::fn::osPfsInitPak, ram::si_queue, handle(port), port);
}

void init_paks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_paks);
    // One query serves all four ports; a pak plugged in during the loop is not noticed.
    const uint8_t inserted = inserted_mask(r);
    uint32_t failed = 0;
    for (uint32_t p = 0; p < port_count; p++) {
        if ((inserted >> p & 1) == 0) {
            // An empty port is marked but sets no bit in the returned mask, so a result of 0 does
            // not mean that every port has a pak.
            r.at(ram::pak_unusable, p) = 1;
            continue;
        }
        const int32_t result = init_port(r, p);
        // This also clears an old mark. With a pak in port 1 whose init answers 2, the port stays
        // unmarked, yet bit 1 is set and the routine returns 0b0010 if the others succeed.
        r.at(ram::pak_unusable, p) = result == no_pak ? 1 : 0;
        if (result != 0) {
            failed |= 1u << p;
        }
    }
    r.ret(failed);
}

// Unlike init_paks, this asks the library without looking at the inserted bit first, and returns
// its code rather than a mask of ports.
void init_pak(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pak);
    const uint32_t port = checked_port(r, r.arg<int32_t>());
    const int32_t result = init_port(r, port);
    r.at(ram::pak_unusable, port) = result == no_pak ? 1 : 0;
    r.ret(result);
}

void pak_absent_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_absent_result);
    const uint32_t port = checked_port(r, r.arg<int32_t>());
    // For a marked port, 2 tells the caller that a pak is present now, while 1 means the port is
    // still empty. The mark itself is not touched.
    r.ret((inserted_mask(r) >> port & 1) != 0 ? new_pak : no_pak);
}

void pak_recheck_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_recheck_id);
    const uint32_t port = checked_port(r, r.arg<int32_t>());
    r.ret(r.call<int32_t>(os::fn::pfs_check_identity, handle(port)));
}

// The company and game codes are held as values, but name and extension are addresses inside the
// caller's descriptor, which must therefore stay intact until the library call returns.
struct note_desc {
    uint16_t company;
    uint32_t game;
    uint32_t name;
    uint32_t extension;
};

note_desc read_desc(const routine& r, uint32_t desc) {
    // The check covers all 0x1E bytes, including the name from 0x0E to the end, because the
    // library later reads the two strings through bare addresses.
    r.require(desc, desc_size);
    return {load<uint16_t>(r.rdram(), desc + desc_company), load<uint32_t>(r.rdram(), desc + desc_game),
            desc + desc_name, desc + desc_extension};
}

void pak_create_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_create_file);
    const auto [port_arg, desc, size, number] = r.args<int32_t, uint32_t, int32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    // The mark is tested before the descriptor is read, so on a marked port a bad descriptor
    // address goes unnoticed.
    if (refused(r, port)) {
        return;
    }
    const note_desc d = read_desc(r, desc);
    // The library takes company before game, the reverse of their order in the descriptor. It
    // writes the new file's number through the last argument; the return value is only a status.
    r.ret(r.call<int32_t>(os::fn::osPfsAllocateFile, handle(port), d.company, d.game, d.name, d.extension, size,
                          number));
}

void pak_delete_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_delete_file);
    const auto [port_arg, desc] = r.args<int32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    if (refused(r, port)) {
        return;
    }
    const note_desc d = read_desc(r, desc);
    r.ret(r.call<int32_t>(os::fn::osPfsDeleteFile, handle(port), d.company, d.game, d.name, d.extension));
}

void pak_find_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_find_file);
    const auto [port_arg, desc, number] = r.args<int32_t, uint32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    if (refused(r, port)) {
        return;
    }
    const note_desc d = read_desc(r, desc);
    r.ret(r.call<int32_t>(os::fn::osPfsFindFile, handle(port), d.company, d.game, d.name, d.extension, number));
}

// The wrappers that hand their arguments on unchanged after the handle.
template <const routine_id& self, const routine_id& library>
void pass_two(uint8_t* rdram, recomp_context* ctx) {
    // The template arguments differ only in which routine is being served and which library call
    // it makes. The named functions below give each pair a plain function for the routine table.
    const routine r(rdram, ctx, self);
    const auto [port_arg, a1, a2] = r.args<int32_t, uint32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    if (refused(r, port)) {
        return;
    }
    r.ret(r.call<int32_t>(library, handle(port), a1, a2));
}

void pak_file_state(uint8_t* rdram, recomp_context* ctx) {
    pass_two<fn::pak_file_state, os::fn::osPfsFileState>(rdram, ctx);
}

void pak_num_files(uint8_t* rdram, recomp_context* ctx) {
    pass_two<fn::pak_num_files, os::fn::osPfsNumFiles>(rdram, ctx);
}

void pak_free_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_free_bytes);
    const auto [port_arg, bytes] = r.args<int32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    if (refused(r, port)) {
        return;
    }
    // The library stores the free space through the bytes address, so the count is not in the
    // return value.
    r.ret(r.call<int32_t>(os::fn::osPfsFreeBlocks, handle(port), bytes));
}

void pak_plug_mask(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_plug_mask);
    const uint32_t mask = r.arg<uint32_t>();
    r.require(mask, 1);
    // The hook reads its arguments from the registers, so mask had to be fetched before r4 is
    // overwritten. The signed casts keep 32-bit addresses sign-extended, as MIPS holds them in
    // 64-bit registers.
    ctx->r4 = static_cast<int32_t>(ram::si_queue);
    ctx->r5 = static_cast<int32_t>(mask);
    recomp::run_game_hook(recomp::GameHook::pak_plug_mask, rdram, ctx);
    // The caller gets 0 whatever the hook left behind; the plug bits themselves travel through the
    // mask address.
    r.ret(0);
}

template <const routine_id& self, uint32_t write>
void transfer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, self);
    const auto [port_arg, number, offset, size, buffer] = r.args<int32_t, int32_t, int32_t, int32_t, uint32_t>();
    const uint32_t port = checked_port(r, port_arg);
    if (refused(r, port)) {
        return;
    }
    // The direction flag goes between the file number and the offset, so the arguments are not
    // simply passed on in order: 0 reads into buffer, 1 writes from it.
    r.ret(r.call<int32_t>(os::fn::osPfsReadWriteFile, handle(port), number, write, offset, size, buffer));
}

void pak_read_file(uint8_t* rdram, recomp_context* ctx) { transfer<fn::pak_read_file, 0>(rdram, ctx); }
void pak_write_file(uint8_t* rdram, recomp_context* ctx) { transfer<fn::pak_write_file, 1>(rdram, ctx); }

// The motor probe of every port with a pak; the bits of the ports whose answer is (or is not) 0.
uint32_t probe_motors(const routine& r, bool want_ready) {
    const uint8_t inserted = inserted_mask(r);
    uint32_t mask = 0;
    for (uint32_t p = 0; p < port_count; p++) {
        // The inserted test comes first so that an empty port is never probed, and it appears in
        // neither mask. With paks in ports 0 and 1 and only port 0 answering 0, want_ready gives
        // 0b01 and its opposite 0b10.
        if ((inserted >> p & 1) != 0 &&
            (r.call<int32_t>(os::fn::osMotorInit, ram::si_queue, handle(p), p) == 0) == want_ready) {
            mask |= 1u << p;
        }
    }
    return mask;
}

void init_rumble_paks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_rumble_paks);
    r.ret(probe_motors(r, true));
}

void init_rumble_paks_failed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_rumble_paks_failed);
    r.ret(probe_motors(r, false));
}

} // namespace

routine_table pak_service_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_paks),
        US_ROUTINE(init_pak),
        US_ROUTINE(pak_absent_result),
        US_ROUTINE(pak_recheck_id),
        US_ROUTINE(pak_create_file),
        US_ROUTINE(pak_delete_file),
        US_ROUTINE(pak_find_file),
        US_ROUTINE(pak_file_state),
        US_ROUTINE(pak_num_files),
        US_ROUTINE(pak_free_bytes),
        US_ROUTINE(pak_plug_mask),
        US_ROUTINE(pak_read_file),
        US_ROUTINE(pak_write_file),
        US_ROUTINE(init_rumble_paks),
        US_ROUTINE(init_rumble_paks_failed),
    };
    return {main_segment, table};
}

} // namespace us::kernel
