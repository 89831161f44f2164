/*
 * Gives the locale's short date pattern with a two-digit year widened, so d/M/yy becomes d/M/yyyy,
 * and formats dates with it.
 */
#include "reports/ReportDates.h"

#include <QLocale>

namespace reports {

QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString ShortDateText(const QDate& date)
{
    return QLocale().toString(date, ShortDateFormat());
}

} // namespace reports
