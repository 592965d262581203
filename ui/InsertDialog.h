#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The link sheet: asks for a link's address, window-modal over its parent. There is one
// shared instance; hiding it keeps its text and ButtonPressed for the next showing, closing
// it ends it, and the next instance() starts a fresh one.
class InsertDialog : public QDialog {
    Q_OBJECT
public:
    // The shared instance, made over `parent` when there is none (or the last one was closed).
    static InsertDialog *instance(QWidget *parent);

    // The button that last dismissed the sheet: "OK" or "Cancel".
    QString ButtonPressed = QStringLiteral("Cancel");

    QPushButton *PushButton1() const;
    QPushButton *PushButton2() const;
    QLineEdit *InputField() const;

    void PushButton1_Action();
    void PushButton2_Action();

    // Escape and the window's close button dismiss the sheet as "Cancel" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit InsertDialog(QWidget *parent);
    void Layout();
    void CreateControls();
};

// Shows the shared link sheet over `parent` and waits until it is dismissed. On "OK" returns
// the address as typed; the sheet is only hidden and shows the same text next time. Any
// other dismissal closes the sheet, so the next one starts empty, and returns nothing.
std::optional<QString> askLinkAddress(QWidget *parent);
