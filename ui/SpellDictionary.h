#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct Hunhandle;
class QThread;

// A Hunspell dictionary, read on a worker thread: reading en_US takes tens of milliseconds,
// which the window's start-up does not wait for. The handle is only used on the main thread,
// and only after `loaded()` has been emitted there, so the worker never shares it.
class SpellDictionary : public QObject {
    Q_OBJECT
public:
    // The dictionary of these two files, one per run for every highlighter that asks; its
    // reading starts on the first call. Lives until the application object ends.
    static SpellDictionary *shared(const QString &affPath, const QString &dicPath);

    ~SpellDictionary() override;

    // False while the files are still being read.
    bool isLoaded() const { return m_loaded; }
    // Loaded, and the files were there and readable.
    bool isUsable() const { return m_loaded && m_handle != nullptr; }
    // True when the dictionary knows `word`, or when it is not usable (a word that cannot be
    // judged is not marked).
    bool isKnown(const QString &word) const;

signals:
    // Emitted once, on the main thread, when reading has ended (usable or not).
    void loaded();

private:
    SpellDictionary(const QString &affPath, const QString &dicPath);
    QByteArray encode(const QString &word) const;

    QThread *m_reader = nullptr;
    Hunhandle *m_handle = nullptr; // written by the reader, read only after it has finished
    bool m_loaded = false;
    bool m_utf8 = true;
};
