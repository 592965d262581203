#include "api/LoginToken.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace api {

namespace {

// A key of this run only: a digest left in memory cannot be matched against guessed passwords
// without it, and means nothing to another run.
const QByteArray &runKey() {
    static const QByteArray key = [] {
        QByteArray bytes(32, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                              bytes.size() / int(sizeof(quint32)));
        return bytes;
    }();
    return key;
}

QByteArray digestOf(const LoginFields &fields) {
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, runKey());
    // Each value with its length ahead, so no two sets of values read as the same bytes ("ab"
    // and "c" against "a" and "bc").
    for (const QString *value :
         {&fields.username, &fields.password, &fields.apiUrl, &fields.version}) {
        const QByteArray utf8 = value->toUtf8();
        code.addData(QByteArray::number(utf8.size()) + ':');
        code.addData(utf8);
    }
    return code.result();
}

} // namespace

LoginToken::LoginToken(const QString &token, const LoginFields &fields)
    : m_token(token)
    , m_obtainedWith(token.isEmpty() ? QByteArray() : digestOf(fields)) {}

QString LoginToken::tokenFor(const LoginFields &fields) const {
    if (m_token.isEmpty() || digestOf(fields) != m_obtainedWith)
        return QString();
    return m_token;
}

void LoginToken::forget(const LoginFields &fields) {
    if (!tokenFor(fields).isEmpty())
        clear();
}

void LoginToken::clear() {
    m_token.clear();
    m_obtainedWith.clear();
}

} // namespace api
