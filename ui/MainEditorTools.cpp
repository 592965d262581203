// The Editor tab's buttons and popups: the HTML toolbar, the link sheet, "Send", "New Post"
// and the view button.
#include "ui/Main.h"

#include "editor/HtmlTags.h"
#include "ui/InsertDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The toolbar always edits the body, whichever control has the focus: the body keeps its
// selection while the focus is on a toolbar button or in the title.
void replaceBodySelection(QPlainTextEdit *body,
                          const std::function<QString(const QString &)> &build) {
    editor::replaceSelection(body->textCursor(), build);
}

} // namespace

void Main::PopupMenu1_Change() {
    const int level = PopupMenu1()->currentIndex();
    // Item 0 is the popup's caption, and the return to it below arrives here too.
    if (level <= 0)
        return;
    replaceBodySelection(BodyArea(),
                         [level](const QString &s) { return editor::headingTag(level, s); });
    PopupMenu1()->setCurrentIndex(0);
}

void Main::PushButton1_Action() {
    replaceBodySelection(BodyArea(), editor::paragraphTag);
}

void Main::PushButton2_Action() {
    replaceBodySelection(BodyArea(), editor::unorderedList);
}

void Main::PushButton3_Action() {
    replaceBodySelection(BodyArea(), editor::orderedList);
}

void Main::PushButton4_Action() {
    replaceBodySelection(BodyArea(), editor::blockquoteTag);
}

void Main::PushButton5_Action() {
    const std::optional<QString> address = [this] {
        const NestedWait wait(*this);
        return askLinkAddress(this);
    }();
    if (!address)
        return;
    replaceBodySelection(BodyArea(),
                         [&address](const QString &s) { return editor::linkTag(*address, s); });
}

void Main::PushButton6_Action() {
    replaceBodySelection(BodyArea(), editor::strongTag);
}

void Main::PushButton7_Action() {
    replaceBodySelection(BodyArea(), editor::emTag);
}

void Main::PostButton_Action() {
    PostProgress()->show();
    BlogPost(false);
    PostProgress()->hide();
}

void Main::ClearButton_Action() {
    // The view button and CurrentStatus stay as they are: only a send or an opened entry
    // changes them.
    TitleField()->setText(QString());
    BodyArea()->setPlainText(QString());
    letGoOfEditorEntry();
    Permalink = QString();
    StatusMenu()->setCurrentIndex(0);
}

void Main::letGoOfEditorEntry() {
    EditEntryId = QStringLiteral("0");
    PostButton()->setText(QStringLiteral("Send"));
}

void Main::ViewButton_Action() {
    if (!Permalink.isEmpty())
        openInBrowser(Permalink);
}

// Not bound: the chosen status is read when the entry is sent.
void Main::StatusMenu_Change() {}
