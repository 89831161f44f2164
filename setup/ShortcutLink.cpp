#include "setup/ShortcutLink.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>

namespace setup {

namespace {

// A value of the "string" kind: backslashes and control characters are escaped, and a leading blank
// would be taken for the space around the "=".
QString EscapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && out.isEmpty())
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// The characters that make an argument of the Exec line need its quotes.
bool IsReserved(QChar c)
{
    return QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

} // namespace

EShortcutError::EShortcutError(const QString& file, const QString& reason)
    : std::runtime_error("Unable to create .lnk file"), m_detail(file + QStringLiteral(": ") + reason)
{
}

QString EShortcutError::Message() const
{
    return QString::fromLatin1(what());
}

int ShowCmdValue(TShowCmd show)
{
    switch (show) {
    case TShowCmd::scShowMaximized:
        return 3;
    case TShowCmd::scShowMinimized:
        return 7;
    case TShowCmd::scShowNormal:
        break;
    }
    return 9;
}

TShowCmd ShowCmdFromValue(int value)
{
    if (value == 3)
        return TShowCmd::scShowMaximized;
    if (value == 7)
        return TShowCmd::scShowMinimized;
    return TShowCmd::scShowNormal;
}

void TShortcutLink::SetHotKey(const QString& key)
{
    m_hotKey = key.isEmpty() || key[0] < QLatin1Char(' ') ? QLatin1Char(' ') : key[0].toUpper();
}

QString DesktopExecArgument(const QString& argument)
{
    // A percent sign would start a field code that the desktop fills in.
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!text.isEmpty() && std::none_of(text.begin(), text.end(), IsReserved))
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString TShortcutLink::DesktopEntry() const
{
    // A program runs itself; a document opens in the program the desktop keeps for its kind.
    const QFileInfo target(Target);
    QStringList command;
    if (!(target.isFile() && target.isExecutable()))
        command << QStringLiteral("xdg-open");
    command << Target << QProcess::splitCommand(Arguments);
    QStringList exec;
    for (const QString& argument : command)
        exec << DesktopExecArgument(argument);

    const QString name = Name.isEmpty() ? QFileInfo(ShortcutFile).completeBaseName() : Name;
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
    entry += QStringLiteral("Name=") + EscapeValue(name) + QLatin1Char('\n');
    // A comment that only repeats the name tells the person nothing (and the desktop's checker says so).
    if (!Description.isEmpty() && Description != name)
        entry += QStringLiteral("Comment=") + EscapeValue(Description) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + EscapeValue(exec.join(QLatin1Char(' '))) + QLatin1Char('\n');
    if (!WorkingDir.isEmpty())
        entry += QStringLiteral("Path=") + EscapeValue(WorkingDir) + QLatin1Char('\n');
    if (!IconLocation.isEmpty())
        entry += QStringLiteral("Icon=") + EscapeValue(IconLocation) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");
    if (!Categories.isEmpty())
        entry += QStringLiteral("Categories=") + Categories.join(QLatin1Char(';')) + QStringLiteral(";\n");
    if (m_hotKey != QLatin1Char(' '))
        entry += QStringLiteral("X-Hollowmere-HotKey=Ctrl+Alt+") + EscapeValue(QString(m_hotKey)) + QLatin1Char('\n');
    if (m_showCmd != ShowCmdValue(TShowCmd::scShowNormal))
        entry += QStringLiteral("X-Hollowmere-ShowCmd=%1\n").arg(m_showCmd);
    return entry;
}

void TShortcutLink::CreateShortcut() const
{
    QSaveFile file(ShortcutFile);
    if (!file.open(QIODevice::WriteOnly))
        throw EShortcutError(ShortcutFile, file.errorString());
    const QByteArray bytes = DesktopEntry().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EShortcutError(ShortcutFile, file.errorString());
}

} // namespace setup
