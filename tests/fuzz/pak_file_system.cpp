// A controller pak image as the game's pak file system reads it: opened through the kernel's
// wrappers, every note's state, the search, each note read whole, then a note created, written and
// deleted. Damaged images must give result codes, never a fault. The image is served from memory,
// so the flushes the writes end with touch no file.
#include "fuzz_support.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "shell/pak_images.hpp"
#include "support/emulated_memory.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

namespace kfn = us::kernel::fn;

constexpr uint32_t desc = 0x80300000;
constexpr uint32_t words = 0x80300040;
constexpr uint32_t buffer = 0x80310000;
constexpr uint32_t note_limit = 0x7B00;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t* rdram = support::shared_rdram();
    static const bool installed = (us::install_main_segment(), vlm::install_pak_hooks(), true);
    (void)installed;
    vlm::PakImages paks(1, [] { return std::string(); });
    paks.serve_from_memory(0, std::span<const uint8_t>(data, size));
    vlm::serve_pak_hooks_from(&paks);

    recomp_context ctx{};
    ctx.r29 = recomp::sext64(0x80200000);
    recomp::fill_rdram(rdram, desc, 0, 0x20, "fuzz");
    recomp::store_u32(rdram, desc + 4, 0x4E534F45);
    recomp::store_u16(rdram, desc + 8, 0x3441);
    recomp::fill_rdram(rdram, us::kernel::ram::pak_handles, 0, us::kernel::ram::pak_handle_size, "fuzz");
    int32_t r = recomp::call<int32_t>(rdram, &ctx, kfn::init_pak, 0);
    if (r == 10) {
        r = recomp::call<int32_t>(rdram, &ctx, kfn::pak_recheck_id, 0, 0);
    }
    recomp::call<int32_t>(rdram, &ctx, kfn::pak_num_files, 0, words, words + 4);
    recomp::call<int32_t>(rdram, &ctx, kfn::pak_free_bytes, 0, words);
    for (uint32_t n = 0; n < 16; n++) {
        if (recomp::call<int32_t>(rdram, &ctx, kfn::pak_file_state, 0, n, buffer) == 0) {
            const uint32_t bytes = recomp::load_u32(rdram, buffer);
            if (bytes <= note_limit) {
                recomp::call<int32_t>(rdram, &ctx, kfn::pak_read_file, 0, n, 0, bytes, buffer);
            }
        }
    }
    recomp::call<int32_t>(rdram, &ctx, kfn::pak_find_file, 0, desc, words);
    if (recomp::call<int32_t>(rdram, &ctx, kfn::pak_create_file, 0, desc, 0x200, words) == 0) {
        recomp::call<int32_t>(rdram, &ctx, kfn::pak_write_file, 0, recomp::load_u32(rdram, words), 0, 0x200, buffer);
        recomp::call<int32_t>(rdram, &ctx, kfn::pak_delete_file, 0, desc);
    }
    vlm::serve_pak_hooks_from(nullptr);
    return 0;
}
