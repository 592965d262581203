// Linked into a program to time its start-up: once the first window has been painted, writes
// "shown" to standard output and ends the process at once (its tear-down is not start-up).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class ShownReporter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->isVisible()) {
            m_seen = true;
            // Reported once the whole window has been drawn, after this paint's flush.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installReporter() {
    QCoreApplication::instance()->installEventFilter(new ShownReporter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installReporter)
