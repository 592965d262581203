/*
 * Runs the event loop under a single-shot watchdog, and EndingRun resets the abort state and
 * access token before and after a test so that neither carries over to the next test.
 */
#include "RunToTheEnd.h"

#include "api/RequestRunner.h"
#include "app/App.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

int runToTheEnd(int watchdogMs) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // A handler may be waiting for a request the server holds: it must end too.
        api::abortRequests();
        QCoreApplication::exit(1);
    });
    watchdog.start(watchdogMs);
    // exec() returns the code given to exit(), so a run ended by the watchdog returns 1.
    return QCoreApplication::exec();
}

EndingRun::EndingRun() {
    api::resetAbortForTests();
    App::instance()->AccessToken.clear();
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

EndingRun::~EndingRun() {
    QGuiApplication::setQuitOnLastWindowClosed(true);
    App::instance()->AccessToken.clear();
    api::resetAbortForTests();
}
