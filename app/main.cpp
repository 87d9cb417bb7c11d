#include <cstdlib>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "platform/gtk/Application.h"

int main(int argc, char** argv) {
    auto desktop = platform::gtk::openDesktop(&argc, &argv);
    if (!desktop) return EXIT_FAILURE;
    // What GTK left of the command line: the files the desktop asks the program to open.
    std::vector<std::string> documentPaths(argv + 1, argv + argc);
    return runPenwick(*desktop, documentPaths);
}
