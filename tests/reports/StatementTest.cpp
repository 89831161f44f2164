/*
 * Checks the account statement by printing it to PDF files and reading back their text, word
 * positions and pixels. TRows feeds a register's rows through the grid-source interface. TProbe is
 * the statement itself, recording each row's band in both the counting pass and the print pass so
 * tests can set where a row was planned against where the PDF shows it. RowsForPages runs one
 * counting pass over 400 rows to learn how many rows fit on the first page and on later pages,
 * which lets a test size its data for an exact page count. The fixture pins today's date and
 * resets the date and the modal interceptor when each test ends.
 */
#include "reports/Statement.h"

#include "platform/ModalForm.h"
#include "platform/Today.h"
#include "tests/support/PdfFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using testing_support::PdfLines;
using testing_support::PdfPageCount;
using testing_support::PdfText;
using testing_support::PdfWords;
using testing_support::ScriptedMessages;
using testing_support::TPdfPrinting;

// One register row as the grid hands it out: passed feeds Passed(), and the five texts fill the
// columns after the unlabelled box column.
struct TRow
{
    bool passed = false;
    QString id, date, amount, party, notes;
};

// A register's grid as the statement reads it: the title row, then the rows.
class TRows : public reports::IGridSource
{
public:
    std::vector<TRow> rows;

    // Counts the title row too, so a register of n rows reports n + 1 and data rows run from 1 to
    // n.
    int RowCount() const override { return int(rows.size()) + 1; }
    QString Cell(int column, int row) const override
    {
        // Row 0 is the headings, and column 0 is the passed box, which has no text;
        // QStringList::value gives an empty string for any column past the end.
        if (row == 0)
            return QStringList{QString(), "ID", "Date", "Amount", "To/From", "Notes"}.value(column);
        // Grid row 1 is rows[0]; the title row takes index 0 of the grid.
        const TRow& r = rows[size_t(row - 1)];
        return QStringList{QString(), r.id, r.date, r.amount, r.party, r.notes}.value(column);
    }
    // The title row is never passed, and testing row > 0 first keeps the index from becoming -1.
    bool Passed(int row) const override { return row > 0 && rows[size_t(row - 1)].passed; }
};

// Every row's texts differ and carry its number, so a row can be found in the PDF by its NoteN.
// Every third row is passed, e.g. rows 3 and 6 of 6, and amounts run -1.50, -2.50 and so on.
TRows Numbered(int count)
{
    TRows source;
    for (int i = 1; i <= count; ++i)
        source.rows.push_back({i % 3 == 0, QStringLiteral("ID%1").arg(i), QStringLiteral("1 Dec 2026"),
                               QStringLiteral("-%1.50").arg(i), QStringLiteral("Party%1").arg(i),
                               QStringLiteral("Note%1").arg(i)});
    return source;
}

// The account statement, telling where it put each row: the page and the band's top and bottom, in the
// printer's pixels from the top left corner of the printable area.
class TProbe : public TBasicStatement
{
public:
    // Only the source's address is kept, so the source must outlive the probe. The title, subtitle
    // and right texts are the ones the tests look for on page 1.
    explicit TProbe(const reports::IGridSource& source) : TBasicStatement(nullptr)
    {
        Title = QStringLiteral("Checking");
        Subtitle = QStringLiteral("Current Account View");
        RightText1 = QStringLiteral("Cofferly Balance: 12.00");
        RightText2 = QStringLiteral("Statement Balance: 10.00");
        SourceGrid = &source;
    }

    // One row as a pass laid it out. page counts from 1, as the printed "Page N" does, and top and
    // bottom are in printer pixels.
    struct TBand
    {
        int row, page, top, bottom;
        // Each pass records every row once, so a printed statement holds two bands per row;
        // counting tells them apart.
        bool counting;
    };
    // Not cleared between CountPages and Print, so it gathers the bands of every pass run on this
    // probe.
    std::vector<TBand> bands;

    // The rows the counting pass put on a page.
    int RowsOnPage(int page) const
    {
        // Only counting-pass bands, so a print pass that follows does not double the count.
        return int(
            std::count_if(bands.begin(), bands.end(), [page](const TBand& b) { return b.counting && b.page == page; }));
    }
    const TBand& Printed(int row) const
    {
        // The row must have been printed: if no print-pass band matches, find_if returns end and
        // dereferencing it is undefined.
        return *std::find_if(bands.begin(), bands.end(), [row](const TBand& b) { return !b.counting && b.row == row; });
    }
    // A point of the printable area on a page rendered at dpi.
    QPoint OnSheet(int x, int y, int dpi) const
    {
        // Adds the printable area's offset and scales by dpi over the printer's resolution, with
        // integer division. E.g. offset 100, y 1100, resolution 1200 at dpi 150 gives 1200 * 150 /
        // 1200 = 150.
        return {(OffsetX + x) * dpi / ResolutionX, (OffsetY + y) * dpi / ResolutionY};
    }
    // In points from the sheet's left edge, as poppler gives the words' places.
    double PointsX(int x) const { return (OffsetX + x) * 72.0 / ResolutionX; }

    // These accessors let the tests read the statement's protected layout: column edges, margins
    // and sheet size in printer pixels, and inches converted with InchX.
    int ColumnAt(int i) const { return Column[size_t(i)]; }
    int LeftMargin() const { return Left; }
    int RightMargin() const { return Right; }
    int Inch(double fraction) const { return InchX(fraction); }
    QSize SheetSize() const { return {PhysicalWidth, PhysicalHeight}; }

protected:
    void PrintRow(int row) override
    {
        // The base call comes first so that Y and NextRowY describe the row just drawn. The top is
        // taken 0.05 inch above Y, which the box check adds back to reach Y.
        TBasicStatement::PrintRow(row);
        bands.push_back({row, PageNumber - 1, Y - InchY(0.05), NextRowY, CountingPass});
    }
};

class StatementTest : public ::testing::Test
{
protected:
    // A fixed today makes the subtitle end in "as of 10 Dec 2026" on every run.
    StatementTest() { platform::SetTodayOverride(QDate(2026, 12, 10)); }
    ~StatementTest() override
    {
        // A null date clears the override. The interceptor is reset because the preview test
        // installs one that captures that test's locals.
        platform::SetTodayOverride(QDate());
        platform::SetModalInterceptor({});
    }

    // The file lies in the fixture's temporary directory, which is removed with the fixture.
    QString Pdf(const QString& name = QStringLiteral("report.pdf")) const { return dir.filePath(name); }

    // The number of rows that make a statement of exactly this many pages.
    int RowsForPages(int pages)
    {
        // 400 rows are taken to run past page 2, so page 2 is a full page and its count holds for
        // every page after page 1.
        const TRows many = Numbered(400);
        TProbe probe(many);
        QPrinter printer(QPrinter::HighResolution);
        probe.CountPages(printer);
        // Page 1 holds fewer rows because of the title block, each middle page holds a full page,
        // and one more row spills onto the last page. E.g. with 40 rows on page 1 and 45 per page
        // after it, three pages need 40 + 45 + 1 = 86 rows. pages must be at least 2.
        return probe.RowsOnPage(1) + (pages - 2) * probe.RowsOnPage(2) + 1;
    }

    QTemporaryDir dir;
};

TEST_F(StatementTest, TitleBlockOnTheFirstPageHeadingsAndPageNumberOnEvery)
{
    const TRows source = Numbered(RowsForPages(3));
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    // The dialog offers the pages the counting pass found, and the print makes as many.
    EXPECT_EQ(printing.PageCount, 3);
    ASSERT_EQ(PdfPageCount(Pdf()), 3);
    const auto words = PdfWords(Pdf());
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(Pdf(), page);
        const QStringList lines = PdfLines(words, page);
        // The title and subtitle block stands on page 1 only; the headings and the page number
        // stand on every page.
        EXPECT_EQ(text.contains(QLatin1String("Checking")), page == 1) << page;
        EXPECT_EQ(text.contains(QLatin1String("Current Account View as of 10 Dec 2026")), page == 1) << page;
        EXPECT_EQ(lines.contains(QStringLiteral("ID Date Amount To/From Notes")), true) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
    }
    // The statement balance stands above the balance, beside the title and the subtitle.
    const QStringList top = PdfText(Pdf(), 1).split(QLatin1Char('\n'));
    EXPECT_EQ(top.value(0).simplified(), QStringLiteral("Checking Statement Balance: 10.00"));
    EXPECT_EQ(top.value(1).simplified(),
              QStringLiteral("Current Account View as of 10 Dec 2026 Cofferly Balance: 12.00"));
    // Every row, once.
    EXPECT_EQ(PdfText(Pdf()).count(QRegularExpression(QStringLiteral("Note\\d+"))), int(source.rows.size()));
}

TEST_F(StatementTest, PageRangeDrawsOnlyItsPagesUnderTheirNumbers)
{
    const TRows source = Numbered(RowsForPages(5));
    TProbe probe(source);
    TPdfPrinting printing(Pdf(), 2, 3);
    ASSERT_TRUE(probe.Print());
    // The dialog is told all five pages even though only pages 2 and 3 are printed.
    EXPECT_EQ(printing.PageCount, 5);

    ASSERT_EQ(PdfPageCount(Pdf()), 2);
    const auto words = PdfWords(Pdf());
    for (int sheet = 1; sheet <= 2; ++sheet) {
        // Sheet 1 of the file is page 2 of the statement.
        const int page = sheet + 1;
        const QString text = PdfText(Pdf(), sheet);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page)));
        // The title block belongs to page 1, which is outside the range.
        EXPECT_FALSE(text.contains(QLatin1String("Checking")));
        // The sheet starts with the column headings, and holds the rows the count put on its page.
        EXPECT_EQ(PdfLines(words, sheet).value(0), QStringLiteral("ID Date Amount To/From Notes"));
        for (const TProbe::TBand& band : probe.bands) {
            if (!band.counting)
                continue;
            // A following space or newline keeps Note1 from matching inside Note12.
            EXPECT_EQ(text.contains(QStringLiteral("Note%1 ").arg(band.row)) ||
                          text.contains(QStringLiteral("Note%1\n").arg(band.row)),
                      band.page == page)
                << "row " << band.row << " on sheet " << sheet;
        }
    }
}

TEST_F(StatementTest, EmptyRegisterPrintsOneWhiteBandWithAnEmptyPassedBox)
{
    TRows source;
    source.rows.push_back({}); // the blank row the list shows without transactions
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());
    EXPECT_EQ(printing.PageCount, 1);
    ASSERT_EQ(PdfPageCount(Pdf()), 1);

    const int dpi = 150;
    const QImage page = testing_support::PdfPageImage(Pdf(), 1, dpi);
    const TProbe::TBand& band = probe.Printed(1);
    // White across the band, apart from the box.
    const QPoint inside = probe.OnSheet(probe.RightMargin() - probe.Inch(0.2), (band.top + band.bottom) / 2, dpi);
    EXPECT_EQ(page.pixelColor(inside), QColor(Qt::white));
    // The box: a dark outline around a white middle, no check mark.
    const int cx = probe.ColumnAt(0) + (probe.ColumnAt(1) - probe.ColumnAt(0)) / 2;
    // Half a box below Y: with the box's centre at cx, a point 0.05 inch to its left is expected
    // on the dark outline (grey below 100).
    const int cy = band.top + probe.Inch(0.05) + probe.Inch(0.1);
    EXPECT_LT(qGray(page.pixel(probe.OnSheet(cx - probe.Inch(0.05), cy, dpi))), 100);
    EXPECT_EQ(page.pixelColor(probe.OnSheet(cx, cy, dpi)), QColor(Qt::white));
}

TEST_F(StatementTest, EvenRowsAreShaded)
{
    const TRows source = Numbered(4);
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());
    const int dpi = 100;
    const QImage page = testing_support::PdfPageImage(Pdf(), 1, dpi);
    for (int row = 1; row <= 4; ++row) {
        const TProbe::TBand& band = probe.Printed(row);
        const QColor colour =
            page.pixelColor(probe.OnSheet(probe.RightMargin() - probe.Inch(0.2), (band.top + band.bottom) / 2, dpi));
        // Even rows get a grey of 221 across the band, and odd rows stay white; rows 1 to 4 check
        // both twice.
        EXPECT_EQ(colour, row % 2 == 0 ? QColor(221, 221, 221) : QColor(Qt::white)) << "row " << row;
    }
}

TEST_F(StatementTest, LongNotesWrapAtBreaksAndALongWordIsCutHard)
{
    const QString words = QStringLiteral("the rent for december was paid late because the bank closed early on friday "
                                         "and the landlord waited until monday");
    // No spaces, only slashes and hyphens, so the wrap must break at those.
    const QString path = QStringLiteral("folder/subfolder/another/yet-another/statement/december/final/copy.pdf");
    // No space, slash or hyphen, so the only way to fit is a hard cut inside the word.
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaenskajuetentuerschlossschluessel");
    TRows source;
    source.rows.push_back({false, "1", "1 Dec 2026", "-1.00", "A", words});
    source.rows.push_back({false, "2", "1 Dec 2026", "-2.00", "B", path});
    source.rows.push_back({false, "3", "1 Dec 2026", "-3.00", "C", word});
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    const auto all = PdfWords(Pdf());
    // Keeps the words whose top lies within the row's band, converted to points at 72 dpi, then
    // builds lines only from the notes column's left edge, less a point for rounding.
    const auto notesOf = [&](int row) {
        std::vector<testing_support::TPdfWord> inBand;
        const TProbe::TBand& band = probe.Printed(row);
        for (const auto& w : all) {
            const double top = probe.OnSheet(0, band.top, 72).y();
            const double bottom = probe.OnSheet(0, band.bottom, 72).y();
            if (w.top >= top && w.top < bottom)
                inBand.push_back(w);
        }
        return PdfLines(inBand, 1, probe.PointsX(probe.ColumnAt(5)) - 1);
    };
    const QStringList sentence = notesOf(1);
    ASSERT_GT(sentence.size(), 1);
    // Breaks at spaces drop the space, so joining the lines with spaces must give the text back
    // unchanged.
    EXPECT_EQ(sentence.join(QLatin1Char(' ')), words);

    const QStringList cut = notesOf(2);
    ASSERT_GT(cut.size(), 1);
    // Joining with nothing must give the path back, so no character is lost or added at a break.
    EXPECT_EQ(cut.join(QString()), path);
    // Each break falls at a slash, on either side, or after a hyphen.
    for (int i = 0; i + 1 < cut.size(); ++i)
        EXPECT_TRUE(cut[i].endsWith(QLatin1Char('/')) || cut[i + 1].startsWith(QLatin1Char('/')) ||
                    cut[i].endsWith(QLatin1Char('-')))
            << cut[i].toStdString();

    const QStringList hard = notesOf(3);
    ASSERT_GT(hard.size(), 1);
    EXPECT_EQ(hard.join(QString()), word);
}

TEST_F(StatementTest, RowThatWouldCrossTheFooterMovesWholeToTheNextPage)
{
    const int fit = RowsForPages(2) - 1; // the rows of one full page
    TRows source = Numbered(fit);
    // Six lines make the last row taller than the room left above the footer on page 1.
    source.rows.back().notes = QStringLiteral("tallA\ntallB\ntallC\ntallD\ntallE\ntallF");
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    ASSERT_EQ(PdfPageCount(Pdf()), 2);
    const QString first = PdfText(Pdf(), 1);
    const QString second = PdfText(Pdf(), 2);
    for (const char* line : {"tallA", "tallB", "tallC", "tallD", "tallE", "tallF"}) {
        // None of its lines on page 1: the band is moved whole, not split.
        EXPECT_FALSE(first.contains(QLatin1String(line))) << line;
        EXPECT_TRUE(second.contains(QLatin1String(line))) << line;
    }
    // Its ID, date and amount went along.
    EXPECT_TRUE(second.contains(QStringLiteral("ID%1").arg(fit)));
    EXPECT_EQ(probe.Printed(fit).page, 2);
}

TEST_F(StatementTest, BandTallerThanAPageGoesOnOverTheNextPages)
{
    QStringList lines;
    // 150 lines make the first row's band taller than a whole page.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line%1").arg(i);
    TRows source = Numbered(2);
    source.rows[0].notes = lines.join(QLatin1Char('\n'));
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    const int pages = PdfPageCount(Pdf());
    EXPECT_GE(pages, 3);
    EXPECT_EQ(printing.PageCount, pages);
    // Every line once, in order, and the row after it printed too.
    const QString text = PdfText(Pdf());
    int at = 0;
    for (const QString& line : lines) {
        // \b keeps line1 from matching line10. Searching from the previous find checks the order,
        // and a missing line gives -1, which fails the assert.
        const int found = int(text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(line)), at));
        ASSERT_GE(found, at) << line.toStdString();
        at = found;
    }
    EXPECT_TRUE(text.contains(QLatin1String("Note2")));
}

TEST_F(StatementTest, TextsPrintWithEveryCharacter)
{
    // Characters that are special in markup, Japanese text and accented letters.
    const QStringList notes = {QStringLiteral("R&D \"quoted\" O'Brien <tag>"), QStringLiteral("日本語のテキスト"),
                               QStringLiteral("Ünïcödé façade")};
    TRows source;
    for (const QString& note : notes)
        source.rows.push_back({false, QStringLiteral("A&B"), "1 Dec 2026", "-1.00", QStringLiteral("\"Q\""), note});
    // Right to left: each word whole, whichever way a reader of the file strings them.
    source.rows.push_back({true, "9", "1 Dec 2026", "2.00", "x", QStringLiteral("שלום עולם")});
    TProbe probe(source);
    // The title also carries an ampersand and quotes.
    probe.Title = QStringLiteral("Smith & Sons \"Joint\"");
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    const QString text = PdfText(Pdf());
    for (const QString& expected : notes + QStringList{probe.Title, QStringLiteral("A&B"), QStringLiteral("\"Q\""),
                                                       QStringLiteral("שלום"), QStringLiteral("עולם")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

TEST_F(StatementTest, CancelledDialogPrintsNothing)
{
    const TRows source = Numbered(3);
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    // The dialog is refused: Print returns false after showing it once, and no file is made.
    printing.Cancel = true;
    EXPECT_FALSE(probe.Print());
    EXPECT_EQ(printing.Calls, 1);
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(StatementTest, CopiesAreEachPrintedWhole)
{
    const TRows source = Numbered(RowsForPages(2));
    TProbe probe(source);
    // Two copies of a two-page statement: sheets run pages 1, 2, 1, 2, as (sheet - 1) % 2 + 1
    // gives.
    TPdfPrinting printing(Pdf(), 0, 0, 2);
    ASSERT_TRUE(probe.Print());
    ASSERT_EQ(PdfPageCount(Pdf()), 4);
    for (int sheet = 1; sheet <= 4; ++sheet)
        EXPECT_TRUE(PdfText(Pdf(), sheet).contains(QStringLiteral("Page %1").arg((sheet - 1) % 2 + 1))) << sheet;
}

TEST_F(StatementTest, FolderThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    const TRows source = Numbered(3);
    TProbe probe(source);
    // The folder does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    TPdfPrinting printing(path);
    ScriptedMessages messages;
    messages.ExpectContaining(
        QStringLiteral("The report could not be saved as %1: no file can be written in the folder")
            .arg(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(probe.Print());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StatementTest, FullDiskIsReportedAndKeepsTheEarlierFile)
{
    // The earlier file must survive a print that fails.
    testing_support::WriteAll(Pdf(), "an earlier report");
    const TRows source = Numbered(RowsForPages(3));
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ScriptedMessages messages;
    messages.ExpectContaining(QStringLiteral("could not be written in full"));
    // Files of this process may grow to 4 KB: the disk is full after that.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // SIGXFSZ would end the process once a write passes the size limit; ignoring it makes the
    // write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool printed = probe.Print();
    // The limit and the handler are restored at once, so the checks that follow and later tests
    // write freely.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(printed);
    EXPECT_EQ(testing_support::ReadAll(Pdf()), QByteArray("an earlier report"));
    // The only file in the folder is the earlier report, so the failed print left no partial or
    // temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

// The mean brightness of each square of blockSize pixels: a picture of the page's layout that does not
// depend on how the edges of the letters were smoothed.
std::vector<int> Blocks(const QImage& image, int blockSize)
{
    // One byte per pixel, so a scan line can be read as bytes.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> blocks;
    // Partial blocks at the right and bottom edges are dropped, so two images of the same size
    // give lists of the same length.
    for (int by = 0; by + blockSize <= grey.height(); by += blockSize)
        for (int bx = 0; bx + blockSize <= grey.width(); bx += blockSize) {
            int sum = 0;
            for (int y = by; y < by + blockSize; ++y)
                for (int x = bx; x < bx + blockSize; ++x)
                    sum += grey.constScanLine(y)[x];
            // The integer mean over blockSize squared pixels, from 0 for black to 255 for white.
            blocks.push_back(sum / (blockSize * blockSize));
        }
    return blocks;
}

TEST_F(StatementTest, PreviewShowsThePagesThePrintMakes)
{
    const TRows source = Numbered(RowsForPages(3));
    TProbe probe(source);
    TPdfPrinting printing(Pdf());
    ASSERT_TRUE(probe.Print());

    // The preview's pages as pictures at the resolution of the print's pictures below.
    const int dpi = 60;
    std::vector<QImage> shown;
    // Runs in place of the dialog's modal loop: it catches the preview's pages, then refuses the
    // dialog.
    platform::SetModalInterceptor([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        // Any other dialog is refused without looking at it.
        if (!preview)
            return int(QDialog::Rejected);
        // Renders the pages into the scene now, so its items exist before they are read.
        preview->updatePreview();
        auto* view = preview->findChild<QGraphicsView*>();
        QList<QGraphicsItem*> pages = view->scene()->items();
        // The preview stacks its pages downward, so sorting by y puts them in page order.
        std::sort(pages.begin(), pages.end(),
                  [](QGraphicsItem* a, QGraphicsItem* b) { return a->scenePos().y() < b->scenePos().y(); });
        // The text of the pages is not to be had from the preview, which keeps them as pictures: the pages
        // are compared as pictures.
        for (QGraphicsItem* page : pages) {
            // The page's sheet, without the shadow beside and below it, at dpi.
            const QRectF sheet(page->scenePos(), QSizeF(probe.SheetSize()));
            // The sheet size is in printer pixels at 1200 per inch, the resolution the scaling
            // here assumes; multiplying by dpi / 1200 makes an image at dpi.
            QImage image((sheet.size() * dpi / 1200).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            view->scene()->render(&painter, QRectF(image.rect()), sheet, Qt::IgnoreAspectRatio);
            shown.push_back(image);
        }
        return int(QDialog::Rejected);
    });
    probe.Preview();

    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(PdfPageCount(Pdf()), 3);
    for (int page = 1; page <= 3; ++page) {
        const QImage printed = testing_support::PdfPageImage(Pdf(), page, dpi);
        const std::vector<int> a = Blocks(shown[size_t(page - 1)], 6);
        const std::vector<int> b = Blocks(printed, 6);
        // Equal sizes make block i cover the same spot of the page in both images.
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(a[i] - b[i]));
        // Smoothing differs between the two renderers by a few tens of levels at most; a line of text or a
        // band out of place differs by a hundred and more.
        EXPECT_LT(worst, 60) << page;
    }
}

} // namespace
