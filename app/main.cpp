#include "platform/gtk/Application.h"

int main(int argc, char** argv) {
    return platform::gtk::runApplication(argc, argv);
}
