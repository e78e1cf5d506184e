// The executable's entry: command line, content root, data folder, and the frame loop runner.
#pragma once

namespace app {
int Main(int argc, char** argv);
}
