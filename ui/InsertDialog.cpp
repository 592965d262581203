#include "ui/InsertDialog.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {

QPointer<InsertDialog> &shared() {
    static QPointer<InsertDialog> dialog;
    return dialog;
}

} // namespace

InsertDialog *InsertDialog::instance(QWidget *parent) {
    if (!shared())
        shared() = new InsertDialog(parent);
    else if (shared()->parentWidget() != parent)
        shared()->setParent(parent, shared()->windowFlags());
    return shared();
}

InsertDialog::InsertDialog(QWidget *parent)
    : QDialog(parent) {
    Layout();
    CreateControls();
}

void InsertDialog::Layout() {
    resize(399, 100);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setWindowTitle(QString());
    setWindowModality(Qt::WindowModal);
}

void InsertDialog::CreateControls() {
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("PushButton1"));
    ok->setGeometry(299, 60, 80, 20);
    // Return always means OK, whichever control has the focus.
    ok->setAutoDefault(false);
    ok->setDefault(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("PushButton2"));
    cancel->setGeometry(207, 60, 80, 20);
    cancel->setAutoDefault(false);

    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("InputField"));
    field->setGeometry(20, 26, 359, 22);

    // The sheet is there to take an address: the typing goes to the field, and a click on a
    // button leaves the focus where it was. Tab still reaches the buttons.
    ok->setFocusPolicy(Qt::TabFocus);
    cancel->setFocusPolicy(Qt::TabFocus);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, field);

    connect(ok, &QPushButton::clicked, this, &InsertDialog::PushButton1_Action);
    connect(cancel, &QPushButton::clicked, this, &InsertDialog::PushButton2_Action);
}

QPushButton *InsertDialog::PushButton1() const {
    return findChild<QPushButton *>(QStringLiteral("PushButton1"));
}

QPushButton *InsertDialog::PushButton2() const {
    return findChild<QPushButton *>(QStringLiteral("PushButton2"));
}

QLineEdit *InsertDialog::InputField() const {
    return findChild<QLineEdit *>(QStringLiteral("InputField"));
}

void InsertDialog::PushButton1_Action() {
    ButtonPressed = QStringLiteral("OK");
    hide();
}

void InsertDialog::PushButton2_Action() {
    ButtonPressed = QStringLiteral("Cancel");
    hide();
}

void InsertDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Every showing starts in the field, a kept address selected so that typing replaces it.
    InputField()->setFocus(Qt::OtherFocusReason);
    InputField()->selectAll();
}

void InsertDialog::reject() {
    PushButton2_Action();
}

void InsertDialog::closeEvent(QCloseEvent *event) {
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A closed sheet is over: the next instance() makes a new one, empty and "Cancel".
    if (shared() == this)
        shared() = nullptr;
    deleteLater();
}

std::optional<QString> askLinkAddress(QWidget *parent) {
    QPointer<InsertDialog> sheet = InsertDialog::instance(parent);
    // exec() returns once the sheet is hidden, by either button or any other dismissal.
    sheet->exec();
    if (sheet && sheet->ButtonPressed == u"OK")
        return sheet->InputField()->text();
    if (sheet)
        sheet->close();
    return std::nullopt;
}
