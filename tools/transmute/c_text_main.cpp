// transmute_c_text SYMS BINARY HOST_SECTIONS OUT.c FUNCTION...
//
// HOST_SECTIONS lists the ROM addresses of the host's sections, in hexadecimal and separated by
// commas, in reference-section order ("-" for none). Reads a mod's symbol file and code binary and writes the named functions as C text, after a
// prototype of every named function of the mod, so the file compiles on its own against the
// runtime's C macros (the header named by TRANSMUTE_C_RUNTIME_HEADER, "transmute_c_runtime.h"
// by default).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Transmute/c_generator.hpp"
#include "Transmute/symbol_file.hpp"

namespace {

std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SYMS BINARY HOST_SECTIONS OUT.c FUNCTION...\n", argv[0]);
        return 2;
    }
    Transmute::SectionVromMap host_sections;
    if (std::string(argv[3]) != "-") {
        std::istringstream list(argv[3]);
        for (std::string rom; std::getline(list, rom, ',');)
            host_sections.emplace(static_cast<uint32_t>(std::stoul(rom, nullptr, 16)),
                                  static_cast<uint16_t>(host_sections.size()));
    }
    Transmute::init_instruction_decoder();
    std::vector<uint8_t> syms = read_file(argv[1]), binary = read_file(argv[2]);
    Transmute::Context ctx;
    if (Transmute::read_mod_symbol_file(syms.data(), syms.size(), binary.data(), binary.size(), host_sections, ctx) !=
        Transmute::SymbolFileResult::Ok) {
        std::fprintf(stderr, "%s: not a readable mod\n", argv[1]);
        return 1;
    }
    ctx.binary = std::move(binary);
    std::vector<std::vector<uint32_t>> static_functions(ctx.sections.size());

    std::ostringstream text;
    text << "#include \"transmute_c_runtime.h\"\n\n";
    for (const Transmute::Function& f : ctx.functions)
        if (!f.name.empty())
            text << "RECOMP_FUNC void " << f.name << "(uint8_t* rdram, recomp_context* ctx);\n";
    for (int a = 5; a < argc; ++a) {
        size_t index = 0;
        while (index < ctx.functions.size() && ctx.functions[index].name != argv[a])
            ++index;
        if (index == ctx.functions.size()) {
            std::fprintf(stderr, "no function %s\n", argv[a]);
            return 1;
        }
        text << "\n";
        if (!Transmute::recompile_function(ctx, index, text, static_functions, true))
            return 1;
    }
    std::ofstream(argv[4]) << text.str();
    return 0;
}
