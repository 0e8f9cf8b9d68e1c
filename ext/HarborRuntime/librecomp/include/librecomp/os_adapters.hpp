#pragma once
// Native stand-ins for the console OS routines that touch threads, queues, events, timers,
// video, cartridge, audio and controllers. Each release's section table lists them at the
// routines' addresses, so translated calls and function lookups reach them; each has the shape
// of a translated routine.
#include <cstdint>

#include "librecomp/context.hpp"

#define VLM_OS_ADAPTER(name) void name(uint8_t* rdram, recomp_context* ctx)

// Registered by the releases.
VLM_OS_ADAPTER(osCreateThread_recomp);
VLM_OS_ADAPTER(osStartThread_recomp);
VLM_OS_ADAPTER(osDestroyThread_recomp);
VLM_OS_ADAPTER(osSetThreadPri_recomp);
VLM_OS_ADAPTER(osGetThreadPri_recomp);
VLM_OS_ADAPTER(osCreateMesgQueue_recomp);
VLM_OS_ADAPTER(osRecvMesg_recomp);
VLM_OS_ADAPTER(osSendMesg_recomp);
VLM_OS_ADAPTER(osJamMesg_recomp);
VLM_OS_ADAPTER(osSetEventMesg_recomp);
VLM_OS_ADAPTER(osViSetEvent_recomp);
VLM_OS_ADAPTER(osViSetMode_recomp);
VLM_OS_ADAPTER(osViSwapBuffer_recomp);
VLM_OS_ADAPTER(osViBlack_recomp);
VLM_OS_ADAPTER(osViSetSpecialFeatures_recomp);
VLM_OS_ADAPTER(osViGetCurrentFramebuffer_recomp);
VLM_OS_ADAPTER(osCreateViManager_recomp);
VLM_OS_ADAPTER(vi_scale_8005E8D0_recomp);
VLM_OS_ADAPTER(osSpTaskStartGo_recomp);
VLM_OS_ADAPTER(osSpTaskLoad_recomp);
VLM_OS_ADAPTER(osSpTaskYield_recomp);
VLM_OS_ADAPTER(osSpTaskYielded_recomp);
VLM_OS_ADAPTER(osGetTime_recomp);
VLM_OS_ADAPTER(osSetTimer_recomp);
VLM_OS_ADAPTER(osVirtualToPhysical_recomp);
VLM_OS_ADAPTER(osCartRomInit_recomp);
VLM_OS_ADAPTER(osEPiStartDma_recomp);
VLM_OS_ADAPTER(osEPiRawStartDma_recomp);
VLM_OS_ADAPTER(osCreatePiManager_recomp);
VLM_OS_ADAPTER(osAiSetFrequency_recomp);
VLM_OS_ADAPTER(osAiSetNextBuffer_recomp);
VLM_OS_ADAPTER(osAiGetLength_recomp);
VLM_OS_ADAPTER(osContInit_recomp);
VLM_OS_ADAPTER(osContStartReadData_recomp);
VLM_OS_ADAPTER(osContGetReadData_recomp);
VLM_OS_ADAPTER(osContStartQuery_recomp);
VLM_OS_ADAPTER(osContGetQuery_recomp);
VLM_OS_ADAPTER(__osMotorAccess_recomp);
VLM_OS_ADAPTER(osSetIntMask_recomp);
VLM_OS_ADAPTER(noop_80059C60_recomp);
VLM_OS_ADAPTER(noop_80059D10_recomp);
VLM_OS_ADAPTER(noop_80059D90_recomp);
VLM_OS_ADAPTER(noop_80059E10_recomp);
VLM_OS_ADAPTER(noop_80061A90_recomp);
VLM_OS_ADAPTER(noop_8005D5D0_recomp);
VLM_OS_ADAPTER(noop_800626F0_recomp);
VLM_OS_ADAPTER(noop_80062760_recomp);
VLM_OS_ADAPTER(noop_80067020_recomp);
VLM_OS_ADAPTER(zero_80066FB0_recomp);
VLM_OS_ADAPTER(osGetMemSize_recomp);

// Present for other games; no release of this program registers them.
VLM_OS_ADAPTER(osAiGetStatus_recomp);
VLM_OS_ADAPTER(osContReset_recomp);
VLM_OS_ADAPTER(osContSetCh_recomp);
VLM_OS_ADAPTER(osMotorInit_recomp);
VLM_OS_ADAPTER(osMotorStart_recomp);
VLM_OS_ADAPTER(osMotorStop_recomp);
VLM_OS_ADAPTER(osDpGetStatus_recomp);
VLM_OS_ADAPTER(osDpSetStatus_recomp);
VLM_OS_ADAPTER(osDriveRomInit_recomp);
VLM_OS_ADAPTER(osPiStartDma_recomp);
VLM_OS_ADAPTER(osEPiReadIo_recomp);
VLM_OS_ADAPTER(osPiRawStartDma_recomp);
VLM_OS_ADAPTER(osStopThread_recomp);
VLM_OS_ADAPTER(osGetThreadId_recomp);
VLM_OS_ADAPTER(osGetCount_recomp);
VLM_OS_ADAPTER(osSetCount_recomp);
VLM_OS_ADAPTER(osSetTime_recomp);
VLM_OS_ADAPTER(osStopTimer_recomp);
VLM_OS_ADAPTER(osViRepeatLine_recomp);
VLM_OS_ADAPTER(osViGetNextFramebuffer_recomp);

#undef VLM_OS_ADAPTER
