#ifndef INTTABLE_H
#define INTTABLE_H

#include "PointFUN.h"

// Owner of an int table made by PointFUN: freed through PointFUN on every path out of a stage,
// exceptions included. Rows and columns are as allocated; the table is not copied.
class IntTable
{
public:
    IntTable(int rows, int columns, int value)
        : m_rows(rows), m_columns(columns), m_table(PointFUN::Init2intPT(rows, columns, value))
    {
    }
    ~IntTable() { PointFUN::Release2PT(m_rows, m_columns, m_table); }
    IntTable(const IntTable &) = delete;
    IntTable &operator=(const IntTable &) = delete;

    int **get() const { return m_table; }
    int *operator[](int row) const { return m_table[row]; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

private:
    int m_rows;
    int m_columns;
    int **m_table;
};

#endif // INTTABLE_H
