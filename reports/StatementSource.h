#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <optional>

// What a statement prints, read straight from the screen that shows it: a statement keeps no copy of the
// rows, so that a register of decades prints without a second copy of its data.
namespace reports {

// The rows of a screen's grid as the screen shows them, in the shown order and with the shown texts. Row
// 0 is the grid's title row; the data rows follow from row 1.
class IGridSource
{
public:
    virtual ~IGridSource() = default;
    // The title row included.
    virtual int RowCount() const = 0;
    virtual QString Cell(int column, int row) const = 0;
    // The passed mark of a data row (the register's column 0).
    virtual bool Passed(int row) const = 0;
};

// A grid source over the model of a screen's grid view: row 0 holds the model's column headers, row r
// the model's row r - 1, each cell its display text. The passed mark is read from passedRole, when the
// model has one.
class TModelGridSource : public IGridSource
{
public:
    explicit TModelGridSource(const QAbstractItemModel& model, std::optional<int> passedRole = std::nullopt)
        : m_model(model), m_passedRole(passedRole)
    {
    }

    int RowCount() const override { return m_model.rowCount() + 1; }
    QString Cell(int column, int row) const override
    {
        if (row == 0)
            return m_model.headerData(column, Qt::Horizontal).toString();
        return m_model.data(m_model.index(row - 1, column)).toString();
    }
    bool Passed(int row) const override
    {
        return m_passedRole && row > 0 && m_model.data(m_model.index(row - 1, 0), *m_passedRole).toBool();
    }

private:
    const QAbstractItemModel& m_model;
    std::optional<int> m_passedRole;
};

// One entry of the budget rules list, as the rules statement prints it.
struct TRuleLine
{
    // The receiving budget item.
    QString into;
    bool isPercent = false;
    // A money text: 10.00 for ten per cent or ten units of money.
    QString value;
    // "Net Deposit", "Gross Deposit" or a budget item's name.
    QString percentOf;
    // The budget item the money comes from.
    QString from;
};

// The entries of the budget rules screen's list, in list order.
class IRuleListSource
{
public:
    virtual ~IRuleListSource() = default;
    virtual int Count() const = 0;
    // The entry's rule; none for an entry without one, which prints nothing.
    virtual std::optional<TRuleLine> Entry(int index) const = 0;
};

} // namespace reports
