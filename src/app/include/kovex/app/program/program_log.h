// The program's logging as it starts: the KOVEX_LOG filter and styles, and the framework's log
// lines (Qt's messages among them) written by the program's loggers, so that every line of the
// program passes one sink and its escaping.
#pragma once

namespace kovex::app {

void start_logging();

} // namespace kovex::app
