#pragma once
// The routines of a go-to table. Most pairs differ only in their addresses, group, screen and
// table, so they are rows; every step is still a routine of its own at its exact address,
// because exit tables in ROM data and mods find steps by address.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_frontend/go_to_rows.hpp"
#include "us_common/routine_table.hpp"

namespace us::frontend::navigation {

// The screen sections whose entry routines the tables' rows name.
namespace s27 = ::us::screens::s27::fn;
namespace s28 = ::us::screens::s28::fn;
namespace s29 = ::us::screens::s29::fn;
namespace s30 = ::us::screens::s30::fn;
namespace s31 = ::us::screens::s31::fn;
namespace s32 = ::us::screens::s32::fn;
namespace s33 = ::us::screens::s33::fn;
namespace s34 = ::us::screens::s34::fn;
namespace s35 = ::us::screens::s35::fn;
namespace s36 = ::us::screens::s36::fn;
namespace s37 = ::us::screens::s37::fn;
namespace s38 = ::us::screens::s38::fn;
namespace s39 = ::us::screens::s39::fn;
namespace s40 = ::us::screens::s40::fn;
namespace s41 = ::us::screens::s41::fn;
namespace s42 = ::us::screens::s42::fn;
namespace s43 = ::us::screens::s43::fn;
namespace s44 = ::us::screens::s44::fn;
namespace s45 = ::us::screens::s45::fn;
namespace s46 = ::us::screens::s46::fn;
namespace s47 = ::us::screens::s47::fn;
namespace s48 = ::us::screens::s48::fn;

// The bodies every row's thunks share.
void run_load_step(const routine& r, const go_to_row& row);
void run_enter_step(const routine& r, const go_to_row& row);

// "func_803AC038_ovl_32F090": the name of a step known only by its address.
using step_name = std::array<char, 25>;
constexpr step_name name_of(uint32_t address, uint32_t rom) {
    constexpr char digits[] = "0123456789ABCDEF";
    step_name n{"func_XXXXXXXX_ovl_XXXXXX"};
    for (int i = 0; i < 8; i++) {
        n[5 + i] = digits[(address >> (28 - 4 * i)) & 0xF];
    }
    for (int i = 0; i < 6; i++) {
        n[18 + i] = digits[(rom >> (20 - 4 * i)) & 0xF];
    }
    return n;
}

// "func_803AC038_ovl_32F090 (0x803AC038)": that name with the address, as messages give it.
using step_label = std::array<char, 38>;
constexpr step_label label_of(uint32_t address, uint32_t rom) {
    const step_name name = name_of(address, rom);
    step_label l{};
    for (size_t i = 0; i + 1 < name.size(); i++) {
        l[i] = name[i];
    }
    constexpr char tail[] = " (0x";
    for (size_t i = 0; i < 4; i++) {
        l[24 + i] = tail[i];
    }
    for (size_t i = 0; i < 8; i++) {
        l[28 + i] = name[5 + i];
    }
    l[36] = ')';
    return l;
}

// The routines of a table of rows: a load thunk and an enter thunk per row, where the row has
// them, each under its own address and name.
template <const auto& Rows, uint32_t Rom>
class go_to_steps {
    static constexpr size_t count = std::size(Rows);
    static constexpr auto names = [] {
        std::array<std::pair<step_name, step_name>, count> out{};
        for (size_t i = 0; i < count; i++) {
            out[i] = {name_of(Rows[i].load, Rom), name_of(Rows[i].enter, Rom)};
        }
        return out;
    }();
    static constexpr auto labels = [] {
        std::array<std::pair<step_label, step_label>, count> out{};
        for (size_t i = 0; i < count; i++) {
            out[i] = {label_of(Rows[i].load, Rom), label_of(Rows[i].enter, Rom)};
        }
        return out;
    }();

    template <size_t I>
    static void load(uint8_t* rdram, recomp_context* ctx) {
        const routine r(rdram, ctx, {fn_addr{Rows[I].load}, names[I].first.data(), labels[I].first.data()});
        run_load_step(r, Rows[I]);
    }
    template <size_t I>
    static void enter(uint8_t* rdram, recomp_context* ctx) {
        const routine r(rdram, ctx, {fn_addr{Rows[I].enter}, names[I].second.data(), labels[I].second.data()});
        run_enter_step(r, Rows[I]);
    }
    template <size_t... I>
    static std::vector<routine_entry> build(std::index_sequence<I...>) {
        std::vector<routine_entry> out;
        const auto add = [&out](const go_to_row& row, size_t i, recomp_func_t* load_fn, recomp_func_t* enter_fn) {
            if (row.load != 0) {
                out.push_back({row.load, load_fn, names[i].first.data()});
            }
            if (row.entry != 0) {
                out.push_back({row.enter, enter_fn, names[i].second.data()});
            }
        };
        (add(Rows[I], I, &load<I>, &enter<I>), ...);
        return out;
    }

public:
    static std::span<const routine_entry> routines() {
        static const std::vector<routine_entry> entries = build(std::make_index_sequence<count>{});
        return entries;
    }
};

} // namespace us::frontend::navigation
