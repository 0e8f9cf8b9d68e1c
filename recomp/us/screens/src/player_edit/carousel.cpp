// The edit-team player screen's three panels (card, ability list, password), stacked one above
// the other and slid as a carousel: the panel a slide heads for, a frame of the slide and the
// seat of all three once a panel is in front.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s29 {
namespace {

constexpr int32_t panels = 3;

int32_t next_panel(int32_t front) { return (front + 1) % panels; }
int32_t previous_panel(int32_t front) { return (front + 2) % panels; }

int16_t panel_offset(const routine& r, uint32_t panel, uint32_t front) { return r.at(ram::carousel_table, 3 * panel + front).get(); }

// From the rest position a slide runs on to the neighbour on its side; a panel already moved off
// its rest position heads back, or on, by the side of the slide.
void carousel_step_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::carousel_step_target);
    const auto [pos, speed] = r.args<int16_t, int8_t>();
    const int32_t front = static_cast<int8_t>(ram::edit_panel(rdram).get());
    int32_t target = front;
    if (pos == 0) {
        target = speed > 0 ? next_panel(front) : previous_panel(front);
    } else if (pos > 0) {
        target = speed > 0 ? next_panel(front) : front;
    } else {
        target = speed <= 0 ? previous_panel(front) : front;
    }
    r.ret(target);
}

void seat_carousel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seat_carousel);
    const uint8_t front = r.arg<uint8_t>();
    r.require_index(front, panels, "front panel");
    for (uint32_t i = 0; i < panels; i++) {
        r.at(ram::edit_panel_y, i) = panel_offset(r, i, front);
    }
}

// One frame of a slide: all three panels move by the speed until the front one would reach or
// pass its offset with the target in front; that frame the target comes to the front, seated.
void step_carousel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_carousel);
    const int8_t speed = r.arg<int8_t>();
    if (speed == 0) {
        r.ret(0);
        return;
    }
    const auto front = static_cast<uint32_t>(static_cast<int8_t>(ram::edit_panel(rdram).get()));
    const int16_t pos = r.at(ram::edit_panel_y, front).get();
    const auto target = static_cast<uint32_t>(r.call<int32_t>(fn::carousel_step_target, pos, speed));
    const int32_t goal = panel_offset(r, front, target);
    const auto moved = static_cast<int16_t>(pos + speed);
    if (speed > 0 ? moved < goal : moved > goal) {
        for (uint32_t i = 0; i < panels; i++) {
            const mem_ref<int16_t> y = r.at(ram::edit_panel_y, i);
            y = static_cast<int16_t>(y + speed);
        }
        r.ret(1);
        return;
    }
    ram::edit_panel_slide(rdram) = 0;
    ram::edit_panel(rdram) = static_cast<uint8_t>(target);
    r.call(fn::seat_carousel, target);
    r.ret(0);
}

} // namespace

routine_table carousel_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(carousel_step_target),
        US_ROUTINE(step_carousel),
        US_ROUTINE(seat_carousel),
    };
    return {section, table};
}

} // namespace us::screens::s29
