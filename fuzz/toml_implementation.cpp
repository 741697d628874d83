// toml++'s implementation compiled into the fuzz build, so that the reader of the build
// configuration runs its parser instrumented (Debian ships it as an uninstrumented library).
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
