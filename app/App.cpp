/*
 * Parses the command line, then returns the parser's exit code at once or runs the game to its
 * end.
 */
#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/GameRun.h"
#include "app/Options.h"

namespace forgeland {

int RunApp(int argc, char** argv) {
    Options options;
    if (auto code = ParseOptions(argc, argv, options)) return *code;
    GameRun run(options);
    return run.Execute();
}

}  // namespace forgeland
