#pragma once

#include <QString>
#include <QStringList>

// Lets the user pick an application and returns its path, or "" when nothing was chosen.
// The arguments are accepted for the callers' sake; the picker needs none.
QString GetApplication(const QStringList &args);
