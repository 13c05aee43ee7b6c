// AddressSanitizer's defaults for the fuzz targets (ASAN_OPTIONS still
// overrides them). Its quarantine keeps 256 MB of freed memory away from
// reuse; with millions of short runs that only means touching fresh pages
// all the time. 16 MB still holds the blocks of many runs back, so a use
// after free within a run is still found.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
