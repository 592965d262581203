#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// The texts hold what a server or a file said (an error code, a title). Qt would read one that
// looks like HTML as rich text: load its images (a path of the server's choosing, read
// whole), make its links open through the desktop. They are shown as they are.
void showAsPlainText(QMessageBox &box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// A label lays a text of megabytes out for tens of seconds (a server's error code can be that
// long), with the window frozen meanwhile; nobody reads that much in a box.
constexpr qsizetype kLongestShown = 2000;

QString shownText(const QString &text) {
    if (text.size() <= kLongestShown)
        return text;
    qsizetype cut = kLongestShown;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

class RealDialogs final : public Dialogs {
public:
    void message(QWidget *parent, const QString &text) override {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::NoIcon);
        box.setText(shownText(text));
        showAsPlainText(box);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    int confirm(QWidget *parent, const QString &message, const QString &explanation) override {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setWindowModality(Qt::WindowModal);
        box.setText(shownText(message));
        box.setInformativeText(shownText(explanation));
        showAsPlainText(box);
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(ok);
        box.exec();
        return box.clickedButton() == ok ? 1 : 0;
    }

    QString pickApplication(QWidget *parent) override {
        QFileDialog dialog(parent, QStringLiteral("Choose an Application"),
                           QStringLiteral("/usr/share/applications"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(
            {QStringLiteral("Applications (*.desktop)"), QStringLiteral("All files (*)")});
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

Dialogs *&installed() {
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

Dialogs &Dialogs::current() {
    static RealDialogs real;
    return installed() ? *installed() : real;
}

void Dialogs::install(Dialogs *dialogs) {
    installed() = dialogs;
}

} // namespace platform
