#pragma once
// Time marks of the start-up's stages for the start-up benchmark
// (bench/startup_timeline.sh): each prints the stage, the wall-clock time
// (CLOCK_MONOTONIC), the CPU time the main thread has used so far (Qt's
// helper threads run beside it) and the resident memory on
// stderr. Only in builds configured with RUMOKA_STARTUP_TIMELINE; in every
// other build a mark is nothing.

#ifdef RUMOKA_STARTUP_TIMELINE
void StartupMark(const char* stage) noexcept;
#else
inline void StartupMark(const char*) noexcept {}
#endif
