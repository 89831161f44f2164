/*
 * Tests the settings keys that store named integer, string, boolean and date values under
 * backslash-separated key paths, in one INI file per scope. SetUp points both scopes at files
 * inside the test's own temporary folder, and TearDown clears those overrides, so no test touches
 * real settings or another test's files. A value is often written through one TSettingsKey and
 * checked through a second key opened on a copy of the file, so the check sees the saved text
 * rather than state held in memory. Reads and writes that fail must throw ESettingsError with a
 * message naming the value, and ExpectSettingsError checks both Message and what.
 */
#include "platform/Settings.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using platform::ESettingsError;
using platform::SettingsScope;
using platform::TSettingsKey;

namespace {

// kRoot is the parent of kDisplay, which lets tests check that creating the child makes the parent
// openable and that values stay with their own key.
const QString kRoot = QStringLiteral("\\Software\\Hollowmere\\Cofferly");
const QString kDisplay = QStringLiteral("\\Software\\Hollowmere\\Cofferly\\Display");

// Both scopes in a fresh folder of their own, in subfolders that do not exist yet, so that creating a key
// also has to create its folder.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid temporary folder every path below would point nowhere, so the test stops
        // here.
        ASSERT_TRUE(m_dir.isValid());
        platform::SetSettingsFiles(UserFile(), MachineFile());
    }
    // Empty paths clear the overrides, so the next test does not inherit files inside a temporary
    // folder that QTemporaryDir removes when it is destroyed.
    void TearDown() override { platform::SetSettingsFiles({}, {}); }

    QString UserFile() const { return m_dir.filePath(QStringLiteral("user/Cofferly.ini")); }
    QString MachineFile() const { return m_dir.filePath(QStringLiteral("machine/Cofferly-machine.ini")); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Points the user scope at a copy of its file. The copy has never been read in this process, so what
    // it shows is what was saved on disk, not what QSettings holds in memory.
    void UseCopyOfUserFile()
    {
        // QFile::copy does not overwrite an existing file, so this helper can succeed at most once
        // per test.
        const QString copy = Path(QStringLiteral("copy.ini"));
        ASSERT_TRUE(QFile::copy(UserFile(), copy));
        platform::SetSettingsFiles(copy, MachineFile());
    }

    QTemporaryDir m_dir;
};

// Runs a read or write that must fail, and checks that its message names the value.
void ExpectSettingsError(const std::function<void()>& action, const QString& message)
{
    // If the action returns normally, ADD_FAILURE records a failure and the test goes on; an
    // exception of any other type is not caught here and reaches gtest.
    try {
        action();
        ADD_FAILURE() << "no ESettingsError; expected: " << message.toStdString();
    } catch (const ESettingsError& e) {
        EXPECT_EQ(e.Message(), message);
        // what must carry the same text as Message after conversion through std::string.
        EXPECT_EQ(QString::fromStdString(e.what()), message);
    }
}

// For example, CannotRead("Width") gives "The setting 'Width' could not be read."
QString CannotRead(const char* name)
{
    return QStringLiteral("The setting '%1' could not be read.").arg(QLatin1String(name));
}

QString CannotSave(const char* name)
{
    return QStringLiteral("The setting '%1' could not be saved.").arg(QLatin1String(name));
}

TEST_F(SettingsTest, OpenCreatesOnlyWhenAskedAndCreatedKeysPersist)
{
    TSettingsKey key;
    // Without create, a missing key fails to open and leaves the object closed.
    EXPECT_FALSE(key.Open(SettingsScope::User, kDisplay, false));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(UserFile())) << "opening without creating must not write anything";

    ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
    EXPECT_TRUE(key.IsOpen());
    key.Close();
    EXPECT_FALSE(key.IsOpen());

    // Still there for another object and after the file is read afresh from disk.
    UseCopyOfUserFile();
    // The copy above only succeeds if creating the key already wrote the user file to disk.
    TSettingsKey fresh;
    ASSERT_TRUE(fresh.Open(SettingsScope::User, kDisplay, false));
    // As in the registry, a key's parents exist with it; its siblings do not.
    EXPECT_TRUE(TSettingsKey().Open(SettingsScope::User, kRoot, false));
    EXPECT_FALSE(TSettingsKey().Open(SettingsScope::User, kRoot + QStringLiteral("\\Search"), false));

    // Opening again closes first, so a failed open leaves the object closed rather than on the old key.
    EXPECT_FALSE(fresh.Open(SettingsScope::User, kRoot + QStringLiteral("\\Search"), false));
    EXPECT_FALSE(fresh.IsOpen());
}

// The INI escaping of each value is only truly tested once the file is read back afresh, so every
// value is written in one block and read from a copy.
TEST_F(SettingsTest, ValuesRoundTripThroughTheFileAsPlainText)
{
    // INT_MAX and INT_MIN are the ends of the int range and must survive the trip through text
    // without overflowing.
    const std::vector<int> integers{0, -1, 640, INT_MAX, INT_MIN};
    // Each string holds something INI text could misread: a comma, surrounding spaces, control
    // characters, a leading @, quotes with ; # and =, characters outside Latin-1 including one
    // beyond the 16-bit range, and backslashes. The null QString reads back as an empty string,
    // which compares equal to it.
    const std::vector<QString> strings{QString(),
                                       QStringLiteral("a, b"),
                                       QStringLiteral("  padded  "),
                                       QStringLiteral("line\nnext\ttab"),
                                       QStringLiteral("@at"),
                                       QStringLiteral("\"q\" ;c #h =e"),
                                       QString::fromUtf8("Café 😀"),
                                       QStringLiteral("C:\\Data\\budget.cof")};
    struct DateCase
    {
        QDate date;
        const char* text; // day count since 30 December 1899
    };
    // For example, 2023-03-15 is day 45000, and 2024-02-29, 351 days later across a leap day, is
    // 45351. The first and last days of the four-digit year range bound what WriteDate must
    // accept.
    const std::vector<DateCase> dates{{QDate(1899, 12, 30), "0"},    {QDate(1899, 12, 29), "-1"},
                                      {QDate(2023, 3, 15), "45000"}, {QDate(2024, 2, 29), "45351"},
                                      {QDate(1, 1, 1), "-693593"},   {QDate(9999, 12, 31), "2958465"}};

    {
        TSettingsKey key;
        ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
        for (size_t i = 0; i < integers.size(); ++i)
            key.WriteInteger(QStringLiteral("Int%1").arg(i), integers[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            key.WriteString(QStringLiteral("Str%1").arg(i), strings[i]);
        for (size_t i = 0; i < dates.size(); ++i)
            key.WriteDate(QStringLiteral("Date%1").arg(i), dates[i].date);
        key.WriteBool(QStringLiteral("On"), true);
        key.WriteBool(QStringLiteral("Off"), false);
    }

    UseCopyOfUserFile();
    TSettingsKey key;
    ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, false));
    for (size_t i = 0; i < integers.size(); ++i) {
        const QString name = QStringLiteral("Int%1").arg(i);
        EXPECT_EQ(key.ReadInteger(name), integers[i]) << i;
        // Integers are stored as decimal text, so ReadString sees exactly QString::number of the
        // value, e.g. "-1" for -1.
        EXPECT_EQ(key.ReadString(name), QString::number(integers[i])) << i;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        const QString name = QStringLiteral("Str%1").arg(i);
        EXPECT_TRUE(key.ValueExists(name)) << i;
        EXPECT_EQ(key.ReadString(name), strings[i]) << i;
    }
    for (size_t i = 0; i < dates.size(); ++i) {
        const QString name = QStringLiteral("Date%1").arg(i);
        EXPECT_EQ(key.ReadDate(name), dates[i].date) << i;
        // Dates are stored as the bare day count, so ReadString returns e.g. "45000" for
        // 2023-03-15, not a formatted date.
        EXPECT_EQ(key.ReadString(name), QLatin1String(dates[i].text)) << i;
    }
    EXPECT_TRUE(key.ReadBool(QStringLiteral("On")));
    EXPECT_FALSE(key.ReadBool(QStringLiteral("Off")));
    // Booleans are stored as 1 and 0, so they also read back as integers.
    EXPECT_EQ(key.ReadInteger(QStringLiteral("On")), 1);
    EXPECT_EQ(key.ReadInteger(QStringLiteral("Off")), 0);
}

TEST_F(SettingsTest, ReadsAcceptStoredTextOfTheirKind)
{
    struct Case
    {
        const char* text;
        std::function<void(const TSettingsKey&)> check;
    };
    // 45000.75 is three quarters into day 45000, so ReadDate drops the fraction and gives
    // 2023-03-15. Any nonzero integer, including -1, reads as true.
    const std::vector<Case> cases{
        {"45000.75", [](const TSettingsKey& k) { EXPECT_EQ(k.ReadDate(QStringLiteral("V")), QDate(2023, 3, 15)); }},
        // The fraction is a time of day; before day zero it still belongs to the whole day it follows.
        {"-1.25", [](const TSettingsKey& k) { EXPECT_EQ(k.ReadDate(QStringLiteral("V")), QDate(1899, 12, 29)); }},
        {"7", [](const TSettingsKey& k) { EXPECT_TRUE(k.ReadBool(QStringLiteral("V"))); }},
        {"-1", [](const TSettingsKey& k) { EXPECT_TRUE(k.ReadBool(QStringLiteral("V"))); }},
    };
    TSettingsKey key;
    ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Writing through WriteString makes the stored text exactly the case's text, which
        // WriteDate or WriteBool would never produce.
        key.WriteString(QStringLiteral("V"), QLatin1String(c.text));
        c.check(key);
    }
}

TEST_F(SettingsTest, MissingOrMisfitValuesRaiseErrorsNamingThem)
{
    using Reader = std::function<void(const TSettingsKey&, const QString&)>;
    const Reader readInteger = [](const TSettingsKey& k, const QString& n) { k.ReadInteger(n); };
    const Reader readBool = [](const TSettingsKey& k, const QString& n) { k.ReadBool(n); };
    const Reader readString = [](const TSettingsKey& k, const QString& n) { k.ReadString(n); };
    const Reader readDate = [](const TSettingsKey& k, const QString& n) { k.ReadDate(n); };
    struct Case
    {
        const char* text; // nullptr: the value is missing
        Reader read;
    };
    // Each misfit is stored text that a reader must refuse rather than coerce: words, empty text,
    // a fraction, 4294967296 which is 2^32 and above the int range, hex, the word true for a bool,
    // non-finite or huge numbers, 2958466 which is one past the 9999-12-31 count of 2958465, and
    // an ISO date.
    const std::vector<Case> cases{
        {nullptr, readInteger},   {nullptr, readBool}, {nullptr, readString}, {nullptr, readDate},
        {"wide", readInteger},    {"", readInteger},   {"1.5", readInteger},  {"4294967296", readInteger},
        {"0x10", readInteger},    {"true", readBool},  {"wide", readDate},    {"", readDate},
        {"nan", readDate},        {"inf", readDate},   {"1e300", readDate},   {"2958466", readDate},
        {"2023-03-15", readDate},
    };
    TSettingsKey key;
    ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // The missing cases come first in the list, so no earlier case has written Width yet and
        // the ASSERT holds.
        if (c.text)
            key.WriteString(QStringLiteral("Width"), QLatin1String(c.text));
        else
            ASSERT_FALSE(key.ValueExists(QStringLiteral("Width")));
        // Every case overwrites the same value, so each read sees only its own case's text.
        ExpectSettingsError([&] { c.read(key, QStringLiteral("Width")); }, CannotRead("Width"));
    }

    // A closed key neither reads nor writes.
    TSettingsKey closed;
    // ValueExists on a closed key reports false instead of throwing.
    EXPECT_FALSE(closed.ValueExists(QStringLiteral("Width")));
    ExpectSettingsError([&] { closed.ReadString(QStringLiteral("Width")); }, CannotRead("Width"));
    ExpectSettingsError([&] { closed.WriteInteger(QStringLiteral("Width"), 1); }, CannotSave("Width"));
    ExpectSettingsError([&] { closed.WriteDate(QStringLiteral("Width"), QDate(2023, 3, 15)); }, CannotSave("Width"));
    // Nor is every date a day count.
    ExpectSettingsError([&] { key.WriteDate(QStringLiteral("Day"), QDate()); }, CannotSave("Day"));
    // Year 10000 would give a count above 2958465, which ReadDate refuses in the cases above, and
    // WriteDate refuses it as well.
    ExpectSettingsError([&] { key.WriteDate(QStringLiteral("Day"), QDate(10000, 1, 1)); }, CannotSave("Day"));
}

TEST_F(SettingsTest, ScopesAreSeparateFiles)
{
    TSettingsKey user;
    ASSERT_TRUE(user.Open(SettingsScope::User, kRoot, true));
    user.WriteInteger(QStringLiteral("Width"), 1);
    // Creating a key in the user scope must not make it appear in the machine scope.
    EXPECT_FALSE(TSettingsKey().Open(SettingsScope::Machine, kRoot, false));

    TSettingsKey machine;
    ASSERT_TRUE(machine.Open(SettingsScope::Machine, kRoot, true));
    machine.WriteInteger(QStringLiteral("Width"), 2);
    // Each key keeps reading its own file after the other scope has been written.
    EXPECT_EQ(user.ReadInteger(QStringLiteral("Width")), 1);
    EXPECT_EQ(machine.ReadInteger(QStringLiteral("Width")), 2);
    EXPECT_TRUE(QFileInfo::exists(UserFile()));
    EXPECT_TRUE(QFileInfo::exists(MachineFile()));
}

TEST_F(SettingsTest, SettingsFilesFollowOverridesAndDefaults)
{
    // With the overrides from SetUp in place, the getters return them unchanged.
    EXPECT_EQ(platform::UserSettingsFile(), UserFile());
    EXPECT_EQ(platform::MachineSettingsFile(), MachineFile());

    platform::SetSettingsFiles({}, {});
    testing_support::TempProgramDir programDir;
    // Once the overrides are cleared, the user file falls back to Hollowmere/Cofferly.ini under
    // Qt's generic config location.
    EXPECT_EQ(platform::UserSettingsFile(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                                QStringLiteral("/Hollowmere/Cofferly.ini"));
    // The machine file goes where the program directory is at the time, not where it was first asked for.
    EXPECT_EQ(platform::MachineSettingsFile(), programDir.File(QStringLiteral("Cofferly-machine.ini")));
}

TEST_F(SettingsTest, UnwritableLocationsCannotBeCreatedOrWritten)
{
    // blocker is a regular file, so no path through it can become a folder.
    testing_support::WriteAll(Path(QStringLiteral("blocker")), "not a folder");
    // folder.ini is a folder that carries the name the settings file should have.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("folder.ini"))));
    const QString readOnly = Path(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The owner may list and enter the folder but not create files in it.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    // Where the folder still reports writable, the read-only case is left out instead of failing.
    const bool canTestReadOnly = !QFileInfo(readOnly).isWritable(); // not as root

    struct Case
    {
        const char* what;
        QString file;
    };
    std::vector<Case> cases{
        {"regular file where the folder should be", Path(QStringLiteral("blocker/Cofferly.ini"))},
        {"regular file deeper down", Path(QStringLiteral("blocker/sub/Cofferly.ini"))},
        {"folder where the file should be", Path(QStringLiteral("folder.ini"))},
    };
    if (canTestReadOnly)
        cases.push_back({"read-only folder", readOnly + QStringLiteral("/Cofferly.ini")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetSettingsFiles(c.file, MachineFile());
        TSettingsKey key;
        // Create fails in each case, and the key stays closed.
        EXPECT_FALSE(key.Open(SettingsScope::User, kDisplay, true));
        EXPECT_FALSE(key.IsOpen());
    }

    // A key whose folder goes away while it is open fails to save, and keeps nothing it could not save.
    const QString folder = Path(QStringLiteral("vanishing"));
    platform::SetSettingsFiles(folder + QStringLiteral("/Cofferly.ini"), MachineFile());
    TSettingsKey key;
    ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
    key.WriteInteger(QStringLiteral("Height"), 480);
    // The file already holds Height when its folder is removed and a regular file is put in its
    // place, so the next save cannot recreate the folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    testing_support::WriteAll(folder, "not a folder");
    ExpectSettingsError([&] { key.WriteInteger(QStringLiteral("Width"), 640); }, CannotSave("Width"));
    EXPECT_FALSE(key.ValueExists(QStringLiteral("Width")));

    // Gives the owner back write permission on the folder before the temporary folder is cleaned
    // up.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SettingsTest, KeysKeepTheirValuesApartInTheFileLayout)
{
    TSettingsKey root;
    ASSERT_TRUE(root.Open(SettingsScope::User, kRoot, true));
    root.WriteInteger(QStringLiteral("Backup"), 45000);
    TSettingsKey display;
    ASSERT_TRUE(display.Open(SettingsScope::User, kDisplay, true));
    display.WriteInteger(QStringLiteral("Width"), 640);
    TSettingsKey other;
    // \Software\Other lies outside kRoot, so its values must not mix with the program's.
    ASSERT_TRUE(other.Open(SettingsScope::User, QStringLiteral("\\Software\\Other"), true));
    other.WriteString(QStringLiteral("Name"), QStringLiteral("x"));

    EXPECT_FALSE(root.ValueExists(QStringLiteral("Width")));
    EXPECT_FALSE(display.ValueExists(QStringLiteral("Backup")));
    EXPECT_FALSE(other.ValueExists(QStringLiteral("Backup")));
    // A slash in a value name is no way into a subkey.
    EXPECT_FALSE(root.ValueExists(QStringLiteral("Display/Width")));
    ExpectSettingsError([&] { root.ReadInteger(QStringLiteral("Display/Width")); }, CannotRead("Display/Width"));
    ExpectSettingsError([&] { root.WriteInteger(QStringLiteral("Display/Width"), 1); }, CannotSave("Display/Width"));
    EXPECT_EQ(display.ReadInteger(QStringLiteral("Width")), 640);

    // The program's own values are the file's General section and its subkeys the other sections.
    QSettings file(UserFile(), QSettings::IniFormat);
    // Read back through plain QSettings, kRoot's values need no group prefix, Display becomes a
    // group, and a key outside the program root keeps its full Software/Other path.
    EXPECT_EQ(file.value(QStringLiteral("Backup")).toString(), QStringLiteral("45000"));
    EXPECT_EQ(file.value(QStringLiteral("Display/Width")).toString(), QStringLiteral("640"));
    EXPECT_EQ(file.value(QStringLiteral("Software/Other/Name")).toString(), QStringLiteral("x"));
    const QByteArray text = testing_support::ReadAll(UserFile());
    // The General header and a plain Backup=45000 line show that the program's own values are
    // written as ordinary INI text.
    EXPECT_TRUE(text.contains("[General]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Backup=45000\n")) << text.toStdString();
}

TEST_F(SettingsTest, KeysAndNamesIgnoreCaseButKeepTheirFirstSpelling)
{
    {
        TSettingsKey key;
        ASSERT_TRUE(key.Open(SettingsScope::User, kDisplay, true));
        key.WriteInteger(QStringLiteral("Width"), 640);
    }
    TSettingsKey key;
    // Every part of the path is spelled differently from the open that created it, yet the key is
    // found without create.
    ASSERT_TRUE(key.Open(SettingsScope::User, QStringLiteral("\\SOFTWARE\\hollowmere\\COFFERLY\\display"), false));
    EXPECT_EQ(key.ReadInteger(QStringLiteral("WIDTH")), 640);
    key.WriteInteger(QStringLiteral("width"), 800);

    const QByteArray text = testing_support::ReadAll(UserFile());
    // Writing through the lower-case name keeps the first spelling of both section and value, so
    // one section and one line remain, now holding 800.
    EXPECT_TRUE(text.contains("[Display]\nWidth=800\n")) << text.toStdString();
    // With no lower-case display anywhere in the text, no second section was added.
    EXPECT_FALSE(text.contains("display")) << text.toStdString();
}

// The installer writes the machine scope of the program it installs, and its own record beside it; the
// uninstaller takes that record away again, and the file with it once nothing else is in it.
TEST_F(SettingsTest, KeysOfAnotherFileAreOpenedAndDeletedAsATree)
{
    const QString file = Path(QStringLiteral("other/Setup-machine.ini"));
    const QString record =
        QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hollowmere Cofferly");
    const QString sibling = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other");
    // The record, a subkey of it, and a sibling under the same parent, each holding its own path
    // as DisplayName.
    for (const QString& path : {record, record + QStringLiteral("\\Sub"), sibling}) {
        TSettingsKey key;
        ASSERT_TRUE(key.OpenInFile(file, path, true));
        key.WriteString(QStringLiteral("DisplayName"), path);
    }
    // MachineSettingsFileIn joins the given folder and the machine file name with a slash.
    EXPECT_EQ(platform::MachineSettingsFileIn(QStringLiteral("/opt/Cofferly")),
              QStringLiteral("/opt/Cofferly/Cofferly-machine.ini"));

    // The path given in lower case still matches the record, and its subkey is deleted along with
    // it.
    ASSERT_TRUE(platform::DeleteSettingsKey(file, QStringLiteral("\\software\\microsoft\\windows\\currentversion\\"
                                                                 "uninstall\\hollowmere cofferly")));
    TSettingsKey key;
    EXPECT_FALSE(key.OpenInFile(file, record, false));
    EXPECT_FALSE(key.OpenInFile(file, record + QStringLiteral("\\Sub"), false));
    // The sibling survives the deletion of the record with its value intact.
    ASSERT_TRUE(key.OpenInFile(file, sibling, false));
    EXPECT_EQ(key.ReadString(QStringLiteral("DisplayName")), sibling);
    key.Close();
    // A key that is not there is gone already.
    EXPECT_TRUE(platform::DeleteSettingsKey(file, record));
    EXPECT_TRUE(QFileInfo::exists(file));

    // Deleting the only remaining key leaves nothing in the file, so the file itself is removed.
    EXPECT_TRUE(platform::DeleteSettingsKey(file, sibling));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Nor does deleting in a missing file make one.
    EXPECT_TRUE(platform::DeleteSettingsKey(file, sibling));
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
