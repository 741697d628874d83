// The heap's thresholds for mappings and trimming, set at the program's start.
#include <kovex/app/program/heap_tuning.h>

#include <malloc.h>

namespace kovex::app {

void tune_heap()
{
    constexpr int mapped_above = 4 << 20;
    constexpr int trimmed_above = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, mapped_above);
    mallopt(M_TRIM_THRESHOLD, trimmed_above);
}

} // namespace kovex::app
