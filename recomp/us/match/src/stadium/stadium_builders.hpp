#pragma once
// The stadium's builders as tables: each builder loads one model file into a block of the 3D
// engine's bump heap and lets the engine prepare its display lists, then places the objects of
// its family. One body per family runs every builder of it.
#include <array>
#include <cstdint>
#include <span>

#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::match::stadium {

// What a builder loads: the file, the block it reserves for it and where the model's part table
// lies in it.
struct model_file {
    uint16_t file;
    uint32_t size;
    uint32_t table_offset;
};

struct plain_builder {
    const routine_id& id;
    model_file model;
};

struct corner_builder {
    const routine_id& id;
    model_file model;
};

enum class spawner : uint8_t { compound, grid };

// One team object: the spawner, the side whose team it shows, its hook and its placement.
struct team_object {
    spawner kind;
    uint8_t side;
    const routine_id* hook;
    float position[3];
    float forward[3];
    float up[3];
    float scale[3];
};

struct team_builder {
    const routine_id& id;
    model_file model;
    std::span<const team_object> objects;
};

struct listed_object {
    float position[3];
    float scale[3];
};

struct listed_builder {
    const routine_id& id;
    model_file model;
    std::span<const listed_object> objects;
};


} // namespace us::match::stadium
