/*
 * Shows the budget rules of one system, except the base rule, in the order they run, and carries
 * the commands that create, edit, delete, reorder and print them. RefreshList reads every rule and
 * its names with the single ListQuery statement into TRuleRecords. It measures the widest Into
 * name, then hands the vector to TRulesModel. TRulesListDelegate draws each entry from the
 * screen's Rules() and WidestInto(), and TRulesListView sends keys and double-clicks to the same
 * commands as the toolbar buttons. Each command checks and writes inside m_main.StoreChange,
 * refreshes the list when the change is refused, and records an undo group when it is stored.
 */
#include "budget/BudgetRulesFrame.h"

#include "budget/EditBudgetRule.h"
#include "budget/RuleRows.h"
#include "budget/SummaryGrid.h"
#include "platform/HelpKey.h"
#include "platform/Messages.h"
#include "platform/ModalForm.h"
#include "reports/SummaryStatements.h"
#include "store/Encodings.h"
#include "store/SQLiteDatabase.h"
#include "ui/GridLook.h"
#include "ui/MainWindowInterface.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two percentage bases that PercentOf stores as text instead of a budget item's ROWID;
// RuleUpdateSql and RefreshList both compare against them.
const QString kNetDeposit = QStringLiteral("Net Deposit");
const QString kGrossDeposit = QStringLiteral("Gross Deposit");

} // namespace

// For into "Food", value "12.50", a percentage of "Net Deposit", from "Unbudgeted" this gives
// "Food   12.50%  of  Net Deposit  from  Unbudgeted"; a plain amount gives "Food   12.50  from
// Unbudgeted".
QString RuleDescription(const TRuleRecord& rule)
{
    const QString amount =
        rule.isPercent ? rule.value + QStringLiteral("%") + QStringLiteral("  of  ") + rule.percentOf : rule.value;
    return rule.into + QStringLiteral("   ") + amount + QStringLiteral("  from  ") + rule.from;
}

// IsPercent, Value, AllAccounts and AllDeposits are always written; PercentOf, FromBudgetCat,
// IntoBudgetCat, AccountID and PartyID only when their optional holds a value. Value goes in
// unquoted, exactly as the settings hold it.
QString RuleUpdateSql(qint64 rule, const TRuleSettings& s)
{
    QStringList parts;
    parts << QStringLiteral("IsPercent = %1").arg(FlagSql(s.isPercent));
    // A named base is written as the quoted text "Net Deposit" or "Gross Deposit"; any other base
    // is written as the number in percentOfItem.
    if (s.percentOf)
        parts << QStringLiteral("PercentOf = %1")
                     .arg(*s.percentOf == kNetDeposit     ? QStringLiteral("\"Net Deposit\"")
                          : *s.percentOf == kGrossDeposit ? QStringLiteral("\"Gross Deposit\"")
                                                          : QString::number(s.percentOfItem));
    parts << QStringLiteral("Value = %1").arg(s.value);
    if (s.from)
        parts << QStringLiteral("FromBudgetCat = %1").arg(*s.from);
    if (s.into)
        parts << QStringLiteral("IntoBudgetCat = %1").arg(*s.into);
    parts << QStringLiteral("AllAccounts = %1").arg(FlagSql(s.allAccounts));
    if (s.account)
        parts << QStringLiteral("AccountID = %1").arg(*s.account);
    if (s.party)
        parts << QStringLiteral("PartyID = %1").arg(*s.party);
    parts << QStringLiteral("AllDeposits = %1").arg(FlagSql(s.allDeposits));
    // With only the four fixed columns, rule 7 gives "UPDATE BudgetRules SET IsPercent = …, Value
    // = …, AllAccounts = …, AllDeposits = … WHERE ROWID = 7".
    return QStringLiteral("UPDATE BudgetRules SET %1 WHERE ROWID = %2").arg(parts.join(QStringLiteral(", "))).arg(rule);
}

// ----------------------------------------------------------------------------------------------------------

int TRulesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent index has no children.
    return parent.isValid() ? 0 : int(m_rules.size());
}

QVariant TRulesModel::data(const QModelIndex& index, int role) const
{
    // A row past the end can be asked for after SetRules has shortened the vector; it gets an
    // empty QVariant.
    if (!index.isValid() || index.row() >= int(m_rules.size()))
        return {};
    // The tooltip repeats the display text, so a line cut off by the view's width can still be
    // read whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return RuleDescription(m_rules[size_t(index.row())]);
    return {};
}

void TRulesModel::SetRules(std::vector<TRuleRecord> rules)
{
    // The reset drops every index and the selection. MoveRule therefore selects the moved rule
    // again after its refresh.
    beginResetModel();
    m_rules = std::move(rules);
    endResetModel();
}

// ----------------------------------------------------------------------------------------------------------

QSize TRulesListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every entry has the same fixed height, which setUniformItemSizes relies on; the width comes
    // from the base class.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kEntryHeight};
}

void TRulesListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The rules come from the screen, which returns the model's own vector, so the row numbers
    // match the model's.
    const auto& rules = m_screen.Rules();
    const int row = index.row();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Selection takes precedence over the striping; unselected rows alternate between the stripe
    // colour and the base colour.
    const QColor fill = selected                ? option.palette.color(QPalette::Highlight)
                        : ui::IsStripedRow(row) ? ui::StripeColour()
                                                : option.palette.color(QPalette::Base);
    painter->save();
    painter->fillRect(option.rect, fill);
    // The row is checked against the vector because the fill is painted for every row, including
    // one that is out of range.
    if (row >= 0 && row < int(rules.size())) {
        const TRuleRecord& rule = rules[size_t(row)];
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        const int top = option.rect.top() + kMargin;
        painter->setFont(bold);
        painter->drawText(QPoint(option.rect.left() + kMargin, top + boldMetrics.ascent()), rule.into);
        // For example, margin 4, widest Into 80 and "XX" 16 pixels wide put the second column at
        // left + 100 on every row.
        const int second =
            option.rect.left() + kMargin + m_screen.WidestInto() + boldMetrics.horizontalAdvance(QStringLiteral("XX"));
        const QString amount =
            rule.isPercent ? rule.value + QStringLiteral("%") + QStringLiteral("  of  ") + rule.percentOf : rule.value;
        painter->setFont(option.font);
        // The second column uses the normal font, so its baseline uses the normal font's ascent.
        painter->drawText(QPoint(second, top + option.fontMetrics.ascent()),
                          QStringLiteral(" ") + amount + QStringLiteral("  from  ") + rule.from);
    }
    // Restores the pen and font set above, because the painter is shared with the view.
    painter->restore();
}

// ----------------------------------------------------------------------------------------------------------

TRulesListView::TRulesListView(TframBudgetRules& screen, QWidget* parent) : QListView(parent), m_screen(screen) {}

void TRulesListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter opens the editor, as a double-click does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        platform::RunUserAction([this] { m_screen.RulesListDblClick(); });
        return;
    }
    // Matching the typed text rather than the key code lets "+" from the keypad or from a shifted
    // key work alike.
    if (event->text() == QLatin1String("+")) {
        event->accept();
        platform::RunUserAction([this] { m_screen.spdRuleUpClick(); });
        return;
    }
    if (event->text() == QLatin1String("-")) {
        event->accept();
        platform::RunUserAction([this] { m_screen.spdRuleDownClick(); });
        return;
    }
    // Delete and Insert act when they are released.
    if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
        // The press is taken so the base view does not act on it; the command runs on release.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TRulesListView::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
        event->accept();
        // A key held down deletes or creates once, not once for every repeat.
        if (event->isAutoRepeat())
            return;
        if (key == Qt::Key_Delete)
            platform::RunUserAction([this] { m_screen.spdDelRuleClick(); });
        else
            platform::RunUserAction([this] { m_screen.spdNewRuleClick(); });
        return;
    }
    QListView::keyReleaseEvent(event);
}

void TRulesListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handling runs first, and the edit then opens whichever rule is selected; with
    // nothing selected it does nothing.
    QListView::mouseDoubleClickEvent(event);
    platform::RunUserAction([this] { m_screen.RulesListDblClick(); });
}

// ----------------------------------------------------------------------------------------------------------

TframBudgetRules::TframBudgetRules(IMainWindow& main, QWidget* parent)
    : TScreenFrame(ScreenKind::BudgetRules, parent), m_main(main), m_model(new TRulesModel(this))
{
    // The object names let tests and saved settings find the widgets.
    setObjectName(QStringLiteral("framBudgetRules"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    spdNewRule = budget::ToolButton(this, "spdNewRule", QStringLiteral("New"),
                                    QStringLiteral("Create a new budget rule."), QStyle::SP_FileIcon);
    spdEditRule =
        budget::ToolButton(this, "spdEditRule", QStringLiteral("Edit"), QStringLiteral("Edit the current budget rule."),
                           QStyle::SP_FileDialogDetailedView);
    spdDelRule = budget::ToolButton(this, "spdDelRule", QStringLiteral("Delete"),
                                    QStringLiteral("Delete selected budget rule."), QStyle::SP_TrashIcon);
    spdRuleUp = budget::ToolButton(this, "spdRuleUp", QStringLiteral("Up"),
                                   QStringLiteral("Move the selected budget rule up in the priority list. (+)"),
                                   QStyle::SP_ArrowUp);
    spdRuleDown = budget::ToolButton(this, "spdRuleDown", QStringLiteral("Down"),
                                     QStringLiteral("Move the selected budget rule down in the priority list. (-)"),
                                     QStyle::SP_ArrowDown);
    spdPrint = budget::ToolButton(this, "spdPrint", QStringLiteral("Print"), QStringLiteral("Print current view."),
                                  QStyle::SP_DialogSaveButton);
    spdPreview = budget::PreviewButton(this);
    layout->addWidget(budget::Toolbar(
        this, {spdNewRule, spdEditRule, spdDelRule, nullptr, spdRuleUp, spdRuleDown, nullptr, spdPrint, spdPreview}));

    // The view and the delegate both hold a reference to this screen, so they must not outlive it;
    // both are its children.
    RulesList = new TRulesListView(*this, this);
    RulesList->setObjectName(QStringLiteral("RulesList"));
    RulesList->setModel(m_model);
    RulesList->setItemDelegate(new TRulesListDelegate(*this, RulesList));
    // One selection at most, so SelectedIndex can take the first selected index.
    RulesList->setSelectionMode(QAbstractItemView::SingleSelection);
    RulesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All rows share the delegate's fixed height, so the view does not measure each row.
    RulesList->setUniformItemSizes(true);
    layout->addWidget(RulesList, 1);

    connect(spdNewRule, &QToolButton::clicked, this, platform::UserAction([this] { spdNewRuleClick(); }));
    // Edit runs the same command as double-click and Enter.
    connect(spdEditRule, &QToolButton::clicked, this, platform::UserAction([this] { RulesListDblClick(); }));
    connect(spdDelRule, &QToolButton::clicked, this, platform::UserAction([this] { spdDelRuleClick(); }));
    connect(spdRuleUp, &QToolButton::clicked, this, platform::UserAction([this] { spdRuleUpClick(); }));
    connect(spdRuleDown, &QToolButton::clicked, this, platform::UserAction([this] { spdRuleDownClick(); }));
    connect(spdPrint, &QToolButton::clicked, this, platform::UserAction([this] { spdPrintClick(); }));
    connect(spdPreview, &QToolButton::clicked, this, platform::UserAction([this] { spdPreviewClick(); }));
    // The help key opens this screen's topic through the main window.
    new platform::THelpKey(this, [this] { m_main.ShowHelpTopic(QStringLiteral("BudgetRulesScreen.htm")); });
}

void TframBudgetRules::ShowSystem(qint64 system)
{
    // The focus stays where it is: the person may be walking the tree with the arrow keys.
    m_system = system;
    // The list is reread for the new system; m_system has to be set first because RefreshList
    // queries with it.
    RefreshList();
    m_main.SetPrintEnabled(true);
}

// Priority > 0 leaves out the base rule, whose priority is 0. Columns 0 to 8 are raw values and 9
// to 13 are the names; RefreshList reads them by these positions.
QString TframBudgetRules::ListQuery(qint64 system)
{
    // The names come with the rules in one statement. A deleted item, account or party still has its
    // row, so its name is shown all the same.
    return QStringLiteral(
               "SELECT r.ROWID, r.IsPercent, r.PercentOf, r.Value, r.AllAccounts, r.Priority, r.AllDeposits, "
               "r.AccountID, r.PartyID, "
               "(SELECT Name FROM BudgetCategories WHERE ROWID = r.PercentOf), "
               "(SELECT Name FROM BudgetCategories WHERE ROWID = r.FromBudgetCat), "
               "(SELECT Name FROM BudgetCategories WHERE ROWID = r.IntoBudgetCat), "
               "(SELECT Name FROM Accounts WHERE ROWID = r.AccountID), "
               "(SELECT Name FROM Parties WHERE ROWID = r.PartyID) "
               "FROM BudgetRules r WHERE ((r.SystemID = %1) AND (r.Priority > 0)) ORDER BY r.Priority ASC")
        .arg(system);
}

void TframBudgetRules::RefreshList()
{
    std::vector<TRuleRecord> rules;
    TSQLiteDatabase& db = m_main.Data();
    {
        // The store is closed when this block ends, and the rows are read from db afterwards.
        TCloseOnExit close(db);
        m_main.OpenStore();
        // A file that could not be opened runs nothing and would leave an earlier answer in place.
        db.ClearResults();
        db.ExecSQL(ListQuery(m_system));
    }
    // The row count is taken from column 0, the ROWID, which every row has.
    const int rows = db.RowCount(0);
    rules.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        TRuleRecord rule;
        rule.rowId = db.Cell(0, row).toLongLong();
        // Flags are stored as "t" or "f"; any other text counts as false.
        rule.isPercent = db.Cell(1, row) == QLatin1String("t");
        rule.percentOf = db.Cell(2, row);
        // Stored hundredths become money text, for example 1250 becomes 12.50.
        rule.value = StoredToMoneyText(db.Cell(3, row));
        rule.allAccounts = db.Cell(4, row) == QLatin1String("t");
        rule.priority = db.Cell(5, row).toLongLong();
        rule.allDeposits = db.Cell(6, row) == QLatin1String("t");
        rule.account = db.Cell(7, row);
        rule.party = db.Cell(8, row);
        // The stored PercentOf is kept when it names a deposit base or when the rule is not a
        // percentage. Otherwise it is replaced by the item's name from column 9.
        if (rule.isPercent && rule.percentOf != kNetDeposit && rule.percentOf != kGrossDeposit)
            rule.percentOf = db.Cell(9, row);
        rule.from = db.Cell(10, row);
        rule.into = db.Cell(11, row);
        // With all accounts (or all deposits) the raw stored text stays; otherwise the name from
        // the subquery replaces it.
        if (!rule.allAccounts)
            rule.account = db.Cell(12, row);
        if (!rule.allDeposits)
            rule.party = db.Cell(13, row);
        rules.push_back(std::move(rule));
    }
    // The results are cleared so the next reader of db does not find this answer.
    db.ClearResults();

    QFont bold = RulesList->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The width is measured before SetRules, so the repaint that the reset causes already uses the
    // new column start. An empty list gives 0.
    m_widestInto = 0;
    for (const TRuleRecord& rule : rules)
        m_widestInto = std::max(m_widestInto, metrics.horizontalAdvance(rule.into));
    m_model->SetRules(std::move(rules));
}

namespace {

// The rules statement reads the list's entries as the list holds them.
class TRuleListSource : public reports::IRuleListSource
{
public:
    // Holds only a reference, so the vector must stay unchanged while the statement runs;
    // PrintView keeps the source alive until Run returns.
    explicit TRuleListSource(const std::vector<TRuleRecord>& rules) : m_rules(rules) {}
    int Count() const override { return int(m_rules.size()); }
    std::optional<reports::TRuleLine> Entry(int index) const override
    {
        // An index outside the list gives nullopt rather than a line.
        if (index < 0 || index >= Count())
            return std::nullopt;
        const TRuleRecord& rule = m_rules[size_t(index)];
        return reports::TRuleLine{rule.into, rule.isPercent, rule.value, rule.percentOf, rule.from};
    }

private:
    const std::vector<TRuleRecord>& m_rules;
};

} // namespace

void TframBudgetRules::PrintView(ui::PrintTarget target)
{
    TBudgetRulesStatement statement(this);
    statement.Title = budget::PrintedSystemName(m_main, m_system);
    statement.Subtitle = QStringLiteral("Budget Rules");
    // Rules() is the model's vector, so the printed order is the list's order.
    const TRuleListSource source(Rules());
    statement.SourceList = &source;
    statement.Run(target);
}

void TframBudgetRules::spdPrintClick()
{
    PrintView(ui::PrintTarget::Printer);
}

void TframBudgetRules::spdPreviewClick()
{
    PrintView(ui::PrintTarget::Preview);
}

int TframBudgetRules::SelectedIndex() const
{
    // Single selection means the first selected index is the only one.
    const QModelIndexList selected = RulesList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TframBudgetRules::SelectIndex(int index)
{
    // An index out of range, such as -1, clears the selection instead of selecting.
    if (index < 0 || index >= int(Rules().size())) {
        RulesList->clearSelection();
        return;
    }
    // In single selection mode, making the index current also selects it.
    RulesList->setCurrentIndex(m_model->index(index));
}

qint64 TframBudgetRules::SelectedRule() const
{
    const int index = SelectedIndex();
    // 0 stands for no selected rule, and every command checks for it before it acts.
    return index < 0 || index >= int(Rules().size()) ? 0 : Rules()[size_t(index)].rowId;
}

namespace {

void RequireRule(TStoreChange& change, qint64 system, qint64 rule)
{
    // The rule has to be in this system, not just exist, so a ROWID read from another system's
    // list is rejected.
    change.Require(QStringLiteral("SELECT count(*) FROM BudgetRules WHERE ((ROWID = %1) AND (SystemID = %2))")
                       .arg(rule)
                       .arg(system),
                   QStringLiteral("This budget rule no longer exists."));
}

} // namespace

bool TframBudgetRules::StoreRule(qint64 rule, const TRuleSettings& settings, QString* restore)
{
    // The update is built before the change starts; the restore statement below is read inside it,
    // before the update runs.
    const QString update = RuleUpdateSql(rule, settings);
    return m_main.StoreChange([&](TStoreChange& change) {
        change.RequireSystem(m_system);
        RequireRule(change, m_system, rule);
        const QString itemGone = QStringLiteral("This budget item no longer exists.");
        // A percentOfItem of 0 means no item base and becomes nullopt, so only the ids the
        // settings name are checked as live.
        for (const std::optional<qint64>& item :
             {settings.from, settings.into,
              settings.percentOfItem ? std::optional<qint64>(settings.percentOfItem) : std::nullopt})
            if (item)
                change.RequireLive(QStringLiteral("BudgetCategories"), m_system, *item, itemGone);
        if (settings.account)
            change.RequireLive(QStringLiteral("Accounts"), m_system, *settings.account,
                               QStringLiteral("This account no longer exists."));
        if (settings.party)
            change.RequireLive(QStringLiteral("Parties"), m_system, *settings.party,
                               QStringLiteral("This party no longer exists."));
        // Reading the quoted values before the Exec makes the restore statement hold the rule as
        // it was, pairing each RuleColumns() name with its value by position.
        if (restore) {
            const QStringList values = rule_rows::QuotedRule(change, rule);
            QStringList sets;
            for (int i = 0; i < values.size(); ++i)
                sets << QStringLiteral("%1 = %2").arg(rule_rows::RuleColumns()[i], values[i]);
            *restore = QStringLiteral("UPDATE BudgetRules SET %1 WHERE ROWID = %2")
                           .arg(sets.join(QStringLiteral(", ")))
                           .arg(rule);
        }
        // The update runs last, after every check has passed.
        change.Exec(update);
    });
}

void TframBudgetRules::RemoveNewRule(qint64 rule)
{
    // Runs as a user action of its own because it is called from the scope guard in
    // spdNewRuleClick. No undo group is recorded for it.
    platform::RunUserAction([&] {
        m_main.StoreChange([&](TStoreChange& change) {
            change.Exec(QStringLiteral("DELETE FROM BudgetRules WHERE ROWID = %1").arg(rule));
        });
    });
}

void TframBudgetRules::spdNewRuleClick()
{
    qint64 rule = 0;
    const bool created = m_main.StoreChange([&](TStoreChange& change) {
        change.RequireSystem(m_system);
        // A new rule starts by moving from and into the system's "Unbudgeted" item, so the system
        // has to have one.
        const QString unbudgeted = change.QueryValue(
            QStringLiteral("SELECT ROWID FROM BudgetCategories WHERE ((SystemID = %1) AND (Name = \"Unbudgeted\"))")
                .arg(m_system));
        if (unbudgeted.isEmpty())
            throw EChangeRefused(QStringLiteral("This budget system has no \"Unbudgeted\" budget item."));
        // One above every rule of the system, so that priorities stay distinct and the new rule runs last.
        const qint32 highest = TextToInt(change.QueryValue(
            QStringLiteral("SELECT coalesce(max(Priority), 0) FROM BudgetRules WHERE SystemID = %1").arg(m_system)));
        // %2 is used twice, so From and Into both name the Unbudgeted item.
        change.Exec(QStringLiteral("INSERT INTO BudgetRules (SystemID, FromBudgetCat, IntoBudgetCat, Priority) "
                                   "VALUES (%1, %2, %2, %3)")
                        .arg(QString::number(m_system), unbudgeted, QString::number(qint64(highest) + 1)));
        rule = change.LastInsertRowID();
    });
    // The insert was refused, so the list is reread to show the file as it is now.
    if (!created) {
        RefreshList();
        return;
    }
    // The rule exists while the editor is open; unless it is stored from the editor, it goes again.
    bool kept = false;
    bool refused = false;
    {
        // The guard runs when the block ends, whether the editor was cancelled, the store was
        // refused or an exception left the block.
        const auto removeUnlessKept = qScopeGuard([&] {
            if (!kept)
                RemoveNewRule(rule);
        });
        TfrmEditBudgetRule editor(m_main, m_system, this);
        editor.LoadRule(rule);
        if (platform::ExecModal(editor) == QDialog::Accepted) {
            // refused tells a refused store apart from a cancel. A cancel needs no refresh because
            // the list never showed the rule.
            kept = StoreRule(rule, editor.Settings(), nullptr);
            refused = !kept;
        }
    }
    // The guard has already removed the rule by this point, so the refresh no longer shows it.
    if (refused)
        RefreshList();
    if (!kept)
        return;
    // Creating the rule is undone by deleting it.
    m_main.RecordUndoGroup(
        {{QStringLiteral("DELETE FROM BudgetRules WHERE ROWID = %1").arg(rule), QStringLiteral("BudgetRules")}});
    RefreshList();
}

void TframBudgetRules::RulesListDblClick()
{
    const qint64 rule = SelectedRule();
    if (rule == 0)
        return;
    // A rule that went since the list was read (an Undo elsewhere) is not opened as an empty form.
    if (m_main.StoreQueryValue(
            QStringLiteral("SELECT count(*) FROM BudgetRules WHERE ((ROWID = %1) AND (SystemID = %2))")
                .arg(rule)
                .arg(m_system)) != QLatin1String("1")) {
        platform::ShowMessage(platform::MsgIcon::Warning, QStringLiteral("This budget rule no longer exists."));
        RefreshList();
        return;
    }
    TfrmEditBudgetRule editor(m_main, m_system, this);
    editor.LoadRule(rule);
    if (platform::ExecModal(editor) != QDialog::Accepted)
        return;
    QString restore;
    // Passing restore asks StoreRule for the statement that puts back the stored values.
    if (!StoreRule(rule, editor.Settings(), &restore)) {
        RefreshList();
        return;
    }
    m_main.RecordUndoGroup({{restore, QStringLiteral("Accounts")}});
    RefreshList();
}

void TframBudgetRules::spdDelRuleClick()
{
    const qint64 rule = SelectedRule();
    if (rule == 0)
        return;
    QString restore;
    const bool deleted = m_main.StoreChange([&](TStoreChange& change) {
        RequireRule(change, m_system, rule);
        // The first restore statement is taken; it is empty when the select found no row.
        restore = rule_rows::RestoreStatements(change, QStringLiteral("ROWID = %1").arg(rule)).value(0);
        change.Exec(QStringLiteral("DELETE FROM BudgetRules WHERE ROWID = %1").arg(rule));
    });
    if (!deleted) {
        RefreshList();
        return;
    }
    // Undo brings the rule back under a new ROWID: no older record may still name the old one.
    m_main.ResetUndoJournal();
    m_main.RecordUndoGroup({{restore, QStringLiteral("Accounts")}});
    RefreshList();
}

void TframBudgetRules::spdRuleUpClick()
{
    MoveRule(true);
}

void TframBudgetRules::spdRuleDownClick()
{
    MoveRule(false);
}

void TframBudgetRules::MoveRule(bool up)
{
    // With fewer than two listed rules there is nothing to swap with.
    if (Rules().size() < 2)
        return;
    const qint64 rule = SelectedRule();
    if (rule == 0)
        return;
    std::vector<TUndoRecord> undo;
    const bool stored = m_main.StoreChange([&](TStoreChange& change) {
        RequireRule(change, m_system, rule);
        // The priority goes through TextToInt so that p is a plain number in the statements below.
        const QString p = QString::number(TextToInt(
            change.QueryValue(QStringLiteral("SELECT Priority FROM BudgetRules WHERE ROWID = %1").arg(rule))));
        // The ordering puts the closest priority on that side first: the next lower one for up,
        // the next higher one for down.
        const QString neighbour = change.QueryValue(
            up ? QStringLiteral("SELECT ROWID FROM BudgetRules WHERE ((Priority < %1) AND (SystemID = %2)) ORDER BY "
                                "Priority DESC")
                     .arg(p, QString::number(m_system))
               : QStringLiteral("SELECT ROWID FROM BudgetRules WHERE ((Priority > %1) AND (SystemID = %2)) ORDER BY "
                                "Priority ASC")
                     .arg(p, QString::number(m_system)));
        if (neighbour.isEmpty())
            return; // the last rule stays last
        const QString q = QString::number(TextToInt(
            change.QueryValue(QStringLiteral("SELECT Priority FROM BudgetRules WHERE ROWID = %1").arg(neighbour))));
        // Moving the first listed rule up finds the base rule, whose priority is 0, and it is
        // never swapped.
        if (q == QLatin1String("0"))
            return; // the base rule always runs first
        // For example, p = 3 and q = 2 give the rule priority 2 and its neighbour priority 3, so
        // the two swap places.
        change.Exec(QStringLiteral("UPDATE BudgetRules SET Priority = %1 WHERE ROWID = %2").arg(q).arg(rule));
        change.Exec(QStringLiteral("UPDATE BudgetRules SET Priority = %1 WHERE ROWID = %2").arg(p, neighbour));
        // The undo sets both priorities back to the values read before the swap.
        undo = {{QStringLiteral("UPDATE BudgetRules SET Priority = %1 WHERE ROWID = %2").arg(p).arg(rule),
                 QStringLiteral("Accounts")},
                {QStringLiteral("UPDATE BudgetRules SET Priority = %1 WHERE ROWID = %2").arg(q, neighbour),
                 QStringLiteral("Accounts")}};
    });
    if (!stored) {
        RefreshList();
        return;
    }
    // An empty undo means nothing was written, because there was no neighbour or the neighbour was
    // the base rule, so the list stays as it is.
    if (undo.empty())
        return;
    m_main.RecordUndoGroup(undo);
    RefreshList();
    // The refresh reset the model and cleared the selection, so the moved rule is found by its
    // ROWID and selected again.
    for (size_t i = 0; i < Rules().size(); ++i)
        if (Rules()[i].rowId == rule)
            SelectIndex(int(i));
}
