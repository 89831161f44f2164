/*
 * Writes SQLite data files for the benchmarks and measures the process's resident memory. Each
 * generator first creates the program's schema through TSQLiteDatabase, then reopens the file with
 * the raw sqlite3 API and inserts every row through prepared Statement objects inside a single
 * transaction with synchronous writes off. A seeded mt19937 makes every random choice, so a seed
 * and a transaction count give the same rows; only the dates move, because they end today.
 * GenerateDataFile builds two budget systems with accounts, items, parties, rules, transactions,
 * allocations and fortnightly moves between items, while GenerateAccountFile builds one system
 * whose Checking account holds the transactions.
 */
#include "bench/BenchData.h"

#include "store/Encodings.h"
#include "store/SQLiteDatabase.h"
#include "store/Schema.h"

#include <QDate>
#include <QFile>
#include <malloc.h>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// Prepared statements keep generation quick; the program itself never binds parameters.
class Statement
{
public:
    // Throws with the engine's message when the SQL does not prepare, for example when a column is
    // missing from the schema.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Finalizes the statement when the object leaves scope, so statements declared in an inner
    // block are gone before the later ones run.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Each binding returns *this so calls chain. sqlite3_reset does not clear bindings, so every
    // call site rebinds every parameter before each Run.
    Statement& Int(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // A null QByteArray binds SQL NULL, while an empty non-null one would bind an empty string.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary array may go out of scope
    // before Run.
    Statement& Text(int index, const QByteArray& value)
    {
        if (value.isNull())
            sqlite3_bind_null(m_stmt, index);
        else
            sqlite3_bind_text(m_stmt, index, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps once and resets the statement so it can be run again. It returns the connection's last
    // inserted ROWID, which callers store as keys for later rows.
    qint64 Run(sqlite3* db)
    {
        sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return sqlite3_last_insert_rowid(db);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Twenty parties shared by both generators; the account file uses these alone.
const char* const kPayees[] = {"Corner Grocery", "City Power", "Water Board",    "Rent",          "Fuel Stop",
                               "Pharmacy",       "Book Shop",  "Hardware Store", "Phone Company", "Insurance",
                               "Cafe",           "Cinema",     "Bakery",         "Doctor",        "Dentist",
                               "School",         "Gym",        "Garage",         "Market",        "Florist"};
// The budget systems of the main file have twice as many parties as the account file: a household
// deals with some forty firms and people over ten years.
const char* const kMorePayees[] = {"Butcher", "Post Office",   "Library",     "Optician", "Vet",
                                   "Taxi",    "Train Company", "Bus Company", "Toy Shop", "Shoe Shop",
                                   "Tailor",  "Plumber",       "Electrician", "Painter",  "Car Wash",
                                   "Parking", "Museum",        "Theatre",     "Bank",     "Employer"};
// Twenty-nine items. With "Unbudgeted" inserted first, every system has 30 items, and index 0 is
// always Unbudgeted.
const char* const kItems[] = {"Food",      "Housing",  "Utilities", "Transport",     "Health",        "Clothing",
                              "Savings",   "Gifts",    "Holidays",  "Education",     "Fun",           "Repairs",
                              "Insurance", "Phone",    "Internet",  "Garden",        "Pets",          "Books",
                              "Sports",    "Charity",  "Taxes",     "Car Loan",      "Childcare",     "Hobbies",
                              "Furniture", "Computer", "Hair Care", "Subscriptions", "Emergency Fund"};
// Three of the nine notes are empty and are written as NULL, so about a third of the transactions
// have no note.
const char* const kNotes[] = {
    "", "", "", "weekly shop", "monthly", "paid by card", "refund expected", "shared with Sam", "annual fee"};

} // namespace

void GenerateDataFile(const QString& path, int transactions, unsigned seed)
{
    // Starts from no file, so CreateDataSchema creates every table in an empty database.
    QFile::remove(path);
    {
        // The wrapper lives only in this block, so it is destroyed before the raw connection below
        // opens the same file.
        TSQLiteDatabase db;
        db.SetFileName(path);
        db.Open();
        if (!db.IsOpen())
            throw std::runtime_error("cannot create the benchmark data file");
        schema::CreateDataSchema(db);
    }

    sqlite3* db = nullptr;
    // Opening without SQLITE_OPEN_CREATE requires the file that the schema step made.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the benchmark data file");
    // Every insert below falls inside this one transaction, which is committed at the end; with
    // synchronous off, SQLite does not sync to disk on each write.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    std::mt19937 random(seed);
    // pick(n) yields 0..n-1. n must be at least 1, because a modulo by zero is undefined.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // Holds the ROWIDs of one system. The Transfer party is kept apart from parties, so an
    // ordinary transaction never picks it.
    struct SystemRows
    {
        std::vector<qint64> accounts, items, parties;
        qint64 transferParty = 0;
    };
    // Index 0 is Household and index 1 is Small Business.
    std::vector<SystemRows> systems(2);
    {
        Statement system(db, "INSERT INTO BudgetSystems (Name, Pass) VALUES (?, NULL)");
        Statement account(db, "INSERT INTO Accounts (SystemID, Name, Age) VALUES (?, ?, 3)");
        Statement item(db, "INSERT INTO BudgetCategories (SystemID, Name) VALUES (?, ?)");
        Statement party(db, "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (?, ?, ?)");
        Statement rule(db, "INSERT INTO BudgetRules (SystemID, IsPercent, PercentOf, Value, FromBudgetCat, "
                           "IntoBudgetCat, AllAccounts, Priority, AllDeposits) VALUES (?, ?, 'Net Deposit', ?, 0, ?, "
                           "'t', ?, 't')");
        const char* const accountNames[] = {"Checking", "Savings", "Credit Card", "Cash"};
        // Each system gets 4 accounts, 30 items, the Transfer party, 40 ordinary parties and 6
        // rules.
        for (int s = 0; s < 2; ++s) {
            const qint64 id = system.Text(1, s == 0 ? "Household" : "Small Business").Run(db);
            SystemRows& rows = systems[s];
            for (const char* name : accountNames)
                rows.accounts.push_back(account.Int(1, id).Text(2, name).Run(db));
            rows.items.push_back(item.Int(1, id).Text(2, "Unbudgeted").Run(db));
            for (const char* name : kItems)
                rows.items.push_back(item.Int(1, id).Text(2, name).Run(db));
            // The Transfer party is inserted with Deleted set to 't'; the ordinary parties get
            // 'f'.
            rows.transferParty = party.Int(1, id).Text(2, "Transfer").Text(3, "t").Run(db);
            for (const char* name : kPayees)
                rows.parties.push_back(party.Int(1, id).Text(2, name).Text(3, "f").Run(db));
            for (const char* name : kMorePayees)
                rows.parties.push_back(party.Int(1, id).Text(2, name).Text(3, "f").Run(db));
            // The base rule has priority 0: a percent rule of value 10000 into Unbudgeted.
            rule.Int(1, id).Text(2, "t").Int(3, 10000).Int(4, rows.items[0]).Int(5, 0).Run(db);
            // Rules 1 to 5 alternate percent and fixed, with values r*500 into items[r] at
            // priority r; for example, r=2 gives 'f', 1000, items[2], priority 2.
            for (int r = 1; r < 6; ++r)
                rule.Int(1, id).Text(2, r % 2 ? "t" : "f").Int(3, r * 500).Int(4, rows.items[r]).Int(5, r).Run(db);
        }
    }

    Statement trans(db, "INSERT INTO Transactions (Passed, TransID, AccountID, Date, Amount, GrossAmount, "
                        "SecondPartyID, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement link(db, "INSERT INTO TransTOTrans (TransID1, TransID2) VALUES (?, ?)");
    Statement allocation(db, "INSERT INTO NewBudgetTransactions (BudgetCatID, Amount, TransID, TransDate) "
                             "VALUES (?, ?, ?, ?)");
    // Dates are program day numbers; 3652 days reach back about ten years.
    const int lastDay = DateToDayNumber(QDate::currentDate());
    const int firstDay = lastDay - 3652;
    int written = 0;
    // Check numbers begin at 1000 and rise only when a debit takes one.
    int checkNumber = 1000;
    while (written < transactions) {
        // About one draw in eight goes to Small Business and the rest to Household.
        SystemRows& rows = systems[pick(8) == 0 ? 1 : 0];
        // Days rise linearly with the row index, so dates never decrease in insert order. For
        // example, with 100000 transactions, row 50000 falls on firstDay+1826. Both halves of a
        // transfer share one day.
        const int day = firstDay + static_cast<int>((qint64(written) * 3652) / std::max(1, transactions));
        // Rows older than 30 days are always passed; within the last 30 days, about half are.
        const bool passed = day < lastDay - 30 || pick(2) == 0;
        const QByteArray note = kNotes[pick(std::size(kNotes))];
        // A null array makes Text bind NULL instead of an empty string.
        const QByteArray noteValue = note.isEmpty() ? QByteArray() : note;
        // The guard keeps a transfer's two rows within the count, so exactly the requested number
        // of transactions is written. About one iteration in twelve is a transfer.
        if (written + 2 <= transactions && pick(12) == 0) {
            // A transfer: a debit in one account, the matching credit in another, and the link.
            const int from = pick(static_cast<int>(rows.accounts.size()));
            // Adding 1 plus a pick below size-1 never lands back on from. For example, with 4
            // accounts and from=3, to is 0, 1 or 2.
            const int to =
                (from + 1 + pick(static_cast<int>(rows.accounts.size()) - 1)) % static_cast<int>(rows.accounts.size());
            const int amount = 1000 + pick(200000);
            // The debit half is negative, with no TransID and a GrossAmount of 0. Transfers get no
            // budget allocations.
            const qint64 out = trans.Text(1, passed ? "t" : "f")
                                   .Text(2, QByteArray())
                                   .Int(3, rows.accounts[from])
                                   .Int(4, day)
                                   .Int(5, -amount)
                                   .Int(6, 0)
                                   .Int(7, rows.transferParty)
                                   .Text(8, noteValue)
                                   .Run(db);
            const qint64 in = trans.Text(1, passed ? "t" : "f")
                                  .Text(2, QByteArray())
                                  .Int(3, rows.accounts[to])
                                  .Int(4, day)
                                  .Int(5, amount)
                                  .Int(6, 0)
                                  .Int(7, rows.transferParty)
                                  .Text(8, noteValue)
                                  .Run(db);
            // The link stores the debit first and the credit second.
            link.Int(1, out).Int(2, in).Run(db);
            written += 2;
            continue;
        }
        // About one transaction in six is a credit.
        const bool credit = pick(6) == 0;
        // Credits range from 50000 to 449999 and debits from 100 to 25099.
        const int amount = credit ? 50000 + pick(400000) : 100 + pick(25000);
        // About a quarter of the debits carry a check number as their TransID text; all other rows
        // carry NULL.
        const QByteArray id = !credit && pick(4) == 0 ? QByteArray::number(checkNumber++) : QByteArray();
        // GrossAmount for a credit adds a fifth with integer division, so 50000 gives 60000;
        // debits get 0.
        const qint64 row = trans.Text(1, passed ? "t" : "f")
                               .Text(2, id)
                               .Int(3, rows.accounts[pick(static_cast<int>(rows.accounts.size()))])
                               .Int(4, day)
                               .Int(5, credit ? amount : -amount)
                               .Int(6, credit ? amount + amount / 5 : 0)
                               .Int(7, rows.parties[pick(static_cast<int>(rows.parties.size()))])
                               .Text(8, noteValue)
                               .Run(db);
        if (credit) {
            // A credit is divided among a few budget items; the rest stays unbudgeted.
            int left = amount;
            for (int k = 1; k <= 3; ++k) {
                // Dividing by 10 first keeps the shares integral. For amount 50000, the shares are
                // 2500, 5000 and 7500, and left is 35000, so the allocations always sum to the
                // amount.
                const int share = amount / 10 * k / 2;
                allocation.Int(1, rows.items[k]).Int(2, share).Int(3, row).Int(4, day).Run(db);
                left -= share;
            }
            // The remainder, at least about 70%, goes to Unbudgeted at items[0].
            allocation.Int(1, rows.items[0]).Int(2, left).Int(3, row).Int(4, day).Run(db);
        } else {
            // A debit gets a single allocation of -amount into an item drawn from index 1 up,
            // never Unbudgeted.
            allocation.Int(1, rows.items[1 + pick(static_cast<int>(rows.items.size()) - 1)])
                .Int(2, -amount)
                .Int(3, row)
                .Int(4, day)
                .Run(db);
        }
        // A transfer has already added 2 and skipped this line.
        ++written;
    }
    // Money moved between budget items (no transaction, TransID 0) about every other week in each system,
    // from a generator of its own so that the transactions above stay as they were.
    std::mt19937 moves(seed + 1);
    // Day steps 0, 14, ..., 3640 give 261 moves per system, each written as two rows.
    for (SystemRows& rows : systems) {
        const int items = static_cast<int>(rows.items.size());
        for (int day = firstDay; day <= lastDay; day += 14) {
            const int from = static_cast<int>(moves() % static_cast<unsigned>(items));
            // Uses the same rotation as the transfer accounts, so the receiving item always
            // differs from the giving one.
            const int to = (from + 1 + static_cast<int>(moves() % static_cast<unsigned>(items - 1))) % items;
            const int amount = 500 + static_cast<int>(moves() % 20000u);
            // The pair sums to zero, and TransID 0 marks an allocation without a transaction.
            allocation.Int(1, rows.items[from]).Int(2, -amount).Int(3, 0).Int(4, day).Run(db);
            allocation.Int(1, rows.items[to]).Int(2, amount).Int(3, 0).Int(4, day).Run(db);
        }
    }
    // Commits every row at once.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void GenerateAccountFile(const QString& path, int transactions, unsigned seed)
{
    // Starts from no file, as GenerateDataFile does.
    QFile::remove(path);
    {
        TSQLiteDatabase db;
        db.SetFileName(path);
        db.Open();
        if (!db.IsOpen())
            throw std::runtime_error("cannot create the benchmark data file");
        schema::CreateDataSchema(db);
    }

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the benchmark data file");
    // In the fresh tables these rows take ROWID 1 (system, Unbudgeted and Transfer) and ROWIDs 1
    // to 3 for Checking, Savings and Empty. The literal IDs below depend on this order. Savings
    // takes the schema's defaults for ShowPassed and Age.
    sqlite3_exec(db,
                 "PRAGMA synchronous = OFF; BEGIN;"
                 "INSERT INTO BudgetSystems (Name) VALUES ('Household');"
                 "INSERT INTO Accounts (SystemID, Name, ShowPassed, Age) VALUES (1, 'Checking', 't', 0);"
                 "INSERT INTO Accounts (SystemID, Name) VALUES (1, 'Savings');"
                 "INSERT INTO Accounts (SystemID, Name, ShowPassed, Age) VALUES (1, 'Empty', 't', 0);"
                 "INSERT INTO BudgetCategories (SystemID, Name) VALUES (1, 'Unbudgeted');"
                 "INSERT INTO Parties (SystemID, Name, Deleted) VALUES (1, 'Transfer', 't')",
                 nullptr, nullptr, nullptr);
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<qint64> parties;
    {
        // These parties take ROWIDs 2 to 21, after Transfer.
        Statement party(db, "INSERT INTO Parties (SystemID, Name) VALUES (1, ?)");
        for (const char* name : kPayees)
            parties.push_back(party.Text(1, name).Run(db));
    }
    Statement trans(db, "INSERT INTO Transactions (Passed, TransID, AccountID, Date, Amount, GrossAmount, "
                        "SecondPartyID, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement link(db, "INSERT INTO TransTOTrans (TransID1, TransID2) VALUES (?, ?)");
    const int lastDay = DateToDayNumber(QDate::currentDate());
    const int firstDay = lastDay - 3652;
    int checkNumber = 1000;
    // Every iteration writes exactly one row into Checking, so Checking holds exactly the
    // requested count; Savings gets one row per transfer.
    for (int written = 0; written < transactions; ++written) {
        const int day = firstDay + static_cast<int>((qint64(written) * 3652) / std::max(1, transactions));
        const bool passed = day < lastDay - 30 || pick(2) == 0;
        const QByteArray note = kNotes[pick(std::size(kNotes))];
        const QByteArray noteValue = note.isEmpty() ? QByteArray() : note;
        if (pick(12) == 0) {
            // A transfer between Checking and Savings; the other half stays in Savings.
            const bool out = pick(2) == 0;
            const int amount = 1000 + pick(200000);
            const qint64 here = trans.Text(1, passed ? "t" : "f")
                                    .Text(2, QByteArray())
                                    .Int(3, 1)
                                    .Int(4, day)
                                    .Int(5, out ? -amount : amount)
                                    .Int(6, 0)
                                    .Int(7, 1)
                                    .Text(8, noteValue)
                                    .Run(db);
            const qint64 there = trans.Text(1, passed ? "t" : "f")
                                     .Text(2, QByteArray())
                                     .Int(3, 2)
                                     .Int(4, day)
                                     .Int(5, out ? amount : -amount)
                                     .Int(6, 0)
                                     .Int(7, 1)
                                     .Text(8, noteValue)
                                     .Run(db);
            // The link always stores the debit first, whichever account holds it.
            link.Int(1, out ? here : there).Int(2, out ? there : here).Run(db);
            continue;
        }
        // Credits are rare and large, debits small, as in a household's checking account.
        const bool credit = pick(6) == 0;
        const int amount = credit ? 50000 + pick(400000) : 100 + pick(25000);
        const QByteArray id = !credit && pick(4) == 0 ? QByteArray::number(checkNumber++) : QByteArray();
        // Ordinary rows all go to Checking. This file has no allocations, items beyond Unbudgeted,
        // or rules.
        trans.Text(1, passed ? "t" : "f")
            .Text(2, id)
            .Int(3, 1)
            .Int(4, day)
            .Int(5, credit ? amount : -amount)
            .Int(6, credit ? amount + amount / 5 : 0)
            .Int(7, parties[pick(static_cast<int>(parties.size()))])
            .Text(8, noteValue)
            .Run(db);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double ResidentKilobytes()
{
    // glibc's malloc_trim returns freed heap pages to the system, so the figure counts live
    // memory.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is resident pages. For example, 25600 pages of 4096 bytes give
    // 102400 KB. The result is 0 when the file is unreadable or short.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

} // namespace bench
