#include "ui/Anchoring.h"

#include <QEvent>
#include <QWidget>

Anchoring::Anchoring(QWidget *content, const QSize &designSize)
    : QObject(content)
    , m_content(content)
    , m_designSize(designSize) {
    watch(content);
}

void Anchoring::anchor(QWidget *control, const QRect &designRect, Qt::Edges edges) {
    m_anchored.append({control, designRect, edges});
    // The control's place in the content area depends on where each of its containers
    // sits, and a container (a tab's page) may be moved by its own parent later.
    for (QWidget *w = control->parentWidget(); w && w != m_content; w = w->parentWidget())
        watch(w);
    applyTo(m_anchored.constLast());
}

QRect Anchoring::place(const QRect &designRect, Qt::Edges edges, const QSize &designSize,
                       const QSize &size) {
    const int dw = size.width() - designSize.width();
    const int dh = size.height() - designSize.height();
    QRect r = designRect;
    if (edges.testFlag(Qt::RightEdge)) {
        if (edges.testFlag(Qt::LeftEdge))
            r.setWidth(r.width() + dw);
        else
            r.translate(dw, 0);
    }
    if (edges.testFlag(Qt::BottomEdge)) {
        if (edges.testFlag(Qt::TopEdge))
            r.setHeight(r.height() + dh);
        else
            r.translate(0, dh);
    }
    return r;
}

bool Anchoring::eventFilter(QObject *watched, QEvent *event) {
    const bool contentResized = watched == m_content && event->type() == QEvent::Resize;
    const bool containerMoved =
        watched != m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move);
    if (contentResized || containerMoved)
        apply();
    return QObject::eventFilter(watched, event);
}

void Anchoring::apply() {
    // Placing a container moves its children's containers, which reports back here; the
    // pass under way already places those children, in order, after their container.
    if (m_applying)
        return;
    m_applying = true;
    for (const Anchored &anchored : std::as_const(m_anchored))
        applyTo(anchored);
    m_applying = false;
}

void Anchoring::applyTo(const Anchored &anchored) {
    QWidget *control = anchored.control;
    if (!control || !control->parentWidget())
        return;
    const QRect inContent =
        place(anchored.designRect, anchored.edges, m_designSize, m_content->size());
    const QPoint origin = control->parentWidget()->mapTo(m_content, QPoint(0, 0));
    control->setGeometry(inContent.translated(-origin));
}

void Anchoring::watch(QWidget *widget) {
    if (m_watched.contains(widget))
        return;
    m_watched.append(widget);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this,
            [this](QObject *gone) { m_watched.removeOne(gone); });
}
