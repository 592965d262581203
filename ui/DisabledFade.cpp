/*
 * Gives a widget a fixed-opacity effect that is switched on only while the widget is disabled, and
 * re-checks this on each enabled-state change the event filter sees.
 */
#include "ui/DisabledFade.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace {
constexpr qreal kDisabledOpacity = 0.3;
}

DisabledFade::DisabledFade(QWidget *target)
    : QObject(target)
    , m_target(target)
    , m_effect(new QGraphicsOpacityEffect(target)) {
    m_effect->setOpacity(kDisabledOpacity);
    target->setGraphicsEffect(m_effect);
    target->installEventFilter(this);
    // The target may already be disabled when this is built, and no EnabledChange event will
    // report that.
    follow();
}

bool DisabledFade::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_target && event->type() == QEvent::EnabledChange)
        follow();
    return QObject::eventFilter(watched, event);
}

void DisabledFade::follow() {
    // Off while enabled, so the button paints directly, as the others do.
    m_effect->setEnabled(!m_target->isEnabled());
}
