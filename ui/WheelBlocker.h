#pragma once

#include <QObject>

// Swallows wheel events on the objects it filters, so turning the wheel over a control does
// not change it: popups change only when the user picks an item.
class WheelBlocker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
