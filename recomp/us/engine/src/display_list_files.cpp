// Graphics files (a display list with its data) loaded from ROM and relocated on first use, then
// found again in the 3D engine's loaded-file cache.
#include "us_engine/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

constexpr int32_t free_key = -1;
constexpr int32_t cache_key_base = 10000;
constexpr int32_t first_rom_file = 463;
// The ROM's file table ends at file 741.
constexpr int32_t file_count = 279;
constexpr uint32_t relocate_as_display_list = 2;

void load_display_list_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_display_list_file);
    const int32_t n = r.arg<int32_t>();
    if (n < 0 || n >= file_count) {
        r.fatal("graphics file %d is not one of the %d\n", n, file_count);
    }
    const uint32_t entry_at = r.call(scene3d::fn::find_file_cache_entry, n + cache_key_base);
    // With every cache entry taken there is nowhere to keep the file.
    if (entry_at == 0) {
        r.fatal("no free file cache entry for graphics file %d\n", n);
    }
    const mem_span<uint32_t> entry = r.span<uint32_t>(entry_at, 2);
    if (static_cast<int32_t>(entry[0].get()) != free_key) {
        r.ret(entry[1].get());
        return;
    }
    const uint32_t size = r.span<uint32_t>(ram::display_list_file_sizes, file_count)[static_cast<uint32_t>(n)];
    const uint32_t buffer = r.call(scene3d::fn::alloc_bump_memory, size);
    r.call(kernel::fn::load_rom_file, n + first_rom_file, buffer);
    r.call(scene3d::fn::relocate_display_list, buffer, buffer, relocate_as_display_list, 0u);
    entry[0] = static_cast<uint32_t>(n + cache_key_base);
    entry[1] = buffer;
    r.ret(buffer);
}

} // namespace

routine_table display_list_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_display_list_file),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
