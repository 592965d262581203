#include "RunToTheEnd.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

int runToTheEnd(int watchdogMs) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(watchdogMs);
    return QCoreApplication::exec();
}
