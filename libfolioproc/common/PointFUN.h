#ifndef POINTFUN_H
#define POINTFUN_H

// Row-pointer arrays of int, float and SPACEPoint, allocated and freed one way for every engine.

// A point of the scanner's space: x and y across the camera's view (columns, rows), z along the
// viewing direction, in the units of the laser-line model. Plain data, passed by value.
struct SPACEPoint
{
    float x;
    float y;
    float z;
};

// Every array is built with array new and must go back through the matching release call.
// Elements are zero-initialised. A negative size throws std::bad_array_new_length and leaks nothing.
class PointFUN
{
public:
    PointFUN() = default;
    ~PointFUN() = default;

    static int* Init1intPT(int n, int value);
    static int** Init2intPT(int rows, int columns);
    static int** Init2intPT(int rows, int columns, int value);
    static float** Init2floatPT(int rows, int columns);
    static SPACEPoint** Init2SPACEPointPT(int rows, int columns);
    static int*** Init3intPT(int a, int b, int c);
    static float*** Init3floatPT(int a, int b, int c);

    // A new rows x columns array holding the same values; it shares no block with the source.
    static int** COPY2PT(int** array, int rows, int columns);

    static void Clear1Array(int* array, int n);
    static void Clear1Array_float(float* array, int n);
    static void Clear2Array(int** array, int rows, int columns);

    // Frees a one-dimensional int or float array made by this class.
    static void Release1PT(void* array);
    // Null tables are ignored; only the first `rows` row blocks are freed, the column count is unused.
    static void Release2PT(int rows, int columns, int** array);
    static void Release2FloatPT(int rows, int columns, float** array);
    static void Release2SPT(int rows, int columns, SPACEPoint** array);
    static void ReleasePT(int a, int b, int c, int*** array);
    static void ReleaseFloatPT(int a, int b, int c, float*** array);
};

#endif // POINTFUN_H
