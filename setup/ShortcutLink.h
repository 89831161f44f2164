#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace setup {

// A shortcut that could not be written. Its message is the fixed text; the detail names the file and why.
class EShortcutError : public std::runtime_error
{
public:
    EShortcutError(const QString& file, const QString& reason);
    QString Message() const;
    QString Detail() const { return m_detail; }

private:
    QString m_detail;
};

enum class TShowCmd
{
    scShowMaximized,
    scShowMinimized,
    scShowNormal,
};

// The platform's show-window values a shortcut keeps: maximised 3, minimised without activation 7,
// normal 9. Any other value reads as normal.
int ShowCmdValue(TShowCmd show);
TShowCmd ShowCmdFromValue(int value);

// One shortcut, written as a freedesktop desktop entry (a .desktop file): the target runs with the
// arguments in the working folder when it is a program, and any other file opens with the desktop's own
// program for it. The desktop entry has no hot key or show command; those that are set are kept in the
// entry under keys of our own, so that nothing set is silently dropped.
class TShortcutLink
{
public:
    QString ShortcutFile; // the .desktop file to write
    QString Name;         // what the menu or desktop shows; the shortcut file's base name when empty
    QString Target;
    QString WorkingDir;
    QString Description;
    QString Arguments; // one command line, split the way a shell would
    QString IconLocation;
    int IconNumber = 0; // an icon file holds one icon here; kept for the shortcut's owner
    QStringList Categories;

    // Keeps only the first character, upper-cased; an empty text or a character below the blank stores a
    // blank, which means no hot key.
    void SetHotKey(const QString& key);
    QChar HotKey() const { return m_hotKey; }
    void SetShowCmd(TShowCmd show) { m_showCmd = ShowCmdValue(show); }
    TShowCmd ShowCmd() const { return ShowCmdFromValue(m_showCmd); }

    // The entry's text.
    QString DesktopEntry() const;
    // Writes the entry to ShortcutFile, replacing it in one step; raises EShortcutError when it cannot.
    void CreateShortcut() const;

private:
    QChar m_hotKey = QLatin1Char(' ');
    int m_showCmd = 9;
};

// One argument of a desktop entry's Exec line, quoted where the entry's rules want it.
QString DesktopExecArgument(const QString& argument);

} // namespace setup
