// The process's entry into the program.
#pragma once

// The process's main: hands the arguments and the runner to the launcher.
int app_main(int argc, char** argv);
