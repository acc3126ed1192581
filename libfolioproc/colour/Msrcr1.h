#ifndef MSRCR1_H
#define MSRCR1_H

#include <opencv2/core.hpp>

// Retinex evens out uneven lighting. Pictures are 8-bit and changed in place (the header shares
// the caller's pixels); the object keeps no state, so one serves any thread.
class Msrcr1
{
public:
    Msrcr1();
    ~Msrcr1();

    // Window of a Gaussian of standard deviation sigma: 2 * (floor(6 sigma) / 2) + 1, so odd;
    // 1201 above sigma 200; 1 from 0 up to 1/3; below 1 for sigmas under -1/6.
    static int kernelSize(double sigma);

    // n = kernelSize(sigma) weights summing to 1, centred on entry n / 2; the caller owns the
    // array (delete[]). A window under 1 gives the one-entry kernel {1}.
    double *CreateKernel(double sigma);
    // The same weights x 1024, rounded; they need not sum to exactly 1024.
    int *CreateFastKernel(double sigma);

    // Blurs a one- or three-channel picture (first three channels of a wider one) with the integer
    // kernel, rows then columns, mirroring at the edges; sums over 255 saturate. Leaves the picture
    // unchanged for two channels, a sigma below -1/6, or a window reaching past the mirrored edge.
    void FilterGaussian(cv::Mat img, double sigma);
    // Approximate Gaussian blur: halves the picture until the window is at most 9, smooths there
    // and enlarges back. Windows under 3 leave the picture unchanged.
    void FastFilter(cv::Mat img, double sigma);

    // log(picture) - log(blurred picture), times gain plus offset, rounded and saturated. A
    // sample of 0 counts as 1 in the logarithms, so a black pixel gives a defined value.
    void Retinex(cv::Mat img, double sigma, int gain, int offset);
    // W log I - sum of weights[i] log(blur_i I), W the sum of the weights, times gain plus offset.
    void MultiScaleRetinex(cv::Mat img, int scales, double *weights, double *sigmas, int gain,
                           int offset);
    // As MultiScaleRetinex, each channel then scaled by colourGain * log(1 + restoration * c / sum);
    // a pixel whose channels sum to 0 takes the neutral share 1/3. One channel: no restoration.
    void MultiScaleRetinexCR(cv::Mat img, int scales, double *weights, double *sigmas, int gain,
                             int offset, double restorationFactor, double colorGain);

private:
    cv::Mat logOfScales(const cv::Mat &img, int scales, const double *weights, const double *sigmas);
};

#endif // MSRCR1_H
