/* Routines a user's ROM may name in the game's tables although no native routine stands for them,
 * built by the console's cross compiler and linked into the player overlay where no routine is
 * registered. Each takes its record's address, as the table dispatches pass it. */
#include <stdint.h>

#define FIELD(type, record, offset) (*(volatile type*)(uintptr_t)((record) + (offset)))

/* A figure's action: it steps 2.5 along x every frame (the figure's position, +0x00). */
void rom_action_step(uint32_t figure) { FIELD(float, figure, 0x00) += 2.5f; }

/* A figure's behaviour: its target (+0xFE z, +0x100 x) by its slot (+0xEC). */
void rom_place_by_slot(uint32_t figure) {
    int32_t slot = FIELD(uint16_t, figure, 0xEC);
    FIELD(int16_t, figure, 0xFE) = (int16_t)(40 * slot);
    FIELD(int16_t, figure, 0x100) = (int16_t)(-10 * slot);
}

/* A ball state: the ball (+0x00 x, +0x08 z) drifts 1.5 along x and back 0.5 along z a frame. */
void rom_ball_drift(uint32_t ball) {
    FIELD(float, ball, 0x00) += 1.5f;
    FIELD(float, ball, 0x08) -= 0.5f;
}

/* An emblem motion: the emblem rises by 3 a frame (+0x04) up to 12, then asks for its removal
 * (the motion state word 0x801ED9E0 to -2). */
void rom_emblem_rise(uint32_t emblem) {
    float y = FIELD(float, emblem, 0x04) + 3.0f;
    FIELD(float, emblem, 0x04) = y;
    if (y >= 12.0f)
        FIELD(int32_t, 0x801ED9E0u, 0) = -2;
}

/* A run trial, named by the address its caller passes: the record of the trial of n steps (the
 * fifth argument, on the stack) holds n and how far n lies from 5, so 5 steps score best. */
void rom_trial_nearest_five(uint32_t figure, float top, float acc, uint32_t record, int32_t n) {
    (void)figure;
    (void)top;
    (void)acc;
    FIELD(uint16_t, record, 0) = (uint16_t)n;
    FIELD(float, record, 4) = (float)(n < 5 ? 5 - n : n - 5);
}
