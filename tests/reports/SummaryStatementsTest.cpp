/*
 * Checks the summary statements for budget items, all accounts and budget rules by printing them
 * to PDF and reading back lines, word positions, colours and the ink of words. Grid builds a model
 * of texts that the grid statements read through TModelGridSource, and TRules hands the rules
 * statement its entries, some of which hold no rule. Word finds the nth appearance of a word, and
 * Ink measures how dark it prints, so a bold figure can be told from the same figure in regular
 * type. The fixture pins today's date so the subtitles end in a fixed "as of" date.
 */
#include "reports/SummaryStatements.h"

#include "platform/Today.h"
#include "tests/support/PdfFiles.h"
#include "tests/support/TestSupport.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::PdfLines;
using testing_support::PdfPageCount;
using testing_support::PdfText;
using testing_support::PdfWords;
using testing_support::TPdfPrinting;

// A summary screen's grid: its headers and rows of texts.
std::unique_ptr<QStandardItemModel> Grid(const QStringList& headers, const std::vector<QStringList>& rows)
{
    // The model is sized up front. A row shorter than the headers leaves its missing cells empty
    // through value(), and the model owns the items.
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), int(headers.size()));
    model->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(headers.size()); ++c)
            model->setItem(r, c, new QStandardItem(rows[size_t(r)].value(c)));
    return model;
}

// The ink of a word on its page: bold letters take more of it than regular ones.
int Ink(const QString& pdf, const testing_support::TPdfWord& word)
{
    const int dpi = 300;
    const QImage page = testing_support::PdfPageImage(pdf, word.page, dpi);
    // pdftotext-style word boxes come in points; multiplying by 300 / 72 gives pixels, e.g. 10
    // points becomes about 41.7 pixels before rounding.
    const QRect box =
        QRectF(word.left * dpi / 72, word.top * dpi / 72, word.width * dpi / 72, word.height * dpi / 72).toRect();
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += 255 - qGray(page.pixel(x, y));
    return ink;
}

const testing_support::TPdfWord* Word(const std::vector<testing_support::TPdfWord>& words, const QString& text,
                                      int nth = 0)
{
    // The post-decrement counts down matches until the nth: nth 0 returns the first, nth 1 the
    // second. The result points into words, and is null when there are too few matches.
    for (const auto& word : words)
        if (word.text == text && nth-- == 0)
            return &word;
    return nullptr;
}

class SummaryStatementsTest : public ::testing::Test
{
protected:
    SummaryStatementsTest() { platform::SetTodayOverride(QDate(2026, 12, 10)); }
    ~SummaryStatementsTest() override { platform::SetTodayOverride(QDate()); }
    // Every test writes to one file name, so a second print in a test replaces the first file.
    QString Pdf() const { return dir.filePath(QStringLiteral("summary.pdf")); }
    QTemporaryDir dir;
};

TEST_F(SummaryStatementsTest, BudgetItemsColumnsHeadingsAndBoldCurrentBalance)
{
    const auto model = Grid(
        {"Name", "Period Debits", "Period Credits", "Period Transfers", "Period Balance", "Current Balance"},
        {{"Food", "-1.00", "2.00", "3.00", "4.00", "4.00"},
         {"Holidays and other long journeys abroad with the whole family", "-6.00", "7.00", "8.00", "9.00", "10.00"}});
    const reports::TModelGridSource source(*model);
    TBudgetItemsStatement statement(nullptr);
    statement.Title = QStringLiteral("Home");
    statement.Subtitle = QStringLiteral("Budget Items 10 Nov 2026 to 10 Dec 2026");
    statement.RightText1 = QStringLiteral("Total: 19.00");
    statement.SourceGrid = &source;
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(statement.Print());

    ASSERT_EQ(PdfPageCount(Pdf()), 1);
    const auto words = PdfWords(Pdf());
    const QStringList lines = PdfLines(words, 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("Period Period Period Period Current")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name Debits Credits Transfers Balance Balance")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Food -1.00 2.00 3.00 4.00 4.00")));
    // A long name wraps at a word and makes the band taller; the figures stay on its first line.
    const int first =
        int(lines.indexOf(QRegularExpression(QStringLiteral("^Holidays .* -6.00 7.00 8.00 9.00 10.00$"))));
    ASSERT_GE(first, 0) << lines.join(QLatin1Char('|')).toStdString();
    // The line after it holds the rest of the name and no figure.
    EXPECT_FALSE(lines.value(first + 1).contains(QLatin1String(".00")));
    EXPECT_TRUE(PdfText(Pdf()).simplified().contains(QLatin1String("family")));
    // The same figure in the bold last column and in the regular one before it.
    const auto* regular = Word(words, QStringLiteral("4.00"), 0);
    const auto* bold = Word(words, QStringLiteral("4.00"), 1);
    ASSERT_TRUE(regular && bold);
    EXPECT_LT(regular->left, bold->left);
    // Bold must take more than 5/4 of the regular ink, e.g. regular 8000 needs bold above 10000.
    EXPECT_GT(Ink(Pdf(), *bold), Ink(Pdf(), *regular) * 5 / 4);
    const QString text = PdfText(Pdf(), 1);
    EXPECT_TRUE(text.contains(QLatin1String("Budget Items 10 Nov 2026 to 10 Dec 2026 as of 10 Dec 2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Total: 19.00")));
}

TEST_F(SummaryStatementsTest, AllAccountsColumnsEndWithTheCurrentBalance)
{
    const auto model =
        Grid({"Name", "Period Debits", "Period Credits", "Period Balance", "Current Balance"},
             {{"Checking", "-1.00", "2.00", "1.00", "1.00"}, {"Savings", "-3.00", "4.00", "1.00", "50.00"}});
    const reports::TModelGridSource source(*model);
    TAllAccountsStatement statement(nullptr);
    statement.Title = QStringLiteral("Home");
    statement.Subtitle = QStringLiteral("Parties 10 Nov 2026 to 10 Dec 2026");
    statement.SourceGrid = &source;
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(statement.Print());

    const auto words = PdfWords(Pdf());
    const QStringList lines = PdfLines(words, 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("Period Period Period Current")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name Debits Credits Balance Balance")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Checking -1.00 2.00 1.00 1.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Savings -3.00 4.00 1.00 50.00")));
    // Checking's 1.00 first as the period balance, then as the current balance in bold.
    const auto* regular = Word(words, QStringLiteral("1.00"), 0);
    const auto* bold = Word(words, QStringLiteral("1.00"), 1);
    ASSERT_TRUE(regular && bold);
    EXPECT_GT(Ink(Pdf(), *bold), Ink(Pdf(), *regular) * 5 / 4);
    // RightText1 is left unset, so no total is printed.
    EXPECT_FALSE(PdfText(Pdf()).contains(QLatin1String("Total:")));
}

TEST_F(SummaryStatementsTest, NameColumnTooNarrowForOneCharacterStillPrintsEveryCharacter)
{
    // A sheet just wide enough for the four money columns and the margins: the names get almost no room.
    const auto model = Grid({"Name", "Period Debits", "Period Credits", "Period Balance", "Current Balance"},
                            {{"Abc", "1.00", "2.00", "3.00", "4.00"}, {"l", "5.00", "6.00", "7.00", "8.00"}});
    const reports::TModelGridSource source(*model);
    TAllAccountsStatement statement(nullptr);
    statement.SourceGrid = &source;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Pdf());
    // Full page puts the origin at the paper's corner, so the name column's place in points
    // matches the sheet.
    printer.setFullPage(true);
    // 5.35 by 4 inches, leaving the name column close to no width.
    printer.setPageSize(QPageSize(QSizeF(5.35, 4), QPageSize::Inch, QString(), QPageSize::ExactMatch));
    // The counting pass gives the page count, and PrintOn prints to this printer without a dialog.
    const int pages = statement.CountPages(printer);
    ASSERT_TRUE(statement.PrintOn(printer));

    EXPECT_EQ(PdfPageCount(Pdf()), pages);
    const auto words = PdfWords(Pdf());
    QStringList names;
    // Only words within 0.55 inch of the left edge, the name column, across every page.
    for (int page = 1; page <= pages; ++page)
        for (const QString& line : PdfLines(words, page, 0, 0.55 * 72))
            names << line;
    // One character on each line, none lost, and the band after it printed whole.
    EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("A")), 4),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("l")}));
}

// The rules list of a screen: entries with or without a rule.
class TRules : public reports::IRuleListSource
{
public:
    std::vector<std::optional<reports::TRuleLine>> entries;
    int Count() const override { return int(entries.size()); }
    // No bounds check: index must be below Count().
    std::optional<reports::TRuleLine> Entry(int index) const override { return entries[size_t(index)]; }
};

TEST_F(SummaryStatementsTest, RulesListPercentAndFixedRulesUnderTheirHeading)
{
    TRules rules;
    // Each rule has a name, a percent flag, an amount, the base of a percent and the source. The
    // first is a percent rule, the middle entry has no rule, and the last is a fixed amount with
    // no base.
    rules.entries = {reports::TRuleLine{"Savings", true, "10.00", "Net Deposit", "Unbudgeted"}, std::nullopt,
                     reports::TRuleLine{"Car", false, "25.50", QString(), "Savings"}};
    TBudgetRulesStatement statement(nullptr);
    statement.Title = QStringLiteral("Home");
    statement.Subtitle = QStringLiteral("Budget Rules");
    statement.SourceList = &rules;
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(statement.Print());

    ASSERT_EQ(PdfPageCount(Pdf()), 1);
    const QString text = PdfText(Pdf(), 1);
    EXPECT_TRUE(text.contains(QLatin1String("Budget Rules as of 10 Dec 2026")));
    const auto words = PdfWords(Pdf());
    const QStringList lines = PdfLines(words, 1);
    const int heading = int(lines.indexOf(QStringLiteral("Budget Rule Descriptions")));
    ASSERT_GE(heading, 0);
    // The entry without a rule takes no room: the two rules follow the heading directly.
    EXPECT_EQ(lines.value(heading + 1), QStringLiteral("Savings 10.00% of Net Deposit from Unbudgeted"));
    EXPECT_EQ(lines.value(heading + 2), QStringLiteral("Car 25.50 from Savings"));
    // The descriptions start at one place, right of the widest name.
    const auto* percent = Word(words, QStringLiteral("10.00%"));
    const auto* fixed = Word(words, QStringLiteral("25.50"));
    const auto* savings = Word(words, QStringLiteral("Savings"));
    ASSERT_TRUE(percent && fixed && savings);
    EXPECT_NEAR(percent->left, fixed->left, 0.5);
    // Descriptions start right of the name, beyond its left edge plus its width.
    EXPECT_GT(percent->left, savings->left + savings->width);
}

TEST_F(SummaryStatementsTest, OneRuleOnAShadedBandNoRulesOnePage)
{
    TRules rules;
    rules.entries = {reports::TRuleLine{"Savings", false, "7.00", QString(), "Unbudgeted"}};
    TBudgetRulesStatement statement(nullptr);
    statement.SourceList = &rules;
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(statement.Print());
    // Entry 0 is even: its band is grey at the right end of the line, which no text reaches.
    const int dpi = 72;
    const QImage page = testing_support::PdfPageImage(Pdf(), 1, dpi);
    const auto words = PdfWords(Pdf());
    const auto* word = Word(words, QStringLiteral("Unbudgeted"));
    ASSERT_TRUE(word);
    // 60 pixels in from the right edge at 72 dpi, on the middle of the text line, is past the end
    // of any text.
    EXPECT_EQ(page.pixelColor(page.width() - 60, int(word->top + word->height / 2)), QColor(221, 221, 221));

    // An empty list still prints one page with the heading and the page number. The same printing
    // object serves this print, so PageCount and the file now describe the empty statement.
    TRules none;
    TBudgetRulesStatement empty(nullptr);
    empty.SourceList = &none;
    EXPECT_EQ(empty.Print(), true);
    EXPECT_EQ(printing.PageCount, 1);
    ASSERT_EQ(PdfPageCount(Pdf()), 1);
    const QString text = PdfText(Pdf(), 1);
    EXPECT_TRUE(text.contains(QLatin1String("Budget Rule Descriptions")));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")));
}

} // namespace
