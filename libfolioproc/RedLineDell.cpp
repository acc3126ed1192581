#include "RedLineDell.h"

RedLineDell::RedLineDell()
{
    setMachineParam(0);
}

RedLineDell::~RedLineDell() = default;

void RedLineDell::setMachineParam(int machineType)
{
    if (machineType >= 0 && machineType <= 2)
        m_paramSet = machineType;
}

void RedLineDell::imageDell_N(cv::Mat /*noLaser*/, cv::Mat /*laser*/, cv::Mat photo,
                              cv::Mat & /*whole*/, cv::Mat & /*left*/, cv::Mat & /*right*/,
                              int /*pageSplit*/, int * /*blankFlags*/, int /*trim*/,
                              int /*removeBlank*/, bool /*fingerCot*/)
{
    // Held until the next run, as the engine does.
    m_photo = photo;
}
