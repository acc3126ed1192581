/*
 * Builds two- and three-level tables in which each row is its own heap block reached through
 * arrays of pointers, so rows are not contiguous in memory. The public methods pick an element
 * type and hand the work to the file-local templates, where the three-level pair is built on the
 * two-level one. No sizes are stored with a table, so the caller must pass the release call the
 * same row counts it allocated with.
 */
#include "PointFUN.h"

#include <algorithm>
#include <new>

namespace {

// A rows x columns table of row blocks; a failed row allocation frees what was built before.
template <typename T>
T** alloc2(int rows, int columns)
{
    T** table = new T*[rows]();
    int r = 0;
    try {
        // The counter lives outside the try block so that the handler knows how many rows exist:
        // if row 3 throws, rows 0 to 2 are freed.
        for (; r < rows; ++r)
            table[r] = new T[columns]();
    } catch (...) {
        for (int i = 0; i < r; ++i)
            delete[] table[i];
        delete[] table;
        throw;
    }
    return table;
}

template <typename T>
void release2(int rows, T** table)
{
    if (!table)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] table[r];
    delete[] table;
}

template <typename T>
T*** alloc3(int a, int b, int c)
{
    T*** outer = new T**[a]();
    int i = 0;
    try {
        for (; i < a; ++i)
            outer[i] = alloc2<T>(b, c);
    } catch (...) {
        // Only finished tables are released here, since alloc2 has already freed its own partial
        // one before rethrowing.
        for (int k = 0; k < i; ++k)
            release2(b, outer[k]);
        delete[] outer;
        throw;
    }
    return outer;
}

template <typename T>
void release3(int a, int b, T*** outer)
{
    if (!outer)
        return;
    // Tables of 2 x 3 x 4 take nine blocks: one outer array, two row-pointer arrays and six rows.
    // The rows must go first, as their addresses are held only in the arrays above them.
    for (int i = 0; i < a; ++i)
        release2(b, outer[i]);
    delete[] outer;
}

} // namespace

int* PointFUN::Init1intPT(int n, int value)
{
    int* array = new int[n];
    std::fill_n(array, n, value);
    return array;
}

int** PointFUN::Init2intPT(int rows, int columns)
{
    return alloc2<int>(rows, columns);
}

int** PointFUN::Init2intPT(int rows, int columns, int value)
{
    int** table = alloc2<int>(rows, columns);
    for (int r = 0; r < rows; ++r)
        std::fill_n(table[r], columns, value);
    return table;
}

float** PointFUN::Init2floatPT(int rows, int columns)
{
    return alloc2<float>(rows, columns);
}

SPACEPoint** PointFUN::Init2SPACEPointPT(int rows, int columns)
{
    return alloc2<SPACEPoint>(rows, columns);
}

int*** PointFUN::Init3intPT(int a, int b, int c)
{
    return alloc3<int>(a, b, c);
}

float*** PointFUN::Init3floatPT(int a, int b, int c)
{
    return alloc3<float>(a, b, c);
}

int** PointFUN::COPY2PT(int** array, int rows, int columns)
{
    int** copy = alloc2<int>(rows, columns);
    // Copied row by row because the source rows may lie anywhere; each must hold at least the
    // given number of columns.
    for (int r = 0; r < rows; ++r)
        std::copy_n(array[r], columns, copy[r]);
    return copy;
}

void PointFUN::Clear1Array(int* array, int n)
{
    if (n < 1)
        return;
    std::fill_n(array, n, 0);
}

void PointFUN::Clear1Array_float(float* array, int n)
{
    if (n < 1)
        return;
    std::fill_n(array, n, 0.0f);
}

void PointFUN::Clear2Array(int** array, int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return;
    for (int r = 0; r < rows; ++r)
        std::fill_n(array[r], columns, 0);
}

void PointFUN::Release1PT(void* array)
{
    // The one-dimensional arrays come from Init1intPT's new int[].
    delete[] static_cast<int*>(array);
}

void PointFUN::Release2PT(int rows, int /*columns*/, int** array)
{
    release2(rows, array);
}

void PointFUN::Release2FloatPT(int rows, int /*columns*/, float** array)
{
    release2(rows, array);
}

void PointFUN::Release2SPT(int rows, int /*columns*/, SPACEPoint** array)
{
    release2(rows, array);
}

void PointFUN::ReleasePT(int a, int b, int /*c*/, int*** array)
{
    release3(a, b, array);
}

void PointFUN::ReleaseFloatPT(int a, int b, int /*c*/, float*** array)
{
    release3(a, b, array);
}
