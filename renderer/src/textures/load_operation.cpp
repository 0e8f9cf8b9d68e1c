/*
 * Translates load operations to and from JSON and maps TLUT mode bits to a type. LoadOperation
 * nests the texture image and the tile, so its conversions run theirs through nlohmann's to_json
 * and from_json lookup.
 */
#include "tessera/textures/load_operation.hpp"

namespace Tessera {

namespace {

// A missing key resets the field to zero or its default instead of keeping the old value. A key
// that is present but holds the wrong kind of value makes get throw.
template <typename T>
void readField(const nlohmann::json& j, const char* key, T& field) {
    field = j.contains(key) ? j.at(key).get<T>() : T{};
}

} // namespace

// The whole value is compared, so any other set bit also gives None: 0x8000 is RGBA16, 0x8001 is
// None.
TLUTType tlutTypeFromBits(uint32_t tlut) {
    if (tlut == 0x8000) return TLUTType::RGBA16;
    if (tlut == 0xC000) return TLUTType::IA16;
    return TLUTType::None;
}

// The tile's fields by their names, for both directions.
#define TESSERA_LOAD_TILE_FIELDS(X) \
    X(cms) X(cmt) X(fmt) X(line) X(lrs) X(lrt) X(masks) X(maskt) X(palette) X(shifts) X(shiftt) X(siz) X(tmem) \
    X(uls) X(ult)

void to_json(nlohmann::json& j, const LoadTile& tile) {
    j = nlohmann::json::object();
// The stringized field name is the JSON key, so renaming a field changes the stored format.
#define TESSERA_WRITE(name) j[#name] = uint32_t(tile.name);
    TESSERA_LOAD_TILE_FIELDS(TESSERA_WRITE)
#undef TESSERA_WRITE
}

void from_json(const nlohmann::json& j, LoadTile& tile) {
#define TESSERA_READ(name) readField(j, #name, tile.name);
    TESSERA_LOAD_TILE_FIELDS(TESSERA_READ)
#undef TESSERA_READ
}

void to_json(nlohmann::json& j, const TextureImage& image) {
    j = {{"address", image.address}, {"fmt", uint32_t(image.fmt)}, {"siz", uint32_t(image.siz)},
         {"width", uint32_t(image.width)}};
}

void from_json(const nlohmann::json& j, TextureImage& image) {
    readField(j, "address", image.address);
    readField(j, "fmt", image.fmt);
    readField(j, "siz", image.siz);
    readField(j, "width", image.width);
}

void to_json(nlohmann::json& j, const LoadOperation& operation) {
    j = {{"texture", operation.texture}, {"tile", operation.tile}, {"type", operation.type}};
}

void from_json(const nlohmann::json& j, LoadOperation& operation) {
    readField(j, "texture", operation.texture);
    readField(j, "tile", operation.tile);
    readField(j, "type", operation.type);
}

} // namespace Tessera
