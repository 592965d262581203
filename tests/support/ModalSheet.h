#pragma once

#include <functional>

class QObject;
class QWidget;

// Plays the user at a modal sheet: `open` shows the sheet and waits for it; `atSheet` then
// runs with the sheet that is up (nullptr when none is). Should the sheet stay up, it is
// hidden after a while, so the test fails instead of hanging.
void whileSheetShown(QObject *context, const std::function<void(QWidget *sheet)> &atSheet,
                     const std::function<void()> &open);
