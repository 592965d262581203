#pragma once

#include <QApplication>
#include <QString>

#include "api/LoginToken.h"

// The one application object: holds the access token of the last login and offers the
// text escapes of the request lines.
class App : public QApplication {
    Q_OBJECT
public:
    App(int &argc, char **argv);

    // The one application object, valid from its construction to the end of the run.
    static App *instance();

    QString ShellEscape(const QString &text) const;
    QString JSONEscape(const QString &text) const;
    QString RawDataEscape(const QString &text) const;

    // Data API access token of the last login, with what it was obtained with; memory only,
    // empty means not logged in.
    api::LoginToken AccessToken;
};
