#pragma once
// The album panel's state in section 62's memory: the page, the slot cursor, the zoom and the
// four lists of collected entries, and which list and entry a page's slot shows.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

constexpr uint8_t album_empty_slot = 0xFF;
constexpr uint8_t album_slots_per_page = 6;
constexpr uint8_t album_last_page = 12;

enum class album_list { none, a, b, c, d };

// Pages 1 (list D), 2 (list A), 3..7 (list B) and 8..12 (list C); page 0 and any other show none.
struct album_page_view {
    album_list list;
    uint32_t first; // index of the page's first slot in its list
};

inline album_page_view album_page_of(uint8_t page) {
    if (page == 1) {
        return {album_list::d, 0};
    }
    if (page == 2) {
        return {album_list::a, 0};
    }
    if (page >= 3 && page <= 7) {
        return {album_list::b, album_slots_per_page * (page - 3u)};
    }
    if (page >= 8 && page <= album_last_page) {
        return {album_list::c, album_slots_per_page * (page - 8u)};
    }
    return {album_list::none, 0};
}

inline uint32_t album_slots_of(album_list list) {
    switch (list) {
    case album_list::a:
        return ram::album_list_a;
    case album_list::b:
        return ram::album_list_b;
    case album_list::c:
        return ram::album_list_c;
    case album_list::d:
        return ram::album_list_d;
    case album_list::none:
        break;
    }
    return 0;
}

// Slot i of a list (0xFF = empty).
inline uint8_t album_entry(const routine& r, album_list list, uint32_t i) {
    return r.span<uint8_t>(album_slots_of(list) + i, 1)[0];
}

} // namespace us::expansion
