#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The files handed to the external editor: their names, what is written into them, how the
// sync reads them back, and the line that opens one in the editor.
namespace editor {

// Seconds from 1904-01-01 to 1970-01-01, both UTC.
constexpr qint64 SecondsFrom1904To1970 = 2082844800;

// The MD5 of the decimal `n` as 32 small hexadecimal digits, "-", the seconds since
// 1904-01-01 UTC, ".", and `extension` as typed (it may be empty).
QString editFileName(int n, qint64 secondsSince1904, const QString &extension);

// A fresh name: `n` drawn from 1 to 3001, the time piece from the current time.
QString newEditFileName(const QString &extension);

// What an edit file holds: the title, two CR, and the body with each line end (LF, CR LF or
// CR) made one CR; "# " before it all for Markdown. No line end follows the body.
QString editFileContent(const QString &title, const QString &body, bool markdown);

// The skeleton of a new entry's file.
QString newEntryFileContent(bool markdown);

// Creates the file at `path` with `content` in UTF-8, readable by its owner only. False, with
// nothing written, when a file of that name exists already or it cannot be written.
bool writeNewEditFile(const QString &path, const QString &content);

struct EditFileText {
    QString title;
    QString body;
};

// Reads an edit file's bytes (UTF-8) back. The title is the first line, ended by CR, LF or
// CR LF, whatever the editor saved; for Markdown one leading "#" and then one leading blank are
// dropped from it. The body is everything after the first two CR bytes in a row, or the whole
// content when there are none, with each of its line ends (CR, CR LF or LF) one LF, so a body
// handed over with LF line breaks comes back as it was. Neither is trimmed.
EditFileText readEditFile(const QByteArray &content, bool markdown);

// "open <path escaped as one word> -a <editor path as it stands>".
QString launchCommandLine(const QString &filePath, const QString &editorPath);

struct LaunchTarget {
    QString file;
    QString application;
};

// The file and the application of a launch line: the line split by a shell's quoting rules
// must give exactly "open", the file, "-a" and the application. Any other line (no editor
// chosen, an editor path with a blank in it) launches nothing.
std::optional<LaunchTarget> launchTarget(const QString &line);

} // namespace editor
