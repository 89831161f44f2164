#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where an installation goes on the Linux desktop. The installer was laid out for a system of
// "Program Files", a machine-wide registry, shell links and a start menu; this file is the one place that
// says what stands for each of them here, so that the installer, the uninstaller and the tests agree.
//
//   Program Files              ~/.local/opt for a person, /opt when run as root
//   Common Files               ~/.local/share for a person ($XDG_DATA_HOME), /usr/local/share as root
//   start menu folder "Hollowmere Cofferly"
//                              entries in $XDG_DATA_HOME/applications of the person running Setup,
//                              named after the program's id and shown under Office and Finance
//   desktop folder             the folder "xdg-user-dir DESKTOP" names
//   shell link (.lnk)          a freedesktop .desktop file (see TShortcutLink)
//   an executable's own icon   the program icon in the hicolor theme of $XDG_DATA_HOME
//   machine key of Cofferly    the machine scope beside the installed program (Cofferly-machine.ini)
//   machine key of Setup       Common Files + "/Hollowmere/Setup-machine.ini", holding the uninstall record
//   Cofferly.exe, Uninstall.exe, dbkern.dll, Cofferly.chm, ofxload.dll
//                              Cofferly, Uninstall, (the system's SQLite library), the folder "help",
//                              the plug-in libraries "*.so"
namespace setup {

// The payload's files, as they lie in the install folder.
inline const QString kProgramFile = QStringLiteral("Cofferly");
inline const QString kUninstallerFile = QStringLiteral("Uninstall");
inline const QString kHelpFolder = QStringLiteral("help");
inline const QString kHelpOverview = QStringLiteral("help/Overview.htm");

// The program's id on the desktop: the menu entries and the icon are named after it.
inline const QString kDesktopId = QStringLiteral("example.hollowmere.Cofferly");

// The folder that a chosen parent folder receives the program in.
inline const QString kInstallFolderName = QStringLiteral("Cofferly");

// The installed program's own key, where it reads Backup and ExePath.
inline const QString kProductKey = QStringLiteral("\\SOFTWARE\\Hollowmere\\Cofferly\\");
// The record of the installation that the uninstaller follows.
inline const QString kUninstallKey =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hollowmere Cofferly");

struct TDesktopPlaces
{
    QString programsFolder;     // "Program Files"
    QString sharedFolder;       // "Common Files"
    QString applicationsFolder; // the start menu's "Programs"
    QString desktopFolder;      // the desktop directory
    QString iconsFolder;        // the hicolor icon theme the entries take their icon from

    // A person's places under their home and data folder, and root's.
    static TDesktopPlaces ForPerson(const QString& home, const QString& dataHome, const QString& desktop);
    static TDesktopPlaces ForRoot(const QString& dataHome, const QString& desktop);

    bool IsValid() const { return !programsFolder.isEmpty(); }

    // The install folder the folder page proposes.
    QString DefaultInstallFolder() const;
    QString UninstallerFolder() const;
    QString UninstallerPath() const;
    // The installer's machine scope, with the uninstall record.
    QString RecordFile() const;
    // The start menu's three shortcuts: the program, its help and the uninstaller.
    QString MenuEntryFile() const;
    QString HelpEntryFile() const;
    QString UninstallEntryFile() const;
    QString DesktopShortcutFile() const;
    // The program icon, where the entries name it.
    QString IconFile() const;
};

// The places of whoever runs the program, from the environment ($HOME, $XDG_DATA_HOME and the desktop
// folder of the person's user-dirs). Not valid when the home folder cannot be found.
TDesktopPlaces PlacesFromEnvironment(bool asRoot);
// PlacesFromEnvironment for the user running the program, unless a test has set other places.
TDesktopPlaces CurrentPlaces();
void SetPlacesOverride(std::optional<TDesktopPlaces> places);

// The chosen parent folder + "/Cofferly".
QString InstallFolderIn(const QString& parent);
// The file of the installed program's machine scope.
QString ProductSettingsFile(const QString& installFolder);
// The record an uninstaller in that folder belongs to.
QString RecordFileOfUninstallerIn(const QString& uninstallerFolder);

// The files a person's use of the program leaves in its folder: the data file and its journals, the
// scratch files, the copies kept by an upgrade or a restore, backups and the program's machine settings.
// No payload may bring such a file, and the uninstaller keeps them unless told otherwise.
bool IsPersonsFile(const QString& fileName);
QStringList PersonsFilePatterns();

} // namespace setup
