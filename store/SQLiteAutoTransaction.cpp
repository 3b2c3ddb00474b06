#include "store/SQLiteAutoTransaction.h"

#include "store/SQLiteDB.h"

namespace Tessera {

namespace {

// Ends the transaction. A commit that fails (the disk is full, another
// program holds the lock) would leave the transaction open, and every later
// write of the connection would silently join it and never be committed:
// such a transaction is rolled back.
bool End(SQLiteDB& database)
{
    bool committed = database.Exec("END") == kSqliteOk;
    if (!committed && database.InTransaction())
        database.Exec("ROLLBACK");
    return committed;
}

}

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* database)
    : m_database(database)
{
    if (!m_database)
        return;
    if (m_database->IsOpen())
        m_database->Exec("BEGIN");
    m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction()
{
    if (m_active && m_database && m_database->IsOpen())
        End(*m_database);
    m_active = false;
}

bool SQLiteAutoTransaction::Begin()
{
    if (!m_database || m_active)
        return false;
    m_active = true;
    if (!m_database->IsOpen())
        return false;
    return m_database->Exec("BEGIN") == kSqliteOk;
}

bool SQLiteAutoTransaction::Commit()
{
    if (!m_database)
        return false;
    m_active = false;
    if (!m_database->IsOpen())
        return false;
    return End(*m_database);
}

}
