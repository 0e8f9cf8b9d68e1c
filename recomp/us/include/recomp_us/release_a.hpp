#pragma once
// Release A's section table as the runtime takes it, and its list of named overlays as the
// shell's overlay tracker matches transfers against it; both are built from the one table of
// section rows (us_common/sections.hpp) and the files' routine tables.
#include <span>

#include "librecomp/releases.hpp"
#include "librecomp/sections.hpp"

namespace us {

// One row per section, index = section number: the translated routines at their offsets from
// the section's ram, each with the size up to the next routine the game is known to have there
// (or to the code end); in the main segment also the runtime's OS adapters and the shell's
// replacements, with size 0. Built once.
std::span<const recomp::CodeSection> code_sections();

// Sections 1 to 65, named "ovl_" and the ROM start, each with its row's size.
std::span<const vlm::OverlayListEntry> overlay_list();

// Routines the game reaches only through tables in its own data, bound when their section loads.
std::span<const recomp::TableBinding> table_bindings();

// Hands the runtime the section table, the overlay index table and the table bindings.
void register_sections_a();

// Attaches the registration and the overlay list to release A's record.
void attach_release_a();

} // namespace us
