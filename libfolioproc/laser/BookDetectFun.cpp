/*
 * Keeps the camera and laser numbers of three scanner models in one constant table and copies the
 * chosen set into the object, from which the pixel scales and the single-precision planes are
 * derived. The camera shares are read straight from the table, so they need no set loaded. The
 * table of slanted-line offsets is filled once at construction and does not depend on the model.
 * Blanking fingers out of the laser pictures uses no model either.
 */
#include "BookDetectFun.h"

#include <cmath>

namespace {

// kMachineSets fills this by position, so the order of the fields must match the order of the
// numbers there.
struct MachineSet
{
    double laserRowRatio[4];
    double referenceDepth;
    double focalX;
    double focalY;
    double principalX;
    double principalY;
    double workHeight;
    double planes[4][4];
};

// The three scanner models: camera intrinsics in working-image pixels and the laser planes
// A X + B Y + C Z + D = 0 of lines 0 (top) to 3.
const MachineSet kMachineSets[3] = {
    {{0.212156295, 0.343849493, 0.47091172214, 0.619681621},
     344.0, 1802.08, 2000.981, 1222.24, 832.6, 1728.0,
     {{0, 681.33905, -272.095612, 139629.5},
      {0, 725.742859, -372.593597, 142547.203125},
      {0, 895.030273, -560.072571, 165937.75},
      {0, 648.703308, -469.128265, 109149.960938}}},
    {{0.3046875, 0.4609375, 0.599609375, 0.75},
     340.0, 1456.018, 1458.226, 1010.482, 836.32, 1536.0,
     {{0, 147.881302, -52.497375, 29150.896484},
      {0, -295.052826, 148.025635, -56338.082031},
      {0, 1365.201538, -805.179688, 234365.640625},
      {-2.953384, 1060.681763, -728.767273, 160808.171875}}},
    {{0.29218106995884774, 0.4346707818930041, 0.5992798353909465, 0.7705761316872428},
     353.0, 1192.9468, 1000.327, 1229.211, 905.034, 1944.0,
     {{0, 167.316162, -120.095726, 62294.582031},
      {0, -377.230957, 352.77063, -132517.0625},
      {0, 1626.889038, -1938.119507, 535030.4375},
      {0, 1234.372681, -1806.824219, 379260.25}}},
};

} // namespace

BookDetectFun::BookDetectFun() : tanTable(new int[20][2000])
{
    // 3.14159265, not a longer pi: the whole-pixel offsets must stay those the line search was tuned on.
    for (int i = 0; i < 20; ++i) {
        // Row i stands for i tenths of a degree: for i = 10 and j = 1000 the product is 17.455,
        // stored as 17.
        const double t = std::tan(i * 0.00174532925);
        for (int j = 0; j < 2000; ++j)
            tanTable[i][j] = static_cast<int>(j * t);
    }
}

BookDetectFun::~BookDetectFun() = default;

void BookDetectFun::setMachineParam(int type)
{
    // Stored even for a type without a set, so machineType alone does not tell which numbers are
    // loaded.
    machineType = type;
    if (type >= 0 && type <= 2) {
        const MachineSet &set = kMachineSets[type];
        for (int k = 0; k < 4; ++k)
            laserRowRatio[k] = set.laserRowRatio[k];
        referenceDepth = set.referenceDepth;
        focalX = set.focalX;
        focalY = set.focalY;
        principalX = set.principalX;
        principalY = set.principalY;
        workHeight = set.workHeight;
        workHeightSpare = set.workHeight;
        curveScale = 1.0;
        resolutionFactor = 2.0;
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 4; ++c)
                planes[k][c] = set.planes[k][c];
    }
    // Has to follow the copy above, or planesF would still hold the previous set's planes.
    calScreenToSpaceParam();
}

void BookDetectFun::calScreenToSpaceParam()
{
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            planesF[k][c] = static_cast<float>(planes[k][c]);
}

bool BookDetectFun::cameraShares(int type, double *axisX, double *axisY, double *focal)
{
    if (type < 0 || type > 2)
        return false;
    const MachineSet &set = kMachineSets[type];
    // Type 0 gives 1728 x 4 / 3 = 2304 columns, hence an axis at 0.5307 across and 0.4821 down and
    // a focal length of 0.7822.
    const double width = set.workHeight * 4.0 / 3.0;
    // Pixel centres at whole numbers: the shares hold at any scale of the picture.
    *axisX = (set.principalX + 0.5) / width;
    *axisY = (set.principalY + 0.5) / set.workHeight;
    *focal = set.focalX / width;
    return true;
}

double BookDetectFun::columnsPerMm() const
{
    // Pinhole scale, focal length over depth: 1802.08 / 344 is about 5.24 columns per millimetre
    // for type 0. The test also avoids dividing by the zero depth held before a set is loaded.
    return referenceDepth > 0.0 && focalX > 0.0 ? focalX / referenceDepth : 0.0;
}

double BookDetectFun::rowsPerMm() const
{
    return referenceDepth > 0.0 && focalY > 0.0 ? focalY / referenceDepth : 0.0;
}

void BookDetectFun::eraseBookFingerRegion(cv::Mat fingerMask, cv::Mat lineIntensity, cv::Mat redMask)
{
    CV_Assert(fingerMask.type() == CV_8UC1 && lineIntensity.type() == CV_8UC1 && redMask.type() == CV_8UC1);
    CV_Assert(fingerMask.size() == lineIntensity.size() && fingerMask.size() == redMask.size());
    // A mask value of exactly 100 does not count as finger. The pictures arrive as Mat headers
    // sharing the caller's pixels, so the zeros written below appear in the caller's images.
    const cv::Mat under = fingerMask > 100;
    lineIntensity.setTo(0, under);
    redMask.setTo(0, under);
}
