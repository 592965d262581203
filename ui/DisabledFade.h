#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

// Fades a widget while it is disabled. A colour glyph (an emoji caption) keeps its colours
// whatever the palette's disabled text colour, so without this a disabled button looks
// exactly like an enabled one. Owned by the widget.
class DisabledFade : public QObject {
    Q_OBJECT
public:
    explicit DisabledFade(QWidget *target);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_target;
    QGraphicsOpacityEffect *m_effect;
};
