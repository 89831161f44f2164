#pragma once

#include "platform/ModalForm.h"
#include "setup/DesktopPlaces.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace setup {

// The drive selector: the mounted file systems, each by the folder it is mounted on.
class TDriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    // Selects the drive that holds the folder (it need not exist yet), without telling anyone.
    void SelectDriveOf(const QString& folder);
    QString Drive() const;

signals:
    // The person chose another drive.
    void DriveChanged(const QString& root);
};

// The folder list: the current folder's path from the drive's root down, one line per folder, then the
// folders inside it. Activating a line (double click, Enter) makes that folder the current one. The
// current folder need not exist yet; only its existing parts are listed.
class TDirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    void SetDirectory(const QString& folder);
    QString Directory() const { return m_directory; }
    // The line of a folder, or null when it is not listed.
    QListWidgetItem* ItemOf(const QString& folder) const;

signals:
    void DirectoryChanged(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_directory;
};

// The button bar under every page. Each page sets the three actions, the buttons' states and Next's
// caption; a click runs the action set, if any.
class TframButtons : public QFrame
{
public:
    explicit TframButtons(QWidget* parent);
    void SetActions(std::function<void()> back, std::function<void()> next, std::function<void()> cancel);

    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;

private:
    std::function<void()> m_back;
    std::function<void()> m_next;
    std::function<void()> m_cancel;
};

class TframWelcome : public QFrame
{
public:
    explicit TframWelcome(QWidget* parent);
    QLabel* lblWelcome;
    QLabel* lblFrom;
    QLabel* lblInfo;
};

class TframLicense : public QFrame
{
public:
    explicit TframLicense(QWidget* parent);
    QLabel* lblPrompt;
    QPlainTextEdit* memLicense;
    QCheckBox* chkAgree;
};

class TframInstallPath : public QFrame
{
public:
    explicit TframInstallPath(QWidget* parent);
    // Shows the install folder: its drive, its parent in the folder list, and the folder itself.
    void ShowInstallFolder(const QString& installFolder);
    // The folder lblInstallPath shows: the folder list's folder + "/Cofferly".
    QString InstallFolder() const { return m_installFolder; }
    QLabel* lblPrompt;
    QLabel* lblInstallPath;
    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    QCheckBox* chkDesktop;
    QCheckBox* chkStartMenu;

private:
    QString m_installFolder;
};

class TframReady : public QFrame
{
public:
    explicit TframReady(QWidget* parent);
    QLabel* lblMessage;
    QLabel* lblStatus;
    QProgressBar* progStatus;
};

// The installer's wizard: the side picture, the page on the right and the button bar under it.
class TfrmInstall : public TCentredDialog
{
public:
    explicit TfrmInstall(QWidget* parent = nullptr);

    // Takes the places of the person running the installer and shows the welcome page. False, after
    // saying so, when there is nowhere to install to; the installer then ends without changing anything.
    bool FormShow();

    // The page shown, of its class; null when another is shown.
    template <class Page> Page* CurrentPage() const { return dynamic_cast<Page*>(m_page); }

    // Tests install another payload than the one carried in the installer.
    void SetPayload(const QByteArray& payload) { m_payload = payload; }

    QLabel* imgSide;
    QWidget* pnlMain;
    TframButtons* framButtons1;

protected:
    void reject() override;

private:
    enum class TState
    {
        Choosing,
        Installing,
        Stopped,
        Done,
    };
    void SetPage(QFrame* page);
    // What a page sets on the button bar: Back is enabled when it has an action; Cancel always asks.
    void SetButtons(std::function<void()> back, std::function<void()> next, bool nextEnabled,
                    const QString& nextCaption = QStringLiteral("Next"));
    void ShowWelcome();
    void ShowLicense();
    void ShowInstallPath();
    void ShowReady();
    void Install();
    // The cancel question; true when the installer is to end.
    bool AskCancel();
    void CancelClick();

    QFrame* m_page = nullptr;
    // The page state, kept while the pages come and go.
    QString m_installFolder;
    bool m_desktopShortcut = true;
    bool m_startMenuShortcuts = true;
    bool m_agreed = false;
    TDesktopPlaces m_places;
    QByteArray m_payload;
    TState m_state = TState::Choosing;
};

// The text of the licence the program is given under.
QString LicenseText();

// A path as a label shows it: it may break after any "/", so that a long one wraps instead of being cut.
QString BreakablePath(const QString& path);

} // namespace setup
