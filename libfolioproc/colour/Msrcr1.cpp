/*
 * Evens lighting by comparing the logarithm of each sample with that of its blurred surroundings,
 * then writes the scaled difference back into the caller's pixels. The retinex methods share this
 * path: logOf, FastFilter on a clone, writeBack; the CR variant also weights each channel by its
 * share of the pixel. FilterGaussian is a separate, direct blur with integer kernels, which the
 * retinex methods do not use.
 */
#include "Msrcr1.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

constexpr double kMaxSigma = 200.0;

// Natural logarithm with 0 taken as 1: a black sample has no logarithm of its own.
cv::Mat logOf(const cv::Mat &img)
{
    cv::Mat f;
    img.convertTo(f, CV_32F);
    cv::max(f, 1.0, f);
    cv::log(f, f);
    return f;
}

// Rounded and saturated back into the caller's 8-bit pixels.
void writeBack(const cv::Mat &values, double gain, double offset, cv::Mat img)
{
    cv::Mat out;
    values.convertTo(out, img.type(), gain, offset);
    // Size and type already match, so copyTo fills the existing buffer; assigning to img would
    // only change the local header.
    out.copyTo(img);
}

// One mirror at the edge, without repeating the edge sample.
inline int mirror(int p, int size)
{
    // With size 5, -2 maps to 2 and 6 maps to 2. One reflection suffices only up to size - 1
    // beyond an edge, which FilterGaussian checks first.
    p = std::abs(p);
    return p < size ? p : 2 * size - 2 - p;
}

} // namespace

Msrcr1::Msrcr1() = default;

Msrcr1::~Msrcr1() = default;

int Msrcr1::kernelSize(double sigma)
{
    // Sigma 200 itself gives 1201, so the window stops growing here without a jump.
    if (sigma > kMaxSigma)
        return 1201;
    const int m = static_cast<int>(std::floor(6.0 * sigma));
    return 2 * (m / 2) + 1;
}

double *Msrcr1::CreateKernel(double sigma)
{
    const int n = std::max(1, kernelSize(sigma));
    double *kernel = new double[n];
    // Also keeps sigma 0 away from the division in the exponent.
    if (n == 1) {
        kernel[0] = 1.0;
        return kernel;
    }
    sigma = std::min(sigma, kMaxSigma);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const int d = i - n / 2;
        kernel[i] = std::exp(-(d * d) / (2.0 * sigma * sigma));
        sum += kernel[i];
    }
    for (int i = 0; i < n; ++i)
        kernel[i] /= sum;
    return kernel;
}

int *Msrcr1::CreateFastKernel(double sigma)
{
    const int n = std::max(1, kernelSize(sigma));
    std::unique_ptr<double[]> weights(CreateKernel(sigma));
    int *kernel = new int[n];
    // Scaled by 1024 to match the shift by 10 in FilterGaussian: sigma 0.5 gives 109, 806, 109.
    for (int i = 0; i < n; ++i)
        kernel[i] = static_cast<int>(weights[i] * 1024.0 + 0.5);
    return kernel;
}

void Msrcr1::FilterGaussian(cv::Mat img, double sigma)
{
    const int n = kernelSize(sigma);
    const int half = n / 2;
    const int channels = img.channels();
    if (n < 1 || img.empty() || img.depth() != CV_8U || channels == 2 || half > img.cols - 1
        || half > img.rows - 1)
        return;
    std::unique_ptr<int[]> kernel(CreateFastKernel(sigma));
    const int used = channels == 1 ? 1 : 3;
    // Rows go from img to temp, columns from temp back to img, so neither pass reads samples it
    // has already overwritten.
    cv::Mat temp(img.size(), img.type());

    for (int y = 0; y < img.rows; ++y) {
        const uchar *in = img.ptr<uchar>(y);
        uchar *out = temp.ptr<uchar>(y);
        for (int x = 0; x < img.cols; ++x) {
            for (int c = 0; c < channels; ++c) {
                if (c >= used) {
                    out[x * channels + c] = in[x * channels + c];
                    continue;
                }
                int sum = 0;
                for (int j = 0; j < n; ++j)
                    sum += kernel[j] * in[mirror(x + half - j, img.cols) * channels + c];
                out[x * channels + c] = cv::saturate_cast<uchar>(sum >> 10);
            }
        }
    }
    for (int y = 0; y < img.rows; ++y) {
        uchar *out = img.ptr<uchar>(y);
        for (int x = 0; x < img.cols; ++x) {
            for (int c = 0; c < used; ++c) {
                int sum = 0;
                for (int j = 0; j < n; ++j)
                    sum += kernel[j] * temp.ptr<uchar>(mirror(y + half - j, img.rows))[x * channels + c];
                out[x * channels + c] = cv::saturate_cast<uchar>(sum >> 10);
            }
        }
    }
}

void Msrcr1::FastFilter(cv::Mat img, double sigma)
{
    if (sigma <= kMaxSigma) {
        const int n = kernelSize(sigma);
        if (n < 3)
            return;
        // Sigma 30 has window 181; five halvings bring it to 0.9375 and window 5, which is
        // smoothed here. The zero sigmas let OpenCV derive the deviation from the window.
        if (n <= 9) {
            cv::GaussianBlur(img, img, cv::Size(n, n), 0, 0, cv::BORDER_REPLICATE);
            return;
        }
    } else {
        sigma = kMaxSigma;
    }
    // Ends the recursion before a side would be halved to 0.
    if (img.cols < 2 || img.rows < 2)
        return;
    cv::Mat half;
    cv::pyrDown(img, half, cv::Size(img.cols / 2, img.rows / 2));
    // half shares its pixels with the callee, so it holds the blurred picture afterwards.
    FastFilter(half, sigma / 2);
    cv::Mat whole;
    cv::resize(half, whole, img.size(), 0, 0, cv::INTER_LINEAR);
    whole.copyTo(img);
}

void Msrcr1::Retinex(cv::Mat img, double sigma, int gain, int offset)
{
    const cv::Mat logImage = logOf(img);
    cv::Mat blurred = img.clone();
    FastFilter(blurred, sigma);
    writeBack(logImage - logOf(blurred), gain, offset, img);
}

cv::Mat Msrcr1::logOfScales(const cv::Mat &img, int scales, const double *weights, const double *sigmas)
{
    cv::Mat b = logOf(img);
    // A zero picture of the right size, so writeBack fills the result with offset.
    if (scales < 1)
        return b * 0.0;
    double total = 0;
    for (int i = 0; i < scales; ++i)
        total += weights[i];
    if (!(total == 1.0))
        b *= total;
    for (int i = 0; i < scales; ++i) {
        // Each scale blurs a fresh clone, since FastFilter works in place and blurs would
        // otherwise pile up.
        cv::Mat blurred = img.clone();
        FastFilter(blurred, sigmas[i]);
        b -= logOf(blurred) * weights[i];
    }
    return b;
}

void Msrcr1::MultiScaleRetinex(cv::Mat img, int scales, double *weights, double *sigmas, int gain,
                               int offset)
{
    writeBack(logOfScales(img, scales, weights, sigmas), gain, offset, img);
}

void Msrcr1::MultiScaleRetinexCR(cv::Mat img, int scales, double *weights, double *sigmas, int gain,
                                 int offset, double restorationFactor, double colorGain)
{
    cv::Mat r = logOfScales(img, scales, weights, sigmas);
    if (img.channels() == 3) {
        std::vector<cv::Mat> planes;
        cv::split(img, planes);
        // In 8 bits the sum of the planes would saturate at 255.
        for (cv::Mat &p : planes)
            p.convertTo(p, CV_32F);
        const cv::Mat sum = planes[0] + planes[1] + planes[2];
        // Black pixels take the share of a neutral grey.
        const cv::Mat black = sum == 0;
        std::vector<cv::Mat> rPlanes;
        cv::split(r, rPlanes);
        for (int c = 0; c < 3; ++c) {
            cv::Mat q;
            cv::divide(planes[c], sum, q, restorationFactor);
            // Replaces the undefined 0 / 0 before the logarithm is taken.
            q.setTo(restorationFactor / 3.0, black);
            q += 1.0;
            cv::log(q, q);
            // A dominant channel gains more: with factor 6, a share of 1/2 gives log 4 = 1.39, a
            // neutral 1/3 gives log 3 = 1.10.
            rPlanes[c] = rPlanes[c].mul(q, colorGain);
        }
        cv::merge(rPlanes, r);
    }
    writeBack(r, gain, offset, img);
}
