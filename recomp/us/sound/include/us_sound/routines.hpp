#pragma once
// The sound driver's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::sound {

// The audio manager, the audio thread and its tasks.
routine_table audio_manager_routines();
// The sample DMA cache.
routine_table sample_dma_routines();
// Sound requests and their queues.
routine_table sound_request_routines();
// The sound step and the driver's request lists.
routine_table sound_step_routines();
// Effect starts, priorities and channel allocation.
routine_table effect_start_routines();
// Music sequences, pause and resume, stopping, and the driver's reset.
routine_table music_routines();
// The commentary phrase queue.
routine_table speech_queue_routines();
// Control commands, fade-out requests and driver queries.
routine_table control_command_routines();
// The sequence player step.
routine_table sequence_player_routines();
// The script event reader, notes and instruments.
routine_table event_reader_routines();
// Voice pitch, volume and envelope.
routine_table voice_output_routines();
// Script commands: playing parameters and their slides, flow, pitch movers, and script control
// with sound triggers.
routine_table parameter_command_routines();
routine_table flow_command_routines();
routine_table pitch_mover_routines();
routine_table script_control_routines();
// The crowd level and the chants.
routine_table crowd_routines();

} // namespace us::sound
