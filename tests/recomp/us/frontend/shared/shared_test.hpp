#pragma once
// Fixture for the front-end library's shared screen helpers (section 22): the front-end kernel's
// sprites and tasks as `SpriteTest` leaves them, and the library's routines callable. Their
// addresses live in a namespace of their own, `sh::fn` and `sh::ram` here.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "../frontend_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace sh = us::frontend::shared;

class SharedTest : public SpriteTest {
protected:
    SharedTest() { us::install_routines(us::section_routines(22)); }

    static constexpr uint32_t layer(uint32_t n) { return us::ram::sprite_pool.address_of(n); }
    // A sprite record of the pool with a motion record whose parameter's low byte is `index`.
    uint32_t indexed_sprite(uint32_t slot, uint8_t index, uint32_t motion) {
        const uint32_t s = us::ram::sprite_pool.address_of(slot);
        put_u32(s + 0x38, motion);
        put_u16(motion + 0x20, static_cast<uint16_t>(0x5A00 | index));
        return s;
    }
    // A menu grid of `n` items in a column: up and down go to the neighbours, staying put at the
    // ends; every item enabled.
    void menu_column(uint32_t grid, uint8_t n) {
        for (uint8_t i = 0; i < n; i++) {
            const uint32_t e = grid + 5u * i;
            put_u8(e, 1);
            put_u8(e + 1, static_cast<uint8_t>(i == 0 ? 0 : i - 1));
            put_u8(e + 2, static_cast<uint8_t>(i == n - 1 ? n - 1 : i + 1));
            put_u8(e + 3, i);
            put_u8(e + 4, i);
        }
    }
    // A screen's input handlers in the order of the menu input codes (A, B, up, down, left,
    // right, none).
    void input_handlers(uint32_t table, std::initializer_list<us::routine_id> handlers) {
        uint32_t at = table;
        for (const us::routine_id& h : handlers) {
            put_u32(at, h.addr.vram);
            at += 4;
        }
    }
};

// A screen's neighbours noted in one list as "name@frame", or "name A0@frame" with a0 in hex,
// and an entry effect that lasts as long as asked and then resumes at the step it was given.
struct ScreenEvents {
    int frame = 0;
    std::vector<std::string> list;

    void note(support::RoutineStub& stub, std::string name, bool with_arg) {
        stub.does([this, name, with_arg](uint8_t*, recomp_context* c) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %X@%d", name.c_str(), static_cast<uint32_t>(c->r4), frame);
            list.push_back(with_arg ? std::string(text) : name + "@" + std::to_string(frame));
        });
    }
    void entry_effect(support::RoutineStub& stub) {
        stub.does([this](uint8_t* rdram, recomp_context* c) {
            list.push_back("entry@" + std::to_string(frame));
            recomp::call<void>(rdram, c, us::frontend::fn::wait_frames_then, static_cast<uint32_t>(c->r4),
                               static_cast<int16_t>(c->r5));
        });
    }
};

} // namespace us_test
