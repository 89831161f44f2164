#pragma once

#include "ui/MainWindowInterface.h"

#include <QFrame>
#include <functional>

// The kinds of screen that can stand right of the system tree; the help topic of F1 follows the kind.
enum class ScreenKind
{
    System,
    Account,
    BudgetItems,
    BudgetRules,
    Parties,
    AllAccounts,
};

namespace ui {
// Where a screen's printed statement goes: through the print dialog to a printer (or a PDF file), or
// into the preview window, from which the person may print it.
enum class PrintTarget
{
    Printer,
    Preview,
};
} // namespace ui

// Base of every screen shown right of the system tree. A screen that is replaced while one of its own
// handlers runs is not freed at once: ReleasePending tells the handler, when it returns, to ask the main
// window to free it.
class TScreenFrame : public QFrame
{
public:
    explicit TScreenFrame(ScreenKind kind, QWidget* parent = nullptr) : QFrame(parent), m_kind(kind) {}
    ScreenKind Kind() const { return m_kind; }

    // The print entry of the screen, which the main window's "&Print" and "Print Preview..." call while
    // its print command is enabled: the screen's printed statement, made from what the screen shows. A
    // screen without one leaves both alone.
    virtual void PrintView(ui::PrintTarget target) { Q_UNUSED(target); }

    // Runs a command that may replace this very screen (a new system, say, selects that system's node)
    // and may show modal dialogs meanwhile. The screen stays alive until the command has returned here;
    // if it was replaced, it then asks the main window to free it.
    void RunWhileBusy(IMainWindow& main, const std::function<void()>& command)
    {
        main.SetScreenBusy(true);
        try {
            command();
        } catch (...) {
            Finish(main);
            throw;
        }
        Finish(main);
    }

    bool ReleasePending = false;

private:
    void Finish(IMainWindow& main)
    {
        main.SetScreenBusy(false);
        if (ReleasePending)
            main.PostReleaseScreen(this);
    }

    ScreenKind m_kind;
};
