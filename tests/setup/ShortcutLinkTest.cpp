/*
 * Checks TShortcutLink, which writes a desktop entry for a program or a document. The tests cover
 * hot-key normalisation and the mapping of show commands to and from integers. They read back the
 * written entry with DesktopEntryKeys and ExecCommand and run it through desktop-file-validate.
 * The last test checks the error raised when the entry cannot be written. The ShortcutLinkFiles
 * fixture supplies a program in a folder whose name needs quoting.
 */
#include "setup/ShortcutLink.h"

#include "tests/setup/SetupFixture.h"

using setup::TShortcutLink;
using setup::TShowCmd;
using setup_testing::DesktopEntryKeys;
using setup_testing::ExecCommand;

namespace {

// Pairs of input text and expected key. A space means no key. Only the first character counts,
// upper-cased, as "ctrl" gives 'C' and "é" gives 'É'. A tab gives no key.
TEST(ShortcutLink, HotKeyKeepsOneUpperCaseCharacterOrNone)
{
    const std::vector<std::pair<QString, QChar>> cases = {
        {QString(), u' '},           {QStringLiteral("c"), u'C'},  {QStringLiteral("ctrl"), u'C'},
        {QStringLiteral("7"), u'7'}, {QStringLiteral("\t"), u' '}, {QStringLiteral("\u00e9"), QChar(0x00c9)},
    };
    for (const auto& [text, key] : cases) {
        TShortcutLink link;
        link.SetHotKey(text);
        EXPECT_EQ(link.HotKey(), key) << text.toStdString();
    }
}

// A value written for a show command reads back as the same command. Any other value, including 9,
// the value written for normal, reads back as normal.
TEST(ShortcutLink, ShowCommandIsKeptAsThePlatformsValue)
{
    EXPECT_EQ(setup::ShowCmdValue(TShowCmd::scShowMaximized), 3);
    EXPECT_EQ(setup::ShowCmdValue(TShowCmd::scShowMinimized), 7);
    EXPECT_EQ(setup::ShowCmdValue(TShowCmd::scShowNormal), 9);
    EXPECT_EQ(setup::ShowCmdFromValue(3), TShowCmd::scShowMaximized);
    EXPECT_EQ(setup::ShowCmdFromValue(7), TShowCmd::scShowMinimized);
    for (int other : {-1, 0, 1, 2, 9, 10})
        EXPECT_EQ(setup::ShowCmdFromValue(other), TShowCmd::scShowNormal) << other;
}

// A folder name that holds every character the Exec line must quote or escape.
class ShortcutLinkFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name holds an apostrophe, double quotes, a dollar sign, a percent sign, a backslash,
        // backticks, parentheses, a semicolon and a hash.
        folder = dir.filePath(QStringLiteral("it's \"$HOME\" at 100% \\ `x` (a;b) #1"));
        ASSERT_TRUE(QDir().mkpath(folder));
        program = QDir(folder).filePath(QStringLiteral("Cofferly"));
        testing_support::WriteAll(program, "#!/bin/sh\n");
        // Marked executable for its owner, unlike the document used as the target in a later test.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        link.ShortcutFile = dir.filePath(QStringLiteral("example.hollowmere.Cofferly.desktop"));
        link.Name = QStringLiteral("Cofferly");
        link.Target = program;
        link.WorkingDir = folder;
        link.Description = QStringLiteral("Cofferly by Hollowmere Software");
        link.IconLocation = QDir(folder).filePath(QStringLiteral("icon.png"));
        link.Categories = {QStringLiteral("Office"), QStringLiteral("Finance")};
    }
    QTemporaryDir dir;
    QString folder;
    QString program;
    TShortcutLink link;
};

TEST_F(ShortcutLinkFiles, ProgramRunsWithItsArgumentsFromAValidEntry)
{
    // The quoted argument contains a space, and it must come back from the Exec line as the single
    // argument "my file.db".
    link.Arguments = QStringLiteral("--open \"my file.db\"");
    link.CreateShortcut();

    EXPECT_EQ(setup_testing::ValidationReport(link.ShortcutFile), QString());
    auto keys = DesktopEntryKeys(link.ShortcutFile);
    // The program path survives the quoting and escaping intact and stays the first argument.
    EXPECT_EQ(ExecCommand(keys[QStringLiteral("Exec")]),
              (QStringList{program, QStringLiteral("--open"), QStringLiteral("my file.db")}));
    EXPECT_EQ(keys[QStringLiteral("Name")], QStringLiteral("Cofferly"));
    EXPECT_EQ(keys[QStringLiteral("Comment")], QStringLiteral("Cofferly by Hollowmere Software"));
    // Categories are written with a semicolon after each one.
    EXPECT_EQ(keys[QStringLiteral("Categories")], QStringLiteral("Office;Finance;"));
    // The Path value is compared after its escapes are undone, since the folder name contains a
    // backslash.
    EXPECT_EQ(setup_testing::DesktopValue(keys[QStringLiteral("Path")]), folder);
    // Nothing of our own unless it was set.
    EXPECT_EQ(keys.count(QStringLiteral("X-Hollowmere-HotKey")), 0u);
    EXPECT_EQ(keys.count(QStringLiteral("X-Hollowmere-ShowCmd")), 0u);
}

TEST_F(ShortcutLinkFiles, DocumentOpensWithTheDesktopsProgramAndHotKeyAndShowCommandAreKept)
{
    link.Target = QDir(folder).filePath(QStringLiteral("Overview.htm"));
    testing_support::WriteAll(link.Target, "<html></html>");
    link.SetHotKey(QStringLiteral("k"));
    link.SetShowCmd(TShowCmd::scShowMaximized);
    link.CreateShortcut();

    EXPECT_EQ(setup_testing::ValidationReport(link.ShortcutFile), QString());
    auto keys = DesktopEntryKeys(link.ShortcutFile);
    // A document target is run through xdg-open with the document as its only argument.
    EXPECT_EQ(ExecCommand(keys[QStringLiteral("Exec")]), (QStringList{QStringLiteral("xdg-open"), link.Target}));
    // The key 'k' is written with fixed modifiers as "Ctrl+Alt+K", and the show command as its
    // integer value.
    EXPECT_EQ(keys[QStringLiteral("X-Hollowmere-HotKey")], QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(keys[QStringLiteral("X-Hollowmere-ShowCmd")], QStringLiteral("3"));
}

TEST_F(ShortcutLinkFiles, EntryThatCannotBeWrittenRaisesTheShortcutError)
{
    // A plain file stands where a folder would be needed, so the entry below it cannot be created.
    testing_support::WriteAll(dir.filePath(QStringLiteral("blocked")), "a file, not a folder");
    link.ShortcutFile = dir.filePath(QStringLiteral("blocked/Cofferly.desktop"));
    try {
        link.CreateShortcut();
        // Reached only if CreateShortcut returns without throwing.
        ADD_FAILURE() << "no EShortcutError";
    } catch (const setup::EShortcutError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to create .lnk file"));
        // The detail starts with the entry's path followed by ": ".
        EXPECT_TRUE(e.Detail().startsWith(link.ShortcutFile + QStringLiteral(": "))) << e.Detail().toStdString();
    }
}

} // namespace
