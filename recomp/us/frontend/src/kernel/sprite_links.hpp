#pragma once
// How a front-end sprite reaches its motion record and its parent: motion +0x04 (owner task),
// task +0x08 (parent task), task +0x14 (parent sprite), sprite +0x38 (parent motion). A parent
// that is no sprite ends the program naming the routine that followed it.
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {

inline sprite_motion motion_of(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record());
}

inline sprite_record parent_sprite(const routine& r, const sprite_motion& m) {
    const fe_task owner = r.view<fe_task>(m.owner_task());
    const fe_task parent = r.view<fe_task>(owner.parent());
    return r.view<sprite_record>(parent.object());
}

inline sprite_motion parent_motion(const routine& r, const sprite_motion& m) {
    return motion_of(r, parent_sprite(r, m));
}

} // namespace us::frontend
