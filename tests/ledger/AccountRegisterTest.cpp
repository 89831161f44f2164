/*
 * Drives the account register frame through its filters, list, balances, passed marks, column
 * widths, modes, keys, printing and the main window's tree. SetUp writes a data file whose rows
 * sit on the edges of the age filters, so each filter case can name exactly which ROWIDs must be
 * listed. Each test builds registers through Register or Results, reads what they list through the
 * model, and checks the store directly with SQL through the main window. Message boxes are
 * answered by ScriptedMessages and dialogs by ScriptedDialogs, which a test primes with Expect
 * before the action that raises one.
 */
#include "ledger/AccountRegister.h"

#include "ledger/CheckWizard.h"
#include "ledger/RegisterModel.h"
#include "ledger/controls/RealEdit.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDefaults.h"
#include "store/Encodings.h"
#include "systems/Architect.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/PdfFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

namespace {

using platform::MsgAnswer;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedMessages;

// Days before the fixture's today (10 December 2026).
QString DaysAgo(int days)
{
    // Dates are stored as day numbers, so subtracting days from today's number gives the day that
    // many days back; DaysAgo(7) is today's number minus 7, the row the week filter just reaches.
    return QString::number(DateToDayNumber(QDate(2026, 12, 10)) - days);
}

// One system with a checking account, a savings account and an empty one. Checking holds a passed credit,
// two debits, both kinds of transfer half, an opening balance without a party, a debit whose note has
// an apostrophe and an underscore, and four unpassed transactions of Acme Corp that cancel out, at the
// last day of the 6-months and the 1-year filter and one day past each; every row stands at a boundary
// day of an age filter or just beyond one.
QString FixtureRows()
{
    // Builds one INSERT with an explicit ROWID so the tests can name rows. Passed is 't' or 'f', a
    // null id or notes becomes SQL NULL, and any text goes through SqlText for quoting. Amounts
    // are hundredths, so 10000 lists as 100.00.
    const auto trans = [](int rowid, const char* passed, const char* id, int account, int days, int amount, int party,
                          const char* notes) {
        // The two-argument arg fills %2 and %3 together: the passed letter and the ID.
        return QStringLiteral("INSERT INTO Transactions (ROWID, Passed, TransID, AccountID, Date, Amount, "
                              "SecondPartyID, Notes) VALUES (%1, '%2', %3, %4, %5, %6, %7, %8);")
            .arg(rowid)
            .arg(QLatin1String(passed), id ? SqlText(QString::fromUtf8(id)) : QStringLiteral("NULL"))
            .arg(account)
            .arg(DaysAgo(days))
            .arg(amount)
            .arg(party)
            .arg(notes ? SqlText(QString::fromUtf8(notes)) : QStringLiteral("NULL"));
    };
    // Parties get ROWIDs 1 to 4 in this order, so SecondPartyID 1 is the transfer party, which is
    // marked Deleted, and 0 in the opening balance names no party. Account 2 holds only the other
    // halves of the transfers, rows 5 and 7, so account 1 lists at most 11 of the 13 rows.
    return QStringLiteral("INSERT INTO BudgetSystems (Name) VALUES ('Home');"
                          "INSERT INTO Accounts (SystemID, Name) VALUES (1, 'Checking');"
                          "INSERT INTO Accounts (SystemID, Name) VALUES (1, 'Savings');"
                          "INSERT INTO Accounts (SystemID, Name) VALUES (1, 'Empty');"
                          "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (1, 'Transfer', 't');"
                          "INSERT INTO Parties (SystemID, Name) VALUES (1, 'Acme Corp');"
                          "INSERT INTO Parties (SystemID, Name) VALUES (1, 'Bob');"
                          "INSERT INTO Parties (SystemID, Name) VALUES (1, 'O''Brien');") +
           trans(1, "t", "100", 1, 7, 10000, 2, "Salary december") + trans(2, "f", "10a", 1, 8, -2500, 3, "groceries") +
           trans(3, "f", "200", 1, 14, -1250, 3, "50% off") +
           // A transfer from Checking to Savings, and one from Savings to Checking.
           trans(4, "f", nullptr, 1, 31, -5000, 1, nullptr) + trans(5, "f", nullptr, 2, 31, 5000, 1, nullptr) +
           trans(6, "f", nullptr, 1, 92, 3000, 1, nullptr) + trans(7, "f", nullptr, 2, 92, -3000, 1, nullptr) +
           QStringLiteral("INSERT INTO TransTOTrans (TransID1, TransID2) VALUES (4, 5);"
                          "INSERT INTO TransTOTrans (TransID1, TransID2) VALUES (7, 6);") +
           trans(8, "t", nullptr, 1, 400, 50000, 0, "Opening balance") +
           trans(9, "f", nullptr, 1, 93, -500, 4, "Bob's_share") + trans(10, "f", nullptr, 1, 183, 700, 2, nullptr) +
           trans(11, "f", nullptr, 1, 184, -700, 2, nullptr) + trans(12, "f", nullptr, 1, 365, 800, 2, nullptr) +
           trans(13, "f", nullptr, 1, 366, -800, 2, nullptr);
}

// Each test starts a fresh main window over the fixture data file, with default settings and help
// pages installed; helpPages, read by the F1 tests, is inherited from ShellFixture.
class AccountRegisterTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        testing_support::CreateDataFile(dir.File(QStringLiteral("Cofferly.db")), FixtureRows());
        // The ASSERT stops SetUp if the defaults can't be written, so no test runs against
        // half-written settings.
        ASSERT_TRUE(WriteMissingDefaults());
        InstallHelp();
        // The result modes ask for this topic, as the F1 checks below expect.
        testing_support::WriteAll(dir.File(QStringLiteral("help/Search.htm")), "<html></html>");
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        // The main window goes first, and events posted while it is torn down are delivered here
        // rather than during the next test.
        main.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Account 1 is checking. The frame is shown at a fixed size before ShowAccount, so scroll
    // ranges and header positions see the same layout on every run.
    std::unique_ptr<TframAccount> Register(qint64 account = 1)
    {
        auto frame = std::make_unique<TframAccount>(*main);
        frame->resize(700, 400);
        frame->show();
        frame->ShowAccount(account);
        return frame;
    }
    // The list of results of a search or an import for account 1: its debits, whatever the account's filters.
    std::unique_ptr<TframAccount> Results(TframAccount::Mode mode)
    {
        // Only the provider's SQL fragment applies, admitting every debit of account 1 at any age
        // and in any passed state: 2, 3, 4, 9, 11 and 13. Imported mode is entered by MarkImported
        // on an already shown result list.
        auto frame = std::make_unique<TframAccount>(*main);
        frame->resize(700, 400);
        frame->show();
        frame->SetConditionProvider(
            [](const TframAccount&) { return QStringLiteral(" AND (Transactions.Amount < 0)"); });
        frame->ShowResults(1);
        if (mode == TframAccount::Mode::Imported)
            frame->MarkImported();
        return frame;
    }
    // Uses ResultRows, the count of data rows, so an account with no transactions gives an empty
    // list even though the model keeps a blank row.
    static QList<qint64> Listed(const TframAccount& frame)
    {
        QList<qint64> rows;
        for (int row = 0; row < frame.Model()->ResultRows(); ++row)
            rows << frame.Model()->RowID(row);
        return rows;
    }
    // Filter results are compared as sets, since the list's order follows the sort column.
    static QList<qint64> Sorted(QList<qint64> rows)
    {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Walks rowCount, which can include the blank row that Listed leaves out.
    static QStringList Column(const TframAccount& frame, int column)
    {
        QStringList texts;
        for (int row = 0; row < frame.Model()->rowCount(); ++row)
            texts << frame.Model()->Text(row, column);
        return texts;
    }
    // Reads one value straight from the store, bypassing the register, so a test sees what was
    // written rather than what the frame shows.
    QString Value(const QString& sql) { return main->StoreQueryValue(sql); }
    QString Passed(qint64 transaction)
    {
        return Value(QStringLiteral("SELECT Passed FROM Transactions WHERE ROWID = %1").arg(transaction));
    }
    // The centre of a cell in viewport coordinates, which is what QTest mouse calls on the grid's
    // viewport take.
    static QPoint CellCentre(const TframAccount& frame, int row, int column)
    {
        return frame.Grid->visualRect(frame.Model()->index(row, column)).center();
    }

    std::unique_ptr<TfrmMain> main;
};

// ----------------------------------------------------------------------------------------------------------
// The filters: set through their controls, stored in the account's row, listed, and restored by the next
// showing of the account.

struct FilterCase
{
    // Names the generated test.
    const char* name;
    // Whether passed transactions are listed too, through chkPassed.
    bool passed;
    int amount; // index of cmboAmount
    int age;    // index of cmboDate
    // A name to look up in cmboParty, or null for the "(no filter)" entry at index 0.
    const char* party;
    // The id and notes texts are applied through their exit handlers; an empty one must be stored
    // as NULL.
    const char* id;
    const char* notes;
    // The expected ROWIDs, ascending.
    QList<qint64> rows;
};

class RegisterFilterTest : public AccountRegisterTest, public ::testing::WithParamInterface<FilterCase>
{
};

// Each case sets every filter and checks the list, then lets the register be destroyed and checks
// the account's row and a new register, which must come back with the same controls and the same
// list.
TEST_P(RegisterFilterTest, ListsWhatTheFiltersAdmitAndRestoresThemNextTime)
{
    const FilterCase& c = GetParam();
    ScriptedMessages messages;
    {
        auto frame = Register();
        frame->chkPassed->setChecked(c.passed);
        frame->cmboAmount->setCurrentIndex(c.amount);
        frame->cmboDate->setCurrentIndex(c.age);
        // findText gives -1 for an absent name, which would clear the combo; every case names a
        // party that exists.
        frame->cmboParty->setCurrentIndex(c.party ? frame->cmboParty->findText(QString::fromUtf8(c.party)) : 0);
        frame->edID->setText(QString::fromUtf8(c.id));
        // Setting the text alone does not apply it; the exit handler filters and stores, as
        // leaving the field would.
        frame->edIDExit();
        frame->edNotes->setText(QString::fromUtf8(c.notes));
        frame->edNotesExit();
        EXPECT_EQ(Sorted(Listed(*frame)), c.rows);
    }
    // coalesce turns NULL into the word NULL, so an empty field passes only if it was stored as
    // NULL and not as an empty string.
    EXPECT_EQ(Value(QStringLiteral("SELECT coalesce(ShowID, 'NULL') || '|' || coalesce(ShowNotes, 'NULL') FROM "
                                   "Accounts WHERE ROWID = 1")),
              (*c.id ? QString::fromUtf8(c.id) : QStringLiteral("NULL")) + QLatin1Char('|') +
                  (*c.notes ? QString::fromUtf8(c.notes) : QStringLiteral("NULL")));

    // A new frame reads its filters back from the Accounts row.
    auto again = Register();
    EXPECT_EQ(again->chkPassed->isChecked(), c.passed);
    EXPECT_EQ(again->cmboAmount->currentIndex(), c.amount);
    EXPECT_EQ(again->cmboDate->currentIndex(), c.age);
    EXPECT_EQ(again->cmboParty->currentText(), c.party ? QString::fromUtf8(c.party) : QStringLiteral("(no filter)"));
    EXPECT_EQ(again->edID->text(), QString::fromUtf8(c.id));
    EXPECT_EQ(again->edNotes->text(), QString::fromUtf8(c.notes));
    EXPECT_EQ(Sorted(Listed(*again)), c.rows);
}

// Age indices run from no filter at 0 to a year at 6, each reaching exactly its boundary day: the
// week lists row 1 at seven days but not row 2 at eight. Amount indices: 0 none, 1 credits and
// debits without transfers, 2 credits, 3 debits, 4 transfers, which gives both listed halves,
// debit 4 and credit 6. ID and notes match as prefixes with SQL wildcards: "10" gives 100 and 10a,
// "_0" adds 200, "%off" finds "50% off", and an apostrophe or a column name counts only as text.
INSTANTIATE_TEST_SUITE_P(
    Filters, RegisterFilterTest,
    ::testing::Values(
        FilterCase{"Everything", true, 0, 0, nullptr, "", "", {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13}},
        FilterCase{"UnpassedOnly", false, 0, 0, nullptr, "", "", {2, 3, 4, 6, 9, 10, 11, 12, 13}},
        FilterCase{"WeekReachesTheSeventhDay", true, 0, 1, nullptr, "", "", {1}},
        FilterCase{"TwoWeeks", true, 0, 2, nullptr, "", "", {1, 2, 3}},
        FilterCase{"MonthReachesTheThirtyFirstDay", true, 0, 3, nullptr, "", "", {1, 2, 3, 4}},
        FilterCase{"ThreeMonthsReachTheNinetySecondDay", true, 0, 4, nullptr, "", "", {1, 2, 3, 4, 6}},
        FilterCase{"SixMonthsReachTheHundredEightyThirdDay", true, 0, 5, nullptr, "", "", {1, 2, 3, 4, 6, 9, 10}},
        FilterCase{
            "YearReachesTheThreeHundredSixtyFifthDay", true, 0, 6, nullptr, "", "", {1, 2, 3, 4, 6, 9, 10, 11, 12}},
        FilterCase{"NewAccountDefaults", false, 0, 3, nullptr, "", "", {2, 3, 4}},
        FilterCase{"CreditsAndDebitsLeaveOutTransfers", true, 1, 0, nullptr, "", "", {1, 2, 3, 8, 9, 10, 11, 12, 13}},
        FilterCase{"CreditsOnly", true, 2, 0, nullptr, "", "", {1, 8, 10, 12}},
        FilterCase{"DebitsOnly", true, 3, 0, nullptr, "", "", {2, 3, 9, 11, 13}},
        FilterCase{"TransfersOnlyListsBothHalves", true, 4, 0, nullptr, "", "", {4, 6}},
        FilterCase{"Party", true, 0, 0, "Bob", "", "", {2, 3}},
        FilterCase{"TransferParty", true, 0, 0, "Transfer", "", "", {4, 6}},
        FilterCase{"PartyWithApostrophe", true, 0, 0, "O'Brien", "", "", {9}},
        FilterCase{"IDPrefix", true, 0, 0, nullptr, "10", "", {1, 2}},
        FilterCase{"IDUnderscoreIsAWildcard", true, 0, 0, nullptr, "_0", "", {1, 2, 3}},
        FilterCase{"IDWithApostropheMatchesNothing", true, 0, 0, nullptr, "1'0", "", {}},
        FilterCase{"NotesPrefixInAnyCase", true, 0, 0, nullptr, "", "SAL", {1}},
        FilterCase{"NotesPercentIsAWildcard", true, 0, 0, nullptr, "", "%off", {3}},
        FilterCase{"NotesWithApostrophe", true, 0, 0, nullptr, "", "Bob's", {9}},
        FilterCase{"NotesNamingAColumn", true, 0, 0, nullptr, "", "Notes", {}},
        FilterCase{"Combined", false, 3, 3, "Bob", "", "gro", {2}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// The fixture sets no filter columns for account 1, so the register uses its defaults: unpassed
// rows at most 31 days old, which are 2 at 8 days, 3 at 14 and 4 at 31, newest first.
TEST_F(AccountRegisterTest, ANewAccountShowsUnpassedTransactionsOfTheLastMonth)
{
    ScriptedMessages messages;
    auto frame = Register();
    EXPECT_FALSE(frame->chkPassed->isChecked());
    EXPECT_EQ(frame->cmboDate->currentText(), QStringLiteral("1 month old or less"));
    EXPECT_EQ(frame->cmboAmount->currentText(), QStringLiteral("(no filter)"));
    EXPECT_EQ(Listed(*frame), (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(frame->StatusText(), QStringLiteral("Account: Checking"));
}

TEST_F(AccountRegisterTest, FilterChangesWhileLoadingAreNotStoredAndAGonePartyFiltersNothing)
{
    // A party that is gone and an age beyond the choices: neither filters anything.
    main->StoreExec(QStringLiteral("UPDATE Accounts SET ShowParty = 99, ShowPassed = 't', Age = 9 WHERE ROWID = 1"));
    // No message box is expected: the unknown party and age fall back without a word.
    ScriptedMessages messages;
    auto frame = Register();
    EXPECT_EQ(frame->cmboParty->currentText(), QStringLiteral("(no filter)"));
    EXPECT_EQ(frame->cmboDate->currentText(), QStringLiteral("(no filter)"));
    // With ShowPassed on and neither party nor age filtering, all 11 rows of account 1 are listed.
    EXPECT_EQ(Listed(*frame).size(), 11);
    // The fallback is the view's; the stored value waits for the person to choose.
    EXPECT_EQ(Value(QStringLiteral("SELECT ShowParty || '/' || Age FROM Accounts WHERE ROWID = 1")),
              QStringLiteral("99/9"));
    // Every party of the system is offered, the hidden ones too, by name.
    QStringList parties;
    // The transfer party is marked Deleted in the fixture and is still offered; the names after
    // "(no filter)" come in alphabetical order.
    for (int i = 0; i < frame->cmboParty->count(); ++i)
        parties << frame->cmboParty->itemText(i);
    EXPECT_EQ(parties, (QStringList{QStringLiteral("(no filter)"), QStringLiteral("Acme Corp"), QStringLiteral("Bob"),
                                    QStringLiteral("O'Brien"), QStringLiteral("Transfer")}));
}

TEST_F(AccountRegisterTest, FilterFieldsKeepOutTheDoubleQuoteAndApplyOnEnter)
{
    ScriptedMessages messages;
    auto frame = Register();
    frame->edNotes->setFocus();
    // insert goes through the field's validation just as typing does, so the double quote is
    // dropped on either path and the apostrophe kept.
    frame->edNotes->insert(QStringLiteral("Bob\"'s"));
    EXPECT_EQ(frame->edNotes->text(), QStringLiteral("Bob's"));
    QTest::keyClicks(frame->edID, QStringLiteral("1\"0"));
    EXPECT_EQ(frame->edID->text(), QStringLiteral("10"));
    // Enter in the field applies and stores it: unpassed, of the last month, ID beginning with 10.
    QTest::keyClick(frame->edID, Qt::Key_Return);
    // Row 1 also has an ID beginning with 10 but is passed, so only row 2 is left.
    EXPECT_EQ(Listed(*frame), (QList<qint64>{2}));
    EXPECT_EQ(Value(QStringLiteral("SELECT ShowID FROM Accounts WHERE ROWID = 1")), QStringLiteral("10"));
    // The notes were only typed, so they reach the store when the exit handler runs.
    frame->edNotesExit();
    EXPECT_EQ(Value(QStringLiteral("SELECT ShowNotes FROM Accounts WHERE ROWID = 1")), QStringLiteral("Bob's"));
}

// ----------------------------------------------------------------------------------------------------------
// What the list shows

TEST_F(AccountRegisterTest, ListShowsEveryColumnAndAgreesWithTheBalance)
{
    // Passed rows are shown and there is no age filter, so all 11 rows of account 1 are listed,
    // newest first.
    main->StoreExec(QStringLiteral("UPDATE Accounts SET ShowPassed = 't', Age = 0 WHERE ROWID = 1"));
    ScriptedMessages messages;
    auto frame = Register();
    // Date descending gives 1, 2, 3, 4, 6, 9, 10, 11, 12, 13 and, oldest, the opening balance 8; a
    // NULL TransID shows as an empty cell.
    EXPECT_EQ(Column(*frame, TRegisterModel::ColID),
              (QStringList{"100", "10a", "200", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Column(*frame, TRegisterModel::ColAmount),
              (QStringList{"100.00", "-25.00", "-12.50", "-50.00", "30.00", "-5.00", "7.00", "-7.00", "8.00", "-8.00",
                           "500.00"}));
    // The opening balance has no party and is listed all the same, with an empty name.
    EXPECT_EQ(Column(*frame, TRegisterModel::ColParty),
              (QStringList{"Acme Corp", "Bob", "Bob", "Transfer", "Transfer", "O'Brien", "Acme Corp", "Acme Corp",
                           "Acme Corp", "Acme Corp", ""}));
    EXPECT_EQ(Column(*frame, TRegisterModel::ColNotes).last(), QStringLiteral("Opening balance"));
    // Row 1 is seven days before today, shown in the locale's short date format.
    EXPECT_EQ(frame->Model()->Text(0, TRegisterModel::ColDate),
              QLocale().toString(QDate(2026, 12, 3), QLocale::ShortFormat));
    EXPECT_EQ(frame->Model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("To/From"));
    // The listed amounts must sum to the shown balance: 100.00 − 25.00 − 12.50 − 50.00 + 30.00 −
    // 5.00 + 7.00 − 7.00 + 8.00 − 8.00 + 500.00 = 537.50. The statement balance counts only the
    // passed rows 1 and 8, giving 600.00.
    qint64 listed = 0;
    for (const QString& amount : Column(*frame, TRegisterModel::ColAmount))
        listed += MoneyTextToHundredths(amount);
    EXPECT_EQ(HundredthsToMoneyText(qint32(listed)), frame->lblBalance->text());
    EXPECT_EQ(frame->lblBalance->text(), QStringLiteral("537.50"));
    EXPECT_EQ(frame->lblPassBal->text(), QStringLiteral("600.00"));
    EXPECT_EQ(frame->Grid->verticalHeader()->sectionSize(0), TframAccount::kRowHeight);
}

TEST_F(AccountRegisterTest, BalancesAreRedBelowZeroAndNotBoundToOneAmount)
{
    // Two passed credits of 2000000000 hundredths make 4000000000, beyond a 32-bit int, so the
    // savings balance has to be summed in a wider type than one amount uses. Savings also holds
    // the unpassed transfer halves +50.00 and −30.00, giving 40000020.00 in all. The checking
    // debit of 1000.00 is unpassed, so only the whole balance drops: 537.50 − 1000.00 = −462.50.
    main->StoreExec(QStringLiteral("INSERT INTO Transactions (AccountID, Date, Amount, SecondPartyID, Passed) "
                                   "VALUES (2, 46000, 2000000000, 0, 't');"
                                   "INSERT INTO Transactions (AccountID, Date, Amount, SecondPartyID, Passed) "
                                   "VALUES (2, 46000, 2000000000, 0, 't');"
                                   "INSERT INTO Transactions (AccountID, Date, Amount, SecondPartyID) "
                                   "VALUES (1, 46000, -100000, 0)"));
    ScriptedMessages messages;
    auto savings = Register(2);
    EXPECT_EQ(savings->lblBalance->text(), QStringLiteral("40000020.00"));
    EXPECT_EQ(savings->lblPassBal->text(), QStringLiteral("40000000.00"));
    auto checking = Register(1);
    EXPECT_EQ(checking->lblBalance->text(), QStringLiteral("-462.50"));
    // A negative balance is drawn in red; the statement balance, still 600.00, stays black.
    EXPECT_EQ(checking->lblBalance->palette().color(QPalette::WindowText), QColor(240, 0, 0));
    EXPECT_EQ(checking->lblPassBal->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(AccountRegisterTest, AnEmptyAccountShowsOneBlankRowThatCommandsPassOver)
{
    ScriptedMessages messages;
    // Account 3 has no transactions, and the model shows one row whose RowID is 0.
    auto frame = Register(3);
    EXPECT_EQ(frame->Model()->rowCount(), 1);
    EXPECT_EQ(frame->Model()->RowID(0), 0);
    EXPECT_EQ(frame->lblBalance->text(), QStringLiteral("0.00"));
    EXPECT_EQ(frame->lblPassBal->text(), QStringLiteral("0.00"));
    // A click on the mark cell and Space both reach that blank row and must change nothing: only
    // rows 1 and 8 stay passed, and no undo step is recorded.
    QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*frame, 0, 0));
    QTest::keyClick(frame->Grid, Qt::Key_Space);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE Passed = 't'")), QStringLiteral("2"));
    EXPECT_FALSE(main->Journal().UndoEnabled());
}

TEST_F(AccountRegisterTest, AnAccountThatIsGoneShowsNothingAndAsksNothing)
{
    ScriptedMessages messages;
    // Account 99 does not exist: there are no rows, not even the blank one, the balance is zero,
    // the status text is empty and no message box appears.
    auto frame = Register(99);
    EXPECT_EQ(frame->Model()->ResultRows(), 0);
    EXPECT_EQ(frame->lblBalance->text(), QStringLiteral("0.00"));
    EXPECT_EQ(frame->StatusText(), QString());
    EXPECT_EQ(messages.Shown().size(), 0u);
}

TEST_F(AccountRegisterTest, HeaderClicksSortAndMarkTheColumn)
{
    main->StoreExec(QStringLiteral("UPDATE Accounts SET ShowPassed = 't', Age = 0 WHERE ROWID = 1"));
    ScriptedMessages messages;
    auto frame = Register();
    // column is the header section clicked; sortColumn and descending give the sort that results,
    // and rows the order listed after it. A first click on a column sorts it descending and a
    // second click ascending. Rows with the same party come out oldest first, as 6 before 4 and 13
    // before 1.
    const struct
    {
        int column;
        int sortColumn;
        bool descending;
        QList<qint64> rows;
    } clicks[] = {
        {TRegisterModel::ColAmount, 3, true, {8, 1, 6, 12, 10, 9, 11, 13, 3, 2, 4}},
        {TRegisterModel::ColAmount, 3, false, {4, 2, 3, 13, 11, 9, 10, 12, 6, 1, 8}},
        {TRegisterModel::ColDate, 2, true, {1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 8}},
        {TRegisterModel::ColParty, 4, true, {6, 4, 9, 3, 2, 13, 12, 11, 10, 1, 8}},
    };
    // Sorted by date, newest first, when first shown.
    EXPECT_EQ(frame->SortColumn(), 2);
    for (const auto& click : clicks) {
        // The rectangle comes from the section's position in the header's viewport, so the click
        // lands on that section whatever the scroll.
        const QRect header(frame->GridHeader->sectionViewportPosition(click.column), 0,
                           frame->GridHeader->sectionSize(click.column), frame->GridHeader->height());
        QTest::mouseClick(frame->GridHeader->viewport(), Qt::LeftButton, {}, header.center());
        EXPECT_EQ(frame->SortColumn(), click.sortColumn);
        EXPECT_EQ(frame->SortDescending(), click.descending);
        // The header is given the sort column as well, so it can draw its mark.
        EXPECT_EQ(frame->GridHeader->SortColumn(), click.sortColumn);
        EXPECT_EQ(Listed(*frame), click.rows) << "column " << click.column;
    }
    // A fresh showing sorts by date, newest first, again.
    auto again = Register();
    EXPECT_EQ(again->SortColumn(), 2);
    EXPECT_TRUE(again->SortDescending());
}

TEST_F(AccountRegisterTest, TheFirstDataRowAndEveryOtherOneAfterItAreShaded)
{
    ScriptedMessages messages;
    auto frame = Register(); // 2, 3, 4
    // A selection would paint the current row in the highlight colour and hide the shading.
    frame->Grid->clearSelection();
    const QImage image = frame->Grid->viewport()->grab().toImage();
    // Left of the drawn check box, clear of any frame at the cell's edge.
    const auto colour = [&](int row) {
        const QRect cell = frame->Grid->visualRect(frame->Model()->index(row, TRegisterModel::ColPassed));
        return image.pixelColor(cell.left() + 3, cell.center().y());
    };
    // Rows 0 and 2 are shaded and row 1 keeps the grid's base colour.
    EXPECT_EQ(colour(0), QColor(204, 238, 255));
    EXPECT_EQ(colour(1), frame->Grid->palette().color(QPalette::Base));
    EXPECT_EQ(colour(2), QColor(204, 238, 255));
}

TEST_F(AccountRegisterTest, ARefreshKeepsTheListScrolledToItsColumns)
{
    ScriptedMessages messages;
    // A notes column 400 pixels wide makes the grid wider than a 420-pixel frame, so it can scroll
    // sideways.
    main->SaveRememberedWidth(kNotesColWidth, 400);
    auto frame = Register();
    frame->resize(420, 300);
    // Lets the resize lay the grid out before the scroll range is read.
    QCoreApplication::processEvents();
    QScrollBar* scroll = frame->Grid->horizontalScrollBar();
    ASSERT_GT(scroll->maximum(), 2);
    // After scrolling to 2, the header's first visible section is the date column, so the passed
    // and ID columns are out of view.
    scroll->setValue(2);
    frame->cmboDate->setCurrentIndex(0); // lists everything, from a new query
    // With no age filter, the unpassed rows are 2, 3, 4, 6, 9, 10, 11, 12 and 13.
    ASSERT_EQ(Listed(*frame).size(), 9);
    // The new query must not reset the horizontal scroll, the hidden ID panel or the current
    // transaction, which stays row 2.
    EXPECT_EQ(scroll->value(), 2);
    EXPECT_EQ(frame->GridHeader->logicalIndexAt(0), TRegisterModel::ColDate);
    EXPECT_FALSE(frame->pnlID->isVisible());
    EXPECT_EQ(frame->CurrentTransaction(), 2);
}

TEST_F(AccountRegisterTest, AFilterOrAMarkOfAnAccountDeletedMeanwhileIsRefused)
{
    ScriptedMessages messages;
    auto frame = Register();
    // The account is marked deleted behind the register's back, after it was listed.
    main->StoreExec(QStringLiteral("UPDATE Accounts SET Deleted = 't' WHERE ROWID = 1"));
    const QString marks = QStringLiteral("SELECT group_concat(Passed, '') FROM Transactions");
    const QString before = Value(marks);
    // Expect primes the message the next action must show; each refused action shows it once.
    messages.Expect(QStringLiteral("This account no longer exists."));
    frame->cmboDate->setCurrentIndex(0);
    // The refused filter change is not stored: Age stays at 3, the one-month choice.
    EXPECT_EQ(Value(QStringLiteral("SELECT Age FROM Accounts WHERE ROWID = 1")), QStringLiteral("3"));
    messages.Expect(QStringLiteral("This account no longer exists."));
    QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*frame, 0, 0));
    messages.Expect(QStringLiteral("This account no longer exists."));
    QTest::keyClick(frame->Grid, Qt::Key_Space);
    // No mark changed and nothing reached the undo journal.
    EXPECT_EQ(Value(marks), before);
    EXPECT_FALSE(main->Journal().UndoEnabled());
}

// ----------------------------------------------------------------------------------------------------------
// The passed mark

TEST_F(AccountRegisterTest, AClickOnTheMarkIsStoredListedAgainAndUndone)
{
    ScriptedMessages messages;
    auto frame = Register(); // unpassed only: 2, 3, 4
    ASSERT_EQ(Listed(*frame), (QList<qint64>{2, 3, 4}));
    // Column 0 is the passed mark, and a click there toggles the transaction of row 0, which is 2.
    QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*frame, 0, 0));
    EXPECT_EQ(Passed(2), QStringLiteral("t"));
    // The filter shows unpassed transactions only: the row goes at once, and the statement balance follows.
    EXPECT_EQ(Listed(*frame), (QList<qint64>{3, 4}));
    // The statement balance now counts the debit of 25.00: 600.00 − 25.00 = 575.00.
    EXPECT_EQ(frame->lblPassBal->text(), QStringLiteral("575.00"));
    ASSERT_TRUE(main->Journal().UndoEnabled());
    // The click made exactly one undo group; undoing it restores 'f' and empties the journal.
    main->UndoLastGroup();
    EXPECT_EQ(Passed(2), QStringLiteral("f"));
    EXPECT_FALSE(main->Journal().UndoEnabled());

    // A click elsewhere in the row only selects it.
    QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*frame, 1, TRegisterModel::ColNotes));
    EXPECT_EQ(Passed(4), QStringLiteral("f"));
    // Row 1 is transaction 4, so the list still holds 3 and 4 after the undo.
    EXPECT_EQ(frame->CurrentTransaction(), 4);
}

TEST_F(AccountRegisterTest, SpaceTogglesTheMarkWithoutUndoAndKeepsTheRowUntilTheNextRefresh)
{
    ScriptedMessages messages;
    auto frame = Register();
    // The grid needs focus and a current row for the key to reach it; row 1 is transaction 3.
    frame->Grid->setFocus();
    frame->Grid->setCurrentIndex(frame->Model()->index(1, 0));
    QTest::keyClick(frame->Grid, Qt::Key_Space);
    EXPECT_EQ(Passed(3), QStringLiteral("t"));
    // The model's copy of the mark follows the store, while the row stays listed even though the
    // filter hides passed rows, and the statement balance is not recomputed.
    EXPECT_TRUE(frame->Model()->Passed(1));
    EXPECT_EQ(Listed(*frame), (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(frame->lblPassBal->text(), QStringLiteral("600.00"));
    // Space records no undo step, unlike a click.
    EXPECT_FALSE(main->Journal().UndoEnabled());
    QTest::keyClick(frame->Grid, Qt::Key_Space);
    EXPECT_EQ(Passed(3), QStringLiteral("f"));
    // After the second Space clears the mark, an explicit refresh lists the same three rows, since
    // 3 is unpassed again.
    frame->RefreshList();
    frame->RefreshBalances();
    EXPECT_EQ(Listed(*frame), (QList<qint64>{2, 3, 4}));
}

TEST_F(AccountRegisterTest, AMarkOfATransactionGoneMeanwhileIsRefused)
{
    ScriptedMessages messages;
    auto frame = Register();
    // Row 2 is deleted behind the register, which still lists it as row 0.
    main->StoreExec(QStringLiteral("DELETE FROM Transactions WHERE ROWID = 2"));
    messages.Expect(QStringLiteral("This transaction no longer exists."));
    QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*frame, 0, 0));
    // The mark is refused: the row is not recreated and no undo step exists.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE ROWID = 2")), QStringLiteral("0"));
    EXPECT_FALSE(main->Journal().UndoEnabled());
}

// ----------------------------------------------------------------------------------------------------------
// Widths, modes and the tree

TEST_F(AccountRegisterTest, ADraggedColumnWidthIsSavedForEveryAccountAndDoesNotSort)
{
    ScriptedMessages messages;
    auto frame = Register();
    // Resizes the amount section as a drag would; the release with a point in the header's row
    // then ends the drag.
    frame->GridHeader->resizeSection(TRegisterModel::ColAmount, 151);
    frame->GridMouseUp(true, QPoint(frame->GridHeader->sectionViewportPosition(3) + 10, 5));
    // A release over the header after a drag must not sort.
    EXPECT_EQ(frame->SortColumn(), 2);
    // The remembered width is the section width less the grid line, while the stored setting reads
    // 150 and the filter panel above takes the full 151.
    EXPECT_EQ(main->RememberedWidth(kAmountColWidth), 151 - TframAccount::kGridLineWidth);
    platform::TSettingsKey display;
    ASSERT_TRUE(display.Open(platform::SettingsScope::User, settings_keys::kDisplay, false));
    EXPECT_EQ(display.ReadInteger(QStringLiteral("AmountColWidth")), 150);
    EXPECT_EQ(frame->pnlAmount->width(), 151);

    // Another account's register takes its width from the remembered setting, and its amount panel
    // starts where the date panel ends.
    auto savings = Register(2);
    EXPECT_EQ(savings->GridHeader->sectionSize(TRegisterModel::ColAmount), 151);
    EXPECT_EQ(savings->pnlAmount->x(), savings->pnlDate->x() + savings->pnlDate->width());
}

TEST_F(AccountRegisterTest, ADraggedWidthIsShownByTheNextStartOfTheProgram)
{
    ScriptedMessages messages;
    {
        auto frame = Register();
        frame->GridHeader->resizeSection(TRegisterModel::ColNotes, 121);
        // A release over a cell after the drag stores the widths too.
        frame->GridMouseUp(false, CellCentre(*frame, 0, TRegisterModel::ColNotes));
    }
    // A new main window reads the widths back from the settings written by the old one.
    main.reset();
    main = std::make_unique<TfrmMain>();
    main->FormShow();
    auto frame = Register(2);
    EXPECT_EQ(frame->GridHeader->sectionSize(TRegisterModel::ColNotes), 121);
    EXPECT_EQ(frame->pnlNotes->x(), frame->pnlParty->x() + frame->pnlParty->width());
}

TEST_F(AccountRegisterTest, AWidthChangedMeanwhileIsStoredFromTheRegisterReleasedOver)
{
    ScriptedMessages messages;
    auto frame = Register();
    // Another register stored a width of its own meanwhile; this one still shows the form's.
    main->SaveRememberedWidth(kPartyColWidth, 120);
    // The release stores the widths this register shows, so the form's party width overwrites the
    // 120 saved by the other register.
    frame->GridMouseUp(false, CellCentre(*frame, 0, TRegisterModel::ColNotes));
    EXPECT_EQ(main->RememberedWidth(kPartyColWidth), TframAccount::kFormWidths[TRegisterModel::ColParty]);
}

TEST_F(AccountRegisterTest, ADragInTheResultsOfASearchIsKeptThereAndNotStored)
{
    ScriptedMessages messages;
    platform::TSettingsKey display;
    ASSERT_TRUE(display.Open(platform::SettingsScope::User, settings_keys::kDisplay, false));
    // The setting as it stood before the search, for comparison after the drag.
    const int stored = display.ReadInteger(QStringLiteral("AmountColWidth"));
    auto frame = Results(TframAccount::Mode::SearchResults);
    frame->GridHeader->resizeSection(TRegisterModel::ColAmount, 151);
    frame->GridMouseUp(true, QPoint(frame->GridHeader->sectionViewportPosition(TRegisterModel::ColAmount) + 10, 5));
    EXPECT_EQ(frame->SortColumn(), TRegisterModel::ColDate);
    EXPECT_EQ(display.ReadInteger(QStringLiteral("AmountColWidth")), stored);
    // Nothing is remembered from a result list; 0 is what RememberedWidth gives here with no width
    // saved.
    EXPECT_EQ(main->RememberedWidth(kAmountColWidth), 0);
    frame->RefreshList();
    // The dragged width survives the frame's own refresh.
    EXPECT_EQ(frame->GridHeader->sectionSize(TRegisterModel::ColAmount), 151);
    // A register of account 1 opened afterwards shows the form's amount width plus the grid line.
    auto account = Register();
    EXPECT_EQ(account->GridHeader->sectionSize(TRegisterModel::ColAmount),
              TframAccount::kFormWidths[TRegisterModel::ColAmount] + TframAccount::kGridLineWidth);
}

TEST_F(AccountRegisterTest, TheFilterRowFollowsTheColumnsScrolledAside)
{
    ScriptedMessages messages;
    // The same wide notes column as above, so the grid scrolls within 420 pixels.
    main->SaveRememberedWidth(kNotesColWidth, 400);
    auto frame = Register();
    frame->resize(420, 300);
    QCoreApplication::processEvents();
    QScrollBar* scroll = frame->Grid->horizontalScrollBar();
    // A filter panel is over its column when it is visible and starts at the column's viewport
    // position, offset by the grid's frame.
    const auto overItsColumn = [&](QWidget* panel, int column) {
        return panel->isVisible() &&
               panel->x() == frame->Grid->frameWidth() + frame->GridHeader->sectionViewportPosition(column);
    };
    ASSERT_GT(scroll->maximum(), 2);
    scroll->setValue(2);
    // Scrolled by two, the passed and ID columns are out of view and so are their panels; the date
    // panel moves to the grid's left edge.
    EXPECT_FALSE(frame->pnlPassed->isVisible());
    EXPECT_FALSE(frame->pnlID->isVisible());
    EXPECT_EQ(frame->pnlDate->x(), frame->Grid->frameWidth());
    EXPECT_TRUE(overItsColumn(frame->pnlAmount, TRegisterModel::ColAmount));
    EXPECT_TRUE(overItsColumn(frame->pnlNotes, TRegisterModel::ColNotes));
    // Scrolled to the end, the notes column stands at the right edge and its filter over it.
    scroll->setValue(scroll->maximum());
    EXPECT_TRUE(overItsColumn(frame->pnlNotes, TRegisterModel::ColNotes));
    // Back at 0, the first two panels return above their columns.
    scroll->setValue(0);
    EXPECT_TRUE(overItsColumn(frame->pnlPassed, TRegisterModel::ColPassed));
    EXPECT_TRUE(overItsColumn(frame->pnlID, TRegisterModel::ColID));
}

TEST_F(AccountRegisterTest, ResultsModeListsWhatItsProviderAdmitsWithoutEntryCommands)
{
    ScriptedMessages messages;
    // Built directly rather than through Results, so the result mode's controls are checked
    // without MarkImported.
    TframAccount frame(*main);
    frame.resize(700, 400);
    frame.show();
    frame.SetConditionProvider([](const TframAccount&) { return QStringLiteral(" AND (Transactions.Amount < 0)"); });
    frame.ShowResults(1);
    // The provider's condition replaces the account's filters, so every debit is listed at any age
    // and in any passed state.
    EXPECT_EQ(Sorted(Listed(frame)), (QList<qint64>{2, 3, 4, 9, 11, 13}));
    // Entry, import and search commands, the filter row and both balance panels are hidden;
    // editing and deleting stay.
    for (QWidget* hidden :
         {static_cast<QWidget*>(frame.spdDeposit), static_cast<QWidget*>(frame.spdCheck),
          static_cast<QWidget*>(frame.spdTransfer), static_cast<QWidget*>(frame.spdImport),
          static_cast<QWidget*>(frame.spdSearch), frame.pnlFilter, frame.pnlBalance, frame.pnlCofferlyBalance})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(frame.spdEdit->isVisible());
    EXPECT_TRUE(frame.spdDelete->isVisible());
    // The first six sections keep the form widths plus one for the grid line.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame.GridHeader->sectionSize(i), TframAccount::kFormWidths[size_t(i)] + 1);
    // Help opens on the release of F1, with the search topic for results.
    QTest::keyRelease(frame.Grid, Qt::Key_F1);
    EXPECT_EQ(helpPages, (std::vector<QString>{QStringLiteral("Search.htm")}));
}

TEST_F(AccountRegisterTest, ImportedModeListsWhatItsProviderAdmitsAndShowsTheSearchTopic)
{
    ScriptedMessages messages;
    // The account's own filters (unpassed, of the last month) would list 2, 3 and 4 only.
    auto frame = Results(TframAccount::Mode::Imported);
    EXPECT_EQ(frame->CurrentMode(), TframAccount::Mode::Imported);
    // Imported mode builds no conditions from the account's filters.
    EXPECT_EQ(frame->AccountConditions(), QString());
    EXPECT_EQ(Sorted(Listed(*frame)), (QList<qint64>{2, 3, 4, 9, 11, 13}));
    EXPECT_FALSE(frame->pnlFilter->isVisible());
    EXPECT_FALSE(frame->spdDeposit->isVisible());
    QTest::keyRelease(frame->Grid, Qt::Key_F1);
    EXPECT_EQ(helpPages, (std::vector<QString>{QStringLiteral("Search.htm")}));
}

// ----------------------------------------------------------------------------------------------------------
// Keys and the mouse that start commands. Every case runs under scripted dialogs: a dialog that a case does
// not expect fails it.

enum class Gesture
{
    // The keys and the mouse action a case may use to open the check wizard.
    Plus,
    Minus,
    Equals,
    Enter,
    DoubleClick,
};

struct KeyCase
{
    const char* name;
    TframAccount::Mode mode;
    Gesture gesture;
    // The wizard the gesture opens, or none.
    std::optional<TfrmCheckWizard::Mode> wizard;
};

class RegisterKeyTest : public AccountRegisterTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(RegisterKeyTest, OpensTheWizardOfItsCommandOrNothing)
{
    const KeyCase& c = GetParam();
    ScriptedMessages messages;
    // Account mode lists 2, 3 and 4 under the defaults, and the result modes list the debits
    // newest first; both start with row 2.
    auto frame = c.mode == TframAccount::Mode::Account ? Register() : Results(c.mode);
    // Both lists begin with the debit of 25.00 (ROWID 2), current.
    ASSERT_EQ(frame->CurrentTransaction(), 2);
    // A snapshot of every transaction's ROWID and amount; the rejected wizard must leave it
    // unchanged.
    const QString rows = QStringLiteral("SELECT group_concat(ROWID || ':' || Amount) FROM Transactions");
    const QString before = Value(rows);
    ScriptedDialogs dialogs;
    if (c.wizard)
        dialogs.Expect<TfrmCheckWizard>([&c](TfrmCheckWizard& wizard) {
            EXPECT_EQ(wizard.CurrentMode(), *c.wizard);
            // Editing fills the wizard from the current transaction, the debit of 25.00, which is
            // why its mode is Debit.
            if (c.gesture == Gesture::Enter || c.gesture == Gesture::DoubleClick) {
                EXPECT_EQ(wizard.edAmount->text(), QStringLiteral("25.00"));
            }
            return int(QDialog::Rejected);
        });
    switch (c.gesture) {
    case Gesture::Plus:
        QTest::keyClick(frame->Grid, Qt::Key_Plus);
        break;
    case Gesture::Minus:
        QTest::keyClick(frame->Grid, Qt::Key_Minus);
        break;
    case Gesture::Equals:
        QTest::keyClick(frame->Grid, Qt::Key_Equal);
        break;
    case Gesture::Enter:
        QTest::keyClick(frame->Grid, Qt::Key_Return);
        break;
    case Gesture::DoubleClick: {
        // The toolkit's double click is the second press of two.
        const QPoint notes = CellCentre(*frame, 0, TRegisterModel::ColNotes);
        QTest::mouseClick(frame->Grid->viewport(), Qt::LeftButton, {}, notes);
        QTest::mouseDClick(frame->Grid->viewport(), Qt::LeftButton, {}, notes);
        break;
    }
    }
    // Pending at 0 shows that an expected wizard did open; when none is expected, any dialog fails
    // the case.
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Value(rows), before);
}

using Mode = TframAccount::Mode;
using Wizard = TfrmCheckWizard::Mode;
// Plus, minus and equals enter a credit, a debit or a transfer in account mode only; the result
// modes ignore them but still edit on Enter or a double click.
INSTANTIATE_TEST_SUITE_P(
    Keys, RegisterKeyTest,
    ::testing::Values(KeyCase{"PlusEntersACredit", Mode::Account, Gesture::Plus, Wizard::Credit},
                      KeyCase{"MinusEntersADebit", Mode::Account, Gesture::Minus, Wizard::Debit},
                      KeyCase{"EqualsEntersATransfer", Mode::Account, Gesture::Equals, Wizard::Transfer},
                      KeyCase{"EnterEdits", Mode::Account, Gesture::Enter, Wizard::Debit},
                      KeyCase{"DoubleClickEdits", Mode::Account, Gesture::DoubleClick, Wizard::Debit},
                      KeyCase{"PlusIgnoredInResults", Mode::SearchResults, Gesture::Plus, std::nullopt},
                      KeyCase{"MinusIgnoredInResults", Mode::SearchResults, Gesture::Minus, std::nullopt},
                      KeyCase{"EqualsIgnoredInResults", Mode::SearchResults, Gesture::Equals, std::nullopt},
                      KeyCase{"PlusIgnoredInImported", Mode::Imported, Gesture::Plus, std::nullopt},
                      KeyCase{"EnterEditsInResults", Mode::SearchResults, Gesture::Enter, Wizard::Debit},
                      KeyCase{"DoubleClickEditsInImported", Mode::Imported, Gesture::DoubleClick, Wizard::Debit}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(AccountRegisterTest, DeleteActsWhenTheKeyIsReleased)
{
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    auto frame = Register();
    ASSERT_EQ(frame->CurrentTransaction(), 2);
    // The press alone asks nothing.
    QTest::keyPress(frame->Grid, Qt::Key_Delete);
    EXPECT_EQ(messages.Shown().size(), 0u);
    // Answering Yes on the release deletes row 2, and the list loses it at once.
    messages.Expect(QStringLiteral("Are you sure you want to delete this transaction?"), MsgAnswer::Yes);
    QTest::keyRelease(frame->Grid, Qt::Key_Delete);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Transactions WHERE ROWID = 2")), QStringLiteral("0"));
    EXPECT_EQ(Listed(*frame), (QList<qint64>{3, 4}));
}

// ----------------------------------------------------------------------------------------------------------
// Printing: the statement of the list as it is shown.

TEST_F(AccountRegisterTest, FilePrintPrintsTheListAsShownWithBothBalances)
{
    // Shows all of account 1, so the filters set below decide what is printed.
    main->StoreExec(QStringLiteral("UPDATE Accounts SET ShowPassed = 't', Age = 0 WHERE ROWID = 1"));
    ScriptedMessages messages;
    main->FormShow();
    QTreeWidget* tree = main->Architect()->TreeView();
    // The accounts branch is the fourth child of the first top-level item and lists accounts by
    // name, so its first child here is Checking, account 1.
    tree->setCurrentItem(tree->topLevelItem(0)->child(3)->child(0));
    auto* frame = dynamic_cast<TframAccount*>(main->CurrentScreen());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Account(), 1);
    // Debits only, sorted by amount: the statement follows the list.
    frame->cmboAmount->setCurrentIndex(3);
    frame->SortGridOn(TRegisterModel::ColAmount);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("register.pdf"));
    // TPdfPrinting sends the print into the given file and counts the print calls.
    testing_support::TPdfPrinting printing(pdf);
    ASSERT_TRUE(main->Action(QStringLiteral("mitmPrint"))->isEnabled());
    main->Action(QStringLiteral("mitmPrint"))->trigger();
    ASSERT_EQ(printing.Calls, 1);

    const QStringList top = testing_support::PdfText(pdf, 1).split(QLatin1Char('\n'));
    // The first line gives the account name and the statement balance of 600.00; the second gives
    // the subtitle with today's date and the whole balance of 537.50. Both are the account's
    // balances, not sums of the five listed debits.
    EXPECT_EQ(top.value(0).simplified(), QStringLiteral("Checking Statement Balance: 600.00"));
    EXPECT_EQ(top.value(1).simplified(),
              QStringLiteral("Current Account View as of 10 Dec 2026 Cofferly Balance: 537.50"));
    const QStringList lines = testing_support::PdfLines(testing_support::PdfWords(pdf), 1);
    const QStringList listed = testing_support::ModelLines(*frame->Model());
    // Debits only: 2, 3, 9, 11 and 13.
    ASSERT_EQ(listed.size(), 5);
    // The printed lines hold the list's lines in the same order, so the amount sort carries over
    // to the statement.
    EXPECT_TRUE(testing_support::ContainsInOrder(lines, listed));
    EXPECT_FALSE(lines.join(QLatin1Char(' ')).contains(QLatin1String("100.00"))) << "a credit the list hides";
}

TEST_F(AccountRegisterTest, ResultsPrintUnderTheirOwnSubtitleWithoutBalances)
{
    ScriptedMessages messages;
    // Both result modes print their own subtitle with today's date and no balance.
    for (const auto& [mode, subtitle] :
         {std::pair{TframAccount::Mode::SearchResults, QStringLiteral("Search Results")},
          std::pair{TframAccount::Mode::Imported, QStringLiteral("Imported Transactions")}}) {
        auto frame = Results(mode);
        EXPECT_TRUE(frame->spdPrint->isVisible());
        EXPECT_TRUE(frame->spdPreview->isVisible());
        // The dialog around the list prints it; the main window's command stays with its own screen.
        EXPECT_FALSE(main->Action(QStringLiteral("mitmPrint"))->isEnabled());
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("results.pdf"));
        testing_support::TPdfPrinting printing(pdf);
        // The frame's own print button does the printing.
        frame->spdPrint->click();
        ASSERT_EQ(printing.Calls, 1);
        const QString text = testing_support::PdfText(pdf);
        EXPECT_TRUE(text.contains(subtitle + QStringLiteral(" as of 10 Dec 2026"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Balance")));
        EXPECT_TRUE(testing_support::ContainsInOrder(testing_support::PdfLines(testing_support::PdfWords(pdf), 1),
                                                     testing_support::ModelLines(*frame->Model())));
    }
}

TEST_F(AccountRegisterTest, PicturesOfTheToolbarTheStatementAndThePreview)
{
    // Pictures are written only when the variable names a folder; otherwise the test is skipped.
    const QString shots = qEnvironmentVariable("COFFERLY_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "COFFERLY_SCREENSHOTS is not set";
    QDir().mkpath(shots);
    // A few weeks of an account: every other day a debit or a credit, some passed, some with long notes.
    QString rows = QStringLiteral("UPDATE Accounts SET ShowPassed = 't', Age = 0 WHERE ROWID = 1;");
    const char* const notes[] = {"groceries",
                                 "",
                                 "rent for December, paid to the landlord's new account at the bank",
                                 "fuel",
                                 "dinner with the Smiths & friends",
                                 "",
                                 "pharmacy"};
    // 24 rows two days apart: the first 10 are passed, every third has an ID of 1000 plus its
    // index, every fifth is a credit of 1200.00 and the rest are debits growing by 1.37 each, with
    // parties 2 to 4 in turn and notes cycling through the seven above.
    for (int i = 0; i < 24; ++i)
        rows += QStringLiteral("INSERT INTO Transactions (Passed, TransID, AccountID, Date, Amount, SecondPartyID, "
                               "Notes) VALUES ('%1', %2, 1, %3, %4, %5, %6);")
                    .arg(i < 10 ? QLatin1Char('t') : QLatin1Char('f'))
                    .arg(i % 3 == 0 ? QString::number(1000 + i) : QStringLiteral("NULL"))
                    .arg(DaysAgo(2 * i))
                    .arg(i % 5 == 0 ? 120000 : -(1500 + 137 * i))
                    .arg(2 + i % 3)
                    .arg(SqlText(QString::fromLatin1(notes[i % 7])));
    main->StoreExec(rows);
    ScriptedMessages messages;
    main->FormShow();
    // A fixed window size keeps the pictures comparable.
    main->resize(1000, 600);
    QTreeWidget* tree = main->Architect()->TreeView();
    tree->setCurrentItem(tree->topLevelItem(0)->child(3)->child(0));
    // Lets the selected register lay itself out before the window is grabbed.
    QCoreApplication::processEvents();
    main->grab().save(QDir(shots).filePath(QStringLiteral("register-screen.png")));
    auto* frame = dynamic_cast<TframAccount*>(main->CurrentScreen());
    ASSERT_NE(frame, nullptr);
    testing_support::TPdfPrinting printing(QDir(shots).filePath(QStringLiteral("register-statement.pdf")));
    // The statement is printed from the register's own button into the pictures folder.
    frame->spdPrint->click();
    ScriptedDialogs dialogs;
    // The handler grabs the preview, and its return value is the dialog's result.
    dialogs.Expect<QPrintPreviewDialog>([&shots](QPrintPreviewDialog& preview) {
        return testing_support::GrabPreview(preview, shots, QStringLiteral("register-preview.png"));
    });
    frame->spdPreview->click();
}

TEST_F(AccountRegisterTest, TheTreeShowsTheRegisterOfTheSelectedAccount)
{
    // A name with an apostrophe and double quotes, written with SQL quoting, which must reach the
    // status text unchanged; it also sorts first, making account 2 the first child of the accounts
    // branch.
    main->StoreExec(QStringLiteral("UPDATE Accounts SET Name = 'Bob''s \"cash\"' WHERE ROWID = 2"));
    ScriptedMessages messages;
    main->FormShow();
    QTreeWidget* tree = main->Architect()->TreeView();
    QTreeWidgetItem* accounts = tree->topLevelItem(0)->child(3);
    ASSERT_EQ(accounts->childCount(), 3);
    tree->setCurrentItem(accounts->child(0));
    auto* frame = dynamic_cast<TframAccount*>(main->CurrentScreen());
    ASSERT_NE(frame, nullptr);
    // System 1 is the budget system that holds all three accounts.
    EXPECT_EQ(frame->Account(), 2);
    EXPECT_EQ(frame->System(), 1);
    EXPECT_EQ(frame->StatusText(), QStringLiteral("Account: Bob's \"cash\""));
    // Account mode asks for the register's own help topic.
    QTest::keyRelease(frame->Grid, Qt::Key_F1);
    EXPECT_EQ(helpPages.back(), QStringLiteral("AccountTransactionsScreen.htm"));

    // Renamed in the tree, the account is named so in its register's status bar.
    main->Architect()->mitmRenameClick();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Cash"));
    // Return commits the new name, and the events processed after it let the register pick up the
    // change.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->StatusText(), QStringLiteral("Account: Cash"));
}

} // namespace
