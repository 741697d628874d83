// The terminal's heap thresholds, set before any benchmark runs: each benchmark program links this
// file, so that the same benchmark gives the same figure in every program. Without it the figure
// depended on the program: a frame that takes a window-sized image (5.76 MB at 1600 × 900) maps
// and faults it in anew under the program's thresholds, but reuses freed heap under glibc's.
#include <kovex/app/program/heap_tuning.h>

namespace {

[[maybe_unused]] bool const heap_tuned = (kovex::app::tune_heap(), true);

} // namespace
