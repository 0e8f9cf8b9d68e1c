// Writes each fuzz target's seed corpus, made with the builders the tests use:
//   fuzz_seeds OUT_DIR  ->  OUT_DIR/<target>/<seed>
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <iterator>
#include <map>

#include <zlib.h>

#include "bps_encoder.hpp"
#include "support/bytecode_encoder.hpp"
#include "fuzz_support.hpp"
#include "launcher/settings.hpp"
#include "librecomp/game.hpp"
#include "librecomp/mods/manifest.hpp"
#include "net/pass_phrase.hpp"
#include "net/wire.hpp"
#include "pack_files.hpp"
#include "shell/pak_images.hpp"
#include "support/gbi_families.hpp"
#include "tessera/gbi/gbi_manager.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using nlohmann::json;

// Builds seed inputs, in memory or by way of a scratch folder, and writes each as one file under
// out_root. main sets out_root first, since seed() reads it whenever a group function stores an
// input, then runs the groups in turn and removes the scratch folder last. Groups that need a real
// file, such as a saved configuration or a zip, make it in that folder and take its bytes back
// with read_whole. An input must follow the layout its target decodes, leading size, type or
// scenario bytes included, so a layout change in a target has to be repeated here.
fs::path out_root;

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A path that cannot be opened gives an empty vector, not an error, so a wrong file name shows up
// as an empty seed.
Bytes read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_root / target);
    fuzz::write_bytes(out_root / target / name, bytes.data(), bytes.size());
}

// In nlohmann's brace syntax a list made up of pairs that start with a string becomes an object;
// {"A", "B"} holds plain strings and so stays an array.
json base_manifest() {
    return {{"game_id", "velmora"}, {"id", "seed_mod"}, {"display_name", "Seed"}, {"version", "1.2.3"},
            {"authors", {"A", "B"}}, {"minimum_recomp_version", "0.9.0"}};
}

void mod_seeds(const fs::path& scratch) {
    json full = json::parse(fuzz::config_file_manifest());
    json rich = base_manifest();
    rich["dependencies"] = {"other_mod:1.0.0", "optional_mod?"};
    rich["native_libraries"] = {{{"name", "native_lib"}, {"funcs", {"one", "two"}}}};
    rich["description"] = "text";
    rich["enabled_by_default"] = false;
    // Both options claim the id "x" with different types, which leads the parser to its handling
    // of a repeated id.
    json duplicate = base_manifest();
    duplicate["config_schema"] = {{"options",
                                   {{{"id", "x"}, {"name", "X"}, {"type", "String"}, {"default", "s"}},
                                    {{"id", "x"}, {"name", "X2"}, {"type", "Bool"}, {"default", true}}}}};
    seed("mod_manifest", "minimal", bytes_of(base_manifest().dump()));
    seed("mod_manifest", "configured", bytes_of(full.dump(2)));
    seed("mod_manifest", "rich", bytes_of(rich.dump()));
    seed("mod_manifest", "duplicate_id", bytes_of(duplicate.dump()));

    // Stored configurations as the configuration writer writes them.
    recomp::set_data_folder(scratch);
    fs::create_directories(scratch / "mod_config");
    recomp::mods::ModManifest manifest;
    recomp::config::Config config;
    std::string error_param;
    const std::string text = fuzz::config_file_manifest();
    recomp::mods::parse_manifest(manifest, Bytes(text.begin(), text.end()), error_param, config);
    // The id ties the saved file to its name: both saves are read back as
    // mod_config/fuzz_mod.json, so the id in the fixed manifest has to stay fuzz_mod.
    config.set_id(manifest.mod_id);
    config.save_config();
    seed("mod_config_file", "defaults", read_whole(scratch / "mod_config" / "fuzz_mod.json"));
    // The types are spelled out because a bare 2 would be an int and a bare "winger" a character
    // pointer, not the uint32_t and std::string given here. The second save goes to the same file,
    // so the first one must already have been read.
    config.set_option_value("mode", uint32_t{2});
    config.set_option_value("speed", 7.0);
    config.set_option_value("name", std::string("winger"));
    config.set_option_value("on", false);
    config.save_config();
    seed("mod_config_file", "changed", read_whole(scratch / "mod_config" / "fuzz_mod.json"));

    // Archives made by the zip tool, as the mod tests make theirs.
    const Bytes source = fuzz::bps_source();
    Bytes target = source;
    target.resize(5000, 0x5A);
    // The names are ones the mod_archive target asks for. The map sorts them, so the archive's
    // entries come in a fixed order: mod.json, patch.bps, thumb.png.
    const std::map<std::string, Bytes> files = {{"mod.json", bytes_of(rich.dump())},
                                                {"patch.bps", bps_tool::encode(source, target)},
                                                {"thumb.png", Bytes(64, 0x89)}};
    const fs::path src = scratch / "zip_src";
    fs::create_directories(src);
    std::string list;
    for (const auto& [name, data] : files) {
        fuzz::write_bytes(src / name, data.data(), data.size());
        list += " '" + name + "'";
    }
    const fs::path archive = scratch / "seed.zip";
    // The cd makes zip store bare names such as mod.json rather than paths from the scratch
    // folder; the archive itself therefore needs its own path in full. The quotes keep folders
    // with spaces in one piece, and -X leaves out extra file attributes.
    const std::string command = "cd '" + src.string() + "' && zip -q -X '" + archive.string() + "'" + list;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fuzz_seeds: zip failed\n");
        std::exit(1);
    }
    seed("mod_archive", "three_files", read_whole(archive));
}

void bps_seeds() {
    const Bytes source = fuzz::bps_source();
    Bytes changed = source;
    // Flips 100 single bytes, at 100, 103 and so on up to 397, with two equal bytes between
    // neighbours. XOR with 0xFF changes a byte whatever its value, so no position stays the same
    // by chance.
    for (size_t i = 100; i < 400; i += 3) changed[i] ^= 0xFF;
    Bytes grown = source;
    // The repeated 1000 bytes are taken from source, not from grown, whose own iterators an insert
    // may invalidate. They give the encoder data found elsewhere in the source, and the 300 equal
    // bytes after them give it a run.
    grown.insert(grown.end(), source.begin(), source.begin() + 1000);
    grown.insert(grown.end(), 300, 0x11);
    // Keeps bytes 500 to 1499, so the source must hold at least 1500 bytes.
    Bytes shrunk(source.begin() + 500, source.begin() + 1500);
    seed("bps_patch", "changed", bps_tool::encode(source, changed));
    seed("bps_patch", "grown", bps_tool::encode(source, grown, "metadata"));
    seed("bps_patch", "shrunk", bps_tool::encode(source, shrunk));
}

// Only the length of the binary goes into the seed, as the target lays the symbols over zeros. The
// target takes that length modulo max_symbol_binary + 1, so it arrives unchanged as long as it is
// no larger than max_symbol_binary. Both sides copy it in the host's byte order.
void symbol_seeds(const fs::path& symbols, const fs::path& binary) {
    const Bytes syms = read_whole(symbols);
    const uint32_t binary_size = static_cast<uint32_t>(read_whole(binary).size());
    Bytes in(4);
    std::memcpy(in.data(), &binary_size, 4);
    in.insert(in.end(), syms.begin(), syms.end());
    seed("mod_symbol_file", "fixture", in);
}

void shell_seeds(const fs::path& scratch) {
    vlm::LauncherSettings s;
    s.version = "us";
    vlm::save_launcher_settings(scratch, s);
    seed("launcher_settings", "defaults", read_whole(scratch / vlm::launcher_settings_file_name));
    s.fullscreen = true;
    s.room_words = "EU-STRIKER-KEEPER-WINGER-DEFENDER";
    s.region = "asia";
    vlm::save_launcher_settings(scratch, s);
    seed("launcher_settings", "changed", read_whole(scratch / vlm::launcher_settings_file_name));

    seed("controller_input_file", "buttons", bytes_of("A B START Z\nSTICK 0.5 -0.25\nL R\n"));
    seed("controller_input_file", "dpad", bytes_of("DU DD DL DR CU CD CL CR STICK -1 1"));

    const vlm::PakImage pak = vlm::formatted_pak_image();
    seed("pak_image", "formatted", Bytes(pak.begin(), pak.end()));
    seed("pak_image", "short", Bytes(pak.begin(), pak.begin() + 1000));
    seed("pak_file_system", "formatted", Bytes(pak.begin(), pak.end()));
    // One note of two pages (5, then 6) named as the target searches for it.
    Bytes with_note(pak.begin(), pak.end());
    // Table entries are two bytes, high byte first. In the first table 0x10B, the low byte of
    // entry 5, becomes 6, the next page; 0x10D, that of entry 6, becomes 1, which ends the chain.
    // Byte 1 of the table is a sum over the entries: both held 3, so it changes by 6 + 1 - 2 * 3 =
    // 1. The second table is the copy of the first and gets the same edit.
    for (uint32_t table : {0x100u, 0x200u}) {
        with_note[table + 2 * 5 + 1] = 6;
        with_note[table + 2 * 6 + 1] = 1;
        with_note[table + 1] = static_cast<uint8_t>(with_note[table + 1] + 6 + 1 - 2 * 3);
    }
    // The first six bytes equal what pak_file_system.cpp stores at desc + 4 and desc + 8, which is
    // how its search finds this note. The last two, 0x0005, name the first page and must agree
    // with the chain above.
    const uint8_t entry[] = {0x4E, 0x53, 0x4F, 0x45, 0x34, 0x41, 0x00, 0x05};
    std::copy(std::begin(entry), std::end(entry), with_note.begin() + 0x300);
    seed("pak_file_system", "one_note", with_note);

    seed("preset_library", "scenes",
         bytes_of(R"({"presets": [{"name": "dusk", "enabled": true, "estimateAmbientLight": false,)"
                  R"( "ambientBaseColor": [0.1, 0.2, 0.3], "tonemapWhite": 1.5}, {"name": "empty"}]})"));
    seed("preset_library", "empty", bytes_of("null\n"));
    seed("preset_library", "lights",
         bytes_of(R"({"presets": [{"name": "lamps", "enabled": true, "lights": [{"name": "point_01", "enabled": true,)"
                  R"( "description": {"position": [1, 2, 3], "groupBits": 3}}]}]})"));
    // The target reads the same text as every kind of library, so one seed can hold fields for
    // both materials and draw calls. The combine value is 0x200000001, which needs more than 32
    // bits: a reader that cut it would keep only the 1.
    seed("preset_library", "materials_and_calls",
         bytes_of(R"({"presets": [{"name": "m", "description": {"specularColor": [1, 1, 1], "enabledAttributes": 128},)"
                  R"( "lightPresetName": "lamps", "key": {"tmemHashes": [1, 2], "combine": 8589934593},)"
                  R"( "mask": {"attribute": 384}, "materialPresetName": "m"}, {"name": "old", "filter": {}}]})"));

    // The target picks the save type with data[0] % 5, so 0 to 3 select eeprom_4k, eeprom_16k,
    // sram and flash in turn. The 600 bytes after it become the file; i * 13 is cut to a byte, so
    // i = 20 gives 260 - 256 = 4.
    for (uint8_t type = 0; type < 4; type++) {
        Bytes save{type};
        for (int i = 0; i < 600; i++) save.push_back(static_cast<uint8_t>(i * 13));
        seed("save_file", "type" + std::to_string(type), save);
    }

    // The first three seeds are one image in three byte orders, so each should be identified as
    // the same game. The last carries the registered internal name but is built apart from
    // identified_rom, for the case where the name fits and the hash does not.
    const Bytes rom = fuzz::identified_rom();
    seed("rom_identify", "big_endian", rom);
    seed("rom_identify", "byte_swapped", support::to_rom_order(rom, support::RomOrder::byte_swapped));
    seed("rom_identify", "little_endian", support::to_rom_order(rom, support::RomOrder::little_endian));
    seed("rom_identify", "other_revision", support::RomBuilder().name("VELMORA FUZZ").build());
}

// The game's compressed files as the file table reaches them: the unpacked size, then the file.
void rom_file_seeds() {
    Bytes plain;
    // Gives the packers both runs and breaks: bytes repeat within blocks of 64, except that every
    // 17th is its own index cut to a byte. Within the second block, i = 64 to 67 give 3, 68 gives
    // 68, then 3 again.
    for (int i = 0; i < 3000; i++) plain.push_back(static_cast<uint8_t>(i % 17 == 0 ? i : (i / 64) * 3));
    auto with_size = [&](const Bytes& file) {
        // Low byte first, as the target reads it: 3000 is 0x0BB8 and becomes 0xB8, 0x0B. The field
        // has 16 bits, so plain must stay below 65536 bytes.
        Bytes in{static_cast<uint8_t>(plain.size()), static_cast<uint8_t>(plain.size() >> 8)};
        in.insert(in.end(), file.begin(), file.end());
        return in;
    };
    constexpr uint32_t file_rom = 0x2000; // where the target puts the file
    seed("rom_files", "bytecode_single", with_size(us_test::bytecode_file(file_rom).single(plain).bytes()));
    seed("rom_files", "bytecode_interleaved", with_size(us_test::bytecode_file(file_rom).interleaved(plain, 4).bytes()));
    // compress2 takes the room available in packed_size and leaves the length it used there. The
    // buffer is therefore sized for the worst case first and trimmed to the four header bytes plus
    // the real length afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(plain.size()));
    Bytes zlib_file(4 + packed_size, 0);
    zlib_file[0] = 0x80; // the header word's top bit marks a zlib stream
    compress2(zlib_file.data() + 4, &packed_size, plain.data(), static_cast<uLong>(plain.size()), 9);
    zlib_file.resize(4 + packed_size);
    seed("rom_files", "zlib", with_size(zlib_file));
}

// A datagram in the session and traversal-server framing.
void frame(Bytes& out, const uint8_t* data, size_t size) {
    // The length has a single byte, so a datagram may have at most 255 bytes; 300 would be
    // announced as 44.
    out.push_back(static_cast<uint8_t>(size));
    out.insert(out.end(), data, data + size);
}

// The packets share one ROM id and one session id, so that a sequence of them reads as a single
// session. Address and port are kept in network byte order: 9000 is 0x2328 and has 0x23 first in
// memory on any host.
vlm::net::GamePacket game_packet(vlm::net::GamePacketType type) {
    vlm::net::GamePacket p;
    p.type = static_cast<uint8_t>(type);
    p.set_rom_id("us");
    p.session_id = 7;
    p.local_ip = htonl(0x7F000001);
    p.local_port = htons(9000);
    return p;
}

void net_seeds() {
    using namespace vlm::net;
    vlm::net::GamePacket input = game_packet(GamePacketType::Input);
    input.frame = 10;
    // Three inputs are counted but only the first is filled in; the others keep what a new
    // GamePacket holds.
    input.input_count = 3;
    input.inputs[0] = {0x8000, 10, -10};
    const GamePacketType session_types[] = {GamePacketType::Hello, GamePacketType::HelloAck, GamePacketType::Probe,
                                            GamePacketType::Pong, GamePacketType::FrameAnnounce, GamePacketType::FrameAck,
                                            GamePacketType::Bye};
    TraversalPacket assigned;
    assigned.set_type(TraversalPacketType::HostIdAssigned);
    // The same eight-character host id goes into the phrases below, so the assigned id and the LAN
    // messages speak of one host.
    assigned.write_text(9, 8, "0a1b2c3d");
    TraversalPacket peer;
    peer.set_type(TraversalPacketType::PeerAddress);
    // The query carries the phrase in normalized form, while the announcement carries it as
    // encoded, followed by the port.
    const std::string lan_query = "VLM_LAN_QUERY " + normalize_pass_phrase(encode_pass_phrase("EU", "0a1b2c3d"));
    const std::string lan_announce = "VLM_LAN_ANNOUNCE " + encode_pass_phrase("EU", "0a1b2c3d") + " 9000";
    // The first byte selects the scenario and the datagrams after it are the same for each. A
    // scenario added ahead of Count gets its seed without a change here.
    for (uint8_t scenario = 0; scenario < static_cast<uint8_t>(fuzz::SessionScenario::Count); scenario++) {
        Bytes in{scenario};
        for (GamePacketType type : session_types) {
            auto b = game_packet(type).encode();
            frame(in, b.data(), b.size());
        }
        auto b = input.encode();
        frame(in, b.data(), b.size());
        frame(in, assigned.bytes.data(), assigned.bytes.size());
        frame(in, peer.bytes.data(), peer.bytes.size());
        frame(in, reinterpret_cast<const uint8_t*>(lan_query.data()), lan_query.size());
        frame(in, reinterpret_cast<const uint8_t*>(lan_announce.data()), lan_announce.size());
        seed("session_datagrams", "scenario" + std::to_string(scenario), in);
    }

    Bytes server;
    TraversalPacket reg;
    reg.set_type(TraversalPacketType::Register);
    reg.set_request_id(1);
    TraversalPacket keep;
    keep.set_type(TraversalPacketType::KeepAlive);
    keep.write_text(9, 8, "0a1b2c3d");
    TraversalPacket connect;
    connect.set_type(TraversalPacketType::ConnectRequest);
    connect.set_request_id(2);
    connect.write_text(9, 8, "0a1b2c3d");
    // A byte naming the sending client precedes each frame. Client 0 registers and keeps its entry
    // alive, client 1 asks to connect to the id, and client 2 sends a keep-alive although it never
    // registered. The first element spells out std::pair because the bare brace lists after it
    // have no type of their own.
    for (auto [client, p] : {std::pair{0, &reg}, {0, &keep}, {1, &connect}, {2, &keep}}) {
        server.push_back(static_cast<uint8_t>(client));
        frame(server, p->bytes.data(), p->bytes.size());
    }
    seed("traversal_server", "register_and_connect", server);
}

// A pack as its makers ship one: the database and two images, archived by the zip tool.
void texture_pack_seeds(const fs::path& scratch) {
    // In a raw string the two backslashes of the second path stay two characters, which JSON reads
    // as one. The database thus names the file with a backslash, while the archive holds it in a
    // folder pitch.
    const std::string database = R"({
    "configuration": {"autoPath": "tessera", "configurationVersion": 3, "defaultOperation": "stream",
                      "defaultShift": "half", "hashVersion": 5},
    "extraFiles": ["readme.txt"],
    "operationFilters": [{"operation": "preload", "wildcard": "ui/*"}],
    "shiftFilters": [{"shift": "none", "wildcard": "*.dds"}],
    "textures": [
        {"hashes": {"rice": "", "tessera": "00000000deadbeef"}, "path": "ui/menu.png"},
        {"hashes": {"rice": "GRASS#1#0#2_all", "tesserav1": "0123456789abcdef"}, "operation": "stall",
         "path": "pitch\\grass.dds", "shift": "auto"}
    ]
}
)";
    seed("texture_pack_database", "two_textures", bytes_of(database));
    const fs::path src = scratch / "pack_src";
    fs::create_directories(src / "ui");
    fs::create_directories(src / "pitch");
    fuzz::write_bytes(src / "tessera.json", reinterpret_cast<const uint8_t*>(database.data()), database.size());
    const Bytes image(3000, 0x42);
    fuzz::write_bytes(src / "ui" / "menu.png", image.data(), image.size());
    fuzz::write_bytes(src / "pitch" / "grass.dds", image.data(), 100);
    const fs::path archive = scratch / "pack.tsz";
    // With -r and "." zip walks the whole tree and adds entries for the folders ui and pitch as
    // well, unlike the mod archive, whose files are listed by name.
    const std::string command = "cd '" + src.string() + "' && zip -q -r -X '" + archive.string() + "' .";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fuzz_seeds: zip failed\n");
        std::exit(1);
    }
    seed("texture_pack_archive", "database_and_images", read_whole(archive));
}

// Emulated memory as the display-list target takes it: the list at 0 and its data behind it, in
// the console's word order (words stored in host order, as the renderer reads them).
class ListMemory {
public:
    // Regions of the memory. The list has the space below 0x2000, room for 1024 commands of 8
    // bytes; a longer one would overwrite the matrix. The image takes 0x800 bytes from 0x3000.
    static constexpr uint32_t data = 0x2000, vertices = 0x2100, image = 0x3000, record = 0x4000;

    // The memory starts as zeros and the code below relies on that for whatever it does not set.
    // It writes up to 0x3800, so size must be at least that, and larger if the record area is
    // used.
    explicit ListMemory(size_t size = 0x5000) : ram_(size) {
        // An identity projection and modelview, a viewport and a unit square of vertices.
        for (uint32_t i = 0; i < 4; i++) put_half(data + 2 * (5 * i), 1);
        // Scale first, then centre, in quarter pixels: 640 is 160 and 480 is 120, half of a 320 by
        // 240 screen.
        const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (uint32_t i = 0; i < 8; i++) put_half(data + 0x80 + 2 * i, uint16_t(viewport[i]));
        const int16_t corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (uint32_t i = 0; i < 4; i++) {
            put_half(vertices + 16 * i, uint16_t(corners[i][0]));
            put_half(vertices + 16 * i + 2, uint16_t(corners[i][1]));
        }
        for (uint32_t i = 0; i < 0x800; i += 4) put_word(image + i, 0x8040C0FF ^ i);
    }
    // Within a word stored in little-endian host order the two halves trade places, hence the ^ 2:
    // the half at address 0 goes to bytes 2 and 3, so that writing 1 there makes the word
    // 0x00010000. The address must be even and inside the memory, as nothing here checks it.
    void put_half(uint32_t address, uint16_t value) { std::memcpy(&ram_[address ^ 2], &value, 2); }
    void put_word(uint32_t address, uint32_t value) { std::memcpy(&ram_[address], &value, 4); }
    void put_list(const std::vector<recomp::gfx::command>& list) {
        for (size_t i = 0; i < list.size(); i++) {
            put_word(uint32_t(8 * i), list[i].w0);
            put_word(uint32_t(8 * i + 4), list[i].w1);
        }
    }
    // Two leading bytes give the family and the extended opcode, then the whole memory follows, so
    // emulated address 0 is at offset 2 of the input.
    Bytes input(Tessera::GBIUcode family, uint8_t extended_opcode = 0) const {
        Bytes in{uint8_t(family), extended_opcode};
        in.insert(in.end(), ram_.begin(), ram_.end());
        return in;
    }

private:
    Bytes ram_;
};

// The commands whose encoding differs between the families, from the tests' builders.
struct FamilyCommands {
    // The macro below fills these by position and they all have one type, so a changed order would
    // still compile and put commands in the wrong places.
    recomp::gfx::command segment, viewport, projection, modelview, geometry_mode, other_mode_h, texture, vertices,
        triangle, quad, end;
};
// A macro, because a namespace cannot be passed to a function or a template; each use resolves the
// same names in another family's builders.
#define VLM_FAMILY_COMMANDS(ns)                                                                                        \
    FamilyCommands {                                                                                                   \
        ns::set_segment(1, ListMemory::data), ns::move_memory(ns::viewport, ListMemory::data + 0x80),                 \
            ns::load_matrix(ns::matrix.projection | ns::matrix.load, ListMemory::data),                                \
            ns::load_matrix(ns::matrix.load, ListMemory::data), ns::set_geometry_mode(0x20005),                        \
            ns::other_mode_h(20, 2, 0x00200000), ns::texture(1, 0, true, 0x8000, 0x8000),                              \
            ns::vertex(4, 0, ListMemory::vertices), ns::triangle(0, 1, 2), ns::quad(0, 1, 2, 3), ns::end_display_list() \
    }

// The same frame in each family's encoding: segment, viewport, matrices, modes, a texture load,
// four vertices, a triangle, a quad and a textured rectangle.
std::vector<recomp::gfx::command> geometry_list(const FamilyCommands& f) {
    namespace g = recomp::gfx;
    using L = ListMemory;
    // Order matters. The image address and tile 7 are set before load_block, which loads through
    // that tile; tile 0 then describes the same texels for drawing. The numbers fit a 32 by 32
    // image of 16-bit texels: a row is 64 bytes or 8 words, the load ends at texel 1023, and the
    // tile's last coordinate is 31 in quarter units. Vertices precede the shapes that index them.
    // The two half commands must follow the rectangle directly, since they carry the rest of it;
    // 0x0400 is a step of 1.0 per pixel.
    return {f.segment,
            g::set_color_image(320, 0x8000),
            support::gbi::scissor(0, 0, 320 * 4, 240 * 4),
            f.viewport,
            f.projection,
            f.modelview,
            f.geometry_mode,
            f.other_mode_h,
            f.texture,
            g::set_texture_image(0, 2, 32, L::image),
            g::set_tile(0, 2, 8, 0, 7, 0, 0),
            g::load_block(7, 32 * 32 - 1, 0x800 / 8),
            g::set_tile(0, 2, 8, 0, 0, 0, 0),
            g::set_tile_size(0, 31 * 4, 31 * 4),
            f.vertices,
            f.triangle,
            f.quad,
            g::texture_rectangle(8, 8, 40, 40, 0),
            g::rdp_half_1(0),
            g::rdp_half_2(0x04000400),
            g::full_sync(),
            f.end};
}

// A linear congruential generator, so the same seed number gives the same bytes on every run.
// Unsigned arithmetic wraps by definition, and the top byte is used because the low bits of such a
// generator repeat after a short period.
Bytes pseudo_random(size_t size, uint32_t seed) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Images as packs carry them: DDS in the legacy and the DX10 header, and the PNG images the pack
// tests' fixture script writes; low-mip cache files of an RGBA and a block-compressed record.
void pack_image_seeds(const fs::path& scratch) {
    using tessera_test::code;
    tessera_test::DDSFields bc1;
    bc1.width = 100;
    bc1.height = 60;
    bc1.mipCount = 3;
    bc1.pixelFlags = 0x4;
    bc1.fourCC = code("DXT1");
    // Blocks cover 4 by 4 texels in 8 bytes, and sizes round up: 100 by 60 takes 25 * 15 blocks,
    // 50 by 30 takes 13 * 8, and 25 by 15 takes 7 * 4, 4056 bytes together.
    seed("replacement_images", "bc1_levels", tessera_test::ddsFile(bc1, pseudo_random((25 * 15 + 13 * 8 + 7 * 4) * 8, 5)));
    // A width no multiple of 4: the texture's second level is a block wider than the file's.
    tessera_test::DDSFields odd = bc1;
    // 257 texels take 65 blocks, which span 260. Half of 260 is 130 and takes 33 blocks, whereas
    // 257 / 2 = 128 takes 32. The payload is sized for 65 + 33.
    odd.width = 257;
    odd.height = 4;
    odd.mipCount = 2;
    seed("replacement_images", "bc1_odd_width", tessera_test::ddsFile(odd, pseudo_random((65 + 33) * 8, 13)));
    tessera_test::DDSFields rgba;
    rgba.dx10 = true;
    rgba.dxgi = 28;
    rgba.width = 16;
    rgba.height = 16;
    rgba.mipCount = 5;
    // Five levels bring 16 by 16 down to a single texel: 341 texels of 4 bytes.
    seed("replacement_images", "rgba_dx10_chain", tessera_test::ddsFile(rgba, pseudo_random(4 * (256 + 64 + 16 + 4 + 1), 6)));
    tessera_test::DDSFields legacy;
    legacy.width = 8;
    legacy.height = 8;
    legacy.pixelFlags = 0x41;
    legacy.bits = 32;
    legacy.masks[0] = 0xFF, legacy.masks[1] = 0xFF00, legacy.masks[2] = 0xFF0000, legacy.masks[3] = 0xFF000000;
    seed("replacement_images", "rgba_legacy", tessera_test::ddsFile(legacy, pseudo_random(8 * 8 * 4, 7)));
    tessera_test::DDSFields volume = rgba;
    // The copy keeps the DX10 header and format of rgba. Depth and dimension change together, as
    // the header states the kind of texture apart from its extents.
    volume.width = volume.height = volume.depth = 4;
    volume.mipCount = 1;
    volume.dimension = 4;
    seed("replacement_images", "volume", tessera_test::ddsFile(volume, pseudo_random(4 * 4 * 4 * 4, 8)));
    const fs::path pngs = scratch / "pack_fixtures";
    fs::create_directories(pngs);
    // The script's path is a macro that must expand to a string literal, since it is joined to the
    // text around it at compile time.
    const std::string command = "python3 '" VELMORA_PACK_FIXTURE_SCRIPT "' '" + pngs.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fuzz_seeds: the pack fixture script failed\n");
        std::exit(1);
    }
    seed("replacement_images", "png_rgba", read_whole(pngs / "rgba_100x50.png"));
    seed("replacement_images", "png_rgb", read_whole(pngs / "rgb_256x3.png"));

    tessera_test::LowMipFile cache;
    // Each level is given as its row size and its bytes. The RGBA level of 64 by 4 fills rows of
    // 256 bytes; the next, 32 by 2, needs 128 but is padded to 256, so two rows make 512. The
    // block-compressed record is unpadded: 16 by 8 is two rows of four 8-byte blocks, 64 bytes.
    cache.add({"ui/menu.png", 64, 4, 28, {{256, pseudo_random(1024, 9)}, {256, pseudo_random(512, 10)}}});
    cache.add({"pitch\\grass.dds", 16, 8, 71, {{32, pseudo_random(64, 11)}, {16, pseudo_random(16, 12)}}});
    seed("low_mip_cache", "two_records", cache.bytes);
}

void display_list_seeds() {
    using Tessera::GBIUcode;
    namespace gbi = support::gbi;
    const auto first = geometry_list(VLM_FAMILY_COMMANDS(gbi::f3d));
    const auto extended = geometry_list(VLM_FAMILY_COMMANDS(gbi::f3dex));
    const auto second = geometry_list(VLM_FAMILY_COMMANDS(gbi::f3dex2));
    // Nine families share three encodings, so the table points at the lists above instead of
    // copying them.
    const struct {
        GBIUcode family;
        const char* name;
        const std::vector<recomp::gfx::command>* list;
    } geometry[] = {
        {GBIUcode::F3D, "f3d", &first},           {GBIUcode::F3DGE007, "f3dge007", &first},
        {GBIUcode::F3DPD, "f3dpd", &first},       {GBIUcode::F3DWaveRace, "f3dwaverace", &first},
        {GBIUcode::F3DEX, "f3dex", &extended},    {GBIUcode::F3DEX2, "f3dex2", &second},
        {GBIUcode::F3DZEX2, "f3dzex2", &second},  {GBIUcode::L3DEX2, "l3dex2", &second},
        {GBIUcode::Unsupported, "unsupported", &second},
    };
    for (const auto& g : geometry) {
        ListMemory ram;
        ram.put_list(*g.list);
        seed("display_lists", g.name, ram.input(g.family));
    }
    {
        // The renderer's own commands, reached through the extended opcode.
        ListMemory ram;
        namespace g = recomp::gfx;
        // The opcode 0xDD in these commands must equal the second byte passed to input() below.
        ram.put_list({g::extended_set(0, g::set_action::enable, 0), g::extended_command(0xDD, 1, 0),
                      g::extended_byte_1(0xDD, 5), gbi::f3dex2::end_display_list()});
        seed("display_lists", "extended", ram.input(GBIUcode::F3DEX2, 0xDD));
    }
    // The 2D microcodes: an object load and a copied and a scaled background.
    for (const auto& [family, bg_copy, bg_scaled, obj_load, end] :
         {std::tuple{GBIUcode::S2DEX, 0x02u, 0x01u, 0xC1u, 0xB8u}, std::tuple{GBIUcode::S2DEX2, 0x0Au, 0x09u, 0x05u, 0xDFu}}) {
        ListMemory ram;
        using L = ListMemory;
        const uint16_t background[16] = {0, 64 * 4, 8, 64 * 4, 0, 20 * 4, 12, 20 * 4, 0, 0, 0, 0, 0, 0x400, 0, 80};
        for (uint32_t i = 0; i < 16; i++) ram.put_half(L::record + 2 * i, background[i]);
        // Set after the loop, which writes zeros to these same four bytes as halves 8 and 9 of the
        // record.
        ram.put_word(L::record + 16, L::image);
        ram.put_word(L::record + 0x40, 0x00330034);
        ram.put_word(L::record + 0x44, L::image);
        // Both microcodes read the same records and differ in the opcode, which goes in the top
        // byte: the copy is 0x02000000 for S2DEX and 0x0A000000 for S2DEX2. The load's record
        // starts 0x40 further on, clear of the 32 bytes of the background.
        ram.put_list({recomp::gfx::raw(bg_copy << 24, L::record), recomp::gfx::raw(bg_scaled << 24, L::record),
                      recomp::gfx::raw(obj_load << 24 | 0x17, L::record + 0x40), recomp::gfx::raw(end << 24, 0)});
        seed("display_lists", family == GBIUcode::S2DEX ? "s2dex" : "s2dex2", ram.input(family));
    }
    {
        // Raw RDP commands: an image, a fill and a texture load.
        ListMemory ram;
        namespace g = recomp::gfx;
        ram.put_list({g::set_color_image(320, 0x8000), g::set_fill_color(0xFFFF0001), g::fill_rectangle(0, 0, 64, 64),
                      g::set_texture_image(0, 2, 32, ListMemory::image), g::set_tile(0, 2, 8, 0, 7, 0, 0),
                      g::load_block(7, 1023, 0x100), g::full_sync()});
        Bytes in = ram.input(GBIUcode::RDP);
        // This list has no end command, so the input is cut right behind it: two leading bytes and
        // seven commands of 8 bytes, 58 in all. Adding a command means raising the 7.
        in.resize(2 + 7 * 8);
        seed("display_lists", "rdp", in);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Three arguments after the program name; the last two are the symbol file and the binary it
    // belongs to, used by symbol_seeds alone.
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR MOD_SYMBOLS MOD_BINARY\n");
        return 2;
    }
    out_root = argv[1];
    const fs::path scratch = fuzz::scratch_folder();
    mod_seeds(scratch);
    bps_seeds();
    symbol_seeds(argv[2], argv[3]);
    shell_seeds(scratch);
    net_seeds();
    rom_file_seeds();
    texture_pack_seeds(scratch);
    display_list_seeds();
    pack_image_seeds(scratch);
    // Also keeps a later run from meeting old archives, as zip adds to one that already exists.
    fs::remove_all(scratch);
    return 0;
}
