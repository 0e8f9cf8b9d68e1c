#pragma once
// The section-48 smooth scroll as its rule reads, for tests: while a speed comes the position
// moves freely; once it stops it glides on to the row boundary it crosses; zero and the row
// limit stop it. `step` gives the flags: bit 0 at the limit, bit 1 at the start.
#include <cstdint>

namespace us_test {

struct SmoothScrollModel {
    int row = 16;
    int position = 0, speed = 0;

    uint32_t step(int limit, int new_speed) {
        const int old_row = position / row, new_row = (position + speed) / row;
        if (new_speed != 0) {
            speed = new_speed;
            position += speed;
        } else if (speed != 0) {
            if (static_cast<int8_t>(old_row) == static_cast<int8_t>(new_row)) {
                position += speed;
            } else {
                position = row * (speed > 0 ? new_row : old_row);
                speed = 0;
            }
        }
        uint32_t flags = 0;
        if (position <= 0) {
            position = 0;
            speed = 0;
            flags |= 2;
        }
        if (row * limit <= position) {
            position = row * limit;
            speed = 0;
            flags |= 1;
        }
        if (position <= 0) {
            flags |= 2;
        }
        return flags;
    }
};

} // namespace us_test
