#pragma once

#include "platform/Browser.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"

#include <QQueue>
#include <QStringList>

#include <functional>

// Stands in for the user at every message box and picker: records what was shown and
// answers from a queue. Installs itself on construction and removes itself on destruction.
class FakeDialogs final : public platform::Dialogs {
public:
    FakeDialogs() { install(this); }
    ~FakeDialogs() override { install(nullptr); }

    void message(QWidget *, const QString &text) override {
        messages << text;
        if (whileMessageShown)
            whileMessageShown();
    }

    int confirm(QWidget *, const QString &message, const QString &explanation) override {
        questions << message;
        explanations << explanation;
        return confirmAnswers.isEmpty() ? 0 : confirmAnswers.dequeue();
    }

    QString pickApplication(QWidget *) override {
        ++pickerCalls;
        return pickerAnswers.isEmpty() ? QString() : pickerAnswers.dequeue();
    }

    QStringList messages;
    QStringList questions;
    QStringList explanations;
    QQueue<int> confirmAnswers;
    QQueue<QString> pickerAnswers;
    int pickerCalls = 0;
    // Runs while each message is up, as other events would while a real box waits.
    std::function<void()> whileMessageShown;
};

class FakeBrowser final : public platform::Browser {
public:
    FakeBrowser() { install(this); }
    ~FakeBrowser() override { install(nullptr); }
    QStringList opened;

protected:
    void openWebPage(const QString &url) override { opened << url; }
};

// Records every application launched on a file; starts nothing.
class FakeLauncher final : public platform::Launcher {
public:
    struct Launch {
        QString application;
        QString file;
        bool operator==(const Launch &) const = default;
    };

    FakeLauncher() { install(this); }
    ~FakeLauncher() override { install(nullptr); }

    bool open(const QString &application, const QString &file) override {
        launches.append({application, file});
        return true;
    }

    QList<Launch> launches;
};
