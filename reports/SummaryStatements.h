#pragma once

#include "reports/Statement.h"

// The statements of the summary screens: the engine of TBasicStatement with headings and rows of their
// own.

// A summary grid printed with the name in the first column and money columns laid out from the right
// margin leftwards, each as wide as "X-888888.88X" in the heading font, under two-line headings; the last
// column, the current balance, in bold.
class TSummaryGridStatement : public TBasicStatement
{
public:
    // The two-line headings of the money columns from the left, one (first line, second line) pair each.
    TSummaryGridStatement(QWidget* owner, std::vector<std::pair<QString, QString>> headings);

protected:
    void PrintColumnHeadings() override;
    void PrintRow(int row) override;

private:
    std::vector<std::pair<QString, QString>> m_headings;
};

// The budget items screen: period debits, credits, transfers and balance, and the current balance.
class TBudgetItemsStatement : public TSummaryGridStatement
{
public:
    explicit TBudgetItemsStatement(QWidget* owner);
};

// The all-accounts screen, and the parties screen alike: period debits, credits and balance, and the
// current balance.
class TAllAccountsStatement : public TSummaryGridStatement
{
public:
    explicit TAllAccountsStatement(QWidget* owner);
};

// The budget rules screen: under the heading "Budget Rule Descriptions", one band per rule in the list's
// order, the receiving item in bold and, aligned after the widest of those names, the amount and where
// it comes from.
class TBudgetRulesStatement : public TBasicStatement
{
public:
    explicit TBudgetRulesStatement(QWidget* owner) : TBasicStatement(owner) {}

    // The screen's list; borrowed.
    const reports::IRuleListSource* SourceList = nullptr;

protected:
    void PrintColumnHeadings() override;
    void PrintRows() override;
    void PrintRow(int entry) override;

private:
    // Where the descriptions start, right of the names: set for each pass over the list.
    int m_descriptionX = 0;
};
