#pragma once
// Records of the console OS that several areas fill.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// The console OS's I/O message record (OSIoMesg), as the game fills it for each transfer.
struct io_message : record_view<io_message> {
    static constexpr uint32_t size = 0x14;
    using record_view::record_view;

    mem_ref<uint8_t> priority() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint32_t> reply_queue() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> ram_address() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> device_address() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> size_bytes() const { return field<uint32_t, 0x10>(); }
};

// Console OS constants the game passes.
constexpr uint32_t os_read = 0;
constexpr uint32_t os_mesg_noblock = 0;
constexpr uint32_t os_mesg_block = 1;

} // namespace us
