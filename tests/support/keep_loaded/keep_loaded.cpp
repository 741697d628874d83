// Preloaded into the processes of a leak-checked test run: a library once opened stays mapped
// until the process ends. A driver or plugin unloaded before the leak check (Mesa's GL driver
// goes when the last display connection closes) leaves its allocations to code that is no
// longer mapped, which the leak checker can neither see as reachable nor name for a
// suppression. Kept loaded, its data still holds them.
extern "C" __attribute__((visibility("default"))) int dlclose(void*)
{
    return 0;
}
