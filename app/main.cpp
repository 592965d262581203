#include "ui/Main.h"
#include "app/App.h"
#include "app/MainMenuBar.h"

#include <QPointer>

int main(int argc, char **argv) {
    App app(argc, argv);
    // The menu bar exists before any window; the window then takes it as its own.
    MainMenuBar::instance();
    const QPointer<Main> window = Main::instance();
    const int status = App::exec();
    // Closed while a request waited, the window was kept until the run ended.
    delete window.data();
    return status;
}
