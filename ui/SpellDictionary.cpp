#include "ui/SpellDictionary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QStringEncoder>
#include <QThread>

#include <hunspell/hunspell.h>

SpellDictionary *SpellDictionary::shared(const QString &affPath, const QString &dicPath) {
    static QHash<QString, QPointer<SpellDictionary>> dictionaries;
    QPointer<SpellDictionary> &dictionary = dictionaries[affPath + u'\n' + dicPath];
    if (!dictionary) {
        dictionary = new SpellDictionary(affPath, dicPath);
        dictionary->setParent(QCoreApplication::instance());
    }
    return dictionary;
}

SpellDictionary::SpellDictionary(const QString &affPath, const QString &dicPath) {
    const QByteArray aff = QFile::encodeName(affPath);
    const QByteArray dic = QFile::encodeName(dicPath);
    // hunspell accepts missing files and then knows no word at all, which would mark every
    // word: only read a dictionary that is there.
    const bool present = QFileInfo(affPath).isFile() && QFileInfo(dicPath).isFile();
    m_reader = QThread::create([this, aff, dic, present] {
        if (present)
            m_handle = Hunspell_create(aff.constData(), dic.constData());
    });
    // finished() comes from the reader thread; queued to this object's thread, it arrives
    // after the handle has been written.
    connect(m_reader, &QThread::finished, this, [this] {
        if (m_handle) {
            const char *encoding = Hunspell_get_dic_encoding(m_handle);
            m_utf8 = !encoding || qstricmp(encoding, "UTF-8") == 0;
        }
        m_loaded = true;
        emit loaded();
    });
    m_reader->start(QThread::LowPriority);
}

SpellDictionary::~SpellDictionary() {
    m_reader->wait();
    delete m_reader;
    if (m_handle)
        Hunspell_destroy(m_handle);
}

bool SpellDictionary::isKnown(const QString &word) const {
    if (!isUsable())
        return true;
    const QByteArray encoded = encode(word);
    return encoded.isEmpty() || Hunspell_spell(m_handle, encoded.constData()) != 0;
}

QByteArray SpellDictionary::encode(const QString &word) const {
    if (m_utf8)
        return word.toUtf8();
    QStringEncoder encoder(Hunspell_get_dic_encoding(m_handle));
    if (!encoder.isValid())
        return QByteArray();
    const QByteArray encoded = encoder.encode(word);
    // A word the dictionary's character set cannot hold is not judged.
    return encoder.hasError() ? QByteArray() : encoded;
}
