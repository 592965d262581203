#pragma once

#include "platform/Browser.h"
#include "platform/Dialogs.h"

#include <QQueue>
#include <QStringList>

// Stands in for the user at every message box and picker: records what was shown and
// answers from a queue. Installs itself on construction and removes itself on destruction.
class FakeDialogs final : public platform::Dialogs {
public:
    FakeDialogs() { install(this); }
    ~FakeDialogs() override { install(nullptr); }

    void message(QWidget *, const QString &text) override { messages << text; }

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
};

class FakeBrowser final : public platform::Browser {
public:
    FakeBrowser() { install(this); }
    ~FakeBrowser() override { install(nullptr); }
    QStringList opened;

protected:
    void openWebPage(const QString &url) override { opened << url; }
};
