/*
 * Prints the summary screens through TBasicStatement's engine: PrintColumnHeadings draws the
 * heading, fills Column and leaves NextRowY under a bar, and PrintRow prints one source row as a
 * band at those positions. The grid statements read names and money texts from SourceGrid by
 * column. The rules statement first measures every receiving name in PrintRows, and its PrintRow
 * relies on the m_descriptionX that pass sets.
 */
#include "reports/SummaryStatements.h"

namespace {

const QString kPeriod = QStringLiteral("Period");

} // namespace

TSummaryGridStatement::TSummaryGridStatement(QWidget* owner, std::vector<std::pair<QString, QString>> headings)
    : TBasicStatement(owner), m_headings(std::move(headings))
{
}

void TSummaryGridStatement::PrintColumnHeadings()
{
    ResetCanvas();
    SetFont(12, true, false);
    Y += InchY(0.1);
    const int h = TextHeight();
    const int w = int(TextWidth(QStringLiteral("X-888888.88X")));

    Column[0] = Left;
    TextOut(Left, Y + h, QStringLiteral("Name"));
    int x = Right;
    // Placed leftwards from Right: with five headings Column[5] is Right - w and Column[1] is
    // Right - 5w. Each heading's first line sits at Y and its second at Y + h, level with "Name".
    for (int column = int(m_headings.size()); column >= 1; --column) {
        x -= w;
        Column[size_t(column)] = x;
        TextOut(x, Y, m_headings[size_t(column - 1)].first);
        TextOut(x, Y + h, m_headings[size_t(column - 1)].second);
    }

    Y += h + InchY(0.05) + LineHeight();
    Bar(Left, Y, Right, Y + InchY(0.02));
    NextRowY = Y + InchY(0.02);
}

void TSummaryGridStatement::PrintRow(int row)
{
    const int last = int(m_headings.size());
    // The name cell ends where the first money column starts.
    std::vector<TBandCell> cells = {{Column[0], Column[1] - Column[0], SourceGrid->Cell(0, row)}};
    for (int column = 1; column <= last; ++column)
        cells.push_back({Column[size_t(column)], 0, SourceGrid->Cell(column, row), column == last});
    PrintBand(row, cells);
}

TBudgetItemsStatement::TBudgetItemsStatement(QWidget* owner)
    : TSummaryGridStatement(owner, {{kPeriod, QStringLiteral("Debits")},
                                    {kPeriod, QStringLiteral("Credits")},
                                    {kPeriod, QStringLiteral("Transfers")},
                                    {kPeriod, QStringLiteral("Balance")},
                                    {QStringLiteral("Current"), QStringLiteral("Balance")}})
{
}

TAllAccountsStatement::TAllAccountsStatement(QWidget* owner)
    : TSummaryGridStatement(owner, {{kPeriod, QStringLiteral("Debits")},
                                    {kPeriod, QStringLiteral("Credits")},
                                    {kPeriod, QStringLiteral("Balance")},
                                    {QStringLiteral("Current"), QStringLiteral("Balance")}})
{
}

// ----------------------------------------------------------------------------------------------------------

void TBudgetRulesStatement::PrintColumnHeadings()
{
    ResetCanvas();
    SetFont(12, true, false);
    Y += InchY(0.1);
    Column[0] = Left;
    TextOut(Left, Y, QStringLiteral("Budget Rule Descriptions"));
    Y += InchY(0.05) + LineHeight();
    Bar(Left, Y, Right, Y + InchY(0.02));
    NextRowY = Y + InchY(0.02);
}

void TBudgetRulesStatement::PrintRows()
{
    // Without a list nothing prints under the heading.
    if (!SourceList)
        return;
    const int count = SourceList->Count();
    // The names' column is as wide as the widest name in the regular weight, and a gap of "XX" in bold;
    // a name wider than half the line is wrapped, so that the descriptions keep their room.
    ResetCanvas();
    qreal widest = 0;
    for (int entry = 0; entry < count; ++entry)
        if (const auto rule = SourceList->Entry(entry))
            widest = std::max(widest, TextWidth(rule->into));
    SetFont(12, true, false);
    const int gap = int(TextWidth(QStringLiteral("XX")));
    const int x = Left + InchX(0.05);
    m_descriptionX = x + std::min(int(widest), (Right - Left) / 2) + gap + InchX(0.05);
    for (int entry = 0; entry < count; ++entry)
        PrintRow(entry);
}

void TBudgetRulesStatement::PrintRow(int entry)
{
    const std::optional<reports::TRuleLine> rule = SourceList->Entry(entry);
    if (!rule)
        return;
    // A percentage rule prints as "10.00%  of  Net Deposit  from  Rent", a fixed amount as "10.00
    // from  Rent".
    const QString amount = rule->isPercent
                               ? rule->value + QStringLiteral("%  of  ") + rule->percentOf + QStringLiteral("  from  ")
                               : rule->value + QStringLiteral("  from  ");
    ResetCanvas();
    // The description begins with a blank, which a wrapped line would lose: the blank's width moves it.
    const int blank = int(TextWidth(QStringLiteral(" ")));
    const int x = Left + InchX(0.05);
    // The name cell spans the gap up to m_descriptionX; the description ends at Right.
    PrintBand(entry, {{x, m_descriptionX - x, rule->into, true},
                      {m_descriptionX + blank, Right - m_descriptionX - blank, amount + rule->from}});
}
