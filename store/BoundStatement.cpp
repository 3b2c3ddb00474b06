/*
 * Prepares a statement on the connection and binds parameters in call order starting at position
 * 1. Every bound text's UTF-8 form is kept in a deque, whose elements keep their addresses as more
 * are added, so earlier bindings stay valid. Step results pass through the connection's Checked
 * before being returned.
 */
#include "store/BoundStatement.h"

#include "store/SQLiteDB.h"
#include "platform/base/Utf8.h"

#include <cstring>

namespace Tessera {

BoundStatement::BoundStatement(SQLiteDB& database, char const* sql)
    : m_database(database)
{
    Reset(sql);
}

void BoundStatement::Reset(char const* sql)
{
    m_database.Prepare(m_statement, sql, -1);
    // m_texts is not cleared: texts bound to earlier statements stay alive until the object is
    // gone.
    m_nextIndex = 1;
}

BoundStatement& BoundStatement::Int(int value)
{
    m_statement.BindInt(m_nextIndex++, value);
    return *this;
}

BoundStatement& BoundStatement::Text(std::wstring_view value)
{
    std::string const& utf8 = m_texts.emplace_back(WideToUtf8(value));
    m_statement.BindText(m_nextIndex++, utf8.c_str(), static_cast<int>(utf8.size()));
    return *this;
}

int BoundStatement::Step()
{
    return m_database.Checked(m_statement.Step());
}

bool BoundStatement::StepWrite()
{
    return IsWriteSuccess(Step());
}

std::wstring BoundStatement::ColumnText(int column) const
{
    char const* text = m_statement.ColumnText(column);
    // A null column gives an empty string.
    return text ? Utf8ToWideReplacing(std::string_view(text, std::strlen(text))) : std::wstring();
}

}
