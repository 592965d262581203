/*
 * Constructs the application object and gets it back from Qt's global instance by a static cast.
 * The three escape methods pass the text straight to the matching api escape function and return
 * its result.
 */
#include "app/App.h"

#include "api/Escapes.h"

App::App(int &argc, char **argv)
    : QApplication(argc, argv) {}

App *App::instance() {
    return static_cast<App *>(QCoreApplication::instance());
}

QString App::ShellEscape(const QString &text) const {
    return api::shellEscape(text);
}

QString App::JSONEscape(const QString &text) const {
    return api::jsonEscape(text);
}

QString App::RawDataEscape(const QString &text) const {
    return api::rawDataEscape(text);
}
