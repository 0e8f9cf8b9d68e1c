#pragma once
// The console library's controller-pak file system as translated routines, on the shell's pak
// images through the game hooks (status probe, 32-byte block reads and writes, flush). All state
// lives on the image, so notes survive a restart and two online peers with equal images get
// equal answers; the 104-byte handle keeps only what ties it to the pak it was opened on.
#include <cstdint>

#include "librecomp/context.hpp"

namespace consolelib {

namespace pfs {

// Handle fields the game and the motor code share; the rest of the 104 bytes is this file
// system's own.
constexpr uint32_t handle_size = 104;
constexpr uint32_t handle_status = 0x00;
constexpr uint32_t handle_queue = 0x04;
constexpr uint32_t handle_channel = 0x08;
constexpr uint32_t handle_identity = 0x0C; // the identity block the handle was opened with
constexpr uint32_t status_initialised = 0x1;
constexpr uint32_t status_identity_damaged = 0x4;

constexpr uint32_t note_count = 16;
constexpr uint32_t page_bytes = 256;
constexpr uint32_t first_note_page = 5;
constexpr uint32_t page_count = 128;
constexpr uint32_t note_state_size = 32;

// Results. 1-5, 10 and 11 are the codes the game tests; the last four are this file system's.
enum result : int32_t {
    ok = 0,
    no_pak = 1,
    new_pak = 2,
    inconsistent = 3,
    invalid = 5,
    id_damaged = 10,
    no_room = 7,
    directory_full = 8,
    exists = 9,
    not_found = 12,
};

} // namespace pfs

// a0 queue, a1 handle, a2 channel: opens the pak's file system on the handle.
void osPfsInitPak(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 address of the maximum-count word, a2 address of the used-count word.
void osPfsNumFiles(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 file number, a2 address of a 32-byte note state.
void osPfsFileState(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 address of the free-bytes word.
void osPfsFreeBlocks(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 company code, a2 game code, a3 game name, sp+16 extension, sp+20 file-number word.
void osPfsFindFile(uint8_t* rdram, recomp_context* ctx);
// As the search, then sp+20 size in bytes and sp+24 the file-number word.
void osPfsAllocateFile(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 company code, a2 game code, a3 game name, sp+16 extension.
void osPfsDeleteFile(uint8_t* rdram, recomp_context* ctx);
// a0 handle, a1 file number, a2 0 read / 1 write, a3 offset, sp+16 size, sp+20 buffer.
void osPfsReadWriteFile(uint8_t* rdram, recomp_context* ctx);
// a0 handle: re-reads the identity of a handle that is initialised or marked damaged, repairing
// it through the routine at `repair` (a0 handle) when the first copy is bad.
template <uint32_t repair>
void pfs_check_identity(uint8_t* rdram, recomp_context* ctx);
// a0 handle: writes the first good copy of the identity block over the bad ones; 0, or 10 when
// no copy is good.
void pfs_repair_identity(uint8_t* rdram, recomp_context* ctx);
// a0 queue, a1 handle, a2 channel: the probe for the one accessory this system never has.
void probe_other_accessory(uint8_t* rdram, recomp_context* ctx);

void pfs_check_identity_at(uint8_t* rdram, recomp_context* ctx, uint32_t repair);

template <uint32_t repair>
void pfs_check_identity(uint8_t* rdram, recomp_context* ctx) {
    pfs_check_identity_at(rdram, ctx, repair);
}

} // namespace consolelib
