/*
 * Answers a modal sheet from inside its own wait, with a timer that hides any sheet left up.
 */
#include "ModalSheet.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void whileSheetShown(QObject *context, const std::function<void(QWidget *sheet)> &atSheet,
                     const std::function<void()> &open) {
    // The zero-delay shot runs once open() enters the sheet's event loop, so the sheet is the
    // active modal widget then.
    QTimer::singleShot(0, context, [&atSheet] { atSheet(QApplication::activeModalWidget()); });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->hide();
    });
    rescue.start(10000);
    open();
}
