#include "ui/Main.h"
#include "app/App.h"
#include "app/MainMenuBar.h"

int main(int argc, char **argv) {
    App app(argc, argv);
    // The menu bar exists before any window; the window then takes it as its own.
    MainMenuBar::instance();
    Main::instance();
    return app.exec();
}
