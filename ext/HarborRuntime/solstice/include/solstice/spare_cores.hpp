#pragma once
// Whether a wait may spin its whole stretch: a spinning wait answers a hand-off at once, but it
// keeps a core busy for nothing, and once the machine has more runnable threads than cores the
// spinners take the cores from the very threads they wait for (several matches played at once
// each kept five or six cores busy, and past five of them the machine played no more frames
// however many ran).
namespace solstice {

// True while the machine has a core no runnable thread wants. The reading (the machine's count
// of runnable threads against the cores this process may run on) is taken at most once every
// few milliseconds and shared by every thread of the process, so a wait can ask on every look;
// where the count cannot be read, waits spin as they always did.
bool cores_to_spare();

// True when the calling thread may run on one core only (a thread starts with its maker's cores,
// so a process started on one core keeps all its threads there). A spin there only holds the
// core from the thread it waits for, which cannot run until the spinner gives it up. Read once
// per thread.
bool confined_to_one_core();

} // namespace solstice
