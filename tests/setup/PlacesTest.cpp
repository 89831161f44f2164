/*
 * Checks PlacesFromEnvironment, which derives the installer's folders from HOME, XDG_DATA_HOME and
 * the user-dirs file, either for a person or for root. It also checks the paths derived from those
 * folders: the default install folder, the uninstaller, the record file, the menu entry, the
 * desktop shortcut and the icon. Further tests cover the helpers for the settings file, the record
 * file and the names counted as a person's files. Every environment change goes through
 * TEnvironment, which puts the earlier values back when it is destroyed.
 */
#include "setup/DesktopPlaces.h"

#include "tests/setup/SetupFixture.h"

using setup::PlacesFromEnvironment;
using setup::TDesktopPlaces;
using setup_testing::TEnvironment;

namespace {

// One setup, given by whether it runs as root, an optional data-home and an optional desktop line,
// together with the four folders it should yield.
struct PlacesCase
{
    const char* label;
    bool asRoot;
    const char* dataHome;       // XDG_DATA_HOME relative to the home, or null for none
    const char* desktopSetting; // the user-dirs line for the desktop, or null for none
    // Expected, with "~" for the home folder.
    const char* programs;
    const char* shared;
    const char* applications;
    const char* desktop;
};

void PrintTo(const PlacesCase& c, std::ostream* os)
{
    *os << c.label;
}

class PlacesFromTheEnvironment : public ::testing::TestWithParam<PlacesCase>
{
protected:
    // Replaces every "~" with the temporary home, e.g. "~/.local/opt" becomes "<home>/.local/opt".
    QString Expand(const char* path) const
    {
        QString text = QString::fromUtf8(path);
        text.replace(QStringLiteral("~"), home);
        return text;
    }
    QTemporaryDir dir;
    // Relies on dir being declared before home, so the temporary folder already exists when its
    // path is taken.
    QString home = dir.filePath(QStringLiteral("home"));
    TEnvironment env;
};

TEST_P(PlacesFromTheEnvironment, FollowTheDesktopsConventions)
{
    const PlacesCase& c = GetParam();
    QDir().mkpath(home);
    env.Set("HOME", home);
    // A null QString makes TEnvironment unset the variable, so the user-dirs file is looked for
    // under the home's ".config".
    env.Set("XDG_CONFIG_HOME", QString());
    env.Set("XDG_DATA_HOME", c.dataHome ? QDir(home).filePath(QLatin1String(c.dataHome)) : QString());
    // Writes a single line such as XDG_DESKTOP_DIR="$HOME/Schreibtisch". The "$HOME" is left in
    // the file for PlacesFromEnvironment to expand.
    if (c.desktopSetting)
        setup_testing::WriteFile(QDir(home).filePath(QStringLiteral(".config/user-dirs.dirs")),
                                 QByteArray("XDG_DESKTOP_DIR=\"") + c.desktopSetting + "\"\n");

    const TDesktopPlaces places = PlacesFromEnvironment(c.asRoot);

    ASSERT_TRUE(places.IsValid());
    EXPECT_EQ(places.programsFolder, Expand(c.programs));
    EXPECT_EQ(places.sharedFolder, Expand(c.shared));
    EXPECT_EQ(places.applicationsFolder, Expand(c.applications));
    EXPECT_EQ(places.desktopFolder, Expand(c.desktop));
    // What follows from them, the same for everyone.
    EXPECT_EQ(places.DefaultInstallFolder(), Expand(c.programs) + QStringLiteral("/Cofferly"));
    EXPECT_EQ(places.UninstallerPath(), Expand(c.shared) + QStringLiteral("/Hollowmere/Cofferly/Uninstall"));
    EXPECT_EQ(places.RecordFile(), Expand(c.shared) + QStringLiteral("/Hollowmere/Setup-machine.ini"));
    EXPECT_EQ(places.MenuEntryFile(), Expand(c.applications) + QStringLiteral("/example.hollowmere.Cofferly.desktop"));
    EXPECT_EQ(places.DesktopShortcutFile(), Expand(c.desktop) + QStringLiteral("/Cofferly.desktop"));
    // Only the prefix is fixed: the parent of the applications folder plus
    // "icons/hicolor/48x48/apps/", e.g. "~/.local/share/icons/hicolor/48x48/apps/".
    EXPECT_TRUE(places.IconFile().startsWith(QFileInfo(Expand(c.applications)).absolutePath() +
                                             QStringLiteral("/icons/hicolor/48x48/apps/")));
}

// For root, the program and shared folders are system-wide, while the applications and desktop
// folders stay under the home.
const PlacesCase kPlacesCases[] = {
    // Without user-dirs the desktop folder is the home's "Desktop".
    {"Person", false, nullptr, nullptr, "~/.local/opt", "~/.local/share", "~/.local/share/applications", "~/Desktop"},
    {"PersonWithDataHome", false, "data", nullptr, "~/.local/opt", "~/data", "~/data/applications", "~/Desktop"},
    {"PersonWithDesktopFolder", false, nullptr, "$HOME/Schreibtisch", "~/.local/opt", "~/.local/share",
     "~/.local/share/applications", "~/Schreibtisch"},
    {"Root", true, nullptr, "$HOME/Desktop", "/opt", "/usr/local/share", "~/.local/share/applications", "~/Desktop"},
};

INSTANTIATE_TEST_SUITE_P(Setups, PlacesFromTheEnvironment, ::testing::ValuesIn(kPlacesCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Both an unset HOME and a relative HOME give invalid places.
TEST(Places, WithoutAHomeFolderThereAreNone)
{
    TEnvironment env;
    env.Set("HOME", QString());
    EXPECT_FALSE(PlacesFromEnvironment(false).IsValid());
    env.Set("HOME", QStringLiteral("relative/home"));
    EXPECT_FALSE(PlacesFromEnvironment(false).IsValid());
}

TEST(Places, ProgramSettingsLieWhereTheProgramReadsThem)
{
    EXPECT_EQ(setup::ProductSettingsFile(QStringLiteral("/opt/Cofferly")),
              QStringLiteral("/opt/Cofferly/Cofferly-machine.ini"));
    // The record file lies one folder above the uninstaller's folder.
    EXPECT_EQ(setup::RecordFileOfUninstallerIn(QStringLiteral("/usr/local/share/Hollowmere/Cofferly")),
              QStringLiteral("/usr/local/share/Hollowmere/Setup-machine.ini"));
    // A trailing slash on the folder does not produce a doubled slash.
    EXPECT_EQ(setup::InstallFolderIn(QStringLiteral("/media/apps/")), QStringLiteral("/media/apps/Cofferly"));
}

TEST(Places, PersonsFilesAreTheDataAndWhatComesWithIt)
{
    // Variants count as a person's files too: numbered copies, journals, locks, restore copies,
    // backups and the machine settings file.
    for (const char* name : {"Cofferly.db", "scratch.db", "scratch-1000.db", "Cofferly-v2.db", "Cofferly.db-journal",
                             "scratch.db.lock", "Cofferly.db.before-restore", "backup.bak", "Cofferly-machine.ini"})
        EXPECT_TRUE(setup::IsPersonsFile(QLatin1String(name))) << name;
    // The program, uninstaller, plug-in, help folder and help page are not the person's.
    for (const char* name : {"Cofferly", "Uninstall", "ofxload.so", "help", "Overview.htm"})
        EXPECT_FALSE(setup::IsPersonsFile(QLatin1String(name))) << name;
}

} // namespace
