#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points HOME and the XDG config and cache folders at a fresh temporary folder for the
// lifetime of the object, so no test reads or writes the real user's files.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldCache;
};
