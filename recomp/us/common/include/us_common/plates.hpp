#pragma once
// Name plates: the requests a round of plate loading collects, one record per name bank.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// Up to 22 pieces of one name bank, each with its destination; bank 255 marks a free record.
struct plate_request : record_view<plate_request> {
    static constexpr uint32_t size = 112;
    static constexpr uint32_t pieces = 22;
    static constexpr uint8_t free_bank = 255;
    static constexpr uint8_t no_piece = 255;
    using record_view::record_view;

    mem_ref<uint8_t> bank() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> count() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> piece(uint32_t j) const { return element<uint8_t, 0x02, pieces>(j); }
    mem_ref<uint32_t> destination(uint32_t j) const { return element<uint32_t, 0x18, pieces>(j); }
};
static_assert(plate_request::size == 0x18 + 4 * plate_request::pieces);

// A plate is a 768-byte image of 8-bit pixels.
constexpr uint32_t plate_bytes = 768;

} // namespace us

namespace us {

// A plate slot: who claimed it (single-player plates), its image entry and buffer, and the
// plate it holds (bank and piece 255 for none).
struct plate_entry : record_view<plate_entry> {
    static constexpr uint32_t size = 16;
    static constexpr uint8_t none = 255;
    using record_view::record_view;

    mem_ref<uint32_t> owner() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> image_entry() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> buffer() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint8_t> bank() const { return field<uint8_t, 0x0C>(); }
    mem_ref<uint8_t> piece() const { return field<uint8_t, 0x0D>(); }
};

} // namespace us

namespace us {

// A player panel: the wanted state, then a copy of the state last drawn.
struct player_panel_record : record_view<player_panel_record> {
    static constexpr uint32_t size = 48;
    enum class state { wanted, drawn };
    using record_view::record_view;

    mem_ref<uint8_t> kind(state s = state::wanted) const { return at<uint8_t>(0x00, 0x16, s); }
    mem_ref<uint16_t> flags(state s = state::wanted) const { return at<uint16_t>(0x02, 0x18, s); }
    mem_ref<int16_t> x(state s = state::wanted) const { return at<int16_t>(0x04, 0x1A, s); }
    mem_ref<int16_t> y(state s = state::wanted) const { return at<int16_t>(0x06, 0x1C, s); }
    mem_ref<uint32_t> player(state s = state::wanted) const { return at<uint32_t>(0x08, 0x20, s); }
    mem_ref<uint32_t> attributes(state s = state::wanted) const { return at<uint32_t>(0x0C, 0x24, s); }
    mem_ref<uint32_t> name(state s = state::wanted) const { return at<uint32_t>(0x10, 0x28, s); }
    mem_ref<uint8_t> item_a(state s = state::wanted) const { return at<uint8_t>(0x14, 0x2C, s); }
    mem_ref<uint8_t> item_b(state s = state::wanted) const { return at<uint8_t>(0x15, 0x2D, s); }

private:
    template <typename T>
    mem_ref<T> at(uint32_t wanted, uint32_t drawn, state s) const {
        return {rdram(), addr() + (s == state::wanted ? wanted : drawn)};
    }
};

} // namespace us

namespace us {

// A preset match: the two teams, their formation styles, which default squad member plays in
// each squad slot and the state bytes of every player; sixteen of them.
struct preset_match_record : record_view<preset_match_record> {
    static constexpr uint32_t size = 434;
    static constexpr uint32_t count = 16;
    static constexpr uint32_t slots = 22;
    static constexpr uint32_t state_bytes = 6;
    using record_view::record_view;

    mem_ref<uint8_t> team(uint32_t side) const { return element<uint8_t, 0x14, 2>(side); }
    mem_ref<uint8_t> formation_style(uint32_t side) const { return element<uint8_t, 0x1A, 2>(side); }
    mem_ref<uint8_t> player_number(uint32_t side, uint32_t slot) const {
        return element<uint8_t, 0x24, 2 * slots>(slots * side + slot);
    }
    mem_ref<uint8_t> state(uint32_t side, uint32_t slot, uint32_t k) const {
        return element<uint8_t, 0x50, 2 * slots * state_bytes>(slots * state_bytes * side + state_bytes * slot + k);
    }
};

namespace ram {
constexpr uint32_t preset_matches = 0x80281D40;
}

} // namespace us
