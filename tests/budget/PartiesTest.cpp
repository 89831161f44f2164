/*
 * Tests the parties screen of the main window end to end against a data file written fresh for
 * each test. SetUp writes the file from Rows(), opens the main window and shows Home's Parties
 * node. Each test then drives the screen's buttons, keys and party dialog. Dialogs are answered
 * through ScriptedDialogs and message boxes through the fixture's ScriptedMessages, and their
 * expectations are queued before the click that raises them, in the order they appear. Results are
 * read from the grid's text, from SQL queries on the store, from the raw bytes of the data file
 * (equal bytes prove nothing was written) and from whether the Undo action is enabled.
 */
#include "budget/PartiesFrame.h"

#include "budget/NewParty.h"
#include "budget/SummaryGrid.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDefaults.h"
#include "store/Encodings.h"
#include "systems/Architect.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/PdfFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using platform::MsgAnswer;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedMessages;

// Today is 10 December 2026 (ShellFixture): the screen opens on 10 November to 10 December.
const QDate kFrom(2026, 11, 10);
const QDate kTo(2026, 12, 10);

// Turns a date into the day number the Transactions table keeps in Date, as text for splicing into
// the SQL of Rows; the literal 40000 there is such a day number written directly.
QString Day(const QDate& date)
{
    return QString::number(DateToDayNumber(date));
}

// These are the exact texts of the screen's two questions, CR-LF break included, as
// messages.Expect receives them.
const QString kMerge = QStringLiteral("Are you sure you want to merge these parties?\r\nYou will not be able to undo "
                                      "this operation.");
const QString kDelete = QStringLiteral("Are you sure you want to delete this party?");

// Home (system 1) lists Employer, Grocer and Landlord; Gone is deleted and "Transfer" hidden. Grocer has a
// debit on each end of the range, a refund, one debit the day before the range and one in the deleted
// account Old; Landlord was paid only before the range. Grocer has two rules: one for every deposit, with
// NULL in PercentOf and AccountID, and one for Checking's deposits alone. Work (system 2) has a Grocer of
// its own. Empty (system 3) has no party but its hidden one.
QString Rows()
{
    // Amounts are in hundredths. Grocer's period debits are -1200 on kFrom, -300 on kTo and -700
    // in Old, giving -22.00, and its credit is the 100 refund, giving 1.00; the -500 on the day
    // before the range takes the current balance to -26.00. %4 is five days before kTo, inside the
    // range. The two 10000 transfers on kTo name party 1, a hidden Transfer, so they show in no
    // listed row.
    return QStringLiteral(
               "INSERT INTO BudgetSystems (Name) VALUES ('Home'), ('Work'), ('Empty');"
               "INSERT INTO Accounts (SystemID, Name) VALUES (1, 'Checking'), (1, 'Savings');"
               "INSERT INTO Accounts (SystemID, Name, Deleted) VALUES (1, 'Old', 't');"
               "INSERT INTO Accounts (SystemID, Name) VALUES (2, 'Till');"
               "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (1, 'Transfer', 't');" // 1
               "INSERT INTO Parties (SystemID, Name) VALUES (1, 'Grocer'), (1, 'Employer'), (1, 'Landlord');"
               "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (1, 'Gone', 't');"     // 5
               "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (2, 'Transfer', 't');" // 6
               "INSERT INTO Parties (SystemID, Name) VALUES (2, 'Grocer');"                 // 7
               "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (3, 'Transfer', 't');" // 8
               "INSERT INTO Transactions (AccountID, Date, Amount, SecondPartyID) VALUES "
               "(1, %1, -1200, 2), (1, %2, -300, 2), (2, %2, 100, 2), (1, %3, -500, 2), (3, %2, -700, 2),"
               "(1, %4, 50000, 3), (1, 40000, 50000, 3),"
               "(1, %3, -80000, 4),"
               "(2, 40000, 400, 5),"
               "(1, %2, -10000, 1), (2, %2, 10000, 1),"
               "(4, %2, -999, 7);"
               "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Unbudgeted'), (1, 'Food');"
               "INSERT INTO BudgetRules (SystemID, IsPercent, PercentOf, Value, FromBudgetCat, IntoBudgetCat, "
               "AllAccounts, AccountID, Priority, AllDeposits, PartyID) VALUES "
               "(1, 't', 'Net Deposit', 10000, 0, 1, 't', NULL, 0, 't', NULL),"
               "(1, 'f', NULL, 2500, 1, 2, 't', NULL, 1, 't', 2),"
               "(1, 't', 'Gross Deposit', 1000, 1, 2, 'f', 1, 2, 'f', 2),"
               "(1, 't', 'Net Deposit', 500, 1, 2, 't', NULL, 3, 'f', 3)")
        .arg(Day(kFrom), Day(kTo), Day(kFrom.addDays(-1)), Day(kTo.addDays(-5)));
}

// Every test starts on Home's Parties screen over a data file just written from Rows, with the
// main window owned by main.
class PartiesTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The file is written before the main window is built, so the window opens on these rows.
        testing_support::CreateDataFile(dir.File(QStringLiteral("Cofferly.db")), Rows());
        ASSERT_TRUE(WriteMissingDefaults());
        main = std::make_unique<TfrmMain>();
        main->FormShow();
        platform::SetModalInterceptor({});
        ShowParties(QStringLiteral("Home"));
    }
    void TearDown() override
    {
        // The window is destroyed first, then any events it left queued are delivered, so they do
        // not run during the next test.
        main.reset();
        QCoreApplication::sendPostedEvents();
    }

    // The Parties node of the system of that name.
    void ShowParties(const QString& system)
    {
        // The second child of the matching top-level item is the system's Parties node; selecting
        // it switches the main window's screen, and the assertion stops the test if the current
        // screen is not a TframParties.
        QTreeWidget* tree = main->Architect()->TreeView();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == system)
                tree->setCurrentItem(tree->topLevelItem(i)->child(1));
        ASSERT_NE(Screen(), nullptr);
    }
    void InstallHelpTopics()
    {
        // Writes empty HTML pages for the two topics F1 is expected to open, under help in the
        // test folder.
        QDir(dir.Path()).mkpath(QStringLiteral("help"));
        for (const char* topic : {"PartiesScreen.htm", "Party.htm"})
            testing_support::WriteAll(dir.File(QStringLiteral("help/") + QLatin1String(topic)), "<html></html>");
    }
    // Null while the current screen is of another kind.
    TframParties* Screen() { return dynamic_cast<TframParties*>(main->CurrentScreen()); }
    QString Value(const QString& sql) { return main->StoreQueryValue(sql); }
    QByteArray DataFile() { return testing_support::ReadAll(dir.File(QStringLiteral("Cofferly.db"))); }
    bool UndoEnabled() { return main->Action(QStringLiteral("mitmUndo"))->isEnabled(); }
    void Undo() { main->Action(QStringLiteral("mitmUndo"))->trigger(); }
    // Every rule as the engine writes its values, NULLs as NULL, by ROWID.
    QString Rules()
    {
        // quote() writes NULL as NULL and text in single quotes, so the string tells a NULL
        // PercentOf or AccountID apart from empty text or zero. Comparing two calls therefore
        // checks every column of every rule, in Priority order.
        return Value(QStringLiteral("SELECT group_concat(r, ' | ') FROM (SELECT quote(SystemID) || ',' || "
                                    "quote(IsPercent) || ',' || quote(PercentOf) || ',' || quote(Value) || ',' || "
                                    "quote(FromBudgetCat) || ',' || quote(IntoBudgetCat) || ',' || quote(AllAccounts) "
                                    "|| ',' || quote(AccountID) || ',' || quote(Priority) || ',' || "
                                    "quote(AllDeposits) || ',' || quote(PartyID) AS r FROM BudgetRules ORDER BY "
                                    "Priority)"));
    }

    // Returns the first five cells of the first row with that name, or an empty list, which the
    // tests take to mean the party is not listed.
    QStringList Row(const QString& name)
    {
        const budget::TSummaryGrid* grid = Screen()->Grid;
        for (int row = 0; row < grid->DataRowCount(); ++row) {
            if (grid->Text(row, 0) != name)
                continue;
            QStringList texts;
            for (int column = 0; column < 5; ++column)
                texts << grid->Text(row, column);
            return texts;
        }
        return {};
    }
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < Screen()->Grid->DataRowCount(); ++row)
            names << Screen()->Grid->Text(row, 0);
        return names;
    }
    // Each matching row is selected in turn; the assertion fails the test when no row carries the
    // name.
    void Select(const QString& name)
    {
        budget::TSummaryGrid* grid = Screen()->Grid;
        for (int row = 0; row < grid->DataRowCount(); ++row)
            if (grid->Text(row, 0) == name)
                grid->selectRow(row);
        ASSERT_EQ(grid->SelectedName(), name);
    }
    // The party dialog, answered with a text; setText, like a paste the field's filter never saw typed.
    static void Named(ScriptedDialogs& dialogs, const QString& name)
    {
        dialogs.Expect<TfrmNewParty>([name](TfrmNewParty& dialog) {
            dialog.edName->setText(name);
            return int(QDialog::Accepted);
        });
    }
    // findText gives -1 for a name missing from a list, and setCurrentIndex(-1) leaves that box
    // with nothing chosen.
    static void Merge(ScriptedDialogs& dialogs, const QString& from, const QString& into)
    {
        dialogs.Expect<TfrmNewParty>([=](TfrmNewParty& dialog) {
            dialog.cmboFrom->setCurrentIndex(dialog.cmboFrom->findText(from));
            dialog.cmboInto->setCurrentIndex(dialog.cmboInto->findText(into));
            return int(QDialog::Accepted);
        });
    }

    // Held for the whole test, so message expectations queued outside a ScriptedDialogs scope are
    // still there for the commands that follow.
    ScriptedMessages messages;
    std::unique_ptr<TfrmMain> main;
};

// Deleted parties (Gone and the Transfers) and Work's Grocer are left out, and the names come
// sorted.
TEST_F(PartiesTest, ListsTheLiveNamedPartiesOfItsSystemWithTheirFigures)
{
    TframParties* screen = Screen();
    EXPECT_EQ(screen->System(), 1);
    EXPECT_EQ(screen->dtmDateFrom->date(), kFrom);
    EXPECT_EQ(screen->dtmDateTo->date(), kTo);
    QStringList headers;
    for (int column = 0; column < 5; ++column)
        headers << screen->Grid->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Period Debits", "Period Credits", "Period Balance", "Current Balance"}));
    EXPECT_EQ(Names(), QStringList({"Employer", "Grocer", "Landlord"}));
    // Both ends of the range count, and so does the deleted account's debit; the day before only in the
    // current balance.
    EXPECT_EQ(Row("Grocer"), QStringList({"Grocer", "-22.00", "1.00", "-21.00", "-26.00"}));
    // Employer's 50000 five days before kTo is its only period credit; the 50000 on day 40000
    // joins it in the current balance, giving 1000.00. Landlord's -80000 is on the day before the
    // range, so only its current balance moves.
    EXPECT_EQ(Row("Employer"), QStringList({"Employer", "0.00", "500.00", "500.00", "1000.00"}));
    EXPECT_EQ(Row("Landlord"), QStringList({"Landlord", "0.00", "0.00", "0.00", "-800.00"}));
    // Current Balance, column 4, is drawn in bold.
    EXPECT_TRUE(screen->Grid->model()->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(screen->spdPrint->isEnabled());
    EXPECT_TRUE(main->Action(QStringLiteral("mitmPrint"))->isEnabled());
    const std::pair<QToolButton*, const char*> hints[] = {
        {screen->spdNewParty, "Add a new party. (ins)"},
        {screen->spdEditParty, "Edit the currently selected party. (enter)"},
        {screen->spdMerge, "Merge two parties"},
        {screen->spdDeleteParty, "Delete the currently selected party. (del)"},
        {screen->spdPrint, "Print the current view."},
    };
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));

    // A range that holds nothing of Grocer's.
    screen->dtmDateFrom->setDate(QDate(2020, 1, 1));
    // Setting the dates refills the grid: the period columns fall to zero while the current
    // balance, which does not depend on the range, stays at -26.00.
    screen->dtmDateTo->setDate(QDate(2020, 1, 31));
    EXPECT_EQ(Row("Grocer"), QStringList({"Grocer", "0.00", "0.00", "0.00", "-26.00"}));
}

TEST_F(PartiesTest, ThePrintButtonPrintsTheGridWithItsPeriodAndNoTotal)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("parties.pdf"));
    // Printing goes to the PDF file and is counted, so one click must print exactly once.
    testing_support::TPdfPrinting printing(pdf);
    Screen()->spdPrint->click();
    ASSERT_EQ(printing.Calls, 1);

    const QString text = testing_support::PdfText(pdf);
    // The title carries both ends of the range and today's date from the fixture's clock.
    EXPECT_TRUE(text.contains(QLatin1String("Parties 10 Nov 2026 to 10 Dec 2026 as of 10 Dec 2026")));
    EXPECT_FALSE(text.contains(QLatin1String("Total")));
    // The columns and headings of the all-accounts statement.
    const QStringList lines = testing_support::PdfLines(testing_support::PdfWords(pdf), 1);
    // Each heading breaks over two lines, so the first PDF line holds the Period and Current
    // halves and the next the rest; every row of the model must then follow in order.
    EXPECT_TRUE(testing_support::ContainsInOrder(lines, {QStringLiteral("Period Period Period Current"),
                                                         QStringLiteral("Name Debits Credits Balance Balance")}));
    EXPECT_TRUE(testing_support::ContainsInOrder(lines, testing_support::ModelLines(*Screen()->Grid->model())));
}

TEST_F(PartiesTest, ASystemWithoutPartiesShowsOneEmptyRowAndItsCommandsDoNothing)
{
    ShowParties(QStringLiteral("Empty"));
    EXPECT_EQ(Screen()->System(), 3);
    // Empty's only party is its hidden Transfer, so the grid shows a single blank row rather than
    // none.
    EXPECT_EQ(Screen()->Grid->DataRowCount(), 1);
    EXPECT_EQ(Screen()->Grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(Screen()->Grid->Text(0, 0), QString());
    EXPECT_EQ(Screen()->Grid->Text(0, 4), QString());
    const QByteArray before = DataFile();
    {
        ScriptedDialogs none; // no dialog, no message
        // With the blank row selected, edit, delete, Enter and Delete must raise nothing, since no
        // party stands behind it.
        Screen()->Grid->selectRow(0);
        Screen()->spdEditPartyClick();
        Screen()->spdDeletePartyClick();
        QTest::keyClick(Screen()->Grid, Qt::Key_Return);
        QTest::keyClick(Screen()->Grid, Qt::Key_Delete);
    }
    {
        // Merge lists nothing to choose: the question comes, and Yes still changes nothing.
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            EXPECT_EQ(dialog.cmboFrom->count(), 0);
            EXPECT_EQ(dialog.cmboInto->count(), 0);
            return int(QDialog::Accepted);
        });
        messages.Expect(kMerge, MsgAnswer::Yes);
        Screen()->spdMergeClick();
    }
    // Equal bytes show nothing was written, and Undo stays off because nothing was journaled.
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(PartiesTest, NewPartiesAndRevivalsAreUndoneAndALiveNameChangesNothing)
{
    std::vector<PlugInNotice> notices;
    // The plug-in callback records one notice per change to the parties. Two are expected, from
    // Cafe and from the revived Gone, and none from the refused live name.
    main->AddPlugIn([&notices](PlugInNotice notice) { notices.push_back(notice); });
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Party name"));
            EXPECT_EQ(dialog.lblName->text(), QStringLiteral("Enter a name for the party:"));
            EXPECT_TRUE(dialog.edName->text().isEmpty());
            EXPECT_FALSE(dialog.btnOK->isEnabled());
            // A blank or whitespace-only name keeps OK disabled.
            dialog.edName->setText(QStringLiteral("  "));
            EXPECT_FALSE(dialog.btnOK->isEnabled());
            dialog.edName->setText(QStringLiteral("Cafe"));
            EXPECT_TRUE(dialog.btnOK->isEnabled());
            return int(QDialog::Accepted);
        });
        // Queued second, so it answers the second New click.
        Named(dialogs, QStringLiteral("Gone"));
        Screen()->spdNewPartyClick();
        EXPECT_EQ(Row("Cafe"), QStringList({"Cafe", "0.00", "0.00", "0.00", "0.00"}));
        EXPECT_EQ(Screen()->Grid->SelectedName(), QStringLiteral("Cafe"));
        Screen()->spdNewPartyClick();
    }
    // The deleted party comes back with its old transactions.
    EXPECT_EQ(Row("Gone"), QStringList({"Gone", "0.00", "0.00", "0.00", "4.00"}));
    // Gone's 4.00 is the 400 it had on day 40000, outside the range. The count shows the revival
    // reused row 5 instead of inserting another Gone.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Parties WHERE Name = 'Gone'")), QStringLiteral("1"));
    EXPECT_EQ(notices, std::vector<PlugInNotice>(2, PlugInNotice::Parties));

    // A live name: nothing is written and nothing is left to undo that could hide Grocer.
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Grocer"));
        Screen()->spdNewPartyClick();
    }
    EXPECT_EQ(DataFile(), before);

    // Undo works newest first, so this takes back the revival and sets Deleted again on row 5.
    Undo();
    EXPECT_TRUE(Row("Gone").isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM Parties WHERE ROWID = 5")), QStringLiteral("t"));
    // Then the new Cafe is undone: its row stays in the table, marked deleted, and with both
    // groups undone the journal is empty.
    Undo();
    EXPECT_EQ(Names(), QStringList({"Employer", "Grocer", "Landlord"}));
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM Parties WHERE Name = 'Cafe'")), QStringLiteral("t"));
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(PartiesTest, TransferIsAReservedNameForNewAndRenamedParties)
{
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Transfer"));
        Named(dialogs, QStringLiteral("Transfer"));
        // Expect returns the same object, so the two reserved-name messages queue in the order the
        // two commands raise them.
        messages.Expect(QStringLiteral("\"Transfer\" is a reserved name"))
            .Expect(QStringLiteral("\"Transfer\" is a reserved name"));
        Screen()->spdNewPartyClick();
        Select(QStringLiteral("Grocer"));
        Screen()->spdEditPartyClick();
    }
    // Neither the new party nor the rename of Grocer reached the file.
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());
}

// Names that hand-quoted SQL would break on, pasted with what the field keeps out: the double quote, "%"
// and "_" never reach the data file, and an apostrophe or a column's name is stored as written.
TEST_F(PartiesTest, PastedNamesAreStoredWithoutTheCharactersTheFieldRefuses)
{
    // Each pair is the pasted text and the name expected in the grid and the table. The double
    // quote, '%' and '_' are dropped and everything else is kept, so '100% _Fresh_' becomes '100
    // Fresh'.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Joe's \"best\""), QStringLiteral("Joe's best")},
        {QStringLiteral("100% _Fresh_"), QStringLiteral("100 Fresh")},
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {QStringLiteral("Deleted"), QStringLiteral("Deleted")},
    };
    for (const auto& [pasted, stored] : cases) {
        {
            ScriptedDialogs dialogs;
            Named(dialogs, pasted);
            Screen()->spdNewPartyClick();
        }
        EXPECT_EQ(Row(stored).value(0), stored) << pasted.toStdString();
        // The stored name goes through SqlText before it is spliced into the query, and exactly
        // one party row must match it.
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Parties WHERE Name = %1").arg(SqlText(stored))),
                  QStringLiteral("1"));
    }
    // With '!' as the LIKE escape, '%!%%' and '%!_%' match a literal percent sign or underscore,
    // and the first pattern matches a double quote; no party may match any of them.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Parties WHERE Name LIKE '%\"%' OR Name LIKE '%!%%' ESCAPE "
                                   "'!' OR Name LIKE '%!_%' ESCAPE '!'")),
              QStringLiteral("0"));
    // Typed keys never enter the field.
    TfrmNewParty dialog;
    dialog.show();
    // Typed one key at a time, the refused characters are filtered out as they arrive.
    QTest::keyClicks(dialog.edName, QStringLiteral("a\"b%c_d"));
    EXPECT_EQ(dialog.edName->text(), QStringLiteral("abcd"));
}

TEST_F(PartiesTest, RenameChangesTheCellInPlaceAndIsUndone)
{
    Select(QStringLiteral("Employer"));
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            EXPECT_EQ(dialog.edName->text(), QStringLiteral("Employer"));
            dialog.edName->setText(QStringLiteral("Zed's Works"));
            return int(QDialog::Accepted);
        });
        Screen()->spdEditPartyClick();
    }
    // The row keeps its place until the next refill.
    EXPECT_EQ(Names(), QStringList({"Zed's Works", "Grocer", "Landlord"}));
    // Row 3 is Employer, and the new name is stored as typed, apostrophe included.
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Parties WHERE ROWID = 3")), QStringLiteral("Zed's Works"));
    Undo();
    // Undo restores both the stored name and the grid's cell.
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Parties WHERE ROWID = 3")), QStringLiteral("Employer"));
    EXPECT_EQ(Names(), QStringList({"Employer", "Grocer", "Landlord"}));
}

// One refused rename: name labels the test case and to is the text entered in the dialog.
struct RenameRefusal
{
    const char* name;
    QString to;
    QString message; // empty: refused without one
};

class PartiesRenameTest : public PartiesTest, public ::testing::WithParamInterface<RenameRefusal>
{
};

// Two parties of one name could not be told apart; the unchanged name and a blank one change nothing.
TEST_P(PartiesRenameTest, RefusedNamesChangeNothing)
{
    Select(QStringLiteral("Grocer"));
    // Taken after the selection, so the comparison covers only what the rename could write.
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Named(dialogs, GetParam().to);
        if (!GetParam().message.isEmpty())
            messages.Expect(GetParam().message);
        Screen()->spdEditPartyClick();
    }
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(Names(), QStringList({"Employer", "Grocer", "Landlord"}));
}

// A deleted party's name is refused like a live one's, with the same message, whose '\r' is part
// of the text. The unchanged name and a blank one are turned away without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartiesRenameTest,
    ::testing::Values(
        RenameRefusal{"ALiveParty", QStringLiteral("Employer"),
                      QStringLiteral("A party named \"Employer\" already exists.\rPlease choose another name.")},
        RenameRefusal{"ADeletedParty", QStringLiteral("Gone"),
                      QStringLiteral("A party named \"Gone\" already exists.\rPlease choose another name.")},
        RenameRefusal{"Unchanged", QStringLiteral("Grocer"), QString()},
        RenameRefusal{"Blank", QStringLiteral("   "), QString()}),
    [](const ::testing::TestParamInfo<RenameRefusal>& info) { return std::string(info.param.name); });

// Names need only be unique within a system: Work's Grocer, row 7, may take Landlord, a name Home
// uses.
TEST_F(PartiesTest, RenamingToAnotherSystemsPartyNameIsAllowed)
{
    ShowParties(QStringLiteral("Work"));
    Select(QStringLiteral("Grocer"));
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Landlord")); // Home's
        Screen()->spdEditPartyClick();
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Parties WHERE ROWID = 7")), QStringLiteral("Landlord"));
}

// answer is given to the delete question, and deletes says whether the party should be gone
// afterwards.
struct DeleteAnswer
{
    const char* name;
    MsgAnswer answer;
    bool deletes;
};

class PartiesDeleteTest : public PartiesTest, public ::testing::WithParamInterface<DeleteAnswer>
{
};

// Grocer's two rules go with it, the one for every deposit too; Undo brings back the party and both rules
// value for value, NULLs as NULL; its transactions keep naming it throughout.
TEST_P(PartiesDeleteTest, DeletionTakesTheRulesAlongAndUndoBringsThemBackExactly)
{
    // An older group, which the deletion empties from the journal.
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Cafe"));
        Screen()->spdNewPartyClick();
    }
    // Read after Cafe is added, so the comparison after Undo concerns only the deletion.
    const QString rules = Rules();
    Select(QStringLiteral("Grocer"));
    messages.Expect(kDelete, GetParam().answer);
    Screen()->spdDeletePartyClick();
    // No and a closed box both leave the rules and the row as they were.
    if (!GetParam().deletes) {
        EXPECT_EQ(Rules(), rules);
        EXPECT_FALSE(Row("Grocer").isEmpty());
        return;
    }
    EXPECT_TRUE(Row("Grocer").isEmpty());
    // Of the four rules, Grocer's priorities 1 and 2 go. The rule with NULL PartyID and Employer's
    // rule remain, leaving two.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetRules WHERE PartyID = 2")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetRules")), QStringLiteral("2"));
    // All five of Grocer's transactions, the one in the deleted account Old included, still carry
    // SecondPartyID 2.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE SecondPartyID = 2")), QStringLiteral("5"));

    Undo();
    // Undo restores both rules column for column, and the grid's figures come back unchanged too.
    EXPECT_EQ(Rules(), rules);
    EXPECT_EQ(Row("Grocer"), QStringList({"Grocer", "-22.00", "1.00", "-21.00", "-26.00"}));
    EXPECT_FALSE(UndoEnabled()) << "the journal was emptied before the deletion";
    // The Cafe added before the deletion is still listed: emptying the journal removed its entry
    // without undoing it.
    EXPECT_FALSE(Row("Cafe").isEmpty());
}

// Cancel stands for closing the question box without choosing.
INSTANTIATE_TEST_SUITE_P(Answers, PartiesDeleteTest,
                         ::testing::Values(DeleteAnswer{"Yes", MsgAnswer::Yes, true},
                                           DeleteAnswer{"No", MsgAnswer::No, false},
                                           DeleteAnswer{"Closed", MsgAnswer::Cancel, false}),
                         [](const ::testing::TestParamInfo<DeleteAnswer>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PartiesTest, MergeMovesTransactionsAndRulesAndEmptiesTheJournal)
{
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Cafe"));
        Screen()->spdNewPartyClick();
    }
    // Adding Cafe gives the journal an entry for the merge to clear.
    ASSERT_TRUE(UndoEnabled());
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            // Merge reuses the party dialog, with the name field hidden and the two lists shown.
            EXPECT_TRUE(dialog.edName->isHidden());
            EXPECT_TRUE(dialog.lblName->isHidden());
            EXPECT_FALSE(dialog.cmboFrom->isHidden());
            EXPECT_EQ(dialog.lblFrom->text(), QStringLiteral("Select a party to merge (will be deleted):"));
            EXPECT_EQ(dialog.lblInto->text(), QStringLiteral("Select a party to merge into:"));
            QStringList from, into;
            for (int i = 0; i < dialog.cmboFrom->count(); ++i)
                from << dialog.cmboFrom->itemText(i);
            for (int i = 0; i < dialog.cmboInto->count(); ++i)
                into << dialog.cmboInto->itemText(i);
            // Both lists hold every live party of Home, Cafe included, sorted, and both start on
            // the first.
            EXPECT_EQ(from, QStringList({"Cafe", "Employer", "Grocer", "Landlord"}));
            EXPECT_EQ(into, from);
            EXPECT_EQ(dialog.cmboFrom->currentText(), QStringLiteral("Cafe"));
            EXPECT_EQ(dialog.cmboInto->currentText(), QStringLiteral("Cafe"));
            // OK is enabled even with one party in both lists; a merge into itself is still asked
            // about and then writes nothing, as PartiesMergeRefusalTest shows.
            EXPECT_TRUE(dialog.btnOK->isEnabled());
            dialog.cmboFrom->setCurrentIndex(dialog.cmboFrom->findText(QStringLiteral("Grocer")));
            dialog.cmboInto->setCurrentIndex(dialog.cmboInto->findText(QStringLiteral("Landlord")));
            return int(QDialog::Accepted);
        });
        messages.Expect(kMerge, MsgAnswer::Yes);
        Screen()->spdMergeClick();
    }
    EXPECT_EQ(Names(), QStringList({"Cafe", "Employer", "Landlord"}));
    // Landlord now carries Grocer's period figures, and its current balance adds Grocer's -26.00
    // to its own -800.00, giving -826.00.
    EXPECT_EQ(Row("Landlord"), QStringList({"Landlord", "-22.00", "1.00", "-21.00", "-826.00"}));
    // Grocer is marked deleted rather than removed, and no transaction names it any more.
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM Parties WHERE ROWID = 2")), QStringLiteral("t"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE SecondPartyID = 2")), QStringLiteral("0"));
    // Grocer's rules at priorities 1 and 2 now name Landlord, row 4.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(PartyID) FROM BudgetRules WHERE Priority IN (1, 2)")),
              QStringLiteral("4,4"));
    // A merge cannot be undone, and it clears the earlier Cafe entry as well.
    EXPECT_FALSE(UndoEnabled());
    // Work's Grocer is another party.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE SecondPartyID = 7")), QStringLiteral("1"));
}

// from and into are chosen in the dialog by their text, and answer is given to the merge question.
struct MergeRefusal
{
    const char* name;
    QString from, into;
    MsgAnswer answer;
};

class PartiesMergeRefusalTest : public PartiesTest, public ::testing::WithParamInterface<MergeRefusal>
{
};

TEST_P(PartiesMergeRefusalTest, ChangesNothingAndKeepsTheJournal)
{
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Cafe"));
        Screen()->spdNewPartyClick();
    }
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Merge(dialogs, GetParam().from, GetParam().into);
        messages.Expect(kMerge, GetParam().answer);
        Screen()->spdMergeClick();
    }
    EXPECT_EQ(DataFile(), before);
    // A refused merge leaves the journal as it was, so the Cafe entry can still be undone.
    EXPECT_TRUE(UndoEnabled());
}

// A merge of Grocer into itself is refused even after Yes; No and a closed box refuse a real
// merge.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartiesMergeRefusalTest,
    ::testing::Values(MergeRefusal{"IntoItself", QStringLiteral("Grocer"), QStringLiteral("Grocer"), MsgAnswer::Yes},
                      MergeRefusal{"No", QStringLiteral("Grocer"), QStringLiteral("Landlord"), MsgAnswer::No},
                      MergeRefusal{"Closed", QStringLiteral("Grocer"), QStringLiteral("Landlord"), MsgAnswer::Cancel}),
    [](const ::testing::TestParamInfo<MergeRefusal>& info) { return std::string(info.param.name); });

// A screen filled before another change took its rows away: each command checks the file, says why it
// refuses, writes nothing, and shows the file as it now is.
TEST_F(PartiesTest, CommandsOnAPartyThatIsGoneRefuseWithoutWriting)
{
    // Writes straight to the store without going through the screen, then returns the file as it
    // stands, for the byte comparison after the command.
    const auto behindTheScreensBack = [this](const QString& sql) {
        main->StoreExec(sql);
        return DataFile();
    };
    // Landlord is selected while it is still listed, so the deletion below leaves the screen's row
    // stale.
    Select(QStringLiteral("Landlord"));
    QByteArray before = behindTheScreensBack(QStringLiteral("UPDATE Parties SET Deleted = 't' WHERE ROWID = 4"));
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Owner"));
        messages.Expect(QStringLiteral("This party no longer exists."));
        Screen()->spdEditPartyClick();
    }
    // The refused rename writes nothing, and the grid is refilled so Landlord is no longer listed.
    EXPECT_EQ(DataFile(), before);
    EXPECT_TRUE(Row("Landlord").isEmpty());

    Select(QStringLiteral("Grocer"));
    before = behindTheScreensBack(QStringLiteral("UPDATE Parties SET Deleted = 't' WHERE ROWID = 2"));
    // Deletion asks its question first and checks the file only after Yes, so both messages are
    // queued.
    messages.Expect(kDelete, MsgAnswer::Yes).Expect(QStringLiteral("This party no longer exists."));
    Screen()->spdDeletePartyClick();
    EXPECT_EQ(DataFile(), before);

    // Taken away while the merge dialog stood.
    main->StoreExec(QStringLiteral("UPDATE Parties SET Deleted = 'f' WHERE ROWID IN (2, 4)"));
    // Reviving both rows and refilling puts Grocer and Landlord back on the screen before the
    // merge.
    Screen()->RefreshGrid();
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmNewParty>([&](TfrmNewParty& dialog) {
            dialog.cmboFrom->setCurrentIndex(dialog.cmboFrom->findText(QStringLiteral("Grocer")));
            dialog.cmboInto->setCurrentIndex(dialog.cmboInto->findText(QStringLiteral("Landlord")));
            // Landlord is deleted inside the dialog callback, after both lists were filled, so the
            // target is gone only by the time the merge runs.
            before = behindTheScreensBack(QStringLiteral("UPDATE Parties SET Deleted = 't' WHERE ROWID = 4"));
            return int(QDialog::Accepted);
        });
        messages.Expect(kMerge, MsgAnswer::Yes).Expect(QStringLiteral("This party no longer exists."));
        Screen()->spdMergeClick();
    }
    EXPECT_EQ(DataFile(), before);
    // Grocer's five transactions stayed with it, so no part of the merge ran.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE SecondPartyID = 2")), QStringLiteral("5"));
}

TEST_F(PartiesTest, KeysOfTheGridStartTheirCommands)
{
    // Gives the F1 presses at the end real pages to open.
    InstallHelpTopics();
    budget::TSummaryGrid* grid = Screen()->Grid;
    grid->setFocus();
    Select(QStringLiteral("Landlord"));
    {
        ScriptedDialogs dialogs;
        // Both dialogs are rejected, so neither key writes anything.
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            EXPECT_EQ(dialog.edName->text(), QStringLiteral("Landlord")) << "Enter renames";
            return int(QDialog::Rejected);
        });
        dialogs.Expect<TfrmNewParty>([](TfrmNewParty& dialog) {
            EXPECT_TRUE(dialog.edName->text().isEmpty()) << "Insert adds";
            return int(QDialog::Rejected);
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Insert);
        // Delete is split into press and release to show that the question comes on the release
        // alone.
        QTest::keyPress(grid, Qt::Key_Delete);
        EXPECT_TRUE(messages.Shown().empty()) << "only at the release";
        messages.Expect(kDelete, MsgAnswer::No);
        QTest::keyRelease(grid, Qt::Key_Delete);
    }
    EXPECT_EQ(grid->SelectedName(), QStringLiteral("Landlord")) << "the keys never reach the grid";
    // F1 on the grid and on a date field both open the screen's topic, while in the party dialog
    // it opens the dialog's own topic.
    QTest::keyClick(grid, Qt::Key_F1);
    QTest::keyClick(Screen()->dtmDateTo, Qt::Key_F1);
    EXPECT_EQ(helpPages, (std::vector<QString>{"PartiesScreen.htm", "PartiesScreen.htm"}));
    TfrmNewParty dialog;
    dialog.show();
    QTest::keyClick(dialog.edName, Qt::Key_F1);
    EXPECT_EQ(helpPages.back(), QStringLiteral("Party.htm"));
}

} // namespace
