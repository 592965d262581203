#include "support/ServerWindow.h"

#include "app/App.h"
#include "platform/Folders.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"

#include <QLineEdit>

ServerWindow::ServerWindow() {
    App::instance()->AccessToken.clear();
    window = std::make_unique<Main>();
    window->APIField()->setText(server.apiUrl());
    window->VersionField()->setText(QStringLiteral("v4"));
    window->BlogIDField()->setText(QStringLiteral("1"));
    window->UsernameField()->setText(QStringLiteral("melody"));
    window->PasswordField()->setText(QStringLiteral("Nelson"));
    window->LimitField()->setText(QStringLiteral("500"));
    window->show();
}

ServerWindow::~ServerWindow() {
    window.reset();
    App::instance()->AccessToken.clear();
}

QString ServerWindow::cachePath(const QString &profile) const {
    return platform::preferencesFolder() + QStringLiteral("/cache/") + profile;
}

QList<QStringList> ServerWindow::rows() const {
    QList<QStringList> all;
    const EntriesModel *model = window->EntriesRows();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < EntriesModel::ColumnCount; ++column)
            cells << model->cell(row, column);
        all << cells;
    }
    return all;
}

void ServerWindow::useValidToken() {
    App::instance()->AccessToken = server.issueToken();
}
