/*
 * Lays out and draws a paged statement through one QPrinter and one QPainter. CountPages runs the
 * layout with Measuring set, so nothing is drawn and only the page count comes out; PrintOn and
 * the preview run the same layout while drawing the chosen pages. The layout state (Y, NextRowY,
 * FooterTop, Column, PageNumber) is shared: StartPage draws the title block, headings and footer,
 * and PrintBand places each row between NextRowY and FooterTop, starting pages as it needs them.
 * MeasurePage runs after m_printer is set and before any font is chosen, because fonts and their
 * metrics are cached per printer. TPdfFile routes PDF output through a passing file that replaces
 * the chosen file only when it is complete.
 */
#include "reports/Statement.h"

#include "platform/Messages.h"
#include "platform/ModalForm.h"
#include "platform/PrintDialog.h"
#include "platform/Today.h"
#include "reports/ReportDates.h"
#include "reports/TextFit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Fill of the bands of even-numbered rows.
const QColor kBandGrey(221, 221, 221);

// A failure of the printer in the middle of a job (a page that could not be written); the job stops.
struct EPrinterFailed
{
};

void ReportFailure(const QString& text, QWidget* owner)
{
    platform::ShowMessage(platform::MsgIcon::Error, text, platform::MsgButtons::Ok, owner);
}

// Wide string on Windows, Qt's local file-name encoding elsewhere, so std::filesystem reaches the
// same file that QTemporaryFile created.
std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The PDF file of a printer that prints to one. The printer writes it under a passing name beside the
// chosen place, and only a whole file is renamed over the chosen path in one step: a failure in the
// middle (a full disk) leaves no half a report that would pass for the whole, and an earlier file of the
// name stays as it was.
class TPdfFile
{
public:
    // m_target stays empty unless a real PDF file is written, and then Open and Finish do nothing.
    explicit TPdfFile(QPrinter& printer) : m_printer(printer)
    {
        // The preview's printer draws into pictures, whatever file it names.
        const bool writesFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
                                printer.paintEngine()->type() != QPaintEngine::Picture;
        if (writesFile)
            m_target = printer.outputFileName();
    }
    // Points the printer back at the chosen path instead of the passing file; m_part is destroyed
    // after this body and removes a passing file that was never renamed.
    ~TPdfFile()
    {
        if (!m_target.isEmpty())
            m_printer.setOutputFileName(m_target);
    }

    // Points the printer at the passing file; the reason when none can be made.
    QString Open()
    {
        if (m_target.isEmpty())
            return {};
        const QFileInfo target(m_target);
        // A hidden name in the target's own folder, so the rename stays within one file system:
        // /home/a/report.pdf gives /home/a/.report.pdf.XXXXXX, with the Xs replaced by unique
        // characters.
        m_part = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                                  QStringLiteral(".XXXXXX"));
        if (!m_part->open())
            return Failure(QStringLiteral("no file can be written in the folder %1 (%2).")
                               .arg(QDir::toNativeSeparators(target.absolutePath()), m_part->errorString()));
        // The printer opens the file by name itself; keeping the QTemporaryFile object keeps the
        // name reserved.
        m_part->close();
        m_printer.setOutputFileName(m_part->fileName());
        return {};
    }

    // Puts the finished file in place; the reason when it is not whole or cannot be put there.
    QString Finish()
    {
        if (!m_part)
            return {};
        QFile written(m_part->fileName());
        // A PDF file ends with its end-of-file marker; one cut short by a full disk does not.
        bool whole = written.open(QIODevice::ReadOnly) && written.size() > 0;
        if (whole) {
            written.seek(std::max<qint64>(0, written.size() - 32));
            whole = written.read(32).contains("%%EOF");
        }
        written.close();
        if (!whole)
            return Failure(QStringLiteral("the file could not be written in full. Is the disk full?"));
        // QTemporaryFile creates the file readable by its owner only; this gives the report the
        // permissions of an ordinary file.
        written.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
        std::error_code error;
        // The error_code form reports failure instead of throwing; an existing file of the target
        // name is replaced.
        std::filesystem::rename(NativePath(m_part->fileName()), NativePath(m_target), error);
        if (error)
            return Failure(QString::fromLocal8Bit(error.message()) + QLatin1Char('.'));
        return {};
    }

    bool WritesFile() const { return !m_target.isEmpty(); }

    QString Failure(const QString& reason) const
    {
        return QStringLiteral("The report could not be saved as %1: %2")
            .arg(QDir::toNativeSeparators(m_target), reason);
    }

private:
    QPrinter& m_printer;
    QString m_target;
    // Null when the printer does not write a file, which makes Finish a no-op.
    std::unique_ptr<QTemporaryFile> m_part;
};

} // namespace

TBasicStatement::TBasicStatement(QWidget* owner) : m_owner(owner) {}

TBasicStatement::~TBasicStatement() = default;

void TBasicStatement::Run(ui::PrintTarget target)
{
    if (target == ui::PrintTarget::Preview)
        Preview();
    else
        Print();
}

// The pages are counted first so the dialog can offer them; false from ChoosePrinter means the
// person cancelled.
bool TBasicStatement::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    const int pages = CountPages(printer);
    if (!platform::ChoosePrinter(printer, pages, m_owner))
        return false;
    return PrintOn(printer);
}

void TBasicStatement::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Cofferly Report: ") + Title);
    QPrintPreviewDialog dialog(&printer, m_owner);
    dialog.setObjectName(QStringLiteral("frmPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // At least 640 by 560, otherwise 4/5 and 9/10 of the owner's window: a 1200 by 800 window
    // gives 960 by 720.
    if (m_owner)
        dialog.resize(std::max(640, m_owner->window()->width() * 4 / 5),
                      std::max(560, m_owner->window()->height() * 9 / 10));
    // The preview asks for its pages while it is shown, and again for a print started from it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { platform::RunUserAction([&] { PrintOn(*target); }); });
    // PrintOn's result is dropped in the slot above because PrintOn has already told the person of
    // any failure.
    platform::ExecModal(dialog);
}

// No painter is begun here, so ResetCanvas only chooses fonts, whose metrics still come from this
// printer. The range 1 to 9999 keeps every page in range, and CountingPass keeps StartPage from
// clearing Measuring. PageNumber ends one past the last page: three pages leave 4 and return 3.
int TBasicStatement::CountPages(QPrinter& printer)
{
    m_printer = &printer;
    Measuring = true;
    CountingPass = true;
    PageNumber = 1;
    FirstPage = 1;
    LastPage = 9999;
    MeasurePage();
    ResetCanvas();
    StartPage();
    PrintRows();
    Measuring = false;
    CountingPass = false;
    return PageNumber - 1;
}

bool TBasicStatement::PrintOn(QPrinter& printer)
{
    m_printer = &printer;
    // A range needs a first page above 0; an end before the start is raised to it, so from 3 to 0
    // prints page 3 only.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        FirstPage = printer.fromPage();
        LastPage = std::max(FirstPage, printer.toPage());
    } else {
        FirstPage = 1;
        LastPage = 9999;
    }
    // Where the printing system makes the copies itself, one run is enough.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());

    TPdfFile file(printer);
    // The passing file must be named before begin() opens the output.
    QString failure = file.Open();
    if (!failure.isEmpty()) {
        ReportFailure(failure, m_owner);
        return false;
    }
    // BeginPrinting
    printer.setDocName(QStringLiteral("Cofferly Report: ") + Title);
    // On this return the TPdfFile destructor restores the printer's file name and the unused
    // passing file is removed.
    if (!m_painter.begin(&printer)) {
        ReportFailure(QStringLiteral("The report could not be printed: the printer could not be started."), m_owner);
        return false;
    }
    bool printed = true;
    try {
        // Margins and font metrics are rebuilt for this printer, which may not be the one that was
        // counted.
        MeasurePage();
        ResetCanvas();
        // begin() has already opened the first sheet; m_sheetUsed stays true across copies, so
        // each later copy starts on a new sheet with PageNumber back at 1 and its own title block.
        m_sheetUsed = false;
        for (int copy = 0; copy < copies; ++copy) {
            PageNumber = 1;
            StartPage();
            PrintRows();
        }
    } catch (const EPrinterFailed&) {
        printed = false;
    }
    // EndPrinting
    printed = m_painter.end() && printed && printer.printerState() != QPrinter::Error;
    // Pages after LastPage left Measuring set; it is cleared for the next use.
    Measuring = false;
    if (!printed) {
        ReportFailure(file.WritesFile()
                          ? file.Failure(QStringLiteral("the file could not be written in full. Is the disk full?"))
                          : QStringLiteral("The report could not be printed: the printer reported an error."),
                      m_owner);
        return false;
    }
    // Reached only after a complete print, so an incomplete file never replaces the chosen one.
    failure = file.Finish();
    if (!failure.isEmpty()) {
        ReportFailure(failure, m_owner);
        return false;
    }
    return true;
}

// ----------------------------------------------------------------------------------------------------------
// The page

void TBasicStatement::MeasurePage()
{
    // Offsets and strips are the unprintable edges of the sheet, in device pixels.
    const QRect page = m_printer->pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
    PageWidth = page.width();
    PageHeight = page.height();
    ResolutionX = m_printer->logicalDpiX();
    ResolutionY = m_printer->logicalDpiY();
    OffsetX = page.left() - paper.left();
    OffsetY = page.top() - paper.top();
    PhysicalWidth = paper.width();
    PhysicalHeight = paper.height();
    RightStrip = PhysicalWidth - OffsetX - PageWidth;
    BottomStrip = PhysicalHeight - OffsetY - PageHeight;

    const int hx = InchX(0.5);
    // Margins are half an inch from the sheet's edge, less whatever the unprintable strip already
    // covers: at 600 dpi, hx is 300, so a 100-pixel strip gives a 200-pixel margin, and a strip of
    // 300 or more gives 0.
    Left = hx > OffsetX ? hx - OffsetX : 0;
    Right = hx > RightStrip ? PageWidth - (hx - RightStrip) : PageWidth;
    // A strip wider than half an inch on one side moves the opposite margin in by the difference
    // between the two strips.
    if (RightStrip < OffsetX && OffsetX > hx)
        Right -= OffsetX - RightStrip;
    if (OffsetX < RightStrip && RightStrip > hx)
        Left += RightStrip - OffsetX;
    const int hy = InchY(0.5);
    Top = hy > OffsetY ? hy - OffsetY : 0;
    Bottom = hy > BottomStrip ? PageHeight - (hy - BottomStrip) : PageHeight;

    // The text widths of another printer, or of another resolution, do not hold here.
    m_fonts.clear();
    m_font = nullptr;
}

void TBasicStatement::ResetCanvas()
{
    // The font is set even without an active painter, because measuring needs its metrics; pen and
    // brush matter only when drawing.
    SetFont(12, false, false);
    if (!m_painter.isActive())
        return;
    m_painter.setBrush(Qt::white);
    m_painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

void TBasicStatement::StartPage()
{
    Y = Top;
    NextRowY = Top;
    m_pageHasRows = false;
    // With a range of 2 to 3, page 1 is measured only, pages 2 and 3 are drawn, and every page
    // after them is measured only.
    if (PageNumber < FirstPage || PageNumber > LastPage)
        Measuring = true;
    else if (!CountingPass)
        Measuring = false;
    if (!Measuring) {
        // The first page drawn goes on the sheet that beginning the document opened.
        if (m_sheetUsed && !m_printer->newPage())
            throw EPrinterFailed();
        m_sheetUsed = true;
    }
    if (PageNumber == 1)
        PrintTitleBlock();
    // The footer is laid out before any row so that FooterTop is known when PrintBand checks the
    // space.
    PrintColumnHeadings();
    PrintFooter();
    // Incremented after the footer, which shows this page's number.
    ++PageNumber;
}

void TBasicStatement::PrintTitleBlock()
{
    ResetCanvas();
    SetFont(16, true, false);
    TextOut(Left, Top, Title);
    Y = Top + InchY(0.05) + LineHeight();

    SetFont(12, false, true);
    TextOut(Left, Y, Subtitle + QStringLiteral(" as of ") + reports::ShortDateText(platform::Today()));
    Y += LineHeight();

    SetFont(10, true, false);
    if (!RightText1.isEmpty())
        TextOut(Right - int(TextWidth(RightText1)), Y - LineHeight(), RightText1);
    if (!RightText2.isEmpty())
        TextOut(Right - int(TextWidth(RightText2)), Y - 2 * LineHeight(), RightText2);

    Y += InchY(0.05);
    Bar(Left, Y, Right, Y + InchY(0.05));
}

void TBasicStatement::PrintColumnHeadings()
{
    ResetCanvas();
    SetFont(12, true, false);
    Y += InchY(0.1);
    // The widths come from sample texts in the bold heading font, so the columns scale with the
    // printer's resolution; Notes runs from Column[5] to Right.
    Column[0] = Left;
    Column[1] = Column[0] + int(TextWidth(QStringLiteral("PAS")));
    Column[2] = Column[1] + int(TextWidth(QStringLiteral("XXXXXXXX")));
    Column[3] = Column[2] + int(TextWidth(QStringLiteral("X88/88/8888X")));
    Column[4] = Column[3] + int(TextWidth(QStringLiteral("X-888888.88X")));
    Column[5] = Column[4] + InchX(1.5);

    TextOut(Column[1], Y, QStringLiteral("ID"));
    TextOut(Column[2], Y, QStringLiteral("Date"));
    TextOut(Column[3], Y, QStringLiteral("Amount"));
    TextOut(Column[4], Y, QStringLiteral("To/From"));
    TextOut(Column[5], Y, QStringLiteral("Notes"));

    Y += InchY(0.05) + LineHeight();
    Bar(Left, Y, Right, Y + InchY(0.02));
    // Row bands begin just below the heading bar.
    NextRowY = Y + InchY(0.02);
}

void TBasicStatement::PrintFooter()
{
    ResetCanvas();
    SetFont(12, false, true);
    // The footer sits one line and 0.05 inch above Bottom, and its bar 0.1 inch higher.
    Y = Bottom - LineHeight() - InchY(0.05);
    TextOut(Left, Y, QStringLiteral("Cofferly \u00b7 Copyright \u00a9 2026 Hollowmere Software"));

    SetFont(12, false, false);
    const QString page = QStringLiteral("Page ") + QString::number(PageNumber);
    TextOut(Right - int(TextWidth(page)), Y, page);

    Y -= InchY(0.1);
    Bar(Left, Y, Right, Y + InchY(0.05));
    // Bands must end above the footer bar's top.
    FooterTop = Y;
}

void TBasicStatement::PrintRows()
{
    if (!SourceGrid)
        return;
    const int rows = SourceGrid->RowCount();
    // Rows start at 1; row 0 of the grid is not printed.
    for (int row = 1; row < rows; ++row)
        PrintRow(row);
}

void TBasicStatement::PrintRow(int row)
{
    const reports::IGridSource& grid = *SourceGrid;
    // Column 1 the ID, 2 the date, 3 the amount, 4 the party, 5 the notes; the date and the amount stand
    // on one line.
    std::vector<TBandCell> cells = {
        {Column[1], Column[2] - Column[1], grid.Cell(1, row)},
        {Column[2], 0, grid.Cell(2, row)},
        {Column[3], 0, grid.Cell(3, row)},
        {Column[4], Column[5] - Column[4], grid.Cell(4, row)},
        {Column[5], Right - Column[5], grid.Cell(5, row)},
    };
    const bool passed = grid.Passed(row);
    // The passed box is drawn only beside the band's first line.
    PrintBand(row, cells, [this, passed](int y) { DrawPassedBox(y, passed); });
}

void TBasicStatement::DrawPassedBox(int y, bool passed)
{
    if (Measuring)
        return;
    m_painter.setBrush(Qt::white);
    m_painter.setPen(QPen(Qt::black, InchX(0.01), Qt::SolidLine));
    // A box 0.1 inch square centred in column 0, 0.1 inch below the line's top; at 600 dpi it is
    // 60 pixels square.
    const int cx = Column[0] + (Column[1] - Column[0]) / 2;
    const int cy = y + InchY(0.1);
    const int hx = InchX(0.05);
    const int hy = InchY(0.05);
    m_painter.drawRect(QRect(QPoint(cx - hx, cy - hy), QPoint(cx + hx, cy + hy)));
    if (passed) {
        m_painter.setPen(QPen(Qt::black, InchX(0.02), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        const QPoint tick[] = {QPoint(cx - InchX(0.03), cy - InchY(0.01)), QPoint(cx - InchX(0.01), cy + InchY(0.02)),
                               QPoint(cx + InchX(0.03), cy - InchY(0.03))};
        m_painter.drawPolyline(tick, 3);
    }
    // Restores the pen and brush that the box changed.
    ResetCanvas();
}

void TBasicStatement::PrintBand(int index, const std::vector<TBandCell>& cells, const std::function<void(int y)>& mark)
{
    ResetCanvas();
    // Every wrapped cell is measured in its own font before anything is drawn.
    std::vector<QStringList> lines;
    lines.reserve(cells.size());
    // At least one line, so a band of empty cells still takes a line's height.
    int count = 1;
    for (const TBandCell& cell : cells) {
        SetFont(12, cell.bold, false);
        lines.push_back(cell.width > 0 ? Wrap(cell.text, cell.width) : QStringList(cell.text));
        count = std::max(count, int(lines.back().size()));
    }
    ResetCanvas();
    const int lineHeight = LineHeight();
    const int margin = InchY(0.1);

    int first = 0; // the first line of the band still to print
    for (;;) {
        Y = NextRowY;
        int shown = count - first;
        // Example: with lines of 100 pixels and a 60-pixel margin, a 5-line band with 400 pixels
        // left above FooterTop does not fit.
        if (Y + shown * lineHeight + margin > FooterTop) {
            // On a page without rows the band is not moved, so the loop always makes progress:
            // StartPage clears m_pageHasRows.
            if (m_pageHasRows) {
                // The band moves whole to the next page.
                StartPage();
                continue;
            }
            // Not even an empty page holds it: as many lines as fit stay here (one at the least) and the
            // rest go on over the next pages.
            shown = std::clamp((FooterTop - Y - margin) / std::max(1, lineHeight), 1, shown);
        }
        NextRowY = Y + shown * lineHeight + margin;
        // Every part of a band split across pages is shaded.
        if (index % 2 == 0 && !Measuring) {
            m_painter.setPen(kBandGrey);
            m_painter.setBrush(kBandGrey);
            m_painter.drawRect(QRect(Left, Y, Right - Left, NextRowY - Y));
            ResetCanvas();
        }
        // The text is inset 0.05 inch from the band's top.
        Y += InchY(0.05);
        // The mark is drawn only with the band's first part.
        if (first == 0 && mark)
            mark(Y);
        for (size_t c = 0; c < cells.size(); ++c) {
            SetFont(12, cells[c].bold, false);
            const QStringList& cellLines = lines[c];
            for (int line = first; line < first + shown && line < cellLines.size(); ++line)
                TextOut(cells[c].x, Y + (line - first) * lineHeight, cellLines[line]);
        }
        ResetCanvas();
        m_pageHasRows = true;
        first += shown;
        if (first >= count)
            return;
        StartPage();
    }
}

// ----------------------------------------------------------------------------------------------------------
// The canvas

const TBasicStatement::TFontState& TBasicStatement::FontState(int pointSize, bool bold, bool italic)
{
    // A linear search; entries are kept in a deque because push_back on a deque leaves earlier
    // elements in place, so m_font and returned references stay valid.
    for (const TFontState& state : m_fonts)
        if (state.pointSize == pointSize && state.bold == bold && state.italic == italic)
            return state;
    QFont font;
    // Arial, or the font made to its measures where it is missing.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Widths and heights in the printer's own pixels, never the screen's.
    m_fonts.push_back({pointSize, bold, italic, font, QFontMetricsF(font, m_printer)});
    return m_fonts.back();
}

void TBasicStatement::SetFont(int pointSize, bool bold, bool italic)
{
    const TFontState& state = FontState(pointSize, bold, italic);
    // The painter's font is only changed when another entry is chosen.
    if (m_font == &state)
        return;
    m_font = &state;
    if (m_painter.isActive())
        m_painter.setFont(state.font);
}

int TBasicStatement::LineHeight() const
{
    // Point size times dots per inch over 72: 12 point at 600 dpi gives 100 pixels.
    return qRound(m_font->pointSize * ResolutionX / 72.0);
}

int TBasicStatement::TextHeight() const
{
    return qRound(m_font->metrics.height());
}

qreal TBasicStatement::TextWidth(const QString& text) const
{
    return m_font->metrics.horizontalAdvance(text);
}

int TBasicStatement::InchX(double fraction) const
{
    // Truncated: 0.05 inch at 300 dpi gives 15.
    return int(ResolutionX * fraction);
}

int TBasicStatement::InchY(double fraction) const
{
    return int(ResolutionY * fraction);
}

void TBasicStatement::TextOut(int x, int y, const QString& text)
{
    if (Measuring || text.isEmpty())
        return;
    // QPainter draws text at its baseline, so the ascent turns the top-left y into a baseline.
    m_painter.drawText(QPointF(x, y + m_font->metrics.ascent()), text);
}

void TBasicStatement::Bar(int x1, int y1, int x2, int y2)
{
    if (Measuring)
        return;
    m_painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), Qt::black);
}

QStringList TBasicStatement::Wrap(const QString& text, int width) const
{
    const QFontMetricsF& metrics = m_font->metrics;
    // Measured in the current font, so callers choose the cell's font before wrapping.
    return reports::WrapText(text, width, [&metrics](const QString& part) { return metrics.horizontalAdvance(part); });
}
