/*
 * Redirects HOME and the XDG config and cache variables into a temporary folder for the object's
 * lifetime, and puts the old values back on destruction.
 */
#include "TempHome.h"

#include <QDir>
#include <QFile>

TempHome::TempHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME")) {
    const QByteArray root = QFile::encodeName(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    QDir(m_dir.path()).mkpath(QStringLiteral(".cache"));
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
}

TempHome::~TempHome() {
    // An unset variable was read as a null QByteArray, so it is unset again rather than set to an
    // empty value.
    auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", m_oldHome);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_CACHE_HOME", m_oldCache);
}
