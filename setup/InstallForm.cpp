/*
 * Runs the installer as a fixed-size wizard: a side picture beside a page area, with a Back, Next
 * and Cancel bar below the page. Each Show method deletes the current page, builds the next one,
 * copies the choices held in TfrmInstall into it and binds the bar's actions. The Next action
 * reads those choices back, so the choices live in the dialog and not in pages that come and go.
 * The folder page pairs a list of mounted roots with a folder list that is rebuilt around each
 * chosen folder. Install runs TInstallation on the places from CurrentPlaces with a progress
 * callback, and m_state then decides what reject does.
 */
#include "setup/InstallForm.h"

#include "platform/Messages.h"
#include "platform/Today.h"
#include "resources/Resources.h"
#include "setup/Installation.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

// Outside any namespace, as the resource system's initialiser must be.
static void InitSetupResources()
{
    // Called before any resource path is read, both from LicenseText and from the dialog's
    // constructor.
    Q_INIT_RESOURCE(setup);
    InitCofferlyResources();
}

namespace setup {

namespace {

// The wizard's size: the side picture's 176 by 300 and a little room around the page.
constexpr int kFormWidth = 492;
constexpr int kFormHeight = 302;
constexpr int kSideWidth = 176;
// The progress bar's range. Each callback from Run adds one, and success sets the bar full
// whatever count it reached.
constexpr int kProgressSteps = 6;

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(platform::DisplayText(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QCheckBox* NewCheckBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QPushButton* NewButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QVBoxLayout* PageLayout(QFrame* page, const QString& name)
{
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    // No margins of its own: pnlMain's layout gives the margins round every page.
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Each folder line keeps its full path under this role; its text is only the indented name.
constexpr int kPathRole = Qt::UserRole;

} // namespace

QString LicenseText()
{
    InitSetupResources();
    QFile file(QStringLiteral(":/setup/LICENSE"));
    // A missing resource gives an empty text, so the licence page shows an empty box.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString BreakablePath(const QString& path)
{
    QString text = path;
    return text.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("DriveComboBox1"));
    // The root is listed even if no volume reports it. removeDuplicates drops its second copy, and
    // sorting keeps it first, as every other root is longer and begins with it.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << QDir::cleanPath(volume.rootPath());
    roots.removeDuplicates();
    roots.sort();
    for (const QString& root : roots)
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root, root);
    // Every change of the selection, by the person or by code, asks the folder list to show the
    // new root, unless signals are blocked.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit DriveChanged(Drive()); });
}

void TDriveComboBox::SelectDriveOf(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    // The longest root that holds the folder wins: for /mnt/data/apps among /, /mnt and /mnt/data
    // it picks /mnt/data. /mnt/database is not held by /mnt/data, because the test adds the slash.
    // The root / holds every path.
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        const bool holds = root == QStringLiteral("/") || path == root || path.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // Blocked so that the folder list is not reset to the drive's root; the caller sets the folder
    // next.
    const QSignalBlocker quiet(this);
    setCurrentIndex(best);
}

QString TDriveComboBox::Drive() const
{
    return currentData().toString();
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("DirectoryListBox1"));
    // The list is rebuilt around the activated line once the event that activated it is over.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The path is read now, because SetDirectory clears the list, which deletes this item.
        const QString folder = item->data(kPathRole).toString();
        QMetaObject::invokeMethod(
            this, [this, folder] { SetDirectory(folder); }, Qt::QueuedConnection);
    });
}

void TDirectoryListBox::SetDirectory(const QString& folder)
{
    m_directory = QDir::cleanPath(folder);
    clear();
    // The path from the root down, each folder one step further in.
    QStringList path{QStringLiteral("/")};
    QString sofar;
    for (const QString& part : m_directory.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        sofar += QLatin1Char('/') + part;
        path << sofar;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QIcon& icon, const QString& folderPath, int depth) {
        const QString name = folderPath == QStringLiteral("/") ? folderPath : QFileInfo(folderPath).fileName();
        auto* item = new QListWidgetItem(icon, QString(depth * 3, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, folderPath);
        item->setToolTip(folderPath);
        return item;
    };
    // Ends as the line of the folder itself, the last on the path, which is selected below.
    QListWidgetItem* current = nullptr;
    for (int depth = 0; depth < path.size(); ++depth)
        current = add(open, path[depth], depth);
    const QDir dir(m_directory);
    // A folder that does not exist shows only its path lines, and the signal below still reports
    // it.
    if (dir.exists()) {
        // Hidden folders too: the usual place for a person's programs is one.
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                 QDir::Name | QDir::IgnoreCase | QDir::LocaleAware))
            add(closed, dir.filePath(name), int(path.size()));
    }
    setCurrentItem(current);
    scrollToItem(current);
    // Emitted on every call, so the folder page also re-derives its install folder after a drive
    // change or ShowInstallFolder.
    emit DirectoryChanged(m_directory);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    // Enter opens the folder; it must not also reach the wizard's default button and go to the next page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

QListWidgetItem* TDirectoryListBox::ItemOf(const QString& folder) const
{
    const QString path = QDir::cleanPath(folder);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kPathRole).toString() == path)
            return item(i);
    return nullptr;
}

TframButtons::TframButtons(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("framButtons1"));
    btnBack = NewButton(QStringLiteral("btnBack"), QStringLiteral("Back"), this);
    btnNext = NewButton(QStringLiteral("btnNext"), QStringLiteral("Next"), this);
    btnCancel = NewButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    // As the default button, Next takes Enter, which is why the folder list accepts that key.
    btnNext->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(btnBack);
    layout->addWidget(btnNext);
    layout->addSpacing(10);
    layout->addWidget(btnCancel);
    // A copy runs: the action usually shows another page, which sets the bar's actions anew.
    const auto run = [](std::function<void()> action) {
        // An empty action, such as Back on the first page, does nothing.
        if (action)
            platform::RunUserAction(action);
    };
    connect(btnBack, &QPushButton::clicked, this, [this, run] { run(m_back); });
    connect(btnNext, &QPushButton::clicked, this, [this, run] { run(m_next); });
    connect(btnCancel, &QPushButton::clicked, this, [this, run] { run(m_cancel); });
}

void TframButtons::SetActions(std::function<void()> back, std::function<void()> next, std::function<void()> cancel)
{
    m_back = std::move(back);
    m_next = std::move(next);
    m_cancel = std::move(cancel);
}

TframWelcome::TframWelcome(QWidget* parent) : QFrame(parent)
{
    auto* layout = PageLayout(this, QStringLiteral("framWelcome"));
    lblWelcome = NewLabel(QStringLiteral("lblWelcome"), QStringLiteral("Welcome to Cofferly 3.0"), this);
    QFont large = lblWelcome->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    lblWelcome->setFont(large);
    lblFrom = NewLabel(QStringLiteral("lblFrom"), QStringLiteral("From Hollowmere Software"), this);
    lblInfo =
        NewLabel(QStringLiteral("lblInfo"),
                 QStringLiteral("This will install Cofferly 3.0 on your system.\r\nClick \"Next\" to begin."), this);
    layout->addWidget(lblWelcome);
    layout->addWidget(lblFrom);
    layout->addSpacing(24);
    layout->addWidget(lblInfo);
    layout->addStretch();
}

TframLicense::TframLicense(QWidget* parent) : QFrame(parent)
{
    auto* layout = PageLayout(this, QStringLiteral("framLicense"));
    lblPrompt = NewLabel(QStringLiteral("lblPrompt"),
                         QStringLiteral("Please read the following licence agreement carefully.\r\n"
                                        "Use of this software is conditional upon your agreement."),
                         this);
    // Each new licence page reads the text again.
    memLicense = new QPlainTextEdit(LicenseText(), this);
    memLicense->setObjectName(QStringLiteral("memLicense"));
    memLicense->setReadOnly(true);
    memLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chkAgree = NewCheckBox(QStringLiteral("chkAgree"),
                           QStringLiteral("I agree to all of the above terms and conditions."), this);
    layout->addWidget(lblPrompt);
    layout->addWidget(memLicense, 1);
    layout->addWidget(chkAgree);
}

TframInstallPath::TframInstallPath(QWidget* parent) : QFrame(parent)
{
    auto* layout = PageLayout(this, QStringLiteral("framInstallPath"));
    lblPrompt = NewLabel(QStringLiteral("lblPrompt"), QStringLiteral("Please choose where to install Cofferly:"), this);
    lblInstallPath = new QLabel(this);
    lblInstallPath->setObjectName(QStringLiteral("lblInstallPath"));
    lblInstallPath->setWordWrap(true);
    QFont bold = lblInstallPath->font();
    bold.setBold(true);
    lblInstallPath->setFont(bold);
    DriveComboBox1 = new TDriveComboBox(this);
    DirectoryListBox1 = new TDirectoryListBox(this);
    chkDesktop = NewCheckBox(QStringLiteral("chkDesktop"), QStringLiteral("Put a shortcut on the desktop"), this);
    chkStartMenu =
        NewCheckBox(QStringLiteral("chkStartMenu"), QStringLiteral("Put a shortcut in the start menu"), this);
    // Defaults only; ShowInstallPath sets both from the dialog's choices.
    chkDesktop->setChecked(true);
    chkStartMenu->setChecked(true);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblInstallPath);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addWidget(chkDesktop);
    layout->addWidget(chkStartMenu);

    // The person picks the parent; the program always goes into a folder named Cofferly inside it.
    connect(DirectoryListBox1, &TDirectoryListBox::DirectoryChanged, this, [this](const QString& folder) {
        // For /opt the install folder becomes InstallFolderIn("/opt"), and the label shows it with
        // breakable slashes.
        m_installFolder = InstallFolderIn(folder);
        lblInstallPath->setText(BreakablePath(m_installFolder));
    });
    // A new drive shows its root, and through DirectoryChanged this updates the label too.
    connect(DriveComboBox1, &TDriveComboBox::DriveChanged, DirectoryListBox1, &TDirectoryListBox::SetDirectory);
}

void TframInstallPath::ShowInstallFolder(const QString& installFolder)
{
    // For /opt/x the parent /opt is shown. The list's signal then sets the page's folder to /opt
    // plus kInstallFolderName, whatever the given folder's last part was.
    const QString parent = QFileInfo(QDir::cleanPath(installFolder)).absolutePath();
    DriveComboBox1->SelectDriveOf(parent);
    DirectoryListBox1->SetDirectory(parent);
}

TframReady::TframReady(QWidget* parent) : QFrame(parent)
{
    auto* layout = PageLayout(this, QStringLiteral("framReady"));
    lblMessage = NewLabel(QStringLiteral("lblMessage"),
                          QStringLiteral("Cofferly is now ready to install.\r\nClick \"Install\" to begin."), this);
    lblStatus = NewLabel(QStringLiteral("lblStatus"), QStringLiteral("Ready"), this);
    progStatus = new QProgressBar(this);
    progStatus->setObjectName(QStringLiteral("progStatus"));
    progStatus->setRange(0, kProgressSteps);
    progStatus->setValue(0);
    progStatus->setTextVisible(false);
    layout->addWidget(lblMessage);
    layout->addStretch();
    layout->addWidget(lblStatus);
    layout->addWidget(progStatus);
}

TfrmInstall::TfrmInstall(QWidget* parent) : TCentredDialog(parent)
{
    InitSetupResources();
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(QStringLiteral("Install Hollowmere Cofferly"));
    setWindowIcon(QIcon(QStringLiteral(":/images/ProgramIcon.png")));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    imgSide = new QLabel(this);
    imgSide->setObjectName(QStringLiteral("imgSide"));
    imgSide->setFixedWidth(kSideWidth);
    imgSide->setMinimumHeight(kFormHeight - 2);
    imgSide->setScaledContents(true);
    imgSide->setPixmap(QPixmap(QStringLiteral(":/images/SideImage.jpg")));
    imgSide->setAutoFillBackground(true);
    QPalette sidePalette = imgSide->palette();
    sidePalette.setColor(QPalette::Window, QColor(0x0a, 0x43, 0x4e));
    imgSide->setPalette(sidePalette);
    layout->addWidget(imgSide);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(16, 14, 12, 10);
    main->setSpacing(10);
    framButtons1 = new TframButtons(pnlMain);
    main->addWidget(framButtons1);
    layout->addWidget(pnlMain, 1);

    // A fixed window that every page fits in, at any font size: the largest page decides. (The window is
    // not shown yet, so its layout does not count the pages; their own sizes do.)
    const QMargins margins = main->contentsMargins();
    const QSize buttons = framButtons1->minimumSizeHint();
    QSize size(kFormWidth, kFormHeight);
    // Each page is built only to be measured, since SetPage deletes the one before it. Worked: a
    // page needing 300 by 200 with a bar 250 wide and 30 tall gives 176 + 16 + 12 + 300 = 504 wide
    // and 14 + 200 + 10 + 30 + 10 = 264 high, so 504 by 302 after the minimum.
    for (QFrame* page : std::initializer_list<QFrame*>{new TframWelcome(pnlMain), new TframLicense(pnlMain),
                                                       new TframInstallPath(pnlMain), new TframReady(pnlMain)}) {
        SetPage(page);
        const QSize needed = page->minimumSizeHint();
        size =
            size.expandedTo({kSideWidth + margins.left() + margins.right() + std::max(needed.width(), buttons.width()),
                             margins.top() + needed.height() + main->spacing() + buttons.height() + margins.bottom()});
    }
    // Deletes the last measured page; no page shows until FormShow calls ShowWelcome.
    SetPage(nullptr);
    setFixedSize(size);
}

void TfrmInstall::SetPage(QFrame* page)
{
    // The dialog owns the page. Deleting it takes it out of the layout and ends connections from
    // its widgets, such as the licence box's link to Next.
    delete m_page;
    m_page = page;
    // Placed above the button bar, taking the spare height.
    if (page)
        static_cast<QVBoxLayout*>(pnlMain->layout())->insertWidget(0, page, 1);
}

bool TfrmInstall::FormShow()
{
    // The choices start anew each time the form is shown.
    m_desktopShortcut = true;
    m_startMenuShortcuts = true;
    m_agreed = false;
    m_places = CurrentPlaces();
    // Places are not valid when $HOME is not an existing absolute folder; then no page is shown
    // and false is returned.
    if (!m_places.IsValid()) {
        platform::ShowMessage(platform::MsgIcon::Error,
                              QStringLiteral("Error during install.\r\nCould not locate your home folder.\r\n"
                                             "Please contact Hollowmere Software."),
                              platform::MsgButtons::Ok, this);
        return false;
    }
    m_installFolder = m_places.DefaultInstallFolder();
    ShowWelcome();
    return true;
}

void TfrmInstall::SetButtons(std::function<void()> back, std::function<void()> next, bool nextEnabled,
                             const QString& nextCaption)
{
    // Back works only where an action is given, so it is disabled on the first page; Cancel always
    // asks through CancelClick.
    framButtons1->btnBack->setEnabled(bool(back));
    framButtons1->btnNext->setEnabled(nextEnabled);
    framButtons1->btnNext->setText(nextCaption);
    framButtons1->SetActions(std::move(back), std::move(next), [this] { CancelClick(); });
}

void TfrmInstall::ShowWelcome()
{
    SetPage(new TframWelcome(pnlMain));
    // Without a caption the declaration's default applies, which also replaces the Ready page's
    // "Install" after going back.
    SetButtons(
        {}, [this] { ShowLicense(); }, true);
}

void TfrmInstall::ShowLicense()
{
    auto* page = new TframLicense(pnlMain);
    SetPage(page);
    // Next starts enabled only when agreement was saved earlier, and it follows the box from then
    // on.
    page->chkAgree->setChecked(m_agreed);
    SetButtons([this] { ShowWelcome(); },
               [this, page] {
                   // The box is saved only by Next; going Back to the welcome page keeps the
                   // earlier answer.
                   m_agreed = page->chkAgree->isChecked();
                   ShowInstallPath();
               },
               m_agreed);
    connect(page->chkAgree, &QCheckBox::toggled, framButtons1->btnNext, &QPushButton::setEnabled);
}

void TfrmInstall::ShowInstallPath()
{
    auto* page = new TframInstallPath(pnlMain);
    SetPage(page);
    // Called before the boxes are set: it fills the page's install folder through the folder
    // list's signal.
    page->ShowInstallFolder(m_installFolder);
    page->chkDesktop->setChecked(m_desktopShortcut);
    page->chkStartMenu->setChecked(m_startMenuShortcuts);
    SetButtons([this] { ShowLicense(); },
               [this, page] {
                   // Read only by Next, so going Back to the licence drops a changed folder or
                   // changed boxes.
                   m_installFolder = page->InstallFolder();
                   m_desktopShortcut = page->chkDesktop->isChecked();
                   m_startMenuShortcuts = page->chkStartMenu->isChecked();
                   ShowReady();
               },
               true);
}

void TfrmInstall::ShowReady()
{
    SetPage(new TframReady(pnlMain));
    SetButtons([this] { ShowInstallPath(); }, [this] { Install(); }, true, QStringLiteral("Install"));
}

void TfrmInstall::Install()
{
    // Install is bound only on the Ready page, so the current page is that one.
    auto* page = CurrentPage<TframReady>();
    m_state = TState::Installing;
    // No button works while the installation runs or after it, and reject ignores the Installing
    // state.
    for (QPushButton* button : {framButtons1->btnBack, framButtons1->btnNext, framButtons1->btnCancel})
        button->setEnabled(false);

    // A payload set in m_payload is used as it is. Only a null one is read from the resource, and
    // it stays null if the resource cannot be opened.
    QByteArray payload = m_payload;
    if (payload.isNull()) {
        QFile resource(QStringLiteral(":/Resources"));
        if (resource.open(QIODevice::ReadOnly))
            payload = resource.readAll();
    }
    TInstallation installation(m_places, {m_installFolder, m_desktopShortcut, m_startMenuShortcuts}, payload,
                               platform::Today());
    // Run returns its outcome only when it is done, so the bar is repainted at each step rather
    // than when the event loop next runs.
    const TInstallOutcome outcome = installation.Run([page] {
        page->progStatus->setValue(page->progStatus->value() + 1);
        page->progStatus->repaint();
    });
    if (!outcome.ok) {
        // The buttons stay disabled: what was written stays, and the person closes the window.
        m_state = TState::Stopped;
        page->lblStatus->setText(QStringLiteral("Installation stopped."));
        platform::ShowMessage(platform::MsgIcon::Error, outcome.message, platform::MsgButtons::Ok, this);
        return;
    }
    // Set full whatever number of steps Run reported.
    page->progStatus->setValue(page->progStatus->maximum());
    m_state = TState::Done;
    platform::ShowMessage(platform::MsgIcon::Information,
                          QStringLiteral("Installation is complete.\r\nThank you for installing Cofferly\r\n"
                                         "from Hollowmere Software."),
                          platform::MsgButtons::Ok, this);
    // Ends the dialog directly, without going through reject.
    done(QDialog::Accepted);
}

bool TfrmInstall::AskCancel()
{
    // Only Yes cancels.
    return platform::ShowMessage(platform::MsgIcon::Question,
                                 QStringLiteral("Installation is not complete.\r\nAre you sure you want to cancel?"),
                                 platform::MsgButtons::YesNo, this) == platform::MsgAnswer::Yes;
}

void TfrmInstall::CancelClick()
{
    // Used both by the Cancel button and by reject while the person is choosing.
    if (AskCancel())
        done(QDialog::Rejected);
}

void TfrmInstall::reject()
{
    // Escape and the window's close button are the Cancel button while the person chooses; once the
    // installation runs nothing leaves it, and after it stopped the window simply closes.
    if (m_state == TState::Choosing)
        CancelClick();
    else if (m_state == TState::Stopped)
        done(QDialog::Rejected);
}

} // namespace setup
