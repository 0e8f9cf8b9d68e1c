#pragma once
// The word every sound request travels as: in the request queues and in a channel's `word`.
#include <cstdint>

#include "byte_io/bit_field.hpp"

namespace us {

struct sound_request {
    using id = vlm::BitField<0, 16>;              // the sound id as queued, the fade bit included
    using sound = vlm::BitField<0, 15>;           // the sound the request is about
    using fade_out = vlm::BitField<15, 1, bool>;  // fade that sound out
    using pan = vlm::BitField<16, 8>;             // 1..127, or 0 for none
    using scale = vlm::BitField<24, 8>;           // non-zero scales the sound
};

} // namespace us
