#include "PointFUN.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <new>
#include <set>

// Leaks and mismatched frees show up under the sanitizer build (LUMIFOLD_SANITIZE).
namespace {

// Bytes the allocator has handed out and not had back.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

TEST(PointFUNTest, twoDimensionalIntArrayFilledAndReleased)
{
    int** a = PointFUN::Init2intPT(3, 4, -1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a[r][c], -1);
    PointFUN::Clear2Array(a, 3, 4);
    EXPECT_EQ(a[2][3], 0);
    PointFUN::Release2PT(3, 4, a);

    int** unset = PointFUN::Init2intPT(2, 5);
    EXPECT_EQ(unset[1][4], 0) << "elements start deterministic";
    PointFUN::Release2PT(2, 0, unset) /* the column count is not used */;
}

TEST(PointFUNTest, emptyAndNullArrays)
{
    // The heap in use comes back to where it was: every block these calls take is given back,
    // without the sanitizer too (under it, its leak check does the counting).
    const size_t before = heapInUse();
    int** none = PointFUN::Init2intPT(0, 4, 7);
    const bool noneIsTable = none != nullptr;
    PointFUN::Release2PT(0, 4, none);
    int** emptyRows = PointFUN::Init2intPT(2, 0);
    const bool rowsThere = emptyRows && emptyRows[0] && emptyRows[1];
    PointFUN::Release2PT(2, 0, emptyRows);
    PointFUN::Release2PT(3, 4, nullptr);
    PointFUN::Release2FloatPT(3, 4, nullptr);
    PointFUN::Release2SPT(3, 4, nullptr);
    PointFUN::ReleasePT(2, 2, 2, nullptr);
    PointFUN::ReleaseFloatPT(2, 2, 2, nullptr);
    PointFUN::Release1PT(PointFUN::Init1intPT(0, 1));
    PointFUN::Release1PT(nullptr);

    // A row left null by its owner is skipped.
    int** partial = PointFUN::Init2intPT(3, 2);
    delete[] partial[1];
    partial[1] = nullptr;
    PointFUN::Release2PT(3, 2, partial);
    const size_t after = heapInUse();

    EXPECT_TRUE(noneIsTable);
    EXPECT_TRUE(rowsThere) << "a row of no columns is still a block";
    EXPECT_EQ(after, before);
}

TEST(PointFUNTest, copyIsEqualAndSharesNoBlock)
{
    int** source = PointFUN::Init2intPT(3, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            source[r][c] = r * 10 + c;
    int** copy = PointFUN::COPY2PT(source, 3, 4);
    EXPECT_NE(copy, source);
    std::set<int*> sourceRows(source, source + 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(sourceRows.count(copy[r]), 0u);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(copy[r][c], r * 10 + c);
    }
    source[1][1] = 99;
    EXPECT_EQ(copy[1][1], 11);
    PointFUN::Release2PT(3, 4, source);
    PointFUN::Release2PT(3, 4, copy);
}

TEST(PointFUNTest, otherElementTypesAndShapes)
{
    int* line = PointFUN::Init1intPT(5, 3);
    EXPECT_EQ(line[4], 3);
    PointFUN::Clear1Array(line, 5);
    EXPECT_EQ(line[0], 0);
    line[0] = 8;
    PointFUN::Clear1Array(line, 0);
    EXPECT_EQ(line[0], 8);
    PointFUN::Release1PT(line);

    float** f = PointFUN::Init2floatPT(2, 3);
    f[1][2] = 1.5f;
    PointFUN::Clear1Array_float(f[1], 3);
    EXPECT_EQ(f[1][2], 0.0f);
    PointFUN::Release2FloatPT(2, 3, f);

    SPACEPoint** grid = PointFUN::Init2SPACEPointPT(2, 2);
    grid[1][1].z = 4;
    EXPECT_EQ(grid[0][0].x, 0.0f);
    PointFUN::Release2SPT(2, 2, grid);

    int*** cube = PointFUN::Init3intPT(2, 3, 4);
    cube[1][2][3] = 5;
    PointFUN::ReleasePT(2, 3, 4, cube);
    float*** fcube = PointFUN::Init3floatPT(2, 0, 4);
    PointFUN::ReleaseFloatPT(2, 0, 4, fcube);
}

// g++ throws std::bad_array_new_length for a negative count, clang the std::bad_alloc it derives from.
TEST(PointFUNTest, negativeSizesThrowWithoutLeaking)
{
    EXPECT_THROW(PointFUN::Init1intPT(-1, 0), std::bad_alloc);
    EXPECT_THROW(PointFUN::Init2intPT(-1, 4), std::bad_alloc);
    EXPECT_THROW(PointFUN::Init2intPT(3, -4, 0), std::bad_alloc);
    EXPECT_THROW(PointFUN::Init3floatPT(2, 3, -1), std::bad_alloc);
}

} // namespace
