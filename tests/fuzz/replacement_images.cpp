// A texture pack's image as the loader hands it to the device: DDS (the first bytes "DDS ") or PNG.
// Whatever the bytes, the texture made and the copies recorded must be ones a GPU accepts.
#include "host_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::HostDevice device;
    tessera_test::RecordingCommandList list;
    std::unique_ptr<strata::RenderBuffer> upload;
    std::unique_ptr<Tessera::Texture> texture = Tessera::decodeReplacement(&device, &list, data, size, upload);
    if (texture != nullptr && (upload == nullptr || list.textureCopies.empty())) __builtin_trap();
    fuzz::check_texture_copies(list);
    return 0;
}
