#pragma once
// Game addresses of the sound driver that other areas touch.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::sound::fn {

// Queues a sound id for the driver (a0: 1-15 control commands, 16-255 sequences, effects above).
US_FN(request_sound, 0x8004BEAC);

} // namespace us::sound::fn

namespace us::sound::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// Where the music reader takes its next command byte from.
constexpr global<uint32_t> seq_read_ptr{0x800A089C};

} // namespace us::sound::ram

// The audio manager, the audio thread and the sample DMA cache.
namespace us::sound::fn {
US_FN(load_sound_rom_block, 0x8004AED0);
US_FN(add_scheduler_client_b, 0x8004AE70);
US_FN(get_scheduler_queue_b, 0x8004AEC8);
US_FN(set_audio_thread_priority_low, 0x8004AEEC);
US_FN(set_audio_thread_priority_normal, 0x8004AF10);
US_FN(set_audio_thread_priority, 0x8004AF34);
US_FN(create_audio_manager, 0x8004AF58);
US_FN(run_audio_thread, 0x8004B2C8);
US_FN(handle_audio_frame, 0x8004B414);
US_FN(handle_audio_done, 0x8004B5C4);
US_FN(sample_dma, 0x8004B604);
US_FN(sample_dma_new, 0x8004B7D8);
US_FN(clear_sample_dma, 0x8004B814);
US_FN(init_sound_system, 0x8004B910);
// The driver's player set-up (the sound step's start), called once at boot.
US_FN(init_sound_player, 0x8004BAEC);
} // namespace us::sound::fn

namespace us::sound::ram {
// The audio manager record.
constexpr uint32_t command_lists = 0x800CC808;  // 2 x u32
constexpr uint32_t audio_infos = 0x800CC810;    // 3 x u32
constexpr uint32_t audio_thread = 0x800CC820;
constexpr uint32_t frame_queue = 0x800CC9D0;
constexpr uint32_t frame_queue_buffer = 0x800CC9E8;
constexpr uint32_t reply_queue = 0x800CCAE8;
constexpr uint32_t reply_queue_buffer = 0x800CCB00;
constexpr uint32_t synth_globals = 0x800CCC00;
constexpr uint32_t audio_thread_stack_top = 0x8013C2D0;

constexpr global<uint32_t> frame_size{0x800A09E4};
constexpr global<uint32_t> min_frame_size{0x800A0648};
constexpr global<uint32_t> max_frame_size{0x800A0980};
constexpr global<uint32_t> audio_frame_count{0x8008A1F0};
constexpr global<uint32_t> frame_dma_count{0x8008A1F4};
constexpr global<uint32_t> command_list_index{0x8008A1F8};
constexpr global<uint32_t> sample_cart_handle{0x800A06B4};

// Boot set-up: the synthesizer's heap, the resident bank files and their ROM tables.
constexpr uint32_t synth_heap_record = 0x801A3020;
constexpr uint32_t synth_heap_base = 0x800F2CC0;
constexpr uint32_t synth_heap_length = 0x35000;
constexpr uint32_t resident_bank_area = 0x80189060;
constexpr uint32_t bank_files = 0x80133CD4; // 55 x u32 by bank number
constexpr uint32_t bank_rom_starts = 0x8008A200;
constexpr uint32_t bank_rom_ends = 0x8008A2DC;
constexpr uint32_t bank_sample_tables = 0x8008A3B8;
constexpr uint32_t bank_count = 55;
constexpr uint32_t effect_table = 0x8008A4B8;
constexpr uint32_t sound_player = 0x800C1350;

// The sample DMA cache.
constexpr uint32_t dma_buffers = 0x8012C290; // 48 x 20 bytes
constexpr uint32_t dma_pool = 0x800D13A0;
// The pool state's first byte: 1 once the pool is set up.
constexpr global<uint8_t> dma_pool_ready{dma_pool};
constexpr global<uint32_t> dma_used_head{0x800D13A4};
constexpr global<uint32_t> dma_free_head{0x800D13A8};
constexpr uint32_t dma_io_messages = 0x800C3C8C; // 24 bytes per DMA of a frame
constexpr uint32_t dma_queue = 0x80168CB8;
constexpr uint32_t dma_queue_buffer = 0x801A2EB0;

} // namespace us::sound::ram

// Sound requests and their queues.
namespace us::sound::fn {
US_FN(request_sound_b, 0x8004BE88);
US_FN(request_sound_panned, 0x8004BED0);
US_FN(request_sound_scaled, 0x8004BEF4);
US_FN(queue_sound_request, 0x8004BF18);
US_FN(apply_channel_modulation, 0x8004C178);
US_FN(dispatch_sound_requests, 0x8004C76C);
US_FN(dispatch_secondary_requests, 0x8004C904);
US_FN(run_speech_queue, 0x8004CA14);
US_FN(handle_effect_request, 0x8004D040);
US_FN(handle_sequence_request, 0x8004DAC4);
US_FN(handle_high_bit_sound_request, 0x8004E91C);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t request_queue = 0x80168C78; // 8 x u32
constexpr uint32_t request_queue_capacity = 8;
constexpr global<uint8_t> request_count{0x800A078C};
constexpr global<uint8_t> request_busy{0x800A0964};
constexpr global<uint32_t> current_sound_request{0x800A09BC};
constexpr global<uint8_t> speech_flag{0x800A06D0};
constexpr global<uint32_t> chant_id{0x800A06B8};
constexpr global<uint8_t> started_2306{0x800A06E0};
// The request word of effect channel 9 (the tenth channel record's first word).
constexpr global<uint32_t> channel9_word{0x800C4BB8};
constexpr uint32_t secondary_queue = 0x801A6E14;
// The secondary queue's words run up to the 3D engine's root list at 0x801A6E48.
constexpr uint32_t secondary_capacity = 13;
constexpr global<uint8_t> secondary_count{0x800A0998};
constexpr global<uint8_t> modulation_count{0x800A074C};
// The control handlers of ids 1..15: word 4 x id of this table.
constexpr uint32_t control_handlers = 0x8008B1C8;
// Diagnostic formats of the dispatch (ROM data).
constexpr uint32_t dispatch_format = 0x8009F8C8;
constexpr uint32_t dispatch_done_format = 0x8009F8E8;
constexpr uint32_t secondary_format = 0x8009F8F0;
constexpr uint32_t secondary_done_format = 0x8009F908;
} // namespace us::sound::ram

// The sound step, its start-up and the driver's request lists.
namespace us::sound::fn {
US_FN(sound_step, 0x8004BB74);
US_FN(init_sound_channels, 0x8004BD3C);
US_FN(queue_channel_modulation, 0x8004C038);
US_FN(compute_modulation_value, 0x8004C0CC);
US_FN(run_variant_requests, 0x8004CB14);
US_FN(clear_stored_sound_requests, 0x8004CCF8);
US_FN(fade_out_sound, 0x8004CE10);
US_FN(ramp_sound_parameter, 0x8004CF7C);
// Neighbours of later parts of the driver.
US_FN(start_streamed_bank_effect, 0x8004D6D0);
US_FN(resume_saved_sequence, 0x8004DCD8);
US_FN(start_pending_sequence, 0x8004DF98);
US_FN(reset_sound_driver, 0x8004E3F8);
US_FN(stop_sequences, 0x8004E4CC);
US_FN(stop_channel, 0x8004E588);
US_FN(update_crowd_level, 0x8004EA64);
US_FN(test_state_flag_13, 0x8004F640);
US_FN(step_sequence_player, 0x8004F650);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr global<uint8_t> startup_countdown{0x800A062A};
constexpr global<uint8_t> loaded_sequence{0x800A0839};
constexpr global<uint16_t> sequence_to_resume{0x800A06A8};
constexpr global<uint16_t> sequence_to_start{0x800A09E0};
constexpr global<uint8_t> streamed_bank_countdown{0x800A09AC};
constexpr global<uint8_t> phrase_delay_marker{0x800A074D};
// The request word of channel 1, the crowd-ambience channel.
constexpr global<uint32_t> channel1_word{0x800C44F8};
constexpr uint32_t request_modifiers = 0x800C535C; // 3 x s16: pitch, volume, pan
constexpr uint32_t variant_requests = 0x801A6690;  // 16 x 12 bytes
constexpr global<uint8_t> variant_count{0x800A064C};
constexpr uint32_t stored_requests = 0x800C5D4C; // 16 x 6 bytes
constexpr global<uint8_t> stored_count{0x800A09AA};
constexpr uint32_t modulation_entries = 0x801A5460; // 8 x 6 bytes
constexpr uint32_t parameter_ranges = 0x8008B1C0; // 3 x {s16 lowest, s16 highest}
} // namespace us::sound::ram

// Effect starts, priorities and channel allocation.
namespace us::sound::fn {
US_FN(clear_speech_count, 0x8004C680);
US_FN(handle_ambient_request, 0x8004D588);
US_FN(allocate_channel, 0x8004D904);
US_FN(start_channels, 0x8004E114);
US_FN(is_sound_on_channels_1_13, 0x8004F384);
US_FN(is_sound_free_to_start, 0x8004F3E8);
US_FN(set_chant_from_home_flag, 0x8004F534);
US_FN(fade_out_speech_channels, 0x8004F580);
} // namespace us::sound::fn

namespace us::sound::ram {
// What the next start puts on the channels.
constexpr global<uint8_t> start_part_count{0x800C5350};
constexpr global<uint8_t> start_first_channel{0x800C5351};
constexpr global<uint8_t> start_priority{0x800C5352};
constexpr global<uint8_t> start_bank{0x800C5353};
constexpr global<uint8_t> start_delay{0x800C5354};
constexpr global<uint32_t> start_scripts{0x800C5358};
constexpr uint32_t single_script = 0x801A2FB0;
// Words of the effect tables by block of 256 ids, and the ambient table.
constexpr uint32_t effect_tables = 0x8008A490;
constexpr uint32_t ambient_table = 0x80097938;
constexpr global<uint16_t> last_phrase{0x800A08F4};
constexpr global<uint32_t> waiting_stream_word{0x800A0730};
constexpr global<uint8_t> streamed_bank{0x8008A4B4};
constexpr uint32_t stream_buffer = 0x8012C7D0;
constexpr uint32_t stream_buffer_end = bank_files;   // the bank-file words follow it
constexpr global<uint8_t> state_flag_13{0x8013DF0B}; // game_state + 0x13
constexpr uint32_t refused_format = 0x8009F94C;
} // namespace us::sound::ram

// Music sequences: requests, pause and resume, stopping.
namespace us::sound::fn {
US_FN(save_sequence_channels, 0x8004DBFC);
US_FN(restore_saved_channels, 0x8004DDC4);
US_FN(start_sequence_tracks, 0x8004E050);
US_FN(update_channel_pan, 0x8004E744);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t music_buffer = 0x80178860;
constexpr global<uint8_t> sequence_start_countdown{0x800A0774};
constexpr global<uint8_t> sequence_resume_countdown{0x800A0654};
constexpr global<uint8_t> saved_sequence{0x800A06CE};
constexpr uint32_t channel_backups = 0x800CF188; // 18 x 216 bytes
constexpr uint32_t piece_rom_starts = 0x8008A4E0;
constexpr uint32_t piece_rom_ends = 0x8008A550;
constexpr uint32_t piece_tracks = 0x8008D190; // {track count, bank} per piece 16-43
constexpr uint32_t piece_count = 28;
constexpr uint32_t multi_part_entry = 0x8008D1C8; // id 192
constexpr uint32_t control_fade_steps = 0x8008B208; // 4 x u16; +2 the fade-in of a restore
// The speech queue's count and read index.
constexpr global<uint8_t> speech_count{0x800A085F};
constexpr global<uint8_t> speech_read_index{0x800A0747};
} // namespace us::sound::ram

// The commentary phrase queue.
namespace us::sound::fn {
US_FN(request_speech, 0x8004C2E8);
US_FN(queue_speech, 0x8004C308);
US_FN(get_speech_count, 0x8004C694);
US_FN(get_speech_active, 0x8004C6A8);
US_FN(get_sound_busy_flags, 0x8004C6BC);
US_FN(cancel_speech, 0x8004E60C);
US_FN(get_speech_length, 0x8004F474);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t speech_ring = 0x80168C98; // 8 x {u16 id, u16 delay in steps}
// Set by a sequence command: phrases 1844-1847 are refused until the next phrase is queued.
constexpr global<uint8_t> speech_restricted{0x800A0630};
constexpr uint32_t phrase_lengths = 0x8008A5C0; // u16 by phrase id - 768
constexpr uint32_t speech_start_format = 0x8009F914;
} // namespace us::sound::ram

// Control commands, fade-out requests and driver queries.
namespace us::sound::fn {
US_FN(set_reverb_send, 0x8004C28C);
US_FN(clear_reverb_sends, 0x8004C2D4);
US_FN(get_music_state, 0x8004C6D4);
US_FN(get_channel_status_by_id, 0x8004C710);
US_FN(release_duck_a, 0x8004E64C);
US_FN(set_stereo_output, 0x8004E660);
US_FN(set_mono_output, 0x8004E6D0);
US_FN(start_fade_command, 0x8004E810);
US_FN(begin_tempo_boost, 0x8004E898);
US_FN(clear_tempo_boost, 0x8004E8BC);
US_FN(begin_duck_b, 0x8004E8D4);
US_FN(release_duck_b, 0x8004E8F4);
US_FN(control_nop, 0x8004E914);
US_FN(stop_faded_sound, 0x8004E9BC);
US_FN(sound_stub_zero, 0x8004F4D4);
US_FN(classify_scene_for_sound, 0x8004F5F8);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t fade_step_table = 0x8008B1FA; // u16 by control id 1-15
} // namespace us::sound::ram

// The sequence player step, and the routines of the script reader and voice output it calls.
namespace us::sound::fn {
US_FN(step_seq_channel, 0x8004FA70);
US_FN(read_seq_event, 0x8004FE64);
US_FN(update_channel_on_tick, 0x800504F4);
US_FN(update_channel_between_ticks, 0x800506B8);
US_FN(step_tempo_slide, 0x80050F58);
US_FN(step_volume_slide, 0x8005138C);
US_FN(step_pan_slide, 0x800519DC);
US_FN(step_random_pitch, 0x80051F0C);
US_FN(check_glide_after_note, 0x80052060);
US_FN(end_seq_channel, 0x80053080);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t modulation_rise = 0x8008B550; // 3 x u16: pitch, volume, pan
} // namespace us::sound::ram

// The script event reader, notes and instruments, and the voice output and glides it calls.
namespace us::sound::fn {
US_FN(apply_channel_pitch, 0x80050760);
US_FN(apply_channel_volume, 0x80050878);
US_FN(start_channel_envelope, 0x80050C70);
US_FN(step_channel_envelope, 0x80050E18);
US_FN(seq_cmd_set_instrument, 0x80050FCC);
US_FN(load_instrument_record, 0x800510A8);
US_FN(load_drum_instrument, 0x8005120C);
US_FN(start_vibrato, 0x80051C44);
US_FN(compute_glide_step, 0x80051FD8);
US_FN(start_auto_glide, 0x800522BC);
} // namespace us::sound::fn

namespace us::sound::ram {
// Script command handlers by command byte - 0xD0: channels 0-15, and channels 16 and 17.
constexpr uint32_t voiced_command_handlers = 0x8008B3D0;
constexpr uint32_t unvoiced_command_handlers = 0x8008B490;
constexpr uint32_t drum_map = 0x8008BE0C;            // 8 bytes by drum note: instrument, record
constexpr uint32_t instrument_records = 0x8008B820;  // 2 x u32: the record arrays of banks 0 and 1
constexpr uint32_t shared_instrument_record = 0x8008C044; // banks 2 and above
constexpr uint32_t envelope_table = 0x8008B680;      // u16 times in player steps
constexpr uint32_t envelope_entries = 128;
constexpr uint32_t ornaments = 0x80136278;           // 8 bytes by ornament index - 1
constexpr uint32_t ornament_release_table = 0x8008B230;
} // namespace us::sound::ram

// Voice pitch, volume and envelope, and the pitch movers of the glides and the vibrato.
namespace us::sound::fn {
US_FN(refresh_channel_volume_if_fading, 0x80050618);
US_FN(scale_ramp_time, 0x80050C10);
US_FN(enter_decay_phase, 0x80050CE8);
US_FN(enter_sustain_phase, 0x80050D48);
US_FN(release_channel_note, 0x80050D90);
US_FN(cut_channel_note, 0x80050DCC);
US_FN(tick_vibrato, 0x80051C94);
US_FN(step_vibrato, 0x80051D08);
US_FN(tick_glide, 0x80052158);
US_FN(step_glide, 0x800521F0);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t pitch_ratios = 0x8008B558; // f32 by semitone
constexpr uint32_t pitch_ratio_entries = 74;
} // namespace us::sound::ram

// The console library's overlap-safe block copy (source, destination, byte count); the engine's
// forward-only copy_bytes is another routine.
// It keeps its own name, told apart from the engine's in messages and the routine table.
namespace us::sdk::fn {
constexpr uint32_t copy_bytes_address = 0x8005C280;
inline constexpr ::us::routine_id copy_bytes{::recomp::fn_addr{copy_bytes_address}, "copy_bytes (console library)",
                                             "copy_bytes (console library, 0x8005C280)"};
} // namespace us::sdk::fn

// Script commands: parameters, flow, pitch movers, script control and sound triggers.
namespace us::sound::fn {
US_FN(seq_cmd_set_tempo, 0x80050EA0);
US_FN(seq_cmd_tempo_slide, 0x80050ED0);
US_FN(seq_cmd_volume_instrument, 0x80051258);
US_FN(seq_cmd_volume_instrument_pan, 0x8005127C);
US_FN(seq_cmd_set_volume, 0x800512A8);
US_FN(seq_cmd_volume_slide, 0x80051304);
US_FN(seq_cmd_attack_decay, 0x80051410);
US_FN(seq_cmd_sustain, 0x8005148C);
US_FN(seq_cmd_release, 0x80051530);
US_FN(seq_cmd_effect_params, 0x80051598);
US_FN(handle_speech_control_command, 0x800516E4);
US_FN(seq_cmd_set_pan, 0x800518E0);
US_FN(seq_cmd_pan_slide, 0x80051934);
US_FN(seq_cmd_transpose, 0x80051A84);
US_FN(seq_cmd_fine_tune, 0x80051AB0);
US_FN(seq_cmd_vibrato, 0x80051AE0);
US_FN(seq_cmd_vibrato_fade_in, 0x80051E20);
US_FN(seq_cmd_random_pitch, 0x80051E90);
US_FN(seq_cmd_skip_glide, 0x80051FBC);
US_FN(seq_cmd_auto_glide, 0x80052254);
US_FN(seq_cmd_glide_rate, 0x8005233C);
US_FN(step_exponential_glide, 0x80052374);
US_FN(seq_cmd_loop_a_start, 0x80052410);
US_FN(seq_cmd_loop_a_end, 0x8005243C);
US_FN(seq_cmd_loop_b_start, 0x80052504);
US_FN(seq_cmd_loop_b_end, 0x80052530);
US_FN(seq_cmd_set_mark, 0x800525F8);
US_FN(seq_cmd_jump_to_mark, 0x80052610);
US_FN(seq_cmd_repeat_start, 0x8005262C);
US_FN(seq_cmd_repeat_switch, 0x80052650);
US_FN(seq_cmd_set_fx_send, 0x800526E4);
US_FN(seq_cmd_set_bank, 0x800527B4);
US_FN(handle_music_control_command, 0x800527DC);
US_FN(seq_cmd_rest, 0x80052A14);
US_FN(seq_cmd_hold, 0x80052AA8);
US_FN(seq_cmd_modulation_scale, 0x80052BA0);
US_FN(seq_cmd_random_trigger, 0x80052BF4);
US_FN(seq_cmd_store_request, 0x80052E70);
US_FN(seq_cmd_store_fade, 0x80052EC8);
US_FN(seq_cmd_store_ramp_pitch, 0x80052F14);
US_FN(seq_cmd_store_ramp_volume, 0x80052F30);
US_FN(seq_cmd_store_ramp_pan, 0x80052F4C);
US_FN(add_stored_request, 0x80052F68);
US_FN(read_stored_ramp, 0x80053024);
// The crowd level and the chants.
US_FN(check_attack_zone_entry, 0x8004F058);
US_FN(get_ball_owner_team_value, 0x8004F164);
US_FN(side0_goals_unchanged, 0x8004F1D4);
US_FN(choose_leading_team_chant, 0x8004F1F0);
US_FN(get_chant_id, 0x8004F268);
US_FN(step_crowd_flag_state, 0x8004F290);
US_FN(set_chant_from_match_side, 0x8004F4DC);
} // namespace us::sound::fn

namespace us::sound::ram {
constexpr uint32_t fx_param_defaults = 0x8008A4C4; // u32: parameter 3, parameter 4
constexpr uint32_t vibrato_wave = 0x8008B780;      // 32 bytes: half a cycle
constexpr uint32_t random_table = 0x8008B7A0;      // 128 bytes
constexpr uint32_t random_table_size = 128;
constexpr uint32_t trigger_variants = 0x8008C114;  // 8 variants of 6 bytes per kind
constexpr uint32_t stored_sound_ids = 0x8008D0D4;  // u16 by the stored request's index
constexpr global<uint8_t> last_trigger_kind{0x8008D180};
constexpr global<uint8_t> last_trigger_variant{0x8008D181};
constexpr global<uint16_t> trigger_counter{0x800C1370};
} // namespace us::sound::ram

// The crowd level and the chants: the driver's own state, and the match data it reads.
namespace us::sound::ram {
constexpr global<int16_t> crowd_level{0x800A09B8};
constexpr global<int16_t> crowd_closeness{0x800A080A};
constexpr global<uint8_t> crowd_state{0x800A0744};
constexpr global<uint16_t> crowd_counter{0x800A06F6};
constexpr global<uint8_t> crowd_flag_state{0x800A0761};
constexpr global<uint32_t> play_goals_side0{0x800A08D4};
constexpr global<uint8_t> swell_counter{0x800A09CC};
constexpr global<uint8_t> close_situation{0x800A0838};
constexpr global<uint8_t> crowd_effect_latch{0x8008B21D};
constexpr global<uint8_t> attack_last_side{0x8008B21E};
constexpr global<uint16_t> attack_idle_steps{0x8008B220};
constexpr global<float> attack_last_value{0x8008B224};
constexpr uint32_t chant_table = 0x8008B210; // u16 by chant group 0-5
constexpr uint32_t chant_groups = 6;
constexpr uint16_t fallback_chant = 2314;
// Match data read by the crowd logic.
constexpr global<float> crowd_camera_x{0x800CAA0C};
constexpr global<float> crowd_camera_z{0x800CAA14};
} // namespace us::sound::ram
