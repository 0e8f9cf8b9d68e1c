#pragma once
// A career sprite under test: sections 62 and 63 loaded, the hub record set up, one sprite with
// its motion record and owning task, and the neighbours the steps call replaced by recorders.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"

namespace us_test {

class CareerSpriteTest : public CareerTest {
protected:
    using calls = std::vector<std::string>;
    struct recorder {
        const us::routine_id* id;
        const char* name;
        unsigned args;
    };
    static constexpr uint32_t task = 0x80704200, sprite = 0x80704000, motion = 0x80704100;
    const std::string update = "update(0x80704000,0x80704100)";

    CareerSpriteTest() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        run(xfn::init_hub_record);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        events.add(fn::update_sprite, "update", 2);
    }
    void record_calls(const std::vector<recorder>& recorders) {
        for (const recorder& c : recorders) {
            events.add(*c.id, c.name, c.args);
        }
    }
    void parameter(uint16_t p) { put_u16(motion + 0x20, p); }
    // One frame of a sprite step, and the calls it made.
    calls step(const us::routine_id& s) {
        run(s, task, sprite);
        return events.take();
    }

    Events events;
};

} // namespace us_test
