#pragma once
// Fixture for the match HUD: the match state of `MatchState`, with the 2D routines the HUD hands
// its images and palettes to recorded per sprite (the image id and the {bank, code} last given
// to each sprite number), so a test reads what each display shows.
#include <cstdint>
#include <map>
#include <utility>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/sprites.hpp"

namespace us_test {

class HudTest : public MatchTest {
protected:
    static constexpr uint32_t sprite_addr(uint32_t n) { return us::ram::sprite_pool.address_of(n); }
    static uint32_t sprite_number(uint32_t addr) { return (addr - us::ram::sprite_pool.addr) / us::sprite_record::size; }

    us::sprite_record sprite(uint32_t n) const { return {rdram, sprite_addr(n), "test"}; }
    bool visible(uint32_t n) const { return sprite(n).draw_state() == 1; }
    // The image last set on sprite n (-1 for none).
    int image(uint32_t n) const {
        const auto it = images.find(n);
        return it == images.end() ? -1 : it->second;
    }
    std::pair<int, int> palette(uint32_t n) const {
        const auto it = palettes.find(n);
        return it == palettes.end() ? std::pair{-1, -1} : it->second;
    }
    std::tuple<int, int, int> tint(uint32_t n) const {
        const us::sprite_record s = sprite(n);
        return {s.red(), s.green(), s.blue()};
    }
    std::pair<int, int> at(uint32_t n) const { return {sprite(n).x(), sprite(n).y()}; }
    // Every sprite of the pool hidden, as after a reset, and the records cleared.
    void clear_records() {
        images.clear();
        palettes.clear();
    }

    std::map<uint32_t, int> images;
    std::map<uint32_t, std::pair<int, int>> palettes;
    support::RoutineStub set_image{fn::set_sprite_by_id, [this](uint8_t*, recomp_context* ctx) {
                                       images[sprite_number(static_cast<uint32_t>(ctx->r4))] =
                                           static_cast<uint16_t>(ctx->r5);
                                   }};
    support::RoutineStub set_palette{fn::point_sprite_palette_fixed, [this](uint8_t*, recomp_context* ctx) {
                                         palettes[sprite_number(static_cast<uint32_t>(ctx->r4))] = {
                                             static_cast<uint8_t>(ctx->r5), static_cast<uint8_t>(ctx->r6)};
                                     }};
    support::FatalThrowScope fatal;
};

} // namespace us_test
