#include "BookDetectFun.h"

#include <algorithm>
#include <cmath>

// Curve smoothing in space: the upright laser curves freed of jumps, bent into two parabolas at
// the spine and smoothed on each side of it, sampled at every page column and taken to space.

namespace {

// Every point of the curves cut to whole numbers of curveScale and placed in space at the depth
// of its column (finite and positive, else BookRunAbort) by place(point, depth).
template <typename Place>
SpaceCurves curvesAtDepths(SpaceCurves curves, const std::vector<float> &depths, double curveScale, Place place)
{
    if (curveScale == 0.0)
        throw BookRunAbort("curve scale is zero");
    for (SpaceCurve &curve : curves)
        for (size_t i = 0; i < curve.size(); ++i) {
            const float Z = atOrAbort(depths, static_cast<long>(i), "page depths shorter than its curves");
            // A page at no depth, behind the camera or at infinity cannot be laid flat.
            if (!std::isfinite(Z) || !(Z > 0.0f))
                throw BookRunAbort("page depth not finite and positive");
            const cv::Point2f whole(static_cast<float>(static_cast<int>(curve[i].x / curveScale)),
                                    static_cast<float>(static_cast<int>(curve[i].y / curveScale)));
            const cv::Point2f p = place(whole, Z);
            curve[i] = SPACEPoint{p.x, p.y, Z};
        }
    return curves;
}

// y[K - 30 .. K - 1] (left) or y[K + 30 .. K] (right) on the parabola that leaves the row 30
// points out with the slope of the five beyond it and rises at most 24.6 to the spine.
void spineParabola(std::vector<float> &y, int K, bool left)
{
    const int x0 = left ? K - 30 : K + 30;
    const float y0 = y[static_cast<size_t>(x0)];
    float rise = y[static_cast<size_t>(K)] - y0;
    if (rise > 24.6f)
        rise = 24.6f;
    const float s = left ? (y0 - y[static_cast<size_t>(K - 35)]) / 5 : (y[static_cast<size_t>(K + 35)] - y0) / 5;
    const float num = s * static_cast<float>(K - x0) - rise;
    const float den = static_cast<float>((K - x0) * 2 * x0 - (K * K - x0 * x0)) + 1e-7f;
    const double a = static_cast<double>(num) / static_cast<double>(den);
    const double b = s - 2 * a * x0;
    const double c = y0 - a * x0 * x0 - b * x0;
    const auto row = [&](int i) {
        const float fi = static_cast<float>(i);
        return static_cast<float>((b * fi + a * fi * fi) + c);
    };
    if (left)
        for (int i = K - 30; i <= K - 1; ++i)
            y[static_cast<size_t>(i)] = row(i);
    else
        for (int i = K + 30; i >= K; --i)
            y[static_cast<size_t>(i)] = row(i);
}

} // namespace

std::vector<int> BookDetectFun::calDiffMoreOneVec(std::vector<SPACEPoint> points, float *y, int a, int b, int c)
{
    const long m = static_cast<long>(points.size());
    const auto row = [&](long j) { return atOrAbort(points, j, "laser curve shorter than its jump zone").y; };
    const auto jump = [&](long j) {
        return std::abs(static_cast<int>(row(j)) - static_cast<int>(row(j + 1))) > 1;
    };
    std::vector<int> jumps;
    if (a > c) {
        for (int j = b; j >= c; --j) {
            y[j] = row(j);
            if (jump(j))
                jumps.push_back(j);
        }
        for (int j = b + 1; j <= a - 1; ++j)
            y[j] = row(j);
    } else {
        for (int j = b; j <= c - 2; ++j) {
            y[j] = row(j);
            if (jump(j))
                jumps.push_back(j);
        }
        y[c - 1] = row(c - 1);
        for (int j = a; j <= b; ++j)
            y[j] = row(j);
    }

    // Each cluster of jumps (neighbours at most 4 apart) becomes a straight line from 4 points
    // before its first to 4 after its last entry.
    for (size_t first = 0; first < jumps.size();) {
        size_t last = first;
        while (last + 1 < jumps.size() && std::abs(jumps[last + 1] - jumps[last]) <= 4)
            ++last;
        const long s = std::max(0, jumps[first] - 4);
        const long e = std::min(m - 1, static_cast<long>(jumps[last]) + 4);
        const SPACEPoint &ps = atOrAbort(points, s, "jump window off the curve");
        const SPACEPoint &pe = atOrAbort(points, e, "jump window off the curve");
        const std::vector<float> line = MathFun1::getLineYByTowPoint(ps.x, ps.y, pe.x, pe.y);
        for (size_t t = 0; t < line.size() && s + static_cast<long>(t) < m; ++t)
            y[s + static_cast<long>(t)] = line[t];
        first = last + 1;
    }
    return jumps;
}

SpaceCurves BookDetectFun::redLine_Smooth(SpaceCurves curves, int spineIndex, BookHorizionLineInfo *rows)
{
    const int K = spineIndex;
    std::vector<int> validRows;
    for (int r = 0; r < 4; ++r)
        if (rows[r].valid)
            validRows.push_back(r);
    SpaceCurves out(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) {
        const SpaceCurve &p = curves[i];
        if (p.empty())
            continue;
        const int n = static_cast<int>(p.size());
        // The parabolas read 35 points left of the spine and 35 right of it.
        if (K < 35 || n < K + 36)
            throw BookRunAbort("laser curve too short around the spine to smooth");
        std::vector<float> y(static_cast<size_t>(n), 0.0f);
        calDiffMoreOneVec(p, y.data(), K, K - 25, 0);
        calDiffMoreOneVec(p, y.data(), K, K + 25, n);
        spineParabola(y, K, true);
        spineParabola(y, K, false);

        // The kept curves run from the bottom line up, the valid rows from the top line down.
        float sigma = 1.0f;
        if (validRows.size() == curves.size() && rows[validRows[validRows.size() - 1 - i]].longGaps)
            sigma = 6.0f;
        MathFun1::GaussianSmooth(y.data(), K, sigma);
        MathFun1::GaussianSmooth(y.data() + K, n - K, sigma);
        out[i].reserve(p.size());
        for (int j = 0; j < n; ++j)
            out[i].push_back(SPACEPoint{p[static_cast<size_t>(j)].x, y[static_cast<size_t>(j)], p[static_cast<size_t>(j)].z});
    }
    return out;
}

std::vector<std::vector<cv::Point2f>> BookDetectFun::imageCurveBackRotate(std::vector<std::vector<cv::Point2f>> curves,
                                                                          cv::Point2f centre, int spineIndex,
                                                                          CenterLineInfo info)
{
    const float leftAngle = -(info.bookRad + info.leftRad);
    const float rightAngle = -(info.bookRad + info.rightRad);
    for (auto &curve : curves) {
        if (static_cast<long>(curve.size()) < spineIndex)
            throw BookRunAbort("laser curve shorter than its spine index");
        for (size_t j = 0; j < curve.size(); ++j)
            curve[j] = MathFun1::pointTurn(curve[j], centre, static_cast<int>(j) < spineIndex ? leftAngle : rightAngle,
                                           info.aspect);
    }
    return curves;
}

void BookDetectFun::screenLineToInter_PerPage(std::vector<std::vector<cv::Point2f>> imageCurves,
                                              SpaceCurves spaceCurves, SpaceCurves *outCurves,
                                              std::vector<float> *outDepths, int /*spineIndex*/, int firstColumn,
                                              int endColumn)
{
    SpaceCurves made(imageCurves.size());
    for (size_t c = 0; c < imageCurves.size(); ++c) {
        const std::vector<cv::Point2f> &p = imageCurves[c];
        const SpaceCurve &q = atOrAbort(spaceCurves, static_cast<long>(c), "no space curve for the image curve");
        if (q.size() < p.size())
            throw BookRunAbort("space curve shorter than its image curve");
        const long n = static_cast<long>(p.size());
        long k = 0;
        for (int X = firstColumn; X < endColumn; ++X) {
            const float fx = static_cast<float>(X);
            const cv::Point2f &pk = atOrAbort(p, k, "empty laser curve on a page");
            if (pk.x > fx) {
                made[c].push_back(SPACEPoint{fx, pk.y, q[static_cast<size_t>(k)].z});
                continue;
            }
            long i = k + 1;
            while (i < n - 1 && !(p[static_cast<size_t>(i)].x > fx))
                ++i;
            if (i >= n - 1) {
                const long last = n - 1;
                made[c].push_back(SPACEPoint{fx, p[static_cast<size_t>(last)].y, q[static_cast<size_t>(last)].z});
                continue;
            }
            long j = i - 1;
            while (j > 0 && !(p[static_cast<size_t>(j)].x <= fx))
                --j;
            k = j;
            const cv::Point2f &pj = p[static_cast<size_t>(j)];
            const cv::Point2f &pi = p[static_cast<size_t>(i)];
            const float t = (fx - pj.x) / (pi.x - pj.x);
            const float zj = q[static_cast<size_t>(j)].z, zi = q[static_cast<size_t>(i)].z;
            made[c].push_back(SPACEPoint{fx, pj.y + (pi.y - pj.y) * t, zj + t * (zi - zj)});
        }
    }
    std::vector<float> depths;
    if (!made.empty()) {
        depths.assign(made[0].size(), 0.0f);
        for (size_t s = 0; s < depths.size(); ++s) {
            float sum = 0;
            float lowest = 0;
            float highest = 0;
            for (size_t c = 0; c < made.size(); ++c) {
                const float z = atOrAbort(made[c], static_cast<long>(s), "page curves of different lengths").z;
                sum += z;
                lowest = c == 0 ? z : std::min(lowest, z);
                highest = c == 0 ? z : std::max(highest, z);
            }
            // With three lines or more, the deepest and the shallowest at each column are left
            // out: where one line's trace follows a mark under it for a few columns its depth
            // bumps, and the mean would carry the bump into every line of the page. An even
            // change of depth from line to line keeps its mean.
            if (made.size() >= 3)
                depths[s] = (sum - lowest - highest) / static_cast<float>(made.size() - 2);
            else
                depths[s] = sum / static_cast<float>(made.size());
        }
        MathFun1::GaussianSmooth(depths.data(), static_cast<int>(depths.size()), 2.0f);
    }
    for (SpaceCurve &curve : made)
        outCurves->push_back(std::move(curve));
    outDepths->insert(outDepths->end(), depths.begin(), depths.end());
}

void BookDetectFun::screenLineToInter(std::vector<std::vector<cv::Point2f>> imageCurves, SpaceCurves spaceCurves,
                                      CurveLinePostion *out, int spineIndex)
{
    const int K = spineIndex;
    const std::vector<cv::Point2f> &first = atOrAbort(imageCurves, 0, "no laser curve to sample");
    int L = static_cast<int>(atOrAbort(first, 0, "empty laser curve").x);
    int A = static_cast<int>(atOrAbort(first, K - 5, "laser curve shorter than its spine zone").x);
    int B = static_cast<int>(atOrAbort(first, K + 3, "laser curve shorter than its spine zone").x);
    int R = static_cast<int>(first.back().x);
    for (const std::vector<cv::Point2f> &p : imageCurves) {
        const long n = static_cast<long>(p.size());
        L = std::max(L, static_cast<int>(atOrAbort(p, 0, "empty laser curve").x));
        R = std::min(R, static_cast<int>(p.back().x));
        // Each page stops where the points beside the spine spread 1.8 columns apart or more.
        if (K - 2 > 1)
            for (long j = K - 2; j >= 2; --j)
                if (atOrAbort(p, j, "laser curve shorter than its spine").x - atOrAbort(p, j - 1, "").x < 1.8f) {
                    A = std::min(A, static_cast<int>(p[static_cast<size_t>(j - 1)].x));
                    break;
                }
        for (long j = K + 4; j < n - 1; ++j)
            if (p[static_cast<size_t>(j + 1)].x - p[static_cast<size_t>(j)].x < 1.8f) {
                B = std::max(B, static_cast<int>(p[static_cast<size_t>(j + 1)].x));
                break;
            }
    }
    SpaceCurves left, right;
    std::vector<float> leftDepths, rightDepths;
    screenLineToInter_PerPage(imageCurves, spaceCurves, &left, &leftDepths, K, L, A);
    screenLineToInter_PerPage(imageCurves, spaceCurves, &right, &rightDepths, K, B, R);
    out->leftImageCurves = std::move(left);
    out->rightImageCurves = std::move(right);
    out->leftDepths = std::move(leftDepths);
    out->rightDepths = std::move(rightDepths);
}

SpaceCurves BookDetectFun::imageCoorToSpaceByHeight(SpaceCurves curves, std::vector<float> depths)
{
    return curvesAtDepths(std::move(curves), depths, curveScale, [this](cv::Point2f p, float Z) {
        return cv::Point2f(static_cast<float>((p.x - principalX) / focalX) * Z,
                           static_cast<float>((p.y - principalY) / focalY) * Z);
    });
}

void BookDetectFun::redLineCB_Smooth(cv::Mat, SpaceCurves *curves, SpaceCurves *, cv::Point2f imageCentre,
                                     cv::Point2f spaceCentre, int spineIndex, BookHorizionLineInfo *rows,
                                     CenterLineInfo info, CurveLinePostion *out)
{
    const SpaceCurves smooth = redLine_Smooth(*curves, spineIndex, rows);
    std::vector<std::vector<cv::Point2f>> upright(smooth.size());
    for (size_t k = 0; k < smooth.size(); ++k)
        for (const SPACEPoint &p : smooth[k])
            upright[k].emplace_back(p.x, p.y);
    // The depths come from the smoothed rows with their fractions: cut to whole rows, a level
    // line lands a row lower wherever rounding leaves it a hair under its row.
    const auto image = scaleCurvesF(imageCurveBackRotate(upright, imageCentre, spineIndex, info), false);

    // Each kept curve goes through its own line's plane: the valid rows from the bottom up, as
    // the alignment kept them. Otherwise the curves count from plane 3, or 2 without row 3.
    std::vector<int> planes;
    for (int r = 3; r >= 0; --r)
        if (rows[r].valid)
            planes.push_back(r);
    if (planes.size() != image.size()) {
        planes.clear();
        const int first = rows[3].valid ? 0 : 1;
        for (size_t k = 0; k < image.size(); ++k)
            planes.push_back(3 - first - static_cast<int>(k));
    }
    SpaceCurves space(image.size());
    for (size_t k = 0; k < image.size(); ++k) {
        if (image[k].empty())
            continue;
        if (planes[k] < 0 || planes[k] > 3)
            throw BookRunAbort("no laser plane for the curve");
        for (const cv::Point2f &p : image[k]) {
            float u = 0, v = 0;
            const float z = screenDepth(p, planes[k], &u, &v);
            space[k].push_back(SPACEPoint{u * z, v * z, z});
        }
    }
    spaceCurveRotate(&space, spaceCentre, spineIndex, info);
    screenLineToInter(upright, space, out, spineIndex);
    out->leftSpaceCurves = uprightCurvesToSpace(out->leftImageCurves, out->leftDepths, imageCentre, spaceCentre,
                                                info.bookRad + info.leftRad, info.aspect);
    out->rightSpaceCurves = uprightCurvesToSpace(out->rightImageCurves, out->rightDepths, imageCentre, spaceCentre,
                                                 info.bookRad + info.rightRad, info.aspect);
}

SpaceCurves BookDetectFun::uprightCurvesToSpace(SpaceCurves curves, const std::vector<float> &depths,
                                                cv::Point2f imageCentre, cv::Point2f spaceCentre, float angle,
                                                float aspect) const
{
    // The camera saw each point where it lies in the picture, not where the turn put it: read at
    // the upright column, the page's depth shifts the point sideways by its height over the spine
    // times the turn and the spine's distance from the principal point, which bends the page's
    // arc. So the point goes back into the picture, into space at its depth, and is turned there.
    const float squared = MathFun1::squareAngle(angle, aspect);
    // The points come in the model's units (working pixels over curveScale): so does the centre.
    if (curveScale == 0.0)
        throw BookRunAbort("curve scale is zero");
    const cv::Point2f centre(static_cast<float>(imageCentre.x / curveScale),
                             static_cast<float>(imageCentre.y / curveScale));
    return curvesAtDepths(std::move(curves), depths, curveScale, [&](cv::Point2f p, float Z) {
        const cv::Point2f seen = MathFun1::pointTurn(p, centre, -angle, aspect);
        const cv::Point2f space(static_cast<float>((seen.x - principalX) / focalX) * Z,
                                static_cast<float>((seen.y - principalY) / focalY) * Z);
        return MathFun1::pointReverseRatito(space, spaceCentre, squared);
    });
}
