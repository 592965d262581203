#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps controls where the window's design put them when the window changes size. Each
// control is given its rectangle in the coordinates of the window's content area, as
// designed for `designSize`, and the edges it is anchored to: it keeps its distance to
// each anchored edge, stretching when anchored to both opposite edges and moving when
// anchored to the right (or bottom) one only.
//
// A control may sit on any widget inside the content area (a tab's page, for example):
// its rectangle is mapped into its parent's coordinates whenever the content area or one
// of the control's ancestors moves or changes size, so no control needs code of its own.
class Anchoring : public QObject {
    Q_OBJECT
public:
    Anchoring(QWidget *content, const QSize &designSize);

    // Places `control` now and keeps it placed. Controls are placed in the order they
    // were anchored, so a container is anchored before the controls it holds.
    void anchor(QWidget *control, const QRect &designRect, Qt::Edges edges);

    // Where `designRect` lies, in content coordinates, when the content area is `size`.
    static QRect place(const QRect &designRect, Qt::Edges edges, const QSize &designSize,
                       const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchored {
        QPointer<QWidget> control;
        QRect designRect;
        Qt::Edges edges;
    };

    void apply();
    void applyTo(const Anchored &anchored);
    void watch(QWidget *widget);

    QWidget *m_content;
    QSize m_designSize;
    QList<Anchored> m_anchored;
    QList<QObject *> m_watched;
    bool m_applying = false;
};
