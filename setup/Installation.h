#pragma once

#include "setup/DesktopPlaces.h"
#include "setup/InstallRecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

// What the person chose in the wizard.
struct TInstallChoices
{
    QString installFolder;
    bool desktopShortcut = true;
    bool menuEntries = true;
};

struct TInstallOutcome
{
    bool ok = false;
    QString message; // why it stopped, and what had been written by then
};

// The installation's steps, in their order, without any window:
//  1. the record of the installation (the uninstall key of the installer's machine scope);
//  2. Backup (the installation day) and ExePath in the machine scope of the installed program, which
//     lives in the install folder, so that folder is made here;
//  3. the uninstaller's folder;
//  4. the payload, unpacked and checked beside the install folder, then moved into place file by file;
//     a file of an earlier installation is set aside first and put back when a later move fails, so a
//     failure leaves the earlier installation as it was, and the person's own files are never touched;
//  5. the desktop shortcut, when chosen;
//  6. the menu entries, when chosen.
// The progress callback is called after each step that moves the wizard's progress bar on.
class TInstallation
{
public:
    TInstallation(TDesktopPlaces places, TInstallChoices choices, QByteArray payload, QDate installDay);

    TInstallOutcome Run(const std::function<void()>& advance);

private:
    void WriteRecord();
    void WriteProgramSettings();
    void MakeUninstallerFolder();
    void PutFilesInPlace();
    void RemoveStaleFiles(const QStringList& earlierFiles);
    void WriteDesktopShortcut();
    void WriteMenuEntries();
    void WriteIcon();
    void WriteShortcut(class TShortcutLink& link, const QString& what);
    void MakeFolder(const QString& folder);
    void Written(const QString& what);
    QString Stopped(const QString& reason) const;

    TDesktopPlaces m_places;
    TInstallChoices m_choices;
    QByteArray m_payload;
    QDate m_installDay;
    TInstallRecord m_record;
    QStringList m_earlierFiles; // the files an earlier installation into the same folder recorded
    QStringList m_written;      // what is on the disk so far, for the message when a step fails
};

} // namespace setup
