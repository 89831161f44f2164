#pragma once

#include "reports/StatementSource.h"
#include "ui/Screen.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

// A printed statement: the paged report of what a screen shows. This class is the printing engine and,
// as it stands, the statement of an account register: it reads the printer's page, counts the pages in a
// pass that draws nothing, lets the person choose the printer, the copies and a page range, and then draws
// page after page: a title block on the first page, column headings and a footer with the page number on
// every page, and one band per row of the screen's grid, long texts wrapped at word breaks and every
// second row shaded. The summary statements replace the headings and the row.
//
// Every length is in the printer's device pixels, and every text width comes from the printer, so the
// counting pass, the preview and the print break their pages at the same rows.
class TBasicStatement
{
public:
    explicit TBasicStatement(QWidget* owner);
    virtual ~TBasicStatement();
    TBasicStatement(const TBasicStatement&) = delete;
    TBasicStatement& operator=(const TBasicStatement&) = delete;

    // The title block: the title in large bold type, the subtitle (followed by " as of " and today's
    // date) in italics, and the two right-hand lines beside it, RightText2 above RightText1. An empty
    // right-hand line is left out.
    QString Title;
    QString Subtitle;
    QString RightText1;
    QString RightText2;
    // The screen's grid; borrowed, never copied.
    const reports::IGridSource* SourceGrid = nullptr;

    // Counts the pages, shows the print dialog and, if the person goes on, prints. False when nothing
    // was printed: the dialog was cancelled, or printing failed and the person has been told why.
    bool Print();
    // Shows the pages in the preview window, drawn by the same code as the print; the person may print
    // them from there.
    void Preview();
    void Run(ui::PrintTarget target);

    // Lays the whole statement out on the printer's page without drawing; the number of pages.
    int CountPages(QPrinter& printer);
    // Prints the pages of the printer's page range (all pages when it names none) on the printer, as many
    // times as its copies ask when the printer cannot make copies itself. A PDF file the printer writes
    // appears whole or not at all. False when printing failed; the person has been told why.
    bool PrintOn(QPrinter& printer);

protected:
    // The parts of a statement that the summary statements replace.
    virtual void PrintFooter();
    virtual void PrintColumnHeadings();
    virtual void PrintTitleBlock();
    virtual void PrintRows();
    virtual void PrintRow(int row);

    // The margins: half an inch from every edge of the sheet where the printer allows it, a wide
    // unprintable strip on one side widening the margin on the other side alike.
    void MeasurePage();
    // White brush, thin black pen, black Arial 12 in the regular style.
    void ResetCanvas();
    // Starts the next page: a new sheet unless it is outside the range or the first one drawn, the title
    // block on page 1, the column headings and the footer.
    void StartPage();

    // The canvas's font: Arial (Liberation Sans where there is no Arial) at the size and style given.
    void SetFont(int pointSize, bool bold, bool italic);
    // The em height of the current font in device pixels: one line.
    int LineHeight() const;
    // The height of a line of text of the current font, as the printer's text cell gives it.
    int TextHeight() const;
    qreal TextWidth(const QString& text) const;
    // A fraction of an inch in device pixels, cut toward zero.
    int InchX(double fraction) const;
    int InchY(double fraction) const;
    // Draws a text with its top left corner at (x, y); nothing while measuring.
    void TextOut(int x, int y, const QString& text);
    // A solid black bar.
    void Bar(int x1, int y1, int x2, int y2);
    QPainter& Canvas() { return m_painter; }
    // The lines a text wraps into at this width in the current font.
    QStringList Wrap(const QString& text, int width) const;

    // One cell of a row band: its text at x, wrapped to width, or on one line when width is 0.
    struct TBandCell
    {
        int x = 0;
        int width = 0;
        QString text;
        bool bold = false;
    };
    // Prints one row as a band of lines: measured first, moved whole to the next page when it would
    // cross the footer, shaded when index is even, then drawn. mark draws what stands at the band's
    // first line besides its texts (the register's passed box), given the top of the first line. A band
    // taller than a whole empty page is drawn from the top of the page and its lines go on over the
    // following pages, so that printing always moves on and no line is lost.
    void PrintBand(int index, const std::vector<TBandCell>& cells, const std::function<void(int y)>& mark = {});

    QPointer<QWidget> m_owner;
    QPrinter* m_printer = nullptr;
    QPainter m_painter;

    int PageNumber = 1;
    int FirstPage = 1;
    int LastPage = 9999;
    int PageWidth = 0, PageHeight = 0;
    int PhysicalWidth = 0, PhysicalHeight = 0;
    int ResolutionX = 0, ResolutionY = 0;
    int OffsetY = 0, OffsetX = 0;
    int BottomStrip = 0, RightStrip = 0;
    int X = 0, Y = 0;
    std::array<int, 6> Column{};
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int NextRowY = 0;
    int FooterTop = 0;
    bool Measuring = false;
    bool CountingPass = false;

private:
    struct TFontState
    {
        int pointSize;
        bool bold;
        bool italic;
        QFont font;
        QFontMetricsF metrics;
    };
    const TFontState& FontState(int pointSize, bool bold, bool italic);
    void PrintPages();
    void DrawPassedBox(int y, bool passed);

    // The fonts used so far, with their metrics on this printer.
    std::deque<TFontState> m_fonts;
    const TFontState* m_font = nullptr;
    // Whether the sheet being drawn already holds a page, and whether the page holds a row band.
    bool m_sheetUsed = false;
    bool m_pageHasRows = false;
};
