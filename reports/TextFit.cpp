#include "reports/TextFit.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <vector>

namespace reports {

bool IsBreakCharacter(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '-':
    case '_':
    case '+':
    case '@':
    case '~':
    case '/':
    case '(':
    case ')':
    case '[':
    case ']':
    case '=':
    case '}':
    case '{':
    case '.':
    case ',':
    case '\r':
    case '\n':
    case '\t':
    case '&':
        return true;
    default:
        return false;
    }
}

namespace {

// The places a line may end at: after each whole character (grapheme), never inside a surrogate pair or
// between a letter and its combining mark.
std::vector<int> CharacterEnds(const QString& text)
{
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary())
        ends.push_back(position);
    return ends;
}

bool IsBreakAt(const QString& text, int cut)
{
    return IsBreakCharacter(text.at(cut - 1)) || (cut < text.size() && IsBreakCharacter(text.at(cut)));
}

} // namespace

int FitText(const QString& text, qreal width, const TextMeasure& measure)
{
    if (text.isEmpty())
        return 0;
    // Most cells fit whole: one measurement.
    if (measure(text) < width)
        return int(text.size());

    const std::vector<int> ends = CharacterEnds(text);
    // The longest part that fits; a longer part is never narrower, so the search halves its range.
    int low = 0;
    int high = int(ends.size()) - 1; // the whole text does not fit
    while (low < high) {
        const int middle = (low + high) / 2;
        if (measure(text.left(ends[size_t(middle)])) < width)
            low = middle + 1;
        else
            high = middle;
    }
    // low is the count of whole characters that fit.
    if (low == 0)
        return ends.front();
    const int fits = ends[size_t(low - 1)];
    for (int k = low - 1; k >= 0; --k)
        if (IsBreakAt(text, ends[size_t(k)]))
            return ends[size_t(k)];
    return fits;
}

QStringList WrapText(const QString& text, qreal width, const TextMeasure& measure)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& paragraph : text.trimmed().split(lineBreak)) {
        QString rest = paragraph.trimmed();
        for (;;) {
            const int n = FitText(rest, width, measure);
            if (n >= rest.size()) {
                lines.append(rest);
                break;
            }
            lines.append(rest.left(n).trimmed());
            rest = rest.mid(n).trimmed();
        }
    }
    return lines;
}

} // namespace reports
