// The go-to steps of the front-end library (section 22, 0x803AC000-0x803B3AFF): the navigation
// table of its first stretch and of the tactics stretch. Rows whose enter step chooses its screen,
// table or styles at run time hold only their load step here.
#include "go_to.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace navigation {
namespace {

constexpr uint32_t R = group_r, P = group_p, Q = group_q, S = group_s, T = group_t, P2 = group_p2, U = group_u,
                   V = group_v;
using enum lead_in;
using enum extra;

// Decisions of the enter steps that choose by a route word or a mode byte.
void put_word(const routine& r, uint32_t address, uint32_t value) { r.span<uint32_t>(address, 1)[0] = value; }
bool route_a_set(const routine& r) { return ram::route_word_a(r.rdram()) == 1; }
bool route_b_set(const routine& r) { return ram::route_word_b(r.rdram()) == 1; }
bool byte_0837_set(const routine& r) { return ram::byte_80130837(r.rdram()) != 0; }
bool late_competition(const routine& r) { return engine::ram::mode_header_byte(r.rdram()) >= 8; }
bool match_mode_7(const routine& r) { return kernel::ram::match_mode(r.rdram()) == 7; }

bool table_by_route_a(const routine& r, go_to_row& row) {
    ram::route_word_b(r.rdram()) = 0;
    row.table = route_a_set(r) ? 0x803D34A8 : 0x803D34A0;
    return true;
}
bool exit_by_route_a(const routine& r, go_to_row& row) {
    if (route_a_set(r)) {
        engine::ram::mode_header_byte(r.rdram()) = 2;
        put_word(r, row.table, 0x803B2914);
    } else {
        put_word(r, row.table, 0x803AD194);
    }
    return true;
}
bool table_by_route_b(const routine& r, go_to_row& row) {
    row.table = route_b_set(r) ? 0x803D3550 : 0x803D3548;
    return true;
}
bool exit_by_route_b_q(const routine& r, go_to_row& row) {
    put_word(r, row.table, route_b_set(r) ? 0x803AC6CC : 0x803AD370);
    return true;
}
bool exit_by_route_b_r(const routine& r, go_to_row& row) {
    put_word(r, row.table, route_b_set(r) ? 0x803AC6CC : 0x803AE554);
    return true;
}
bool table_by_competition(const routine& r, go_to_row& row) {
    row.table = late_competition(r) ? 0x803F0F8C : 0x803F0F84;
    return true;
}
bool table_by_0837_then_competition(const routine& r, go_to_row& row) {
    row.table = byte_0837_set(r) ? 0x803F0FC0 : late_competition(r) ? 0x803F0FB8 : 0x803F0FB0;
    return true;
}
bool table_by_0837(const routine& r, go_to_row& row) {
    row.table = byte_0837_set(r) ? 0x803F1024 : 0x803F101C;
    return true;
}
template <uint32_t Mode7Entry>
bool entry_by_match_mode(const routine& r, go_to_row& row) {
    if (match_mode_7(r)) {
        row.entry = Mode7Entry;
    }
    return true;
}
bool kind_12_entry_by_match_mode(const routine& r, go_to_row& row) {
    engine::ram::mode_header_byte(r.rdram()) = 12;
    return entry_by_match_mode<0x802BAD24>(r, row);
}
// Steps that point exits of shared tables back at a go-to before entering.
template <uint32_t... AddressThenStep>
bool write_exits(const routine& r, go_to_row&) {
    constexpr uint32_t words[] = {AddressThenStep...};
    for (size_t i = 0; i < std::size(words); i += 2) {
        put_word(r, words[i], words[i + 1]);
    }
    return true;
}
bool exit_by_0837(const routine& r, go_to_row& row) {
    put_word(r, row.table, ram::byte_80130837(r.rdram()) == 1 ? 0x803AF45C : 0x803B22A8);
    return true;
}

constexpr go_to_row rows[] = {
    enter_only(0x803AC000, 0x803C0758, 22, 0x803F0C40),
    go(0x803AC038, S, 0x803AC088, 0x802A53B4, 41, 0x803F0C48),
    go(0x803AC0C0, S, 0x803AC110, 0x802B9AE0, 43, 0x803F0C54),
    go(0x803AC148, P, 0x803AC198, 0x802C8E98, 36, 0x803F0C5C),
    go(0x803AC1D0, P, 0x803AC220, 0x802C8EC8, 36, 0x803F0C64),
    enter_only(0x803AC258, 0x802CAF64, 36, 0x803F0C6C),
    go(0x803AC290, P, 0x803AC2E0, 0x802CB060, 36, 0x803F0C74),
    enter_only(0x803AC318, 0x802CAFA0, 36, 0x803F0C7C),
    go(0x803AC350, S, 0x803AC3A0, 0x802ACAD8, 41, 0x803F0C84),
    load_only(0x803AC440, P, 0x803AC490),
    styles(go(0x803AC644, Q, 0x803AC694, 0x802C77C8, 40, 0x803F0CF8), 0, 2),
    load_only(0x803AC6CC, Q, 0x803AC71C),
    decided(enter_only(0x803AC798, 0x803C0758, 22, 0x803D34A0), table_by_route_a),
    after(go(0x803AC7F8, T, 0x803AC848, 0x802A41C8, 44, 0x803F0D30), clear_route_c),
    after(go(0x803AC888, Q, 0x803AC8D8, 0x802AEE94, 38, 0x803F0D38), clear_route_c),
    go(0x803AC918, T, 0x803AC968, 0x802ACC48, 44, 0x803F0D40),
    go(0x803AC9A0, R, 0x803AC9F0, 0x802A6860, 27, 0x803D34B8),
    after(no_styles(go(0x803ACA28, S, 0x803ACA78, 0x802BA8F0, 43, 0x803F0D48)), competition_kind_1),
    decided(go(0x803ACAC4, Q, 0x803ACB14, 0x802A4BE0, 38, 0x803D34C0), exit_by_route_a),
    enter_only(0x803ACB88, 0x802B4780, 39, 0x803D34DC),
    enter_only(0x803ACBC0, 0x802A952C, 38, 0x803D34DC),
    enter_only(0x803ACBF8, 0x802A92EC, 38, 0x803D34DC),
    enter_only(0x803ACC30, 0x802AD610, 38, 0x803D34DC),
    decided(before(go(0x803ACC68, P, 0x803ACCB8, 0x802B980C, 34, 0x803D34E4), reset_byte_pairs),
            write_exits<0x803D34E4, 0x803ACAC4, 0x803D3510, 0x803ACD24, 0x803D350C, 0x803ACD24>),
    go(0x803ACD24, P, 0x803ACD74, 0x802B9848, 34, 0x803D34E4),
    enter_only(0x803ACDAC, 0x802CEBF0, 36, 0x803D350C),
    enter_only(0x803ACDE4, 0x802A754C, 32, 0x803D350C),
    go(0x803ACE1C, P2, 0x803ACE6C, 0x802C0720, 37, 0x803D350C),
    enter_only(0x803ACEA4, 0x802B1BE0, 33, 0x803D350C),
    enter_only(0x803ACEDC, 0x802C8E6C, 36, 0x803D350C),
    enter_only(0x803ACF14, 0x802BB18C, 34, 0x803D350C),
    enter_only(0x803ACF4C, 0x803C078C, 22, 0x803D350C),
    enter_only(0x803ACF84, 0x802C05B4, 35, 0x803D350C),
    go(0x803ACFBC, Q, 0x803AD00C, 0x802ABD14, 38, 0x803D34C8),
    go(0x803AD044, Q, 0x803AD094, 0x802ABD60, 38, 0x803D34C8),
    enter_only(0x803AD0CC, 0x802BECE8, 35, 0x803D350C),
    before(go(0x803AD104, P, 0x803AD154, 0x80283774, 31, 0x803F0D58), sound_1),
    load_only(0x803AD194, Q, 0x803AD1E4),
    enter_only(0x803AD278, 0x802B4780, 39, 0x803F0D68),
    enter_only(0x803AD2B0, 0x802A952C, 38, 0x803F0D70),
    go(0x803AD2E8, Q, 0x803AD338, 0x802A92EC, 38, 0x803F0D78),
    lead(go(0x803AD370, Q, 0x803AD3D0, 0x802C7778, 40, 0x803F0D80), store_resume),
    decided(go(0x803AD408, Q, 0x803AD458, 0x802A4BE0, 38, 0x803D3548), table_by_route_b),
    decided(go(0x803AD4BC, R, 0x803AD50C, 0x802A6860, 27, 0x803D3558), write_exits<0x803D351C, 0x803AD4BC>),
    load_only(0x803AD554, P, 0x803AD5A4),
    go(0x803AD62C, P, 0x803AD67C, 0x802B9848, 34, 0x803D351C),
    after(go(0x803AD6B4, Q, 0x803AD704, 0x802A6E04, 38, 0x803F0D8C), clear_routes_a_b),
    enter_only(0x803AD74C, 0x802B4780, 39, 0x803F0D94),
    enter_only(0x803AD784, 0x802A952C, 38, 0x803F0D9C),
    enter_only(0x803AD7BC, 0x802A92EC, 38, 0x803F0DA4),
    load_only(0x803AD7F4, S, 0x803AD844),
    decided(go(0x803AD8B0, Q, 0x803AD900, 0x802ABD14, 38, 0x803D34C8),
            write_exits<0x803D34C8, 0x803AE89C, 0x803D34E0, 0x803AD8B0, 0x803D34DC, 0x803AD8B0>),
    load_only(0x803AD968, S, 0x803AD9B8),
    lead(go(0x803ADA68, Q, 0x803ADAC8, 0x802C7778, 40, 0x803F0DD4), store_resume),
    load_only(0x803ADB00, S, 0x803ADB50),
    decided(go(0x803ADBA8, Q, 0x803ADBF8, 0x802A4BE0, 38, 0x803D3560), exit_by_route_b_q),
    decided(go(0x803ADC60, R, 0x803ADCB0, 0x802A6860, 27, 0x803D3568), write_exits<0x803D351C, 0x803AD4BC>),
    load_only(0x803ADCF8, Q, 0x803ADD48),
    enter_only(0x803ADDB4, 0x802B4780, 39, 0x803F0DF0),
    enter_only(0x803ADDEC, 0x802A952C, 38, 0x803F0DF8),
    enter_only(0x803ADE24, 0x802A92EC, 38, 0x803F0E00),
    after(go(0x803ADE5C, S, 0x803ADEAC, 0x802BC668, 43, 0x803F0E08), team_screen_entered),
    load_only(0x803ADEF0, S, 0x803ADF40),
    lead(load_only(0x803AE040, Q, 0x803AE0A0), store_resume),
    go(0x803AE104, S, 0x803AE154, 0x802BAB48, 43, 0x803D3578),
    lead(go(0x803AE1E0, Q, 0x803AE240, 0x802C7778, 40, 0x803F0E24), store_resume),
    go(0x803AE278, S, 0x803AE2C8, 0x802BAA70, 43, 0x803F0E30),
    decided(go(0x803AE300, R, 0x803AE350, 0x802A6860, 27, 0x803D3580), exit_by_route_b_r),
    load_only(0x803AE3B8, P, 0x803AE408),
    go(0x803AE4CC, P, 0x803AE51C, 0x802B9848, 34, 0x803D351C),
    go(0x803AE554, Q, 0x803AE5A4, 0x802C7778, 40, 0x803F0E38),
    load_only(0x803AE5DC, S, 0x803AE62C),
    go(0x803AE814, Q, 0x803AE864, 0x802AAA0C, 38, 0x803F0E44),
    enter_only(0x803AEB38, 0x802BB848, 43, 0x803F0E50),
    enter_only(0x803AEC40, 0x802BBBB0, 43, 0x803F0E58),
    load_only(0x803AEC78, Q, 0x803AECC8),
    go(0x803AED9C, S, 0x803AEDEC, 0x802BC270, 43, 0x803F0E60),
    go(0x803AEE24, Q, 0x803AEE74, 0x802C7778, 40, 0x803F0E68),
    load_only(0x803AEEAC, S, 0x803AEEFC),
    load_only(0x803AF250, P, 0x803AF2A0),
    after(enter_only(0x803AF308, 0x800407C0, 0, 0x803F0F1C), saved_data_check_1),
    go(0x803AF3D4, Q, 0x803AF424, 0x802C77C8, 40, 0x803F0F34),
    load_only(0x803AF45C, Q, 0x803AF4AC),
    go(0x803AF58C, T, 0x803AF5DC, 0x802ACC48, 44, 0x803F0F5C),
    after(no_styles(go(0x803AF614, S, 0x803AF664, 0x802BAA70, 43, 0x803F0F64)), competition_kind_1),
    go(0x803AF6B8, T, 0x803AF708, 0x802A673C, 44, 0x803F0F6C),
    load_only(0x803AF740, Q, 0x803AF790),
    go(0x803AF830, S, 0x803AF880, 0x802B3D9C, 42, 0x803F0F7C),
    decided(go(0x803AF8B8, Q, 0x803AF908, 0x802B4780, 39, 0x803F0F84), table_by_competition),
    lead(go(0x803AF96C, Q, 0x803AF9CC, 0x802C7778, 40, 0x803F0F94), store_resume),
    go(0x803AFA04, Q, 0x803AFA54, 0x802A952C, 38, 0x803F0FA0),
    go(0x803AFA8C, Q, 0x803AFADC, 0x802A92EC, 38, 0x803F0FA8),
    decided(go(0x803AFB14, T, 0x803AFB64, 0x802A673C, 44, 0x803F0FB0), table_by_0837_then_competition),
    go(0x803AFBEC, Q, 0x803AFC3C, 0x802C51D4, 40, 0x803F0FC8),
    go(0x803AFC74, S, 0x803AFCC4, 0x802B3D9C, 42, 0x803F0FD0),
    go(0x803AFCFC, Q, 0x803AFD4C, 0x802B4780, 39, 0x803F0FD8),
    no_styles(go(0x803AFD84, S, 0x803AFDD4, 0x802BAADC, 43, 0x803F0FE0)),
    decided(lead(go(0x803AFE00, S, 0x803AFE84, 0x802BABD8, 43, 0x803F0FE8), check_3778), entry_by_match_mode<0x802BAD24>),
    after(go(0x803AFED8, Q, 0x803AFF28, 0x802ABD14, 38, 0x803F0FF0), setup_then_byte_800a08b0),
    enter_only(0x803AFF78, 0x802AD610, 38, 0x803F1000),
    go(0x803AFFB0, Q, 0x803B0000, 0x802B4780, 39, 0x803F1000),
    go(0x803B0038, S, 0x803B0088, 0x802B3D9C, 42, 0x803F1000),
    go(0x803B00C0, Q, 0x803B0110, 0x802A952C, 38, 0x803F1000),
    go(0x803B0148, Q, 0x803B0198, 0x802A92EC, 38, 0x803F1000),
    after(no_styles(lead(go(0x803B01D0, S, 0x803B0254, 0x802BAA70, 43, 0x803F1008), check_3778)), competition_kind_8),
    lead(go(0x803B028C, Q, 0x803B02EC, 0x802C7778, 40, 0x803F1010), store_resume),
    decided(go(0x803B0324, T, 0x803B0374, 0x802A673C, 44, 0x803F101C), table_by_0837),
    go(0x803B03D4, Q, 0x803B0424, 0x802C51D4, 40, 0x803F102C),
    go(0x803B045C, S, 0x803B04AC, 0x802B3D9C, 42, 0x803F1034),
    go(0x803B04E4, Q, 0x803B0534, 0x802B4780, 39, 0x803F103C),
    go(0x803B056C, Q, 0x803B05BC, 0x802A952C, 38, 0x803F1044),
    go(0x803B05F4, Q, 0x803B0644, 0x802A92EC, 38, 0x803F104C),
    no_styles(go(0x803B067C, S, 0x803B06CC, 0x802BAADC, 43, 0x803F1054)),
    go(0x803B06F8, Q, 0x803B0748, 0x802ABD14, 38, 0x803F105C),
    enter_only(0x803B0780, 0x802AD610, 38, 0x803F1074),
    go(0x803B07B8, Q, 0x803B0808, 0x802B4780, 39, 0x803F1074),
    go(0x803B0840, S, 0x803B0890, 0x802B3D9C, 42, 0x803F1074),
    go(0x803B08C8, Q, 0x803B0918, 0x802A952C, 38, 0x803F1074),
    go(0x803B0950, Q, 0x803B09A0, 0x802A92EC, 38, 0x803F1074),
    decided(no_styles(lead(go(0x803B09D8, S, 0x803B0A5C, 0x802BABD8, 43, 0x803F107C), check_3670)),
            kind_12_entry_by_match_mode),
    lead(load_only(0x803B0AA8, Q, 0x803B0B08), store_resume),
    load_only(0x803B0B64, Q, 0x803B0BB4),
    go(0x803B0C64, R, 0x803B0CB4, 0x802A6860, 27, 0x803D35B0),
    enter_only(0x803B0CEC, 0x802CB404, 40, 0x803D3630),
    enter_only(0x803B0D24, 0x802A952C, 38, 0x803D3630),
    enter_only(0x803B0D5C, 0x802A92EC, 38, 0x803D3630),
    enter_only(0x803B0D94, 0x802AD610, 38, 0x803D3630),
    load_only(0x803B0DCC, P, 0x803B0E1C),
    go(0x803B0F08, P, 0x803B0F58, 0x802B9848, 34, 0x803D35B8),
    enter_only(0x803B0F90, 0x802CEBF0, 36, 0x803D360C),
    enter_only(0x803B0FC8, 0x802A754C, 32, 0x803D360C),
    go(0x803B1000, P2, 0x803B1050, 0x802C0720, 37, 0x803D360C),
    enter_only(0x803B1088, 0x802B1BE0, 33, 0x803D360C),
    enter_only(0x803B10C0, 0x802C8E6C, 36, 0x803D360C),
    enter_only(0x803B10F8, 0x802BB18C, 34, 0x803D360C),
    enter_only(0x803B1130, 0x803C078C, 22, 0x803D360C),
    enter_only(0x803B1168, 0x802C05B4, 35, 0x803D360C),
    go(0x803B11A0, Q, 0x803B11F0, 0x802ABD14, 38, 0x803D361C),
    go(0x803B1228, Q, 0x803B1278, 0x802ABD60, 38, 0x803D361C),
    enter_only(0x803B12B0, 0x802BECE8, 35, 0x803D360C),
    go(0x803B12E8, P, 0x803B1338, 0x80283774, 31, 0x803F10B8),
    go(0x803B1370, P, 0x803B13C0, 0x80283774, 31, 0x803F10C0),
    go(0x803B13F8, P, 0x803B1448, 0x802CAF64, 36, 0x803F10C8),
    enter_only(0x803B1480, 0x802CAFA0, 36, 0x803F10D0),
    load_only(0x803B14B8, Q, 0x803B1508),
    lead(load_only(0x803B157C, Q, 0x803B15DC), store_resume),
    enter_only(0x803B1664, 0x802A952C, 38, 0x803F10F4),
    enter_only(0x803B169C, 0x802A92EC, 38, 0x803D3638),
    decided(go(0x803B16D4, S, 0x803B1724, 0x802BAC2C, 43, 0x803F10FC), entry_by_match_mode<0x802BAD88>),
    decided(go(0x803B1778, S, 0x803B17C8, 0x802BAC80, 43, 0x803F1104), entry_by_match_mode<0x802BADD0>),
    load_only(0x803B181C, Q, 0x803B186C),
    go(0x803B19EC, R, 0x803B1A3C, 0x802A6860, 27, 0x803D3658),
    load_only(0x803B1A74, P, 0x803B1AC4),
    go(0x803B1BB4, P, 0x803B1C04, 0x802B9848, 34, 0x803D35E0),
    after(go(0x803B1C3C, Q, 0x803B1C8C, 0x802CB364, 40, 0x803F110C), setup_then_half_800a085c),
    enter_only(0x803B1CD8, 0x802A952C, 38, 0x803F1114),
    load_only(0x803B1DF8, S, 0x803B1E48),
    go(0x803B1F88, S, 0x803B1FD8, 0x802BB848, 43, 0x803F1124),
    go(0x803B20AC, S, 0x803B20FC, 0x802BBBB0, 43, 0x803F112C),
    decided(go(0x803B2134, Q, 0x803B2184, 0x802ABD14, 38, 0x803D361C),
            write_exits<0x803D3634, 0x803B2134, 0x803D3630, 0x803B2134, 0x803D361C, 0x803B1D7C>),
    lead(load_only(0x803B22A8, Q, 0x803B2308), store_resume),
    after(form(go(0x803B2358, S, 0x803B23A0, 0x802BAE60, 43, 0x803F1140), load_form::always_wait), match_mode_11),
    decided(go(0x803B23E8, R, 0x803B2438, 0x802A6860, 27, 0x803D3668), exit_by_0837),
    decided(before(go(0x803B249C, P, 0x803B24EC, 0x802B980C, 34, 0x803D35B8), reset_byte_pairs),
            write_exits<0x803D35B8, 0x803B23E8, 0x803D3610, 0x803B2550, 0x803D360C, 0x803B2550>),
    enter_only(0x803B2550, 0x802B9848, 34, 0x803D35B8),
    go(0x803B2588, S, 0x803B25D8, 0x802BAEA8, 43, 0x803F1148),
    go(0x803B2688, S, 0x803B26D8, 0x802BC270, 43, 0x803F1150),
    by_bit(go(0x803B2880, R, 0x803B28A4, 0x802A3B74, 27, 0x803F1158)),
    enter_only(0x803B28DC, 0x802A682C, 27, 0x803F1178),
    by_bit(load_only(0x803B2914, R, 0x803B2938)),
    enter_only(0x803B29AC, 0x802B5994, 28, 0x803F11C8),
    enter_only(0x803B29E4, 0x802A85B4, 27, 0x803F11D8),
    enter_only(0x803B2A1C, 0x802C3148, 29, 0x803F11E8),
    enter_only(0x803B2A54, 0x802C223C, 29, 0x803F11F0),
    enter_only(0x803B2A8C, 0x802A8F54, 27, 0x803F11F8),
    after(enter_only(0x803B2AC4, 0x802D2CD0, 48, 0x803F1208), clear_half_80130b0a),
    enter_only(0x803B2B08, 0x802A9F78, 27, 0x803F1210),
    enter_only(0x803B2B40, 0x802B8B00, 28, 0x803F1218),
    enter_only(0x803B2B78, 0x802CC2E4, 30, 0x803F1224),
    enter_only(0x803B2BB0, 0x802B67C0, 28, 0x803F122C),
    enter_only(0x803B2BE8, 0x802CD0F8, 30, 0x803F1234),
    enter_only(0x803B2C20, 0x802C0B2C, 29, 0x803F1238),
    enter_only(0x803B2C58, 0x802B93A0, 28, 0x803F1244),
    enter_only(0x803B2C90, 0x802C0B78, 29, 0x803F124C),
    lead(go(0x803B2CC8, U, 0x803B2D3C, 0x802B8120, 46, 0x803F1254), unless_skipping),
    go(0x803B2D74, T, 0x803B2DC4, 0x802B5D54, 45, 0x803F125C),
    enter_only(0x803B2DFC, 0x802B65CC, 45, 0x803F1268),
    enter_only(0x803B2E34, 0x802B7730, 45, 0x803F1270),
    enter_only(0x803B2E6C, 0x802C3148, 29, 0x803F1278),
    lead(by_bit(go(0x803B2EA4, R, 0x803B2EEC, 0x802D2CD0, 48, 0x803F1280)), unless_skipping),
    enter_only(0x803B2F24, 0x802AA850, 27, 0x803F1288),
    enter_only(0x803B2F5C, 0x802AAE74, 27, 0x803F1290),
    before(enter_only(0x803B2F94, 0x802A9F78, 27, 0x803F1298), queue_file_lists),
    after(enter_only(0x803B2FDC, 0x802C0AE8, 29, 0x803F12A0), clear_half_80130b0a),
    enter_only(0x803B3020, 0x802B93A0, 28, 0x803F12AC),
    // The tactics stretch: team screens, mode screens and the grid-choice screen of group V.
    before(by_bit(go(0x803B3060, R, 0x803B3084, 0x800407C0, 0, 0x803F12B8)), clear_grid_choice),
    after(by_bit(go(0x803B30C4, Q, 0x803B30E8, 0x802C7818, 40, 0x803F12C4)), first_flag_record40),
    by_bit(go(0x803B3128, Q, 0x803B314C, 0x802C77C8, 40, 0x803F12D4)),
    lead(go(0x803B3184, V, 0x803B31DC, 0x802C035C, 47, 0x803F12DC), spawn_slot_data),
    before(lead(by_bit(go(0x803B3214, P, 0x803B3240, 0x802B980C, 34, 0x803F12E8)), store_progress), reset_byte_pairs),
    go(0x803B3280, P, 0x803B32D0, 0x802B9848, 34, 0x803F12E8),
    enter_only(0x803B3308, 0x802BECE8, 35, 0x803F130C),
    pick(enter_only(0x803B3340, 0x802A754C, 32, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B70),
    go(0x803B338C, P2, 0x803B33DC, 0x802C0720, 37, 0x803F130C),
    enter_only(0x803B3414, 0x802B1BE0, 33, 0x803F130C),
    pick(enter_only(0x803B344C, 0x802C8E6C, 36, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B74),
    pick(enter_only(0x803B3498, 0x802BB18C, 34, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B78),
    enter_only(0x803B34E4, 0x803C078C, 22, 0x803F130C),
    pick(enter_only(0x803B351C, 0x802C05B4, 35, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B7C),
    lead(by_bit(go(0x803B36A0, S, 0x803B36CC, 0x802ACAD8, 41, 0x803F1324)), spawn_slot_data),
    by_bit(go(0x803B3704, S, 0x803B3728, 0x802B53FC, 42, 0x803F1334)),
    by_bit(go(0x803B3760, T, 0x803B3784, 0x802ACC48, 44, 0x803F1338)),
    by_bit(go(0x803B37BC, R, 0x803B37E0, 0x802B98AC, 28, 0x803F1340)),
    before(by_bit(go(0x803B3818, P, 0x803B383C, 0x802C2828, 35, 0x803F1348)), reset_byte_pairs),
    enter_only(0x803B387C, 0x802C2828, 35, 0x803F1348),
    enter_only(0x803B38B4, 0x802BECE8, 35, 0x803F1318),
    enter_only(0x803B38EC, 0x802CEBF0, 36, 0x803F1318),
    enter_only(0x803B3924, 0x802C0720, 37, 0x803F1318),
    enter_only(0x803B395C, 0x802B1BE0, 33, 0x803F1318),
};

} // namespace

std::span<const go_to_row> library_go_to_rows() { return rows; }

} // namespace navigation

routine_table library_go_to_routines() {
    return {22, navigation::go_to_steps<navigation::rows, 0x32F090>::routines()};
}

} // namespace us::frontend
