// The window's controls: made in a fixed order, each given its design values before its
// events are bound, so that no design value runs a handler.
#include "ui/Main.h"

#include "api/EntryStatus.h"

#include "ui/Anchoring.h"
#include "ui/DisabledFade.h"
#include "ui/EntriesModel.h"
#include "ui/GridLineDelegate.h"
#include "ui/LineHeightLayout.h"
#include "ui/SpellHighlighter.h"
#include "ui/WheelBlocker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <limits>
#include <type_traits>

namespace {

// Panel value that makes make() parent a control to m_content instead of a tab page. Tab indexes
// start at 0, so -1 never names a page.
constexpr int kOnWindow = -1;

// Edge sets handed to the anchoring together with each design rect. The letters name the edges
// included: L left, T top, R right, B bottom.
constexpr Qt::Edges LT = Qt::LeftEdge | Qt::TopEdge;
constexpr Qt::Edges LTR = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges LTRB = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
constexpr Qt::Edges TR = Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges RB = Qt::RightEdge | Qt::BottomEdge;
constexpr Qt::Edges LRB = Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;

// Period of the repeating EditorCheckTimer: one tick of EditorCheckTimer_Action every 2000 ms,
// that is, every 2 seconds.
constexpr int kSyncPeriodMs = 2000;
constexpr qreal kBodyLineHeight = 18;

// Labels sit left of their fields and end flush against them. On Settings, a label at x 34 that is
// 72 wide ends at 106, 12 px before the field column at 118. On External Editor, 33 + 109 = 142,
// again 12 px before the fields at 154.
void setUpLabel(QLabel *label, const QString &text) {
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A range of 0..0 makes QProgressBar show a moving busy indicator with no percentage. The bar
// stays hidden until a caller shows it around a blocking request, as PostButton_Action and
// changeEntryOnServer do.
void setUpBusyBar(QProgressBar *bar) {
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->hide();
}

} // namespace

// The parent is the m_content widget for kOnWindow, otherwise page `panel` of m_MainTab. So
// m_MainTab, m_anchoring and m_noWheel must already exist before any call with a page index.
// m_created keeps every control in creation order.
template <typename Control>
Control *Main::make(const char *name, int panel, const QRect &designRect, Qt::Edges edges) {
    QWidget *parent = panel == kOnWindow ? m_content : m_MainTab->widget(panel);
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    if constexpr (std::is_same_v<Control, QLineEdit>) {
        // No length limit: a long title opened from the list must go back whole.
        control->setMaxLength(std::numeric_limits<int>::max());
    }
    if constexpr (std::is_same_v<Control, QComboBox>) {
        // A popup changes only when the user picks an item: a wheel turned while scrolling
        // past the heading popup would insert tags, past the status menu change the status.
        control->installEventFilter(m_noWheel);
    }
    // The control is anchored by its design rect only after its type-specific setup. Every control
    // goes through here once, so m_created holds no duplicates.
    m_anchoring->anchor(control, designRect, edges);
    m_created.append(control);
    return control;
}

void Main::_CreateControls0() {
    // Made first and the only control with kOnWindow: every later control is parented to one of
    // its pages. The pages are added in caption order, so the panel arguments below index them in
    // that order.
    m_MainTab = make<QTabWidget>("MainTab", kOnWindow, {13, 14, 674, 574}, LTRB);
    for (const QString &caption : {QStringLiteral("External Editor"), QStringLiteral("Settings"),
                                   QStringLiteral("  Editor  "), QStringLiteral(" Entries ")})
        m_MainTab->addTab(new QWidget, caption);
    m_MainTab->setCurrentIndex(ExternalEditorPanel);

    m_TitleField = make<QLineEdit>("TitleField", EditorPanel, {37, 63, 627, 35}, LTR);
    m_TitleField->setPlaceholderText(QStringLiteral("Title"));
    m_TitleField->setFrame(false);
    {
        // The design's text sizes are in the same units as its geometry: pixels here.
        QFont font = m_TitleField->font();
        font.setPixelSize(24);
        m_TitleField->setFont(font);
    }

    m_BodyArea = make<QPlainTextEdit>("BodyArea", EditorPanel, {37, 139, 627, 407}, LTRB);
    // Runs right after the area is made, so the custom document, palette and highlighter are in
    // place before any text is set or any handler is connected.
    setUpBodyArea();

    m_PostButton = make<QPushButton>("PostButton", EditorPanel, {584, 557, 80, 20}, RB);
    m_PostButton->setText(QStringLiteral("Send"));
    // The handler is connected after the caption is set, keeping to the file's rule that design
    // values come before events.
    connect(m_PostButton, &QPushButton::clicked, this, &Main::PostButton_Action);

    m_APIField = make<QLineEdit>("APIField", SettingsPanel, {118, 129, 447, 22}, LTR);
    // Only a placeholder: text() returns an empty string until the user types, so
    // changeEntryOnServer sends whatever the user typed, possibly nothing.
    m_APIField->setPlaceholderText(QStringLiteral("http://localhost/cgi-bin/mt/mt-data-api.cgi"));

    m_VersionField = make<QLineEdit>("VersionField", SettingsPanel, {118, 196, 178, 22}, LT);
    m_VersionField->setPlaceholderText(QStringLiteral("v1"));

    m_BlogIDField = make<QLineEdit>("BlogIDField", SettingsPanel, {118, 229, 178, 22}, LT);
    m_BlogIDField->setPlaceholderText(QStringLiteral("1"));

    m_UsernameField = make<QLineEdit>("UsernameField", SettingsPanel, {118, 260, 178, 22}, LT);

    m_UsernameLabel = make<QLabel>("UsernameLabel", SettingsPanel, {34, 262, 72, 20}, LT);
    setUpLabel(m_UsernameLabel, QStringLiteral("User Name"));

    m_PasswordField = make<QLineEdit>("PasswordField", SettingsPanel, {118, 293, 178, 22}, LT);
    // Only the display is masked; text() still returns the typed password.
    m_PasswordField->setEchoMode(QLineEdit::Password);

    m_PasswordLabel = make<QLabel>("PasswordLabel", SettingsPanel, {34, 293, 72, 20}, LT);
    setUpLabel(m_PasswordLabel, QStringLiteral("Password"));

    m_APILabel = make<QLabel>("APILabel", SettingsPanel, {34, 130, 72, 20}, LT);
    setUpLabel(m_APILabel, QStringLiteral("API"));

    m_VersionLabel = make<QLabel>("VersionLabel", SettingsPanel, {34, 197, 72, 20}, LT);
    setUpLabel(m_VersionLabel, QStringLiteral("API Version"));

    m_BlogIdLabel = make<QLabel>("BlogIdLabel", SettingsPanel, {34, 228, 72, 20}, LT);
    setUpLabel(m_BlogIdLabel, QStringLiteral("BlogID"));

    // Item 0 is the caption and items 1 to 4 are h1 to h4. The current index is passed to
    // editor::headingTag as the level, so index 2 gives h2.
    m_PopupMenu1 = make<QComboBox>("PopupMenu1", EditorPanel, {37, 110, 80, 20}, LT);
    m_PopupMenu1->addItems({QStringLiteral("Heading"), QStringLiteral("h1"), QStringLiteral("h2"),
                            QStringLiteral("h3"), QStringLiteral("h4")});
    m_PopupMenu1->setCurrentIndex(0);
    // Connected after the design index is set, so setting index 0 here does not reach
    // PopupMenu1_Change. That handler also returns for level 0.
    connect(m_PopupMenu1, &QComboBox::currentIndexChanged, this, &Main::PopupMenu1_Change);

    m_PushButton1 = make<QPushButton>("PushButton1", EditorPanel, {236, 110, 49, 20}, LT);
    m_PushButton1->setText(QStringLiteral("<p>"));
    connect(m_PushButton1, &QPushButton::clicked, this, &Main::PushButton1_Action);

    m_PushButton2 = make<QPushButton>("PushButton2", EditorPanel, {292, 110, 49, 20}, LT);
    m_PushButton2->setText(QStringLiteral("<ul>"));
    connect(m_PushButton2, &QPushButton::clicked, this, &Main::PushButton2_Action);

    m_PushButton3 = make<QPushButton>("PushButton3", EditorPanel, {348, 110, 49, 20}, LT);
    m_PushButton3->setText(QStringLiteral("<ol>"));
    connect(m_PushButton3, &QPushButton::clicked, this, &Main::PushButton3_Action);

    m_PushButton4 = make<QPushButton>("PushButton4", EditorPanel, {405, 110, 49, 20}, LT);
    // Caption of two opening curly quotes separated by a space. PushButton4_Action wraps the body
    // selection with editor::blockquoteTag.
    m_PushButton4->setText(QStringLiteral("\u201C \u201C"));
    connect(m_PushButton4, &QPushButton::clicked, this, &Main::PushButton4_Action);

    m_PushButton5 = make<QPushButton>("PushButton5", EditorPanel, {462, 110, 49, 20}, LT);
    m_PushButton5->setText(QStringLiteral("<a>"));
    connect(m_PushButton5, &QPushButton::clicked, this, &Main::PushButton5_Action);

    // The numbering does not follow the screen. By x the toolbar reads: popup 37, B 125, I 181,
    // <p> 236, <ul> 292, <ol> 348, quotes 405, <a> 462.
    m_PushButton6 = make<QPushButton>("PushButton6", EditorPanel, {125, 110, 49, 20}, LT);
    m_PushButton6->setText(QStringLiteral("B"));
    {
        QFont font = m_PushButton6->font();
        font.setBold(true);
        m_PushButton6->setFont(font);
    }
    connect(m_PushButton6, &QPushButton::clicked, this, &Main::PushButton6_Action);

    m_PushButton7 = make<QPushButton>("PushButton7", EditorPanel, {181, 110, 49, 20}, LT);
    m_PushButton7->setText(QStringLiteral("I"));
    {
        // Trebuchet MS is rarely installed here; the fallbacks are humanist sans faces of
        // the same weight, so the italic "I" keeps its look.
        QFont font = m_PushButton7->font();
        font.setFamilies({QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("Nimbus Sans"), QStringLiteral("Sans Serif")});
        font.setItalic(true);
        m_PushButton7->setFont(font);
    }
    connect(m_PushButton7, &QPushButton::clicked, this, &Main::PushButton7_Action);

    // A click on a tool leaves the focus where it was, so the body keeps showing its
    // selection and caret while the user works through the toolbar; Tab still reaches them.
    const QList<QWidget *> tools = {m_PopupMenu1,  m_PushButton1, m_PushButton2, m_PushButton3,
                                    m_PushButton4, m_PushButton5, m_PushButton6, m_PushButton7};
    for (QWidget *tool : tools)
        tool->setFocusPolicy(Qt::TabFocus);

    // The bar spans x 33 to 483 (33 + 450), ending before the New Post button at 495. GetProgress
    // on the Entries page has the same span before Reload at 495.
    m_PostProgress = make<QProgressBar>("PostProgress", EditorPanel, {33, 557, 450, 20}, LRB);
    setUpBusyBar(m_PostProgress);

    m_EntriesList = make<QTreeView>("EntriesList", EntriesPanel, {33, 52, 634, 493}, LTRB);
    // The model and header are set up before the list's signals are connected. The context menu
    // handlers read rows through EntriesRows().
    setUpEntriesList();
    connect(m_EntriesList, &QTreeView::doubleClicked, this, &Main::EntriesList_DoubleClick);
    // For a scroll view such as QTreeView, Qt reports the request position in viewport
    // coordinates. It is mapped to list coordinates for the menu builder, and to global
    // coordinates from the viewport for placing the popup.
    connect(m_EntriesList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_EntriesList);
        const QPoint inList = m_EntriesList->viewport()->mapTo(m_EntriesList, at);
        EntriesList_ConstructContextualMenu(&menu, inList.x(), inList.y());
        // editor::entryMenuItems may yield nothing for a status; then no empty popup is shown.
        if (menu.isEmpty())
            return;
        QAction *chosen = nullptr;
        {
            // The wait object lives only while exec runs the menu's own event loop. The closing
            // brace ends it before the chosen action is carried out.
            const NestedWait wait(*this);
            chosen = menu.exec(m_EntriesList->viewport()->mapToGlobal(at));
        }
        // A way out closes the menu: what was chosen in it is not done in a run that ends.
        if (chosen && !wayOutAsked())
            EntriesList_ContextualMenuAction(chosen);
    });

    m_GetButton = make<QPushButton>("GetButton", EntriesPanel, {584, 557, 80, 20}, RB);
    m_GetButton->setText(QStringLiteral("Get List"));
    connect(m_GetButton, &QPushButton::clicked, this, &Main::GetButton_Action);

    // Sits left of Send on the Editor page: 495 + 80 = 575, leaving 9 px before Send at 584.
    m_ClearButton = make<QPushButton>("ClearButton", EditorPanel, {495, 557, 80, 20}, RB);
    m_ClearButton->setText(QStringLiteral("New Post"));
    connect(m_ClearButton, &QPushButton::clicked, this, &Main::ClearButton_Action);

    m_GetProgress = make<QProgressBar>("GetProgress", EntriesPanel, {33, 557, 450, 20}, LRB);
    setUpBusyBar(m_GetProgress);

    // Taller than the other buttons (42 px) and anchored top-right beside the title field.
    // ViewButton_Action opens Permalink only when it is not empty.
    m_ViewButton = make<QPushButton>("ViewButton", EditorPanel, {626, 98, 49, 42}, TR);
    m_ViewButton->setText(QStringLiteral("\U0001F453"));
    {
        // A look of its own: a flat button showing only the glasses, in colour, large enough
        // to read as glasses in the tall button.
        QFont font = m_ViewButton->font();
        font.setFamilies({QStringLiteral("Noto Color Emoji")});
        font.setPixelSize(24);
        m_ViewButton->setFont(font);
        m_ViewButton->setFlat(true);
    }
    // Starts disabled. The DisabledFade is given the button at construction, and no pointer to it
    // is kept here.
    m_ViewButton->setEnabled(false);
    new DisabledFade(m_ViewButton);
    connect(m_ViewButton, &QPushButton::clicked, this, &Main::ViewButton_Action);

    m_SaveButton = make<QPushButton>("SaveButton", SettingsPanel, {584, 557, 80, 20}, RB);
    m_SaveButton->setText(QStringLiteral("Save"));
    connect(m_SaveButton, &QPushButton::clicked, this, &Main::SaveButton_Action);

    m_NameLabel = make<QLabel>("NameLabel", SettingsPanel, {34, 96, 72, 20}, LT);
    setUpLabel(m_NameLabel, QStringLiteral("Name"));
}

// Must run after _CreateControls0: it places controls on m_MainTab's pages, and its focus chains
// name controls made there, such as m_TitleField and m_EntriesList.
void Main::_CreateControls1() {
    m_NameField = make<QLineEdit>("NameField", SettingsPanel, {118, 95, 447, 22}, LTR);
    // Fires for every change of the text, typed or set by the program.
    connect(m_NameField, &QLineEdit::textChanged, this, &Main::NameField_TextChange);

    m_DeleteButton = make<QPushButton>("DeleteButton", SettingsPanel, {492, 557, 80, 20}, RB);
    m_DeleteButton->setText(QStringLiteral("Delete"));
    // Starts disabled; the shown code never enables it here.
    m_DeleteButton->setEnabled(false);
    connect(m_DeleteButton, &QPushButton::clicked, this, &Main::DeleteButton_Action);

    m_NewButton = make<QPushButton>("NewButton", SettingsPanel, {598, 95, 51, 20}, TR);
    m_NewButton->setText(QStringLiteral("New"));
    connect(m_NewButton, &QPushButton::clicked, this, &Main::NewButton_Action);

    // A 20 px menu filling x 566 to 586, right after NameField ends at 565 (118 + 447) and before
    // New at 598.
    m_SettingsMenu = make<QComboBox>("SettingsMenu", SettingsPanel, {566, 95, 20, 20}, TR);
    // A choice of the user's, also of the item already shown (after New the menu may still
    // show the profile to go back to); the menu's refills choose nothing.
    connect(m_SettingsMenu, &QComboBox::activated, this, &Main::SettingsMenu_Change);

    m_ReloadButton = make<QPushButton>("ReloadButton", EntriesPanel, {495, 557, 80, 20}, RB);
    m_ReloadButton->setText(QStringLiteral("Reload"));
    connect(m_ReloadButton, &QPushButton::clicked, this, &Main::ReloadButton_Action);

    m_StatusMenu = make<QComboBox>("StatusMenu", EditorPanel, {552, 110, 80, 20}, TR);
    m_StatusMenu->addItems(api::statusWords());
    // The Editor page starts on the second status word and the External Editor page on the first.
    // ClearButton_Action returns this menu to index 0, not 1. No change handler is connected;
    // StatusMenu_Change stays unbound.
    m_StatusMenu->setCurrentIndex(1);

    m_ExtensionField =
        make<QLineEdit>("ExtensionField", ExternalEditorPanel, {154, 132, 178, 22}, LT);
    // A real value, not a placeholder, so text() returns "md" until changed. The same holds for
    // LimitField's "500" below.
    m_ExtensionField->setText(QStringLiteral("md"));

    m_ExtensionLabel = make<QLabel>("ExtensionLabel", ExternalEditorPanel, {33, 133, 109, 20}, LT);
    setUpLabel(m_ExtensionLabel, QStringLiteral("Extension"));

    m_LimitLabel = make<QLabel>("LimitLabel", SettingsPanel, {21, 328, 85, 20}, LT);
    setUpLabel(m_LimitLabel, QStringLiteral("Limit(Entries)"));

    m_LimitField = make<QLineEdit>("LimitField", SettingsPanel, {118, 327, 178, 22}, LT);
    // No validator is set, so any text can be entered.
    m_LimitField->setText(QStringLiteral("500"));

    m_ExternalEditorField =
        make<QLineEdit>("ExternalEditorField", ExternalEditorPanel, {154, 97, 422, 22}, LTR);
    // Read-only: only EditorSelect_Action fills or clears it after the application picker, and
    // writeEditorPrefs saves what it shows.
    m_ExternalEditorField->setReadOnly(true);
    m_ExternalEditorField->setFrame(false);

    m_ExtensionLabel1 = make<QLabel>("ExtensionLabel1", ExternalEditorPanel, {33, 98, 109, 20}, LT);
    setUpLabel(m_ExtensionLabel1, QStringLiteral("External Editor"));

    m_EditorSelect = make<QPushButton>("EditorSelect", ExternalEditorPanel, {588, 98, 78, 20}, TR);
    m_EditorSelect->setText(QStringLiteral("Select..."));
    connect(m_EditorSelect, &QPushButton::clicked, this, &Main::EditorSelect_Action);

    m_SaveEditorButton =
        make<QPushButton>("SaveEditorButton", ExternalEditorPanel, {584, 557, 80, 20}, RB);
    m_SaveEditorButton->setText(QStringLiteral("Save"));
    connect(m_SaveEditorButton, &QPushButton::clicked, this, &Main::SaveEditorButton_Action);

    m_EditorStatusMenu =
        make<QComboBox>("EditorStatusMenu", ExternalEditorPanel, {154, 167, 80, 20}, LT);
    m_EditorStatusMenu->addItems(api::statusWords());
    m_EditorStatusMenu->setCurrentIndex(0);

    m_ExternalStatusLabel =
        make<QLabel>("ExternalStatusLabel", ExternalEditorPanel, {33, 167, 109, 20}, LT);
    setUpLabel(m_ExternalStatusLabel, QStringLiteral("Status"));

    m_CGIField = make<QLineEdit>("CGIField", SettingsPanel, {118, 162, 447, 22}, LTR);
    // Another placeholder only. EntriesList_ConstructContextualMenu tests CGIField's text, so an
    // empty field counts as no admin URL even while the example is shown.
    m_CGIField->setPlaceholderText(QStringLiteral("http://localhost/cgi-bin/mt/mt.cgi"));

    m_CGILabel = make<QLabel>("CGILabel", SettingsPanel, {34, 163, 72, 20}, LT);
    setUpLabel(m_CGILabel, QStringLiteral("Admin URL"));

    m_MarkdownCheck =
        make<QCheckBox>("MarkdownCheck", ExternalEditorPanel, {153, 201, 100, 20}, LT);
    m_MarkdownCheck->setText(QStringLiteral("Markdown"));
    m_MarkdownCheck->setChecked(false);

    m_FormatLabel = make<QLabel>("FormatLabel", ExternalEditorPanel, {33, 201, 109, 20}, LT);
    setUpLabel(m_FormatLabel, QStringLiteral("Format"));

    // On no panel; it ticks for the whole run.
    m_EditorCheckTimer = new QTimer(this);
    // Not a widget, so it bypasses make() and is appended to m_created by hand. Started at once
    // and repeating, its first timeout comes about 2000 ms after the event loop runs.
    m_EditorCheckTimer->setObjectName(QStringLiteral("EditorCheckTimer"));
    m_EditorCheckTimer->setInterval(kSyncPeriodMs);
    m_EditorCheckTimer->setSingleShot(false);
    m_created.append(m_EditorCheckTimer);
    connect(m_EditorCheckTimer, &QTimer::timeout, this, &Main::EditorCheckTimer_Action);
    m_EditorCheckTimer->start();

    // One Tab chain per page. Each lists only that page's controls, in the order Tab visits them.
    chainFocus({m_ExtensionField, m_ExternalEditorField, m_EditorSelect, m_SaveEditorButton,
                m_EditorStatusMenu, m_MarkdownCheck});
    chainFocus({m_NameField, m_APIField, m_VersionField, m_BlogIDField, m_UsernameField,
                m_PasswordField, m_LimitField, m_SaveButton, m_DeleteButton, m_NewButton,
                m_SettingsMenu, m_CGIField});
    // The body area passes Tab on, so Tab moves from the body to Send and then through the
    // toolbar, whose buttons take focus only by Tab.
    chainFocus({m_TitleField, m_BodyArea, m_PostButton, m_PopupMenu1, m_PushButton1, m_PushButton2,
                m_PushButton3, m_PushButton4, m_PushButton5, m_PushButton6, m_PushButton7,
                m_ClearButton, m_ViewButton, m_StatusMenu});
    chainFocus({m_EntriesList, m_GetButton, m_ReloadButton});
}

// For n widgets this sets n - 1 pairs, each making the second widget follow the first: {A, B, C}
// sets A→B and B→C. A list of 0 or 1 widgets sets nothing.
void Main::chainFocus(const QList<QWidget *> &chain) {
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void Main::setUpBodyArea() {
    QPlainTextEdit *area = m_BodyArea;
    // Lines 18 apart, single spaced, as designed.
    auto *document = new QTextDocument(area);
    // The document is owned by the area and laid out by LineHeightLayout at kBodyLineHeight. It
    // replaces the area's own document before anything else is attached.
    document->setDocumentLayout(new LineHeightLayout(document, kBodyLineHeight));
    area->setDocument(document);
    area->setFrameShape(QFrame::NoFrame);
    area->setAttribute(Qt::WA_MacShowFocusRect, false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapping at the widget width makes a horizontal bar needless. An always-shown vertical bar
    // keeps the wrap width the same whether or not the text overflows.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the area; the body is HTML source, where a tab character is never needed.
    area->setTabChangesFocus(true);

    // The selection stays (the toolbar acts on it) but is not drawn while the focus is
    // elsewhere.
    QPalette palette = area->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    // Unfocused, selected text is drawn in the normal inactive text colour on a transparent
    // background, so it looks like ordinary text.
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Inactive, QPalette::Text));
    area->setPalette(palette);

    // Attached after setDocument, so area->document() is the new document. Attached before that,
    // the spelling marks would go to the replaced document.
    m_spelling = new SpellHighlighter(area->document());
}

void Main::setUpEntriesList() {
    QTreeView *list = m_EntriesList;
    // Owned by the list. The context menu code reads cells through EntriesRows() by row and
    // column.
    m_EntriesRows = new EntriesModel(list);
    list->setModel(m_EntriesRows);
    list->setItemDelegate(new GridLineDelegate(list));

    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setExpandsOnDoubleClick(false);
    list->setUniformRowHeights(true);
    // With single row selection, selectedRows holds at most one row, so actedOnRow returns that
    // row or -1.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    // Cells cannot be edited in place. Double-click neither edits nor expands; it only reaches
    // EntriesList_DoubleClick.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragEnabled(false);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Rows keep model order, so rowOfEntry's starting row stays valid unless the list itself
    // changed during a request.
    list->setSortingEnabled(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This makes the view emit customContextMenuRequested, handled by the lambda in
    // _CreateControls0, instead of building a menu itself.
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView *header = list->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    // Allows the zero widths given to the hidden columns below.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(0, 70);
    // Every section is fixed except column 1, which takes whatever width is left after 70 + 190 =
    // 260 px. Stretching the last section is off because the last section is hidden.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(2, 190);
    // Body, permalink and status ride along in every row but are never shown.
    for (int column = 3; column < EntriesModel::ColumnCount; ++column) {
        header->resizeSection(column, 0);
        // Hidden columns stay in the model, so their cells, such as status and permalink, remain
        // readable through cell().
        header->setSectionHidden(column, true);
    }
}
