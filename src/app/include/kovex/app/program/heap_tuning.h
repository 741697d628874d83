// How the program's heap keeps the memory it frees.
#pragma once

namespace kovex::app {

// Blocks of up to 4 MiB come from the heap instead of mappings of their own, and up to 64 MiB
// freed at the heap's top stays with the process. A chart of 100k bars frees some 40 MB of study
// outputs when it is replaced; handing them back to the kernel made the next chart fault every
// page in again, so a load grew far faster than its bars. Called once, before any thread starts.
void tune_heap();

} // namespace kovex::app
