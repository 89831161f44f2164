#pragma once

#include <QDate>
#include <QString>

namespace reports {

// The person's short date format with the year written in full: a two-digit year on paper, or typed into
// a date field, could stand for the wrong century.
QString ShortDateFormat();
QString ShortDateText(const QDate& date);

} // namespace reports
