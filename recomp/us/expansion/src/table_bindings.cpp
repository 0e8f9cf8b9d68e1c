// The handlers of sections 64 and 65 that the game reaches only through its input tables: each
// is also registered under the address the ROM's table holds for its menu code or mode.
#include "us_expansion/routines.hpp"

#include <vector>

#include "us_common/addresses/expansion.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;
constexpr uint32_t slot_section = 65;

recomp_func_t* routine_at(uint32_t section, const routine_id& id) {
    for (const routine_table& t : {creation_flow_routines(), save_slot_routines()}) {
        for (const routine_entry& e : t.routines) {
            if (t.section == section && e.vram == id.addr.vram) {
                return e.func;
            }
        }
    }
    return nullptr;
}

std::vector<recomp::TableBinding> make_bindings() {
    std::vector<recomp::TableBinding> out;
    auto bind = [&out](uint32_t section, uint32_t table, std::initializer_list<const routine_id*> by_id) {
        uint32_t id = 0;
        for (const routine_id* r : by_id) {
            out.push_back({section, section, table, id++, routine_at(section, *r)});
        }
    };
    // Stage 0 by the ten-code menu input; L jumps a group back and R forward.
    bind(creation_section, ram::stage0_handlers.addr,
         {&fn::confirm_stage0, &fn::stage0_ignore_b, &fn::stage0_move_up, &fn::stage0_move_down, &fn::stage0_ignore_left,
          &fn::stage0_ignore_right, &fn::stage0_group_back, &fn::stage0_ignore_z, &fn::stage0_group_forward,
          &fn::stage0_ignore_none});
    bind(slot_section, ram::slot_input_table.addr,
         {&fn::slot_input_a, &fn::slot_input_b, &fn::slot_input_up, &fn::slot_input_down, &fn::answer_yes, &fn::answer_no,
          &fn::slot_input_none});
    bind(slot_section, ram::slot_mode_tables, {&fn::pick_slot_item, &fn::ask_clear_slot, &fn::confirm_clear_slot});
    bind(slot_section, ram::slot_mode_tables + 12, {&fn::leave_slot_screen, &fn::cancel_clear_slot, &fn::cancel_clear_answer});
    bind(slot_section, ram::slot_mode_tables + 24, {&fn::slot_cursor_up_main, &fn::slot_cursor_up_clear, &fn::slot_ignore_up});
    bind(slot_section, ram::slot_mode_tables + 36,
         {&fn::slot_cursor_down_main, &fn::slot_cursor_down_clear, &fn::slot_ignore_down});
    return out;
}

} // namespace

std::span<const recomp::TableBinding> table_bindings() {
    static const std::vector<recomp::TableBinding> bindings = make_bindings();
    return bindings;
}

} // namespace us::expansion
