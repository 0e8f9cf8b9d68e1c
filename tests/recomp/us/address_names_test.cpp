// One constant per game address. The test reads every routine constant (US_FN) and every data
// constant whose value lies in the console's main memory from the translated code's sources,
// as written, and finds the addresses that more than one constant names. Only overlay slots that
// several sections share may carry one constant per section, each in its section's namespace and
// listed with its section, which must hold the address. Translated code and tests write an
// address that a header names through that name, not as a literal beside it; a test keeps a
// literal only where address_literals_allowed.txt lets it (its own ROM's layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// A source file as the compiler's tokens: comments, literals' contents and preprocessor lines
// dropped, each token with its line, so a declaration reads the same however it is laid out.
struct token {
    std::string text;
    int line;
};

std::vector<token> tokenize(const std::string& src) {
    std::vector<token> out;
    const size_t n = src.size();
    int line = 1;
    bool line_start = true;
    const auto ident_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < n;) {
        const char c = src[i];
        if (c == '\n') {
            line++;
            line_start = true;
            i++;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            i++;
            continue;
        }
        if (c == '#' && line_start) {
            // A directive runs to the end of the line, joined with the next by a backslash.
            while (i < n && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n && src[i + 1] == '\n') {
                    line++;
                    i++;
                }
                i++;
            }
            continue;
        }
        line_start = false;
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') {
                i++;
            }
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) {
                line += src[i] == '\n';
                i++;
            }
            i += 2;
            continue;
        }
        if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
            const size_t open = src.find('(', i + 2);
            const std::string close = ")" + src.substr(i + 2, open - (i + 2)) + "\"";
            const size_t stop = src.find(close, open);
            const size_t last = stop == std::string::npos ? n : stop + close.size();
            line += static_cast<int>(
                std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(last), '\n'));
            out.push_back({"\"\"", line});
            i = last;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && src[j] != c && src[j] != '\n') {
                j += src[j] == '\\' ? 2 : 1;
            }
            out.push_back({std::string(2, c), line});
            i = j + 1;
            continue;
        }
        if (ident_char(c)) {
            // Numbers take their digit separators and suffixes along.
            size_t j = i;
            while (j < n && (ident_char(src[j]) ||
                             (std::isdigit(static_cast<unsigned char>(c)) && (src[j] == '\'' || src[j] == '.')))) {
                j++;
            }
            out.push_back({src.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (c == ':' && i + 1 < n && src[i + 1] == ':') {
            out.push_back({"::", line});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line});
        i++;
    }
    return out;
}

bool is_hex_literal(const std::string& t) {
    return t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') &&
           std::isxdigit(static_cast<unsigned char>(t[2]));
}

uint32_t literal_value(const std::string& t) { return static_cast<uint32_t>(std::stoul(t, nullptr, 16)); }

struct found_constant {
    uint32_t address;
    bool routine;
    std::string name; // namespace-qualified
    int line;
};

// Every routine (US_FN) and every constant declaration whose initializer is one hex literal, or a
// record whose first field is one, with the namespaces it stands in. Arrays, whose
// elements name addresses other constants own, are not declarations of those addresses.
std::vector<found_constant> read_declarations(const std::string& src) {
    const std::vector<token> t = tokenize(src);
    std::vector<found_constant> out;
    // One entry per open brace: the namespace it opened, or empty.
    std::vector<std::string> braces;
    const auto qualified = [&](const std::string& name) {
        std::string q;
        for (const std::string& b : braces) {
            if (!b.empty()) {
                q += b + "::";
            }
        }
        return q + name;
    };
    const auto is_open = [](const std::string& s) { return s == "(" || s == "{" || s == "["; };
    const auto is_close = [](const std::string& s) { return s == ")" || s == "}" || s == "]"; };
    // The index past the bracket that closes the one at `i`.
    const auto past_group = [&](size_t i) {
        int depth = 0;
        for (; i < t.size(); i++) {
            depth += is_open(t[i].text) ? 1 : is_close(t[i].text) ? -1 : 0;
            if (depth == 0) {
                return i + 1;
            }
        }
        return t.size();
    };
    std::string pending_namespace;
    bool namespace_open = false;
    for (size_t i = 0; i < t.size(); i++) {
        const std::string& s = t[i].text;
        if (s == "namespace" && (i == 0 || t[i - 1].text != "using")) {
            pending_namespace.clear();
            size_t j = i + 1;
            while (j < t.size() && (t[j].text == "::" || t[j].text == "inline" ||
                                    std::isalpha(static_cast<unsigned char>(t[j].text[0])) || t[j].text[0] == '_')) {
                if (t[j].text != "inline") {
                    pending_namespace += t[j].text;
                }
                j++;
            }
            if (j < t.size() && t[j].text == "{") {
                namespace_open = true;
                if (pending_namespace.empty()) {
                    pending_namespace = "(anonymous)";
                }
                // An inline namespace's names are the enclosing namespace's.
                if (i > 0 && t[i - 1].text == "inline") {
                    pending_namespace.clear();
                }
            }
            continue;
        }
        if (s == "{") {
            braces.push_back(namespace_open ? pending_namespace : std::string());
            namespace_open = false;
            continue;
        }
        if (s == "}") {
            if (!braces.empty()) {
                braces.pop_back();
            }
            continue;
        }
        if (s == "US_FN" && i + 5 < t.size() && t[i + 1].text == "(" && t[i + 3].text == "," &&
            is_hex_literal(t[i + 4].text) && t[i + 5].text == ")") {
            out.push_back({literal_value(t[i + 4].text), true, qualified(t[i + 2].text), t[i + 2].line});
            continue;
        }
        if (s != "constexpr" || (i > 0 && t[i - 1].text == "if")) {
            continue;
        }
        // The declaration's type runs to the first name followed by an initializer or a bracket.
        size_t j = i + 1;
        int angles = 0;
        while (j + 1 < t.size()) {
            const std::string& next = t[j + 1].text;
            angles += t[j].text == "<" ? 1 : t[j].text == ">" ? -1 : 0;
            if (angles == 0 && (std::isalpha(static_cast<unsigned char>(t[j].text[0])) || t[j].text[0] == '_') &&
                (next == "=" || next == "{" || next == "[" || next == "(" || next == ";")) {
                break;
            }
            if (t[j].text == ";" || t[j].text == "{" || t[j].text == "=") {
                break;
            }
            j++;
        }
        // A container type's elements are addresses other constants own, as an array's are.
        bool container = false;
        for (size_t k = i + 1; k < j; k++) {
            container = container || t[k].text == "array" || t[k].text == "initializer_list" || t[k].text == "span";
        }
        // Each declarator: a name, an optional array bound, an initializer; then `,` or `;`.
        while (j + 1 < t.size()) {
            const token& name = t[j];
            size_t k = j + 1;
            bool array = false;
            while (k < t.size() && t[k].text == "[") {
                array = true;
                k = past_group(k);
            }
            if (k >= t.size()) {
                break;
            }
            if (t[k].text == "(") {
                // A function: its parameters, qualifiers and body are no declaration of ours.
                k = past_group(k);
                while (k < t.size() && t[k].text != "{" && t[k].text != ";") {
                    k++;
                }
                if (k < t.size() && t[k].text == "{") {
                    k = past_group(k) - 1;
                }
                i = k;
                break;
            }
            std::vector<std::string> literals; // at most one
            size_t end = k;
            if (t[k].text == "=" || t[k].text == "{") {
                size_t first = t[k].text == "=" ? k + 1 : k;
                // The initializer runs to the top-level `,` or `;`.
                end = first;
                while (end < t.size() && t[end].text != "," && t[end].text != ";") {
                    end = is_open(t[end].text) ? past_group(end) : end + 1;
                }
                if (first < t.size() && t[first].text == "{" && past_group(first) == end) {
                    // A record names the address its first field holds; later fields are the
                    // record's own (a length, a range's end, a second block).
                    if (first + 2 < end && is_hex_literal(t[first + 1].text) &&
                        (t[first + 2].text == "," || t[first + 2].text == "}")) {
                        literals.push_back(t[first + 1].text);
                    }
                } else if (end == first + 1 && is_hex_literal(t[first].text)) {
                    literals.push_back(t[first].text);
                }
            }
            if (!array && !container) {
                for (const std::string& l : literals) {
                    out.push_back({literal_value(l), false, qualified(name.text), name.line});
                }
            }
            if (end >= t.size() || t[end].text == ";") {
                i = end;
                break;
            }
            j = end + 1;
        }
    }
    return out;
}

// Every constant of the given source trees by address.
std::map<uint32_t, std::vector<constant>> read_constants(const fs::path& root, const std::vector<std::string>& trees) {
    std::map<uint32_t, std::vector<constant>> found;
    for (const std::string& tree : trees) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / tree)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp" && ext != ".h")) {
                continue;
            }
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string file = fs::relative(e.path(), root).string();
            for (const found_constant& c : read_declarations(text.str())) {
                if (c.routine || (c.address >= memory_first && c.address < memory_end)) {
                    found[c.address].push_back({c.name, file + ":" + std::to_string(c.line)});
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

// A constant at an overlay slot that several sections share: the routine or data that one
// section holds there, or data that a loader brings into the slot while no section holds it.
struct slot_constant {
    const char* name;
    uint32_t section;
};
constexpr uint32_t loaded_data = UINT32_MAX;
struct shared_slot {
    uint32_t address;
    std::vector<slot_constant> constants;
};

// Overlay slots whose sections each have a routine or data at the same address: one constant per
// section, in that section's namespace, named by what the section holds there.
const std::vector<shared_slot> shared_slots = {
    {0x801B00B0,
     {{"us::kernel::s13::fn::boot_splash_entry", 13},
      {"us::kernel::s14::fn::boot_picture_entry", 14},
      {"us::frontend::s17::fn::reset_sprite_scripts", us::front_end_kernel_section},
      {"us::match::s1::fn::roll_team_depths", us::match_player_section}}},
    {0x801B298C,
     {{"us::frontend::s17::fn::set_motion_start", us::front_end_kernel_section},
      {"us::match::s1::fn::keep_designated_runner", us::match_player_section}}},
    {0x801B68DC,
     {{"us::frontend::s17::fn::reset_block_pools", us::front_end_kernel_section},
      {"us::match::s1::fn::choose_loose_ball_challenger", us::match_player_section}}},
    {0x801B7F94,
     {{"us::frontend::s17::fn::map_pad_to_menu_code6", us::front_end_kernel_section},
      {"us::match::s1::fn::place_at_fixed_point_by_foot", us::match_player_section}}},
    {0x801BB54C,
     {{"us::frontend::s17::fn::get_kernel_table_word", us::front_end_kernel_section},
      {"us::match::s1::fn::push_target_x_to_wing", us::match_player_section}}},
    {0x801BBE44,
     {{"us::frontend::s17::fn::set_number_palette", us::front_end_kernel_section},
      {"us::match::s1::fn::get_team_focus_position", us::match_player_section}}},
    // The settings screen of scene group R shares its slot with the round fixtures screen, and the
    // title cards of group S with the pre-match menu of group P.
    {0x802A6AC8,
     {{"us::screens::s38::fn::results_plate_away_step", 38}, {"us::screens::s27::fn::settings_previous_item", 27}}},
    {0x802A436C,
     {{"us::screens::s38::fn::set_sprite_word30_64b8", 38}, {"us::screens::s27::fn::init_fade_value_sprite", 27}}},
    {0x802A4430,
     {{"us::screens::s38::fn::hide_fixtures_flags_b", 38}, {"us::screens::s27::fn::start_fade_value_sprite_3", 27}}},
    // Group T's competition set-up screen shares the slot with group R's settings screens.
    {0x802B4C0C,
     {{"us::screens::s27::ram::sound_option_sprite_graphic", 27},
      {"us::screens::s44::ram::comp_setup_row_off_script", 44}}},
    {0x802AAAB4,
     {{"us::screens::s38::fn::team_draw_frame_step", 38},
      {"us::screens::s27::fn::sound_option_ignore_input_802aaab4", 27}}},
    {0x802AAB60,
     {{"us::screens::s38::fn::team_draw_input_down", 38},
      {"us::screens::s27::fn::set_image_word_routine_802aab60", 27}}},
    {0x802AB098,
     {{"us::screens::s38::fn::option_shared_cursor_step", 38},
      {"us::screens::s27::fn::variant_menu_ignore_input_802ab098", 27}}},
    // Slots that the screens of groups P, Q, R and T share with each other.
    {0x802A7E24,
     {{"us::screens::s38::fn::ranking_byte2_units_a_step", 38},
      {"us::screens::s32::fn::func_802A7E24_ovl_3EB550", 32}}},
    {0x802A816C,
     {{"us::screens::s38::fn::ranking_value_tens_step", 38}, {"us::screens::s32::fn::pak_done_reload_step", 32}}},
    {0x802A8A80,
     {{"us::screens::s38::fn::ranking_mode_digit", 38}, {"us::screens::s27::fn::grid_item_palette_step", 27}}},
    {0x802A8E50,
     {{"us::screens::s27::fn::set_item_image_colour_routine", 27}, {"us::screens::s32::fn::slot_move_up_handler", 32}}},
    {0x802AC1F4, {{"us::screens::s44::fn::show_team_screen_kit", 44}, {"us::screens::s32::ram::slot_grid", 32}}},
    {0x802A6954,
     {{"us::screens::s27::fn::step_settings_screen", 27}, {"us::screens::s32::fn::is_not_pak_cursor_row", 32}}},
    {0x802AA910, {{"us::screens::s27::fn::sound_option_frame", 27}, {"us::screens::s32::fn::set_info_colour", 32}}},
    {0x802AD250,
     {{"us::screens::s44::fn::team_screen_arrow_a", 44}, {"us::screens::s32::ram::record_arrow_pictures", 32}}},
    {0x802AD504,
     {{"us::screens::s38::fn::create_team_stats_emblem", 38}, {"us::screens::s32::ram::defaults_entry_confirm", 32}}},
    {0x802AE92C,
     {{"us::screens::s44::ram::comp_setup_label_b_word_0", 44}, {"us::screens::s32::ram::info_entry_colours", 32}}},
    {0x802AF088, {{"us::screens::s38::fn::draw_choice_down", 38}, {"us::screens::s33::fn::tactics_side_script_a", 33}}},
    {0x802AFFA8, {{"us::screens::s44::ram::fixture_screen_data", 44}, {"us::screens::s33::fn::topic_sprite_step", 33}}},
    {0x802AE550,
     {{"us::screens::s38::fn::func_802AE550_ovl_42AAE0", 38},
      {"us::screens::s44::fn::create_team_screen_objects", 44}}},
    {0x802C11B4,
     {{"us::screens::s29::fn::func_802C11B4_ovl_3D3800", 29}, {"us::screens::s35::fn::tactics_repair_exit", 35}}},
    {0x802C161C, {{"us::screens::s29::fn::select_yes_no", 29}, {"us::screens::s35::fn::tactics_slot_prev_1", 35}}},
    {0x802C7B88, {{"us::screens::s29::ram::edit_sprite_tree", 29}, {"us::screens::s35::ram::page_b_handlers", 35}}},
    // Group V's grid-choice screen (section 47) lies in section 29's slot, over group P's and
    // group Q's screens and section 24's kick routines.
    {0x802BF380,
     {{"us::screens::s29::fn::carousel_step_target", 29}, {"us::screens::s47::fn::place_at_page_offset", 47}}},
    {0x802BF7C8, {{"us::match::s24::fn::find_elevation_below_bar", 24}, {"us::screens::s47::fn::colour_by_side", 47}}},
    {0x802BF830,
     {{"us::screens::s40::ram::scores_screen_data", loaded_data}, {"us::screens::s47::fn::place_team_badge_step", 47}}},
    {0x802BFDBC,
     {{"us::screens::s29::fn::path_image_routine_802bfdbc", 29}, {"us::screens::s47::fn::show_scroll_arrow", 47}}},
    {0x802BFE2C,
     {{"us::screens::s29::fn::set_image_word_routine_802bfe2c", 29}, {"us::screens::s47::fn::show_on_page_0", 47}}},
    {0x802BFE68,
     {{"us::screens::s29::fn::set_image_word_routine_802bfe68", 29},
      {"us::screens::s47::fn::place_grid_cell_sprite_c", 47}}},
    {0x802C04E0,
     {{"us::screens::s43::ram::roulette_frame_limits", 43}, {"us::screens::s47::fn::grid_choice_frame", 47}}},
    {0x802C0730,
     {{"us::match::s24::fn::launch_ball_to_numbered_mate", 24}, {"us::screens::s47::fn::set_scroll_speed_down", 47}}},
    {0x802C2BB8, {{"us::screens::s35::fn::match_menu_cursor_next", 35}, {"us::screens::s47::ram::grid_handlers", 47}}},
    // Group P2's formation set-up screen (section 37) shares its slot with group P's section 35
    // and group R's section 29.
    {0x802C1330, {{"us::screens::s29::fn::edit_slide_left", 29}, {"us::screens::s37::fn::value_page_on_b", 37}}},
    {0x802C136C,
     {{"us::screens::s35::fn::tactics_after_empty_slot", 35}, {"us::screens::s37::fn::viewer_page_on_b", 37}}},
    {0x802C1E90,
     {{"us::screens::s35::fn::show_stored_plan", 35}, {"us::screens::s37::fn::formation_setup_on_right", 37}}},
    {0x802C201C,
     {{"us::screens::s35::fn::selected_plan_used", 35}, {"us::screens::s37::fn::formation_setup_on_prev", 37}}},
    {0x802C7C14,
     {{"us::screens::s35::ram::ts_slot_was_used", 35}, {"us::screens::s37::ram::formation_sprite_root", 37}}},
    {0x802BED94,
     {{"us::screens::s35::fn::match_start_queue_files_a", 35}, {"us::screens::s37::fn::set_release_flag_3", 37}}},
    {0x802C0234,
     {{"us::screens::s46::ram::name_record_work", 46}, {"us::screens::s37::fn::custom_slot_cursor_step", 37}}},
    {0x802BFEDC, {{"us::screens::s29::fn::row_marker_place_a", 29}, {"us::screens::s35::fn::player_mark_step", 35}}},
    {0x802C02B0, {{"us::screens::s43::ram::carousel_images", 43}, {"us::screens::s35::fn::top_item_palette_step", 35}}},
    {0x802B7A3C, {{"us::screens::s33::ram::topic_child_script", 33}, {"us::screens::s46::fn::name_line_a_step", 46}}},
    {0x802B7E6C,
     {{"us::screens::s45::fn::set_sprite_image_and_palette", 45}, {"us::screens::s46::fn::name_line_b_step", 46}}},
    {0x802BF540, {{"us::screens::s29::fn::seat_carousel", 29}, {"us::screens::s37::fn::reset_item_look", 37}}},
    {0x802BE1C4,
     {{"us::screens::s35::fn::place_slot0_emblem_b", 35}, {"us::screens::s37::fn::top_item_image_step", 37}}},
    {0x802BF8D0,
     {{"us::screens::s35::fn::option_bit7_image_by_bit", 35},
      {"us::screens::s37::fn::setup_top_item_script_step", 37}}},
    {0x802BF384, {{"us::match::s24::fn::set_pass_kick_error", 24}, {"us::screens::s37::fn::viewer_title_step", 37}}},
    {0x802BF078,
     {{"us::screens::s43::ram::model_frame_count", 43}, {"us::screens::s37::fn::viewer_cursor_colour", 37}}},
    {0x802BFB3C,
     {{"us::screens::s35::fn::plan_present_step", 35}, {"us::screens::s37::fn::unlock_inputs_after_reset", 37}}},
    {0x802BEB10, {{"us::screens::s43::ram::stat_value_limited", 43}, {"us::screens::s37::fn::slot_number_word", 37}}},
    {0x802C0598, {{"us::screens::s43::ram::frame_box_delay", 43}, {"us::screens::s37::fn::mismatch_notice_step", 37}}},
    {0x802BD68C, {{"us::screens::s43::ram::option_a_images", 43}, {"us::screens::s37::fn::page_fade_step", 37}}},
    {0x802BCD70,
     {{"us::screens::s35::fn::func_802BCD70_ovl_404940", 35}, {"us::screens::s37::fn::load_slot_value_to_script", 37}}},
    {0x802C04E8,
     {{"us::screens::s29::fn::set_image_word_routine_802c04e8", 29}, {"us::screens::s35::fn::yes_no_marker_step", 35}}},
    // The tactics module's pass tables lie where the intro world's steps are.
    {0x801F3098, {{"us::frontend::s21::fn::end_intro_after_456", 21}, {"us::match::s4::tables::keeper_repeat", 4}}},
    {0x801F30C4, {{"us::frontend::s21::fn::intro_empty_step", 21}, {"us::match::s4::tables::midfield_first", 4}}},
    {0x801F30F4, {{"us::frontend::s21::fn::start_intro", 21}, {"us::match::s4::tables::midfield_centre", 4}}},
    // The league table screen's sprite groups and row arrows lie where the load screen, the
    // tactics screen, the pre-match menu and the body editor have theirs.
    {0x802B7DD0,
     {{"us::screens::s42::ram::group_b_scrolling", 42}, {"us::screens::s45::fn::set_sprite_image_from_table_a", 45}}},
    {0x802B7F18,
     {{"us::screens::s42::ram::group_c_fixed_two_rows", 42}, {"us::screens::s33::ram::opponent_row_cursor", 33}}},
    {0x802B7F30,
     {{"us::screens::s42::ram::group_c_scrolling", 42}, {"us::screens::s34::fn::not_match_in_progress", 34}}},
    {0x802B7F58,
     {{"us::screens::s42::ram::group_c_scrolling_two_rows", 42}, {"us::screens::s34::fn::place_slot0_object", 34}}},
    {0x802B8D30, {{"us::screens::s42::ram::row_arrow_middle", 42}, {"us::screens::s34::fn::ready_script", 34}}},
    {0x802B8D64, {{"us::screens::s42::ram::row_arrow_top", 42}, {"us::screens::s28::fn::body_editor_raise", 28}}},
    // The tactics screen's controller frame images lie where the load menu screen starts.
    {0x802C7918,
     {{"us::screens::s40::fn::setup_load_menu_screen", 40},
      {"us::screens::s35::(anonymous)::controller_frame_images", 35}}},
    // Overlay slots of the front end's screens that several scene groups load.
    {0x802A7EE4,
     {{"us::screens::s27::fn::is_settings_cell_dimmed", 27}, {"us::screens::s44::fn::step_control_mark_first", 44}}},
    {0x802A8840,
     {{"us::screens::s27::fn::path_menu_ignore_input_802a8840", 27},
      {"us::screens::s44::fn::team_control_no_input", 44}}},
    {0x802A8848,
     {{"us::screens::s27::fn::path_menu_init", 27},
      {"us::screens::s38::fn::ranking_round_header", 38},
      {"us::screens::s44::fn::reset_team_control_state", 44}}},
    {0x802A7774,
     {{"us::screens::s38::fn::ranking_title_image_b", 38}, {"us::screens::s44::fn::count_fixtures_with_player", 44}}},
    {0x802A7D0C,
     {{"us::screens::s38::fn::ranking_colour_b_step", 38}, {"us::screens::s32::fn::formation_no_op_handler", 32}}},
    {0x802B2B1C,
     {{"us::match::s23::fn::func_802B2B1C_ovl_379BE0", us::match_control_section},
      {"us::screens::s38::ram::team_stats_page0_items", 38}}},
    {0x802A8880,
     {{"us::screens::s27::fn::store_path_choice", 27}, {"us::screens::s44::fn::place_pak_use_side_plate", 44}}},
    {0x802A898C,
     {{"us::screens::s44::fn::init_pak_use_team_model_0", 44}, {"us::screens::s32::fn::formation_b_handler", 32}}},
    {0x802AA994, {{"us::screens::s38::fn::team_draw_leader_a", 38}, {"us::screens::s32::fn::info_list_index", 32}}},
    {0x802AA9D0,
     {{"us::screens::s27::fn::sound_option_back", 27}, {"us::screens::s32::fn::copy_team_formations_to_work", 32}}},
    {0x802A81B0,
     {{"us::screens::s44::fn::init_control_count_image", 44}, {"us::screens::s32::fn::pak_fail_return_step", 32}}},
    {0x802A87C0,
     {{"us::screens::s27::fn::path_menu_next", 27}, {"us::screens::s32::fn::pak_load_empty_return_step", 32}}},
    {0x802A9124,
     {{"us::screens::s44::fn::init_pak_use_cursor_0", 44}, {"us::screens::s32::fn::option_up_handler", 32}}},
    {0x802AAE90, {{"us::screens::s38::fn::option_title_entry", 38}, {"us::screens::s32::fn::sub_slot_x", 32}}},
    {0x802AB5C0,
     {{"us::screens::s38::fn::option_layout_caption_b", 38}, {"us::screens::s32::fn::pak_record_in_use", 32}}},
    {0x802AB62C,
     {{"us::screens::s38::fn::option_mode8_image_2", 38}, {"us::screens::s32::fn::save_to_own_pak_record", 32}}},
    {0x802B9F38,
     {{"us::screens::s43::fn::stadium_option_a_left", 43}, {"us::screens::s34::fn::prematch_menu_exit_1", 34}}},
    {0x802C2368,
     {{"us::screens::s29::fn::password_entry_on_a", 29}, {"us::screens::s35::fn::match_menu_cursor_step", 35}}},
    {0x802C25FC,
     {{"us::screens::s29::fn::init_password_entry_state", 29}, {"us::screens::s35::fn::place_custom_badge", 35}}},
    {0x802C2048,
     {{"us::screens::s29::fn::light_accept_button", 29}, {"us::screens::s35::fn::store_plan_own_slot", 35}}},
    {0x802A9FF0, {{"us::screens::s27::fn::team_table_setup", 27}, {"us::screens::s44::fn::reset_pak_use_state", 44}}},
    // The player editor's ability screen lies where the knockout round screen keeps its scripts.
    {0x802CD1C8,
     {{"us::screens::s30::fn::ability_screen_frame", 30}, {"us::screens::s40::ram::scores_rows_script_full_4", 40}}},
    {0x802CD4E8,
     {{"us::screens::s30::fn::ability_cursor_down", 30}, {"us::screens::s40::ram::scores_script_paged", 40}}},
    {0x802CEA08,
     {{"us::screens::s30::fn::finish_player_record", 30}, {"us::screens::s40::ram::round2_connector_y", 40}}},
    {0x802CD80C,
     {{"us::screens::s30::fn::clear_ability_picks", 30},
      {"us::match::s24::fn::compare_distances_to_ball_reference", 24}}},
    {0x802CE6DC,
     {{"us::screens::s30::fn::decide_pick_limit", 30}, {"us::match::s24::fn::turn_facing_towards_ball_bearing", 24}}},
    {0x802CCB64, {{"us::screens::s30::fn::place_slot_frame_a", 30}, {"us::match::s24::fn::set_model_flag_0x10", 24}}},
    {0x802CCB90,
     {{"us::screens::s30::fn::slot_cursor_mark_12", 30}, {"us::match::s24::fn::toggle_model_flag_0x10", 24}}},
    // The attribute and body editors of section 28 share the slot with the standings, the save
    // screen and the pak menu, and with the control switching section's data.
    {0x802B60BC,
     {{"us::screens::s28::fn::ok_button_palette_a", 28}, {"us::screens::s39::fn::last_standings_page", 39}}},
    {0x802B6600, {{"us::screens::s28::fn::edit_dim_routine", 28}, {"us::screens::s45::fn::set_up_save_screen", 45}}},
    {0x802B6904,
     {{"us::screens::s28::fn::func_802B6904_ovl_3C9B50", 28},
      {"us::screens::s45::fn::save_screen_null_handler_2", 45}}},
    {0x802B8640,
     {{"us::screens::s28::fn::scale_place_routine", 28}, {"us::screens::s45::ram::pak_menu_column_a_x", 45}}},
    {0x802B8F90,
     {{"us::screens::s28::fn::adjust_body_measure", 28}, {"us::screens::s45::ram::pak_menu_prev_cursor", 45}}},
    {0x802B72F0,
     {{"us::screens::s28::fn::restore_attribute_values", 28},
      {"us::match::s23::ram::keeper_rotation_bars", us::match_control_section}}},
    {0x802B8980,
     {{"us::screens::s28::fn::body_cursor_step", 28},
      {"us::match::s23::ram::keeper_leap_distance_factor", us::match_control_section}}},
    {0x802B8A70,
     {{"us::screens::s28::fn::body_fade_routine", 28},
      {"us::match::s23::ram::keeper_near_reach_8", us::match_control_section}}},
    // The four-option menu of section 28 shares the slot with the pre-match menu, the match
    // start screen and the stadium screen.
    {0x802B98E8, {{"us::screens::s28::fn::option_menu_setup", 28}, {"us::screens::s34::fn::wait_side1_plates", 34}}},
    {0x802B9BA4,
     {{"us::screens::s28::fn::init_option_menu", 28},
      {"us::screens::s34::fn::prematch_menu_frame", 34},
      {"us::screens::s46::fn::previous_free_squad_number", 46}}},
    {0x802B9AB4,
     {{"us::screens::s28::fn::option_menu_prev", 28}, {"us::screens::s43::fn::stadium_screen_entry_a", 43}}},
    {0x802B966C,
     {{"us::screens::s28::fn::scroll_arrow_image_routine", 28}, {"us::screens::s43::fn::stadium_banner_hook", 43}}},
    {0x802BEFE0,
     {{"us::screens::s28::ram::option_sprite_graphic", 28}, {"us::screens::s35::fn::match_start_on_confirm", 35}}},
    // The player register's squad row place and selected-player cursor lie where the ball
    // possession code keeps two of its routines.
    {0x802BFA48,
     {{"us::screens::s29::fn::squad_row_place_routine", 29}, {"us::match::s24::fn::record_possession_change", 24}}},
    {0x802BFC94,
     {{"us::screens::s29::fn::func_802BFC94_ovl_3D3800", 29}, {"us::match::s24::fn::clear_designated_receivers", 24}}},
    // The edit-team player screen's focus lies where the knockout round screen builds its bracket.
    {0x802B9580, {{"us::screens::s28::fn::message_prompt_hook", 28}, {"us::screens::s42::ram::arrow_last_start", 42}}},
    {0x802CB6B0, {{"us::screens::s29::ram::carousel_row_y", 29}, {"us::screens::s36::fn::order_undo", 36}}},
    {0x802D4880, {{"us::screens::s36::ram::top_item_moved", 36}, {"us::screens::s48::fn::show_edit_player_plate", 48}}},
    {0x802D37A0,
     {{"us::screens::s36::ram::ctl_row_grid_back", 36}, {"us::screens::s48::fn::name_entry_on_close_keyboard", 48}}},
    {0x802D37D8,
     {{"us::screens::s36::ram::ctl_side_option_grid", 36},
      {"us::screens::s48::fn::name_entry_ignore_input_802d37d8", 48}}},
    // The pre-match screens' sprite routines and data where other sections keep theirs.
    {0x802B8648, {{"us::screens::s45::ram::pak_menu_column_b_y", 45}, {"us::screens::s34::fn::slot0_tint", 34}}},
    {0x802BDA34,
     {{"us::screens::s43::ram::title_card_screen_data", 43}, {"us::screens::s35::fn::show_round_number", 35}}},
    {0x802C742C, {{"us::screens::s29::ram::carousel_table", 29}, {"us::screens::s35::ram::slot1_mark_images", 35}}},
    {0x802CA7A4, {{"us::screens::s40::fn::follow_final_emblem", 40}, {"us::screens::s36::fn::order_row_at_31", 36}}},
    {0x802CAF10, {{"us::match::s24::fn::get_sideways_position", 24}, {"us::screens::s36::fn::order_list_frame", 36}}},
    {0x802CC108,
     {{"us::match::s24::fn::choose_pass_target_figure", 24}, {"us::screens::s36::fn::setup_confirmation_box", 36}}},
    {0x802CC268, {{"us::screens::s40::fn::show_result_tens", 40}, {"us::screens::s36::fn::setup_side_script_2", 36}}},
    {0x802CC4B4, {{"us::screens::s30::fn::side_choice_next", 30}, {"us::screens::s36::fn::setup_parent_priority", 36}}},
    {0x802CC4FC, {{"us::screens::s40::fn::show_line_by_stage", 40}, {"us::screens::s36::fn::setup_row_content", 36}}},
    {0x802CD29C, {{"us::match::s24::fn::update_stamina_level", 24}, {"us::screens::s36::fn::role_marker_update", 36}}},
    {0x802CDAA0, {{"us::match::s24::fn::call_offside", 24}, {"us::screens::s36::fn::shoulder_page_1", 36}}},
    {0x802CE720,
     {{"us::match::s24::fn::damp_motion_on_contact", 24}, {"us::screens::s36::fn::role_pick_highlight_pick", 36}}},
    {0x802CE814, {{"us::screens::s30::fn::roll_base_pick_limit", 30}, {"us::screens::s36::fn::role_slot_entry", 36}}},
    {0x802CBBFC,
     {{"us::screens::s29::ram::edit_player_focus", 29}, {"us::screens::s40::fn::build_knockout_bracket", 40}}},
    {0x802A757C,
     {{"us::screens::s38::fn::sort_round_pairings_b", 38},
      {"us::screens::s27::fn::store_grid_to_competition_header", 27}}},
    {0x802BAB90,
     {{"us::screens::s34::fn::get_side_ready", 34}, {"us::screens::s43::fn::title_card_entry_802bab90", 43}}},
    // Scene group T's section 44 shares the overlay slot of groups P and Q.
    {0x802A3860,
     {{"us::screens::s38::fn::set_attribute_from_param", 38},
      {"us::screens::s44::fn::set_comp_setup_sprite_word30", 44},
      {"us::screens::s32::fn::place_at_slot_of_register", 32},
      {"us::screens::s41::fn::is_not_match_mode_12", 41},
      {"us::screens::s27::fn::place_menu_item_sprite", 27}}},
    // The eight-item menu of the settings screen's section lies where the formation editor
    // keeps its pitch and panel routines.
    {0x802A39C4, {{"us::screens::s27::fn::init_menu8_label", 27}, {"us::screens::s32::fn::slot_draw_order", 32}}},
    {0x802A3ABC,
     {{"us::screens::s27::fn::place_menu8_highlight", 27}, {"us::screens::s32::fn::info_label_of_register", 32}}},
    {0x802A3CD4,
     {{"us::screens::s27::fn::eight_item_menu_first", 27}, {"us::screens::s32::fn::slot_mark_sprite_step", 32}}},
    {0x802AB3B8,
     {{"us::screens::s27::ram::menu8_sprite_graphic", 27}, {"us::screens::s32::fn::reset_formation_marks", 32}}},
    // The settings screen's decorations share the slot with the fixtures and competition
    // set-up screens.
    {0x802A3E10,
     {{"us::screens::s27::fn::apply_scheme_colour_b", 27},
      {"us::screens::s38::fn::fixtures_row_highlight_home_step", 38}}},
    {0x802A3F28,
     {{"us::screens::s27::fn::set_style_palette_0", 27}, {"us::screens::s44::fn::step_comp_setup_value_b", 44}}},
    {0x802A54C8,
     {{"us::screens::s27::fn::set_image_word_stride_168b", 27}, {"us::screens::s38::fn::pairing_team_id", 38}}},
    {0x802A5554,
     {{"us::screens::s27::fn::setup_page_marker_sprite", 27}, {"us::screens::s44::fn::func_802A5554_ovl_4729F0", 44}}},
    {0x802A5D5C,
     {{"us::screens::s27::fn::set_image_word_802ac6e0", 27}, {"us::screens::s38::fn::refresh_result_counts", 38}}},
    {0x802A63B8,
     {{"us::screens::s27::fn::set_image_word_802ac3e0", 27}, {"us::screens::s44::fn::place_fixture_block", 44}}},
    {0x802A38C0,
     {{"us::screens::s32::fn::start_at_slot_of_register", 32}, {"us::screens::s27::fn::light_menu_item_sprite", 27}}},
    // Scene group U's squad editing screen (section 46) shares the slot of groups R, P and S.
    {0x802CA1D4, {{"us::screens::s29::ram::password_sprite_tree", 29}, {"us::screens::s46::ram::edit_model_a", 46}}},
    {0x802CA1EC, {{"us::screens::s40::fn::show_up_arrow", 40}, {"us::screens::s46::ram::edit_scroll_b", 46}}},
    {0x802B9E50,
     {{"us::screens::s43::fn::do_nothing_802b9e50", 43},
      {"us::screens::s46::fn::copy_squads_to_work_tables", 46},
      {"us::match::s23::ram::caption_buffer", 23}}},
    // The closing picture pages of section 23 share their slot with scene group T's screens.
    {0x802B7B70, {{"us::screens::s45::fn::load_screen_null_handler_1", 45}, {"us::match::s23::ram::closing_flag", 23}}},
    {0x802B83A8, {{"us::screens::s45::fn::random_choice_b", 45}, {"us::match::s23::ram::closing_state", 23}}},
    {0x802B81F0,
     {{"us::screens::s45::fn::set_up_sprite_by_group_a", 45}, {"us::screens::s46::fn::squad_edit_frame", 46}}},
    {0x802BAF80,
     {{"us::match::s24::fn::step_ball_along_profile", us::match_motion_section},
      {"us::screens::s46::fn::prepare_player_edit", 46}}},
    {0x802B9E40,
     {{"us::match::s23::ram::keeper_plan_level_b", us::match_control_section},
      {"us::screens::s46::fn::squad_edit_no_action_802b9e40", 46}}},
    {0x802B9E48,
     {{"us::match::s23::ram::keeper_plan_header_won", us::match_control_section},
      {"us::screens::s46::fn::squad_edit_no_action_802b9e48", 46}}},
    {0x802B775C,
     {{"us::match::s23::ram::keeper_guard_delays", us::match_control_section},
      {"us::screens::s46::fn::list_emblem_a_step", 46}}},
    {0x802B5FE0,
     {{"us::screens::s45::fn::reset_pak_menu_state", 45}, {"us::screens::s46::fn::func_802B5FE0_ovl_493A80", 46}}},
    {0x802B7EE8,
     {{"us::screens::s33::ram::marking_saved_state", 33}, {"us::screens::s46::fn::func_802B7EE8_ovl_493A80", 46}}},
    // The formation editor's pitch display shares the slot with the ranking and team screens.
    {0x802A4A74, {{"us::screens::s38::fn::leg_label_b_step", 38}, {"us::screens::s32::fn::set_line_label", 32}}},
    {0x802A5494,
     {{"us::screens::s44::fn::func_802A5494_ovl_4729F0", 44}, {"us::screens::s32::fn::set_row_zero_icon", 32}}},
    {0x802ADE24, {{"us::screens::s27::ram::settings_screen_data", 27}, {"us::screens::s32::ram::formation_row_y", 32}}},
    // The formation editor's panels share the slot with the fixtures, settings and ranking screens.
    {0x802A3C00,
     {{"us::screens::s38::fn::fixtures_round_variant_step", 38}, {"us::screens::s32::fn::is_move_item_open", 32}}},
    {0x802A4830,
     {{"us::screens::s27::fn::start_dim_fade_value_sprite_6", 27},
      {"us::screens::s32::fn::fade_with_menu_items_208", 32}}},
    {0x802A4F74, {{"us::screens::s38::fn::fixtures_go_forward", 38}, {"us::screens::s32::fn::slot_row_field_b", 32}}},
    {0x802A5084,
     {{"us::screens::s27::fn::step_exit_item_sprite_a", 27}, {"us::screens::s32::fn::slot_row_marker_step", 32}}},
    {0x802A5114, {{"us::screens::s38::fn::fixtures_next_round", 38}, {"us::screens::s32::fn::slot_row_field_d", 32}}},
    {0x802A5270,
     {{"us::screens::s38::fn::prepare_fixtures_state", 38}, {"us::screens::s32::fn::slot_row_field_f_step", 32}}},
    {0x802A5790,
     {{"us::screens::s44::fn::init_fixture_home_flag", 44}, {"us::screens::s32::fn::place_formation_row", 32}}},
    {0x802A5988,
     {{"us::screens::s44::fn::init_fixture_away_flag", 44}, {"us::screens::s32::fn::cursor_formation_plate_step", 32}}},
    {0x802AA550,
     {{"us::screens::s27::fn::menu_pointer_fade_routine_802aa550", 27},
      {"us::screens::s32::fn::slot_marker_update", 32}}},
    {0x802ADFEC,
     {{"us::screens::s27::ram::dependent_item", 27}, {"us::screens::s32::ram::option_rows_down_script", 32}}},
    {0x802A415C,
     {{"us::screens::s38::fn::place_fixtures_plate_away", 38},
      {"us::screens::s44::fn::step_comp_setup_help_image", 44}}},
    {0x802A673C,
     {{"us::screens::s38::fn::place_score_digit_a", 38},
      {"us::screens::s44::fn::enter_fixture_screen", 44},
      {"us::screens::s32::fn::set_pak_row_marker_image", 32}}},
    {0x802B4CAC,
     {{"us::screens::s39::fn::standings_input_up", 39}, {"us::screens::s44::ram::comp_setup_handlers", 44}}},
    {0x802AB064,
     {{"us::screens::s38::fn::end_task_if_odd_slot", 38}, {"us::screens::s44::fn::step_team_screen_mode_label", 44}}},
    {0x802AB29C,
     {{"us::screens::s44::fn::step_team_screen_entered_mark_next", 44},
      {"us::screens::s32::fn::reset_formation_positions", 32}}},
    {0x802AB604,
     {{"us::screens::s38::fn::option_mode8_image_1", 38}, {"us::screens::s44::fn::init_team_screen_kit", 44}}},
    {0x802AB794,
     {{"us::screens::s38::fn::option_side_marker_b", 38}, {"us::screens::s44::fn::init_team_screen_player_badge", 44}}},
    {0x802B4728,
     {{"us::screens::s39::fn::group_tens_digit_cell", 39},
      {"us::screens::s42::fn::update_team_emblem", 42},
      {"us::screens::s44::ram::team_label_view_a", 44}}},
    {0x802B51EC,
     {{"us::screens::s27::ram::settings_option_counts", 27}, {"us::screens::s44::ram::team_model_places_far", 44}}},
    // Section 41's team selection and match start screen share the slot with the ranking, team
    // statistics, fixture and team choice screens, and with section 23's control switching.
    {0x802A3874,
     {{"us::screens::s41::fn::set_attr_10_routine", 41}, {"us::screens::s44::fn::init_comp_setup_cursor", 44}}},
    {0x802A3A64,
     {{"us::screens::s41::fn::side_image_routine_b", 41}, {"us::screens::s44::fn::init_comp_setup_label_b", 44}}},
    {0x802A3D0C,
     {{"us::screens::s41::fn::confirm_watch_element_a", 41}, {"us::screens::s44::fn::step_comp_setup_value_a", 44}}},
    {0x802A44A8,
     {{"us::screens::s27::fn::start_fade_value_sprite_6", 27}, {"us::screens::s41::fn::pak_message_element_0", 41}}},
    {0x802A4E44,
     {{"us::screens::s27::fn::start_blink_value_sprite_4", 27}, {"us::screens::s41::fn::slide_element_0", 41}}},
    {0x802AD994, {{"us::screens::s38::fn::leave_team_stats", 38}, {"us::screens::s41::ram::pak_data_marker_x", 41}}},
    {0x802A53E8,
     {{"us::screens::s41::fn::team_select_reentry", 41}, {"us::screens::s44::fn::create_fixture_frame_sprite", 44}}},
    {0x802A5CD0,
     {{"us::screens::s38::fn::results_leg_label_b", 38}, {"us::screens::s41::fn::pak_error_message_step", 41}}},
    {0x802A655C,
     {{"us::screens::s38::fn::results_score_tens_step", 38}, {"us::screens::s41::fn::slide_side_panel_a", 41}}},
    {0x802A773C,
     {{"us::screens::s38::fn::ranking_title_image_a", 38}, {"us::screens::s41::fn::team_select_housekeeping", 41}}},
    {0x802A77E0,
     {{"us::screens::s38::fn::place_ranking_sprite_40", 38}, {"us::screens::s41::fn::store_pak_data_sources", 41}}},
    {0x802A7920,
     {{"us::screens::s38::fn::wait_rows_ready_routine_b", 38}, {"us::screens::s41::fn::side_choice_complete", 41}}},
    {0x802A840C,
     {{"us::screens::s41::fn::record_marker_position", 41}, {"us::screens::s44::fn::create_control_list_sprites", 44}}},
    {0x802A8A54,
     {{"us::screens::s41::fn::team_preview_tick", 41}, {"us::screens::s44::fn::init_pak_use_team_model_1", 44}}},
    {0x802A8E48,
     {{"us::screens::s38::fn::ranking_leg_caption", 38}, {"us::screens::s41::fn::rate_pak_teams_side1", 41}}},
    {0x802AA594,
     {{"us::screens::s41::fn::fewer_than_two_pads", 41},
      {"us::match::s23::fn::build_team_facing_list", us::match_control_section}}},
    {0x802AC7B0,
     {{"us::screens::s38::fn::move_side_option_cursor", 38}, {"us::screens::s41::fn::place_choice_marker", 41}}},
    {0x802AC934,
     {{"us::screens::s38::fn::team_stats_column_header_step", 38}, {"us::screens::s41::fn::choice_item_step", 41}}},
    {0x802AC9B8,
     {{"us::screens::s41::fn::init_start_choice_label", 41}, {"us::screens::s44::fn::team_screen_model_position", 44}}},
    {0x802ACA4C,
     {{"us::screens::s41::fn::start_choice_label_step", 41}, {"us::screens::s44::fn::team_screen_model_setup", 44}}},
    {0x802ACAD8,
     {{"us::screens::s41::fn::enter_match_start_screen", 41},
      {"us::screens::s44::fn::team_screen_model_callback", 44}}},
    // The load screen's code lies where group P's second overlay keeps a record section 38 reads.
    {0x802B7BB0,
     {{"us::screens::s38::ram::results_bar_b_middle", loaded_data},
      {"us::screens::s45::fn::load_screen_choice_up", 45}}},
    {0x802C6760,
     {{"us::match::s24::fn::play_side_net_effects", 24}, {"us::screens::s40::fn::hang_three_elements", 40}}},
    {0x802C6898, {{"us::match::s24::fn::reduce_ball_spin", 24}, {"us::screens::s40::fn::hang_one_element_b", 40}}},
    // The tactics screen's notice wait and its load page lie where the player register deletes a
    // slot's player and where the standings keep their position digits' places.
    {0x802C0D68,
     {{"us::screens::s35::fn::tactics_pak_notice_wait", 35}, {"us::screens::s29::fn::delete_edit_slot_player", 29}}},
    {0x802C11F8, {{"us::screens::s35::fn::load_page_on_a", 35}, {"us::screens::s39::ram::position_digit_x", 39}}},
    // Section 33's tactics screen shares its slot with the standings and the save screens.
    {0x802B2D0C,
     {{"us::screens::s33::fn::tactics_left_handler", 33}, {"us::screens::s39::fn::standings_user_marker_cell", 39}}},
    {0x802B3904, {{"us::screens::s33::fn::tactics_copy_marking_in", 33}, {"us::screens::s39::fn::place_row", 39}}},
    {0x802B3A6C,
     {{"us::screens::s33::fn::tactics_track_changes", 33},
      {"us::screens::s39::fn::standings_column_header_colour", 39}}},
    {0x802B2A2C,
     {{"us::screens::s33::fn::marking_down_handler", 33}, {"us::screens::s38::ram::option_menu_entry_kind", 38}}},
    {0x802B2E34,
     {{"us::match::s23::fn::test_team_command_gate", us::match_control_section},
      {"us::screens::s33::fn::line_flag_left_handler", 33}}},
    {0x802B3E50,
     {{"us::screens::s33::fn::opp_player_flag_value", 33}, {"us::screens::s39::fn::page_left_arrow_cell", 39}}},
    {0x802B25F4, {{"us::screens::s33::fn::topics_b_handler", 33}, {"us::screens::s38::ram::team_draw_handlers", 38}}},
    {0x802B4000, {{"us::screens::s33::fn::clear_all_marking", 33}, {"us::screens::s39::fn::round_suffix_cell", 39}}},
    {0x802B5EE0, {{"us::screens::s33::ram::reset_grid", 33}, {"us::screens::s39::fn::set_standings_row_colour", 39}}},
    {0x802B7E40,
     {{"us::screens::s33::ram::item_a_handlers", 33}, {"us::screens::s45::fn::set_sprite_image_from_table_c", 45}}},
    {0x802B7EC0,
     {{"us::screens::s33::ram::item_right_handlers", 33}, {"us::screens::s45::fn::set_sprite_palette_bank1_b", 45}}},
    {0x802B7EE0,
     {{"us::screens::s33::ram::main_cursor_changed", 33}, {"us::screens::s45::fn::entry_address_8ff0", 45}}},
    // A plan operation of the tactics screen lies where the standings keep their first row.
    {0x802C2080,
     {{"us::screens::s35::fn::store_plan_slot0", 35}, {"us::screens::s39::ram::standings_shown_first_row", 39}}},
    // An empty handler of the match menu lies where the round scores screen places a digit.
    {0x802C2C38,
     {{"us::screens::s35::fn::match_menu_no_input_6", 35}, {"us::screens::s40::fn::place_tally1_ones", 40}}},
    // The match motion library's tables lie where section 36 has its line-up rules.
    {0x802D1958,
     {{"us::match::s24::ram::target_bonus_table", us::match_motion_section},
      {"us::screens::s36::fn::swap_lineup_rows", 36}}},
    {0x802D1BE8,
     {{"us::match::s24::ram::knock_severity", us::match_motion_section},
      {"us::screens::s36::fn::classify_row_pair", 36}}},
    {0x801F2AF0,
     {{"us::frontend::s21::fn::place_left_of_screen", 21}, {"us::frontend::s19::fn::run_tournament_stage", 19}}},
    {0x801F31F8, {{"us::frontend::s21::fn::intro_yield", 21}, {"us::frontend::s19::fn::reset_knockout_bracket", 19}}},
    {0x801F4A7C,
     {{"us::frontend::s19::fn::copy_slot_bytes_to_participants", 19}, {"us::match::s6::fn::follow_corner_taker", 6}}},
    // The intro's file list lies in its section's data, where section 6 has code.
    {0x801F5E84, {{"us::frontend::s21::ram::intro_file_list", 21}, {"us::match::s6::fn::run_wing_camera_by_depth", 6}}},
    // The decompressor's slot also receives the preset match records and a page of the two-byte
    // font while the decompressor is out.
    {0x80281D40,
     {{"us::engine::s25::fn::inflate_rom_file", us::decompressor_section},
      {"us::ram::preset_matches", loaded_data},
      {"us::gfx2d::ram::two_byte_font_page", loaded_data},
      {"us::screens::s31::fn::result_start_left", 31}}},
    // Section 52's computer shot thresholds lie in section 50's team-line step.
    {0x80275ED0,
     {{"us::match::s50::fn::func_80275ED0_ovl_4E23D0", 50}, {"us::match::s52::ram::shot_choice_thresholds", 52}}},
    // The substitution display's frame step lies in the front-end kernel's work-block heads.
    {0x801E59F0,
     {{"us::match::s2::fn::func_801E59F0_ovl_289BA0", 2}, {"us::frontend::s17::ram::block_pool_heads", 17}}},
    {0x801E4F10,
     {{"us::match::s2::fn::start_after_replay_view", 2}, {"us::scene3d::s17::ram::team_setup_entries", 17}}},
    // The tactics module's pass options lie in section 9's period-break set-up; its stick window
    // bounds in the boot pak menu's message step; the open-play module's plan reset in the wing
    // camera of section 6.
    // The practice module's board colour hook, the goal scene's point near the scorer, the
    // presentation screen's file list and its graphics loader, and the pre-match scene's frame
    // routine stand at the slot's entry, where the tactics module records its pass samples.
    {0x801ED9F0,
     {{"us::match::s4::fn::record_pass_sample", 4},
      {"us::match::s10::fn::update_target_board_colour", 10},
      {"us::match::s9::fn::place_team_point_near_scorer", 9},
      {"us::match::s7::fn::queue_screen_file_list", 7},
      {"us::match::s8::fn::load_team_screen_graphics", 8},
      {"us::match::s3::fn::func_801ED9F0_ovl_29A360", 3}}},
    // The pre-match scene's captain animations lie in the goal scene's target callbacks.
    {0x801F0F84, {{"us::match::s9::fn::target_stay_and_pair", 9}, {"us::match::s3::ram::captain_toss_animations", 3}}},
    // The stadium set-up's first model loader stands where the boot's opening scene starts.
    {0x803EB000, {{"us::kernel::s15::fn::opening_scene_init", 15}, {"us::match::s16::fn::load_stadium_model_488", 16}}},
    // Sections merged in one round that share overlay slots.
    {0x802BFB64,
     {{"us::screens::s47::fn::set_grid_image_c", 47}, {"us::screens::s37::fn::custom_list_update_step", 37}}},
    {0x802B5114, {{"us::screens::s27::ram::decoration_pages", 27}, {"us::screens::s42::fn::scroll_up_step", 42}}},
    {0x802B8AA0,
     {{"us::screens::s42::ram::scroll_screen_data", 42}, {"us::screens::s28::fn::measure_item_palette_step", 28}}},
    {0x802B9590,
     {{"us::screens::s42::ram::scroll_frame_count", 42}, {"us::screens::s28::fn::option_text_routine", 28}}},
    {0x802B5680,
     {{"us::screens::s46::fn::queue_squad_edit_files", 46},
      {"us::screens::s28::fn::set_image_word_routine_802b5680", 28}}},
    {0x802B580C, {{"us::screens::s46::fn::model_a_step", 46}, {"us::screens::s28::fn::place_cursor_row_routine", 28}}},
    {0x802B6488,
     {{"us::screens::s46::fn::func_802B6488_ovl_493A80", 46}, {"us::screens::s28::fn::attribute_row_cursor_step", 28}}},
    {0x802B9638,
     {{"us::screens::s46::fn::squad_edit_page_back", 46}, {"us::screens::s28::fn::option_text_flag_routine", 28}}},
    {0x802A3DA4,
     {{"us::screens::s27::fn::do_nothing_802a3da4", 27}, {"us::screens::s41::fn::pad_mode_script_routine_b", 41}}},
    {0x802A5D1C,
     {{"us::screens::s27::fn::set_style_palette_116", 27}, {"us::screens::s41::fn::pak_error_wait_step", 41}}},
    {0x802AAAA4,
     {{"us::screens::s27::fn::sound_option_ignore_input_802aaaa4", 27},
      {"us::screens::s41::fn::place_options_model_0", 41}}},
    {0x802AB114, {{"us::screens::s27::fn::store_variant_choice", 27}, {"us::screens::s41::fn::init_side_badge", 41}}},
    {0x802AB4FC,
     {{"us::screens::s38::fn::option_kind_caption_a", 38}, {"us::screens::s41::fn::colour_row1_header_1", 41}}},
    {0x802AFACC,
     {{"us::screens::s38::ram::results_count_places", 38}, {"us::screens::s41::ram::options_choice_grids", 41}}},
    {0x802B0F20, {{"us::screens::s33::fn::own_view_hide_step_1", 33}, {"us::screens::s41::ram::row1_cursor_x", 41}}},
    {0x802B0FB4,
     {{"us::screens::s38::ram::option_caption_script_layout4", 38}, {"us::screens::s41::ram::kit_marker_xy_1", 41}}},
    {0x802B7A48,
     {{"us::screens::s28::fn::update_edit_player_backup", 28}, {"us::screens::s33::ram::page_panel_page_script", 33}}},
    {0x802B85A8,
     {{"us::screens::s28::fn::set_image_word_routine_802b85a8", 28}, {"us::screens::s34::fn::slot1_side_x", 34}}},
    {0x802B8DC0,
     {{"us::screens::s28::fn::body_editor_ignore_input_802b8dc0", 28},
      {"us::screens::s34::fn::prematch_cursor_step", 34}}},
    // The closing pages' last caption table lies where the pre-match screen has a motion script.
    {0x802B8338, {{"us::match::s23::ram::caption_table_3", 23}, {"us::screens::s34::fn::slot0_motion_script", 34}}},
    {0x801EF29C,
     {{"us::match::s4::fn::get_strategy_pass_options", 4}, {"us::match::s9::fn::assign_period_break_records", 9}}},
    {0x801F3248,
     {{"us::match::s4::ram::free_kick_pass_spin", 4}, {"us::frontend::s21::fn::show_pak_menu_frame", 21}}},
    {0x801F3358, {{"us::match::s4::ram::dribble_stick_bounds", 4}, {"us::frontend::s21::fn::show_pak_message", 21}}},
    {0x801F3490, {{"us::match::s4::ram::planned_kick_elevation", 4}, {"us::frontend::s21::fn::show_pak_option_1", 21}}},
    {0x801F5B64, {{"us::match::s5::fn::cancel_saved_plan", 5}, {"us::match::s6::fn::run_wing_camera_by_opponents", 6}}},
    // The open-play module's run turn lies in the dead-ball module's corner headings.
    {0x801F8B68, {{"us::match::s5::fn::prepare_set_piece_spin", 5}, {"us::match::s6::ram::corner_heading_table", 6}}},
    // The open-play module's clear-run test and its reception code lie where the dead-ball module
    // starts the goal-kick camera and where the goal scene has its bonus event.
    {0x801F34B0, {{"us::match::s5::fn::is_clear_run_to_goal", 5}, {"us::match::s6::fn::start_goal_kick_camera", 6}}},
    {0x801F3D10, {{"us::match::s5::fn::pick_reception_code", 5}, {"us::match::s9::fn::goal_scene_bonus_event", 9}}},
    // The goal camera's sweep distance lies in the open-play module's feint move.
    {0x801F72D8, {{"us::match::s5::fn::set_feint_move", 5}, {"us::match::s11::ram::goal_sweep_distance", 11}}},
    // The two scene cameras start at the slot's entry.
    {0x801F5770, {{"us::match::s11::fn::start_goal_camera", 11}, {"us::match::s12::fn::start_period_end_camera", 12}}},
    {0x802ACFFC, {{"us::screens::s41::ram::team_panel_x", 41}, {"us::screens::s32::ram::last_info_cursor_entry", 32}}},
    {0x802B115C, {{"us::screens::s41::ram::spare_state_bytes", 41}, {"us::screens::s33::fn::opp_panel_slide_17", 33}}},
    {0x802BF0D0,
     {{"us::screens::s43::ram::model_screen_sprites", 43}, {"us::screens::s35::fn::match_start_kickoff", 35}}},
    {0x802C0244,
     {{"us::screens::s43::ram::team_screen_sprites", 43}, {"us::screens::s29::fn::func_802C0244_ovl_3D3800", 29}}},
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

    // Each way a declaration can be written, read from a source as the reader reads a file.
    struct form {
        const char* what;
        const char* source;
        std::vector<std::pair<uint32_t, std::string>> expected;
    };
    const std::vector<form> forms = {
        {"one constant", "namespace us::ram { constexpr uint32_t a = 0x80100000; }", {{0x80100000, "us::ram::a"}}},
        {"several declarators",
         "namespace us { constexpr uint32_t a = 0x80100000, b = 0x80100008,\n c{0x80100010}; }",
         {{0x80100000, "us::a"}, {0x80100008, "us::b"}, {0x80100010, "us::c"}}},
        {"a record with more fields",
         "namespace us::fn { constexpr option_table keeper_first{0x801F3090, 2}; }",
         {{0x801F3090, "us::fn::keeper_first"}}},
        {"a record of two addresses",
         "constexpr microcode microcode_a{0x80069250, 0x8009C8E0};",
         {{0x80069250, "microcode_a"}}},
        {"split over lines",
         "namespace us {\nconstexpr uint32_t\n    split_name =\n        0x80200000u;\n}",
         {{0x80200000, "us::split_name"}}},
        {"a routine",
         "namespace us::match::fn { US_FN(get_int_abs,\n 0x802CAC20); }",
         {{0x802CAC20, "us::match::fn::get_int_abs"}}},
        {"an inline namespace",
         "namespace us::ram { inline namespace rom_data { constexpr uint32_t a = 0x80100000; } }",
         {{0x80100000, "us::ram::a"}}},
        {"nested and anonymous namespaces",
         "namespace us { namespace s21 { namespace {\nconstexpr uint32_t x = 0x801F3098;\n} } }",
         {{0x801F3098, "us::s21::(anonymous)::x"}}},
        {"a static member",
         "namespace us { struct view { static constexpr uint32_t base = 0x80130B51; }; }",
         {{0x80130B51, "us::base"}}},
        // What names no address: arrays and containers of addresses, expressions, functions,
        // comments and strings.
        {"arrays, expressions, functions, comments, strings",
         "constexpr uint32_t table[2] = {0x80100000, 0x80100004};\n"
         "constexpr std::array<uint32_t, 2> list{0x80100000, 0x80100004};\n"
         "constexpr uint32_t sum = 0x80100000 + 4;\n"
         "constexpr uint32_t f(uint32_t x) { constexpr uint32_t y = 0x80100000; return x + y; }\n"
         "// constexpr uint32_t c = 0x80100000;\n/* constexpr uint32_t d = 0x80100000; */\n"
         "const char* s = \"constexpr uint32_t e = 0x80100000;\";\n"
         "constexpr uint32_t after = 0x80100010;",
         {{0x80100010, "after"}}},
    };
    for (const form& f : forms) {
        std::vector<std::pair<uint32_t, std::string>> read;
        for (const found_constant& c : read_declarations(f.source)) {
            read.emplace_back(c.address, c.name);
        }
        EXPECT_EQ(read, f.expected) << f.what;
    }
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
        const auto slot = slots.find(address);
        if (slot == slots.end()) {
            ADD_FAILURE() << std::hex << std::uppercase << "0x" << address << " has " << std::dec << cs.size()
                          << " constants:" << names_at(cs);
            continue;
        }
        std::set<std::string> listed, declared;
        for (const slot_constant& c : slot->second->constants) {
            listed.insert(c.name);
        }
        for (const constant& c : cs) {
            EXPECT_TRUE(declared.insert(c.name).second) << c.name << " is declared twice:" << names_at(cs);
        }
        EXPECT_EQ(declared, listed) << std::hex << std::uppercase << "shared slot 0x" << address << ":" << names_at(cs);
    }
}

TEST(AddressNames, EachSharedSlotIsHeldByEverySectionListedWithIt) {
    const auto& found = game_constants();
    for (const shared_slot& s : shared_slots) {
        std::set<uint32_t> sections;
        for (const slot_constant& c : s.constants) {
            const std::string name = c.name;
            if (c.section == loaded_data) {
                // Loaded data needs a slot there, which some section occupies at other times.
                EXPECT_TRUE(std::any_of(us::sections.begin(), us::sections.end(), [&](const us::section_row& row) {
                    return row.holds(s.address);
                })) << name;
                continue;
            }
            ASSERT_LT(c.section, us::section_count) << name;
            const us::section_row& row = us::sections[c.section];
            EXPECT_NE(name.find("::s" + std::to_string(c.section) + "::"), std::string::npos)
                << name << " lies outside the namespace of section " << c.section;
            if (name.find("::fn::") != std::string::npos) {
                EXPECT_TRUE(row.holds(s.address)) << name << " in the code of section " << c.section;
            } else {
                // Data lies anywhere the section's copy or its BSS reaches.
                EXPECT_TRUE((s.address >= row.vram && s.address - row.vram < row.rom_end - row.rom_start) ||
                            (s.address >= row.bss && s.address - row.bss < row.bss_bytes))
                    << name << " in the data of section " << c.section;
            }
            EXPECT_TRUE(sections.insert(c.section).second) << name << ": one constant per section";
        }
        // A slot that no longer carries two names is listed for nothing.
        const auto it = found.find(s.address);
        EXPECT_TRUE(it != found.end() && it->second.size() >= 2) << std::hex << "0x" << s.address;
    }
}

// The sections whose code, data or cleared data cover an address: an address that two of them
// share holds different things at different times, and a literal there may mean either.
size_t sections_over(uint32_t address) {
    size_t n = 0;
    for (const us::section_row& row : us::sections) {
        const bool copied = address >= row.vram && address - row.vram < std::max(row.size, row.rom_end - row.rom_start);
        const bool cleared = address >= row.bss && address - row.bss < row.bss_bytes;
        n += (copied || cleared) ? 1 : 0;
    }
    return n;
}

// The first group of every match of `pattern` in a source file.
std::set<std::string> first_groups(const std::string& src, const std::regex& pattern) {
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), pattern); it != std::sregex_iterator(); ++it) {
        out.insert((*it)[1].str());
    }
    return out;
}

// The sections (`sNN`) whose namespaces a source file opens, uses or names an alias of: the
// sections its code belongs to or reads by name.
std::set<std::string> reached_sections(const std::string& src) {
    static const std::regex reached(R"(\bnamespace\s+(?:[A-Za-z_]\w*\s*=\s*)?(?:::)?(?:[A-Za-z_]\w*::)*(s\d+)\b)");
    return first_groups(src, reached);
}

// Whether one of the constants stands in the namespace of one of the sections.
bool named_in(const std::vector<constant>& cs, const std::set<std::string>& sections) {
    return std::any_of(cs.begin(), cs.end(), [&](const constant& c) {
        return std::any_of(sections.begin(), sections.end(),
                           [&](const std::string& s) { return c.name.find("::" + s + "::") != std::string::npos; });
    });
}

// The areas (`us::<area>`) a source file names, opens or uses.
std::set<std::string> named_areas(const std::string& src) {
    static const std::regex area(R"(\bus\s*::\s*([A-Za-z_]\w*))");
    return first_groups(src, area);
}

// Whether one of the constants, in no section's namespace (data of a slot that several sections
// load), stands in one of the areas.
bool named_in_area(const std::vector<constant>& cs, const std::set<std::string>& areas) {
    static const std::regex section_namespace(R"(::s\d+::)");
    return std::any_of(cs.begin(), cs.end(), [&](const constant& c) {
        return !std::regex_search(c.name, section_namespace) &&
               std::any_of(areas.begin(), areas.end(),
                           [&](const std::string& a) { return c.name.rfind("us::" + a + "::", 0) == 0; });
    });
}

// The raw literals of a source file whose address a header names, where at most one section ever
// covers the address or a header names it in the namespace of one of `sections`, the sections
// the file reaches (an address that several sections share means, in a file of one of them, that
// section's routine or data there), or outside any section's namespace in one of `areas`, the
// areas the file names; and, unless `own_names_count` is off, the file declares no constant of
// its own there.
std::vector<std::string> unnamed_literals(const std::string& file, const std::string& src,
                                          const std::map<uint32_t, std::vector<constant>>& named,
                                          bool own_names_count = true, const std::set<std::string>& sections = {},
                                          const std::set<std::string>& areas = {}) {
    std::set<uint32_t> own;
    if (own_names_count) {
        for (const found_constant& c : read_declarations(src)) {
            own.insert(c.address);
        }
    }
    std::vector<std::string> out;
    for (const token& t : tokenize(src)) {
        if (!is_hex_literal(t.text)) {
            continue;
        }
        const uint32_t v = literal_value(t.text);
        const auto it = named.find(v);
        if (it == named.end() || own.count(v) != 0 ||
            (sections_over(v) > 1 && !named_in(it->second, sections) && !named_in_area(it->second, areas))) {
            continue;
        }
        out.push_back(file + ":" + std::to_string(t.line) + ": " + t.text + " is" + names_at(it->second));
    }
    return out;
}

// Every header's constants: the names translated code and tests write an address through.
std::map<uint32_t, std::vector<constant>> header_constants() {
    std::map<uint32_t, std::vector<constant>> named;
    for (const auto& [address, cs] : game_constants()) {
        for (const constant& c : cs) {
            if (c.where.rfind("recomp/us/", 0) == 0 && c.where.find("/include/") != std::string::npos) {
                named[address].push_back(c);
            }
        }
    }
    return named;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sections a source file reaches, itself or through the headers of its own tree it includes
// by a relative path (a table's rows may name their sections through a header's aliases).
std::set<std::string> sections_with_local_headers(const fs::path& path, const std::string& src) {
    std::set<std::string> out = reached_sections(src);
    static const std::regex local_include(R"re(#include\s+"([^"]+)")re");
    for (auto it = std::sregex_iterator(src.begin(), src.end(), local_include); it != std::sregex_iterator(); ++it) {
        const fs::path header = path.parent_path() / (*it)[1].str();
        if (fs::is_regular_file(header)) {
            out.merge(reached_sections(read_file(header)));
        }
    }
    return out;
}

TEST(AddressNames, TranslatedCodeWritesANamedAddressThroughItsName) {
    const fs::path root = VELMORA_SOURCE_DIR;
    // Every header's constants; the translated code's sources, each of an area's src tree.
    const std::map<uint32_t, std::vector<constant>> named = header_constants();
    ASSERT_GT(named.size(), 5000u);
    // The reader itself: a literal a header names is found, a name, the file's own constant, a
    // comment and a string are not.
    const std::map<uint32_t, std::vector<constant>> one = {{0x8017BEB8, {{"us::frontend::ram::double_round", "h"}}}};
    EXPECT_EQ(unnamed_literals("f", "void f() { put(0x8017BEB8); }", one).size(), 1u);
    EXPECT_TRUE(
        unnamed_literals(
            "f", "void f() { put(ram::double_round.addr); }\n// 0x8017BEB8\nconst char* s = \"0x8017BEB8\";\n", one)
            .empty());
    EXPECT_TRUE(
        unnamed_literals("f", "constexpr global<uint8_t> local_round{0x8017BEB8};\nvoid f() { put(0x8017BEB8); }", one)
            .empty());
    // An address that several sections share counts where a header names it in a section the file
    // opens, uses or aliases; another section's name there means something else.
    ASSERT_GT(sections_over(0x802A92EC), 1u);
    const std::map<uint32_t, std::vector<constant>> shared = {
        {0x802A92EC, {{"us::screens::s38::fn::ranking_screen_entry_a", "h"}}}};
    struct section_case {
        const char* source;
        size_t found;
    };
    const section_case section_cases[] = {
        {"namespace us::screens::s38 {\nvoid f() { go(0x802A92EC); }\n}", 1},
        {"namespace us::screens {\nnamespace s38 {\nvoid f() { go(0x802A92EC); }\n}\n}", 1},
        {"namespace us::screens::s27 {\nvoid f() { go(0x802A92EC); }\n}", 0},
        {"namespace us::frontend {\nnamespace s38 = ::us::screens::s38::fn;\nvoid f() { go(0x802A92EC); }\n}", 1},
        {"namespace us::frontend {\nnamespace s27 = ::us::screens::s27::fn;\nvoid f() { go(0x802A92EC); }\n}", 0},
        {"namespace t {\nusing namespace us::screens::s38::fn;\nvoid f() { go(0x802A92EC); }\n}", 1},
        {"namespace us::frontend {\nvoid f() { go(0x802A92EC); }\n}", 0},
        {"namespace us::screens::s38 {\nvoid f() { go(fn::ranking_screen_entry_a.addr.vram); }\n}", 0},
    };
    for (const section_case& c : section_cases) {
        EXPECT_EQ(unnamed_literals("f", c.source, shared, true, reached_sections(c.source)).size(), c.found)
            << c.source;
        EXPECT_TRUE(unnamed_literals("f", c.source, shared).empty()) << c.source;
    }
    std::vector<std::string> found;
    for (const fs::directory_entry& area : fs::directory_iterator(root / "recomp/us")) {
        if (!area.is_directory() || !fs::is_directory(area.path() / "src")) {
            continue;
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(area.path() / "src")) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp")) {
                continue;
            }
            const std::string src = read_file(e.path());
            for (std::string& f : unnamed_literals(fs::relative(e.path(), root).string(), src, named, true,
                                                   sections_with_local_headers(e.path(), src))) {
                found.push_back(std::move(f));
            }
        }
    }
    std::ostringstream all;
    for (const std::string& f : found) {
        all << "\n" << f;
    }
    EXPECT_TRUE(found.empty()) << found.size() << " literals:" << all.str();
}

// A test writes a named address through its name too, and a test's own constant at the address
// is written from the name, not beside it. Only the entries of the allow-list keep literals: a
// test's own ROM or memory laid out at an address some header names for the game.
struct allowed_literal {
    std::string path;    // a file, or a directory ending in '/'
    std::string literal; // "*" for every literal there
    std::string reason;
    int line;
};

std::vector<allowed_literal> read_allowed(const std::string& text) {
    std::vector<allowed_literal> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); n++) {
        std::istringstream words(line);
        allowed_literal a{{}, {}, {}, n};
        if (!(words >> a.path) || a.path[0] == '#') {
            continue;
        }
        words >> a.literal;
        std::getline(words >> std::ws, a.reason);
        out.push_back(a);
    }
    return out;
}

// Whether an allow-list entry covers a finding "file:line: literal is ...".
bool covers(const allowed_literal& a, const std::string& finding) {
    const std::string file = finding.substr(0, finding.find(':'));
    const bool place = a.path.back() == '/' ? file.rfind(a.path, 0) == 0 : file == a.path;
    if (!place || a.literal == "*") {
        return place;
    }
    const size_t at = finding.find(": ") + 2;
    const std::string literal = finding.substr(at, finding.find(' ', at) - at);
    return is_hex_literal(a.literal) && is_hex_literal(literal) && literal_value(a.literal) == literal_value(literal);
}

TEST(AddressNames, TestsWriteANamedAddressThroughItsName) {
    const fs::path root = VELMORA_SOURCE_DIR;
    const std::map<uint32_t, std::vector<constant>> named = header_constants();
    // The reader in tests' terms: a test's own constant at a named address is a literal beside the
    // name; the allow-list reads files, directories and every literal of a place.
    const std::map<uint32_t, std::vector<constant>> one = {{0x8017BEB8, {{"us::frontend::ram::double_round", "h"}}}};
    EXPECT_EQ(unnamed_literals("t", "constexpr uint32_t round_byte = 0x8017BEB8;", one, false).size(), 1u);
    EXPECT_TRUE(unnamed_literals("t", "constexpr uint32_t round_byte = ram::double_round.addr;", one, false).empty());
    // A literal in a slot that several sections load counts where the test reaches the section
    // of its name, or names the area of a name that stands in no section's namespace.
    ASSERT_GT(sections_over(0x801ED2EC), 1u);
    const std::map<uint32_t, std::vector<constant>> shared = {
        {0x801ED2EC, {{"us::match::ram::pause_permission", "h"}}},
        {0x802A92EC, {{"us::screens::s38::fn::ranking_screen_entry_a", "h"}}}};
    struct shared_case {
        const char* source;
        size_t found;
    } shared_cases[] = {
        {"void t() { put(us::match::ram::pause_flag.addr, 0x801ED2EC); }", 1},
        {"using namespace us::match;\nvoid t() { put(0x801ED2EC); }", 1},
        {"void t() { put(us::frontend::ram::x.addr, 0x801ED2EC); }", 0},
        {"namespace s38 = us::screens::s38;\nvoid t() { go(0x802A92EC); }", 1},
        {"void t() { go(us::screens::fn::y.addr.vram, 0x802A92EC); }", 0},
    };
    for (const shared_case& c : shared_cases) {
        EXPECT_EQ(unnamed_literals("t", c.source, shared, false, reached_sections(c.source), named_areas(c.source)).size(),
                  c.found)
            << c.source;
    }
    const std::vector<allowed_literal> sample = read_allowed(
        "# comment\n"
        "tests/a.cpp 0x8017BEB8 a reason\n"
        "tests/b/ * another reason\n");
    ASSERT_EQ(sample.size(), 2u);
    EXPECT_EQ(sample[0].reason, "a reason");
    EXPECT_TRUE(covers(sample[0], "tests/a.cpp:3: 0x8017beb8u is"));
    EXPECT_FALSE(covers(sample[0], "tests/a.cpp:3: 0x8017BEBC is"));
    EXPECT_FALSE(covers(sample[0], "tests/ab.cpp:3: 0x8017BEB8 is"));
    EXPECT_TRUE(covers(sample[1], "tests/b/c/d.cpp:9: 0x80000400 is"));
    EXPECT_FALSE(covers(sample[1], "tests/bc.cpp:9: 0x80000400 is"));

    const std::vector<allowed_literal> allowed =
        read_allowed(read_file(root / "tests/recomp/us/address_literals_allowed.txt"));
    std::vector<size_t> uses(allowed.size(), 0);
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "tests")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".hpp" && ext != ".cpp" && ext != ".h")) {
            continue;
        }
        const std::string src = read_file(e.path());
        for (std::string& f : unnamed_literals(fs::relative(e.path(), root).string(), src, named, false,
                                               sections_with_local_headers(e.path(), src), named_areas(src))) {
            bool kept = false;
            for (size_t i = 0; i < allowed.size(); i++) {
                if (covers(allowed[i], f)) {
                    uses[i]++;
                    kept = true;
                }
            }
            if (!kept) {
                found.push_back(std::move(f));
            }
        }
    }
    std::ostringstream all;
    for (const std::string& f : found) {
        all << "\n" << f;
    }
    EXPECT_TRUE(found.empty()) << found.size() << " literals:" << all.str();
    // Each entry says why, and keeps a literal that is still there.
    for (size_t i = 0; i < allowed.size(); i++) {
        const allowed_literal& a = allowed[i];
        EXPECT_TRUE(a.literal == "*" || is_hex_literal(a.literal)) << "line " << a.line << ": " << a.literal;
        EXPECT_FALSE(a.reason.empty()) << "line " << a.line << " gives no reason";
        EXPECT_GT(uses[i], 0u) << "line " << a.line << " keeps no literal: " << a.path << " " << a.literal;
    }
}

} // namespace
