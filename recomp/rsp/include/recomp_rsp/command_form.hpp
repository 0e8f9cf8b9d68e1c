#pragma once
// Which form the hot sample commands run in. The plain form is the reference; the wide form
// (256-bit integer lanes, byte shuffles for the gathers and the data memory's word swaps) gives
// the same bytes, the same state records and the same vector-unit state, and runs only where
// the processor has those lanes.
//
// The form is chosen once from the processor's features, and VLM_AUDIO_FORM=plain keeps the
// plain form (VLM_AUDIO_FORM=wide asks for the wide one, which a processor without it cannot
// give: the plain form runs then). Tests switch between them with set_command_form.
namespace recomp::rsp {

enum class CommandForm { plain, wide };

// Whether this processor runs the wide form.
bool wide_form_supported();

// The form that commands run in now.
CommandForm command_form();

// Chooses the form for the commands that start after it (the wide form only where it is
// supported); the form that was in force.
CommandForm set_command_form(CommandForm form);

} // namespace recomp::rsp
