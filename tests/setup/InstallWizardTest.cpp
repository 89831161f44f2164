/*
 * Drives the installer dialog page by page, from welcome through licence, folder and ready, by
 * clicking its buttons and keys as a person would. It checks each page's texts, the enabled state
 * of Back, Next and Cancel, and what an install leaves on disk. Each test gets a temporary home
 * and a freshly shown form. ScriptedMessages states, in order, the message boxes the form must
 * raise and the answer each one gets. Any message box that is not expected fails the test.
 */
#include "setup/InstallForm.h"
#include "setup/UninstallForm.h"

#include "tests/setup/SetupFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using setup::TframInstallPath;
using setup::TframLicense;
using setup::TframReady;
using setup::TframWelcome;
using setup::TfrmInstall;
using testing_support::ScriptedMessages;

namespace {

// Every route out of an unfinished install (the Cancel button, Escape, closing the window) must
// ask exactly this, with \r\n line breaks.
const QString kCancelQuestion = QStringLiteral("Installation is not complete.\r\nAre you sure you want to cancel?");
const QString kComplete =
    QStringLiteral("Installation is complete.\r\nThank you for installing Cofferly\r\nfrom Hollowmere Software.");

// Members are constructed in declaration order, so the temporary home exists before the form is
// built and outlives it.
class InstallWizard : public ::testing::Test
{
protected:
    // The test stops here if FormShow reports false, which it does when no home folder can be
    // found (see the last test).
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(form.FormShow());
    }
    // The state of the three buttons and Next's caption, in one text for readable failures.
    std::string Buttons() const
    {
        // Each enabled state prints as 0 or 1, which is what the expected strings compare against.
        const setup::TframButtons* b = form.framButtons1;
        return QStringLiteral("back %1, next %2 \"%3\", cancel %4")
            .arg(b->btnBack->isEnabled())
            .arg(b->btnNext->isEnabled())
            .arg(b->btnNext->text())
            .arg(b->btnCancel->isEnabled())
            .toStdString();
    }
    void Next() { form.framButtons1->btnNext->click(); }
    void Back() { form.framButtons1->btnBack->click(); }
    // Activates a line of the folder list, the way a double click or Enter does.
    void Activate(const QString& folder)
    {
        TframInstallPath* page = form.CurrentPage<TframInstallPath>();
        ASSERT_NE(page, nullptr);
        QListWidgetItem* item = page->DirectoryListBox1->ItemOf(folder);
        ASSERT_NE(item, nullptr) << folder.toStdString();
        page->DirectoryListBox1->setCurrentItem(item);
        QTest::keyClick(page->DirectoryListBox1, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    setup_testing::TempHome home;
    TfrmInstall form;
};

// Walks every page forward and back. At the end it installs a small payload and checks the files,
// the shortcuts and the dialog's result.
TEST_F(InstallWizard, EveryPageWithItsTextsButtonsAndTheChosenFolder)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Install Hollowmere Cofferly"));
    EXPECT_GE(form.width(), 492);
    EXPECT_GE(form.height(), 302);
    EXPECT_EQ(form.imgSide->width(), 176);
    EXPECT_FALSE(form.imgSide->pixmap().isNull());

    TframWelcome* welcome = form.CurrentPage<TframWelcome>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->lblWelcome->text(), QStringLiteral("Welcome to Cofferly 3.0"));
    EXPECT_GT(welcome->lblWelcome->font().pointSizeF(), welcome->lblFrom->font().pointSizeF());
    EXPECT_EQ(welcome->lblFrom->text(), QStringLiteral("From Hollowmere Software"));
    EXPECT_EQ(welcome->lblInfo->text(),
              QStringLiteral("This will install Cofferly 3.0 on your system.\nClick \"Next\" to begin."));
    // On the first page Back is disabled and Next is the default button, so Enter moves forward.
    EXPECT_EQ(Buttons(), "back 0, next 1 \"Next\", cancel 1");
    EXPECT_TRUE(form.framButtons1->btnNext->isDefault());

    Next();
    TframLicense* license = form.CurrentPage<TframLicense>();
    ASSERT_NE(license, nullptr);
    EXPECT_EQ(license->lblPrompt->text(), QStringLiteral("Please read the following licence agreement carefully.\n"
                                                         "Use of this software is conditional upon your agreement."));
    EXPECT_TRUE(license->memLicense->toPlainText().contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    EXPECT_TRUE(license->memLicense->isReadOnly());
    EXPECT_EQ(license->memLicense->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(license->chkAgree->text(), QStringLiteral("I agree to all of the above terms and conditions."));
    EXPECT_FALSE(license->chkAgree->isChecked());
    // Next follows the agree box: disabled, enabled on the first click, disabled again on the
    // second. The third click leaves the licence agreed for the rest of the test.
    EXPECT_EQ(Buttons(), "back 1, next 0 \"Next\", cancel 1");
    license->chkAgree->click();
    EXPECT_EQ(Buttons(), "back 1, next 1 \"Next\", cancel 1");
    license->chkAgree->click();
    EXPECT_EQ(Buttons(), "back 1, next 0 \"Next\", cancel 1");
    license->chkAgree->click();

    Next();
    TframInstallPath* path = form.CurrentPage<TframInstallPath>();
    ASSERT_NE(path, nullptr);
    const setup::TDesktopPlaces places = home.Places();
    EXPECT_EQ(path->lblPrompt->text(), QStringLiteral("Please choose where to install Cofferly:"));
    // By default the list shows the parent folder, .local/opt in the home, and the program is
    // installed into a folder inside it.
    EXPECT_EQ(path->InstallFolder(), home.Path(QStringLiteral(".local/opt/Cofferly")));
    EXPECT_EQ(path->DirectoryListBox1->Directory(), home.Path(QStringLiteral(".local/opt")));
    EXPECT_TRUE(home.home.startsWith(path->DriveComboBox1->Drive()));
    EXPECT_EQ(path->chkDesktop->text(), QStringLiteral("Put a shortcut on the desktop"));
    EXPECT_EQ(path->chkStartMenu->text(), QStringLiteral("Put a shortcut in the start menu"));
    EXPECT_TRUE(path->chkDesktop->isChecked());
    EXPECT_TRUE(path->chkStartMenu->isChecked());
    EXPECT_EQ(Buttons(), "back 1, next 1 \"Next\", cancel 1");

    // Back keeps the licence agreed.
    Back();
    ASSERT_NE(form.CurrentPage<TframLicense>(), nullptr);
    EXPECT_TRUE(form.CurrentPage<TframLicense>()->chkAgree->isChecked());
    EXPECT_EQ(Buttons(), "back 1, next 1 \"Next\", cancel 1");
    Next();

    // A folder chosen in the list is the parent: the program goes into "Cofferly" inside it.
    const QString apps = home.Path(QStringLiteral("Apps"));
    ASSERT_TRUE(QDir().mkpath(apps));
    // The home is opened first so that Apps, which sits inside it, becomes a line that Activate
    // can find.
    Activate(home.home);
    Activate(apps);
    path = form.CurrentPage<TframInstallPath>();
    EXPECT_EQ(path->DirectoryListBox1->Directory(), apps);
    EXPECT_EQ(path->InstallFolder(), apps + QStringLiteral("/Cofferly"));
    // Shown whole, free to wrap after any "/".
    EXPECT_EQ(path->lblInstallPath->text().remove(QChar(0x200b)), apps + QStringLiteral("/Cofferly"));
    path->chkDesktop->setChecked(false);

    Next();
    TframReady* ready = form.CurrentPage<TframReady>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->lblMessage->text(),
              QStringLiteral("Cofferly is now ready to install.\nClick \"Install\" to begin."));
    EXPECT_EQ(ready->lblStatus->text(), QStringLiteral("Ready"));
    EXPECT_EQ(ready->progStatus->minimum(), 0);
    // The bar runs from 0 to 6, one unit per install step, and stays at 0 until Install is
    // pressed.
    EXPECT_EQ(ready->progStatus->maximum(), 6);
    EXPECT_EQ(ready->progStatus->value(), 0);
    // On the last page Next is captioned "Install".
    EXPECT_EQ(Buttons(), "back 1, next 1 \"Install\", cancel 1");

    // Back shows the folder and the choices as they were made.
    Back();
    path = form.CurrentPage<TframInstallPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->InstallFolder(), apps + QStringLiteral("/Cofferly"));
    EXPECT_FALSE(path->chkDesktop->isChecked());
    EXPECT_TRUE(path->chkStartMenu->isChecked());
    Next();
    ready = form.CurrentPage<TframReady>();
    ASSERT_NE(ready, nullptr);

    // A small zip stands in for the packed program here; the completion message must appear while
    // Next is being handled.
    form.SetPayload(setup_testing::MakeZip(setup_testing::SmallPayload("1")));
    ScriptedMessages messages;
    messages.Expect(kComplete);
    Next();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ready->progStatus->value(), 6);
    // After a finished install all three buttons stay disabled, so nothing can be started twice.
    EXPECT_EQ(Buttons(), "back 0, next 0 \"Install\", cancel 0");
    EXPECT_TRUE(QFileInfo(apps + QStringLiteral("/Cofferly/Cofferly")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(places.MenuEntryFile()));
    // The desktop box was unticked before going back and forth, so only the menu entry is written.
    EXPECT_FALSE(QFileInfo::exists(places.DesktopShortcutFile()));
}

// Answering No keeps the same page open. Answering Yes rejects the dialog, and the home must be
// unchanged, byte for byte, from the snapshot taken first.
TEST_F(InstallWizard, CancelAsksOnEveryPageNoStaysAndYesEndsWithoutWriting)
{
    const auto before = setup_testing::Snapshot(home.home);
    {
        ScriptedMessages messages;
        messages.Expect(kCancelQuestion, platform::MsgAnswer::No);
        form.framButtons1->btnCancel->click();
        ASSERT_NE(form.CurrentPage<TframWelcome>(), nullptr);
        EXPECT_TRUE(form.isVisible());
    }
    Next();
    {
        // Escape and the window's close button ask the same.
        ScriptedMessages messages;
        // Two chained expectations, one for Escape and one for close, in that order. A third
        // question or a missing one fails.
        messages.Expect(kCancelQuestion, platform::MsgAnswer::No).Expect(kCancelQuestion, platform::MsgAnswer::No);
        QTest::keyClick(&form, Qt::Key_Escape);
        form.close();
        ASSERT_NE(form.CurrentPage<TframLicense>(), nullptr);
        EXPECT_TRUE(form.isVisible());
    }
    form.CurrentPage<TframLicense>()->chkAgree->click();
    Next();
    Next();
    ASSERT_NE(form.CurrentPage<TframReady>(), nullptr);
    {
        ScriptedMessages messages;
        messages.Expect(kCancelQuestion, platform::MsgAnswer::Yes);
        form.framButtons1->btnCancel->click();
    }
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(setup_testing::Snapshot(home.home), before);
}

// A custom handler records the bar's value at the moment the completion message appears. Without
// shortcuts only 4 steps run, yet the bar must still read 6.
TEST_F(InstallWizard, BothShortcutBoxesUntickedWriteNoEntriesAndStillFillTheBar)
{
    Next();
    form.CurrentPage<TframLicense>()->chkAgree->click();
    Next();
    form.CurrentPage<TframInstallPath>()->chkDesktop->setChecked(false);
    form.CurrentPage<TframInstallPath>()->chkStartMenu->setChecked(false);
    Next();
    TframReady* ready = form.CurrentPage<TframReady>();
    form.SetPayload(setup_testing::MakeZip(setup_testing::SmallPayload("1")));
    int valueAtTheEnd = -1;
    platform::SetMessageHandler([&](platform::MsgIcon, const QString& text, platform::MsgButtons) {
        EXPECT_EQ(text, kComplete);
        valueAtTheEnd = ready->progStatus->value();
        return platform::MsgAnswer::Ok;
    });
    Next();
    // The handler is cleared so later tests do not call into a lambda that refers to this test's
    // locals.
    platform::SetMessageHandler({});

    EXPECT_EQ(valueAtTheEnd, 6);
    const setup::TDesktopPlaces places = home.Places();
    EXPECT_TRUE(QFileInfo(places.DefaultInstallFolder() + QStringLiteral("/Cofferly")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(places.UninstallerPath()));
    // With both boxes unticked, the applications folder, the desktop file and the icon must all be
    // absent; the program and its uninstaller are still installed.
    EXPECT_FALSE(QFileInfo::exists(places.applicationsFolder));
    EXPECT_FALSE(QFileInfo::exists(places.DesktopShortcutFile()));
    EXPECT_FALSE(QFileInfo::exists(places.IconFile()));
}

TEST_F(InstallWizard, InstallFolderThatCannotBeMadeStopsWithTheButtonsDisabled)
{
    // A file where the programs folder should be.
    ASSERT_TRUE(QDir().mkpath(home.Path(QStringLiteral(".local"))));
    // A plain file at .local/opt makes creating .local/opt/Cofferly fail. At that point only the
    // record has been written, and the message must say so.
    testing_support::WriteAll(home.Path(QStringLiteral(".local/opt")), "not a folder");
    Next();
    form.CurrentPage<TframLicense>()->chkAgree->click();
    Next();
    Next();
    form.SetPayload(setup_testing::MakeZip(setup_testing::SmallPayload("1")));
    {
        ScriptedMessages messages;
        messages.Expect(QStringLiteral("The folder %1 could not be created.\r\n\r\nAlready written:\r\n"
                                       "the record of the installation in %2")
                            .arg(home.Path(QStringLiteral(".local/opt/Cofferly")), home.Places().RecordFile()));
        Next();
    }
    TframReady* ready = form.CurrentPage<TframReady>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->lblStatus->text(), QStringLiteral("Installation stopped."));
    // The value 1 shows the record step completed before the stop. The buttons stay disabled and
    // the window stays open so the message can be read.
    EXPECT_EQ(ready->progStatus->value(), 1);
    EXPECT_EQ(Buttons(), "back 0, next 0 \"Install\", cancel 0");
    EXPECT_TRUE(form.isVisible());
    // Nothing left to ask: the window closes.
    form.close();
    EXPECT_FALSE(form.isVisible());
}

// With COFFERLY_SCREENSHOTS set, every page of the wizard and the uninstaller's question are saved there
// as pictures.
TEST_F(InstallWizard, Pictures)
{
    // With the variable unset the test is skipped rather than failed, so ordinary runs write no
    // pictures.
    const QString shots = qEnvironmentVariable("COFFERLY_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "COFFERLY_SCREENSHOTS is not set";
    const auto save = [&shots](QWidget& window, const char* name) {
        // Lets pending layout and paint events run, so the grab shows the page as it is displayed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png"))));
    };
    save(form, "setup-1-welcome");
    Next();
    form.CurrentPage<TframLicense>()->chkAgree->click();
    save(form, "setup-2-licence");
    Next();
    save(form, "setup-3-folder");
    Next();
    save(form, "setup-4-ready");
    // Builds the uninstall question dialog directly with the default install folder and true as
    // its second argument, so it can be captured without a record.
    setup::TfrmUninstall question(home.Path(QStringLiteral(".local/opt/Cofferly")), true);
    question.show();
    save(question, "uninstall-question");
}

TEST(InstallWizardStart, WithoutAHomeFolderSaysSoAndEnds)
{
    // HOME is blanked and the places override cleared, so the form has to look up the home folder
    // itself and fail.
    setup_testing::TEnvironment env;
    env.Set("HOME", QString());
    setup::SetPlacesOverride(std::nullopt);
    ScriptedMessages messages;
    messages.Expect(QStringLiteral(
        "Error during install.\r\nCould not locate your home folder.\r\nPlease contact Hollowmere Software."));
    TfrmInstall form;
    // FormShow returns false after the error message; the form never reaches its first page.
    EXPECT_FALSE(form.FormShow());
}

} // namespace
