// The terminal's entry point. The program reads no command line.
#include <kovex/app/program/start_program.h>
#include <kovex/features/feature_views.h>

int main()
{
    return kovex::app::start_program(kovex::features::feature_view_factories(), kovex::features::feature_widget_keys());
}
