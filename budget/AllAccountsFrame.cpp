/*
 * Shows one budget system's live accounts in a summary grid with a date range and a money total.
 * The constructor builds the toolbar, total panel, date panel and grid, then connects each button
 * and date edit to its handler through UserAction. ShowSystem binds the frame to a system and
 * fills both the grid and the total from the SQL that Queries builds. A date change refills only
 * the grid, because the total ignores dates. New, rename and delete are handed to the account
 * tree, and printing passes the grid, dates and total to PrintSummary.
 */
#include "budget/AllAccountsFrame.h"

#include "budget/SummaryGrid.h"
#include "ledger/NewBudgetItem.h"
#include "platform/HelpKey.h"
#include "platform/Messages.h"
#include "platform/ModalForm.h"
#include "reports/SummaryStatements.h"
#include "store/Encodings.h"
#include "ui/MainWindowInterface.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TframAllAccounts::TframAllAccounts(IMainWindow& main, budget::IAccountTree& tree, QWidget* parent)
    : TScreenFrame(ScreenKind::AllAccounts, parent), m_main(main), m_tree(tree)
{
    setObjectName(QStringLiteral("framAllAccounts"));

    using budget::ToolButton;
    spdNewAccount = ToolButton(this, "spdNewAccount", QStringLiteral("New"), QStringLiteral("Create a new account."),
                               QStyle::SP_FileIcon);
    spdEdit = ToolButton(this, "spdEdit", QStringLiteral("Edit"), QString(), QStyle::SP_FileDialogDetailedView);
    spdDelAccount = ToolButton(this, "spdDelAccount", QStringLiteral("Delete"),
                               QStringLiteral("Delete the current account."), QStyle::SP_TrashIcon);
    spdPrint = ToolButton(this, "spdPrint", QStringLiteral("Print"), QStringLiteral("Print the current view."),
                          QStyle::SP_DialogSaveButton);
    spdPreview = budget::PreviewButton(this);
    QFrame* toolbar = budget::Toolbar(this, {spdNewAccount, spdEdit, spdDelAccount, nullptr, spdPrint, spdPreview});
    QFrame* totalPanel = budget::TotalPanel(this, lblTotalCaption, lblTotal);

    pnlDates = new budget::TDateRangePanel(this);
    // The panel's date edits are aliased here so that their dateChanged signals can be connected
    // below and tests can reach them by name.
    dtmDateFrom = pnlDates->dtmDateFrom;
    dtmDateTo = pnlDates->dtmDateTo;

    Grid = new budget::TSummaryGrid(main, budget::PeriodColumns(), kCurrentBalance, this);
    // The grid's two release keys run the same handlers as the Delete and New buttons, the delete
    // callback first and the new one second.
    Grid->SetReleaseKeys([this] { spdDelAccountClick(); }, [this] { spdNewAccountClick(); });
    budget::LayOutSummaryScreen(this, {toolbar, totalPanel, pnlDates, Grid});

    connect(spdNewAccount, &QToolButton::clicked, this, platform::UserAction([this] { spdNewAccountClick(); }));
    connect(spdEdit, &QToolButton::clicked, this, platform::UserAction([this] { spdEditClick(); }));
    connect(spdDelAccount, &QToolButton::clicked, this, platform::UserAction([this] { spdDelAccountClick(); }));
    connect(spdPrint, &QToolButton::clicked, this, platform::UserAction([this] { spdPrintClick(); }));
    connect(spdPreview, &QToolButton::clicked, this, platform::UserAction([this] { spdPreviewClick(); }));
    connect(dtmDateFrom, &QDateEdit::dateChanged, this, platform::UserAction([this] { dtmDateFromChange(); }));
    connect(dtmDateTo, &QDateEdit::dateChanged, this, platform::UserAction([this] { dtmDateToChange(); }));
    new platform::THelpKey(this, [this] { m_main.ShowHelpTopic(QStringLiteral("AccountsScreen.htm")); });
}

// Every statement is text with the system number spliced in, so system 7 yields "SystemID = 7".
// The list orders by Name and then ROWID, which puts two accounts of one name in a stable order.
// Only the period sums use fromDay and toDay; the total covers every transaction of the system's
// live accounts.
TframAllAccounts::TQueries TframAllAccounts::Queries(qint64 system, qint32 fromDay, qint32 toDay)
{
    const QString s = QString::number(system);
    TQueries queries;
    queries.list = QStringLiteral("SELECT ROWID, Name FROM Accounts WHERE ((SystemID = %1) AND (Deleted = \"f\")) "
                                  "ORDER BY Name ASC, ROWID ASC")
                       .arg(s);
    queries.sums = budget::PeriodSums(QStringLiteral("Accounts"), QStringLiteral("AccountID"), system, fromDay, toDay);
    queries.total = QStringLiteral("SELECT sum(Transactions.Amount) FROM Transactions, Accounts WHERE "
                                   "((Transactions.AccountID = Accounts.ROWID) AND (Accounts.SystemID = %1) AND "
                                   "(Accounts.Deleted = \"f\"))")
                        .arg(s);
    return queries;
}

void TframAllAccounts::ShowSystem(qint64 system)
{
    ReleasePending = false;
    m_system = system;
    // m_system is already set on the line above, so a refill triggered by a dateChanged signal
    // from resetting the range reads the new system.
    pnlDates->SetDefaultRange();
    Grid->ApplyRememberedWidths();
    RefreshGrid();
    RefreshTotal();
    // Printing is enabled only once a system is bound, since PrintView reads m_system.
    m_main.SetPrintEnabled(true);
}

void TframAllAccounts::RefreshGrid()
{
    // Each refill rebuilds the statements from the panel's current day numbers, so figures always
    // match the dates shown.
    const TQueries queries = Queries(m_system, pnlDates->FromDay(), pnlDates->ToDay());
    // Without an account the grid keeps one empty row under its header.
    Grid->Fill(queries.list, queries.sums, true);
}

void TframAllAccounts::RefreshTotal()
{
    // The total statement ignores the day arguments, so 0 and 0 are passed only to satisfy
    // Queries.
    budget::ShowMoneyTotal(*lblTotal, m_main.StoreQueryValue(Queries(m_system, 0, 0).total));
}

void TframAllAccounts::PrintView(ui::PrintTarget target)
{
    TAllAccountsStatement statement(this);
    budget::PrintSummary(m_main, m_system, statement, QStringLiteral("All Accounts"), *pnlDates, lblTotal, *Grid,
                         target);
}

void TframAllAccounts::spdNewAccountClick()
{
    // The tree selects the new account's node, whose register replaces this screen while the command
    // runs; this screen is freed only once the command has returned here.
    RunWhileBusy(m_main, [this] { m_tree.mitmNewAccountClick(); });
}

void TframAllAccounts::spdEditClick()
{
    // A key of zero or less means no account row is selected, such as the empty row of a system
    // with no accounts, so there is nothing to rename.
    const qint64 account = Grid->SelectedKey();
    if (account <= 0)
        return;
    TfrmNewBudgetItem dialog(this);
    dialog.setWindowTitle(QStringLiteral("Account Name"));
    dialog.lblPrompt->setText(QStringLiteral("Give your Account a new name."));
    dialog.edItemName->setText(Grid->SelectedName());
    dialog.edItemName->selectAll();
    if (platform::ExecModal(dialog) != QDialog::Accepted)
        return;
    // The tree stores the name, renames the node and records the undo group, or refuses a name the
    // system's accounts already hold; either way the grid shows the file as it now is.
    m_tree.RenameAccountByID(account, dialog.Name());
    // The grid is refilled even when the tree refuses the name, because the stored names are what
    // it lists.
    RefreshGrid();
}

void TframAllAccounts::spdDelAccountClick()
{
    // The key is read before the question is shown, so the account deleted is the one named in the
    // question.
    const qint64 account = Grid->SelectedKey();
    if (account <= 0)
        return;
    // Closing the question keeps the account: only Yes deletes.
    if (platform::ShowMessage(
            platform::MsgIcon::Warning,
            QStringLiteral("Are you sure you want to permanently delete \"%1\"?").arg(Grid->SelectedName()),
            platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    // The tree refreshes this screen after the deletion; a refusal that finds the system gone may
    // replace it, so it stays alive until the command has returned.
    RunWhileBusy(m_main, [this, account] { m_tree.DeleteAccountByID(account); });
}

void TframAllAccounts::spdPrintClick()
{
    // Both print handlers share PrintView and differ only in their target.
    PrintView(ui::PrintTarget::Printer);
}

void TframAllAccounts::spdPreviewClick()
{
    PrintView(ui::PrintTarget::Preview);
}

void TframAllAccounts::dtmDateFromChange()
{
    // Only the grid depends on the range; the total stays as it is.
    RefreshGrid();
}

void TframAllAccounts::dtmDateToChange()
{
    RefreshGrid();
}
