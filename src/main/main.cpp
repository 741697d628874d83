// The terminal's entry point. The program reads no command line.
#include <kovex/app/program/start_program.h>

int main()
{
    return kovex::app::start_program();
}
