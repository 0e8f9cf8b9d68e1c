// One open draw call of the debugger's tree: the draw-call mod button, the changed attributes, the
// rectangle or the vertices and model matrices, the load operations and texture tiles with their
// replacement panels and dumps, and the render state with the shader dumps.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/raster/raster_shader.hpp"
#include "tessera/rdp/blender_analysis.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/debugger/combiner_text.hpp"
#include "tessera/tools/debugger/replacement_panel.hpp"
#include "tessera/tools/decode_tile.hpp"
#include "tessera/tools/file_dialog.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/util/color.hpp"
#include "tessera/util/draw_attributes.hpp"
#include "view_text.hpp"

#include "atomic_files/atomic_file.hpp"

#include <imgui.h>
#include <stb/stb_image_write.h>

#include <cinttypes>
#include <cstdio>

namespace Tessera {

namespace {

using namespace debugger_text;

// decodeTile receives a bare pointer without a length, so writeTilePng checks a texture's bytes
// against this size first.
constexpr size_t tmemBytes = 4096;

// Values outside 0 to 3 are printed as numbers instead of indexing past the four names. Callers
// pass the field as a signed byte, so 0xFF reads "Unknown (-1)".
std::string addressingName(int32_t mode) {
    static constexpr const char* names[] = {"G_TX_WRAP", "G_TX_MIRROR", "G_TX_CLAMP", "G_TX_MIRROR | G_TX_CLAMP"};
    return mode >= 0 && mode <= 3 ? names[mode] : "Unknown (" + std::to_string(mode) + ")";
}

// Prints the raw value and then the coordinate it stands for, with two fraction bits: 130 appears
// as "130 (32.50)".
void quarterLine(const char* label, uint16_t value) { ImGui::Text("%s %u (%0.2f)", label, value, value * 0.25f); }

// The fourth value is a T coordinate unless lastLabel names it as something else; then it is
// printed as a plain integer, because quartering it would be meaningless.
void corners(uint16_t uls, uint16_t ult, uint16_t lrs, const char* lastLabel, uint16_t last) {
    quarterLine("Upper left S", uls);
    quarterLine("Upper left T", ult);
    quarterLine("Lower right S", lrs);
    if (lastLabel) {
        ImGui::Text("%s %u", lastLabel, last);
    } else {
        quarterLine("Lower right T", last);
    }
}

// Serves both the tile of a load operation and a tile that a draw samples, so a change here shows
// in both views.
void descriptorLines(const TileDescriptor& tile) {
    labelled("Addressing S", addressingName(int8_t(tile.cms)));
    labelled("Addressing T", addressingName(int8_t(tile.cmt)));
    ImGui::Text("Mask S %u", tile.masks);
    ImGui::Text("Mask T %u", tile.maskt);
    ImGui::Text("Shift S %u", tile.shifts);
    ImGui::Text("Shift T %u", tile.shiftt);
    corners(tile.uls, tile.ult, tile.lrs, nullptr, tile.lrt);
    labelled("Color format:", imageFormatName(int8_t(tile.fmt)));
    labelled("Pixel size:", pixelSizeName(int8_t(tile.siz)));
    ImGui::Text("Line %u", tile.line);
    ImGui::Text("TMEM %u", tile.tmem);
    ImGui::Text("Palette %u", tile.palette);
}

void indexedVertexLines(const DrawData& d, const DrawCall& call) {
    // The sum is formed in 64 bits, so a large start or triangle count cannot wrap and end the
    // loop early.
    const uint64_t end = uint64_t{call.faceIndexStart} + 3ull * call.triangleCount;
    for (uint64_t n = call.faceIndexStart; n < end; n++) {
        // The face index selects the vertex, and the flat lists are then read at vertex times
        // stride plus component. Vertex 5 has its position at elements 15 to 17 and its texture
        // coordinates at 10 and 11.
        const uint32_t v = elementOr(d.faceIndices, n);
        auto f = [&](const std::vector<float>& list, uint32_t stride, uint32_t c) {
            return elementOr(list, uint64_t{v} * stride + c);
        };
        // The four bytes are shown as raw numbers because the same storage holds either a colour
        // or a normal.
        auto b = [&](uint32_t c) { return unsigned(elementOr(d.colorsNormals, uint64_t{v} * 4 + c)); };
        const float4 tf = elementOr(d.clipPositions, v), scr = elementOr(d.screenPositions, v);
        ImGui::Text("#%u: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG %u "
                    "LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
                    uint32_t(n), v, f(d.positions, 3, 0), f(d.positions, 3, 1), f(d.positions, 3, 2),
                    f(d.texcoords, 2, 0), f(d.texcoords, 2, 1), b(0), b(1), b(2), b(3),
                    unsigned(elementOr(d.viewProjIndices, v)), unsigned(elementOr(d.worldIndices, v)),
                    unsigned(elementOr(d.fogIndices, v)), unsigned(elementOr(d.lightIndices, v)),
                    unsigned(elementOr(d.lightCounts, v)), unsigned(elementOr(d.lookAtIndices, v)), tf.x, tf.y, tf.z,
                    tf.w, scr.x, scr.y, scr.z);
    }
}

void modelMatrixLines(const DrawData& d, const char* which, uint16_t index) {
    const std::string prefix = which;
    ImGui::Text("%s matrix segmented address: 0x%08X", which, elementOr(d.worldSegmentedAddresses, index));
    ImGui::Text("%s matrix physical address: 0x%08X", which, elementOr(d.worldPhysicalAddresses, index));
    block((prefix + " matrix group:").c_str(), [&] { groupLine(groupOf(d.worldGroups, d.transformGroups, index)); });
    // Identity is the fallback handed to elementOr, so the rows can still be drawn when the index
    // has no matrix.
    block((prefix + " matrix:").c_str(), [&] { matrixRows(elementOr(d.worldTransforms, index, float4x4::identity())); });
}

// These vertices are stored in drawing order without face indices, so n itself is the vertex
// number. Positions have four components here, against three in the indexed lists.
void rawVertexLines(const DrawData& d, const DrawCall& call) {
    const uint64_t end = uint64_t{call.vertexIndexStart} + 3ull * call.triangleCount;
    for (uint64_t n = call.vertexIndexStart; n < end; n++) {
        auto at = [&](const std::vector<float>& list, uint32_t stride, uint32_t c) {
            return elementOr(list, n * stride + c);
        };
        ImGui::Text("#%u: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f", uint32_t(n),
                    at(d.triPositions, 4, 0), at(d.triPositions, 4, 1), at(d.triPositions, 4, 2),
                    at(d.triPositions, 4, 3), at(d.triTexcoords, 2, 0), at(d.triTexcoords, 2, 1),
                    at(d.triColors, 4, 0), at(d.triColors, 4, 1), at(d.triColors, 4, 2), at(d.triColors, 4, 3));
    }
}

// The texture the cache holds for a hash, or null.
Texture* cachedTexture(TextureCache& textures, const Workload& workload, uint64_t hash) {
    uint32_t slot = 0;
    // The slot number is used only after a hit; on a miss it must not be passed to getTexture.
    if (!textures.useTexture(hash, workload.startNumber, slot)) return nullptr;
    return textures.getTexture(slot);
}

// Callback for the PNG writer, with the target string as its context. It appends, so output
// arriving in several pieces is joined in order.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

void blenderLines(uint32_t otherModeL, uint32_t otherModeH) {
    static constexpr const char* pm[] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
    static constexpr const char* as[] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
    static constexpr const char* bs[] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};
    const BlenderAnalysis blender = analyzeBlender(otherModeL, otherModeH);
    ImGui::Text("Blender cycles used: %d", int(blender.cyclesUsed));
    ImGui::Text("Blender cycles computed: %d", int(blender.cyclesComputed));
    ImGui::Text("Blender simple emulation: %d", int(blender.simpleEmulation));
    if (!blender.simpleEmulation) ImGui::Text("Blender approximation: %d", int(blender.approximation));
    // Both cycles are listed whatever number is in use; the counts printed above tell which of
    // them matter.
    for (uint32_t c = 0; c < 2; c++) {
        const BlenderInputs in = blenderInputs(otherModeL, c);
        ImGui::Text("Cycle #%d:", int(c));
        ImGui::Indent();
        ImGui::Text("P: %s", pm[in.p]);
        ImGui::Text("M: %s", pm[in.m]);
        ImGui::Text("A: %s", as[in.a]);
        ImGui::Text("B: %s", bs[in.b]);
        ImGui::Text("Color = (%s * %s + %s * %s)", pm[in.p], as[in.a], pm[in.m], bs[in.b]);
        // The divisor is added to the last computed cycle alone: with two computed cycles it
        // follows cycle #1, and cycle #0 shows just the sum of products.
        if (c + 1 == blender.cyclesComputed) {
            ImGui::SameLine();
            ImGui::Text(" / (%s + %s)", as[in.a], bs[in.b]);
        }
        // The per-cycle findings and the approximation above are printed only when simple
        // emulation does not apply.
        if (!blender.simpleEmulation) {
            const BlenderCycle& cycle = blender.cycles[c];
            ImGui::Text("Passthrough: %d", int(cycle.passthrough));
            ImGui::Text("Numerator can overflow: %d", int(cycle.numeratorCanOverflow));
            ImGui::Text("Uses framebuffer color: %d", int(cycle.usesFramebufferColor));
        }
        ImGui::Unindent();
    }
}

// Decodes the low word by bit position. For example 0xC18 has bits 3, 4, 10 and 11 set:
// anti-aliasing and Z compare are 1, Z update is 0 and the Z mode is ZMODE_DEC. The high word is
// needed just for the blender analysis at the end.
void otherModeLowLines(uint32_t l, uint32_t h) {
    static constexpr const char* alphaCompare[] = {"G_AC_NONE", "G_AC_THRESHOLD", "UNKNOWN", "G_AC_DITHER"};
    static constexpr const char* coverage[] = {"CVG_DST_CLAMP", "CVG_DST_WRAP", "CVG_DST_FULL", "CVG_DST_SAVE"};
    static constexpr const char* zModes[] = {"ZMODE_OPA", "ZMODE_INTER", "ZMODE_XLU", "ZMODE_DEC"};
    auto bit = [l](uint32_t n) { return int((l >> n) & 1u); };
    // Two-bit fields are masked to 0 to 3 before indexing, so any word from the game stays inside
    // the four-entry tables.
    ImGui::Text("Alpha compare: %s", alphaCompare[l & 3u]);
    ImGui::Text("Coverage destination: %s", coverage[(l >> 8) & 3u]);
    ImGui::Text("Coverage multiply alpha: %d", bit(12));
    ImGui::Text("Alpha coverage select: %d", bit(13));
    ImGui::Text("Color on coverage: %d", bit(7));
    ImGui::Text("Anti-aliasing enabled: %d", bit(3));
    ImGui::Text("Z source: %s", bit(2) ? "G_ZS_PRIM" : "G_ZS_PIXEL");
    ImGui::Text("Z compare: %d", bit(4));
    ImGui::Text("Z update: %d", bit(5));
    ImGui::Text("Z mode: %s", zModes[(l >> 10) & 3u]);
    ImGui::Text("Force blender: %d", bit(14));
    blenderLines(l, h);
}

// Two-bit fields pick a name from a table and single bits choose between two. A word of 0xA000
// gives 2 at bit 12 and 2 at bit 14, so the filter reads G_TF_BILERP and the look-up table
// G_TT_RGBA16.
void otherModeHighLines(uint32_t h) {
    static constexpr const char* cycles[] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    static constexpr const char* filters[] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    static constexpr const char* details[] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    static constexpr const char* luts[] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    static constexpr const char* alphaDither[] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    static constexpr const char* rgbDither[] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    auto two = [h](uint32_t n) { return (h >> n) & 3u; };
    auto bit = [h](uint32_t n) { return ((h >> n) & 1u) != 0; };
    labelled("Cycle type:", cycles[two(20)]);
    labelled("Texture filtering:", filters[two(12)]);
    labelled("Texture detail:", details[two(17)]);
    labelled("Texture LUT:", luts[two(14)]);
    labelled("Alpha Dither:", alphaDither[two(4)]);
    labelled("RGB Dither:", rgbDither[two(6)]);
    ImGui::Text("Combiner key: %s", bit(8) ? "G_CK_KEY" : "G_CK_NONE");
    ImGui::Text("Texture LOD: %s", bit(16) ? "G_TL_LOD" : "G_TL_TILE");
    ImGui::Text("Texture perspective: %s", bit(19) ? "G_TP_PERSP" : "G_TP_NONE");
}

void geometryModeLines(const DrawCall& call) {
    const uint32_t g = call.geometryMode;
    auto bit = [g](uint32_t n) { return int((g >> n) & 1u); };
    ImGui::Text("Lighting: %d", bit(17));
    ImGui::Text("Point lighting: %d", bit(22));
    ImGui::Text("Texture gen: %d", bit(18));
    ImGui::Text("Texture gen linear: %d", bit(19));
    ImGui::Text("Fog: %d", bit(16));
    // The cull and smooth-shading bits lie in different places in different microcodes, so their
    // masks come with the call. The cull value is printed masked but not shifted, while smooth
    // shading is reduced to 0 or 1.
    ImGui::Text("Cull flags: %u", g & call.cullMask);
    ImGui::Text("Shading: %u", unsigned(bit(2)));
    ImGui::Text("Shading smooth: %u", (g & call.smoothShadingMask) != 0 ? 1u : 0u);
}

// The body runs only while the node is open, so long listings such as the vertices cost nothing
// when folded. TreePop belongs to an open node alone, hence the early return.
template <typename F>
void treeNode(const std::string& label, F&& body) {
    if (!ImGui::TreeNode(label.c_str())) return;
    ImGui::Indent();
    body();
    ImGui::Unindent();
    ImGui::TreePop();
}

// Text beyond 95 characters is cut off by snprintf, so this suits short labels. The result is
// copied into a string before the buffer goes out of scope.
std::string formatted(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// The nodes of a call's range of a workload list, each in its own id scope; the selected entry
// (a global index) is forced open and scrolled to when a call was just chosen.
template <typename T, typename F>
void rangeNodes(const std::vector<T>& list, uint32_t first, uint32_t count, int32_t selected, bool forceOpen,
                const char* format, F&& body) {
    for (uint32_t n = 0; n < count; n++) {
        const uint64_t g = uint64_t{first} + n;
        // A range that runs past the end of the list is shown up to the last entry that exists.
        if (g >= list.size()) break;
        // Comparing as signed 64-bit values lets a negative selection match no entry.
        const bool chosen = int64_t(g) == selected;
        // This also closes the entries that were not chosen, so after a jump the selected one is
        // the only one open in its list.
        if (forceOpen) ImGui::SetNextItemOpen(chosen);
        // Entries contain widgets with identical labels, such as "Dump PNG". Without an id of its
        // own for every entry, ImGui would treat them as the same widget.
        ImGui::PushID(int(n));
        const bool open = ImGui::TreeNode(formatted(format, int(n)).c_str());
        // Scrolling refers to the item just submitted, so it has to come before the body; that
        // brings the node's heading to the top of the window.
        if (forceOpen && chosen) ImGui::SetScrollHereY(0.0f);
        if (open) {
            ImGui::Indent();
            body(list[g]);
            ImGui::Unindent();
            ImGui::TreePop();
        }
        // Matches the PushID above whether or not the node was open, so it must stay outside the
        // condition.
        ImGui::PopID();
    }
}

// The copy a tile samples, when the framebuffer manager still holds it.
void tileCopyNode(const FramebufferManager* framebuffers, uint64_t id) {
    // Without a framebuffer manager, or once it has dropped the copy, the node is simply left out.
    if (!framebuffers) return;
    const auto found = framebuffers->tileCopies.find(id);
    if (found == framebuffers->tileCopies.end()) return;
    const TileCopy& copy = found->second;
    treeNode(formatted("Tile Copy ID %" PRIu64, copy.id), [&] {
        ImGui::Text("Address %u / 0x%X", copy.address, copy.address);
        ImGui::Text("Left %u", copy.left);
        ImGui::Text("Top %u", copy.top);
        ImGui::Text("Width %u", copy.width);
        ImGui::Text("Height %u", copy.height);
    });
}

} // namespace

// A 32-bit target (size 3) takes the whole word as one colour. Otherwise the word holds two 16-bit
// pixels and the lower one is shown: 0xF80107C1 is unpacked from 0x07C1.
float4 fillColor(uint32_t word, uint32_t colorSiz) {
    return colorSiz == 3 ? unpackRGBA32(word) : unpackRGBA16(word & 0xFFFFu);
}

// Failures are reported on stderr as well as through the result, so button handlers can ignore the
// return value.
bool writeDumpFile(const std::filesystem::path& path, std::string_view bytes) {
    const vlm::FileWriteResult result = vlm::write_file_atomic(path, bytes);
    if (!result.ok) std::fprintf(stderr, "Failed to write %s: %s\n", path.c_str(), result.error.c_str());
    return result.ok;
}

bool writeTilePng(const std::filesystem::path& path, const std::vector<uint8_t>& tmem, const LoadTile& tile,
                  uint32_t width, uint32_t height, uint32_t tlut) {
    // Textures filed without their TMEM copy have nothing to decode.
    if (tmem.size() < tmemBytes) {
        std::fprintf(stderr, "Failed to write %s: the texture has no TMEM bytes to decode\n", path.c_str());
        return false;
    }
    std::vector<uint32_t> pixels;
    decodeTile(tmem.data(), tile, width, height, tlut, pixels);
    // The image is built in memory first, so a failed encoding leaves no file behind.
    std::string png;
    // The row stride of width * 4 is passed as an int, which limits the width to 536870911. The
    // checks come before the call so that the encoder does not see a size of zero or an
    // overflowing stride.
    if (width == 0 || height == 0 || width > INT32_MAX / 4 ||
        stbi_write_png_to_func(appendBytes, &png, int(width), int(height), 4, pixels.data(), int(width * 4)) == 0) {
        std::fprintf(stderr, "Failed to write %s: the image cannot be encoded\n", path.c_str());
        return false;
    }
    return writeDumpFile(path, png);
}

// The three indices select the framebuffer pair, the projection and the call, and are used without
// a range check, so they must be valid for this workload.
void DebuggerInspector::drawCallView(Workload& workload, uint32_t i, uint32_t j, uint32_t k) {
    const FramebufferPair& pair = workload.fbPairs[i];
    const Projection& projection = pair.projections[j];
    const DrawCall& call = projection.drawCalls[k];
    const DrawData& data = workload.drawData;
    // The button has to be the first operand: it is drawn by being evaluated, and a null target
    // tested before it would make it vanish.
    if (ImGui::Button("Create draw call mod") && targets_.drawCallKey && targets_.createDrawCallMod) {
        *targets_.drawCallKey = DrawCallKey::fromDrawCall(call, data);
        *targets_.createDrawCallMod = true;
    }
    if (call.changedAttributes != 0) {
        block("Draw Attributes Changed", [&] {
            // Bits 0 to 27 of the mask each stand for one attribute, and the bit number is what
            // drawAttributeName takes.
            for (uint32_t n = 0; n < 28; n++) {
                if ((call.changedAttributes >> n) & 1u) ImGui::Text("%s", drawAttributeName(n));
            }
        });
    }
    if (projection.kind == Projection::Rectangle) {
        const FixedRect& r = call.rect;
        ImGui::NewLine();
        // Rectangle corners are in quarter pixels, so an ulx of 130 is shown as 32.50 in the
        // parentheses.
        ImGui::Text("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry, r.ulx * 0.25f,
                    r.uly * 0.25f, r.lrx * 0.25f, r.lry * 0.25f);
        // The step has ten fraction bits: 512 is shown as 512 (0.500000).
        ImGui::Text("Dsdx: %u (%0.6f)", uint32_t(int32_t(call.dsdx)), call.dsdx / 1024.0f);
        ImGui::Text("Dtdy: %u (%0.6f)", uint32_t(int32_t(call.dtdy)), call.dtdy / 1024.0f);
    }
    ImGui::NewLine();
    ImGui::Text("Triangle count: %u", call.triangleCount);
    // Projection kinds with face indices read shared vertices and have model matrices to show; the
    // others carry their own finished vertices and get the plain listing.
    if (projectionKindHasFaceIndices(projection.kind)) {
        ImGui::Text("Face Indices Start: %u", call.faceIndexStart);
        treeNode("Vertex contents", [&] { indexedVertexLines(data, call); });
        treeNode(formatted("Min/Max model matrix: %u/%u", unsigned(call.minModelMatrix), unsigned(call.maxModelMatrix)),
                 [&] {
                     modelMatrixLines(data, "Min", call.minModelMatrix);
                     modelMatrixLines(data, "Max", call.maxModelMatrix);
                 });
        ImGui::NewLine();
    } else {
        treeNode("Triangle contents", [&] { rawVertexLines(data, call); });
    }
    loadOperationViews(workload, call);
    textureTileViews(workload, call);
    renderStateViews(pair, call);
}

// Lists the call's slice of the workload's load operations. The corners under "Tile" come from the
// tile descriptor, those under "Operation" from the load command itself, so the two sets can
// differ.
void DebuggerInspector::loadOperationViews(const Workload& workload, const DrawCall& call) {
    rangeNodes(workload.drawData.loadOperations, call.loadOpStart, call.loadOpCount, selectedLoadOperation,
               openSelectedCall, "Load operation #%d:", [](const LoadOperation& op) {
                   block("Texture", [&] {
                       ImGui::Text("Address: 0x%08X", op.texture.address);
                       labelled("Color format:", imageFormatName(int8_t(op.texture.fmt)));
                       labelled("Pixel size:", pixelSizeName(int8_t(op.texture.siz)));
                       ImGui::Text("Width: %u", op.texture.width);
                   });
                   block("Tile", [&] { descriptorLines(op.tile); });
                   block("Operation", [&] {
                       static constexpr const char* types[] = {"Tile", "Block", "TLUT"};
                       const uint32_t type = uint32_t(op.type);
                       // An unknown type prints an empty name here and no corners below, instead
                       // of reading past the table.
                       labelled("Type:", type < 3 ? types[type] : "");
                       ImGui::Text("Tile #%u", op.tileIndex);
                       if (op.type == LoadOperation::Type::Block) {
                           // In a block load the fourth field is the DXT step and not a T
                           // coordinate, so it gets its own label and is printed unscaled.
                           corners(op.uls, op.ult, op.lrs, "DXT", op.lrt);
                       } else if (type < 3) {
                           corners(op.uls, op.ult, op.lrs, nullptr, op.lrt);
                       }
                   });
               });
}

void DebuggerInspector::textureTileViews(const Workload& workload, const DrawCall& call) {
    rangeNodes(workload.drawData.textureTiles, call.tileStart, call.tileCount, selectedTextureTile, openSelectedCall,
               "Texture tile #%d:", [&](const TextureTile& tile) {
                   descriptorLines(tile.tile);
                   ImGui::Text("Sample Width %u", tile.sampleWidth);
                   ImGui::Text("Sample Height %u", tile.sampleHeight);
                   const FixedRect& b = tile.sampledBounds;
                   // Bounds whose minimum exceeds their maximum are empty, so no texture
                   // coordinates are printed for them.
                   if (b.ulx <= b.lrx && b.uly <= b.lry) {
                       ImGui::Text("Min Texcoord: %d %d", b.ulx, b.uly);
                       ImGui::Text("Max Texcoord: %d %d", b.lrx, b.lry);
                   }
                   // The hash field has two roles: for a tile taken from a framebuffer copy it is
                   // the id of that copy, otherwise it is the texture hash that replacements are
                   // filed under.
                   if (tile.fromTileCopy) {
                       tileCopyNode(targets_.framebuffers, tile.hash);
                   } else if (targets_.replacementPanel) {
                       targets_.replacementPanel->draw(tile.hash, tileReplacementShift(call.otherMode.H));
                   }
                   textureDumpButtons(workload, call, tile);
                   if (tile.noFastPath)
                       ImGui::Text(
                           "Tile parameters are misconfigured. A replacement texture can't be dumped accurately to PNG.");
               });
}

// Saving takes two steps. A button opens a dialog whose callback stores the path and hash in the
// shared results; the code after the button then picks the request up and writes the file. The
// callbacks thus never touch the texture cache themselves.
void DebuggerInspector::textureDumpButtons(const Workload& workload, const DrawCall& call, const TextureTile& tile) {
    // The callbacks hold their own share of the results, so these stay alive for as long as a
    // dialog may still answer.
    const std::shared_ptr<FileDialogResults> results = fileDialogResults;
    // Held by inspect already; the dialog callbacks take it again on this thread.
    std::lock_guard lock(results->mutex);
    const uint64_t hash = tile.hash;
    // A request waits in the results until a tile of its hash is drawn open: normally this one,
    // right after its dialog returned.
    auto takeRequest = [&](std::filesystem::path& request) {
        // Both kinds of dump share one hash field, so a path is taken only while the tile drawn
        // matches the hash stored last.
        if (request.empty() || results->dumpTmemHash != hash) return std::filesystem::path();
        // Taking the path leaves an empty one behind, so a request is carried out once and not
        // again in the next frame.
        return std::exchange(request, {});
    };
    // The lookup is wrapped in a lambda so that the cache is asked only when a request has
    // actually been taken.
    auto texture = [&] { return targets_.textures ? cachedTexture(*targets_.textures, workload, hash) : nullptr; };

    if (ImGui::Button("Dump PNG")) {
        // The descriptor and mode are copied because the callback must not depend on the tile or
        // call still being there when it runs.
        const TileDescriptor descriptor = tile.tile;
        // Bits 14 and 15 hold the look-up table type, the same field that otherModeHighLines
        // prints as "Texture LUT:".
        const uint32_t tlut = call.otherMode.H & 0xC000u;
        FileDialog::saveFile({{"PNG Files", "png"}}, [results, descriptor, tlut, hash](const std::filesystem::path& path) {
            std::lock_guard lock(results->mutex);
            results->dumpPngPath = path;
            results->dumpTile = descriptor;
            results->dumpTlutMode = tlut;
            results->dumpTmemHash = hash;
        });
    }
    // An empty path, whether from no request or from one for another tile, ends the matter here.
    // If the texture has left the cache by now, the request is already used up and nothing is
    // written.
    if (const std::filesystem::path path = takeRequest(results->dumpPngPath); !path.empty()) {
        if (const Texture* t = texture())
            writeTilePng(path, t->bytes, results->dumpTile, t->width, t->height, results->dumpTlutMode);
    }
    ImGui::SameLine();
    if (ImGui::Button("Dump TMEM")) {
        FileDialog::saveFile({{"BIN Files", "bin"}}, [results, hash](const std::filesystem::path& path) {
            std::lock_guard lock(results->mutex);
            results->dumpTmemPath = path;
            results->dumpTmemHash = hash;
        });
    }
    if (const std::filesystem::path path = takeRequest(results->dumpTmemPath); !path.empty()) {
        // The stored bytes are written exactly as they are, without the size check that decoding
        // to PNG needs.
        if (const Texture* t = texture())
            writeDumpFile(path, {reinterpret_cast<const char*>(t->bytes.data()), t->bytes.size()});
    }
}

void DebuggerInspector::renderStateViews(const FramebufferPair& pair, const DrawCall& call) {
    // ImGui derives a node's id from its label, so the node keeps its open state only while the
    // numbers in the label stay the same.
    treeNode(formatted("Combine: %u %u", call.combine.L, call.combine.H), [&] {
        for (uint32_t cycle = 0; cycle < 2; cycle++) {
            block(formatted("Cycle #%u:", cycle).c_str(), [&] {
                ImGui::Text("Color: %s", combinerColorText(call.combine.L, call.combine.H, cycle).c_str());
                ImGui::Text("Alpha: %s", combinerAlphaText(call.combine.L, call.combine.H, cycle).c_str());
            });
        }
    });
    treeNode(formatted("Other mode low: %u", call.otherMode.L), [&] { otherModeLowLines(call.otherMode.L, call.otherMode.H); });
    treeNode(formatted("Other mode high: %u", call.otherMode.H), [&] { otherModeHighLines(call.otherMode.H); });
    treeNode(formatted("Geometry mode: %u", call.geometryMode), [&] { geometryModeLines(call); });

    const RDPParams& p = call.rdpParams;
    // The fill word can be read only together with the colour size of the target, which belongs to
    // the framebuffer pair and not to the call.
    const float4 fill = fillColor(call.fillColor, pair.colorSiz);
    ImGui::Text("Prim color: %f %f %f %f", p.primColor.x, p.primColor.y, p.primColor.z, p.primColor.w);
    ImGui::Text("Prim LOD (Frac/Min): %f %f", p.primLOD.x, p.primLOD.y);
    ImGui::Text("Prim depth (Z/DZ): %f %f", p.primDepth.x, p.primDepth.y);
    ImGui::Text("Env color: %f %f %f %f", p.envColor.x, p.envColor.y, p.envColor.z, p.envColor.w);
    ImGui::Text("Fog color: %f %f %f %f", p.fogColor.x, p.fogColor.y, p.fogColor.z, p.fogColor.w);
    ImGui::Text("Fill color: %f %f %f %f", fill.x, fill.y, fill.z, fill.w);
    ImGui::Text("Blend color: %f %f %f %f", p.blendColor.x, p.blendColor.y, p.blendColor.z, p.blendColor.w);
    const auto& k = p.convertK;
    ImGui::Text("Convert K: %d %d %d %d %d %d", k[0], k[1], k[2], k[3], k[4], k[5]);
    ImGui::Text("Key center: %f %f %f", p.keyCenter.x, p.keyCenter.y, p.keyCenter.z);
    ImGui::Text("Key scale: %f %f %f", p.keyScale.x, p.keyScale.y, p.keyScale.z);
    const FixedRect& s = call.scissor;
    ImGui::Text("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry);
    ImGui::Text("Scissor Mode: %u", unsigned(call.scissorMode));

    // Both results are stored before they are tested. Calling the buttons inside the condition
    // would skip drawing the second one in the frame where the first is pressed.
    const bool pixel = ImGui::Button("Dump Pixel Shader");
    const bool vertex = ImGui::Button("Dump Vertex Shader");
    if (pixel || vertex) {
        // The text is generated before the dialog opens and captured by value, so the callback
        // needs neither the call nor its render parameters.
        RasterShaderText text = RasterShader::generateHLSL(call.renderParams);
        std::string chosen = pixel ? std::move(text.pixel) : std::move(text.vertex);
        FileDialog::saveFile({{"HLSL", "hlsl"}}, [chosen](const std::filesystem::path& path) {
            // An empty path means there is no file to write.
            if (!path.empty()) writeDumpFile(path, chosen);
        });
    }
}

} // namespace Tessera
