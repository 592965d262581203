#pragma once

#include <QMenuBar>

// The application's one menu bar: "ファイル" with the quit item and "編集" with the
// standard edit commands. The main window shows this very object.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The one menu bar, made and filled on the first call. A window that takes the bar
    // owns it from then on; once that window is gone, the next call makes a new bar.
    static MainMenuBar *instance();

    MainMenuBar();

    // Builds the File menu.
    void Untitled0();
    // Builds the Edit menu.
    void Untitled1();
};
