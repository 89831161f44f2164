/*
 * Drives the budget items screen end to end through the main window. Each test writes a data file
 * from the Rows script, opens the Home system's Budget Items node, and then works the grid,
 * toolbar buttons, keys and scripted dialogs. It then checks the grid texts, the total, the bytes
 * of the file and the undo action. Dialog and message answers are queued before the click that
 * raises them, and unchanged file bytes stand for nothing having been written. Two parameterised
 * suites cover date ranges and delete answers.
 */
#include "budget/BudgetItemsFrame.h"

#include "budget/BudgetTransfer.h"
#include "budget/SummaryGrid.h"
#include "ledger/NewBudgetItem.h"
#include "ledger/controls/RealEdit.h"
#include "platform/Settings.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDefaults.h"
#include "store/Encodings.h"
#include "systems/Architect.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/PdfFiles.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/GridLook.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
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

// Turns a date into the day number the TransDate column holds, as text, so it can be spliced into
// the SQL script with QString::arg.
QString Day(const QDate& date)
{
    return QString::number(DateToDayNumber(date));
}

// Home (system 1) lists Car, Food, Unbudgeted and Zero; Old is deleted with 4.00 left in it. Food has an
// allocation on each end of the default range, one the day before it and one the day after it; Zero's
// two allocations cancel out. Work (system 2) has a Food of its own.
QString Rows()
{
    // Amounts are in hundredths: Food holds 5000 on kFrom, -1200 on kTo, -300 the day before and
    // 700 the day after. In the default range that gives -12.00 debits, 50.00 credits, a 38.00
    // period balance and a 42.00 current balance. The four arg values fill %1 to %4 in order, and
    // %2 (kTo) is reused for Car, Unbudgeted and Work's Food. Day 40000 lies outside the default
    // range, as Car's 75.00 current against -25.00 period shows.
    return QStringLiteral("INSERT INTO BudgetSystems (Name) VALUES ('Home');"
                          "INSERT INTO BudgetSystems (Name) VALUES ('Work');"
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Unbudgeted');"        // 1
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Food');"              // 2
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Car');"               // 3
                          "INSERT INTO BudgetCategories (SystemID, Name, Deleted) VALUES (1, 'Old', 't');" // 4
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Zero');"              // 5
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (2, 'Unbudgeted');"        // 6
                          "INSERT INTO BudgetCategories (SystemID, Name) VALUES (2, 'Food');"              // 7
                          "INSERT INTO NewBudgetTransactions (BudgetCatID, Amount, TransID, TransDate) VALUES "
                          "(2, 5000, 1, %1), (2, -1200, 2, %2), (2, -300, 3, %3), (2, 700, 4, %4),"
                          "(3, 10000, 5, 40000), (3, -2500, 6, %2),"
                          "(1, 20000, 7, %2),"
                          "(4, 400, 8, 40000),"
                          "(5, 250, 9, 40000), (5, -250, 10, 40001),"
                          "(7, 999, 11, %2)")
        .arg(Day(kFrom), Day(kTo), Day(kFrom.addDays(-1)), Day(kTo.addDays(1)));
}

// Every test starts from the Rows data file, a new main window and the Home Budget Items node
// selected, so each test sees exactly the figures listed in the first one.
class BudgetItemsTest : public ShellFixture
{
protected:
    // The data file and any missing default settings are written before the main window is built
    // and shown.
    void SetUp() override
    {
        testing_support::CreateDataFile(dir.File(QStringLiteral("Cofferly.db")), Rows());
        ASSERT_TRUE(WriteMissingDefaults());
        main = std::make_unique<TfrmMain>();
        main->FormShow();
        platform::SetModalInterceptor({});
        // The Budget Items node of Home.
        main->Architect()->TreeView()->setCurrentItem(main->Architect()->TreeView()->topLevelItem(0)->child(0));
        // A fatal failure in SetUp skips the test body, so no test works on a null screen.
        ASSERT_NE(Screen(), nullptr);
    }
    void TearDown() override
    {
        // Destroys the window first, then delivers events still queued, so they are handled before
        // the next test builds its own window.
        main.reset();
        QCoreApplication::sendPostedEvents();
    }

    // dynamic_cast gives null whenever the current screen is another frame, such as the system
    // screen the preview test switches to.
    TframBudgetItems* Screen() { return dynamic_cast<TframBudgetItems*>(main->CurrentScreen()); }
    QString Value(const QString& sql) { return main->StoreQueryValue(sql); }
    // The raw bytes of the data file; a copy taken before a command and one taken after are
    // compared to show that the command wrote nothing.
    QByteArray DataFile() { return testing_support::ReadAll(dir.File(QStringLiteral("Cofferly.db"))); }
    // Read through the main window's action, so these see the same undo state that the menu does.
    bool UndoEnabled() { return main->Action(QStringLiteral("mitmUndo"))->isEnabled(); }
    void Undo() { main->Action(QStringLiteral("mitmUndo"))->trigger(); }

    // The texts of one grid row, found by its name; empty when it is not listed.
    QStringList Row(const QString& name)
    {
        // Scans the data rows for the first whose column 0 equals name and returns its cells; the
        // empty list doubles as "not listed" after deletes and undos.
        const budget::TSummaryGrid* grid = Screen()->Grid;
        for (int row = 0; row < grid->DataRowCount(); ++row) {
            if (grid->Text(row, 0) != name)
                continue;
            QStringList texts;
            // Six columns: the name, then the five figures, matching the headers checked in the
            // first test.
            for (int column = 0; column < 6; ++column)
                texts << grid->Text(row, column);
            return texts;
        }
        return {};
    }
    QStringList Names()
    {
        QStringList names;
        // Names in grid order, so comparisons against a list also check the order the screen
        // shows.
        for (int row = 0; row < Screen()->Grid->DataRowCount(); ++row)
            names << Screen()->Grid->Text(row, 0);
        return names;
    }
    void Select(const QString& name)
    {
        budget::TSummaryGrid* grid = Screen()->Grid;
        // selectRow is called for each match; the assertion then confirms the grid reports that
        // name, failing the test when it is absent.
        for (int row = 0; row < grid->DataRowCount(); ++row)
            if (grid->Text(row, 0) == name)
                grid->selectRow(row);
        ASSERT_EQ(grid->SelectedName(), name);
    }
    // The name dialog, answered with a text; setText, like a paste the field's filter never saw.
    static void Named(ScriptedDialogs& dialogs, const QString& name)
    {
        // The name dialog is accepted with whatever text was set, so one call answers exactly one
        // New or Edit click.
        dialogs.Expect<TfrmNewBudgetItem>([name](TfrmNewBudgetItem& dialog) {
            dialog.edItemName->setText(name);
            return int(QDialog::Accepted);
        });
    }
    static void Transfer(ScriptedDialogs& dialogs, const QString& amount, const QString& from, const QString& to,
                         std::function<void()> meanwhile = {})
    {
        // Captured by value because the lambda runs later, when the screen opens the dialog, after
        // this helper has returned.
        dialogs.Expect<TfrmBudgetTransfer>([=](TfrmBudgetTransfer& dialog) {
            dialog.edAmount->setText(amount);
            // findText gives -1 for a name not in the list, which leaves that combo with no
            // current item.
            dialog.cmboFrom->setCurrentIndex(dialog.cmboFrom->findText(from));
            dialog.cmboTo->setCurrentIndex(dialog.cmboTo->findText(to));
            // meanwhile runs while the dialog is still open and before it is accepted, so a test
            // can change the file between the dialog being filled and the screen's write.
            if (meanwhile)
                meanwhile();
            return int(QDialog::Accepted);
        });
    }

    // Declared before main, so it is destroyed after the window and outlives any message the
    // window raises.
    ScriptedMessages messages;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(BudgetItemsTest, ListsTheLiveItemsOfItsSystemWithTheirFiguresAndTotal)
{
    TframBudgetItems* screen = Screen();
    EXPECT_EQ(screen->System(), 1);
    EXPECT_EQ(screen->dtmDateFrom->date(), kFrom);
    EXPECT_EQ(screen->dtmDateTo->date(), kTo);
    QStringList headers;
    for (int column = 0; column < 6; ++column)
        headers << screen->Grid->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Period Debits", "Period Credits", "Period Transfers", "Period Balance",
                                    "Current Balance"}));
    // Old is deleted and Work's Food belongs to system 2, so only Home's four live items are
    // listed.
    EXPECT_EQ(Names(), QStringList({"Car", "Food", "Unbudgeted", "Zero"}));
    EXPECT_EQ(Row("Car"), QStringList({"Car", "-25.00", "0.00", "0.00", "-25.00", "75.00"}));
    // Both ends of the range count; the days just outside it only in the current balance.
    EXPECT_EQ(Row("Food"), QStringList({"Food", "-12.00", "50.00", "0.00", "38.00", "42.00"}));
    EXPECT_EQ(Row("Unbudgeted"), QStringList({"Unbudgeted", "0.00", "200.00", "0.00", "200.00", "200.00"}));
    EXPECT_EQ(Row("Zero"), QStringList({"Zero", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // 317.00 is 75.00 + 42.00 + 200.00 + 0.00, the current balances; Old's 4.00 is left out along
    // with its row.
    EXPECT_EQ(screen->lblTotal->text(), QStringLiteral("317.00"));
    EXPECT_EQ(screen->lblTotalCaption->text(), QStringLiteral("Total:  "));
    EXPECT_TRUE(screen->lblTotal->font().bold());
    // Only Current Balance is bold: column 5 is checked against column 4.
    EXPECT_TRUE(screen->Grid->model()->index(0, 5).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(screen->Grid->model()->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
    // The first row, Car, is the one selected on opening.
    EXPECT_EQ(screen->Grid->SelectedName(), QStringLiteral("Car"));
    EXPECT_TRUE(screen->spdPrint->isEnabled());
    EXPECT_TRUE(main->Action(QStringLiteral("mitmPrint"))->isEnabled());
    const std::pair<QToolButton*, const char*> hints[] = {
        {screen->spdNewItem, "Create a new budget item. (ins)"},
        {screen->spdEdit, "Edit the current budget item."},
        {screen->spdTrans, "Transfer money between budget items. (=)"},
        {screen->spdDelItem, "Delete selected budget item. (del)"},
        {screen->spdPrint, "Print the current view."},
        {screen->spdPreview, "Preview the printed view."},
    };
    // Each toolbar button carries its own hint text, the keyed ones naming their key.
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
}

struct RangeCase
{
    const char* name;
    QDate from, to;
    // Each list holds Period Debits, Period Credits, Period Transfers, Period Balance and Current
    // Balance, in that order.
    QStringList food; // columns 1 to 5 of Food
};

class BudgetItemsRangeTest : public BudgetItemsTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(BudgetItemsRangeTest, FoodOverTheRange)
{
    // Each case sets both date fields and then compares Food's five figures with the case's list.
    const RangeCase& c = GetParam();
    // Each field refills the grid as it changes.
    Screen()->dtmDateTo->setDate(c.to);
    Screen()->dtmDateFrom->setDate(c.from);
    EXPECT_EQ(Row("Food").mid(1), c.food);
    EXPECT_EQ(Screen()->lblTotal->text(), QStringLiteral("317.00")) << "the total knows no range";
}

// TheDaysJustOutside takes in -300 and 700 too: debits -12.00 - 3.00 = -15.00, credits 50.00 +
// 7.00 = 57.00, and the balance is 42.00. Reversed, with From after To, matches no day and shows
// zeros. The current balance stays 42.00 in every case, and the name lambda names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetItemsRangeTest,
    ::testing::Values(
        RangeCase{"OneDayOnTheFromDate", kFrom, kFrom, {"0.00", "50.00", "0.00", "50.00", "42.00"}},
        RangeCase{"OneDayOnTheToDate", kTo, kTo, {"-12.00", "0.00", "0.00", "-12.00", "42.00"}},
        RangeCase{
            "TheDaysJustOutside", kFrom.addDays(-1), kTo.addDays(1), {"-15.00", "57.00", "0.00", "42.00", "42.00"}},
        RangeCase{"Reversed", kTo, kFrom, {"0.00", "0.00", "0.00", "0.00", "42.00"}},
        RangeCase{"NoAllocations", QDate(2020, 1, 1), QDate(2020, 12, 31), {"0.00", "0.00", "0.00", "0.00", "42.00"}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(BudgetItemsTest, FilePrintPrintsTheGridAsShownWithItsPeriodAndTotal)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("items.pdf"));
    // Moving From to 1 November shows that the printed heading follows the date field, not the
    // default range.
    Screen()->dtmDateFrom->setDate(QDate(2026, 11, 1));
    // Sends the print into the PDF file and counts print calls; exactly one job must be made.
    testing_support::TPdfPrinting printing(pdf);
    main->Action(QStringLiteral("mitmPrint"))->trigger();
    ASSERT_EQ(printing.Calls, 1);

    const QString text = testing_support::PdfText(pdf);
    EXPECT_TRUE(text.startsWith(QLatin1String("Home"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Budget Items 1 Nov 2026 to 10 Dec 2026 as of 10 Dec 2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Total: 317.00")));
    // The PDF's words, grouped into lines, must contain the grid model's lines in the same order.
    EXPECT_TRUE(testing_support::ContainsInOrder(testing_support::PdfLines(testing_support::PdfWords(pdf), 1),
                                                 testing_support::ModelLines(*Screen()->Grid->model())));
}

TEST_F(BudgetItemsTest, ThePreviewButtonAndPrintPreviewShowTheStatementsPages)
{
    int pages = 0;
    ScriptedDialogs dialogs;
    // updatePreview lays the pages out before pageCount is read; the dialog is then rejected, so
    // nothing prints.
    const auto preview = [&pages](QPrintPreviewDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        widget->updatePreview();
        pages = widget->pageCount();
        return int(QDialog::Rejected);
    };
    // Two dialogs are queued, one for the Preview button and one for the Print Preview action.
    dialogs.Expect<QPrintPreviewDialog>(preview).Expect<QPrintPreviewDialog>(preview);
    Screen()->spdPreview->click();
    EXPECT_EQ(pages, 1);
    // Reset so that the second count can only come from the second dialog.
    pages = 0;
    QAction* printPreview = main->Action(QStringLiteral("mitmPrintPreview"));
    ASSERT_TRUE(printPreview->isEnabled());
    printPreview->trigger();
    EXPECT_EQ(pages, 1);

    // The system screen prints nothing: both commands are off while it is shown.
    main->Architect()->TreeView()->setCurrentItem(main->Architect()->TreeView()->topLevelItem(0));
    EXPECT_FALSE(main->Action(QStringLiteral("mitmPrint"))->isEnabled());
    EXPECT_FALSE(printPreview->isEnabled());
}

TEST_F(BudgetItemsTest, PicturesOfTheScreenAndItsStatement)
{
    // Images are made only when this variable names a folder; otherwise the test is skipped and
    // writes nothing.
    const QString shots = qEnvironmentVariable("COFFERLY_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "COFFERLY_SCREENSHOTS is not set";
    QDir().mkpath(shots);
    // Sized, shown and given its events so that the grab captures a laid-out window.
    main->resize(1000, 500);
    main->show();
    QCoreApplication::processEvents();
    main->grab().save(QDir(shots).filePath(QStringLiteral("budgetitems-screen.png")));
    testing_support::TPdfPrinting printing(QDir(shots).filePath(QStringLiteral("budgetitems-statement.pdf")));
    Screen()->spdPrint->click();
}

TEST_F(BudgetItemsTest, ATransferCountsOnlyAsPeriodTransfersAndUndoesInOneStep)
{
    std::vector<PlugInNotice> notices;
    main->AddPlugIn([&notices](PlugInNotice notice) { notices.push_back(notice); });
    {
        ScriptedDialogs dialogs;
        // The first dialog checks its starting state and is rejected. Both lists hold the same
        // four live items, both start on Car, and the amount reads 0.00.
        dialogs.Expect<TfrmBudgetTransfer>([](TfrmBudgetTransfer& dialog) {
            QStringList from, to;
            for (int i = 0; i < dialog.cmboFrom->count(); ++i)
                from << dialog.cmboFrom->itemText(i);
            for (int i = 0; i < dialog.cmboTo->count(); ++i)
                to << dialog.cmboTo->itemText(i);
            EXPECT_EQ(from, QStringList({"Car", "Food", "Unbudgeted", "Zero"}));
            EXPECT_EQ(to, from);
            EXPECT_EQ(dialog.cmboFrom->currentText(), QStringLiteral("Car"));
            EXPECT_EQ(dialog.cmboTo->currentText(), QStringLiteral("Car"));
            EXPECT_EQ(dialog.edAmount->text(), QStringLiteral("0.00"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Transfer between budget items"));
            return int(QDialog::Rejected);
        });
        // Queued second, so it answers the second click.
        Transfer(dialogs, QStringLiteral("30"), QStringLiteral("Unbudgeted"), QStringLiteral("Food"));
        Screen()->spdTransClick();
        Screen()->spdTransClick();
    }
    // Unbudgeted gives 30.00: transfers -30.00, so the period balance is 200.00 - 30.00 = 170.00.
    // Food gains it: 38.00 + 30.00 = 68.00 and 42.00 + 30.00 = 72.00. The total stays 317.00,
    // because a transfer only moves money between items.
    EXPECT_EQ(Row("Unbudgeted"), QStringList({"Unbudgeted", "0.00", "200.00", "-30.00", "170.00", "170.00"}));
    EXPECT_EQ(Row("Food"), QStringList({"Food", "-12.00", "50.00", "30.00", "68.00", "72.00"}));
    EXPECT_EQ(Screen()->lblTotal->text(), QStringLiteral("317.00"));
    EXPECT_EQ(notices, std::vector<PlugInNotice>{PlugInNotice::BudgetItems}) << "the cancelled one tells nothing";
    // The two rows added after the 11 seeded ones have amounts in hundredths, TransID 0 and date
    // kTo, the range end.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(BudgetCatID || ':' || Amount || ':' || TransID || ':' || "
                                   "TransDate, ' ') FROM NewBudgetTransactions WHERE ROWID > 11")),
              QStringLiteral("1:-3000:0:%1 2:3000:0:%1").arg(Day(kTo)));

    // One undo removes both rows, back to 11, and leaves nothing more to undo.
    Undo();
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM NewBudgetTransactions")), QStringLiteral("11"));
    EXPECT_EQ(Row("Food"), QStringList({"Food", "-12.00", "50.00", "0.00", "38.00", "42.00"}));
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(BudgetItemsTest, ATransferWithEqualEndsOrNoAmountWritesNothing)
{
    // Both dialogs are accepted, one naming Food at both ends and one moving 0. Neither changes a
    // byte of the file or records an undo step.
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Transfer(dialogs, QStringLiteral("30"), QStringLiteral("Food"), QStringLiteral("Food"));
        Transfer(dialogs, QStringLiteral("0"), QStringLiteral("Food"), QStringLiteral("Car"));
        Screen()->spdTransClick();
        Screen()->spdTransClick();
    }
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(BudgetItemsTest, NewItemsAndRevivalsAreUndoneByMarkingThemDeleted)
{
    std::vector<PlugInNotice> notices;
    main->AddPlugIn([&notices](PlugInNotice notice) { notices.push_back(notice); });
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Gifts"));
        // Old is the deleted item's name; naming a new item after it revives that row rather than
        // adding one, as the count of one shows.
        Named(dialogs, QStringLiteral("Old"));
        Screen()->spdNewItemClick();
        EXPECT_EQ(Row("Gifts"), QStringList({"Gifts", "0.00", "0.00", "0.00", "0.00", "0.00"}));
        EXPECT_EQ(Screen()->Grid->SelectedName(), QStringLiteral("Gifts"));
        Screen()->spdNewItemClick();
    }
    // The deleted item comes back as it was, with its allocations.
    EXPECT_EQ(Row("Old"), QStringList({"Old", "0.00", "0.00", "0.00", "0.00", "4.00"}));
    EXPECT_EQ(Screen()->lblTotal->text(), QStringLiteral("321.00"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetCategories WHERE Name = 'Old'")), QStringLiteral("1"));
    EXPECT_EQ(notices, std::vector<PlugInNotice>(2, PlugInNotice::BudgetItems));

    // Undo runs newest first: the revival is undone before Gifts.
    Undo();
    EXPECT_TRUE(Row("Old").isEmpty());
    // Undoing the revival marks row 4 deleted again.
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM BudgetCategories WHERE ROWID = 4")), QStringLiteral("t"));
    Undo();
    EXPECT_TRUE(Row("Gifts").isEmpty());
    // Gifts is kept as a row marked 't', not removed.
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM BudgetCategories WHERE Name = 'Gifts'")), QStringLiteral("t"));
    EXPECT_EQ(Names(), QStringList({"Car", "Food", "Unbudgeted", "Zero"}));
}

TEST_F(BudgetItemsTest, TheNameOfALiveItemChangesNothingAndLeavesNothingToUndo)
{
    // Naming a new item after a live one writes nothing and records no undo step, so the later
    // Undo must leave Food as it was.
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Food"));
        Screen()->spdNewItemClick();
    }
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());
    Undo();
    EXPECT_EQ(Row("Food"), QStringList({"Food", "-12.00", "50.00", "0.00", "38.00", "42.00"}));
}

// Names that hand-quoted SQL would break on: a pasted double quote (which the field drops), an apostrophe,
// and words that name columns.
TEST_F(BudgetItemsTest, NamesAreStoredExactlyWhateverTheySpell)
{
    // Each pair is the text typed into the field and the name expected in the grid and the file.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Joe's \"best\""), QStringLiteral("Joe's best")},
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {QStringLiteral("Deleted"), QStringLiteral("Deleted")},
    };
    for (const auto& [typed, stored] : cases) {
        {
            ScriptedDialogs dialogs;
            Named(dialogs, typed);
            Screen()->spdNewItemClick();
        }
        EXPECT_EQ(Row(stored).value(0), stored) << typed.toStdString();
        // SqlText(stored) quotes the name as an SQL literal for this check query.
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetCategories WHERE Name = %1").arg(SqlText(stored))),
                  QStringLiteral("1"));
    }
    // Renamed back and forth: the old name of the undo record is restored exactly too.
    Select(QStringLiteral("Joe's best"));
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Name's"));
        Screen()->spdEditClick();
    }
    // Home has 8 rows: the five seeded (Old included) and the three added; the rename added none.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetCategories WHERE SystemID = 1")), QStringLiteral("8"));
    EXPECT_FALSE(Row("Name's").isEmpty());
    // Undoing the rename brings back the apostrophe name exactly.
    Undo();
    EXPECT_FALSE(Row("Joe's best").isEmpty());
    EXPECT_TRUE(Row("Name's").isEmpty());
}

TEST_F(BudgetItemsTest, RenameRefusesTakenNamesSilentlyAndIsUndone)
{
    Select(QStringLiteral("Food"));
    const QByteArray before = DataFile();
    {
        ScriptedDialogs dialogs;
        // Three edits are queued: the unchanged name, a deleted item's name and a live item's
        // name. None of the three writes anything or records an undo step.
        dialogs.Expect<TfrmNewBudgetItem>([](TfrmNewBudgetItem& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Budget Item Name"));
            EXPECT_EQ(dialog.lblPrompt->text(), QStringLiteral("Give your Budget Item a new name."));
            EXPECT_EQ(dialog.edItemName->text(), QStringLiteral("Food"));
            return int(QDialog::Accepted); // the unchanged name
        });
        Named(dialogs, QStringLiteral("Old")); // a deleted item's
        Named(dialogs, QStringLiteral("Car"));
        for (int i = 0; i < 3; ++i)
            Screen()->spdEditClick();
    }
    EXPECT_EQ(DataFile(), before);
    EXPECT_FALSE(UndoEnabled());

    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Groceries"));
        Screen()->spdEditClick();
    }
    // The rename keeps Food's figures, since the row and its allocations stay the same.
    EXPECT_EQ(Row("Groceries"), QStringList({"Groceries", "-12.00", "50.00", "0.00", "38.00", "42.00"}));
    Undo();
    // One undo restores the Food name.
    EXPECT_EQ(Names(), QStringList({"Car", "Food", "Unbudgeted", "Zero"}));
}

TEST_F(BudgetItemsTest, UnbudgetedIsNeverRenamedNorDeleted)
{
    // Unbudgeted is tried with Edit, the Delete button and the Delete key.
    Select(QStringLiteral("Unbudgeted"));
    const QByteArray before = DataFile();
    ScriptedDialogs none; // no dialog, no message
    Screen()->spdEditClick();
    Screen()->spdDelItemClick();
    QTest::keyClick(Screen()->Grid, Qt::Key_Delete);
    EXPECT_EQ(DataFile(), before);
    EXPECT_TRUE(messages.Shown().empty());
}

struct DeleteAnswer
{
    const char* name;
    MsgAnswer answer;
    bool deletes;
};

class BudgetItemsDeleteTest : public BudgetItemsTest, public ::testing::WithParamInterface<DeleteAnswer>
{
};

// Zero's allocations sum to nothing but are there: only Yes deletes it, and they stay.
TEST_P(BudgetItemsDeleteTest, OnlyYesDeletesAnItemThatSumsToZero)
{
    Select(QStringLiteral("Zero"));
    // The confirmation is answered with this case's answer.
    messages.Expect(QStringLiteral("Are you sure you want to permanently delete this item?"), GetParam().answer);
    Screen()->spdDelItemClick();
    EXPECT_EQ(Row("Zero").isEmpty(), GetParam().deletes);
    EXPECT_EQ(Value(QStringLiteral("SELECT Deleted FROM BudgetCategories WHERE ROWID = 5")),
              GetParam().deletes ? QStringLiteral("t") : QStringLiteral("f"));
    // Zero's two allocations stay whatever the answer, since deleting only sets Deleted.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM NewBudgetTransactions WHERE BudgetCatID = 5")),
              QStringLiteral("2"));
    EXPECT_EQ(UndoEnabled(), GetParam().deletes);
}

// Cancel stands for the box being closed; neither it nor Ok counts as Yes.
INSTANTIATE_TEST_SUITE_P(
    Answers, BudgetItemsDeleteTest,
    ::testing::Values(DeleteAnswer{"Yes", MsgAnswer::Yes, true}, DeleteAnswer{"No", MsgAnswer::No, false},
                      DeleteAnswer{"Closed", MsgAnswer::Cancel, false}, DeleteAnswer{"Ok", MsgAnswer::Ok, false}),
    [](const ::testing::TestParamInfo<DeleteAnswer>& info) { return std::string(info.param.name); });

TEST_F(BudgetItemsTest, ADeletedItemKeepsItsNameAndUndoBringsItBack)
{
    Select(QStringLiteral("Food"));
    // Food's total is 42.00, not 0.00, so it is refused with this message.
    messages.Expect(QStringLiteral("A budget item must have a total value of 0.00 before you can delete it."));
    Screen()->spdDelItemClick();
    EXPECT_FALSE(Row("Food").isEmpty());

    Select(QStringLiteral("Zero"));
    messages.Expect(QStringLiteral("Are you sure you want to permanently delete this item?"), MsgAnswer::Yes);
    Screen()->spdDelItemClick();
    {
        ScriptedDialogs dialogs;
        // Renaming Food to Car is refused and records nothing, so the next Undo reaches the delete
        // of Zero.
        Named(dialogs, QStringLiteral("Car"));
        Select(QStringLiteral("Food"));
        Screen()->spdEditClick();
    }
    // The deleted row keeps its name.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM BudgetCategories WHERE Name = 'Zero'")), QStringLiteral("1"));
    Undo();
    EXPECT_EQ(Row("Zero"), QStringList({"Zero", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

// A screen filled before another change took its rows away: each command checks the file, says why it
// refuses, writes nothing, and shows the file as it now is.
TEST_F(BudgetItemsTest, CommandsOnAnItemThatIsGoneRefuseWithoutWriting)
{
    // Writes straight to the store through the main window, past the screen, and returns the
    // file's bytes after that write as the new baseline.
    const auto behindTheScreensBack = [this](const QString& sql) {
        main->StoreExec(sql);
        return DataFile();
    };
    Select(QStringLiteral("Car"));
    QByteArray before =
        behindTheScreensBack(QStringLiteral("UPDATE BudgetCategories SET Deleted = 't' WHERE ROWID = 3"));
    {
        ScriptedDialogs dialogs;
        Named(dialogs, QStringLiteral("Nothing"));
        messages.Expect(QStringLiteral("This budget item no longer exists."));
        Screen()->spdEditClick();
    }
    EXPECT_EQ(DataFile(), before);
    EXPECT_TRUE(Row("Car").isEmpty()) << "the screen shows the file as it now is";

    Select(QStringLiteral("Zero"));
    before = behindTheScreensBack(QStringLiteral("UPDATE BudgetCategories SET Deleted = 't' WHERE ROWID = 5"));
    // The confirmation comes first, then the refusal once the screen finds row 5 gone.
    messages.Expect(QStringLiteral("Are you sure you want to permanently delete this item?"), MsgAnswer::Yes)
        .Expect(QStringLiteral("This budget item no longer exists."));
    Screen()->spdDelItemClick();
    EXPECT_EQ(DataFile(), before);

    // Taken away while the transfer dialog stood.
    {
        ScriptedDialogs dialogs;
        // Food is deleted while the transfer dialog is open, after its from and to are chosen.
        Transfer(dialogs, QStringLiteral("5"), QStringLiteral("Food"), QStringLiteral("Unbudgeted"), [&] {
            before = behindTheScreensBack(QStringLiteral("UPDATE BudgetCategories SET Deleted = 't' WHERE ROWID = 2"));
        });
        messages.Expect(QStringLiteral("This budget item no longer exists."));
        Screen()->spdTransClick();
    }
    EXPECT_EQ(DataFile(), before);
    // Car, Zero and Food were each deleted behind the screen, leaving only Unbudgeted.
    EXPECT_EQ(Names(), QStringList({"Unbudgeted"}));
    EXPECT_FALSE(UndoEnabled());
}

TEST_F(BudgetItemsTest, KeysOfTheGridStartTheirCommands)
{
    // The help folder and page are created in the fixture's directory, so the page F1 asks for
    // exists.
    QDir(dir.Path()).mkpath(QStringLiteral("help"));
    testing_support::WriteAll(dir.File(QStringLiteral("help/BudgetItemsScreen.htm")), "<html></html>");
    budget::TSummaryGrid* grid = Screen()->Grid;
    grid->setFocus();
    Select(QStringLiteral("Zero"));
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<TfrmBudgetTransfer>([](TfrmBudgetTransfer&) { return int(QDialog::Rejected); });
        dialogs.Expect<TfrmNewBudgetItem>([](TfrmNewBudgetItem&) { return int(QDialog::Rejected); });
        // The = key opens the transfer dialog and Insert the name dialog; both are rejected.
        QTest::keyClick(grid, Qt::Key_Equal, Qt::NoModifier);
        QTest::keyClick(grid, Qt::Key_Insert);
        // Only at the release.
        QTest::keyPress(grid, Qt::Key_Delete);
        EXPECT_TRUE(messages.Shown().empty());
        messages.Expect(QStringLiteral("Are you sure you want to permanently delete this item?"), MsgAnswer::No);
        QTest::keyRelease(grid, Qt::Key_Delete);
    }
    EXPECT_EQ(grid->SelectedName(), QStringLiteral("Zero")) << "the keys never reach the grid";
    QTest::keyClick(grid, Qt::Key_F1);
    QTest::keyClick(Screen()->dtmDateFrom, Qt::Key_F1);
    // F1 gives the same page from the grid and from a date field.
    EXPECT_EQ(helpPages, (std::vector<QString>{"BudgetItemsScreen.htm", "BudgetItemsScreen.htm"}));
}

TEST_F(BudgetItemsTest, ColumnWidthsComeFromTheMainWindowAndChangedOnesAreStored)
{
    budget::TSummaryGrid* grid = Screen()->Grid;
    // The name column starts at 200 and the amount columns at 100.
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(grid->columnWidth(5), 100);
    grid->setColumnWidth(3, 140);
    grid->setColumnWidth(5, 130);
    // The mouse release on the header is the event that makes the screen store the widths it now
    // has.
    QTest::mouseRelease(grid->horizontalHeader()->viewport(), Qt::LeftButton);

    // Column 3 has its own key, column 5 is stored under BudgetAmountColWidth, and
    // BudgetAmountColWidth1 stays at 100.
    EXPECT_EQ(main->RememberedWidth(kBudgetAmountColWidth3), 140);
    EXPECT_EQ(main->RememberedWidth(kBudgetAmountColWidth), 130);
    platform::TSettingsKey display;
    ASSERT_TRUE(display.Open(platform::SettingsScope::User, settings_keys::kDisplay, false));
    EXPECT_EQ(display.ReadInteger(QStringLiteral("BudgetAmountColWidth3")), 140);
    EXPECT_EQ(display.ReadInteger(QStringLiteral("BudgetAmountColWidth")), 130);
    EXPECT_EQ(display.ReadInteger(QStringLiteral("BudgetAmountColWidth1")), 100);

    // The next screen takes them.
    main->Architect()->RerunSelection();
    EXPECT_EQ(Screen()->Grid->columnWidth(3), 140);
    EXPECT_EQ(Screen()->Grid->columnWidth(5), 130);
}

TEST_F(BudgetItemsTest, TheFirstDataRowIsShadedAndNegativeFiguresAreRed)
{
    budget::TSummaryGrid* grid = Screen()->Grid;
    // Sized so that the first rows are visible in the viewport grab.
    Screen()->resize(800, 400);
    // Cleared so that the selection highlight does not cover the first row's stripe.
    grid->clearSelection();
    const QImage image = grid->viewport()->grab().toImage();
    const int rowHeight = grid->rowHeight(0);
    EXPECT_EQ(image.pixelColor(1, 1), ui::StripeColour()) << "Car, the first data row";
    EXPECT_NE(image.pixelColor(1, rowHeight + 1), ui::StripeColour()) << "Food";
    // Car's debits are drawn in red, Food's credits are not.
    const auto hasRed = [&](int column, int row) {
        // The cell in viewport coordinates: x from the column's position, y from the row index
        // times the first row's height.
        const QRect cell(grid->columnViewportPosition(column), row * rowHeight, grid->columnWidth(column), rowHeight);
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                if (image.pixelColor(x, y) == ui::NegativeMoneyColour())
                    return true;
        return false;
    };
    // Car's -25.00 debits contain red; Food's 50.00 credits in row 1 contain none.
    EXPECT_TRUE(hasRed(1, 0));
    EXPECT_FALSE(hasRed(2, 1));
}

} // namespace
