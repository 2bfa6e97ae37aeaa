#pragma once
// The game's entry point, shared by the executable and the scenario tests.
namespace forgeland {
int RunApp(int argc, char** argv);
}
