#pragma once

#include <QString>

class Main;

// The Editor tab's body as a test sets and reads it.

// Puts `text` in the body and selects the characters from `from` to `to`.
void setBody(Main &window, const QString &text, int from, int to);

// The body's text as the app reads it for a send.
QString body(const Main &window);
