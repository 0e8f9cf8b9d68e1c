#pragma once
// A miss of the function lookup at game code that a loaded section holds, served by translating
// the routine there from the stored ROM for the rest of the run.
namespace recomp::runtime {

// For one run of the runtime: while it lives (and when enabled), a miss inside a loaded section
// translates that routine and goes on; its end takes the translations out of the lookup and frees
// them, once no game code runs any more.
class TranslatedRomRoutines {
public:
    explicit TranslatedRomRoutines(bool enabled);
    ~TranslatedRomRoutines();
    TranslatedRomRoutines(const TranslatedRomRoutines&) = delete;
    TranslatedRomRoutines& operator=(const TranslatedRomRoutines&) = delete;

private:
    bool enabled_;
};

} // namespace recomp::runtime
