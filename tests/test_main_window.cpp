/*
 * A Qt Test suite that checks the main window against its design: each named control's type, tab
 * page, text, placeholder, enabled and hidden state, and place as the content area grows and
 * shrinks. It also checks the tab captions, the size limits, the order in which controls are
 * created, the focus chains and the starting state. Further tests cover the entries list's
 * columns, the body area's Tab key and spell underlining, the menu bar and its Edit items, the
 * one-per-run instances, and that closing ends the run with 0. init gives every test function, and
 * every data row, its own shown window, and cleanup destroys it before clearing the request abort.
 * main builds the program's own App first, so App::instance() and qApp are the same object
 * throughout.
 */
#include "api/RequestRunner.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "support/RunToTheEnd.h"
#include "support/TempHome.h"
#include "ui/EntriesModel.h"
#include "ui/Main.h"
#include "ui/SpellHighlighter.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

// The content area's size in a fresh window, as window_frameAndTabs checks. The resize cases grow
// or shrink from it, for example kDesign + QSize(120, 90) is 820 by 692.
constexpr QSize kDesign(700, 602);

// Maps the control's top-left into the content widget's coordinates, so a control on a tab page
// compares against design rects in one frame whatever pages and tab bar lie between.
QRect inContent(const Main &window, const QWidget *control) {
    return QRect(control->mapTo(window.content(), QPoint(0, 0)), control->size());
}

// Where a control anchored to `anchors` ("LTRB" letters) must sit once the content area
// grew by dw, dh.
QRect moved(QRect r, const QString &anchors, int dw, int dh) {
    // Trace: SaveButton {584, 557, 80, 20} with "RB", dw 120, dh 90 becomes {704, 647, 80, 20}.
    // NameField {118, 95, 447, 22} with "LTR" keeps its place and widens to 567.
    const bool l = anchors.contains(u'L'), t = anchors.contains(u'T');
    const bool rr = anchors.contains(u'R'), b = anchors.contains(u'B');
    // Both side anchors stretch the width, a right anchor alone shifts the rect, and a left anchor
    // alone or none leaves the x and width as they were.
    if (rr && l)
        r.setWidth(r.width() + dw);
    else if (rr)
        r.translate(dw, 0);
    // The vertical rule matches the horizontal one: top and bottom stretch, bottom alone shifts,
    // anything else stays.
    if (b && t)
        r.setHeight(r.height() + dh);
    else if (b)
        r.translate(0, dh);
    return r;
}

// What a control shows: a caption, a label's or field's text, a popup's items.
QString shownText(const QObject *control) {
    // QPushButton and QCheckBox both match this first cast. A progress bar or tab widget matches
    // none and yields an empty string, which the data table's `none` expects.
    if (auto *b = qobject_cast<const QAbstractButton *>(control))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(control))
        return l->text();
    if (auto *f = qobject_cast<const QLineEdit *>(control))
        return f->text();
    if (auto *a = qobject_cast<const QPlainTextEdit *>(control))
        return a->toPlainText();
    // Items are joined with '|', so a status popup reads "Draft|Publish|Future".
    if (auto *c = qobject_cast<const QComboBox *>(control)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join(u'|');
    }
    // Every model column is listed, hidden ones too. Empty headings therefore leave trailing bars,
    // as in "ID|Title|Date|||" for six columns.
    if (auto *v = qobject_cast<const QTreeView *>(control)) {
        QStringList headings;
        for (int i = 0; i < v->model()->columnCount(); ++i)
            headings << v->model()->headerData(i, Qt::Horizontal).toString();
        return headings.join(u'|');
    }
    return QString();
}

// Builds the window directly rather than through Main::instance(), and shows it so geometry, focus
// and activation behave as on screen. The caller's unique_ptr owns it.
std::unique_ptr<Main> shownWindow() {
    auto window = std::make_unique<Main>();
    window->show();
    return window;
}

// Returns false if the window manager never makes the window active. The focus-based tests then
// stop at their QVERIFY instead of typing into an inactive window.
bool activate(QWidget *window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // One window at a time, as in a run: a window takes the one menu bar as its own.
    void init() { m_window = shownWindow(); }
    // The window goes first, then the abort is cleared, so whatever its destruction held back does
    // not carry into the next test.
    void cleanup() {
        m_window.reset();
        // A closed window holds back every later request of the run.
        api::resetAbortForTests();
    }

    // One row per control, tagged with its objectName. `panel` is the tab index of the control's
    // parent page, or -1 for a control placed directly on the content area. `rect` is in content
    // coordinates at the design size.
    void controls_matchTheirDesign_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("anchors");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");

        const QString none;
        // Placeholder defaults to empty, and enabled and visible default to true, so only the
        // exceptions spell them out.
        auto row = [](const char *name, const char *kind, int panel, QRect rect,
                      const char *anchors, const QString &text, const QString &placeholder = {},
                      bool enabled = true, bool visible = true) {
            QTest::newRow(name) << QString::fromLatin1(kind) << panel << rect
                                << QString::fromLatin1(anchors) << text << placeholder << enabled
                                << visible;
        };
        // The tab widget itself sits on the content area and anchors to all four sides, so it
        // stretches both ways.
        row("MainTab", "QTabWidget", -1, {13, 14, 674, 574}, "LTRB", none);
        // External Editor tab.
        row("ExtensionLabel1", "QLabel", 0, {33, 98, 109, 20}, "LT", "External Editor");
        row("ExternalEditorField", "QLineEdit", 0, {154, 97, 422, 22}, "LTR", none);
        row("EditorSelect", "QPushButton", 0, {588, 98, 78, 20}, "TR", "Select...");
        row("ExtensionLabel", "QLabel", 0, {33, 133, 109, 20}, "LT", "Extension");
        row("ExtensionField", "QLineEdit", 0, {154, 132, 178, 22}, "LT", "md");
        row("ExternalStatusLabel", "QLabel", 0, {33, 167, 109, 20}, "LT", "Status");
        row("EditorStatusMenu", "QComboBox", 0, {154, 167, 80, 20}, "LT", "Draft|Publish|Future");
        row("FormatLabel", "QLabel", 0, {33, 201, 109, 20}, "LT", "Format");
        row("MarkdownCheck", "QCheckBox", 0, {153, 201, 100, 20}, "LT", "Markdown");
        row("SaveEditorButton", "QPushButton", 0, {584, 557, 80, 20}, "RB", "Save");
        // Settings tab.
        row("NameLabel", "QLabel", 1, {34, 96, 72, 20}, "LT", "Name");
        row("NameField", "QLineEdit", 1, {118, 95, 447, 22}, "LTR", none);
        row("SettingsMenu", "QComboBox", 1, {566, 95, 20, 20}, "TR", none);
        row("NewButton", "QPushButton", 1, {598, 95, 51, 20}, "TR", "New");
        row("APILabel", "QLabel", 1, {34, 130, 72, 20}, "LT", "API");
        row("APIField", "QLineEdit", 1, {118, 129, 447, 22}, "LTR", none,
            "http://localhost/cgi-bin/mt/mt-data-api.cgi");
        row("CGILabel", "QLabel", 1, {34, 163, 72, 20}, "LT", "Admin URL");
        row("CGIField", "QLineEdit", 1, {118, 162, 447, 22}, "LTR", none,
            "http://localhost/cgi-bin/mt/mt.cgi");
        row("VersionLabel", "QLabel", 1, {34, 197, 72, 20}, "LT", "API Version");
        row("VersionField", "QLineEdit", 1, {118, 196, 178, 22}, "LT", none, "v1");
        row("BlogIdLabel", "QLabel", 1, {34, 228, 72, 20}, "LT", "BlogID");
        row("BlogIDField", "QLineEdit", 1, {118, 229, 178, 22}, "LT", none, "1");
        row("UsernameLabel", "QLabel", 1, {34, 262, 72, 20}, "LT", "User Name");
        row("UsernameField", "QLineEdit", 1, {118, 260, 178, 22}, "LT", none);
        row("PasswordLabel", "QLabel", 1, {34, 293, 72, 20}, "LT", "Password");
        row("PasswordField", "QLineEdit", 1, {118, 293, 178, 22}, "LT", none);
        row("LimitLabel", "QLabel", 1, {21, 328, 85, 20}, "LT", "Limit(Entries)");
        row("LimitField", "QLineEdit", 1, {118, 327, 178, 22}, "LT", "500");
        // The delete button starts disabled while still shown.
        row("DeleteButton", "QPushButton", 1, {492, 557, 80, 20}, "RB", "Delete", none, false);
        row("SaveButton", "QPushButton", 1, {584, 557, 80, 20}, "RB", "Save");
        // Editor tab.
        row("TitleField", "QLineEdit", 2, {37, 63, 627, 35}, "LTR", none, "Title");
        // The caption is a single character given as an escape. The button starts disabled.
        row("ViewButton", "QPushButton", 2, {626, 98, 49, 42}, "TR", QStringLiteral("\U0001F453"),
            none, false);
        row("PopupMenu1", "QComboBox", 2, {37, 110, 80, 20}, "LT", "Heading|h1|h2|h3|h4");
        row("PushButton6", "QPushButton", 2, {125, 110, 49, 20}, "LT", "B");
        row("PushButton7", "QPushButton", 2, {181, 110, 49, 20}, "LT", "I");
        row("PushButton1", "QPushButton", 2, {236, 110, 49, 20}, "LT", "<p>");
        row("PushButton2", "QPushButton", 2, {292, 110, 49, 20}, "LT", "<ul>");
        row("PushButton3", "QPushButton", 2, {348, 110, 49, 20}, "LT", "<ol>");
        row("PushButton4", "QPushButton", 2, {405, 110, 49, 20}, "LT",
            QStringLiteral("\u201C \u201C"));
        row("PushButton5", "QPushButton", 2, {462, 110, 49, 20}, "LT", "<a>");
        row("StatusMenu", "QComboBox", 2, {552, 110, 80, 20}, "TR", "Draft|Publish|Future");
        row("BodyArea", "QPlainTextEdit", 2, {37, 139, 627, 407}, "LTRB", none);
        // Both progress bars start hidden, while enabled.
        row("PostProgress", "QProgressBar", 2, {33, 557, 450, 20}, "LRB", none, none, true, false);
        row("ClearButton", "QPushButton", 2, {495, 557, 80, 20}, "RB", "New Post");
        row("PostButton", "QPushButton", 2, {584, 557, 80, 20}, "RB", "Send");
        // Entries tab.
        row("EntriesList", "QTreeView", 3, {33, 52, 634, 493}, "LTRB", "ID|Title|Date|||");
        row("GetProgress", "QProgressBar", 3, {33, 557, 450, 20}, "LRB", none, none, true, false);
        row("ReloadButton", "QPushButton", 3, {495, 557, 80, 20}, "RB", "Reload");
        row("GetButton", "QPushButton", 3, {584, 557, 80, 20}, "RB", "Get List");
    }

    // Runs once per data row. init has just built a new window, so the checks see the first
    // layout, not one left behind by an earlier resize.
    void controls_matchTheirDesign() {
        QFETCH(QString, kind);
        QFETCH(int, panel);
        QFETCH(QRect, rect);
        QFETCH(QString, anchors);
        QFETCH(QString, text);
        QFETCH(QString, placeholder);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);

        // Each row has a fresh window: the first placement is the one the user sees.
        Main *fresh = m_window.get();
        const Main &window = *fresh;
        // Exactly one match is required, so each objectName must be unique in the window.
        const QList<QWidget *> named =
            window.findChildren<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(named.size(), 1);
        QWidget *control = named.first();

        QVERIFY2(control->inherits(kind.toLatin1().constData()),
                 control->metaObject()->className());
        // indexOf only recognises page widgets, so a control nested deeper than a page's direct
        // child would give -1 here. For -1 the next line then pins the parent to the content
        // widget.
        QCOMPARE(window.MainTab()->indexOf(control->parentWidget()), panel);
        if (panel == -1)
            QCOMPARE(control->parentWidget(), window.content());
        QCOMPARE(shownText(control), text);
        if (auto *field = qobject_cast<QLineEdit *>(control))
            QCOMPARE(field->placeholderText(), placeholder);
        QCOMPARE(control->isEnabled(), enabled);
        // isHidden is used rather than isVisible because controls on tabs that are not current are
        // never visible, even when they are not hidden.
        QCOMPARE(!control->isHidden(), visible);

        // First the design place, then the grown one, then the shrunk one. Each resizeContent sets
        // an absolute size from kDesign, so the second step is -40/-100 from the design, not from
        // the grown size.
        QCOMPARE(inContent(window, control), rect);
        fresh->resizeContent(kDesign + QSize(120, 90));
        QCOMPARE(window.content()->size(), kDesign + QSize(120, 90));
        QCOMPARE(inContent(window, control), moved(rect, anchors, 120, 90));
        // 660 by 502 stays above the 660 by 380 minimum that window_keepsItsLimits shows, so
        // moved() still predicts exactly. SaveButton lands at {544, 457}.
        fresh->resizeContent(kDesign - QSize(40, 100));
        QCOMPARE(inContent(window, control), moved(rect, anchors, -40, -100));
    }

    void window_frameAndTabs() {
        const Main &window = *m_window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline"));
        QCOMPARE(window.content()->size(), kDesign);
        QCOMPARE(window.menuBar(), static_cast<QMenuBar *>(MainMenuBar::instance()));
        // QRect::bottom() is top + height - 1, so the +1 means the content starts on the row just
        // under the menu bar, with no gap or overlap.
        QCOMPARE(window.content()->geometry().top(), window.menuBar()->geometry().bottom() + 1);

        const QTabWidget *tabs = window.MainTab();
        QCOMPARE(tabs->count(), 4);
        const QStringList captions = {QStringLiteral("External Editor"), QStringLiteral("Settings"),
                                      QStringLiteral("  Editor  "), QStringLiteral(" Entries ")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tabs->tabText(i), captions.at(i));
        // The size checks pin the padding spaces in the captions: "  Editor  " is 10 characters
        // and " Entries " is 9.
        QCOMPARE(tabs->tabText(2).size(), 10);
        QCOMPARE(tabs->tabText(3).size(), 9);
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // A 10 by 10 request is clamped, leaving the content at kDesign minus (40, 222). Trace:
    // PostButton "RB" {584, 557} moves to {544, 335}, and the "LTRB" body and list lose 222 in
    // height.
    void window_keepsItsLimits() {
        m_window->resize(10, 10);
        QCOMPARE(m_window->content()->size(), QSize(660, 380));
        // The bottom row follows the bottom edge up, the body and list shrink.
        QCOMPARE(inContent(*m_window, m_window->PostButton()), QRect(544, 335, 80, 20));
        QCOMPARE(m_window->BodyArea()->height(), 407 - 222);
        QCOMPARE(m_window->EntriesList()->height(), 493 - 222);
        // A maximum of 32000 either way means the content is limited only from below.
        QCOMPARE(m_window->content()->maximumSize(), QSize(32000, 32000));
    }

    // Ties three things together: controlsInCreationOrder must list the objects in exactly this
    // order, each accessor must return that object, and each objectName must match the expected
    // string. The timer is a QObject, not a widget, hence the QObject list.
    void controls_comeInCreationOrderThroughTheirAccessors() {
        const Main &w = *m_window;
        const QList<QObject *> accessed = {
            w.MainTab(),
            w.TitleField(),
            w.BodyArea(),
            w.PostButton(),
            w.APIField(),
            w.VersionField(),
            w.BlogIDField(),
            w.UsernameField(),
            w.UsernameLabel(),
            w.PasswordField(),
            w.PasswordLabel(),
            w.APILabel(),
            w.VersionLabel(),
            w.BlogIdLabel(),
            w.PopupMenu1(),
            w.PushButton1(),
            w.PushButton2(),
            w.PushButton3(),
            w.PushButton4(),
            w.PushButton5(),
            w.PushButton6(),
            w.PushButton7(),
            w.PostProgress(),
            w.EntriesList(),
            w.GetButton(),
            w.ClearButton(),
            w.GetProgress(),
            w.ViewButton(),
            w.SaveButton(),
            w.NameLabel(),
            w.NameField(),
            w.DeleteButton(),
            w.NewButton(),
            w.SettingsMenu(),
            w.ReloadButton(),
            w.StatusMenu(),
            w.ExtensionField(),
            w.ExtensionLabel(),
            w.LimitLabel(),
            w.LimitField(),
            w.ExternalEditorField(),
            w.ExtensionLabel1(),
            w.EditorSelect(),
            w.SaveEditorButton(),
            w.EditorStatusMenu(),
            w.ExternalStatusLabel(),
            w.CGIField(),
            w.CGILabel(),
            w.MarkdownCheck(),
            w.FormatLabel(),
            w.EditorCheckTimer(),
        };
        const QStringList order = {
            "MainTab",
            "TitleField",
            "BodyArea",
            "PostButton",
            "APIField",
            "VersionField",
            "BlogIDField",
            "UsernameField",
            "UsernameLabel",
            "PasswordField",
            "PasswordLabel",
            "APILabel",
            "VersionLabel",
            "BlogIdLabel",
            "PopupMenu1",
            "PushButton1",
            "PushButton2",
            "PushButton3",
            "PushButton4",
            "PushButton5",
            "PushButton6",
            "PushButton7",
            "PostProgress",
            "EntriesList",
            "GetButton",
            "ClearButton",
            "GetProgress",
            "ViewButton",
            "SaveButton",
            "NameLabel",
            "NameField",
            "DeleteButton",
            "NewButton",
            "SettingsMenu",
            "ReloadButton",
            "StatusMenu",
            "ExtensionField",
            "ExtensionLabel",
            "LimitLabel",
            "LimitField",
            "ExternalEditorField",
            "ExtensionLabel1",
            "EditorSelect",
            "SaveEditorButton",
            "EditorStatusMenu",
            "ExternalStatusLabel",
            "CGIField",
            "CGILabel",
            "MarkdownCheck",
            "FormatLabel",
            "EditorCheckTimer",
        };
        QCOMPARE(w.controlsInCreationOrder(), accessed);
        QStringList names;
        for (QObject *control : accessed)
            names << control->objectName();
        QCOMPARE(names, order);
    }

    // One focus chain per tab, listed in the order Tab should visit the controls.
    void focus_followsEachPanel_data() {
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("External Editor")
            << QStringList{"ExtensionField",   "ExternalEditorField", "EditorSelect",
                           "SaveEditorButton", "EditorStatusMenu",    "MarkdownCheck"};
        QTest::newRow("Settings") << QStringList{"NameField",   "APIField",      "VersionField",
                                                 "BlogIDField", "UsernameField", "PasswordField",
                                                 "LimitField",  "SaveButton",    "DeleteButton",
                                                 "NewButton",   "SettingsMenu",  "CGIField"};
        QTest::newRow("Editor") << QStringList{
            "TitleField",  "BodyArea",    "PostButton",  "PopupMenu1",  "PushButton1",
            "PushButton2", "PushButton3", "PushButton4", "PushButton5", "PushButton6",
            "PushButton7", "ClearButton", "ViewButton",  "StatusMenu"};
        QTest::newRow("Entries") << QStringList{"EntriesList", "GetButton", "ReloadButton"};
    }

    // Walks nextInFocusChain once around the whole circle from the chain's first control. It
    // records each listed name the first time it is met and ignores labels, the tab bar and other
    // tabs' controls. Only the relative order is compared, not adjacency.
    void focus_followsEachPanel() {
        QFETCH(QStringList, chain);
        QWidget *first = m_window->findChild<QWidget *>(chain.first());
        QStringList seen;
        QWidget *w = first;
        do {
            if (chain.contains(w->objectName()) && !seen.contains(w->objectName()))
                seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first);
        QCOMPARE(seen, chain);
    }

    // The slot-like members and the design-set control values must be as freshly built, which
    // shows that no change handler ran during construction.
    void newWindow_holdsInitialStateAndRanNoHandler() {
        const Main &w = *m_window;
        QVERIFY(!w.EntriesById.has_value());
        QCOMPARE(w.EditEntryId, QStringLiteral("0"));
        QVERIFY(w.Permalink.isEmpty());
        QVERIFY(w.CurrentSetting.isEmpty());
        QCOMPARE(w.CurrentStatus, QStringLiteral("Draft"));
        QVERIFY(w.EditorName.isEmpty());
        QVERIFY(!w.EditingEntries.has_value());
        QVERIFY(w.EditingItemsPath.isEmpty());

        // Design values that would have run a handler had it been bound already.
        QCOMPARE(w.windowTitle(), QStringLiteral("Tessaline"));
        QCOMPARE(w.PopupMenu1()->currentIndex(), 0);
        // The two status popups start on different items: Publish in the editor, Draft in the
        // external-editor tab.
        QCOMPARE(w.StatusMenu()->currentText(), QStringLiteral("Publish"));
        QCOMPARE(w.EditorStatusMenu()->currentText(), QStringLiteral("Draft"));
        QCOMPARE(w.SettingsMenu()->count(), 0);
        QVERIFY(w.BodyArea()->toPlainText().isEmpty());

        QVERIFY(!w.MarkdownCheck()->isChecked());
        QVERIFY(w.ExternalEditorField()->isReadOnly());
        QVERIFY(!w.ExternalEditorField()->hasFrame());
        QVERIFY(!w.TitleField()->hasFrame());
        QCOMPARE(w.TitleField()->font().pixelSize(), 24);
        QCOMPARE(w.PasswordField()->echoMode(), QLineEdit::Password);
        QVERIFY(w.PushButton6()->font().bold());
        QVERIFY(w.PushButton7()->font().italic());
        QCOMPARE(w.PushButton7()->font().families().value(0), QStringLiteral("Trebuchet MS"));
        QVERIFY(w.ViewButton()->isFlat());
        // A range of 0 to 0 puts a QProgressBar into its busy, indeterminate display.
        for (const QProgressBar *bar : {w.PostProgress(), w.GetProgress()}) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 0);
        }
        // The editor check timer is already running at creation and repeats every 2000 ms.
        QVERIFY(w.EditorCheckTimer()->isActive());
        QVERIFY(!w.EditorCheckTimer()->isSingleShot());
        QCOMPARE(w.EditorCheckTimer()->interval(), 2000);
        QCOMPARE(w.EntriesRows()->rowCount(), 0);
    }

    // 500 rows, each with six fields and an empty second part, so the header has content to lay
    // out. Columns 3 to 5 carry data but must stay hidden.
    void entriesList_showsIdTitleDateOnly() {
        Main &w = *m_window;
        QTreeView *list = w.EntriesList();
        QCOMPARE(list->model(), static_cast<QAbstractItemModel *>(w.EntriesRows()));
        QList<EntriesModel::Row> rows;
        for (int i = 0; i < 500; ++i)
            rows.append({{QString::number(i), QStringLiteral("t"), QStringLiteral("d"),
                          QStringLiteral("body"), QStringLiteral("url"), QStringLiteral("Draft")},
                         {}});
        w.EntriesRows()->setRows(rows);
        w.MainTab()->setCurrentIndex(Main::EntriesPanel);

        const QHeaderView *header = list->header();
        for (int column = 3; column < 6; ++column)
            QVERIFY(header->isSectionHidden(column));
        QCOMPARE(header->sectionSize(0), 70);
        QCOMPARE(header->sectionSize(2), 190);
        // The fixed widths are 70 + 190 = 260, so the stretching title column takes whatever
        // remains of the viewport.
        QCOMPARE(header->sectionSize(1), list->viewport()->width() - 260);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(2), QHeaderView::Fixed);
        QVERIFY(!header->sectionsMovable());
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!list->rootIsDecorated());
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);

        // Wider window: only the title column grows.
        w.resizeContent(kDesign + QSize(200, 0));
        QCOMPARE(header->sectionSize(0), 70);
        QCOMPARE(header->sectionSize(2), 190);
        QCOMPARE(header->sectionSize(1), list->viewport()->width() - 260);
    }

    // Tab must move focus to the send button instead of inserting a tab character, so the text
    // stays "text".
    void bodyArea_tabMovesFocusAndSelectionHidesWithoutFocus() {
        Main &w = *m_window;
        w.MainTab()->setCurrentIndex(Main::EditorPanel);
        QVERIFY(activate(&w));
        QPlainTextEdit *body = w.BodyArea();
        body->setPlainText(QStringLiteral("text"));
        body->setFocus();
        QTRY_VERIFY(body->hasFocus());
        QTest::keyClick(body, Qt::Key_Tab);
        QCOMPARE(body->toPlainText(), QStringLiteral("text"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.PostButton()));

        // In the inactive colour group the highlight is fully transparent and selected text is
        // drawn in the normal text colour, so a selection leaves no mark while the window is not
        // active.
        const QPalette palette = body->palette();
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
                 palette.color(QPalette::Inactive, QPalette::Text));
    }

    // The highlighter loads its dictionary asynchronously, so the test waits for that and skips
    // when no dictionary is found. Only "wrold" may get the wave underline; the tags, the entity
    // and h1 must pass unmarked.
    void bodyArea_underlinesMisspeltWordsOnly() {
        QPlainTextEdit *body = m_window->BodyArea();
        const auto *spelling = body->document()->findChild<SpellHighlighter *>();
        QVERIFY(spelling);
        QTRY_VERIFY(spelling->isDictionaryLoaded());
        if (!spelling->hasDictionary())
            QSKIP("no en_US dictionary installed");
        body->setPlainText(QStringLiteral("Hello wrold <strongg>fine</strongg> h1 &nbsp;"));
        QStringList underlined;
        const QTextBlock block = body->document()->firstBlock();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                underlined << block.text().mid(range.start, range.length);
        }
        QCOMPARE(underlined, QStringList{QStringLiteral("wrold")});
    }

    // Paths that do not exist still finish loading, but with no dictionary, and then no format
    // ranges at all are applied.
    void bodyArea_withoutDictionaryUnderlinesNothing() {
        QTextDocument document;
        SpellHighlighter spelling(&document, QStringLiteral("/nowhere/x.aff"),
                                  QStringLiteral("/nowhere/x.dic"));
        document.setPlainText(QStringLiteral("wrold"));
        QTRY_VERIFY(spelling.isDictionaryLoaded());
        QVERIFY(!spelling.hasDictionary());
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    }

    // The dictionary is read in the background; text that was there before it arrived is
    // checked once it has.
    void bodyArea_textBeforeTheDictionaryIsCheckedWhenItArrives() {
        // Writes a two-word dictionary in Hunspell's format: the .aff file sets the encoding, and
        // the .dic file gives a word count and then one word per line.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString aff = dir.filePath(u"tiny.aff"_qs);
        const QString dic = dir.filePath(u"tiny.dic"_qs);
        QFile affFile(aff), dicFile(dic);
        QVERIFY(affFile.open(QIODevice::WriteOnly) && dicFile.open(QIODevice::WriteOnly));
        affFile.write("SET UTF-8\n");
        dicFile.write("2\nhello\nworld\n");
        affFile.close();
        dicFile.close();

        QTextDocument document;
        SpellHighlighter spelling(&document, aff, dic);
        document.setPlainText(u"hello wrold"_qs);
        // Nothing is judged before the dictionary is there: the reader reports through the
        // event loop, which has not run yet.
        QVERIFY(!spelling.isDictionaryLoaded());
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());

        // QTRY_VERIFY spins the event loop, which delivers the loaded dictionary and rehighlights
        // the text set earlier.
        QTRY_VERIFY(spelling.hasDictionary());
        const QTextBlock block = document.firstBlock();
        QStringList underlined;
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                underlined << block.text().mid(range.start, range.length);
        }
        QCOMPARE(underlined, QStringList{u"wrold"_qs});
    }

    // The bar holds exactly two menus, File then Edit, with their captions compared literally and
    // File holding only the quit item on Ctrl+Q.
    void menuBar_holdsFileThenEdit() {
        const QMenuBar *bar = m_window->menuBar();
        const QList<QAction *> menus = bar->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0), m_window->FileMenu());
        QCOMPARE(menus.at(1), m_window->EditMenu());
        QCOMPARE(menus.at(0)->text(), QStringLiteral("ファイル"));
        QCOMPARE(menus.at(1)->text(), QStringLiteral("編集"));

        const QList<QAction *> file = menus.at(0)->menu()->actions();
        QCOMPARE(file, QList<QAction *>{m_window->FileQuit()});
        QCOMPARE(file.at(0)->text(), QStringLiteral("終了"));
        QCOMPARE(file.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        // A separator row has an empty caption and an empty shortcut. The loop treats an empty
        // caption as meaning the action must be a separator.
        struct Item {
            QAction *action;
            const char *name;
            QString caption;
            const char *shortcut;
        };
        const QList<Item> expected = {
            {m_window->EditUndo(), "EditUndo", QStringLiteral("取り消す"), "Ctrl+Z"},
            {m_window->EditSeparator1(), "EditSeparator1", QString(), ""},
            {m_window->EditCut(), "EditCut", QStringLiteral("カット"), "Ctrl+X"},
            {m_window->EditCopy(), "EditCopy", QStringLiteral("コピー"), "Ctrl+C"},
            {m_window->EditPaste(), "EditPaste", QStringLiteral("貼り付け"), "Ctrl+V"},
            {m_window->EditClear(), "EditClear", QStringLiteral("削除"), ""},
            {m_window->EditSeparator2(), "EditSeparator2", QString(), ""},
            {m_window->EditSelectAll(), "EditSelectAll", QStringLiteral("すべてを選択"), "Ctrl+A"},
        };
        const QList<QAction *> edit = menus.at(1)->menu()->actions();
        QCOMPARE(edit.size(), expected.size());
        for (qsizetype i = 0; i < edit.size(); ++i) {
            const Item &item = expected.at(i);
            QCOMPARE(edit.at(i), item.action);
            QCOMPARE(edit.at(i)->objectName(), QLatin1String(item.name));
            QCOMPARE(edit.at(i)->isSeparator(), item.caption.isEmpty());
            if (!edit.at(i)->isSeparator())
                QCOMPARE(edit.at(i)->text(), item.caption);
            QCOMPARE(edit.at(i)->shortcut(), QKeySequence(QLatin1String(item.shortcut)));
            QVERIFY(edit.at(i)->isVisible());
        }
    }

    void editMenu_actsOnTheFocusedText_data() {
        QTest::addColumn<QString>("widget");
        QTest::newRow("line") << QStringLiteral("TitleField");
        QTest::newRow("area") << QStringLiteral("BodyArea");
    }

    // Runs against a line edit and a plain text edit. The `text` lambda reads "plainText" where
    // that property exists and "text" otherwise, and the same rule picks which property receives
    // the starting text.
    void editMenu_actsOnTheFocusedText() {
        QFETCH(QString, widget);
        Main &w = *m_window;
        w.MainTab()->setCurrentIndex(Main::EditorPanel);
        QVERIFY(activate(&w));
        QWidget *target = w.findChild<QWidget *>(widget);
        auto text = [target] {
            return target->property("plainText").isValid()
                       ? target->property("plainText").toString()
                       : target->property("text").toString();
        };
        auto selected = [target] {
            return target->inputMethodQuery(Qt::ImCurrentSelection).toString();
        };
        target->setProperty(target->property("plainText").isValid() ? "plainText" : "text",
                            QStringLiteral("hello world"));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        w.EditSelectAll()->trigger();
        QCOMPARE(selected(), QStringLiteral("hello world"));
        w.EditCopy()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
        w.EditCut()->trigger();
        QCOMPARE(text(), QString());
        // Cut left the field empty, so two pastes of the copied text give it twice, joined with no
        // space.
        w.EditPaste()->trigger();
        w.EditPaste()->trigger();
        QCOMPARE(text(), QStringLiteral("hello worldhello world"));
        w.EditUndo()->trigger();
        // Only requires that undo changed the text, not which of the earlier edits it reverted.
        QVERIFY(text() != QStringLiteral("hello worldhello world"));
        w.EditSelectAll()->trigger();
        w.EditClear()->trigger();
        QCOMPARE(text(), QString());
    }

    // While the Edit menu is open, each item is enabled by what the focused text can do now.
    void editMenu_enablesOnlyWhatTheFocusCanDo_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("selection"); // its whole text selected, else the caret at its end
        QTest::addColumn<QString>("clipboard"); // "" for an empty clipboard
        QTest::addColumn<bool>("typed");        // a letter typed, so there is something to undo
        QTest::addColumn<QStringList>("enabled");
        // The read-only field is the external editor path, as
        // newWindow_holdsInitialStateAndRanNoHandler checks. The editable one is the title field.
        const QString readOnly = QStringLiteral("ExternalEditorField");
        const QString editable = QStringLiteral("TitleField");
        const QString x = QStringLiteral("x");
        QTest::newRow("read-only field, selection")
            << readOnly << true << x << false << QStringList{u"EditCopy"_qs, u"EditSelectAll"_qs};
        QTest::newRow("editable field, selection")
            << editable << true << x << false
            << QStringList{u"EditCut"_qs, u"EditCopy"_qs, u"EditPaste"_qs, u"EditClear"_qs,
                           u"EditSelectAll"_qs};
        QTest::newRow("editable field, no selection")
            << editable << false << x << false << QStringList{u"EditPaste"_qs, u"EditSelectAll"_qs};
        QTest::newRow("editable field, selection, empty clipboard")
            << editable << true << QString() << false
            << QStringList{u"EditCut"_qs, u"EditCopy"_qs, u"EditClear"_qs, u"EditSelectAll"_qs};
        // Trace: the field reads "/usr/bin/editora" with the caret at the end and the clipboard
        // empty. Only undo, for the typed letter, and select-all may be enabled.
        QTest::newRow("editable field, typed into")
            << editable << false << QString() << true
            << QStringList{u"EditUndo"_qs, u"EditSelectAll"_qs};
    }
    // Sets up focus, selection, clipboard and undo history, then emits aboutToShow directly, so
    // the enabling logic runs without a visible popup opening.
    void editMenu_enablesOnlyWhatTheFocusCanDo() {
        QFETCH(QString, field);
        QFETCH(bool, selection);
        QFETCH(QString, clipboard);
        QFETCH(bool, typed);
        QFETCH(QStringList, enabled);
        Main &w = *m_window;
        auto *target = w.findChild<QLineEdit *>(field);
        // The target's tab is made current first; otherwise it could not take focus.
        w.MainTab()->setCurrentIndex(target == w.TitleField() ? Main::EditorPanel
                                                              : Main::ExternalEditorPanel);
        QVERIFY(activate(&w));
        // Setting the text leaves nothing to undo.
        target->setText(QStringLiteral("/usr/bin/editor"));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        // end(false) puts the caret after the last character without selecting, so the `selection`
        // flag alone decides whether anything is selected.
        target->end(false);
        if (typed)
            QTest::keyClick(target, Qt::Key_A);
        if (selection)
            target->selectAll();
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);
        const QString before = target->text();

        QMenu *edit = w.EditMenu()->menu();
        emit edit->aboutToShow();
        QStringList shown;
        for (const QAction *item : edit->actions())
            if (!item->isSeparator() && item->isEnabled())
                shown << item->objectName();
        QCOMPARE(shown, enabled);
        // Closed, every item is enabled again so that its shortcut reaches the field, which
        // still does only what it can.
        emit edit->aboutToHide();
        QVERIFY(w.EditCut()->isEnabled());
        // With the menu closed, Clear reaches the field whatever the row. The text empties only in
        // rows where Clear was enabled, which needs an editable field with a selection; elsewhere
        // it must stay unchanged.
        w.EditClear()->trigger();
        QCOMPARE(target->text(), enabled.contains(u"EditClear") ? QString() : before);
    }

    // The test's own window is dropped first so that Main::instance() makes the one window. It
    // stays the same object until closed; closing destroys it, as the QPointer turning null shows,
    // and the next instance() builds a fresh window on the same menu bar.
    void instances_areOnePerRunUntilTheWindowCloses() {
        m_window.reset();
        TempHome home;
        QVERIFY(App::instance());
        QCOMPARE(App::instance(), qApp);
        QVERIFY(App::instance()->AccessToken.isEmpty());

        MainMenuBar *bar = MainMenuBar::instance();
        QCOMPARE(MainMenuBar::instance(), bar);
        QPointer<Main> window = Main::instance();
        QCOMPARE(Main::instance(), window.data());
        QCOMPARE(window->menuBar(), static_cast<QMenuBar *>(bar));
        QVERIFY(window->isVisible());

        window->close();
        QTRY_VERIFY(window.isNull());
        Main *fresh = Main::instance();
        QVERIFY(fresh);
        QCOMPARE(fresh->EditEntryId, QStringLiteral("0"));
        QCOMPARE(fresh->menuBar(), static_cast<QMenuBar *>(MainMenuBar::instance()));
        // The fresh window is deleted here so it does not outlive this test.
        delete fresh;
    }

    // Both ways out, the close box and the File menu's quit item, must end the run the same way.
    void closingTheWindow_endsTheRunWithZero_data() {
        QTest::addColumn<bool>("throughQuitItem");
        QTest::newRow("close box") << false;
        QTest::newRow("quit item") << true;
    }

    void closingTheWindow_endsTheRunWithZero() {
        QFETCH(bool, throughQuitItem);
        m_window.reset();
        TempHome home;
        // The window's own close handling must end the run, not Qt's last-window rule.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QPointer<Main> window = Main::instance();
        // The zero-delay shot makes the close happen inside the loop runToTheEnd drives, which
        // must then report 0 within 10000.
        QTimer::singleShot(0, window, [window, throughQuitItem] {
            if (throughQuitItem)
                window->FileQuit()->trigger();
            else
                window->close();
        });
        QCOMPARE(runToTheEnd(10000), 0);
        // The default is restored so later tests still end the way Qt normally does.
        QGuiApplication::setQuitOnLastWindowClosed(true);
        QTRY_VERIFY(window.isNull());
    }

private:
    // Each test's own window, built in init and destroyed in cleanup. Tests that need
    // Main::instance() reset it first so only one window exists.
    std::unique_ptr<Main> m_window;
};

// The application object is the program's own, as in a real run.
int main(int argc, char **argv) {
    // The program's App is built before any test runs, so App::instance() equals qApp and the menu
    // bar and window singletons live under it.
    App app(argc, argv);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
