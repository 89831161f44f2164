#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// How a printed statement fits a cell's text into its column: the leading part of a text that fits on
// one line, cut at a word break where there is one, and the lines a whole text wraps into. Both work
// over a measuring function, the printer's text width in the statement, so that they can be checked
// without a printer.
namespace reports {

// The width of a text in the font being printed.
using TextMeasure = std::function<qreal(const QString&)>;

// Whether a cut next to this character is a place to break a line: a blank, a line break, a tab, or one
// of - _ + @ ~ / ( ) [ ] = } { . , &
bool IsBreakCharacter(QChar c);

// The number of leading characters of the text that fit on one line narrower than width: the whole text
// when it fits; otherwise the longest part that fits and ends at a break (a break character just before
// or just after the cut); without such a break, the longest part that fits, cut inside a word. A cut
// never splits a character that is written with more than one code unit. A text of which not even the
// first character fits still gives that character, so that a line is never empty.
int FitText(const QString& text, qreal width, const TextMeasure& measure);

// The lines a cell's text is printed in: the text trimmed, broken at its own line breaks, and each part
// cut with FitText, every line trimmed. An empty text is one empty line.
QStringList WrapText(const QString& text, qreal width, const TextMeasure& measure);

} // namespace reports
