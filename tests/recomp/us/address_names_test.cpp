// One constant per game address. The test reads every routine constant (US_FN) and every data
// constant whose value lies in the console's main memory from the translated code's sources,
// as written, and finds the addresses that more than one constant names. Only overlay slots that
// several sections share may carry one routine per section, and each of those is listed with
// its sections, which must hold the address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "us_common/sections.hpp"

namespace {

namespace fs = std::filesystem;

struct constant {
    std::string name;  // namespace-qualified as declared
    std::string where; // file:line
};

// The console's cached window over main memory, past the exception vectors.
constexpr uint32_t memory_first = 0x80000400;
constexpr uint32_t memory_end = 0x80800000;

// Every constant of the given source trees by address.
std::map<uint32_t, std::vector<constant>> read_constants(const fs::path& root, const std::vector<std::string>& trees) {
    static const std::regex routine(R"(US_FN\(\s*([A-Za-z_][A-Za-z_0-9]*)\s*,\s*(0x[0-9A-Fa-f]+)\s*\))");
    static const std::regex data(
        R"(constexpr\s+[A-Za-z_:0-9]+(?:<[^;{}=]*?>)?\s+([A-Za-z_][A-Za-z_0-9]*)\s*(?:\{\s*|=\s*)(0x[0-9A-Fa-f]{8})[uU]?\s*[};])");
    static const std::regex opens(R"(^\s*(?:inline\s+)?namespace\s+([A-Za-z_0-9:]*)\s*\{)");
    std::map<uint32_t, std::vector<constant>> found;
    for (const std::string& tree : trees) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / tree)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp" && ext != ".h")) {
                continue;
            }
            std::ifstream in(e.path());
            std::string line;
            // Open namespaces with the brace depth they opened at.
            std::vector<std::pair<std::string, int>> spaces;
            int depth = 0;
            for (int number = 1; std::getline(in, line); number++) {
                const std::string code = line.substr(0, line.find("//"));
                std::smatch m;
                std::string opened;
                bool opening = false;
                if (std::regex_search(code, m, opens)) {
                    opened = m[1].str().empty() ? "(anonymous)" : m[1].str();
                    opening = true;
                }
                const bool candidate =
                    code.find("0x") != std::string::npos &&
                    (code.find("US_FN(") != std::string::npos || code.find("constexpr") != std::string::npos);
                if (candidate) {
                    std::string qualified;
                    for (const auto& [space, at] : spaces) {
                        qualified += space + "::";
                    }
                    const std::string where = fs::relative(e.path(), root).string() + ":" + std::to_string(number);
                    for (auto it = std::sregex_iterator(code.begin(), code.end(), routine);
                         it != std::sregex_iterator(); ++it) {
                        found[static_cast<uint32_t>(std::stoul((*it)[2].str(), nullptr, 16))].push_back(
                            {qualified + (*it)[1].str(), where});
                    }
                    for (auto it = std::sregex_iterator(code.begin(), code.end(), data); it != std::sregex_iterator();
                         ++it) {
                        const auto value = static_cast<uint32_t>(std::stoul((*it)[2].str(), nullptr, 16));
                        if (value >= memory_first && value < memory_end) {
                            found[value].push_back({qualified + (*it)[1].str(), where});
                        }
                    }
                }
                for (const char c : code) {
                    if (c == '{') {
                        depth++;
                        if (opening) {
                            spaces.emplace_back(opened, depth);
                            opening = false;
                        }
                    } else if (c == '}') {
                        if (!spaces.empty() && spaces.back().second == depth) {
                            spaces.pop_back();
                        }
                        depth--;
                    }
                }
            }
        }
    }
    return found;
}

const std::map<uint32_t, std::vector<constant>>& game_constants() {
    static const auto found = read_constants(VELMORA_SOURCE_DIR, {"recomp/us", "recomp/consolelib", "src"});
    return found;
}

struct slot_routine {
    const char* name;
    uint32_t section;
};
struct shared_slot {
    uint32_t address;
    std::vector<slot_routine> routines;
};

// Overlay slots whose sections each have a routine at the same address: one constant per
// section, named by the routine that section holds there.
const std::vector<shared_slot> shared_slots = {
    {0x801B00B0,
     {{"us::kernel::fn::boot_splash_entry", 13},
      {"us::kernel::fn::boot_picture_entry", 14},
      {"us::frontend::fn::reset_sprite_scripts", us::front_end_kernel_section},
      {"us::match::fn::roll_team_depths", us::match_player_section}}},
    {0x801B298C,
     {{"us::frontend::fn::set_motion_start", us::front_end_kernel_section},
      {"us::match::fn::keep_designated_runner", us::match_player_section}}},
    {0x801B68DC,
     {{"us::frontend::fn::reset_block_pools", us::front_end_kernel_section},
      {"us::match::fn::choose_loose_ball_challenger", us::match_player_section}}},
    {0x801B7F94,
     {{"us::frontend::fn::map_pad_to_menu_code6", us::front_end_kernel_section},
      {"us::match::fn::place_at_fixed_point_by_foot", us::match_player_section}}},
    {0x801BB54C,
     {{"us::frontend::fn::get_kernel_table_word", us::front_end_kernel_section},
      {"us::match::fn::push_target_x_to_wing", us::match_player_section}}},
    {0x801BBE44,
     {{"us::frontend::fn::set_number_palette", us::front_end_kernel_section},
      {"us::match::fn::get_team_focus_position", us::match_player_section}}},
    {0x801F2AF0, {{"us::frontend::fn::place_left_of_screen", 21}, {"us::frontend::fn::func_801F2AF0_ovl_31B780", 19}}},
    {0x801F31F8, {{"us::frontend::fn::intro_yield", 21}, {"us::frontend::fn::reset_knockout_bracket", 19}}},
    {0x801F4A7C,
     {{"us::frontend::fn::copy_slot_bytes_to_participants", 19}, {"us::match::fn::follow_corner_taker", 6}}},
    {0x801EF29C, {{"us::match::fn::get_strategy_pass_options", 4}, {"us::match::ram::period_scene_routine", 9}}},
    {0x801F5B64, {{"us::match::fn::cancel_saved_plan", 5}, {"us::match::fn::func_801F5B64_ovl_2AD1E0", 6}}},
};

// Addresses that still carry a second constant, each to be folded into one: a record's base
// beside a global for one of its fields (the field becomes the record view's), a buffer or
// table that the game reuses for a second purpose, or a slot that a section shares with data
// loaded there at other times. An entry must leave this list once its address has one name.
struct pending_address {
    uint32_t address;
    std::set<std::string> names;
};
const std::vector<pending_address> pending = {
    // The team cycled through the stadium images is also entry 0 of the pre-draw routine table,
    // which no record uses (routine index 0 calls nothing).
    {0x800803D8, {"us::scene3d::ram::next_stadium_team", "us::scene3d::ram::pre_draw_routines"}},
    // The penalty scene's kind byte lies in the fog colour table's first entry.
    {0x80086C40, {"us::engine::(anonymous)::match_hand_over", "us::scene3d::ram::fog_colour_table"}},
    // Records whose first field is still a global of its own.
    {0x800C39D0, {"us::ram::pak_bookkeeping", "us::pak_save_state::slot_channels"}},
    {0x8017BEA0, {"us::engine::ram::mode_header_byte", "us::ram::competition_block"}},
    {0x801A2C60, {"us::frontend::ram::leading_competition_record", "us::engine::ram::standings_order"}},
    {0x801A6D74,
     {"us::ram::restart_state_addr", "us::scene3d::ram::state_block_160", "us::match::(anonymous)::set_piece_taker",
      "us::match::control::(anonymous)::set_piece_taker", "us::match::camera::restart_taker",
      "us::match::deadball::restart_taker"}},
    {0x801A80CC,
     {"us::frontend::(anonymous)::side0_record", "us::ram::team_records", "us::kernel::ram::team_record_side_0",
      "us::frontend::ram::team_records", "us::engine::ram::side0_team_id"}},
    {0x801A8F74, {"us::kernel::ram::side0_team_flags", "us::scene3d::ram::team_swap_word"}},
    {0x801A92B4,
     {"us::frontend::(anonymous)::side1_record", "us::kernel::ram::team_record_side_1",
      "us::engine::ram::side1_team_id"}},
    // The scheduler's stack tops out where the merge buffer begins.
    {0x801AFCB8, {"us::kernel::ram::scheduler_stack", "us::engine::ram::merge_buffer"}},
    // Slots that a section's code shares with data loaded there while it is out.
    {0x801F5E84, {"us::frontend::ram::intro_file_list", "us::match::fn::func_801F5E84_ovl_2AD1E0"}},
    {0x801F3358, {"us::frontend::fn::show_pak_message", "us::match::ram::dribble_stick_bounds"}},
    // The slot the kernel calls through holds the tactics module's pass-history entry in play.
    {0x801ED9F0, {"us::kernel::ram::module_slot", "us::match::fn::record_pass_sample"}},
    {0x80281D40, {"us::ram::preset_matches", "us::engine::fn::inflate_rom_file", "us::gfx2d::ram::two_byte_font_page"}},
    {0x803EB000, {"us::kernel::fn::opening_scene_init", "us::scene3d::ram::stadium_setup"}},
};

std::string names_at(const std::vector<constant>& cs) {
    std::ostringstream out;
    for (const constant& c : cs) {
        out << "\n  " << c.name << " (" << c.where << ")";
    }
    return out.str();
}

TEST(AddressNames, TheReaderFindsTheConstantsOfEveryKind) {
    // A routine, a global, a table, a record pool and a plain address, one of each, so a reader
    // that silently stopped matching a kind would not pass the test below on an empty list.
    const auto& found = game_constants();
    const auto named = [&](uint32_t address, const std::string& suffix) {
        const auto it = found.find(address);
        return it != found.end() && std::any_of(it->second.begin(), it->second.end(), [&](const constant& c) {
                   return c.name.size() >= suffix.size() &&
                          c.name.compare(c.name.size() - suffix.size(), suffix.size(), suffix) == 0;
               });
    };
    EXPECT_TRUE(named(0x802CAC20, "match::fn::get_int_abs"));
    EXPECT_TRUE(named(0x800A0860, "kernel::ram::match_scene_mode"));
    EXPECT_TRUE(named(0x801ED3B0, "match::ram::action_handler_table"));
    EXPECT_TRUE(named(0x80127CC0, "ram::squad_table"));
    EXPECT_TRUE(named(0x8007A1C8, "scene3d::ram::viewports"));
    EXPECT_GT(found.size(), 5000u);
}

TEST(AddressNames, EveryGameAddressHasOneConstant) {
    std::map<uint32_t, const shared_slot*> slots;
    for (const shared_slot& s : shared_slots) {
        slots[s.address] = &s;
    }
    for (const auto& [address, cs] : game_constants()) {
        if (cs.size() < 2) {
            continue;
        }
        const auto waiting = std::find_if(pending.begin(), pending.end(),
                                          [&](const pending_address& p) { return p.address == address; });
        if (waiting != pending.end()) {
            std::set<std::string> declared;
            for (const constant& c : cs) {
                declared.insert(c.name);
            }
            EXPECT_EQ(declared, waiting->names) << std::hex << std::uppercase << "0x" << address << ":" << names_at(cs);
            continue;
        }
        const auto slot = slots.find(address);
        if (slot == slots.end()) {
            ADD_FAILURE() << std::hex << std::uppercase << "0x" << address << " has " << std::dec << cs.size()
                          << " constants:" << names_at(cs);
            continue;
        }
        std::set<std::string> listed, declared;
        for (const slot_routine& r : slot->second->routines) {
            listed.insert(r.name);
        }
        for (const constant& c : cs) {
            EXPECT_TRUE(declared.insert(c.name).second) << c.name << " is declared twice:" << names_at(cs);
        }
        EXPECT_EQ(declared, listed) << std::hex << std::uppercase << "shared slot 0x" << address << ":" << names_at(cs);
    }
}

TEST(AddressNames, EveryPendingAddressStillHasTwoNames) {
    const auto& found = game_constants();
    for (const pending_address& p : pending) {
        const auto it = found.find(p.address);
        EXPECT_TRUE(it != found.end() && it->second.size() >= 2)
            << std::hex << std::uppercase << "0x" << p.address << " has one name now: take it off the list";
    }
}

TEST(AddressNames, EachSharedSlotIsHeldByEverySectionListedWithIt) {
    const auto& found = game_constants();
    for (const shared_slot& s : shared_slots) {
        std::set<uint32_t> sections;
        for (const slot_routine& r : s.routines) {
            ASSERT_LT(r.section, us::section_count) << r.name;
            EXPECT_TRUE(us::sections[r.section].holds(s.address)) << r.name << " in section " << r.section;
            EXPECT_TRUE(sections.insert(r.section).second) << r.name << ": one routine per section";
        }
        // A slot that no longer carries two names is listed for nothing.
        const auto it = found.find(s.address);
        EXPECT_TRUE(it != found.end() && it->second.size() >= 2) << std::hex << "0x" << s.address;
    }
}

} // namespace
