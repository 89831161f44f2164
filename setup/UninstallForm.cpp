/*
 * Asks the uninstaller's question and carries out the answer. RunUninstaller reads the
 * installation record and builds TfrmUninstall from its folder and from whether shortcuts were
 * recorded. After the person accepts, it asks once more before any of their own files are deleted.
 * Only then does RemoveInstallation run, and Outcome turns its result into the closing message.
 * The exit code is 1 whenever nothing was done or something could not be removed.
 */
#include "setup/UninstallForm.h"

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "setup/InstallForm.h"
#include "setup/InstallRecord.h"
#include "setup/Uninstallation.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {

namespace {

// Joins with CRLF, the line break used by every message built in this file.
QString Lines(const QStringList& items)
{
    return items.join(QStringLiteral("\r\n"));
}

// What the person is told at the end: what was kept and where, and anything that could not go.
QString Outcome(const TUninstallResult& result, const QString& installFolder, bool removedData)
{
    // For example, with two kept files and nothing left behind, the message reads: the removal
    // line, a blank line, the heading naming the install folder, then the two names, one per line.
    QString text = removedData ? QStringLiteral("Cofferly and your budget data were removed from your computer.")
                               : QStringLiteral("Cofferly was removed from your computer.");
    if (!result.kept.isEmpty())
        text += QStringLiteral("\r\n\r\nYour own files were kept in %1:\r\n%2")
                    .arg(QDir::toNativeSeparators(installFolder), Lines(result.kept));
    if (!result.keptSettings.isEmpty())
        text += QStringLiteral("\r\n\r\nYour settings were kept in %1.").arg(result.keptSettings);
    if (!result.notRemoved.isEmpty())
        text += QStringLiteral("\r\n\r\nThese could not be removed:\r\n%1").arg(Lines(result.notRemoved));
    return text;
}

} // namespace

TfrmUninstall::TfrmUninstall(const QString& installFolder, bool shortcuts, QWidget* parent) : TCentredDialog(parent)
{
    setObjectName(QStringLiteral("frmUninstall"));
    setWindowTitle(QStringLiteral("Uninstall Cofferly"));
    QString text = QStringLiteral("This will remove Cofferly from your computer:\r\n") + BreakablePath(installFolder);
    if (shortcuts)
        text += QStringLiteral("\r\nwith the shortcuts its installation made.");
    lblMessage = new QLabel(platform::DisplayText(text), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    // The box starts unticked, so the default button removes only the program.
    chkRemoveData = new QCheckBox(QStringLiteral("Also remove my budget data, its backups and my settings"), this);
    chkRemoveData->setObjectName(QStringLiteral("chkRemoveData"));
    btnUninstall = new QPushButton(QStringLiteral("Uninstall"), this);
    btnUninstall->setObjectName(QStringLiteral("btnUninstall"));
    btnUninstall->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUninstall);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addSpacing(8);
    layout->addWidget(chkRemoveData);
    layout->addStretch();
    layout->addLayout(buttons);
    // Uninstall accepts and Cancel rejects; RunUninstaller reads the checkbox only after an
    // accepted return.
    connect(btnUninstall, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

int RunUninstaller(const QString& recordFile)
{
    const auto record = ReadInstallRecord(recordFile);
    if (!record) {
        platform::ShowMessage(platform::MsgIcon::Error,
                              QStringLiteral("Cofferly cannot be uninstalled: no record of its installation was "
                                             "found in %1.")
                                  .arg(recordFile));
        return 1;
    }
    TfrmUninstall form(record->installLocation, !record->shortcuts.isEmpty());
    if (platform::ExecModal(form) != QDialog::Accepted)
        return 1;
    const bool removeData = form.chkRemoveData->isChecked();
    if (removeData) {
        // Deleting a person's records is for good: they see the list once more before it happens.
        QStringList files;
        // Full paths are listed so the person sees exactly which files will go. The settings file
        // joins only if it exists, and with nothing to list no question is asked.
        for (const QString& name : PersonsFilesIn(record->installLocation))
            files << QDir(record->installLocation).filePath(name);
        const QString settings = platform::UserSettingsFile();
        if (QFileInfo::exists(settings))
            files << settings;
        // Any answer but Yes returns 1 before RemoveInstallation, so nothing has been removed yet.
        if (!files.isEmpty() &&
            platform::ShowMessage(platform::MsgIcon::Warning,
                                  QStringLiteral("These files of yours will be deleted for good:\r\n%1\r\n"
                                                 "Do you want to go on?")
                                      .arg(Lines(files)),
                                  platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return 1;
    }
    // The same settings path that was shown for confirmation is passed on, along with the person's
    // choice.
    const TUninstallResult result = RemoveInstallation(recordFile, *record, removeData, platform::UserSettingsFile());
    platform::ShowMessage(result.notRemoved.isEmpty() ? platform::MsgIcon::Information : platform::MsgIcon::Warning,
                          Outcome(result, record->installLocation, removeData));
    // A failure that left something behind shows a warning icon and exits with 1.
    return result.notRemoved.isEmpty() ? 0 : 1;
}

} // namespace setup
