/*
 * Shows one account's transactions, or a search's or an import's rows, as a sortable grid, with a
 * toolbar, two balance figures, a row of filter controls lined up over the grid's columns, and a
 * status line. ShowAccount or ShowResults sets the mode and account and calls Load. Load reads the
 * account's system, the balances and the stored view settings, then RefreshList builds the SQL
 * from the condition provider and the sort and hands the rows to TRegisterModel. Filter changes
 * are written back to the Accounts row before the list is queried again. Commands go through
 * RunChange, and mouse and key input on the grid arrives through eventFilter.
 */
#include "ledger/AccountRegister.h"

#include "ledger/RegisterModel.h"
#include "ledger/TransactionChanges.h"
#include "platform/HelpKey.h"
#include "platform/Messages.h"
#include "platform/Today.h"
#include "reports/Statement.h"
#include "store/Encodings.h"
#include "store/SQLiteDatabase.h"
#include "ui/MainWindowInterface.h"
#include "ui/TextFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The remembered width of each list column, by the main window's numbering.
constexpr int kRememberedIndex[TRegisterModel::ColumnCount] = {kPassedColWidth, kIDColWidth,    kDateColWidth,
                                                               kAmountColWidth, kPartyColWidth, kNotesColWidth};

// The sort key of each list column.
const char* const kSortKeys[TRegisterModel::ColumnCount] = {"Transactions.Passed", "Transactions.TransID",
                                                            "Transactions.Date",   "Transactions.Amount",
                                                            "Parties.Name",        "Transactions.Notes"};

// How many days back each choice of the age filter reaches; 0 for none.
constexpr int kAgeDays[] = {0, 7, 14, 31, 92, 183, 365};

// Captions of the age filter, in the order of kAgeDays: the combo box index is what is stored as
// Age and indexes both arrays, so index 3 reaches back 31 days.
const char* const kAgeChoices[] = {"(no filter)",         "1 week old or less",   "2 weeks old or less",
                                   "1 month old or less", "3 months old or less", "6 months old or less",
                                   "1 year old or less"};

// The amount filter's choices with the flags each stores: debits, credits, transfers.
struct TAmountChoice
{
    // Shown in cmboAmount; the index of a row in kAmountChoices is its index in the combo box.
    const char* caption;
    // Copied into m_showDebits, m_showCredits and m_showTransfers and stored in the Accounts row
    // as "t" or "f".
    bool debits, credits, transfers;
};
// LoadViewSettings turns the three stored flags back into an index of this table, so its order
// must match the tests there: debits off and credits on with transfers off gives index 2, "credits
// only".
constexpr TAmountChoice kAmountChoices[] = {
    {"(no filter)", true, true, true},      {"credits and debits", true, true, false},
    {"credits only", false, true, false},   {"debits only", true, false, false},
    {"transfers only", false, false, true},
};

// The caption given with the undo group that TogglePassed records.
const QString kNotice = QStringLiteral("Accounts");

// The refusal of a change to an account that was deleted or taken back meanwhile.
QString AccountGone()
{
    // The message StoreChange's Require is given when the account's row is missing or marked
    // deleted.
    return QStringLiteral("This account no longer exists.");
}

// The filter fields keep out the double quote; "%" and "_" stay, since they are the filters' wildcards.
bool NoDoubleQuote(QChar c)
{
    return c != QLatin1Char('"');
}

// The toolbar's pictures, drawn rather than stored: a few strokes each.
QIcon Glyph(char kind)
{
    // Each picture is 16 by 16 pixels on a transparent ground, the icon size that ToolButton sets.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Most strokes sit on half-pixel and fractional coordinates, which need antialiasing to look
    // even.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor green(0, 140, 40), red(200, 20, 20), blue(20, 70, 180), dark(60, 60, 60);
    // An unknown kind falls to the default case and gives a blank, transparent icon.
    switch (kind) {
    case '+':
        p.setPen(QPen(green, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        break;
    case '-':
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        break;
    case '=': {
        p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(2, 5), QPointF(12, 5));
        p.drawLine(QPointF(4, 11), QPointF(14, 11));
        p.setBrush(blue);
        p.setPen(Qt::NoPen);
        // Two arrowheads, one at the right end of the upper bar and one at the left end of the
        // lower bar, make opposing arrows for a transfer.
        p.drawPolygon(QPolygonF({QPointF(15, 5), QPointF(11, 1.5), QPointF(11, 8.5)}));
        p.drawPolygon(QPolygonF({QPointF(1, 11), QPointF(5, 7.5), QPointF(5, 14.5)}));
        break;
    }
    // A pencil: a thick slanted stroke with its dark point and a base line.
    case 'e':
        p.setPen(QPen(QColor(200, 140, 20), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 12), QPointF(13, 3));
        p.setPen(QPen(dark, 1.5));
        p.drawLine(QPointF(2, 14), QPointF(4, 12));
        p.drawLine(QPointF(2, 15), QPointF(10, 15));
        break;
    case 'x':
        p.setPen(QPen(red, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    // A tray drawn as an open box, with an arrow coming down into it.
    case 'i':
        p.setPen(QPen(dark, 1.5));
        p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(2, 14), QPointF(14, 14), QPointF(14, 9)}));
        p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 1), QPointF(8, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(4.5, 7.5), QPointF(11.5, 7.5)}));
        break;
    // A lens ring with a thick handle toward the lower right.
    case 's':
        p.setPen(QPen(dark, 2));
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.setPen(QPen(dark, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    // A printer: the paper above, the grey body, and the page coming out below.
    case 'p':
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case 'v':
        // A sheet under a magnifying glass.
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 9, 12));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int line = 4; line <= 10; line += 3)
            p.drawLine(QPointF(3.5, line + 0.5), QPointF(8.5, line + 0.5));
        p.setPen(QPen(blue, 1.5));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QPointF(10, 9.5), 3.2, 3.2);
        p.setPen(QPen(dark, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.4, 12), QPointF(14.5, 14.2));
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

// A flat button 29 pixels high, 26 wide unless given. With no focus policy it never takes the
// keyboard focus from the grid, where the + - = keys act.
QToolButton* ToolButton(QWidget* parent, const char* name, char glyph, const char* hint, int width = 26)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(width, 29);
    button->setIcon(Glyph(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(QString::fromLatin1(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A sunken vertical line, 8 by 25 pixels, that separates groups of toolbar buttons.
QWidget* ToolDivider(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(8, 25);
    return line;
}

// A row with a bold caption and a bold figure, pushed to the right by the leading stretch. The
// figure label is handed back through the reference so that SetBalanceText can later write into
// it.
QWidget* BalancePanel(QWidget* parent, const char* name, const char* caption, QLabel*& figure, const char* figureName)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 1, 8, 1);
    layout->setSpacing(0);
    layout->addStretch(1);
    auto* label = new QLabel(QString::fromLatin1(caption), panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    figure = new QLabel(panel);
    figure->setObjectName(QLatin1String(figureName));
    figure->setFont(bold);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(label);
    layout->addWidget(figure);
    return panel;
}

} // namespace

// Builds the widgets at once; nothing is shown until ShowAccount or ShowResults loads an account.
TframAccount::TframAccount(IMainWindow& main, QWidget* parent) : TScreenFrame(ScreenKind::Account, parent), m_main(main)
{
    setObjectName(QStringLiteral("framAccount"));
    BuildLayout();
    // The account view's conditions are the default provider; ShowAccount sets them again, and
    // SetConditionProvider can replace them for other modes.
    m_conditions = [](const TframAccount& self) { return self.AccountConditions(); };
    // F1 in the list and in every filter control; the results of a search have their own topic.
    new platform::THelpKey(this, [this] {
        // The mode is read when F1 is pressed, so the topic follows whatever the frame shows at
        // that moment.
        m_main.ShowHelpTopic(m_mode == Mode::Account ? QStringLiteral("AccountTransactionsScreen.htm")
                                                     : QStringLiteral("Search.htm"));
    });
}

TframAccount::~TframAccount() = default;

QWidget* TframAccount::FilterPanel(const char* name)
{
    // The panels are children of pnlFilter without a layout; PlaceFilterPanels sets their geometry
    // by hand, relative to pnlFilter.
    auto* panel = new QWidget(pnlFilter);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

// Stacks, top to bottom, the toolbar, the two balance rows, the filter row, the grid (the only
// part that takes extra height) and the status bar, then connects every control to its handler.
void TframAccount::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* tools = new QHBoxLayout(ToolBar);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(0);
    spdDeposit = ToolButton(ToolBar, "spdDeposit", '+', "Record a deposit or credit. (+)");
    spdCheck = ToolButton(ToolBar, "spdCheck", '-', "Record a payment or debit. (-)");
    spdTransfer = ToolButton(ToolBar, "spdTransfer", '=', "Record a transfer to or from another account. (=)");
    spdEdit = ToolButton(ToolBar, "spdEdit", 'e', "Edit the currently selected item. (enter)");
    spdDelete = ToolButton(ToolBar, "spdDelete", 'x', "Delete current record. (del)");
    Divider = ToolDivider(ToolBar, "Divider");
    spdImport = ToolButton(ToolBar, "spdImport", 'i', "Import data from a file.");
    spdSearch = ToolButton(ToolBar, "spdSearch", 's', "Open search window. (F3)");
    Separator = ToolDivider(ToolBar, "Separator");
    // Print and preview are 29 pixels wide, the others 26.
    spdPrint = ToolButton(ToolBar, "spdPrint", 'p', "Print current view.", 29);
    spdPreview = ToolButton(ToolBar, "spdPreview", 'v', "Preview the printed view.", 29);
    // The order of this list is the left-to-right order of the toolbar.
    for (QWidget* w :
         {static_cast<QWidget*>(spdDeposit), static_cast<QWidget*>(spdCheck), static_cast<QWidget*>(spdTransfer),
          static_cast<QWidget*>(spdEdit), static_cast<QWidget*>(spdDelete), Divider, static_cast<QWidget*>(spdImport),
          static_cast<QWidget*>(spdSearch), Separator, static_cast<QWidget*>(spdPrint),
          static_cast<QWidget*>(spdPreview)})
        tools->addWidget(w);
    tools->addStretch(1);
    // Importing and searching come with their own windows; until then their buttons stand where they
    // belong but cannot be pressed.
    spdImport->setEnabled(false);
    spdSearch->setEnabled(false);
    layout->addWidget(ToolBar);

    // lblPassBal receives the sum of the passed transactions only, as RefreshBalances shows.
    pnlBalance = BalancePanel(this, "pnlBalance", "Statement Balance:  ", lblPassBal, "lblPassBal");
    layout->addWidget(pnlBalance);
    pnlCofferlyBalance = BalancePanel(this, "pnlCofferlyBalance", "Cofferly Balance:  ", lblBalance, "lblBalance");
    layout->addWidget(pnlCofferlyBalance);

    // The filter row has no layout of its own; see FilterPanel.
    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    pnlPassed = FilterPanel("pnlPassed");
    chkPassed = new QCheckBox(pnlPassed);
    chkPassed->setObjectName(QStringLiteral("chkPassed"));
    pnlID = FilterPanel("pnlID");
    edID = new QLineEdit(pnlID);
    edID->setObjectName(QStringLiteral("edID"));
    new ui::TCharacterFilter(edID, NoDoubleQuote);
    pnlDate = FilterPanel("pnlDate");
    cmboDate = new QComboBox(pnlDate);
    cmboDate->setObjectName(QStringLiteral("cmboDate"));
    for (const char* choice : kAgeChoices)
        cmboDate->addItem(QString::fromLatin1(choice));
    pnlAmount = FilterPanel("pnlAmount");
    cmboAmount = new QComboBox(pnlAmount);
    cmboAmount->setObjectName(QStringLiteral("cmboAmount"));
    for (const TAmountChoice& choice : kAmountChoices)
        cmboAmount->addItem(QString::fromLatin1(choice.caption));
    pnlParty = FilterPanel("pnlParty");
    cmboParty = new QComboBox(pnlParty);
    cmboParty->setObjectName(QStringLiteral("cmboParty"));
    pnlNotes = FilterPanel("pnlNotes");
    edNotes = new QLineEdit(pnlNotes);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    new ui::TCharacterFilter(edNotes, NoDoubleQuote);
    // The row is as tall as the taller of a combo box and a line edit, and at least 22 pixels.
    pnlFilter->setFixedHeight(std::max({cmboDate->sizeHint().height(), edID->sizeHint().height(), 22}));
    // Watched so that a resize of the filter row places its panels again (EventFilterBody).
    pnlFilter->installEventFilter(this);
    layout->addWidget(pnlFilter);

    // Parented to this frame, which owns it.
    m_model = new TRegisterModel(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    GridHeader = new TRegisterHeader(Grid);
    GridHeader->setObjectName(QStringLiteral("GridHeader"));
    Grid->setHorizontalHeader(GridHeader);
    Grid->setModel(m_model);
    Grid->setItemDelegate(new TRegisterCellDelegate(Grid));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the commands and their windows.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setTabKeyNavigation(false);
    Grid->setWordWrap(false);
    Grid->setCornerButtonEnabled(false);
    // Whole columns at a time, so that the first visible column always starts at the left edge, under
    // its filter.
    Grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    Grid->verticalHeader()->hide();
    // A minimum of 1 lets kRowHeight take effect whatever its value.
    Grid->verticalHeader()->setMinimumSectionSize(1);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // A minimum of 1 keeps narrow remembered widths instead of widening them to the style's
    // minimum.
    GridHeader->setMinimumSectionSize(1);
    GridHeader->setStretchLastSection(false);
    // The grid is watched for keys, and both viewports for mouse releases, which drive sorting,
    // resizing and the passed mark (GridMouseUp).
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    GridHeader->viewport()->installEventFilter(this);
    layout->addWidget(Grid, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    lblStatus = new QLabel(StatusBar);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFixedWidth(300);
    StatusBar->addWidget(lblStatus);
    layout->addWidget(StatusBar);

    // Each handler runs inside platform::UserAction, as every input path of this frame does.
    connect(spdDeposit, &QToolButton::clicked, this, platform::UserAction([this] { spdDepositClick(); }));
    connect(spdCheck, &QToolButton::clicked, this, platform::UserAction([this] { spdCheckClick(); }));
    connect(spdTransfer, &QToolButton::clicked, this, platform::UserAction([this] { spdTransferClick(); }));
    connect(spdEdit, &QToolButton::clicked, this, platform::UserAction([this] { spdEditClick(); }));
    connect(spdDelete, &QToolButton::clicked, this, platform::UserAction([this] { spdDeleteClick(); }));
    connect(spdPrint, &QToolButton::clicked, this, platform::UserAction([this] { spdPrintClick(); }));
    connect(spdPreview, &QToolButton::clicked, this, platform::UserAction([this] { spdPreviewClick(); }));
    connect(Grid, &QTableView::doubleClicked, this, platform::UserAction([this] { spdEditClick(); }));
    connect(chkPassed, &QCheckBox::toggled, this, platform::UserAction([this] { chkPassedClick(); }));
    connect(edID, &QLineEdit::editingFinished, this, platform::UserAction([this] { edIDExit(); }));
    connect(edNotes, &QLineEdit::editingFinished, this, platform::UserAction([this] { edNotesExit(); }));
    // Setting the index in LoadViewSettings also emits this signal; the signal blockers there, and
    // the m_loaded checks in the handlers, keep loading from writing the filters back.
    connect(cmboDate, &QComboBox::currentIndexChanged, this, platform::UserAction([this] { cmboDateChange(); }));
    connect(cmboAmount, &QComboBox::currentIndexChanged, this, platform::UserAction([this] { cmboAmountChange(); }));
    connect(cmboParty, &QComboBox::currentIndexChanged, this, platform::UserAction([this] { cmboPartyChange(); }));
    connect(Grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            platform::UserAction([this] { GridTopLeftChanged(); }));
    // A resized list may move its columns without a change of the scroll bar's value (at its end).
    connect(Grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            platform::UserAction([this] { GridTopLeftChanged(); }));

    // Before any account is shown the grid is empty and has the form's widths.
    ApplyWidths(kFormWidths);
    m_model->SetResults(nullptr);
}

// ----------------------------------------------------------------------------------------------------------
// Showing

void TframAccount::SetConditionProvider(ConditionProvider provider)
{
    // ListQuery calls the provider on every refresh. ShowAccount puts AccountConditions back, but
    // ShowResults keeps whatever was set, so a result list needs its provider set first.
    m_conditions = std::move(provider);
}

// A result list hides the entry, import and search buttons, the filters and the balances; edit,
// delete, print and preview stay.
void TframAccount::SetEntryCommandsVisible(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(spdImport), static_cast<QWidget*>(spdDeposit),
                       static_cast<QWidget*>(spdCheck), static_cast<QWidget*>(spdTransfer), Divider,
                       static_cast<QWidget*>(spdSearch), pnlFilter, pnlBalance, pnlCofferlyBalance})
        w->setVisible(visible);
}

// m_loaded stays false during Load so that filter handlers triggered by filling the controls store
// nothing.
void TframAccount::ShowAccount(qint64 account)
{
    m_loaded = false;
    m_conditions = [](const TframAccount& self) { return self.AccountConditions(); };
    m_mode = Mode::Account;
    m_account = account;
    SetEntryCommandsVisible(true);
    Load();
}

// Keeps the current condition provider, and m_loaded is false while loading, as in ShowAccount.
void TframAccount::ShowResults(qint64 account)
{
    m_loaded = false;
    m_mode = Mode::SearchResults;
    m_account = account;
    SetEntryCommandsVisible(false);
    Load();
}

// The order matters: m_system must be read before LoadViewSettings, whose party filter lists the
// parties of that system, and the filters and sort must be set before RefreshList builds its
// query.
void TframAccount::Load()
{
    // An account without a row reads as 0 here, leaving the party filter with no parties.
    m_system = m_main.StoreQueryValue(QStringLiteral("SELECT SystemID FROM Accounts WHERE ROWID = %1").arg(m_account))
                   .toLongLong();
    RefreshBalances();
    LoadViewSettings();
    RefreshList();
    // The list of a search or an import stands in a dialog over the main window, whose Print command
    // stays with the screen behind it.
    if (m_mode == Mode::Account)
        m_main.SetPrintEnabled(true);
    // From here on the filter handlers write the person's changes to the account.
    m_loaded = true;
}

// Every setting is first reset to the defaults, which are all a result list ever uses: sorted by
// date, newest first, nothing filtered, the form's widths.
void TframAccount::LoadViewSettings()
{
    m_sortColumn = TRegisterModel::ColDate;
    m_descending = true;
    m_showPassed = m_showCredits = m_showDebits = m_showTransfers = true;
    m_age = 0;
    m_notesText.clear();
    m_idText.clear();
    m_notesPattern.clear();
    m_idPattern.clear();
    m_showParty = 0;
    m_firstVisibleColumn = 0;
    GridHeader->SetSortMark(m_sortColumn, m_descending);
    if (m_mode != Mode::Account) {
        ApplyWidths(kFormWidths);
        return;
    }

    TSQLiteDatabase& db = m_main.Data();
    {
        TCloseOnExit close(db);
        // Results cleared first so that a store that cannot be opened gives no rows and the
        // defaults stand.
        db.ClearResults();
        m_main.OpenStore();
        db.ExecSQL(QStringLiteral("SELECT Name, ShowPassed, ShowCredits, ShowDebits, ShowTransfers, Age, ShowNotes, "
                                  "ShowParty, ShowID FROM Accounts WHERE ROWID = %1")
                       .arg(m_account));
        // An account that is gone keeps the view without filters rather than stopping on its empty values.
        if (db.RowCount(0) > 0) {
            lblStatus->setText(QStringLiteral("Account: ") + db.Cell(0, 0));
            // Flags are stored as the text "t"; any other value reads as false.
            m_showPassed = db.Cell(1, 0) == QLatin1String("t");
            m_showCredits = db.Cell(2, 0) == QLatin1String("t");
            m_showDebits = db.Cell(3, 0) == QLatin1String("t");
            m_showTransfers = db.Cell(4, 0) == QLatin1String("t");
            // Age is stored as the index of the age choice, not as a number of days.
            m_age = TextToInt(db.Cell(5, 0));
            m_notesText = db.Cell(6, 0);
            m_showParty = TextToInt(db.Cell(7, 0));
            m_idText = db.Cell(8, 0);
        }
        // Run while the store is still held, since it queries the same database.
        FillPartyFilter();
    }

    // Without these blockers, setting each control would fire its handler; the party combo box
    // blocks its own in FillPartyFilter.
    const QSignalBlocker blockNotes(edNotes), blockID(edID), blockPassed(chkPassed), blockAmount(cmboAmount),
        blockDate(cmboDate);
    edNotes->setText(m_notesText);
    if (!m_notesText.isEmpty())
        m_notesPattern = m_notesText + QLatin1Char('%');
    edID->setText(m_idText);
    if (!m_idText.isEmpty())
        m_idPattern = m_idText + QLatin1Char('%');
    chkPassed->setChecked(m_showPassed);
    // The flags become an index of kAmountChoices. Debits and credits both off gives 4, transfers
    // only; debits on with credits and transfers off gives 3; credits on with debits and transfers
    // off gives 2; only transfers off gives 1. Flag sets that pass none of these tests show as
    // index 0.
    int amount = 0;
    if (!m_showDebits && !m_showCredits)
        amount = 4;
    else if (!m_showTransfers && !m_showCredits)
        amount = 3;
    else if (!m_showTransfers && !m_showDebits)
        amount = 2;
    else if (!m_showTransfers)
        amount = 1;
    cmboAmount->setCurrentIndex(amount);
    // An age outside the choices filters nothing and shows as no filter.
    if (m_age < 0 || m_age >= int(std::size(kAgeDays)))
        m_age = 0;
    cmboDate->setCurrentIndex(m_age);

    // Six entries, one per column of TRegisterModel.
    std::array<int, 6> widths{};
    for (int i = 0; i < TRegisterModel::ColumnCount; ++i) {
        const int remembered = m_main.RememberedWidth(kRememberedIndex[i]);
        // Before the settings have been read the main window knows no widths; a column never vanishes.
        widths[size_t(i)] = remembered > 0 ? remembered : kFormWidths[size_t(i)];
    }
    ApplyWidths(widths);
}

// Each item's data is the party's ROWID, and 0 for the leading "(no filter)". selected stays -1
// until the stored party is found among the rows.
void TframAccount::FillPartyFilter()
{
    TSQLiteDatabase& db = m_main.Data();
    db.ExecSQL(QStringLiteral("SELECT Name, ROWID FROM Parties WHERE SystemID = %1 ORDER BY Name ASC").arg(m_system));
    const QSignalBlocker block(cmboParty);
    cmboParty->clear();
    cmboParty->addItem(QStringLiteral("(no filter)"), qint64(0));
    int selected = m_showParty == 0 ? 0 : -1;
    for (int row = 0; row < db.RowCount(0); ++row) {
        const qint64 party = db.Cell(1, row).toLongLong();
        cmboParty->addItem(db.Cell(0, row), party);
        // Only the first item with the stored ROWID is selected.
        if (party == m_showParty && selected < 0)
            selected = cmboParty->count() - 1;
    }
    // A party that no longer exists filters nothing; the stored value is left for the person to change.
    if (selected < 0) {
        selected = 0;
        m_showParty = 0;
    }
    // Set while signals are blocked, so cmboPartyChange stores nothing.
    cmboParty->setCurrentIndex(selected);
}

void TframAccount::SetAccountName(const QString& name)
{
    // The same text LoadViewSettings puts in the status line, for when the account's name changes
    // elsewhere.
    lblStatus->setText(QStringLiteral("Account: ") + name);
}

QString TframAccount::StatusText() const
{
    return lblStatus->text();
}

// ----------------------------------------------------------------------------------------------------------
// The list and the balances

QString TframAccount::AccountConditions() const
{
    if (m_mode != Mode::Account)
        return QString();
    QString conditions;
    if (!m_showPassed)
        conditions += QStringLiteral(" AND (Transactions.Passed != \"t\")");
    if (!m_showCredits && !m_showDebits && m_showTransfers) {
        // "Transfers only": the halves of the account's transfers, whatever their sign. The two amount
        // conditions would leave only rows of 0.00, which no transfer is.
        conditions += QStringLiteral(" AND ((Transactions.ROWID IN (SELECT TransID1 FROM TransTOTrans)) OR "
                                     "(Transactions.ROWID IN (SELECT TransID2 FROM TransTOTrans)))");
    } else {
        // Credits are positive amounts and debits negative, so hiding credits keeps amounts up to
        // zero and hiding debits keeps those from zero up.
        if (!m_showCredits)
            conditions += QStringLiteral(" AND (Transactions.Amount <= 0)");
        if (!m_showDebits)
            conditions += QStringLiteral(" AND (Transactions.Amount >= 0)");
    }
    // A transfer is any transaction named as either half in TransTOTrans.
    if (!m_showTransfers)
        conditions += QStringLiteral(" AND (Transactions.ROWID NOT IN (SELECT TransID1 FROM TransTOTrans)) AND "
                                     "(Transactions.ROWID NOT IN (SELECT TransID2 FROM TransTOTrans))");
    // Dates are compared as day numbers: with index 1 the list keeps the transactions from today's
    // day number minus 7 onward.
    if (m_age > 0 && m_age < int(std::size(kAgeDays)))
        conditions +=
            QStringLiteral(" AND (Transactions.Date >= %1)").arg(DateToDayNumber(platform::Today()) - kAgeDays[m_age]);
    // SqlText quotes the text; any "%" or "_" typed into the filter acts as a LIKE wildcard.
    if (!m_notesPattern.isEmpty())
        conditions += QStringLiteral(" AND (Transactions.Notes LIKE %1)").arg(SqlText(m_notesPattern));
    if (m_showParty > 0)
        conditions += QStringLiteral(" AND (Transactions.SecondPartyID = %1)").arg(m_showParty);
    if (!m_idPattern.isEmpty())
        conditions += QStringLiteral(" AND (Transactions.TransID LIKE %1)").arg(SqlText(m_idPattern));
    return conditions;
}

// Asks the provider for the conditions, so the same query serves the account view and the result
// lists, whose providers are set from outside.
QString TframAccount::ListQuery() const
{
    const QString conditions = m_conditions ? m_conditions(*this) : QString();
    // A sort column out of range sorts by date.
    const int column =
        m_sortColumn >= 0 && m_sortColumn < TRegisterModel::ColumnCount ? m_sortColumn : int(TRegisterModel::ColDate);
    // The direction applies to both the chosen key and the ROWID tie-break. Column 3 descending
    // gives "ORDER BY Transactions.Amount DESC, Transactions.ROWID DESC".
    const QString direction = m_descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // A transaction without its party (an opening balance has none) is listed all the same, with an empty
    // name, so that the list adds up to the balance. Rows of equal keys keep the order of their entry.
    const QString sql = QStringLiteral("SELECT Transactions.Passed, Transactions.TransID, Transactions.Date, "
                                       "Transactions.Amount, Parties.Name, Transactions.Notes, Transactions.ROWID "
                                       "FROM Transactions LEFT JOIN Parties ON (Transactions.SecondPartyID = "
                                       "Parties.ROWID) WHERE ((AccountID = %1)%2) ORDER BY %3%4, Transactions.ROWID%4")
                            .arg(QString::number(m_account), conditions, QLatin1String(kSortKeys[column]), direction);

    return sql;
}

// The current transaction is kept across the query by its ROWID. When that row is gone, the same
// row number is made current, held within the new list, so deleting row 5 of ten leaves row 5, the
// next transaction, current.
void TframAccount::RefreshList()
{
    const QString sql = ListQuery();
    const qint64 current = CurrentTransaction();
    const int currentRow = Grid->currentIndex().row();
    // The list stays scrolled to the columns the person was looking at: making a row current scrolls
    // its first cell into view, and the reset forgets the scroll position.
    const int firstColumn = Grid->horizontalScrollBar()->value();
    TSQLiteDatabase& db = m_main.Data();
    {
        TCloseOnExit close(db);
        // A file that cannot be opened lists nothing, never the rows of an earlier query.
        db.ClearResults();
        m_main.OpenStore();
        db.ExecSQL(sql);
    }
    // The model takes the result set from the database in place of the rows it had.
    m_model->SetResults(db.TakeResults());
    // Resetting the list forgets the header's widths.
    ApplyWidths(m_widths);
    int row = m_model->RowOf(current);
    if (row < 0)
        row = std::clamp(currentRow, 0, m_model->rowCount() - 1);
    Grid->setCurrentIndex(m_model->index(row, 0));
    Grid->horizontalScrollBar()->setValue(firstColumn);
}

// Negative figures get the colour from ui::NegativeMoneyColour, all others black.
void TframAccount::SetBalanceText(QLabel* label, const QString& sum)
{
    // The sum of no rows is NULL, read as the empty text: no transactions make a balance of 0.00. A sum
    // is not bound to the 32 bits of one amount.
    const QString text = StoredSumToMoneyText(sum);
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ui::IsNegativeMoneyText(text) ? ui::NegativeMoneyColour() : Qt::black);
    label->setPalette(palette);
}

// The first figure sums every transaction of the account, the second only those marked passed. The
// main window is told afterwards so that its list of accounts can show the new totals.
void TframAccount::RefreshBalances()
{
    SetBalanceText(lblBalance,
                   m_main.StoreQueryValue(
                       QStringLiteral("SELECT sum(Amount) FROM Transactions WHERE AccountID = %1").arg(m_account)));
    SetBalanceText(lblPassBal, m_main.StoreQueryValue(QStringLiteral("SELECT sum(Amount) FROM Transactions WHERE "
                                                                     "((AccountID = %1) AND (Passed = \"t\"))")
                                                          .arg(m_account)));
    m_main.NotifyUpdateAccounts();
}

// Result lists print a title of their own with no balance lines; the account view prints both
// balances as they are shown.
TframAccount::TPrintTexts TframAccount::PrintTexts() const
{
    switch (m_mode) {
    case Mode::SearchResults:
        return {QStringLiteral("Search Results"), {}, {}};
    case Mode::Imported:
        return {QStringLiteral("Imported Transactions"), {}, {}};
    case Mode::Account:
        break;
    }
    return {QStringLiteral("Current Account View"), QStringLiteral("Cofferly Balance: ") + lblBalance->text(),
            QStringLiteral("Statement Balance: ") + lblPassBal->text()};
}

// The title is the account's name; the rows come from the model as shown, and kPassedRole is the
// role the statement reads for the passed column.
void TframAccount::PrintView(ui::PrintTarget target)
{
    TBasicStatement statement(this);
    statement.Title =
        m_main.StoreQueryValue(QStringLiteral("SELECT Name FROM Accounts WHERE ROWID = %1").arg(m_account));
    const TPrintTexts texts = PrintTexts();
    statement.Subtitle = texts.subtitle;
    statement.RightText1 = texts.rightText1;
    statement.RightText2 = texts.rightText2;
    const reports::TModelGridSource source(*m_model, TRegisterModel::kPassedRole);
    statement.SourceGrid = &source;
    statement.Run(target);
}

// A click on the sorted column reverses its direction, and a click on another column sorts by it,
// newest or largest first: date descending, then date ascending, then amount descending.
void TframAccount::SortGridOn(int column)
{
    if (column == m_sortColumn) {
        m_descending = !m_descending;
    } else {
        m_sortColumn = column;
        m_descending = true;
    }
    GridHeader->SetSortMark(m_sortColumn, m_descending);
    RefreshList();
}

// 0 means no current row; callers treat any value up to 0 as nothing to act on.
qint64 TframAccount::CurrentTransaction() const
{
    const QModelIndex current = Grid->currentIndex();
    return current.isValid() ? m_model->RowID(current.row()) : 0;
}

// ----------------------------------------------------------------------------------------------------------
// Widths and the filter row

void TframAccount::ApplyWidths(const std::array<int, 6>& widths)
{
    // m_widths holds the widths without the grid line; each header section gets kGridLineWidth
    // more, and GridMouseUp takes it off again when it reads them back.
    m_widths = widths;
    for (int i = 0; i < TRegisterModel::ColumnCount; ++i)
        GridHeader->resizeSection(i, widths[size_t(i)] + kGridLineWidth);
    PlaceFilterPanels();
}

// Columns scrolled off to the left hide their filters, except the notes column, which is last and
// always keeps its filter.
void TframAccount::PlaceFilterPanels()
{
    QWidget* const panels[TRegisterModel::ColumnCount] = {pnlPassed, pnlID, pnlDate, pnlAmount, pnlParty, pnlNotes};
    QWidget* const controls[TRegisterModel::ColumnCount] = {chkPassed, edID, cmboDate, cmboAmount, cmboParty, edNotes};
    const int height = pnlFilter->height();
    const int left = Grid->frameWidth();
    for (int i = 0; i < TRegisterModel::ColumnCount; ++i) {
        QWidget* panel = panels[i];
        const bool last = i == TRegisterModel::ColNotes;
        if (!last && i < m_firstVisibleColumn) {
            panel->hide();
            continue;
        }
        // Each panel stands where its column starts in the list, also when the list is scrolled to its
        // end and the first visible column is cut at the left.
        const int x = left + GridHeader->sectionViewportPosition(i);
        // Same sum as the header section, so the panel ends where the column does.
        int width = m_widths[size_t(i)] + kGridLineWidth;
        if (last)
            width = std::max(width, pnlFilter->width() - x);
        panel->setGeometry(x, 0, width, height);
        panel->show();
        // The check box keeps its own size, centred in its panel; every other control fills its
        // panel.
        if (controls[i] == chkPassed) {
            const QSize box = chkPassed->sizeHint();
            chkPassed->setGeometry((width - box.width()) / 2, (height - box.height()) / 2, box.width(), box.height());
        } else {
            controls[i]->setGeometry(0, 0, width, height);
        }
    }
}

// Result lists have no filter row to follow. logicalIndexAt returns -1 where no column stands at x
// 0, which counts as column 0.
void TframAccount::GridTopLeftChanged()
{
    if (m_mode != Mode::Account)
        return;
    m_firstVisibleColumn = std::max(0, GridHeader->logicalIndexAt(0));
    PlaceFilterPanels();
}

void TframAccount::resizeEvent(QResizeEvent* event)
{
    TScreenFrame::resizeEvent(event);
    // After the base class, so the panels are placed in the new size.
    PlaceFilterPanels();
}

// ----------------------------------------------------------------------------------------------------------
// Filters

void TframAccount::StoreFilter(const QString& assignments)
{
    const QString account = QString::number(m_account);
    m_main.StoreChange([&](TStoreChange& change) {
        change.Require(
            QStringLiteral("SELECT count(*) FROM Accounts WHERE ((ROWID = %1) AND (Deleted = \"f\"))").arg(account),
            AccountGone());
        change.Exec(QStringLiteral("UPDATE Accounts SET %1 WHERE ROWID = %2").arg(assignments, account));
    });
    RefreshList();
}

void TframAccount::chkPassedClick()
{
    // Guards against signals during loading and against result lists, where the filters are
    // hidden.
    if (m_mode != Mode::Account || !m_loaded)
        return;
    m_showPassed = chkPassed->isChecked();
    StoreFilter(QStringLiteral("ShowPassed = \"%1\"").arg(m_showPassed ? QLatin1Char('t') : QLatin1Char('f')));
}

void TframAccount::edIDExit()
{
    if (m_mode != Mode::Account || !m_loaded)
        return;
    const QString text = edID->text();
    // Enter and then leaving the field finish the same text twice.
    if (text == m_idText)
        return;
    m_idText = text;
    // Empty text clears the filter and stores NULL; other text matches IDs that start with it.
    m_idPattern = text.isEmpty() ? QString() : text + QLatin1Char('%');
    StoreFilter(QStringLiteral("ShowID = %1").arg(text.isEmpty() ? QStringLiteral("NULL") : SqlText(text)));
}

void TframAccount::edNotesExit()
{
    if (m_mode != Mode::Account || !m_loaded)
        return;
    const QString text = edNotes->text();
    if (text == m_notesText)
        return;
    m_notesText = text;
    m_notesPattern = text.isEmpty() ? QString() : text + QLatin1Char('%');
    // Stored the same way as the ID filter: NULL when empty, else the quoted text.
    StoreFilter(QStringLiteral("ShowNotes = %1").arg(text.isEmpty() ? QStringLiteral("NULL") : SqlText(text)));
}

void TframAccount::cmboDateChange()
{
    if (m_mode != Mode::Account || !m_loaded || cmboDate->currentIndex() < 0)
        return;
    // The combo box index is the stored Age; index 0 is no filter.
    m_age = cmboDate->currentIndex();
    StoreFilter(QStringLiteral("Age = %1").arg(m_age));
}

void TframAccount::cmboAmountChange()
{
    const int index = cmboAmount->currentIndex();
    // An index outside kAmountChoices changes nothing.
    if (m_mode != Mode::Account || !m_loaded || index < 0 || index >= int(std::size(kAmountChoices)))
        return;
    const TAmountChoice& choice = kAmountChoices[index];
    m_showDebits = choice.debits;
    m_showCredits = choice.credits;
    m_showTransfers = choice.transfers;
    // The three flags are stored as the quoted text "t" or "f", as LoadViewSettings reads them.
    const auto flag = [](bool value) { return value ? QStringLiteral("\"t\"") : QStringLiteral("\"f\""); };
    StoreFilter(QStringLiteral("ShowDebits = %1, ShowCredits = %2, ShowTransfers = %3")
                    .arg(flag(choice.debits), flag(choice.credits), flag(choice.transfers)));
}

void TframAccount::cmboPartyChange()
{
    if (m_mode != Mode::Account || !m_loaded || cmboParty->currentIndex() < 0)
        return;
    // The item's data: the party's ROWID, or 0 for no filter.
    m_showParty = cmboParty->currentData().toLongLong();
    StoreFilter(QStringLiteral("ShowParty = %1").arg(m_showParty));
}

// ----------------------------------------------------------------------------------------------------------
// Commands

void TframAccount::RunChange(const std::function<bool()>& change)
{
    bool changed = false;
    RunWhileBusy(m_main, [&] { changed = change(); });
    // A register that the command replaced is on its way out and shows nothing more.
    if (changed && !ReleasePending) {
        RefreshList();
        RefreshBalances();
    }
}

void TframAccount::spdDepositClick()
{
    if (m_mode != Mode::Account)
        return;
    // The last argument tells a deposit (false) from a payment (true, in spdCheckClick).
    RunChange([this] { return ledger::AddAccountTransaction(m_main, this, m_system, m_account, false); });
}

void TframAccount::spdCheckClick()
{
    if (m_mode != Mode::Account)
        return;
    RunChange([this] { return ledger::AddAccountTransaction(m_main, this, m_system, m_account, true); });
}

void TframAccount::spdTransferClick()
{
    if (m_mode != Mode::Account)
        return;
    RunChange([this] { return ledger::EnterTransfer(m_main, this, m_system, m_account); });
}

// Unlike the entry commands this works in every mode, so rows of a result list can be edited too.
void TframAccount::spdEditClick()
{
    const qint64 transaction = CurrentTransaction();
    if (transaction <= 0)
        return;
    // The lambda captures by reference; RunChange calls it before returning.
    RunChange([&] { return ledger::EditTransaction(m_main, this, m_system, m_account, transaction); });
}

void TframAccount::spdDeleteClick()
{
    const qint64 transaction = CurrentTransaction();
    if (transaction <= 0)
        return;
    RunChange([&] { return ledger::DeleteTransaction(m_main, this, transaction); });
}

void TframAccount::spdPrintClick()
{
    PrintView(ui::PrintTarget::Printer);
}

void TframAccount::spdPreviewClick()
{
    PrintView(ui::PrintTarget::Preview);
}

// Flips the passed mark of one row in the store, then in the model. A click also records the
// reverse statement as an undo group and refreshes the list and balances; Space stops after the
// model.
void TframAccount::TogglePassed(int row, bool byClick)
{
    const qint64 transaction = m_model->RowID(row);
    if (transaction <= 0)
        return;
    const bool passed = m_model->Passed(row);
    // Builds the statement for either mark, so the same text serves the change and, with the old
    // mark, its undo.
    const auto statement = [transaction](bool mark) {
        return QStringLiteral("UPDATE Transactions SET Passed = \"%1\" WHERE ROWID = %2")
            .arg(mark ? QLatin1Char('t') : QLatin1Char('f'))
            .arg(transaction);
    };
    const bool stored = m_main.StoreChange([&](TStoreChange& change) {
        // The list may be older than the data file (another screen's change, an Undo).
        change.Require(
            QStringLiteral("SELECT count(*) FROM Accounts WHERE ((ROWID = %1) AND (Deleted = \"f\"))").arg(m_account),
            AccountGone());
        change.Require(QStringLiteral("SELECT count(*) FROM Transactions WHERE ROWID = %1 AND AccountID = %2")
                           .arg(transaction)
                           .arg(m_account),
                       QStringLiteral("This transaction no longer exists."));
        change.Exec(statement(!passed));
    });
    if (!stored)
        return;
    m_model->SetPassed(row, !passed);
    if (!byClick)
        return; // Space: the row stays as it is until the next refresh, and it is not undone
    // statement(passed) writes the old mark back, so undoing restores the row as it was before the
    // click.
    m_main.RecordUndoGroup({{statement(passed), kNotice}});
    RefreshList();
    RefreshBalances();
}

// A mouse release first checks whether any column's width changed. In the account view a new width
// is saved to the main window's remembered widths. A release that resized something does nothing
// else, so dragging a header edge neither sorts nor toggles.
void TframAccount::GridMouseUp(bool inHeader, const QPoint& position)
{
    bool resized = false;
    for (int i = 0; i < TRegisterModel::ColumnCount; ++i) {
        const int width = GridHeader->sectionSize(i) - kGridLineWidth;
        // In account view the widths are the program's, which another register may have changed
        // meanwhile; a column without a remembered width was given the form's. The widths of the other
        // modes are the form's and stay this list's own.
        int before = m_widths[size_t(i)];
        if (m_mode == Mode::Account) {
            const int remembered = m_main.RememberedWidth(kRememberedIndex[i]);
            before = remembered > 0 ? remembered : kFormWidths[size_t(i)];
        }
        // Unchanged widths and sections of no width are skipped.
        if (width == before || width <= 0)
            continue;
        resized = true;
        m_widths[size_t(i)] = width;
        if (m_mode == Mode::Account)
            m_main.SaveRememberedWidth(kRememberedIndex[i], width);
    }
    if (resized) {
        PlaceFilterPanels();
        return;
    }
    if (inHeader) {
        // The column under the pointer; -1 when the pointer is past the last column, which sorts
        // nothing.
        const int column = GridHeader->logicalIndexAt(position.x());
        if (column >= 0)
            SortGridOn(column);
        return;
    }
    const QModelIndex index = Grid->indexAt(position);
    // Only a click in the passed column toggles the mark.
    if (index.isValid() && index.column() == TRegisterModel::ColPassed)
        TogglePassed(index.row(), true);
}

// Space toggles the current row's mark without undo or refresh; see TogglePassed.
void TframAccount::GridKeyPress()
{
    const QModelIndex current = Grid->currentIndex();
    if (current.isValid())
        TogglePassed(current.row(), false);
}

// The body runs as a user action; any event it does not consume goes on to the base class.
bool TframAccount::eventFilter(QObject* watched, QEvent* event)
{
    bool consumed = false;
    platform::RunUserAction([&] { consumed = EventFilterBody(watched, event); });
    return consumed || TScreenFrame::eventFilter(watched, event);
}

bool TframAccount::EventFilterBody(QObject* watched, QEvent* event)
{
    if (watched == pnlFilter) {
        if (event->type() == QEvent::Resize)
            PlaceFilterPanels();
        return false;
    }
    // Returns false so the grid still handles the release, making the clicked row current, as
    // usual.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == Grid->viewport() || watched == GridHeader->viewport())) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            GridMouseUp(watched == GridHeader->viewport(), mouse->position().toPoint());
        return false;
    }
    if (watched != Grid)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Return and Enter edit, Space marks passed; the entry keys are matched on the text so
        // that "+", "-" and "=" work from the keypad and the main keys alike.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            spdEditClick();
            return true;
        case Qt::Key_Space:
            GridKeyPress();
            return true;
        case Qt::Key_Delete:
        // Consumed on press so the grid does nothing with them; the release below does the work.
        case Qt::Key_F3:
            return true; // acted on when released
        default:
            break;
        }
        if (text == QLatin1String("+")) {
            spdDepositClick();
            return true;
        }
        if (text == QLatin1String("-")) {
            spdCheckClick();
            return true;
        }
        if (text == QLatin1String("=")) {
            spdTransferClick();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the first release counts, so holding Delete down deletes one transaction.
        if (key->isAutoRepeat())
            return false;
        if (key->key() == Qt::Key_Delete) {
            spdDeleteClick();
            return true;
        }
        // F3 opens the search window, which is not part of the program yet.
        return key->key() == Qt::Key_F3;
    }
    return false;
}
