#ifdef RUMOKA_STARTUP_TIMELINE
#include "ui/report/startup_timeline.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Milliseconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void StartupMark(const char* stage) noexcept {
  std::fprintf(stderr, "mark\t%s\t%.3f\t%.3f\t%ld\n", stage, Milliseconds(CLOCK_MONOTONIC),
               Milliseconds(CLOCK_THREAD_CPUTIME_ID), ResidentKiB());
}
#endif
