#ifndef MATHFUNDETAIL_H
#define MATHFUNDETAIL_H

#include <climits>
#include <cmath>

namespace mathfun_detail {

// Truncation toward zero that stays defined for values an int cannot hold: NaN gives 0,
// everything else is limited to the int range first.
inline int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace mathfun_detail

#endif // MATHFUNDETAIL_H
