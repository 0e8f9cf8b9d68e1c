#pragma once
// What goes wrong while mods load. The loader does not stop at the first problem: every step
// collects one record per failure and the runtime shows the whole list.
#include <cstdint>
#include <string>

namespace recomp::mods {

// The load as a whole.
enum class LoadFailure : int32_t {
    Good = 0,
    InvalidGame = 1,
    RuntimeTooOld = 2,
    MissingDependency = 3,
    WrongDependencyVersion = 4,
    CodeLoadFailed = 5,
    RomPatchConflict = 6,
    InvalidRomPatch = 7,
};

// The steps that place, create and link mod code.
enum class CodeLoadFailure : int32_t {
    Good = 0,
    InternalError = 1,
    SymbolsWithoutCodeFile = 2,
    CodeFileWithoutSymbols = 3,
    SymbolParseFailed = 4,
    UndeclaredDependency = 5,
    OfflineLibraryFailed = 6,
    LibraryFailed = 7,
    NativeExportMissing = 8,
    RecompileFailed = 9,
    ReferenceSymbolMissing = 10,
    ImportMissing = 11,
    CallbackEventMissing = 12,
    ReplacedFunctionMissing = 13,
    HooksUnavailable = 14,
    HookedFunctionMissing = 15,
    FunctionNotHookable = 16,
    ReplacementMissing = 17,
    ReplacesBasePatch = 18,
    ReplacementConflict = 19,
    DuplicateExports = 20,
    OfflineModHooked = 21,
    ApiVersionMissing = 22,
    ApiVersionUnsupported = 23,
};

struct ModLoadFailure {
    std::string mod_id; // the game's mod game id for InvalidGame; empty for hook regeneration
    LoadFailure code = LoadFailure::Good;
    std::string detail;
};

std::string error_to_string(LoadFailure error);
std::string error_to_string(CodeLoadFailure error);

// The detail of a CodeLoadFailed record: the step's text, then ":" and the step's own detail
// when it has one.
std::string code_load_failure_detail(CodeLoadFailure error, const std::string& step_detail);

} // namespace recomp::mods
